#include "core/preview/preview.h"

#include "core/preview/preview_decoder.h"
#include "core/preview/preview_pane.h"

#include "common/files.h"
#include "support/pictures.h"
#include "support/temp_env.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QWaitCondition>

#include <optional>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* rows[] = {"1 One|one", "2 Two|two", "3 No Romset|", "4 Without Bar"};
    for (const char* row : rows) table.entries[table.count++] = QString::fromLatin1(row);
    table.entries[19] = QStringLiteral("20 Kikaioh (JP 980914)|kikaioh");
    table.count = 20;
  }

  QString Shot(const QString& relative) const { return env.appPath() + "shots" + kSep + QString(relative).replace('/', kSep); }
  QString Jpeg(const QString& relative) const { return env.write("shots/" + relative, test::PictureBytes(Qt::red)); }
  PreviewPlan Plan(const QString& entry) const { return PlanPreview(table, entry, env.appPath()); }

  test::TempEnv env;
  GameTable table;
};

}  // namespace

TEST_F(PreviewTest, ASinglePictureIsFoundWhateverTheCaseOfItsName) {
  Jpeg("ONE.JPG");
  const PreviewPlan plan = Plan("1 One");
  EXPECT_EQ(plan.candidates, QStringList{Shot("ONE.JPG")});
  EXPECT_TRUE(plan.shotList.isEmpty());
  EXPECT_EQ(FirstLoadable(plan.candidates), 0);
  // Without any picture the single path is still tried, and nothing loads.
  EXPECT_EQ(Plan("2 Two").candidates, QStringList{Shot("two.jpg")});
  EXPECT_EQ(FirstLoadable(Plan("2 Two").candidates), -1);
}

TEST_F(PreviewTest, ASetListsItsJpegFilesSortedByName) {
  Jpeg("two.jpg");
  for (const char* name : {"shot10.jpg", "b.JPG", "shot2.jpg", "A.jpg"}) Jpeg(QString("Two/") + name);
  env.write("shots/Two/notes.txt", "x");
  env.write("shots/Two/c.png", test::PictureBytes(Qt::red, {8, 8}, "PNG"));
  env.mkdir("shots/Two/folder.jpg");
  const PreviewPlan plan = Plan("2 Two");
  const QStringList expected = {Shot("Two/A.jpg"), Shot("Two/b.JPG"), Shot("Two/shot2.jpg"), Shot("Two/shot10.jpg")};
  EXPECT_EQ(plan.shotList, expected);
  // The whole set first, in its order, then the single picture.
  EXPECT_EQ(plan.candidates, expected + QStringList{Shot("two.jpg")});
}

TEST_F(PreviewTest, ASetWithoutJpegKeepsTheSinglePicture) {
  Jpeg("one.jpg");
  env.write("shots/one/readme.txt", "x");
  const PreviewPlan plan = Plan("1 One");
  EXPECT_TRUE(plan.shotList.isEmpty());
  EXPECT_EQ(plan.candidates, QStringList{Shot("one.jpg")});
}

TEST_F(PreviewTest, Game20ShowsTheSubstitutePicturesWhateverItsTitle) {
  Jpeg("kikaioh.jpg");
  Jpeg("souledgc.jpg");
  Jpeg("souledgc/1.jpg");
  Jpeg("souledgc/2.jpg");
  Jpeg("kikaioh/1.jpg");
  const PreviewPlan plan = Plan("20 Anything At All");
  EXPECT_EQ(plan.shotList, QStringList({Shot("souledgc/1.jpg"), Shot("souledgc/2.jpg")}));
  EXPECT_EQ(plan.candidates, plan.shotList + QStringList({Shot("souledgc.jpg"), Shot("kikaioh.jpg")}));
}

TEST_F(PreviewTest, AnEmptyRomsetListsTheScreenshotFolderItself) {
  Jpeg("b.jpg");
  Jpeg("a.jpg");
  Jpeg("one/inner.jpg");
  // An empty romset after the bar, a line past the table and one that is no game.
  for (const char* entry : {"3 No Romset", "150 Past The Table", "Zero"}) {
    const PreviewPlan plan = Plan(entry);
    EXPECT_EQ(plan.shotList, QStringList({Shot("a.jpg"), Shot("b.jpg")})) << entry;
    EXPECT_EQ(plan.candidates, QStringList({Shot("a.jpg"), Shot("b.jpg"), Shot(".jpg")})) << entry;
  }
  // A slot without a bar is its own romset.
  EXPECT_EQ(Plan("4 Without Bar").candidates, QStringList{Shot("4 Without Bar.jpg")});
}

TEST_F(PreviewTest, NoScreenshotFolderGivesNothingToShow) {
  const PreviewPlan plan = Plan("3 No Romset");
  EXPECT_TRUE(plan.shotList.isEmpty());
  EXPECT_EQ(FirstLoadable(plan.candidates), -1);
}

TEST_F(PreviewTest, OnlyFilesQtCanReadWholeAreShown) {
  // One blue pixel (Qt reads GIF but does not write it).
  const QByteArray kBlueGif = QByteArray::fromHex(
      "474946383961010001008000000000ffffffff2c00000000010001000002024401003b");
  const QByteArray jpeg = test::PictureBytes(Qt::blue, {640, 480});
  const QByteArray progressive = test::ProgressiveJpegBytes(Qt::blue, {640, 480});
  // What a camera or an editor may append after the picture's end.
  const QByteArray trailer = QByteArray("Exif trailer ") + QByteArray(200 * 1024, '\x5A');
  struct Case {
    const char* name;
    QByteArray bytes;
    bool looksLoadable;  // by its header, before decoding
    bool shown;
  };
  const Case cases[] = {
      {"jpeg", jpeg, true, true},
      {"progressive jpeg", progressive, true, true},
      {"jpeg with 200 KiB after its end", jpeg + trailer, true, true},
      {"progressive jpeg with 200 KiB after its end", progressive + trailer, true, true},
      {"png named .jpg", test::PictureBytes(Qt::blue, {64, 48}, "PNG"), true, true},
      {"gif named .jpg", kBlueGif, true, true},
      {"bmp named .jpg", test::PictureBytes(Qt::blue, {64, 48}, "BMP"), true, true},
      // The header is whole, so only the decoding finds out.
      {"jpeg cut in half", jpeg.left(jpeg.size() / 2), true, false},
      {"progressive jpeg cut in half", progressive.left(progressive.size() / 2), true, false},
      {"jpeg without its end marker", jpeg.left(jpeg.size() - 2), true, false},
      {"png cut in half", test::PictureBytes(Qt::blue, {640, 480}, "PNG").left(200), true, false},
      {"jpeg cut inside its header", jpeg.left(100), false, false},
      {"text", "not a picture at all", false, false},
      {"empty", "", false, false},
  };
  for (const Case& c : cases) {
    const QString path = env.write(QString("shots/%1.jpg").arg(c.name), c.bytes);
    EXPECT_EQ(LooksLoadable(path), c.looksLoadable) << c.name;
    const QImage image = DecodePreview(path, QSize(40, 30));
    EXPECT_EQ(!image.isNull(), c.shown) << c.name;
    if (c.shown) {
      EXPECT_EQ(image.size(), QSize(40, 30)) << c.name;
      EXPECT_GE(QColor(image.pixel(20, 15)).blue(), 240) << c.name;
    }
  }
  EXPECT_FALSE(LooksLoadable(Shot("missing.jpg")));
  EXPECT_TRUE(DecodePreview(Shot("missing.jpg"), QSize(40, 30)).isNull());
}

// A picture's header may declare any size; the decoder makes room for it
// before it finds out how little the file holds.
TEST_F(PreviewTest, APictureDeclaringMorePixelsThanTheLimitIsRefusedUndecoded) {
  ASSERT_EQ(kMaxPreviewPixels, 50'000'000);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool allowed;
  };
  const QByteArray baseline = test::PictureBytes(Qt::blue, {64, 64});
  const QByteArray progressive = test::ProgressiveJpegBytes(Qt::blue, {64, 64});
  const Case cases[] = {
      {"baseline, 30000 x 30000", test::WithDeclaredSize(baseline, {30000, 30000}), false},
      {"progressive, 30000 x 30000", test::WithDeclaredSize(progressive, {30000, 30000}), false},
      {"progressive, 65535 x 800", test::WithDeclaredSize(progressive, {65535, 800}), false},
      {"progressive, 7072 x 7071 (just over)", test::WithDeclaredSize(progressive, {7072, 7071}), false},
      {"progressive, 7071 x 7071 (just under)", test::WithDeclaredSize(progressive, {7071, 7071}), true},
      {"baseline, 4000 x 3000", test::WithDeclaredSize(baseline, {4000, 3000}), true},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
    const QString path = env.write(QString("shots/%1.jpg").arg(c.name), c.bytes);
    EXPECT_EQ(LooksLoadable(path), c.allowed) << c.name;
    if (!c.allowed) {
      QElapsedTimer clock;
      clock.start();
      EXPECT_TRUE(DecodePreview(path, QSize(394, 285)).isNull()) << c.name;
      EXPECT_LT(clock.elapsed(), 500) << c.name << ": decoded before being refused";
    }
  }
  // A photograph's size is well within.
  const QString photo = env.write("shots/photo.jpg", test::PictureBytes(Qt::blue, {4000, 3000}));
  EXPECT_TRUE(LooksLoadable(photo));
  EXPECT_FALSE(DecodePreview(photo, QSize(40, 30)).isNull());
}

namespace {

// The JPEG with `count` segments of `size` bytes each (comments, or EXIF in
// application segment 1) put in after its start marker.
QByteArray WithMetadata(const QByteArray& jpeg, int count, int size, uchar marker) {
  QByteArray segment;
  segment.append(char(0xFF)).append(char(marker)).append(char((size + 2) >> 8)).append(char((size + 2) & 0xFF));
  const QByteArray head = marker == 0xE1 ? QByteArray("Exif\0\0", 6) : QByteArray();
  segment.append(head).append(QByteArray(size - head.size(), 'c'));
  return jpeg.left(2) + segment.repeated(count) + jpeg.mid(2);
}

}  // namespace

// What a JPEG costs goes by what its header and segments declare, not by the
// bytes it holds: the reader keeps every comment and EXIF segment in memory,
// and the decoder makes room for every declared pixel and fills those the file
// lacks with grey. Such files are refused before they cost that, and the header
// check, which runs on the window thread, skips over the segments unread.
TEST_F(PreviewTest, AJpegWhoseDeclaredCostItsBytesDoNotBearIsRefusedCheaply) {
  const QByteArray jpeg = test::PictureBytes(Qt::blue, {640, 480});
  const QByteArray progressive49 = test::WithDeclaredSize(test::ProgressiveJpegBytes(Qt::blue, {64, 64}), {7000, 7000});
  struct Case {
    const char* name;
    QByteArray bytes;
    bool looksLoadable;
    bool shown;
  };
  const Case cases[] = {
      {"100 comments of 64 KiB", WithMetadata(jpeg, 100, 65000, 0xFE), false, false},
      {"100 EXIF segments of 64 KiB", WithMetadata(jpeg, 100, 65000, 0xE1), false, false},
      {"3 MB of comments", WithMetadata(jpeg, 48, 65000, 0xFE), true, true},
      {"a camera's EXIF and a comment", WithMetadata(WithMetadata(jpeg, 1, 60000, 0xE1), 1, 300, 0xFE), true, true},
      {"progressive, 49 MP declared, cut to 267 bytes", progressive49.left(267), true, false},
      {"progressive, 49 MP declared, 64 x 64 held", progressive49, true, false},
      {"progressive, 16 MP declared, data for them", test::CostlyJpegBytes({4000, 4000}), true, true},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
    const QString path = env.write(QString("shots/%1.jpg").arg(c.name), c.bytes);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(LooksLoadable(path), c.looksLoadable) << c.name;
    // Skipping takes a few milliseconds; under wine on a busy machine it has
    // taken 50 ms, hence the room.
    EXPECT_LT(clock.elapsed(), 150) << c.name << ": the header check read what it skips";
    clock.restart();
    qint64 pixels = -1;
    const QImage image = DecodePreview(path, QSize(40, 30), &pixels);
    EXPECT_EQ(!image.isNull(), c.shown) << c.name;
    if (!c.shown) {
      EXPECT_EQ(pixels, 0) << c.name << ": decoded before being refused";
      EXPECT_LT(clock.elapsed(), 100) << c.name;
    }
  }
}

// A request tries its paths until one decodes or those that failed have cost
// the budget; what is left is not tried.
TEST_F(PreviewTest, TheDecoderGivesUpOnARequestOnceItsFailuresSpentTheBudget) {
  ASSERT_EQ(kPreviewBudgetPixels, 100'000'000);
  const QString failing = env.write("shots/failing.jpg", test::CostlyJpegBytes({6000, 6000}, true));
  const QString good = Jpeg("good.jpg");
  qint64 pixels = 0;
  ASSERT_TRUE(DecodePreview(failing, QSize(40, 30), &pixels).isNull());
  ASSERT_EQ(pixels, 36'000'000) << "the failing picture is refused before it costs";

  QMutex mutex;
  QWaitCondition arrived;
  std::optional<PreviewDecodeResult> result;
  PreviewDecoder decoder;
  decoder.Decode({failing, failing, failing, failing, failing, good}, QSize(40, 30),
                 [&](const PreviewDecodeResult& r) {
                   QMutexLocker lock(&mutex);
                   result = r;
                   arrived.wakeAll();
                 });
  QMutexLocker lock(&mutex);
  while (!result) ASSERT_TRUE(arrived.wait(&mutex, 30000)) << "no result";
  EXPECT_EQ(result->index, -1);
  EXPECT_TRUE(result->image.isNull());
  // Three cost 108 megapixels; the time may run out first on a slow machine.
  EXPECT_GE(result->failed, 1);
  EXPECT_LE(result->failed, 3);
}

TEST_F(PreviewTest, TheFirstLoadablePathWins) {
  const QString good = Jpeg("good.jpg");
  const QString broken = env.write("shots/broken.jpg", "junk");
  EXPECT_EQ(FirstLoadable({Shot("missing.jpg"), broken, good}), 2);
  EXPECT_EQ(FirstLoadable({good, broken}), 0);
  EXPECT_EQ(FirstLoadable({broken, Shot("missing.jpg")}), -1);
}

#ifndef _WIN32
namespace {

// Sets a folder's modification time, as a change within one tick of the file
// system's clock leaves it.
void SetModified(const QString& folder, const QDateTime& when) {
  const qint64 ms = when.toMSecsSinceEpoch();
  const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

}  // namespace

// The screenshot folder is listed again only when it has changed; a listing
// taken just after a change is not trusted, since a second change within the
// same tick of the clock would not show.
TEST_F(PreviewTest, FolderNamesAreReadAgainOnlyWhenTheFolderChanges) {
  const QString shots = env.appPath() + "shots" + kSep;
  Jpeg("One.JPG");
  Jpeg("two.jpg");
  const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
  SetModified(shots, longAgo);
  FolderNames names;
  EXPECT_EQ(names.Resolve(shots, "one.jpg"), shots + "One.JPG");
  EXPECT_EQ(names.Resolve(shots, "two.jpg"), shots + "two.jpg");
  EXPECT_EQ(names.Resolve(shots, "three.jpg"), shots + "three.jpg");

  // A new name in a folder whose time has not moved is not seen: nothing was listed.
  Jpeg("Three.jpg");
  SetModified(shots, longAgo);
  EXPECT_EQ(names.Resolve(shots, "three.jpg"), shots + "three.jpg");
  // Once the time moves, it is.
  SetModified(shots, longAgo.addSecs(1));
  EXPECT_EQ(names.Resolve(shots, "three.jpg"), shots + "Three.jpg");

  // Listed at the moment of a change: listed again next time, even at the same time.
  const QDateTime now = QDateTime::currentDateTime();
  SetModified(shots, now);
  EXPECT_EQ(names.Resolve(shots, "four.jpg"), shots + "four.jpg");
  Jpeg("FOUR.jpg");
  SetModified(shots, now);
  EXPECT_EQ(names.Resolve(shots, "four.jpg"), shots + "FOUR.jpg");

  // Game plans through the names see a set folder made meanwhile.
  FolderNames planNames;
  EXPECT_TRUE(PlanPreview(table, "1 One", env.appPath(), &planNames).shotList.isEmpty());
  Jpeg("ONE/b.jpg");
  Jpeg("ONE/a.jpg");
  EXPECT_EQ(PlanPreview(table, "1 One", env.appPath(), &planNames).shotList,
            QStringList({Shot("ONE/a.jpg"), Shot("ONE/b.jpg")}));
}
#endif

TEST_F(PreviewTest, KeepingTheShapeFitsThePictureInsideTheSize) {
  const QString wide = env.write("shots/one.png", test::PictureBytes(Qt::red, QSize(400, 100), "PNG"));
  const QString tall = env.write("shots/two.png", test::PictureBytes(Qt::red, QSize(60, 240), "PNG"));
  EXPECT_EQ(DecodePreview(wide, QSize(200, 200), nullptr, PreviewFit::KeepAspect).size(), QSize(200, 50));
  EXPECT_EQ(DecodePreview(tall, QSize(200, 200), nullptr, PreviewFit::KeepAspect).size(), QSize(50, 200));
  // Small pictures grow to fill the size; stretching ignores the shape.
  EXPECT_EQ(DecodePreview(wide, QSize(800, 800), nullptr, PreviewFit::KeepAspect).size(), QSize(800, 200));
  EXPECT_EQ(DecodePreview(wide, QSize(200, 200)).size(), QSize(200, 200));
}

TEST_F(PreviewTest, APictureSeenBeforeShowsAtOnceUntilItsFileChanges) {
  Jpeg("one.jpg");
  Jpeg("two.jpg");
  PreviewPane pane([] { return QSize(80, 60); });
  int shown = 0;
  QObject::connect(&pane, &PreviewPane::ShowPicture, [&](const QImage&) { ++shown; });
  const auto select = [&](const char* entry) {
    shown = 0;
    pane.Select(table, QString::fromLatin1(entry), env.appPath());
  };
  const auto decoded = [&] {
    QElapsedTimer clock;
    clock.start();
    while (shown == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return shown == 1;
  };
  select("1 One");
  EXPECT_EQ(shown, 0);  // decoded away from the caller
  ASSERT_TRUE(decoded());
  select("2 Two");
  ASSERT_TRUE(decoded());
  select("1 One");
  EXPECT_EQ(shown, 1);  // from the cache, before Select returns
  EXPECT_TRUE(pane.PreviewPicture.endsWith("one.jpg"));

  // Written anew (another size, so another file for certain): decoded again.
  env.write("shots/one.jpg", test::PictureBytes(Qt::blue, QSize(32, 24)));
  select("2 Two");
  select("1 One");
  EXPECT_EQ(shown, 0);
  ASSERT_TRUE(decoded());
}
