#include "common/settings_store.h"

#include "common/text.h"

#include <QDir>
#include <QSettings>

namespace vexa {

namespace {

// QSettings reads "/" and "\" in a key as group separators. The bezel keys are
// game titles that hold both, so they are escaped (with "%" escaping itself)
// before they reach QSettings and come back unchanged.
QString EscapeKey(const QString& key) {
  QString out;
  out.reserve(key.size());
  for (QChar c : key) {
    if (c == u'%') out += QStringLiteral("%25");
    else if (c == u'/') out += QStringLiteral("%2F");
    else if (c == u'\\') out += QStringLiteral("%5C");
    else out += c;
  }
  return out;
}

QString Path(const QString& section, const QString& key) {
  return EscapeKey(section) + QLatin1Char('/') + EscapeKey(key);
}

}  // namespace

SettingsStore::SettingsStore() {
#ifdef _WIN32
  settings_ = std::make_unique<QSettings>(
      QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\VexaFE"),
      QSettings::NativeFormat);
#else
  settings_ = std::make_unique<QSettings>(DefaultIniPath(), QSettings::IniFormat);
#endif
}

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::Get(const QString& section, const QString& key, const QString& defaultValue) const {
  const QVariant v = settings_->value(Path(section, key));
  if (!v.isValid()) return defaultValue;
  return v.toString();
}

void SettingsStore::Set(const QString& section, const QString& key, const QString& value) {
  settings_->setValue(Path(section, key), value);
}

std::optional<double> SettingsStore::GetNumber(const QString& section, const QString& key,
                                               double defaultValue) const {
  const QVariant v = settings_->value(Path(section, key));
  if (!v.isValid()) return defaultValue;
  const QString text = v.toString();
  if (!HasLeadingNumber(text)) return std::nullopt;
  return ParseLeadingNumber(text);
}

void SettingsStore::Sync() {
  settings_->sync();
}

QString SettingsStore::DefaultIniPath() {
#ifdef _WIN32
  return {};
#else
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/VexaFE/VexaFE.ini");
#endif
}

}  // namespace vexa
