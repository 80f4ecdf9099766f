// Entry point of the tests without windows.
#include <gtest/gtest.h>

#include "support/TestOutput.h"
#include "support/TestTempPath.h"

int main(int argc, char** argv) {
  ky::test::KeepOutputOnACrash();
  ky::test::UseTestFolders();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
