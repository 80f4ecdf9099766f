// Entry point of the tests without windows.
#include <gtest/gtest.h>

#include "support/TestTempPath.h"

int main(int argc, char** argv) {
  ky::test::UseTestFolders();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
