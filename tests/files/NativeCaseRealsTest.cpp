// Reals in native case files: a data field that holds NaN or an infinity refuses the file
// with the record and the field named, before the value reaches the element (a transformer's
// tap step feeds its step counts); a value a solution left (a bus voltage) may be anything.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "files/NativeCaseFixture.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"

namespace ky {
namespace native_case_reals_test {

struct TField {
  const char* Object;  // "branch 1 5 T", "bus 3" or "gen 1 1"
  const char* Field;
  double Marker;       // a value that occurs once in the file
  bool Single;         // the file holds it as a float (else a double)
  bool MayHoldAny;     // a value a solution leaves
  const char* Named;   // what the refusal names
};

TKyObject* Object(TPowerSystem& ps, const std::string& what) {
  if (what == "branch 1 5 T") return FindConnectedBranch(ps.GetBusByNumber(1), ps.GetBusByNumber(5), "T");
  if (what == "branch 2 3 1") return FindConnectedBranch(ps.GetBusByNumber(2), ps.GetBusByNumber(3), "1");
  if (what == "bus 3") return ps.GetBusByNumber(3);
  return ps.GetGenByBusAndID(1, "1");
}

// The case with the marker written into the field, saved.
std::vector<std::uint8_t> SavedWithMarker(const TField& f) {
  TOPFSystem ps("Reals");
  test::BuildEveryKindCase(ps);
  TKyObject* object = Object(ps, f.Object);
  EXPECT_NE(object, nullptr) << f.Object;
  // All the marker's digits (std::to_string keeps six decimals only).
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", f.Marker);
  EXPECT_TRUE(object && object->PutData(test::Field(f.Field), text)) << f.Field;
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(WriteBinaryCase(stream, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
  return stream.Bytes();
}

// Replaces every place of the marker's bytes by the value's (a record may hold a field twice,
// as a generator's MW maximum and its value before a temporary limit); false when the marker
// is not found.
template <class T>
bool Replace(std::vector<std::uint8_t>& bytes, T marker, T value) {
  std::size_t found = 0;
  for (std::size_t k = 0; k + sizeof(T) <= bytes.size(); ++k)
    if (std::memcmp(bytes.data() + k, &marker, sizeof(T)) == 0) {
      ++found;
      std::memcpy(bytes.data() + k, &value, sizeof(T));
    }
  return found > 0;
}

TEST(NativeCaseRealsTest, NaNAndInfinitiesAreRefusedWhereTheFieldCannotHoldThem) {
  const TField fields[] = {
      {"branch 1 5 T", "XFStep", 0.0123457, true, false, "tap step"},
      {"branch 2 3 1", "LineR", 0.0234567, true, false, "R"},
      {"gen 1 1", "GenVoltSet", 1.0234567, true, false, "voltage setpoint"},
      {"bus 3", "BusPUVolt", 0.9876543, false, true, ""},
  };
  for (const TField& f : fields) {
    const std::vector<std::uint8_t> saved = SavedWithMarker(f);
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
      std::vector<std::uint8_t> bytes = saved;
      const bool replaced = f.Single ? Replace(bytes, static_cast<float>(f.Marker), static_cast<float>(bad))
                                     : Replace(bytes, f.Marker, bad);
      ASSERT_TRUE(replaced) << f.Field;
      const TNativeCaseReadResult result = test::ReadIntoFreshCase(bytes);
      const bool read = result.Code == KyCaseReadOK;
      const std::string what = std::string(f.Field) + " = " + std::to_string(bad);
      if (f.MayHoldAny) {
        EXPECT_TRUE(read) << what << ": " << result.ErrorText;
        continue;
      }
      EXPECT_FALSE(read) << what;
      EXPECT_EQ(result.Code, KyCaseReadFailed) << what;
      EXPECT_NE(result.ErrorText.find(std::string("the ") + f.Named + " is not a finite number"), std::string::npos)
          << what << ": " << result.ErrorText;
    }
  }
}

}  // namespace native_case_reals_test
}  // namespace ky
