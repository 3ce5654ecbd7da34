#pragma once
// A temporary emulator folder whose "Vexa.exe" is the stand-in emulator, and the
// X11 platform; the tests skip where no X server is the display.

#include "core/catalogue/emulator.h"
#include "platform/platform.h"
#include "stand_in/stand_in_control.h"
#include "support/temp_env.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QString>
#include <QThread>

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
  void TearDown() override {
    if (platform) EndStandIns();
  }

  // Kills every stand-in started so far and waits until the X server has
  // dropped their windows: a killed program's window outlives it until the
  // server reads the closed connection, and one left with the emulator's title
  // would end the next test's wait at once.
  void EndStandIns() {
    standIn.KillAll();
    const auto anyLeft = [this] {
      return platform->FindTopLevelWindow(QString(kEmulatorWindowTitle09)) != 0 ||
             platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11)) != 0;
    };
    QDeadlineTimer deadline(5000);
    while (anyLeft() && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_FALSE(anyLeft()) << "a killed stand-in's window is still on the X server";
  }

  TempEnv env;
  StandIn standIn;
  std::unique_ptr<Platform> platform;
};

}  // namespace vexa::test
