#pragma once
// The video dialog for the Direct3D / OpenGL renderer ("renderer.cfg"), and the
// control kinds and control-to-field binding that the Glide dialog shares with it.

#include "video/renderer_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSignalBlocker>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace vexa {

class formMain;

// A check box the user can only tick or clear. The greyed third state comes only
// from a file; a click on a greyed box ticks it, as a Windows check box does.
class TwoStateCheckBox : public QCheckBox {
 public:
  TwoStateCheckBox(const QString& caption, QWidget* parent);

 protected:
  void nextCheckState() override;
};

// A value box that takes typed digits only, at most four of them. Pasted text is
// not filtered for digits but is held to four characters too; text set by the
// dialog is kept whole, so a longer value read from a file is not cut. Gaining
// the focus selects the whole text.
class DigitBox : public QLineEdit {
 public:
  static constexpr int kTypedLength = 4;

  explicit DigitBox(const QString& text, QWidget* parent);
  // Puts a text in as the dialog does (the box's change handlers still run).
  void setValue(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

// Controls made the same way in both dialogs. Control arrays' names carry the
// index in parentheses ("Check1(3)").
QString ControlArrayName(const char* name, int index);
// A drop-down list with the items and nothing chosen.
QComboBox* NewList(const QString& name, const QStringList& items, QWidget* parent);
QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent);
// The thin rule above the buttons.
QFrame* NewRule(const QString& name, QWidget* parent);

// The dialog's choice of a list item: it behaves as the user's choice would, so
// the list's selection handler (connected to `activated`) runs, even when the
// item was already chosen. An index the list does not have changes nothing.
void ChooseItem(QComboBox* list, int index);

// One row of a dialog's table of (control, field): how the control shows the
// field and how the field is taken back from it. Showing never runs the
// controls' change handlers: the record already holds every consequence.
template <class Record>
struct FieldBinding {
  std::function<void(const Record&)> show;
  std::function<void(Record&)> take;
};

template <class Record>
void ShowRecord(const std::vector<FieldBinding<Record>>& table, const Record& record) {
  for (const auto& row : table) row.show(record);
}

template <class Record>
Record TakeRecord(const std::vector<FieldBinding<Record>>& table) {
  Record record;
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

// An on/off switch: on when the box is ticked.
template <class Record>
FieldBinding<Record> BindSwitch(QCheckBox* box, bool Record::*field) {
  return {[=](const Record& r) {
            const QSignalBlocker quiet(box);
            box->setCheckState(r.*field ? Qt::Checked : Qt::Unchecked);
          },
          [=](Record& r) { r.*field = box->checkState() == Qt::Checked; }};
}

// A list index, -1 meaning nothing chosen; an index beyond the list leaves it as it was.
template <class Record>
FieldBinding<Record> BindIndex(QComboBox* list, int Record::*field) {
  return {[=](const Record& r) {
            const int v = r.*field;
            if (v < -1 || v >= list->count()) return;
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(v);
          },
          [=](Record& r) { r.*field = list->currentIndex(); }};
}

// A code carried by the list's entries: the first entry with the code is chosen,
// else the first entry; nothing chosen counts as code 0.
template <class Record>
FieldBinding<Record> BindCode(QComboBox* list, int Record::*field) {
  return {[=](const Record& r) {
            const int at = list->findData(r.*field);
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(at >= 0 ? at : 0);
          },
          [=](Record& r) {
            const QVariant code = list->currentData();
            r.*field = code.isValid() ? code.toInt() : 0;
          }};
}

template <class Record>
FieldBinding<Record> BindText(DigitBox* box, QString Record::*field) {
  return {[=](const Record& r) {
            const QSignalBlocker quiet(box);
            box->setValue(r.*field);
          },
          [=](Record& r) { r.*field = box->text(); }};
}

// Whether some controls are shown at all.
template <class Record>
FieldBinding<Record> BindShown(std::initializer_list<QWidget*> controls, bool Record::*field) {
  const std::vector<QWidget*> all(controls);
  return {[=](const Record& r) {
            for (QWidget* w : all) w->setVisible(r.*field);
          },
          [=](Record& r) { r.*field = !all.front()->isHidden(); }};
}

// The Direct3D and OpenGL renderers' settings (window caption "Texture
// Filtering"). Built afresh at each opening; Accept writes the file.
class formVideo : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog and runs its opening: designed states, the lists' initial
  // choices, then the file that applies to the main window's selected game.
  explicit formVideo(formMain& owner);
  ~formVideo() override;

  // Opens the dialog modally over the main window and discards it on closing.
  static void Show(formMain& owner);

  // The record as the controls show it, and the controls set from a record.
  RendererSettings Settings() const;
  void ShowSettings(const RendererSettings& settings);

  // Controls, by their names; arrays are addressed by the controls' indexes
  // (Text1[1] and Label1[0..1] do not exist).
  std::array<QCheckBox*, 13> Check1{};
  std::array<DigitBox*, 4> Text1{};
  std::array<QLabel*, 4> Label1{};
  QComboBox* Combo1 = nullptr;
  QLabel* Label2 = nullptr;
  std::array<QPushButton*, 2> Option1{};
  QLabel* Label3 = nullptr;
  QComboBox* cmbFiltering = nullptr;
  QComboBox* cmbTextureType = nullptr;
  QComboBox* cmbCaching = nullptr;
  QComboBox* cmbTurnDisplay = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cmbBlending = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* cmbScanLines = nullptr;
  QPushButton* Command3 = nullptr;  // "Reset to Default"
  QPushButton* Command1 = nullptr;  // "Accept"
  QPushButton* Command2 = nullptr;  // "Cancel"
  QFrame* Frame1 = nullptr;

 private:
  void BuildControls();
  void LayOutControls();
  void BindFields();
  void ConnectHandlers();
  void Open();
  void SelectColorDepth(int option);
  void ResetToDefault();
  void AcceptSettings();

  formMain& owner_;
  std::vector<FieldBinding<RendererSettings>> fields_;
};

}  // namespace vexa
