#include "support/pictures.h"

#include <QBuffer>
#include <QImage>

namespace vexa::test {

QByteArray PictureBytes(QColor colour, QSize size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}

}  // namespace vexa::test
