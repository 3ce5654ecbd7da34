// Press to assign in the controller dialog: a key list waits for a key of the
// keyboard (given with the system's own scan code, as the window system gives
// it) or a joystick's button or direction (SDL read for real, virtual
// joysticks in place of devices), and the file comes out as a choice in the
// list would make it.
#include "dialogs/controller/form_controller.h"

#include "core/controller/input_keys.h"
#include "core/controller/key_list.h"
#include "support/golden.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/virtual_joystick.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <vector>

using namespace vexa;

namespace {

// A key as the window system reports it, with the scan code of this system.
struct NativeKey {
  Qt::Key key;
  uint32_t xkb;
  uint32_t windows;
  const char* name;  // the entry it gives
};

const NativeKey kKeys[] = {
    {Qt::Key_Up, 111, 0x148, "Up"},           {Qt::Key_Enter, 104, 0x11C, "Gray Enter"},
    {Qt::Key_Control, 105, 0x11D, "Rcontrol"}, {Qt::Key_AltGr, 108, 0x138, "Right Alt"},
    {Qt::Key_Slash, 106, 0x135, "Gray /"},     {Qt::Key_Insert, 118, 0x152, "Insert"},
    {Qt::Key_Delete, 119, 0x153, "Delete"},    {Qt::Key_Home, 110, 0x147, "Home"},
    {Qt::Key_End, 115, 0x14F, "End"},          {Qt::Key_PageUp, 112, 0x149, "Page Up"},
    {Qt::Key_PageDown, 117, 0x151, "Page Down"}, {Qt::Key_A, 38, 0x1E, "A"},
    {Qt::Key_Return, 36, 0x1C, "Enter"},
};

void PressNative(const NativeKey& key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  const uint32_t scan = SystemScanCodeSet() == ScanCodeSet::Windows ? key.windows : key.xkb;
  QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, scan, 0, 0);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, scan, 0, 0);
  QApplication::sendEvent(target, &release);
}

std::string Shown(const formController& d, int list) { return d.cmbKey[list]->currentText().toStdString(); }

bool WaitUntil(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(5);
  return done();
}

class CaptureTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    main = Start();
    main->UseGameSetting = 0;
  }

  static void Activate(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  }

  // F2 on the list: it waits for a press.
  static void StartWith(formController& d, int list) {
    d.cmbKey[list]->setFocus();
    QTest::keyClick(d.cmbKey[list], Qt::Key_F2);
  }

  std::unique_ptr<formMain> main;
};

}  // namespace

TEST_F(CaptureTest, AKeyPressedBecomesTheListsEntryAndTheFileIsWhatChoosingItWouldWrite) {
  QByteArray pressed;
  {
    formController d(main->Context());
    Activate(d);
    for (size_t i = 0; i < std::size(kKeys); ++i) {
      const int slot = 8 + static_cast<int>(i);
      SCOPED_TRACE(kKeys[i].name);
      StartWith(d, slot);
      ASSERT_EQ(d.CapturingList(), slot);
      EXPECT_EQ(d.cmbKey[slot]->currentIndex(), -1);
      EXPECT_EQ(d.cmbKey[slot]->placeholderText(), "Press a key or a pad button...");
      // The whole prompt shows over the list, however narrow the list.
      auto* prompt = d.findChild<QLabel*>("capturePrompt");
      ASSERT_NE(prompt, nullptr);
      EXPECT_TRUE(prompt->isVisible());
      EXPECT_EQ(prompt->text(), "Press a key or a pad button...");
      EXPECT_GE(prompt->width(), prompt->sizeHint().width());
      EXPECT_TRUE(d.rect().contains(prompt->geometry()));
      PressNative(kKeys[i]);
      EXPECT_FALSE(prompt->isVisible());
      EXPECT_EQ(d.CapturingList(), -1);
      EXPECT_EQ(Shown(d, slot), kKeys[i].name);
      EXPECT_EQ(d.Settings().KeyIndex[0][static_cast<size_t>(slot)], FindKeyByName(kKeys[i].name));
      EXPECT_TRUE(d.isVisible());  // Enter and the others were the list's, not the dialog's
    }
    d.btnOK->click();
    pressed = env.read("controller.cfg");
  }
  ASSERT_TRUE(QFile::remove(env.appPath() + "controller.cfg"));
  {
    formController d(main->Context());
    for (size_t i = 0; i < std::size(kKeys); ++i) {
      ChooseItem(d.cmbKey[8 + static_cast<int>(i)], FindKeyByName(kKeys[i].name));
    }
    d.btnOK->click();
  }
  EXPECT_EQ(test::AfterHeader(pressed), test::AfterHeader(env.read("controller.cfg")));
  EXPECT_TRUE(test::AfterHeader(pressed).contains("kC8\r\nk9C\r\nk9D\r\nkB8\r\nkB5\r\nkD2\r\nkD3\r\nkC7\r\nkCF\r\n"));
}

TEST_F(CaptureTest, EscOrAKeyWithoutAnEntryKeepsTheOldEntryWithoutAnyBoxAndTheDialogIgnoresTheKey) {
  formController d(main->Context());
  Activate(d);
  const auto messages = test::CloseMessageBoxes([&] {
    StartWith(d, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(d.CapturingList(), -1);
    EXPECT_EQ(Shown(d, 3), "1");
    EXPECT_TRUE(d.isVisible());  // Esc ended the wait, not the dialog

    // Keys that the window system gives without a scan code the table knows;
    // the dialog's own keys among them: Enter (Accept), a mnemonic (Combos).
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_C, Qt::AltModifier}}) {
      StartWith(d, 3);
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
      QTest::qWait(150);  // a mnemonic would press its button with a short animation
      EXPECT_EQ(d.CapturingList(), -1);
      EXPECT_EQ(Shown(d, 3), "1");
      EXPECT_TRUE(QToolTip::text().contains("no entry")) << QToolTip::text().toStdString();
      EXPECT_TRUE(QToolTip::text().contains("\"1\" is kept")) << QToolTip::text().toStdString();
      EXPECT_TRUE(d.isVisible());
      EXPECT_FALSE(d.frmCombos->isVisible());
    }
  });
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(d.Settings().KeyIndex[0][3], FindKeyByName("1"));
}

TEST_F(CaptureTest, ARightClickStartsTheWaitAndMovingElsewhereEndsIt) {
  formController d(main->Context());
  Activate(d);
  QTest::mouseClick(d.cmbKey[0], Qt::RightButton);
  EXPECT_EQ(d.CapturingList(), 0);
  EXPECT_TRUE(d.cmbKey[0]->toolTip().contains("F2 or right click"));
  QTest::mouseClick(d.optPlayer[0], Qt::LeftButton);
  EXPECT_EQ(d.CapturingList(), -1);
  EXPECT_EQ(Shown(d, 0), "5");
  // Player 2's test and service lists are disabled: they do not wait.
  QTest::mouseClick(d.optPlayer[1], Qt::LeftButton);
  QTest::mouseClick(d.cmbKey[1], Qt::RightButton);
  EXPECT_EQ(d.CapturingList(), -1);
  // A second list starting ends the first one's wait.
  const std::string left = Shown(d, 5);
  StartWith(d, 5);
  StartWith(d, 6);
  EXPECT_EQ(d.CapturingList(), 6);
  EXPECT_EQ(Shown(d, 5), left);
}

// One press is taken: not the repeats of the key that started the wait, nor a
// key pressed along with the taken one. The list takes keys again once every
// key pressed since the wait began is up.
TEST_F(CaptureTest, TheWaitTakesOneFreshPressNotARepeatNorAKeyPressedWithIt) {
  struct Native {
    Qt::Key key;
    uint32_t xkb;
    uint32_t windows;
    const char* text;
  };
  const Native f2{Qt::Key_F2, 68, 0x3C, ""}, q{Qt::Key_Q, 24, 0x10, "q"}, w{Qt::Key_W, 25, 0x11, "w"},
      a{Qt::Key_A, 38, 0x1E, "a"}, left{Qt::Key_Left, 113, 0x14B, ""}, down{Qt::Key_Down, 116, 0x150, ""};
  enum Kind { Down, Repeat, Up };
  struct Step {
    Kind kind;
    Native key;
    ulong at = 0;  // the window system's time stamp, where the case needs one
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;  // the first F2 starts the wait
    const char* entry;
  };
  const Case cases[] = {
      {"F2 held until it repeats", {{Down, f2}, {Repeat, f2}, {Repeat, f2}, {Up, f2}, {Down, a}, {Up, a}}, "A"},
      {"F2 reported down again while down", {{Down, f2}, {Down, f2}, {Down, a}, {Up, a}, {Up, f2}}, "A"},
      // X11 repeats a held key as a release and a press at the same moment;
      // Qt does not always flag the first pair as a repeat.
      {"F2's first repeat unflagged",
       {{Down, f2, 1000}, {Up, f2, 1660}, {Down, f2, 1660}, {Repeat, f2, 1700}, {Up, f2, 1720}, {Down, a, 1800},
        {Up, a, 1810}},
       "A"},
      {"a second key rolled over the first",
       {{Down, f2}, {Up, f2}, {Down, q}, {Down, w}, {Up, q}, {Repeat, w}, {Repeat, w}, {Up, w}}, "Q"},
      {"a rolled-over key's first repeat unflagged",
       {{Down, f2}, {Up, f2}, {Down, q, 1000}, {Down, w, 1010}, {Up, q, 1020}, {Up, w, 1600}, {Down, w, 1600},
        {Repeat, w, 1640}, {Up, w, 1700}},
       "Q"},
      {"F2 held over two keys", {{Down, f2}, {Down, left}, {Up, left}, {Down, down}, {Up, down}, {Up, f2}}, "Left"},
  };
  formController d(main->Context());
  Activate(d);
  int list = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.cmbKey[list]->setFocus();
    const auto send = [&](Kind kind, const Native& k, ulong at) {
      const uint32_t scan = SystemScanCodeSet() == ScanCodeSet::Windows ? k.windows : k.xkb;
      QKeyEvent event(kind == Up ? QEvent::KeyRelease : QEvent::KeyPress, k.key, Qt::NoModifier, scan, 0, 0,
                      QString::fromLatin1(k.text), kind == Repeat);
      event.setTimestamp(at);
      QApplication::sendEvent(d.cmbKey[list], &event);
    };
    for (const Step& step : c.steps) {
      send(step.kind, step.key, step.at);
      if (step.kind == Down && step.key.key == Qt::Key_F2) EXPECT_EQ(d.CapturingList(), list);
    }
    EXPECT_EQ(d.CapturingList(), -1);
    EXPECT_EQ(Shown(d, list), c.entry);
    EXPECT_EQ(d.Settings().KeyIndex[0][static_cast<size_t>(list)], FindKeyByName(c.entry));
    // Every key is up: the list's own keys work again.
    send(Down, down, 0);
    send(Up, down, 0);
    EXPECT_EQ(d.cmbKey[list]->currentIndex(), FindKeyByName(c.entry) + 1);
    ++list;
  }
}

#ifdef VEXA_TEST_HAVE_SDL

TEST_F(CaptureTest, AJoysticksButtonDirectionOrHatBecomesItsEntryAlsoInTheComboEditor) {
  SdlJoysticks pads;
  test::VirtualJoystick first;
  test::VirtualJoystick second;
  test::VirtualJoystick third;
  // Driving the front end with the joystick is off: assigning by pressing still works.
  DialogContext context = main->Context();
  context.Pads = &pads;
  context.Switches.UseJoystick = 0;
  formController d(context);
  Activate(d);
  EXPECT_FALSE(pads.Reading());  // read only while a list waits

  const auto capture = [&](int list, const std::function<void()>& press) {
    StartWith(d, list);
    EXPECT_TRUE(pads.Reading());
    ASSERT_TRUE(WaitUntil([&] { return pads.Count() == 3; }));
    press();
    ASSERT_TRUE(WaitUntil([&] { return d.CapturingList() == -1; }));
    EXPECT_FALSE(pads.Reading());
  };
  capture(9, [&] { first.Button(7, true); });
  EXPECT_EQ(Shown(d, 9), "j1b7");
  first.Button(7, false);
  capture(4, [&] { first.Axis(0, 32767); });
  EXPECT_EQ(Shown(d, 4), "j1right");
  first.Axis(0, 0);
  capture(7, [&] { first.Hat(SDL_HAT_UP); });
  EXPECT_EQ(Shown(d, 7), "j1up");
  first.Hat(SDL_HAT_CENTERED);
  capture(10, [&] { second.Button(16, true); });
  EXPECT_EQ(Shown(d, 10), "j2b16");
  second.Button(16, false);
  capture(11, [&] { third.Button(1, true); });
  EXPECT_EQ(Shown(d, 11), "Z");  // the list has no third joystick
  EXPECT_TRUE(QToolTip::text().contains("\"Z\" is kept")) << QToolTip::text().toStdString();
  third.Button(1, false);
  EXPECT_EQ(d.Settings().KeyIndex[0][9], FindKeyByName("j1b7"));

  // The combo editor's list, then "Add" as with a chosen entry.
  d.btnCombos->click();
  capture(21, [&] { first.Button(3, true); });
  EXPECT_EQ(Shown(d, 21), "j1b3");
  d.frmCombos->btnAdd->click();
  EXPECT_EQ(d.frmCombos->txtCombo[0]->toPlainText(), "c1=j1b3\n");
}

#endif
