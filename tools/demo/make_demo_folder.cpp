// make_demo_folder OUT DEMO_PROGRAM: lays out an emulator folder in OUT around
// the demo emulator, so that the front end has something to show without a
// real emulator. Files the front end writes there (configuration, per-game
// copies, output) are left as they are; only the generated files are renewed.

#include "attract.h"
#include "demo_setup.h"

#include "core/controller/controller_settings.h"
#include "core/controller/key_list.h"
#include "core/catalogue/catalogue.h"
#include "core/video/glide_renderer_settings.h"
#include "core/video/renderer_settings.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>

using namespace vexa;

namespace {

// The length by which the front end tells release 1.1.
constexpr qint64 kRelease11Length = 664064;

// Renderer plug-ins are told by length too: 204800 bytes is the OpenGL one,
// 294912 the Glide one; any other length stands for Direct3D.
struct Plugin {
  const char* name;
  qint64 length;
};
constexpr Plugin kPlugins[] = {
    {"d3d_renderer.vxp", 180224},
    {"ogl_renderer.vxp", 204800},
    {"glide_renderer.vxp", 294912},
    {"controller.vxp", 98304},
};

// Games whose ROM archive is in the demo folder. "sfex" also stands for the
// Japanese set "sfexj" in the available-only list.
constexpr const char* kRoms[] = {"starglad", "sfex", "sfex2pj", "plsmaswd", "techromn", "tgmj", "kikaioh"};
// Games with a single screenshot, and the one with a set of three.
constexpr int kSingleShots[] = {1, 2, 13, 21, 24};
constexpr int kShotSetGame = 11;

bool Fail(const QString& what) {
  std::fprintf(stderr, "make_demo_folder: %s\n", qPrintable(what));
  return false;
}

// Writes the file only when its bytes change, so a rebuild leaves the folder's
// dates alone.
bool WriteIfChanged(const QString& path, const QByteArray& bytes, bool executable = false) {
  QFile current(path);
  if (!(current.open(QIODevice::ReadOnly) && current.readAll() == bytes)) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      return Fail(QStringLiteral("cannot write %1").arg(path));
    }
  }
  if (executable) {
    QFile(path).setPermissions(QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther |
                               QFile::ReadGroup | QFile::ReadOther);
  }
  return true;
}

// "Vexa.exe" is a shell script that starts the demo program beside it,
// padded with comment lines to the exact length of release 1.1. A script
// rather than the padded program itself, because the program's own size
// depends on the build type.
QByteArray EmulatorScript() {
  QByteArray script =
      "#!/bin/sh\n"
      "# The demo emulator of the VeXa Front End. The front end tells the\n"
      "# emulator's release by this file's length; the lines of # below make\n"
      "# it up to that of release 1.1.\n"
      "exec \"$(dirname \"$0\")/vexa-demo\" \"$@\"\n";
  const QByteArray padding = QByteArray(79, '#') + '\n';
  while (script.size() + padding.size() <= kRelease11Length) script += padding;
  script += QByteArray(kRelease11Length - script.size() - 1, '#') + '\n';
  return script;
}

QByteArray PluginBytes(const Plugin& plugin) {
  QByteArray bytes = QByteArray("VeXa demo plug-in: ") + plugin.name + '\n';
  bytes.append(plugin.length - bytes.size(), '\0');
  return bytes;
}

// A valid zip archive with nothing in it: only the end-of-directory record.
QByteArray EmptyZip() {
  QByteArray zip("PK\x05\x06", 4);
  zip.append(18, '\0');
  return zip;
}

bool WriteShot(const QString& path, int gameNumber, double seconds) {
  const QStringList& table = ReleaseTable(QLatin1StringView(demo::kDemoRelease));
  demo::DemoSetup setup;
  setup.gameNumber = gameNumber;
  setup.title = TitlePart(EntryText(table[gameNumber - 1]));
  demo::Frame frame;
  frame.seconds = seconds;
  frame.showSettings = false;
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter painter(&image);
  demo::PaintAttract(painter, image.rect(), setup, frame);
  painter.end();
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 85)) return Fail(QStringLiteral("no JPEG writer for %1").arg(path));
  }
  return WriteIfChanged(path, bytes);
}

QString RomsetOf(int gameNumber) {
  const QStringList& table = ReleaseTable(QLatin1StringView(demo::kDemoRelease));
  return table[gameNumber - 1].section(u'|', 1);
}

// Configuration the folder starts with, written only when the file is missing:
// player 1 and 2 on the keyboard, so the demo's screen has keys to show.
bool WriteStartingConfiguration(const QString& appPath) {
  const QDateTime now = QDateTime::currentDateTime();
  if (!QFile::exists(appPath + "controller.cfg")) {
    ControllerSettings controller;
    controller.KeyValueFormat = true;
    const char* player1[kKeySlots] = {"5", "F2", "9", "1", "Right", "Left", "Down", "Up", "A", "S", "D", "Z", "X", "C"};
    const char* player2[kKeySlots] = {"6", "F2", "9", "2", "L", "J", "K", "I", "R", "T", "Y", "F", "G", "H"};
    for (int slot = 0; slot < kKeySlots; ++slot) {
      if (player1[slot]) controller.KeyIndex[0][slot] = FindKeyByName(QLatin1StringView(player1[slot]));
      if (player2[slot]) controller.KeyIndex[1][slot] = FindKeyByName(QLatin1StringView(player2[slot]));
    }
    QString error;
    if (!SaveControllerSettings(controller, controller.KeyIndex[0], appPath, now, &error)) return Fail(error);
  }
  // One extra list entry whose number the demo does not know, to show the
  // front end's box for an emulator error.
  if (!QFile::exists(appPath + "gamelist.txt") &&
      !WriteIfChanged(appPath + "gamelist.txt", "99 Not a Game of This Release (shows an emulator error)|nogame\r\n")) {
    return false;
  }
  if (!QFile::exists(appPath + "renderer.cfg")) {
    QString error;
    if (!SaveRendererSettings(appPath + "renderer.cfg", DefaultRendererSettings(), now, &error)) return Fail(error);
  }
  if (!QFile::exists(appPath + "glide_renderer.cfg")) {
    QString error;
    if (!SaveGlideRendererSettings(appPath + "glide_renderer.cfg", DefaultGlideRendererSettings(), now, &error)) {
      return Fail(error);
    }
  }
  return true;
}

bool MakeFolder(const QString& out, const QString& demoProgram) {
  const QString appPath = QDir(out).absolutePath() + u'/';
  for (const char* folder : {"", "cfg", "roms", "shots"}) {
    if (!QDir().mkpath(appPath + folder)) return Fail(QStringLiteral("cannot make %1%2").arg(appPath, folder));
  }
  QFile program(demoProgram);
  if (!program.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read %1").arg(demoProgram));
  if (!WriteIfChanged(appPath + "vexa-demo", program.readAll(), true)) return false;
  if (!WriteIfChanged(appPath + "Vexa.exe", EmulatorScript(), true)) return false;
  for (const Plugin& plugin : kPlugins) {
    if (!WriteIfChanged(appPath + plugin.name, PluginBytes(plugin))) return false;
  }
  for (const char* romset : kRoms) {
    if (!WriteIfChanged(appPath + "roms/" + romset + ".zip", EmptyZip())) return false;
  }
  for (int game : kSingleShots) {
    if (!WriteShot(appPath + "shots/" + RomsetOf(game) + ".jpg", game, 0.4)) return false;
  }
  const QString set = appPath + "shots/" + RomsetOf(kShotSetGame);
  if (!QDir().mkpath(set)) return Fail(QStringLiteral("cannot make %1").arg(set));
  for (int i = 1; i <= 3; ++i) {
    if (!WriteShot(set + QStringLiteral("/%1-%2.jpg").arg(RomsetOf(kShotSetGame)).arg(i), kShotSetGame, i * 1.7)) {
      return false;
    }
  }
  return WriteStartingConfiguration(appPath);
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts but no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: make_demo_folder OUT DEMO_PROGRAM\n");
    return 2;
  }
  return MakeFolder(args[1], args[2]) ? 0 : 1;
}
