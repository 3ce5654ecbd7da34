/*
 * Reads and writes a renderer's settings file made of "Key = value" lines. Each value is first
 * parsed as a number and turned back into text in shortest decimal form, so every field, text
 * fields included, only ever receives such normalised numbers. Whole-number fields also need the
 * value to fit a signed 16-bit integer and the field's range; anything else leaves the field as it
 * was. The writer rebuilds the file in a fixed key order and writes optional lines only when their
 * ...On switch is set. The record's Encoding carries the encoding that was read over to the
 * writer.
 */
#include "core/video/renderer_settings.h"

#include "common/names.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"

#include <QStringList>

#include <optional>

namespace vexa {

namespace {

// The value's whole number when it lies in [low, high]. A number that does not
// fit a double or a signed 16-bit integer counts as out of range.
std::optional<int> WholeIn(const std::optional<QString>& valueText, int low, int high) {
  // No text means the value's number did not fit a double, or there was no number at all.
  if (!valueText) return std::nullopt;
  const auto whole = LeadingInt16(*valueText);
  // A value outside the range, such as "ShowFPS = 3" against 0..2, yields nothing, so the caller's
  // field keeps its value.
  if (!whole || *whole < low || *whole > high) return std::nullopt;
  return *whole;
}

void TakeWhole(const std::optional<QString>& valueText, int low, int high, int& field) {
  if (const auto v = WholeIn(valueText, low, high)) field = *v;
}

void TakeText(const std::optional<QString>& valueText, QString& field) {
  // Text fields take the normalised number text as it is, with no range check.
  if (valueText) field = *valueText;
}

}  // namespace

RendererSettings DefaultRendererSettings() { return RendererSettings{}; }

void ReadRendererSettings(const QByteArray& bytes, RendererSettings& s) {
  for (const QString& line : SplitLines(DecodeText(bytes, &s.Encoding))) {
    // Unlike the emulator's file, there is no "--" prefix; the first '=' alone splits the key from
    // the value.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    const QString key = TrimBlanks(QStringView(line).first(eq)).toString().toLower();
    // The value in shortest decimal form; none when its number is too large to hold.
    const std::optional<double> number = ParseLeadingNumber(QStringView(line).sliced(eq + 1));
    const std::optional<QString> valueText =
        number ? std::optional<QString>(NumberText(*number)) : std::nullopt;

    if (key == u"showfps") {
      TakeWhole(valueText, 0, 2, s.ShowFPS);
    } else if (key == u"frameratedetection") {
      TakeWhole(valueText, 0, 2, s.FramerateDetection);
    } else if (key == u"frameskipping") {
      TakeWhole(valueText, 0, 2, s.FrameSkipping);
    } else if (key == u"framelimitation") {
      TakeWhole(valueText, 0, 2, s.FrameLimitation);
    } else if (key == u"fullscreen") {
      TakeWhole(valueText, 0, 2, s.FullScreen);
    } else if (key == u"dithering") {
      TakeWhole(valueText, 0, 2, s.Dithering);
    } else if (key == u"enablekeys") {
      TakeWhole(valueText, 0, 2, s.EnableKeys);
    } else if (key == u"colordepth") {
      // ColorDepth has no range check. Exactly 16 stays 16, and any other number, such as 24 or 0,
      // becomes 32. A line with no usable number leaves it alone.
      if (number) s.ColorDepth = *number == 16.0 ? 16 : 32;
    } else if (key == u"turndisplay") {
      TakeWhole(valueText, -1, 2, s.TurnDisplay);
    } else if (key == u"blending") {
      TakeWhole(valueText, -1, 2, s.Blending);
    } else if (key == u"xsize") {
      // XSize and YSize share one switch, so either line turns it on. The writer then needs both
      // texts to be non-empty.
      s.WindowSizeOn = true;
      TakeText(valueText, s.XSize);
    } else if (key == u"ysize") {
      s.WindowSizeOn = true;
      TakeText(valueText, s.YSize);
    } else if (key == u"frameratemanual") {
      s.FramerateManualOn = true;
      TakeText(valueText, s.FramerateManual);
    } else if (key == u"scanlines") {
      s.ScanLinesOn = true;
      TakeWhole(valueText, -1, 2, s.ScanLines);
    } else if (key == u"filtering") {
      s.FilteringOn = true;
      TakeWhole(valueText, -1, 3, s.Filtering);
    } else if (key == u"texturecaching") {
      s.TextureCachingOn = true;
      TakeWhole(valueText, -1, 2, s.TextureCaching);
    } else if (key == u"texturetype") {
      s.TextureTypeOn = true;
      TakeWhole(valueText, -1, 3, s.TextureType);
    }
  }
}

ReadOutcome ReadRendererSettingsFile(const QString& path, RendererSettings& s) {
  QByteArray bytes;
  const ReadOutcome read = ReadExistingFile(path, &bytes);
  if (read) ReadRendererSettings(bytes, s);
  return read;
}

QByteArray WriteRendererSettings(const RendererSettings& s, const QDateTime& now) {
  const auto line = [](const char* key, const QString& value) {
    return QLatin1String(key) + QStringLiteral(" = ") + value;
  };
  const auto num = [](int value) { return QString::number(value); };

  const QString xSize = OneLine(s.XSize);
  const QString ySize = OneLine(s.YSize);
  const QString framerateManual = OneLine(s.FramerateManual);

  QStringList lines;
  lines << QStringLiteral(";Created with ") + kFrontEndAuthor + QStringLiteral("'s ") + kProgramTitle + u' ' + ShortDateText(now);
  // The two size lines are written together or not at all, so a lone width is never written.
  if (s.WindowSizeOn && !xSize.isEmpty() && !ySize.isEmpty()) {
    lines << line("XSize", xSize) << line("YSize", ySize);
  }
  lines << line("FullScreen", num(s.FullScreen));
  // Anything but 16 is written as 32, which is what the reader would have made of it anyway.
  lines << line("ColorDepth", num(s.ColorDepth == 16 ? 16 : 32));
  if (s.ScanLinesOn) lines << line("ScanLines", num(s.ScanLines));
  lines << line("Blending", num(s.Blending));
  lines << line("Dithering", num(s.Dithering));
  lines << line("ShowFPS", num(s.ShowFPS));
  lines << line("FrameLimitation", num(s.FrameLimitation));
  lines << line("FrameSkipping", num(s.FrameSkipping));
  lines << line("FramerateDetection", num(s.FramerateDetection));
  if (s.FramerateManualOn && !framerateManual.isEmpty()) lines << line("FramerateManual", framerateManual);
  if (s.FilteringOn) lines << line("Filtering", num(s.Filtering));
  if (s.TextureCachingOn) lines << line("TextureCaching", num(s.TextureCaching));
  if (s.TextureTypeOn) lines << line("TextureType", num(s.TextureType));
  lines << line("TurnDisplay", num(s.TurnDisplay));
  // EnableKeys is written only when it is 0. Any other value drops the line, so a later read
  // leaves that field at whatever it held before.
  if (s.EnableKeys == 0) lines << QStringLiteral("EnableKeys = 0");
  return JoinCrLf(lines, s.Encoding);
}

bool SaveRendererSettings(const QString& path, const RendererSettings& s, const QDateTime& now, QString* error) {
  return WriteFileAtomic(path, WriteRendererSettings(s, now), error);
}

}  // namespace vexa
