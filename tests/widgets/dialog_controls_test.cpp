// The digits-only value box: whichever way text arrives (typed, composed by an
// input method or a dead key, pasted, dropped), only digits get in.
#include "widgets/dialog_controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vexa;

namespace {

// Ways text reaches a box other than a typed key, each at the cursor.
using Insert = std::function<void(DigitBox*, const QString&)>;

void Commit(DigitBox* box, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(box, &commit);
}

void ComposeThenCommit(DigitBox* box, const QString& text) {
  // ibus and the like show the text being composed before they commit it.
  QInputMethodEvent composing(text, {});
  QApplication::sendEvent(box, &composing);
  Commit(box, text);
}

void PasteWithKeys(DigitBox* box, const QString& text, QKeyCombination keys) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(box, keys.key(), keys.keyboardModifiers());
}

void PasteFromMenu(DigitBox* box, const QString& text) {
  QApplication::clipboard()->setText(text);
  std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
  const QList<QAction*> actions = menu->actions();
  const auto paste = std::find_if(actions.begin(), actions.end(),
                                  [](QAction* a) { return a->text().startsWith(QStringLiteral("&Paste")); });
  ASSERT_NE(paste, actions.end());
  ASSERT_TRUE((*paste)->isEnabled());
  (*paste)->trigger();
}

void Drop(DigitBox* box, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPoint at(box->width() - 2, box->height() / 2);
  // Dragged in and over the box, then let go.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &drop);
}

struct Way {
  const char* name;
  Insert insert;
};

const Way kWays[] = {
    {"dead key (compose context)", Commit},
    {"input method", ComposeThenCommit},
    {"Ctrl+V", [](DigitBox* b, const QString& t) { PasteWithKeys(b, t, Qt::ControlModifier | Qt::Key_V); }},
    {"Shift+Insert", [](DigitBox* b, const QString& t) { PasteWithKeys(b, t, Qt::ShiftModifier | Qt::Key_Insert); }},
    {"menu's Paste", PasteFromMenu},
    {"drop", Drop},
};

class DigitBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // A box holding `text`, focused, the cursor at its end.
  DigitBox* NewBox(const QString& text) {
    box = std::make_unique<DigitBox>(text, &window);
    box->show();
    box->setFocus(Qt::TabFocusReason);
    box->end(false);
    return box.get();
  }

  QWidget window;
  std::unique_ptr<DigitBox> box;
};

}  // namespace

TEST_F(DigitBoxTest, TextThatArrivesOtherThanTypedGetsInOnlyAsDigits) {
  struct Case {
    const char* arriving;
    const char* after;  // the box held "10"
  };
  const Case cases[] = {
      {"\u00e9", "10"},   // dead acute, e
      {"\u00e2", "10"},   // dead circumflex, a
      {"\u00f1", "10"},   // dead tilde, n
      {"3x", "10"},       // refused whole, not filtered down to its digits
      {"-5", "10"},
      {"\u0663", "10"},   // an Arabic-Indic digit: a digit, but not one the file's reader takes
      {"\uff14", "10"},   // a full-width digit, as a Japanese input method gives it
      {"\u00e9\r\n--x=1", "10"},
      {"42", "1042"},
      {"4321", "1043"},   // cut at the box's length, as typing is
  };
  for (const Way& way : kWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ": " + c.arriving);
      DigitBox* b = NewBox(QStringLiteral("10"));
      QSignalSpy changes(b, &QLineEdit::textChanged);
      way.insert(b, QString::fromUtf8(c.arriving));
      EXPECT_EQ(b->text().toStdString(), c.after);
      // A refused text changes nothing, so nothing ticks the box beside it.
      EXPECT_EQ(changes.isEmpty(), QString::fromUtf8(c.after) == u"10");
    }
  }
}

TEST_F(DigitBoxTest, ComposedLettersBetweenTypedDigitsAreDropped) {
  DigitBox* b = NewBox(QStringLiteral("22050"));
  b->selectAll();
  QTest::keyClick(b, Qt::Key_1);
  Commit(b, QStringLiteral("\u00e9"));
  QTest::keyClick(b, Qt::Key_2);
  EXPECT_EQ(b->text(), "12");
  // The box still takes keys, and its own undo brings back no refused text.
  QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(b->text().contains(u'\u00e9'));
}

TEST_F(DigitBoxTest, AValueSetByTheDialogIsKeptWholeAndItsEditsAddNoOtherCharacter) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    DigitBox* b = NewBox(QString());
    b->setValue(QStringLiteral("5.9"));  // as read from a file
    b->end(false);
    way.insert(b, QStringLiteral("\u00e9"));
    way.insert(b, QStringLiteral("."));  // a second point
    EXPECT_EQ(b->text(), "5.9");
    // Its point can go, and does not come back; digits still do.
    b->setCursorPosition(2);
    QTest::keyClick(b, Qt::Key_Backspace);
    EXPECT_EQ(b->text(), "59");
    way.insert(b, QStringLiteral("."));
    EXPECT_EQ(b->text(), "59");
    b->end(false);
    way.insert(b, QStringLiteral("7"));
    EXPECT_EQ(b->text(), "597");
  }
}
