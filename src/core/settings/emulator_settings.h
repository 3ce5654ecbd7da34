#pragma once
// The emulator's general settings ("vexa.cfg"): the record the setup dialog
// shows, the values that stand without a file, and the file's reader and writer.

#include "common/files.h"
#include "common/text.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vexa {

// Each field is named after its key in the file. Text fields hold decimal
// digits as text and may be empty. The four ...On switches decide whether the
// line of their text field is written at all.
struct EmulatorSettings {
  QString RomsDirectory;
  bool UseSound = true;
  bool SoundFilterEnable = false;
  bool SoundFilterCutoffOn = false;
  QString SoundFilterCutoff = QStringLiteral("22050");
  bool SoundSurroundLiteEnable = false;
  bool SoundSurroundLiteMultiplierOn = false;
  QString SoundSurroundLiteMultiplier = QStringLiteral("40");
  bool SoundStereoExciter = false;
  // The processor group, written with release "0.5" only.
  bool UseFastMem = true;
  bool UseFastRamLookup = true;
  bool CodeBufferSizeOn = true;
  QString CodeBufferSize = QStringLiteral("8192");
  bool UseInterpreter = false;
  // "use-fast-geometry" with release "0.5", "use-slow-geometry" with every other.
  bool Geometry = true;
  bool TropBufferSizeOn = true;
  QString TropBufferSize = QStringLiteral("8192");
  bool DisableSelfModCheck = false;

  // The encoding the file was read in; the writer keeps it.
  TextEncoding Encoding = NewFileEncoding();

  bool operator==(const EmulatorSettings&) const = default;
};

// The values when no file is read. `appPath` ends in the folder separator.
EmulatorSettings DefaultEmulatorSettings(const QString& appPath, const QString& vexaVer);

// Changes the fields that the file's lines name; everything else keeps its value.
// Every key is read whatever the release.
void ReadEmulatorSettings(const QByteArray& bytes, EmulatorSettings& s);

// Reads the file only when it exists and is not empty; says whether it read
// it, and when not, whether something was there that could not be read.
ReadOutcome ReadEmulatorSettingsFile(const QString& path, EmulatorSettings& s);

// The whole file, CR LF line ends, with the line set of the release `vexaVer`.
QByteArray WriteEmulatorSettings(const EmulatorSettings& s, const QString& vexaVer, const QDateTime& now);

// Replaces the file atomically; on failure the old file stays and `error` says why.
bool SaveEmulatorSettings(const QString& path, const EmulatorSettings& s, const QString& vexaVer,
                          const QDateTime& now, QString* error = nullptr);

}  // namespace vexa
