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

namespace {

// The position of the start-of-scan marker after `from` (the data of a scan
// runs to the next marker that is not a stuffed 0xFF or a restart); -1 when none.
qsizetype NextScan(const QByteArray& jpeg, qsizetype from) {
  for (qsizetype i = from; i + 3 < jpeg.size(); ++i) {
    if (static_cast<uchar>(jpeg[i]) == 0xFF && static_cast<uchar>(jpeg[i + 1]) == 0xDA) return i;
  }
  return -1;
}

int SegmentLength(const QByteArray& jpeg, qsizetype marker) {
  return (static_cast<uchar>(jpeg[marker + 2]) << 8) | static_cast<uchar>(jpeg[marker + 3]);
}

}  // namespace

QByteArray CostlyJpegBytes(QSize declared, bool failing) {
  QByteArray jpeg = WithDeclaredSize(ProgressiveJpegBytes(Qt::gray, {64, 64}), declared);
  const qsizetype first = NextScan(jpeg, 2);
  if (first < 0) return {};
  // Zero bits decode as the shortest Huffman codes: a block for every bit or two.
  const qsizetype data = first + 2 + SegmentLength(jpeg, first);
  jpeg.insert(data, QByteArray(qint64(declared.width()) * declared.height() / 256, '\0'));
  if (failing) {
    const qsizetype second = NextScan(jpeg, data + qint64(declared.width()) * declared.height() / 256);
    if (second < 0) return {};
    // Spectral selection from 63 down to 1: no such scan.
    const qsizetype end = second + 2 + SegmentLength(jpeg, second);
    jpeg[end - 3] = char(63);
    jpeg[end - 2] = char(1);
  }
  return jpeg;
}

}  // namespace vexa::test
