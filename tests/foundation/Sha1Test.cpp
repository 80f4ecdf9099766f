/*
 * Checks SHA-1 against known digests, both in one call and fed in pieces, and then the helpers
 * that compare, clear and test a digest. The piecewise path needs Sha1Init first, then the
 * Sha1Update calls in message order, then Sha1Final, which also clears the context.
 */
#include "foundation/Sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace ky;

namespace sha1_test {

// Writes the high half of each byte first, in lowercase, to match the form of the reference
// digests.
std::string Hex(const TSha1Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : d) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}


TEST(Sha1, StandardVectorsAndPaddingBoundaries) {
  struct Case {
    std::string text;
    const char* hex;
  };
  // Lengths 119 and 120 repeat the 55 and 56 boundary one 64-byte block later.
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      // 55 bytes fit one final block with the length; 56 need a second one.
      {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
      {std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
      {std::string(63, 'x'), "0ddc4e0cccd9a12850deb5abb0853a4425559fec"},
      {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
      {std::string(119, 'x'), "4300320394f7ee239bcdce7d3b8bcee173a0cd5c"},
      {std::string(120, 'x'), "ceb2821639c4b6dcb10bce0e522ca2e608ce056d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Sha1OfString(c.text)), c.hex) << "length " << c.text.size();
  }
}

TEST(Sha1, MillionAsInUnevenPiecesMatchTheStandard) {
  // Pieces of 1..127 bytes cross the block boundary at every offset.
  const std::string a(127, 'a');
  TSha1Context context;
  Sha1Init(context);
  std::size_t done = 0;
  // The piece size runs from 1 to 127 and then starts again at 1. The minimum below trims the last
  // piece so that the total is exactly 1000000.
  for (std::size_t piece = 1; done < 1000000; piece = piece % 127 + 1) {
    const std::size_t n = std::min(piece, 1000000 - done);
    Sha1Update(context, a.data(), n);
    done += n;
  }
  EXPECT_EQ(Hex(Sha1Final(context)), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

  // The context is wiped once the digest is out.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&context);
  // A wiped context no longer holds the starting state, so it needs Sha1Init before the next
  // message.
  for (std::size_t i = 0; i < sizeof context; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(Sha1, EmptyClearedAndEqualDigests) {
  TSha1Digest d = Sha1OfString("secret");
  EXPECT_FALSE(Sha1IsEmptyDigest(d));
  EXPECT_FALSE(Sha1IsEmptyDigest(Sha1OfString("")));  // the empty text has a digest too
  EXPECT_TRUE(Sha1Equal(d, Sha1OfString("secret")));
  EXPECT_FALSE(Sha1Equal(d, Sha1OfString("Secret")));

  TSha1Digest last = d;
  last[19] ^= 1;  // differs only in the last byte
  EXPECT_FALSE(Sha1Equal(d, last));

  Sha1ClearDigest(d);
  EXPECT_TRUE(Sha1IsEmptyDigest(d));
  // A value-initialised digest counts as empty, just like a cleared one.
  EXPECT_TRUE(Sha1IsEmptyDigest(TSha1Digest{}));
}
}  // namespace sha1_test
