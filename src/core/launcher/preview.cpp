#include "core/launcher/preview.h"

#include "common/text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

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

// True when the picture's header tells a size of at most kMaxPreviewPixels. A
// format that cannot tell its size beforehand is left to Qt's own allocation
// limit; one that can (JPEG among them) and does not has a damaged header.
bool WithinPixelLimit(QImageReader& reader) {
  if (!reader.supportsOption(QImageIOHandler::Size)) return true;
  const QSize declared = reader.size();
  return declared.isValid() && qint64(declared.width()) * declared.height() <= kMaxPreviewPixels;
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

bool LooksLoadable(const QString& path) {
  if (!FileExists(path)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Read from the device, the reader goes by the content: a PNG saved as ".jpg" shows.
  QImageReader reader(&file);
  return reader.canRead() && WithinPixelLimit(reader);
}

qsizetype FirstLoadable(const QStringList& paths) {
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (LooksLoadable(paths.at(i))) return i;
  }
  return -1;
}

QImage DecodePreview(const QString& path, const QSize& size) {
  EndWatchingFile file(path);
  // Unbuffered, so that only the decoder's own reads reach the file: a read
  // ahead would find the end of a whole file too.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() == 0) return {};
  const bool jpeg = file.read(3) == QByteArrayLiteral("\xFF\xD8\xFF");
  if (!file.seek(0)) return {};
  QImageReader reader(&file);
  // The declared size bounds what decoding may cost, before any of it is spent.
  if (!WithinPixelLimit(reader)) return {};
  if (size.isValid() && !size.isEmpty()) reader.setScaledSize(size);
  QImage image = reader.read();
  if (jpeg && file.RanOut()) return {};
  return image;
}

}  // namespace vexa
