#pragma once
// What the demo emulator learns before it opens its window: the game from its
// command line, and the settings from the files the front end hands it (the
// emulator configuration, the renderer configuration) and from the controller
// file in its own folder.

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vexa::demo {

// The release whose window title and game table the demo takes on.
inline constexpr char kDemoRelease[] = "1.1";

struct DemoSetup {
  int gameNumber = 0;
  QString title;   // the catalogue title, without the number
  QString romset;
  QString renderer;  // "Direct3D", "OpenGL" or "Glide": the installed plug-in
  QSize resolution{640, 480};
  bool sound = true;
  bool showFps = true;
  bool fullScreen = false;
  // Player 1's keys: (what the key does, the key's name); unassigned ones are left out.
  QList<QPair<QString, QString>> player1Keys;
  // What the emulator prints while loading, one line each; the last one starts
  // with "ERROR: " when it cannot run the game.
  QStringList log;
  bool failed = false;
};

// Reads the command line (the game number, then "--use-config-file=PATH" and
// "--use-renderer-cfg-file=PATH", a path possibly in double quotes) and the
// files it names. `appPath` is the emulator folder, ending in the separator.
DemoSetup ReadDemoSetup(const QStringList& arguments, const QString& appPath);

}  // namespace vexa::demo
