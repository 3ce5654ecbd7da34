#include "core/preview/preview.h"

#include "common/files.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vexa {

namespace {

// Case-blind order in which a run of digits counts by its value, so that
// "shot2" comes before "shot10". Names equal that way fall back to plain order.
bool NameBefore(const QString& a, const QString& b) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i;
      qsizetype ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Compare the runs without their leading zeros: longer is larger, then digit by digit.
      qsizetype si = i;
      qsizetype sj = j;
      while (si + 1 < ei && a[si] == u'0') ++si;
      while (sj + 1 < ej && b[sj] == u'0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int order = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
      if (order != 0) return order < 0;
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toCaseFolded();
    const QChar cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  return a < b;
}

// A file that notes when a read finds nothing more: the JPEG decoder asking
// for bytes past the file's end. The decoder makes up an end marker then and
// fills the rest of the picture with grey, so this is how a file cut short
// tells.
class EndWatchingFile : public QFile {
 public:
  using QFile::QFile;
  bool RanOut() const { return ranOut_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 got = QFile::readData(data, maxSize);
    if (got == 0 && maxSize > 0) ranOut_ = true;
    return got;
  }

 private:
  bool ranOut_ = false;
};

qint64 Pixels(const QSize& size) { return size.isValid() ? qint64(size.width()) * size.height() : 0; }

bool WithinPixelLimit(const QSize& declared) {
  return declared.isValid() && !declared.isEmpty() && Pixels(declared) <= kMaxPreviewPixels;
}

// True when the picture's header tells a size of at most kMaxPreviewPixels. A
// format that cannot tell its size beforehand is left to the allocation limit;
// one that can (JPEG among them) and does not has a damaged header.
bool WithinPixelLimit(QImageReader& reader) {
  return !reader.supportsOption(QImageIOHandler::Size) || WithinPixelLimit(reader.size());
}

// What Qt may allocate for one picture: kMaxPreviewPixels at four bytes a pixel.
constexpr int kAllocationLimitMb = int((kMaxPreviewPixels * 4 + (1 << 20) - 1) >> 20);

// How much of a file other than a JPEG the header check reads: the formats
// shown here keep their size in their first few dozen bytes.
constexpr qint64 kHeaderPrefix = 64 * 1024;

bool IsJpeg(const QByteArray& start) { return start.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")); }

bool QtReadsJpeg() {
  static const bool reads = QImageReader::supportedImageFormats().contains("jpeg");
  return reads;
}

// The fewest bytes of Huffman-coded data that can hold a picture of `pixels`:
// every 8 x 8 block of the full-resolution component takes at least one bit.
qint64 FewestScanBytes(qint64 pixels) { return pixels / 512; }

// Reads a device through a buffer of its own, skipping by seeking: the
// segments a walk passes over are not read.
class ByteReader {
 public:
  ByteReader(QIODevice& device, qint64 chunk) : device_(device), chunk_(chunk) {}

  int Next() {
    if (pos_ == buffer_.size() && !Fill()) return -1;
    return static_cast<uchar>(buffer_[pos_++]);
  }

  // Goes on to the next 0xFF (left unread) and returns how many bytes it passed.
  qint64 SkipToMarkerByte() {
    qint64 passed = 0;
    for (;;) {
      if (pos_ == buffer_.size() && !Fill()) return passed;
      const char* from = buffer_.constData() + pos_;
      const void* found = std::memchr(from, 0xFF, size_t(buffer_.size() - pos_));
      const qsizetype n = found ? static_cast<const char*>(found) - from : buffer_.size() - pos_;
      pos_ += n;
      passed += n;
      if (found) return passed;
    }
  }

  bool Skip(qint64 count) {
    const qint64 buffered = buffer_.size() - pos_;
    if (count <= buffered) {
      pos_ += count;
      return true;
    }
    const qint64 target = device_.pos() + (count - buffered);
    buffer_.clear();
    pos_ = 0;
    return target <= device_.size() && device_.seek(target);
  }

 private:
  bool Fill() {
    buffer_ = device_.read(chunk_);
    pos_ = 0;
    return !buffer_.isEmpty();
  }

  QIODevice& device_;
  const qint64 chunk_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
};

// A JPEG that decodes at a cost its file answers for: not cut short, its
// metadata and its size within bounds, and (Huffman-coded) with bytes enough
// for the blocks it declares. Arithmetic coding can hold a plain picture in
// next to nothing, so it is left to the pixel limit.
bool DecodableJpeg(const JpegLayout& layout) {
  const qint64 pixels = Pixels(layout.size);
  return layout.ended && WithinPixelLimit(layout.size) && layout.metadataBytes <= kMaxPreviewMetadata &&
         (!layout.huffman || layout.scanBytes >= FewestScanBytes(pixels));
}

// How long after a folder's last change its listing is trusted: a change within
// the same tick of a coarse clock (two seconds on some file systems) would not
// move the modification time.
constexpr qint64 kSettleMs = 2000;

}  // namespace

QString PathIgnoringCase(const QString& folder, const QString& name) {
  FolderNames names;
  return names.Resolve(folder, name);
}

QString FolderNames::Resolve(const QString& folder, const QString& name) {
  const QString exact = folder + name;
  // A name with a folder in it is taken as it is.
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\')) return exact;
  const Listing& listing = Read(folder);
  if (listing.exact.contains(name)) return exact;
  const auto found = listing.byFolded.constFind(name.toCaseFolded());
  return found == listing.byFolded.cend() ? exact : folder + *found;
}

const FolderNames::Listing& FolderNames::Read(const QString& folder) {
  const QDateTime modified = QFileInfo(folder).lastModified();
  Listing& listing = folders_[folder];
  if (listing.settled && modified.isValid() && listing.modified == modified) return listing;
  listing = Listing();
  listing.modified = modified;
  listing.settled = modified.isValid() && modified.msecsTo(QDateTime::currentDateTimeUtc()) >= kSettleMs;
  QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    entries.next();
    const QString entry = entries.fileName();
    listing.exact.insert(entry);
    // Where several names differ only in case, the first in plain order is taken.
    QString& kept = listing.byFolded[entry.toCaseFolded()];
    if (kept.isEmpty() || entry < kept) kept = entry;
  }
  return listing;
}

QStringList ListShots(const QString& folder) {
  QStringList names;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (entry.fileName().endsWith(QLatin1StringView(".jpg"), Qt::CaseInsensitive)) names << entry.fileName();
  }
  std::sort(names.begin(), names.end(), NameBefore);
  QString base = folder;
  if (!base.endsWith(kSep)) base += kSep;
  for (QString& name : names) name.prepend(base);
  return names;
}

PreviewPlan PlanPreview(const GameTable& table, const QString& entryText, const QString& appPath,
                        FolderNames* names) {
  FolderNames fresh;
  FolderNames& folders = names ? *names : fresh;
  PreviewPlan plan;
  const int number = GameNumber(entryText);
  QString romset = RomsetOfSlot(table, number);
  const QString shots = folders.Resolve(appPath, QStringLiteral("shots")) + kSep;

  // Built worst first, then turned round.
  QStringList fallbacks;
  fallbacks << folders.Resolve(shots, romset + QStringLiteral(".jpg"));
  if (number == kSubstitutePictureGame) {
    romset = QString::fromLatin1(kSubstituteRomset);
    fallbacks << folders.Resolve(shots, romset + QStringLiteral(".jpg"));
  }
  // An empty romset names the screenshot folder itself.
  const QString set = romset.isEmpty() ? shots : folders.Resolve(shots, romset);
  if (PathExists(set)) plan.shotList = ListShots(set);
  plan.candidates = plan.shotList;
  for (auto it = fallbacks.crbegin(); it != fallbacks.crend(); ++it) plan.candidates << *it;
  return plan;
}

JpegLayout ReadJpegLayout(QIODevice& device, bool whole) {
  JpegLayout layout;
  // Small reads while segments are only passed over, large ones through the scans.
  ByteReader in(device, whole ? 64 * 1024 : 512);
  if (in.Next() != 0xFF || in.Next() != 0xD8) return layout;
  int marker = -1;  // the marker that ended a scan, already read
  for (;;) {
    if (marker < 0) {
      if (in.Next() != 0xFF) return layout;
      int c;
      do c = in.Next();  // fill bytes may stand before a marker
      while (c == 0xFF);
      if (c < 0) return layout;
      marker = c;
    }
    const int m = std::exchange(marker, -1);
    if (m == 0xD9) {
      layout.ended = layout.size.isValid();
      return layout;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without a segment
    const int high = in.Next();
    const int low = in.Next();
    if (m == 0x00 || m == 0xD8 || high < 0 || low < 0) return layout;
    const qint64 length = (high << 8 | low) - 2;
    if (length < 0) return layout;
    if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE) {
      if (!in.Skip(length)) return layout;
      layout.metadataBytes += length + 4;
      if (layout.metadataBytes > kMaxPreviewMetadata) return layout;
    } else if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      // A frame header: precision, height, width.
      int bytes[5];
      for (int& b : bytes) {
        if ((b = in.Next()) < 0) return layout;
      }
      if (length < 5 || layout.size.isValid()) return layout;
      layout.size = QSize(bytes[3] << 8 | bytes[4], bytes[1] << 8 | bytes[2]);
      layout.huffman = m < 0xC8;
      if (!whole) return layout;
      if (!in.Skip(length - 5)) return layout;
    } else if (m == 0xDA) {
      if (!layout.size.isValid() || !in.Skip(length)) return layout;
      // The scan's data, to the first marker that is not a stuffed 0xFF or a restart.
      for (;;) {
        layout.scanBytes += in.SkipToMarkerByte();
        int c = in.Next();
        if (c < 0) return layout;
        do c = in.Next();
        while (c == 0xFF);
        if (c < 0) return layout;
        if (c == 0x00) {
          layout.scanBytes += 2;
        } else if (c < 0xD0 || c > 0xD7) {
          marker = c;
          break;
        }
      }
    } else if (!in.Skip(length)) {
      return layout;
    }
  }
}

bool LooksLoadable(const QString& path) {
  if (!FileExists(path)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  const QByteArray start = file.read(3);
  if (IsJpeg(start)) {
    if (!QtReadsJpeg() || !file.seek(0)) return false;
    const JpegLayout layout = ReadJpegLayout(file, false);
    return WithinPixelLimit(layout.size) && layout.metadataBytes <= kMaxPreviewMetadata;
  }
  // Read from the prefix, the reader goes by the content: a PNG saved as ".jpg" shows.
  QByteArray prefix = start + file.read(kHeaderPrefix - start.size());
  QBuffer buffer(&prefix);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return reader.canRead() && WithinPixelLimit(reader);
}

qsizetype FirstLoadable(const QStringList& paths) {
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (LooksLoadable(paths.at(i))) return i;
  }
  return -1;
}

QImage DecodePreview(const QString& path, const QSize& size, qint64* pixels, PreviewFit fit) {
  if (pixels) *pixels = 0;
  EndWatchingFile file(path);
  // Unbuffered, so that only the decoder's own reads reach the file: a read
  // ahead would find the end of a whole file too.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() == 0) return {};
  const bool jpeg = IsJpeg(file.read(3));
  if (jpeg) {
    // The layout first, through a file of its own: the decoder's costs go by
    // what the header declares, whatever the file really holds.
    QFile walked(path);
    if (!walked.open(QIODevice::ReadOnly) || !DecodableJpeg(ReadJpegLayout(walked, true))) return {};
  }
  if (!file.seek(0)) return {};
  QImageReader reader(&file);
  reader.setAllocationLimit(kAllocationLimitMb);
  // The declared size bounds what decoding may cost, before any of it is spent.
  if (!WithinPixelLimit(reader)) return {};
  if (pixels) *pixels = Pixels(reader.size());
  if (size.isValid() && !size.isEmpty()) {
    const QSize natural = reader.size();
    reader.setScaledSize(fit == PreviewFit::KeepAspect && !natural.isEmpty()
                             ? natural.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                             : size);
  }
  QImage image = reader.read();
  if (jpeg && file.RanOut()) return {};
  return image;
}

}  // namespace vexa
