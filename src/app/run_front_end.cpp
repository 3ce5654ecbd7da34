#include "app/run_front_end.h"

#include "app/deferred_icon_style.h"

#include "cabinet/form_cabinet.h"
#include "common/files.h"
#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "core/command_line/command_line.h"
#include "core/catalogue/emulator.h"
#include "core/frontend/frontend_settings.h"
#include "core/frontend/single_instance.h"
#include "platform/console.h"
#include "platform/joystick.h"
#include "platform/platform.h"

#include <QApplication>
#include <QPointer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vexa {

namespace {

// The settings, unless they could not be taken in (a portable settings file
// that is a folder or cannot be read, say): they name the emulator folder, so
// a start from the command line says what is wrong and does nothing, rather
// than act on a folder the user never chose.
std::unique_ptr<SettingsStore> SettingsOrReport(const QString& program) {
  std::unique_ptr<SettingsStore> settings = CreateSettingsStore();
  if (const QString problem = settings->StartupProblem(); !problem.isEmpty()) {
    PrintText(stderr, QStringLiteral("%1: %2\n").arg(program, problem));
    return nullptr;
  }
  return settings;
}

// The emulator folder the settings name, when the emulator is there; else none,
// said on standard error (the window would say it in a box).
std::optional<QString> EmulatorFolderOrReport(const SettingsStore& settings, const QString& program) {
  const QString folder = EmulatorFolder(settings, QCoreApplication::applicationDirPath(), PortableSetUp());
  const QString emulator = folder + QStringLiteral("Vexa.exe");
  if (FileExists(emulator)) return folder;
  PrintText(stderr, QStringLiteral("%1: %2 does not exist.\n").arg(program, emulator));
  return std::nullopt;
}

// --list: the installed release's games, read as the window would read them,
// without a window (no display needed). Changes nothing.
int ListGames(int argc, char** argv, const QString& program, bool availableOnly) {
  QCoreApplication app(argc, argv);
  const std::unique_ptr<SettingsStore> settings = SettingsOrReport(program);
  if (!settings) return 1;
  const std::optional<QString> found = EmulatorFolderOrReport(*settings, program);
  if (!found) return 1;
  const QString& folder = *found;
  const QString emulator = folder + QStringLiteral("Vexa.exe");
  const GameTable table = BuildGameTable(IdentifyRelease(emulator), folder);
  PrintText(stdout, CatalogueListing(table, FindRomsFolder(folder), availableOnly));
  return 0;
}

// --play: the game started as Play starts it, reports on standard error; the
// status once the game has ended (or the bezel closed): 0, or 1 when nothing
// was started or the emulator reported an error. The window's closing, which
// keeps the records, is the caller's.
int PlayGame(formMain& window, const QString& program, const QString& game) {
  const QList<GameLine> rows = CatalogueLines(window.gameTable(), {}, false);
  const qsizetype row = FindGameRow(rows, game);
  if (row < 0) {
    PrintText(stderr, QStringLiteral("%1: no game \"%2\" in the list of release %3.\n").arg(program, game, window.VexaVer));
    return 1;
  }
  const PlayOutcome outcome = window.PlayFromCommandLine(rows[row]);
  if (!outcome.started || outcome.failed) return 1;
  if (outcome.bezelShown || !outcome.ended) return 0;
  // The game plays in a window of its own: wait for its end.
  QEventLoop loop;
  QTimer poll;
  poll.callOnTimeout(&loop, [&] {
    if (outcome.ended->load()) loop.quit();
  });
  poll.start(200);
  if (!outcome.ended->load()) loop.exec();
  return 0;
}

}  // namespace

int RunFrontEnd(int argc, char** argv, Layout layout) {
  const QString program = layout == Layout::Wide ? QStringLiteral("VexaFE2") : QStringLiteral("VexaFE");
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const CommandLine line = ParseCommandLine(arguments);
  if (line.action != CommandLine::Action::Window) UseStartersConsole();
  switch (line.action) {
    case CommandLine::Action::Usage:
      PrintText(stderr, program + QStringLiteral(": ") + line.problem + u'\n' + UsageText(program));
      return 2;
    case CommandLine::Action::Help:
      PrintText(stdout, UsageText(program));
      return 0;
    case CommandLine::Action::Version:
      PrintText(stdout, program + QStringLiteral(" " VEXA_VERSION "\n"));
      return 0;
    case CommandLine::Action::List:
      return ListGames(argc, argv, program, line.availableOnly);
    case CommandLine::Action::Play:
    case CommandLine::Action::Window:
      break;
  }

  // In a Wayland session the front end runs through XWayland, where the
  // emulator's window (an X11 one) can be taken into the bezel.
  const QByteArray qtPlatform = PreferredQtPlatform([](const char* name) { return qgetenv(name); });
  if (!qtPlatform.isEmpty()) qputenv("QT_QPA_PLATFORM", qtPlatform);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(true);
  QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));

  const bool play = line.action == CommandLine::Action::Play;
  // A second start of the same program ends here, silently; one from the
  // command line says why it started nothing.
  std::optional<SingleInstance> instance(std::in_place, program);
  if (!instance->TryAcquire()) {
    if (!play) return 0;
    PrintText(stderr, QStringLiteral("%1: %1 is already open; close it first, or start the game there.\n").arg(program));
    return 1;
  }

  const std::unique_ptr<SettingsStore> settings = play ? SettingsOrReport(program) : CreateSettingsStore();
  if (!settings || (play && !EmulatorFolderOrReport(*settings, program))) return 1;
  std::unique_ptr<Platform> platform = CreatePlatform();
  std::unique_ptr<Joysticks> joysticks = CreateJoysticks();
  formMain window(*settings, *platform, layout);
  window.SetJoysticks(joysticks.get());
  // Started in the cabinet, what start-up has to say waits for it: a box
  // would need a keyboard or a mouse.
  const bool startInCabinet = !play && (line.cabinet || ReadOn(*settings, kStartInCabinet).value_or(false));
  QStringList startupReports;
  if (play) {
    // Nobody answers a box: what it would say goes to standard error.
    window.SetCommandLine([&program](const QString& text) { PrintText(stderr, program + QStringLiteral(": ") + text + u'\n'); });
  } else if (startInCabinet) {
    window.SetReport([&startupReports](const QString& text) { startupReports << text; });
  }
  window.Load();
  if (play) {
    // Only the bezel opens a window: the program ends with the game.
    app.setQuitOnLastWindowClosed(false);
    int code = PlayGame(window, program, line.game);
    window.close();  // keeps the time played, as a closing does
    // The game's records could not be kept: said by the closing, and told by the status.
    if (!window.SettingsKept()) code = 1;
    instance.reset();
    window.StopPreviewDecoding();
    return code;
  }
  window.SetReport(nullptr);
  if (const QScreen* screen = window.screen()) {
    // Centred on the screen, as the window was designed.
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  // The cabinet window, asked for by the menu command, the command line or
  // the setting; the main window comes back when the player leaves it.
  QPointer<formCabinet> cabinet;
  const auto openCabinet = [&] {
    if (cabinet) return;
    cabinet = new formCabinet(window);
    cabinet->setAttribute(Qt::WA_DeleteOnClose);
    cabinet->Enter();
  };
  QObject::connect(&window, &formMain::CabinetRequested, &window, openCabinet);
  if (startInCabinet) {
    openCabinet();
    if (!startupReports.isEmpty()) cabinet->ShowMessage(startupReports.join(QStringLiteral("\n\n")));
  } else {
    window.show();
  }
  const int code = app.exec();
  delete cabinet;  // before the list it shows

  // The window saved the state as it closed; from here on the program may be
  // started again.
  instance.reset();
  // A preview picture still being decoded (a large one takes seconds and much
  // memory) is not waited for: nothing of it is kept, and the user who closed
  // the window expects the program gone.
  if (!window.StopPreviewDecoding()) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

}  // namespace vexa
