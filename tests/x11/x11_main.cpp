// The X11 tests' main function: the platform plug-in is chosen as the front
// end chooses it at start-up (so in a Wayland session they run through
// XWayland), then GoogleTest runs.
#include "platform/platform.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  const QByteArray chosen = vexa::PreferredQtPlatform([](const char* name) { return qgetenv(name); });
  if (!chosen.isEmpty()) qputenv("QT_QPA_PLATFORM", chosen);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
