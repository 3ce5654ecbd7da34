// A JPEG's markers as the preview walks them before decoding: any bytes, read
// to the frame header (as the window thread does) and to the end marker. The
// walk must end, agree with itself, and count no more than the file holds.

#include "fuzz_support.h"
#include "core/preview/preview.h"

#include <QBuffer>

namespace {

vexa::JpegLayout Walk(QByteArray& bytes, bool whole) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return vexa::ReadJpegLayout(buffer, whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  QByteArray bytes = fuzz::Bytes(data, size);
  const JpegLayout header = Walk(bytes, false);
  const JpegLayout whole = Walk(bytes, true);
  VEXA_FUZZ_CHECK(!header.ended && header.scanBytes == 0);
  VEXA_FUZZ_CHECK(whole.scanBytes + whole.metadataBytes <= bytes.size());
  VEXA_FUZZ_CHECK(whole.metadataBytes <= kMaxPreviewMetadata + 65539);
  // The header walk stops at the frame header, which the whole walk reads the same.
  if (header.size.isValid()) {
    VEXA_FUZZ_CHECK(whole.size == header.size && whole.metadataBytes >= header.metadataBytes);
  }
  if (whole.ended) VEXA_FUZZ_CHECK(whole.size.isValid());
  return 0;
}
