/*
 * Names the four configuration files and their per-game copies. A copy is picked or refreshed only
 * when per-game settings are on and the entry text can name a file.
 */
#include "core/launch/config_set.h"

#include "common/files.h"

#include <QFileInfo>

namespace vexa {

QString MainFileName(ConfigFile file) {
  switch (file) {
    case ConfigFile::Emulator: return QStringLiteral("vexa.cfg");
    case ConfigFile::Renderer: return QStringLiteral("renderer.cfg");
    case ConfigFile::GlideRenderer: return QStringLiteral("glide_renderer.cfg");
    case ConfigFile::Controller: return QStringLiteral("controller.cfg");
  }
  // Reached only for a value outside the enumerators, which gets an empty name.
  return {};
}

QString CopySuffix(ConfigFile file) {
  return QLatin1Char('_') + MainFileName(file);
}

QString MainFilePath(const QString& appPath, ConfigFile file) {
  return appPath + MainFileName(file);
}

bool CanNameFile(const QString& entryText) {
  // Rejects names that are empty or that would resolve to the folder itself or to its parent.
  if (entryText.isEmpty() || entryText == QLatin1String(".") || entryText == QLatin1String("..")) return false;
  for (QChar c : entryText) {
    // Control characters 0 to 31, and DEL.
    if (c.unicode() < 32 || c.unicode() == 127) return false;
    switch (c.unicode()) {
      case u'\\': case u'/': case u':': case u'*': case u'?':
      case u'"': case u'<': case u'>': case u'|':
        return false;
      default: break;
    }
  }
  return true;
}

std::optional<QString> PerGameCopyPath(const QString& appPath, const QString& entryText, ConfigFile file) {
  if (!CanNameFile(entryText)) return std::nullopt;
  // With appPath P, entry "Daytona" and the emulator file, this gives P + "cfg" + kSep +
  // "Daytona_vexa.cfg".
  return appPath + QStringLiteral("cfg") + kSep + entryText + CopySuffix(file);
}

QString ChooseFileToRead(const QString& appPath, const QString& entryText, bool useGameSetting, ConfigFile file) {
  if (useGameSetting) {
    const auto copy = PerGameCopyPath(appPath, entryText, file);
    if (copy && FileExists(*copy)) return *copy;
  }
  return MainFilePath(appPath, file);
}

bool RefreshPerGameCopy(const QString& appPath, const QString& entryText, bool useGameSetting, ConfigFile file) {
  if (!useGameSetting) return false;
  const auto copy = PerGameCopyPath(appPath, entryText, file);
  // Without a usable name or a cfg folder, nothing is copied and the result is false; otherwise
  // the result is whatever CopyFileOver reports.
  if (!copy || !QFileInfo(appPath + QStringLiteral("cfg")).isDir()) return false;
  return CopyFileOver(MainFilePath(appPath, file), *copy);
}

}  // namespace vexa
