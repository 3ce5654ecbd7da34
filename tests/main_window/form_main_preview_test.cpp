// The preview, its slide show, the window's size and the letter search, through
// the real main window of both programs.
#include "main_window/form_main.h"

#include "common/files.h"
#include "core/catalogue/catalogue.h"
#include "core/preview/preview.h"
#include "support/main_window.h"
#include "support/pictures.h"
#include "widgets/click_label.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr qint64 kRelease11Length = 664064;

class PreviewTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    env.writeSized("Vexa.exe", kRelease11Length);
    env.settings().Set("Settings", "LastUsedVersion", "1.1");
  }

  std::unique_ptr<formMain> StartIn(Layout layout) {
    auto w = std::make_unique<formMain>(env.settings(), platform, layout);
    messages = test::CloseMessageBoxes([&] { w->Load(); });
    WaitForPreview(*w);
    return w;
  }

  static void WaitForPreview(const formMain& w) {
    QDeadlineTimer deadline(5000);
    while (w.PreviewLoading() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(w.PreviewLoading()) << "the picture never came";
  }

  static void Select(formMain& w, int row) {
    w.cmbGames->setCurrentRow(row);
    WaitForPreview(w);
  }

  // The romset of the list's line `row` (row r is game r + 1).
  QString Romset(const formMain& w, int row) const { return RomsetOfSlot(w.gameTable(), row + 1); }
  QString Shot(const QString& relative) const { return env.appPath() + "shots" + kSep + QString(relative).replace('/', kSep); }
  void Picture(const QString& relative, QColor colour) const { env.write("shots/" + relative, test::PictureBytes(colour)); }

  // The colour in the middle of what the preview shows; invalid when it shows nothing.
  static QColor Shown(const formMain& w) {
    const QPixmap pixmap = w.Image1->pixmap();
    if (pixmap.isNull()) return {};
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
  static bool Near(QColor a, QColor b) {
    return a.isValid() && std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
  }

  static int Px(const formMain& w, int twips) { return qRound(twips * w.logicalDpiX() / 1440.0); }
};

}  // namespace

TEST_F(PreviewTest, ASinglePictureWidensTheWindowAndWhatCannotBeReadNarrowsIt) {
  auto w = StartIn(Layout::Wide);
  EXPECT_EQ(w->logicalDpiX(), 96);
  const QByteArray jpeg = test::PictureBytes(Qt::red, {320, 240});
  struct Case { const char* name; QByteArray bytes; bool shown; };
  const Case cases[] = {
      {"jpeg", jpeg, true},
      {"png under a .jpg name", test::PictureBytes(Qt::red, {64, 48}, "PNG"), true},
      {"jpeg with 100 KiB after its end", jpeg + QByteArray(100 * 1024, 'x'), true},
      {"jpeg cut short", jpeg.left(jpeg.size() / 2), false},
      {"jpeg declaring 30000 x 30000 pixels",
       test::WithDeclaredSize(test::ProgressiveJpegBytes(Qt::red, {64, 64}), {30000, 30000}), false},
      {"no picture", {}, false},
  };
  int row = 1;
  for (const Case& c : cases) {
    // Found whatever the case of its name.
    const QString path = c.bytes.isNull() ? QString() : env.write("shots/" + Romset(*w, row).toUpper() + ".JPG", c.bytes);
    Select(*w, row);
    EXPECT_EQ(w->PreviewPicture, c.shown ? QDir::toNativeSeparators(path) : QString()) << c.name;
    EXPECT_EQ(Near(Shown(*w), Qt::red), c.shown) << c.name;
    EXPECT_FALSE(w->tmrImages->isActive()) << c.name;
    EXPECT_EQ(w->width(), Px(*w, c.shown ? 11000 : 11000 - 5910)) << c.name;
    ++row;
  }
}

TEST_F(PreviewTest, ASetOfThreePlaysInNameOrderTheFirstStayingTwoIntervals) {
  constexpr int kInterval = 150;
  env.settings().Set("Settings", "ShotInterval", QString::number(kInterval));
  auto w = StartIn(Layout::Wide);
  const QString romset = Romset(*w, 4);
  Picture(romset + ".jpg", Qt::black);
  Picture(romset + "/c.jpg", Qt::blue);
  Picture(romset + "/A.JPG", Qt::red);
  Picture(romset + "/b.jpg", Qt::green);
  env.write("shots/" + romset + "/notes.txt", "x");

  QElapsedTimer clock;
  QStringList shown;
  QList<qint64> at;
  QObject::connect(w->tmrImages, &QTimer::timeout, w.get(), [&] {
    shown << w->PreviewPicture;
    at << clock.elapsed();
  });
  clock.start();
  Select(*w, 4);
  const QStringList set = {Shot(romset + "/A.JPG"), Shot(romset + "/b.jpg"), Shot(romset + "/c.jpg")};
  EXPECT_EQ(w->ShotList, set);
  EXPECT_EQ(w->ShotIndex, 0);
  EXPECT_EQ(w->PreviewPicture, set[0]);
  EXPECT_TRUE(Near(Shown(*w), Qt::red));
  EXPECT_TRUE(w->tmrImages->isActive());
  EXPECT_EQ(w->width(), Px(*w, 11000));

  QDeadlineTimer deadline(20 * kInterval);
  while (shown.size() < 4 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_GE(shown.size(), 4);
  EXPECT_EQ(shown.mid(0, 4), QStringList({set[0], set[1], set[2], set[0]}));
  for (int tick = 0; tick < 4; ++tick) EXPECT_GE(at[tick], (tick + 1) * kInterval * 9 / 10) << tick;

  // The next selection starts over; a game without a set stops the show.
  Select(*w, 5);
  EXPECT_FALSE(w->tmrImages->isActive());
  EXPECT_TRUE(w->ShotList.isEmpty());
  EXPECT_EQ(w->ShotIndex, 0);
  // An interval of 0 shows the first picture and never ticks.
  w->tmrImages->setInterval(0);
  Select(*w, 4);
  EXPECT_EQ(w->ShotList.size(), 3);
  EXPECT_FALSE(w->tmrImages->isActive());
}

// A set's damaged pictures (cut short, or no picture at all) are passed over:
// the first that decodes is shown, the show goes on with the others, and only
// a set with none that decodes falls back to the single picture or to none.
TEST_F(PreviewTest, TheFirstPictureOfASetThatDecodesIsShownAndTheShowSkipsTheDamagedOnes) {
  constexpr int kInterval = 150;
  env.settings().Set("Settings", "ShotInterval", QString::number(kInterval));
  auto w = StartIn(Layout::Wide);
  const QByteArray good = test::PictureBytes(Qt::green, {320, 240});
  const QByteArray cut = test::PictureBytes(Qt::red, {320, 240}).left(800);
  const QByteArray junk = "no picture at all";
  // Decoded, its few bytes would spread as grey over all it declares, at the cost of all of it.
  const QByteArray hollow = test::WithDeclaredSize(test::ProgressiveJpegBytes(Qt::green, {64, 64}), {7000, 7000});
  struct Case {
    const char* name;
    QList<QByteArray> set;  // a.jpg, b.jpg, ...
    QByteArray single;      // the game's own picture; none when empty
    QString shown;          // what the selection shows; "" for nothing
    QStringList ticks;      // what the first four ticks show; none when the show is off
  };
  const Case cases[] = {
      {"first cut short", {cut, good, good}, {}, "b", {"b", "c", "b", "c"}},
      {"first no picture", {junk, good, good}, {}, "b", {"b", "c", "b", "c"}},
      {"middle cut short", {good, cut, good}, {}, "a", {"a", "c", "a", "c"}},
      {"middle declares 49 MP and holds 64 x 64", {good, hollow, good}, {}, "a", {"a", "c", "a", "c"}},
      {"only one decodes", {cut, good}, {}, "b", {}},
      {"none decodes, single picture", {cut, cut, junk}, good, "single", {}},
      {"none decodes, nothing else", {cut, junk}, {}, "", {}},
  };
  int row = 1;
  for (const Case& c : cases) {
    const QString romset = Romset(*w, row);
    const auto path = [&](const QString& name) {
      return name.isEmpty() ? QString() : name == "single" ? Shot(romset + ".jpg") : Shot(romset + "/" + name + ".jpg");
    };
    for (int i = 0; i < c.set.size(); ++i) env.write("shots/" + romset + "/" + QChar('a' + i) + ".jpg", c.set[i]);
    if (!c.single.isEmpty()) env.write("shots/" + romset + ".jpg", c.single);

    int ticks = 0;
    const auto counter = QObject::connect(w->tmrImages, &QTimer::timeout, w.get(), [&] { ++ticks; });
    Select(*w, row);
    EXPECT_EQ(w->PreviewPicture, path(c.shown)) << c.name;
    EXPECT_EQ(Near(Shown(*w), Qt::green), !c.shown.isEmpty()) << c.name;
    EXPECT_EQ(w->width(), Px(*w, c.shown.isEmpty() ? 11000 - 5910 : 11000)) << c.name;
    EXPECT_EQ(w->ShotList.size(), c.set.size()) << c.name;
    EXPECT_EQ(w->tmrImages->isActive(), !c.ticks.isEmpty()) << c.name;

    // What each tick shows, once its picture has arrived.
    QStringList shown;
    QDeadlineTimer deadline(30 * kInterval);
    while (shown.size() < c.ticks.size() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (ticks > shown.size() && !w->PreviewLoading()) shown << w->PreviewPicture;
    }
    QStringList expected;
    for (const QString& name : c.ticks) expected << path(name);
    EXPECT_EQ(shown, expected) << c.name;
    EXPECT_TRUE(Near(Shown(*w), Qt::green) || c.shown.isEmpty()) << c.name;
    QObject::disconnect(counter);
    ++row;
  }
}

// A set of damaged pictures costs a selection little, and the game's own state
// (here: no picture) shows as soon as they are found out; the last game's
// picture is gone from the moment of the selection.
TEST_F(PreviewTest, ADamagedSetShowsTheGamesOwnStateAtOnceAndNeverTheLastGamesPicture) {
  auto w = StartIn(Layout::Wide);
  Picture(Romset(*w, 1) + ".jpg", Qt::red);
  const QByteArray huge = test::WithDeclaredSize(test::ProgressiveJpegBytes(Qt::green, {64, 64}), {7000, 7000});
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"cut to 267 bytes, 49 MP declared", huge.left(267)},
      {"64 x 64 held, 49 MP declared", huge},
  };
  int row = 2;
  for (const Case& c : cases) {
    for (int i = 0; i < 30; ++i) env.write(QString("shots/%1/%2.jpg").arg(Romset(*w, row)).arg(i), c.bytes);
    Select(*w, 1);
    ASSERT_TRUE(Near(Shown(*w), Qt::red)) << c.name;
    QElapsedTimer clock;
    clock.start();
    w->cmbGames->setCurrentRow(row);
    EXPECT_FALSE(Shown(*w).isValid()) << c.name << ": the last game's picture is still up";
    WaitForPreview(*w);
    EXPECT_LT(clock.elapsed(), 1000) << c.name;
    EXPECT_FALSE(Shown(*w).isValid()) << c.name;
    EXPECT_TRUE(w->PreviewPicture.isEmpty()) << c.name;
    EXPECT_EQ(w->width(), Px(*w, 11000 - 5910)) << c.name;
    EXPECT_EQ(w->ShotList.size(), 30) << c.name;
    EXPECT_FALSE(w->tmrImages->isActive()) << c.name;
    ++row;
  }
}

// Start-up selects the first line before the game last played: only the
// latter's picture is decoded, so a costly picture on the first line does not
// hold it up.
TEST_F(PreviewTest, StartUpDecodesOnlyTheRestoredGamesPicture) {
  const GameTable table = BuildGameTable("1.1", env.appPath());
  const QString costly = env.write("shots/" + RomsetOfSlot(table, 1) + ".jpg", test::CostlyJpegBytes({7000, 7000}));
  Picture(RomsetOfSlot(table, 2) + ".jpg", Qt::blue);
  env.settings().Set("Settings", "LastUsedGame", "1");
  QElapsedTimer clock;
  clock.start();
  auto w = StartIn(Layout::Wide);
  const qint64 shownMs = clock.elapsed();
  ASSERT_EQ(w->cmbGames->currentRow(), 1);
  EXPECT_TRUE(Near(Shown(*w), Qt::blue));
  clock.restart();
  ASSERT_FALSE(DecodePreview(costly, w->Image1->size()).isNull());
  const qint64 costlyMs = clock.elapsed();
  EXPECT_LT(shownMs, costlyMs / 2) << "the first line's picture takes " << costlyMs << " ms to decode";
}

// The slide interval is set before the start-up selects the last game, whose
// set would otherwise start the show at the default interval.
TEST_F(PreviewTest, TheStoredSlideIntervalAppliesFromTheFirstSelection) {
  struct Case {
    const char* stored;
    int interval;
    bool showing;
  };
  const Case cases[] = {{"0", 0, false}, {"120", 120, true}, {"not a number", 5000, true}};
  for (const Case& c : cases) {
    env.settings().Set("Settings", "ShotInterval", c.stored);
    env.settings().Set("Settings", "LastUsedGame", "4");
    env.write("shots/" + RomsetOfSlot(BuildGameTable("1.1", env.appPath()), 5) + "/a.jpg", test::PictureBytes(Qt::red));
    env.write("shots/" + RomsetOfSlot(BuildGameTable("1.1", env.appPath()), 5) + "/b.jpg", test::PictureBytes(Qt::blue));
    auto w = StartIn(Layout::Wide);
    ASSERT_EQ(w->cmbGames->currentRow(), 4) << c.stored;
    EXPECT_EQ(w->ShotList.size(), 2) << c.stored;
    EXPECT_EQ(w->tmrImages->interval(), c.interval) << c.stored;
    EXPECT_EQ(w->tmrImages->isActive(), c.showing) << c.stored;
    int ticks = 0;
    QObject::connect(w->tmrImages, &QTimer::timeout, w.get(), [&] { ++ticks; });
    QTest::qWait(200);
    if (c.interval == 0) EXPECT_EQ(ticks, 0) << "the show ran at an interval of 0";
  }
}

TEST_F(PreviewTest, ASetOfOneShowsWithoutTimerAndASetWithoutJpegKeepsTheSinglePicture) {
  auto w = StartIn(Layout::Wide);
  Picture(Romset(*w, 2) + "/only.jpg", Qt::green);
  Picture(Romset(*w, 3) + ".jpg", Qt::blue);
  env.write("shots/" + Romset(*w, 3) + "/notes.txt", "x");

  Select(*w, 2);
  EXPECT_EQ(w->PreviewPicture, Shot(Romset(*w, 2) + "/only.jpg"));
  EXPECT_TRUE(Near(Shown(*w), Qt::green));
  EXPECT_FALSE(w->tmrImages->isActive());
  Select(*w, 3);
  EXPECT_EQ(w->PreviewPicture, Shot(Romset(*w, 3) + ".jpg"));
  EXPECT_TRUE(Near(Shown(*w), Qt::blue));
  EXPECT_TRUE(w->ShotList.isEmpty());
}

TEST_F(PreviewTest, Game20ShowsTheSubstitutePictures) {
  auto w = StartIn(Layout::Wide);
  ASSERT_EQ(w->cmbGames->item(19)->text(), "20 Kikaioh (JP 980914)");
  Picture("souledgc.jpg", Qt::blue);
  Select(*w, 19);
  EXPECT_EQ(w->PreviewPicture, Shot("souledgc.jpg"));
  EXPECT_TRUE(Near(Shown(*w), Qt::blue));
  Picture("souledgc/1.jpg", Qt::red);
  Picture("souledgc/2.jpg", Qt::green);
  Select(*w, 18);
  Select(*w, 19);
  EXPECT_EQ(w->PreviewPicture, Shot("souledgc/1.jpg"));
  EXPECT_EQ(w->ShotList.size(), 2);
  EXPECT_TRUE(w->tmrImages->isActive());
}

TEST_F(PreviewTest, AnEmptyRomsetPlaysTheScreenshotFolderItself) {
  env.write("gamelist.txt", "72 A Game Of My Own|\r\n");
  Picture("b.jpg", Qt::green);
  Picture("a.jpg", Qt::red);
  auto w = StartIn(Layout::Wide);
  ASSERT_EQ(w->cmbGames->item(71)->text(), "72 A Game Of My Own");
  Select(*w, 71);
  EXPECT_EQ(w->ShotList, QStringList({Shot("a.jpg"), Shot("b.jpg")}));
  EXPECT_EQ(w->PreviewPicture, Shot("a.jpg"));
  EXPECT_TRUE(w->tmrImages->isActive());
}

TEST_F(PreviewTest, OnlyTheLastSelectedGamesPictureArrives) {
  auto w = StartIn(Layout::Wide);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};
  for (int row = 0; row < 6; ++row) {
    env.write("shots/" + Romset(*w, row) + ".jpg", test::PictureBytes(colours[row], {1600, 1200}));
  }
  for (int round = 0; round < 3; ++round) {
    for (int row = 0; row < 6; ++row) QTest::keyClick(w->cmbGames, row == 0 ? Qt::Key_Home : Qt::Key_Down);
  }
  WaitForPreview(*w);
  EXPECT_EQ(w->cmbGames->currentRow(), 5);
  EXPECT_TRUE(Near(Shown(*w), Qt::cyan));
  EXPECT_EQ(w->PreviewPicture, Shot(Romset(*w, 5) + ".jpg"));
}

TEST_F(PreviewTest, ALetterSelectsTheNextTitleBeginningWithIt) {
  auto w = StartIn(Layout::Wide);
  ASSERT_EQ(w->cmbGames->count(), 71);
  const auto row = [&](const char* prefix) {
    for (int r = 0; r < w->cmbGames->count(); ++r) {
      if (w->cmbGames->item(r)->text().startsWith(prefix)) return r;
    }
    return -1;
  };
  w->cmbGames->setCurrentRow(row("13 Plasma Sword (US 980316)"));
  QTest::keyClick(w->cmbGames, Qt::Key_T);
  EXPECT_EQ(w->SelectedEntryText(), "21 Tech Romancer (US 980914)");
  QTest::keyClick(w->cmbGames, Qt::Key_T);
  EXPECT_EQ(w->SelectedEntryText(), "24 Tetris The Grand Master (JP 980710)");
  w->cmbGames->setCurrentRow(row("69 Tondemo Crisis"));
  QTest::keyClick(w->cmbGames, Qt::Key_T);
  EXPECT_EQ(w->SelectedEntryText(), "21 Tech Romancer (US 980914)");

  // With Shift, Ctrl or Alt held a letter selects nothing; other keys keep their own effect.
  for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    QTest::keyClick(w->cmbGames, Qt::Key_T, held);
    EXPECT_EQ(w->SelectedEntryText(), "21 Tech Romancer (US 980914)") << held;
  }
  QTest::keyClick(w->cmbGames, Qt::Key_Down);
  EXPECT_EQ(w->cmbGames->currentRow(), row("21 ") + 1);
  // A letter no title begins with changes nothing.
  QTest::keyClick(w->cmbGames, Qt::Key_Q);
  EXPECT_EQ(w->cmbGames->currentRow(), row("21 ") + 1);
}

TEST_F(PreviewTest, TheCompactWindowGrowsDownToShowAPicture) {
  auto w = StartIn(Layout::Compact);
  EXPECT_EQ(w->windowTitle(), "Vexa Front-End 2.1");
  ASSERT_NE(w->cmbGamesDropDown, nullptr);
  EXPECT_FALSE(w->cmbGames->isVisibleTo(w.get()));
  EXPECT_EQ(w->width(), Px(*w, 4950));
  EXPECT_EQ(w->Image1->size(), QSize(Px(*w, 4935), Px(*w, 3240)));
  const int bare = w->height();
  EXPECT_GE(bare, Px(*w, 2180));
  EXPECT_LE(w->Image1->mapTo(w.get(), QPoint(0, 0)).y(), bare) << "the preview lies below the bare window";
  EXPECT_GE(w->Image1->mapTo(w.get(), QPoint(0, 0)).y(), w->lblCredits[1]->mapTo(w.get(), QPoint(0, 18)).y());

  Picture(Romset(*w, 3) + ".jpg", Qt::red);
  // The drop-down's choice is the list's selection, and the other way round.
  w->cmbGamesDropDown->setCurrentIndex(3);
  WaitForPreview(*w);
  EXPECT_EQ(w->cmbGames->currentRow(), 3);
  EXPECT_TRUE(Near(Shown(*w), Qt::red));
  EXPECT_EQ(w->height(), bare + w->Image1->height());
  EXPECT_EQ(w->width(), Px(*w, 4950));
  Select(*w, 4);
  EXPECT_EQ(w->cmbGamesDropDown->currentIndex(), 4);
  EXPECT_EQ(w->height(), bare);

  // The letter search and Enter work in the drop-down too.
  w->cmbGames->setCurrentRow(12);
  QTest::keyClick(w->cmbGamesDropDown, Qt::Key_T);
  EXPECT_EQ(w->SelectedEntryText(), "21 Tech Romancer (US 980914)");
  // The emulator here is no program: the start is tried and its failure reported.
  const auto seen = test::CloseMessageBoxes([&] { QTest::keyClick(w->cmbGamesDropDown, Qt::Key_Return); });
  ASSERT_EQ(platform.started.size(), 1);
  EXPECT_EQ(platform.started.at(0).arguments.value(0), "21");
  EXPECT_EQ(seen.size(), 1u);
}

// With its list open, the compact window's drop-down is the wide window's
// list: the keys that move the highlight move the selection (and the preview
// and the window's height follow), letters look for a title, and the pointer
// passing over the lines changes nothing.
TEST_F(PreviewTest, TheOpenDropDownMovesTheSelectionAsTheListDoes) {
  auto w = StartIn(Layout::Compact);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  const int bare = w->height();
  Picture(Romset(*w, 3) + ".jpg", Qt::red);
  Select(*w, 2);
  QComboBox* dropDown = w->cmbGamesDropDown;
  dropDown->showPopup();
  QAbstractItemView* open = dropDown->view();
  ASSERT_TRUE(open->isVisible());
  const auto key = [&](Qt::Key k) {
    QTest::keyClick(open, k);
    QCoreApplication::processEvents();
    WaitForPreview(*w);
  };

  key(Qt::Key_Down);
  EXPECT_EQ(w->cmbGames->currentRow(), 3);
  EXPECT_EQ(dropDown->currentIndex(), 3);
  EXPECT_TRUE(Near(Shown(*w), Qt::red));
  EXPECT_EQ(w->height(), bare + w->Image1->height());
  key(Qt::Key_Down);
  EXPECT_EQ(w->cmbGames->currentRow(), 4);
  EXPECT_EQ(w->height(), bare);
  key(Qt::Key_End);
  EXPECT_EQ(w->cmbGames->currentRow(), w->cmbGames->count() - 1);
  key(Qt::Key_Home);
  EXPECT_EQ(w->cmbGames->currentRow(), 0);

  // Letters by title, the highlight going along.
  w->cmbGames->setCurrentRow(12);
  key(Qt::Key_T);
  EXPECT_EQ(w->SelectedEntryText(), "21 Tech Romancer (US 980914)");
  EXPECT_EQ(open->currentIndex().row(), 20);
  key(Qt::Key_T);
  EXPECT_EQ(w->SelectedEntryText(), "24 Tetris The Grand Master (JP 980710)");
  key(Qt::Key_Up);
  EXPECT_EQ(w->cmbGames->currentRow(), 22);
  EXPECT_TRUE(open->isVisible());

  // The pointer only highlights.
  QTest::mouseMove(open->viewport(), open->visualRect(open->model()->index(25, 0)).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(w->cmbGames->currentRow(), 22);

  // Closed, the drop-down keeps what the keys chose.
  key(Qt::Key_Escape);
  EXPECT_FALSE(open->isVisible());
  EXPECT_EQ(w->cmbGames->currentRow(), 22);
  EXPECT_EQ(dropDown->currentIndex(), 22);
}

TEST_F(PreviewTest, AClickPlaysOnlyWhereThePreviewIsVisible) {
  for (Layout layout : {Layout::Wide, Layout::Compact}) {
    platform.started.clear();
    auto w = StartIn(layout);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    Picture(Romset(*w, 1) + ".jpg", Qt::red);
    Select(*w, 2);  // no picture: the preview is outside the window
    QTest::mouseClick(w->Image1, Qt::LeftButton);
    EXPECT_TRUE(platform.started.isEmpty());
    Select(*w, 1);
    // The emulator here is no program: the start is tried and its failure reported.
    test::CloseMessageBoxes([&] { QTest::mouseClick(w->Image1, Qt::LeftButton); });
    EXPECT_EQ(platform.started.size(), 1);
  }
}

TEST_F(PreviewTest, TheCompactDropDownIsDisabledWithAnEmptyList) {
  env.settings().Set("Settings", "ListAvailableGames", "1");  // and no ROM archive at all
  auto w = StartIn(Layout::Compact);
  EXPECT_EQ(w->cmbGames->count(), 0);
  EXPECT_FALSE(w->cmbGamesDropDown->isEnabled());
  EXPECT_TRUE(w->PreviewPicture.isEmpty());
}

// The narrow window is the list alone: whatever it shows lies wholly inside
// it, nothing of the right half is cut at its edge; the wide one shows all.
TEST_F(PreviewTest, NothingIsCutAtTheWindowsEdge) {
  auto w = StartIn(Layout::Wide);
  Picture(Romset(*w, 1) + ".jpg", Qt::red);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  for (const int row : {2, 1}) {
    Select(*w, row);
    const QRect window = w->rect();
    for (QWidget* control : w->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isVisibleTo(w.get())) continue;
      const QRect place(control->mapTo(w.get(), QPoint(0, 0)), control->size());
      EXPECT_TRUE(!place.intersects(window) || window.contains(place))
          << control->objectName().toStdString() << " cut at the edge of the window " << window.width()
          << " pixels wide, row " << row;
    }
  }
}

// An empty list selects nothing, so nothing sizes the window for a picture:
// it keeps its width (its height in the compact layout), whether it starts
// empty or is emptied by the find field.
TEST_F(PreviewTest, AnEmptyListKeepsTheWindowsSize) {
  for (const Layout layout : {Layout::Wide, Layout::Compact}) {
    env.settings().Set("Settings", "ListAvailableGames", "1");  // and no ROM archive at all
    auto empty = StartIn(layout);
    ASSERT_EQ(empty->cmbGames->count(), 0);
    EXPECT_EQ(empty->width(), Px(*empty, layout == Layout::Wide ? 10905 : 4950));
    EXPECT_TRUE(empty->lblCredits[1]->isVisibleTo(empty.get()));
    env.settings().Set("Settings", "ListAvailableGames", "0");

    auto w = StartIn(layout);
    Picture(Romset(*w, 1) + ".jpg", Qt::red);
    Select(*w, 1);
    const QSize withPicture = w->size();
    w->OpenFind();
    w->txtFind->setText("no such game");  // pasted: no match on the way
    WaitForPreview(*w);
    ASSERT_EQ(w->cmbGames->count(), 0);
    EXPECT_EQ(w->size(), withPicture);
    EXPECT_FALSE(w->tmrImages->isActive());
  }
}
