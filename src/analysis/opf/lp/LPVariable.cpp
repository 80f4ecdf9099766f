// LP variables: positions, costs, limits and the stream record. The field protocol and the
// SUBDATA block are in LPVariableFields.cpp.
//
// The variable record of stream version V:
//   name (16-bit length and bytes); byte eligible; double value; int32 breakpoint index;
//   byte at breakpoint; int32 segment count and per segment double cost, double minimum,
//   double maximum, byte flags (1 artificial, 2 lower side); byte flags (1 the variable has
//   an element, 2 it has a master or slaves, the latter only for V > 4); byte kind;
//   V > 5: byte element code;
//   V > 0: int32 index, single start value, single offset, int32 basis position, int32
//   nonbasic position, byte can move up, byte can move down, double reduced cost up,
//   double reduced cost down;
//   flag 1: byte key code, then by the key layout of the code: int32 first (layouts 1, 3,
//   4), int32 second (layout 4), the text (layouts 2, 3, 4; 16-bit length and bytes);
//   flag 2: int32 master index (-1 when none), int32 slave count, one int32 per slave.
#include "analysis/opf/lp/LPVariable.h"

#include <algorithm>
#include <cmath>

#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/opf/lp/LPVariables.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementRecordReader.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kLPVariableLogSection = "LPBasic";
// Bytes a segment takes in a record.
constexpr std::int64_t kSegmentBytes = 25;

int Sign(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// The layouts decide which key parts a record holds: 0 none, 1 the first number, 2 the text, 3 the
// first number and the text, 4 both numbers and the text. Code 81 moves from layout 3 to 4 at
// version 7, so writer and reader must pass the version of the stream; a different one would shift
// all that follows by four bytes.
int KyLPKeyLayout(int code, int version) {
  if (code == 81 && version >= 7) return 4;
  if (code == 0 || code == 6 || code == 7 || code == 8 || code >= 160) return 0;
  if (code == 1 || code == 9 || (code >= 10 && code <= 40)) return 1;
  if (code == 2 || code == 4 || (code >= 41 && code <= 80)) return 2;
  if (code == 5 || code == 81 || code == 82 || code == 83 || (code >= 85 && code <= 119)) return 3;
  return 4;  // 3, 84, 120..159
}

// ---------------------------------------------------------------------------------------
// Life

TLPVariable::TLPVariable(TLPVariables* owner, std::uint8_t kind, std::uint8_t code,
                         TKyObject* element, int index, double value)
    : owner_(owner), index_(index), kind_(kind), elementCode_(code), element_(element) {
  // The qualified name calls this class's SetValue, whatever a derived class defines, as the
  // derived part does not exist yet.
  TLPVariable::SetValue(value);
}

TLPVariable::~TLPVariable() = default;

// ---------------------------------------------------------------------------------------
// Keys

std::unique_ptr<TLPVariableKey> TLPVariable::CreateKey(TLPVariableKeyList& /*list*/,
                                                       int /*index*/) const {
  // A plain variable offers no key, so a caller must expect null here.
  return nullptr;
}

// The base finds nothing, but it still clears subElement so that no former pointer stays with the
// caller.
TKyObject* TLPVariable::FindKeyedObject(IKyObjectDataModel* /*model*/, int /*code*/,
                                        int /*first*/, int /*second*/,
                                        const std::string& /*text*/,
                                        TKyObject*& subElement) const {
  subElement = nullptr;
  return nullptr;
}

void TLPVariable::GetKey(int& code, int& first, int& second, std::string& text) const {
  code = 0;
  first = 0;
  second = 0;
  text.clear();
}

// Compares kind, code, first, second and text in that order; the first difference decides. The
// signs are turned round to give the view from this variable: a stored kind 2 against kind_ 3
// gives Sign -1 and a result of 1. A sorted key search depends on this order staying as it is.
int TLPVariable::CompareKey(int kind, int code, int first, int second,
                            const std::string& text) const {
  int myCode = 0;
  int myFirst = 0;
  int mySecond = 0;
  std::string myText;
  GetKey(myCode, myFirst, mySecond, myText);
  // 1 when the stored key sorts before this variable.
  if (int c = Sign(kind, kind_)) return -c;
  if (int c = Sign(code, myCode)) return -c;
  if (int c = Sign(first, myFirst)) return -c;
  if (int c = Sign(second, mySecond)) return -c;
  return -AsciiCompareText(text, myText);
}

// ---------------------------------------------------------------------------------------
// Position along the axis

void TLPVariable::SetValue(double value) { value_ = value; }

// With c segments there are c + 1 breakpoints, numbered 0 to c. Segments 0..10 and 10..30 give 0,
// 10 and 30. An index beyond either end yields the end itself, so callers may ask for bp + 1 or bp
// - 1 unchecked. Inner breakpoints are read from the segment above, which presumes that neighbours
// meet.
double TLPVariable::BreakPointValue(int k) const {
  const int c = SegmentCount();
  if (c == 0) return 0.0;
  if (k <= 0) return segments_.front()->Minimum();
  if (k >= c) return segments_.back()->Maximum();
  return segments_[static_cast<std::size_t>(k)]->Minimum();
}

// Nonbasic: from the value to the breakpoints the variable may move to (only up at
// breakpoint 0, only down at the top breakpoint). Basic: both ways to the ends of the
// present segment, never negative.
void TLPVariable::ComputeRooms(double& roomUp, double& roomDown) {
  // The results are kept in the members as well as handed back. With segments 0..10 and 10..30, a
  // nonbasic variable at breakpoint 1 has 10 down and 20 up, while a basic one at 12 in segment 1
  // has 2 down and 18 up.
  const int c = SegmentCount();
  const int bp = breakPoint_;
  if (nonBasicPosition_ > 0) {
    canMoveUp_ = canMoveDown_ = false;
    roomUp_ = roomDown_ = 0;
    if (!atBreakPoint_) {
      canMoveUp_ = canMoveDown_ = true;
      roomUp_ = BreakPointValue(bp + 1) - value_;
      roomDown_ = value_ - BreakPointValue(bp);
    } else if (bp <= 0) {
      // Without segments both breakpoints are 0, so the room is 0 although the up flag is set.
      canMoveUp_ = true;
      roomUp_ = BreakPointValue(1) - BreakPointValue(0);
    } else if (bp >= c) {
      canMoveDown_ = true;
      roomDown_ = c > 0 ? segments_.back()->Width() : 0.0;
    } else {
      canMoveDown_ = canMoveUp_ = true;
      roomDown_ = value_ - BreakPointValue(bp - 1);
      roomUp_ = BreakPointValue(bp + 1) - value_;
    }
  } else {
    canMoveUp_ = canMoveDown_ = true;
    // A basic value can lie outside its present segment; the room on that side is then 0 rather
    // than negative.
    roomDown_ = std::max(0.0, value_ - BreakPointValue(bp));
    roomUp_ = std::max(0.0, BreakPointValue(bp + 1) - value_);
  }
  roomUp = roomUp_;
  roomDown = roomDown_;
}

void TLPVariable::ComputeRooms() {
  double up = 0;
  double down = 0;
  ComputeRooms(up, down);
}

double TLPVariable::LocateBreakPoint(double value, double tolerance) {
  const int c = SegmentCount();
  int bp = 0;
  bool at = tolerance != 0.0 && c > 0;
  if (c > 0 && value < segments_.front()->Minimum()) {
    if (value < segments_.front()->Minimum() - tolerance) {
      // Index -1 marks a value below all segments, as index c without the breakpoint flag marks
      // one above them.
      bp = -1;
      at = false;
    }
  } else if (c > 0) {
    while (bp < c && segments_[static_cast<std::size_t>(bp)]->Maximum() + tolerance < value) ++bp;
    if (bp == c) {
      if (value > segments_.back()->Maximum() + tolerance) at = false;
    } else if (std::abs(value - segments_[static_cast<std::size_t>(bp)]->Maximum()) < tolerance) {
      // Being at the top of segment bp is the same place as breakpoint bp + 1, so the upper index
      // is taken; at the end of the last segment this gives c.
      ++bp;
    } else if (!(std::abs(value - segments_[static_cast<std::size_t>(bp)]->Minimum()) < tolerance)) {
      at = false;
    }
  }
  breakPoint_ = bp;
  atBreakPoint_ = at;
  return at ? BreakPointValue(bp) : value;
}

// Gives up the breakpoint position, after which breakPoint_ is read as the index of the segment
// holding the value. Returns true only when the value itself was moved.
bool TLPVariable::StepOffBreakPoint() {
  bool stepped = false;
  const int bp = breakPoint_;
  if (atBreakPoint_ && bp > 0 && bp < SegmentCount() &&
      segments_[static_cast<std::size_t>(bp)]->Artificial() &&
      segments_[static_cast<std::size_t>(bp - 1)]->Artificial()) {
    // Between two artificial segments the variable goes a hair into the lower one, and index and
    // value must change together, or the value would lie outside its segment.
    value_ -= 1e-8;
    breakPoint_ = bp - 1;
    stepped = true;
  }
  atBreakPoint_ = false;
  return stepped;
}

// ---------------------------------------------------------------------------------------
// Segments and costs

void TLPVariable::AddSegment(bool artificial, bool lowerSide, double cost, double minimum,
                             double maximum) {
  // Segments are appended without sorting or checking, so callers must add them from the lowest to
  // the highest.
  segments_.push_back(
      std::make_unique<TLPVariableCostSegment>(this, artificial, lowerSide, cost, minimum, maximum));
}

TLPVariableCostSegment* TLPVariable::GetSegment(int k) const {
  if (k < 0 || k >= SegmentCount()) return nullptr;
  return segments_[static_cast<std::size_t>(k)].get();
}

// An index outside the segments costs 0, the same answer as a segment that is free.
double TLPVariable::SegmentCost(int k) const {
  const TLPVariableCostSegment* s = GetSegment(k);
  return s ? s->Cost() : 0.0;
}

void TLPVariable::ClearSegments() { segments_.clear(); }

double TLPVariable::CurrentCost() const {
  const int c = SegmentCount();
  if (c == 0) return cost_;
  // At the top breakpoint, index c, this picks the last segment, as there is none above it.
  const int k = std::clamp(breakPoint_, 0, c - 1);
  return segments_[static_cast<std::size_t>(k)]->Cost();
}

void TLPVariable::SetCurrentCost(double cost) {
  const int c = SegmentCount();
  if (c == 0) {
    cost_ = cost;
    return;
  }
  // Here the index is not clamped: at the top breakpoint or outside the range no segment cost
  // changes. cost_ counts only for a variable without segments.
  if (breakPoint_ >= 0 && breakPoint_ < c) segments_[static_cast<std::size_t>(breakPoint_)]->SetCost(cost);
}

double TLPVariable::CostUp() const { return CurrentCost(); }

// At a breakpoint a downward move enters the segment below, so the two directions can cost
// differently. With segment costs 2 and 5 and the variable nonbasic at breakpoint 1, CostUp is 5
// and CostDown 2. At breakpoint 0 the clamp gives the first segment for both.
double TLPVariable::CostDown() const {
  if (nonBasicPosition_ > 0 && atBreakPoint_ && SegmentCount() > 0) {
    return SegmentCost(std::clamp(breakPoint_ - 1, 0, SegmentCount() - 1));
  }
  return CurrentCost();
}

// The cost of the present position, summed over the segments between the reference breakpoint and
// the value. status is written only on failure, so the caller must set it beforehand.
double TLPVariable::VariableCost(int& status) {
  const int c = SegmentCount();
  if (c == 0) return cost_ * value_;
  const int bp = breakPoint_;
  // The top breakpoint is a place of its own (a nonbasic variable at its maximum).
  const bool inRange = (bp >= 0 && bp < c) || (bp == c && atBreakPoint_);
  if (!inRange) {
    status = 4;
    const int clamped = std::clamp(bp, 0, c - 1);
    WideString text = GetLogText(kLPVariableLogSection, "KYS_Log_LPBreakPointIndexOutOfRange:1");
    text += UTF8ToWide(GetName());
    text += GetLogText(kLPVariableLogSection, "KYS_Log_LPBreakPointIndexOutOfRange:2");
    text += UTF8ToWide(std::to_string(bp));
    text += GetLogText(kLPVariableLogSection, "KYS_Log_LPBreakPointIndexOutOfRange:3");
    text += UTF8ToWide(std::to_string(c - 1));
    text += GetLogText(kLPVariableLogSection, "KYS_Log_LPBreakPointIndexOutOfRange:4");
    text += UTF8ToWide(std::to_string(clamped));
    AddMessageToLog(text, false);
    // The index is repaired so that the next call finds a valid segment; value_ stays as it is,
    // and this call contributes no cost.
    breakPoint_ = clamped;
    return 0.0;
  }
  // Measured from the start of the real range (breakpoint 1 when every segment is
  // artificial), so that a penalty counts from the limit it passes.
  int first = 0;
  int last = 0;
  FirstLastReal(first, last);
  const int ref = first >= 0 ? first : std::min(1, c);
  double cost = 0;
  // Take an artificial segment -10..0 at cost -100, then real ones 0..10 at 2 and 10..30 at 5, so
  // ref is 1. A value of 12 in segment 2 costs 10 * 2 + 2 * 5 = 30.
  if (bp >= ref) {
    for (int k = ref; k < bp; ++k)
      cost += (BreakPointValue(k + 1) - BreakPointValue(k)) * segments_[static_cast<std::size_t>(k)]->Cost();
    // At the top breakpoint bp equals c: the loop has already counted every segment up to there,
    // and there is no segment c to read.
    if (bp < c) cost += (value_ - BreakPointValue(bp)) * segments_[static_cast<std::size_t>(bp)]->Cost();
  } else {
    // Below the reference the distance is travelled downward, hence the subtraction. In the
    // example above a value of -3 in segment 0 gives -(3 * -100) = 300, a positive penalty for the
    // negative slope.
    for (int k = bp + 1; k < ref; ++k)
      cost -= (BreakPointValue(k + 1) - BreakPointValue(k)) * segments_[static_cast<std::size_t>(k)]->Cost();
    cost -= (BreakPointValue(bp + 1) - value_) * segments_[static_cast<std::size_t>(bp)]->Cost();
  }
  return cost;
}

// ---------------------------------------------------------------------------------------
// Limits

double TLPVariable::RealMinimum(bool skipArtificial) const {
  // Without skipArtificial this is the outermost bound, penalty segments included. A result of 0
  // also stands for no segments or no real ones, so it does not prove a limit at 0.
  if (segments_.empty()) return 0.0;
  if (!skipArtificial) return segments_.front()->Minimum();
  for (const auto& s : segments_)
    if (!s->Artificial()) return s->Minimum();
  return 0.0;
}

double TLPVariable::RealMaximum(bool skipArtificial) const {
  if (segments_.empty()) return 0.0;
  if (!skipArtificial) return segments_.back()->Maximum();
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it)
    if (!(*it)->Artificial()) return (*it)->Maximum();
  return 0.0;
}

// Spans from the first to the last real segment, ignoring any artificial one between them; both
// limits are 0 when there is no real segment.
void TLPVariable::RealLimits(double& minimum, double& maximum) const {
  int first = 0;
  int last = 0;
  FirstLastReal(first, last);
  if (first < 0) {
    minimum = maximum = 0;
    return;
  }
  minimum = segments_[static_cast<std::size_t>(first)]->Minimum();
  maximum = segments_[static_cast<std::size_t>(last)]->Maximum();
}

// A room is negative when the value is past that limit: with limits 0 and 30 a value of -3 has 33
// to the maximum and -3 to the minimum.
void TLPVariable::RealRooms(double& toMax, double& toMin) const {
  double minimum = 0;
  double maximum = 0;
  RealLimits(minimum, maximum);
  toMax = maximum - value_;
  toMin = value_ - minimum;
}

// Both indices are -1 when no segment is real; callers test for that before they index.
void TLPVariable::FirstLastReal(int& first, int& last) const {
  first = last = -1;
  for (int k = 0; k < SegmentCount(); ++k) {
    if (segments_[static_cast<std::size_t>(k)]->Artificial()) continue;
    if (first < 0) first = k;
    last = k;
  }
}

// Moves the lower real limit up by d and returns the amount applied, or 0 when nothing changed.
// Artificial -10..0 and real 0..30 become -10..1 and 1..30 for d = 1. value_ and breakPoint_ are
// not adjusted.
double TLPVariable::RaiseLowerLimit(double d) {
  int first = 0;
  int last = 0;
  FirstLastReal(first, last);
  // This covers both no real segment (-1) and no artificial segment below the first real one (0).
  if (first <= 0) return 0.0;
  TLPVariableCostSegment& real = *segments_[static_cast<std::size_t>(first)];
  // The real segment must be wider than d, so that it keeps some width; the negated form also
  // refuses a NaN.
  if (!(real.Width() > d)) return 0.0;
  for (int k = 0; k < first; ++k) {
    TLPVariableCostSegment& s = *segments_[static_cast<std::size_t>(k)];
    // The outermost minimum stays put: the lowest artificial segment grows while those between it
    // and the limit shift whole.
    if (k > 0) s.SetMinimum(s.Minimum() + d);
    s.SetMaximum(s.Maximum() + d);
  }
  real.SetMinimum(real.Minimum() + d);
  return d;
}

// The mirror image of RaiseLowerLimit, needing an artificial segment above the last real one. Real
// 0..30 and artificial 30..40 become 0..28 and 28..40 for d = 2.
double TLPVariable::LowerUpperLimit(double d) {
  int first = 0;
  int last = 0;
  FirstLastReal(first, last);
  const int c = SegmentCount();
  if (last < 0 || last >= c - 1) return 0.0;
  TLPVariableCostSegment& real = *segments_[static_cast<std::size_t>(last)];
  if (!(real.Width() > d)) return 0.0;
  for (int k = last + 1; k < c; ++k) {
    TLPVariableCostSegment& s = *segments_[static_cast<std::size_t>(k)];
    s.SetMinimum(s.Minimum() - d);
    if (k < c - 1) s.SetMaximum(s.Maximum() - d);
  }
  real.SetMaximum(real.Maximum() - d);
  return d;
}

// Returns 1e10 when no segment counts. hasZeroWidth is set even for the segments that positiveOnly
// leaves out.
double TLPVariable::MinSegmentWidth(bool positiveOnly, bool& hasZeroWidth) const {
  double smallest = 1e10;
  hasZeroWidth = false;
  for (const auto& s : segments_) {
    const double w = s->Width();
    if (w == 0.0) hasZeroWidth = true;
    if (positiveOnly && w == 0.0) continue;
    smallest = std::min(smallest, w);
  }
  return smallest;
}

// True when the variable sits in an artificial segment, apart from the breakpoints where it merely
// touches one.
bool TLPVariable::IsViolating() const {
  const int c = SegmentCount();
  if (c == 0) return false;
  const int bp = std::clamp(breakPoint_, 0, c - 1);
  if (!segments_[static_cast<std::size_t>(bp)]->Artificial()) return false;
  // breakPoint_ may be c here, so the segment below is always readable while the one above needs
  // its own check.
  if (atBreakPoint_ && breakPoint_ > 0 && breakPoint_ < c + 1) {
    const TLPVariableCostSegment& below = *segments_[static_cast<std::size_t>(breakPoint_ - 1)];
    // A real segment just below means the value is exactly on its upper limit, which is still
    // allowed.
    if (!below.Artificial()) return false;
    if (breakPoint_ < c) {
      const TLPVariableCostSegment& above = *segments_[static_cast<std::size_t>(breakPoint_)];
      // Costs of opposite sign meet where the lower penalties end and the upper ones begin, so a
      // variable held at that point passes neither side.
      if (above.Artificial() && below.Cost() * above.Cost() < 0) return false;
    }
  }
  return true;
}

// Returns how far the value is past its limit and puts the cost of that distance in penalty. With
// artificial segments 30..40 at 50 and 40..100 at 200 above the real range, a value of 45 gives 5
// + 10 = 15 and a penalty of 1000 + 500 = 1500.
double TLPVariable::Violation(bool scaled, double& penalty) const {
  penalty = 0;
  if (!IsViolating()) return 0.0;
  const int c = SegmentCount();
  const int bp = std::clamp(breakPoint_, 0, c - 1);
  const TLPVariableCostSegment& s = *segments_[static_cast<std::size_t>(bp)];
  double amount = 0;
  if (s.Cost() >= 0) {
    amount = value_ - s.Minimum();
    penalty = std::abs(s.Cost() * amount);
    // The segments already passed on the way out are added whole, until a real one or one of
    // another slope ends the chain.
    for (int k = bp - 1; k >= 0; --k) {
      const TLPVariableCostSegment& b = *segments_[static_cast<std::size_t>(k)];
      if (!b.Artificial() || !(b.Cost() > 0)) break;
      amount += b.Width();
      penalty += std::abs(b.Cost() * b.Width());
    }
  } else {
    // A falling cost means the value is below the limit, so the distance runs up to the segment's
    // maximum and on through the artificial segments above.
    amount = s.Maximum() - value_;
    penalty = std::abs(s.Cost() * amount);
    for (int k = bp + 1; k < c; ++k) {
      const TLPVariableCostSegment& a = *segments_[static_cast<std::size_t>(k)];
      if (!a.Artificial() || !(a.Cost() < 0)) break;
      amount += a.Width();
      penalty += std::abs(a.Cost() * a.Width());
    }
  }
  if (scaled) {
    amount *= DisplayScale();
    penalty *= DisplayScale();
  }
  return amount;
}

// Without strict only the top of all segments counts, and a variable without segments at index 0
// is there too. strict widens the test to the upper limit of the real range and to the artificial
// segments beyond it.
bool TLPVariable::AtMax(bool strict) const {
  const int c = SegmentCount();
  const int bp = breakPoint_;
  if (bp >= c) return true;
  if (!strict || bp < 0) return false;
  const TLPVariableCostSegment& s = *segments_[static_cast<std::size_t>(bp)];
  if (s.Artificial() && !s.LowerSide()) return true;
  if (atBreakPoint_ && bp > 0) {
    const TLPVariableCostSegment& below = *segments_[static_cast<std::size_t>(bp - 1)];
    if (!below.Artificial() && s.Artificial()) return true;
    if (below.Artificial() && below.LowerSide() && s.Artificial() && !s.LowerSide()) return true;
  }
  return false;
}

// Without strict only breakpoint 0 counts, and the flag is needed because index 0 also means
// anywhere inside the first segment.
bool TLPVariable::AtMin(bool strict) const {
  const int c = SegmentCount();
  const int bp = breakPoint_;
  if (bp == 0 && atBreakPoint_) return true;
  if (!strict || bp < 0 || bp >= c) return false;
  const TLPVariableCostSegment& s = *segments_[static_cast<std::size_t>(bp)];
  if (s.Artificial() && s.LowerSide()) return true;
  if (atBreakPoint_ && bp > 0) {
    const TLPVariableCostSegment& below = *segments_[static_cast<std::size_t>(bp - 1)];
    if (below.Artificial() && !s.Artificial()) return true;
    // When lower and upper artificial segments meet with nothing real between them, that point is
    // the minimum and, by the same test in AtMax, also the maximum.
    if (below.Artificial() && below.LowerSide() && s.Artificial() && !s.LowerSide()) return true;
  }
  return false;
}

// With artificial, real, artificial segments, first is 1, so segment 0 gets the flag and segment 2
// loses it. All segments must be present beforehand, since the first real one decides.
void TLPVariable::DeriveLowerSideFlags() {
  int first = 0;
  int last = 0;
  FirstLastReal(first, last);
  for (int k = 0; k < SegmentCount(); ++k) {
    TLPVariableCostSegment& s = *segments_[static_cast<std::size_t>(k)];
    if (!s.Artificial()) continue;
    // Below the first real segment; without real segments a falling slope marks it.
    s.SetLowerSide(first >= 0 ? k < first : s.Cost() < 0);
  }
}

// ---------------------------------------------------------------------------------------
// Names and display

std::string TLPVariable::GetName() const {
  // A given name wins, then the text from Describe; the index is the last resort, and the one used
  // here, as the base Describe leaves the text empty.
  if (!name_.empty()) return name_;
  std::string text;
  Describe(kind_, element_, subElement_, elementCode_, text);
  if (!text.empty()) return text;
  return IntToStrWidth(index_, 5);
}

void TLPVariable::Describe(int /*kind*/, TKyObject* /*element*/, TKyObject* /*subElement*/,
                           int /*code*/, std::string& text) const {
  text.clear();
}

// Larger display scales need fewer decimals: 4 become 3 at scale 10 and 2 at scale 100, where both
// tests apply.
int TLPVariable::LogDecimals(int decimals) const {
  const double scale = DisplayScale();
  if (scale > 5) --decimals;
  if (scale > 50) --decimals;
  return decimals;
}

// Moves the whole axis by d, so the breakpoint index and the rooms stay valid. The offset takes
// the opposite change: value 10 with offset 0 shifted by 5 becomes 15 with offset -5, and their
// sum remains 10 within single precision.
void TLPVariable::Shift(double d) {
  value_ += d;
  startValue_ = static_cast<float>(startValue_ + d);
  for (auto& s : segments_) {
    s->SetMinimum(s->Minimum() + d);
    s->SetMaximum(s->Maximum() + d);
  }
  offset_ = static_cast<float>(offset_ - d);
}

// ---------------------------------------------------------------------------------------
// Slaves

TLPVariable* TLPVariable::GetSlave(int k) const {
  if (k < 0 || k >= SlaveCount()) return nullptr;
  return slaves_[static_cast<std::size_t>(k)];
}

// Sets the link in both directions; null and the variable itself are ignored, so nobody becomes
// its own master.
void TLPVariable::AddSlave(TLPVariable* slave) {
  if (!slave || slave == this) return;
  slaves_.push_back(slave);
  slave->master_ = this;
}

// ---------------------------------------------------------------------------------------
// Stream record

bool TLPVariable::SaveToStream(TKyStream& stream, int version, int /*extra*/) const {
  TElementRecordWriter out(stream, nullptr, "LP variable");
  // The stored name is written, not GetName, so an unnamed variable is still unnamed after
  // loading.
  out.PutText16(name_);
  out.PutByte(eligible_ ? 1 : 0);
  out.Put(value_);
  out.Put(static_cast<std::int32_t>(breakPoint_));
  out.PutByte(atBreakPoint_ ? 1 : 0);
  out.Put(static_cast<std::int32_t>(segments_.size()));
  for (const auto& s : segments_) {
    out.Put(s->Cost());
    out.Put(s->Minimum());
    out.Put(s->Maximum());
    out.PutByte((s->Artificial() ? 1U : 0U) | (s->LowerSide() ? 2U : 0U));
  }
  const bool linked = version > 4 && (master_ != nullptr || !slaves_.empty());
  out.PutByte((element_ != nullptr ? 1U : 0U) | (linked ? 2U : 0U));
  out.PutByte(kind_);
  if (version > 5) out.PutByte(elementCode_);
  if (version > 0) {
    out.Put(static_cast<std::int32_t>(index_));
    out.Put(startValue_);
    out.Put(offset_);
    out.Put(static_cast<std::int32_t>(basisPosition_));
    out.Put(static_cast<std::int32_t>(nonBasicPosition_));
    out.PutByte(canMoveUp_ ? 1 : 0);
    out.PutByte(canMoveDown_ ? 1 : 0);
    out.Put(reducedCostUp_);
    out.Put(reducedCostDown_);
  }
  if (element_ != nullptr) {
    int code = 0;
    int first = 0;
    int second = 0;
    std::string text;
    GetKey(code, first, second, text);
    out.PutByte(static_cast<std::uint8_t>(code));
    // Only the low byte of the code is written, so the layout must come from that byte, the one
    // the reader will see.
    const int layout = KyLPKeyLayout(code & 0xFF, version);
    if (layout == 1 || layout == 3 || layout == 4) out.Put(static_cast<std::int32_t>(first));
    if (layout == 4) out.Put(static_cast<std::int32_t>(second));
    if (layout >= 2) out.PutText16(text);
  }
  if (linked) {
    out.Put(static_cast<std::int32_t>(master_ ? master_->Index() : -1));
    out.Put(static_cast<std::int32_t>(slaves_.size()));
    for (const TLPVariable* slave : slaves_) out.Put(static_cast<std::int32_t>(slave->Index()));
  }
  return true;
}

bool TLPVariable::LoadFromStream(TKyStream& stream, int version, IKyObjectDataModel* model,
                                 std::string* errorText) {
  // The fields are filled as they are read, so a failure leaves this object half changed. The
  // tableau therefore loads into new variables and drops them when false comes back.
  TElementRecordReader in(stream, errorText, "LP variable record", TElementRecordReader::TRealRule::Any);
  std::uint8_t eligible = 0;
  std::uint8_t at = 0;
  std::int32_t bp = 0;
  std::int32_t count = 0;
  if (!in.GetText16(name_, "name") || !in.Get(eligible, "eligible flag") ||
      !in.Get(value_, "value") || !in.Get(bp, "breakpoint index") ||
      !in.Get(at, "breakpoint flag") || !in.Get(count, "segment count"))
    return false;
  in.SetSubject("LP variable record '" + name_ + "'");
  if (count < 0) return in.Fail("the segment count is negative");
  // The count is held against the bytes left before anything is reserved, so a damaged one cannot
  // ask for a huge allocation.
  if (!in.Room(count, kSegmentBytes, "segment count")) return false;
  eligible_ = eligible != 0;
  atBreakPoint_ = at != 0;
  segments_.clear();
  segments_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k) {
    double cost = 0;
    double minimum = 0;
    double maximum = 0;
    std::uint8_t flags = 0;
    if (!in.Get(cost, "segments") || !in.Get(minimum, "segments") ||
        !in.Get(maximum, "segments") || !in.Get(flags, "segments"))
      return false;
    AddSegment((flags & 1U) != 0, (flags & 2U) != 0, cost, minimum, maximum);
  }
  // An index outside the segments is brought back into them; the value moves 0.1 inside
  // an artificial end segment. The top breakpoint itself is a valid place.
  const int c = count;
  if (c == 0) {
    bp = 0;
  } else if (bp < 0) {
    bp = 0;
    if (segments_.front()->Artificial()) value_ = segments_.front()->Maximum() - 0.1;
  } else if (bp > c || (bp == c && !atBreakPoint_)) {
    bp = c - 1;
    if (segments_.back()->Artificial()) value_ = segments_.back()->Minimum() + 0.1;
  }
  breakPoint_ = bp;
  // Records before version 4 get their side flags from the segment order instead of the stored
  // bit, which is possible only now that all segments are read.
  if (version < 4) DeriveLowerSideFlags();
  // This needs the corrected index. For a variable at a breakpoint the breakpoint's value replaces
  // the stored one, and also the 0.1 step made above.
  if (atBreakPoint_) value_ = BreakPointValue(breakPoint_);

  std::uint8_t flags = 0;
  if (!in.Get(flags, "flags") || !in.Get(kind_, "kind")) return false;
  // For older versions elementCode_ keeps what the object had before, and so do the index and
  // position fields below for version 0.
  if (version > 5 && !in.Get(elementCode_, "element code")) return false;
  if (version > 0) {
    std::int32_t index = 0;
    std::int32_t basis = 0;
    std::int32_t nonBasic = 0;
    std::uint8_t up = 0;
    std::uint8_t down = 0;
    if (!in.Get(index, "index") || !in.Get(startValue_, "start value") ||
        !in.Get(offset_, "offset") || !in.Get(basis, "basis position") ||
        !in.Get(nonBasic, "nonbasic position") || !in.Get(up, "move flags") ||
        !in.Get(down, "move flags") || !in.Get(reducedCostUp_, "reduced costs") ||
        !in.Get(reducedCostDown_, "reduced costs"))
      return false;
    index_ = index;
    basisPosition_ = basis;
    nonBasicPosition_ = nonBasic;
    canMoveUp_ = up != 0;
    canMoveDown_ = down != 0;
  }
  element_ = nullptr;
  subElement_ = nullptr;
  if ((flags & 1U) != 0) {
    std::uint8_t code = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::string text;
    if (!in.Get(code, "key code")) return false;
    const int layout = KyLPKeyLayout(code, version);
    if ((layout == 1 || layout == 3 || layout == 4) && !in.Get(first, "key")) return false;
    if (layout == 4 && !in.Get(second, "key")) return false;
    if (layout >= 2 && !in.GetText16(text, "key text")) return false;
    // The key has been read in full by now, so the stream stays in step even when no object is
    // found and element_ becomes null.
    element_ = FindKeyedObject(model, code, first, second, text, subElement_);
  }
  masterIndex_ = -1;
  if ((flags & 2U) != 0) {
    std::int32_t master = 0;
    std::int32_t slaves = 0;
    if (!in.Get(master, "master index") || !in.Get(slaves, "slave count")) return false;
    if (slaves < 0 || !in.Room(slaves, 4, "slave count")) return in.Fail("the slave count is damaged");
    // The slave indices are passed over, as the other variables may not be loaded yet; the master
    // index alone is kept, and the tableau calls RelinkSlaves once the list is complete.
    if (!in.Skip(static_cast<std::int64_t>(slaves) * 4, "slave indices")) return false;
    // The stream counts variables from 1 and masterIndex_ from 0: a stored 3 becomes 2, and 0 or
    // -1 means no master.
    masterIndex_ = master > 0 ? master - 1 : -1;
  }
  // Emptied so that nothing held for the former contents outlives the load.
  denseColumn_.clear();
  filtered_.clear();
  return true;
}

}  // namespace ky
