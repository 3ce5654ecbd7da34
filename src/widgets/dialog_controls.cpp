#include "widgets/dialog_controls.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace vexa {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString OtherThanDigits(const QString& text) {
  QString others;
  for (QChar c : text) {
    if (!IsDigit(c)) others += c;
  }
  return others;
}

// A line edit's validator sees every way text gets in: typing, an input
// method's commit, a paste, a drop. The text set with setText is not refused.
class AddsDigitsOnly : public QValidator {
 public:
  AddsDigitsOnly(const QString& kept, QObject* parent) : QValidator(parent), kept_(kept) {}

  State validate(QString& input, int&) const override {
    // Other characters only as the text had them, in their order: an edit may remove them, add none.
    const QString had = OtherThanDigits(kept_);
    qsizetype from = 0;
    for (QChar c : OtherThanDigits(input)) {
      from = had.indexOf(c, from);
      if (from < 0) return Invalid;
      ++from;
    }
    return Acceptable;
  }

 private:
  const QString& kept_;
};

}  // namespace

TwoStateCheckBox::TwoStateCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void TwoStateCheckBox::nextCheckState() {
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  setTristate(false);
}

DigitBox::DigitBox(const QString& text, QWidget* parent, int typedLength)
    : QLineEdit(parent), typedLength_(typedLength) {
  setValue(text);
  setValidator(new AddsDigitsOnly(kept_, this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
    kept_ = now;
    // The typing limit never cuts a longer value that is already in the box.
    setMaxLength(std::max<int>(typedLength_, now.size()));
  });
  const int digits = fontMetrics().horizontalAdvance(QString(typedLength_ + 1, u'0'));
  setFixedWidth(digits + 12);
}

void DigitBox::setValue(const QString& text) {
  kept_ = text;  // before the validator sees it
  setMaxLength(std::max<int>(typedLength_, text.size()));
  setText(text);
}

void DigitBox::keyPressEvent(QKeyEvent* event) {
  // Whatever would put text into the box is typing, whichever modifiers came
  // with it (Alt+A, AltGr+Q): only a digit gets in. Ctrl and Ctrl+Shift are
  // the box's own commands (select all, copy, paste, undo), which type nothing.
  const QString typed = event->text();
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool command = modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
  const bool typing = !typed.isEmpty() && typed.at(0).category() != QChar::Other_Control && !command;
  if (typing) {
    const bool digit = typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9';
    if (!digit || text().size() - selectedText().size() >= typedLength_) {
      event->accept();  // swallowed: not passed on to the dialog either
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void DigitBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAll();
  // A click goes on to place the cursor; select again once it has.
  if (event->reason() == Qt::MouseFocusReason) QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

QString ControlArrayName(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

TwoStateCheckBox* NewCheck(const char* arrayName, int index, const char* caption, bool ticked, QWidget* parent) {
  auto* box = new TwoStateCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(ControlArrayName(arrayName, index));
  box->setChecked(ticked);
  return box;
}

QComboBox* NewList(const QString& name, const QStringList& items, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->addItems(items);
  list->setCurrentIndex(-1);
  return list;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

QLabel* NewLabel(const QString& name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QFrame* NewRule(const QString& name, QWidget* parent) {
  auto* rule = new QFrame(parent);
  rule->setObjectName(name);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  return rule;
}

void ChooseItem(QComboBox* list, int index) {
  if (index < -1 || index >= list->count()) return;
  list->setCurrentIndex(index);
  emit list->activated(index);
}

}  // namespace vexa
