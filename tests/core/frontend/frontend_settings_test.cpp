// The front end's own settings as they read back from a settings file written
// by hand: each key's default, and the rule that turns its text into a value.
#include "core/frontend/frontend_settings.h"

#include "common/settings_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vexa;

namespace {

// A settings file holding one key (none when `stored` is null), and a store on it.
class OneKeyFile {
 public:
  OneKeyFile(const SettingKey& key, const char* stored) {
    QFile file(path());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Other]\nLastUsedGame=7\n");
    if (stored) {
      file.write("[" + QString(key.section).toUtf8() + "]\n" + key.key.toString().toUtf8() + "=" + stored + "\n");
    }
    file.close();
    store_ = std::make_unique<IniSettingsStore>(path());
  }
  QString path() const { return dir_.filePath(QStringLiteral("VexaFE.ini")); }
  SettingsStore& store() { return *store_; }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<SettingsStore> store_;
};

std::string Describe(const SettingKey& key, const char* stored) {
  return key.key.toString().toStdString() + "=" + (stored ? stored : "(missing)");
}

}  // namespace

TEST(FrontEndSettings, TextKeysReadAsStoredOrTheirDefault) {
  struct Case {
    const SettingKey& key;
    const char* stored;
    QString read;
  };
  const Case cases[] = {
      {kLastUsedVersion, nullptr, "0.5"},
      {kLastUsedVersion, "1.1", "1.1"},
      {kLastUsedVersion, " 1.1", " 1.1"},  // compared exactly: not the release "1.1"
      {kLastUsedVersion, "", ""},
      {kLastUsedRenderer, nullptr, "0"},
      {kLastUsedRenderer, "2", "2"},
      {kAppPath, "C:\\Vexa", "C:\\Vexa"},
  };
  for (const Case& c : cases) {
    OneKeyFile file(c.key, c.stored);
    EXPECT_EQ(ReadText(file.store(), c.key), c.read) << Describe(c.key, c.stored);
  }
  // The emulator folder's default is the front end's own, known only at run time.
  OneKeyFile noAppPath(kAppPath, nullptr);
  EXPECT_EQ(ReadText(noAppPath.store(), kAppPath, "/opt/fe"), "/opt/fe");
}

TEST(FrontEndSettings, NumbersAreRoundedHalfToEvenAndNoNumberIsNone) {
  struct Case {
    const SettingKey& key;
    const char* stored;
    std::optional<double> read;
  };
  const Case cases[] = {
      {kLastUsedGame, nullptr, 0},      {kLastUsedGame, "-1", -1},      {kLastUsedGame, "2.5", 2},
      {kLastUsedGame, "3.5", 4},        {kLastUsedGame, "12th", 12},    {kLastUsedGame, "last", std::nullopt},
      {kShotInterval, nullptr, 5000},   {kShotInterval, " 250", 250},   {kShotInterval, "&H10", 16},
      {kShotInterval, "slow", std::nullopt},
      {kBgSize, nullptr, 2},            {kBgSize, "3", 3},
      // The setup dialog shows its check boxes by the rounded number too.
      {kStartTrainer, "0.6", 1},        {kListAvailableGames, "0.5", 0},
  };
  for (const Case& c : cases) {
    OneKeyFile file(c.key, c.stored);
    EXPECT_EQ(ReadNumber(file.store(), c.key), c.read) << Describe(c.key, c.stored);
  }
}

TEST(FrontEndSettings, EachSwitchIsOnByItsOwnRule) {
  struct Case {
    const SettingKey& key;
    const char* stored;
    std::optional<bool> on;
  };
  const Case cases[] = {
      // Defaults.
      {kClose, nullptr, false}, {kGameSetting, nullptr, true}, {kBezel, nullptr, false},
      {kUseJoystick, nullptr, true}, {kStartTrainer, nullptr, false}, {kListAvailableGames, nullptr, false},
      // The main window's switches: rounded first.
      {kBezel, "0.5", false}, {kBezel, "1.5", true}, {kClose, "-1", true}, {kGameSetting, "0", false},
      {kUseJoystick, "off", std::nullopt},
      // The trainer starts on exactly 1 only.
      {kStartTrainer, "1", true}, {kStartTrainer, " 1.0", true}, {kStartTrainer, "0.6", false},
      {kStartTrainer, "2", false}, {kStartTrainer, "yes", std::nullopt},
      // The list filter: any number but 0, as it stands.
      {kListAvailableGames, "0.5", true}, {kListAvailableGames, "-1", true}, {kListAvailableGames, "0", false},
      {kListAvailableGames, "", std::nullopt},
  };
  for (const Case& c : cases) {
    OneKeyFile file(c.key, c.stored);
    EXPECT_EQ(ReadOn(file.store(), c.key), c.on) << Describe(c.key, c.stored);
  }
}

TEST(FrontEndSettings, WritesLandUnderTheirSectionAsDecimalText) {
  OneKeyFile file(kLastUsedGame, nullptr);
  SettingsStore& s = file.store();
  Write(s, kLastUsedGame, -1);
  WriteOn(s, kStartTrainer, true);
  WriteOn(s, kListAvailableGames, false);
  Write(s, kBgSize, 4);
  const QString entry = "11 Street Fighter EX 2 PLUS (JP 990611)";
  Write(s, BackgroundKey(entry), "/pics/a b.jpg");
  ASSERT_TRUE(s.Sync());

  IniSettingsStore again(file.path());
  EXPECT_EQ(again.Get("Settings", "LastUsedGame", "?"), "-1");
  EXPECT_EQ(again.Get("Other", "LastUsedGame", "?"), "7");
  EXPECT_EQ(again.Get("Settings", "StartTrainer", "?"), "1");
  EXPECT_EQ(again.Get("Settings", "ListAvailableGames", "?"), "0");
  EXPECT_EQ(again.Get("BG", "Size", "?"), "4");
  EXPECT_EQ(again.Get("BG", entry, "?"), "/pics/a b.jpg");
}

TEST(FrontEndSettings, ABackgroundReadMissingIsKeptOverTheOtherProgramsWrite) {
  // The background's default follows the preview, so a choice equal to it is
  // still the user's; a default that is a constant is no change of this program's.
  const QString entry = "12 Kikaioh (JP)";
  OneKeyFile file(kLastUsedVersion, nullptr);
  SettingsStore& ours = file.store();
  EXPECT_FALSE(FindText(ours, BackgroundKey(entry)));
  EXPECT_EQ(ReadText(ours, kLastUsedVersion), "0.5");

  IniSettingsStore other(file.path());
  other.Set("BG", entry, "/other/pic.jpg");
  other.Set("Settings", "LastUsedVersion", "1.1");
  ASSERT_TRUE(other.Sync());

  Write(ours, BackgroundKey(entry), "/shots/preview.jpg");
  Write(ours, kLastUsedVersion, "0.5");
  ASSERT_TRUE(ours.Sync());

  IniSettingsStore after(file.path());
  EXPECT_EQ(after.Get("BG", entry, "?"), "/shots/preview.jpg");
  EXPECT_EQ(after.Get("Settings", "LastUsedVersion", "?"), "1.1");
}
