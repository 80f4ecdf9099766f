// The small services every part of the transient-stability engine shares: the engine's
// time (microseconds within the minute, then minutes), the d-q axis transforms of the
// machines, a few numeric helpers, and a bounded little-endian reader for the engine's
// input stream that refuses every count or length the remaining bytes cannot hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Complex.h"

namespace ky {

class TKyStream;

// Engine time. Normalised form: 0 <= Micros < 60000000.
struct TTxTime {
  std::int32_t Micros = 0;
  std::int32_t Minutes = 0;
};

inline constexpr std::int64_t TxMicrosPerMinute = 60000000;

// Moves whole minutes out of the microsecond part (a negative part borrows minutes);
// returns the microseconds moved (clamped to 32 bits).
std::int32_t TimeNormalize(TTxTime& time);
TTxTime TimeAddMicros(const TTxTime& time, std::int32_t micros);
TTxTime TimeSubtractMicros(const TTxTime& time, std::int32_t micros);
TTxTime TimeAdd(const TTxTime& a, const TTxTime& b);
TTxTime TimeSub(const TTxTime& a, const TTxTime& b);
TTxTime TimeAddSecondsMicros(const TTxTime& time, std::int32_t seconds, std::int32_t micros);
// a - b in microseconds when the minute parts differ by less than 60 (minutes := 0);
// otherwise the microsecond difference alone, the minute difference in minutes.
std::int32_t TimeDiffMicros(const TTxTime& a, const TTxTime& b, std::int32_t& minutes);
double TimeDiffSeconds(const TTxTime& a, const TTxTime& b);
// a - b in microseconds; overflow when the minute parts differ by 36 or more.
std::int32_t TimeDiffMicrosChecked(const TTxTime& a, const TTxTime& b, bool& overflow);
int TimeCompare(const TTxTime& a, const TTxTime& b);
// minutes := Trunc(seconds) div 60; micros := seconds left, rounded half to even.
void SecondsToMinuteMicros(TTxTime& time, double seconds);
TTxTime TimeFromSeconds(double seconds);
// Micros / 1e6 plus 60 x Minutes when Minutes > 0.
double TimeToSeconds(const TTxTime& time);
inline void TimeClear(TTxTime& time) { time = TTxTime{}; }
inline bool TimeIsZero(const TTxTime& time) { return time.Micros == 0 && time.Minutes == 0; }
TTxTime TimeMultiply(const TTxTime& time, std::int16_t n);
// Whole periods in the span (0 for a zero or negative period).
std::int32_t TimeWholePeriods(const TTxTime& span, const TTxTime& period);

inline bool operator==(const TTxTime& a, const TTxTime& b) { return TimeCompare(a, b) == 0; }
inline bool operator<(const TTxTime& a, const TTxTime& b) { return TimeCompare(a, b) < 0; }
inline bool operator<=(const TTxTime& a, const TTxTime& b) { return TimeCompare(a, b) <= 0; }

// d and q of z for the rotor angle whose unit phasor is u = (cos delta, sin delta).
// Inline: the machines call them in every network solution.
inline void NetworkToMachineAxes(const TComplex& u, const TComplex& z, double& d, double& q) {
  d = -u.Re * z.Im + u.Im * z.Re;
  q = u.Re * z.Re + u.Im * z.Im;
}
inline TComplex MachineAxesToNetwork(const TComplex& u, double d, double q) {
  return TComplex{u.Re * q + u.Im * d, -u.Re * d + u.Im * q};
}

// The text without the spaces at either end (tabs stay).
std::string Trimmed(const std::string& s);

// Roots of c2 x^2 + c1 x + c0 (c2 non-zero). Two real roots when the discriminant is
// positive; otherwise complex := true with r1 the real and r2 the imaginary part.
void SolveQuadratic(double& r1, double& r2, bool& complex, double c2, double c1, double c0);
// The angle in [0, pi/2] whose cosine is |x| (pi/2 for 0, 0 for |x| >= 1).
double ArcCosAbs(double x);
// max at or above max (status 1), else min at or below min (status 2), else value (0).
double ClampWithStatus(std::uint8_t& status, double value, double min, double max);
// The largest absolute real or imaginary part of the 1-based items of v (index 0 unused)
// and the index of its item; 0 and index 0 for an empty vector.
double MaxComponent(const std::vector<TComplex>& v, int& index);

// Reader of the engine's little-endian streams. The first short read or refused length
// sets Failed; every later read answers 0 and reads nothing, so a record reader can read
// its whole layout and check once.
class TTxReader {
 public:
  explicit TTxReader(TKyStream& stream) : stream_(stream) {}

  bool Failed() const { return failed_; }
  bool Ok() const { return !failed_; }
  // The first failure: what was read and where.
  const std::string& FailureText() const { return failure_; }
  void Fail(const std::string& what);
  // Clears a failure and continues at the position (resynchronising after a record).
  void ResetTo(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Left() const;
  TKyStream& Stream() { return stream_; }

  std::uint8_t Byte(const char* what);
  std::int16_t I16(const char* what);
  std::uint16_t U16(const char* what);
  std::int32_t I32(const char* what);
  float Single(const char* what);
  // A code or switch the stream stores as a single (0 or 1, a feedback source), rounded to
  // the nearest whole number; a value no whole number of 32 bits holds (not finite, or past
  // +-2^31) fails the read naming the field and answers 0.
  std::int32_t SingleCode(const char* what);
  double Double(const char* what);
  TTxTime Time(const char* what);
  // 8-bit text behind a uint16 (or int16) length.
  std::string Text16(const char* what);
  // UTF-8 text behind an int32 byte length.
  std::string TextUtf8(const char* what);
  // Skips n bytes; fails when fewer are left.
  void Skip(std::int64_t n, const char* what);
  // Fails unless count records of at least minBytes each can still follow.
  bool CountFits(std::int64_t count, std::int64_t minBytes, const char* what);

 private:
  bool Take(void* buffer, std::size_t n, const char* what);
  template <class T>
  T Value(const char* what);

  TKyStream& stream_;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace ky
