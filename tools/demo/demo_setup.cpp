/*
 * Builds a DemoSetup from the emulator's command line and the files it names. ReadDemoSetup scans
 * the arguments, checks the game number against the release table, then takes sound from the
 * configuration file, renderer, resolution, FPS and full screen from the renderer file, and player
 * 1's keys from the controller file. Each step adds one log line. Only a bad game number is fatal:
 * Fail adds an "ERROR: " line, sets failed, and the function returns at once. Missing or
 * unreadable files fall back to defaults and only add a log line.
 */
#include "demo_setup.h"

#include "common/files.h"
#include "core/controller/controller_settings.h"
#include "core/controller/key_list.h"
#include "core/catalogue/catalogue.h"
#include "core/launch/renderer_choice.h"
#include "core/settings/emulator_settings.h"
#include "core/video/glide_renderer_settings.h"
#include "core/video/renderer_settings.h"

#include <QRegularExpression>

namespace vexa::demo {

namespace {

// Strips one pair of surrounding double quotes; a lone `"` is kept because both ends must be
// separate characters, so "\"a b.cfg\"" becomes a b.cfg.
QString Unquoted(QString path) {
  if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
  return path;
}

QString OnOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

void Fail(DemoSetup& setup, const QString& why) {
  setup.log << QStringLiteral("ERROR: ") + why;
  setup.failed = true;
}

// "WxH" when both are whole numbers above zero.
std::optional<QSize> SizeOf(const QString& width, const QString& height) {
  bool okW = false, okH = false;
  const int w = width.trimmed().toInt(&okW);
  const int h = height.trimmed().toInt(&okH);
  if (!okW || !okH || w <= 0 || h <= 0) return std::nullopt;
  return QSize(w, h);
}

void ReadRendererFile(DemoSetup& setup, const QString& appPath, const QString& path) {
  // Glide stores a resolution as an index into GlideResolutionSizes; an index outside that list,
  // or an entry that does not split into two numbers, keeps the 640x480 default through value_or.
  // This branch never changes fullScreen.
  if (IsGlideRenderer(appPath)) {
    setup.renderer = QStringLiteral("Glide");
    GlideRendererSettings glide = DefaultGlideRendererSettings();
    // An empty path means no file was given, so the defaults stand.
    if (!path.isEmpty()) ReadGlideRendererSettingsFile(path, glide);
    const QStringList& sizes = GlideResolutionSizes();
    if (glide.ResolutionOn && glide.Resolution >= 0 && glide.Resolution < sizes.size()) {
      const QStringList wh = sizes[glide.Resolution].split(u'x');
      if (wh.size() == 2) setup.resolution = SizeOf(wh[0], wh[1]).value_or(setup.resolution);
    }
    // The FPS counter is shown only when ShowFPS is exactly 1.
    setup.showFps = glide.ShowFPS == 1;
    return;
  }
  // Any plug-in that is neither Glide nor OpenGL is reported as Direct3D.
  setup.renderer = IsOglRenderer(appPath) ? QStringLiteral("OpenGL") : QStringLiteral("Direct3D");
  RendererSettings video = DefaultRendererSettings();
  if (!path.isEmpty()) ReadRendererSettingsFile(path, video);
  if (video.WindowSizeOn) setup.resolution = SizeOf(video.XSize, video.YSize).value_or(setup.resolution);
  setup.showFps = video.ShowFPS == 1;
  setup.fullScreen = video.FullScreen == 1;
}

void ReadControllerFile(DemoSetup& setup, const QString& path) {
  ControllerSettings controller;
  if (!ReadControllerSettingsFile(path, controller)) {
    setup.log << QStringLiteral("Controller: no %1, keys unassigned").arg(path);
    return;
  }
  setup.log << QStringLiteral("Controller: %1").arg(path);
  // The slots a player needs to try a game, in the order the screen lists them.
  static const int kShown[] = {0, 3, 7, 6, 5, 4, 8, 9, 10, 11, 12, 13};
  const auto& keys = KeyList();
  for (int slot : kShown) {
    // Row 0 of KeyIndex holds player 1's slots.
    const int position = controller.KeyIndex[0][slot];
    // Positions outside the key list, and the two null keys, mean the slot is unassigned, so it is
    // left out of player1Keys.
    if (position < 0 || position >= kKeyListSize || position == kFirstNullKey || position == kLastNullKey) continue;
    setup.player1Keys << qMakePair(SlotKey(slot), keys[position].name);
  }
}

}  // namespace

DemoSetup ReadDemoSetup(const QStringList& arguments, const QString& appPath) {
  DemoSetup setup;
  setup.log << QStringLiteral("Vexa %1 (demo emulator of the front end)").arg(QLatin1StringView(kDemoRelease));

  QString gameArgument, configPath, rendererPath;
  for (const QString& argument : arguments) {
    // section(u'=', 1) keeps everything after the first '=', so a path that contains '=' survives
    // whole.
    if (argument.startsWith(QLatin1StringView("--use-config-file="))) {
      configPath = Unquoted(argument.section(u'=', 1));
    } else if (argument.startsWith(QLatin1StringView("--use-renderer-cfg-file="))) {
      rendererPath = Unquoted(argument.section(u'=', 1));
    } else if (argument.startsWith(QLatin1StringView("--"))) {
      setup.log << QStringLiteral("Ignoring unknown option %1").arg(argument);
    } else if (gameArgument.isEmpty()) {
      gameArgument = argument;
    }
  }

  // One to four digits only, so "-3" and "12345" are rejected here, while "0000" passes but fails
  // the range check below.
  static const QRegularExpression kNumber(QStringLiteral("^[0-9]{1,4}$"));
  if (!kNumber.match(gameArgument).hasMatch()) {
    Fail(setup, gameArgument.isEmpty() ? QStringLiteral("no game number given")
                                       : QStringLiteral("'%1' is no game number").arg(gameArgument));
    return setup;
  }
  setup.gameNumber = gameArgument.toInt();
  const QStringList& table = ReleaseTable(QLatin1StringView(kDemoRelease));
  if (setup.gameNumber < 1 || setup.gameNumber > table.size()) {
    Fail(setup, QStringLiteral("unknown game number %1 (this release runs games 1 to %2)")
                    .arg(setup.gameNumber)
                    .arg(table.size()));
    return setup;
  }
  // Entries are numbered from 1; the romset is the text after the first '|', e.g. "...|sfex" gives
  // sfex.
  const QString& entry = table[setup.gameNumber - 1];
  setup.title = TitlePart(EntryText(entry));
  setup.romset = entry.section(u'|', 1);
  setup.log << QStringLiteral("Game %1: %2 (%3)").arg(setup.gameNumber).arg(setup.title, setup.romset);

  if (!configPath.isEmpty()) {
    EmulatorSettings emulator = DefaultEmulatorSettings(appPath, QLatin1StringView(kDemoRelease));
    // Only UseSound is taken from the configuration; if the file cannot be read, sound stays on.
    if (ReadEmulatorSettingsFile(configPath, emulator)) {
      setup.log << QStringLiteral("Configuration: %1").arg(configPath);
      setup.sound = emulator.UseSound;
    } else {
      setup.log << QStringLiteral("Configuration: cannot read %1, using the defaults").arg(configPath);
    }
  } else {
    setup.log << QStringLiteral("Configuration: none given, using the defaults");
  }

  // Called even without a renderer path, so the renderer name is always set.
  ReadRendererFile(setup, appPath, rendererPath);
  setup.log << QStringLiteral("Renderer: %1, %2").arg(setup.renderer,
                                                    rendererPath.isEmpty() ? QStringLiteral("no configuration given")
                                                                           : rendererPath);
  // The controller file is always looked for in the emulator folder, never taken from the command
  // line.
  ReadControllerFile(setup, appPath + QStringLiteral("controller.cfg"));

  const QString rom = FindRomsFolder(appPath) + setup.romset + QStringLiteral(".zip");
  // A missing ROM is only logged and never sets failed.
  setup.log << (FileExists(rom) ? QStringLiteral("ROM: %1").arg(rom)
                                : QStringLiteral("ROM: %1 is missing; the demo plays its attract screen anyway").arg(rom));
  setup.log << QStringLiteral("Screen %1x%2, sound %3, FPS %4, full screen %5")
                   .arg(setup.resolution.width())
                   .arg(setup.resolution.height())
                   .arg(OnOff(setup.sound), setup.showFps ? QStringLiteral("shown") : QStringLiteral("hidden"),
                        OnOff(setup.fullScreen));
  return setup;
}

}  // namespace vexa::demo
