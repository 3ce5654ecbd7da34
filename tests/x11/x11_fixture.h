#pragma once
// A temporary emulator folder whose "Vexa.exe" is the stand-in emulator, and the
// X11 platform; the tests skip where no X server is the display.

#include "platform/platform.h"
#include "stand_in/stand_in_control.h"
#include "support/temp_env.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace vexa::test {

// xdotool, for keys and pointer moves through XTEST; none in a Wayland session,
// where XWayland (before 23) takes no XTEST input.
inline QString XdotoolOnX11() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return {};
  return QStandardPaths::findExecutable("xdotool");
}

class X11EmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    platform = CreateX11Platform();
    ASSERT_TRUE(platform);
    env.settings().Set("Settings", "AppPath", env.appPath());
    env.settings().Set("Settings", "LastUsedVersion", "0.9");
    ASSERT_TRUE(StandIn::InstallAs(env.appPath() + "Vexa.exe"));
  }

  TempEnv env;
  StandIn standIn;
  std::unique_ptr<Platform> platform;
};

}  // namespace vexa::test
