// renderer.cfg: the reader, the writer on what it read, and a second read.

#include "fuzz_support.h"
#include "core/video/renderer_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexa::fuzz::UseTestLocale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  RendererSettings s = DefaultRendererSettings();
  ReadRendererSettings(fuzz::Bytes(data, size), s);
  // Values a file can bring stay within what the dialog's lists and checks hold.
  VEXA_FUZZ_CHECK(s.ColorDepth == 16 || s.ColorDepth == 32);
  for (int state : {s.FramerateDetection, s.ShowFPS, s.FullScreen, s.Dithering, s.FrameSkipping,
                    s.FrameLimitation, s.EnableKeys}) {
    VEXA_FUZZ_CHECK(state >= 0 && state <= 2);
  }
  for (int index : {s.Blending, s.TurnDisplay, s.ScanLines, s.TextureCaching}) {
    VEXA_FUZZ_CHECK(index >= -1 && index <= 2);
  }
  VEXA_FUZZ_CHECK(s.Filtering >= -1 && s.Filtering <= 3);
  VEXA_FUZZ_CHECK(s.TextureType >= -1 && s.TextureType <= 3);

  const QByteArray once = WriteRendererSettings(s, fuzz::FixedNow());
  RendererSettings back = DefaultRendererSettings();
  ReadRendererSettings(once, back);
  VEXA_FUZZ_CHECK(WriteRendererSettings(back, fuzz::FixedNow()) == once);
  return 0;
}
