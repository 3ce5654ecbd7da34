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

// A progressive JPEG declaring `declared` pixels whose first scan is padded
// with bytes enough for all of them: a file of a few hundred kilobytes that
// decodes, to a plain picture, at the full cost of its declared size. When
// `failing`, its second scan's header is broken, so that the decoding fails
// once the first scan has cost all that.
QByteArray CostlyJpegBytes(QSize declared, bool failing = false);

}  // namespace vexa::test
