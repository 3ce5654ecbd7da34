/*
 * Builds ZIP archives for tests with libzip, through a file in a temporary folder, and edits their
 * bytes to make archives libzip would not write: many list entries sharing one member's data,
 * false sizes, a flipped byte. Without libzip, ZipBytes and so ZipWithSharedData give empty bytes.
 */
#include "support/rom_archives.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#ifdef VEXA_HAVE_LIBZIP
#include <zip.h>
#endif

namespace vexa::test {

QByteArray ZipBytes(const std::vector<ZipMember>& members) {
#ifdef VEXA_HAVE_LIBZIP
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("made.zip"));
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  for (const ZipMember& member : members) {
    // libzip reads the buffer at zip_close: the members outlive the archive here.
    zip_source_t* source = zip_source_buffer(archive, member.data.constData(), static_cast<zip_uint64_t>(member.data.size()), 0);
    // An index below zero means the archive did not take the source, so it is freed here, and the
    // archive is discarded before anything is written.
    const zip_int64_t index = zip_file_add(archive, member.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return {};
    }
    // bzip2 wins when both flags are set; with neither, the member is stored.
    const zip_int32_t method = member.bzip2 ? ZIP_CM_BZIP2 : member.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
  }
  // The archive is written only at zip_close; when that fails, it is still open and must be
  // discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return {};
  }
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
#else
  (void)members;
  return {};
#endif
}

// The member's name has five digits so that each copy of its list entry can have the name bytes at
// offset 46 replaced by its index, e.g. "00012.bin". Every copy points at the same local header
// and data.
QByteArray ZipWithSharedData(const QByteArray& data, int members) {
  const QByteArray one = ZipBytes({ZipMember{QStringLiteral("00000.bin"), data, true}});
  // The end record's offset 16 holds where the list starts.
  const qsizetype end = one.lastIndexOf("PK\x05\x06");
  // The count fields are 16-bit, so at most 0xFFFF members.
  if (end < 0 || members < 1 || members > 0xFFFF) return {};
  const qsizetype list = qFromLittleEndian<quint32>(one.constData() + end + 16);
  // One member, so the whole list is this single entry.
  const QByteArray entry = one.mid(list, end - list);
  QByteArray zip = one.left(list);
  for (int i = 0; i < members; ++i) zip += QByteArray(entry).replace(46, 5, QByteArray::number(i).rightJustified(5, '0'));
  QByteArray record = one.mid(end);
  // Offsets 8 and 10 hold the entry counts. Offset 12 holds the list's length, which is zip.size()
  // minus its start.
  qToLittleEndian<quint16>(static_cast<quint16>(members), record.data() + 8);
  qToLittleEndian<quint16>(static_cast<quint16>(members), record.data() + 10);
  qToLittleEndian<quint32>(static_cast<quint32>(zip.size() - list), record.data() + 12);
  return zip + record;
}

// Offset 22 of the local header and offset 24 of a list entry hold the uncompressed size.
QByteArray WithClaimedSize(QByteArray zip, const QString& name, quint32 size) {
  // The local header ends 30 bytes and the name before the data.
  const qsizetype data = MemberDataAt(zip, name);
  const QByteArray wanted = name.toUtf8();
  // An unknown name leaves the archive unchanged.
  if (data < 0) return zip;
  const qsizetype local = zip.lastIndexOf("PK\x03\x04", data - 30 - wanted.size());
  qToLittleEndian<quint32>(size, zip.data() + local + 22);
  // Its entry in the list: signature, 42 bytes, name.
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size(); at = zip.indexOf("PK\x01\x02", at + 4)) {
    const int nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
    if (zip.mid(at + 46, nameLength) == wanted) qToLittleEndian<quint32>(size, zip.data() + at + 24);
  }
  return zip;
}

// A lone 22-byte end record: no entries, zero size and offset, no comment.
QByteArray EmptyZipBytes() {
  QByteArray end("PK\x05\x06", 4);
  end.append(18, '\0');
  return end;
}

// A given seed gives the same bytes on each run.
QByteArray NoiseBytes(qsizetype size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random.bounded(256));
  return bytes;
}

// Names are compared byte for byte in UTF-8, and the first match wins. For example, a header at 0
// with the 5-byte name "a.bin" and no extra field has its data at 35.
qsizetype MemberDataAt(const QByteArray& zip, const QString& name) {
  // A local header: signature, 22 bytes, name length, extra length, name, extra, data.
  const QByteArray wanted = name.toUtf8();
  for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0 && at + 30 <= zip.size(); at = zip.indexOf("PK\x03\x04", at + 4)) {
    const auto u16 = [&](qsizetype i) { return static_cast<uchar>(zip[i]) | static_cast<uchar>(zip[i + 1]) << 8; };
    const int nameLength = u16(at + 26);
    const int extraLength = u16(at + 28);
    if (zip.mid(at + 30, nameLength) == wanted) return at + 30 + nameLength + extraLength;
  }
  return -1;
}

// `at` counts from the start of the member's stored bytes. XOR with 0x20 toggles one bit. An
// unknown name or an `at` past the end leaves the archive unchanged.
QByteArray WithFlippedByte(QByteArray zip, const QString& name, qsizetype at) {
  const qsizetype data = MemberDataAt(zip, name);
  if (data >= 0 && data + at < zip.size()) zip[data + at] = static_cast<char>(zip[data + at] ^ 0x20);
  return zip;
}

}  // namespace vexa::test
