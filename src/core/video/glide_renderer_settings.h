#pragma once
// The Glide renderer plug-in's settings and their file, "glide_renderer.cfg":
// key, tabs up to the 25th column, "= ", value; key codes as "0x" + hex.

#include "common/files.h"
#include "common/text.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vexa {

// Check states are 0 off, 1 on, 2 greyed; list indexes count from 0 and -1 is
// "nothing chosen". The ...On switches decide whether an optional line is written.
struct GlideRendererSettings {
  bool ResolutionOn = true;
  int Resolution = 12;  // index into GlideResolutionSizes(): 1024x768
  bool FilteringOn = true;
  int Filtering = 2;  // bilinear filtering, not sprites
  int ShowFPS = 1;
  int FrameLimitation = 1;
  int FrameSkipping = 0;
  int FramerateDetection = 1;
  bool FramerateManualOn = true;
  QString FramerateManual = QStringLiteral("100");
  bool OffScreenDrawingOn = false;
  int OffScreenDrawing = 0;
  // Whether the file read had an "OffScreenDrawing" line; the dialog only shows
  // that setting then.
  bool OffScreenDrawingShown = false;
  // Toggle-key codes (see ToggleKeys()); 0 is "none".
  int Key_Filtering = 0;
  int Key_ShowFPS = 0;
  int Key_FrameLimitation = 0;
  int Key_FrameSkipping = 0;
  int Key_FramerateDetection = 0;

  // The encoding the file was read in; the writer keeps it.
  TextEncoding Encoding = NewFileEncoding();

  friend bool operator==(const GlideRendererSettings&, const GlideRendererSettings&) = default;
};

// The values that stand when no file is read.
GlideRendererSettings DefaultGlideRendererSettings();

// The 24 screen sizes by resolution index ("320x200" ... "2048x2048"); the index
// is the Glide interface's resolution code, so they are not in size order.
const QStringList& GlideResolutionSizes();

// Changes the fields the file's lines name; everything else stays as it was.
// Never fails: unknown keys and unusable values are skipped.
void ReadGlideRendererSettings(const QByteArray& bytes, GlideRendererSettings& s);

// Reads the file only when it exists and is not empty; says whether it read
// it, and when not, whether something was there that could not be read.
ReadOutcome ReadGlideRendererSettingsFile(const QString& path, GlideRendererSettings& s);

// The whole file, CR LF line ends, with a header dated `now` (short date format).
QByteArray WriteGlideRendererSettings(const GlideRendererSettings& s, const QDateTime& now);

// Replaces the file atomically with WriteGlideRendererSettings(s, now).
bool SaveGlideRendererSettings(const QString& path, const GlideRendererSettings& s, const QDateTime& now,
                               QString* error = nullptr);

}  // namespace vexa
