#pragma once
// The Direct3D / OpenGL renderer settings ("renderer.cfg"): the record the video
// dialog shows, the values that stand without a file, and the file's reader and
// writer.

#include "common/files.h"
#include "common/text.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vexa {

// Each field is named after its key in the file. A check state is 0 (off), 1
// (on) or 2 (the greyed third state, which only a file brings); a list index
// counts from 0, -1 meaning nothing chosen. The six ...On switches decide
// whether their optional lines are written at all.
struct RendererSettings {
  int FramerateDetection = 1;
  int ShowFPS = 1;
  int FullScreen = 0;
  int Dithering = 0;
  int FrameSkipping = 0;
  int FrameLimitation = 1;
  int EnableKeys = 1;
  int ColorDepth = 32;  // 16 or 32
  int Blending = 0;
  int TurnDisplay = 0;
  bool WindowSizeOn = true;
  QString XSize = QStringLiteral("640");
  QString YSize = QStringLiteral("480");
  bool ScanLinesOn = true;
  int ScanLines = 0;  // "none", "black", "bright"
  bool FramerateManualOn = false;
  QString FramerateManual = QStringLiteral("100");
  bool FilteringOn = true;
  int Filtering = 0;
  bool TextureCachingOn = true;
  int TextureCaching = 0;
  bool TextureTypeOn = true;
  int TextureType = 3;  // "Default", "4 bit", "5bit", "8bit"

  // The encoding the file was read in; the writer keeps it.
  TextEncoding Encoding = NewFileEncoding();

  bool operator==(const RendererSettings&) const = default;
};

// The values when no file is read.
RendererSettings DefaultRendererSettings();

// Changes the fields that the file's lines name; everything else keeps its value.
void ReadRendererSettings(const QByteArray& bytes, RendererSettings& s);

// Reads the file only when it exists and is not empty; says whether it read
// it, and when not, whether something was there that could not be read.
ReadOutcome ReadRendererSettingsFile(const QString& path, RendererSettings& s);

// The whole file, CR LF line ends.
QByteArray WriteRendererSettings(const RendererSettings& s, const QDateTime& now);

// Replaces the file atomically; on failure the old file stays and `error` says why.
bool SaveRendererSettings(const QString& path, const RendererSettings& s, const QDateTime& now,
                          QString* error = nullptr);

}  // namespace vexa
