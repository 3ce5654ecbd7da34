/*
 * Checks that a name held by one SingleInstance refuses a second holder, lets a different name
 * acquire beside it, and is free again once its holders are destroyed.
 */
#include "launcher/single_instance.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexa;

TEST(SingleInstance, ASecondStartOfTheSameProgramIsRefused) {
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  {
    SingleInstance first("VexaFE2");
    ASSERT_TRUE(first.TryAcquire());
    SingleInstance second("VexaFE2");
    EXPECT_FALSE(second.TryAcquire());
    SingleInstance other("VexaFE");  // the other program may run beside it
    EXPECT_TRUE(other.TryAcquire());
  }
  SingleInstance afterwards("VexaFE2");
  EXPECT_TRUE(afterwards.TryAcquire());
}
