#pragma once
// The control kinds and makers the configuration dialogs share, and the table
// of (control, field) through which a dialog shows and takes its record.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace vexa {

// A check box the user can only tick or clear. The greyed third state comes only
// from a file; a click on a greyed box ticks it, as a Windows check box does.
class TwoStateCheckBox : public QCheckBox {
 public:
  TwoStateCheckBox(const QString& caption, QWidget* parent);

 protected:
  void nextCheckState() override;
};

// A value box that takes digits only, at most `typedLength` of them by typing.
// A typed key other than a digit is swallowed (whatever the modifiers held
// with a letter); text that arrives otherwise (an input method's or a dead
// key's composed character, a paste, a drop) gets in only when it adds digits
// alone, and is otherwise refused whole, quietly. Text set by the dialog
// (setValue) is kept whole, so a longer value read from a file, or one such as
// "59.94", is not cut; editing it may remove its other characters but add none.
// Gaining the focus selects the whole text.
class DigitBox : public QLineEdit {
 public:
  explicit DigitBox(const QString& text, QWidget* parent, int typedLength = 4);

  int typedLength() const { return typedLength_; }
  // Puts a text in as the dialog does (the box's change handlers still run).
  void setValue(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  const int typedLength_;
  // The text as it stood after its last change: an edit may add digits to it only.
  QString kept_;
};

// Control arrays' names carry the index in parentheses ("Check1(3)").
QString ControlArrayName(const char* name, int index);
// A two-state check box of a control array ("Check1(3)"), ticked or clear.
TwoStateCheckBox* NewCheck(const char* arrayName, int index, const char* caption, bool ticked, QWidget* parent);
// A drop-down list with the items and nothing chosen.
QComboBox* NewList(const QString& name, const QStringList& items, QWidget* parent);
QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent);
QLabel* NewLabel(const QString& name, const QString& caption, QWidget* parent);
// The thin rule above the buttons.
QFrame* NewRule(const QString& name, QWidget* parent);

// The dialog's choice of a list item: it behaves as the user's choice would, so
// the list's selection handler (connected to `activated`) runs, even when the
// item was already chosen. An index the list does not have changes nothing.
void ChooseItem(QComboBox* list, int index);

// One row of a dialog's table of (control, field): how the control shows the
// field and how the field is taken back from it. Showing runs no change
// handler, as the record already holds every consequence, unless the row is
// bound to show as an edit would (OnShow::AsEdit).
//
// A row's field is a member of the record, or a callable that is given the
// record (const or not) and returns a reference to the field in it: a part of
// the record chosen when the row runs, such as the keys of the player shown.
enum class OnShow { Quiet, AsEdit };

template <class Record>
struct FieldBinding {
  std::function<void(const Record&)> show;
  std::function<void(Record&)> take;
};

template <class Record>
void ShowRecord(const std::vector<FieldBinding<Record>>& table, const Record& record) {
  for (const auto& row : table) row.show(record);
}

// The rows taken over `record`: a field no row binds keeps its value.
template <class Record>
Record TakeRecord(const std::vector<FieldBinding<Record>>& table, Record record = Record{}) {
  for (const auto& row : table) row.take(record);
  return record;
}

// A check state kept as 0 off, 1 on, 2 greyed; another value leaves the box as it was.
template <class Record>
FieldBinding<Record> BindCheckState(QCheckBox* box, int Record::*field) {
  return {[=](const Record& r) {
            const int v = r.*field;
            if (v < 0 || v > 2) return;
            const QSignalBlocker quiet(box);
            box->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
          },
          [=](Record& r) {
            const Qt::CheckState s = box->checkState();
            r.*field = s == Qt::Unchecked ? 0 : s == Qt::Checked ? 1 : 2;
          }};
}

// An on/off switch on a check box or a toggle button: on when it is ticked (a
// greyed check box is not). A switch kept as a number is taken as 1 or 0, and
// shown ticked when it is not 0.
template <class Record, class Field>
FieldBinding<Record> BindSwitch(QAbstractButton* button, Field field) {
  auto* box = qobject_cast<QCheckBox*>(button);
  return {[=](const Record& r) {
            const QSignalBlocker quiet(button);
            const bool on = field(r);
            if (box) box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            else button->setChecked(on);
          },
          [=](Record& r) { field(r) = box ? box->checkState() == Qt::Checked : button->isChecked(); }};
}

template <class Record, std::integral Value>
FieldBinding<Record> BindSwitch(QAbstractButton* button, Value Record::*field) {
  return BindSwitch<Record>(button, [field](auto& r) -> auto& { return r.*field; });
}

// A list index, -1 meaning nothing chosen; an index beyond the list leaves it as it was.
template <class Record, class Field>
FieldBinding<Record> BindIndex(QComboBox* list, Field field) {
  return {[=](const Record& r) {
            const int v = field(r);
            if (v < -1 || v >= list->count()) return;
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(v);
          },
          [=](Record& r) { field(r) = list->currentIndex(); }};
}

template <class Record>
FieldBinding<Record> BindIndex(QComboBox* list, int Record::*field) {
  return BindIndex<Record>(list, [field](auto& r) -> auto& { return r.*field; });
}

// A field no control shows, such as the encoding the file was read in: the
// record taken carries what the last record shown had.
template <class Record, class Value>
FieldBinding<Record> BindKept(Value Record::*field) {
  auto kept = std::make_shared<Value>(Record{}.*field);
  return {[=](const Record& r) { *kept = r.*field; }, [=](Record& r) { r.*field = *kept; }};
}

// A line edit's text. A value box keeps a value longer than it lets the user
// type: nothing shown is cut off.
template <class Record>
FieldBinding<Record> BindText(QLineEdit* box, QString Record::*field, OnShow handlers = OnShow::Quiet) {
  return {[=](const Record& r) {
            const QSignalBlocker quiet(handlers == OnShow::Quiet ? box : nullptr);
            if (auto* digits = dynamic_cast<DigitBox*>(box)) digits->setValue(r.*field);
            else box->setText(r.*field);
          },
          [=](Record& r) { r.*field = box->text(); }};
}

}  // namespace vexa
