// The desktop shortcut that plays one game, on Windows: a .lnk on the user's
// desktop, read back through the shell's own interface, whose arguments the
// program gets back whole when Windows splits its command line.
#include "main_window/form_main.h"
#include "platform/game_shortcut.h"
#include "support/modal.h"
#include "win32/win32_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

using namespace vexa;

namespace {

struct ReadLink {
  bool ok = false;
  QString target;
  QStringList arguments;  // as the program started by it gets them
  QString workingFolder;
  QString description;
  QString iconFile;
};

// Opens a .lnk as the shell does and splits its arguments as a program's
// start-up code does (CommandLineToArgvW follows the same rules).
ReadLink Read(const QString& path) {
  ReadLink link;
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* shell = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&shell)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
      if (SUCCEEDED(file->Load(name.c_str(), STGM_READ))) {
        wchar_t text[4096];
        int icon = 0;
        link.ok = true;
        if (SUCCEEDED(shell->GetPath(text, 4096, nullptr, SLGP_RAWPATH))) link.target = QString::fromWCharArray(text);
        if (SUCCEEDED(shell->GetWorkingDirectory(text, 4096))) link.workingFolder = QString::fromWCharArray(text);
        if (SUCCEEDED(shell->GetDescription(text, 4096))) link.description = QString::fromWCharArray(text);
        if (SUCCEEDED(shell->GetIconLocation(text, 4096, &icon))) link.iconFile = QString::fromWCharArray(text);
        if (SUCCEEDED(shell->GetArguments(text, 4096))) {
          // A program name first, as a command line has one.
          const std::wstring line = L"program.exe " + std::wstring(text);
          int count = 0;
          if (wchar_t** argv = CommandLineToArgvW(line.c_str(), &count)) {
            for (int i = 1; i < count; ++i) link.arguments << QString::fromWCharArray(argv[i]);
            LocalFree(argv);
          }
        }
      }
      file->Release();
    }
    shell->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return link;
}

// Removes the shortcut at the end of the test: the desktop is the user's.
struct RemoveAtEnd {
  QString path;
  ~RemoveAtEnd() {
    if (!path.isEmpty()) QFile::remove(path);
  }
};

TEST(Win32Shortcut, TheLinkStartsTheProgramWithEachArgumentWhole) {
  QTemporaryDir dir;
  const QString program = QDir::toNativeSeparators(dir.path()) + QStringLiteral("\\My Games\\Vexa FE\\VexaFE2.exe");
  // The second argument as a game's line text, romset or number may be; Windows
  // splits a command line by quotes and the backslashes before them.
  const QString games[] = {
      QStringLiteral("sfex2pj"),
      QStringLiteral("11 Street Fighter EX 2 PLUS (JP 990611)"),
      QStringLiteral("a \"quoted\" word"),
      QStringLiteral("ends in a backslash\\"),
      QStringLiteral("back\\\\\"slashes"),
      QStringLiteral("100% & more"),
      QString(),
  };
  for (const QString& game : games) {
    SCOPED_TRACE(game.toStdString());
    const GameShortcut shortcut{QStringLiteral("Xevious 3D/G (JP) Ver. A"), QStringLiteral("Play it"), program,
                                {QStringLiteral("--play"), game}, QStringLiteral("vexafe2-xevi3dg")};
    QString error;
    RemoveAtEnd made{CreateGameShortcut(shortcut, &error)};
    ASSERT_FALSE(made.path.isEmpty()) << error.toStdString();
    // On the desktop, named by the title with what no file name may hold replaced.
    EXPECT_EQ(QFileInfo(made.path).fileName(), "Xevious 3D_G (JP) Ver. A.lnk");
    wchar_t* desktop = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop)));
    EXPECT_EQ(QDir::toNativeSeparators(QFileInfo(made.path).absolutePath()).toLower(),
              QString::fromWCharArray(desktop).toLower());
    CoTaskMemFree(desktop);

    const ReadLink link = Read(made.path);
    ASSERT_TRUE(link.ok);
    EXPECT_EQ(link.target, program);
    EXPECT_EQ(link.arguments, (QStringList{"--play", game}));
    EXPECT_EQ(link.workingFolder, QDir::toNativeSeparators(QFileInfo(program).absolutePath()));
    EXPECT_EQ(link.description, "Play it");
    EXPECT_EQ(link.iconFile, program);
  }
}

// Through the window: Games > Create Desktop Shortcut makes the link that
// plays the selected game by its romset, and says where it is.
TEST(Win32Shortcut, TheGamesMenuMakesTheLinkForTheSelectedGame) {
  test::Win32Emulator emu;
  ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
  formMain w(emu.settings(), emu.platform(), Layout::Wide);
  w.Load();
  w.show();
  const auto found = w.cmbGames->findItems("40 Xevious 3D/G (JP) Ver. A", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  w.cmbGames->setCurrentItem(found.first());
  const auto seen = test::CloseMessageBoxes([&] { w.mnuGamesShortcut->trigger(); });
  ASSERT_EQ(seen.size(), 1u);
  const QString text = seen[0].text;
  ASSERT_TRUE(text.startsWith("A shortcut that plays Xevious 3D/G (JP) Ver. A was made:\n")) << text.toStdString();
  RemoveAtEnd made{text.section(u'\n', 1)};
  EXPECT_TRUE(made.path.endsWith("\\Xevious 3D_G (JP) Ver. A.lnk")) << made.path.toStdString();
  const ReadLink link = Read(made.path);
  ASSERT_TRUE(link.ok);
  EXPECT_EQ(QFileInfo(link.target), QFileInfo(QCoreApplication::applicationFilePath()));
  EXPECT_EQ(link.arguments, (QStringList{"--play", "xevi3dg"}));
}

}  // namespace
