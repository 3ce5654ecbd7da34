// The parts of a game start that need no window: the files passed, the batch
// line and the arguments, the wait's rule, and starting the program itself.
#include "core/launch/launch.h"

#include "common/files.h"
#include "common/text.h"
#include "platform/platform.h"
#include "support/spy_platform.h"
#include "stand_in/stand_in_control.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace vexa;

namespace {

// A game text whose leading number, 11, becomes the plan's game number and the emulator's first
// argument.
const QString kGame = QStringLiteral("11 Street Fighter EX 2 PLUS (JP 990611)");

// Quotes a path the way the batch line does; the argument list carries the same paths unquoted.
QString Quoted(const QString& path) {
  return QLatin1Char('"') + path + QLatin1Char('"');
}

}  // namespace

TEST(Launch, BatchLineAndArgumentsFollowTheFilesPresent) {
  struct Case {
    const char* name;
    std::vector<const char*> files;  // written under the emulator folder, one byte each
    bool useGameSetting;
    bool glide;
    const char* config;    // expected, relative to the emulator folder; "" for none
    const char* renderer;  // the same
  };
  const QString copy = "cfg/" + kGame;
  const Case cases[] = {
      {"both main files", {"vexa.cfg", "renderer.cfg"}, false, false, "vexa.cfg", "renderer.cfg"},
      {"none", {}, true, false, "", ""},
      {"only the renderer file", {"renderer.cfg"}, false, false, "", "renderer.cfg"},
      {"copies win when on", {"vexa.cfg", "renderer.cfg", "cfg/#_vexa.cfg", "cfg/#_renderer.cfg"}, true, false,
       "cfg/#_vexa.cfg", "cfg/#_renderer.cfg"},
      {"copies stay out when off", {"vexa.cfg", "renderer.cfg", "cfg/#_vexa.cfg", "cfg/#_renderer.cfg"}, false,
       false, "vexa.cfg", "renderer.cfg"},
      {"a copy without a main file", {"cfg/#_vexa.cfg"}, true, false, "cfg/#_vexa.cfg", ""},
      {"glide takes its own file", {"renderer.cfg", "glide_renderer.cfg"}, false, true, "", "glide_renderer.cfg"},
      {"glide takes its copy", {"glide_renderer.cfg", "cfg/#_glide_renderer.cfg", "cfg/#_renderer.cfg"}, true,
       true, "", "cfg/#_glide_renderer.cfg"},
      {"glide without its file passes none", {"renderer.cfg"}, false, true, "", ""},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    // A "#" in a case's file name stands for the game text, so the table names the copies without
    // repeating that text.
    auto path = [&](const char* relative) { return QString::fromLatin1(relative).replace("#", kGame); };
    // Each file holds one byte, since an empty copy counts as none.
    for (const char* file : c.files) env.write(path(file), "x");
    const QString app = env.appPath();
    // Paths are built with the system's separator.
    auto full = [&](const char* relative) {
      // An empty name gives the empty QString that a plan holds for no file. Any other name
      // becomes absolute with the system separator: "cfg/#_vexa.cfg" gives the app path, "cfg",
      // kSep, then the game text and "_vexa.cfg".
      return *relative ? app + path(relative).replace(QLatin1Char('/'), kSep) : QString();
    };

    // PlanLaunch looks at the files on disk, so it must run after they are written. The glide flag
    // swaps renderer.cfg for glide_renderer.cfg, with no fallback between the two.
    const LaunchPlan plan = PlanLaunch(app, kGame, c.useGameSetting, c.glide);
    EXPECT_EQ(plan.gameNumber, 11) << c.name;
    EXPECT_EQ(plan.configFile, full(c.config)) << c.name;
    EXPECT_EQ(plan.rendererConfigFile, full(c.renderer)) << c.name;

    // The expected line is the quoted program, the game number, each file present as a quoted
    // option (config before renderer), and finally the output sent to output.txt.
    QString line = Quoted(app + "Vexa.exe") + " 11";
    QStringList arguments{"11"};
    if (*c.config) {
      line += " --use-config-file=" + Quoted(full(c.config));
      arguments << "--use-config-file=" + full(c.config);
    }
    if (*c.renderer) {
      line += " --use-renderer-cfg-file=" + Quoted(full(c.renderer));
      arguments << "--use-renderer-cfg-file=" + full(c.renderer);
    }
    line += " >output.txt";
    EXPECT_EQ(BatchLine(app + "Vexa.exe", plan), line) << c.name;
    // The batch file is that line in the local 8-bit encoding, ending in CR LF.
    EXPECT_EQ(BatchFileBytes(app + "Vexa.exe", plan), line.toLocal8Bit() + "\r\n") << c.name;
    // The argument list holds the same options unquoted, one per element.
    EXPECT_EQ(EmulatorArguments(plan), arguments) << c.name;
  }
}

TEST(Launch, TheDescribedLineForGame11) {
  const LaunchPlan plan{11, "C:\\VEXA\\vexa.cfg", "C:\\VEXA\\renderer.cfg"};
  EXPECT_EQ(BatchLine("C:\\VEXA\\Vexa.exe", plan),
            "\"C:\\VEXA\\Vexa.exe\" 11 --use-config-file=\"C:\\VEXA\\vexa.cfg\" "
            "--use-renderer-cfg-file=\"C:\\VEXA\\renderer.cfg\" >output.txt");
  // ArgumentText is the batch line without the program and without the output redirection.
  EXPECT_EQ(ArgumentText(plan),
            "11 --use-config-file=\"C:\\VEXA\\vexa.cfg\" --use-renderer-cfg-file=\"C:\\VEXA\\renderer.cfg\"");
  EXPECT_EQ(BatchLine("C:\\VEXA\\Vexa.exe", LaunchPlan{11, {}, {}}), "\"C:\\VEXA\\Vexa.exe\" 11 >output.txt");
}

TEST(Launch, APercentInAPathStaysLiteralInTheBatchFile) {
  // Every % in the batch line is doubled, so 100% becomes 100%% and %PATH% becomes %%PATH%%. A
  // batch file reads these as literal text and not as a variable.
  const LaunchPlan plan{3, "C:\\100%\\cfg\\3 Game %PATH%_vexa.cfg", {}};
  EXPECT_EQ(BatchLine("C:\\100%\\Vexa.exe", plan),
            "\"C:\\100%%\\Vexa.exe\" 3 --use-config-file=\"C:\\100%%\\cfg\\3 Game %%PATH%%_vexa.cfg\" >output.txt");
  // Without the command interpreter in between the path stays as it is.
  EXPECT_EQ(ArgumentText(plan), "3 --use-config-file=\"C:\\100%\\cfg\\3 Game %PATH%_vexa.cfg\"");
}

// ApplyControllerCopy returns true only when it has written the copy's contents over
// controller.cfg.
TEST(Launch, TheControllerCopyReplacesTheMainFileOnlyWhenOnAndPresent) {
  test::TempEnv env;
  env.write("controller.cfg", "main");
  EXPECT_FALSE(ApplyControllerCopy(env.appPath(), kGame, true));  // no copy
  env.write("cfg/" + kGame + "_controller.cfg", "");
  EXPECT_FALSE(ApplyControllerCopy(env.appPath(), kGame, true));  // empty copy counts as none
  env.write("cfg/" + kGame + "_controller.cfg", "game");
  // With the setting off, the main file keeps its text even though a non-empty copy exists.
  EXPECT_FALSE(ApplyControllerCopy(env.appPath(), kGame, false));
  EXPECT_EQ(env.read("controller.cfg"), "main");
  EXPECT_TRUE(ApplyControllerCopy(env.appPath(), kGame, true));
  EXPECT_EQ(env.read("controller.cfg"), "game");
}

TEST(Launch, OnlyUpperCaseErrorIsAnError) {
  const auto reportsError = [](const char* output) {
    OutputScanner scanner;
    scanner.Feed(output);
    return scanner.summary().reportsError;
  };
  EXPECT_TRUE(reportsError("Loading...\r\nERROR: rom set not found\r\n"));
  // Only the case of the five letters matters; the word may sit inside other text.
  EXPECT_TRUE(reportsError("xERRORx"));
  EXPECT_FALSE(reportsError("error: lower case is no error"));
  EXPECT_FALSE(reportsError("Error"));
  EXPECT_FALSE(reportsError(""));
}

TEST(Launch, ErrorIsFoundAcrossPiecesAndItsLineIsKept) {
  const QByteArray output = "Loading...\r\nCheck: ERROR rom set not found\r\nbye\r\n";
  const qsizetype word = output.indexOf("ERROR");
  // Every cut of the output in two, the word's own letters included.
  for (qsizetype cut = 0; cut <= output.size(); ++cut) {
    OutputScanner scanner;
    // Each split from 0 to the full size, including splits inside "ERROR", must give what a single
    // feed gives. The kept line ends before its CR LF.
    scanner.Feed(QByteArrayView(output).first(cut));
    scanner.Feed(QByteArrayView(output).sliced(cut));
    EXPECT_TRUE(scanner.summary().reportsError) << cut;
    EXPECT_EQ(scanner.summary().errorLine, "Check: ERROR rom set not found") << cut;
    EXPECT_EQ(scanner.summary().tail, output) << cut;
  }
  // One byte at a time; and no word made of letters far apart.
  OutputScanner bytes;
  for (char c : output) bytes.Feed(QByteArrayView(&c, 1));
  EXPECT_EQ(bytes.summary().errorLine, "Check: ERROR rom set not found");
  OutputScanner apart;
  // "ERR\nOR" is broken by a line end, while "Error" and "ERROr" differ in case, so none of them
  // is the word.
  for (const char* piece : {"ERR", "\n", "OR", "Error", "ERRO", "r"}) apart.Feed(piece);
  EXPECT_FALSE(apart.summary().reportsError);
}

TEST(Launch, AnyLengthOfOutputKeepsABoundedPart) {
  OutputScanner scanner;
  const QByteArray line(99, 'x');
  scanner.Feed("ERROR at the start\n");
  for (int i = 0; i < 100'000; ++i) scanner.Feed(line + '\n');  // 10 MB
  scanner.Feed(QByteArray(3 * kErrorLineBytes, 'y'));             // a last line longer than the kept ERROR line
  scanner.Feed("ERROR at the end");
  const OutputSummary& out = scanner.summary();
  // Every fed byte is counted: 19 for the first line with its newline, 100 per filler line, 3 *
  // kErrorLineBytes of 'y', and 16 for the last text.
  EXPECT_EQ(out.size, 19 + 100'000 * 100 + 3 * kErrorLineBytes + 16);
  EXPECT_EQ(out.tail.size(), kOutputTailBytes);
  // The tail is capped at kOutputTailBytes and ends with the last bytes fed.
  EXPECT_TRUE(out.tail.endsWith("yERROR at the end"));
  // The first ERROR line is kept; a later one does not replace it.
  EXPECT_EQ(out.errorLine, "ERROR at the start");
  EXPECT_FALSE(out.isWhole());

  // A line without end keeps a bounded stretch on either side of the word.
  OutputScanner endless;
  endless.Feed(QByteArray(10 * kErrorLineBytes, 'a') + "ERROR");
  endless.Feed(QByteArray(10 * kErrorLineBytes, 'b'));
  // The kept line stays within 3 * kErrorLineBytes plus the word's 5 letters, although 10 *
  // kErrorLineBytes lie on each side; the letters right next to the word are kept.
  EXPECT_LE(endless.summary().errorLine.size(), 3 * kErrorLineBytes + 5);
  EXPECT_TRUE(endless.summary().errorLine.contains("aERRORb"));
}

TEST(Launch, TheErrorReportShowsAShortOutputWholeAndALongOneByItsEnd) {
  const auto summaryOf = [](const QByteArray& output) {
    OutputScanner scanner;
    scanner.Feed(output);
    return scanner.summary();
  };
  const QByteArray shortOutput = "Loading...\r\nERROR: rom set not found\r\n";
  // A short output is shown whole as the text, with no separate details.
  const ErrorReport whole = ReportOfOutput(summaryOf(shortOutput));
  EXPECT_EQ(whole.text, QString::fromLatin1(shortOutput));
  EXPECT_TRUE(whole.details.isEmpty());

  QByteArray lines = "ERROR: first\n";
  for (int i = 1; i <= 40; ++i) lines += "line " + QByteArray::number(i) + "\n";
  const ErrorReport longReport = ReportOfOutput(summaryOf(lines));
  QStringList expected{"ERROR: first", "..."};
  // Counting from 41 - kReportLines to 40 gives exactly the last kReportLines lines, which follow
  // the ERROR line and "...".
  for (int i = 41 - kReportLines; i <= 40; ++i) expected << "line " + QString::number(i);
  EXPECT_EQ(longReport.text, expected.join('\n'));
  EXPECT_EQ(longReport.details, QString::fromLatin1(lines));

  // The ERROR line among the last lines is not repeated; a very long line is cut.
  const QByteArray wide = "line\n" + QByteArray(500, 'w') + " ERROR\n";
  const ErrorReport wideReport = ReportOfOutput(summaryOf(wide));
  // The ERROR line is the last line, so it shows only once, cut to kReportLineLength characters
  // plus "..."; the details keep the whole output.
  EXPECT_EQ(wideReport.text, "line\n" + QString(kReportLineLength, 'w') + "...");
  EXPECT_EQ(wideReport.details, QString::fromLatin1(wide));

  // Of a huge output only the kept end is offered, from a line's start, saying so.
  QByteArray huge = "ERROR: early\n";
  while (huge.size() < 2 * kOutputTailBytes) huge += "0123456789 filler\n";
  const ErrorReport hugeReport = ReportOfOutput(summaryOf(huge));
  EXPECT_TRUE(hugeReport.text.startsWith("ERROR: early\n...\n0123456789 filler\n"));
  // The details open with a note line, then the tail from the start of a complete line, and stay
  // within kOutputTailBytes plus 100.
  EXPECT_TRUE(hugeReport.details.startsWith("[The first ")) << hugeReport.details.left(80).toStdString();
  EXPECT_TRUE(hugeReport.details.section('\n', 1, 1) == "0123456789 filler");
  EXPECT_LE(hugeReport.details.size(), kOutputTailBytes + 100);
}

TEST(Launch, TheOutputFileIsReadInPieces) {
  test::TempEnv env;
  // A missing file gives an empty summary.
  EXPECT_TRUE(ScanOutputFile(env.appPath() + "output.txt").isEmpty());
  QByteArray output(3 * 1024 * 1024, '.');
  // The word takes bytes 1048574 to 1048578, two before and three after the end of the first
  // mebibyte.
  output.replace(1024 * 1024 - 2, 5, "ERROR");  // across the first two pieces read
  env.write("output.txt", output);
  const OutputSummary read = ScanOutputFile(env.appPath() + "output.txt");
  EXPECT_EQ(read.size, output.size());
  EXPECT_TRUE(read.reportsError);
  // The tail is the file's last kOutputTailBytes, just as with bytes fed directly.
  EXPECT_EQ(read.tail, output.right(kOutputTailBytes));
  env.mkdir("folder");
  EXPECT_TRUE(ScanOutputFile(env.appPath() + "folder").isEmpty());
}

TEST(Launch, BezelCaptionIsTheTitlePart) {
  // The caption drops the leading number and its space; a text of "7" alone stays as it is.
  EXPECT_EQ(BezelCaption(kGame), "VeXa - Street Fighter EX 2 PLUS (JP 990611)");
  EXPECT_EQ(BezelCaption("7"), "VeXa - 7");
}

TEST(Launch, TheWaitEndsOnOutputOrWindowAndLastsAtMostElevenPasses) {
  struct Case {
    const char* name;
    int outputFromPass;  // 0: never
    int windowFromPass;  // 0: never
    int passes;
    bool windowFound;
  };
  const Case cases[] = {
      {"output at once", 1, 0, 1, false},
      {"output on the third pass", 3, 0, 3, false},
      {"a window 3.5 passes after the start", 0, 4, 4, true},
      {"output and window on the same pass", 2, 2, 2, true},
      {"neither", 0, 0, 11, false},
      {"output on the eleventh pass", 11, 0, 11, false},
      {"output too late", 12, 0, 11, false},
  };
  for (const Case& c : cases) {
    int pass = 0;
    // WaitForEmulator runs the first callback once per pass and then checks both the output and
    // the window. It stops on the first pass where either is there, or after 11 passes.
    const WaitOutcome outcome = WaitForEmulator(
        [&] { ++pass; },
        [&] {
          OutputScanner output;
          // Any fed bytes make the summary non-empty; before the chosen pass, an empty summary
          // stands for no output yet.
          if (c.outputFromPass && pass >= c.outputFromPass) output.Feed("ERROR");
          return output.summary();
        },
        [&] { return c.windowFromPass && pass >= c.windowFromPass; });
    EXPECT_EQ(outcome.passes, c.passes) << c.name;
    EXPECT_EQ(pass, c.passes) << c.name;
    EXPECT_EQ(outcome.windowFound, c.windowFound) << c.name;
    // The outcome holds output only when it arrived within the passes made; output that first
    // appears at pass 12 comes too late and leaves it empty.
    EXPECT_EQ(outcome.output.isEmpty(), !(c.outputFromPass && c.outputFromPass <= c.passes)) << c.name;
  }
}

// Starting the program itself, as every platform but Windows does.
class EmulatorStartTest : public ::testing::Test {
 protected:
  // A start with two arguments, the second a path containing spaces, run in the emulator folder
  // with output.txt there as its output.
  EmulatorStart StartOf(const QString& program) const {
    EmulatorStart start;
    start.program = program;
    start.arguments = {"11", "--use-config-file=" + env.appPath() + "cfg/11 a b_vexa.cfg"};
    start.workingFolder = env.appPath();
    start.outputFile = env.appPath() + "output.txt";
    return start;
  }

  // Resolves links and extra separators, so two spellings of the same folder compare equal.
  static QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

  test::TempEnv env;
  test::StandIn standIn;
  test::SpyPlatform platform;
};

TEST_F(EmulatorStartTest, RunsTheProgramInTheEmulatorFolderWithItsOutputCaptured) {
  const QString emulator = env.appPath() + "Vexa.exe";
  ASSERT_TRUE(test::StandIn::InstallAs(emulator));
  standIn.SetOutput("started 11\n");
  // Older, longer text sits in output.txt, so the new run must replace the file rather than write
  // over its start.
  env.write("output.txt", "old output that is much longer than the new one");
  EmulatorStart start = StartOf(emulator);
  // A working folder given without its trailing separator must work too.
  start.workingFolder = QDir::cleanPath(env.appPath());  // the folder without its trailing separator
  ASSERT_TRUE(platform.StartEmulator(start));
  ASSERT_TRUE(standIn.WaitForRuns(1));
  const test::StandInRun run = standIn.Runs().at(0);
  EXPECT_EQ(run.arguments, start.arguments);
  EXPECT_EQ(Canonical(run.workingFolder), Canonical(env.appPath()));
  // The started program writes its output on its own, so the test polls for up to 5 seconds.
  for (int i = 0; i < 500 && env.read("output.txt") != "started 11\n"; ++i) QThread::msleep(10);
  EXPECT_EQ(env.read("output.txt"), "started 11\n");
  ASSERT_EQ(platform.started.size(), 1);
  EXPECT_EQ(platform.started[0].program, emulator);
}

TEST_F(EmulatorStartTest, WhatCannotRunIsNotStartedNoShellStepsInAndTheReasonIsGiven) {
  const QString emulator = env.appPath() + "Vexa.exe";
  // Missing; not executable; a text that a shell would run as a script.
  QString reason;
  // The system's words; Windows has its own.
  const auto expectReason = [&reason](const char* posix) {
#ifdef _WIN32
    Q_UNUSED(posix);
    EXPECT_FALSE(reason.isEmpty());
#else
    EXPECT_EQ(reason, posix);
#endif
    reason.clear();
  };
  EXPECT_FALSE(platform.StartEmulator(StartOf(emulator), &reason));
  expectReason("No such file or directory");
  env.write("Vexa.exe", "touch pwned\n");
  EXPECT_FALSE(platform.StartEmulator(StartOf(emulator), &reason));
  expectReason("Permission denied");
  // The file is executable now but is not a program the system can run; the start fails without
  // any shell trying it as a script.
  QFile::setPermissions(emulator, QFile::permissions(emulator) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  EXPECT_FALSE(platform.StartEmulator(StartOf(emulator), &reason));
  expectReason("Exec format error");
  // This gives any shell time to have run; the text would have created the file checked next.
  QThread::msleep(200);
  EXPECT_FALSE(env.exists("pwned"));
  EXPECT_TRUE(standIn.Runs().isEmpty());
}

#ifndef _WIN32
TEST_F(EmulatorStartTest, AWindowsProgramRunsThroughWineFromThePath) {
  QTemporaryDir bin;
  ASSERT_TRUE(test::StandIn::InstallAs(bin.filePath("wine")));  // the stand-in plays wine
  const QByteArray oldPath = qgetenv("PATH");
  // The folder goes first in PATH, so its "wine" is found before any other.
  qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);
  // These bytes make the file count as a Windows program, so wine is run with the file's path as
  // its first argument, followed by the file's own arguments.
  const QString emulator = env.write("Vexa.exe", "MZ\x90");
  const bool started = platform.StartEmulator(StartOf(emulator));
  // PATH is restored before any assertion can leave the test.
  qputenv("PATH", oldPath);
  ASSERT_TRUE(started);
  ASSERT_TRUE(standIn.WaitForRuns(1));
  EXPECT_EQ(standIn.Runs().at(0).arguments, QStringList{emulator} + StartOf(emulator).arguments);

  // Without wine the program does not run at all.
  qputenv("PATH", QFile::encodeName(QDir::tempPath() + "/no-such-folder"));
  QString reason;
  const bool startedWithoutWine = platform.StartEmulator(StartOf(emulator), &reason);
  qputenv("PATH", oldPath);
  EXPECT_FALSE(startedWithoutWine);
  EXPECT_TRUE(reason.contains("Windows program")) << reason.toStdString();
  EXPECT_TRUE(reason.contains("wine")) << reason.toStdString();
}
#endif

#ifndef _WIN32
// The emulator leads a session of its own (it outlives the front end and its
// terminal), reads nothing of ours, and is collected when it ends: no zombie
// stays behind for as long as the front end runs.
TEST_F(EmulatorStartTest, TheProgramHasASessionOfItsOwnNoInputAndLeavesNoZombie) {
  EmulatorStart start;
  start.program = "/bin/sh";
  // The shell prints four lines: the target of its standard input, its session id (the sixth field
  // of its stat), its process id and its working folder.
  start.arguments = {"-c", "readlink /proc/$$/fd/0; cut -d' ' -f6 /proc/$$/stat; echo $$; pwd"};
  start.workingFolder = env.appPath();
  start.outputFile = env.appPath() + "output.txt";
  ASSERT_TRUE(platform.StartEmulator(start));
  QStringList lines;
  for (int i = 0; i < 500 && lines.size() < 4; ++i) {
    QThread::msleep(10);
    lines = QString::fromLocal8Bit(env.read("output.txt")).split('\n', Qt::SkipEmptyParts);
  }
  ASSERT_EQ(lines.size(), 4) << env.read("output.txt").toStdString();
  EXPECT_EQ(lines[0], "/dev/null");
  EXPECT_EQ(lines[1], lines[2]);  // the session's id is its leader's process id
  // The session is not the test's own, so the emulator leads a new one.
  EXPECT_NE(lines[1].toLongLong(), static_cast<long long>(getsid(0)));
  EXPECT_EQ(Canonical(lines[3]), Canonical(env.appPath()));
  const QString proc = "/proc/" + lines[2];
  // A process's /proc entry stays while it is a zombie, so the entry vanishing within 3 seconds
  // shows the process was collected.
  for (int i = 0; i < 300 && QFileInfo::exists(proc); ++i) QThread::msleep(10);
  EXPECT_FALSE(QFileInfo::exists(proc)) << "still there: " << ReadWholeFile(proc + "/stat").toStdString();
}
#endif
