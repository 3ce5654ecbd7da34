/*
 * Checks how a game table entry is turned into the screenshot paths to preview, and how picture
 * files are judged. PlanPreview gives the paths to try (loads) and, for a folder of pictures, its
 * sorted set (shotList). LastLoadable takes the last path in a list that LooksLoadable accepts,
 * and DecodePreview reads a file into an image of the asked size. Each test writes files under a
 * fresh TempEnv's shots folder and compares them against absolute paths.
 */
#include "core/launcher/preview.h"

#include "common/text.h"
#include "support/pictures.h"
#include "support/temp_env.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slots 0 to 3 and slot 19 are filled and count is set to 20, so slots 4 to 18 stay empty and
    // entry 150 lies past the table.
    const char* rows[] = {"1 One|one", "2 Two|two", "3 No Romset|", "4 Without Bar"};
    for (const char* row : rows) table.entries[table.count++] = QString::fromLatin1(row);
    table.entries[19] = QStringLiteral("20 Kikaioh (JP 980914)|kikaioh");
    table.count = 20;
  }

  // Expected paths use the platform separator, so relative names are written with '/' and
  // converted.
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
  // The romset "one" matches ONE.JPG regardless of case, and the plan keeps the name as it is on
  // disk.
  EXPECT_EQ(plan.loads, QStringList{Shot("ONE.JPG")});
  EXPECT_TRUE(plan.shotList.isEmpty());
  EXPECT_EQ(LastLoadable(plan.loads), Shot("ONE.JPG"));
  // Without any picture the single path is still tried, and nothing loads.
  EXPECT_EQ(Plan("2 Two").loads, QStringList{Shot("two.jpg")});
  EXPECT_EQ(LastLoadable(Plan("2 Two").loads), "");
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
  EXPECT_EQ(plan.loads, QStringList({Shot("two.jpg"), Shot("Two/A.jpg")}));
}

TEST_F(PreviewTest, ASetWithoutJpegKeepsTheSinglePicture) {
  Jpeg("one.jpg");
  env.write("shots/one/readme.txt", "x");
  const PreviewPlan plan = Plan("1 One");
  EXPECT_TRUE(plan.shotList.isEmpty());
  EXPECT_EQ(plan.loads, QStringList{Shot("one.jpg")});
}

TEST_F(PreviewTest, Game20ShowsTheSubstitutePicturesWhateverItsTitle) {
  Jpeg("kikaioh.jpg");
  Jpeg("souledgc.jpg");
  Jpeg("souledgc/1.jpg");
  Jpeg("souledgc/2.jpg");
  Jpeg("kikaioh/1.jpg");
  const PreviewPlan plan = Plan("20 Anything At All");
  // Entry 20 plans kikaioh.jpg, then souledgc.jpg and the first of the souledgc set. Only the
  // souledgc folder supplies shotList, so kikaioh/1.jpg is ignored.
  EXPECT_EQ(plan.loads, QStringList({Shot("kikaioh.jpg"), Shot("souledgc.jpg"), Shot("souledgc/1.jpg")}));
  EXPECT_EQ(plan.shotList, QStringList({Shot("souledgc/1.jpg"), Shot("souledgc/2.jpg")}));
}

TEST_F(PreviewTest, AnEmptyRomsetListsTheScreenshotFolderItself) {
  Jpeg("b.jpg");
  Jpeg("a.jpg");
  Jpeg("one/inner.jpg");
  // An empty romset after the bar, a line past the table and one that is no game.
  for (const char* entry : {"3 No Romset", "150 Past The Table", "Zero"}) {
    const PreviewPlan plan = Plan(entry);
    EXPECT_EQ(plan.shotList, QStringList({Shot("a.jpg"), Shot("b.jpg")})) << entry;
    // With no romset the single path becomes shots/.jpg and the shots folder itself is listed,
    // without the picture inside one/.
    EXPECT_EQ(plan.loads, QStringList({Shot(".jpg"), Shot("a.jpg")})) << entry;
  }
  // A slot without a bar is its own romset.
  EXPECT_EQ(Plan("4 Without Bar").loads, QStringList{Shot("4 Without Bar.jpg")});
}

TEST_F(PreviewTest, NoScreenshotFolderGivesNothingToShow) {
  const PreviewPlan plan = Plan("3 No Romset");
  EXPECT_TRUE(plan.shotList.isEmpty());
  EXPECT_EQ(LastLoadable(plan.loads), "");
}

// Files are judged by content, not by their .jpg name: PNG, GIF and BMP are read, while cut or
// non-picture files are refused. DecodePreview stretches to 40 x 30, so the centre pixel at 20,15
// must be blue.
TEST_F(PreviewTest, OnlyFilesQtCanReadWholeAreShown) {
  // One blue pixel (Qt reads GIF but does not write it).
  const QByteArray kBlueGif = QByteArray::fromHex(
      "474946383961010001008000000000ffffffff2c00000000010001000002024401003b");
  const QByteArray jpeg = test::PictureBytes(Qt::blue, {640, 480});
  struct Case { const char* name; QByteArray bytes; bool shown; };
  const Case cases[] = {
      {"jpeg", jpeg, true},
      {"png named .jpg", test::PictureBytes(Qt::blue, {64, 48}, "PNG"), true},
      {"gif named .jpg", kBlueGif, true},
      {"bmp named .jpg", test::PictureBytes(Qt::blue, {64, 48}, "BMP"), true},
      {"jpeg cut in half", jpeg.left(jpeg.size() / 2), false},
      {"png cut in half", test::PictureBytes(Qt::blue, {640, 480}, "PNG").left(200), false},
      {"text", "not a picture at all", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    const QString path = env.write(QString("shots/%1.jpg").arg(c.name), c.bytes);
    EXPECT_EQ(LooksLoadable(path), c.shown) << c.name;
    const QImage image = DecodePreview(path, QSize(40, 30));
    EXPECT_EQ(!image.isNull(), c.shown) << c.name;
    if (c.shown) {
      EXPECT_EQ(image.size(), QSize(40, 30)) << c.name;
      EXPECT_GE(QColor(image.pixel(20, 15)).blue(), 240) << c.name;
    }
  }
  EXPECT_FALSE(LooksLoadable(Shot("missing.jpg")));
}

TEST_F(PreviewTest, TheLastLoadablePathWins) {
  const QString good = Jpeg("good.jpg");
  const QString broken = env.write("shots/broken.jpg", "junk");
  // A broken or missing path after a good one is skipped, and a good path placed last wins over a
  // broken one before it.
  EXPECT_EQ(LastLoadable({good, broken, Shot("missing.jpg")}), good);
  EXPECT_EQ(LastLoadable({broken, good}), good);
}
