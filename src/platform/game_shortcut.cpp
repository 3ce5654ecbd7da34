/*
 * Makes a shortcut that starts a game: outside Windows, a desktop entry file in the user's
 * applications folder; on Windows, a .lnk link on the desktop made through the shell's link
 * object. CreateGameShortcut refuses any program or argument holding a control character, then
 * asks GameShortcutPath where the file goes and WriteShortcut to write it. A desktop entry's Exec
 * line is built in two layers: ExecArgument quotes each argument, then EntryValue escapes the
 * joined line. On Windows the arguments are quoted instead by the rules Windows programs use to
 * split their command line.
 */
#include "platform/game_shortcut.h"

#include "common/files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

namespace vexa {

namespace {

bool IsControl(QChar c) { return c.category() == QChar::Other_Control; }

bool HoldsControl(const QString& text) { return std::any_of(text.begin(), text.end(), IsControl); }

// A string value of a desktop entry: its own escapes, on one line. No other
// control character may stand in one: each becomes U+FFFD.
QString EntryValue(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else if (c == u'\t') out += QStringLiteral("\\t");
    else if (IsControl(c)) out += QChar(QChar::ReplacementCharacter);
    else out += c;
  }
  return out;
}

// One argument of Exec: quoted when it holds anything but plain characters,
// with `"`, "`", "$" and "\" escaped inside the quotes; "%" doubled, since a
// single one starts a field code.
QString ExecArgument(const QString& argument) {
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=");
  // An empty argument is never plain, so it becomes a pair of quotes and still counts as one
  // argument.
  const bool plain =
      !argument.isEmpty() && std::none_of(argument.begin(), argument.end(), [](QChar c) { return kReserved.contains(c); });
  QString out;
  if (plain) {
    out = argument;
  } else {
    out = u'"';
    for (const QChar c : argument) {
      if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
      out += c;
    }
    out += u'"';
  }
  // This runs after quoting and for plain arguments too, so 50% becomes 50%%.
  out.replace(u'%', QStringLiteral("%%"));
  return out;
}

}  // namespace

QString DesktopEntryText(const GameShortcut& shortcut) {
  // Returns empty text when any part holds a control character; CreateGameShortcut refuses such
  // parts before this runs.
  if (HoldsControl(shortcut.program) || std::any_of(shortcut.arguments.begin(), shortcut.arguments.end(), HoldsControl)) {
    return {};
  }
  QStringList exec{ExecArgument(shortcut.program)};
  for (const QString& argument : shortcut.arguments) exec << ExecArgument(argument);
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\n");
  text += QStringLiteral("Name=") + EntryValue(shortcut.name) + u'\n';
  if (!shortcut.comment.isEmpty()) text += QStringLiteral("Comment=") + EntryValue(shortcut.comment) + u'\n';
  // The line goes through both layers: the argument C:\x is quoted as "C:\\x", and EntryValue then
  // doubles each backslash, giving "C:\\\\x".
  text += QStringLiteral("Exec=") + EntryValue(exec.join(u' ')) + u'\n';
  text += QStringLiteral("Icon=vexafe\nTerminal=false\nCategories=Game;ArcadeGame;\n");
  return text;
}

#ifndef _WIN32
QString GameShortcutPath(const GameShortcut& shortcut) {
  // An unset or empty XDG_DATA_HOME falls back to ~/.local/share; the file is named by fileStem,
  // so the same stem always gives the same path.
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  return data + QStringLiteral("/applications/") + shortcut.fileStem + QStringLiteral(".desktop");
}

namespace {

// Writes the shortcut's file at `path`.
bool WriteShortcut(const GameShortcut& shortcut, const QString& path, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  // mkpath makes every missing parent folder, and succeeds when the folder is already there.
  if (!QDir().mkpath(folder)) {
    *error = QStringLiteral("the folder %1 cannot be created").arg(folder);
    return false;
  }
  return WriteFileAtomic(path, DesktopEntryText(shortcut).toUtf8(), error);
}

}  // namespace
#else
QString GameShortcutPath(const GameShortcut& shortcut) {
  wchar_t* desktop = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop))) return {};
  QString name = shortcut.name;
  // The characters no file name may hold.
  for (QChar& c : name) {
    // The file is named after the game's name rather than fileStem: "Alpha: Beta?" becomes "Alpha_
    // Beta_", and the name is then trimmed of surrounding blanks.
    if (QStringLiteral("<>:\"/\\|?*").contains(c) || c.unicode() < 32) c = u'_';
  }
  const QString path = QString::fromWCharArray(desktop) + u'\\' + name.trimmed() + QStringLiteral(".lnk");
  CoTaskMemFree(desktop);
  return path;
}

namespace {

// Writes the shortcut's file at `path`.
bool WriteShortcut(const GameShortcut& shortcut, const QString& path, QString* error) {
  // This is balanced by CoUninitialize only when it succeeded; a thread already initialised in the
  // same apartment also gets a success code, so it stays balanced.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link));
  if (SUCCEEDED(result)) {
    QStringList quoted;
    // Windows programs split their command line by these rules: quotes around
    // an argument with a space, backslashes before a quote doubled.
    for (const QString& argument : shortcut.arguments) {
      QString out(u'"');
      int backslashes = 0;
      for (const QChar c : argument) {
        if (c == u'\\') {
          ++backslashes;
          continue;
        }
        out += QString(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        out += c;
      }
      out += QString(backslashes * 2, u'\\') + u'"';
      quoted << out;
    }
    const std::wstring program = QDir::toNativeSeparators(shortcut.program).toStdWString();
    const std::wstring arguments = quoted.join(u' ').toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(QFileInfo(shortcut.program).absolutePath()).toStdWString();
    const std::wstring comment = shortcut.comment.toStdWString();
    link->SetPath(program.c_str());
    link->SetArguments(arguments.c_str());
    link->SetWorkingDirectory(folder.c_str());
    link->SetDescription(comment.c_str());
    link->SetIconLocation(program.c_str(), 0);
    IPersistFile* file = nullptr;
    // result keeps the code of the last step tried, so a failed creation, interface query or save
    // ends in the error below.
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result)) {
      const std::wstring target = QDir::toNativeSeparators(path).toStdWString();
      result = file->Save(target.c_str(), TRUE);
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  if (FAILED(result)) {
    *error = QStringLiteral("the shortcut %1 could not be made").arg(QDir::toNativeSeparators(path));
    return false;
  }
  return true;
}

}  // namespace
#endif

// Returns the shortcut's path, or an empty string with the reason in error when error is given.
QString CreateGameShortcut(const GameShortcut& shortcut, QString* error) {
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return QString();
  };
  // A game's name holding one cannot reach the program whole, from a desktop
  // entry or from a Windows command line alike.
  for (const QString& part : QStringList{shortcut.program} + shortcut.arguments) {
    if (HoldsControl(part)) {
      QString shown = part;
      for (QChar& c : shown) {
        // The message shows each control character as U+FFFD, so the message itself holds none.
        if (IsControl(c)) c = QChar(QChar::ReplacementCharacter);
      }
      return fail(QStringLiteral("\"%1\" holds a control character, which a shortcut cannot pass on").arg(shown));
    }
  }
  const QString path = GameShortcutPath(shortcut);
  if (path.isEmpty()) return fail(QStringLiteral("the folder for shortcuts was not found"));
  QString reason;
  // WriteShortcut writes its reason without checking the pointer, so it gets a local one, which is
  // passed on only when error is given.
  if (!WriteShortcut(shortcut, path, &reason)) return fail(reason);
  return path;
}

}  // namespace vexa
