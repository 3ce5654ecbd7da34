/*
 * Checks the emulator settings text format from both ends: the writer against golden files and
 * single-line expectations, the reader against one-line inputs and malformed bytes, and the
 * helpers that read and save the file. Round-trip tests feed the writer's output to the reader.
 * They then work out which fields come back normalised and which keep the value they had before
 * the read. The release string decides whether the processor group is written and under which key
 * Geometry appears. Every write uses the same fixed time so its bytes stay comparable.
 */
#include "core/settings/emulator_settings.h"

#include "common/numbers.h"
#include "common/text.h"
#include "support/golden.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace vexa {
// Readable failures: every field on one line.
void PrintTo(const EmulatorSettings& s, std::ostream* os) {
  // Flags print as on/off and each text field follows its switch after a colon, so a failed
  // EXPECT_EQ on two records shows which field differs.
  const auto f = [](bool b) { return b ? "on" : "off"; };
  *os << "{Roms=" << s.RomsDirectory.toStdString() << " Sound=" << f(s.UseSound)
      << " Filter=" << f(s.SoundFilterEnable) << " Cutoff=" << f(s.SoundFilterCutoffOn) << ":"
      << s.SoundFilterCutoff.toStdString() << " Surround=" << f(s.SoundSurroundLiteEnable)
      << " Mult=" << f(s.SoundSurroundLiteMultiplierOn) << ":" << s.SoundSurroundLiteMultiplier.toStdString()
      << " Exciter=" << f(s.SoundStereoExciter) << " FastMem=" << f(s.UseFastMem)
      << " FastRam=" << f(s.UseFastRamLookup) << " Code=" << f(s.CodeBufferSizeOn) << ":"
      << s.CodeBufferSize.toStdString() << " Interp=" << f(s.UseInterpreter) << " Geometry=" << f(s.Geometry)
      << " Trop=" << f(s.TropBufferSizeOn) << ":" << s.TropBufferSize.toStdString()
      << " NoSelfMod=" << f(s.DisableSelfModCheck) << "}";
}
}  // namespace vexa

using namespace vexa;

namespace {

// Passed as the writer's time on every write; a fixed value keeps the output bytes, header line
// included, equal to the golden files and from one call to the next.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 30));

// Every flag flipped from its default, every switch on, texts that differ from the defaults.
EmulatorSettings FullRecord() {
  EmulatorSettings s;
  s.RomsDirectory = QStringLiteral("/srv/Arcade/ROMs");
  s.UseSound = false;
  s.SoundFilterEnable = true;
  s.SoundFilterCutoffOn = true;
  // Each text differs from what DefaultEmulatorSettings gives, e.g. a code buffer size of 4096
  // where the 0.5 defaults hold 8192, so a writer that ignored the record could not match the full
  // golden file.
  s.SoundFilterCutoff = QStringLiteral("11025");
  s.SoundSurroundLiteEnable = true;
  s.SoundSurroundLiteMultiplierOn = true;
  s.SoundSurroundLiteMultiplier = QStringLiteral("75");
  s.SoundStereoExciter = true;
  s.UseFastMem = false;
  s.UseFastRamLookup = false;
  s.CodeBufferSizeOn = true;
  s.CodeBufferSize = QStringLiteral("4096");
  s.UseInterpreter = true;
  s.Geometry = false;
  s.TropBufferSizeOn = true;
  s.TropBufferSize = QStringLiteral("2048");
  s.DisableSelfModCheck = true;
  return s;
}

// Bytes of a literal, embedded NULs included.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  // N counts the NUL that ends the literal, so N - 1 bytes are kept, and the explicit length lets
  // embedded NULs survive: Bytes("a\0b") has N = 4 and yields the three bytes a, NUL, b.
  return QByteArray(text, N - 1);
}

// Decodes and splits the writer's bytes so tests can check single lines; element 0 is the header
// line and element 1 the roms directory, as the later tests index them.
QStringList WrittenLines(const EmulatorSettings& s, const QString& vexaVer) {
  return SplitLines(DecodeText(WriteEmulatorSettings(s, vexaVer, kNow)));
}

}  // namespace

TEST(EmulatorSettingsWriter, MatchesGoldenFiles) {
  // The fixture folder path has a blank in it, which is written unquoted.
  const QString appPath = QStringLiteral("C:\\Vexa Emu\\");
  struct Case { const char* golden; EmulatorSettings settings; const char* vexaVer; };
  // Both releases are covered for the defaults and for the full record, since the release changes
  // which lines are written and which default Geometry applies.
  const Case cases[] = {
      {"vexa_default_0.5.cfg", DefaultEmulatorSettings(appPath, "0.5"), "0.5"},
      {"vexa_default_1.1.cfg", DefaultEmulatorSettings(appPath, "1.1"), "1.1"},
      {"vexa_full_0.5.cfg", FullRecord(), "0.5"},
      {"vexa_full_1.1.cfg", FullRecord(), "1.1"},
  };
  for (const Case& c : cases) {
    const QByteArray golden = test::Golden("core/settings", c.golden);
    // A fixture that loads empty stops this case with its name instead of reporting a byte
    // mismatch against nothing.
    ASSERT_FALSE(golden.isEmpty()) << c.golden;
    // Whole-file byte comparison, so line order, line endings and header text all count.
    EXPECT_EQ(WriteEmulatorSettings(c.settings, c.vexaVer, kNow), golden) << c.golden;
  }
}

TEST(EmulatorSettingsWriter, TextFieldsAreWrittenAsTheyAre) {
  EmulatorSettings s = DefaultEmulatorSettings("/emu/", "0.5");
  // An empty text with its switch on still gets its line, with an empty value; the writer puts no
  // number in its place.
  s.CodeBufferSize.clear();
  // Leading zeros are kept on writing, although the reader turns text like "08192" into its
  // shortest number.
  s.TropBufferSize = QStringLiteral("0042");
  const QStringList lines = WrittenLines(s, "0.5");
  EXPECT_TRUE(lines.contains("--code-buffer-size=")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("--trop-buffer-size=0042")) << lines.join('|').toStdString();

  // Switches off leave their lines out, whatever the text holds.
  s.CodeBufferSizeOn = false;
  // With both switches off the texts still hold "" and "0042"; the loop checks each line by
  // prefix, so neither line may appear with any value.
  s.TropBufferSizeOn = false;
  for (const QString& line : WrittenLines(s, "0.5")) {
    EXPECT_FALSE(line.startsWith("--code-buffer-size") || line.startsWith("--trop-buffer-size")) << line.toStdString();
  }
}

TEST(EmulatorSettingsWriter, ProcessorGroupBelongsToRelease05Only) {
  EmulatorSettings s = FullRecord();
  s.Geometry = true;
  // Any release string other than exactly "0.5" counts as a release without the processor group,
  // including "" and "0.50".
  for (const char* release : {"0.9", "1.0", "1.01", "1.02", "1.1", "", "0.50"}) {
    const QStringList lines = WrittenLines(s, release);
    // Nine lines: header, roms directory, sound, filter enable, filter cutoff, surround enable,
    // surround multiplier, exciter and geometry. The full record has both the cutoff and
    // multiplier switches on, and no processor-group line is among them.
    EXPECT_EQ(lines.size(), 9) << release;
    // Geometry is forced on so the line reads yes, and it comes last under the slow-geometry key;
    // for "0.5" the same flag is written as fast-geometry.
    EXPECT_EQ(lines.last(), "--use-slow-geometry=yes") << release;
  }
  EXPECT_TRUE(WrittenLines(s, "0.5").contains("--use-fast-geometry=yes"));
}

TEST(EmulatorSettingsWriter, AValueNeverSpansLines) {
  // A pasted line break must not smuggle a setting of its own into the file.
  EmulatorSettings s = DefaultEmulatorSettings("/emu/", "1.1");
  // Line breaks inside a value are dropped on writing, so the text after them joins the value
  // instead of starting a line of its own.
  s.RomsDirectory = QStringLiteral("/roms\r\n--use-sound=no");
  s.SoundFilterCutoffOn = true;
  s.SoundFilterCutoff = QStringLiteral("1\n--use-slow-geometry=yes");
  const QStringList lines = WrittenLines(s, "1.1");
  // Eight lines: the seven that a default 1.1 record writes plus the filter cutoff line switched
  // on here. Index 4 is that cutoff, after header, roms, sound and filter enable.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[1], "--roms-directory=/roms--use-sound=no");
  EXPECT_EQ(lines[4], "--sound-filter-cutoff=1--use-slow-geometry=yes");

  EmulatorSettings back = DefaultEmulatorSettings("/emu/", "1.1");
  // Reading the written bytes back proves the joined text stays inside its value: sound stays on
  // and Geometry keeps the 1.1 default of off.
  ReadEmulatorSettings(WriteEmulatorSettings(s, "1.1", kNow), back);
  EXPECT_TRUE(back.UseSound);
  EXPECT_FALSE(back.Geometry);
}

TEST(EmulatorSettingsDefaults, DependOnFolderAndRelease) {
  const EmulatorSettings s = DefaultEmulatorSettings("/games/vexa/", "1.1");
  // The roms folder is the given folder with "roms" appended; the folder's trailing separator
  // supplies the join.
  EXPECT_EQ(s.RomsDirectory, "/games/vexa/roms");
  const std::pair<const char*, bool> geometry[] = {
      {"0.5", true}, {"0.9", false}, {"1.0", false}, {"1.01", false}, {"1.02", false}, {"1.1", false}};
  // Among these releases, Geometry defaults on only for "0.5".
  for (auto [release, on] : geometry) EXPECT_EQ(DefaultEmulatorSettings("/e/", release).Geometry, on) << release;
}

TEST(EmulatorSettingsReader, LinesChangeOnlyWhatTheyName) {
  using Change = std::function<void(EmulatorSettings&)>;
  // Each case is one text plus the edits it should make to the 1.1 defaults; an empty edit means
  // the text must change nothing.
  struct Case { const char* text; Change change; };
  // Starting values: release "1.1" defaults, so Geometry is off.
  const Case cases[] = {
      // Keys and values are trimmed of blanks and compared lower-cased; only "yes" is on.
      {"--use-sound=no\r\n--Use-Sound = YES\r\n", [](auto&) {}},
      {"--use-sound=1", [](auto& s) { s.UseSound = false; }},
      {"--use-sound=true", [](auto& s) { s.UseSound = false; }},
      {"--use-sound=yes\t", [](auto& s) { s.UseSound = false; }},
      {"--use-sound = no ", [](auto& s) { s.UseSound = false; }},
      // Lines that do not fit "--key=value" are skipped.
      {"--use-sound\t=no", [](auto&) {}},
      {"use-sound=no", [](auto&) {}},
      {" --use-sound=no", [](auto&) {}},
      {"--use-sound no", [](auto&) {}},
      {";--use-sound=no", [](auto&) {}},
      {"--=no\r\n--unknown-key=no\r\n\r\n", [](auto&) {}},
      // A later line overrides an earlier one; CR alone and LF alone end lines too.
      {"--use-sound=no\r--sound-filter-enable=yes\r", [](auto& s) { s.UseSound = false; s.SoundFilterEnable = true; }},
      {"--use-sound=no\n--sound-filter-enable=yes\n", [](auto& s) { s.UseSound = false; s.SoundFilterEnable = true; }},
      {"--sound-filter-enable=yes\r\n--sound-filter-enable=no", [](auto&) {}},
      // Flags.
      {"--sound-surround-lite-enable=yes", [](auto& s) { s.SoundSurroundLiteEnable = true; }},
      {"--sound-stereo-exciter=yes", [](auto& s) { s.SoundStereoExciter = true; }},
      {"--use-fast-mem=no", [](auto& s) { s.UseFastMem = false; }},
      {"--use-fast-ram-lookup=no", [](auto& s) { s.UseFastRamLookup = false; }},
      {"--use-interpreter=yes", [](auto& s) { s.UseInterpreter = true; }},
      {"--disable-self-mod-check=yes", [](auto& s) { s.DisableSelfModCheck = true; }},
      {"--use-fast-geometry=yes", [](auto& s) { s.Geometry = true; }},
      {"--use-slow-geometry=yes", [](auto& s) { s.Geometry = true; }},
      // Text fields: the number in shortest form, and the switch turns on.
      {"--sound-filter-cutoff=22050", [](auto& s) { s.SoundFilterCutoffOn = true; }},
      {"--sound-filter-cutoff=", [](auto& s) { s.SoundFilterCutoffOn = true; s.SoundFilterCutoff = "0"; }},
      {"--sound-surround-lite-multiplier=6 0", [](auto& s) { s.SoundSurroundLiteMultiplierOn = true; s.SoundSurroundLiteMultiplier = "60"; }},
      {"--sound-surround_lite-multiplier=080", [](auto& s) { s.SoundSurroundLiteMultiplierOn = true; s.SoundSurroundLiteMultiplier = "80"; }},
      {"--code-buffer-size=16k", [](auto& s) { s.CodeBufferSize = "16"; }},
      {"--code-buffer-size=abc", [](auto& s) { s.CodeBufferSize = "0"; }},
      {"--code-buffer-size=08192", [](auto&) {}},
      {"--trop-buffer-size=&H800", [](auto& s) { s.TropBufferSize = "2048"; }},
      {"--trop-buffer-size=-12.50", [](auto& s) { s.TropBufferSize = "-12.5"; }},
      // A number too large to hold leaves the text alone.
      {"--sound-filter-cutoff=1e400", [](auto& s) { s.SoundFilterCutoffOn = true; }},
      // The roms folder: quotes dropped, nothing taken from an empty value.
      {"--roms-directory=", [](auto&) {}},
      {"--roms-directory=\"\"", [](auto&) {}},
      {"--roms-directory=   ", [](auto&) {}},
      {"--roms-directory=\"", [](auto& s) { s.RomsDirectory = "\""; }},
      {"--roms-directory=a=b", [](auto& s) { s.RomsDirectory = "a=b"; }},
#ifdef _WIN32
      {"--roms-directory=\"D:\\Arcade ROMs\"", [](auto& s) { s.RomsDirectory = "d:\\arcade roms"; }},
      {"--ROMS-Directory =  D:\\Roms  ", [](auto& s) { s.RomsDirectory = "d:\\roms"; }},
#else
      // Folder names keep their case where the file system tells cases apart.
      {"--roms-directory=\"/mnt/Arcade ROMs\"", [](auto& s) { s.RomsDirectory = "/mnt/Arcade ROMs"; }},
      {"--ROMS-Directory =  /mnt/Roms  ", [](auto& s) { s.RomsDirectory = "/mnt/Roms"; }},
#endif
  };
  // Release 1.1 defaults, so the roms folder starts as "/emu/roms" and Geometry starts off, which
  // lets both geometry keys show that they turn it on.
  const EmulatorSettings start = DefaultEmulatorSettings("/emu/", "1.1");
  for (const Case& c : cases) {
    // Expected is a copy of the start with the case's edit applied, and actual is the text read
    // into another copy, so any field a case does not name must stay equal.
    EmulatorSettings expected = start;
    c.change(expected);
    EmulatorSettings actual = start;
    // QByteArray built from a char pointer stops at the first NUL; none of these texts holds one.
    ReadEmulatorSettings(QByteArray(c.text), actual);
    EXPECT_EQ(actual, expected) << c.text;
  }
}

TEST(EmulatorSettingsReader, OddBytesAreReadWithoutHarm) {
  // Each case checks only the code buffer text, the sound flag and, below, the roms folder,
  // starting from 0.5 defaults where these are "8192", on and "/emu/roms".
  struct Case { QByteArray bytes; const char* codeBufferSize; bool useSound; };
  // A NUL right after the equals leaves no leading number, so the text becomes "0", and "\0yes" is
  // not "yes", so sound turns off. Runs of equals signs and stray bytes name no key. 400 nines or
  // 100 hex F digits are too large, leaving "8192", while 1e-400 reads as zero and gives "0".
  const Case cases[] = {
      {Bytes("--code-buffer-size=\0" "99\r\n--use-sound=\0yes"), "0", false},
      {QByteArray(200000, '='), "8192", true},
      // Too large for a double: no number, so the text stays.
      {"--code-buffer-size=" + QByteArray(400, '9'), "8192", true},
      {"--code-buffer-size=&H" + QByteArray(100, 'F'), "8192", true},
      {"--code-buffer-size=1e-400", "0", true},
      {Bytes("\xff\xfe-\0-\x80=\x81\r\n--\r\n--=\r\n-"), "8192", true},
  };
  for (const Case& c : cases) {
    EmulatorSettings s = DefaultEmulatorSettings("/emu/", "0.5");
    ReadEmulatorSettings(c.bytes, s);
    EXPECT_EQ(s.CodeBufferSize, c.codeBufferSize) << c.bytes.left(40).toStdString();
    EXPECT_EQ(s.UseSound, c.useSound) << c.bytes.left(40).toStdString();
    // No case holds a valid roms-directory line, so the folder must come through unchanged.
    EXPECT_EQ(s.RomsDirectory, "/emu/roms");
  }
}

TEST(EmulatorSettingsFile, AFileThatIsThereButCannotBeReadIsNotRead) {
  test::TempEnv env;
  EmulatorSettings s = DefaultEmulatorSettings(env.appPath(), "1.1");
  const EmulatorSettings before = s;
  // A folder carrying the file's name exists but cannot be read as a file.
  env.mkdir("folder/vexa.cfg");
  for (const QString& path : {env.appPath() + "folder/vexa.cfg", env.writeUnreadable("vexa.cfg")}) {
    if (path.isEmpty()) continue;  // no unreadable file to be had here
    SCOPED_TRACE(path.toStdString());
    // The folder and the unreadable file must both report Unreadable rather than a missing file.
    EXPECT_EQ(ReadEmulatorSettingsFile(path, s).kind, ReadOutcome::Unreadable);
    // A failed read must leave every field as it was.
    EXPECT_EQ(s, before);
  }
}

TEST(EmulatorSettingsFile, ReadsOnlyAFileThatExists) {
  test::TempEnv env;
  const EmulatorSettings start = DefaultEmulatorSettings(env.appPath(), "1.1");

  EmulatorSettings s = start;
  // A missing file, an empty file and a folder all give a false result; the empty file exists but
  // yields nothing to read.
  EXPECT_FALSE(ReadEmulatorSettingsFile(env.appPath() + "vexa.cfg", s));
  EXPECT_FALSE(ReadEmulatorSettingsFile(env.write("vexa.cfg", ""), s));
  EXPECT_FALSE(ReadEmulatorSettingsFile(env.appPath(), s));  // a folder
  // None of the three reads may touch the record.
  EXPECT_EQ(s, start);

  // A file with one line returns true and applies that line.
  EXPECT_TRUE(ReadEmulatorSettingsFile(env.write("vexa.cfg", "--use-sound=no\r\n"), s));
  EXPECT_FALSE(s.UseSound);
}

TEST(EmulatorSettingsFile, SaveReplacesTheFileOrLeavesItAlone) {
  test::TempEnv env;
  // The file starts with content, so the save must replace it rather than append to it.
  const QString path = env.write("vexa.cfg", "old");
  const EmulatorSettings s = DefaultEmulatorSettings(env.appPath(), "1.1");
  QString error;
  ASSERT_TRUE(SaveEmulatorSettings(path, s, "1.1", kNow, &error)) << error.toStdString();
  // The saved bytes equal the writer's output for the same record, release and time.
  EXPECT_EQ(env.read("vexa.cfg"), WriteEmulatorSettings(s, "1.1", kNow));

  // No folder is created: writing into a missing one fails and says why.
  EXPECT_FALSE(SaveEmulatorSettings(env.appPath() + "cfg/x_vexa.cfg", s, "1.1", kNow, &error));
  EXPECT_FALSE(error.isEmpty());
  // The failed save must not create the folder either.
  EXPECT_FALSE(env.exists("cfg"));
}

TEST(EmulatorSettingsRoundTrip, WrittenSettingsComeBack) {
  struct Case { const char* name; EmulatorSettings settings; const char* vexaVer; };
  EmulatorSettings odd = FullRecord();
  // "08000" comes back as "8000", the cleared multiplier with its switch on comes back as "0", and
  // "16k" comes back as "16"; the code buffer switch is off, so its line is left out.
  odd.SoundFilterCutoff = QStringLiteral("08000");
  odd.SoundSurroundLiteMultiplier.clear();
  odd.CodeBufferSizeOn = false;
  odd.TropBufferSize = QStringLiteral("16k");
  EmulatorSettings switchesOff = DefaultEmulatorSettings("/emu/", "0.5");
  // These texts differ from the defaults but their switches are off, so they are not written and
  // must come back as the start values, not as set here.
  switchesOff.CodeBufferSizeOn = false;
  switchesOff.CodeBufferSize = QStringLiteral("1024");
  switchesOff.TropBufferSizeOn = false;
  switchesOff.SoundFilterCutoff = QStringLiteral("11025");
  const Case cases[] = {
      {"default 0.5", DefaultEmulatorSettings("/emu/", "0.5"), "0.5"},
      {"default 1.1", DefaultEmulatorSettings("/emu/", "1.1"), "1.1"},
      {"full 0.5", FullRecord(), "0.5"},
      {"full 1.1", FullRecord(), "1.1"},
      {"odd 0.5", odd, "0.5"},
      {"switches off 0.5", switchesOff, "0.5"},
  };
  for (const Case& c : cases) {
    // The start depends on the release because the defaults do, Geometry in particular.
    const EmulatorSettings start = DefaultEmulatorSettings("/emu/", c.vexaVer);
    EmulatorSettings back = start;
    ReadEmulatorSettings(WriteEmulatorSettings(c.settings, c.vexaVer, kNow), back);

    // What was written comes back, texts in their shortest decimal form; what
    // was left out keeps the value it had before the read.
    EmulatorSettings expected = c.settings;
    // Applies the reader's normalisation: the leading number of the text, printed in its shortest
    // form, so "08000" gives "8000" and "" gives "0".
    const auto number = [](const QString& t) { return NumberText(LeadingNumber(t)); };
    // A switched-on field was written, so it comes back normalised; a switched-off field was left
    // out, so its text and its switch both take their start values.
    const auto text = [&](bool on, QString& field, bool& sw, const QString& before, bool swBefore) {
      if (on) field = number(field);
      else { field = before; sw = swBefore; }
    };
    text(c.settings.SoundFilterCutoffOn, expected.SoundFilterCutoff, expected.SoundFilterCutoffOn,
         start.SoundFilterCutoff, start.SoundFilterCutoffOn);
    text(c.settings.SoundSurroundLiteMultiplierOn, expected.SoundSurroundLiteMultiplier,
         expected.SoundSurroundLiteMultiplierOn, start.SoundSurroundLiteMultiplier,
         start.SoundSurroundLiteMultiplierOn);
    // The processor group's text fields are written only for "0.5".
    if (QString(c.vexaVer) == "0.5") {
      text(c.settings.CodeBufferSizeOn, expected.CodeBufferSize, expected.CodeBufferSizeOn, start.CodeBufferSize,
           start.CodeBufferSizeOn);
      text(c.settings.TropBufferSizeOn, expected.TropBufferSize, expected.TropBufferSizeOn, start.TropBufferSize,
           start.TropBufferSizeOn);
    } else {
      // Only the geometry line stands for the processor group.
      expected.UseFastMem = start.UseFastMem;
      expected.UseFastRamLookup = start.UseFastRamLookup;
      expected.CodeBufferSizeOn = start.CodeBufferSizeOn;
      expected.CodeBufferSize = start.CodeBufferSize;
      expected.UseInterpreter = start.UseInterpreter;
      expected.TropBufferSizeOn = start.TropBufferSizeOn;
      expected.TropBufferSize = start.TropBufferSize;
      expected.DisableSelfModCheck = start.DisableSelfModCheck;
    }
    // The reader's form of the folder, which the reader cases show lower-cased on Windows and
    // unchanged elsewhere.
    expected.RomsDirectory = test::RomsFolderAsRead(expected.RomsDirectory);
    EXPECT_EQ(back, expected) << c.name;
  }
}

// A file is written back in the encoding it was read in, so a folder name keeps its bytes.
TEST(EmulatorSettingsRoundTrip, TheFileKeepsItsEncoding) {
  // The folder's raw bytes in the file, the text they must decode to, and any bytes placed before
  // the first line.
  struct Case { QByteArray roms; QString folder; QByteArray mark; };
  // The same folder in a one-byte encoding, as UTF-8, and as UTF-8 behind a byte order mark; all
  // three must read as the same text.
  const Case cases[] = {
      {"/roms/caf\xe9", u"/roms/caf\u00e9"_qs, ""},
      {"/roms/caf\xc3\xa9", u"/roms/caf\u00e9"_qs, ""},
      {"/roms/caf\xc3\xa9", u"/roms/caf\u00e9"_qs, "\xef\xbb\xbf"},
  };
  for (const Case& c : cases) {
    // A fresh environment per case, so each file starts without an earlier save.
    test::TempEnv env;
    const QString path = env.write("vexa.cfg", c.mark + "--roms-directory=" + c.roms + "\r\n--use-sound=no\r\n");
    EmulatorSettings s = DefaultEmulatorSettings(env.appPath(), "1.1");
    ASSERT_TRUE(ReadEmulatorSettingsFile(path, s));
    EXPECT_EQ(s.RomsDirectory, c.folder);
    ASSERT_TRUE(SaveEmulatorSettings(path, s, "1.1", kNow));
    const QByteArray written = env.read("vexa.cfg");
    // The leading mark, if any, is written again ahead of the header.
    EXPECT_TRUE(written.startsWith(c.mark + ";Created")) << written.left(10).toHex().toStdString();
    // The folder's original bytes come back, not a re-encoding of the decoded text.
    EXPECT_TRUE(written.contains("\r\n--roms-directory=" + c.roms + "\r\n")) << written.toStdString();
  }
}

TEST(EmulatorSettingsRoundTrip, ReleaseChangeRewritesGeometryUnderTheNewKey) {
  EmulatorSettings old = DefaultEmulatorSettings("/emu/", "0.5");
  old.UseInterpreter = true;
  // A 0.5 file holds the processor group and writes Geometry under the fast key.
  const QByteArray file05 = WriteEmulatorSettings(old, "0.5", kNow);
  ASSERT_TRUE(SplitLines(DecodeText(file05)).contains("--use-fast-geometry=yes"));

  EmulatorSettings now11 = DefaultEmulatorSettings("/emu/", "1.1");
  // Reading into 1.1 defaults, where Geometry is off, turns it on from the fast key.
  ReadEmulatorSettings(file05, now11);
  EXPECT_TRUE(now11.UseInterpreter);  // read whatever the release
  // Writing as 1.1 drops the interpreter line with the rest of the processor group and keeps
  // Geometry under the slow key.
  const QStringList lines = WrittenLines(now11, "1.1");
  // mid(1) skips the header line.
  EXPECT_EQ(lines.mid(1), QStringList({"--roms-directory=/emu/roms", "--use-sound=yes", "--sound-filter-enable=no",
                                       "--sound-surround-lite-enable=no", "--sound-stereo-exciter=no",
                                       "--use-slow-geometry=yes"}));
}
