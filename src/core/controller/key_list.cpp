/*
 * Builds the list of keys a controller slot can hold from a fixed text table, and maps between
 * list positions and the value texts of the plug-in's file. The table's layout is checked when the
 * program is compiled. KeyList builds the entries once, on its first call. FindKeyByName,
 * KeyToValue and ValueToKey all scan that list from position 0, so the first match wins wherever a
 * name or code appears twice.
 */
#include "core/controller/key_list.h"

#include "common/text.h"

#include <optional>
#include <string_view>

namespace vexa {

namespace {

// Each text is the name left-aligned in 16 characters followed by the code as
// two hexadecimal digits.
constexpr std::array<std::string_view, kKeyListSize> kKeyTexts = {
    // 0
    "Escape          01",
    "1               02",
    "2               03",
    "3               04",
    "4               05",
    "5               06",
    "6               07",
    "7               08",
    "8               09",
    "9               0A",
    "0               0B",
    "-               0C",
    "=               0D",
    "BackSpace       0E",
    "Tab             0F",
    // 15
    "Q               10",
    "W               11",
    "E               12",
    "R               13",
    "T               14",
    "Y               15",
    "U               16",
    "I               17",
    "O               18",
    "P               19",
    "[               1A",
    "]               1B",
    "Enter           1C",
    "Left Ctrl       1D",
    // 29
    "A               1E",
    "S               1F",
    "D               20",
    "F               21",
    "G               22",
    "H               23",
    "J               24",
    "K               25",
    "L               26",
    ";               27",
    "'               28",
    "`               29",
    "Left Shift      2A",
    // 42
    "\\               2B",
    "Z               2C",
    "X               2D",
    "C               2E",
    "V               2F",
    "B               30",
    "N               31",
    "M               32",
    ",               33",
    ".               34",
    "/               35",
    "Right Shift     36",
    "Gray *          37",
    "Left Alt        38",
    "Space           39",
    "Capital         3A",
    // 58
    "F1              3B",
    "F2              3C",
    "F3              3D",
    "F4              3E",
    "F5              3F",
    "F6              40",
    "F7              41",
    "F8              42",
    "F9              43",
    "F10             44",
    "Numlock         45",
    "Scroll Lock     46",
    // 70
    "Numpad 7        47",
    "Numpad 8        48",
    "Numpad 9        49",
    "Gray -          4A",
    "Numpad 4        4B",
    "Numpad 5        4C",
    "Numpad 6        4D",
    "Gray +          4E",
    "Numpad 1        4F",
    "Numpad 2        50",
    "Numpad 3        51",
    "Numpad 0        52",
    "Numpad .        53",
    "< > Or \\ |      56",
    "F11             57",
    "F12             58",
    // 86
    "F13 (Nec PC98)  64",
    "F14 (Nec PC98)  65",
    "F15 (Nec PC98)  66",
    "Kana            70",
    "/ ? Brazil      73",
    "Convert         79",
    "No Convert      7B",
    "Yen             7D",
    "Numpad . Brazil 7E",
    "Numpad =        8D",
    "Prev Track      90",
    "At (Nec PC98)   91",
    "Colon (Nec)    )92",
    "Underline       93",
    "Kanji           94",
    "Stop (Nec)      95",
    "Japan Ax        96",
    "Unlabeled       97",
    "Next Track      99",
    "Gray Enter      9C",
    "Rcontrol        9D",
    // 107
    "Mute            A0",
    "Calculator      A1",
    "Play / Pause    A2",
    "Media Stop      A4",
    "Volume -        AE",
    "Volume +        B0",
    "Web Home        B2",
    "Numpad ,        B3",
    "Gray /          B5",
    "Sysrq           B7",
    "Right Alt       B8",
    "Pause           C5",
    "Home            C7",
    "End             CF",
    "Up              C8",
    "Down            D0",
    "Left            CB",
    "Right           CD",
    "Page Up         C9",
    "Page Down       D1",
    "Insert          D2",
    "Delete          D3",
    // 129
    "Left Windows    DB",
    "Right Windows   DC",
    "AppMenu         DD",
    "System Power    DE",
    "System Sleep    DF",
    "System Wake     E3",
    "Web Search      E5",
    "Web Favorites   E6",
    "Web Refresh     E7",
    "Web Stop        E8",
    "Web Forward     E9",
    "Web Back        EA",
    "My Computer     EB",
    "Mail            EC",
    // 143
    "null            00",
    // 144
    "j1up            00",
    "j1left          00",
    "j1right         00",
    "j1down          00",
    "j1b1            00",
    "j1b2            00",
    "j1b3            00",
    "j1b4            00",
    "j1b5            00",
    "j1b6            00",
    "j1b7            00",
    "j1b8            00",
    "j1b9            00",
    "j1b10           00",
    "j1b11           00",
    "j1b12           00",
    "j1b13           00",
    "j1b14           00",
    "j1b15           00",
    "j1b16           00",
    // 164
    "j2up            00",
    "j2left          00",
    "j2right         00",
    "j2down          00",
    "j2b1            00",
    "j2b2            00",
    "j2b3            00",
    "j2b4            00",
    "j2b5            00",
    "j2b6            00",
    "j2b7            00",
    "j2b8            00",
    "j2b9            00",
    "j2b10           00",
    "j2b11           00",
    "j2b12           00",
    "j2b13           00",
    "j2b14           00",
    "j2b15           00",
    "j2b16           00",
    // 184
    "null            00",
};

// Accepts either case and returns -1 for any other character, which lets callers reject a text. It
// is constexpr so the compile-time check below can use it.
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A text of the wrong length or with a bad digit stops the build, instead of giving a wrong code
// at run time. For example, "Escape          01" is 6 letters, 10 spaces and "01", 18 characters
// in all.
constexpr bool TextsAreWellFormed() {
  for (std::string_view t : kKeyTexts) {
    if (t.size() != 18 || HexDigit(t[16]) < 0 || HexDigit(t[17]) < 0) return false;
  }
  return true;
}
static_assert(TextsAreWellFormed(), "every key text is 16 characters of name and two hex digits");

// The name is the first 16 characters with the blanks trimmed, and the code is the last two digits
// read as hexadecimal. For example, "Gray *          37" gives the name "Gray *" and the code
// 3*16+7 = 55.
std::array<KeyListEntry, kKeyListSize> BuildKeyList() {
  std::array<KeyListEntry, kKeyListSize> list;
  for (int i = 0; i < kKeyListSize; ++i) {
    const std::string_view t = kKeyTexts[static_cast<size_t>(i)];
    list[static_cast<size_t>(i)] = {
        TrimBlanks(QString::fromLatin1(t.data(), 16)),
        static_cast<uint8_t>(HexDigit(t[16]) * 16 + HexDigit(t[17]))};
  }
  return list;
}

// The hexadecimal number after a leading "k", when there is one and it is at
// most 7FFF.
std::optional<int> KeyCodeOf(const QString& text) {
  // Rejects a lone "k" and any text that does not start with "k" or "K". The check after each
  // digit stops before int can overflow on a long text. Leading zeros are allowed, so "k001E"
  // gives 30; "k7FFF" gives 32767, while "k8000" gives none.
  if (text.size() < 2 || (text[0] != u'k' && text[0] != u'K')) return std::nullopt;
  int value = 0;
  for (qsizetype i = 1; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    const int d = u < 128 ? HexDigit(static_cast<char>(u)) : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + d;
    if (value > 0x7FFF) return std::nullopt;
  }
  return value;
}

}  // namespace

// A function-local static is initialised once, on the first call, even when calls run at the same
// time. Every later call returns the same array.
const std::array<KeyListEntry, kKeyListSize>& KeyList() {
  static const std::array<KeyListEntry, kKeyListSize> list = BuildKeyList();
  return list;
}

// "null" appears twice in the list, so "NULL" finds position 143 and never 184.
int FindKeyByName(const QString& name) {
  const auto& list = KeyList();
  for (int i = 0; i < kKeyListSize; ++i) {
    if (list[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// QString::number writes hexadecimal in lower case, hence toUpper: "A", with code 0x1E, gives
// "k1E". Entries with code 0 are either one of the two "null" entries, which give "k00", or a
// joystick entry, which gives its name.
QString KeyToValue(int position) {
  if (position < 0 || position >= kKeyListSize) return QStringLiteral("k00");
  const KeyListEntry& entry = KeyList()[static_cast<size_t>(position)];
  if (entry.code != 0) return QLatin1Char('k') + QString::number(entry.code, 16).toUpper();
  if (entry.name == QLatin1String("null")) return QStringLiteral("k00");
  return entry.name;
}

// A text that parses as a code is never looked up by name. A text that starts with "k" but is not
// hexadecimal falls through to the name search: "kana" fails at "n" and then finds "Kana". "k00"
// finds the first entry with code 0, which is 143.
int ValueToKey(const QString& text) {
  if (const auto code = KeyCodeOf(text)) {
    const auto& list = KeyList();
    for (int i = 0; i < kKeyListSize; ++i) {
      if (list[static_cast<size_t>(i)].code == *code) return i;
    }
    // A well-formed code that no entry has, such as "k7FFF", reads as position 0 ("Escape") and is
    // not tried as a name.
    return 0;
  }
  const int byName = FindKeyByName(text);
  return byName >= 0 ? byName : 0;
}

}  // namespace vexa
