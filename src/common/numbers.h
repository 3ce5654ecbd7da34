#pragma once
// The number rule used wherever a number is read from text, and a number's
// text when written back.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace vexa {

// The number at the start of a text: blanks, tabs and line feeds anywhere are
// ignored; then an optional sign, digits, at most one decimal point with digits,
// an optional exponent (E, either case, optional sign, digits). "&H" reads the
// digits after it as hexadecimal, "&O" as octal. Reading stops at the first
// character that does not fit; a text without a leading number gives 0.
double LeadingNumber(QStringView text);

// The same, but without a value when the number does not fit a double
// ("1E400", a hexadecimal number of more than 64 bits): the caller then treats
// the text as no number and leaves its field alone.
std::optional<double> ParseLeadingNumber(QStringView text);

// True when the text (blanks, tabs and line feeds ignored) begins with a number
// that the rule above reads, so "abc" and "" are no number while "0", "7x" and
// "&H1F" are.
bool HasLeadingNumber(QStringView text);

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double value);

// The leading number rounded half-to-even, when it fits a signed 16-bit integer.
std::optional<int16_t> LeadingInt16(QStringView text);

// A number turned back into its shortest decimal text ("08192" -> "8192").
QString NumberText(double value);

}  // namespace vexa
