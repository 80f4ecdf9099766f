// SHA-1 digests of byte texts. Case passwords are kept only as their digest (the case
// file stores the 20 bytes); neither a password nor its digest is ever written to a
// log or shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ky {

// The five 32-bit result words, big-endian. All zeros means "never set".
using TSha1Digest = std::array<std::uint8_t, 20>;

// State of one running computation; wiped when the digest is produced.
struct TSha1Context {
  std::uint32_t State[5];
  std::uint64_t BitCount;
  std::uint8_t Block[64];
  std::uint32_t BlockFill;
};

void Sha1Init(TSha1Context& context);
void Sha1Update(TSha1Context& context, const void* bytes, std::size_t count);
// Adds the padding and the bit length, returns the digest and wipes the context.
TSha1Digest Sha1Final(TSha1Context& context);

// Digest of the bytes of Text (no terminator, no length prefix).
TSha1Digest Sha1OfString(std::string_view text);

// Compares all 20 bytes (in time independent of where they differ).
bool Sha1Equal(const TSha1Digest& a, const TSha1Digest& b);
void Sha1ClearDigest(TSha1Digest& digest);
bool Sha1IsEmptyDigest(const TSha1Digest& digest);

}  // namespace ky
