#include "common/text.h"

#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

using namespace vexa;

TEST(LeadingNumber, FollowsTheNumberRule) {
  struct Case { const char* text; double value; };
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
  EXPECT_EQ(LeadingNumber(u"1e-400"), 0);
  EXPECT_EQ(LeadingNumber(u"-1e-400"), 0);
  EXPECT_FALSE(ParseLeadingNumber(u"1e400").has_value());
  EXPECT_FALSE(ParseLeadingNumber(u"&H" "1FFFFFFFFFFFFFFFFF").has_value());
  EXPECT_EQ(LeadingNumber(u"1e400"), 0);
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
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.4)));
}

TEST(NumberText, IsTheShortestDecimalForm) {
  EXPECT_EQ(NumberText(LeadingNumber(u"08192")), "8192");
  EXPECT_EQ(NumberText(LeadingNumber(u"abc")), "0");
  EXPECT_EQ(NumberText(LeadingNumber(u"-060")), "-60");
  EXPECT_EQ(NumberText(59.94), "59.94");
  EXPECT_EQ(NumberText(-0.0), "0");
}

TEST(SplitLines, EndsLinesAtCrLfCrAndLf) {
  struct Case { const char* text; QStringList lines; };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(Files, ExistenceCopyDeleteAndAtomicWrite) {
  test::TempEnv env;
  const QString empty = env.write("empty.txt", "");
  const QString full = env.write("full.txt", "abc");
  EXPECT_FALSE(FileExists(empty));
  EXPECT_TRUE(FileExists(full));
  EXPECT_FALSE(FileExists(env.appPath() + "missing"));
  EXPECT_FALSE(FileExists(env.appPath()));  // a folder is no file
  EXPECT_EQ(ReadWholeFile(empty), "");
  EXPECT_EQ(ReadWholeFile(full), "abc");

  // Copy replaces the target byte for byte; into a missing folder it fails.
  env.write("target.txt", "old old old");
  EXPECT_TRUE(CopyFileOver(full, env.appPath() + "target.txt"));
  EXPECT_EQ(env.read("target.txt"), "abc");
  EXPECT_FALSE(CopyFileOver(full, env.appPath() + "nofolder/target.txt"));
  EXPECT_FALSE(env.exists("nofolder"));
  EXPECT_FALSE(CopyFileOver(env.appPath() + "missing", env.appPath() + "target.txt"));
  EXPECT_EQ(env.read("target.txt"), "abc");

  EXPECT_TRUE(DeleteFileQuiet(env.appPath() + "target.txt"));
  EXPECT_FALSE(env.exists("target.txt"));
  EXPECT_TRUE(DeleteFileQuiet(env.appPath() + "target.txt"));

  QString error;
  EXPECT_TRUE(WriteFileAtomic(env.appPath() + "a.cfg", JoinCrLf({"x", "y"}), &error));
  EXPECT_EQ(env.read("a.cfg"), "x\r\ny\r\n");
  EXPECT_FALSE(WriteFileAtomic(env.appPath() + "gone/a.cfg", "z", &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(Files, FailedWriteLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  test::TempEnv env;
  env.mkdir("ro");
  env.write("ro/a.cfg", "old");
  QFile::setPermissions(env.appPath() + "ro", QFile::ReadOwner | QFile::ExeOwner);
  QString error;
  EXPECT_FALSE(WriteFileAtomic(env.appPath() + "ro/a.cfg", "new", &error));
  QFile::setPermissions(env.appPath() + "ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(env.read("ro/a.cfg"), "old");
}
