// Nomograms: the record, the segment interfaces, the breakpoint checks, the breakpoint grid
// and plot contents, the SUBDATA blocks, the native record and the fields.
#include "network/BCKeptValues.h"
#include "network/interfaces/Nomogram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "case/FastMonitoring.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/InterfaceLinks.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/DataEntryGrid.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

using namespace interfacefield;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr std::string_view kSection = "NomogramClasses";
constexpr std::string_view kBreakPointType = "NomogramBreakPoint";

// Describes nomograms as a class: the caption texts, the key field and the kinds of SUBDATA block.
// Both captions fall back to a fixed literal when the lookup returns an empty string, so they are
// not empty themselves.
class TNomogramClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  std::string objectName() const override { return "Nomogram"; }
  std::u16string objectNamePretty() const override {
    const std::u16string caption = GetObjectNameCaption("Nomogram");
    return caption.empty() ? std::u16string(u"Nomogram") : caption;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string caption = GetObjectPathCaption("Nomogram");
    return caption.empty() ? std::u16string(u"Aggregations") : caption;
  }
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override { return {{fFGName, 0}}; }
  // Each field is added only when the list lacks it at location 0, so calling this on a list that
  // already holds some of them creates no duplicates.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const std::uint16_t t : {fFGName, fLSName, fIntMonEle})
      if (list.IndexOfField(t, 0) < 0) list.AddField(t, 0);
  }
  // AcceptsSubData, ReadSubData and WriteSubData each test for these same three classes, so a new
  // block kind has to be added in all four places.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TInterfaceAElement::StaticClass(), &TInterfaceBElement::StaticClass(),
            &TNomogramBreakPoint::StaticClass()};
  }
};

// The angle of (x, y) in -pi .. pi; the same angle below 0 (above 0 minus 2 pi); the
// remainder after whole turns, keeping the sign.
double Ang(double x, double y) { return std::atan2(y, x); }
// Moves a positive angle down one turn, so that Turn subtracts from a value at or below 0. A
// direction at 0.1 following one at 0.2 becomes 0.1 - 2 pi - 0.2, which Wrap reduces to -0.1: a
// clockwise turn keeps its negative sign even when both angles are positive.
double AngMinus(double angle) { return angle > 0 ? angle - kTwoPi : angle; }
double Wrap(double x) { return std::fmod(x, kTwoPi); }
// Accepts clockwise turns of less than half a turn. Both bounds are excluded, so going straight on
// (0) and doubling back (-pi) fail.
bool ValidTurn(double turn) { return turn > -std::numbers::pi && turn < 0; }

// Exact comparison without a tolerance: it decides both whether neighbouring points coincide and
// whether the last point closes the area.
bool Equal(const TNomogramOperatingPoint& p, const TNomogramOperatingPoint& q) {
  return p.A == q.A && p.B == q.B;
}

// The turn from the direction (b - a) to the direction (c - b).
double Turn(const TNomogramOperatingPoint& a, const TNomogramOperatingPoint& b,
            const TNomogramOperatingPoint& c) {
  return Wrap(AngMinus(Ang(c.A - b.A, c.B - b.B)) - Ang(b.A - a.A, b.B - a.B));
}

std::string ErrorAt(int number, std::string_view text) {
  return "Error in breakpoint number " + std::to_string(number) + std::string(text);
}

bool IsBlankRow(const TDEGridData& grid, int row) {
  return TrimCopy(grid.Cell(0, row)).empty() && TrimCopy(grid.Cell(1, row)).empty();
}

// The second conversion is tried only when the first refuses the trimmed text, so a cell is
// rejected only if both refuse it. ReadBreakPoints is stricter and uses just the first.
bool ParseNumber(const std::string& text, double& value) {
  const std::string t = TrimCopy(text);
  return StringClass::TryValToDouble(t, value) || StringClass::TryStrToDouble(t, value);
}

// Points and operating point arrive in per unit and are multiplied by the display base here, so
// callers must not scale them beforehand. With no points the plot is still cleared and refreshed,
// which removes an earlier drawing. A null point clears the operating point but leaves the region
// drawn.
void ShowPoints(const std::vector<TNomogramOperatingPoint>& points,
                const TNomogramOperatingPoint* point, bool example, INomogramPlotTarget* plot) {
  if (!plot) return;
  plot->ClearPoints();
  if (!points.empty()) {
    const int boundary = example ? KyNomogramExampleBoundaryColor : KyNomogramBoundaryColor;
    const int pointColor = example ? KyNomogramExamplePointColor : KyNomogramPointColor;
    const double base = GetDisplaySBase();
    plot->SetColors(boundary, pointColor);
    if (point)
      plot->SetOperatingPoint(point->A * base, point->B * base);
    else
      plot->ClearOperatingPoint();
    for (const TNomogramOperatingPoint& p : points) plot->AddPoint(p.A * base, p.B * base);
    plot->SetLegend(example ? "Example Operating Region" : "Operating Region",
                    example ? "Example Operating Point" : "Operating Point", pointColor, boundary);
  }
  plot->RefreshPlot();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Breakpoints and life

const TKyObjectClass& TNomogramBreakPoint::StaticClass() {
  // Built on the first call and kept for the rest of the program. There is one such object, so its
  // address serves as the identity that AcceptsSubData, ReadSubData and WriteSubData compare.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TNomogramBreakPoint";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TNomogramBreakPoint::Class() const { return StaticClass(); }

// The two interfaces belong to the nomogram and are not added to the case's interface list; only
// the segment interfaces are. Their names carry the nomogram's name, and Rename repeats the same
// prefixes.
TNomogram::TNomogram(std::string_view name, TPowerSystem* ownerCase)
    : name_(name), case_(ownerCase) {
  interfaceA_ = std::make_unique<TInterface>(ownerCase, 0, "Nomogram A " + name_);
  interfaceB_ = std::make_unique<TInterface>(ownerCase, 0, "Nomogram B " + name_);
}

// The segment interfaces live in the case and refer back to this nomogram, so they must be deleted
// before the object is gone; otherwise the case would keep interfaces with a dangling pointer.
// They are found by that pointer, so clearing the breakpoints first does no harm.
TNomogram::~TNomogram() {
  BeforeDestruction();
  interfaceA_.reset();
  interfaceB_.reset();
  breakpoints_.clear();
  RemoveSegmentInterfaces();
}

const TPSElementClass& TNomogram::StaticClass() {
  static const TNomogramClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TNomogram";
    spec.Parent = &TPSElement::StaticClass();
    // The flow and percent fields are computed in SGGetValue from the interfaces and segments, and
    // PutDataText has no case of its own for them. Name, monitoring flag and limit set are the
    // fields it stores.
    spec.Fields = {ElementFieldRow(fFGName, TKyFieldValueType::Text, 0, KyAuthorityEditable),
                   ElementFieldRow(fFGMW, TKyFieldValueType::Real, 1, KyAuthorityNever),
                   ElementFieldRow(fFGPercent, TKyFieldValueType::Real, 0, KyAuthorityNever),
                   ElementFieldRow(fIntMonEle, TKyFieldValueType::Text, 0, KyAuthorityEditable),
                   ElementFieldRow(fLSName, TKyFieldValueType::Text, 0, KyAuthorityAlways)};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TNomogram::Class() const { return StaticClass(); }

IKyObjectDataModel* TNomogram::GetDataModel() const { return case_; }

void TNomogram::MarkModified() const {
  if (case_) case_->SetModified(true);
}

// The breakpoint stays owned by the nomogram. The pointer is dead once the breakpoints are
// cleared, which ReadGrid and ReadBreakPoints also do. An index out of range gives null.
TNomogramBreakPoint* TNomogram::GetBreakPoint(int index) const {
  if (index < 0 || index >= BreakPointCount()) return nullptr;
  return breakpoints_[static_cast<std::size_t>(index)].get();
}

// Values are per unit and are narrowed to float. The segment interfaces do not follow a change of
// breakpoints by themselves: BuildSegmentInterfaces has to run afterwards.
void TNomogram::AddBreakPoint(double a, double b) {
  breakpoints_.push_back(
      std::make_unique<TNomogramBreakPoint>(static_cast<float>(a), static_cast<float>(b)));
}

void TNomogram::ClearBreakPoints() { breakpoints_.clear(); }

void TNomogram::CopyInterfaceTo(bool a, TInterface& target) const {
  target.AssignData(a ? *interfaceA_ : *interfaceB_);
}

void TNomogram::CopyInterfaceFrom(bool a, const TInterface& source) {
  (a ? interfaceA_ : interfaceB_)->AssignData(source);
}

// The group carries two facts: its magnitude selects the limit set and its sign tells whether
// limits are monitored; 0 means unassigned. The range is that of the signed byte in the native
// record. A group outside it changes nothing, while an accepted one is passed on to the existing
// segments so that they agree with the nomogram.
bool TNomogram::SetLimitGroup(std::int16_t group) {
  if (group < -128 || group > 127) return false;
  limitGroup_ = group;
  for (TNomogramInterface* segment : SegmentInterfaces()) segment->SetLimitGroup(group);
  return true;
}

// Gives the flow in per unit, as the breakpoints are stored, and 0 when there is no case to take
// the model mode from.
double TNomogram::FlowOf(bool a) const {
  const TInterface& i = a ? *interfaceA_ : *interfaceB_;
  if (!case_) return 0;
  return i.GetFlow(case_->GetModelMode(), case_->UseContingentInterfaceElements(1), nullptr,
                   KyFlowMW, TPowerSystem::UseDCApprox(), 2);
}

TNomogramOperatingPoint TNomogram::GetOperatingPoint() const {
  return {FlowOf(true), FlowOf(false)};
}

// Keeps the power behind each breakpoint while the base changes: 0.5 on a base of 100 is 50, so on
// a new base of 200 it becomes 0.5 * 100 / 200 = 0.25. A new base of 0 leaves the points as they
// are instead of dividing by it.
void TNomogram::ScaleBreakPoints(double newBase, double oldBase) {
  if (newBase == 0) return;
  const double ratio = oldBase / newBase;
  for (auto& p : breakpoints_) {
    p->A = static_cast<float>(p->A * ratio);
    p->B = static_cast<float>(p->B * ratio);
  }
}

std::string TNomogram::whoAmI(int /*style*/, int /*width*/) const { return TrimCopy(name_); }

// ---------------------------------------------------------------------------------------
// Segment interfaces

std::vector<TNomogramInterface*> TNomogram::SegmentInterfaces() const {
  std::vector<TNomogramInterface*> list;
  if (!case_) return list;
  for (const auto& i : case_->Interfaces())
    if (auto* segment = dynamic_cast<TNomogramInterface*>(i.get());
        segment && segment->GetNomogram() == this)
      list.push_back(segment);
  return list;
}

void TNomogram::RemoveSegmentInterfaces() {
  if (!case_) return;
  // Collected before the first deletion, because deleting while walking the case's own interface
  // list would disturb the iteration. The deletions then run from last to first.
  std::vector<TNomogramInterface*> segments = SegmentInterfaces();
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    TInterface* segment = *it;
    case_->DeleteInterface(segment, false);
  }
}

// Turns each edge between neighbouring breakpoints into one interface whose weighted flow is
// limited. Existing segments are removed before the early return, so a nomogram reduced to fewer
// than two breakpoints ends with none. The closing edge exists only if the last breakpoint repeats
// the first: n breakpoints give at most n - 1 segments.
void TNomogram::BuildSegmentInterfaces() {
  RemoveSegmentInterfaces();
  if (!case_ || BreakPointCount() < 2) return;
  for (int k = 1; k < BreakPointCount(); ++k) {
    const TNomogramBreakPoint& p1 = *breakpoints_[static_cast<std::size_t>(k - 1)];
    const TNomogramBreakPoint& p2 = *breakpoints_[static_cast<std::size_t>(k)];
    const double dA = static_cast<double>(p2.A) - p1.A;
    const double dB = static_cast<double>(p2.B) - p1.B;
    const double length = std::sqrt(dA * dA + dB * dB);
    // Two equal neighbours have no direction, and the divisions below would be by 0. The segment
    // is skipped but its number is still used up, so later segments keep numbers matching their
    // breakpoints.
    if (length == 0) continue;
    // (cA, cB) is the unit normal to the left of the edge, which points outward when the points
    // run clockwise, and g is the value of cA * A + cB * B along the edge. From (0, 0.4) to (0.3,
    // 0.2) the length is about 0.361, so cA is 0.555, cB is 0.832 and g is 0.333. The origin gives
    // 0, which lies inside the limit.
    const double cA = -dB / length;
    const double cB = dA / length;
    const double g = (dA * p1.B - dB * p1.A) / length;
    double limit = g;
    double offset = 0;
    // A limit has to be positive, so an edge with negative g is shifted. For g = -0.5 the limit is
    // 0.5 and the offset 1.0: a weighted sum of -0.5 plus the offset comes to exactly the limit.
    if (g < 0) {
      limit = -g;
      offset = 2.0 * std::fabs(g);
    } else if (g == 0) {
      limit = 0.01;
      offset = 0.02;
    }
    std::array<float, 8> limits;
    limits.fill(static_cast<float>(limit));
    auto segment = std::make_unique<TNomogramInterface>(
        case_, k, name_ + ": Segment " + std::to_string(k), limits, this,
        static_cast<std::int16_t>(k));
    segment->SetFlowOffset(offset);
    segment->SetLimitGroup(limitGroup_);
    // Copies the source's elements with their weights multiplied by the factor. Run for A with cA
    // and for B with cB, it makes the segment's flow the sum cA * A + cB * B. The segment holds
    // copies, so later changes to interface A or B reach it only through a rebuild.
    auto addFrom = [&segment](const TInterface& source, double factor) {
      for (const auto& e : source.Elements()) {
        TInterfaceElement* added =
            segment->AddElement(e->GetElementType(), e->GetElement(), e->GetOtherGroup(),
                                e->GetMeasureFarEnd(), e->GetDirection(),
                                static_cast<float>(e->GetWeight() * factor));
        // An unlinked element is carried by its text, so the stored line and texts 1 to 4 are
        // copied as well; AddElement takes none of them.
        if (added && e->GetElementType() == KyIntElemUnlinked)
          added->SetUnlinkedTexts(e->GetStoredLine(),
                                  {e->Texts()[1], e->Texts()[2], e->Texts()[3], e->Texts()[4]});
      }
    };
    // An edge parallel to an axis depends on one interface alone. From (0, 0.4) to (0.3, 0.4) dB
    // is 0, so cA is 0 and interface A's elements are left out rather than added with zero weight.
    if (cA != 0) addFrom(*interfaceA_, cA);
    if (cB != 0) addFrom(*interfaceB_, cB);
    case_->AddInterface(std::move(segment));
  }
}

// ---------------------------------------------------------------------------------------
// Breakpoint checks

TNomogramValidation TNomogram::ValidateBreakPoints(
    const std::vector<TNomogramOperatingPoint>* points) {
  TNomogramValidation r;
  if (!points) {
    r.Valid = false;
    r.Message = "No breakpoints specified";
    return r;
  }
  const std::vector<TNomogramOperatingPoint>& p = *points;
  const int count = static_cast<int>(p.size());
  auto fail = [&r](int number, std::string_view text) {
    r.Valid = false;
    r.Offending = number;
    r.Message = ErrorAt(number, text);
    return r;
  };
  if (count < 2) return r;
  if (count == 2) {
    if (Equal(p[0], p[1])) return fail(2, ".  Two breakpoints are equal.");
    return r;
  }
  // Going out and straight back encloses nothing. This is tested before the loop so that the
  // message says so, instead of reporting a non-convex curve.
  if (count == 3 && Equal(p[0], p[2]))
    return fail(3, ".  Area can not be closed with only three breakpoints.");
  bool closed = false;
  // Point i is pc, and pa and pb are the two before it. For (0, 0.4), (0.3, 0.2), (0.4, 0) the
  // directions are about -0.588 and -1.107, so the turn at the middle point is -0.519 and passes.
  for (int i = 3; i <= count; ++i) {
    const TNomogramOperatingPoint& p0 = p[0];
    const TNomogramOperatingPoint& p1 = p[1];
    const TNomogramOperatingPoint& pa = p[static_cast<std::size_t>(i - 3)];
    const TNomogramOperatingPoint& pb = p[static_cast<std::size_t>(i - 2)];
    const TNomogramOperatingPoint& pc = p[static_cast<std::size_t>(i - 1)];
    if (closed) return fail(i, ".  Area is already closed.");
    if (Equal(pc, pb)) return fail(i, ".  Two breakpoints are equal.");
    bool valid = ValidTurn(Turn(pa, pb, pc));
    if (valid && !Equal(pc, p0)) {
      // While the area is open, the points so far must also be convex when joined back to the
      // start by a straight line. So the turns at the new point and at the first point are tested
      // too; without them a curve could spiral inward with each single turn valid.
      valid = ValidTurn(Turn(pb, pc, p0)) && ValidTurn(Turn(pc, p0, p1));
    } else if (valid) {
      // The new point repeats the first, so the remaining corner is the one there, from the last
      // edge into the first. Once closed is set, a further point fails at the top of the next
      // pass.
      valid = ValidTurn(Turn(pb, pc, p1));
      closed = true;
    }
    if (!valid) return fail(i, ".  Curve non-convex.");
  }
  return r;
}

TNomogramValidation TNomogram::ValidateGrid(TDEGridData* grid) {
  TNomogramValidation r;
  if (!grid) {
    r.Valid = false;
    r.Message = "No points specified";
    return r;
  }
  // The rows that are not blank, in order; the grid keeps only those.
  std::vector<std::pair<std::string, std::string>> rows;
  for (int row = 1; row < grid->RowCount(); ++row)
    if (!IsBlankRow(*grid, row)) rows.emplace_back(grid->Cell(0, row), grid->Cell(1, row));
  // The extra row is the header in row 0. With blank rows gone, breakpoint number k stands in row
  // k, which is what lets the offending number be used as the grid row below.
  grid->SetRowCount(static_cast<int>(rows.size()) + 1);
  for (int row = 1; row < grid->RowCount(); ++row) {
    // False only if the grid keeps more rows than were asked for; such rows are emptied so that
    // old text does not remain.
    const bool filled = static_cast<std::size_t>(row - 1) < rows.size();
    grid->SetCell(0, row, filled ? rows[static_cast<std::size_t>(row - 1)].first : std::string());
    grid->SetCell(1, row, filled ? rows[static_cast<std::size_t>(row - 1)].second : std::string());
  }
  std::vector<TNomogramOperatingPoint> points;
  // Stops at the first cell that is not a number. The convexity check then does not run, as the
  // list of points would be incomplete.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    TNomogramOperatingPoint p;
    if (!ParseNumber(rows[k].first, p.A) || !ParseNumber(rows[k].second, p.B)) {
      r.Valid = false;
      r.Offending = static_cast<int>(k) + 1;
      r.Message = "Invalid non-numeric string in breakpoint number " + std::to_string(k + 1);
      break;
    }
    points.push_back(p);
  }
  if (r.Valid) r = ValidateBreakPoints(&points);
  if (!r.Valid && r.Offending > 0) {
    grid->SetRow(r.Offending);
    grid->SetCol(1);
  }
  return r;
}

// Cells hold displayed power with two decimals, so reading them back can round: 0.123456 on a base
// of 100 shows as 12.35 and returns as 0.1235. A null nomogram is treated as one without
// breakpoints.
void TNomogram::FillGrid(const TNomogram* nomogram, TDEGridData& grid) {
  const std::string unit = PowerUnitMultiplier() == 1000 ? "kW" : "MW";
  const int count = nomogram ? nomogram->BreakPointCount() : 0;
  grid.SetColCount(2);
  grid.SetRowCount(count + 1);
  grid.SetCell(0, 0, "Int A [" + unit + "]");
  grid.SetCell(1, 0, "Int B [" + unit + "]");
  const double base = GetDisplaySBase();
  for (int k = 0; k < count; ++k) {
    const TNomogramBreakPoint& p = *nomogram->breakpoints_[static_cast<std::size_t>(k)];
    grid.SetCell(0, k + 1, FormatRealWithDecimalsDot(0, 2, p.A * base));
    grid.SetCell(1, k + 1, FormatRealWithDecimalsDot(0, 2, p.B * base));
  }
  if (count == 0) {
    grid.SetCell(0, 1, std::string());
    grid.SetCell(1, 1, std::string());
  }
}

// The old breakpoints go first, so a display base of 0 leaves the nomogram empty. Rows that do not
// parse are skipped without a message and convexity is not tested; ValidateGrid is the method that
// reports such errors.
void TNomogram::ReadGrid(const TDEGridData& grid) {
  ClearBreakPoints();
  const double base = GetDisplaySBase();
  if (base == 0) return;
  for (int row = 1; row < grid.RowCount(); ++row) {
    double a = 0;
    double b = 0;
    if (!ParseNumber(grid.Cell(0, row), a) || !ParseNumber(grid.Cell(1, row), b)) continue;
    AddBreakPoint(a / base, b / base);
  }
}

void TNomogram::ShowNomogram(const TNomogram* nomogram, INomogramPlotTarget* plot) {
  if (!nomogram) return;
  std::vector<TNomogramOperatingPoint> points;
  for (const auto& p : nomogram->breakpoints_) points.push_back({p->A, p->B});
  const TNomogramOperatingPoint point = nomogram->GetOperatingPoint();
  ShowPoints(points, &point, false, plot);
}

// Draws the grid's present text without storing it in a nomogram. The cells are divided by the
// base because ShowPoints multiplies by it again; the operating point must therefore be in per
// unit.
void TNomogram::ShowGrid(const TDEGridData& grid, const TNomogramOperatingPoint* point,
                         INomogramPlotTarget* plot) {
  const double base = GetDisplaySBase();
  std::vector<TNomogramOperatingPoint> points;
  for (int row = 1; row < grid.RowCount() && base != 0; ++row) {
    double a = 0;
    double b = 0;
    if (ParseNumber(grid.Cell(0, row), a) && ParseNumber(grid.Cell(1, row), b))
      points.push_back({a / base, b / base});
  }
  ShowPoints(points, point, false, plot);
}

void TNomogram::ShowExample(INomogramPlotTarget* plot) {
  // Five clockwise points in per unit. On a display base of 100 the first is drawn at (0, 40) and
  // the operating point at (10, 20).
  const std::vector<TNomogramOperatingPoint> points{
      {0, 0.4}, {0.3, 0.2}, {0.4, 0}, {-0.1, -0.3}, {-0.2, 0.1}};
  const TNomogramOperatingPoint point{0.1, 0.2};
  ShowPoints(points, &point, true, plot);
}

// ---------------------------------------------------------------------------------------
// SUBDATA

bool TNomogram::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls == &TInterfaceAElement::StaticClass() || &cls == &TInterfaceBElement::StaticClass() ||
         &cls == &TNomogramBreakPoint::StaticClass();
}

int TNomogram::SubDataWriteMode(const TKyObjectClass& cls) const {
  return AcceptsSubData(cls) ? 0 : 1;
}

bool TNomogram::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                            char delimiter, IKyLogSink* log) {
  if (&cls == &TInterfaceAElement::StaticClass())
    return interfaceA_->ReadSubData(cls, source, delimiter, log);
  if (&cls == &TInterfaceBElement::StaticClass())
    return interfaceB_->ReadSubData(cls, source, delimiter, log);
  if (&cls == &TNomogramBreakPoint::StaticClass()) return ReadBreakPoints(source, delimiter, log);
  return false;
}

// Replaces the breakpoints with those of the block. True means the end line was reached; if the
// source runs out first the result is false, and the points read until then remain. A faulty line
// is logged and skipped, so the neighbours on either side of it become joined.
bool TNomogram::ReadBreakPoints(TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  ClearBreakPoints();
  // The text block uses the system base, while the grid methods use the display base. WriteSubData
  // multiplies by the same system base, so the two must stay paired.
  const double base = GetSBase();
  auto warn = [&](std::string_view key, const std::string& line) {
    if (!log) return;
    const std::string k(key);
    WideString text = GetLogText(kSection, k + ":1");
    text += UTF8ToWide(GetDescription(2, true) + " " + std::string(kBreakPointType));
    text += GetLogText(kSection, k + ":2");
    text += UTF8ToWide(line);
    text += GetLogText(kSection, k + ":3");
    log->AddLine(text, false);
  };
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) return true;
    const auto values = KyParseDelimitedValues(StaticClass(), line, delimiter);
    // Values after the second are ignored. The line must yield at least two before either is
    // indexed.
    if (!values || values->size() < 2) {
      warn("KYS_Log_WarningInsubdatathelinedoesnothaveenoughparameters", line);
      continue;
    }
    double a = 0;
    double b = 0;
    if (!StringClass::TryValToDouble(TrimCopy((*values)[0]), a) ||
        !StringClass::TryValToDouble(TrimCopy((*values)[1]), b) || base == 0) {
      warn("KYS_Log_WarningInsubdatathelinehasaninvalidsyntax", line);
      continue;
    }
    AddBreakPoint(a / base, b / base);
  }
  return false;
}

std::vector<std::string> TNomogram::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                 int indent) const {
  if (&cls == &TInterfaceAElement::StaticClass())
    return interfaceA_->WriteSubData(cls, delimiter, indent);
  if (&cls == &TInterfaceBElement::StaticClass())
    return interfaceB_->WriteSubData(cls, delimiter, indent);
  if (&cls != &TNomogramBreakPoint::StaticClass()) return {};
  // A negative indent counts as 0; converted directly to an unsigned size it would ask for an
  // enormous string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const double base = GetSBase();
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA " + std::string(kBreakPointType) + ">");
  lines.push_back(pad + "  // LimA       LimB");
  // Each value is written 10 wide with three decimals: 0.4 on a base of 100 becomes 40.000 with
  // four blanks before it. The block is written even without breakpoints, and reading it back then
  // clears the list.
  for (const auto& p : breakpoints_)
    lines.push_back(pad + "  " + FormatRealWithDecimalsDot(10, 3, p->A * base) + delimiter +
                    FormatRealWithDecimalsDot(10, 3, p->B * base));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// ---------------------------------------------------------------------------------------
// Native record

std::unique_ptr<TNomogram> TNomogram::CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                       int version, std::string* errorText) {
  auto n = std::make_unique<TNomogram>("", ownerCase);
  TElementRecordReader in(stream, errorText, "Nomogram record");
  if (!n->ReadBaseRecord(stream, version, errorText)) return nullptr;
  if (!in.GetText16(n->name_, "name")) return nullptr;
  in.SetSubject("Nomogram record of " + n->name_);
  std::int8_t group = 0;
  std::int32_t count = 0;
  if (!in.Get(group, "limit group") || !in.Get(count, "breakpoint count")) return nullptr;
  n->limitGroup_ = group;
  if (count < 0) return in.Fail("the breakpoint count is negative"), nullptr;
  // A breakpoint takes 8 bytes, two floats of 4. Checking the count against the room in the stream
  // first keeps a damaged count from starting a long loop.
  if (!in.Room(count, 8, "breakpoint count")) return nullptr;
  for (std::int32_t k = 0; k < count; ++k) {
    float a = 0;
    float b = 0;
    if (!in.Get(a, "breakpoints") || !in.Get(b, "breakpoints")) return nullptr;
    n->AddBreakPoint(a, b);
  }
  for (std::unique_ptr<TInterface>* side : {&n->interfaceA_, &n->interfaceB_}) {
    std::unique_ptr<TInterface> read =
        TInterface::CreateFromStream(stream, version, ownerCase, false, errorText);
    if (!read) return nullptr;
    *side = std::move(read);
  }
  if (!n->ReadLabels(stream, version, ownerCase, errorText)) return nullptr;
  // The segments are not part of the record but derived from it. They copy the limit group and
  // both interfaces' elements, so this has to wait until those are read.
  n->BuildSegmentInterfaces();
  return n;
}

bool TNomogram::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Nomogram record of " + name_;
  // The record is assembled in memory and copied to the stream at the end, so a failure in any
  // earlier step leaves the caller's stream without half a record.
  TKyMemoryStream out;
  TElementRecordWriter w(out, errorText, subject);
  if (!TPSElement::SaveToStream(out, version, errorText)) return false;
  if (!w.PutText16(name_)) return w.Fail("the name is too long");
  // The cast below would silently turn a group outside the byte into another one, for instance 200
  // into -56.
  if (limitGroup_ < -128 || limitGroup_ > 127) return w.Fail("the limit group does not fit the record");
  w.Put(static_cast<std::int8_t>(limitGroup_));
  w.Put(static_cast<std::int32_t>(breakpoints_.size()));
  for (const auto& p : breakpoints_) {
    w.Put(p->A);
    w.Put(p->B);
  }
  if (!interfaceA_->SaveToStream(out, version, errorText) ||
      !interfaceB_->SaveToStream(out, version, errorText))
    return false;
  if (!WriteLabels(out, version, errorText)) return false;
  return WriteBufferedRecord(stream, out, errorText, subject);
}

// ---------------------------------------------------------------------------------------
// Fields

const TBCKyDataObject* TNomogram::GetBaseCaseRecord() const { return baseCase_; }

long double TNomogram::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                  bool& valid) const {
  const double base = GetDisplaySBase();
  switch (fieldType) {
    case fFGMW: {
      valid = true;
      // Location 0 is interface A and 1 is interface B; another location counts as valid with
      // value 0.
      if (location != 0 && location != 1) return 0;
      const double present = FlowOf(location == 0) * base;
      bool kept = false;
      return TBCKeptValues::ValueOfMode(baseCase_, fieldType, location, mode, present, base, kept);
    }
    case fFGPercent: {
      valid = false;
      double largest = 0;
      const int kind = case_ ? case_->GetModelMode() : 0;
      for (const TNomogramInterface* s : SegmentInterfaces()) {
        const double p = s->GetPercent(kind, s->GetLimitGroupRatingSet(),
                                       TPowerSystem::UseDCApprox(), KyFlowMW);
        // The nomogram is as loaded as its worst segment. The first segment is taken whatever its
        // sign, so -20 and -5 give -5 rather than the initial 0. Without segments the value stays
        // invalid and its text is empty.
        if (!valid || p > largest) largest = p;
        valid = true;
      }
      return largest;
    }
    default:
      return TPSElement::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TNomogram::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                      std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case fFGName: return location == 0 ? BlankPadRight(name_, width) : std::string();
    case fFGMW:
    case fFGPercent: {
      bool valid = false;
      const int mode = fieldType == fFGMW && case_ ? case_->GetModelMode() : 0;
      const double v = static_cast<double>(SGGetValue(fieldType, location, mode, valid));
      return valid ? FormatRealWithDecimalsDot(width, decimals, v) : std::string();
    }
    case fIntMonEle: return KyBooleanToYesNo(limitGroup_ > 0);
    case fLSName:
      return limitGroup_ == 0 ? std::string() : interfacelinks::LimitSetOf(case_, limitGroup_).Name;
    default:
      return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

int TNomogram::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  return TPSElement::EnterAuthorityLevel(fieldType, location);
}

// Also renames the two owned interfaces, so name_ should not be set alone.
void TNomogram::Rename(std::string_view name) {
  name_ = std::string(name);
  interfaceA_->SetName("Nomogram A " + name_);
  interfaceB_->SetName("Nomogram B " + name_);
}

bool TNomogram::PutDataText(std::uint16_t fieldType, const std::string& value,
                            const std::string& extraText, int location) {
  // Shared ending for changes to the limit group: monitoring data built from the old group is
  // flagged for rebuilding. A new name changes no limits and only marks the case as modified.
  auto stale = [this] {
    if (case_) case_->FastMonitoring().SetNeedsRebuild(true);
    MarkModified();
    return true;
  };
  switch (fieldType) {
    case fFGName: {
      const std::string name = TrimCopy(value);
      if (name.empty()) return true;
      if (case_ && case_->FindNomogramByName(name)) {
        if (ShowPutDataMessages()) {
          const std::string key = "KYS_Msg_ErrorAnomogramwiththenamealreadyexistsPleasechoose";
          WideString text = GetMsgText(kSection, key + ":1");
          text += UTF8ToWide(name);
          text += GetMsgText(kSection, key + ":2");
          KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
        }
        return false;
      }
      Rename(name);
      MarkModified();
      return true;
    }
    case fIntMonEle: {
      const int magnitude = std::abs(static_cast<int>(limitGroup_));
      // Only the sign changes, so the limit set survives being switched off: 3 with NO becomes -3,
      // and YES brings back 3. An unassigned 0 becomes group 1 with YES and stays 0 with NO.
      const int group = TextToBoolean(value) ? (magnitude == 0 ? 1 : magnitude) : -magnitude;
      SetLimitGroup(static_cast<std::int16_t>(group));
      return stale();
    }
    case fLSName:
      SetLimitGroup(static_cast<std::int16_t>(
          interfacelinks::LimitGroupFromName(case_, value, limitGroup_)));
      return stale();
    default:
      return TPSElement::PutDataText(fieldType, value, extraText, location);
  }
}

bool TNomogram::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                       bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                       const std::string& text) {
  auto stale = [this, forceOn, forceOff] {
    if (KyToggleIsQuery(forceOn, forceOff)) return true;
    if (case_) case_->FastMonitoring().SetNeedsRebuild(true);
    MarkModified();
    return true;
  };
  switch (fieldType) {
    case fIntMonEle: {
      ask = false;
      int group = limitGroup_;
      if (forceOn && forceOff) return true;
      // Forcing changes the sign at most, so 0 stays 0, while a plain toggle moves 0 to 1 and
      // otherwise flips the sign: 3, -3, 3.
      if (forceOn) group = group < 0 ? -group : group;
      else if (forceOff) group = group > 0 ? -group : group;
      else group = group == 0 ? 1 : -group;
      SetLimitGroup(static_cast<std::int16_t>(group));
      return stale();
    }
    case fLSName: {
      ask = true;
      // A plain toggle steps to the next limit group, whose name is offered as the caption. With
      // forceOn the group comes from the given text instead, through PutDataText, which does its
      // own marking.
      const int next = interfacelinks::NextLimitGroup(case_, limitGroup_);
      yesCaption = UTF8ToWide(interfacelinks::LimitSetOf(case_, next).Name);
      if (forceOn) return PutDataText(fLSName, text, std::string(), 0);
      SetLimitGroup(static_cast<std::int16_t>(next));
      return stale();
    }
    default:
      return TPSElement::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                                noCaption, text);
  }
}

int TNomogram::CheckValidity(int mode, std::uint16_t fieldType, int location,
                             std::string& reason) const {
  if (fieldType != fLSName && fieldType != fIntMonEle)
    return TPSElement::CheckValidity(mode, fieldType, location, reason);
  reason.clear();
  const int group = limitGroup_;
  // One interface in a monitored area is enough; the nomogram is held back only when neither is.
  const bool reporting = interfaceA_->IsInMonitoredArea(1) || interfaceB_->IsInMonitoredArea(1);
  if (group == 0) {
    reason = "Nomogram is not assigned to a limit group";
    return -1;
  }
  if (group < 0) {
    reason = "Limit reporting for nomogram is disabled";
    return -1;
  }
  // Tested for the monitoring field alone: the limit set field stays valid even when the set it
  // names is disabled. Groups of 0 and below have already returned, so the lookup gets a positive
  // number.
  if (fieldType == fIntMonEle && interfacelinks::LimitSetOf(case_, group).Disabled) {
    reason = "Limit group for nomogram is disabled";
    return -1;
  }
  if (!reporting) {
    reason = "Limit reporting for all interfaces in the nomogram is disabled";
    return -1;
  }
  return 1;
}

}  // namespace ky
