// The oneline arrangement's block of the case file: what is written reads back exactly, and
// payloads that cannot be an arrangement are refused by reason.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/shell/CaseOnelines.h"
#include "foundation/KyStream.h"

namespace ky {
namespace {

// Rewinds after writing, so a reader starts at the window count. The check is an EXPECT because
// gtest's ASSERT macros need a function that returns void.
TKyMemoryStream Written(const std::vector<TKyOnelineEnvironment>& list) {
  TKyMemoryStream stream;
  EXPECT_TRUE(WriteOnelineArrangement(stream, list));
  stream.SetPosition(0);
  return stream;
}

TEST(OnelineArrangementTest, WindowsReadBackExactlyAndAnEmptyPayloadHoldsNone) {
  // One third has no exact binary form, so the equality below fails if the zoom is rounded on its
  // way through the stream. The second window adds a non-ASCII name, a negative position and a
  // zero size, which the reader must accept.
  const std::vector<TKyOnelineEnvironment> list = {{"north.kyd", false, 1.0 / 3.0, 30, 20, 420, 310},
                                                   {"süd.kyd", true, 2.5, -5, 0, 0, 0}};
  TKyMemoryStream stream = Written(list);
  std::vector<TKyOnelineEnvironment> read;
  std::string error;
  ASSERT_TRUE(ReadOnelineArrangement(stream, read, error)) << error;
  EXPECT_EQ(read, list);
  TKyMemoryStream empty;
  // Filled beforehand, so the empty payload has to clear the list, not just leave it alone.
  read = list;
  EXPECT_TRUE(ReadOnelineArrangement(empty, read, error));
  EXPECT_TRUE(read.empty());
}

TEST(OnelineArrangementTest, PayloadsThatCannotBeAnArrangementAreRefusedByReason) {
  // The offsets below depend on this name: its five bytes fill 8 to 12, the flag follows at 13,
  // the eight-byte zoom at 14 to 21, then two four-byte integers before the width at 30. A longer
  // name would shift them.
  const TKyOnelineEnvironment good{"a.kyd", false, 1.0, 0, 0, 100, 100};
  // Byte offsets in the one-window payload: count 0, name length 4, flag 13, zoom 14,
  // width 30.
  auto patched = [&](std::size_t at, const auto& value) {
    TKyMemoryStream stream = Written({good});
    stream.SetPosition(static_cast<std::int64_t>(at));
    stream.WriteValue(value);
    stream.SetPosition(0);
    return stream;
  };
  const struct {
    const char* Name;
    TKyMemoryStream Stream;
    const char* Reason;
  } cases[] = {
      {"huge count", patched(0, std::int32_t{1 << 30}), "window count"},
      {"negative count", patched(0, std::int32_t{-1}), "window count"},
      {"long name", patched(4, std::int32_t{1 << 20}), "file name length"},
      {"flag", patched(13, std::uint8_t{7}), "maximised flag"},
      {"NaN zoom", patched(14, std::numeric_limits<double>::quiet_NaN()), "zoom"},
      {"zero zoom", patched(14, 0.0), "zoom"},
      {"negative width", patched(30, std::int32_t{-3}), "negative size"},
      {"count beyond the windows", patched(0, std::int32_t{2}), "window count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKyMemoryStream stream = c.Stream;
    std::vector<TKyOnelineEnvironment> read;
    std::string error;
    EXPECT_FALSE(ReadOnelineArrangement(stream, read, error));
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
  }
  TKyMemoryStream cut = Written({good});
  // The count still says 1 while the last field lacks a byte, which is reported as cut short. A
  // count of 2 over one window's data is refused as a bad window count instead.
  cut.SetSize(cut.Size() - 1);
  std::vector<TKyOnelineEnvironment> read;
  std::string error;
  EXPECT_FALSE(ReadOnelineArrangement(cut, read, error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

}  // namespace
}  // namespace ky
