// The renderer plug-ins: telling the installed one by its length, the choice at
// start-up and the option buttons of the real main window.
#include "core/launch/renderer_choice.h"

#include "main_window/form_main.h"
#include "support/main_window.h"
#include "support/temp_env.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

// Only three exact lengths are recognised: 204800 as the OpenGL plug-in, and 294912 or 299008 as
// the Glide one. One byte more or less, an empty file, no file or a folder of that name matches
// neither.
TEST(RendererChoice, TheInstalledPluginIsToldByItsLength) {
  struct Case {
    qint64 length;  // -1: no file; -2: a folder of that name
    bool glide;
    bool ogl;
  };
  const Case cases[] = {{-1, false, false},    {-2, false, false},    {0, false, false},
                        {204800, false, true}, {294912, true, false}, {299008, true, false},
                        {204801, false, false}, {294911, false, false}, {299009, false, false}};
  for (const Case& c : cases) {
    test::TempEnv env;
    if (c.length == -2) env.mkdir("renderer.vxp");
    if (c.length >= 0) env.writeSized("renderer.vxp", c.length);
    EXPECT_EQ(IsGlideRenderer(env.appPath()), c.glide) << c.length;
    EXPECT_EQ(IsOglRenderer(env.appPath()), c.ogl) << c.length;
  }
}

// A recognised length decides alone, so 299008 with a stored "0" still gives Glide. Otherwise the
// stored text must be exactly "0", "1" or "2" for Direct3D, OpenGL or Glide. An unrecognised
// length such as 12345 falls through to the stored text, and anything else, even " 2" or "2.0",
// gives Direct3D.
TEST(RendererChoice, StartUpGoesByTheInstalledPluginThenByTheStoredChoice) {
  struct Case {
    qint64 length;  // of renderer.vxp; -1: none
    const char* stored;
    Renderer expected;
  };
  const Case cases[] = {
      {299008, "0", Renderer::Glide},      {294912, "1", Renderer::Glide},    {204800, "2", Renderer::OpenGL},
      {-1, "0", Renderer::Direct3D},       {-1, "1", Renderer::OpenGL},       {-1, "2", Renderer::Glide},
      {12345, "2", Renderer::Glide},       {-1, " 2", Renderer::Direct3D},    {-1, "2.0", Renderer::Direct3D},
      {-1, "3", Renderer::Direct3D},       {-1, "", Renderer::Direct3D},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    if (c.length >= 0) env.writeSized("renderer.vxp", c.length);
    EXPECT_EQ(StartupRenderer(env.appPath(), c.stored), c.expected) << c.length << " " << c.stored;
  }
}

namespace {

class RendererWindowTest : public test::MainWindowFixture {
 protected:
  // Runs before each window test, so Start() always sees this stored version and an executable of
  // this length; each test then adds its own plug-ins and stored renderer.
  void SetUp() override {
    MainWindowFixture::SetUp();
    env.settings().Set("Settings", "LastUsedVersion", "1.1");
    env.writeSized("Vexa.exe", 664064);
  }
};

}  // namespace

// Option1, Option2 and Option3 stand for Direct3D, OpenGL and Glide, stored as "0", "1" and "2".
// Here an option is enabled only when its source plug-in file exists, and choosing Glide at start
// copies glide_renderer.vxp over renderer.vxp.
TEST_F(RendererWindowTest, AGlideLengthWinsOverTheStoredChoiceAndInstallsTheGlidePlugin) {
  env.writeSized("renderer.vxp", 299008);
  env.write("glide_renderer.vxp", "glide plug-in");
  env.write("d3d_renderer.vxp", "d3d plug-in");
  env.settings().Set("Settings", "LastUsedRenderer", "0");
  auto w = Start();
  EXPECT_TRUE(w->Option3->isChecked());
  EXPECT_FALSE(w->Option1->isChecked());
  EXPECT_EQ(env.read("renderer.vxp"), "glide plug-in");
  EXPECT_TRUE(w->Option1->isEnabled());
  EXPECT_FALSE(w->Option2->isEnabled());
  EXPECT_TRUE(w->Option3->isEnabled());
}

TEST_F(RendererWindowTest, AStoredChoiceWithoutItsPluginStaysSelectedButDisabled) {
  env.write("renderer.vxp", "whatever was there");
  env.write("ogl_renderer.vxp", "ogl plug-in");
  env.settings().Set("Settings", "LastUsedRenderer", "2");
  auto w = Start();
  EXPECT_TRUE(w->Option3->isChecked());
  EXPECT_FALSE(w->Option3->isEnabled());
  EXPECT_TRUE(w->Option2->isEnabled());
  EXPECT_EQ(env.read("renderer.vxp"), "whatever was there");
  w->close();
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedRenderer", "?"), "2");
}

// With neither a recognised length nor a stored choice, Direct3D is the default, and no
// renderer.vxp is created.
TEST_F(RendererWindowTest, WithoutAnyPluginDirect3DIsSelectedAndEveryOptionDisabled) {
  auto w = Start();
  EXPECT_TRUE(w->Option1->isChecked());
  EXPECT_FALSE(w->Option1->isEnabled());
  EXPECT_FALSE(w->Option2->isEnabled());
  EXPECT_FALSE(w->Option3->isEnabled());
  EXPECT_FALSE(env.exists("renderer.vxp"));
}

TEST_F(RendererWindowTest, AClickInstallsThePluginMovesTheFocusAndIsRememberedAtShutDown) {
  env.write("d3d_renderer.vxp", "d3d plug-in");
  env.write("ogl_renderer.vxp", "ogl plug-in");
  env.write("glide_renderer.vxp", "glide plug-in");
  struct Case {
    QPushButton* formMain::*option;
    const char* plugin;
    const char* stored;
  };
  // The order makes every click a change. The first window starts on Direct3D and Option2 is
  // clicked; the second starts on the stored "1" and Option3 is clicked; the third starts on the
  // stored "2" and Option1 is clicked. The copied plug-in's length is never recognised, so the
  // stored choice decides each start.
  const Case cases[] = {{&formMain::Option2, "ogl plug-in", "1"},
                        {&formMain::Option3, "glide plug-in", "2"},
                        {&formMain::Option1, "d3d plug-in", "0"}};
  for (const Case& c : cases) {
    auto w = Start();
    w->show();
    w->activateWindow();
    // The window must be active before focus can move, so that cmbGames' focus can be checked
    // after the click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QPushButton* option = (*w).*c.option;
    option->setFocus();
    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_TRUE(option->isChecked()) << c.stored;
    EXPECT_EQ(env.read("renderer.vxp"), c.plugin) << c.stored;
    EXPECT_TRUE(w->cmbGames->hasFocus()) << c.stored;
    w->close();
    EXPECT_EQ(env.settings().Get("Settings", "LastUsedRenderer", "?"), c.stored);
  }
}

// Copying over a folder fails, yet the option shows as checked, the folder stays and the window
// remains open.
TEST_F(RendererWindowTest, APluginThatCannotBeCopiedLeavesTheOldOneAndTheWindowUsable) {
  env.write("ogl_renderer.vxp", "ogl plug-in");
  env.mkdir("renderer.vxp");  // nothing can be copied over a folder
  auto w = Start();
  w->show();
  QTest::mouseClick(w->Option2, Qt::LeftButton);
  EXPECT_TRUE(w->Option2->isChecked());
  EXPECT_TRUE(QFileInfo(env.appPath() + "renderer.vxp").isDir());
  EXPECT_TRUE(w->isVisible());
}
