#include "support/rom_archives.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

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
    const zip_int64_t index = zip_file_add(archive, member.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return {};
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), member.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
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

QByteArray EmptyZipBytes() {
  QByteArray end("PK\x05\x06", 4);
  end.append(18, '\0');
  return end;
}

QByteArray NoiseBytes(qsizetype size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random.bounded(256));
  return bytes;
}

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

QByteArray WithFlippedByte(QByteArray zip, const QString& name, qsizetype at) {
  const qsizetype data = MemberDataAt(zip, name);
  if (data >= 0 && data + at < zip.size()) zip[data + at] = static_cast<char>(zip[data + at] ^ 0x20);
  return zip;
}

}  // namespace vexa::test
