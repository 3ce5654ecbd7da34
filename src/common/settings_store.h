#pragma once
// The front end's per-user settings: text values addressed by section and key
// under the application name "VexaFE", each read with a default.
//
// Windows: HKEY_CURRENT_USER\Software\VB and VBA Program Settings\VexaFE\<section>,
// where earlier front ends of this name kept theirs. Elsewhere: the INI file
// VexaFE/VexaFE.ini under the per-user configuration folder
// ($XDG_CONFIG_HOME, default ~/.config), one INI section per settings section.

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace vexa {

class SettingsStore {
 public:
  // The user's own store.
  SettingsStore();
  // An INI store at the given file (tests, and the rare user who wants another).
  explicit SettingsStore(const QString& iniPath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  QString Get(const QString& section, const QString& key, const QString& defaultValue) const;
  void Set(const QString& section, const QString& key, const QString& value);
  // The stored text read by the leading-number rule; the default when the key is
  // missing; no value when the stored text is no number (the caller skips its step).
  std::optional<double> GetNumber(const QString& section, const QString& key, double defaultValue) const;

  // Writes pending changes to disk.
  void Sync();

  // Where the INI store of this user lives (empty on Windows).
  static QString DefaultIniPath();

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace vexa
