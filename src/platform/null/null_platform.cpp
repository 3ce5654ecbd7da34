/*
 * The display-free platform: window lookups find nothing and embedding calls refuse or do nothing,
 * while documents still open through OpenWithDesktop and emulators still start through
 * StartDirectly.
 */
#include "platform/desktop_shell.h"
#include "platform/direct_start.h"
#include "platform/platform.h"

namespace vexa {

quintptr NullPlatform::FindTopLevelWindow(const QString&) {
  return 0;
}

QList<quintptr> NullPlatform::TopLevelWindows(const QString&) {
  return {};
}

bool NullPlatform::ShellOpen(const QString& target) {
  // No window to find, but documents open wherever Qt can open them.
  return OpenWithDesktop(target);
}

Started NullPlatform::StartEmulator(const EmulatorStart& start, QString* error) {
  return StartDirectly(start, error);
}

// Both frame and border stay at their default 0.
EmbeddedFrame NullPlatform::EmbeddedWindowFrame() {
  return {};
}

// FindTopLevelWindow never yields a window, so nothing is there to embed.
bool NullPlatform::EmbedWindow(quintptr, quintptr) {
  return false;
}

bool NullPlatform::MoveEmbeddedWindow(quintptr, const QRect&) {
  return false;
}

void NullPlatform::FocusEmbeddedWindow(quintptr) {}

void NullPlatform::ReleaseWindow(quintptr) {}

void NullPlatform::KeepEscapeKey(quintptr) {}

}  // namespace vexa
