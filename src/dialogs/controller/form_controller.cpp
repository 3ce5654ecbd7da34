/*
 * Builds the controller dialog's face, binds its controls to a ControllerSettings record and
 * connects their handlers. The constructor builds the face, creates the ComboEditor and stacks
 * both as pages, then binds fields and connects handlers before Open runs. One set of key lists
 * and toggles serves both players: settings_ holds both parts. Switching players takes the shown
 * part into settings_ through playerFields_ before showing the other player's part. fields_ covers
 * the whole record, and KeyCapture lets any of the 22 lists take a pressed key or pad button.
 */
#include "dialogs/controller/form_controller.h"

#include "common/names.h"
#include "core/controller/presets.h"
#include "dialogs/controller/combo_editor.h"
#include "dialogs/controller/controller_controls.h"
#include "dialogs/controller/key_capture.h"
#include "platform/platform.h"
#include "widgets/click_label.h"
#include "widgets/screen_reader_name.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace vexa {

namespace {

// Slots 0 to 3 are the system keys and 4 to 7 the directions, so button n's list is cmbKey[8 + n];
// the last button (n = 12) is slot 20.
constexpr int kFirstButtonSlot = 8;
// This is the count of Check1 toggles, lblAuto labels and kAutoFireCaptions entries, all indexed
// alike.
constexpr int kAutoFireButtons = 13;

// The key lists' three backgrounds: coin, test, service and start; the
// directions; the buttons.
const QColor kSystemColor(0xFF, 0xF0, 0xC8);
const QColor kDirectionColor(0xD0, 0xE4, 0xFF);
const QColor kButtonColor(0xFF, 0xD8, 0xD8);
const QColor kLightGreen(0xC0, 0xFF, 0xC0);

// The last caption is empty, so NameKeyControls gives that button's list a spoken name instead of
// making its label a buddy.
const char* const kAutoFireCaptions[kAutoFireButtons] = {
    "weak punch", "middle punch", "fierce punch", "weak kick", "middle kick", "fierce kick", "button 7",
    "button 8",   "Left punch",   "Right Punch",  "kick",      "block",       ""};

// Built once, in KeyList order, so an item's index in every key list is its entry's position in
// KeyList, which ShownKeys reads as the key.
const QStringList& KeyNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const KeyListEntry& entry : KeyList()) list.append(entry.name);
    return list;
  }();
  return names;
}

}  // namespace

formController::formController(const DialogContext& context)
    : ConfigDialog(context, ConfigFile::Controller, &ReadControllerSettingsFile, QStringLiteral("formController"),
                   QStringLiteral("stonewhirl's Vexa Controller Configurator")) {
  face_ = new QWidget(this);
  face_->setObjectName(QStringLiteral("face"));
  BuildFace(face_);
  frmCombos = new ComboEditor(this);
  // The combo editor's list joins cmbKey here so that FillKeyLists and KeyCapture, which walk all
  // of cmbKey, reach it too; this has to happen before ConnectHandlers and Open.
  cmbKey[ComboEditor::kKeyListIndex] = frmCombos->cmbKey21;
  // Given the dialog as parent, this layout becomes the dialog's own, and only the current page
  // shows.
  pages_ = new QStackedLayout(this);
  pages_->addWidget(face_);
  pages_->addWidget(frmCombos);
  pages_->setCurrentWidget(face_);
  BindFields();
  ConnectHandlers();
  Open();
}

formController::~formController() = default;

void formController::BuildFace(QWidget* face) {
  // Created in tab order: players, the system keys, the directions, the
  // buttons, the options, the presets, then the dialog's buttons.

  for (int p = 0; p < 2; ++p) {
    optPlayer[p] = NewButton(ControlArrayName("optPlayer", p),
                             p == 0 ? QStringLiteral("Player&1") : QStringLiteral("Player &2"), face);
    optPlayer[p]->setCheckable(true);
    optPlayer[p]->setAutoExclusive(true);
    optPlayer[p]->setAutoDefault(false);  // Enter on them still accepts the dialog
  }
  optPlayer[0]->setChecked(true);

  // Creates slot's list, sizes it to the longest key name, tints it and stores it at cmbKey[slot];
  // slots 1 and 2 get no tool tip.
  const auto keyList = [&](int slot, const QColor& color) {
    QComboBox* list = NewList(ControlArrayName("cmbKey", slot), {}, face);
    SetUpKeyList(list);
    // The slot's key in the file, where it has one.
    if (slot != 1 && slot != 2 && slot < kKeySlots) list->setToolTip(SlotKey(slot));
    Tint(list, QPalette::Button, color);
    Tint(list, QPalette::Base, color);
    cmbKey[slot] = list;
  };
  const char* const keyCaptions[] = {"Coin 1", "Test", "Service", "Start 1", "Direction / Arrows"};
  for (int i = 0; i < 5; ++i) {
    lblKey[i] = NewLabel(ControlArrayName("lblKey", i), QString::fromLatin1(keyCaptions[i]), face);
  }
  // Indices 5 and 6 of lblKey stay null; this caption goes above the n = 11 row of the button
  // column.
  lblKey[7] = NewLabel(ControlArrayName("lblKey", 7), QStringLiteral("Right kick - (Tekken) - Left kick"), face);
  for (int slot = 0; slot < 4; ++slot) keyList(slot, kSystemColor);
  // Created as up, left, right, down for the tab order; the cross grid puts 7 above, 5 left, 4
  // right and 6 below.
  for (int slot : {7, 5, 4, 6}) keyList(slot, kDirectionColor);

  // Each button's toggle, label and list are made together, so Tab goes through one button's
  // controls before the next button's.
  for (int n = 0; n < kAutoFireButtons; ++n) {
    Check1[n] = NewButton(ControlArrayName("Check1", n), QString(), face);
    Check1[n]->setCheckable(true);
    Check1[n]->setAutoDefault(false);
    Check1[n]->setFixedSize(16, 16);
    Tint(Check1[n], QPalette::Button, kLightGreen);
    lblAuto[n] = new ClickLabel(QString::fromLatin1(kAutoFireCaptions[n]), face);
    lblAuto[n]->setObjectName(ControlArrayName("lblAuto", n));
    keyList(kFirstButtonSlot + n, kButtonColor);
  }
  chkAutoFire = new QCheckBox(QStringLiteral("Auto Fire All"), face);
  chkAutoFire->setObjectName(QStringLiteral("chkAutoFire"));
  chkDirectX = new QCheckBox(QStringLiteral("Use DirectX"), face);
  chkDirectX->setObjectName(QStringLiteral("chkDirectX"));
  // Hidden for old plug-ins without moving its neighbours.
  QSizePolicy keepPlace = chkDirectX->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  chkDirectX->setSizePolicy(keepPlace);
  chkKaillera = new TwoStateCheckBox(QStringLiteral("Use Kaillera"), face);
  chkKaillera->setObjectName(QStringLiteral("chkKaillera"));

  Label5 = NewLabel(QStringLiteral("Label5"), QStringLiteral("Layouts:"), face);
  const char* const presets[] = {"Keyboard", "Gravis", "Hot Rod", "SW", "Pad"};
  // Index i must match LayoutPreset's order, since ApplyPreset casts it straight to LayoutPreset.
  for (int i = 0; i < kLayoutPresets; ++i) {
    btnDefault[i] = NewButton(ControlArrayName("btnDefault", i), QString::fromLatin1(presets[i]), face);
  }
  btnSoulEdge = NewButton(QStringLiteral("btnSoulEdge"), QStringLiteral("Soul Edge"), face);
  btnCombos = NewButton(QStringLiteral("btnCombos"), QStringLiteral("&Combos"), face);
  Tint(btnCombos, QPalette::Button, kLightGreen);
  btnOK = NewButton(QStringLiteral("btnOK"), QStringLiteral("Accept"), face);
  btnOK->setDefault(true);
  btnClose = NewButton(QStringLiteral("btnClose"), QStringLiteral("Close"), face);

  // This has to come after the labels and lists above exist, because it links them.
  NameKeyControls();

  lblCredits[0] = new ClickLabel(
      QStringLiteral("Vexa Front End %1 by %2").arg(kFrontEndCreditYear).arg(QString(kFrontEndAuthor)), face);
  lblCredits[0]->setObjectName(ControlArrayName("lblCredits", 0));
  lblCredits[0]->setToolTip(QString(kFrontEndWebAddress));
  lblCredits[0]->setAlignment(Qt::AlignCenter);
  lblCredits[0]->setCursor(Qt::PointingHandCursor);
  lblCredits[0]->setStyleSheet(QStringLiteral(
      "QLabel { color: blue; background: white; border: 1px solid gray; text-decoration: underline; padding: 2px; }"));

  // Lay-out: the players and options on top; the system keys over the
  // direction cross on the left; the buttons in two columns on the right.
  auto* top = new QHBoxLayout;
  top->setSpacing(2);
  top->addWidget(optPlayer[0]);
  top->addWidget(optPlayer[1]);
  top->addStretch(1);
  top->addWidget(chkDirectX);
  top->addSpacing(12);
  top->addWidget(chkKaillera);

  auto* system = new QGridLayout;
  system->setVerticalSpacing(2);
  // Coin and Start share row 0, and Test and Service share row 2; each list sits one row below its
  // label.
  const std::pair<int, int> systemPlaces[] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};  // row, column of slots 0 to 3
  for (int slot = 0; slot < 4; ++slot) {
    const auto [row, column] = systemPlaces[slot];
    system->addWidget(lblKey[slot], row, column);
    system->addWidget(cmbKey[slot], row + 1, column, Qt::AlignLeft);
  }
  // The empty stretching column keeps columns 0 and 1 at their natural width.
  system->setColumnStretch(2, 1);
  auto* cross = new QGridLayout;
  cross->setVerticalSpacing(2);
  cross->addWidget(lblKey[4], 0, 0, 1, 3);
  cross->addWidget(cmbKey[7], 1, 1);
  cross->addWidget(cmbKey[5], 2, 0);
  cross->addWidget(cmbKey[4], 2, 2);
  cross->addWidget(cmbKey[6], 3, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(system);
  left->addSpacing(10);
  left->addLayout(cross);
  left->addStretch(1);

  // Street Fighter's eight buttons, then Tekken's five with its kick pair captioned.
  const auto buttonColumn = [&](int first, int last) {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(4);
    int row = 0;
    for (int n = first; n <= last; ++n) {
      // In the column for 8 to 12, this puts the caption at row 3, so rows run 8, 9, 10, caption,
      // 11, 12.
      if (n == 11) grid->addWidget(lblKey[7], row++, 0, 1, 3, Qt::AlignRight);
      grid->addWidget(Check1[n], row, 0);
      grid->addWidget(lblAuto[n], row, 1);
      grid->addWidget(cmbKey[kFirstButtonSlot + n], row, 2);
      ++row;
    }
    return grid;
  };
  auto* streetFighter = new QVBoxLayout;
  streetFighter->addLayout(buttonColumn(0, 7));
  streetFighter->addStretch(1);
  auto* tekken = new QVBoxLayout;
  tekken->addLayout(buttonColumn(8, 12));
  tekken->addSpacing(6);
  tekken->addWidget(chkAutoFire, 0, Qt::AlignRight);
  tekken->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addLayout(streetFighter);
  buttons->addSpacing(12);
  buttons->addLayout(tekken);

  auto* keys = new QHBoxLayout;
  keys->addLayout(left);
  keys->addSpacing(16);
  keys->addLayout(buttons);

  auto* layouts = new QHBoxLayout;
  layouts->addWidget(Label5);
  for (QPushButton* preset : btnDefault) layouts->addWidget(preset);
  layouts->addStretch(1);

  auto* lower = new QHBoxLayout;
  lower->addWidget(btnSoulEdge);
  lower->addWidget(btnCombos);
  lower->addStretch(1);
  lower->addWidget(btnOK);
  lower->addWidget(btnClose);

  // Given face as parent, this layout becomes the face's own.
  auto* all = new QVBoxLayout(face);
  all->addLayout(top);
  all->addLayout(keys);
  all->addWidget(NewRule(QStringLiteral("Line1"), face));
  all->addLayout(layouts);
  all->addLayout(lower);
  all->addWidget(lblCredits[0]);
}

void formController::NameKeyControls() {
  // The labels beside the key lists name them for screen readers; the
  // directions share one caption, and the last button has none.
  for (int slot = 0; slot < 4; ++slot) lblKey[slot]->setBuddy(cmbKey[slot]);
  const std::pair<int, const char*> directions[] = {{7, "Up"}, {5, "Left"}, {4, "Right"}, {6, "Down"}};
  for (const auto& [slot, name] : directions) SetScreenReaderName(cmbKey[slot], QString::fromLatin1(name));
  for (int n = 0; n < kAutoFireButtons; ++n) {
    // For n = 12 the caption is empty, so the name is "button 13"; otherwise it is the label's
    // text.
    const QString button = lblAuto[n]->text().isEmpty() ? QStringLiteral("button %1").arg(n + 1) : lblAuto[n]->text();
    if (lblAuto[n]->text().isEmpty()) {
      SetScreenReaderName(cmbKey[kFirstButtonSlot + n], button);
    } else {
      lblAuto[n]->setBuddy(cmbKey[kFirstButtonSlot + n]);
    }
    // For example, "Auto fire weak punch", or "Auto fire button 13" for the unlabelled one.
    Check1[n]->setAccessibleName(QStringLiteral("Auto fire ") + button);
  }
}

void formController::BindFields() {
  using R = ControllerSettings;
  // The current player's part: each row shows and takes the player the
  // controls show when it runs.
  const auto player = [this] { return static_cast<size_t>(currentPlayer_); };
  for (int slot = 0; slot < kKeySlots; ++slot) {
    // The list's index is the key index, as ShownKeys also assumes.
    playerFields_.push_back(BindIndex<R>(
        cmbKey[slot], [=](auto& r) -> auto& { return r.KeyIndex[player()][static_cast<size_t>(slot)]; }));
  }
  for (int n = 0; n < kAutoFireButtons; ++n) {
    playerFields_.push_back(
        BindSwitch<R>(Check1[n], [=](auto& r) -> auto& { return r.AutoFire[player()][static_cast<size_t>(n)]; }));
  }
  playerFields_.push_back(
      BindSwitch<R>(chkAutoFire, [=](auto& r) -> auto& { return r.AutoFire[player()][kAutoFireAll]; }));
  // "Use DirectX" ticked is useMM 0; cleared, it keeps another value the file
  // gave, until a click clears it (useMM 1: see ConnectHandlers).
  QCheckBox* directX = chkDirectX;
  // A show-and-take pair: the first function fills the box from the record, and the second writes
  // the record from the box.
  playerFields_.push_back({[=](const R& r) {
                             const QSignalBlocker quiet(directX);
                             directX->setChecked(r.UseMM[player()] == 0);
                           },
                           [=](R& r) {
                             // For example, a file value of 2 shows unticked and is taken back as
                             // 2; ticked, it becomes 0.
                             auto& useMM = r.UseMM[player()];
                             if (directX->isChecked()) useMM = 0;
                             else if (useMM == 0) useMM = 1;
                           }});

  // The player rows go last and are copied in, so playerFields_ still works alone for
  // SwitchPlayer.
  fields_ = {BindCheckState(chkKaillera, &R::UseKaillera)};
  for (auto& row : frmCombos->Bindings()) fields_.push_back(std::move(row));
  fields_.insert(fields_.end(), playerFields_.begin(), playerFields_.end());
}

void formController::ConnectHandlers() {
  // This covers every list, the combo editor's included; context_.Pads may be null, and then no
  // pad is read.
  capture_ = std::make_unique<KeyCapture>(this, std::vector<QComboBox*>(cmbKey.begin(), cmbKey.end()), context_.Pads);
  for (int n = 0; n < kAutoFireButtons; ++n) {
    // One button off: no longer all of them; the others keep their state.
    connect(Check1[n], &QPushButton::clicked, this, [this](bool on) {
      if (on) return;
      const QSignalBlocker quiet(chkAutoFire);
      chkAutoFire->setChecked(false);
    });
    connect(lblAuto[n], &ClickLabel::clicked, Check1[n], &QPushButton::click);
  }
  // Ticking or clearing this sets every toggle to match. Ticking all toggles one by one does not
  // tick it, since the handler above only acts on a clear.
  connect(chkAutoFire, &QCheckBox::clicked, this, [this](bool on) {
    for (QPushButton* box : Check1) {
      const QSignalBlocker quiet(box);
      box->setChecked(on);
    }
  });
  for (int p = 0; p < 2; ++p) {
    connect(optPlayer[p], &QPushButton::clicked, this, [this, p] { SwitchPlayer(p); });
  }
  connect(chkDirectX, &QCheckBox::clicked, this,
          [this](bool on) { settings_.UseMM[static_cast<size_t>(currentPlayer_)] = on ? 0 : 1; });
  for (int i = 0; i < kLayoutPresets; ++i) {
    connect(btnDefault[i], &QPushButton::clicked, this, [this, i] { ApplyPreset(i); });
  }
  connect(btnSoulEdge, &QPushButton::clicked, this, &formController::SoulEdge);
  connect(btnCombos, &QPushButton::clicked, this, [this] { ShowComboEditor(true); });
  connect(frmCombos->btnBack, &QPushButton::clicked, this, [this] { ShowComboEditor(false); });
  ConnectAcceptCancel(btnOK, btnClose);
  connect(lblCredits[0], &ClickLabel::clicked, this, [this] {
    // The credit label's tool tip holds the address to open; with no Shell, the click does
    // nothing.
    if (context_.Shell) context_.Shell->ShellOpen(lblCredits[0]->toolTip());
  });
}

void formController::PrepareOpening() {
  // Opening always starts on player 1, matching optPlayer[0]'s initial check.
  currentPlayer_ = 0;
  FillKeyLists();
  for (QPushButton* box : Check1) box->setToolTip(QStringLiteral("Auto Fire"));
  // Keys: the shared filler below restores the keyboard layout, and Reset empties the combo
  // editor.
  frmCombos->Reset();
}

void formController::FinishOpening() { SetPluginOptions(); }

void formController::FillKeyLists() {
  const PlayerKeys keyboard = PresetLayout(LayoutPreset::Keyboard, currentPlayer_);
  for (QComboBox* list : cmbKey) {
    // Blocked so that clearing and refilling fire no index-change handlers; the choices below go
    // through ChooseItem.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(KeyNames());
  }
  for (int slot = 0; slot < kKeySlots; ++slot) ChooseItem(cmbKey[slot], keyboard[static_cast<size_t>(slot)]);
  // The combo editor's list takes no preset key; it starts at kLastNullKey.
  ChooseItem(cmbKey[ComboEditor::kKeyListIndex], kLastNullKey);
}

void formController::SetPluginOptions() {
  const auto noKaillera = [this] {
    const QSignalBlocker quiet(chkKaillera);
    chkKaillera->setEnabled(false);
    chkKaillera->setCheckState(Qt::Unchecked);
  };
  const auto noDirectX = [this] {
    const QSignalBlocker quiet(chkDirectX);
    chkDirectX->hide();
    chkDirectX->setChecked(true);
  };
  // A file that is not in key-value format gets neither option: chkKaillera is disabled and
  // cleared, and chkDirectX is hidden and ticked.
  if (!settings_.KeyValueFormat) {
    noKaillera();
    noDirectX();
    return;
  }
  // This is only checked for key-value files; without the client, chkKaillera is disabled.
  if (!KailleraClientExists(context_.AppPath)) noKaillera();
  const auto pluginDate = ControllerPluginDate(context_.AppPath);
  // A missing or older plug-in date hides chkDirectX. A newer one shows it and disables
  // chkKaillera even when the client exists, so chkKaillera stays enabled only while chkDirectX is
  // hidden.
  if (!pluginDate || *pluginDate < DirectXOptionDate()) {
    // Ticked, it gives player 1 useMM 0: the file's value goes.
    noDirectX();
  } else {
    chkDirectX->show();
    noKaillera();
  }
}

void formController::SwitchPlayer(int player) {
  // The bindings read currentPlayer_, so the take must run before it changes, or the leaving
  // player's edits would land in the other player's part.
  settings_ = TakeRecord(playerFields_, settings_);
  currentPlayer_ = player;
  // Keeps the radio buttons in step when the switch does not come from a click.
  optPlayer[player]->setChecked(true);
  ShowRecord(playerFields_, settings_);
  // Test and service are shared; the file takes them from player 1.
  cmbKey[1]->setEnabled(player == 0);
  cmbKey[2]->setEnabled(player == 0);
}

void formController::ApplyPreset(int index) {
  // FillKeyLists resets every list to the keyboard layout first; the Keyboard preset stops there.
  const int player = currentPlayer_;
  FillKeyLists();
  if (index == static_cast<int>(LayoutPreset::Keyboard)) return;
  const PlayerKeys layout = PresetLayout(static_cast<LayoutPreset>(index), player);
  // Other presets then choose all kKeySlots slots from their layout, again through ChooseItem.
  for (int slot = 0; slot < kKeySlots; ++slot) ChooseItem(cmbKey[slot], layout[static_cast<size_t>(slot)]);
}

void formController::SoulEdge() {
  // When the shown keys give no key, nothing changes.
  const auto block = SoulEdgeKey(ShownKeys());
  if (!block) return;
  // Slot 19 is button n = 11 (19 - 8), the list beside the "block" toggle.
  ChooseItem(cmbKey[19], *block);
  cmbKey[19]->setFocus(Qt::OtherFocusReason);
}

void formController::ShowComboEditor(bool show) {
  // Accept is no default while the editor is open, so Enter makes new lines in
  // the text boxes; the face, Accept with it, is hidden under the editor, so
  // Tab and the face's mnemonics do not reach controls the user cannot see.
  if (show) {
    pages_->setCurrentWidget(frmCombos);
    frmCombos->raise();
    frmCombos->txtCombos->setFocus(Qt::OtherFocusReason);
    btnOK->setDefault(false);
  } else {
    pages_->setCurrentWidget(face_);
    btnOK->setDefault(true);
    // Focus goes back to the button that opened the editor.
    btnCombos->setFocus(Qt::OtherFocusReason);
  }
}

PlayerKeys formController::ShownKeys() const {
  PlayerKeys keys{};
  // The index is the KeyList position; an empty choice gives -1.
  for (int slot = 0; slot < kKeySlots; ++slot) keys[static_cast<size_t>(slot)] = cmbKey[slot]->currentIndex();
  return keys;
}

// Runs every row of fields_ over settings_, so the shown player's controls, the combo texts and
// chkKaillera override the stored values, while settings_ itself stays as it is.
ControllerSettings formController::Settings() const { return TakeRecord(fields_, settings_); }

void formController::ShowSettings(const ControllerSettings& settings) {
  settings_ = settings;
  // The player rows show currentPlayer_'s part of the new record.
  ShowRecord(fields_, settings_);
}

bool formController::ReadyToSave(const ControllerSettings& settings) {
  // Written as typed, such a line would end the combos section when the file is
  // read, and the definitions after it would be gone: the user decides instead.
  if (const QString line = DefinitionLineEndingCombos(settings.CombosText); !line.isEmpty()) {
    // The editor opens and selects the offending line before the message appears, so the user sees
    // it on closing the message.
    ShowComboEditor(true);
    frmCombos->SelectDefinition(line);
    QMessageBox::information(
        this, QString(kProgramTitle),
        QStringLiteral("The combo definition line \"%1\" holds \"[\", which would end the combos section of "
                       "controller.cfg: it and every definition after it would be lost.\n"
                       "Remove the \"[\" from the line (or the line), then press Accept again.")
            .arg(line));
    return false;
  }
  return true;
}

// The main file's path is the one SaveControllerSettings writes, beside the plug-in it dates.
bool formController::Save(const QString&, const ControllerSettings& settings, const QDateTime& now, QString* error) {
  // The path argument is ignored; the shown keys go in alongside the record.
  return SaveControllerSettings(settings, ShownKeys(), context_.AppPath, now, error);
}

// An index outside the lists, or a disabled or hidden list, is ignored by Start.
void formController::StartCapture(int list) { capture_->Start(list); }

int formController::CapturingList() const { return capture_->Waiting(); }

}  // namespace vexa
