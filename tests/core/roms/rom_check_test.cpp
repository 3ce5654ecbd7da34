// The ROM check over real archives the tests write: whole ones, cut-short and
// damaged downloads, files that are no zip, empty ones and missing ones, zip
// bombs, and a fifo in an archive's place; which archive each game runs from;
// progress, sharing and cancelling.
#include "core/roms/rom_check.h"

#include "common/files.h"
#include "core/catalogue/catalogue.h"
#include "support/rom_archives.h"
#include "support/temp_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#ifndef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace vexa;
using test::ZipMember;

namespace {

// Text that deflates well, as most ROM data does not but many members do.
QByteArray Compressible(qsizetype size) {
  QByteArray bytes;
  while (bytes.size() < size) bytes += "the quick brown fox jumps over the lazy dog ";
  return bytes.left(size);
}

// A stored member and a deflated one, each larger than one block of the reader,
// and a small one after them.
QByteArray GoodZip() {
  return test::ZipBytes({ZipMember{"a.bin", test::NoiseBytes(300 * 1024, 1), false},
                         ZipMember{"b.bin", Compressible(700 * 1024), true},
                         ZipMember{"c.bin", test::NoiseBytes(1000, 2), true}});
}

class RomCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RomCheckAvailable()) GTEST_SKIP() << "this build reads no zip archives";
    ASSERT_FALSE(GoodZip().isEmpty());
  }

  test::TempEnv env;
};

// Checks the archive, cancelling as a user would after `seconds`: a check that
// would read for hours fails the test (it comes back with nothing) instead of
// holding it up.
std::optional<RomCheckResult> CheckWithin(const QString& path, int seconds) {
  RomCheckProgress progress;
  std::atomic<bool> done{false};
  std::thread patience([&] {
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < seconds * 1000) QThread::msleep(5);
    progress.Cancel = true;
  });
  std::optional<RomCheckResult> result = CheckRomArchive(path, &progress);
  done = true;
  patience.join();
  return result;
}

GameTable TableOf(const QStringList& entries) {
  GameTable table;
  for (const QString& entry : entries) table.entries[static_cast<size_t>(table.count++)] = entry;
  return table;
}

}  // namespace

TEST_F(RomCheckTest, EachKindOfArchiveGetsItsVerdict) {
  const QByteArray good = GoodZip();
  struct Case {
    const char* what;
    std::function<void(const QString& path)> make;
    RomStatus status;
    const char* member;
    const char* reasonHas;
  };
  const auto bytes = [this](const QByteArray& b) { return [this, b](const QString& path) { env.write(path, b); }; };
  const Case cases[] = {
      {"whole", bytes(good), RomStatus::Fine, "", ""},
      {"only a deflated member", bytes(test::ZipBytes({{"x.bin", Compressible(5000), true}})), RomStatus::Fine, "", ""},
      {"cut short in the first member", bytes(good.left(100 * 1024)), RomStatus::Damaged, "", "ends early"},
      {"cut short in its list of files", bytes(good.chopped(30)), RomStatus::Damaged, "", "ends early"},
      // The member is named: the first one and the last one are whole.
      {"a byte flipped in a stored member", bytes(test::WithFlippedByte(good, "a.bin", 200 * 1024)),
       RomStatus::Damaged, "a.bin", "CRC-32"},
      {"a byte flipped in a deflated member", bytes(test::WithFlippedByte(good, "b.bin", 300)), RomStatus::Damaged,
       "b.bin", ""},
      {"a byte flipped in the last stored byte", bytes(test::WithFlippedByte(good, "a.bin", 300 * 1024 - 1)),
       RomStatus::Damaged, "a.bin", "CRC-32"},
      {"text", bytes("this is no zip archive, only text\n"), RomStatus::NotAZip, "", "no zip"},
      {"a picture", bytes(QByteArray("\x89PNG\r\n\x1a\n", 8) + test::NoiseBytes(4000, 3)), RomStatus::NotAZip, "", ""},
      {"an empty zip", bytes(test::EmptyZipBytes()), RomStatus::Empty, "", "no files"},
      // Zip bombs, small ones, each whole and with matching CRC-32s: refused
      // before their data is read.
      {"two entries sharing one member's data", bytes(test::ZipWithSharedData(Compressible(5000), 2)),
       RomStatus::Damaged, "00000.bin", "overlaps that of \"00001.bin\""},
      {"the same with stray bytes after the end", bytes(test::ZipWithSharedData(Compressible(5000), 2) + "stray"),
       RomStatus::Damaged, "00000.bin", "zip bomb"},
      {"a member packed far beyond deflate's reach",
       bytes(test::ZipBytes({{"z.bin", QByteArray(8 * 1024 * 1024, '\0'), true, true}})), RomStatus::Damaged,
       "z.bin", "zip bomb"},
      {"a member unpacking to more than it claims",
       bytes(test::WithClaimedSize(test::ZipBytes({{"x.bin", Compressible(600 * 1024), true}}), "x.bin", 1000)),
       RomStatus::Damaged, "x.bin", "more than the 1000 bytes"},
      {"a file of no bytes", bytes(QByteArray()), RomStatus::Empty, "", "0 bytes"},
      {"a folder", [this](const QString& path) { env.mkdir(path); }, RomStatus::NotAZip, "", "folder"},
      {"nothing", [](const QString&) {}, RomStatus::Missing, "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("roms/case%1.zip").arg(n++);
    c.make(name);
    const std::optional<RomCheckResult> result = CheckRomArchive(env.appPath() + name);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Status, c.status) << DescribeRomCheckResult(*result).toStdString();
    EXPECT_EQ(result->Member, QString(c.member));
    EXPECT_TRUE(result->Reason.contains(c.reasonHas)) << result->Reason.toStdString();
    EXPECT_EQ(result->Reason.isEmpty(), c.status == RomStatus::Fine);
  }
}

TEST_F(RomCheckTest, AZipBombIsRefusedAtOnce) {
  // 1.1 MB whose 20,000 entries all point at one 16 MB member: 320 GB to unpack.
  const QString path = env.write("roms/bomb.zip", test::ZipWithSharedData(QByteArray(16 * 1024 * 1024, '\0'), 20000));
  const std::optional<RomCheckResult> result = CheckWithin(path, 20);
  ASSERT_TRUE(result.has_value()) << "still reading after 20 seconds";
  EXPECT_EQ(result->Status, RomStatus::Damaged);
  EXPECT_EQ(result->Member, "00000.bin");
  EXPECT_TRUE(result->Reason.contains("zip bomb")) << result->Reason.toStdString();
}

#ifndef _WIN32
// A fifo with nobody writing, in an archive's place: an open that waited on it
// would wait for ever.
TEST_F(RomCheckTest, AFifoInAnArchivesPlaceIsNeverWaitedOn) {
  const QByteArray zip = QFile::encodeName(env.write("zip", test::ZipBytes({{"a.bin", test::NoiseBytes(100, 5), false}})));
  const QByteArray fifo = QFile::encodeName(env.appPath() + "fifo");
  const QByteArray path = QFile::encodeName(env.appPath() + "game.zip");
  const QByteArray other = QFile::encodeName(env.appPath() + "other");
  ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);

  ASSERT_EQ(link(fifo.constData(), path.constData()), 0);
  const std::optional<RomCheckResult> result = CheckWithin(QFile::decodeName(path), 5);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Status, RomStatus::NotAZip);
  EXPECT_TRUE(result->Reason.contains("not a file")) << result->Reason.toStdString();

  // The archive and the fifo swap places, one rename each time, over and over
  // while the archive is checked: what a look at the path saw is gone by the open.
  ASSERT_EQ(unlink(path.constData()), 0);
  ASSERT_EQ(link(zip.constData(), path.constData()), 0);
  ASSERT_EQ(link(fifo.constData(), other.constData()), 0);
  std::atomic<bool> stop{false};
  std::atomic<bool> checked{false};
  std::thread swapper([&] {
    while (!stop) renameat2(AT_FDCWD, path.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
  });
  std::vector<RomStatus> seen;
  std::thread checker([&] {
    for (int i = 0; i < 20000 && !stop; ++i) {
      if (const auto result = CheckRomArchive(QFile::decodeName(path))) seen.push_back(result->Status);
    }
    checked = true;
  });
  QElapsedTimer waited;
  waited.start();
  while (!checked && waited.elapsed() < 20000) QThread::msleep(10);
  const bool waitedOn = !checked;
  stop = true;
  swapper.join();
  // A check held in its open is let go by a writer.
  while (!checked) {
    const int writer = open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    QThread::msleep(10);
  }
  checker.join();
  ASSERT_FALSE(waitedOn) << "the check waited on the fifo";
  for (RomStatus status : seen) EXPECT_TRUE(status == RomStatus::Fine || status == RomStatus::NotAZip);
}
#endif

TEST_F(RomCheckTest, AnyFlippedByteOfAMembersDataIsCaught) {
  // Every 997th byte of each member's packed data, stored and deflated alike.
  const QByteArray good = test::ZipBytes({ZipMember{"s.bin", test::NoiseBytes(20000, 4), false},
                                          ZipMember{"d.bin", Compressible(60000), true}});
  const QString path = env.appPath() + "flipped.zip";
  for (const char* member : {"s.bin", "d.bin"}) {
    const qsizetype start = test::MemberDataAt(good, member);
    ASSERT_GE(start, 0);
    // Up to the next header; the stream's last byte may hold padding bits only.
    qsizetype end = good.indexOf("PK\x03\x04", start);
    if (end < 0) end = good.indexOf("PK\x01\x02", start);
    ASSERT_GT(end, start);
    for (qsizetype at = 0; start + at < end - 1; at += 997) {
      env.write("flipped.zip", test::WithFlippedByte(good, member, at));
      const std::optional<RomCheckResult> result = CheckRomArchive(path);
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(result->Status, RomStatus::Damaged) << member << " at " << at;
      EXPECT_EQ(result->Member, QString(member)) << at;
    }
  }
}

TEST_F(RomCheckTest, ReadingRaisesTheProgressByTheArchivesSize) {
  const QString path = env.write("roms/good.zip", GoodZip());
  const QString cut = env.write("roms/cut.zip", GoodZip().left(5000));
  RomCheckProgress progress;
  ASSERT_TRUE(CheckRomArchive(path, &progress).has_value());
  EXPECT_EQ(progress.BytesDone, QFileInfo(path).size());
  // A damaged archive is done with as a whole too.
  ASSERT_TRUE(CheckRomArchive(cut, &progress).has_value());
  EXPECT_EQ(progress.BytesDone, QFileInfo(path).size() + 5000);
}

TEST_F(RomCheckTest, ACancelledCheckReadsNothingAndSaysNothing) {
  const QString path = env.write("roms/good.zip", GoodZip());
  RomCheckProgress progress;
  progress.Cancel = true;
  EXPECT_FALSE(CheckRomArchive(path, &progress).has_value());
  EXPECT_EQ(progress.BytesDone, 0);
}

TEST_F(RomCheckTest, GamesRunFromTheArchiveTheGameListFilterFinds) {
  env.write("roms/ABC.Zip", GoodZip());         // case differs
  env.write("roms/bcd.zip", GoodZip());         // parent of bcdj, whose own is missing
  env.write("roms/cdej.zip", GoodZip());        // own and parent both there
  env.write("roms/cde.zip", GoodZip());
  env.write("roms/defj.zip", QByteArray());     // an empty own archive does not count
  env.write("roms/def.zip", GoodZip());
  env.write("roms/fgh.zip", QByteArray());      // empty, and no parent to run from
  env.write("roms/ghiJ.zip", QByteArray());     // empty, and its parent missing
  env.mkdir("roms/hij.zip");                    // a folder by the name
  const GameTable table = TableOf({"1 A|abc", "2 B|bcdj", "3 C|cdej", "4 D|defj", "5 E|efg", "6 F|fgh",
                                   "7 G|ghiJ", "8 H|hij", "9 No romset", "10 Blank|  ", " 11 Spaced | Abc ",
                                   "12 Missing J|xyzj"});
  const QString roms = env.appPath() + "roms" + kSep;
  const std::vector<RomCheckItem> items = RomCheckItems(table, roms);

  struct Expected { const char* entry; const char* romset; const char* archive; };
  const Expected expected[] = {
      {"1 A", "abc", "ABC.Zip"},   {"2 B", "bcdj", "bcd.zip"},  {"3 C", "cdej", "cdej.zip"},
      {"4 D", "defj", "def.zip"},  {"5 E", "efg", "efg.zip"},   {"6 F", "fgh", "fgh.zip"},
      {"7 G", "ghiJ", "ghiJ.zip"}, {"8 H", "hij", "hij.zip"},   {"11 Spaced", "Abc", "ABC.Zip"},
      {"12 Missing J", "xyzj", "xyzj.zip"},
  };
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(expected[i].entry);
    EXPECT_EQ(items[i].EntryText, QString(expected[i].entry));
    EXPECT_EQ(items[i].Romset, QString(expected[i].romset));
    EXPECT_EQ(items[i].ArchivePath, roms + expected[i].archive);
  }

  // A game the filter lists runs from an archive that is there, and one it
  // hides from none.
  const QStringList listed = GameListEntries(table, true, roms);
  for (const RomCheckItem& item : items) {
    EXPECT_EQ(listed.contains(item.EntryText), FileExists(item.ArchivePath)) << item.EntryText.toStdString();
  }
}

TEST_F(RomCheckTest, EachArchiveIsCheckedOnceAndEveryGameGetsItsResult) {
  env.write("roms/sfex.zip", GoodZip());
  env.write("roms/sfexa.zip", test::WithFlippedByte(GoodZip(), "c.bin", 10));
  const GameTable table = TableOf({"1 EX|sfex", "2 EX J|sfexj", "3 EX Asia|sfexa", "4 EX 2|sfex2", "5 EX again|SFEX"});
  const std::vector<RomCheckItem> items = RomCheckItems(table, env.appPath() + "roms" + kSep);

  RomCheckProgress progress;
  std::vector<std::pair<size_t, RomStatus>> seen;
  EXPECT_TRUE(CheckRomArchives(items, progress, [&](size_t index, const RomCheckResult& result) {
    seen.emplace_back(index, result.Status);
  }));
  const std::vector<std::pair<size_t, RomStatus>> expected = {
      {0, RomStatus::Fine}, {1, RomStatus::Fine}, {2, RomStatus::Damaged}, {3, RomStatus::Missing}, {4, RomStatus::Fine}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(progress.ArchivesTotal, 3);  // sfex.zip, sfexa.zip and the missing sfex2.zip
  EXPECT_EQ(progress.ArchivesDone, 3);
  EXPECT_EQ(progress.BytesTotal, 2 * GoodZip().size());
  EXPECT_EQ(progress.BytesDone, progress.BytesTotal);
}

TEST_F(RomCheckTest, CancellingStopsBeforeTheNextArchive) {
  env.write("roms/one.zip", GoodZip());
  env.write("roms/two.zip", GoodZip());
  const std::vector<RomCheckItem> items = RomCheckItems(TableOf({"1 One|one", "2 Two|two"}), env.appPath() + "roms" + kSep);
  RomCheckProgress progress;
  std::vector<size_t> seen;
  EXPECT_FALSE(CheckRomArchives(items, progress, [&](size_t index, const RomCheckResult&) {
    seen.push_back(index);
    progress.Cancel = true;
  }));
  EXPECT_EQ(seen, std::vector<size_t>{0});
  EXPECT_EQ(progress.ArchivesDone, 1);
}

TEST(DescribeRomCheckResult, NamesTheKindTheMemberAndTheReason) {
  EXPECT_EQ(DescribeRomCheckResult({RomStatus::Fine, "", ""}), "Fine");
  EXPECT_EQ(DescribeRomCheckResult({RomStatus::Missing, "", "there is no such file"}), "Missing: there is no such file");
  EXPECT_EQ(DescribeRomCheckResult({RomStatus::Damaged, "b.bin", "its data does not match its CRC-32"}),
            "Damaged: b.bin: its data does not match its CRC-32");
}
