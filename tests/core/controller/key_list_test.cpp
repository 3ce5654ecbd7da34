#include "core/controller/key_list.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(KeyList, HoldsTheEntriesInTheirFixedOrder) {
  struct Case { int position; const char* name; int code; };
  // The first and last entry of every group, and the entries the rules lean on.
  const Case cases[] = {
      {0, "Escape", 0x01},          {14, "Tab", 0x0F},
      {15, "Q", 0x10},              {28, "Left Ctrl", 0x1D},
      {29, "A", 0x1E},              {41, "Left Shift", 0x2A},
      {42, "\\", 0x2B},             {57, "Capital", 0x3A},
      {58, "F1", 0x3B},             {69, "Scroll Lock", 0x46},
      {70, "Numpad 7", 0x47},       {83, "< > Or \\ |", 0x56},
      {85, "F12", 0x58},            {86, "F13 (Nec PC98)", 0x64},
      {89, "Kana", 0x70},           {94, "Numpad . Brazil", 0x7E},
      {98, "Colon (Nec)    )", 0x92}, {106, "Rcontrol", 0x9D},
      {107, "Mute", 0xA0},          {120, "End", 0xCF},
      {121, "Up", 0xC8},            {124, "Right", 0xCD},
      {128, "Delete", 0xD3},        {129, "Left Windows", 0xDB},
      {142, "Mail", 0xEC},          {143, "null", 0x00},
      {144, "j1up", 0x00},          {147, "j1down", 0x00},
      {148, "j1b1", 0x00},          {163, "j1b16", 0x00},
      {164, "j2up", 0x00},          {168, "j2b1", 0x00},
      {183, "j2b16", 0x00},         {184, "null", 0x00},
  };
  const auto& list = KeyList();
  ASSERT_EQ(list.size(), 185u);
  for (const Case& c : cases) {
    EXPECT_EQ(list[c.position].name, QString::fromLatin1(c.name)) << c.position;
    EXPECT_EQ(list[c.position].code, c.code) << c.position;
  }
}

TEST(KeyToValue, NamesEachKindOfEntry) {
  const std::pair<int, const char*> cases[] = {
      {0, "k1"}, {29, "k1E"}, {121, "kC8"}, {98, "k92"}, {142, "kEC"},
      {143, "k00"}, {184, "k00"}, {148, "j1b1"}, {164, "j2up"}, {183, "j2b16"},
      {-1, "k00"}, {185, "k00"}};
  for (auto [position, value] : cases) EXPECT_EQ(KeyToValue(position), value) << position;
}

TEST(ValueToKey, ReadsCodesThenNamesThenFallsBackToEscape) {
  const std::pair<const char*, int> cases[] = {
      {"k00", 143}, {"K0", 143}, {"k0000", 143}, {"kcd", 124}, {"KCD", 124},
      {"k1E", 29}, {"k1e", 29}, {"k1", 0}, {"k0002", 1}, {"kb3", 114},
      {"J1B1", 148}, {"j2b16", 183}, {"null", 143}, {"NULL", 143},
      {"kana", 89},           // "ana" is no hexadecimal number: by name
      {"kanji", 100},
      {"k", 36},              // nothing after "k": the entry named "K"
      {"k5F", 0},             // a code no entry has
      {"k7FFF", 0},           // the largest code looked up; no entry has it
      {"k8000", 0},           // too large for a code, and no name
      {"k-1", 0}, {"k 1E", 0}, {"k\xef\xbc\x91", 0},
      {"Colon (Nec)    )", 98}, {"colon (nec) )", 0},
      {"F13 (nec pc98)", 86}, {"escape", 0}, {"", 0}, {"nonsense", 0}};
  for (auto [text, position] : cases) {
    EXPECT_EQ(ValueToKey(QString::fromUtf8(text)), position) << text;
  }
}

// Also catches two keyboard entries with one code, or two joystick entries with one name.
TEST(ValueToKey, ReadsBackEveryPositionKeyToValueWrites) {
  for (int p = 0; p < kKeyListSize; ++p) {
    const int expected = p == kLastNullKey ? kFirstNullKey : p;
    EXPECT_EQ(ValueToKey(KeyToValue(p)), expected) << p;
  }
}

TEST(FindKeyByName, IgnoresCaseAndFindsTheFirst) {
  EXPECT_EQ(FindKeyByName("numpad 6"), 76);
  EXPECT_EQ(FindKeyByName("null"), kFirstNullKey);
  EXPECT_EQ(FindKeyByName("J2B9"), 176);
  EXPECT_EQ(FindKeyByName("k1E"), -1);
  EXPECT_EQ(FindKeyByName(""), -1);
}
