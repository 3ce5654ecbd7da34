/*
 * Tests the per-game copies of the configuration files kept in the emulator folder's cfg
 * subfolder. A copy's name is the game text plus a suffix for the file kind, and a text that
 * cannot be a Windows file name gets no path at all. ChooseFileToRead picks the copy only when
 * per-game settings are on and the copy holds data. RefreshPerGameCopy copies the main file only
 * into a cfg folder that already exists.
 */
#include "core/launch/config_set.h"

#include "common/files.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(ConfigSet, CopyPathsNameOnlyFilesInsideTheCfgFolder) {
  const QString app = "/emu/";
  // The app path keeps its own trailing "/", then come "cfg", the system separator, and the game
  // text with the kind's suffix.
  EXPECT_EQ(PerGameCopyPath(app, "11 Street Fighter EX 2 PLUS (JP 990611)", ConfigFile::Emulator).value(),
            QString("/emu/cfg") + kSep + "11 Street Fighter EX 2 PLUS (JP 990611)_vexa.cfg");
  EXPECT_EQ(PerGameCopyPath(app, "71 Heaven's Gate", ConfigFile::Controller).value(),
            QString("/emu/cfg") + kSep + "71 Heaven's Gate_controller.cfg");
  // Texts that cannot be a file name on Windows get no copy on any platform.
  for (const char* bad : {"40 Xevious 3D/G (JP) Ver. A", "26 Beastorizer (US) *bootleg*", "..", ".", "",
                          "a\\b", "c:d", "what?", "say \"hi\"", "<x>", "a|b", "tab\there", "../../etc/passwd"}) {
    EXPECT_FALSE(PerGameCopyPath(app, QString::fromLatin1(bad), ConfigFile::Renderer).has_value()) << bad;
  }
  EXPECT_EQ(CopySuffix(ConfigFile::GlideRenderer), "_glide_renderer.cfg");
  EXPECT_EQ(MainFilePath(app, ConfigFile::Renderer), "/emu/renderer.cfg");
}

TEST(ConfigSet, ChoosesTheCopyOnlyWhenOnAndPresent) {
  test::TempEnv env;
  const QString game = "2 Street Fighter EX (US 961219)";
  // Both expected paths are built the way ChooseFileToRead returns them: the app path plus a file
  // name, with the copy joined by kSep.
  const QString main = env.appPath() + "vexa.cfg";
  const QString copy = env.appPath() + "cfg" + kSep + game + "_vexa.cfg";
  EXPECT_EQ(ChooseFileToRead(env.appPath(), game, true, ConfigFile::Emulator), main);
  env.write("cfg/" + game + "_vexa.cfg", "");  // empty: does not count
  EXPECT_EQ(ChooseFileToRead(env.appPath(), game, true, ConfigFile::Emulator), main);
  env.write("cfg/" + game + "_vexa.cfg", "x");
  EXPECT_EQ(ChooseFileToRead(env.appPath(), game, true, ConfigFile::Emulator), copy);
  EXPECT_EQ(ChooseFileToRead(env.appPath(), game, false, ConfigFile::Emulator), main);
}

TEST(ConfigSet, RefreshCopiesTheMainFileOnlyIntoAnExistingCfgFolder) {
  test::TempEnv env;
  const QString game = "2 Street Fighter EX (US 961219)";
  env.write("renderer.cfg", "main\r\n");
  // There is no cfg folder, so the copy is refused even with the setting on, and false is
  // returned.
  EXPECT_FALSE(RefreshPerGameCopy(env.appPath(), game, true, ConfigFile::Renderer));
  EXPECT_FALSE(env.exists("cfg"));  // never created

  env.mkdir("cfg");
  // With the setting off nothing is copied, even into a folder that exists.
  EXPECT_FALSE(RefreshPerGameCopy(env.appPath(), game, false, ConfigFile::Renderer));
  EXPECT_FALSE(env.exists("cfg/" + game + "_renderer.cfg"));
  EXPECT_TRUE(RefreshPerGameCopy(env.appPath(), game, true, ConfigFile::Renderer));
  EXPECT_EQ(env.read("cfg/" + game + "_renderer.cfg"), "main\r\n");
  // A slash in the text gives no copy path, so nothing is written, not even a folder named by the
  // part before the slash.
  EXPECT_FALSE(RefreshPerGameCopy(env.appPath(), "40 Xevious 3D/G (JP) Ver. A", true, ConfigFile::Renderer));
  EXPECT_FALSE(env.exists("cfg/40 Xevious 3D"));
}
