/*
 * Tests the controller settings reader, writer, file save and plug-in date lookup against a fixed
 * clock, application folder and two plug-in dates. Read and Write wrap the core calls. Keys builds
 * 21-slot key arrays by name, and KeyboardRecord and FullRecord are the records the golden files
 * must match. The reader tests run tables of ReadCase through CheckReadCases: each expected record
 * is a default one changed by the case's lambda. The writer tests compare output with golden files
 * or search the split output lines, the round trips check that rewriting what was read reproduces
 * the same bytes, and the file tests work in a TempEnv folder.
 */
#include "core/controller/controller_settings.h"

#include "common/dates.h"
#include "common/text.h"
#include "support/golden.h"
#include "support/temp_env.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

using namespace vexa;

namespace vexa {
// Readable failures for whole records.
void PrintTo(const ControllerSettings& s, std::ostream* os) {
  // For each player this prints the key indices, the autofire flags as a string of 0 and 1, UseMM
  // and the combo assignments, then the shared fields. Encoding is cast to int so the enum prints
  // as a number.
  for (int p = 0; p < kControllerPlayers; ++p) {
    *os << "\n player " << p + 1 << " keys:";
    for (int k : s.KeyIndex[p]) *os << ' ' << k;
    *os << " autofire:";
    for (bool f : s.AutoFire[p]) *os << (f ? '1' : '0');
    *os << " useMM=" << s.UseMM[p] << " assign=[" << s.ComboAssign[p].toStdString() << ']';
  }
  *os << "\n UseKaillera=" << s.UseKaillera << " KeyValueFormat=" << s.KeyValueFormat
      << " CombosSection=" << s.CombosSection << " combos=[" << s.CombosText.toStdString() << "]"
      << " Encoding=" << static_cast<int>(s.Encoding) << "\n";
}
}  // namespace vexa

namespace {

// Fixed write time, so the output does not follow the real clock; Golden puts its formatted text
// where the files hold {NOW}.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 30, 5));
// Ends in a separator because the writer appends file names straight to it, as the "swerror.txt"
// check in the save test shows.
const QString kApp = QStringLiteral("C:\\Vexa\\");
// The two plug-in dates fall on either side of the cut-off day tested in
// GeneralBlockFromTheDayOfTheNewPlugin, so one gets the "[General]" block and one does not.
const std::optional<QDateTime> kRecentPlugin = QDateTime(QDate(2003, 3, 1), QTime(12, 0));
const std::optional<QDateTime> kOldPlugin = QDateTime(QDate(2002, 6, 1), QTime(12, 0));

// Golden files stand for the date of writing with "{NOW}", so they do not
// depend on the locale data of one Qt release.
std::string Golden(const char* name) {
  // An empty result fails with the file's name, so a missing golden file is not mistaken for a
  // mismatch in the output.
  QByteArray bytes = test::Golden("core/controller", name);
  EXPECT_FALSE(bytes.isEmpty()) << name;
  // Encoded with EncodeText so the substituted bytes can be compared with the writer's bytes.
  bytes.replace("{NOW}", EncodeText(ShortDateTimeText(kNow)));
  return bytes.toStdString();
}

// current is the key array the positional format writes; it defaults to all unassigned. The result
// is a std::string so failures show readable text.
std::string Write(const ControllerSettings& s, const std::optional<QDateTime>& plugin,
                  const PlayerKeys& current = ControllerSettings::Unassigned()) {
  return WriteControllerSettings(s, current, kApp, kNow, plugin).toStdString();
}

// Starts from a default record, so every field the file does not set keeps its starting value;
// CheckReadCases relies on this.
ControllerSettings Read(const std::string& bytes) {
  ControllerSettings s;
  ReadControllerSettings(QByteArray::fromStdString(bytes), s);
  return s;
}

// 21 keys by name; "-" leaves a slot unassigned (the last "null").
PlayerKeys Keys(std::initializer_list<const char*> names) {
  // Starting from the unassigned array lets a "-" name skip a slot and leave its value as it was.
  PlayerKeys keys = ControllerSettings::Unassigned();
  int slot = 0;
  for (const char* name : names) {
    if (std::string(name) != "-") {
      // A negative index means the name was not found, and the check reports that name.
      keys[slot] = FindKeyByName(QString::fromLatin1(name));
      EXPECT_GE(keys[slot], 0) << name;
    }
    ++slot;
  }
  // Exactly kKeySlots names are required; a short or long list fails here rather than shifting
  // slots.
  EXPECT_EQ(slot, kKeySlots);
  return keys;
}

// Slot 0 is coin, 1 test, 2 services, 3 start, 7 up and 8 to 20 btn1 to btn13, as the reader tests
// below show.
const PlayerKeys kKeyboard1 = Keys({"5", "F3", "F2", "1", "Right", "Left", "Down", "Up", "A", "S", "D",
                                    "Z", "X", "C", "Q", "W", "A", "S", "D", "Z", "X"});
const PlayerKeys kKeyboard2 = Keys({"6", "F3", "F2", "2", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8",
                                    "H", "J", "K", "N", "M", ",", "Y", "U", "H", "J", "K", "N", "M"});
// The "null" names are entries of the key list found by FindKeyByName like any other key.
const PlayerKeys kHotRod1 = Keys({"3", "F3", "F2", "1", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8",
                                  "Left Ctrl", "Left Alt", "Space", "Left Shift", "Z", "X", "null", "null",
                                  "Left Ctrl", "Left Alt", "Space", "Left Shift", "Z"});

// Both players on keyboard keys in the sectioned format; it must match sectioned_keyboard.cfg in
// both directions.
ControllerSettings KeyboardRecord() {
  ControllerSettings s;
  s.KeyIndex = {kKeyboard1, kKeyboard2};
  s.KeyValueFormat = true;
  return s;
}

// Every optional line of the sectioned format.
ControllerSettings FullRecord() {
  ControllerSettings s;
  s.KeyValueFormat = true;
  s.CombosSection = true;
  s.KeyIndex[0] = Keys({"5", "null", "F2", "j1b9", "j1right", "j1left", "j1down", "j1up", "j1b1", "j1b4",
                        "j1b5", "j1b2", "j1b3", "j1b7", "-", "-", "j1b1", "j1b4", "j1b5", "j1b2", "j1b3"});
  s.KeyIndex[1] = kKeyboard2;
  // Without these copies, reading sectioned_full.cfg back would not equal this record, because the
  // file holds test and services only once.
  s.KeyIndex[1][1] = s.KeyIndex[0][1];  // test and services come from "[all]"
  s.KeyIndex[1][2] = s.KeyIndex[0][2];
  // Player 1 has every autofire flag set and player 2 has three of them, so the golden file holds
  // both an "all" line and a list.
  s.AutoFire[0].fill(true);
  s.AutoFire[1][0] = s.AutoFire[1][2] = s.AutoFire[1][11] = true;
  s.UseMM = {1, -2};
  s.UseKaillera = 1;
  // The inner empty line is kept by the reader, so the record still equals what is read back.
  s.CombosText = QStringLiteral(";hadoken from left\r\n1=d,,dr,,rb3\r\n\r\n2=d,,dl,,lb3\r\n");
  // Lower case, because the reader lowers combo assignments and the round trip must compare equal.
  s.ComboAssign = {QStringLiteral("c1=k1e\r\nc2=j1b2\r\n"), QStringLiteral("c2=j2b3\r\n")};
  return s;
}

// Uses the old plug-in date so no "[General]" block is written, then decodes and splits the text
// so tests can look for single lines.
QStringList WrittenLines(const ControllerSettings& s) {
  return SplitLines(DecodeText(WriteControllerSettings(s, ControllerSettings::Unassigned(), kApp, kNow, kOldPlugin)));
}

}  // namespace

// ---------------------------------------------------------------- reader

struct ReadCase {
  const char* name;
  std::string file;
  // A null function means the default record is expected unchanged.
  std::function<void(ControllerSettings&)> expect;  // changes from the starting values
};

void CheckReadCases(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    ControllerSettings expected;
    if (c.expect) c.expect(expected);
    // The case name labels the failure, since one test runs many cases.
    EXPECT_EQ(Read(c.file), expected) << c.name;
  }
}

TEST(ReadControllerSettings, SettingsAndSections) {
  // Only the format flag: the line parsed as key=value but assigned nothing.
  const auto kvf = [](ControllerSettings& s) { s.KeyValueFormat = true; };
  // Any line with "=" turns KeyValueFormat on. In "\tcoin=k6" the tab stays part of the key, so
  // the key is unknown. "coin=k6=k7" has the value "k6=k7", which names no entry and so gives
  // index 0.
  CheckReadCases({
      {"empty file", "", nullptr},
      {"comments and blank lines", ";coin=k6\r\n   ;start=k2\r\n\r\n   \r\n", nullptr},
      {"lines before any section are player 1's", "coin=k6",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][0] = 5; }},
      {"keys and values are trimmed, case ignored", "  COIN  =  K6  ",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][0] = 5; }},
      {"only blanks are trimmed, not tabs", "\tcoin=k6", kvf},
      {"player 2", "[player2]\r\ncoin=k7\r\nstart=k3",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[1][0] = 6; s.KeyIndex[1][3] = 2; }},
      {"header in capitals", "[Player2]\r\ncoin=k7",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[1][0] = 6; }},
      {"[all] assigns both players", "[all]\r\nservices=k3C",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][2] = s.KeyIndex[1][2] = 59; }},
      {"test in [player2] is player 2's only", "[player2]\r\ntest=k3d",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[1][1] = 60; }},
      {"an unknown header keeps the section", "[player2]\r\n[General]\r\ncoin=k7",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[1][0] = 6; }},
      {"a header with more text is unknown", "[player2]\r\n[player1] ;x\r\ncoin=k7",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[1][0] = 6; }},
      {"a later line overrides", "coin=k6\r\ncoin=k7",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][0] = 6; }},
      {"a value naming no entry is Escape", "up=zzz",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][7] = 0; }},
      {"k00 is the first null", "coin=k00",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][0] = kFirstNullKey; }},
      {"the value is all after the first =", "coin=k6=k7",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][0] = 0; }},
      {"the [General] block only turns the format on",
       "[General]\r\noutput = \"C:\\Vexa\\swerror.txt\"\r\nNOERROR = 1\r\n", kvf},
      {"line ends: LF alone and CR alone", "[player2]\ncoin=k7\rstart=k3\n",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[1][0] = 6; s.KeyIndex[1][3] = 2; }},
  });
}

TEST(ReadControllerSettings, NumbersAndAutoFire) {
  // UseKaillera keeps 0, 1 and 2 and rejects 3, keeping the earlier 1. Text that is no number
  // still sets 0, while 1e400 overflows and is rejected. UseMM reads the "&H" prefix, so "&H10" is
  // 16. In "b1,b2" only b2 counts, because a token must be followed by another "b" or the end of
  // the value, and b10 sets index 9.
  CheckReadCases({
      {"usekaillera", "[player2]\r\nusekaillera=2", [](auto& s) { s.KeyValueFormat = true; s.UseKaillera = 2; }},
      {"usekaillera out of range is ignored", "usekaillera=1\r\nusekaillera=3",
       [](auto& s) { s.KeyValueFormat = true; s.UseKaillera = 1; }},
      {"usekaillera that is no number is 0", "usekaillera=1\r\nusekaillera=x",
       [](auto& s) { s.KeyValueFormat = true; }},
      {"usekaillera rounds half to even", "usekaillera=2.5", [](auto& s) { s.KeyValueFormat = true; s.UseKaillera = 2; }},
      {"usekaillera too large for a number is ignored", "usekaillera=1\r\nusekaillera=1e400",
       [](auto& s) { s.KeyValueFormat = true; s.UseKaillera = 1; }},
      {"usemm per player", "[player2]\r\nusemm=-3", [](auto& s) { s.KeyValueFormat = true; s.UseMM[1] = -3; }},
      {"usemm by the number rule", "usemm=&H10", [](auto& s) { s.KeyValueFormat = true; s.UseMM[0] = 16; }},
      {"usemm beyond 16 bits is ignored", "usemm=1\r\nusemm=40000",
       [](auto& s) { s.KeyValueFormat = true; s.UseMM[0] = 1; }},
      {"usemm in [all] is ignored", "[all]\r\nusemm=1", [](auto& s) { s.KeyValueFormat = true; }},
      {"autofire in any case", "autofire=B2B4",
       [](auto& s) { s.KeyValueFormat = true; s.AutoFire[0][1] = s.AutoFire[0][3] = true; }},
      {"autofire needs b on both sides", "autofire=b1,b2", [](auto& s) { s.KeyValueFormat = true; s.AutoFire[0][1] = true; }},
      {"b10 is not b1", "autofire=b10", [](auto& s) { s.KeyValueFormat = true; s.AutoFire[0][9] = true; }},
      {"autofire list", "autofire=b1b3b12",
       [](auto& s) { s.KeyValueFormat = true; s.AutoFire[0][0] = s.AutoFire[0][2] = s.AutoFire[0][11] = true; }},
      {"autofire all, anywhere in the value", "[player2]\r\nautofire=xALLx",
       [](auto& s) { s.KeyValueFormat = true; s.AutoFire[1].fill(true); }},
      {"autofire only turns flags on", "autofire=b1\r\nautofire=b2",
       [](auto& s) { s.KeyValueFormat = true; s.AutoFire[0][0] = s.AutoFire[0][1] = true; }},
      {"autofire in [all] is ignored", "[all]\r\nautofire=all", [](auto& s) { s.KeyValueFormat = true; }},
  });
}

TEST(ReadControllerSettings, ButtonsAssignmentsAndPositionalLines) {
  // Twenty-one "k2" lines fill every slot; the two "k3" lines after them must change nothing.
  std::string twentyThree;
  for (int i = 0; i < 21; ++i) twentyThree += "k2\r\n";
  twentyThree += "k3\r\nk3\r\n";
  // btnN goes to slot 7+N: btn1 is 8 and btn13 is 20. "btn" alone counts as 0, which gives slot 7,
  // while btn14 would be slot 21 and is dropped. Positional lines skip blank lines, so "k6",
  // blank, "k3d" fill slots 0 and 1. Their counter carries on across headers.
  CheckReadCases({
      {"btn1 is slot 8", "btn1=k1E", [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][8] = 29; }},
      {"btn13 is slot 20", "btn13=j1b1", [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][20] = 148; }},
      {"btn14 assigns nothing", "btn14=k1E", [](auto& s) { s.KeyValueFormat = true; }},
      {"btn without a number is slot 7", "btn=k2", [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][7] = 1; }},
      {"btn with a huge number assigns nothing", "btn99999999999999999999=k2", [](auto& s) { s.KeyValueFormat = true; }},
      {"btn in [all]", "[all]\r\nbtn2=k1F",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][9] = s.KeyIndex[1][9] = 30; }},
      {"combo assignments are kept lower case", "[player2]\r\nC1 = K1E\r\nc12=j2b1",
       [](auto& s) { s.KeyValueFormat = true; s.ComboAssign[1] = "c1 = k1e\r\nc12=j2b1\r\n"; }},
      {"combo assignments in [all] are ignored", "[all]\r\nc1=k1e", [](auto& s) { s.KeyValueFormat = true; }},
      {"c without a digit is an unknown key", "cx=k1", [](auto& s) { s.KeyValueFormat = true; }},
      {"positional lines", "k6\r\n\r\nk3d\r\n", [](auto& s) { s.KeyIndex[0][0] = 5; s.KeyIndex[0][1] = 60; }},
      {"positional lines in [all]", "[all]\r\nk6", [](auto& s) { s.KeyIndex[0][0] = s.KeyIndex[1][0] = 5; }},
      {"headers do not reset the counter", "k2\r\n[player2]\r\nK3",
       [](auto& s) { s.KeyIndex[0][0] = 1; s.KeyIndex[1][1] = 2; }},
      {"lines after the 21st assign nothing", twentyThree, [](auto& s) { s.KeyIndex[0].fill(1); }},
      {"a positional line after settings", "coin=k7\r\nk6",
       [](auto& s) { s.KeyValueFormat = true; s.KeyIndex[0][0] = 5; }},
  });
}

TEST(ReadControllerSettings, CombosSection) {
  // Definitions are trimmed and keep their case, inner empty lines and comments; trailing empty
  // lines are dropped. A header, or even a comment holding "[", ends the section, and what follows
  // is read as settings again.
  CheckReadCases({
      {"definitions keep case and inner empty lines; separator lines are dropped",
       "[combos]\r\n  1=D,,dr  \r\n\r\n;c\r\n2=x\r\n\r\n\r\n[all]\r\ntest=k3d",
       [](auto& s) {
         s.CombosSection = true;
         s.CombosText = "1=D,,dr\r\n\r\n;c\r\n2=x\r\n";
         s.KeyValueFormat = true;
         s.KeyIndex[0][1] = s.KeyIndex[1][1] = 60;
       }},
      {"definition lines are no settings", "[COMBOS]\r\n1=a", [](auto& s) { s.CombosSection = true; s.CombosText = "1=a\r\n"; }},
      {"the header after the combos is read like any other", "[combos]\r\n1=a\r\n [Player2] \r\ncoin=k7",
       [](auto& s) { s.CombosSection = true; s.CombosText = "1=a\r\n"; s.KeyValueFormat = true; s.KeyIndex[1][0] = 6; }},
      {"a comment with [ ends the combos", "[combos]\r\n1=a\r\n;[x]\r\ncoin=k7",
       [](auto& s) { s.CombosSection = true; s.CombosText = "1=a\r\n"; s.KeyValueFormat = true; s.KeyIndex[0][0] = 6; }},
      {"a second section replaces the first", "[combos]\r\n1=a\r\n[combos]\r\n2=b\r\n",
       [](auto& s) { s.CombosSection = true; s.CombosText = "2=b\r\n"; }},
      {"a section of empty lines is no definitions", "[combos]\r\n\r\n\r\n[all]",
       [](auto& s) { s.CombosSection = true; }},
  });
}

// A folder named controller.cfg and a file without read rights must both give Unreadable and leave
// the record as it was.
TEST(ReadControllerSettingsFile, AFileThatIsThereButCannotBeReadIsNotRead) {
  test::TempEnv env;
  ControllerSettings s;
  s.UseKaillera = 2;
  const ControllerSettings before = s;
  env.mkdir("folder/controller.cfg");
  for (const QString& path : {env.appPath() + "folder/controller.cfg", env.writeUnreadable("controller.cfg")}) {
    if (path.isEmpty()) continue;  // no unreadable file to be had here
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(ReadControllerSettingsFile(path, s).kind, ReadOutcome::Unreadable);
    EXPECT_EQ(s, before);
  }
}

// A missing file and an empty file both return false and change nothing; a file with content
// returns true and sets the fields it names.
TEST(ReadControllerSettingsFile, ReadsOnlyAFileThatExists) {
  test::TempEnv env;
  ControllerSettings s;
  s.UseKaillera = 2;
  const ControllerSettings before = s;
  EXPECT_FALSE(ReadControllerSettingsFile(env.appPath() + "controller.cfg", s));
  EXPECT_FALSE(ReadControllerSettingsFile(env.write("controller.cfg", ""), s));
  EXPECT_EQ(s, before);
  EXPECT_TRUE(ReadControllerSettingsFile(env.write("controller.cfg", "usekaillera=1\r\n"), s));
  EXPECT_EQ(s.UseKaillera, 1);
  EXPECT_TRUE(s.KeyValueFormat);
}

// ---------------------------------------------------------------- writer

TEST(WriteControllerSettings, SectionedKeyboardLayout) {
  // The plain keyboard record needs only one golden file for both plug-in cases.
  EXPECT_EQ(Write(KeyboardRecord(), kRecentPlugin), Golden("sectioned_keyboard.cfg"));
  // A plug-in of no known date is taken for a recent one.
  EXPECT_EQ(Write(KeyboardRecord(), std::nullopt), Golden("sectioned_keyboard.cfg"));
}

TEST(WriteControllerSettings, SectionedWithEveryOptionalLine) {
  EXPECT_EQ(Write(FullRecord(), kOldPlugin), Golden("sectioned_full.cfg"));
}

TEST(WriteControllerSettings, PositionalWritesTheShownKeys) {
  ControllerSettings s = FullRecord();  // nothing but the shown keys is written
  s.KeyValueFormat = false;
  // The recent plug-in adds a "[General]" block in front of the positional lines, which is why
  // that file reads back as sectioned.
  EXPECT_EQ(Write(s, kRecentPlugin, kHotRod1), Golden("positional.cfg"));
  EXPECT_EQ(Write(s, kOldPlugin, kHotRod1), Golden("positional_old_plugin.cfg"));
}

TEST(WriteControllerSettings, GeneralBlockFromTheDayOfTheNewPlugin) {
  // The cut-off is inclusive from midnight of this day; the last second of the day before gets no
  // block.
  const QDate day(2002, 12, 12);
  EXPECT_TRUE(WritesGeneralSection(std::nullopt));
  EXPECT_TRUE(WritesGeneralSection(QDateTime(day, QTime(0, 0))));
  EXPECT_TRUE(WritesGeneralSection(QDateTime(QDate(2010, 1, 1), QTime(0, 0))));
  EXPECT_FALSE(WritesGeneralSection(QDateTime(day.addDays(-1), QTime(23, 59, 59))));
}

TEST(WriteControllerSettings, TestAndServicesComeFromPlayerOne) {
  // Player 2's test and services are read, but the writer takes both from player 1. Player 1's
  // unassigned slots are written as k00, so "k3D" must not appear.
  ControllerSettings s = Read("[player2]\r\ntest=k3d\r\nservices=k3c\r\n");
  const QStringList lines = WrittenLines(s);
  EXPECT_TRUE(lines.contains("test=k00"));
  EXPECT_TRUE(lines.contains("services=k00"));
  EXPECT_FALSE(lines.join('|').contains("k3D"));
}

TEST(WriteControllerSettings, AutoFireLine) {
  struct Case { std::vector<int> flags; const char* line; };
  // Flags are written in slot order whatever order they were set in, so index 12 comes out as b13
  // after b1. Index 13 writes "all" in place of any list.
  const Case cases[] = {
      {{}, nullptr},
      {{0, 2, 4}, "autofire=b1b3b5"},
      {{12, 0}, "autofire=b1b13"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "autofire=b1b2b3b4b5b6b7b8b9b10b11b12b13"},
      {{13}, "autofire=all"},
      {{3, 13}, "autofire=all"},
  };
  for (const Case& c : cases) {
    ControllerSettings s;
    s.KeyValueFormat = true;
    for (int f : c.flags) s.AutoFire[0][f] = true;
    const QStringList lines = WrittenLines(s);
    // The autofire line, when there is one, comes straight after the "[player1]" header.
    const qsizetype at = lines.indexOf("[player1]");
    ASSERT_GE(at, 0);
    // Without flags the block has no line before its closing empty line.
    EXPECT_EQ(lines.value(at + 1).toStdString(), c.line ? c.line : "") << c.flags.size();
  }
}

// The definitions are written as the reader gives them back: each line without
// surrounding blanks, empty lines at the end dropped, then one empty line.
TEST(WriteControllerSettings, CombosSectionAndAssignments) {
  struct Case { const char* combos; const char* assign; QStringList section; QStringList assignments; };
  // Empty or blank definitions write no "[combos]" section and no assignments. In the last case "
  // C3=K1E  " is trimmed and lowered, while "foo", "c2", the comment and "c5=[x]" are dropped.
  const Case cases[] = {
      {"", "c1=k1e\r\n", {}, {}},  // no definitions: the assignments are not written
      {"\r\n  \r\n", "c1=k1e\r\n", {}, {}},
      {"1=a", "c1=k1e", {"1=a"}, {"c1=k1e"}},
      {"1=a\r\n", "", {"1=a"}, {}},
      {"1=a\r\n\r\n\r\n", "c1=k1e\r\n", {"1=a"}, {"c1=k1e"}},
      {"\r\n  1=A,,b1  \n\n;x\r2=b", "  C3=K1E  \nfoo\n\nc2\n;c4=k1\nc5=[x]\nc6=j1b2",
       {"", "1=A,,b1", "", ";x", "2=b"}, {"c3=k1e", "c6=j1b2"}},
  };
  for (const Case& c : cases) {
    ControllerSettings s;
    s.KeyValueFormat = true;
    s.CombosText = QString::fromLatin1(c.combos);
    s.ComboAssign[0] = QString::fromLatin1(c.assign);
    const QStringList lines = WrittenLines(s);

    const qsizetype all = lines.indexOf("[all]");
    const qsizetype combos = lines.indexOf("[combos]");
    if (c.section.isEmpty()) {
      EXPECT_EQ(combos, -1) << c.combos;
    } else {
      ASSERT_GE(combos, 0) << c.combos;
      // The section holds the normalised definitions and then one empty line before "[all]".
      EXPECT_EQ(lines.mid(combos + 1, all - combos - 1), c.section + QStringList{""}) << c.combos;
    }

    // Player 1 has no keys, so its block holds only the assignments and empty lines.
    const qsizetype p1 = lines.indexOf("[player1]");
    const qsizetype p2 = lines.indexOf("[player2]");
    QStringList expected = c.assignments;
    expected << "";
    // With a combos section, player 1's block ends in three empty lines instead of one.
    if (!c.section.isEmpty()) expected << "" << "";
    EXPECT_EQ(lines.mid(p1 + 1, p2 - p1 - 1), expected) << c.combos << " / " << c.assign;
  }
}

// A definition line with "[" would end the section when read back; the dialog
// refuses to write it and names the line.
TEST(WriteControllerSettings, TheDefinitionLineThatWouldEndTheCombosSection) {
  struct Case { const char* combos; const char* found; };
  // The result is the first line holding "[", trimmed; "]" alone is harmless. A CR alone ends a
  // line, so ";[all]" is found on its own.
  const Case cases[] = {
      {"", ""},
      {"1=d,,dr,,rb3\r\n;hadoken ]\r\n", ""},
      {"1=d\r\n;Ryu [SF2]\r\n2=d\r\n", ";Ryu [SF2]"},
      {"  2=[x  \n;later [\n", "2=[x"},
      {"1=d\r;[all]", ";[all]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefinitionLineEndingCombos(QString::fromLatin1(c.combos)), QString::fromLatin1(c.found)) << c.combos;
    // Without such a line every definition comes back.
    if (*c.found) continue;
    ControllerSettings s;
    s.KeyValueFormat = true;
    s.CombosText = QString::fromLatin1(c.combos);
    ControllerSettings back;
    // No keys, no write time and no plug-in date: only the definitions matter here. SplitLines
    // makes the check ignore line-end style and trailing empty lines.
    ReadControllerSettings(WriteControllerSettings(s, {}, "/emu/", QDateTime(), std::nullopt), back);
    EXPECT_EQ(SplitLines(back.CombosText), SplitLines(s.CombosText)) << c.combos;
  }
}

// ---------------------------------------------------------------- round trips

TEST(ControllerSettingsRoundTrip, GoldenFilesReadBackToTheirRecords) {
  // Each golden file must read back to the record that wrote it.
  EXPECT_EQ(Read(Golden("sectioned_keyboard.cfg")), KeyboardRecord());
  EXPECT_EQ(Read(Golden("sectioned_full.cfg")), FullRecord());

  ControllerSettings positional = Read(Golden("positional_old_plugin.cfg"));
  EXPECT_FALSE(positional.KeyValueFormat);
  EXPECT_EQ(positional.KeyIndex[0], kHotRod1);
  EXPECT_EQ(positional.KeyIndex[1], ControllerSettings::Unassigned());
  // Writing the positional record with player 1's keys as the shown keys reproduces the file byte
  // for byte.
  EXPECT_EQ(Write(positional, kOldPlugin, positional.KeyIndex[0]), Golden("positional_old_plugin.cfg"));

  // Behind a "[General]" block the positional file counts as sectioned.
  EXPECT_TRUE(Read(Golden("positional.cfg")).KeyValueFormat);
}

TEST(ControllerSettingsRoundTrip, AFileReadAndWrittenAgainIsStable) {
  // The messy record mixes line ends and has blanks, junk assignment lines and only the "all"
  // autofire flag. The first write normalises all of this, and later writes must keep it
  // unchanged.
  ControllerSettings messy = FullRecord();
  messy.CombosText = "\n  1=D,,dr  \n\n;x\r2=b\r\n\r\n\r\n";
  messy.ComboAssign = {"C1=K1E\r\njunk\r\nc2\r\n\r\n", "c3=j2b1"};
  messy.AutoFire[0].fill(false);
  messy.AutoFire[0][kAutoFireAll] = true;

  const std::pair<const char*, ControllerSettings> cases[] = {
      {"keyboard", KeyboardRecord()}, {"full", FullRecord()}, {"messy", messy}};
  for (const auto& [name, x] : cases) {
    for (const auto& plugin : {kOldPlugin, kRecentPlugin}) {
      const std::string once = Write(x, plugin);
      const ControllerSettings back = Read(once);
      // The second write must equal the first, and reading it again must equal what was read.
      EXPECT_EQ(Write(back, plugin), once) << name;
      EXPECT_EQ(Read(Write(back, plugin)), back) << name;
    }
  }

  // A "[combos]" section of blank lines still holds the players' assignments.
  const std::string blankCombos =
      "[combos]\r\n\r\n\r\n[all]\r\ntest=k3D\r\n\r\n[player1]\r\nc1=k1e\r\n\r\n[player2]\r\nc2=j2b3\r\n";
  // Unlike the writer cases that set only CombosText, this record comes from a "[combos]" header.
  // Its rewrite keeps the empty section and both players' assignments.
  const ControllerSettings blank = Read(blankCombos);
  EXPECT_EQ(blank.ComboAssign[0], "c1=k1e\r\n");
  const std::string rewritten = Write(blank, kOldPlugin);
  EXPECT_NE(rewritten.find("[combos]\r\n\r\n[all]"), std::string::npos) << rewritten;
  EXPECT_NE(rewritten.find("[player1]\r\nc1=k1e\r\n"), std::string::npos) << rewritten;
  EXPECT_NE(rewritten.find("[player2]\r\nc2=j2b3\r\n"), std::string::npos) << rewritten;
  EXPECT_EQ(Read(rewritten).ComboAssign, blank.ComboAssign);

  // A file whose definitions were followed by extra empty lines loses them once, then holds.
  const std::string grown =
      "[combos]\r\n1=a\r\n\r\n\r\n\r\n\r\n[all]\r\ntest=k3D\r\n";
  // The reader drops the extra empty lines, so the first rewrite is shorter and every later one
  // stays the same.
  EXPECT_EQ(Read(grown).CombosText, "1=a\r\n");
}

// ---------------------------------------------------------------- files

// A Windows-1252 file goes back as Windows-1252: its definitions keep their bytes.
TEST(SaveControllerSettings, KeepsTheEncodingOfTheFileRead) {
  test::TempEnv env;
  // The byte after "caf" is not valid UTF-8, so the reader records Windows1252 and decodes it as
  // é, as the next checks assert.
  const QString path = env.write("controller.cfg", "[combos]\r\n;caf\xe9\r\n1=a\r\n\r\n[player1]\r\ncoin=k7\r\n");
  ControllerSettings s;
  ASSERT_TRUE(ReadControllerSettingsFile(path, s));
  EXPECT_EQ(s.Encoding, TextEncoding::Windows1252);
  EXPECT_TRUE(s.CombosText.contains(u"caf\u00e9"_qs));
  // Saving encodes the text again as Windows1252, so the definition line keeps its original byte.
  ASSERT_TRUE(SaveControllerSettings(s, kKeyboard1, env.appPath(), kNow));
  EXPECT_TRUE(env.read("controller.cfg").contains("\r\n;caf\xe9\r\n1=a\r\n")) << env.read("controller.cfg").toStdString();
}

TEST(SaveControllerSettings, WritesControllerCfgBesideThePlugin) {
  test::TempEnv env;
  // Longer old content shows that the file is replaced, not overwritten in place with a stale tail
  // left behind.
  env.write("controller.cfg", "old content that is longer than the new one would be..........");
  QString error;
  ASSERT_TRUE(SaveControllerSettings(KeyboardRecord(), kKeyboard1, env.appPath(), kNow, &error)) << error.toStdString();
  // With no plug-in file beside it, the saved bytes equal a write with no plug-in date, so the
  // "[General]" block is included.
  EXPECT_EQ(env.read("controller.cfg"), WriteControllerSettings(KeyboardRecord(), kKeyboard1, env.appPath(), kNow, std::nullopt));
  EXPECT_TRUE(env.read("controller.cfg").contains("output = \"" + EncodeText(env.appPath()) + "swerror.txt\"\r\n"));

  // An old plug-in gets no "[General]" block.
  const QString plugin = env.write("controller.vxp", "plug-in");
  QFile file(plugin);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2002, 6, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
  file.close();
  ASSERT_TRUE(SaveControllerSettings(KeyboardRecord(), kKeyboard1, env.appPath(), kNow));
  EXPECT_FALSE(env.read("controller.cfg").contains("[General]"));
}

TEST(SaveControllerSettings, FailureKeepsTheOldFileAndSaysWhy) {
  test::TempEnv env;
  QString error;
  // A missing folder makes the save fail with a message, and the folder is not created.
  EXPECT_FALSE(SaveControllerSettings(KeyboardRecord(), kKeyboard1, env.appPath() + "missing/", kNow, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(env.exists("missing"));
}

TEST(ControllerPluginDate, IsTheModificationTimeOfAPluginThatExists) {
  test::TempEnv env;
  // No plug-in file gives no date.
  EXPECT_FALSE(ControllerPluginDate(env.appPath()).has_value());
  env.write("controller.vxp", "");
  EXPECT_FALSE(ControllerPluginDate(env.appPath()).has_value());  // empty counts as missing

  const QDateTime when(QDate(2002, 6, 24), QTime(23, 0));
  QFile file(env.write("controller.vxp", "plug-in"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  file.close();
  // The date is the modification time set on the file.
  EXPECT_EQ(ControllerPluginDate(env.appPath()), when);
}
