/*
 * Tests the renderer settings format: the toggle key table, the resolution size list, the writer
 * against golden files and its rules for leaving lines out, and the reader's line parsing, value
 * ranges and key-code reading. The reader changes only the fields a line names, so each case
 * starts from a known record and compares the whole result. File tests check two things.
 * Unreadable or missing files must leave the record alone, and a failed save must create nothing.
 */
#include "core/video/glide_renderer_settings.h"
#include "core/video/toggle_keys.h"

#include "common/files.h"
#include "support/golden.h"
#include "support/temp_env.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace vexa;

namespace {

// Fixed writer time so output matches the golden files byte for byte.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 30));

// The record the "full" golden file holds: every optional line, every key set.
GlideRendererSettings FullSettings() {
  GlideRendererSettings s;
  // Resolution 7 and Filtering 1 lie inside the ranges the reader accepts, so reading the full
  // golden file gives this record back exactly.
  s.Resolution = 7;
  s.Filtering = 1;
  s.ShowFPS = 2;
  s.FrameLimitation = 0;
  s.FrameSkipping = 1;
  s.FramerateDetection = 0;
  s.FramerateManual = QStringLiteral("60");
  s.OffScreenDrawingOn = true;
  // Off-screen drawing is on and shown with value 3; the default golden file does not name it,
  // which the reader test relies on.
  s.OffScreenDrawing = 3;
  s.OffScreenDrawingShown = true;
  // Every key code is in the toggle table, so none is written as none: 0x70 is 112 (F1), 0x1B is
  // 27 (Escape), and 89, 8 and 145 are listed entries, 145 being ScrollLock, the last one.
  s.Key_Filtering = 0x70;
  s.Key_ShowFPS = 0x1B;
  s.Key_FrameLimitation = 89;
  s.Key_FrameSkipping = 8;
  s.Key_FramerateDetection = 145;
  return s;
}

// Reads into a copy of the given start record, the renderer defaults unless one is passed, and
// returns it, so a test can compare whole records.
GlideRendererSettings Read(const QByteArray& bytes, GlideRendererSettings s = DefaultGlideRendererSettings()) {
  ReadGlideRendererSettings(bytes, s);
  return s;
}

}  // namespace

TEST(ToggleKeys, TableHoldsTheNamedKeysInAscendingCodeOrder) {
  const auto& keys = ToggleKeys();
  // 97 entries, from "none" with code 0 to ScrollLock with code 145.
  ASSERT_EQ(keys.size(), 97u);
  EXPECT_EQ(keys.front().name, "none");
  EXPECT_EQ(keys.front().code, 0);
  EXPECT_EQ(keys.back().name, "ScrollLock");
  EXPECT_EQ(keys.back().code, 145);
  // Codes rise strictly, so no code appears twice and each code maps to at most one index.
  for (size_t i = 1; i < keys.size(); ++i) {
    EXPECT_LT(keys[i - 1].code, keys[i].code) << keys[i].name.toStdString();
  }

  struct Case { int code; const char* name; int index; };
  const Case cases[] = {
      {8, "BackSpace ", 1},  {27, "Escape", 10},  {47, "Help", 26},     {48, "0", 27},
      {65, "A", 37},         {88, "X", 60},       {89, "y", 61},        {90, "Z", 62},
      {95, "Sleep", 66},     {96, "NUMPAD0", 67}, {108, "NP_SEPARATOR", 79},
      {112, "F1", 83},       {123, "F12", 94},    {144, "NumLock", 95},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToggleKeyIndexOfCode(c.code), c.index) << c.name;
    // The index is checked before the cast to size_t, so a -1 lookup cannot wrap into a huge
    // index.
    ASSERT_GE(c.index, 0);
    EXPECT_EQ(keys[static_cast<size_t>(c.index)].name, QLatin1String(c.name));
    EXPECT_TRUE(IsToggleKeyCode(c.code)) << c.name;
  }
  // The absent codes include gaps inside the table's range (1, 2, 10, 21, 58, 64, 94, 124) as well
  // as codes below and above it.
  for (int absent : {-1, 1, 2, 10, 21, 58, 64, 94, 124, 146, 0x123}) {
    EXPECT_EQ(ToggleKeyIndexOfCode(absent), -1) << absent;
    EXPECT_FALSE(IsToggleKeyCode(absent)) << absent;
  }
}

TEST(GlideResolutionSizes, FollowTheGlideResolutionCodes) {
  const QStringList& sizes = GlideResolutionSizes();
  // 24 sizes indexed by resolution code; they are not in size order, e.g. 512x256 at 11 follows
  // 856x480 at 10.
  ASSERT_EQ(sizes.size(), 24);
  EXPECT_EQ(sizes[0], "320x200");
  EXPECT_EQ(sizes[10], "856x480");
  EXPECT_EQ(sizes[11], "512x256");
  EXPECT_EQ(sizes[12], "1024x768");
  EXPECT_EQ(sizes[15], "400x300");
  EXPECT_EQ(sizes[23], "2048x2048");
}

TEST(GlideRendererSettingsWriter, MatchesTheGoldenFiles) {
  // Both records must match their golden files byte for byte.
  EXPECT_EQ(WriteGlideRendererSettings(DefaultGlideRendererSettings(), kNow),
            test::Golden("core/video", "glide_renderer_default.cfg"));
  EXPECT_EQ(WriteGlideRendererSettings(FullSettings(), kNow), test::Golden("core/video", "glide_renderer_full.cfg"));
}

TEST(GlideRendererSettingsWriter, LeavesOutSwitchedOffAndEmptyLines) {
  GlideRendererSettings s;
  s.ResolutionOn = false;
  s.FilteringOn = false;
  s.FramerateManual.clear();  // switched on, but nothing to write
  s.OffScreenDrawing = 4;     // switched off
  const QByteArray text = WriteGlideRendererSettings(s, kNow);
  // Each key is searched right after a line feed, so a match only counts where the key starts a
  // line.
  for (const char* key : {"Resolution", "Filtering\t", "FramerateManual", "OffScreenDrawing"}) {
    EXPECT_FALSE(text.contains(QByteArray("\n") + key)) << key;
  }
  // Lines still written keep their tab alignment and CR LF ending; ShowFPS holds 1 and the
  // filtering key 0, written in hex as 0x0.
  EXPECT_TRUE(text.contains("\r\nShowFPS\t\t\t= 1\r\n"));
  EXPECT_TRUE(text.contains("\r\nKey_Filtering\t\t= 0x0\r\n"));

  s.FramerateManualOn = false;
  s.FramerateManual = QStringLiteral("75");
  // A switched-off manual rate is left out even when it has text to write.
  EXPECT_FALSE(WriteGlideRendererSettings(s, kNow).contains("FramerateManual"));
}

TEST(GlideRendererSettingsWriter, WritesACodeTheTableLacksAsNone) {
  GlideRendererSettings s;
  // Code 2 is missing from the table and -1 lies below it; both are written as 0x0.
  s.Key_ShowFPS = 2;
  s.Key_FrameSkipping = -1;
  const QByteArray text = WriteGlideRendererSettings(s, kNow);
  EXPECT_TRUE(text.contains("\r\nKey_ShowFPS\t\t= 0x0\r\n"));
  EXPECT_TRUE(text.contains("\r\nKey_FrameSkipping\t= 0x0\r\n"));
}

TEST(GlideRendererSettingsReader, ReadsTheGoldenFiles) {
  // Reading the full golden file into the defaults gives the full record.
  EXPECT_EQ(Read(test::Golden("core/video", "glide_renderer_full.cfg")), FullSettings());
  // Reading the default file into the full record shows which fields that file names: all but
  // off-screen drawing.
  EXPECT_EQ(Read(test::Golden("core/video", "glide_renderer_default.cfg"), FullSettings()),
            [] {
              // Every field the default file names takes its value; the off-screen
              // drawing setting, which it does not name, stays as it was.
              GlideRendererSettings expected;
              expected.OffScreenDrawingOn = true;
              expected.OffScreenDrawing = 3;
              expected.OffScreenDrawingShown = true;
              return expected;
            }());
}

TEST(GlideRendererSettingsReader, RoundTripsWhatTheWriterWrote) {
  const GlideRendererSettings defaults = DefaultGlideRendererSettings();
  // Both the defaults and the full record survive a write and read unchanged.
  EXPECT_EQ(Read(WriteGlideRendererSettings(defaults, kNow)), defaults);
  EXPECT_EQ(Read(WriteGlideRendererSettings(FullSettings(), kNow)), FullSettings());

  // Left-out lines come back in their default state, switched on.
  GlideRendererSettings sparse = FullSettings();
  sparse.ResolutionOn = false;
  sparse.FilteringOn = false;
  sparse.FramerateManualOn = false;
  sparse.OffScreenDrawingOn = false;
  // Every optional line is left out of this write.
  sparse.OffScreenDrawingShown = false;
  GlideRendererSettings expected = sparse;
  expected.ResolutionOn = true;
  expected.Resolution = defaults.Resolution;
  expected.FilteringOn = true;
  expected.Filtering = defaults.Filtering;
  expected.FramerateManualOn = true;
  expected.FramerateManual = defaults.FramerateManual;
  // Reading starts from the defaults, so omitted lines take default values; off-screen drawing
  // keeps its switched-off flags, which the read does not change, and only its value returns to
  // the default.
  expected.OffScreenDrawing = defaults.OffScreenDrawing;
  EXPECT_EQ(Read(WriteGlideRendererSettings(sparse, kNow)), expected);
}

TEST(GlideRendererSettingsReader, ReadsKeyCodesFromFiveCharactersAfterTheEquals) {
  struct Case { const char* line; int code; };
  // The reader takes the five characters after the equals sign, trims blanks, skips the two marker
  // characters and reads the rest as hex; a code missing from the table becomes 0. "= 0x123" gives
  // " 0x12", then "12", which is 18. "= 112" gives " 112", then "2", which is not in the table, so
  // 0.
  const Case cases[] = {
      {"Key_ShowFPS = 0x70", 112},     // F1
      {"Key_ShowFPS = 0x1b", 27},      // either case
      {"Key_ShowFPS = 0X1B", 27},      // the marker characters are not looked at
      {"Key_ShowFPS = &H41", 65},
      {"Key_ShowFPS=0x70", 112},       // no blanks
      {"Key_ShowFPS =   0x70", 0},     // the five characters end before the "0"
      {"Key_ShowFPS = 0x123", 18},     // only "0x12" is read
      {"Key_ShowFPS = 0x59 ; y", 89},
      {"Key_ShowFPS = 112", 0},        // marker plus "2": not in the table
      {"Key_ShowFPS = 0x7", 0},        // not in the table
      {"Key_ShowFPS = 0x91", 145},
      {"Key_ShowFPS = 0x0", 0},
      {"Key_ShowFPS = 0xZZ", 0},       // no number
      {"Key_ShowFPS = 0x-1", 0},
      {"Key_ShowFPS = 0x", 0},
      {"Key_ShowFPS = 7", 0},
      {"Key_ShowFPS =", 0},
      {"Key_ShowFPS = \t0x70", 0},     // only blanks are trimmed
      {"KEY_SHOWFPS = 0x70", 112},
      {"  Key_ShowFPS\t\t= 0x70", 112},
  };
  for (const Case& c : cases) {
    GlideRendererSettings start;
    start.Key_ShowFPS = 0x1B;  // a code that cannot be read replaces this with 0
    GlideRendererSettings expected = start;
    // Each case sets only the ShowFPS key, so every other field must stay at its start value.
    expected.Key_ShowFPS = c.code;
    EXPECT_EQ(Read(c.line, start), expected) << c.line;
  }

  // Each key line feeds its own field.
  const GlideRendererSettings s = Read(
      "Key_Filtering = 0x8\r\nKey_ShowFPS = 0x9\r\nKey_FrameLimitation = 0xC\r\n"
      "Key_FrameSkipping = 0xD\r\nKey_FramerateDetection = 0x10\r\nKey_Other = 0x11\r\n");
  // Key_Other matches no field, and each of the five named key lines sets its own field.
  EXPECT_EQ(s.Key_Filtering, 8);
  EXPECT_EQ(s.Key_ShowFPS, 9);
  EXPECT_EQ(s.Key_FrameLimitation, 12);
  EXPECT_EQ(s.Key_FrameSkipping, 13);
  EXPECT_EQ(s.Key_FramerateDetection, 16);
}

TEST(GlideRendererSettingsReader, RemovesBlanksAroundTheKeyThenTrailingTabs) {
  struct Case { const char* line; bool recognised; };
  // Blanks around the key are trimmed first, then trailing tabs, so "ShowFPS \t" keeps its blank
  // and matches nothing.
  const Case cases[] = {
      {"ShowFPS\t\t\t= 2", true},
      {"ShowFPS\t = 2", true},
      {"  SHOWFPS   =2", true},
      {"ShowFPS = 2", true},
      {"ShowFPS \t= 2", false},   // the blank before the tab stays
      {"\tShowFPS = 2", false},   // so does a leading tab
      {"Show FPS = 2", false},
      {"ShowFPS\t \t= 2", false},
  };
  for (const Case& c : cases) {
    // ShowFPS is 1 when the line goes unrecognised and 2 when it is read.
    EXPECT_EQ(Read(c.line).ShowFPS, c.recognised ? 2 : 1) << c.line;
  }
}

TEST(GlideRendererSettingsReader, TakesValuesWithinTheirRanges) {
  // Start with the optional lines switched off to see which lines switch them on.
  GlideRendererSettings start;
  start.ResolutionOn = false;
  start.FilteringOn = false;
  start.FramerateManualOn = false;

  using Change = std::function<void(GlideRendererSettings&)>;
  struct Case { const char* line; Change change; };
  // A line for an optional field turns its switch on even when its value is rejected. Values round
  // half to even before the range check: 23.5 gives 24, past the last resolution, so Resolution
  // stays; 22.5 gives 22, "59.94" gives 60 and "2.5" gives 2. Blanks inside a number are dropped
  // ("1 6" is 16), text with no number reads as 0, and values too large leave the field alone.
  const Case cases[] = {
      {"Resolution = 7", [](auto& s) { s.ResolutionOn = true; s.Resolution = 7; }},
      {"Resolution = -1", [](auto& s) { s.ResolutionOn = true; s.Resolution = -1; }},
      {"Resolution = 24", [](auto& s) { s.ResolutionOn = true; }},
      {"Resolution = 23.5", [](auto& s) { s.ResolutionOn = true; }},  // rounds to 24
      {"Resolution = 22.5", [](auto& s) { s.ResolutionOn = true; s.Resolution = 22; }},
      {"Resolution = 3 ; comment", [](auto& s) { s.ResolutionOn = true; s.Resolution = 3; }},
      {"Resolution = &H0A", [](auto& s) { s.ResolutionOn = true; s.Resolution = 10; }},
      {"Resolution = 1 6", [](auto& s) { s.ResolutionOn = true; s.Resolution = 16; }},
      {"Resolution = abc", [](auto& s) { s.ResolutionOn = true; s.Resolution = 0; }},
      {"Resolution = 1e400", [](auto& s) { s.ResolutionOn = true; }},
      {"Resolution = 99999999999", [](auto& s) { s.ResolutionOn = true; }},
      {"Filtering = 0", [](auto& s) { s.FilteringOn = true; s.Filtering = 0; }},
      {"Filtering = 3", [](auto& s) { s.FilteringOn = true; }},
      {"OffScreenDrawing = 3",
       [](auto& s) { s.OffScreenDrawingOn = s.OffScreenDrawingShown = true; s.OffScreenDrawing = 3; }},
      {"OffScreenDrawing = 5", [](auto& s) { s.OffScreenDrawingOn = s.OffScreenDrawingShown = true; }},
      {"ShowFPS = 0", [](auto& s) { s.ShowFPS = 0; }},
      {"ShowFPS = 5", [](auto&) {}},
      {"ShowFPS = -1", [](auto&) {}},
      {"ShowFPS = 1e400", [](auto&) {}},
      {"FrameSkipping = 2", [](auto& s) { s.FrameSkipping = 2; }},
      {"FrameLimitation = 0", [](auto& s) { s.FrameLimitation = 0; }},
      {"FramerateDetection = 2", [](auto& s) { s.FramerateDetection = 2; }},
      {"FramerateManual = 59.94", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "60"; }},
      {"FramerateManual = 2.5", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "2"; }},
      {"FramerateManual = 075", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "75"; }},
      {"FramerateManual = -5", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "-5"; }},
      {"FramerateManual = fast", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "0"; }},
      {"FramerateManual = 40000", [](auto& s) { s.FramerateManualOn = true; }},
      {"FramerateManual = 1e999", [](auto& s) { s.FramerateManualOn = true; }},
      {"Unknown = 5", [](auto&) {}},
      {"Resolution 5", [](auto&) {}},
      {"= 5", [](auto&) {}},
  };
  // Each case reads one line into the start record and expects only its edits.
  for (const Case& c : cases) {
    GlideRendererSettings expected = start;
    c.change(expected);
    EXPECT_EQ(Read(c.line, start), expected) << c.line;
  }
}

TEST(GlideRendererSettingsReader, EndsLinesAtCrLfCrOrLfAndLetsLaterLinesWin) {
  for (const char* end : {"\r\n", "\r", "\n"}) {
    const QByteArray e(end);
    // A header comment, an empty line and two Resolution lines; the later one, 8, must win with
    // each of the three line endings.
    const GlideRendererSettings s =
        Read("; header" + e + e + "Resolution\t\t= 3" + e + "ShowFPS\t\t\t= 0" + e + "Resolution\t\t= 8" + e +
             "Key_ShowFPS\t\t= 0x70" + e);
    EXPECT_EQ(s.Resolution, 8) << end;
    EXPECT_EQ(s.ShowFPS, 0) << end;
    EXPECT_EQ(s.Key_ShowFPS, 112) << end;
  }
}

TEST(GlideRendererSettingsFile, AFileThatIsThereButCannotBeReadIsNotRead) {
  test::TempEnv env;
  // A record unlike the defaults, so any change a failed read made would show.
  GlideRendererSettings s = FullSettings();
  const GlideRendererSettings before = s;
  env.mkdir("folder/glide_renderer.cfg");
  for (const QString& path : {env.appPath() + "folder/glide_renderer.cfg", env.writeUnreadable("glide_renderer.cfg")}) {
    if (path.isEmpty()) continue;  // no unreadable file to be had here
    SCOPED_TRACE(path.toStdString());
    // A folder under the file's name and an unreadable file both report Unreadable.
    EXPECT_EQ(ReadGlideRendererSettingsFile(path, s).kind, ReadOutcome::Unreadable);
    EXPECT_EQ(s, before);
  }
}

TEST(GlideRendererSettingsFile, ReadsOnlyAFileThatExists) {
  test::TempEnv env;
  GlideRendererSettings s = FullSettings();
  // Missing and empty files give false and leave the full record as it was.
  EXPECT_FALSE(ReadGlideRendererSettingsFile(env.appPath() + "glide_renderer.cfg", s));
  EXPECT_FALSE(ReadGlideRendererSettingsFile(env.write("glide_renderer.cfg", ""), s));
  EXPECT_EQ(s, FullSettings());

  const QString path = env.write("glide_renderer.cfg", "Resolution = 0\r\n");
  // A one-line file returns true and moves Resolution from 7 to 0.
  EXPECT_TRUE(ReadGlideRendererSettingsFile(path, s));
  EXPECT_EQ(s.Resolution, 0);
}

TEST(GlideRendererSettingsFile, SavesTheWholeFileOrNothing) {
  test::TempEnv env;
  const QString path = env.appPath() + "glide_renderer.cfg";
  ASSERT_TRUE(SaveGlideRendererSettings(path, FullSettings(), kNow));
  // The saved file equals the full golden file, so the save writes exactly the writer's bytes.
  EXPECT_EQ(env.read("glide_renderer.cfg"), test::Golden("core/video", "glide_renderer_full.cfg"));

  QString error;
  const QString missingFolder = env.appPath() + "cfg" + kSep + "glide_renderer.cfg";
  // The target folder does not exist: the save fails, says why in error and does not create the
  // folder.
  EXPECT_FALSE(SaveGlideRendererSettings(missingFolder, FullSettings(), kNow, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(env.exists("cfg"));
}
