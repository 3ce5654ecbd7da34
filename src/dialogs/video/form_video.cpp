/*
 * Builds the dialog for the Direct3D and OpenGL renderer settings over a RendererSettings record.
 * The constructor creates the controls, lays them out in two columns over a button row, pairs each
 * with a record field, connects the handlers, then opens. Most option boxes sit beside a list or
 * text box, and choosing an item or typing a value ticks that box. SelectColorDepth keeps the two
 * colour-depth buttons acting as a pair, and the preset list writes its numbers into the width and
 * height boxes. ChooseDesignedItems sets the lists' starting choices for both opening and Reset to
 * Default.
 */
#include "dialogs/video/form_video.h"

#include "common/numbers.h"
#include "widgets/screen_reader_name.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexa {

namespace {

// Each preset reads as "width x height". The Combo1 handler takes the width from the text's start
// and the height from its last four characters: "1280 x 1024" gives "1024", and "640 x 480" gives
// " 480". Every entry must keep that shape.
const QStringList kPresets = {QStringLiteral("320 x 240"), QStringLiteral("512 x 384"), QStringLiteral("640 x 480"),
                              QStringLiteral("800 x 600"), QStringLiteral("1024 x 768"), QStringLiteral("1280 x 1024")};

}  // namespace

// The steps run in this order because binding, layout and handlers all use the pointers that
// BuildControls fills.
formVideo::formVideo(const DialogContext& context)
    : ConfigDialog(context, ConfigFile::Renderer, &ReadRendererSettingsFile, QStringLiteral("formVideo"),
                   QStringLiteral("Texture Filtering")) {
  BuildControls();
  LayOutControls();
  BindFields();
  ConnectHandlers();
  Open();
}

formVideo::~formVideo() = default;

void formVideo::BuildControls() {
  // Created in tab order: the left column, the right column, then the buttons.
  const auto check = [this](int index, const char* caption, bool ticked) {
    Check1[index] = NewCheck("Check1", index, caption, ticked, this);
  };
  // Text boxes take Check1's naming scheme by index; index 1 is never created.
  const auto text = [this](int index, const char* value) {
    Text1[index] = new DigitBox(QString::fromLatin1(value), this);
    Text1[index]->setObjectName(ControlArrayName("Text1", index));
  };
  // Shared items for the three lists that offer 0, 1 and 2.
  const QStringList zeroToTwo = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};

  // The indexes are out of order because each names a fixed field in BindFields; only the order of
  // the calls follows the columns.
  check(1, "Display FPS", true);
  check(0, "Auto frame rate", true);
  check(4, "Frame skip", false);
  check(5, "Frame limit", true);
  check(8, "Frame Rate:", false);
  // Text1[0] belongs to Check1[8], "Frame Rate:", and its typed value ticks that box.
  text(0, "100");
  check(11, "Texture Filtering", false);
  cmbFiltering = NewList(QStringLiteral("cmbFiltering"),
                         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, this);
  check(9, "Texture quality:", false);
  cmbTextureType = NewList(QStringLiteral("cmbTextureType"),
                           {QStringLiteral("Default"), QStringLiteral("4 bit"), QStringLiteral("5bit"), QStringLiteral("8bit")},
                           this);
  check(10, "Texture Caching", false);
  cmbCaching = NewList(QStringLiteral("cmbCaching"), zeroToTwo, this);
  check(12, "Enable Renderer Keys", true);

  check(2, "Full Screen", false);
  check(6, "Window Size:", false);
  Label1[2] = NewLabel(ControlArrayName("Label1", 2), QStringLiteral("Width"), this);
  text(2, "640");
  Label1[3] = NewLabel(ControlArrayName("Label1", 3), QStringLiteral("Height"), this);
  text(3, "480");
  Label2 = NewLabel(QStringLiteral("Label2"), QStringLiteral("Preset:"), this);
  Combo1 = NewList(QStringLiteral("Combo1"), kPresets, this);
  check(3, "Dithering", false);
  Label3 = NewLabel(QStringLiteral("Label3"), QStringLiteral("Desktop Color Depth:"), this);
  // A 7-point font for captions drawn inside buttons that are fixed at 30 by 22 pixels.
  const QFont small(QStringLiteral("Arial"), 7);
  for (int i = 0; i < 2; ++i) {
    Option1[i] = NewButton(ControlArrayName("Option1", i), i == 0 ? QStringLiteral("16") : QStringLiteral("32"), this);
    Option1[i]->setFont(small);
    // The buttons are checkable but not grouped, so SelectColorDepth has to clear the other one
    // itself.
    Option1[i]->setCheckable(true);
    Option1[i]->setAutoDefault(false);  // Enter on them still accepts the dialog
    Option1[i]->setFixedSize(30, 22);
  }
  // Starts on 32 (option 1) until a record is loaded.
  SelectColorDepth(1);
  Label4 = NewLabel(QStringLiteral("Label4"), QStringLiteral("Turn Display:"), this);
  cmbTurnDisplay = NewList(QStringLiteral("cmbTurnDisplay"), zeroToTwo, this);
  Label5 = NewLabel(QStringLiteral("Label5"), QStringLiteral("Blending:"), this);
  cmbBlending = NewList(QStringLiteral("cmbBlending"), zeroToTwo, this);
  check(7, "Scan Lines:", false);
  cmbScanLines = NewList(QStringLiteral("cmbScanLines"),
                         {QStringLiteral("none"), QStringLiteral("black"), QStringLiteral("bright")}, this);

  Frame1 = NewRule(QStringLiteral("Frame1"), this);
  Command3 = NewButton(QStringLiteral("Command3"), QStringLiteral("Reset to Default"), this);
  Command1 = NewButton(QStringLiteral("Command1"), QStringLiteral("Accept"), this);
  Command2 = NewButton(QStringLiteral("Command2"), QStringLiteral("Cancel"), this);
  Command1->setDefault(true);

  // What screen readers call the value controls: the label or check box beside each.
  SetScreenReaderName(Text1[0], QStringLiteral("Frame Rate"));
  SetScreenReaderName(cmbFiltering, QStringLiteral("Texture Filtering"));
  SetScreenReaderName(cmbTextureType, QStringLiteral("Texture quality"));
  SetScreenReaderName(cmbCaching, QStringLiteral("Texture Caching"));
  SetScreenReaderName(cmbScanLines, QStringLiteral("Scan Lines"));
  // The buddies tie each caption to the control it names, so assistive tools can call the control
  // by it.
  Label1[2]->setBuddy(Text1[2]);
  Label1[3]->setBuddy(Text1[3]);
  Label2->setBuddy(Combo1);
  Label4->setBuddy(cmbTurnDisplay);
  Label5->setBuddy(cmbBlending);
  // The captions are bare numbers, so each button gets a fuller name, such as "Desktop Color Depth
  // 16".
  for (int i = 0; i < 2; ++i) Option1[i]->setAccessibleName(QStringLiteral("Desktop Color Depth ") + Option1[i]->text());
}

void formVideo::LayOutControls() {
  auto* left = new QGridLayout;
  // Column 1 holds the values; the 70-pixel minimum keeps the narrow lists and boxes lined up.
  left->setColumnMinimumWidth(1, 70);
  int row = 0;
  // The plain options span both columns in the order 1, 0, 4, 5, matching the order they were
  // created in.
  for (int i : {1, 0, 4, 5}) left->addWidget(Check1[i], row++, 0, 1, 2);
  left->addWidget(Check1[8], row, 0);
  left->addWidget(Text1[0], row++, 1, Qt::AlignLeft);
  left->addWidget(Check1[11], row, 0);
  left->addWidget(cmbFiltering, row++, 1);
  left->addWidget(Check1[9], row, 0);
  left->addWidget(cmbTextureType, row++, 1);
  left->addWidget(Check1[10], row, 0);
  left->addWidget(cmbCaching, row++, 1);
  left->addWidget(Check1[12], row++, 0, 1, 2);
  // A stretching row after the last one takes spare height, keeping the rows packed at the top.
  left->setRowStretch(row, 1);

  auto* size = new QHBoxLayout;
  // The 20-pixel left margin sets the width, height and preset rows in under "Window Size:".
  size->setContentsMargins(20, 0, 0, 0);
  size->addWidget(Label1[2]);
  size->addWidget(Text1[2]);
  size->addSpacing(8);
  size->addWidget(Label1[3]);
  size->addWidget(Text1[3]);
  size->addStretch(1);
  auto* preset = new QHBoxLayout;
  preset->setContentsMargins(20, 0, 0, 0);
  preset->addWidget(Label2);
  // Stretch factor 1 lets the preset list take the row's spare width.
  preset->addWidget(Combo1, 1);
  auto* depth = new QHBoxLayout;
  depth->setSpacing(2);
  depth->addWidget(Option1[0]);
  depth->addWidget(Option1[1]);
  depth->addStretch(1);

  auto* right = new QGridLayout;
  right->setColumnMinimumWidth(1, 70);
  row = 0;
  right->addWidget(Check1[2], row++, 0, 1, 2);
  right->addWidget(Check1[6], row++, 0, 1, 2);
  // The nested rows span both columns, like the full-width check boxes.
  right->addLayout(size, row++, 0, 1, 2);
  right->addLayout(preset, row++, 0, 1, 2);
  right->addWidget(Check1[3], row++, 0, 1, 2);
  right->addWidget(Label3, row, 0);
  // The button pair sits in column 1, like the other values beside their labels.
  right->addLayout(depth, row++, 1);
  right->addWidget(Label4, row, 0);
  right->addWidget(cmbTurnDisplay, row++, 1);
  right->addWidget(Label5, row, 0);
  right->addWidget(cmbBlending, row++, 1);
  right->addWidget(Check1[7], row, 0);
  right->addWidget(cmbScanLines, row++, 1);
  right->setRowStretch(row, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addSpacing(16);
  columns->addLayout(right);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command3);
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);

  auto* all = new QVBoxLayout(this);
  all->addLayout(columns);
  all->addWidget(Frame1);
  all->addLayout(buttons);
}

void formVideo::BindFields() {
  using R = RendererSettings;
  // One inline pair maps both colour-depth buttons to ColorDepth. Load picks 16 only for exactly
  // 16, so any other stored value, such as 24 or 0, shows as 32; store writes only 16 or 32.
  fields_ = {
      BindCheckState(Check1[0], &R::FramerateDetection),
      BindCheckState(Check1[1], &R::ShowFPS),
      BindCheckState(Check1[2], &R::FullScreen),
      BindCheckState(Check1[3], &R::Dithering),
      BindCheckState(Check1[4], &R::FrameSkipping),
      BindCheckState(Check1[5], &R::FrameLimitation),
      BindSwitch(Check1[6], &R::WindowSizeOn),
      BindSwitch(Check1[7], &R::ScanLinesOn),
      BindSwitch(Check1[8], &R::FramerateManualOn),
      BindSwitch(Check1[9], &R::TextureTypeOn),
      BindSwitch(Check1[10], &R::TextureCachingOn),
      BindSwitch(Check1[11], &R::FilteringOn),
      BindCheckState(Check1[12], &R::EnableKeys),
      BindText(Text1[0], &R::FramerateManual),
      BindText(Text1[2], &R::XSize),
      BindText(Text1[3], &R::YSize),
      BindIndex(cmbFiltering, &R::Filtering),
      BindIndex(cmbTextureType, &R::TextureType),
      BindIndex(cmbCaching, &R::TextureCaching),
      BindIndex(cmbTurnDisplay, &R::TurnDisplay),
      BindIndex(cmbBlending, &R::Blending),
      BindIndex(cmbScanLines, &R::ScanLines),
      {[this](const R& r) { SelectColorDepth(r.ColorDepth == 16 ? 0 : 1); },
       [this](R& r) { r.ColorDepth = Option1[0]->isChecked() ? 16 : 32; }},
      // The file goes back in the encoding it came in.
      BindKept(&R::Encoding),
  };
}

void formVideo::ConnectHandlers() {
  // The box is the connection's context object, so the connection ends when the box is destroyed.
  const auto ticks = [](QComboBox* list, QCheckBox* box) {
    connect(list, &QComboBox::activated, box, [box] { box->setChecked(true); });
  };
  // The pairs follow the rows: Filtering with box 11, quality with 9, scan lines with 7 and
  // caching with 10.
  ticks(cmbFiltering, Check1[11]);
  ticks(cmbTextureType, Check1[9]);
  ticks(cmbScanLines, Check1[7]);
  ticks(cmbCaching, Check1[10]);
  // Picking a preset ticks "Window Size:" first, even for a negative index.
  connect(Combo1, &QComboBox::activated, this, [this](int index) {
    Check1[6]->setChecked(true);
    // A negative index has no item text; returning keeps the size boxes as they were.
    if (index < 0) return;
    const QString preset = Combo1->itemText(index);
    // The width is the leading number of the whole text, and the height the leading number of its
    // last four characters.
    Text1[2]->setValue(NumberText(LeadingNumber(preset)));
    Text1[3]->setValue(NumberText(LeadingNumber(preset.right(4))));
  });
  for (int i : {0, 1}) {
    // A click checks this button and clears the other. This holds even for a click on the button
    // already checked, which the click itself would have unchecked.
    connect(Option1[i], &QPushButton::clicked, this, [this, i] { SelectColorDepth(i); });
  }
  // A value typed in is meant to be written: it ticks its box.
  for (int i : {2, 3}) {
    // Editing the width or height ticks "Window Size:", as choosing a preset does.
    connect(Text1[i], &QLineEdit::textChanged, Check1[6], [this] { Check1[6]->setChecked(true); });
  }
  // Editing Text1[0] ticks "Frame Rate:" (Check1[8]).
  connect(Text1[0], &QLineEdit::textChanged, Check1[8], [this] { Check1[8]->setChecked(true); });
  connect(Command3, &QPushButton::clicked, this, &formVideo::ResetToDefault);
  ConnectAcceptCancel(Command1, Command2);
}

void formVideo::SelectColorDepth(int option) {
  // One of the two is always selected; each is a tab stop of its own.
  Option1[option]->setChecked(true);
  // option must be 0 or 1; 1 - option gives the other button, so option 0 clears Option1[1].
  Option1[1 - option]->setChecked(false);
}

void formVideo::ChooseDesignedItems() {
  // Index 2 is "640 x 480", which matches the size boxes' 640 and 480 defaults.
  ChooseItem(Combo1, 2);
  ChooseItem(cmbBlending, 0);
  ChooseItem(cmbCaching, 0);
  ChooseItem(cmbFiltering, 0);
  ChooseItem(cmbScanLines, 0);
  // Index 3 is "8bit".
  ChooseItem(cmbTextureType, 3);
  ChooseItem(cmbTurnDisplay, 0);
}

// Only the lists' starting choices happen here, since each box got its designed tick when it was
// created.
void formVideo::PrepareOpening() { ChooseDesignedItems(); }

void formVideo::ResetToDefault() {
  // Ticks all 13 boxes, then clears Full Screen, Dithering, Frame skip and Scan Lines, so "Window
  // Size:" and the other value boxes end up ticked.
  for (QCheckBox* box : Check1) box->setChecked(true);
  for (int i : {2, 3, 4, 7}) Check1[i]->setChecked(false);
  Text1[2]->setValue(QStringLiteral("640"));
  Text1[3]->setValue(QStringLiteral("480"));
  // Puts Combo1 back on "640 x 480", which agrees with the sizes just set.
  ChooseDesignedItems();
  // The colour depth goes back to 32.
  SelectColorDepth(1);
  // The frame rate gets its default too, as "Frame Rate:" has just been ticked.
  Text1[0]->setValue(QStringLiteral("100"));
}

bool formVideo::Save(const QString& path, const RendererSettings& settings, const QDateTime& now, QString* error) {
  // Passes the write straight to SaveRendererSettings.
  return SaveRendererSettings(path, settings, now, error);
}

}  // namespace vexa
