// The ROM check with the Windows build of libzip: archives found and read
// through in folders whose names the system's ANSI code page cannot spell, and
// an archive another program holds open, as Windows lets it be shared or not.
#include "core/catalogue/catalogue.h"
#include "core/roms/rom_check.h"
#include "support/rom_archives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

using namespace vexa;
using test::ZipMember;

namespace {

QByteArray GoodZip() {
  return test::ZipBytes({ZipMember{"a.bin", test::NoiseBytes(64 * 1024, 7), false},
                         ZipMember{"b.bin", QByteArray(200 * 1024, 'v'), true}});
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class Win32RomCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RomCheckAvailable()) GTEST_SKIP() << "this build reads no zip archives (no libzip for Windows)";
    ASSERT_TRUE(dir.isValid());
  }
  QTemporaryDir dir;
};

// Each folder holds a fine archive, a damaged one and a missing one; the
// verdicts must be the same whatever the folder is called.
TEST_F(Win32RomCheckTest, ArchivesInFoldersOfAnyNameGetTheirVerdicts) {
  const QString names[] = {
      QStringLiteral("roms"),
      QStringLiteral("ROMs f\u00fcr Vexa"),                     // in the ANSI code page, but not as UTF-8
      QStringLiteral("\u30b2\u30fc\u30e0 ROM"),                  // in no Western code page
      QStringLiteral("Vexa & Co (100%) \u0160\u0107\u00e9"),  // cmd's special characters and Central European letters
  };
  const QByteArray good = GoodZip();
  ASSERT_FALSE(good.isEmpty());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString folder = QDir::toNativeSeparators(dir.path() + u'/' + name) + u'\\';
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFile(folder + "sfex2pj.zip", good));
    ASSERT_TRUE(WriteFile(folder + "sfex2p.zip", test::WithFlippedByte(good, "a.bin", 1000)));

    const std::optional<RomCheckResult> fine = CheckRomArchive(folder + "sfex2pj.zip");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->Status, RomStatus::Fine) << DescribeRomCheckResult(*fine).toStdString();
    const std::optional<RomCheckResult> damaged = CheckRomArchive(folder + "sfex2p.zip");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->Status, RomStatus::Damaged) << DescribeRomCheckResult(*damaged).toStdString();
    EXPECT_EQ(damaged->Member, "a.bin");
    EXPECT_EQ(CheckRomArchive(folder + "sfex2.zip")->Status, RomStatus::Missing);

    // The whole check over the release's games, as the menu command runs it.
    const std::vector<RomCheckItem> items = RomCheckItems(BuildGameTable("1.1", QString()), folder);
    std::vector<RomStatus> seen(items.size(), RomStatus::Missing);
    RomCheckProgress progress;
    ASSERT_TRUE(CheckRomArchives(items, progress, [&](size_t i, const RomCheckResult& r) { seen[i] = r.Status; }));
    for (size_t i = 0; i < items.size(); ++i) {
      const RomStatus expected = items[i].Romset == "sfex2pj"  ? RomStatus::Fine
                                 : items[i].Romset == "sfex2p" ? RomStatus::Damaged
                                                               : RomStatus::Missing;
      EXPECT_EQ(seen[i], expected) << items[i].EntryText.toStdString();
    }
    EXPECT_EQ(progress.BytesDone.load(), progress.BytesTotal.load());
  }
}

// An archive another program has open: the emulator playing the game reads it
// and lets others read too, which the check does; a program that holds it
// for itself alone makes it unreadable for now, which the check says.
TEST_F(Win32RomCheckTest, AnArchiveHeldOpenByAnotherProgram) {
  struct Case {
    const char* holder;
    DWORD access;
    DWORD share;
    RomStatus status;
  };
  const Case cases[] = {
      {"a reader that shares reading", GENERIC_READ, FILE_SHARE_READ, RomStatus::Fine},
      {"a writer that shares reading and writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, RomStatus::Fine},
      {"a reader that shares nothing", GENERIC_READ, 0, RomStatus::Unreadable},
  };
  const QString path = QDir::toNativeSeparators(dir.filePath("tgmj.zip"));
  ASSERT_TRUE(WriteFile(path, GoodZip()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    const std::wstring name = path.toStdWString();
    HANDLE held = CreateFileW(name.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::optional<RomCheckResult> result = CheckRomArchive(path);
    CloseHandle(held);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, c.status) << DescribeRomCheckResult(*result).toStdString();
    if (c.status == RomStatus::Unreadable) {
      EXPECT_FALSE(result->Reason.isEmpty());
    }
  }
}

}  // namespace
