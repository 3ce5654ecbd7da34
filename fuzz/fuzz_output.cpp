// The emulator's output as the front end takes it in: pieces of any size, an
// output longer than what is kept. Whatever the split, the summary must be the
// one the whole output gives: its length, whether "ERROR" occurs, a line that
// holds the word, and its last bytes. The message made of it must stay short.
//
// Input: one byte choosing where the pieces are cut, one byte saying how many
// times the rest is repeated (so the kept tail overflows), then the output.

#include "fuzz_support.h"
#include "core/launch/launch.h"

#include <algorithm>

namespace {

vexa::OutputSummary Scan(const QByteArray& whole, qsizetype pieceSize) {
  vexa::OutputScanner scanner;
  for (qsizetype at = 0; at < whole.size(); at += pieceSize) {
    scanner.Feed(QByteArrayView(whole).sliced(at, std::min(pieceSize, whole.size() - at)));
  }
  return scanner.summary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  if (size < 2) return 0;
  const qsizetype pieceSize = 1 + data[0] % 64;
  const int repeats = 1 + data[1];
  const QByteArray one = fuzz::Bytes(data + 2, size - 2);
  const QByteArray whole = one.repeated(repeats);

  const OutputSummary summary = Scan(whole, pieceSize);
  VEXA_FUZZ_CHECK(summary.size == whole.size());
  VEXA_FUZZ_CHECK(summary.reportsError == whole.contains("ERROR"));
  VEXA_FUZZ_CHECK(summary.tail == whole.right(std::min<qsizetype>(whole.size(), kOutputTailBytes)));
  if (summary.reportsError) {
    VEXA_FUZZ_CHECK(summary.errorLine.contains("ERROR"));
    VEXA_FUZZ_CHECK(whole.contains(summary.errorLine));
    VEXA_FUZZ_CHECK(!summary.errorLine.contains('\n') && !summary.errorLine.contains('\r'));
  }

  // One piece, as a small output is read.
  const OutputSummary inOne = Scan(whole, std::max<qsizetype>(1, whole.size()));
  VEXA_FUZZ_CHECK(inOne.reportsError == summary.reportsError && inOne.errorLine == summary.errorLine &&
                  inOne.tail == summary.tail);

  const ErrorReport report = ReportOfOutput(summary);
  if (!report.details.isEmpty()) {
    // The ERROR line, "...", and the last lines, each cut to its length.
    VEXA_FUZZ_CHECK(report.text.count(QLatin1Char('\n')) <= kReportLines + 1);
  }
  return 0;
}
