/*
 * Tests the text helpers. SplitLines ends a line at CR LF, a lone CR or a lone LF. DecodeText
 * picks the encoding from a byte-order mark, else from whether the bytes are valid UTF-8, else
 * Windows-1252, and reports its choice; EncodeText in that encoding gives back the same bytes. A
 * TextDecoder fed one byte at a time must match a whole decode, and DetectEncoding reads a device
 * far enough to find a deciding byte after a long plain run.
 */
#include "common/text.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace vexa;

// A final line end adds no empty line, so "a\nb\n" gives two lines and "\n" gives one empty line.
// "\n\r" is two ends, LF then CR, so "a\n\rb" has an empty line between a and b.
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
  // fromLatin1 turns each byte into the character of the same number, so these ASCII cases reach
  // SplitLines unchanged.
  for (const Case& c : cases) EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(TextEncoding, TheMarkDecidesElseValidUtf8ElseWindows1252) {
  struct Case { QByteArray bytes; TextEncoding encoding; QString text; };
  // Plain ASCII is valid in several encodings, so it gets whatever NewFileEncoding() returns. One
  // bad UTF-8 sequence anywhere turns the whole input to Windows-1252, even where the bytes before
  // it were valid.
  const Case cases[] = {
      {"plain", NewFileEncoding(), "plain"},
      {"Pok\xc3\xa9mon", TextEncoding::Utf8, u"Pok\u00e9mon"_qs},
      {"Pok\xe9mon", TextEncoding::Windows1252, u"Pok\u00e9mon"_qs},
      {"\x80 \x9f \x81", TextEncoding::Windows1252, u"\u20ac \u0178 \u0081"_qs},
      {"\xef\xbb\xbf" "caf\xc3\xa9", TextEncoding::Utf8Bom, u"caf\u00e9"_qs},
      {QByteArray("\xff\xfe" "a\0\xe9\0", 6), TextEncoding::Utf16LE, u"a\u00e9"_qs},
      {QByteArray("\xfe\xff\0a\0\xe9", 6), TextEncoding::Utf16BE, u"a\u00e9"_qs},
      // Not UTF-8: a cut-off sequence at the end, an overlong form, a surrogate.
      {"ab\xc3", TextEncoding::Windows1252, u"ab\u00c3"_qs},
      {"\xc0\xaf", TextEncoding::Windows1252, u"\u00c0\u00af"_qs},
      {"\xed\xa0\x80", TextEncoding::Windows1252, u"\u00ed\u00a0\u20ac"_qs},
  };
  for (const Case& c : cases) {
    // found starts value-initialised, and each DecodeText call must overwrite it.
    TextEncoding found{};
    EXPECT_EQ(DecodeText(c.bytes, &found), c.text) << c.bytes.toHex().toStdString();
    EXPECT_EQ(found, c.encoding) << c.bytes.toHex().toStdString();
    // Written back in the encoding it was read in, the file is the same, mark included.
    EXPECT_EQ(EncodeText(DecodeText(c.bytes), found), c.bytes) << c.bytes.toHex().toStdString();
  }
}

TEST(TextEncoding, EveryByteOfAWindows1252FileSurvives) {
  QByteArray all;
  // Bytes 1 to 255, one each; 255 bytes must decode to 255 characters, and each must encode back
  // to its own byte.
  for (int b = 1; b < 256; ++b) all.append(static_cast<char>(b));
  TextEncoding found{};
  const QString text = DecodeText(all, &found);
  ASSERT_EQ(found, TextEncoding::Windows1252);
  EXPECT_EQ(text.size(), all.size());
  EXPECT_EQ(EncodeText(text, found), all);
  // A character the code page lacks is written as "?", one per character.
  EXPECT_EQ(EncodeText(u"a\u4e2db\U0001F600"_qs, TextEncoding::Windows1252), "a?b?");
}

TEST(TextEncoding, APieceByPieceDecodeMatchesTheWhole) {
  const QByteArray bytes = "Pok\xc3\xa9mon \xe2\x82\xac\r\nline";
  TextDecoder decoder(TextEncoding::Utf8);
  QString text;
  // Each call gets a single byte, so a multi-byte sequence is split across calls and the decoder
  // must hold its first bytes until the rest arrive.
  for (char c : bytes) text += decoder.decode(QByteArrayView(&c, 1));
  EXPECT_EQ(text, DecodeText(bytes));

  QBuffer buffer;
  // The only non-ASCII byte is at offset 1 and is not a valid UTF-8 start, so Windows-1252 is
  // found at once.
  buffer.setData("x\xe9" + QByteArray(200000, 'a'));
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  EXPECT_EQ(DetectEncoding(buffer, 1 << 20), TextEncoding::Windows1252);
  // The buffer is closed before setData because QBuffer does not replace the data of an open
  // buffer.
  buffer.close();
  // The only multi-byte pair sits after 200000 plain bytes but inside the 1 MiB limit (1 << 20 =
  // 1048576), so detection still reaches it and finds UTF-8.
  buffer.setData(QByteArray(200000, 'a') + "\xc3\xa9");
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  EXPECT_EQ(DetectEncoding(buffer, 1 << 20), TextEncoding::Utf8);
}
