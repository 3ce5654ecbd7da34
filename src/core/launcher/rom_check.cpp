#include "core/launcher/rom_check.h"

#include "common/files.h"
#include "core/launcher/catalogue.h"
#include "platform/read_only_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

#ifdef VEXA_HAVE_LIBZIP
#include <zip.h>
#endif

namespace vexa {

namespace {

RomCheckResult Problem(RomStatus status, const QString& reason, const QString& member = {}) {
  return RomCheckResult{status, member, reason};
}

// The checks that need no zip reader, made on what was opened (never on a
// look at the path before: something else could take the file's place).
std::optional<RomCheckResult> FileProblem(const ReadOnlyFile& file) {
  switch (file.kind()) {
    case OpenedKind::File: break;
    case OpenedKind::Missing: return Problem(RomStatus::Missing, QStringLiteral("there is no such file"));
    case OpenedKind::Folder: return Problem(RomStatus::NotAZip, QStringLiteral("it is a folder"));
    case OpenedKind::NotAFile:
      return Problem(RomStatus::NotAZip, QStringLiteral("it is not a file but a fifo, socket or device"));
    case OpenedKind::Failed:
      return Problem(RomStatus::Unreadable, QStringLiteral("it could not be opened: ") + file.error());
  }
  if (file.size() == 0) return Problem(RomStatus::Empty, QStringLiteral("the file is empty (0 bytes)"));
  return std::nullopt;
}

#ifdef VEXA_HAVE_LIBZIP

// Large reads keep the per-call cost of libzip and of the system small.
constexpr zip_uint64_t kBlockSize = 256 * 1024;

QString ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

// `length` bytes from `at`, or nothing when the file holds fewer.
QByteArray ReadAt(QFile& file, quint64 at, quint64 length) {
  if (at > static_cast<quint64>(file.size()) || length > static_cast<quint64>(file.size()) - at) return {};
  if (!file.seek(static_cast<qint64>(at))) return {};
  const QByteArray bytes = file.read(static_cast<qint64>(length));
  return bytes.size() == static_cast<qsizetype>(length) ? bytes : QByteArray();
}

// A file that starts as a zip's first member does but has no end record lost
// its tail (the list of members comes last): a download cut short.
bool StartsLikeAZip(QFile& file) { return ReadAt(file, 0, 4) == QByteArrayLiteral("PK\x03\x04"); }

RomCheckResult OpenProblem(bool startsLikeAZip, int code) {
  switch (code) {
    case ZIP_ER_NOZIP:
      if (startsLikeAZip) {
        return Problem(RomStatus::Damaged, QStringLiteral("the archive ends early, without its list of files (cut short?)"));
      }
      return Problem(RomStatus::NotAZip, QStringLiteral("the file is no zip archive"));
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_MEMORY:
      return Problem(RomStatus::Unreadable, QStringLiteral("it could not be read: ") + ZipErrorText(code));
    default:
      return Problem(RomStatus::Damaged, QStringLiteral("the archive's list of files is damaged: ") + ZipErrorText(code));
  }
}

// Why a member could not be opened or read through, in words.
QString MemberProblem(int code) {
  switch (code) {
    case ZIP_ER_CRC:
      return QStringLiteral("its data does not match its CRC-32");
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
      return QStringLiteral("its compressed data is damaged");
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      return QStringLiteral("it is encrypted");
    case ZIP_ER_COMPNOTSUPP:
      return QStringLiteral("it is compressed by a method that cannot be read");
    case ZIP_ER_READ:
    case ZIP_ER_EOF:
    case ZIP_ER_SEEK:
      return QStringLiteral("its data could not be read: ") + ZipErrorText(code);
    default:
      return ZipErrorText(code);
  }
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
  void operator()(zip_file_t* member) const { zip_fclose(member); }
};

// Raises BytesDone as far as `done` of this archive's bytes, never lowering it.
class ProgressShare {
 public:
  explicit ProgressShare(RomCheckProgress* progress) : progress_(progress) {}
  void Reach(qint64 done) {
    if (!progress_ || done <= reported_) return;
    progress_->BytesDone.fetch_add(done - reported_, std::memory_order_relaxed);
    reported_ = done;
  }
  bool Cancelled() const { return progress_ && progress_->Cancel.load(std::memory_order_relaxed); }

 private:
  RomCheckProgress* progress_;
  qint64 reported_ = 0;
};

// Reads the archive on the open file, whose descriptor libzip then takes.
std::optional<RomCheckResult> ReadArchive(ReadOnlyFile& opened, ProgressShare& share) {
  const qint64 fileSize = opened.size();
  bool startsLikeAZip = false;
  {
    // Read before libzip takes the descriptor (it keeps a copy and closes
    // this one); the file is left at its start for it.
    QFile file;
    if (!file.open(opened.descriptor(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
      return Problem(RomStatus::Unreadable, QStringLiteral("it could not be read: ") + file.errorString());
    }
    startsLikeAZip = StartsLikeAZip(file);
    file.seek(0);
  }
  int openError = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_fdopen(opened.descriptor(), ZIP_RDONLY, &openError));
  if (!archive) return OpenProblem(startsLikeAZip, openError);
  opened.release();
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count <= 0) return Problem(RomStatus::Empty, QStringLiteral("the archive holds no files"));

  std::vector<char> block(kBlockSize);
  qint64 packedBefore = 0;  // the packed bytes of the members read so far
  for (zip_int64_t i = 0; i < count; ++i) {
    const QString member = QString::fromUtf8(zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0) {
      return Problem(RomStatus::Damaged, ZipErrorText(zip_error_code_zip(zip_get_error(archive.get()))), member);
    }
    const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(stat.comp_size) : 0;
    const qint64 size = (stat.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(stat.size) : -1;

    // libzip checks the CRC-32 of a member read to its end, and fails that last read.
    std::unique_ptr<zip_file_t, MemberCloser> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (!file) {
      return Problem(RomStatus::Damaged, MemberProblem(zip_error_code_zip(zip_get_error(archive.get()))), member);
    }
    qint64 read = 0;
    for (;;) {
      if (share.Cancelled()) return std::nullopt;
      const zip_int64_t got = zip_fread(file.get(), block.data(), kBlockSize);
      if (got < 0) return Problem(RomStatus::Damaged, MemberProblem(zip_error_code_zip(zip_file_get_error(file.get()))), member);
      if (got == 0) break;
      read += got;
      if (size > 0) share.Reach(packedBefore + packed * std::min(read, size) / size);
    }
    if (size >= 0 && read != size) {
      return Problem(RomStatus::Damaged,
                     QStringLiteral("it holds %1 bytes where the archive says %2").arg(read).arg(size), member);
    }
    packedBefore += packed;
    share.Reach(std::min(packedBefore, fileSize));
  }
  return RomCheckResult{};
}

#endif  // VEXA_HAVE_LIBZIP

}  // namespace

bool RomCheckAvailable() {
#ifdef VEXA_HAVE_LIBZIP
  return true;
#else
  return false;
#endif
}

std::vector<RomCheckItem> RomCheckItems(const GameTable& table, const QString& romsFolder) {
  std::vector<RomCheckItem> items;
  std::vector<QStringList> names;  // each item's archive names, lower case, its own first
  QSet<QString> wanted;
  const int count = std::min(table.count, GameTable::kSlots);
  for (int n = 1; n <= count; ++n) {
    const QString& entry = table.entries[static_cast<size_t>(n - 1)];
    if (!entry.contains(u'|')) continue;
    const QString romset = RomsetOfSlot(table, n).trimmed();
    if (romset.isEmpty()) continue;
    items.push_back(RomCheckItem{EntryText(entry), romset, QString()});
    names.push_back(RomArchiveNames(romset));
    for (const QString& name : names.back()) wanted.insert(name);
  }

  // The folder is listed once; the names are taken as they are spelt on disk.
  QHash<QString, QString> onDisk;
  for (const QString& name : FolderEntriesNamed(romsFolder, wanted)) onDisk.insert(name.toLower(), name);
  const auto pathOf = [&](const QString& lowerName) { return romsFolder + onDisk.value(lowerName, lowerName); };

  for (size_t i = 0; i < items.size(); ++i) {
    const QStringList& candidates = names[i];
    const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const QString& name) {
      return onDisk.contains(name) && FileExists(pathOf(name));
    });
    // With no archive to run from, the game's own archive is checked: it is
    // missing, or tells what is wrong with it (empty, a folder).
    if (found != candidates.end()) items[i].ArchivePath = pathOf(*found);
    else if (onDisk.contains(candidates.front())) items[i].ArchivePath = pathOf(candidates.front());
    else items[i].ArchivePath = romsFolder + items[i].Romset + QStringLiteral(".zip");
  }
  return items;
}

std::optional<RomCheckResult> CheckRomArchive(const QString& path, RomCheckProgress* progress) {
  ReadOnlyFile file(path);
  if (auto problem = FileProblem(file)) return problem;
#ifdef VEXA_HAVE_LIBZIP
  ProgressShare share(progress);
  auto result = ReadArchive(file, share);
  // However the archive ended, all its bytes are done with.
  if (result) share.Reach(file.size());
  return result;
#else
  (void)progress;
  return Problem(RomStatus::Unreadable, QStringLiteral("this build cannot read zip archives"));
#endif
}

bool CheckRomArchives(const std::vector<RomCheckItem>& items, RomCheckProgress& progress,
                      const std::function<void(size_t index, const RomCheckResult& result)>& onResult) {
  QHash<QString, std::optional<RomCheckResult>> results;  // by archive; empty until checked
  qint64 bytes = 0;
  for (const RomCheckItem& item : items) {
    if (results.contains(item.ArchivePath)) continue;
    results.insert(item.ArchivePath, std::nullopt);
    const QFileInfo info(item.ArchivePath);
    if (info.isFile()) bytes += info.size();
  }
  progress.BytesTotal = bytes;
  progress.ArchivesTotal = static_cast<int>(results.size());

  for (size_t i = 0; i < items.size(); ++i) {
    std::optional<RomCheckResult>& result = results[items[i].ArchivePath];
    if (!result) {
      if (progress.Cancel) return false;
      result = CheckRomArchive(items[i].ArchivePath, &progress);
      if (!result) return false;
      ++progress.ArchivesDone;
    }
    onResult(i, *result);
  }
  return true;
}

QString DescribeRomCheckResult(const RomCheckResult& result) {
  QString kind;
  switch (result.Status) {
    case RomStatus::Fine: return QStringLiteral("Fine");
    case RomStatus::Missing: kind = QStringLiteral("Missing"); break;
    case RomStatus::Empty: kind = QStringLiteral("Empty"); break;
    case RomStatus::NotAZip: kind = QStringLiteral("Not a zip archive"); break;
    case RomStatus::Damaged: kind = QStringLiteral("Damaged"); break;
    case RomStatus::Unreadable: kind = QStringLiteral("Cannot be read"); break;
  }
  QString text = kind + QStringLiteral(": ");
  if (!result.Member.isEmpty()) text += result.Member + QStringLiteral(": ");
  return text + result.Reason;
}

}  // namespace vexa
