// Entry point of the tests without windows.
#include <gtest/gtest.h>

#include "support/TestSettingsFolder.h"

int main(int argc, char** argv) {
  ky::test::UsePrivateSettingsFolder();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
