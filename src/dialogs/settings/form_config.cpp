#include "dialogs/settings/form_config.h"

#include "common/names.h"
#include "common/settings_store.h"
#include "common/files.h"
#include "common/numbers.h"
#include "core/frontend/frontend_settings.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa {

namespace {

const QString kTrainer = QStringLiteral("Vexa 0.9 Trainer.exe");

// The value boxes and how many characters the user may type into each.
constexpr int kValueBoxes[] = {2, 4, 8, 11};
constexpr int TypedLimit(int index) { return index == 2 ? 5 : 4; }
QString DesignedValue(int index) {
  return index == 2 ? QStringLiteral("22050") : index == 4 ? QStringLiteral("40") : QStringLiteral("8192");
}

// The grid's columns: the left column's boxes (indented ones one column in),
// then the middle column, then the frame with the two dialog buttons.
enum Column { kLeft = 0, kLeftIndented = 1, kLeftValue = 2, kMiddle = 4, kMiddleValue = 5, kFrame = 7 };
// The left column's row of the first front-end switch, under the sound options.
constexpr int kFirstSwitchRow = 7;
constexpr int kRows = kFirstSwitchRow + static_cast<int>(std::size(kFrontEndSwitches));

QFont Tahoma() {
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSizeF(8.25);
  return f;
}

QFont Verdana(qreal points, bool bold) {
  QFont f(QStringLiteral("Verdana"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// The little picture at the right end of the title band: an arcade stick.
QPixmap BandPicture() {
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 56));
  p.drawRoundedRect(QRectF(4, 28, 32, 9), 3, 3);
  p.setBrush(QColor(140, 140, 150));
  p.drawRect(QRectF(18.5, 12, 3, 17));
  QRadialGradient ball(QPointF(17, 8), 9);
  ball.setColorAt(0, QColor(255, 140, 140));
  ball.setColorAt(1, QColor(200, 0, 0));
  p.setBrush(ball);
  p.drawEllipse(QPointF(20, 11), 7.5, 7.5);
  p.setBrush(QColor(250, 200, 0));
  p.drawEllipse(QPointF(31, 31), 2.5, 2.5);
  return pixmap;
}

// "Reset to Default"'s presets, on the record: they touch the emulator settings
// only, never the front end's switches.
EmulatorSettings Preset(EmulatorSettings s, int index, bool release05, const QString& romsFolder) {
  s.UseSound = true;
  s.SoundFilterEnable = s.SoundFilterCutoffOn = s.SoundSurroundLiteEnable = false;
  s.SoundSurroundLiteMultiplierOn = s.SoundStereoExciter = false;
  s.UseFastMem = s.UseFastRamLookup = s.CodeBufferSizeOn = s.TropBufferSizeOn = true;
  s.UseInterpreter = index == 1;
  s.DisableSelfModCheck = false;
  // The one geometry box reads "fast" with release 0.5 and "slow" with the others.
  s.Geometry = release05 ? index == 0 : index == 1;
  s.SoundFilterCutoff = QStringLiteral("22050");
  s.SoundSurroundLiteMultiplier = QStringLiteral("40");
  s.CodeBufferSize = QStringLiteral("8192");
  s.TropBufferSize = QStringLiteral("8192");
  s.RomsDirectory = romsFolder;
  return s;
}

}  // namespace

formConfig::formConfig(const DialogContext& context, SetupHost& host)
    // The caption is kept word for word, odd as it is: users know the dialog by it.
    : ConfigDialog(context, ConfigFile::Emulator, &ReadEmulatorSettingsFile, QStringLiteral("formConfig"),
                   QStringLiteral("Disable Self-Modifer Check")),
      host_(host) {
  setFont(Tahoma());
  BuildControls();
  BindControls();
  Open();
}

formConfig::~formConfig() = default;

void formConfig::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // The white title band.
  auto* band = new QWidget(this);
  band->setObjectName(QStringLiteral("band"));
  band->setAutoFillBackground(true);
  QPalette white = band->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  band->setPalette(white);
  auto* bandRow = new QHBoxLayout(band);
  bandRow->setContentsMargins(12, 6, 10, 6);
  auto* title = NewLabel(QStringLiteral("lblTitle"), QStringLiteral("VeXa Setup"), band);
  title->setFont(Verdana(24, false));
  auto* picture = new QLabel(band);
  picture->setObjectName(QStringLiteral("imgBand"));
  picture->setPixmap(BandPicture());
  bandRow->addWidget(title);
  bandRow->addStretch();
  bandRow->addWidget(picture);
  root->addWidget(band);
  root->addWidget(NewRule(QStringLiteral("Line1"), this));

  auto* body = new QVBoxLayout();
  body->setContentsMargins(10, 8, 10, 10);
  body->setSpacing(6);
  root->addLayout(body);

  // The emulator's options; the front end's switches follow as declared.
  static const char* const kCaptions[] = {
      "Use Sound",          "Filter Enable",       "Filter Cutoff:",     "Surround Lite Enable",
      "Surround Lite Multiplier:", "Stereo Exciter", "Use Fast Memory",  "Use Fast RAM Lookup",
      "Code Buffer Size:",  "Use Interpreter",     "Use Fast Geometry",  "Trop Buffer Size:",
      "Disable Self-Modifer Check"};
  for (int i = 0; i < static_cast<int>(std::size(kCaptions)); ++i) {
    Check1[i] = new QCheckBox(QString::fromLatin1(kCaptions[i]), this);
    Check1[i]->setObjectName(ControlArrayName("Check1", i));
  }
  for (size_t i = 0; i < std::size(kFrontEndSwitches); ++i) {
    const FrontEndSwitch& declared = kFrontEndSwitches[i];
    switchBoxes_[i] = new QCheckBox(QString(declared.caption), this);
    switchBoxes_[i]->setObjectName(QString(declared.boxName));
    switchBoxes_[i]->setToolTip(QString(declared.toolTip));
  }
  // Those of them that belong to the control array, and the joystick's.
  for (int i : {13, 14, 15}) Check1[i] = findChild<QCheckBox*>(ControlArrayName("Check1", i));
  chkJoystick = findChild<QCheckBox*>(QStringLiteral("chkJoystick"));
  for (int i : {0, 6, 7, 8, 10, 11}) Check1[i]->setChecked(true);
  for (int i : kValueBoxes) {
    Text1[i] = new DigitBox(DesignedValue(i), this, TypedLimit(i));
    Text1[i]->setObjectName(ControlArrayName("Text1", i));
    // Read by screen readers after the check box beside it, without its colon.
    Text1[i]->setAccessibleName(QString::fromLatin1(kCaptions[i]).remove(QLatin1Char(':')));
    Text1[i]->setFixedWidth(Text1[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
    // Whoever changes the value means it to be written.
    connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Check1[i]->setChecked(true); });
  }
  // The one switch that acts before Accept: the per-game copies follow it at once.
  connect(Check1[14], &QCheckBox::toggled, this, [this](bool on) {
    context_.Switches.UseGameSetting = on ? 1 : 0;
    FrontEndSwitches switches = host_.Switches();
    switches.UseGameSetting = on ? 1 : 0;
    host_.SetSwitches(switches);
  });

  Check3 = new QCheckBox(QStringLiteral("Auto Start Trainer"), this);
  Check3->setObjectName(QStringLiteral("Check3"));
  Check3->hide();

  columns_ = new QGridLayout();
  columns_->setHorizontalSpacing(4);
  columns_->setVerticalSpacing(4);
  columns_->setColumnMinimumWidth(kLeft, 14);
  columns_->setColumnMinimumWidth(kMiddle - 1, 16);
  columns_->setColumnMinimumWidth(kFrame - 1, 16);
  columns_->addWidget(Check1[0], 0, kLeft, 1, 3);
  columns_->addWidget(Check1[1], 1, kLeftIndented, 1, 2);
  columns_->addWidget(Check1[2], 2, kLeftIndented);
  columns_->addWidget(Text1[2], 2, kLeftValue);
  columns_->addWidget(Check1[3], 3, kLeftIndented, 1, 2);
  columns_->addWidget(Check1[4], 4, kLeftIndented);
  columns_->addWidget(Text1[4], 4, kLeftValue);
  columns_->addWidget(Check1[5], 5, kLeftIndented, 1, 2);
  columns_->setRowMinimumHeight(kFirstSwitchRow - 1, 6);
  for (size_t i = 0; i < switchBoxes_.size(); ++i) {
    columns_->addWidget(switchBoxes_[i], kFirstSwitchRow + static_cast<int>(i), kLeft, 1, 3);
  }

  columns_->addWidget(Check1[6], 0, kMiddle, 1, 2);
  columns_->addWidget(Check1[7], 1, kMiddle, 1, 2);
  columns_->addWidget(Check3, 1, kMiddle, 1, 2);  // shares the row: only one of them is ever shown
  columns_->addWidget(Check1[8], 2, kMiddle);
  columns_->addWidget(Text1[8], 2, kMiddleValue);
  columns_->addWidget(Check1[9], 3, kMiddle, 1, 2);
  columns_->addWidget(Check1[10], 4, kMiddle, 1, 2);
  columns_->addWidget(Check1[11], 5, kMiddle);
  columns_->addWidget(Text1[11], 5, kMiddleValue);
  columns_->addWidget(Check1[12], 6, kMiddle, 1, 2);

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("fraButtons"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  auto* frameColumn = new QVBoxLayout(frame);
  frameColumn->setContentsMargins(8, 8, 8, 8);
  btnVideo = NewButton(QStringLiteral("btnVideo"), QStringLiteral("Video"), frame);
  btnController = NewButton(QStringLiteral("btnController"), QStringLiteral("Controller"), frame);
  for (QPushButton* b : {btnVideo, btnController}) {
    b->setFont(Verdana(8.25, true));
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; }"));
    b->setMinimumWidth(90);
    frameColumn->addWidget(b);
  }
  columns_->addWidget(frame, 0, kFrame, kRows, 1, Qt::AlignTop);
  columns_->setColumnStretch(kFrame - 1, 1);
  body->addLayout(columns_);

  Label1 = NewLabel(QStringLiteral("Label1"), QStringLiteral("&Roms directory:"), this);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  txtPath = new QLineEdit(this);
  txtPath->setObjectName(QStringLiteral("txtPath"));
  txtPath->installEventFilter(this);
  Label1->setBuddy(txtPath);
  Command3 = NewButton(QStringLiteral("Command3"), QStringLiteral("..."), this);
  Command3->setFixedSize(26, txtPath->sizeHint().height());
  auto* pathRow = new QHBoxLayout();
  pathRow->setSpacing(2);
  pathRow->addWidget(txtPath, 1);
  pathRow->addWidget(Command3);
  body->addSpacing(4);
  body->addWidget(Label1);
  body->addLayout(pathRow);

  Check2 = new QCheckBox(QStringLiteral("&List Only Available Roms"), this);
  Check2->setObjectName(QStringLiteral("Check2"));
  Check2->setChecked(true);
  body->addWidget(Check2);
  body->addWidget(NewRule(QStringLiteral("Line2"), this));

  Command4 = NewButton(QStringLiteral("Command4"), QStringLiteral("Reset to Default"), this);
  Command1 = NewButton(QStringLiteral("Command1"), QStringLiteral("Accept"), this);
  // Enter presses the focused push button, and "Accept" from anywhere else.
  Command1->setDefault(true);
  Command2 = NewButton(QStringLiteral("Command2"), QStringLiteral("Cancel"), this);
  for (QPushButton* b : {Command4, Command1, Command2}) b->setMinimumWidth(80);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(Command4);
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  body->addLayout(buttons);

  mnuDefaults = new QMenu(this);
  mnuDefaults->setObjectName(QStringLiteral("mnuDefaults"));
  mnuDefault[0] = mnuDefaults->addAction(QStringLiteral("Use Default Settings"));
  mnuDefault[1] = mnuDefaults->addAction(QStringLiteral("Strider 2 (USA) Settings"));
  for (int i = 0; i < 2; ++i) {
    mnuDefault[i]->setObjectName(ControlArrayName("mnuDefault", i));
    connect(mnuDefault[i], &QAction::triggered, this, [this, i] { ApplyPreset(i); });
  }

  connect(Command3, &QPushButton::clicked, this, &formConfig::PickRomsFolder);
  connect(Command4, &QPushButton::clicked, this, &formConfig::ResetToDefault);
  ConnectAcceptCancel(Command1, Command2);
  connect(btnVideo, &QPushButton::clicked, this, [this] { host_.ShowVideoDialog(); });
  connect(btnController, &QPushButton::clicked, this, [this] { host_.ShowControllerDialog(); });
}

void formConfig::SetTabOrder() {
  // Down each column as it is seen, each value box after its check box.
  const bool slowGeometryOnTop = context_.VexaVer != u"0.5";
  std::vector<QWidget*> order = {Check1[0], Check1[1], Check1[2], Text1[2], Check1[3], Check1[4], Text1[4],
                                 Check1[5]};
  order.insert(order.end(), switchBoxes_.begin(), switchBoxes_.end());
  if (slowGeometryOnTop) order.push_back(Check1[10]);
  order.insert(order.end(), {Check1[6], Check1[7], Check3, Check1[8], Text1[8], Check1[9]});
  if (!slowGeometryOnTop) order.push_back(Check1[10]);
  order.insert(order.end(), {Check1[11], Text1[11], Check1[12], btnVideo, btnController, txtPath, Command3, Check2,
                             Command4, Command1, Command2});
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void formConfig::BindControls() {
  using S = EmulatorSettings;
  // Boxes before texts: showing a record sets the switches first, and a text it
  // then changes ticks its box, the same as a change by hand.
  fields_ = {
      BindSwitch(Check1[0], &S::UseSound),
      BindSwitch(Check1[1], &S::SoundFilterEnable),
      BindSwitch(Check1[2], &S::SoundFilterCutoffOn),
      BindSwitch(Check1[3], &S::SoundSurroundLiteEnable),
      BindSwitch(Check1[4], &S::SoundSurroundLiteMultiplierOn),
      BindSwitch(Check1[5], &S::SoundStereoExciter),
      BindSwitch(Check1[6], &S::UseFastMem),
      BindSwitch(Check1[7], &S::UseFastRamLookup),
      BindSwitch(Check1[8], &S::CodeBufferSizeOn),
      BindSwitch(Check1[9], &S::UseInterpreter),
      BindSwitch(Check1[10], &S::Geometry),
      BindSwitch(Check1[11], &S::TropBufferSizeOn),
      BindSwitch(Check1[12], &S::DisableSelfModCheck),
      BindText(Text1[2], &S::SoundFilterCutoff, OnShow::AsEdit),
      BindText(Text1[4], &S::SoundSurroundLiteMultiplier, OnShow::AsEdit),
      BindText(Text1[8], &S::CodeBufferSize, OnShow::AsEdit),
      BindText(Text1[11], &S::TropBufferSize, OnShow::AsEdit),
      BindText(txtPath, &S::RomsDirectory),
      // The file goes back in the encoding it came in: its folder names are bytes the emulator looks up.
      BindKept(&S::Encoding),
  };
  for (size_t i = 0; i < switchBoxes_.size(); ++i) {
    switchFields_.push_back(BindSwitch(switchBoxes_[i], kFrontEndSwitches[i].field));
  }
}

void formConfig::PrepareOpening() {
  appPath_ = context_.AppPath;
  txtPath->setText(appPath_ + QStringLiteral("roms"));

  if (context_.VexaVer != u"0.5") {
    for (int i = 6; i <= 12; ++i) Check1[i]->hide();
    Text1[8]->hide();
    Text1[11]->hide();
    Check1[10]->setChecked(false);
    Check1[10]->setText(QStringLiteral("Use Slow Geometry"));
    columns_->removeWidget(Check1[10]);
    columns_->addWidget(Check1[10], 0, kMiddle, 1, 2);
    Check1[10]->show();
  }
  SetTabOrder();
}

void formConfig::FinishOpening() {
  // Shown quietly: the record is the host's own, so the per-game box's at-once
  // effect would change nothing.
  ShowRecord(switchFields_, host_.Switches());

  // 0 clears, 1 ticks; a value that is no state of a two-state box leaves it as designed.
  auto showSetting = [this](QCheckBox* box, const SettingKey& key) {
    const auto n = ReadNumber(*context_.Settings, key);
    if (!n) return;
    if (*n == 0) box->setChecked(false);
    else if (*n == 1) box->setChecked(true);
  };
  showSetting(Check2, kListAvailableGames);
  showSetting(Check3, kStartTrainer);

  if (FileExists(appPath_ + kTrainer) && context_.VexaVer == u"0.9") Check3->show();
}

// Check1(14) has already set UseGameSetting, so the per-game copy follows the box.
bool formConfig::Save(const QString& path, const EmulatorSettings& s, const QDateTime& now, QString* error) {
  return SaveEmulatorSettings(path, s, context_.VexaVer, now, error);
}

void formConfig::AfterSaving(bool silent) {
  SettingsStore& settings = *context_.Settings;
  WriteOn(settings, kListAvailableGames, Check2->isChecked());
  WriteOn(settings, kStartTrainer, Check3->isChecked());
  // Said at once, not only when the front end closes (or never, after a crash).
  if (QString error; !settings.Sync(&error) && !silent) {
    QMessageBox::information(
        this, QString(kProgramTitle),
        error + QStringLiteral("\nThe choices stay in effect, and the front end tries again to save them when it closes."));
  }

  host_.SetSwitches(TakeRecord(switchFields_, host_.Switches()));
}

void formConfig::ApplyPreset(int index) {
  ShowSettings(Preset(Settings(), index, context_.VexaVer == u"0.5", ShortPathOf(appPath_ + QStringLiteral("roms"))));
}

void formConfig::ResetToDefault() {
  ApplyPreset(0);
  // Dismissing the menu leaves the defaults applied.
  mnuDefaults->exec(Command4->mapToGlobal(QPoint(0, Command4->height())));
}

QString formConfig::BrowseFolder(const QString& prompt) {
  // Opens where the roms are now, else in the emulator folder.
  QString start = txtPath->text();
  if (!QFileInfo(start).isDir()) start = appPath_;
  const QString folder = QFileDialog::getExistingDirectory(this, prompt, start, QFileDialog::ShowDirsOnly);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
  return QDir::toNativeSeparators(folder);
}

void formConfig::PickRomsFolder() {
  const QString folder = BrowseFolder(QStringLiteral("Select the desired folder:"));
  if (!folder.isEmpty()) txtPath->setText(ShortPathOf(folder));
}

bool formConfig::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtPath && event->type() == QEvent::FocusIn) {
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, txtPath, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vexa
