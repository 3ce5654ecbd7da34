// Which Qt platform plug-in the front end asks for, and which platform layer
// it then uses.
#include "platform/platform.h"

#include <QGuiApplication>
#include <QMap>

#include <gtest/gtest.h>

using namespace vexa;

// Each case hands PreferredQtPlatform a lookup over its own map, so the real environment plays no
// part. The answer is "xcb" only where a Wayland session is marked and DISPLAY names an X server;
// an explicit QT_QPA_PLATFORM, a missing DISPLAY or an X11 session each give empty, which leaves
// the choice to Qt.
TEST(PlatformChoice, AWaylandSessionWithXWaylandRunsOnXcbUnlessTheUserChoseAPlatform) {
  struct Case {
    QMap<QByteArray, QByteArray> env;
    QByteArray chosen;
  };
  const Case cases[] = {
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb"},  // the compositor's default socket
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, ""},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, ""},  // no XWayland: Qt's own choice
      {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // A name absent from the map yields an empty QByteArray from value(), as an unset variable
    // would.
    const QByteArray chosen = PreferredQtPlatform([&](const char* name) { return c.env.value(name); });
    EXPECT_EQ(chosen, c.chosen) << c.env.keys().join(',').toStdString();
  }
}

TEST(PlatformChoice, InAWaylandSessionTheTestsRunOnXWaylandWithTheX11Layer) {
  // This check reads the real environment, so outside a Wayland session there is nothing to check.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) GTEST_SKIP() << "not in a Wayland session";
  EXPECT_EQ(QGuiApplication::platformName(), "xcb");
  std::unique_ptr<Platform> platform = CreatePlatform();
  EXPECT_EQ(dynamic_cast<NullPlatform*>(platform.get()), nullptr) << "the X11 layer, not the null one";
}
