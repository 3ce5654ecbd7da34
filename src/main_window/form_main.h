#pragma once
// The main window: game list, preview, Play, renderer choice, Setup, credits and
// menus. It owns the state every other window reads: the emulator folder, the
// release, the three switches and the game list.

#include "core/catalogue/catalogue.h"
#include "core/records/game_records.h"
#include "platform/platform.h"
#include "widgets/cabinet_host.h"
#include "widgets/dialog_context.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTimer;

namespace vexa {

class Joysticks;
class PadNavigation;
class Platform;
class PreviewPane;
class SettingsStore;
struct EmulatorStart;
struct Started;
struct OutputSummary;

enum class Layout { Wide, Compact };

// A label that reports clicks (the preview picture and the credit lines).
class ClickLabel;

class formMain : public QMainWindow, public SetupHost, public CabinetHost {
  Q_OBJECT

  // What the preview shows and its slide show (preview_pane.h). Made first:
  // the preview's public names below refer into it.
  std::unique_ptr<PreviewPane> preview_;
  // The front end's switches; their public names below refer into them.
  FrontEndSwitches switches_;

 public:
  formMain(SettingsStore& settings, Platform& platform, Layout layout, QWidget* parent = nullptr);
  ~formMain() override;

  // Start-up: finds the emulator, identifies its release, fills the game list and
  // restores the previous run's state. Runs once, before the window is shown.
  void Load();
  // What start-up and Play would say in a message box goes to `report`
  // instead while it is set (the cabinet shows it full screen).
  void SetReport(std::function<void(const QString&)> report) { report_ = std::move(report); }
  // Started from the command line, for the whole run: what would be a message
  // box goes to `report`, since nobody is there to answer one (closing too:
  // settings that cannot be saved are told once, not asked about), and
  // closing keeps the player's records but none of the window's state.
  void SetCommandLine(std::function<void(const QString&)> report) {
    report_ = std::move(report);
    commandLine_ = true;
  }
  // Whether the last closing saved every change (the player's records
  // included); false when the settings could not be written.
  bool SettingsKept() const { return settingsKept_; }

  // Rebuilds the game table and the list, then selects the first line.
  void LoadGameList();

  // The text of the selected list line; empty when none is selected.
  QString SelectedEntryText() const;

  // The commands of the menus and the Setup button (form_main_commands.cpp).
  // Each dialog opens modally over the main window.
  void ShowSetupDialog();
  void ShowVideoDialog() override;
  void ShowControllerDialog() override;

  // What a dialog opened over `owner` (this window when null) reads of the front end.
  DialogContext Context(QWidget* owner = nullptr) const;
  // The switches, as the setup dialog edits them.
  FrontEndSwitches Switches() const override;
  void SetSwitches(const FrontEndSwitches& switches) override;
  // A switch this program has not changed follows what the other program of
  // the front end saved; one changed here stays as it was set. Called when the
  // setup dialog opens and when a game starts; start-up's read is the first.
  void FollowStoredSwitches();

  // The joysticks that drive the window: a direction moves the selection (held,
  // it repeats as a held key does), button 1 or the pad's A presses "Play".
  // They are read while the switch is on and the front end is in front, so a
  // game in a window of its own has them alone (form_main_joystick.cpp).
  void SetJoysticks(Joysticks* joysticks);

  // "Play": starts the selected game, waits for the emulator to show signs of
  // life, reports its error or hands over (form_main_launch.cpp).
  void Play();

  // A start from the command line (SetCommandLine): `game`, a line of the
  // catalogue, starts as Play starts the selected game, selected first when
  // the list shows it; hidden by the list's filters, it plays and counts all
  // the same, and no filter is changed. The "Close Frontend" switch is left
  // to the caller.
  PlayOutcome PlayFromCommandLine(const GameLine& game);
  // The wait after a start is made of passes of this length (one second);
  // tests shorten it.
  void SetLaunchPassLength(int milliseconds) { launchPassMs_ = milliseconds; }
  // How many passes the last wait took; 0 when the last Play did not wait.
  int LastLaunchPasses() const { return lastLaunchPasses_; }
  // How often the time of a running game is added to its record (about once
  // a minute), so that a front end killed meanwhile loses little; tests
  // shorten it.
  void SetPlayTimeCheckpoint(int milliseconds);

  // Shared state, read and written by the other windows.
  QString AppPath;   // the emulator folder, ending in the folder separator
  QString VexaVer;   // the emulator release
  // The switches by the names the other windows know them by.
  int16_t& UseGameSetting;
  int16_t& UseBezel;
  int16_t& CloseFrontend;
  int16_t& UseJoystick;  // "Use Joystick in the Front End"
  // The path of the picture the preview shows; empty when it shows none. The
  // bezel window takes it as the game's background when none is stored.
  QString& PreviewPicture;

  // The current game's picture set and the position the slide show last showed
  // (1-based; 0 after a selection).
  QStringList& ShotList;
  int16_t& ShotIndex;
  // True while the preview's picture is still being decoded; the window's size
  // already says whether there is one.
  bool PreviewLoading() const;
  // Drops the preview's pending decodes once the window has closed. False when
  // a picture is still being decoded (a large one takes a while), which ending
  // the program need not wait for: nothing of it is kept.
  bool StopPreviewDecoding();

  // Controls, named as the other windows and the tests know them.
  QListWidget* cmbGames = nullptr;
  // The compact layout's drop-down list: it shows cmbGames' lines and keeps the
  // same selection, and cmbGames stays hidden. Null in the wide layout.
  QComboBox* cmbGamesDropDown = nullptr;
  QPushButton* Command1 = nullptr;  // "Play"
  ClickLabel* Image1 = nullptr;     // preview picture
  QPushButton* Option1 = nullptr;   // "D3D"
  QPushButton* Option2 = nullptr;   // "OGL"
  QPushButton* Option3 = nullptr;   // "Glide"
  QPushButton* btnSetup = nullptr;
  QPushButton* btnViewOutput = nullptr;
  QTimer* tmrImages = nullptr;  // the slide show's timer
  std::array<ClickLabel*, 2> lblCredits{};
  QMenu* mnuFile = nullptr;
  QMenu* mnuOptions = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuFileOutput = nullptr;
  QAction* mnuFileTrainer = nullptr;
  QAction* mnuFileRomCheck = nullptr;  // "Check ROM Archives..."
  QAction* mnuFileSep1 = nullptr;
  QAction* mnuFileExit = nullptr;
  QAction* mnuOptionsVideo = nullptr;
  QAction* mnuController = nullptr;
  QAction* mnuOptionsSetup = nullptr;
  QAction* mnuAbout = nullptr;

  // The player's side of the list (form_main_games.cpp): favourites, what was
  // played and for how long, the find field and the list's order.
  QMenu* mnuGames = nullptr;
  QAction* mnuGamesFavourite = nullptr;       // toggles the selected game; checked for a favourite
  QAction* mnuGamesFavouritesOnly = nullptr;  // the list shows favourites only
  QAction* mnuGamesFind = nullptr;            // opens txtFind
  QAction* mnuGamesShortcut = nullptr;        // a desktop shortcut that plays the selected game
  QMenu* mnuGamesRecent = nullptr;            // the last ten games played, newest first
  QMenu* mnuGamesSort = nullptr;
  std::array<QAction*, std::size(kGameOrders)> mnuGamesSortOrder{};  // in the order of kGameOrders
  QLineEdit* txtFind = nullptr;  // over the list while open
  QLabel* lblStats = nullptr;    // the selected game's statistics (wide layout; null in the compact one)

  void ToggleFavourite() override;
  void SetFavouritesOnly(bool on) override;
  void SetGameOrder(GameOrder order) override;
  void OpenFind();
  // Closes the find field and shows the whole list again, the selection kept.
  void CloseFind();
  // Selects the game of the catalogue's line `line`, showing the whole list
  // first when the find field or the favourites switch hides it.
  void SelectGame(int line);
  // The game list's lines in the catalogue's order, and the position among
  // them of the selected line; -1 when none is selected.
  const QList<GameLine>& GameLines() const { return lines_; }
  int SelectedLine() const;

  const GameTable& gameTable() const override { return gameTable_; }
  SettingsStore& settings() override { return settings_; }
  Platform& platform() { return platform_; }
  QString EmulatorPath() const { return emulatorPath_; }

  // The full-screen cabinet window's side (form_main_cabinet.cpp). The menu
  // command and the start-up setting ask for it; whoever runs the programs
  // opens it, as this window knows nothing of it.
  QAction* mnuGamesCabinet = nullptr;        // "Cabinet Mode"
  QAction* mnuOptionsStartCabinet = nullptr;  // "Start in Cabinet Mode", checkable
  QAbstractItemModel* GameListModel() override;
  QItemSelectionModel* GameListSelection() override;
  QString AppFolder() const override { return AppPath; }
  Joysticks* joysticks() const override;
  PlayRecord SelectedRecord() const override;
  GameOrder Order() const override { return view_.order; }
  bool FavouritesOnly() const override { return view_.favouritesOnly; }
  Renderer SelectedRenderer() const override;
  bool RendererAvailable(Renderer renderer) const override;
  void SelectRenderer(Renderer renderer) override;
  void CabinetShown(bool shown) override;
  PlayOutcome PlaySelected(QWidget* window, const std::function<void(const QString&)>& report) override;
  void CloseFrontEnd() override { close(); }

 signals:
  // The player asked for the cabinet window ("Cabinet Mode").
  void CabinetRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  // The compact layout's arrangement of the controls, and each layout's first size.
  void ArrangeCompact();
  void SetInitialSize();
  int TwipsToPixelsX(int twips) const;
  int TwipsToPixelsY(int twips) const;
  // A place given in pixels at 96 DPI, at this window's DPI.
  QRect ScaledRect(int x, int y, int width, int height) const;

  // The preview beside the list: Image1 showing what the preview pane says
  // (form_main_preview.cpp).
  void ConnectPreview();
  void cmbGames_Click();  // on every change of the selected line
  void ShowPreview();     // the selected line's picture
  // The window's width (wide) or height (compact) by whether a picture is shown.
  void SizeForPreview(bool picture);
  // The wide window's right half: the preview, the credit lines and the
  // statistics, the preview as wide as the screen leaves it.
  void PlaceWidePreview();
  // The wide window's width: the designed twips, less what the preview gives
  // up to a narrow screen while it is shown.
  void SetWideWidth(int twips);
  // Keeps the shown window within its screen's free area, its frame included.
  void FitOnScreen();
  // Fits the window again once a window manager has framed it; looks `tries` times.
  void WhenFramed(int tries);
  // Whether a click at `pos` in Image1 falls on the part of it the window shows.
  bool PreviewVisibleAt(const QPoint& pos) const;
  // The list's keys: the letter search (form_main_list.cpp).
  void ConnectListKeys();
  void LetterSearch(int key, Qt::KeyboardModifiers modifiers);
  bool SaveState();  // shut-down; false when the settings could not be saved

  void BuildGamesMenu();
  void ConnectGames();
  // Fills the list with what the view shows, selecting the catalogue's line
  // `keepLine` when shown, else the first; the selection handler runs when the
  // selected game changes, or always with `selectionRuns`.
  void ShowGameList(int keepLine, bool selectionRuns = false);
  void DecorateItem(QListWidgetItem* item, int line, bool anyFavourite) const;
  // The selected game's statistics and favourite mark.
  void ShowSelectedRecord();
  void FillRecentMenu();
  // A game started, by its key: counted now, its time added as it runs and
  // when the emulator ends.
  void RecordGameStart(const QString& key, const ProgramEnded& ended);
  void CheckGamesEnded();
  // The time the running games have been played since it was last added.
  void CheckpointPlayTime();
  // Time played by the games still running, added when the front end closes.
  void RecordRunningGames();
  // The key of the selected line's game; empty when none is selected.
  QString SelectedKey() const;

  // Seams filled by the renderer-choice, setup-dialog and trainer work.
  void RewriteEmulatorConfigForRelease();
  void SelectRendererAtStartup();
  void EnableRendererOptions();
  void StartTrainer();
  // The bezel window around the game of `entry` (a catalogue line's text),
  // shown modally; the emulator windows in `earlierWindows` are an earlier game's.
  void ShowBezel(const QString& entry, const QList<quintptr>& earlierWindows);

  // The renderer options' Click: installs the option's plug-in.
  void ConnectRendererOptions();
  void RendererOptionClick(QPushButton* option);

  // Play's triggers and its wait (form_main_launch.cpp).
  void ConnectPlay();
  // The menus' and the Setup button's triggers (form_main_commands.cpp).
  void ConnectCommands();
  // The emulator's windows (either title) there now.
  QList<quintptr> EmulatorWindows();
  // The wait after a start, for output or for an emulator window not among
  // `earlier` (those there before the start). The output read by the last
  // pass; tells whether a close was asked for meanwhile.
  OutputSummary WaitForSignsOfLife(const QList<quintptr>& earlier, bool* closeRequested);
  // Starts the emulator (or the trainer); a failure is reported with the system's reason.
  Started StartProgram(const EmulatorStart& start);
  // Starts the game of the line text `entry`, whose records are kept under `key`.
  PlayOutcome PlayEntry(const QString& entry, const QString& key);
  // "Create Desktop Shortcut": one that starts the selected game from outside.
  void CreateDesktopShortcut();
  // A message of Play: a box over the window, or the command line's report.
  void Report(const QString& title, const QString& text, const QString& details = {});

  // The joysticks' navigation of the window (form_main_joystick.cpp).
  void ConnectPad();
  // Tells the navigation the switch.
  void UpdateJoystickReading();
  // One move of the selection for a direction (0 up, 1 left, 2 right, 3 down);
  // false while a game is being started or a window is open over this one.
  bool PadStep(int direction);

  void ViewOutput();
  void ShowAbout();
  void OpenCredit(int index);
  void BuildCabinetCommands();
  QPushButton* RendererOption(Renderer renderer) const;

  SettingsStore& settings_;
  Platform& platform_;
  Layout layout_;
  QString emulatorPath_;
  GameTable gameTable_;
  bool loaded_ = false;
  // The switches as last read from the settings, and whether this program has
  // changed each since start-up (in the order of kFrontEndSwitches).
  FrontEndSwitches switchesRead_;
  std::array<bool, std::size(kFrontEndSwitches)> switchesChangedHere_{};
  int launchPassMs_ = 1000;
  int lastLaunchPasses_ = 0;
  bool launching_ = false;

  int compactHeight_ = 0;  // the compact window's height without a picture
  int wideWidthTwips_ = 0;  // the wide window's designed width as it stands
  int previewCut_ = 0;      // pixels the wide window's preview gives up to a narrow screen

  std::unique_ptr<PadNavigation> pad_;

  QList<GameLine> lines_;       // the catalogue's lines, as LoadGameList found them
  QList<PlayRecord> records_;   // theirs, as last read
  QList<int> shown_;            // the lines the list shows, in its order
  ListView view_;
  QRect listPlace_;             // the list's place while the find field is closed
  struct RunningGame {
    QString key;
    std::chrono::steady_clock::time_point started;
    ProgramEnded ended;
    qint64 secondsAdded = 0;  // of its time, what its record holds already
  };
  // Adds to the game's record the time played since the last addition.
  void AddPlayTime(RunningGame& game);
  QList<RunningGame> running_;
  QTimer* endWatch_ = nullptr;    // looks for the end of the running games
  QTimer* checkpoint_ = nullptr;  // adds their time so far
  std::function<void(const QString&)> report_;  // set while the command line or the cabinet plays
  bool commandLine_ = false;    // started from the command line (SetCommandLine)
  bool settingsKept_ = true;    // the last closing saved every change
  // The window in front while a game starts: its input waits, the bezel opens
  // over it. This window, or the cabinet's.
  QWidget* playWindow_ = this;
  bool cabinetShown_ = false;   // the cabinet has the screen; this window is hidden
  bool previewStale_ = false;   // the selection changed while the preview rested
  bool stateSaved_ = false;     // closed once, the state kept
};

}  // namespace vexa
