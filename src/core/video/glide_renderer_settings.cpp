/*
 * Reads and writes the Glide renderer plug-in's settings file, copying how the plug-in itself
 * parses each line. The reader lowercases each key. It sends "key_" keys through ReadKeyCode's hex
 * parsing, and every other key through a signed 16-bit whole number that is stored only when it
 * falls inside the field's range. The writer gives the keys in the plug-in's capitalisation and
 * tab padding, writes optional lines only when their ...On switch is set, and turns key codes that
 * the toggle-key table does not know into 0. The record's Encoding carries the encoding that was
 * read over to the writer.
 */
#include "core/video/glide_renderer_settings.h"

#include "common/names.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "core/video/toggle_keys.h"

#include <optional>

namespace vexa {

namespace {

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// The plug-in's own reader looks at five characters after the "=" and takes
// the two characters after any blanks for the "0x" marker, whatever they are:
// " 0x123" reads as 0x12 and " 112" as 0x2. Anything but hex digits after the
// marker is no number, which gives 0.
int ReadKeyCode(QStringView afterEquals) {
  // At most five characters after '=' are looked at. Blanks are trimmed, then the two marker
  // characters are skipped without being checked. Trace: " 0x1B" trims to "0x1B", leaving digits
  // "1B", which gives 27.
  const QStringView digits = TrimBlanks(afterEquals.left(5)).mid(2);
  // Fewer than three non-blank characters leave no digits, so " 0x" reads as 0.
  if (digits.isEmpty()) return 0;
  int code = 0;
  for (QChar c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return 0;
    code = code * 16 + d;
  }
  // A code the toggle-key table lacks reads as 0, which means "none".
  return IsToggleKeyCode(code) ? code : 0;
}

// The leading number rounded half-to-even, when it fits a signed 16-bit whole number.
std::optional<int> ReadWholeNumber(QStringView afterEquals) {
  if (const auto number = LeadingInt16(afterEquals)) return *number;
  return std::nullopt;
}

void TakeIfWithin(const std::optional<int>& number, int low, int high, int& field) {
  // A missing number, or one outside [low, high], leaves the field unchanged.
  if (number && *number >= low && *number <= high) field = *number;
}

}  // namespace

GlideRendererSettings DefaultGlideRendererSettings() {
  return GlideRendererSettings{};
}

const QStringList& GlideResolutionSizes() {
  // The list is built once, on the first call, and every caller shares it.
  static const QStringList sizes = {
      QStringLiteral("320x200"),   QStringLiteral("320x240"),   QStringLiteral("400x256"),
      QStringLiteral("512x384"),   QStringLiteral("640x200"),   QStringLiteral("640x350"),
      QStringLiteral("640x400"),   QStringLiteral("640x480"),   QStringLiteral("800x600"),
      QStringLiteral("960x720"),   QStringLiteral("856x480"),   QStringLiteral("512x256"),
      QStringLiteral("1024x768"),  QStringLiteral("1280x1024"), QStringLiteral("1600x1200"),
      QStringLiteral("400x300"),   QStringLiteral("1152x864"),  QStringLiteral("1280x960"),
      QStringLiteral("1600x1024"), QStringLiteral("1792x1344"), QStringLiteral("1856x1392"),
      QStringLiteral("1920x1440"), QStringLiteral("2048x1536"), QStringLiteral("2048x2048"),
  };
  return sizes;
}

void ReadGlideRendererSettings(const QByteArray& bytes, GlideRendererSettings& s) {
  const QStringList lines = SplitLines(DecodeText(bytes, &s.Encoding));
  for (const QString& line : lines) {
    // Only the first '=' splits the key from the value; lines without one are skipped.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;

    // "ShowFPS\t\t\t=" and "ShowFPS\t =" are known keys; "ShowFPS \t=" is not.
    QString key = TrimBlanks(QStringView(line).left(equals)).toString().toLower();
    while (key.endsWith(u'\t')) key.chop(1);
    // The value is passed on untrimmed. ReadKeyCode does its own trimming within its five
    // characters.
    const QStringView value = QStringView(line).mid(equals + 1);

    // Every "key_" line is handled here, even an unknown one, so it never reaches the number
    // branches below.
    if (key.startsWith(QLatin1String("key_"))) {
      const int code = ReadKeyCode(value);
      if (key == QLatin1String("key_filtering")) s.Key_Filtering = code;
      else if (key == QLatin1String("key_showfps")) s.Key_ShowFPS = code;
      else if (key == QLatin1String("key_framelimitation")) s.Key_FrameLimitation = code;
      else if (key == QLatin1String("key_frameskipping")) s.Key_FrameSkipping = code;
      else if (key == QLatin1String("key_frameratedetection")) s.Key_FramerateDetection = code;
      continue;
    }

    // The number is parsed once, before the key is matched; for an unknown key it is simply
    // dropped.
    const std::optional<int> number = ReadWholeNumber(value);
    if (key == QLatin1String("resolution")) {
      // The switch goes on even when the value is unusable, so the line is written again carrying
      // the field's old value.
      s.ResolutionOn = true;
      // The range -1..23 covers "nothing chosen" plus the 24 indexes of GlideResolutionSizes().
      TakeIfWithin(number, -1, 23, s.Resolution);
    } else if (key == QLatin1String("offscreendrawing")) {
      s.OffScreenDrawingOn = true;
      // Only reading this line sets OffScreenDrawingShown, so a record that starts from the
      // defaults keeps it false.
      s.OffScreenDrawingShown = true;
      TakeIfWithin(number, -1, 4, s.OffScreenDrawing);
    } else if (key == QLatin1String("filtering")) {
      s.FilteringOn = true;
      TakeIfWithin(number, -1, 2, s.Filtering);
    } else if (key == QLatin1String("showfps")) {
      TakeIfWithin(number, 0, 2, s.ShowFPS);
    } else if (key == QLatin1String("frameskipping")) {
      TakeIfWithin(number, 0, 2, s.FrameSkipping);
    } else if (key == QLatin1String("framelimitation")) {
      TakeIfWithin(number, 0, 2, s.FrameLimitation);
    } else if (key == QLatin1String("frameratedetection")) {
      TakeIfWithin(number, 0, 2, s.FramerateDetection);
    } else if (key == QLatin1String("frameratemanual")) {
      s.FramerateManualOn = true;
      // The rounded whole number is stored as text: "= 59.6" gives "60". Without a usable number
      // the old text stays, but the switch is still turned on.
      if (number) s.FramerateManual = QString::number(*number);
    }
  }
}

ReadOutcome ReadGlideRendererSettingsFile(const QString& path, GlideRendererSettings& s) {
  QByteArray bytes;
  const ReadOutcome read = ReadExistingFile(path, &bytes);
  if (read) ReadGlideRendererSettings(bytes, s);
  return read;
}

QByteArray WriteGlideRendererSettings(const GlideRendererSettings& s, const QDateTime& now) {
  QStringList lines;
  lines << QStringLiteral("; WinVeXa Glide Renderer settings - Created with ") + kFrontEndAuthor + QStringLiteral("'s ") + kProgramTitle +
               QLatin1Char(' ') + ShortDateText(now);
  lines << QString();

  // The tabs bring every "=" to the 25th column with tab stops eight apart.
  const auto number = [&](const char* keyAndTabs, int value) {
    // For example, ("ShowFPS\t\t\t", 1) gives "ShowFPS\t\t\t= 1".
    lines << QLatin1String(keyAndTabs) + QStringLiteral("= ") + QString::number(value);
  };
  // A code the table lacks would read back as "none", so it is written as such.
  const auto keyCode = [&](const char* keyAndTabs, int code) {
    const int written = IsToggleKeyCode(code) ? code : 0;
    // Codes are written in uppercase hex, so 27 becomes "0x1B" and 0 becomes "0x0". Both read back
    // to the same code through ReadKeyCode.
    lines << QLatin1String(keyAndTabs) + QStringLiteral("= 0x") + QString::number(written, 16).toUpper();
  };

  if (s.ResolutionOn) number("Resolution\t\t", s.Resolution);
  if (s.FilteringOn) number("Filtering\t\t", s.Filtering);
  number("ShowFPS\t\t\t", s.ShowFPS);
  number("FrameLimitation\t\t", s.FrameLimitation);
  number("FrameSkipping\t\t", s.FrameSkipping);
  number("FramerateDetection\t", s.FramerateDetection);
  // An empty manual framerate is left out, so no bare "= " line is written.
  if (s.FramerateManualOn && !s.FramerateManual.isEmpty()) {
    lines << QStringLiteral("FramerateManual\t\t= ") + OneLine(s.FramerateManual);
  }
  // OffScreenDrawing comes after FramerateManual, and it is written only when the switch is on,
  // whatever OffScreenDrawingShown says.
  if (s.OffScreenDrawingOn) number("OffScreenDrawing\t", s.OffScreenDrawing);
  keyCode("Key_Filtering\t\t", s.Key_Filtering);
  keyCode("Key_ShowFPS\t\t", s.Key_ShowFPS);
  keyCode("Key_FrameLimitation\t", s.Key_FrameLimitation);
  keyCode("Key_FrameSkipping\t", s.Key_FrameSkipping);
  keyCode("Key_FramerateDetection\t", s.Key_FramerateDetection);
  return JoinCrLf(lines, s.Encoding);
}

bool SaveGlideRendererSettings(const QString& path, const GlideRendererSettings& s, const QDateTime& now,
                               QString* error) {
  return WriteFileAtomic(path, WriteGlideRendererSettings(s, now), error);
}

}  // namespace vexa
