#pragma once
// The controller dialog ("controller.cfg"): the keys of both players' 21 slots,
// auto-fire per button, the plug-in's DirectX and Kaillera options, the layout
// presets, and the combo editor on a panel over the dialog's face.

#include "core/controller/controller_settings.h"
#include "widgets/dialog_context.h"
#include "widgets/dialog_controls.h"

#include <QDialog>

#include <array>
#include <memory>
#include <set>
#include <vector>

class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace vexa {

class ClickLabel;
struct PadInput;

class formController : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog and runs its opening: the keyboard layout for player 1,
  // then the file that applies to the selected game, then the plug-in's options.
  explicit formController(const DialogContext& context);
  ~formController() override;

  // Opens the dialog modally over the main window and discards it on closing.
  static void Show(const DialogContext& context);

  // The record as the dialog holds it: both players, with the combo texts and
  // "Use Kaillera" as their controls show them.
  ControllerSettings Settings() const;
  // The player the controls show: 0 (player 1) or 1 (player 2).
  int CurrentPlayer() const { return currentPlayer_; }

  // Press to assign: key list `list` (0 to 21) waits for the next fresh press
  // of a key (no repeat, no key that was already down) or a pad button, which
  // becomes its entry; Esc, a click elsewhere or the focus
  // leaving cancels. F2 or a right click on a list starts it.
  void StartCapture(int list);
  // The list waiting for a press; -1 when none is.
  int CapturingList() const { return capturing_; }

  // Controls of the face. lblKey only has the indices 0 to 4 and 7; cmbKey(21)
  // is the combo editor's key list.
  std::array<QLabel*, 8> lblKey{};
  std::array<QComboBox*, 22> cmbKey{};
  std::array<QPushButton*, 13> Check1{};  // toggle buttons: auto-fire of btn1 to btn13
  std::array<ClickLabel*, 13> lblAuto{};
  QCheckBox* chkAutoFire = nullptr;
  QCheckBox* chkDirectX = nullptr;
  TwoStateCheckBox* chkKaillera = nullptr;
  std::array<QPushButton*, 2> optPlayer{};
  QLabel* Label5 = nullptr;
  std::array<QPushButton*, 5> btnDefault{};
  QPushButton* btnSoulEdge = nullptr;
  QPushButton* btnCombos = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnClose = nullptr;
  std::array<ClickLabel*, 1> lblCredits{};

  // The combo editor.
  QFrame* frmCombos = nullptr;
  QLabel* Label4 = nullptr;
  QPlainTextEdit* txtCombos = nullptr;
  QPushButton* btnComboHlp = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cmbPlayer = nullptr;
  QComboBox* cmbCID = nullptr;
  QPushButton* btnAdd = nullptr;
  QLabel* Label1 = nullptr;
  std::array<QPlainTextEdit*, 2> txtCombo{};
  QLabel* Label2 = nullptr;
  QPushButton* btnBack = nullptr;

 private:
  void BuildFace(QWidget* face);
  void BuildComboEditor();
  void NameKeyControls();
  void BindFields();
  void ConnectHandlers();
  void Open();

  // Every key list filled anew; the slots get the current player's keyboard
  // layout, stored as the user's choice would be, and the combo editor's list
  // the last "null".
  void FillKeyLists();
  void LoadControllerCfg();
  // "Use DirectX" and "Use Kaillera" by the plug-in's date and the Kaillera client.
  void SetPluginOptions();
  void SwitchPlayer(int player);
  void ShowAutoFire();
  void ClickAutoFire(int button, bool on);
  void ApplyPreset(int index);
  void SoulEdge();
  void ShowComboEditor(bool show);
  void AddCombo();
  void ShowComboHelp();
  void AcceptSettings();
  // The keys the lists of slots 0 to 20 show.
  PlayerKeys ShownKeys() const;

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Ends the wait: `key` becomes the list's entry, as a choice in the list
  // would; -1 keeps the entry it had. `note`, when given, says why.
  void EndCapture(int key, const QString& note = {});
  void CaptureKey(const QKeyEvent* event);
  // The waiting or held list's key events; true when the event is taken.
  bool FilterHeldKeys(int list, QEvent* event);
  void ReleaseHeldKeys();
  void CapturePad(const PadInput& input);
  void ShowCapturePrompt(QComboBox* box);

  DialogContext context_;
  ControllerSettings settings_;
  int currentPlayer_ = 0;  // -1 while a file that was read is not shown yet
  QWidget* face_ = nullptr;
  QStackedLayout* pages_ = nullptr;
  std::vector<FieldBinding<ControllerSettings>> fields_;
  int capturing_ = -1;  // the list waiting for a press
  int captureOld_ = -1;  // its entry before the wait
  // The list that waits or took the press, and the keys down on it since the
  // wait began (F2 that started it included): a repeat or a second press of
  // one of them is no fresh press, and the list takes no key of its own until
  // all of them are up and a new key comes, so a key pressed with the taken one
  // (C of Alt+C, a rolled-over key, a repeat of Esc) is not a choice in the list.
  int heldList_ = -1;
  std::set<quint64> heldKeys_;
  // The last key let go on it, and when (see FilterHeldKeys).
  int releasedKey_ = 0;
  quint64 releasedAt_ = 0;
  // The prompt over the waiting list, wider than the list where the list is too narrow for it.
  QLabel* capturePrompt_ = nullptr;
  std::shared_ptr<void> padLease_;  // the joysticks are read while a list waits
};

}  // namespace vexa
