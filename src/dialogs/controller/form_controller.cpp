#include "dialogs/controller/form_controller.h"

#include "common/names.h"
#include "core/controller/input_keys.h"
#include "core/controller/presets.h"
#include "platform/joystick.h"
#include "platform/platform.h"
#include "widgets/click_label.h"
#include "widgets/config_dialog.h"
#include "widgets/screen_reader_name.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace vexa {

namespace {

constexpr int kComboKeyList = 21;  // cmbKey(21): the combo editor's, outside the key slots
constexpr int kCombos = 32;
constexpr int kFirstButtonSlot = 8;
constexpr int kAutoFireButtons = 13;

// The key lists' three backgrounds: coin, test, service and start; the
// directions; the buttons.
const QColor kSystemColor(0xFF, 0xF0, 0xC8);
const QColor kDirectionColor(0xD0, 0xE4, 0xFF);
const QColor kButtonColor(0xFF, 0xD8, 0xD8);
const QColor kLightGreen(0xC0, 0xFF, 0xC0);
const QColor kLightYellow(0xFF, 0xFF, 0xC0);
const QColor kLightBlue(0xD8, 0xEC, 0xFF);

const QString kCaptureHint = QStringLiteral("F2 or right click: press a key or a pad button to assign it");
const QString kCapturePrompt = QStringLiteral("Press a key or a pad button...");

// A key as pressed and as released: by its scan code where the system gives
// one, since Shift coming or going in between changes the Qt key ("2" / "@").
quint64 KeyIdentity(const QKeyEvent* event) {
  if (event->nativeScanCode() != 0) return event->nativeScanCode();
  return (quint64{1} << 32) | static_cast<quint32>(event->key());
}

// A key list's tool tip: the slot's key in the file, where it has one, over how to assign by pressing.
QString KeyListTip(const QString& slotKey) { return slotKey.isEmpty() ? kCaptureHint : slotKey + u'\n' + kCaptureHint; }

const char* const kAutoFireCaptions[kAutoFireButtons] = {
    "weak punch", "middle punch", "fierce punch", "weak kick", "middle kick", "fierce kick", "button 7",
    "button 8",   "Left punch",   "Right Punch",  "kick",      "block",       ""};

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

QLabel* NewLabel(const QString& name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

void Tint(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

// A key list in small type, as wide as its longest entry so that no name is cut.
void SetUpKeyList(QComboBox* list) {
  QFont font = list->font();
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
  list->setFont(font);
  list->setMaxVisibleItems(20);
  int widest = 0;
  const QFontMetrics metrics(font);
  for (const KeyListEntry& entry : KeyList()) widest = std::max(widest, metrics.horizontalAdvance(entry.name));
  QStyleOptionComboBox option;
  option.initFrom(list);
  const QSize size = list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), list);
  list->setFixedWidth(size.width() + 4);
}

const QStringList& KeyNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const KeyListEntry& entry : KeyList()) list.append(entry.name);
    return list;
  }();
  return names;
}

// The text boxes hold one line feed where the file holds CR LF.
QString BoxText(QString fileText) { return fileText.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString FileText(QString boxText) { return boxText.replace(u'\n', QStringLiteral("\r\n")); }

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
  box->setMinimumSize(160, 60);
  return box;
}

// `field` gives the text of a record, const or not.
template <class Field>
FieldBinding<ControllerSettings> BindBoxText(QPlainTextEdit* box, Field field) {
  return {[=](const ControllerSettings& r) {
            const QSignalBlocker quiet(box);
            box->setPlainText(BoxText(field(r)));
          },
          [=](ControllerSettings& r) { field(r) = FileText(box->toPlainText()); }};
}

}  // namespace

formController::formController(const DialogContext& context) : QDialog(context.Owner), context_(context) {
  setObjectName(QStringLiteral("formController"));
  setWindowTitle(QStringLiteral("stonewhirl's Vexa Controller Configurator"));
  face_ = new QWidget(this);
  face_->setObjectName(QStringLiteral("face"));
  BuildFace(face_);
  BuildComboEditor();
  pages_ = new QStackedLayout(this);
  pages_->addWidget(face_);
  pages_->addWidget(frmCombos);
  pages_->setCurrentWidget(face_);
  BindFields();
  ConnectHandlers();
  Open();
  SetUpConfigDialog(this, context.Owner, context.Icon);
}

formController::~formController() = default;

void formController::Show(const DialogContext& context) {
  formController dialog(context);
  dialog.exec();
}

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

  const auto keyList = [&](int slot, const QColor& color) {
    QComboBox* list = NewList(ControlArrayName("cmbKey", slot), {}, face);
    SetUpKeyList(list);
    list->setToolTip(KeyListTip(slot != 1 && slot != 2 && slot < kKeySlots ? SlotKey(slot) : QString()));
    Tint(list, QPalette::Button, color);
    Tint(list, QPalette::Base, color);
    cmbKey[slot] = list;
  };
  const char* const keyCaptions[] = {"Coin 1", "Test", "Service", "Start 1", "Direction / Arrows"};
  for (int i = 0; i < 5; ++i) {
    lblKey[i] = NewLabel(ControlArrayName("lblKey", i), QString::fromLatin1(keyCaptions[i]), face);
  }
  lblKey[7] = NewLabel(ControlArrayName("lblKey", 7), QStringLiteral("Right kick - (Tekken) - Left kick"), face);
  for (int slot = 0; slot < 4; ++slot) keyList(slot, kSystemColor);
  for (int slot : {7, 5, 4, 6}) keyList(slot, kDirectionColor);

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
  for (int i = 0; i < kLayoutPresets; ++i) {
    btnDefault[i] = NewButton(ControlArrayName("btnDefault", i), QString::fromLatin1(presets[i]), face);
  }
  btnSoulEdge = NewButton(QStringLiteral("btnSoulEdge"), QStringLiteral("Soul Edge"), face);
  btnCombos = NewButton(QStringLiteral("btnCombos"), QStringLiteral("&Combos"), face);
  Tint(btnCombos, QPalette::Button, kLightGreen);
  btnOK = NewButton(QStringLiteral("btnOK"), QStringLiteral("Accept"), face);
  btnOK->setDefault(true);
  btnClose = NewButton(QStringLiteral("btnClose"), QStringLiteral("Close"), face);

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
  const std::pair<int, int> systemPlaces[] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};  // row, column of slots 0 to 3
  for (int slot = 0; slot < 4; ++slot) {
    const auto [row, column] = systemPlaces[slot];
    system->addWidget(lblKey[slot], row, column);
    system->addWidget(cmbKey[slot], row + 1, column, Qt::AlignLeft);
  }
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

  auto* all = new QVBoxLayout(face);
  all->addLayout(top);
  all->addLayout(keys);
  all->addWidget(NewRule(QStringLiteral("Line1"), face));
  all->addLayout(layouts);
  all->addLayout(lower);
  all->addWidget(lblCredits[0]);
}

void formController::BuildComboEditor() {
  frmCombos = new QFrame(this);
  frmCombos->setObjectName(QStringLiteral("frmCombos"));
  frmCombos->setFrameShape(QFrame::NoFrame);
  frmCombos->setAutoFillBackground(true);

  Label4 = NewLabel(QStringLiteral("Label4"), QStringLiteral("Defined Combos:"), frmCombos);
  txtCombos = NewTextBox(QStringLiteral("txtCombos"), kLightBlue, true, frmCombos);
  btnComboHlp = NewButton(QStringLiteral("btnComboHlp"), QStringLiteral("?"), frmCombos);
  Tint(btnComboHlp, QPalette::Button, kLightYellow);
  btnComboHlp->setFixedWidth(btnComboHlp->sizeHint().height());
  Label3 = NewLabel(QStringLiteral("Label3"), QStringLiteral("Player ComboID  Assign to Button"), frmCombos);
  cmbPlayer = NewList(QStringLiteral("cmbPlayer"), {QStringLiteral("1"), QStringLiteral("2")}, frmCombos);
  cmbCID = NewList(QStringLiteral("cmbCID"), {}, frmCombos);
  cmbCID->setMaxVisibleItems(16);
  cmbKey[kComboKeyList] = NewList(ControlArrayName("cmbKey", kComboKeyList), {}, frmCombos);
  SetUpKeyList(cmbKey[kComboKeyList]);
  cmbKey[kComboKeyList]->setToolTip(KeyListTip({}));
  btnAdd = NewButton(QStringLiteral("btnAdd"), QStringLiteral("&Add"), frmCombos);
  Label1 = NewLabel(QStringLiteral("Label1"), QStringLiteral("Player 1: Combos"), frmCombos);
  txtCombo[0] = NewTextBox(ControlArrayName("txtCombo", 0), kLightYellow, false, frmCombos);
  Label2 = NewLabel(QStringLiteral("Label2"), QStringLiteral("Player 2: Combos"), frmCombos);
  txtCombo[1] = NewTextBox(ControlArrayName("txtCombo", 1), kLightYellow, false, frmCombos);
  btnBack = NewButton(QStringLiteral("btnBack"), QStringLiteral("<< &Back"), frmCombos);
  // One caption stands over the three lists of the assignment row.
  Label4->setBuddy(txtCombos);
  Label1->setBuddy(txtCombo[0]);
  Label2->setBuddy(txtCombo[1]);
  SetScreenReaderName(cmbPlayer, QStringLiteral("Player"));
  SetScreenReaderName(cmbCID, QStringLiteral("ComboID"));
  SetScreenReaderName(cmbKey[kComboKeyList], QStringLiteral("Assign to Button"));

  // Definitions on the left; the assignment row and each player's lines on the right.
  auto* definitionsHead = new QHBoxLayout;
  definitionsHead->addWidget(Label4);
  definitionsHead->addStretch(1);
  definitionsHead->addWidget(btnComboHlp);
  auto* definitions = new QVBoxLayout;
  definitions->addLayout(definitionsHead);
  definitions->addWidget(txtCombos, 1);

  auto* assign = new QHBoxLayout;
  assign->addWidget(cmbPlayer);
  assign->addWidget(cmbCID);
  assign->addWidget(cmbKey[kComboKeyList]);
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
  columns->addLayout(definitions, 1);
  columns->addSpacing(12);
  columns->addLayout(assignments, 1);

  auto* back = new QHBoxLayout;
  back->addStretch(1);
  back->addWidget(btnBack);

  auto* all = new QVBoxLayout(frmCombos);
  all->addLayout(columns, 1);
  all->addLayout(back);
}

void formController::NameKeyControls() {
  // The labels beside the key lists name them for screen readers; the
  // directions share one caption, and the last button has none.
  for (int slot = 0; slot < 4; ++slot) lblKey[slot]->setBuddy(cmbKey[slot]);
  const std::pair<int, const char*> directions[] = {{7, "Up"}, {5, "Left"}, {4, "Right"}, {6, "Down"}};
  for (const auto& [slot, name] : directions) SetScreenReaderName(cmbKey[slot], QString::fromLatin1(name));
  for (int n = 0; n < kAutoFireButtons; ++n) {
    const QString button = lblAuto[n]->text().isEmpty() ? QStringLiteral("button %1").arg(n + 1) : lblAuto[n]->text();
    if (lblAuto[n]->text().isEmpty()) {
      SetScreenReaderName(cmbKey[kFirstButtonSlot + n], button);
    } else {
      lblAuto[n]->setBuddy(cmbKey[kFirstButtonSlot + n]);
    }
    Check1[n]->setAccessibleName(QStringLiteral("Auto fire ") + button);
  }
}

void formController::BindFields() {
  // What is not kept per player: the player's own controls store at each click.
  using R = ControllerSettings;
  fields_ = {
      BindCheckState(chkKaillera, &R::UseKaillera),
      BindBoxText(txtCombos, [](auto& r) -> auto& { return r.CombosText; }),
      BindBoxText(txtCombo[0], [](auto& r) -> auto& { return r.ComboAssign[0]; }),
      BindBoxText(txtCombo[1], [](auto& r) -> auto& { return r.ComboAssign[1]; }),
  };
}

void formController::ConnectHandlers() {
  for (QComboBox* list : cmbKey) {
    list->setPlaceholderText(kCapturePrompt);
    list->installEventFilter(this);
  }
  if (context_.Pads) connect(context_.Pads, &Joysticks::Input, this, &formController::CapturePad);
  for (int slot = 0; slot < kKeySlots; ++slot) {
    connect(cmbKey[slot], &QComboBox::activated, this, [this, slot](int index) {
      if (currentPlayer_ >= 0) settings_.KeyIndex[currentPlayer_][slot] = index;
    });
  }
  for (int n = 0; n < kAutoFireButtons; ++n) {
    connect(Check1[n], &QPushButton::clicked, this, [this, n](bool on) { ClickAutoFire(n, on); });
    connect(lblAuto[n], &ClickLabel::clicked, Check1[n], &QPushButton::click);
  }
  connect(chkAutoFire, &QCheckBox::clicked, this, [this](bool on) {
    settings_.AutoFire[currentPlayer_].fill(on);
    ShowAutoFire();
  });
  connect(chkDirectX, &QCheckBox::clicked, this,
          [this](bool on) { settings_.UseMM[currentPlayer_] = on ? 0 : 1; });
  for (int p = 0; p < 2; ++p) {
    connect(optPlayer[p], &QPushButton::clicked, this, [this, p] { SwitchPlayer(p); });
  }
  for (int i = 0; i < kLayoutPresets; ++i) {
    connect(btnDefault[i], &QPushButton::clicked, this, [this, i] { ApplyPreset(i); });
  }
  connect(btnSoulEdge, &QPushButton::clicked, this, &formController::SoulEdge);
  connect(btnCombos, &QPushButton::clicked, this, [this] { ShowComboEditor(true); });
  connect(btnBack, &QPushButton::clicked, this, [this] { ShowComboEditor(false); });
  connect(btnAdd, &QPushButton::clicked, this, &formController::AddCombo);
  connect(btnComboHlp, &QPushButton::clicked, this, &formController::ShowComboHelp);
  connect(btnOK, &QPushButton::clicked, this, &formController::AcceptSettings);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(lblCredits[0], &ClickLabel::clicked, this, [this] {
    if (context_.Shell) context_.Shell->ShellOpen(lblCredits[0]->toolTip());
  });
}

void formController::Open() {
  currentPlayer_ = 0;
  FillKeyLists();
  LoadControllerCfg();
}

void formController::FillKeyLists() {
  const PlayerKeys keyboard = PresetLayout(LayoutPreset::Keyboard, std::max(currentPlayer_, 0));
  for (QComboBox* list : cmbKey) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(KeyNames());
  }
  for (int slot = 0; slot < kKeySlots; ++slot) ChooseItem(cmbKey[slot], keyboard[static_cast<size_t>(slot)]);
  ChooseItem(cmbKey[kComboKeyList], kLastNullKey);
}

void formController::LoadControllerCfg() {
  settings_ = ControllerSettings{};
  for (QPushButton* box : Check1) box->setToolTip(QStringLiteral("Auto Fire"));
  cmbCID->clear();
  for (int n = 1; n <= kCombos; ++n) cmbCID->addItem(QString::number(n));
  cmbCID->setCurrentIndex(0);
  cmbPlayer->setCurrentIndex(0);

  // Without a file the keyboard layout the lists show becomes player 1's below.
  if (ReadControllerSettingsFile(ConfigFileToRead(context_, ConfigFile::Controller), settings_)) currentPlayer_ = -1;
  ShowRecord(fields_, settings_);
  SwitchPlayer(0);
  SetPluginOptions();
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
  if (!settings_.KeyValueFormat) {
    noKaillera();
    noDirectX();
    return;
  }
  if (!KailleraClientExists(context_.AppPath)) noKaillera();
  const auto pluginDate = ControllerPluginDate(context_.AppPath);
  if (!pluginDate || *pluginDate < DirectXOptionDate()) {
    noDirectX();
    settings_.UseMM[0] = 0;
  } else {
    chkDirectX->show();
    noKaillera();
  }
}

void formController::SwitchPlayer(int player) {
  if (currentPlayer_ >= 0) settings_.KeyIndex[currentPlayer_] = ShownKeys();
  currentPlayer_ = player;
  optPlayer[player]->setChecked(true);
  for (int slot = 0; slot < kKeySlots; ++slot) {
    const int key = settings_.KeyIndex[player][static_cast<size_t>(slot)];
    if (key < -1 || key >= cmbKey[slot]->count()) continue;
    const QSignalBlocker quiet(cmbKey[slot]);
    cmbKey[slot]->setCurrentIndex(key);
  }
  // Test and service are shared; the file takes them from player 1.
  cmbKey[1]->setEnabled(player == 0);
  cmbKey[2]->setEnabled(player == 0);
  ShowAutoFire();
  const QSignalBlocker quiet(chkDirectX);
  chkDirectX->setChecked(settings_.UseMM[player] == 0);
}

void formController::ShowAutoFire() {
  const auto& flags = settings_.AutoFire[currentPlayer_];
  {
    const QSignalBlocker quiet(chkAutoFire);
    chkAutoFire->setChecked(flags[kAutoFireAll]);
  }
  for (int n = 0; n < kAutoFireButtons; ++n) {
    const QSignalBlocker quiet(Check1[n]);
    Check1[n]->setChecked(flags[static_cast<size_t>(n)]);
  }
}

void formController::ClickAutoFire(int button, bool on) {
  auto& flags = settings_.AutoFire[currentPlayer_];
  flags[static_cast<size_t>(button)] = on;
  if (on) return;
  // One button off: no longer all of them; the others keep their state.
  flags[kAutoFireAll] = false;
  const QSignalBlocker quiet(chkAutoFire);
  chkAutoFire->setChecked(false);
}

void formController::ApplyPreset(int index) {
  const int player = currentPlayer_;
  FillKeyLists();
  if (index == static_cast<int>(LayoutPreset::Keyboard)) return;
  const PlayerKeys layout = PresetLayout(static_cast<LayoutPreset>(index), player);
  for (int slot = 0; slot < kKeySlots; ++slot) ChooseItem(cmbKey[slot], layout[static_cast<size_t>(slot)]);
}

void formController::SoulEdge() {
  const auto block = SoulEdgeKey(ShownKeys());
  if (!block) return;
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
    txtCombos->setFocus(Qt::OtherFocusReason);
    btnOK->setDefault(false);
  } else {
    pages_->setCurrentWidget(face_);
    btnOK->setDefault(true);
    btnCombos->setFocus(Qt::OtherFocusReason);
  }
}

void formController::AddCombo() {
  const QString key = KeyToValue(cmbKey[kComboKeyList]->currentIndex());
  if (key == QLatin1String("k00")) {
    QMessageBox::information(this, QString(kProgramTitle),
                             QStringLiteral("Please assign a key to the combo ") + cmbCID->currentText());
    return;
  }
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
  box->setPlainText(text);
  QTextCursor cursor = box->textCursor();
  cursor.setPosition(caret);
  box->setTextCursor(cursor);
}

void formController::ShowComboHelp() {
  QStringList lines;
  for (const char* line : kComboHelp) lines.append(QString::fromLatin1(line));
  QMessageBox::information(this, QStringLiteral("Combo Definition"), lines.join(u'\n'));
}

PlayerKeys formController::ShownKeys() const {
  PlayerKeys keys{};
  for (int slot = 0; slot < kKeySlots; ++slot) keys[static_cast<size_t>(slot)] = cmbKey[slot]->currentIndex();
  return keys;
}

ControllerSettings formController::Settings() const {
  ControllerSettings settings = settings_;
  for (const auto& row : fields_) row.take(settings);
  return settings;
}

void formController::AcceptSettings() {
  const ControllerSettings settings = Settings();
  // Written as typed, such a line would end the combos section when the file is
  // read, and the definitions after it would be gone: the user decides instead.
  if (const QString line = DefinitionLineEndingCombos(settings.CombosText); !line.isEmpty()) {
    ShowComboEditor(true);
    const QTextCursor found = txtCombos->document()->find(line);
    if (!found.isNull()) txtCombos->setTextCursor(found);
    QMessageBox::information(
        this, QString(kProgramTitle),
        QStringLiteral("The combo definition line \"%1\" holds \"[\", which would end the combos section of "
                       "controller.cfg: it and every definition after it would be lost.\n"
                       "Remove the \"[\" from the line (or the line), then press Accept again.")
            .arg(line));
    return;
  }
  const PlayerKeys shown = ShownKeys();
  const QDateTime now = QDateTime::currentDateTime();
  // The main file's path is the one SaveControllerSettings writes, beside the plug-in it dates.
  const bool saved = SaveConfigFile(this, context_, ConfigFile::Controller, [&](const QString&, QString* error) {
    return SaveControllerSettings(settings, shown, context_.AppPath, now, error);
  });
  if (saved) accept();
}

void formController::StartCapture(int list) {
  if (list < 0 || list >= static_cast<int>(cmbKey.size())) return;
  QComboBox* box = cmbKey[static_cast<size_t>(list)];
  if (!box->isEnabled() || !box->isVisible()) return;
  if (capturing_ >= 0) EndCapture(-1);
  ReleaseHeldKeys();
  capturing_ = list;
  heldList_ = list;
  captureOld_ = box->currentIndex();
  box->setFocus(Qt::OtherFocusReason);
  {
    // The prompt shows in place of the entry; nothing is chosen meanwhile.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(-1);
  }
  QToolTip::hideText();
  ShowCapturePrompt(box);
  if (context_.Pads) padLease_ = context_.Pads->KeepReading();
}

void formController::ShowCapturePrompt(QComboBox* box) {
  if (!capturePrompt_) {
    capturePrompt_ = new QLabel(kCapturePrompt, this);
    capturePrompt_->setObjectName(QStringLiteral("capturePrompt"));
    capturePrompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
    capturePrompt_->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFC0; color: black; border: 1px solid #505050; padding: 0 4px; }"));
  }
  capturePrompt_->setFont(box->font());
  // Over the list, as high as it and at least as wide; kept inside the dialog.
  QRect place(box->mapTo(this, QPoint(0, 0)), box->size());
  place.setWidth(std::max(place.width(), capturePrompt_->sizeHint().width()));
  const int listRight = box->mapTo(this, QPoint(box->width() - 1, 0)).x();
  if (place.right() > width() - 2) place.moveRight(std::max(width() - 2, listRight));
  capturePrompt_->setGeometry(place);
  capturePrompt_->raise();
  capturePrompt_->show();
}

void formController::EndCapture(int key, const QString& note) {
  if (capturing_ < 0) return;
  QComboBox* box = cmbKey[static_cast<size_t>(capturing_)];
  capturing_ = -1;
  if (heldKeys_.empty()) heldList_ = -1;
  padLease_.reset();
  if (capturePrompt_) capturePrompt_->hide();
  {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(captureOld_);
  }
  if (key >= 0) ChooseItem(box, key);
  if (!note.isEmpty()) QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), note, box);
}

void formController::CaptureKey(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    EndCapture(-1);
    return;
  }
  const int key = KeyOfScanCode(event->nativeScanCode(), SystemScanCodeSet());
  if (key >= 0) {
    EndCapture(key);
    return;
  }
  const QString kept = captureOld_ >= 0 ? cmbKey[static_cast<size_t>(capturing_)]->itemText(captureOld_) : QString();
  EndCapture(-1, QStringLiteral("That key has no entry in the list; \"%1\" is kept.").arg(kept));
}

void formController::CapturePad(const PadInput& input) {
  if (capturing_ < 0 || !input.pressed) return;
  const int key = KeyOfPadInput(input);
  if (key >= 0) {
    EndCapture(key);
    return;
  }
  const QString kept = captureOld_ >= 0 ? cmbKey[static_cast<size_t>(capturing_)]->itemText(captureOld_) : QString();
  EndCapture(-1, QStringLiteral("Only the first two joysticks and their buttons 1 to 16 have entries; \"%1\" is kept.")
                     .arg(kept));
}

void formController::ReleaseHeldKeys() {
  heldList_ = -1;
  heldKeys_.clear();
}

bool formController::FilterHeldKeys(int list, QEvent* event) {
  const bool waiting = list == capturing_;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // X11 gives a held key's repeat as a release and a press at the same
      // moment, and Qt does not always flag the first of them. (By the Qt key:
      // the shortcut check that comes before a press may carry no scan code.)
      const bool repeat = key->isAutoRepeat() ||
                          (key->timestamp() != 0 && key->key() == releasedKey_ && key->timestamp() == releasedAt_);
      if (!waiting && heldKeys_.empty() && !repeat) {
        // Every key is up and this one is new: the list's own again.
        heldList_ = -1;
        return false;
      }
      if (event->type() == QEvent::ShortcutOverride) {
        // Every key is for the list now: no mnemonic, default button or Esc of the dialog.
        event->accept();
        return true;
      }
      // A repeat of a key held since before the wait marks it as down too.
      const bool fresh = heldKeys_.insert(KeyIdentity(key)).second && !repeat;
      if (fresh && waiting) CaptureKey(key);
      return true;
    }
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat()) {
        heldKeys_.erase(KeyIdentity(key));
        releasedKey_ = key->key();
        releasedAt_ = key->timestamp();
      }
      return true;
    }
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      // The keys' releases go elsewhere now.
      EndCapture(-1);
      ReleaseHeldKeys();
      return false;
    default:
      return false;
  }
}

bool formController::eventFilter(QObject* watched, QEvent* event) {
  const auto at = std::find(cmbKey.begin(), cmbKey.end(), watched);
  if (at == cmbKey.end()) return QDialog::eventFilter(watched, event);
  const int list = static_cast<int>(at - cmbKey.begin());
  if (list == heldList_) {
    const bool waiting = list == capturing_;
    if (FilterHeldKeys(list, event)) return true;
    // The click that ends a wait starts no other one.
    if (waiting) return QDialog::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
      StartCapture(list);
      // F2 is down as the wait begins: its repeats are no press.
      if (capturing_ == list) heldKeys_.insert(KeyIdentity(key));
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      StartCapture(list);
      return true;
    }
  } else if (event->type() == QEvent::ContextMenu) {
    return true;  // the right click is taken by the press above
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vexa
