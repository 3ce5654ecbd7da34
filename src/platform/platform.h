#pragma once
// The few things the front end needs from the operating system beyond Qt:
// finding another program's top-level window by its exact title, taking that
// window into one of ours and giving it back, short path names, opening a
// document, program or web address with the desktop's handler, and starting
// the emulator for a game. One interface, an
// implementation per system (X11, Win32) and a null one for tests that run
// without a display.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace vexa {

class SettingsStore;

// The short (8.3) form of an existing path on Windows; elsewhere, and whenever
// no short form is obtained, the path unchanged.
QString ShortPathOf(const QString& path);

// One start of the emulator for a game (or of another program of the emulator
// folder, such as the trainer: no arguments, no batch text, no output).
struct EmulatorStart {
  QString program;        // the emulator executable
  QStringList arguments;  // the game number, then the options; paths unquoted
  QString argumentText;   // the same arguments as one Windows command line (paths in double quotes)
  QString workingFolder;  // the emulator folder
  // The same start as a batch file's bytes, which send the output to the file
  // themselves; for a platform that runs the emulator through its command
  // interpreter. Empty for a start whose output is not captured.
  QByteArray batchText;
  QString outputFile;     // where standard output is to go; empty when it is not captured
};

// Becomes true, on a thread of the platform's own, once a started program has
// ended (the command interpreter that runs the batch file ends with the
// emulator it runs).
using ProgramEnded = std::shared_ptr<const std::atomic<bool>>;

// What a start did: whether the program runs, and whether its standard output
// goes to the start's outputFile (when it does not, nothing tells how it fares).
struct Started {
  bool running = false;
  bool outputCaptured = false;
  // Null where the end cannot be told (a program opened through the shell).
  ProgramEnded ended;
  operator bool() const { return running; }
};

// How much of its own frame a window taken into ours keeps, in device pixels.
// Both 0 when the window comes without frame and caption (X11): it then fills
// the host area exactly.
struct EmbeddedFrame {
  int frame = 0;   // the height of a sizing frame
  int border = 0;  // the height of a sizing frame and a caption bar together
};

// Held while someone wants to hear of changes among the desktop's windows;
// dropping it ends the watch.
class WindowWatch {
 public:
  virtual ~WindowWatch() = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // A native id of the top-level window whose title is exactly `title`, or 0.
  // Among several with that title a shown one wins. X11: a client window at
  // any depth under a window manager; a hidden window (one left behind by an
  // earlier game) counts only while it is minimised or on its way into the
  // bezel, never as a window just shown.
  virtual quintptr FindTopLevelWindow(const QString& title) = 0;

  // Every window that FindTopLevelWindow chooses among for `title`, in no
  // particular order: those there before a start tell a window the start
  // opened from one left open by an earlier game.
  virtual QList<quintptr> TopLevelWindows(const QString& title) = 0;

  // Calls `changed` on the window thread, soon after top-level windows may
  // have come, gone, been shown or retitled, for as long as the returned watch
  // is held; several changes at once may give one call. Null where the system
  // does not tell (callers then keep polling).
  virtual std::unique_ptr<WindowWatch> WatchWindows(std::function<void()> changed) {
    (void)changed;
    return nullptr;
  }

  // Opens a document, program or web address with the desktop's handler,
  // shown normally. False when nothing could be started.
  virtual bool ShellOpen(const QString& target) = 0;

  // Starts the emulator and returns at once, without waiting for it. False when
  // nothing could be started; `error`, when given, then receives the system's
  // reason in words a user can read.
  // Windows: with batch text, writes it to "VexaFE.bat" in the working folder
  // and runs that through the command interpreter, minimised and without
  // taking the focus (the batch redirects the output itself); without batch
  // text, or when the file cannot be written, opens the program with
  // argumentText, shown normally, its output not captured.
  // Elsewhere: starts the program itself, no shell in between, with `arguments`
  // as they are, in the working folder, standard output to a new outputFile
  // when one is given. A Windows program (a file beginning with "MZ") runs
  // through wine; without wine on the PATH it is not started, and the reason
  // says that wine is needed.
  virtual Started StartEmulator(const EmulatorStart& start, QString* error = nullptr) = 0;

  // Taking another program's top-level window into one of ours (the bezel's
  // host area), and giving it back.
  //
  // The frame a taken-in window keeps. Windows: the system's sizing frame and
  // caption bar (border 23 when the system cannot tell). X11: none, since the
  // frame and caption belong to the window manager and stay behind.
  virtual EmbeddedFrame EmbeddedWindowFrame() = 0;
  // Makes `window` a child of our native window `host`, shown. False when the
  // window system refuses, e.g. the window has gone meanwhile, or is not ready
  // yet (X11: a window manager still holds it; a later try, or the watch,
  // takes it in). Once taken in, the window stays in the host until released,
  // also should a window manager reach for it.
  virtual bool EmbedWindow(quintptr window, quintptr host) = 0;
  // Moves and sizes an embedded window, in its host's coordinates, in device
  // (screen) pixels.
  virtual bool MoveEmbeddedWindow(quintptr window, const QRect& place) = 0;
  // Gives an embedded window the keyboard, so that keys reach the game
  // wherever the pointer is. X11: the input focus; Windows: the focus, as far
  // as the system lets one program give it to another's window.
  virtual void FocusEmbeddedWindow(quintptr window) = 0;
  // Calls `gained` each time the window system gives our top-level `window`
  // the keyboard, for as long as the returned watch is held; also when Qt
  // sees no new activation in it (X11: a window manager handing the focus
  // back from a window taken into it). Null where the system does not tell.
  virtual std::unique_ptr<WindowWatch> WatchFocus(quintptr window, std::function<void()> gained) {
    (void)window;
    (void)gained;
    return nullptr;
  }
  // Gives an embedded window back to the desktop, hidden, then asks its
  // program to close it as the window's own close button would. A window that
  // has gone meanwhile is no error.
  virtual void ReleaseWindow(quintptr window) = 0;
  // Lets our top-level window `window` see the Esc key first (with or without
  // Shift, Ctrl or Alt), also while a window taken into it has the keyboard
  // (whose program would take the key otherwise). X11: a grab of the key on
  // that window, gone with the window. Windows: a keyboard hook that passes the
  // key to `window` while it is in front.
  virtual void KeepEscapeKey(quintptr window) = 0;
};

// The implementation for the window system Qt runs on (QGuiApplication's
// platform name): Win32 on Windows, X11 on "xcb" when the X server answers,
// otherwise the null one. Call it once the application object exists.
std::unique_ptr<Platform> CreatePlatform();

// Whether the programs' own folder holds a settings file "VexaFE.ini": a
// portable set-up, whose settings travel with the folder. Anything of that
// name counts (a folder, a link), so that what is wrong with it is told.
bool PortableSetUp();

// The settings store: that file in a portable set-up; otherwise the user's: the registry on
// Windows, elsewhere the INI file under the per-user configuration folder.
// Call it once the application object exists.
std::unique_ptr<SettingsStore> CreateSettingsStore();

// The Qt platform plug-in to ask for before the application object exists:
// "xcb" in a Wayland session that also offers X11 (XWayland), since another
// program's X11 window can be taken only into an X11 window; empty to leave
// Qt's own choice. A QT_QPA_PLATFORM the user set always wins (empty then).
// `env` reads an environment variable.
QByteArray PreferredQtPlatform(const std::function<QByteArray(const char*)>& env);

// Finds no window and embeds nothing; opens with Qt's desktop handler.
// Starting a program needs no display, so the emulator is started for real,
// the way the X11 platform starts it.
class NullPlatform : public Platform {
 public:
  quintptr FindTopLevelWindow(const QString& title) override;
  QList<quintptr> TopLevelWindows(const QString& title) override;
  bool ShellOpen(const QString& target) override;
  Started StartEmulator(const EmulatorStart& start, QString* error = nullptr) override;
  EmbeddedFrame EmbeddedWindowFrame() override;
  bool EmbedWindow(quintptr window, quintptr host) override;
  bool MoveEmbeddedWindow(quintptr window, const QRect& place) override;
  void FocusEmbeddedWindow(quintptr window) override;
  void ReleaseWindow(quintptr window) override;
  void KeepEscapeKey(quintptr window) override;
};

#ifdef _WIN32
std::unique_ptr<Platform> CreateWin32Platform();
std::unique_ptr<SettingsStore> CreateRegistrySettingsStore();
#else
// Talks to the X server named by DISPLAY through libxcb.
std::unique_ptr<Platform> CreateX11Platform();  // null when no X server answers
#endif

}  // namespace vexa
