#include "stability/engine/EngineHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "foundation/KyStream.h"
#include "foundation/NumericHelpers.h"

namespace ky {

namespace {

std::int32_t Clamp32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Floor division of micros by a minute.
std::int64_t WholeMinutes(std::int64_t micros) {
  std::int64_t m = micros / TxMicrosPerMinute;
  if (micros % TxMicrosPerMinute < 0) --m;
  return m;
}

TTxTime FromTotal(std::int64_t minutes, std::int64_t micros) {
  const std::int64_t m = WholeMinutes(micros);
  TTxTime t;
  t.Micros = static_cast<std::int32_t>(micros - m * TxMicrosPerMinute);
  t.Minutes = Clamp32(minutes + m);
  return t;
}

std::int64_t TotalMicros(const TTxTime& t) {
  return static_cast<std::int64_t>(t.Minutes) * TxMicrosPerMinute + t.Micros;
}

}  // namespace

std::int32_t TimeNormalize(TTxTime& time) {
  const std::int64_t m = WholeMinutes(time.Micros);
  time = FromTotal(time.Minutes, time.Micros);
  return Clamp32(m * TxMicrosPerMinute);
}

TTxTime TimeAddMicros(const TTxTime& time, std::int32_t micros) {
  return FromTotal(time.Minutes, static_cast<std::int64_t>(time.Micros) + micros);
}

TTxTime TimeSubtractMicros(const TTxTime& time, std::int32_t micros) {
  return FromTotal(time.Minutes, static_cast<std::int64_t>(time.Micros) - micros);
}

TTxTime TimeAdd(const TTxTime& a, const TTxTime& b) {
  return FromTotal(static_cast<std::int64_t>(a.Minutes) + b.Minutes, static_cast<std::int64_t>(a.Micros) + b.Micros);
}

TTxTime TimeSub(const TTxTime& a, const TTxTime& b) {
  return FromTotal(static_cast<std::int64_t>(a.Minutes) - b.Minutes, static_cast<std::int64_t>(a.Micros) - b.Micros);
}

TTxTime TimeAddSecondsMicros(const TTxTime& time, std::int32_t seconds, std::int32_t micros) {
  const std::int64_t minutes = seconds / 60;
  const std::int64_t rest = seconds - minutes * 60;
  return FromTotal(time.Minutes + minutes, time.Micros + rest * 1000000 + micros);
}

std::int32_t TimeDiffMicros(const TTxTime& a, const TTxTime& b, std::int32_t& minutes) {
  const std::int64_t dm = static_cast<std::int64_t>(a.Minutes) - b.Minutes;
  if (dm > -60 && dm < 60) {
    minutes = 0;
    return Clamp32(dm * TxMicrosPerMinute + a.Micros - b.Micros);
  }
  minutes = Clamp32(dm);
  return a.Micros - b.Micros;
}

double TimeDiffSeconds(const TTxTime& a, const TTxTime& b) {
  return (static_cast<double>(a.Minutes) - b.Minutes) * 60.0 + (static_cast<double>(a.Micros) - b.Micros) / 1e6;
}

std::int32_t TimeDiffMicrosChecked(const TTxTime& a, const TTxTime& b, bool& overflow) {
  const std::int64_t dm = static_cast<std::int64_t>(a.Minutes) - b.Minutes;
  overflow = dm >= 36 || dm <= -36;
  if (overflow) return 0;
  return static_cast<std::int32_t>(dm * TxMicrosPerMinute + a.Micros - b.Micros);
}

int TimeCompare(const TTxTime& a, const TTxTime& b) {
  if (a.Minutes != b.Minutes) return a.Minutes < b.Minutes ? -1 : 1;
  if (a.Micros != b.Micros) return a.Micros < b.Micros ? -1 : 1;
  return 0;
}

void SecondsToMinuteMicros(TTxTime& time, double seconds) {
  if (!std::isfinite(seconds)) {
    time = TTxTime{};
    return;
  }
  const double whole = std::trunc(seconds);
  const double minutes = std::trunc(whole / 60.0);
  // Beyond the minutes a time holds, the time saturates (a cast would be undefined).
  if (minutes > static_cast<double>(INT32_MAX)) {
    time = TTxTime{static_cast<std::int32_t>(TxMicrosPerMinute - 1), INT32_MAX};
    return;
  }
  if (minutes < static_cast<double>(INT32_MIN)) {
    time = TTxTime{0, INT32_MIN};
    return;
  }
  const double micros = std::nearbyint((seconds - 60.0 * minutes) * 1e6);
  time = FromTotal(static_cast<std::int64_t>(minutes), static_cast<std::int64_t>(micros));
}

TTxTime TimeFromSeconds(double seconds) {
  TTxTime t;
  SecondsToMinuteMicros(t, seconds);
  return t;
}

double TimeToSeconds(const TTxTime& time) {
  double s = time.Micros / 1e6;
  if (time.Minutes > 0) s += 60.0 * time.Minutes;
  return s;
}

TTxTime TimeMultiply(const TTxTime& time, std::int16_t n) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(TotalMicros(time), static_cast<std::int64_t>(n), &product))
    product = (TotalMicros(time) < 0) != (n < 0) ? std::numeric_limits<std::int64_t>::min() / 2
                                                 : std::numeric_limits<std::int64_t>::max() / 2;
  return FromTotal(0, product);
}

std::int32_t TimeWholePeriods(const TTxTime& span, const TTxTime& period) {
  const std::int64_t p = TotalMicros(period);
  if (p <= 0) return 0;
  return Clamp32(TotalMicros(span) / p);
}

std::string Trimmed(const std::string& s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

void SolveQuadratic(double& r1, double& r2, bool& complex, double c2, double c1, double c0) {
  const double d = c1 * c1 - 4.0 * c2 * c0;
  if (d > 0.0) {
    complex = false;
    r1 = (std::sqrt(d) - c1) / (2.0 * c2);
    r2 = (-c1 - std::sqrt(d)) / (2.0 * c2);
  } else {
    complex = true;
    r1 = -c1 / (2.0 * c2);
    r2 = std::sqrt(-d) / (2.0 * c2);
  }
}

double ArcCosAbs(double x) {
  if (x == 0.0) return 1.5707963267948966;
  if (std::fabs(x) >= 1.0 || std::isnan(x)) return 0.0;
  return std::atan(std::sqrt(1.0 / (x * x) - 1.0));
}

double ClampWithStatus(std::uint8_t& status, double value, double min, double max) {
  int flag = 0;
  const double v = ClampWithFlag(flag, value, min, max);
  status = static_cast<std::uint8_t>(flag);
  return v;
}

double MaxComponent(const std::vector<TComplex>& v, int& index) {
  index = 0;
  double best = 0.0;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const double m = std::fmax(std::fabs(v[i].Re), std::fabs(v[i].Im));
    if (index == 0 || m > best) {
      best = m;
      index = static_cast<int>(i);
    }
  }
  return best;
}

void TTxReader::Fail(const std::string& what) {
  if (failed_) return;
  failed_ = true;
  failure_ = what + " at byte " + std::to_string(stream_.Position());
}

void TTxReader::ResetTo(std::int64_t position) {
  failed_ = false;
  failure_.clear();
  stream_.SetPosition(position);
}

std::int64_t TTxReader::Position() const { return stream_.Position(); }
std::int64_t TTxReader::Left() const { return stream_.Remaining(); }

bool TTxReader::Take(void* buffer, std::size_t n, const char* what) {
  if (failed_) {
    std::memset(buffer, 0, n);
    return false;
  }
  if (!stream_.ReadExact(buffer, n)) {
    std::memset(buffer, 0, n);
    Fail(std::string("the stream ends inside ") + what);
    return false;
  }
  return true;
}

template <class T>
T TTxReader::Value(const char* what) {
  T v;
  Take(&v, sizeof(T), what);
  return v;
}

std::uint8_t TTxReader::Byte(const char* what) { return Value<std::uint8_t>(what); }
std::int16_t TTxReader::I16(const char* what) { return Value<std::int16_t>(what); }
std::uint16_t TTxReader::U16(const char* what) { return Value<std::uint16_t>(what); }
std::int32_t TTxReader::I32(const char* what) { return Value<std::int32_t>(what); }
float TTxReader::Single(const char* what) { return Value<float>(what); }
double TTxReader::Double(const char* what) { return Value<double>(what); }

std::int32_t TTxReader::SingleCode(const char* what) {
  const float v = Single(what);
  if (failed_) return 0;
  const double rounded = std::nearbyint(static_cast<double>(v));
  if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0) {
    std::ostringstream text;
    text << what << " holds " << v << ", which is no code";
    Fail(text.str());
    return 0;
  }
  return static_cast<std::int32_t>(rounded);
}

TTxTime TTxReader::Time(const char* what) {
  TTxTime t;
  t.Micros = I32(what);
  t.Minutes = I32(what);
  TimeNormalize(t);
  return t;
}

std::string TTxReader::Text16(const char* what) {
  const std::uint16_t n = U16(what);
  if (failed_ || n == 0) return {};
  if (n > Left()) {
    Fail(std::string("the length of ") + what + " exceeds the stream");
    return {};
  }
  std::string s(n, '\0');
  Take(s.data(), n, what);
  return s;
}

std::string TTxReader::TextUtf8(const char* what) {
  const std::int32_t n = I32(what);
  if (failed_ || n == 0) return {};
  if (n < 0 || n > Left()) {
    Fail(std::string("the length of ") + what + " is out of range");
    return {};
  }
  std::string s(static_cast<std::size_t>(n), '\0');
  Take(s.data(), static_cast<std::size_t>(n), what);
  return s;
}

void TTxReader::Skip(std::int64_t n, const char* what) {
  if (failed_) return;
  if (n < 0 || n > Left()) {
    Fail(std::string("the size of ") + what + " exceeds the stream");
    return;
  }
  stream_.SetPosition(stream_.Position() + n);
}

bool TTxReader::CountFits(std::int64_t count, std::int64_t minBytes, const char* what) {
  if (failed_) return false;
  if (count < 0 || (minBytes > 0 && count > Left() / minBytes)) {
    Fail(std::string("the count of ") + what + " (" + std::to_string(count) + ") exceeds the stream");
    return false;
  }
  return true;
}

}  // namespace ky
