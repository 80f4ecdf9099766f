/*
 * Checks that values written to a memory stream come back unchanged, directly or through a file,
 * and that reads past the end are reported by the result.
 */
#include "support/TestTempPath.h"
#include "foundation/KyStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace ky;

TEST(KyStream, MemoryStreamRoundTripsValuesAndStopsAtTheEnd) {
  TKyMemoryStream s;
  EXPECT_TRUE(s.WriteValue<std::int32_t>(-5));
  EXPECT_TRUE(s.WriteValue<double>(2.5));
  // 4 bytes for the integer and 8 for the double: values lie back to back without padding.
  EXPECT_EQ(s.Size(), 12);
  s.SetPosition(0);
  std::int32_t i = 0;
  double d = 0;
  EXPECT_TRUE(s.ReadValue(i));
  EXPECT_TRUE(s.ReadValue(d));
  EXPECT_EQ(i, -5);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_FALSE(s.ReadValue(i));  // nothing left: a short read is reported
}

TEST(KyStream, FileRoundTripAndMissingFileIsReported) {
  const auto path = ky::test::UniqueTempPath("ky_stream_test.bin").string();
  TKyMemoryStream out;
  out.WriteValue<std::uint16_t>(0xBEEF);
  ASSERT_TRUE(out.SaveToFile(path));
  TKyMemoryStream in;
  ASSERT_TRUE(in.LoadFromFile(path));
  EXPECT_EQ(in.Bytes(), out.Bytes());
  std::remove(path.c_str());

  std::string error;
  // The file was just removed, so the load must fail and name the path in its message.
  EXPECT_FALSE(in.LoadFromFile(path, &error));
  EXPECT_NE(error.find("ky_stream_test.bin"), std::string::npos);
}

TEST(KyStream, MemoryViewReadsItsBlockAndRefusesWriting) {
  const std::uint8_t bytes[] = {1, 0, 0, 0, 2, 0};
  TKyMemoryViewStream view(bytes + 0, 5);  // the last byte is not the view's
  std::int32_t i = 0;
  EXPECT_TRUE(view.ReadValue(i));
  EXPECT_EQ(i, 1);
  std::int16_t s = 0;
  // The short read still uses up the byte that was left, hence the 0 remaining.
  EXPECT_FALSE(view.ReadValue(s));  // one byte left: a short read
  EXPECT_EQ(view.Remaining(), 0);
  EXPECT_FALSE(view.WriteValue(i));
  EXPECT_FALSE(view.SetSize(10));
  // A negative position is clamped to the start.
  view.SetPosition(-3);
  EXPECT_EQ(view.Position(), 0);
}
