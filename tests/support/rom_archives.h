#pragma once
// Zip archives for the ROM check's tests, written with libzip, and the places
// in them where a test damages a member's data.

#include <QByteArray>
#include <QString>

#include <vector>

namespace vexa::test {

struct ZipMember {
  QString name;
  QByteArray data;
  bool deflated = true;  // else stored as it is
  bool bzip2 = false;    // packed with bzip2, whatever `deflated` says
};

// The bytes of a zip archive holding the members in order. Empty when this
// build has no libzip (RomCheckAvailable() says so).
QByteArray ZipBytes(const std::vector<ZipMember>& members);

// A zip bomb of the plainest kind: one deflated member's data, listed
// `members` times (at most 65,535) under names of their own ("00000.bin",
// "00001.bin", ...), every entry pointing at the same local header.
QByteArray ZipWithSharedData(const QByteArray& data, int members);

// The archive with the named member's unpacked size changed to `size`, in its
// local header and in the list of files alike.
QByteArray WithClaimedSize(QByteArray zip, const QString& name, quint32 size);

// A zip archive without members: its end record alone.
QByteArray EmptyZipBytes();

// Bytes that do not compress (a fixed pseudo-random run for the seed).
QByteArray NoiseBytes(qsizetype size, quint32 seed);

// Where the named member's packed data starts in the archive's bytes; -1 when
// the archive has no such member.
qsizetype MemberDataAt(const QByteArray& zip, const QString& name);

// The archive with one byte of the named member's packed data changed, `at`
// bytes into that data.
QByteArray WithFlippedByte(QByteArray zip, const QString& name, qsizetype at);

}  // namespace vexa::test
