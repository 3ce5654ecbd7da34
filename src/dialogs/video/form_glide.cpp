/*
 * Builds the dialog for the Glide renderer's settings, which edits a GlideRendererSettings record.
 * The constructor runs five steps in a fixed order: it creates the controls, places them on a grid
 * over a button row, pairs each control with a record field, connects the handlers, then opens.
 * Each pair in fields_ has a load half that shows a field's value in its control and a store half
 * that writes the control's state back into the record. The five toggle-key lists are filled in
 * PrepareOpening, so their codes can only be matched once that has run. Save hands the collected
 * record to SaveGlideRendererSettings.
 */
#include "dialogs/video/form_glide.h"

#include "widgets/screen_reader_name.h"
#include "core/video/toggle_keys.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace vexa {

namespace {

// Position in the GlideResolutionSizes() list that opening and Reset to Default choose, so
// reordering that list means changing this number too.
constexpr int k1024x768 = 12;

// A code carried by the list's entries: the first entry with the code is chosen,
// else the first entry; nothing chosen counts as code 0.
template <class Record>
FieldBinding<Record> BindCode(QComboBox* list, int Record::*field) {
  return {[=](const Record& r) {
            // findData gives -1 when no entry carries the record's code, for example a code read
            // from the file that ToggleKeys() does not list; the list then falls back to its first
            // entry.
            const int at = list->findData(r.*field);
            // Blocks the list's signals while the index is set, so no handler connected to them
            // runs for a load.
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(at >= 0 ? at : 0);
          },
          [=](Record& r) {
            // currentData is invalid when the list has no current entry (index -1, as in an empty
            // list) or the entry carries no data.
            const QVariant code = list->currentData();
            r.*field = code.isValid() ? code.toInt() : 0;
          }};
}

// Whether some controls are shown at all.
template <class Record>
FieldBinding<Record> BindShown(std::initializer_list<QWidget*> controls, bool Record::*field) {
  // Copied into a vector because the initializer_list's backing array ends with the call, while
  // the lambdas keep using the controls long after.
  const std::vector<QWidget*> all(controls);
  // Load shows or hides every control together; store reads only the first control's isHidden, so
  // the list must hold at least one control. isHidden is used because isVisible is false whenever
  // the dialog itself is not on screen.
  return {[=](const Record& r) {
            for (QWidget* w : all) w->setVisible(r.*field);
          },
          [=](Record& r) { r.*field = !all.front()->isHidden(); }};
}

}  // namespace

// BindFields and ConnectHandlers use the pointers BuildControls fills, and LayOutControls places
// them, so the steps cannot be reordered; Open runs after every control, pair and handler exists.
formGlide::formGlide(const DialogContext& context)
    : ConfigDialog(context, ConfigFile::GlideRenderer, &ReadGlideRendererSettingsFile, QStringLiteral("formGlide"),
                   QStringLiteral("Glide Video Configuration")) {
  BuildControls();
  LayOutControls();
  BindFields();
  ConnectHandlers();
  Open();
}

formGlide::~formGlide() = default;

void formGlide::BuildControls() {
  // Created in tab order: each row's box and list, then the key lists, then the buttons.
  const auto check = [this](int index, const char* caption, bool ticked) {
    Check1[index] = NewCheck("Check1", index, caption, ticked, this);
  };

  check(0, "Resolution:", true);
  cmbResolution = NewList(QStringLiteral("cmbResolution"), GlideResolutionSizes(), this);
  check(1, "Filtering:", true);
  cmbFiltering = NewList(QStringLiteral("cmbFiltering"),
                         {QStringLiteral("No filtering"), QStringLiteral("Bilinear filtering"),
                          QStringLiteral("Bilinear filtering, not sprites")},
                         this);
  check(2, "Show FPS", true);
  check(3, "Frame Skipping", false);
  check(4, "Frame Limitation", true);
  check(5, "Frame Rate Detection", true);
  check(6, "Frame Rate Manual:", true);
  // The box goes at index 6 to match Check1[6], "Frame Rate Manual:", whose grid row it shares.
  Text1[6] = new DigitBox(QStringLiteral("100"), this);
  Text1[6]->setObjectName(ControlArrayName("Text1", 6));
  check(7, "Off Screen Drawing:", false);
  cmbOffScreenDrawing = NewList(QStringLiteral("cmbOffScreenDrawing"),
                                {QStringLiteral("None"), QStringLiteral("Basic"), QStringLiteral("Extra"),
                                 QStringLiteral("Extra+FBR"), QStringLiteral("Full")},
                                this);
  // The off-screen row starts hidden; BindShown shows it when a loaded record has
  // OffScreenDrawingShown set, and writes back whether Check1[7] is still hidden.
  Check1[7]->hide();
  cmbOffScreenDrawing->hide();

  Label1 = NewLabel(QStringLiteral("Label1"), QStringLiteral("Toggle Keys:"), this);
  // Indexes 1 to 5 match Check1[1..5], the settings each key toggles, from Filtering to Frame Rate
  // Detection; cmbKey[0] is never created. The lists start empty until PrepareOpening fills them.
  for (int i = 1; i <= 5; ++i) {
    cmbKey[i] = NewList(ControlArrayName("cmbKey", i), {}, this);
  }

  Frame1 = NewRule(QStringLiteral("Frame1"), this);
  Command3 = NewButton(QStringLiteral("Command3"), QStringLiteral("Reset to Default"), this);
  Command1 = NewButton(QStringLiteral("Command1"), QStringLiteral("Accept"), this);
  Command2 = NewButton(QStringLiteral("Command2"), QStringLiteral("Cancel"), this);
  Command1->setDefault(true);

  // What screen readers call the value controls: the check box beside each,
  // and for a key list the setting it toggles.
  SetScreenReaderName(cmbResolution, QStringLiteral("Resolution"));
  SetScreenReaderName(cmbFiltering, QStringLiteral("Filtering"));
  SetScreenReaderName(Text1[6], QStringLiteral("Frame Rate Manual"));
  SetScreenReaderName(cmbOffScreenDrawing, QStringLiteral("Off Screen Drawing"));
  for (int i = 1; i <= 5; ++i) {
    // For example, Check1[1]'s "Filtering:" gives "Toggle key: Filtering"; remove acts on the copy
    // that text() returns, so the caption keeps its colon.
    SetScreenReaderName(cmbKey[i], QStringLiteral("Toggle key: ") + Check1[i]->text().remove(QLatin1Char(':')));
  }
}

void formGlide::LayOutControls() {
  auto* grid = new QGridLayout;
  // Column 2 stays empty and acts as a 16-pixel gap between the value controls and the key lists.
  grid->setColumnMinimumWidth(2, 16);
  // The check boxes fill column 0 on rows 0 to 7, so each row number equals its Check1 index.
  for (int i = 0; i <= 7; ++i) grid->addWidget(Check1[i], i, 0);
  grid->addWidget(cmbResolution, 0, 1);
  grid->addWidget(cmbFiltering, 1, 1);
  // AlignLeft keeps the digit box at its own width instead of stretching it across the column.
  grid->addWidget(Text1[6], 6, 1, Qt::AlignLeft);
  grid->addWidget(cmbOffScreenDrawing, 7, 1);
  // The key lists stand on the rows of the settings they toggle.
  grid->addWidget(Label1, 0, 3);
  // Row 0 holds the label instead, since Resolution has no key list.
  for (int i = 1; i <= 5; ++i) grid->addWidget(cmbKey[i], i, 3);
  // The empty stretching row 8 takes any extra height, keeping rows 0 to 7 packed at the top.
  grid->setRowStretch(8, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command3);
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);

  // Giving this makes the vertical layout the dialog's own; the grid and the button row join it as
  // they are added.
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addWidget(Frame1);
  all->addLayout(buttons);
}

void formGlide::BindFields() {
  using R = GlideRendererSettings;
  // Boxes that have a value beside them (Check1[0], [1], [6] and [7]) go through BindSwitch to a
  // separate ...On field, while the four plain options go through BindCheckState.
  fields_ = {
      BindSwitch(Check1[0], &R::ResolutionOn),
      BindIndex(cmbResolution, &R::Resolution),
      BindSwitch(Check1[1], &R::FilteringOn),
      BindIndex(cmbFiltering, &R::Filtering),
      BindCheckState(Check1[2], &R::ShowFPS),
      BindCheckState(Check1[3], &R::FrameSkipping),
      BindCheckState(Check1[4], &R::FrameLimitation),
      BindCheckState(Check1[5], &R::FramerateDetection),
      BindSwitch(Check1[6], &R::FramerateManualOn),
      BindText(Text1[6], &R::FramerateManual),
      BindSwitch(Check1[7], &R::OffScreenDrawingOn),
      BindIndex(cmbOffScreenDrawing, &R::OffScreenDrawing),
      BindShown<R>({Check1[7], cmbOffScreenDrawing}, &R::OffScreenDrawingShown),
      BindCode(cmbKey[1], &R::Key_Filtering),
      BindCode(cmbKey[2], &R::Key_ShowFPS),
      BindCode(cmbKey[3], &R::Key_FrameSkipping),
      BindCode(cmbKey[4], &R::Key_FrameLimitation),
      BindCode(cmbKey[5], &R::Key_FramerateDetection),
      // The file goes back in the encoding it came in.
      BindKept(&R::Encoding),
  };
}

void formGlide::ConnectHandlers() {
  // It is connected to activated rather than currentIndexChanged, so setCurrentIndex calls alone
  // do not tick the Resolution box.
  connect(cmbResolution, &QComboBox::activated, Check1[0], [this] { Check1[0]->setChecked(true); });
  // A frame rate typed in is meant to be written: it ticks its box.
  connect(Text1[6], &QLineEdit::textChanged, Check1[6], [this] { Check1[6]->setChecked(true); });
  connect(Command3, &QPushButton::clicked, this, &formGlide::ResetToDefault);
  ConnectAcceptCancel(Command1, Command2);
}

void formGlide::PrepareOpening() {
  for (int i = 1; i <= 5; ++i) {
    // Each list gets the same ToggleKeys() entries, each with its code as item data, which is what
    // BindCode's findData looks up.
    for (const ToggleKey& key : ToggleKeys()) cmbKey[i]->addItem(key.name, key.code);
    ChooseItem(cmbKey[i], 0);
  }
  ChooseItem(cmbResolution, k1024x768);
  // Index 2 is "Bilinear filtering, not sprites".
  ChooseItem(cmbFiltering, 2);
  ChooseItem(cmbOffScreenDrawing, 0);
}

void formGlide::ResetToDefault() {
  // Ticks boxes 0 to 6, then clears Frame Skipping (3). Box 7, the Filtering and off-screen lists
  // and the key lists keep their current state.
  for (int i = 0; i <= 6; ++i) Check1[i]->setChecked(true);
  Check1[3]->setChecked(false);
  ChooseItem(cmbResolution, k1024x768);
  Text1[6]->setValue(QStringLiteral("100"));
}

bool formGlide::Save(const QString& path, const GlideRendererSettings& settings, const QDateTime& now,
                     QString* error) {
  // Passes the write to SaveGlideRendererSettings and returns its result and error unchanged.
  return SaveGlideRendererSettings(path, settings, now, error);
}

}  // namespace vexa
