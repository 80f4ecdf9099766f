/*
 * Computes SHA-1 digests and compares them. A context goes through Sha1Init, any number of
 * Sha1Update calls and one Sha1Final, in that order; Sha1OfString does all three for one text.
 * Input gathers in Block, and each full 64 bytes are folded into State by ProcessBlock. Sha1Final
 * zeroes the context, so it needs a new Sha1Init before further use.
 */
#include "foundation/Sha1.h"

#include <algorithm>
#include <cstring>

namespace ky {

namespace {

// n must lie in 1..31, since shifting a 32-bit value by 32 is undefined; the calls here use 1, 5
// and 30.
std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessBlock(std::uint32_t state[5], const std::uint8_t block[64]) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    // Reads big-endian words whatever the byte order of the host: 01 02 03 04 gives 0x01020304.
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t t = Rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;

  // The first 16 words of w are the input block itself, so they are cleared before the function
  // returns.
  volatile std::uint32_t* wipe = w;
  for (int i = 0; i < 80; ++i) wipe[i] = 0;
}

// A plain memset may be dropped by the optimiser when the memory is not read again.
void Wipe(void* p, std::size_t n) {
  volatile std::uint8_t* b = static_cast<volatile std::uint8_t*>(p);
  for (std::size_t i = 0; i < n; ++i) b[i] = 0;
}

}  // namespace

void Sha1Init(TSha1Context& context) {
  context.State[0] = 0x67452301u;
  context.State[1] = 0xEFCDAB89u;
  context.State[2] = 0x98BADCFEu;
  context.State[3] = 0x10325476u;
  context.State[4] = 0xC3D2E1F0u;
  context.BitCount = 0;
  std::memset(context.Block, 0, sizeof context.Block);
  context.BlockFill = 0;
}

void Sha1Update(TSha1Context& context, const void* bytes, std::size_t count) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
  context.BitCount += static_cast<std::uint64_t>(count) * 8u;
  // BlockFill is below 64 at the start of each pass, so n is at least 1 and the loop ends. With 60
  // bytes waiting and 10 new ones, 4 complete the block and 6 stay for later. A zero count never
  // touches bytes.
  while (count > 0) {
    const std::size_t n = std::min<std::size_t>(64 - context.BlockFill, count);
    std::memcpy(context.Block + context.BlockFill, p, n);
    context.BlockFill += static_cast<std::uint32_t>(n);
    p += n;
    count -= n;
    if (context.BlockFill == 64) {
      ProcessBlock(context.State, context.Block);
      context.BlockFill = 0;
    }
  }
}

TSha1Digest Sha1Final(TSha1Context& context) {
  const std::uint64_t bits = context.BitCount;
  // Sha1Update leaves BlockFill below 64, so the marker byte has room. The length takes bytes
  // 56..63: 55 waiting bytes become 56 and fit this block, 56 become 57 and need a further one.
  context.Block[context.BlockFill++] = 0x80;
  if (context.BlockFill > 56) {
    std::memset(context.Block + context.BlockFill, 0, 64 - context.BlockFill);
    ProcessBlock(context.State, context.Block);
    context.BlockFill = 0;
  }
  std::memset(context.Block + context.BlockFill, 0, 56 - context.BlockFill);
  for (int i = 0; i < 8; ++i) context.Block[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  ProcessBlock(context.State, context.Block);

  TSha1Digest digest{};
  for (int i = 0; i < 5; ++i) {
    digest[4 * i] = static_cast<std::uint8_t>(context.State[i] >> 24);
    digest[4 * i + 1] = static_cast<std::uint8_t>(context.State[i] >> 16);
    digest[4 * i + 2] = static_cast<std::uint8_t>(context.State[i] >> 8);
    digest[4 * i + 3] = static_cast<std::uint8_t>(context.State[i]);
  }
  Wipe(&context, sizeof context);
  return digest;
}

TSha1Digest Sha1OfString(std::string_view text) {
  TSha1Context context;
  Sha1Init(context);
  Sha1Update(context, text.data(), text.size());
  return Sha1Final(context);
}

bool Sha1Equal(const TSha1Digest& a, const TSha1Digest& b) {
  std::uint8_t diff = 0;
  // Differences are collected by OR, without an early exit.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return diff == 0;
}

void Sha1ClearDigest(TSha1Digest& digest) { digest.fill(0); }

bool Sha1IsEmptyDigest(const TSha1Digest& digest) {
  std::uint8_t any = 0;
  for (std::uint8_t b : digest) any |= b;
  return any == 0;
}

}  // namespace ky
