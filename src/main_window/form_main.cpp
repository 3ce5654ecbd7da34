#include "main_window/form_main.h"

#include "common/settings_store.h"
#include "common/files.h"
#include "common/numbers.h"
#include "dialogs/bezel/form_bezel.h"
#include "widgets/click_label.h"
#include "widgets/screen_reader_name.h"
#include "core/catalogue/emulator.h"
#include "dialogs/rom_check/form_rom_check.h"
#include "core/frontend/frontend_settings.h"
#include "core/launch/launch.h"
#include "core/preview/preview.h"
#include "core/launch/renderer_choice.h"
#include "widgets/pad_navigation.h"
#include "core/preview/preview_pane.h"
#include "platform/platform.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// The selected line is the game that Play starts and shut-down remembers: while
// the list has lines one of them stays selected, whatever clears the selection
// (Ctrl+click, Ctrl+Space, the program).
void KeepOneLineSelected(QListWidget* list) {
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list, [list] {
    if (list->count() == 0 || !list->selectedItems().isEmpty()) return;
    const int row = list->currentRow() >= 0 ? list->currentRow() : 0;
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
  });
}

}  // namespace

formMain::formMain(SettingsStore& settings, Platform& platform, Layout layout, QWidget* parent)
    : QMainWindow(parent),
      preview_(std::make_unique<PreviewPane>([this] { return Image1->size() * Image1->devicePixelRatioF(); })),
      UseGameSetting(switches_.UseGameSetting),
      UseBezel(switches_.UseBezel),
      CloseFrontend(switches_.CloseFrontend),
      UseJoystick(switches_.UseJoystick),
      PreviewPicture(preview_->PreviewPicture),
      ShotList(preview_->ShotList),
      ShotIndex(preview_->ShotIndex),
      tmrImages(preview_->ShowTimer()),
      settings_(settings),
      platform_(platform),
      layout_(layout) {
  setObjectName(QStringLiteral("formMain"));
  setWindowTitle(layout == Layout::Wide ? QStringLiteral("Vexa Front-End 2.2") : QStringLiteral("Vexa Front-End 2.1"));
  // Fixed single border, no maximise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildControls();
  BuildMenus();
  BuildGamesMenu();
  BuildCabinetCommands();
  if (layout_ == Layout::Compact) ArrangeCompact();
  SetInitialSize();
  ConnectRendererOptions();
  ConnectPlay();
  ConnectCommands();
  ConnectPreview();
  ConnectListKeys();
  ConnectPad();
  ConnectGames();
  KeepOneLineSelected(cmbGames);
}

formMain::~formMain() {
  // The preview goes first: it waits for a decode under way, whose result is
  // then dropped with the window.
  preview_.reset();
  // The controls are deleted after this class's part of the object is gone:
  // what they signal on the way (the list losing its lines) must not reach it.
  cmbGames->disconnect(this);
  delete cmbGamesDropDown;
}

int formMain::TwipsToPixelsX(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }
int formMain::TwipsToPixelsY(int twips) const { return qRound(twips * logicalDpiY() / 1440.0); }

QRect formMain::ScaledRect(int x, int y, int width, int height) const {
  // The window's size comes from twips, which grow with the DPI; so do its
  // children's places, which are given for 96 DPI (15 twips a pixel).
  return QRect(TwipsToPixelsX(x * 15), TwipsToPixelsY(y * 15), TwipsToPixelsX(width * 15),
               TwipsToPixelsY(height * 15));
}

void formMain::SetInitialSize() {
  const int menu = menuBar()->sizeHint().height();
  if (layout_ == Layout::Wide) {
    // The designed 10905 x 5265 twips, grown by what the menu bar and the list's
    // 300 pixels need on this system, so that nothing at the bottom is cut.
    setFixedHeight(std::max(TwipsToPixelsY(5265), ScaledRect(0, 0, 0, 344).height() + menu));
    PlaceWidePreview();
    SetWideWidth(10905);
  } else {
    // The height without a picture from the start: the designed first height
    // would cut the rows under the menu bar until a game is selected.
    setFixedSize(TwipsToPixelsX(4950), compactHeight_);
  }
}

namespace {

// The compact window's drop-down list, whose open list is 300 pixels high and
// drops from under the list's box (not over it, as some styles place it).
class DropDownList : public QComboBox {
 public:
  explicit DropDownList(QWidget* parent) : QComboBox(parent) {
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  }
  static constexpr int kPopupHeight = 300;

  void showPopup() override {
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (popup == window()) return;
    QRect area = popup->geometry();
    area.moveTop(mapToGlobal(QPoint(0, height())).y());
    area.setHeight(kPopupHeight);
    // As wide as the longest title, so that none is cut short.
    const int widest = view()->sizeHintForColumn(0) + view()->verticalScrollBar()->sizeHint().width() +
                       2 * view()->frameWidth() + 4;
    area.setWidth(std::max(area.width(), widest));
    // Kept on the screen: opened upwards where there is no room below.
    if (const QScreen* screen = popup->screen()) {
      const QRect available = screen->availableGeometry();
      if (area.bottom() > available.bottom()) area.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
      if (area.right() > available.right()) area.moveRight(available.right());
    }
    popup->setGeometry(area);
  }
};

// The drop-down stands for the hidden game list: it is enabled and disabled with
// the list. (Enter in it reaches the window, which presses "Play".)
class StandsForList : public QObject {
 public:
  StandsForList(QWidget* list, QWidget* dropDown) : QObject(dropDown), list_(list), dropDown_(dropDown) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && watched == list_) dropDown_->setEnabled(list_->isEnabled());
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* list_;
  QWidget* dropDown_;
};

}  // namespace

void formMain::ArrangeCompact() {
  QWidget* central = centralWidget();
  const int width = TwipsToPixelsX(4950);
  const int play = TwipsToPixelsX(1200);
  constexpr int kMargin = 4;

  // The list keeps the lines and the selection; the drop-down shows them.
  cmbGames->hide();
  auto* dropDown = new DropDownList(central);
  cmbGamesDropDown = dropDown;
  dropDown->setObjectName(QStringLiteral("cmbGamesDropDown"));
  SetScreenReaderName(dropDown, QStringLiteral("Games"));
  QFont sansSerif(QStringLiteral("MS Sans Serif"));
  sansSerif.setPointSizeF(9.75);
  dropDown->setFont(sansSerif);
  dropDown->setPalette(cmbGames->palette());
  dropDown->setModel(cmbGames->model());
  dropDown->setMaxVisibleItems(30);
  connect(dropDown, &QComboBox::currentIndexChanged, cmbGames, [this](int row) { cmbGames->setCurrentRow(row); });
  connect(cmbGames, &QListWidget::currentRowChanged, dropDown, &QComboBox::setCurrentIndex);
  cmbGames->installEventFilter(new StandsForList(cmbGames, dropDown));
  cmbGames->setFocusProxy(dropDown);

  const int row = TwipsToPixelsY(360);
  dropDown->setGeometry(kMargin, kMargin, width - 3 * kMargin - play, row);
  Command1->setGeometry(width - kMargin - play, kMargin, play, row);

  int y = kMargin + row + kMargin;
  lblCredits[0]->setGeometry(kMargin, y, width - 2 * kMargin, 22);
  y += 22 + kMargin;
  int x = kMargin;
  for (QPushButton* option : {Option1, Option2, Option3}) {
    option->setGeometry(x, y, 56, 24);
    x += 58;
  }
  btnSetup->setGeometry(x + kMargin, y, 64, 24);
  y += 24 + kMargin;

  // The rows, then the front end's credit line along the bottom edge; the
  // preview lies below that edge and shows when the window grows.
  constexpr int kCreditHeight = 18;
  const int menu = menuBar()->sizeHint().height();
  compactHeight_ = std::max(TwipsToPixelsY(2180), menu + y + kCreditHeight + kMargin);
  const int bottom = compactHeight_ - menu;
  lblCredits[1]->setGeometry(kMargin, bottom - kMargin - kCreditHeight, width - 2 * kMargin, kCreditHeight);
  Image1->setGeometry(0, bottom, TwipsToPixelsX(4935), TwipsToPixelsY(3240));

  setTabOrder(dropDown, Command1);
}

void formMain::BuildControls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralWidget"));
  setCentralWidget(central);

  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPointSizeF(8.25);

  cmbGames = new QListWidget(central);
  cmbGames->setObjectName(QStringLiteral("cmbGames"));
  SetScreenReaderName(cmbGames, QStringLiteral("Games"));
  cmbGames->setFont(tahoma);
  QPalette listPalette = cmbGames->palette();
  listPalette.setColor(QPalette::Text, QColor(0, 0, 128));  // dark blue
  cmbGames->setPalette(listPalette);
  cmbGames->setSelectionMode(QAbstractItemView::SingleSelection);
  cmbGames->setGeometry(ScaledRect(8, 8, 310, 285));

  Option1 = new QPushButton(QStringLiteral("D3D"), central);
  Option2 = new QPushButton(QStringLiteral("OGL"), central);
  Option3 = new QPushButton(QStringLiteral("Glide"), central);
  auto* renderers = new QButtonGroup(this);
  int x = 8;
  for (QPushButton* option : {Option1, Option2, Option3}) {
    option->setObjectName(option == Option1 ? "Option1" : option == Option2 ? "Option2" : "Option3");
    option->setCheckable(true);
    option->setFocusPolicy(Qt::TabFocus);
    renderers->addButton(option);
    option->setGeometry(ScaledRect(x, 312, 56, 24));
    x += 58;
  }
  renderers->setExclusive(true);

  btnSetup = new QPushButton(QStringLiteral("&Setup"), central);
  btnSetup->setObjectName(QStringLiteral("btnSetup"));
  QFont bold = btnSetup->font();
  bold.setBold(true);
  btnSetup->setFont(bold);
  btnSetup->setStyleSheet(QStringLiteral("QPushButton { background: white; }"));
  btnSetup->setGeometry(ScaledRect(184, 312, 64, 24));

  Command1 = new QPushButton(QStringLiteral("Play"), central);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command1->setAutoDefault(true);
  Command1->setGeometry(ScaledRect(254, 312, 64, 24));

  btnViewOutput = new QPushButton(QStringLiteral("View Output"), central);
  btnViewOutput->setObjectName(QStringLiteral("btnViewOutput"));
  btnViewOutput->hide();
  connect(btnViewOutput, &QPushButton::clicked, this, &formMain::ViewOutput);

  Image1 = new ClickLabel(central);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->setToolTip(QStringLiteral("Click to start"));

  lblCredits[0] = new ClickLabel(central);
  lblCredits[0]->setObjectName(QStringLiteral("lblCredits(0)"));
  // Plain colours go in the palette: a style sheet would be parsed and applied
  // at every start (the Setup button keeps its own, which the palette cannot match).
  QPalette grey = lblCredits[0]->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  lblCredits[0]->setPalette(grey);
  lblCredits[0]->setToolTip(QString(kEmulatorWebAddress));
  // Small type, and a second line where the font is wider than Tahoma: the whole
  // credit line stays readable under the picture.
  QFont smallType(QStringLiteral("Tahoma"));
  smallType.setPointSizeF(7);
  lblCredits[0]->setFont(smallType);
  lblCredits[0]->setWordWrap(true);

  lblCredits[1] = new ClickLabel(FrontEndCreditLine(), central);
  lblCredits[1]->setObjectName(QStringLiteral("lblCredits(1)"));
  QFont underlined = lblCredits[1]->font();
  underlined.setUnderline(true);
  lblCredits[1]->setFont(underlined);
  lblCredits[1]->setFrameShape(QFrame::Box);
  QPalette white = lblCredits[1]->palette();
  white.setColor(QPalette::Window, Qt::white);
  lblCredits[1]->setPalette(white);
  lblCredits[1]->setAutoFillBackground(true);
  lblCredits[1]->setAlignment(Qt::AlignCenter);
  lblCredits[1]->setToolTip(QString(kFrontEndWebAddress));
  for (int i = 0; i < 2; ++i) {
    lblCredits[i]->setCursor(Qt::PointingHandCursor);
    connect(lblCredits[i], &ClickLabel::clicked, this, [this, i] { OpenCredit(i); });
  }
}

void formMain::BuildMenus() {
  mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuFileOutput = mnuFile->addAction(QStringLiteral("View Output File..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                                     &formMain::ViewOutput);
  mnuFileOutput->setObjectName(QStringLiteral("mnuFileOutput"));
  mnuFileTrainer = mnuFile->addAction(QStringLiteral("Start Trainer"), QKeySequence(Qt::CTRL | Qt::Key_T), this,
                                      &formMain::StartTrainer);
  mnuFileTrainer->setObjectName(QStringLiteral("mnuFileTrainer"));
  mnuFileTrainer->setVisible(false);
  mnuFileRomCheck = mnuFile->addAction(QStringLiteral("Check ROM &Archives..."), this,
                                       [this] { formRomCheck::Show(Context()); });
  mnuFileRomCheck->setObjectName(QStringLiteral("mnuFileRomCheck"));
  mnuFileSep1 = mnuFile->addSeparator();
  mnuFileSep1->setObjectName(QStringLiteral("mnuFileSep1"));
  mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
  mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));

  mnuOptions = menuBar()->addMenu(QStringLiteral("&Options"));
  mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
  mnuOptionsVideo = mnuOptions->addAction(QStringLiteral("&Video Setup..."));
  mnuOptionsVideo->setShortcut(QKeySequence(Qt::Key_F2));
  mnuOptionsVideo->setObjectName(QStringLiteral("mnuOptionsVideo"));
  mnuController = mnuOptions->addAction(QStringLiteral("&Controller Setup..."));
  mnuController->setShortcut(QKeySequence(Qt::Key_F3));
  mnuController->setObjectName(QStringLiteral("mnuController"));
  mnuOptionsSetup = mnuOptions->addAction(QStringLiteral("&Setup..."));
  mnuOptionsSetup->setShortcut(QKeySequence(Qt::Key_F8));
  mnuOptionsSetup->setObjectName(QStringLiteral("mnuOptionsSetup"));

  mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuAbout = mnuHelp->addAction(QStringLiteral("&About Vexa..."), QKeySequence(Qt::Key_F1), this, &formMain::ShowAbout);
  mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void formMain::Load() {
  // Each step stands on its own: a failing one is skipped and the next runs.
  if (const QString problem = settings_.StartupProblem(); !problem.isEmpty()) {
    Report(QString(kProgramTitle), problem);
  }
  AppPath = EmulatorFolder(settings_, QCoreApplication::applicationDirPath(), PortableSetUp());
  emulatorPath_ = AppPath + QStringLiteral("Vexa.exe");
  VexaVer = QStringLiteral("0.9");

  if (!FileExists(emulatorPath_)) {
    Command1->setEnabled(false);
    Report(QString(kProgramTitle), emulatorPath_ + QStringLiteral(" does not exist."));
  } else {
    VexaVer = IdentifyRelease(emulatorPath_);
  }

  if (VexaVer != ReadText(settings_, kLastUsedVersion)) {
    RewriteEmulatorConfigForRelease();
  }

  lblCredits[0]->setText(EmulatorCreditLine(VexaVer));

  // The slide interval is known before the first selection, which starts the
  // show with it: changing a running timer's interval would restart it, and
  // at 0 it would tick without a pause.
  if (const auto ms = ReadNumber(settings_, kShotInterval); ms && *ms >= 0 && *ms <= 65535) {
    tmrImages->setInterval(static_cast<int>(*ms));
  }

  // How the player last had the list shown: its order and the favourites switch.
  view_.order = ReadGameOrder(settings_);
  view_.favouritesOnly = ReadOn(settings_, kFavouritesOnly).value_or(false);
  {
    const QSignalBlocker quiet(mnuGamesFavouritesOnly);
    mnuGamesFavouritesOnly->setChecked(view_.favouritesOnly);
    mnuGamesSortOrder[static_cast<size_t>(std::find(std::begin(kGameOrders), std::end(kGameOrders), view_.order) -
                                          std::begin(kGameOrders))]
        ->setChecked(true);
  }

  LoadGameList();
  if (lines_.isEmpty()) {
    cmbGames->setEnabled(false);
    Command1->setEnabled(false);
  } else {
    // The stored position is the game's line in the catalogue's order, found in
    // whatever order the list shows. A position past the end (or no number at
    // all) leaves the first line selected.
    if (const auto row = ReadNumber(settings_, kLastUsedGame); row && *row >= 0 && *row < lines_.size()) {
      if (const int shownRow = shown_.indexOf(static_cast<int>(*row)); shownRow >= 0) cmbGames->setCurrentRow(shownRow);
    }
    if (cmbGames->currentRow() < 0 && cmbGames->count() > 0) cmbGames->setCurrentRow(0);
  }

  SelectRendererAtStartup();
  EnableRendererOptions();

  FollowStoredSwitches();

  cmbGames->resize(cmbGames->width(), ScaledRect(0, 0, 0, 300).height());

  mnuFileTrainer->setVisible(FileExists(AppPath + QStringLiteral("Vexa 0.9 Trainer.exe")) &&
                             VexaVer == QLatin1String("0.9"));
  if (ReadOn(settings_, kStartTrainer).value_or(false) && mnuFileTrainer->isVisible()) {
    StartTrainer();
  }
  loaded_ = true;
}

void formMain::FollowStoredSwitches() {
  for (size_t i = 0; i < std::size(kFrontEndSwitches); ++i) {
    const FrontEndSwitch& stored = kFrontEndSwitches[i];
    int16_t& now = switches_.*stored.field;
    int16_t& read = switchesRead_.*stored.field;
    // Set here since it was last read (start-up reads them first): this
    // program's choice, kept for the session.
    if (loaded_ && now != read) switchesChangedHere_[i] = true;
    if (switchesChangedHere_[i]) continue;
    // A stored switch that is no number leaves the switch as it was.
    if (const auto on = ReadOn(settings_, stored.key)) now = *on ? 1 : 0;
    read = now;
  }
  UpdateJoystickReading();
}

void formMain::LoadGameList() {
  gameTable_ = BuildGameTable(VexaVer, AppPath);
  lines_ = GameListLines(gameTable_, ListAvailableGamesOn(settings_), FindRomsFolder(AppPath));
  ShowGameList(-1, /*selectionRuns=*/true);
}

QString formMain::SelectedEntryText() const {
  const QListWidgetItem* item = cmbGames->currentItem();
  return item && cmbGames->currentRow() >= 0 ? item->text() : QString();
}

void formMain::closeEvent(QCloseEvent* event) {
  // Closed once already (the program ends as the cabinet closes): the state is kept.
  if (stateSaved_) {
    event->accept();
    return;
  }
  if (loaded_) {
    stateSaved_ = true;
    RecordRunningGames();
    settingsKept_ = SaveState();
  }
  event->accept();
}

bool formMain::SaveState() {
  // From the command line the window's state stays as the player left it:
  // only the release, for which start-up has brought vexa.cfg up to date.
  if (commandLine_) {
    Write(settings_, kLastUsedVersion, VexaVer);
  } else {
    // The catalogue's position, whatever the order, the favourites switch and
    // the find field show: an earlier front end reading it finds the same game.
    Write(settings_, kLastUsedGame, SelectedLine());
    Write(settings_, kLastUsedVersion, VexaVer);
    for (const FrontEndSwitch& stored : kFrontEndSwitches) Write(settings_, stored.key, switches_.*stored.field);
    Write(settings_, kLastUsedRenderer,
          Option2->isChecked() ? QStringLiteral("1") : Option3->isChecked() ? QStringLiteral("2") : QStringLiteral("0"));
  }
  // The last moment the settings can be kept: the other program's write gets
  // longer to end than elsewhere, and the user may clear what holds the file
  // and try again before they are given up. Nobody answers a question asked of
  // the command line: it is told once.
  for (QString error; !settings_.Sync(&error, SettingsStore::kShutDownLockWaitMs);) {
    if (commandLine_) {
      if (report_) report_(error);
      return false;
    }
    QMessageBox box(QMessageBox::Information, QString(kProgramTitle),
                    error + QStringLiteral("\n\nTry again, or close without saving these settings?"),
                    QMessageBox::Retry | QMessageBox::Discard, this);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Discard);
    if (box.exec() != QMessageBox::Retry) return false;
  }
  return true;
}

void formMain::SelectRendererAtStartup() {
  const Renderer renderer =
      StartupRenderer(AppPath, ReadText(settings_, kLastUsedRenderer));
  QPushButton* option = renderer == Renderer::Glide    ? Option3
                        : renderer == Renderer::OpenGL ? Option2
                                                       : Option1;
  // Selecting an option runs its Click, as a click by the user would.
  option->setChecked(true);
  RendererOptionClick(option);
}

void formMain::EnableRendererOptions() {
  // Decided once: a selected option whose plug-in is missing stays selected.
  Option1->setEnabled(FileExists(AppPath + RendererPluginName(Renderer::Direct3D)));
  Option2->setEnabled(FileExists(AppPath + RendererPluginName(Renderer::OpenGL)));
  Option3->setEnabled(FileExists(AppPath + RendererPluginName(Renderer::Glide)));
}

void formMain::ConnectRendererOptions() {
  for (QPushButton* option : {Option1, Option2, Option3}) {
    connect(option, &QPushButton::clicked, this, [this, option] { RendererOptionClick(option); });
  }
}

void formMain::RendererOptionClick(QPushButton* option) {
  const Renderer renderer = option == Option3   ? Renderer::Glide
                            : option == Option2 ? Renderer::OpenGL
                                                : Renderer::Direct3D;
  // A copy that fails (the emulator may hold renderer.vxp open) leaves the old plug-in.
  InstallRenderer(AppPath, renderer);
  cmbGames->setFocus();
}

void formMain::ShowBezel(const QString& entry, const QList<quintptr>& earlierWindows) {
  DialogContext context = Context(playWindow_);
  QString picture = PreviewPicture;
  // A game the list does not show (started from the command line) is not the
  // selected one: its own background and picture, not the selected game's.
  if (entry != context.EntryText) {
    context.EntryText = entry;
    const QStringList candidates = PlanPreview(gameTable_, entry, AppPath).candidates;
    const qsizetype first = FirstLoadable(candidates);
    picture = first >= 0 ? candidates[first] : QString();
  }
  formBezel::Show(context, BezelCaption(entry), picture, earlierWindows);
}

void formMain::StartTrainer() {
  // Started as the emulator is (through wine where that is needed), in its folder.
  EmulatorStart start;
  start.program = AppPath + QStringLiteral("Vexa 0.9 Trainer.exe");
  start.workingFolder = AppPath;
  StartProgram(start);
}

void formMain::ViewOutput() {
  const QString path = AppPath + QStringLiteral("output.txt");
  if (FileExists(path)) {
    platform_.ShellOpen(path);
  } else {
    QMessageBox::information(this, QString(kProgramTitle),
                             QStringLiteral("File '") + path + QStringLiteral("' does not exist."));
  }
}

void formMain::ShowAbout() {
  QMessageBox::information(this, QString(kProgramTitle),
                           lblCredits[0]->text() + QStringLiteral("\n\nFront end by ") +
                               QString(kFrontEndAuthor) + QStringLiteral("\n") +
                               QString(kFrontEndWebAddress));
}

void formMain::OpenCredit(int index) {
  platform_.ShellOpen(lblCredits[index]->toolTip());
}

}  // namespace vexa
