#pragma once
// The emulator's four configuration files, their per-game copies in the "cfg"
// folder, and the rule that picks which one a dialog or a game start reads.

#include <QString>

#include <optional>

namespace vexa {

enum class ConfigFile { Emulator, Renderer, GlideRenderer, Controller };

// "vexa.cfg", "renderer.cfg", "glide_renderer.cfg", "controller.cfg".
QString MainFileName(ConfigFile file);
// "_vexa.cfg", "_renderer.cfg", "_glide_renderer.cfg", "_controller.cfg".
QString CopySuffix(ConfigFile file);

// AppPath + the main file's name.
QString MainFilePath(const QString& appPath, ConfigFile file);

// True when the entry text can be part of a file name everywhere the front end
// runs: no \ / : * ? " < > | or control character, not "." or "..", not empty.
bool CanNameFile(const QString& entryText);

// AppPath + "cfg" + separator + entry text + suffix; none when the entry text cannot name
// a file, so no entry can reach a file outside the cfg folder.
std::optional<QString> PerGameCopyPath(const QString& appPath, const QString& entryText, ConfigFile file);

// The file to read: the per-game copy when per-game settings are on and the
// copy exists (FileExists), else the main file.
QString ChooseFileToRead(const QString& appPath, const QString& entryText, bool useGameSetting, ConfigFile file);

// After the main file was written: with per-game settings on, copy it over the
// entry's copy. Only when the cfg folder exists; it is never created. Returns
// whether a copy was made.
bool RefreshPerGameCopy(const QString& appPath, const QString& entryText, bool useGameSetting, ConfigFile file);

}  // namespace vexa
