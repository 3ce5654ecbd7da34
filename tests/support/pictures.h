#pragma once
// Pictures made by the tests themselves: a plain colour, encoded in a format.

#include <QByteArray>
#include <QColor>
#include <QSize>

namespace vexa::test {

// The bytes of a picture of one colour; JPEG unless another format Qt writes ("PNG", "BMP") is named.
QByteArray PictureBytes(QColor colour, QSize size = QSize(64, 48), const char* format = "JPG");

// A JPEG of one colour written in progressive scans.
QByteArray ProgressiveJpegBytes(QColor colour, QSize size = QSize(64, 48));

// The JPEG with the size its frame header declares changed to `declared`, the
// data left as it is: what the decoder is asked to make room for.
QByteArray WithDeclaredSize(QByteArray jpeg, QSize declared);

}  // namespace vexa::test
