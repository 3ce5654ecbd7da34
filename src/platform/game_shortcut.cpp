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

// A string value of a desktop entry: its own escapes, on one line.
QString EntryValue(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else if (c == u'\t') out += QStringLiteral("\\t");
    else out += c;
  }
  return out;
}

// One argument of Exec: quoted when it holds anything but plain characters,
// with `"`, "`", "$" and "\" escaped inside the quotes; "%" doubled, since a
// single one starts a field code.
QString ExecArgument(const QString& argument) {
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=");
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
  out.replace(u'%', QStringLiteral("%%"));
  return out;
}

}  // namespace

QString DesktopEntryText(const GameShortcut& shortcut) {
  QStringList exec{ExecArgument(shortcut.program)};
  for (const QString& argument : shortcut.arguments) exec << ExecArgument(argument);
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\n");
  text += QStringLiteral("Name=") + EntryValue(shortcut.name) + u'\n';
  if (!shortcut.comment.isEmpty()) text += QStringLiteral("Comment=") + EntryValue(shortcut.comment) + u'\n';
  text += QStringLiteral("Exec=") + EntryValue(exec.join(u' ')) + u'\n';
  text += QStringLiteral("Icon=vexafe\nTerminal=false\nCategories=Game;ArcadeGame;\n");
  return text;
}

#ifndef _WIN32
QString CreateGameShortcut(const GameShortcut& shortcut, QString* error) {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  const QString folder = data + QStringLiteral("/applications");
  const QString path = folder + u'/' + shortcut.fileStem + QStringLiteral(".desktop");
  QString reason;
  if (!QDir().mkpath(folder)) {
    reason = QStringLiteral("the folder %1 cannot be created").arg(folder);
  } else if (WriteFileAtomic(path, DesktopEntryText(shortcut).toUtf8(), &reason)) {
    return path;
  }
  if (error) *error = reason;
  return {};
}
#else
QString CreateGameShortcut(const GameShortcut& shortcut, QString* error) {
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return QString();
  };
  wchar_t* desktop = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop))) {
    return fail(QStringLiteral("the desktop folder was not found"));
  }
  QString name = shortcut.name;
  // The characters no file name may hold.
  for (QChar& c : name) {
    if (QStringLiteral("<>:\"/\\|?*").contains(c) || c.unicode() < 32) c = u'_';
  }
  const QString path = QString::fromWCharArray(desktop) + u'\\' + name.trimmed() + QStringLiteral(".lnk");
  CoTaskMemFree(desktop);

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
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result)) {
      const std::wstring target = QDir::toNativeSeparators(path).toStdWString();
      result = file->Save(target.c_str(), TRUE);
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  if (FAILED(result)) return fail(QStringLiteral("the shortcut %1 could not be made").arg(QDir::toNativeSeparators(path)));
  return path;
}
#endif

}  // namespace vexa
