/*
 * Turns the emulator's general settings file into an EmulatorSettings record and back.
 * DefaultEmulatorSettings gives the starting record. ReadEmulatorSettings then lays over it
 * whatever "--key=value" lines the bytes hold, with later lines winning over earlier ones.
 * WriteEmulatorSettings rebuilds the whole file from the record, using the line set that the
 * release string picks. The record's Encoding field joins the two directions: the reader stores
 * the encoding it decoded with, and the writer encodes in it.
 */
#include "core/settings/emulator_settings.h"

#include "common/names.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "platform/platform.h"

#include <QStringList>

namespace vexa {

namespace {

// Only the exact "yes" counts as on. The reader lowercases values first, so "YES" is on, while
// "1", "true" or an empty value turn the switch off.
bool IsYes(const QString& value) { return value == u"yes"; }

QString YesNo(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }

// A text field's value as the reader keeps it: its number in shortest decimal
// form. A number too large for a double leaves the field as it was.
void TakeNumberText(const QString& value, QString& field) {
  if (const auto n = ParseLeadingNumber(value)) field = NumberText(*n);
}

}  // namespace

EmulatorSettings DefaultEmulatorSettings(const QString& appPath, const QString& vexaVer) {
  EmulatorSettings s;
  // `appPath` already ends in the separator, so plain joining works: "/opt/vexa/" gives
  // "/opt/vexa/roms".
  s.RomsDirectory = appPath + QStringLiteral("roms");
  // Geometry stands for fast geometry with release "0.5" and slow geometry with any other, so its
  // default depends on the release.
  s.Geometry = vexaVer == u"0.5";
  return s;
}

void ReadEmulatorSettings(const QByteArray& bytes, EmulatorSettings& s) {
  for (const QString& line : SplitLines(DecodeText(bytes, &s.Encoding))) {
    // Any line not starting with "--" is skipped, which includes the writer's ";Created with"
    // header.
    if (!line.startsWith(QStringLiteral("--"))) continue;
    // The search for '=' starts after the "--", so the key is everything between the two. A line
    // such as "--use-sound" with no '=' is ignored.
    const qsizetype eq = line.indexOf(u'=', 2);
    if (eq < 0) continue;
    // The key is trimmed and lowercased, so "--Use-Sound = yes" matches "use-sound".
    const QString key = TrimBlanks(QStringView(line).sliced(2, eq - 2)).toString().toLower();
    // The directory keeps its raw case; every other value is compared in its lowercase form.
    const QString rawValue = TrimBlanks(QStringView(line).sliced(eq + 1)).toString();
    const QString value = rawValue.toLower();

    if (key == u"roms-directory") {
      QString dir = FoldFileNameCase(rawValue);
      // Quotes are stripped only when the text both starts and ends with one and has at least two
      // characters, so a lone '"' stays. An empty result leaves the old directory in place.
      if (dir.size() >= 2 && dir.startsWith(u'"') && dir.endsWith(u'"')) dir = dir.sliced(1, dir.size() - 2);
      if (!dir.isEmpty()) s.RomsDirectory = dir;
    } else if (key == u"use-sound") {
      s.UseSound = IsYes(value);
    } else if (key == u"sound-filter-enable") {
      s.SoundFilterEnable = IsYes(value);
    } else if (key == u"sound-filter-cutoff") {
      // Any line with this key turns the switch on, so the line is written back even when its
      // value held no usable number and the field kept its old text.
      s.SoundFilterCutoffOn = true;
      TakeNumberText(value, s.SoundFilterCutoff);
    } else if (key == u"sound-surround-lite-enable") {
      s.SoundSurroundLiteEnable = IsYes(value);
    } else if (key == u"sound-surround-lite-multiplier" || key == u"sound-surround_lite-multiplier") {
      s.SoundSurroundLiteMultiplierOn = true;
      TakeNumberText(value, s.SoundSurroundLiteMultiplier);
    } else if (key == u"sound-stereo-exciter") {
      s.SoundStereoExciter = IsYes(value);
    } else if (key == u"use-fast-mem") {
      s.UseFastMem = IsYes(value);
    } else if (key == u"use-fast-ram-lookup") {
      s.UseFastRamLookup = IsYes(value);
    } else if (key == u"code-buffer-size") {
      s.CodeBufferSizeOn = true;
      TakeNumberText(value, s.CodeBufferSize);
    } else if (key == u"use-interpreter") {
      s.UseInterpreter = IsYes(value);
    } else if (key == u"use-fast-geometry" || key == u"use-slow-geometry") {
      s.Geometry = IsYes(value);
    } else if (key == u"trop-buffer-size") {
      s.TropBufferSizeOn = true;
      TakeNumberText(value, s.TropBufferSize);
    } else if (key == u"disable-self-mod-check") {
      s.DisableSelfModCheck = IsYes(value);
    }
  }
}

ReadOutcome ReadEmulatorSettingsFile(const QString& path, EmulatorSettings& s) {
  QByteArray bytes;
  const ReadOutcome read = ReadExistingFile(path, &bytes);
  // Parsing happens only when ReadExistingFile reports success; otherwise `s` is left exactly as
  // it was passed in.
  if (read) ReadEmulatorSettings(bytes, s);
  return read;
}

QByteArray WriteEmulatorSettings(const EmulatorSettings& s, const QString& vexaVer, const QDateTime& now) {
  QStringList lines;
  lines << QStringLiteral(";Created with ") + kFrontEndAuthor + QStringLiteral("'s ") + kProgramTitle + u' ' + ShortDateText(now);
  lines << QStringLiteral("--roms-directory=") + OneLine(ShortPathOf(s.RomsDirectory));
  lines << QStringLiteral("--use-sound=") + YesNo(s.UseSound);
  lines << QStringLiteral("--sound-filter-enable=") + YesNo(s.SoundFilterEnable);
  if (s.SoundFilterCutoffOn) lines << QStringLiteral("--sound-filter-cutoff=") + OneLine(s.SoundFilterCutoff);
  lines << QStringLiteral("--sound-surround-lite-enable=") + YesNo(s.SoundSurroundLiteEnable);
  if (s.SoundSurroundLiteMultiplierOn) {
    lines << QStringLiteral("--sound-surround-lite-multiplier=") + OneLine(s.SoundSurroundLiteMultiplier);
  }
  lines << QStringLiteral("--sound-stereo-exciter=") + YesNo(s.SoundStereoExciter);
  // The processor group is written for "0.5" only. With another release those keys drop out of the
  // file, although the reader still takes them.
  if (vexaVer == u"0.5") {
    lines << QStringLiteral("--use-fast-mem=") + YesNo(s.UseFastMem);
    lines << QStringLiteral("--use-fast-ram-lookup=") + YesNo(s.UseFastRamLookup);
    if (s.CodeBufferSizeOn) lines << QStringLiteral("--code-buffer-size=") + OneLine(s.CodeBufferSize);
    lines << QStringLiteral("--use-interpreter=") + YesNo(s.UseInterpreter);
    lines << QStringLiteral("--use-fast-geometry=") + YesNo(s.Geometry);
    if (s.TropBufferSizeOn) lines << QStringLiteral("--trop-buffer-size=") + OneLine(s.TropBufferSize);
    lines << QStringLiteral("--disable-self-mod-check=") + YesNo(s.DisableSelfModCheck);
  } else {
    lines << QStringLiteral("--use-slow-geometry=") + YesNo(s.Geometry);
  }
  return JoinCrLf(lines, s.Encoding);
}

bool SaveEmulatorSettings(const QString& path, const EmulatorSettings& s, const QString& vexaVer,
                          const QDateTime& now, QString* error) {
  // The full text is built before WriteFileAtomic is called, so a failure leaves no half-written
  // file behind.
  return WriteFileAtomic(path, WriteEmulatorSettings(s, vexaVer, now), error);
}

}  // namespace vexa
