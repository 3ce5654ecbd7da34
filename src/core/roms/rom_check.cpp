#include "core/roms/rom_check.h"

#include "common/files.h"
#include "core/catalogue/catalogue.h"
#include "platform/read_only_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>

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

// Deflate packs at most about 1032 bytes into one (runs of 258 bytes at two
// bits each); what claims more is a bomb, not a ROM archive (whose members are
// deflated or stored, never packed tighter by another method). The slack lets
// the smallest members through, and is far below what a member's two headers
// (76 bytes at least) allow for in the whole archive's bound.
constexpr quint64 kMostRatio = 1032;
constexpr quint64 kRatioSlack = 4096;

constexpr quint64 kMostBytes = std::numeric_limits<quint64>::max();

// The most that `packed` bytes can honestly unpack to.
quint64 MostUnpacked(quint64 packed) {
  return packed > (kMostBytes - kRatioSlack) / kMostRatio ? kMostBytes : packed * kMostRatio + kRatioSlack;
}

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

quint16 U16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 U32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint64 U64(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint64>(bytes.constData() + at); }

// Where one member's data lies, as the archive's list of files says.
struct MemberPlace {
  quint64 header = 0;       // its local header's offset
  quint64 packed = 0;       // the packed data's length, after that header
  quint16 nameLength = 0;
};

// The members' places in the order of the list of files (libzip's indexes),
// and where that list starts.
struct ZipLayout {
  quint64 listStart = 0;
  std::vector<MemberPlace> members;
};

constexpr qsizetype kEndRecord = 22;

// The list of files that the end record `record`, found at `recordAt` in the
// file, points to.
std::optional<ZipLayout> ReadZipList(QFile& file, quint64 recordAt, const QByteArray& record) {
  constexpr quint64 kListEntry = 46;
  // A list longer than this is read by nobody; the bounds on unpacking still hold.
  constexpr quint64 kLongestList = 64 * 1024 * 1024;

  quint64 count = U16(record, 10);
  quint64 listLength = U32(record, 12);
  quint64 listStart = U32(record, 16);
  // A zip64 archive points from just before the end record to one of its own.
  if (recordAt >= 20) {
    const QByteArray locator = ReadAt(file, recordAt - 20, 20);
    if (locator.startsWith("PK\x06\x07")) {
      const QByteArray record64 = ReadAt(file, U64(locator, 8), 56);
      if (!record64.startsWith("PK\x06\x06")) return std::nullopt;
      count = U64(record64, 32);
      listLength = U64(record64, 40);
      listStart = U64(record64, 48);
    }
  }
  if (listLength > kLongestList || count > listLength / kListEntry) return std::nullopt;
  const QByteArray list = ReadAt(file, listStart, listLength);
  if (list.size() != static_cast<qsizetype>(listLength)) return std::nullopt;

  ZipLayout layout;
  layout.listStart = listStart;
  layout.members.reserve(count);
  qsizetype at = 0;
  for (quint64 i = 0; i < count; ++i) {
    if (at + static_cast<qsizetype>(kListEntry) > list.size() || QByteArrayView(list).sliced(at, 4) != "PK\x01\x02") {
      return std::nullopt;
    }
    MemberPlace place;
    place.packed = U32(list, at + 20);
    quint64 unpacked = U32(list, at + 24);
    place.nameLength = U16(list, at + 28);
    const qsizetype extraLength = U16(list, at + 30);
    const qsizetype commentLength = U16(list, at + 32);
    place.header = U32(list, at + 42);
    const qsizetype extra = at + static_cast<qsizetype>(kListEntry) + place.nameLength;
    const qsizetype next = extra + extraLength + commentLength;
    if (next > list.size()) return std::nullopt;
    // Sizes and offsets too large for their fields stand in the zip64 extra
    // field, in this order, those that are there.
    if (unpacked == 0xFFFFFFFF || place.packed == 0xFFFFFFFF || place.header == 0xFFFFFFFF) {
      qsizetype field = extra;
      while (field + 4 <= extra + extraLength && U16(list, field) != 0x0001) field += 4 + U16(list, field + 2);
      if (field + 4 > extra + extraLength) return std::nullopt;
      qsizetype value = field + 4;
      const qsizetype valuesEnd = std::min(value + U16(list, field + 2), extra + extraLength);
      for (quint64* wide : {&unpacked, &place.packed, &place.header}) {
        if (*wide != 0xFFFFFFFF) continue;
        if (value + 8 > valuesEnd) return std::nullopt;
        *wide = U64(list, value);
        value += 8;
      }
    }
    layout.members.push_back(place);
    at = next;
  }
  return layout;
}

// libzip tells no member's offset, so the list of files is read here for that
// alone, found as libzip finds it: from an end record near the file's end,
// whose comment may be followed by stray bytes. Nothing when it cannot be read
// so; libzip then has its say.
std::optional<ZipLayout> ReadZipLayout(QFile& file) {
  // An honest archive has one end record; a tail full of them is not tried through.
  constexpr int kMostRecords = 8;
  const quint64 size = static_cast<quint64>(file.size());
  const quint64 tailLength = std::min<quint64>(size, kEndRecord + 0xFFFF);
  const QByteArray tail = ReadAt(file, size - tailLength, tailLength);
  if (tail.size() < kEndRecord) return std::nullopt;
  qsizetype end = tail.lastIndexOf("PK\x05\x06", tail.size() - kEndRecord);
  for (int tried = 0; end >= 0 && tried < kMostRecords; ++tried) {
    if (end + kEndRecord + U16(tail, end + 20) <= tail.size()) {
      if (auto layout = ReadZipList(file, size - tailLength + static_cast<quint64>(end), tail.mid(end, kEndRecord))) {
        return layout;
      }
    }
    end = end > 0 ? tail.lastIndexOf("PK\x05\x06", end - 1) : -1;
  }
  return std::nullopt;
}

// Two members whose bytes overlap: the first (an index in the archive's
// order) runs into the header of the next one at or after it, or into the
// list of files when `next` is empty.
struct Overlap {
  size_t member = 0;
  std::optional<size_t> next;
};

// Members that share bytes are the trick of a zip bomb: a few MB that claim
// to hold terabytes. In an honest archive each member's data ends before the
// next member's header begins, and the last one's before the list of files.
std::optional<Overlap> FindOverlap(QFile& file, const ZipLayout& layout) {
  const std::vector<MemberPlace>& members = layout.members;
  std::vector<size_t> order(members.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return members[a].header < members[b].header; });
  for (size_t k = 0; k < order.size(); ++k) {
    const MemberPlace& member = members[order[k]];
    const bool last = k + 1 == order.size();
    const quint64 next = last ? layout.listStart : members[order[k + 1]].header;
    // The data follows the local header's name and extra field.
    quint64 headerLength = 30 + member.nameLength;
    const QByteArray local = ReadAt(file, member.header, 30);
    if (local.startsWith("PK\x03\x04")) headerLength = 30 + U16(local, 26) + U16(local, 28);
    if (member.header > next || headerLength > next - member.header ||
        member.packed > next - member.header - headerLength) {
      return Overlap{order[k], last ? std::nullopt : std::optional<size_t>(order[k + 1])};
    }
  }
  return std::nullopt;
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

// One member's sizes as the archive gives them.
struct MemberSizes {
  quint64 packed = 0;
  std::optional<quint64> size;
};

// Reads the archive on the open file, whose descriptor libzip then takes.
std::optional<RomCheckResult> ReadArchive(ReadOnlyFile& opened, ProgressShare& share) {
  std::optional<ZipLayout> layout;
  std::optional<Overlap> overlap;
  bool startsLikeAZip = false;
  {
    // Read before libzip takes the descriptor (it keeps a copy and closes
    // this one); the file is left at its start for it.
    QFile file;
    if (!file.open(opened.descriptor(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
      return Problem(RomStatus::Unreadable, QStringLiteral("it could not be read: ") + file.errorString());
    }
    layout = ReadZipLayout(file);
    if (layout) overlap = FindOverlap(file, *layout);
    startsLikeAZip = StartsLikeAZip(file);
    file.seek(0);
  }
  int openError = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_fdopen(opened.descriptor(), ZIP_RDONLY, &openError));
  if (!archive) return OpenProblem(startsLikeAZip, openError);
  opened.release();
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count <= 0) return Problem(RomStatus::Empty, QStringLiteral("the archive holds no files"));
  const auto nameOf = [&](zip_uint64_t index) { return QString::fromUtf8(zip_get_name(archive.get(), index, 0)); };

  std::vector<MemberSizes> sizes(static_cast<size_t>(count));
  for (zip_uint64_t i = 0; i < sizes.size(); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0) {
      return Problem(RomStatus::Damaged, ZipErrorText(zip_error_code_zip(zip_get_error(archive.get()))), nameOf(i));
    }
    if (stat.valid & ZIP_STAT_COMP_SIZE) sizes[i].packed = stat.comp_size;
    if (stat.valid & ZIP_STAT_SIZE) sizes[i].size = stat.size;
  }

  // Before any data is read: members that share bytes, or claim more than
  // their bytes can hold, are refused. The overlap counts where the list read
  // here is the one libzip reads by; the bounds hold either way.
  if (overlap && layout->members.size() == sizes.size() &&
      std::equal(sizes.begin(), sizes.end(), layout->members.begin(),
                 [](const MemberSizes& s, const MemberPlace& p) { return s.packed == p.packed; })) {
    const QString reason = overlap->next ? QStringLiteral("its data overlaps that of \"%1\" (the mark of a zip bomb)")
                                               .arg(nameOf(*overlap->next))
                                         : QStringLiteral("its data runs into the archive's list of files");
    return Problem(RomStatus::Damaged, reason, nameOf(overlap->member));
  }
  quint64 claimed = 0;
  for (zip_uint64_t i = 0; i < sizes.size(); ++i) {
    const quint64 size = sizes[i].size.value_or(0);
    if (size > MostUnpacked(sizes[i].packed)) {
      return Problem(RomStatus::Damaged,
                     QStringLiteral("it claims %1 bytes packed into %2, more than compression can give (a zip bomb?)")
                         .arg(size)
                         .arg(sizes[i].packed),
                     nameOf(i));
    }
    claimed = size > kMostBytes - claimed ? kMostBytes : claimed + size;
  }
  const qint64 fileSize = opened.size();
  if (claimed > MostUnpacked(static_cast<quint64>(fileSize))) {
    return Problem(RomStatus::Damaged,
                   QStringLiteral("its files claim %1 bytes, more than an archive of %2 bytes can hold (a zip bomb?)")
                       .arg(claimed)
                       .arg(fileSize));
  }

  std::vector<char> block(kBlockSize);
  qint64 packedBefore = 0;  // the packed bytes of the members read so far
  for (zip_uint64_t i = 0; i < sizes.size(); ++i) {
    const qint64 packed = static_cast<qint64>(sizes[i].packed);
    // Never more than the member claims (or, where it claims nothing, can hold).
    const quint64 most = sizes[i].size.value_or(MostUnpacked(sizes[i].packed));

    // libzip checks the CRC-32 of a member read to its end, and fails that last read.
    std::unique_ptr<zip_file_t, MemberCloser> file(zip_fopen_index(archive.get(), i, 0));
    if (!file) {
      return Problem(RomStatus::Damaged, MemberProblem(zip_error_code_zip(zip_get_error(archive.get()))), nameOf(i));
    }
    quint64 read = 0;
    for (;;) {
      if (share.Cancelled()) return std::nullopt;
      const zip_int64_t got = zip_fread(file.get(), block.data(), kBlockSize);
      if (got < 0) {
        return Problem(RomStatus::Damaged, MemberProblem(zip_error_code_zip(zip_file_get_error(file.get()))), nameOf(i));
      }
      if (got == 0) break;
      read += static_cast<quint64>(got);
      if (read > most) {
        return Problem(RomStatus::Damaged, QStringLiteral("it holds more than the %1 bytes the archive says").arg(most),
                       nameOf(i));
      }
      const double part = static_cast<double>(read) / static_cast<double>(most);
      share.Reach(packedBefore + static_cast<qint64>(static_cast<double>(packed) * part));
    }
    if (sizes[i].size && read != *sizes[i].size) {
      return Problem(RomStatus::Damaged,
                     QStringLiteral("it holds %1 bytes where the archive says %2").arg(read).arg(*sizes[i].size), nameOf(i));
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
