/*
 * Tests the leading-number parser against a table of inputs, its reading of a decimal point under
 * any C numeric locale, and its handling of values out of range. It also tests the half-even
 * rounding and shortest-text formatting built on it.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <utility>

using namespace vexa;

TEST(LeadingNumber, FollowsTheNumberRule) {
  struct Case { const char* text; double value; };
  // For example, "6 40" gives 640 and " \t-1\n2" gives -12, because blanks inside the number are
  // passed over; "&H1B" reads as hexadecimal 27 and "&O17" as octal 15.
  const Case cases[] = {
      {"", 0}, {"abc", 0}, {"08192", 8192}, {"16k", 16}, {"1 ; comment", 1},
      {"6 40", 640}, {" \t-1\n2", -12}, {"+7", 7}, {"59.94", 59.94}, {".5", 0.5},
      {"1.2.3", 1.2}, {"16.0", 16}, {"1e3", 1000}, {"2E-2", 0.02}, {"1e", 1},
      {"1e+", 1}, {"3E+2x", 300}, {"&H1B", 27}, {"&hff", 255}, {"&O17", 15},
      {"&Hxyz", 0}, {"&12", 0}, {"yes", 0}, {"- 5", -5}, {"1\r2", 1},
      {"\xc3\xa9" "5", 0}, {"--5", 0}, {"0x70", 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

TEST(LeadingNumber, ReadsAPointWhateverTheLocale) {
  // Kept so the process locale is restored before the expectation runs, whatever the parsed value.
  const std::string saved = setlocale(LC_NUMERIC, nullptr);
  bool switched = false;
  for (const char* comma : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (setlocale(LC_NUMERIC, comma)) { switched = true; break; }
  }
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const double value = LeadingNumber(u"59.94");
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_DOUBLE_EQ(value, 59.94);
}

TEST(LeadingNumber, TooLargeIsNoNumber) {
  // A value that underflows to zero reads as 0; one that overflows, like 1e400, has no value at
  // all.
  EXPECT_EQ(LeadingNumber(u"1e-400"), 0);
  EXPECT_EQ(LeadingNumber(u"-1e-400"), 0);
  EXPECT_FALSE(ParseLeadingNumber(u"1e400").has_value());
  EXPECT_FALSE(ParseLeadingNumber(u"&H" "1FFFFFFFFFFFFFFFFF").has_value());
  EXPECT_EQ(LeadingNumber(u"1e400"), 0);
  // 32768 is one past the 16-bit maximum, while -32768 is the minimum and still fits.
  EXPECT_FALSE(LeadingInt16(u"32768").has_value());
  EXPECT_EQ(LeadingInt16(u"-32768").value(), -32768);
  EXPECT_EQ(LeadingInt16(u"32767.4").value(), 32767);
}

TEST(LeadingNumber, TellsANumberFromNoNumber) {
  for (const char* yes : {"0", "7x", " -3", "+.5", "&H1F", "&o7", "1e5"}) EXPECT_TRUE(HasLeadingNumber(QString::fromLatin1(yes))) << yes;
  for (const char* no : {"", "abc", "-", ".", "&H", "&Hz", "&8", "e5", "1e999"}) EXPECT_FALSE(HasLeadingNumber(QString::fromLatin1(no))) << no;
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {59.94, 60}, {3.5, 4}};
  for (auto [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
  // -0.4 rounds to a zero without a minus sign.
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.4)));
}

TEST(NumberText, IsTheShortestDecimalForm) {
  EXPECT_EQ(NumberText(LeadingNumber(u"08192")), "8192");
  EXPECT_EQ(NumberText(LeadingNumber(u"abc")), "0");
  EXPECT_EQ(NumberText(LeadingNumber(u"-060")), "-60");
  EXPECT_EQ(NumberText(59.94), "59.94");
  EXPECT_EQ(NumberText(-0.0), "0");
}
