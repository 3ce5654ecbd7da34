/*
 * Builds the combo panel: a box of combo definitions, and an assignment row that writes
 * "c<number>=<key>" lines into the chosen player's box. Bindings ties the three boxes to the
 * record's text fields, converting CR LF line ends to LF on load and back on store. Reset must run
 * before Add is usable, because the combo-number list is empty until it fills it.
 */
#include "dialogs/controller/combo_editor.h"

#include "common/names.h"
#include "core/controller/key_list.h"
#include "dialogs/controller/controller_controls.h"
#include "widgets/screen_reader_name.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vexa {

namespace {

// Reset offers the numbers 1 to this value, matching the help text's limit.
constexpr int kCombos = 32;

const QColor kLightYellow(0xFF, 0xFF, 0xC0);
const QColor kLightBlue(0xD8, 0xEC, 0xFF);

// ShowComboHelp reads these lines as Latin-1 and joins them with line feeds into one message.
const char* const kComboHelp[] = {
    "You can define up to 32 combos",
    "combos are available for every player",
    "Syntax is :",
    " d   down",
    " u   up",
    " r   right",
    " l   left",
    " s   start",
    " b1  button 1",
    " ....",
    " bn  button n",
    " , is the separator for each frame",
    "",
    "see below for examples:",
    ";hadoken from left",
    "1=d,,dr,,rb3",
    ";hadoken from right",
    "2=d,,dl,,lb3",
};

// The text boxes hold one line feed where the file holds CR LF.
QString BoxText(QString fileText) { return fileText.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Each LF becomes CR LF, the reverse of BoxText: "a\r\nb" is shown as "a\nb" and stored again as
// "a\r\nb".
QString FileText(QString boxText) { return boxText.replace(u'\n', QStringLiteral("\r\n")); }

// A true horizontalScroll turns off wrapping and keeps a horizontal bar, as for the definitions
// box; false wraps at the box width, as for the player boxes.
QPlainTextEdit* NewTextBox(const QString& name, const QColor& color, bool horizontalScroll, QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  box->setTabChangesFocus(true);  // Tab moves on, as everywhere else in the dialog
  box->setLineWrapMode(horizontalScroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  if (horizontalScroll) box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Tint(box, QPalette::Base, color);
  // The editor takes the size of the dialog's face rather than setting it.
  box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // The Ignored size policy drops the size hint, so this floor keeps the box from collapsing.
  box->setMinimumSize(160, 60);
  return box;
}

// `field` gives the text of a record, const or not.
template <class Field>
FieldBinding<ControllerSettings> BindBoxText(QPlainTextEdit* box, Field field) {
  // The load half blocks the box's signals so that filling it fires no change handlers. The store
  // half writes the box text, with CR LF line ends, through the reference that `field` returns.
  return {[=](const ControllerSettings& r) {
            const QSignalBlocker quiet(box);
            box->setPlainText(BoxText(field(r)));
          },
          [=](ControllerSettings& r) { field(r) = FileText(box->toPlainText()); }};
}

}  // namespace

ComboEditor::ComboEditor(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("frmCombos"));
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);

  Label4 = NewLabel(QStringLiteral("Label4"), QStringLiteral("Defined Combos:"), this);
  txtCombos = NewTextBox(QStringLiteral("txtCombos"), kLightBlue, true, this);
  btnComboHlp = NewButton(QStringLiteral("btnComboHlp"), QStringLiteral("?"), this);
  Tint(btnComboHlp, QPalette::Button, kLightYellow);
  // Makes the help button square: its width is set to its own height.
  btnComboHlp->setFixedWidth(btnComboHlp->sizeHint().height());
  Label3 = NewLabel(QStringLiteral("Label3"), QStringLiteral("Player ComboID  Assign to Button"), this);
  cmbPlayer = NewList(QStringLiteral("cmbPlayer"), {QStringLiteral("1"), QStringLiteral("2")}, this);
  // The combo-number list stays empty until Reset fills it.
  cmbCID = NewList(QStringLiteral("cmbCID"), {}, this);
  cmbCID->setMaxVisibleItems(16);
  // Named as entry kKeyListIndex of the "cmbKey" array, right after the dialog's key slots.
  cmbKey21 = NewList(ControlArrayName("cmbKey", kKeyListIndex), {}, this);
  SetUpKeyList(cmbKey21);
  btnAdd = NewButton(QStringLiteral("btnAdd"), QStringLiteral("&Add"), this);
  Label1 = NewLabel(QStringLiteral("Label1"), QStringLiteral("Player 1: Combos"), this);
  txtCombo[0] = NewTextBox(ControlArrayName("txtCombo", 0), kLightYellow, false, this);
  Label2 = NewLabel(QStringLiteral("Label2"), QStringLiteral("Player 2: Combos"), this);
  txtCombo[1] = NewTextBox(ControlArrayName("txtCombo", 1), kLightYellow, false, this);
  btnBack = NewButton(QStringLiteral("btnBack"), QStringLiteral("<< &Back"), this);
  // One caption stands over the three lists of the assignment row.
  Label4->setBuddy(txtCombos);
  Label1->setBuddy(txtCombo[0]);
  Label2->setBuddy(txtCombo[1]);
  SetScreenReaderName(cmbPlayer, QStringLiteral("Player"));
  SetScreenReaderName(cmbCID, QStringLiteral("ComboID"));
  SetScreenReaderName(cmbKey21, QStringLiteral("Assign to Button"));

  // Definitions on the left; the assignment row and each player's lines on the right.
  auto* definitionsHead = new QHBoxLayout;
  definitionsHead->addWidget(Label4);
  definitionsHead->addStretch(1);
  definitionsHead->addWidget(btnComboHlp);
  auto* definitions = new QVBoxLayout;
  definitions->addLayout(definitionsHead);
  // Stretch 1 gives the definitions box all the column's free height.
  definitions->addWidget(txtCombos, 1);

  auto* assign = new QHBoxLayout;
  assign->addWidget(cmbPlayer);
  assign->addWidget(cmbCID);
  assign->addWidget(cmbKey21);
  assign->addWidget(btnAdd);
  assign->addStretch(1);
  auto* assignments = new QVBoxLayout;
  assignments->addWidget(Label3);
  assignments->addLayout(assign);
  assignments->addSpacing(6);
  assignments->addWidget(Label1);
  assignments->addWidget(txtCombo[0], 1);
  assignments->addWidget(Label2);
  assignments->addWidget(txtCombo[1], 1);

  auto* columns = new QHBoxLayout;
  // Both columns get stretch 1, so they split the width evenly.
  columns->addLayout(definitions, 1);
  columns->addSpacing(12);
  columns->addLayout(assignments, 1);

  auto* back = new QHBoxLayout;
  back->addStretch(1);
  back->addWidget(btnBack);

  auto* all = new QVBoxLayout(this);
  all->addLayout(columns, 1);
  all->addLayout(back);

  connect(btnAdd, &QPushButton::clicked, this, &ComboEditor::AddCombo);
  connect(btnComboHlp, &QPushButton::clicked, this, &ComboEditor::ShowComboHelp);
}

// The generic lambdas deduce a const reference for loading and a mutable one for storing, so one
// accessor serves both halves.
std::vector<FieldBinding<ControllerSettings>> ComboEditor::Bindings() {
  return {
      BindBoxText(txtCombos, [](auto& r) -> auto& { return r.CombosText; }),
      BindBoxText(txtCombo[0], [](auto& r) -> auto& { return r.ComboAssign[0]; }),
      BindBoxText(txtCombo[1], [](auto& r) -> auto& { return r.ComboAssign[1]; }),
  };
}

// Clears first, so that a repeated Reset does not add the numbers twice.
void ComboEditor::Reset() {
  cmbCID->clear();
  for (int n = 1; n <= kCombos; ++n) cmbCID->addItem(QString::number(n));
  cmbCID->setCurrentIndex(0);
  cmbPlayer->setCurrentIndex(0);
}

// QTextDocument::find searches from the start, ignoring case by default. A null cursor means no
// match, and the current selection is then left alone.
void ComboEditor::SelectDefinition(const QString& text) {
  const QTextCursor found = txtCombos->document()->find(text);
  if (!found.isNull()) txtCombos->setTextCursor(found);
}

void ComboEditor::AddCombo() {
  // The value "k00" counts as no key: a message names the combo, and nothing is written.
  const QString key = KeyToValue(cmbKey21->currentIndex());
  if (key == QLatin1String("k00")) {
    QMessageBox::information(window(), QString(kProgramTitle),
                             QStringLiteral("Please assign a key to the combo ") + cmbCID->currentText());
    return;
  }
  // An index of 1 picks player 2's box; any other index, including -1, picks player 1's.
  QPlainTextEdit* box = txtCombo[cmbPlayer->currentIndex() == 1 ? 1 : 0];
  QString text = box->toPlainText();
  const QString assignment = QStringLiteral("c") + cmbCID->currentText() + u'=';
  int caret = -1;
  // One line a combo number: an assignment that ends in a line end gets the new key.
  const qsizetype found = text.indexOf(assignment, 0, Qt::CaseInsensitive);
  const qsizetype lineEnd = found < 0 ? -1 : text.indexOf(u'\n', found);
  if (lineEnd >= 0) {
    text = text.left(found) + assignment + key + text.mid(lineEnd);
    caret = static_cast<int>(found) + 1;
  } else {
    // The new line starts a line of its own, even after a last line without a line end.
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
    text += assignment + key + u'\n';
    caret = static_cast<int>(text.size());
  }
  // setPlainText replaces the whole text and moves the cursor, so the caret is placed afterwards.
  box->setPlainText(text);
  QTextCursor cursor = box->textCursor();
  cursor.setPosition(caret);
  box->setTextCursor(cursor);
}

void ComboEditor::ShowComboHelp() {
  QStringList lines;
  for (const char* line : kComboHelp) lines.append(QString::fromLatin1(line));
  QMessageBox::information(window(), QStringLiteral("Combo Definition"), lines.join(u'\n'));
}

}  // namespace vexa
