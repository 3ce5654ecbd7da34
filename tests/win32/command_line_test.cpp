// The command line on Windows, as another launcher or a batch file meets it:
// the program started through the command interpreter, its output redirected
// there, its exit status read back as %ERRORLEVEL%; and the portable set-up,
// where a VexaFE.ini beside the program keeps its settings instead of the
// registry.
#include "win32/registry_fixture.h"
#include "win32/win32_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace vexa;

#ifdef VEXA_FE2_PROGRAM

namespace {

const QString kSfex2 = QStringLiteral("11 Street Fighter EX 2 PLUS (JP 990611)");

// The program as a Windows path: cmd takes a leading "/" for a switch.
QString NativeProgram(const QString& path = QStringLiteral(VEXA_FE2_PROGRAM)) {
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct BatchRun {
  int status = -1;  // %ERRORLEVEL% after the program, as the batch file saw it
  QByteArray out;   // its standard output, redirected by cmd into a file
  QByteArray err;   // its standard error, likewise
};

// Runs the program from a batch file in `folder` with these arguments (cmd's
// own quoting), as a user's script would: cmd waits for a program started from
// a batch file, even one without a console.
BatchRun RunFromBatchFile(const QString& program, const QString& arguments, const QString& folder) {
  const QString bat = folder + QStringLiteral("\\run.bat");
  QFile file(bat);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  file.write(QStringLiteral("@echo off\r\n"
                            "\"%1\" %2 >out.txt 2>err.txt\r\n"
                            ">status.txt echo %ERRORLEVEL%\r\n")
                 .arg(program, arguments)
                 .toLocal8Bit());
  file.close();
  QFile::remove(folder + QStringLiteral("\\status.txt"));
  QProcess cmd;
  cmd.setProgram(QStringLiteral("cmd.exe"));
  cmd.setNativeArguments(QStringLiteral("/d /c run.bat"));
  cmd.setWorkingDirectory(folder);
  cmd.start();
  if (!cmd.waitForFinished(120000)) {
    cmd.kill();
    return {};
  }
  BatchRun run;
  bool ok = false;
  run.status = QString::fromLatin1(ReadAll(folder + QStringLiteral("\\status.txt"))).trimmed().toInt(&ok);
  if (!ok) run.status = -1;
  run.out = ReadAll(folder + QStringLiteral("\\out.txt"));
  run.err = ReadAll(folder + QStringLiteral("\\err.txt"));
  return run;
}

// Lines of text the program printed: each ends in CR LF, as Windows text does.
QStringList Lines(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// What a console shows after the program ran in it as Windows runs a window
// program typed at a command prompt: the console is the prompt's, and the
// program gets no standard handles. This test process takes a new console of
// its own, starts the program so, and reads the console's screen back once the
// program has ended; each row's trailing blanks are cut.
QStringList ShownInConsole(const QString& program, const QString& arguments) {
  FreeConsole();
  QStringList rows;
  if (AllocConsole()) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // all three null
    PROCESS_INFORMATION started = {};
    std::wstring line = ('"' + program + "\" " + arguments).toStdWString();
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
      WaitForSingleObject(started.hProcess, 60000);
      TerminateProcess(started.hProcess, 1);
      CloseHandle(started.hThread);
      CloseHandle(started.hProcess);
      const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
      CONSOLE_SCREEN_BUFFER_INFO info = {};
      if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
        std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
        for (SHORT y = 0; y < info.dwCursorPosition.Y; ++y) {
          DWORD read = 0;
          ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
          QString text = QString::fromWCharArray(row.data(), static_cast<qsizetype>(read));
          while (text.endsWith(u' ')) text.chop(1);
          rows << text;
        }
      }
      if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    }
    FreeConsole();
  }
  AttachConsole(ATTACH_PARENT_PROCESS);
  return rows;
}

class Win32CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
    ASSERT_TRUE(QDir().mkpath(emu.folder() + "roms"));
    ASSERT_TRUE(emu.Write("roms\\starglad.zip", "PK"));
    ASSERT_TRUE(emu.Write("roms\\sfex2pj.zip", "PK"));
    ASSERT_EQ(test::RegAdd("Settings", "AppPath", emu.folder()), 0);
    ASSERT_EQ(test::RegAdd("Settings", "LastUsedVersion", "1.1"), 0);
    ASSERT_TRUE(work.isValid());
  }
  QString WorkFolder() const { return QDir::toNativeSeparators(work.path()); }

  test::RegistryBackup backup;
  test::Win32Emulator emu{QStringLiteral("Vexa emulator folder")};
  QTemporaryDir work;  // where the batch file runs: neither the program's folder nor the emulator's
};

TEST_F(Win32CommandLineTest, ListPrintsTheInstalledReleasesGamesWithCrLfLineEnds) {
  const BatchRun all = RunFromBatchFile(NativeProgram(), "--list", WorkFolder());
  EXPECT_EQ(all.status, 0) << all.err.toStdString();
  EXPECT_FALSE(all.out.contains("\r\r\n"));
  EXPECT_EQ(all.out.count('\n'), all.out.count("\r\n")) << "every line ends in CR LF";
  const QStringList lines = Lines(all.out);
  EXPECT_EQ(lines.size(), 71);
  EXPECT_TRUE(lines.contains("11\tStreet Fighter EX 2 PLUS (JP 990611)\tsfex2pj\tyes"));
  EXPECT_TRUE(lines.contains("3\tStreet Fighter EX (JP 961130)\tsfexj\tno"));

  const BatchRun available = RunFromBatchFile(NativeProgram(), "--list --available", WorkFolder());
  EXPECT_EQ(available.status, 0);
  EXPECT_EQ(Lines(available.out), (QStringList{"1\tStar Gladiator (US 960627)\tstarglad\tyes",
                                               "11\tStreet Fighter EX 2 PLUS (JP 990611)\tsfex2pj\tyes"}));
  EXPECT_TRUE(available.err.isEmpty()) << available.err.toStdString();
}

// Typed at a command prompt without redirection, the listing and the program's
// complaints show in the prompt's console, characters the console's code page
// lacks whole. (Redirected, they go where the redirection says: the tests
// above.)
TEST_F(Win32CommandLineTest, AtACommandPromptTheOutputShowsInItsConsole) {
  // The console shows a tab as blanks.
  QStringList listed = ShownInConsole(NativeProgram(), "--list --available");
  for (QString& row : listed) row = row.simplified();
  EXPECT_EQ(listed.join('\n').toStdString(),
            "1 Star Gladiator (US 960627) starglad yes\n11 Street Fighter EX 2 PLUS (JP 990611) sfex2pj yes");

  const QString missing = QStringLiteral("C:\\Spiele f\u00fcr J\u00fcrgen \u2605\\");
  ASSERT_EQ(test::RegAdd("Settings", "AppPath", missing), 0);
  const QStringList complaint = ShownInConsole(NativeProgram(), "--list");
  EXPECT_EQ(complaint.join('\n').toStdString(), ("VexaFE2: " + missing + "Vexa.exe does not exist.").toStdString());
}

// What a batch file learns from %ERRORLEVEL%, and what the program says on
// standard error, for each way a start can go.
TEST_F(Win32CommandLineTest, TheExitStatusReachesTheBatchFile) {
  struct Case {
    QString arguments;
    QStringList standIn;  // what the stand-in emulator is told, when a game starts
    int status;
    const char* out;  // the start of standard output; unchecked when null
    QString err;      // a part of standard error
    int starts;       // how many times the emulator started
  };
  // A game's start prints nothing of the program's own; under wine, though, the
  // command interpreter that runs the game shares the program's standard output
  // and echoes its batch line there (on Windows it gets a console of its own).
  const Case cases[] = {
      {"--version", {}, 0, "VexaFE2 2.2\r\n", "", 0},
      {"--help", {}, 0, "Usage: VexaFE2 [OPTION]\r\n", "", 0},
      {"--bogus", {}, 2, "", "Usage: VexaFE2 [OPTION]", 0},
      {"--play", {}, 2, "", "Usage: VexaFE2 [OPTION]", 0},
      {"--play nosuchgame", {}, 1, "", "VexaFE2: no game \"nosuchgame\" in the list of release 1.1.", 0},
      {"--play sfex2pj", {"print=started"}, 0, nullptr, "", 1},
      {"--play \"" + kSfex2 + "\"", {"print=started"}, 0, nullptr, "", 1},
      {"--play 11", {"print=ERROR: rom set not found"}, 1, nullptr, "VexaFE2: ERROR: rom set not found", 1},
  };
  int starts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.toStdString());
    if (!c.standIn.isEmpty()) {
      ASSERT_TRUE(emu.standIn().Tell(c.standIn));
    }
    const BatchRun run = RunFromBatchFile(NativeProgram(), c.arguments, WorkFolder());
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    if (c.out) {
      EXPECT_TRUE(run.out.startsWith(c.out)) << run.out.toStdString();
      if (!*c.out) {
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
      }
    }
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.err)) << run.err.toStdString();
    if (c.err.isEmpty()) {
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    starts += c.starts;
    EXPECT_EQ(emu.standIn().Runs().size(), starts);
  }
  // Each game started counted, under the romset, whatever named it.
  EXPECT_EQ(test::RegQuery("PlayCount", "sfex2pj"), "REG_SZ 3");
  const auto runs = emu.standIn().Runs();
  ASSERT_FALSE(runs.isEmpty());
  EXPECT_EQ(runs.last().arguments.value(0), "11");
  EXPECT_EQ(runs.last().workingFolder + u'\\', emu.folder());
}

// A folder that carries the program, VexaFE.ini and the emulator together:
// the settings file beside the program is used from any working folder, an
// AppPath in it is taken relative to the program's folder, what a game's start
// records lands in that file, and the registry is left alone.
TEST_F(Win32CommandLineTest, APortableFolderKeepsItsSettingsInTheFileBesideTheProgram) {
  QTemporaryDir stick;
  const QString folder = QDir::toNativeSeparators(stick.path()) + QStringLiteral("\\Vexa on a stick\\");
  ASSERT_TRUE(QDir().mkpath(folder + "emu\\roms"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VEXA_FE2_PROGRAM), folder + "VexaFE2.exe"));
  test::WinStandIn standIn(folder + "emu\\");
  ASSERT_TRUE(standIn.Install(test::kRelease11Length));
  ASSERT_TRUE(standIn.Tell({"print=started"}));
  {
    QFile rom(folder + "emu\\roms\\tgmj.zip");
    ASSERT_TRUE(rom.open(QIODevice::WriteOnly));
    rom.write("PK");
  }
  {
    QFile ini(folder + "VexaFE.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\r\nAppPath=emu\r\nLastUsedVersion=1.1\r\n");
  }
  // The registry points elsewhere: a portable folder must not follow it.
  ASSERT_EQ(test::Reg({"delete", test::kRegistryKey, "/f"}), 0);

  const BatchRun list = RunFromBatchFile(folder + "VexaFE2.exe", "--list --available", WorkFolder());
  EXPECT_EQ(list.status, 0) << list.err.toStdString();
  EXPECT_EQ(Lines(list.out), QStringList{"24\tTetris The Grand Master (JP 980710)\ttgmj\tyes"});

  const BatchRun play = RunFromBatchFile(folder + "VexaFE2.exe", "--play tgmj", WorkFolder());
  EXPECT_EQ(play.status, 0) << play.err.toStdString();
  const auto runs = standIn.Runs();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].workingFolder, folder + "emu");
  EXPECT_TRUE(emu.standIn().Runs().isEmpty()) << "the registry's emulator started";

  const QString ini = QString::fromUtf8(ReadAll(folder + "VexaFE.ini"));
  EXPECT_TRUE(ini.contains("\r\n[PlayCount]\r\ntgmj=1\r\n")) << ini.toStdString();
  EXPECT_TRUE(ini.startsWith("[Settings]\r\nAppPath=emu\r\n")) << ini.toStdString();
  EXPECT_FALSE(test::RegKeyExists()) << "the portable program wrote to the registry";
  standIn.KillAll();
}

}  // namespace

#endif
