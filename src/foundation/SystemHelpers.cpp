/*
 * Gathers small services over state kept at file scope: two function pointers set through setters
 * and a processor flag word filled on first use. The bus search goes through the bus-number
 * pointer and finds nothing until it is set, while the cubic solver merely stays silent without a
 * log. The build-date reader walks a program file from header to section table to resource
 * directory, each step bounds-checked by one shared read helper. The chain functions keep the
 * caller's tail pointer current, and the caller owns the nodes until they are removed.
 */
#include "foundation/SystemHelpers.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <numbers>

#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"

namespace ky {

namespace {
TKyMessageLogFunction gSystemHelpersMessageLog = nullptr;
TKyBusNumberFunction gBusNumber = nullptr;

// Assembles the value byte by byte, so neither host byte order nor alignment matters. Each byte is
// widened before its shift because a top byte of 0x80 or more would not fit a signed int shifted
// by 24.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool ReadAt(TKyStream& s, std::int64_t offset, void* buffer, std::size_t count) {
  // Rejects a block reaching past the end before the position moves: 64 bytes at offset 0 of a
  // 63-byte file give false.
  if (offset < 0 || offset + static_cast<std::int64_t>(count) > s.Size()) return false;
  s.SetPosition(offset);
  return s.ReadExact(buffer, count);
}

std::uint32_t DetectProcessorFlags() noexcept {
  std::uint32_t flags = 0;
#if defined(__x86_64__) || defined(__i386__)
  // Needed when the first query comes during static initialisation, before the runtime has filled
  // in its processor data. On other architectures the block drops out and the flags stay 0.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse")) flags |= kProcessorSSE;
  if (__builtin_cpu_supports("sse2")) flags |= kProcessorSSE2;
  if (__builtin_cpu_supports("sse3")) flags |= kProcessorSSE3;
#endif
  return flags;
}

// The real cube root: Exp(Ln(abs(x)) / 3) with the sign of x, 0 for 0.
long double CubeRoot(long double X) {
  if (X == 0.0L) return 0.0L;
  // The logarithm needs a positive argument, so the magnitude goes in and the sign is put back
  // afterwards: -8 gives -2.
  const long double r = std::exp(std::log(std::fabs(X)) / 3.0L);
  return X < 0.0L ? -r : r;
}
}  // namespace

void SetSystemHelpersMessageLog(TKyMessageLogFunction Function) noexcept { gSystemHelpersMessageLog = Function; }
void SetBusNumberFunction(TKyBusNumberFunction Function) noexcept { gBusNumber = Function; }
TKyBusNumberFunction GetBusNumberFunction() noexcept { return gBusNumber; }

// ---------------------------------------------------------------------------------------
// Build date

std::optional<TDateTime> GetFileBuildDate(const std::string& FileName) {
  TKyFileStream file;
  if (!file.Open(FileName, TKyFileStream::TMode::Read)) return std::nullopt;

  std::uint8_t dos[64];
  if (!ReadAt(file, 0, dos, sizeof dos)) return std::nullopt;
  // The DOS header keeps the offset of the PE header in its last four bytes. Widening the unsigned
  // value to 64 bits keeps large offsets positive for the range check.
  const std::int64_t peOffset = Le32(dos + 60);

  std::uint8_t pe[4 + 20];
  if (!ReadAt(file, peOffset, pe, sizeof pe) || std::memcmp(pe, "PE\0\0", 4) != 0) return std::nullopt;
  const std::uint8_t* fileHeader = pe + 4;
  const unsigned sectionCount = Le16(fileHeader + 2);
  const unsigned optionalHeaderSize = Le16(fileHeader + 16);

  // The section table starts right after the optional header, whose size differs between 32-bit
  // and 64-bit programs and so is taken from the file header. Each table entry is 40 bytes.
  std::int64_t at = peOffset + static_cast<std::int64_t>(sizeof pe) + optionalHeaderSize;
  for (unsigned k = 0; k < sectionCount; ++k, at += 40) {
    std::uint8_t section[40];
    if (!ReadAt(file, at, section, sizeof section)) return std::nullopt;
    // Section names fill eight bytes padded with zeros, so comparing all eight keeps a longer name
    // such as ".rsrc1" from matching.
    if (std::memcmp(section, ".rsrc\0\0\0", 8) != 0) continue;
    std::uint8_t dir[16];
    if (!ReadAt(file, Le32(section + 20), dir, sizeof dir)) return std::nullopt;
    // The high word is the date and the low word the time. For example 0x58676DAF splits into
    // 0x5867, which is 44 years after 1980, month 3, day 7, and 0x6DAF, which is 13:45:30.
    const std::uint32_t stamp = Le32(dir + 4);
    const unsigned date = stamp >> 16;
    const unsigned time = stamp & 0xFFFFu;
    const auto day = TryEncodeDate(1980 + static_cast<int>(date >> 9), static_cast<int>((date >> 5) & 15u),
                                   static_cast<int>(date & 31u));
    const unsigned hour = time >> 11;
    const unsigned minute = (time >> 5) & 63u;
    const unsigned second = (time & 31u) * 2;
    // The bit fields can hold more than a clock allows: five bits of double seconds reach 62 and
    // six bits of minutes reach 63. Such stamps give no date instead of rolling over.
    if (!day || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // A whole TDateTime unit is one day, so the time is added as a fraction: 13:45:30 is 49530 /
    // 86400, about 0.573.
    return *day + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  }
  return std::nullopt;
}

std::string GetBuildDateText() {
  // __DATE__ is "Mmm dd yyyy" (the day blank-padded).
  static constexpr char kBuilt[] = __DATE__;
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (int m = 0; m < 12; ++m)
    if (std::strncmp(kBuilt, kMonths[m], 3) == 0) month = m;
  // For "Mar  7 2024" the blank counts as no tens and the result is 7; for "Mar 17 2024" it is 10
  // + 7.
  const int day = (kBuilt[4] == ' ' ? 0 : (kBuilt[4] - '0') * 10) + (kBuilt[5] - '0');
  const std::string year(kBuilt + 7, 4);
  return LocaleFormatSettings().LongMonthNames[month] + " " + std::to_string(day) + ", " + year;
}

// ---------------------------------------------------------------------------------------
// Processor features

std::uint32_t& ProcessorFlags() noexcept {
  // Detection runs once, when the static is initialised. The reference is writable, so a bit that
  // a caller clears stays cleared for later callers.
  static std::uint32_t flags = DetectProcessorFlags();
  return flags;
}

// ---------------------------------------------------------------------------------------
// Cubic equation

TCubicRoots SolveCubic(long double D, long double C, long double B, long double A) {
  TCubicRoots r;
  if (A == 0.0L) {
    if (gSystemHelpersMessageLog) gSystemHelpersMessageLog("Solvecubic divide by zero - u set to 1.0");
    r.X1 = 1.0L;  // the caller's fallback; Solved stays false
    return r;
  }
  constexpr long double kPi = std::numbers::pi_v<long double>;
  const long double f = C / A;
  const long double g = B / A;
  // Substituting x = y - shift removes the square term and leaves y^3 + p y + q = 0. The sign of s
  // then picks the method. For x^3 - 6x^2 + 11x - 6 this gives p = -1, q = 0, s = -1/27 and shift
  // = -2, so the trigonometric part below is used.
  const long double p = f - g * g / 3.0L;
  const long double q = g * g * g / 13.5L - f * g / 3.0L + D / A;
  const long double s = (p / 3.0L) * (p / 3.0L) * (p / 3.0L) + (q / 2.0L) * (q / 2.0L);
  const long double shift = B / (3.0L * A);
  r.Solved = true;

  if (s >= 0.0L) {
    // One real root and a complex pair whose real part goes to X2 and X3.
    const long double u = CubeRoot(-q / 2.0L + std::sqrt(s));
    const long double v = CubeRoot(-q / 2.0L - std::sqrt(s));
    r.X1 = u + v - shift;
    r.X2 = -(u + v) / 2.0L - shift;
    r.X3 = r.X2;
    r.OneRealRoot = true;
    return r;
  }

  // A negative s requires a negative p, so m is above zero and the division for k is defined.
  const long double m = std::fabs(p);
  const long double k = -(q / 2.0L) / std::sqrt(m * m * m / 27.0L);
  // Rounding can push k * k slightly above 1; the clamp keeps the square root from becoming NaN.
  const long double rr = std::sqrt(std::fmax(0.0L, 1.0L - k * k));
  long double phi;
  if (k != 0.0L)
    phi = std::atan(rr / k);
  else
    phi = rr > 0.0L ? kPi / 2.0L : 3.0L * kPi / 2.0L;
  // The arctangent is negative when k is, and adding pi moves the angle into the range of the
  // arccosine of k. In the example above phi is pi / 2 and the three roots come out as 3, 2 and 1.
  if (phi < 0.0L) phi += kPi;
  const long double t = std::sqrt(m / 3.0L);
  r.X1 = 2.0L * t * std::cos(phi / 3.0L) - shift;
  r.X2 = -2.0L * t * std::cos((phi + kPi) / 3.0L) - shift;
  r.X3 = -2.0L * t * std::cos((phi - kPi) / 3.0L) - shift;

  // X1 becomes the root of smallest magnitude, a positive one below 1.5 preferred.
  if (r.X1 > r.X2) std::swap(r.X1, r.X2);
  if (r.X1 > r.X3) std::swap(r.X1, r.X3);
  if (r.X2 > r.X3) std::swap(r.X2, r.X3);
  if (std::fabs(r.X1) > std::fabs(r.X3)) std::swap(r.X1, r.X3);
  if (r.X1 < 0.0L && r.X3 > 0.0L && r.X3 < 1.5L) std::swap(r.X1, r.X3);
  return r;
}

// ---------------------------------------------------------------------------------------
// Bus table search

int FindBusIndexByNumber(int Number, int Count, TBus* const* Buses, bool InsertPos) {
  // Number 0 is never looked up. A search that cannot run answers like an empty table: position 1
  // for insertion, otherwise 0.
  if (Count <= 0 || Number == 0 || !Buses || !gBusNumber) return InsertPos ? 1 : 0;
  // These two tests settle numbers outside the table, so the loop can rely on the last bus being
  // at or above Number.
  if (Number > gBusNumber(Buses[Count - 1])) return InsertPos ? Count + 1 : 0;
  if (Number < gBusNumber(Buses[0])) return InsertPos ? 1 : 0;
  int lo = 0;  // first position whose number is not below Number
  int hi = Count - 1;
  // Halves the range until lo is the first bus not below Number, which among equal numbers is the
  // first one. With buses 10, 20, 30 and Number 25, mid is 1, lo becomes 2, and the insertion
  // position is 3.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (gBusNumber(Buses[mid]) < Number)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (gBusNumber(Buses[lo]) == Number) return lo + 1;
  return InsertPos ? lo + 1 : 0;
}

TBus* FindBusByNumber(int Number, int Count, TBus* const* Buses) {
  const int i = FindBusIndexByNumber(Number, Count, Buses, false);
  return i == 0 ? nullptr : Buses[i - 1];
}

// ---------------------------------------------------------------------------------------
// Chain of integers

TChainNode* AppendChainNode(std::int32_t Value, TChainNode*& Tail) {
  // When allocation fails, the function returns before Tail or any link is touched, so the chain
  // stays as it was.
  auto* node = new (std::nothrow) TChainNode;
  if (!node) return nullptr;
  node->Value = Value;
  node->Prev = Tail;
  // Tail must be the true last node, since its Next is overwritten. A null Tail starts a new
  // chain.
  if (Tail) Tail->Next = node;
  Tail = node;
  return node;
}

// Only Tail is kept up to date. A caller that holds the first node must move its own pointer on
// before removing that node, and one that walks the chain must fetch the neighbour first. Removing
// the sole node leaves Tail null.
TChainNode* RemoveChainNode(TChainNode* Node, TChainNode*& Tail) {
  if (!Node) return nullptr;
  if (Node->Next) {
    Node->Next->Prev = Node->Prev;
  } else if (Node == Tail) {
    Tail = Node->Prev;
    if (Tail) Tail->Next = nullptr;
  }
  if (Node->Prev) Node->Prev->Next = Node->Next;
  delete Node;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Texts

std::string RemoveDoubleQuoteChars(const std::string& Source) {
  std::string target;
  target.reserve(Source.size());
  for (char c : Source)
    if (c != '"') target += c;
  return target;
}

std::string UserDataFolder() {
  // A relative XDG_DATA_HOME is ignored and HOME is tried next. The folder is only named here, not
  // created.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && std::filesystem::path(data).is_absolute()) return data;
  if (const char* home = std::getenv("HOME"); home && *home) return (std::filesystem::path(home) / ".local" / "share").string();
  return {};
}

}  // namespace ky
