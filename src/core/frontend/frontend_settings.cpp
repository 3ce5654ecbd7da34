/*
 * Reads and writes settings through SettingKey declarations. Each declaration is turned into the
 * store's section and key strings, and reads apply the key's rule and default.
 */
#include "core/frontend/frontend_settings.h"

#include "common/settings_store.h"
#include "common/numbers.h"

namespace vexa {

namespace {

QString SectionOf(const SettingKey& key) { return QString(key.section); }
QString KeyOf(const SettingKey& key) { return key.key.toString(); }

}  // namespace

SettingKey BackgroundKey(const QString& entryText) {
  // Declared with no text default, so a read gets its default from the caller or uses FindText.
  return {kBezelSection, entryText, SettingRule::Text};
}

SettingKey GameRecordKey(QLatin1StringView section, const QString& gameKey) {
  return {section, gameKey, SettingRule::Number};
}

QString ReadText(const SettingsStore& settings, const SettingKey& key) {
  // Falls back to the key's declared text default, which is empty for keys declared without one.
  return ReadText(settings, key, QString(key.text));
}

QString ReadText(const SettingsStore& settings, const SettingKey& key, const QString& fallback) {
  return settings.Get(SectionOf(key), KeyOf(key), fallback);
}

std::optional<QString> FindText(const SettingsStore& settings, const SettingKey& key) {
  return settings.Find(SectionOf(key), KeyOf(key));
}

std::optional<double> ReadNumber(const SettingsStore& settings, const SettingKey& key) {
  const std::optional<double> v = settings.GetNumber(SectionOf(key), KeyOf(key), key.number);
  if (!v) return std::nullopt;
  // Half to even: 2.5 reads as 2 and 3.5 as 4.
  return RoundHalfEven(*v);
}

std::optional<bool> ReadOn(const SettingsStore& settings, const SettingKey& key) {
  const std::optional<double> v = settings.GetNumber(SectionOf(key), KeyOf(key), key.number);
  if (!v) return std::nullopt;
  switch (key.rule) {
    // Compared without rounding: 1.4 is off here, while 0.4 is on under NonZeroOn.
    case SettingRule::ExactlyOneOn: return *v == 1.0;
    case SettingRule::NonZeroOn: return *v != 0;
    case SettingRule::RoundedOn:
    case SettingRule::Number:
    case SettingRule::Text: break;
  }
  // RoundedOn and the other rules round first: 0.5 rounds to 0 and is off, and 1.5 rounds to 2 and
  // is on.
  return RoundHalfEven(*v) != 0;
}

void Write(SettingsStore& settings, const SettingKey& key, const QString& value) {
  settings.Set(SectionOf(key), KeyOf(key), value);
}

void Write(SettingsStore& settings, const SettingKey& key, int value) {
  Write(settings, key, QString::number(value));
}

void WriteOn(SettingsStore& settings, const SettingKey& key, bool on) {
  Write(settings, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void AddTo(SettingsStore& settings, const SettingKey& key, qint64 delta) {
  settings.AddToNumber(SectionOf(key), KeyOf(key), delta);
}

}  // namespace vexa
