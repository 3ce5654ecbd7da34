#pragma once
// Pictures made by the tests themselves: a plain colour, encoded in a format.

#include <QByteArray>
#include <QColor>
#include <QSize>

namespace vexa::test {

// The bytes of a picture of one colour; JPEG unless another format Qt writes ("PNG", "BMP") is named.
QByteArray PictureBytes(QColor colour, QSize size = QSize(64, 48), const char* format = "JPG");

}  // namespace vexa::test
