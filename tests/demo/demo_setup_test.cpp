// What the demo emulator takes from its command line and the files it names:
// the settings its screen shows must be the ones the front end wrote.
#include "demo_setup.h"

#include "core/controller/controller_settings.h"
#include "core/controller/key_list.h"
#include "core/settings/emulator_settings.h"
#include "core/video/glide_renderer_settings.h"
#include "core/video/renderer_settings.h"
#include "support/temp_env.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::demo;

namespace {

const QDateTime kNow(QDate(2026, 1, 2), QTime(3, 4, 5));

TEST(DemoSetup, ShowsWhatTheFrontEndsFilesSay) {
  test::TempEnv env;
  const QString app = env.appPath();

  // Nothing given: the defaults, and the Direct3D plug-in when no other length fits.
  DemoSetup plain = ReadDemoSetup({"11"}, app);
  EXPECT_FALSE(plain.failed);
  EXPECT_EQ(plain.title, "Street Fighter EX 2 PLUS (JP 990611)");
  EXPECT_EQ(plain.renderer, "Direct3D");
  EXPECT_EQ(plain.resolution, QSize(640, 480));
  EXPECT_TRUE(plain.sound);
  EXPECT_TRUE(plain.player1Keys.isEmpty());

  // The OpenGL plug-in with a renderer.cfg, a vexa.cfg without sound, and a
  // controller file; the paths in quotes, as a Windows command line has them.
  env.writeSized("renderer.vxp", 204800);
  RendererSettings video = DefaultRendererSettings();
  video.XSize = "800";
  video.YSize = "600";
  video.ShowFPS = 0;
  video.FullScreen = 1;
  ASSERT_TRUE(SaveRendererSettings(app + "renderer.cfg", video, kNow));
  EmulatorSettings emulator = DefaultEmulatorSettings(app, "1.1");
  emulator.UseSound = false;
  ASSERT_TRUE(SaveEmulatorSettings(app + "vexa.cfg", emulator, "1.1", kNow));
  ControllerSettings controller;
  controller.KeyValueFormat = true;
  controller.KeyIndex[0][0] = FindKeyByName("5");  // coin
  controller.KeyIndex[0][7] = FindKeyByName("Up");
  ASSERT_TRUE(SaveControllerSettings(controller, controller.KeyIndex[0], app, kNow));

  const DemoSetup set = ReadDemoSetup(
      {"11", "--use-config-file=\"" + app + "vexa.cfg\"", "--use-renderer-cfg-file=\"" + app + "renderer.cfg\""}, app);
  EXPECT_FALSE(set.failed);
  EXPECT_EQ(set.renderer, "OpenGL");
  EXPECT_EQ(set.resolution, QSize(800, 600));
  EXPECT_FALSE(set.showFps);
  EXPECT_TRUE(set.fullScreen);
  EXPECT_FALSE(set.sound);
  const QList<QPair<QString, QString>> keys{{"coin", "5"}, {"up", "Up"}};
  EXPECT_EQ(set.player1Keys, keys);

  // The Glide plug-in reads its own file: the resolution is an index.
  env.writeSized("renderer.vxp", 294912);
  GlideRendererSettings glide = DefaultGlideRendererSettings();
  glide.Resolution = GlideResolutionSizes().indexOf("1280x1024");
  glide.ShowFPS = 0;
  ASSERT_TRUE(SaveGlideRendererSettings(app + "glide_renderer.cfg", glide, kNow));
  const DemoSetup onGlide = ReadDemoSetup({"2", "--use-renderer-cfg-file=" + app + "glide_renderer.cfg"}, app);
  EXPECT_EQ(onGlide.renderer, "Glide");
  EXPECT_EQ(onGlide.resolution, QSize(1280, 1024));
  EXPECT_FALSE(onGlide.showFps);
}

TEST(DemoSetup, AGameItDoesNotKnowEndsInAnErrorLine) {
  test::TempEnv env;
  for (const QStringList& arguments : {QStringList{}, QStringList{"0"}, QStringList{"72"}, QStringList{"abc"},
                                       QStringList{"--use-config-file=x.cfg"}}) {
    const DemoSetup setup = ReadDemoSetup(arguments, env.appPath());
    EXPECT_TRUE(setup.failed) << arguments.join(' ').toStdString();
    EXPECT_TRUE(setup.log.last().startsWith("ERROR: ")) << arguments.join(' ').toStdString();
  }
  EXPECT_FALSE(ReadDemoSetup({"71"}, env.appPath()).failed);
}

}  // namespace
