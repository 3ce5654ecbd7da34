#pragma once
// The front end's per-user settings: text values addressed by section and key
// under the application name "VexaFE", each read with a default.
//
// Windows: HKEY_CURRENT_USER\Software\VB and VBA Program Settings\VexaFE\<section>,
// where earlier front ends of this name kept theirs. Elsewhere: the INI file
// VexaFE/VexaFE.ini under the per-user configuration folder
// ($XDG_CONFIG_HOME, default ~/.config), one INI section per settings section.
//
// The INI file is read and written by the store itself, one "key=value" a line:
// a value is everything after the first "=", kept exactly as written (by hand
// or by the program), so paths with ",", ";", quotes or backslashes stay whole.
// Lines the store does not change are written back as they were.

#include "common/text.h"

#include <QList>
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

  // Writes pending changes to disk. False when they could not be written; then
  // `error` names the file and says why.
  bool Sync(QString* error = nullptr);

  // What the user should be told about the store at start-up: the settings file
  // was something other than a regular file (a fifo, a device), so it was taken
  // as missing and will not be written. Empty when all is well.
  QString StartupProblem() const { return startupProblem_; }

  // Where the INI store of this user lives (empty on Windows).
  static QString DefaultIniPath();

 private:
  struct Line {
    QString text;      // the line as written in the file
    QString key;       // the unescaped key of a "key=value" line; empty otherwise
    QString value;     // its value
    bool isEntry = false;
  };
  struct Section {
    QString name;      // unescaped; empty for the lines before the first header
    QList<Line> lines; // the header line first, when there is one
  };

  void load();
  Line* find(const QString& section, const QString& key);
  std::optional<QString> value(const QString& section, const QString& key) const;

  std::unique_ptr<QSettings> registry_;  // Windows registry; the INI members are unused then
  QString iniPath_;
  TextEncoding encoding_ = TextEncoding::Utf8;
#ifdef _WIN32
  QString lineEnd_ = QStringLiteral("\r\n");
#else
  QString lineEnd_ = QStringLiteral("\n");
#endif
  QList<Section> sections_;
  bool dirty_ = false;
  bool writable_ = true;
  QString startupProblem_;
};

}  // namespace vexa
