/*
 * Checks the record that holds user names, a password digest and an expiry date, mostly through
 * its binary stream form. One test writes a record and reads it back in both versions, and another
 * feeds hand-built bytes to the reader and the skipper. The last test covers name matching, the
 * empty password and the date rule. Protected() supplies the filled record that the tests compare
 * against or try to damage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "case/CaseIdentification.h"
#include "foundation/KyStream.h"

namespace ky {
namespace case_identification_test {

TUserNameAndPW Protected() {
  TUserNameAndPW record;
  record.SetUserNames({"Admin", "Operator"});
  record.SetPassword("secret1");
  record.SetValidUntil(45000.0);
  record.SetUseValidUntil(true);
  return record;
}

template <class T>
void Put(TKyMemoryStream& s, const T& value) {
  s.WriteValue(value);
}

// Version 2 carries the date and its flag; version 1 leaves them as they were.
TEST(CaseIdentificationTest, StreamFormsOfBothVersions) {
  const TUserNameAndPW source = Protected();
  for (const int version : {1, 2}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream;
    ASSERT_TRUE(source.WriteToStream(stream, version));
    // Name count 4, "Admin" 2 + 5, "Operator" 2 + 8, digest length 4 and digest 20 make 45 bytes;
    // version 2 adds 8 for the date and 1 for the flag, 54 in all.
    EXPECT_EQ(stream.Size(), 4 + 2 + 5 + 2 + 8 + 4 + 20 + (version == 2 ? 9 : 0));
    stream.SetPosition(0);
    TUserNameAndPW back;
    // Taken before the read, because version 1 must leave this initial date in place.
    const TDateTime today = back.GetValidUntil();
    ASSERT_TRUE(back.ReadFromStream(stream, version));
    EXPECT_EQ(stream.Remaining(), 0);
    EXPECT_EQ(back.UserNames(), source.UserNames());
    EXPECT_TRUE(back.DigestMatches(Sha1OfString("secret1")));
    EXPECT_FALSE(back.DigestMatches(Sha1OfString("secret2")));
    EXPECT_EQ(back.GetValidUntil(), version == 2 ? 45000.0 : today);
    EXPECT_EQ(back.GetUseValidUntil(), version == 2);
  }
}

// A digest stored longer than 20 bytes keeps its first 20 and the reader stays in step;
// counts and lengths beyond the bytes left refuse the record and change nothing.
TEST(CaseIdentificationTest, DigestLengthsAndDamagedRecords) {
  TKyMemoryStream stream;
  Put(stream, std::int32_t{0});
  Put(stream, std::int32_t{24});
  for (std::uint8_t b = 1; b <= 24; ++b) Put(stream, b);
  Put(stream, 44000.5);
  Put(stream, std::uint8_t{1});
  // A marker behind the record: it reads back intact only if the reader also consumed digest bytes
  // 21 to 24.
  Put(stream, std::int32_t{0x5EED});
  stream.SetPosition(0);
  TUserNameAndPW record;
  ASSERT_TRUE(record.ReadFromStream(stream, 2));
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(record.GetDigest()[i], i + 1);
  EXPECT_EQ(record.GetValidUntil(), 44000.5);
  std::int32_t sentinel = 0;
  ASSERT_TRUE(stream.ReadValue(sentinel));
  EXPECT_EQ(sentinel, 0x5EED);

  // Each call spoils one field of an 11-byte record. The target starts out filled, so a partial
  // read would show as lost names or a changed digest.
  const auto damaged = [](std::int32_t names, std::int16_t nameLength, std::int32_t digestLength) {
    TKyMemoryStream s;
    Put(s, names);
    Put(s, nameLength);
    Put(s, 'a');
    Put(s, digestLength);
    s.SetPosition(0);
    TUserNameAndPW r = Protected();
    EXPECT_FALSE(r.ReadFromStream(s, 2));
    EXPECT_EQ(r.UserNames().size(), 2U);
    EXPECT_TRUE(r.DigestMatches(Sha1OfString("secret1")));
    s.SetPosition(0);
    EXPECT_FALSE(SkipUserNameAndPW(s, 2));
  };
  damaged(1000000000, 1, 0);
  damaged(-1, 1, 0);
  damaged(1, 5000, 0);
  // Name count and name are good here, so the refusal comes only at the digest length, after a
  // name has already been read.
  damaged(1, 1, 1 << 30);
}

TEST(CaseIdentificationTest, NamesPasswordsAndDates) {
  TUserNameAndPW record = Protected();
  EXPECT_TRUE(record.IsUserName("Admin"));
  EXPECT_FALSE(record.IsUserName("admin"));
  EXPECT_FALSE(record.HasNoPassword());
  record.SetPassword("");
  EXPECT_TRUE(record.HasNoPassword());
  const TDateTime now = 45100.75;
  EXPECT_TRUE(IdentificationDateValid(45100.0, now));  // valid until today
  EXPECT_TRUE(IdentificationDateValid(45101.0, now));
  // Whole days are compared: at 45100.75 a limit of 45100.0 still holds, while 45099.99 falls on
  // the day before and has expired.
  EXPECT_FALSE(IdentificationDateValid(45099.0, now));  // until yesterday
  EXPECT_FALSE(IdentificationDateValid(45099.99, now));
}

}  // namespace case_identification_test
}  // namespace ky
