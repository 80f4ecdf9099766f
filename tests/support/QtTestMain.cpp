// Entry point of the widget tests: one QApplication for the whole run, on the
// offscreen platform unless the caller chose another, with a folder of its own
// for each test (tests/support/TestTempPath.h).
#include <QApplication>

#include <gtest/gtest.h>

#include "support/TestOutput.h"
#include "support/TestTempPath.h"

int main(int argc, char** argv) {
  ky::test::KeepOutputOnACrash();
  ky::test::UseTestFolders();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
