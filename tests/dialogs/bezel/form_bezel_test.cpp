// The bezel window under the offscreen platform, with a window system that
// shows the emulator's window when the test says so: the retry, the host
// area and the placement, the menu, the background per game and closing.
#include "dialogs/bezel/form_bezel.h"

#include "core/catalogue/emulator.h"
#include "platform/platform.h"
#include "stand_in/stand_in_control.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/temp_env.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

// Shows the emulator's window under `shownTitle`; embeds unless told to refuse.
class FakeShell : public NullPlatform {
 public:
  quintptr FindTopLevelWindow(const QString& title) override {
    return !shownTitle.isEmpty() && title == shownTitle ? kWindow : 0;
  }
  EmbeddedFrame EmbeddedWindowFrame() override { return frame; }
  bool EmbedWindow(quintptr window, quintptr h) override {
    ++embeds;
    if (refuse) return false;
    embedded = window;
    host = h;
    return true;
  }
  bool MoveEmbeddedWindow(quintptr, const QRect& place) override {
    placed = place;
    return true;
  }
  void ReleaseWindow(quintptr window) override { released << window; }
  void FocusEmbeddedWindow(quintptr window) override { focused << window; }

  static constexpr quintptr kWindow = 0x5a5a;
  EmbeddedFrame frame{4, 23};  // a Windows frame and caption
  QString shownTitle;
  bool refuse = false;
  int embeds = 0;
  quintptr embedded = 0;
  quintptr host = 0;
  QRect placed;
  QList<quintptr> released;
  QList<quintptr> focused;
};

// Chooses `path` in the file picker as its Open button would. A modal that is
// no picker, or a picker that stays open, is closed: the test fails rather than hangs.
void Choose(QWidget* modal, const QString& path) {
  auto* picker = qobject_cast<QFileDialog*>(modal);
  if (!picker) {
    ADD_FAILURE() << "no file picker";
    modal->close();
    return;
  }
  // Typed into the file name box, as a user would: the picker's own
  // selectFile() leaves the box alone while it has the keyboard.
  auto* name = picker->findChild<QLineEdit*>("fileNameEdit");
  if (name) {
    name->setText(path);
    static_cast<QDialog*>(picker)->accept();
  }
  if (picker->isVisible()) {
    ADD_FAILURE() << "the picker did not take " << path.toStdString();
    picker->reject();
  }
}

constexpr const char* kEntry = "11 Street Fighter EX 2 PLUS (JP 990611)";

class BezelTest : public ::testing::Test {
 protected:
  DialogContext Context(const QString& entry = kEntry) {
    DialogContext context;
    context.AppPath = env.appPath();
    context.EntryText = entry;
    context.Settings = &env.settings();
    context.Shell = &shell;
    return context;
  }

  // A bezel of a known inner size, shown.
  std::unique_ptr<formBezel> Open(const QString& entry = kEntry, const QString& preview = {}) {
    auto bezel = std::make_unique<formBezel>(Context(entry), "VeXa - Street Fighter EX 2 PLUS (JP 990611)", preview);
    bezel->resize(1024, 768);
    bezel->show();
    return bezel;
  }

  // A picture of its own size, so the test can tell which one is shown.
  QString Picture(const QString& name, const QSize& size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = env.appPath() + name;
    image.save(path);
    return path;
  }

  static QSize Shown(const formBezel& bezel) { return bezel.Image1->pixmap().size(); }

  test::TempEnv env;
  FakeShell shell;
};

}  // namespace

TEST_F(BezelTest, OpensAt640x480AndCentresTheHostAreaOnEverySizeChange) {
  auto bezel = Open();
  EXPECT_EQ(bezel->windowTitle(), "VeXa - Street Fighter EX 2 PLUS (JP 990611)");
  EXPECT_EQ(bezel->Image1->geometry(), QRect(0, 0, 1024, 768));
  EXPECT_EQ(bezel->Picture1->geometry(), QRect(192, 148, 640, 472));
  EXPECT_TRUE(bezel->mnuOptions[2]->isChecked());

  bezel->mnuOptions[4]->trigger();
  EXPECT_EQ(bezel->Picture1->geometry(), QRect(0, 4, 1024, 760));
  for (int item : {2, 3}) EXPECT_FALSE(bezel->mnuOptions[item]->isChecked()) << item;
  EXPECT_TRUE(bezel->mnuOptions[4]->isChecked());
  EXPECT_EQ(env.settings().Get("BG", "Size", "?"), "4");

  bezel->resize(800, 600);  // smaller than the host: cut at the window's edges
  EXPECT_EQ(bezel->Picture1->geometry(), QRect(-112, -80, 1024, 760));

  // The next opening starts where this one ended.
  auto next = Open();
  EXPECT_TRUE(next->mnuOptions[4]->isChecked());
  EXPECT_EQ(next->Picture1->geometry(), QRect(0, 4, 1024, 760));
}

TEST_F(BezelTest, AStoredSizeThatIsNoMenuItemOpensAt640x480WithoutThePicker) {
  for (const char* stored : {"0", "1", "7", "x"}) {
    env.settings().Set("BG", "Size", stored);
    bool modal = false;
    std::unique_ptr<formBezel> bezel;
    test::WithModal([&] { bezel = Open(); },
                    [&](QWidget* w) {
                      modal = true;
                      w->close();
                    });
    EXPECT_FALSE(modal) << stored;
    EXPECT_EQ(bezel->HostWidth, 640) << stored;
    EXPECT_EQ(bezel->HostHeight, 480) << stored;
    EXPECT_TRUE(bezel->mnuOptions[2]->isChecked()) << stored;
  }
}

TEST_F(BezelTest, RetriesEveryHalfSecondUntilTheWindowAppearsThenPlacesIt) {
  auto bezel = Open();
  EXPECT_EQ(bezel->Timer1->interval(), 500);
  QTest::qWait(700);
  EXPECT_EQ(bezel->EmulatorWindow, 0u);
  EXPECT_TRUE(bezel->Timer1->isActive());

  shell.shownTitle = QString(kEmulatorWindowTitle11);  // the title looked for second
  ASSERT_TRUE(QTest::qWaitFor([&] { return bezel->EmulatorWindow != 0; }, 1500));
  EXPECT_FALSE(bezel->Timer1->isActive());
  EXPECT_EQ(bezel->EmulatorWindow, FakeShell::kWindow);
  EXPECT_EQ(shell.host, bezel->Picture1->winId());
  EXPECT_EQ(shell.placed, QRect(-3, -23, 648, 503));

  // A new resolution re-places the window it holds, without taking it in again.
  bezel->mnuOptions[4]->trigger();
  EXPECT_EQ(shell.placed, QRect(-3, -23, 1032, 791));
  EXPECT_EQ(shell.embeds, 1);
}

TEST_F(BezelTest, AnEmbeddingTheWindowSystemRefusesIsTriedAgain) {
  shell.shownTitle = QString(kEmulatorWindowTitle09);
  shell.refuse = true;  // the window went away between the search and the embedding
  auto bezel = Open();
  QTest::qWait(700);
  EXPECT_EQ(bezel->EmulatorWindow, 0u);
  EXPECT_GE(shell.embeds, 2);
  EXPECT_TRUE(bezel->Timer1->isActive());
  shell.refuse = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return bezel->EmulatorWindow != 0; }, 1500));

  // Closed while the window is found but not yet taken in (on X11 it may be
  // hidden on its way in): it is given back all the same.
  shell.refuse = true;
  auto closing = Open();
  ASSERT_EQ(closing->EmulatorWindow, 0u);
  closing->close();
  EXPECT_EQ(shell.released, QList<quintptr>{FakeShell::kWindow});
}

TEST_F(BezelTest, EscGivesTheWindowBackAndCloses) {
  shell.shownTitle = QString(kEmulatorWindowTitle09);
  auto bezel = Open();
  ASSERT_EQ(bezel->EmulatorWindow, FakeShell::kWindow) << "taken in at opening";
  QTest::keyClick(bezel.get(), Qt::Key_Escape);
  EXPECT_FALSE(bezel->isVisible());
  EXPECT_EQ(shell.released, QList<quintptr>{FakeShell::kWindow});
  EXPECT_EQ(bezel->EmulatorWindow, 0u);

  // Without a window, closing gives nothing back; and it never stops trying before.
  shell.shownTitle.clear();
  shell.released.clear();
  auto empty = Open();
  QTest::qWait(600);
  EXPECT_TRUE(empty->Timer1->isActive());
  QTest::keyClick(empty.get(), Qt::Key_Escape);
  EXPECT_FALSE(empty->isVisible());
  EXPECT_TRUE(shell.released.isEmpty());
}

TEST_F(BezelTest, TheRightButtonReleasedOverThePictureOrHostAreaOrTheMenuKeyOpensTheMenu) {
  auto bezel = Open();
  EXPECT_EQ(bezel->mnuOptions[0]->text(), "&Background Graphic...");
  EXPECT_TRUE(bezel->mnuOptions[1]->isSeparator());
  for (QWidget* area : {static_cast<QWidget*>(bezel->Image1), bezel->Picture1}) {
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(bezel->mnuMainOptions->isVisible()) << area->objectName().toStdString();
    QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(bezel->mnuMainOptions->isVisible()) << area->objectName().toStdString();
    EXPECT_EQ(bezel->mnuMainOptions->pos(), area->mapToGlobal(QPoint(20, 20)));
    bezel->mnuMainOptions->close();
  }
  // And from the keyboard, over the host area.
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(bezel.get(), &key);
  EXPECT_TRUE(bezel->mnuMainOptions->isVisible());
  bezel->mnuMainOptions->close();
}

TEST_F(BezelTest, EachGameHasItsOwnBackgroundAndThePreviewIsTheDefault) {
  const QString preview = Picture("preview.jpg", {40, 30});
  const QString chosen = Picture("chosen.bmp", {50, 20});
  auto bezel = Open(kEntry, preview);
  EXPECT_EQ(Shown(*bezel), QSize(40, 30));

  test::WithModal([&] { bezel->mnuOptions[0]->trigger(); },
                  [&](QWidget* modal) {
                    if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
                      EXPECT_EQ(picker->windowTitle(), "Open Background Graphic");
                      EXPECT_TRUE(picker->testOption(QFileDialog::DontUseNativeDialog));
                      // Shown as worded, and listing the three kinds of picture.
                      auto* kinds = picker->findChild<QComboBox*>("fileTypeCombo");
                      EXPECT_TRUE(kinds && kinds->currentText() == "Graphic Files (*.jpg;*.gif;*.bmp)");
                      auto* files = picker->findChild<QFileSystemModel*>();
                      EXPECT_TRUE(files && files->nameFilters() == (QStringList{"*.jpg", "*.gif", "*.bmp"}));
                    }
                    // As Qt's picker answers on every system.
                    Choose(modal, QDir::fromNativeSeparators(chosen));
                  });
  EXPECT_EQ(Shown(*bezel), QSize(50, 20));
  // Stored as the system writes paths, whatever separators were typed.
  EXPECT_EQ(env.settings().Get("BG", kEntry, "?"), QDir::toNativeSeparators(chosen));
#ifdef _WIN32
  EXPECT_FALSE(env.settings().Get("BG", kEntry, "?").contains(u'/'));
#endif

  // Another game keeps showing its preview; this one its choice.
  EXPECT_EQ(Shown(*Open("12 Kikaioh (JP)", preview)), QSize(40, 30));
  EXPECT_EQ(Shown(*Open(kEntry, preview)), QSize(50, 20));
}

TEST_F(BezelTest, CancelInThePickerChangesNothing) {
  const QString stored = Picture("stored.bmp", {50, 20});
  env.settings().Set("BG", kEntry, stored);
  auto bezel = Open(kEntry, Picture("preview.jpg", {40, 30}));
  EXPECT_EQ(Shown(*bezel), QSize(50, 20));
  test::WithModal([&] { bezel->mnuOptions[0]->trigger(); }, [](QWidget* modal) { modal->close(); });
  EXPECT_EQ(Shown(*bezel), QSize(50, 20));
  EXPECT_EQ(env.settings().Get("BG", kEntry, "?"), stored);
}

TEST_F(BezelTest, APictureThatCannotBeLoadedLeavesTheOneShownButIsKept) {
  auto bezel = Open(kEntry, Picture("preview.jpg", {40, 30}));
  const QString broken = env.write("broken.jpg", "no picture");
  test::WithModal([&] { bezel->mnuOptions[0]->trigger(); },
                  [&](QWidget* modal) { Choose(modal, broken); });
  EXPECT_EQ(Shown(*bezel), QSize(40, 30));
  EXPECT_EQ(env.settings().Get("BG", kEntry, "?"), QDir::toNativeSeparators(broken));
  // At the next opening it shows nothing: the background is black.
  EXPECT_TRUE(Open(kEntry, Picture("preview.jpg", {40, 30}))->Image1->pixmap().isNull());
}

TEST_F(BezelTest, EscClosesWhateverModifierIsHeldWithIt) {
  shell.shownTitle = QString(kEmulatorWindowTitle09);
  for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                                           Qt::KeyboardModifiers(Qt::AltModifier),
                                           Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
    shell.released.clear();
    auto bezel = Open();
    QTest::keyClick(bezel.get(), Qt::Key_Escape, held);
    EXPECT_FALSE(bezel->isVisible()) << held.toInt();
    EXPECT_EQ(shell.released, QList<quintptr>{FakeShell::kWindow}) << held.toInt();
  }
  // Other keys with modifiers do not close it.
  auto bezel = Open();
  QTest::keyClick(bezel.get(), Qt::Key_A, Qt::ShiftModifier);
  EXPECT_TRUE(bezel->isVisible());
}

TEST_F(BezelTest, TheGameGetsTheKeyboardWhenTheBezelIsActiveAndAfterTheMenu) {
  auto bezel = Open();
  bezel->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(bezel.get()));
  EXPECT_TRUE(shell.focused.isEmpty()) << "nothing to give the keyboard to yet";
  shell.shownTitle = QString(kEmulatorWindowTitle09);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bezel->EmulatorWindow != 0; }, 1500));
  EXPECT_EQ(shell.focused, QList<quintptr>{FakeShell::kWindow}) << "taken in while the bezel is active";

  // The menu has the keyboard while it is open; the game again once it closes.
  shell.focused.clear();
  bezel->mnuMainOptions->popup(bezel->mapToGlobal(QPoint(10, 10)));
  QTest::qWait(50);
  EXPECT_TRUE(shell.focused.isEmpty());
  QTest::keyClick(bezel->mnuMainOptions, Qt::Key_Escape);
  EXPECT_TRUE(bezel->isVisible()) << "Esc in the menu closes the menu only";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.focused.isEmpty(); }, 1000));
  EXPECT_EQ(shell.focused.last(), FakeShell::kWindow);

  // And after the picker, chosen or cancelled.
  shell.focused.clear();
  test::WithModal([&] { bezel->mnuOptions[0]->trigger(); }, [](QWidget* modal) { modal->close(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.focused.isEmpty(); }, 1000));
}

TEST_F(BezelTest, AWindowWithoutAFrameFillsTheWholeChosenSize) {
  shell.frame = {};  // X11: the window manager's frame stays behind
  shell.shownTitle = QString(kEmulatorWindowTitle11);
  auto bezel = Open();
  EXPECT_EQ(bezel->Picture1->geometry(), QRect(192, 144, 640, 480));
  EXPECT_EQ(shell.placed, QRect(0, 0, 640, 480));
  bezel->mnuOptions[3]->trigger();
  EXPECT_EQ(bezel->Picture1->geometry(), QRect(112, 84, 800, 600));
  EXPECT_EQ(shell.placed, QRect(0, 0, 800, 600));
}

TEST_F(BezelTest, ChoicesAreInTheSettingsFileAtOnce) {
  const QString chosen = Picture("chosen.bmp", {50, 20});
  auto bezel = Open();
  bezel->mnuOptions[3]->trigger();
  test::WithModal([&] { bezel->mnuOptions[0]->trigger(); }, [&](QWidget* modal) { Choose(modal, chosen); });
  // Read by another store, as the next start (or a crash now) would find the file.
  IniSettingsStore file(env.settingsPath());
  EXPECT_EQ(file.Get("BG", "Size", "?"), "3");
  EXPECT_EQ(file.Get("BG", kEntry, "?"), chosen);
}

TEST_F(BezelTest, ASettingsFileThatCannotBeWrittenIsSaidAtTheChoice) {
  // A folder where the file should be: nothing can replace it.
  const QString blocked = env.appPath() + "blocked/VexaFE.ini";
  ASSERT_TRUE(QDir().mkpath(blocked));
  IniSettingsStore store(blocked);
  DialogContext context = Context();
  context.Settings = &store;
  std::vector<test::SeenMessage> seen;
  std::unique_ptr<formBezel> bezel;
  seen = test::CloseMessageBoxes([&] {
    bezel = std::make_unique<formBezel>(context, "VeXa - Street Fighter EX 2 PLUS (JP 990611)", QString());
  });
  EXPECT_TRUE(seen.empty()) << "the opening saves nothing";
  seen = test::CloseMessageBoxes([&] { bezel->mnuOptions[4]->trigger(); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "VeXa Front End");
  EXPECT_EQ(seen[0].icon, QMessageBox::Information);
  EXPECT_TRUE(bezel->mnuOptions[4]->isChecked()) << "the choice applies all the same";
}

// Play with the bezel on: the main window hands over with the caption and
// its preview picture, and waits until the bezel is closed.
class PlayInBezelTest : public test::MainWindowFixture {};

TEST_F(PlayInBezelTest, PlayOpensTheBezelModallyWithTheCaptionAndThePreview) {
  test::StandIn standIn;
  ASSERT_TRUE(test::StandIn::InstallAs(env.appPath() + "Vexa.exe"));
  standIn.SetOutput("started\n");  // ends the wait at its first pass
  env.settings().Set("Settings", "LastUsedVersion", "0.9");
  auto main = Start();
  main->SetLaunchPassLength(50);
  main->UseBezel = 1;
  QImage picture(QSize(40, 30), QImage::Format_RGB32);
  picture.fill(Qt::blue);
  main->PreviewPicture = env.appPath() + "shots/preview.bmp";
  env.mkdir("shots");
  ASSERT_TRUE(picture.save(main->PreviewPicture));
  main->show();
  const QString entry = main->SelectedEntryText();

  QString caption;
  QSize background;
  bool modal = false;
  EXPECT_TRUE(test::WithBezel([&] { main->Command1->click(); },
                              [&](formBezel& bezel) {
                                modal = bezel.isModal();
                                caption = bezel.windowTitle();
                                background = bezel.Image1->pixmap().size();
                                QTest::keyClick(&bezel, Qt::Key_Escape);
                              }))
      << "no bezel";
  EXPECT_TRUE(modal);
  EXPECT_EQ(caption, "VeXa - " + entry.mid(entry.indexOf(' ') + 1));
  EXPECT_EQ(background, QSize(40, 30));
  EXPECT_TRUE(main->isVisible()) << "the main window stays after the bezel";
}
