// glide_renderer.cfg: the reader, the writer on what it read, and a second read.

#include "fuzz_support.h"
#include "core/video/glide_renderer_settings.h"
#include "core/video/toggle_keys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexa::fuzz::UseTestLocale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  GlideRendererSettings s = DefaultGlideRendererSettings();
  ReadGlideRendererSettings(fuzz::Bytes(data, size), s);
  // The dialog indexes its lists with these; a file must not push them outside.
  VEXA_FUZZ_CHECK(s.Resolution >= -1 && s.Resolution < GlideResolutionSizes().size());
  VEXA_FUZZ_CHECK(s.Filtering >= -1 && s.Filtering <= 2);
  VEXA_FUZZ_CHECK(s.OffScreenDrawing >= -1 && s.OffScreenDrawing <= 4);
  for (int state : {s.ShowFPS, s.FrameLimitation, s.FrameSkipping, s.FramerateDetection}) {
    VEXA_FUZZ_CHECK(state >= 0 && state <= 2);
  }
  for (int code : {s.Key_Filtering, s.Key_ShowFPS, s.Key_FrameLimitation, s.Key_FrameSkipping,
                   s.Key_FramerateDetection}) {
    VEXA_FUZZ_CHECK(ToggleKeyIndexOfCode(code) >= 0);
  }

  const QByteArray once = WriteGlideRendererSettings(s, fuzz::FixedNow());
  GlideRendererSettings back = DefaultGlideRendererSettings();
  ReadGlideRendererSettings(once, back);
  VEXA_FUZZ_CHECK(WriteGlideRendererSettings(back, fuzz::FixedNow()) == once);
  return 0;
}
