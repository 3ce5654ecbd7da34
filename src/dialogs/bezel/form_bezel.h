#pragma once
// The bezel window: the running game framed full screen. It stretches the
// game's background picture over the window and takes the emulator's own
// window into a centred host area of the chosen resolution.

#include "platform/platform.h"
#include "widgets/dialog_context.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSize>

#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace vexa {

class formBezel : public QDialog {
  Q_OBJECT

 public:
  // Builds the window and runs its opening: the icon, the game's background
  // (its own, else `previewPicture`), then the stored resolution, which tries
  // the embedding once. `caption` is the window's title. `earlierWindows`
  // are the emulator windows there before the game started (an earlier game
  // left open), never taken for this game's.
  formBezel(const DialogContext& context, const QString& caption, const QString& previewPicture,
            const QList<quintptr>& earlierWindows = {});
  ~formBezel() override;

  // Opens the window maximised and modally over the main window, and discards it on closing.
  static void Show(const DialogContext& context, const QString& caption, const QString& previewPicture,
                   const QList<quintptr>& earlierWindows = {});

  // The pop-up menu's items by index: 0 the background picker, 1 the
  // separator, 2 to 4 the resolutions. Any other index does nothing.
  void MenuAction(int index);

  // Finds the emulator's window unless it is held already, takes it into the
  // host area and places it there; then the retry stops. Without the window
  // the retry goes on.
  void Embed();

  // Controls, by their names.
  QLabel* Image1 = nullptr;    // the background picture, over the whole window
  QWidget* Picture1 = nullptr; // the host area
  QTimer* Timer1 = nullptr;    // retries the embedding
  QMenu* mnuMainOptions = nullptr;
  std::array<QAction*, 5> mnuOptions{};

  // The chosen resolution.
  int16_t HostWidth = 0;
  int16_t HostHeight = 0;
  // The emulator's window once found and taken in; 0 until then and after closing.
  quintptr EmulatorWindow = 0;

 public slots:
  // Closing (Esc, as a dialog does, or the close button) gives the emulator's window back first.
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The emulator's window of this game (by either title); 0 while none shows.
  quintptr FindEmulatorWindow() const;
  void BuildControls();
  void LayOut();
  void ChooseBackground();
  void ReleaseEmulatorWindow();
  void SaveSettings();
  // Gives the held window the keyboard while this window is the one in use.
  void FocusGame();
  // Where the held window goes in the host area, in device pixels.
  QRect Placement();
  QSize HostSize() const { return {HostWidth, HostHeight}; }

  DialogContext context_;
  std::shared_ptr<void> padLease_;  // the joysticks are read for the two-button hold that leaves
  quintptr refused_ = 0;
  QList<quintptr> earlierWindows_;  // the window found last whose embedding was refused
  EmbeddedFrame frame_;   // what the held window brings of its frame
  QPoint hostOffset_;     // the device area's corner in the host, in device pixels
  bool opening_ = false;
  std::unique_ptr<WindowWatch> windowWatch_;  // while the window is looked for
  std::unique_ptr<WindowWatch> focusWatch_;   // the keyboard coming to this window
  QElapsedTimer focusBurst_;                  // since the first of the latest hand-overs of the keyboard
  int focusGiven_ = 0;
};

}  // namespace vexa
