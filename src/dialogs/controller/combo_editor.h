#pragma once
// The controller dialog's combo editor, on a panel over the dialog's face: the
// combo definitions, and each player's assignments of combos to keys, which
// the Add button writes one line a combo number.

#include "core/controller/controller_settings.h"
#include "widgets/dialog_controls.h"

#include <QFrame>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vexa {

class ComboEditor : public QFrame {
  Q_OBJECT

 public:
  // The key list's index among the dialog's key lists: after the key slots.
  static constexpr int kKeyListIndex = kKeySlots;

  explicit ComboEditor(QWidget* parent);

  // The record's combo texts and the text boxes that show them.
  std::vector<FieldBinding<ControllerSettings>> Bindings();
  // Combo numbers 1 to 32 to choose from, player 1 and combo 1 chosen.
  void Reset();
  // Selects the first place where the definitions hold `text`.
  void SelectDefinition(const QString& text);

  QLabel* Label4 = nullptr;
  QPlainTextEdit* txtCombos = nullptr;
  QPushButton* btnComboHlp = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cmbPlayer = nullptr;
  QComboBox* cmbCID = nullptr;
  QComboBox* cmbKey21 = nullptr;  // cmbKey(21): the key a combo is assigned to
  QPushButton* btnAdd = nullptr;
  QLabel* Label1 = nullptr;
  std::array<QPlainTextEdit*, 2> txtCombo{};
  QLabel* Label2 = nullptr;
  QPushButton* btnBack = nullptr;

 private:
  void AddCombo();
  void ShowComboHelp();
};

}  // namespace vexa
