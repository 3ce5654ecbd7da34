#pragma once
// The few things the front end needs from the operating system beyond Qt:
// finding another program's top-level window by its exact title, short path
// names, and opening a document, program or web address with the desktop's
// handler. One interface, an implementation per system (X11, Win32) and a null
// one for tests that run without a display.

#include <QString>
#include <QStringList>

#include <memory>

namespace vexa {

// The short (8.3) form of an existing path on Windows; elsewhere, and whenever
// no short form is obtained, the path unchanged.
QString ShortPathOf(const QString& path);

class Platform {
 public:
  virtual ~Platform() = default;

  // A native id of the top-level window whose title is exactly `title`, or 0.
  virtual quintptr FindTopLevelWindow(const QString& title) = 0;

  // Opens a document, program or web address with the desktop's handler,
  // shown normally. False when nothing could be started.
  virtual bool ShellOpen(const QString& target) = 0;
};

// The implementation for this system and display: Win32 on Windows, X11 when
// an X server is reachable, otherwise the null one.
std::unique_ptr<Platform> CreatePlatform();

// Finds no window and opens nothing; remembers what it was asked to open.
class NullPlatform : public Platform {
 public:
  quintptr FindTopLevelWindow(const QString& title) override;
  bool ShellOpen(const QString& target) override;

  QStringList opened;  // every target given to ShellOpen, in order
};

#ifndef _WIN32
// Talks to the X server named by DISPLAY through libxcb.
std::unique_ptr<Platform> CreateX11Platform();  // null when no X server answers
#endif

}  // namespace vexa
