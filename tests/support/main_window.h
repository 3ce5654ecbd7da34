#pragma once
// The main window over a temporary emulator folder, with a platform that opens
// and finds nothing.

#include "main_window/form_main.h"
#include "platform/platform.h"
#include "support/modal.h"
#include "support/spy_platform.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vexa::test {

class MainWindowFixture : public ::testing::Test {
 protected:
  // The settings name the temporary emulator folder.
  void SetUp() override;

  // Builds the window and runs its start-up; message boxes are recorded in `messages` and closed.
  std::unique_ptr<formMain> Start();

  TempEnv env;
  SpyPlatform platform;
  std::vector<SeenMessage> messages;
};

}  // namespace vexa::test
