#pragma once
// A shortcut among the user's own that starts one game through the front end.

#include <QString>
#include <QStringList>

namespace vexa {

struct GameShortcut {
  QString name;           // shown under the shortcut: the game's title
  QString comment;        // a line about it, where the system shows one
  QString program;        // the front end's executable, absolute
  QStringList arguments;  // what it gets, each passed whole
  QString fileStem;       // the file's name without extension: letters, digits, "-" and "_" only
};

// Where the shortcut goes. Elsewhere than Windows: a desktop entry
// "<fileStem>.desktop" in the user's applications folder
// ($XDG_DATA_HOME/applications, by default ~/.local/share/applications), as the
// freedesktop rules have it; Windows: "<name>.lnk" on the user's desktop, with
// what no file name may hold replaced. Empty when that folder is not known.
QString GameShortcutPath(const GameShortcut& shortcut);

// Makes (or replaces) the shortcut at GameShortcutPath. The path of the file
// made; empty when it could not be made, and then `error` says why. None is
// made when the program or an argument holds a control character, which
// neither a desktop entry nor a Windows command line passes on whole.
QString CreateGameShortcut(const GameShortcut& shortcut, QString* error = nullptr);

// The desktop entry's text for the shortcut (freedesktop rules: each argument
// quoted where it must be, "%" doubled, and the value's own escapes; any other
// control character in the name or the comment shown as U+FFFD). Empty when
// the program or an argument holds a control character.
QString DesktopEntryText(const GameShortcut& shortcut);

}  // namespace vexa
