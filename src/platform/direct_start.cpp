#include "platform/direct_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <thread>

#ifdef _WIN32
#include <QProcess>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;
#endif

namespace vexa {

namespace {

Started Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return {};
}

#ifdef _WIN32
// QProcess names the failing call ("execv: No such file or directory"); the
// user only needs the system's words.
QString Reason(const QString& processError) {
  const qsizetype colon = processError.indexOf(QStringLiteral(": "));
  const bool namesCall = colon > 0 && !processError.left(colon).contains(QLatin1Char(' '));
  return namesCall ? processError.mid(colon + 2) : processError;
}
#else
bool IsWindowsProgram(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

// posix_spawn's file actions and attributes, released however the start ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};
#endif

}  // namespace

Started StartDirectly(const EmulatorStart& start, QString* error) {
  if (start.program.isEmpty()) return Fail(error, QStringLiteral("No program was named."));
  // Absolute, so that neither the PATH nor the new working folder changes
  // which program runs.
  QString program = QFileInfo(start.program).absoluteFilePath();
  QStringList arguments = start.arguments;
  const QString folder = start.workingFolder.isEmpty() ? QString() : QDir(start.workingFolder).absolutePath();
#ifdef _WIN32
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.setStandardInputFile(QProcess::nullDevice());
  if (!start.outputFile.isEmpty()) process.setStandardOutputFile(start.outputFile, QIODevice::Truncate);
  qint64 pid = 0;
  if (!process.startDetached(&pid)) return Fail(error, Reason(process.errorString()));
  ProgramEnded ended;
  if (HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid))) ended = WatchProcessHandle(handle);
  return {true, !start.outputFile.isEmpty(), ended};
#else
  if (IsWindowsProgram(program)) {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) {
      return Fail(error, QStringLiteral("It is a Windows program, and wine, which is needed to run it here, "
                                        "was not found on the PATH."));
    }
    arguments.prepend(program);
    program = wine;
  }

  // posix_spawn rather than a fork of this large, many-threaded process: the
  // child shares our memory until it runs the program, so nothing is copied.
  const QByteArray path = QFile::encodeName(program);
  std::vector<QByteArray> texts;
  texts.reserve(static_cast<size_t>(arguments.size()) + 1);
  texts.push_back(path);
  for (const QString& argument : arguments) texts.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (QByteArray& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  // A session of its own: the emulator outlives the front end and its terminal,
  // and no signal meant for the front end reaches it.
  // It also starts with every signal as a new program expects it: none blocked,
  // none ignored that the front end happens to ignore.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const QByteArray output = QFile::encodeName(start.outputFile);
  if (!output.isEmpty()) {
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, output.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  const QByteArray workingFolder = QFile::encodeName(folder);
  if (!workingFolder.isEmpty()) posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.constData());

  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (failed != 0) return Fail(error, QString::fromLocal8Bit(std::strerror(failed)));
  // The emulator is our child: someone must collect it when it ends, or it
  // stays behind as a zombie for as long as the front end runs. Collecting it
  // is also what tells that it has ended.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread([pid, ended] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ended->store(true);
  }).detach();
  return {true, !start.outputFile.isEmpty(), ended};
#endif
}

#ifdef _WIN32
ProgramEnded WatchProcessHandle(void* process) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread([process, ended] {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    ended->store(true);
  }).detach();
  return ended;
}
#endif

}  // namespace vexa
