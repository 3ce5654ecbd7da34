#pragma once
// The cabinet window: the whole front end full screen, for a television or an
// arcade cabinet, driven by a pad or a stick alone (the keyboard and the mouse
// work too). The game list large enough to read from a sofa, the selected
// game's picture filling most of the screen, its title and record; a small
// menu for the renderer, the list's order and the favourites; and, when nobody
// plays for a while, the games shown one after another by themselves.
//
// It shows the list of the window that owns it (CabinetHost), with the same
// selection, and starts games through it, so that everything Play does
// (renderer, per-game files, the wait, the bezel) is the same here.

#include "widgets/cabinet_host.h"

#include <QPoint>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QListView;
class QListWidget;
class QTimer;

namespace vexa {

class ClickLabel;
class PadExitHold;
class PadNavigation;
class PreviewPane;
struct PadInput;

class formCabinet : public QWidget {
  Q_OBJECT

 public:
  // Holding the leave buttons this long leaves.
  static constexpr int kLeaveHoldMs = 2000;
  // In the attract show, each picture of a game shows this long (at most
  // three pictures a game).
  static constexpr int kAttractPictureMs = 4000;

  explicit formCabinet(CabinetHost& host, QWidget* parent = nullptr);
  ~formCabinet() override;

  // Takes the screen: the host's window hides, this one shows full screen in
  // front with the keyboard and the joysticks.
  void Enter();
  // Gives the screen back to the host's window and closes (a no-op where
  // leaving is switched off).
  void Leave();

  // The selected game starts as the host's Play starts it.
  void Play();
  // Moves the selection by `rows`, kept within the list.
  void Move(int rows);
  // Rows a page turn moves.
  int PageRows() const;
  void OpenMenu();
  void CloseMenu();
  bool MenuOpen() const;
  // A message over everything, until any key or button.
  void ShowMessage(const QString& text);
  bool MessageShown() const;
  bool Attracting() const { return attracting_; }
  // Tests shorten the waits: before the show starts, and each picture's turn.
  void SetAttractTimes(int idleMs, int pictureMs);

  // The controls, named as the tests know them.
  QListView* lstGames = nullptr;
  ClickLabel* imgPreview = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblStats = nullptr;
  QLabel* lblHints = nullptr;
  QLabel* lblMessage = nullptr;  // a failed start's reason, over everything
  QListWidget* lstMenu = nullptr;  // in its frame over the middle of the screen
  QTimer* tmrIdle = nullptr;     // no input this long starts the attract show
  QTimer* tmrAttract = nullptr;  // the show's next game

 signals:
  // The player left; the host's window is back.
  void Left();
  // A picture was put on the screen (for the benchmarks).
  void PictureShown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class MenuItem { Direct3D, OpenGL, Glide, Order, FavouritesOnly, Attract, Leave, Back };

  void BuildControls();
  void ConnectPad();
  void ShowSelected();  // title, record, picture of the selected game
  void ShowRecord();
  void SizeText();
  void Favourite();
  void Back();
  // Any input: the attract show stops (true when it was running, and the
  // input did nothing else), the wait for it begins again.
  bool Woken();
  void StartAttract();
  void StopAttract();
  void AttractStep();
  void HideMessage();
  void FillMenu();
  void MoveInMenu(int step);
  void ChooseInMenu();
  void PadButton(const PadInput& input);
  bool TakesPresses() const;
  void BringToFront();
  void FillScreen();
  bool LeavingAllowed() const;
  void ReadAttractMinutes();

  CabinetHost& host_;
  std::unique_ptr<PreviewPane> preview_;
  std::unique_ptr<PadNavigation> pad_;
  PadExitHold* leaveHold_ = nullptr;
  QWidget* menuFrame_ = nullptr;
  QTimer* gameEnd_ = nullptr;   // looks for the end of a game playing in a window of its own
  ProgramEnded running_;
  bool playing_ = false;
  bool leaving_ = false;
  bool closing_ = false;
  bool attracting_ = false;
  int attractFrom_ = -1;        // the row the player had selected
  int attractPictureMs_ = kAttractPictureMs;
  int restInterval_ = 0;        // the slide show's own interval, while the show has it
  bool startAlone_ = false;     // Start pressed with no other button held
  QSet<quint64> held_;          // buttons held, by joystick and number
  QPoint lastMouse_;
  bool swallowRelease_ = false;  // a click woke the window: its release does nothing
};

}  // namespace vexa
