/*
 * Builds the main window over the fixture's settings and platform, closing the message boxes its
 * start-up opens.
 */
#include "support/main_window.h"

namespace vexa::test {

void MainWindowFixture::SetUp() { env.settings().Set("Settings", "AppPath", env.appPath()); }

std::unique_ptr<formMain> MainWindowFixture::Start() {
  auto w = std::make_unique<formMain>(env.settings(), platform, Layout::Wide);
  messages = CloseMessageBoxes([&] { w->Load(); });
  return w;
}

}  // namespace vexa::test
