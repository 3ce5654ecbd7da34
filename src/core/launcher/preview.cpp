#include "core/launcher/preview.h"

#include "common/text.h"

#include <QDir>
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

// The mark that ends a whole file of the format, for the formats whose readers
// would show a file cut short half grey or not at all: a JPEG ends in the
// marker FF D9, a PNG in its IEND chunk, either possibly followed by a little
// padding. Empty for other formats.
QByteArray EndMark(const QByteArray& head) {
  if (head.startsWith("\xFF\xD8\xFF")) return QByteArrayLiteral("\xFF\xD9");
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return QByteArrayLiteral("IEND");
  return {};
}

bool EndsWhole(QFile& file, const QByteArray& mark) {
  constexpr qint64 kTail = 64 * 1024;
  if (!file.seek(std::max<qint64>(0, file.size() - kTail))) return false;
  return file.read(kTail).contains(mark);
}

}  // namespace

QString PathIgnoringCase(const QString& folder, const QString& name) {
  const QString exact = folder + name;
  if (name.isEmpty() || PathExists(exact)) return exact;
  // A name with a folder in it is taken as it is.
  if (name.contains(u'/') || name.contains(u'\\')) return exact;
  const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
  }
  return exact;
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

PreviewPlan PlanPreview(const GameTable& table, const QString& entryText, const QString& appPath) {
  PreviewPlan plan;
  const int number = GameNumber(entryText);
  QString romset = RomsetOfSlot(table, number);
  const QString shots = PathIgnoringCase(appPath, QStringLiteral("shots")) + kSep;

  plan.loads << PathIgnoringCase(shots, romset + QStringLiteral(".jpg"));
  if (number == kSubstitutePictureGame) {
    romset = QString::fromLatin1(kSubstituteRomset);
    plan.loads << PathIgnoringCase(shots, romset + QStringLiteral(".jpg"));
  }
  // An empty romset names the screenshot folder itself.
  const QString set = romset.isEmpty() ? shots : PathIgnoringCase(shots, romset);
  if (PathExists(set)) {
    plan.shotList = ListShots(set);
    if (!plan.shotList.isEmpty()) plan.loads << plan.shotList.first();
  }
  return plan;
}

bool LooksLoadable(const QString& path) {
  if (!FileExists(path)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray mark = EndMark(file.peek(8));
  if (!mark.isEmpty() && !EndsWhole(file, mark)) return false;
  if (!file.seek(0)) return false;
  // Read from the device, the reader goes by the content: a PNG saved as ".jpg" shows.
  QImageReader reader(&file);
  return reader.canRead();
}

QString LastLoadable(const QStringList& paths) {
  for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
    if (LooksLoadable(*it)) return *it;
  }
  return {};
}

QImage DecodePreview(const QString& path, const QSize& size) {
  if (!LooksLoadable(path)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&file);
  if (size.isValid() && !size.isEmpty()) reader.setScaledSize(size);
  return reader.read();
}

}  // namespace vexa
