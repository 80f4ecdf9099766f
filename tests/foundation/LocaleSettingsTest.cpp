/*
 * Checks that a scoped override of the format settings ends with its block.
 */
#include "foundation/LocaleSettings.h"

#include <gtest/gtest.h>

using namespace ky;

TEST(LocaleSettings, ScopedSettingsAreRestored) {
  // Read before the override, so the last check assumes no particular default.
  const char before = LocaleFormatSettings().DecimalSeparator;
  {
    TFormatSettings german;
    german.DecimalSeparator = ',';
    german.ThousandSeparator = '.';
    TScopedFormatSettings scope(german);
    EXPECT_EQ(LocaleFormatSettings().DecimalSeparator, ',');
  }
  EXPECT_EQ(LocaleFormatSettings().DecimalSeparator, before);
}
