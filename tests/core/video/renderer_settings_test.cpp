/*
 * Checks that WriteRendererSettings matches golden files byte for byte, and that it writes or
 * drops each optional line by its switch and by an empty value. It also checks that
 * ReadRendererSettings changes only the fields its lines name and takes odd bytes without harm,
 * that the file helpers read only existing readable files and save without creating folders, and
 * that written settings read back as expected. Every write gets the fixed time kNow, so output
 * repeats exactly. Reader cases are written as a change applied to a start record and compared
 * whole, with PrintTo giving every field on failure.
 */
#include "core/video/renderer_settings.h"

#include "common/text.h"
#include "support/golden.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace vexa {
// Readable failures: every field on one line.
void PrintTo(const RendererSettings& s, std::ostream* os) {
  *os << "{FramerateDetection=" << s.FramerateDetection << " ShowFPS=" << s.ShowFPS
      << " FullScreen=" << s.FullScreen << " Dithering=" << s.Dithering << " FrameSkipping=" << s.FrameSkipping
      << " FrameLimitation=" << s.FrameLimitation << " EnableKeys=" << s.EnableKeys
      << " ColorDepth=" << s.ColorDepth << " Blending=" << s.Blending << " TurnDisplay=" << s.TurnDisplay
      << " WindowSize=" << s.WindowSizeOn << ":" << s.XSize.toStdString() << "x" << s.YSize.toStdString()
      << " ScanLines=" << s.ScanLinesOn << ":" << s.ScanLines << " FramerateManual=" << s.FramerateManualOn << ":"
      << s.FramerateManual.toStdString() << " Filtering=" << s.FilteringOn << ":" << s.Filtering
      << " TextureCaching=" << s.TextureCachingOn << ":" << s.TextureCaching << " TextureType=" << s.TextureTypeOn
      << ":" << s.TextureType << "}";
}
}  // namespace vexa

using namespace vexa;

namespace {

// Passed to every write so the header, and with it whole files, come out the same on each run.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 30));

// Every optional line written, every value away from its default.
RendererSettings FullRecord() {
  // Default-constructed rather than DefaultRendererSettings(); the round trip expects this record
  // back unchanged, so every field here must survive a write and a read.
  RendererSettings s;
  s.FramerateDetection = 0;
  s.ShowFPS = 0;
  s.FullScreen = 1;
  s.Dithering = 2;
  s.FrameSkipping = 1;
  s.FrameLimitation = 0;
  s.EnableKeys = 0;
  // 16 is the only depth written as 16 bits; the optional-lines test shows 24 coming out as 32.
  s.ColorDepth = 16;
  s.Blending = 1;
  s.TurnDisplay = 2;
  s.XSize = QStringLiteral("1024");
  s.YSize = QStringLiteral("768");
  s.ScanLines = 2;
  s.FramerateManualOn = true;
  s.FramerateManual = QStringLiteral("60");
  s.Filtering = 3;
  s.TextureCaching = 2;
  s.TextureType = 1;
  return s;
}

// Defaults with the six switches off, so that a line turning one on shows.
RendererSettings SwitchesOff() {
  RendererSettings s = DefaultRendererSettings();
  // Chained assignment turns all three switches off in one statement, as does the next line.
  s.WindowSizeOn = s.ScanLinesOn = s.FramerateManualOn = false;
  s.FilteringOn = s.TextureCachingOn = s.TextureTypeOn = false;
  return s;
}

// Bytes of a literal, embedded NULs included.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  // N counts the terminating NUL, so N - 1 keeps embedded NULs but drops the last; Bytes("a\0b")
  // has N = 4 and yields 3 bytes, where a plain C-string constructor would stop at the first NUL.
  return QByteArray(text, N - 1);
}

// The setting lines after the header.
QStringList SettingLines(const RendererSettings& s) {
  // mid(1) drops the header line, leaving only "Key = value" lines to compare as strings.
  return SplitLines(DecodeText(WriteRendererSettings(s, kNow))).mid(1);
}

}  // namespace

TEST(RendererSettingsWriter, MatchesGoldenFiles) {
  struct Case { const char* golden; RendererSettings settings; };
  const Case cases[] = {
      {"renderer_default.cfg", DefaultRendererSettings()},
      {"renderer_full.cfg", FullRecord()},
  };
  for (const Case& c : cases) {
    const QByteArray golden = test::Golden("core/video", c.golden);
    // Stops here if the golden file is missing or empty, rather than reporting a mismatch against
    // nothing.
    ASSERT_FALSE(golden.isEmpty()) << c.golden;
    EXPECT_EQ(WriteRendererSettings(c.settings, kNow), golden) << c.golden;
  }
}

TEST(RendererSettingsWriter, OptionalLines) {
  using Change = std::function<void(RendererSettings&)>;
  struct Case { const char* name; Change change; QStringList present; QStringList absent; };
  // Each change is applied to the defaults; present lines must match exactly, and absent keys must
  // start no line. In "all switches off", FramerateManual still holds "75", so the switch alone
  // drops the line. "sizes as typed" shows the writer keeps "0800" unchanged.
  const Case cases[] = {
      {"all switches off", [](auto& s) { s = SwitchesOff(); s.FramerateManual = "75"; }, {},
       {"XSize", "YSize", "ScanLines", "FramerateManual", "Filtering", "TextureCaching", "TextureType"}},
      {"empty height drops both sizes", [](auto& s) { s.YSize.clear(); }, {}, {"XSize", "YSize"}},
      {"empty width drops both sizes", [](auto& s) { s.XSize.clear(); }, {}, {"XSize", "YSize"}},
      {"empty manual rate", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual.clear(); }, {},
       {"FramerateManual"}},
      {"third state written as 2, keys stay quiet", [](auto& s) { s.ShowFPS = 2; s.EnableKeys = 2; },
       {"ShowFPS = 2"}, {"EnableKeys"}},
      {"nothing chosen", [](auto& s) { s.Blending = -1; s.TurnDisplay = -1; s.ScanLines = -1; },
       {"Blending = -1", "TurnDisplay = -1", "ScanLines = -1"}, {}},
      {"only 16 selects 16 bits", [](auto& s) { s.ColorDepth = 24; }, {"ColorDepth = 32"}, {}},
      {"sizes as typed", [](auto& s) { s.XSize = "0800"; s.YSize = "6"; }, {"XSize = 0800", "YSize = 6"}, {}},
  };
  for (const Case& c : cases) {
    RendererSettings s = DefaultRendererSettings();
    c.change(s);
    const QStringList lines = SettingLines(s);
    for (const QString& want : c.present) EXPECT_TRUE(lines.contains(want)) << c.name << ": " << want.toStdString();
    for (const QString& key : c.absent) {
      for (const QString& line : lines) {
        // Matching on "key =" catches the line whatever value follows it.
        EXPECT_FALSE(line.startsWith(key + " =")) << c.name << ": " << line.toStdString();
      }
    }
  }
}

TEST(RendererSettingsWriter, AValueNeverSpansLines) {
  // A pasted line break must not smuggle a setting of its own into the file.
  RendererSettings s = DefaultRendererSettings();
  // The CR LF inside the width is removed, so the smuggled text joins the XSize line instead of
  // becoming an EnableKeys line of its own.
  s.XSize = QStringLiteral("800\r\nEnableKeys = 0");
  s.FramerateManualOn = true;
  s.FramerateManual = QStringLiteral("\r\n");
  const QStringList lines = SettingLines(s);
  EXPECT_EQ(lines.first(), "XSize = 800EnableKeys = 0");
  // A break that survived in either value would add a line and move the count off 15.
  EXPECT_EQ(lines.size(), 15);
}

TEST(RendererSettingsReader, LinesChangeOnlyWhatTheyName) {
  using Change = std::function<void(RendererSettings&)>;
  struct Case { const char* text; Change change; };
  // Worked cases: halves round to the even neighbour, so 1.5 gives 2, 2.5 gives 2 and 0.5 gives 0,
  // while -1.5 gives -2, below the -1 floor, so nothing changes. "&H2" is read as hex 2. In
  // "ShowFPS = 0 = 1" only the number after the first "=" is read, up to the first character that
  // cannot belong to it. Blanks inside a number are skipped, so "1 6" is 16. A value that is no
  // number, or none at all, gives "0" for a text field.
  const Case cases[] = {
      // Keys: only blanks are trimmed, case does not matter, no "=" means no setting.
      {"ShowFPS\t= 0", [](auto&) {}},
      {"  SHOWFPS   =0", [](auto& s) { s.ShowFPS = 0; }},
      {"framelimitation=0", [](auto& s) { s.FrameLimitation = 0; }},
      {"ShowFPS 0\r\n;Created with Tolvek's VeXa Front End 12/13/2026\r\n\r\n", [](auto&) {}},
      {"Unknown = 1\r\n= 0", [](auto&) {}},
      // Check states take 0, 1 or 2 only.
      {"ShowFPS = 2", [](auto& s) { s.ShowFPS = 2; }},
      {"ShowFPS = 5", [](auto&) {}},
      {"ShowFPS = -1", [](auto&) {}},
      {"FullScreen = 1 ; comment", [](auto& s) { s.FullScreen = 1; }},
      {"FullScreen = 1\r\nFullScreen = yes", [](auto&) {}},
      {"Dithering = 1.5", [](auto& s) { s.Dithering = 2; }},
      {"FrameSkipping = &H2", [](auto& s) { s.FrameSkipping = 2; }},
      {"FramerateDetection = 0.5", [](auto& s) { s.FramerateDetection = 0; }},
      {"EnableKeys = 0", [](auto& s) { s.EnableKeys = 0; }},
      {"ShowFPS = 0 = 1", [](auto& s) { s.ShowFPS = 0; }},
      // Colour depth: 16 exactly, anything else is 32.
      {"ColorDepth = 16.0", [](auto& s) { s.ColorDepth = 16; }},
      {"ColorDepth = 16\r\nColorDepth = 24", [](auto&) {}},
      {"ColorDepth = 16\r\nColorDepth = 16.4", [](auto&) {}},
      {"ColorDepth = 1 6", [](auto& s) { s.ColorDepth = 16; }},
      // Lists: -1 to their last index, halves to the even neighbour.
      {"Blending = 7", [](auto&) {}},
      {"Blending = -1", [](auto& s) { s.Blending = -1; }},
      {"Blending = 2.5", [](auto& s) { s.Blending = 2; }},
      {"Blending = -1.5", [](auto&) {}},
      {"TurnDisplay = 1.5", [](auto& s) { s.TurnDisplay = 2; }},
      {"TurnDisplay = 3", [](auto&) {}},
      // Optional groups: the key turns the switch on even when the value is refused.
      {"ScanLines = 9", [](auto& s) { s.ScanLinesOn = true; }},
      {"ScanLines = 2", [](auto& s) { s.ScanLinesOn = true; s.ScanLines = 2; }},
      {"Filtering = 3", [](auto& s) { s.FilteringOn = true; s.Filtering = 3; }},
      {"Filtering = 4", [](auto& s) { s.FilteringOn = true; }},
      {"TextureCaching = 2", [](auto& s) { s.TextureCachingOn = true; s.TextureCaching = 2; }},
      {"TextureCaching = 3", [](auto& s) { s.TextureCachingOn = true; }},
      {"TextureType = -1", [](auto& s) { s.TextureTypeOn = true; s.TextureType = -1; }},
      {"TextureType = 40000", [](auto& s) { s.TextureTypeOn = true; }},
      // Texts take the number in its shortest form.
      {"XSize = 800", [](auto& s) { s.WindowSizeOn = true; s.XSize = "800"; }},
      {"YSize = 6 00", [](auto& s) { s.WindowSizeOn = true; s.YSize = "600"; }},
      {"XSize = 0800.0", [](auto& s) { s.WindowSizeOn = true; s.XSize = "800"; }},
      {"FramerateManual = 059.940", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "59.94"; }},
      {"FramerateManual = yes", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "0"; }},
      {"FramerateManual =", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "0"; }},
      // Numbers too large to hold change no field.
      {"XSize = 1e400", [](auto& s) { s.WindowSizeOn = true; }},
      {"ColorDepth = 16\r\nColorDepth = -1e999", [](auto& s) { s.ColorDepth = 16; }},
      {"ShowFPS = &HFFFFFFFFFFFFFFFFF", [](auto&) {}},
      // Line ends: CR LF, CR alone and LF alone all end a line; later lines win.
      {"ShowFPS = 0\r\nFullScreen = 1\r\n", [](auto& s) { s.ShowFPS = 0; s.FullScreen = 1; }},
      {"ShowFPS = 0\rFullScreen = 1", [](auto& s) { s.ShowFPS = 0; s.FullScreen = 1; }},
      {"ShowFPS = 0\nFullScreen = 1\n", [](auto& s) { s.ShowFPS = 0; s.FullScreen = 1; }},
      {"ShowFPS = 0\r\nShowFPS = 2", [](auto& s) { s.ShowFPS = 2; }},
  };
  // Switches start off so that a line turning one on shows as a difference; each expected record
  // is this start plus the case's change.
  const RendererSettings start = SwitchesOff();
  for (const Case& c : cases) {
    RendererSettings expected = start;
    c.change(expected);
    RendererSettings actual = start;
    // Reads into actual in place; fields its lines do not name must keep their start values.
    ReadRendererSettings(QByteArray(c.text), actual);
    EXPECT_EQ(actual, expected) << c.text;
  }
}

TEST(RendererSettingsReader, SizeWithoutItsPartnerKeepsThePartner) {
  RendererSettings s = SwitchesOff();
  // Only the width is given; the height keeps its default.
  ReadRendererSettings("XSize = 800\r\n", s);
  EXPECT_TRUE(s.WindowSizeOn);
  // The height line still carries the default 480, so naming one size turns the pair on without
  // clearing its partner.
  EXPECT_EQ(SettingLines(s).mid(0, 2), QStringList({"XSize = 800", "YSize = 480"}));
}

TEST(RendererSettingsReader, OddBytesAreReadWithoutHarm) {
  using Change = std::function<void(RendererSettings&)>;
  struct Case { QByteArray bytes; Change change; };
  // 400 nines overflow any number, so that field keeps its value. A 0xFF 0xFE start switches the
  // decoding to UTF-16LE, and only Encoding is expected to change.
  const Case cases[] = {
      // A NUL ends the number like any other character that does not fit.
      {Bytes("ShowFPS = \0" "2\r\nXSize=1\0" "2"), [](auto& s) { s.ShowFPS = 0; s.XSize = "1"; }},
      {QByteArray(200000, '='), [](auto&) {}},
      {"XSize = " + QByteArray(400, '9'), [](auto&) {}},
      {"ScanLines = " + QByteArray(400, '9') + ".5", [](auto&) {}},
      {Bytes("\xff\xfe=\x80\r\n\x81=\0"), [](auto& s) { s.Encoding = TextEncoding::Utf16LE; }},
  };
  for (const Case& c : cases) {
    RendererSettings expected = DefaultRendererSettings();
    c.change(expected);
    RendererSettings actual = DefaultRendererSettings();
    ReadRendererSettings(c.bytes, actual);
    EXPECT_EQ(actual, expected) << c.bytes.left(40).toStdString();
  }
}

TEST(RendererSettingsFile, AFileThatIsThereButCannotBeReadIsNotRead) {
  test::TempEnv env;
  RendererSettings s = DefaultRendererSettings();
  const RendererSettings before = s;
  // A folder under the file's name exists but cannot be read as a file.
  env.mkdir("folder/renderer.cfg");
  for (const QString& path : {env.appPath() + "folder/renderer.cfg", env.writeUnreadable("renderer.cfg")}) {
    if (path.isEmpty()) continue;  // no unreadable file to be had here
    SCOPED_TRACE(path.toStdString());
    // Unreadable must leave every field untouched; before is compared after each path.
    EXPECT_EQ(ReadRendererSettingsFile(path, s).kind, ReadOutcome::Unreadable);
    EXPECT_EQ(s, before);
  }
}

TEST(RendererSettingsFile, ReadsOnlyAFileThatExists) {
  test::TempEnv env;
  const RendererSettings start = DefaultRendererSettings();
  RendererSettings s = start;
  // The outcome tests false for a missing file, an empty file and a folder, and none of these
  // changes s.
  EXPECT_FALSE(ReadRendererSettingsFile(env.appPath() + "renderer.cfg", s));
  EXPECT_FALSE(ReadRendererSettingsFile(env.write("renderer.cfg", ""), s));
  EXPECT_FALSE(ReadRendererSettingsFile(env.appPath(), s));  // a folder
  EXPECT_EQ(s, start);

  EXPECT_TRUE(ReadRendererSettingsFile(env.write("renderer.cfg", "ShowFPS = 0\r\n"), s));
  EXPECT_EQ(s.ShowFPS, 0);
}

TEST(RendererSettingsFile, SaveReplacesTheFileOrLeavesItAlone) {
  test::TempEnv env;
  const QString path = env.write("renderer.cfg", "old");
  const RendererSettings s = FullRecord();
  QString error;
  ASSERT_TRUE(SaveRendererSettings(path, s, kNow, &error)) << error.toStdString();
  // The "old" content is replaced by exactly the writer's bytes for the same kNow.
  EXPECT_EQ(env.read("renderer.cfg"), WriteRendererSettings(s, kNow));

  // No folder is created: writing into a missing one fails and says why.
  EXPECT_FALSE(SaveRendererSettings(env.appPath() + "cfg/x_renderer.cfg", s, kNow, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(env.exists("cfg"));
}

TEST(RendererSettingsRoundTrip, WrittenSettingsComeBack) {
  RendererSettings odd = SwitchesOff();
  odd.XSize = QStringLiteral("0320");
  odd.FramerateManualOn = true;
  odd.FramerateManual = QStringLiteral("060");
  odd.EnableKeys = 2;
  odd.ShowFPS = 2;
  odd.ScanLines = 1;
  RendererSettings emptySize = DefaultRendererSettings();
  emptySize.XSize = QStringLiteral("1280");
  emptySize.YSize.clear();

  struct Case { const char* name; RendererSettings written; RendererSettings back; };
  // Derivation: the switches are off, so those lines are not written, and reading into defaults
  // leaves their groups on at default values (XSize 640, ScanLines 0). "060" is written as typed
  // and read back in shortest form as "60". EnableKeys 2 is not written, so the default 1 stays.
  RendererSettings oddBack = odd;
  // Left-out groups come back in their default state, switched on.
  oddBack.WindowSizeOn = oddBack.ScanLinesOn = oddBack.FilteringOn = true;
  oddBack.TextureCachingOn = oddBack.TextureTypeOn = true;
  oddBack.XSize = QStringLiteral("640");
  oddBack.FramerateManual = QStringLiteral("60");
  oddBack.ScanLines = 0;
  oddBack.EnableKeys = 1;  // only 0 is written
  // Dropping the empty height also drops the width, so 1280 is lost and plain defaults come back.
  RendererSettings emptySizeBack = DefaultRendererSettings();
  const Case cases[] = {
      {"default", DefaultRendererSettings(), DefaultRendererSettings()},
      {"full", FullRecord(), FullRecord()},
      {"odd", odd, oddBack},
      {"empty height", emptySize, emptySizeBack},
  };
  for (const Case& c : cases) {
    // Starting from defaults makes every line the writer left out read back as its default.
    RendererSettings back = DefaultRendererSettings();
    ReadRendererSettings(WriteRendererSettings(c.written, kNow), back);
    EXPECT_EQ(back, c.back) << c.name;
  }
}
