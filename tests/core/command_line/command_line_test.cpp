// The command line: what each argument asks for, the listing another launcher
// imports, and the real program answering without a window (no display).
#include "core/command_line/command_line.h"

#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "core/records/game_records.h"
#include "stand_in/stand_in_control.h"
#include "support/temp_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifdef __linux__
#include <unistd.h>
#endif

using namespace vexa;

TEST(CommandLine, EachArgumentAsksForItsAction) {
  using A = CommandLine::Action;
  struct Case {
    QStringList arguments;
    A action;
    bool availableOnly;
    QString game;
  };
  const Case cases[] = {
      {{}, A::Window, false, {}},
      {{"--list"}, A::List, false, {}},
      {{"--list", "--available"}, A::List, true, {}},
      {{"--available", "--list"}, A::List, true, {}},
      {{"--help"}, A::Help, false, {}},
      {{"-h"}, A::Help, false, {}},
      {{"--version"}, A::Version, false, {}},
      {{"--list", "--help"}, A::Help, false, {}},
      {{"--play", "sfex"}, A::Play, false, "sfex"},
      {{"--play", "11 Street Fighter EX 2 PLUS (JP 990611)"}, A::Play, false, "11 Street Fighter EX 2 PLUS (JP 990611)"},
      {{"--play", "--list"}, A::Play, false, "--list"},  // the game is the next argument, whatever it says
      {{"--play"}, A::Usage, false, {}},
      {{"--play", "a", "--play", "b"}, A::Usage, false, "a"},
      {{"--play", "sfex", "--list"}, A::Usage, false, "sfex"},
      {{"--play", "sfex", "--available"}, A::Usage, true, "sfex"},
      {{"--available"}, A::Usage, true, {}},
      {{"--lst"}, A::Usage, false, {}},
      {{"-x"}, A::Usage, false, {}},
      {{"--list", "sfex"}, A::Usage, false, {}},
      {{"--help", "--bogus"}, A::Usage, false, {}},  // a mistake is told, whatever else was asked
      {{"--cabinet"}, A::Window, false, {}},
      {{"--cabinet", "--play", "sfex"}, A::Usage, false, "sfex"},
      {{"--list", "--cabinet"}, A::Usage, false, {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    const std::string shown = c.arguments.join(' ').toStdString();
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.availableOnly, c.availableOnly) << shown;
    EXPECT_EQ(line.problem.isEmpty(), c.action != A::Usage) << shown;
    if (c.action == A::Play) EXPECT_EQ(line.game, c.game) << shown;
    if (c.action != A::Usage) EXPECT_EQ(line.cabinet, c.arguments.contains("--cabinet")) << shown;
  }
  EXPECT_TRUE(ParseCommandLine({"--bogus"}).problem.contains("--bogus"));
}

// Built-in rows and gamelist.txt's lines, each one line of four fields; the
// "j" rule counts a parent's archive, an empty archive counts as none.
TEST(CommandLine, TheListingHasOneLineOfFourFieldsPerGame) {
  test::TempEnv env;
  env.write("gamelist.txt", "72 My\tOwn Game|myown\nA line without number or romset\n");
  env.write("roms/SFEX.zip", "zip");
  env.write("roms/starglad.zip", "");
  const GameTable table = BuildGameTable("1.1", env.appPath());
  const QString roms = FindRomsFolder(env.appPath());

  const QStringList lines = CatalogueListing(table, roms, false).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 73);
  EXPECT_EQ(lines[0], "1\tStar Gladiator (US 960627)\tstarglad\tno");
  EXPECT_EQ(lines[1], "2\tStreet Fighter EX (US 961219)\tsfex\tyes");
  EXPECT_EQ(lines[2], "3\tStreet Fighter EX (JP 961130)\tsfexj\tyes");
  EXPECT_EQ(lines[71], "72\tMy Own Game\tmyown\tno");
  EXPECT_EQ(lines[72], "\tA line without number or romset\t\t-");
  for (const QString& line : lines) EXPECT_EQ(line.count('\t'), 3) << line.toStdString();

  EXPECT_EQ(CatalogueListing(table, roms, true),
            "2\tStreet Fighter EX (US 961219)\tsfex\tyes\n"
            "3\tStreet Fighter EX (JP 961130)\tsfexj\tyes\n"
            "\tA line without number or romset\t\t-\n");
  // The same games as the window's list with "List Only Available Roms".
  EXPECT_EQ(GameListEntries(table, true, roms),
            QStringList({"2 Street Fighter EX (US 961219)", "3 Street Fighter EX (JP 961130)",
                         "A line without number or romset"}));
}

// Control characters of gamelist.txt (an escape sequence, a bell, NUL, DEL,
// C1's CSI) reach no terminal and no launcher that reads the listing: each
// shows as U+FFFD; tabs and line ends still become spaces.
TEST(CommandLine, TheListingShowsNoControlCharacter) {
  test::TempEnv env;
  static const char kList[] = "72 Bad\x1b[2JTitle\x07|ro\0m\x7f\n73 C1 \xc2\x9b end\xc2\x85|c1\tset\n";
  env.write("gamelist.txt", QByteArray(kList, sizeof kList - 1));
  const QString listing = CatalogueListing(BuildGameTable("1.1", env.appPath()), FindRomsFolder(env.appPath()), false);
  const QStringList lines = listing.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 73);
  EXPECT_EQ(lines[71], u"72\tBad\uFFFD[2JTitle\uFFFD\tro\uFFFDm\uFFFD\tno"_qs);
  EXPECT_EQ(lines[72], u"73\tC1 \uFFFD end\uFFFD\tc1 set\tno"_qs);
  for (const QChar c : listing) {
    if (c != u'\t' && c != u'\n') EXPECT_NE(c.category(), QChar::Other_Control) << int(c.unicode());
  }
}

// A game is named by its line's text, its romset (any case) or its number;
// the first of these that some line has wins, and the first such line.
TEST(CommandLine, AGameIsFoundByItsTextItsRomsetOrItsNumber) {
  test::TempEnv env;
  env.write("gamelist.txt", "72 My Own Game|MyOwn\n7|sfex\nplain line\n");
  const QList<GameLine> rows = CatalogueLines(BuildGameTable("1.1", env.appPath()), {}, false);
  struct Case {
    const char* game;
    qsizetype row;
  };
  const Case cases[] = {
      {"11 Street Fighter EX 2 PLUS (JP 990611)", 10},
      {"  11 Street Fighter EX 2 PLUS (JP 990611) ", 10},
      {"sfex2pj", 10},
      {"SFEX2PJ", 10},
      {"11", 10},
      {"myown", 71},
      {"72", 71},
      {"sfex", 1},   // the built-in row's romset comes first
      {"7", 72},     // gamelist.txt's line "7" by its text, before game number 7
      {"8", 7},
      {"plain line", 73},
      {"11 Street Fighter", -1},
      {"sfex2", 7},
      {"nosuchset", -1},
      {"0", -1},
      {"", -1},
      {"1e1", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindGameRow(rows, c.game), c.row) << c.game;
}

#if defined(VEXA_FE2_PROGRAM) && defined(__linux__)
namespace {

struct ProgramRun {
  int status = -1;
  QString out;
  QString err;
};

// Runs `program` with no display at all: these answers need no window. A
// start that may open one (--play) gets the offscreen platform.
ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& configHome,
                      const QString& runtime = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  if (!runtime.isEmpty()) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime);
  }
  env.insert("XDG_CONFIG_HOME", configHome);
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  if (!process.waitForFinished(30000)) return {};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}


// A folder for the single-instance lock, as the session would give one.
QString RuntimeFolder(const QTemporaryDir& home) {
  const QString runtime = home.path() + "/runtime";
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return runtime;
}

// The program beside a settings file of its own, as a portable folder holds it.
QString PortableCopy(const QString& folder) {
  QDir().mkpath(folder);
  const QString program = folder + "/VexaFE2";
  QFile::copy(VEXA_FE2_PROGRAM, program);
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return program;
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(CommandLineProgram, AnswersWithoutAWindowAndExitStatusesSayHowItWent) {
  QTemporaryDir home;
  const QString config = home.path() + "/config";
  struct Case {
    QStringList arguments;
    int status;
    const char* outContains;
    const char* errContains;
  };
  const Case cases[] = {
      {{"--help"}, 0, "--list", ""},
      {{"--version"}, 0, "VexaFE2 ", ""},
      {{"--bogus"}, 2, "", "unknown option: --bogus"},
      {{"sfex"}, 2, "", "Usage: VexaFE2"},
      // The default emulator folder is the program's own: no emulator there.
      {{"--list"}, 1, "", "Vexa.exe does not exist."},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(VEXA_FE2_PROGRAM, c.arguments, config);
    const std::string shown = c.arguments.join(' ').toStdString();
    EXPECT_EQ(run.status, c.status) << shown << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(c.outContains)) << shown << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(c.errContains)) << shown << run.err.toStdString();
    if (c.status != 0) EXPECT_TRUE(run.out.isEmpty()) << shown;
  }
  EXPECT_FALSE(QFile::exists(config + "/VexaFE/VexaFE.ini"));  // nothing was written
}

// A settings file beside the program is the store; a relative AppPath in it
// counts from that folder, so the whole folder works wherever it is copied.
TEST(CommandLineProgram, ASettingsFileBesideTheProgramMakesTheFolderPortable) {
  QTemporaryDir home;
  const QString user = home.path() + "/config";
  test::WriteAll(user + "/VexaFE/VexaFE.ini", "[Settings]\nAppPath=/nowhere\n");
  for (const QString& place : {QStringLiteral("/stick"), QStringLiteral("/moved elsewhere/stick")}) {
    SCOPED_TRACE(place.toStdString());
    const QString folder = home.path() + place;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(VEXA_FE2_PROGRAM, folder + "/VexaFE2"));
    QFile::setPermissions(folder + "/VexaFE2", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    test::WriteAll(folder + "/VexaFE.ini", "[Settings]\r\nAppPath=emu\r\n");
    test::WriteAll(folder + "/emu/Vexa.exe", QByteArray(434176, '\0'));  // release 0.5
    test::WriteAll(folder + "/emu/roms/sfex.zip", "zip");
    const ProgramRun run = RunProgram(folder + "/VexaFE2", {"--list", "--available"}, user);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Release 0.5's list, whose rows 1 and 2 run from sfex.zip.
    EXPECT_EQ(run.out, "1\tStreet Fighter EX (JP)\tSFEXJ\tyes\n2\tStreet Fighter EX (ASIA)\tSFEX\tyes\n");
  }
}

// A VexaFE.ini beside the programs that is no settings file (a folder, a link
// to a device, a link that cannot be followed) keeps the folder portable: the
// command line says what is wrong with it and does nothing, rather than play
// or list through the user's own settings, or blame the emulator.
TEST(CommandLineProgram, APortableSettingsFileThatIsNoFileIsSaidAndNothingIsDone) {
  QTemporaryDir home;
  const QString runtime = RuntimeFolder(home);
  const QString user = home.path() + "/config";
  const QString emu = home.path() + "/emu/";
  // The user's own settings name a working emulator: using them would "work".
  const QByteArray userSettings = ("[Settings]\nAppPath=" + emu + "\nUseJoystick=0\n").toUtf8();
  test::WriteAll(user + "/VexaFE/VexaFE.ini", userSettings);
  test::StandIn standIn;
  ASSERT_TRUE(QDir().mkpath(emu));
  ASSERT_TRUE(test::StandIn::InstallAs(emu + "Vexa.exe"));
  struct Case {
    const char* what;
    std::function<bool(const QString& path)> make;
    const char* told;
  };
  const Case cases[] = {
      {"a folder", [](const QString& path) { return QDir().mkpath(path); }, "is a folder"},
      {"a link to a device",
       [](const QString& path) { return ::symlink("/dev/null", QFile::encodeName(path).constData()) == 0; },
       "not a regular file"},
      {"a link to itself",
       [](const QString& path) { return ::symlink("VexaFE.ini", QFile::encodeName(path).constData()) == 0; },
       "cannot be read"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = home.path() + "/stick" + QString::number(++n);
    const QString program = PortableCopy(folder);
    const QString ini = folder + "/VexaFE.ini";
    ASSERT_TRUE(c.make(ini));
    for (const QStringList& arguments : {QStringList{"--list"}, QStringList{"--play", "sfex"}}) {
      const ProgramRun run = RunProgram(program, arguments, user, runtime);
      const std::string shown = arguments.join(' ').toStdString();
      EXPECT_EQ(run.status, 1) << shown;
      EXPECT_TRUE(run.out.isEmpty()) << shown << run.out.toStdString();
      EXPECT_TRUE(run.err.contains(ini) && run.err.contains(c.told)) << shown << run.err.toStdString();
      EXPECT_FALSE(run.err.contains("Vexa.exe")) << shown << run.err.toStdString();
    }
  }
  EXPECT_TRUE(standIn.Runs().isEmpty());
  EXPECT_EQ(ReadBytes(user + "/VexaFE/VexaFE.ini"), userSettings);
}

// Settings that cannot be written (a read-only file, which root cannot write
// through either) do not hold --play at a question nobody is there to answer:
// the game plays to its end, then the program says on standard error that the
// settings (its records) could not be saved, and ends with status 1.
TEST(CommandLineProgram, PlayWithSettingsThatCannotBeSavedSaysSoAndEnds) {
  QTemporaryDir home;
  const QString runtime = RuntimeFolder(home);
  const QString config = home.path() + "/config";
  const QString emu = home.path() + "/emu/";
  const QString ini = config + "/VexaFE/VexaFE.ini";
  const QByteArray settings = ("[Settings]\nAppPath=" + emu + "\nUseJoystick=0\nLastUsedVersion=0.9\n").toUtf8();
  test::WriteAll(ini, settings);
  ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  ASSERT_TRUE(QDir().mkpath(emu));
  test::StandIn standIn;
  ASSERT_TRUE(test::StandIn::InstallAs(emu + "Vexa.exe"));
  standIn.SetOutput("running\n");
  standIn.SetLifetime(1000);
  QElapsedTimer clock;
  clock.start();
  const ProgramRun run = RunProgram(VEXA_FE2_PROGRAM, {"--play", "sfex"}, config, runtime);
  EXPECT_EQ(run.status, 1) << run.err.toStdString();
  EXPECT_EQ(standIn.Runs().size(), 1);
  EXPECT_GE(clock.elapsed(), 1000);  // said once the game had ended
  EXPECT_TRUE(run.err.contains("could not be saved") && run.err.contains(ini) && run.err.contains("read-only"))
      << run.err.toStdString();
  EXPECT_EQ(ReadBytes(ini), settings);
}

// --play counts every game it starts, also one that the list's filters hide
// ("List Only Available Roms", "Favourites Only"), and leaves every setting
// as it was: the filters, the selection, the switches.
TEST(CommandLineProgram, PlayRecordsAGameTheListHidesAndChangesNoSetting) {
  QTemporaryDir home;
  const QString runtime = RuntimeFolder(home);
  const QString config = home.path() + "/config";
  const QString emu = home.path() + "/emu/";
  const QString ini = config + "/VexaFE/VexaFE.ini";
  ASSERT_TRUE(QDir().mkpath(emu + "roms"));
  test::StandIn standIn;
  ASSERT_TRUE(test::StandIn::InstallAs(emu + "Vexa.exe"));  // release 0.9's list
  standIn.SetOutput("running\n");
  standIn.SetLifetime(1200);
  const QByteArray common = ("[Settings]\nAppPath=" + emu + "\nUseJoystick=0\nLastUsedVersion=0.9\nLastUsedGame=4\n").toUtf8();
  struct Case {
    const char* what;
    QByteArray settings;
  };
  const Case cases[] = {
      {"no ROM archive, the filter on", common + "ListAvailableGames=1\n"},
      {"not a favourite, favourites only", common + "[GameList]\nFavouritesOnly=1\n[Favourites]\nsfexj=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteAll(ini, c.settings);
    const ProgramRun run = RunProgram(VEXA_FE2_PROGRAM, {"--play", "sfex"}, config, runtime);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const PlayRecord record = ReadPlayRecord(IniSettingsStore(ini), "sfex");
    EXPECT_EQ(record.count, 1);
    EXPECT_GE(record.seconds, 1);
    EXPECT_LE(record.seconds, 2);
    EXPECT_TRUE(record.lastPlayed.isValid());
    // What was there stays as it was; only the game's records were added.
    const QByteArray after = ReadBytes(ini);
    EXPECT_TRUE(after.startsWith(c.settings)) << after.toStdString();
    for (const QByteArray& line : after.mid(c.settings.size()).split('\n')) {
      EXPECT_TRUE(line.isEmpty() || line == "[PlayCount]" || line == "[PlayTime]" || line == "[LastPlayed]" ||
                  line.startsWith("sfex="))
          << line.toStdString();
    }
  }
}

// --play starts the game as Play does and ends when the emulator ends, with
// the status and, on standard error, the reason when it did not play.
TEST(CommandLineProgram, PlayStartsTheGameAndEndsWithIt) {
  QTemporaryDir home;
  const QString config = home.path() + "/config";
  const QString runtime = home.path() + "/runtime";
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString emu = home.path() + "/emu/";
  test::WriteAll(config + "/VexaFE/VexaFE.ini", ("[Settings]\nAppPath=" + emu + "\nUseJoystick=0\n").toUtf8());
  ASSERT_TRUE(QDir().mkpath(emu));
  test::StandIn standIn;
  ASSERT_TRUE(test::StandIn::InstallAs(emu + "Vexa.exe"));  // a length no release has: release 0.9's list

  struct Case {
    const char* what;
    QString game;
    QByteArray output;
    int status;
    const char* err;
    bool started;
  };
  const Case cases[] = {
      {"by romset", "sfex", "running\n", 0, "", true},
      {"by number", "2", "running\n", 0, "", true},
      {"the emulator's error", "2", "ERROR: no such romset\n", 1, "ERROR: no such romset", true},
      {"no such game", "nosuchgame", "", 1, "no game \"nosuchgame\" in the list of release 0.9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qsizetype before = standIn.Runs().size();
    standIn.SetOutput(c.output);
    standIn.SetLifetime(1500);
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = RunProgram(VEXA_FE2_PROGRAM, {"--play", c.game}, config, runtime);
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    if (c.status == 0) EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(standIn.Runs().size(), before + (c.started ? 1 : 0));
    if (!c.started) continue;
    EXPECT_EQ(standIn.Runs().last().arguments.value(0), "2");
    // A good start waits for the game to end.
    if (c.status == 0) EXPECT_GE(clock.elapsed(), 1500);
  }
  // Each start counted, as a start from the window is.
  QFile ini(config + "/VexaFE/VexaFE.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("[PlayCount]\nsfex=3\n"));

  // The program open already: the start from outside says so and starts nothing.
  QProcess open;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", runtime);
  env.insert("XDG_CONFIG_HOME", config);
  open.setProcessEnvironment(env);
  open.start(VEXA_FE2_PROGRAM, {});
  ASSERT_TRUE(open.waitForStarted());
  for (int i = 0; i < 100 && !QFile::exists(runtime + "/VexaFE2.lock"); ++i) QThread::msleep(50);
  QThread::msleep(500);
  const qsizetype before = standIn.Runs().size();
  const ProgramRun refused = RunProgram(VEXA_FE2_PROGRAM, {"--play", "sfex"}, config, runtime);
  open.kill();
  open.waitForFinished();
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains("VexaFE2 is already open")) << refused.err.toStdString();
  EXPECT_EQ(standIn.Runs().size(), before);

  // No emulator: said at once.
  QFile::remove(emu + "Vexa.exe");
  const ProgramRun none = RunProgram(VEXA_FE2_PROGRAM, {"--play", "sfex"}, config, runtime);
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(none.err.contains("Vexa.exe does not exist.")) << none.err.toStdString();
}
#endif
