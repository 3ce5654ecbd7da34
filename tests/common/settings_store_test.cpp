#include "common/settings_store.h"

#include "support/temp_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexa;

TEST(SettingsStore, DefaultsAndNumbers) {
  test::TempEnv env;
  SettingsStore& s = env.settings();
  EXPECT_EQ(s.Get("Settings", "LastUsedVersion", "0.5"), "0.5");
  EXPECT_EQ(s.GetNumber("Settings", "GameSetting", 1), 1);
  s.Set("Settings", "GameSetting", "0");
  EXPECT_EQ(s.GetNumber("Settings", "GameSetting", 1), 0);
  s.Set("Settings", "ShotInterval", " 2500ms");
  EXPECT_EQ(s.GetNumber("Settings", "ShotInterval", 5000), 2500);
  // A stored text that is no number gives no value: the caller skips its step.
  for (const char* junk : {"garbage", "", "-", ".", "&Hz", "1e999"}) {
    s.Set("Settings", "ShotInterval", junk);
    EXPECT_FALSE(s.GetNumber("Settings", "ShotInterval", 5000).has_value()) << junk;
  }
}

TEST(SettingsStore, AnyKeyAndValueRoundTrips) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE/VexaFE.ini";
  const QStringList texts = {
      "40 Xevious 3D/G (JP) Ver. A", "26 Beastorizer (US) *bootleg*", "71 Heaven's Gate",
      "a\\b", "//lead", "trail/", "a//b", "%2F", " spaced ", "=", "x=y", "[BG]", ";semi", "#hash",
      "@Variant(x)", "a, b", "\"quoted\"", "uni\u00e9\u4e2d", "tab\there", "", "Settings/Size"};
  {
    SettingsStore s(path);
    for (const QString& t : texts) {
      if (!t.isEmpty()) s.Set("BG", t, "value of " + t);
      s.Set("BG", "v" + QString::number(texts.indexOf(t)), t);
    }
    s.Sync();
  }
  SettingsStore again(path);
  for (const QString& t : texts) {
    if (!t.isEmpty()) EXPECT_EQ(again.Get("BG", t, "missing"), "value of " + t) << t.toStdString();
    EXPECT_EQ(again.Get("BG", "v" + QString::number(texts.indexOf(t)), "missing"), t) << t.toStdString();
  }
  // Sections keep their own keys.
  EXPECT_EQ(again.Get("Settings", "40 Xevious 3D/G (JP) Ver. A", "none"), "none");
}
