#include "support/pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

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

QByteArray ProgressiveJpegBytes(QColor colour, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPG");
  writer.setQuality(95);
  writer.setProgressiveScanWrite(true);
  writer.write(image);
  return bytes;
}

QByteArray WithDeclaredSize(QByteArray jpeg, QSize declared) {
  // Walk the segments after the start marker to the frame header (SOF0 to SOF2):
  // marker, length, precision, then height and width, big-endian.
  for (qsizetype i = 2; i + 9 < jpeg.size();) {
    if (static_cast<uchar>(jpeg[i]) != 0xFF) break;
    const uchar marker = static_cast<uchar>(jpeg[i + 1]);
    const int length = (static_cast<uchar>(jpeg[i + 2]) << 8) | static_cast<uchar>(jpeg[i + 3]);
    if (marker >= 0xC0 && marker <= 0xC2) {
      jpeg[i + 5] = static_cast<char>(declared.height() >> 8);
      jpeg[i + 6] = static_cast<char>(declared.height() & 0xFF);
      jpeg[i + 7] = static_cast<char>(declared.width() >> 8);
      jpeg[i + 8] = static_cast<char>(declared.width() & 0xFF);
      return jpeg;
    }
    i += 2 + length;
  }
  return {};
}

}  // namespace vexa::test
