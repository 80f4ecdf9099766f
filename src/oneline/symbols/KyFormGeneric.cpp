/*
 * Gives a case diagram window its option store, display defaults, symbol searches, object scaling
 * and record reading. The searches funnel into one FindSymbolNear loop, which takes an accept test
 * and a distance function. While an index scope is open, searches by bus walk the index's lists
 * instead of all objects. Scaling and its reversal share a factor kept in the options, and reading
 * consults the file code table before the base window's reader.
 */
#include "oneline/symbols/KyFormGeneric.h"

#include "options/EnvironmentOptions.h"

#include <algorithm>
#include <cmath>

#include "oneline/DisplayObjectCondition.h"
#include "oneline/symbols/PwrflowObject.h"
#include "oneline/symbols/SymbolSearchIndex.h"

namespace ky {

// ---- Options ----

const std::string* TKyWindowOptions::Raw(std::int16_t code) const {
  const auto it = values_.find(code);
  return it == values_.end() ? nullptr : &it->second;
}

// Keeps the value as a two-byte length in the machine's byte order followed by the characters, so
// "abc" takes 5 bytes. Text past 32767 characters is cut, as the length must fit a signed 16-bit
// number.
void TKyWindowOptions::SetText(std::int16_t code, const std::string& text) {
  const auto n = static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 32767));
  std::string bytes(reinterpret_cast<const char*>(&n), sizeof n);
  bytes.append(text, 0, static_cast<std::size_t>(n));
  values_[code] = std::move(bytes);
}

// Returns what follows the two length bytes. A missing option and an empty text both come back as
// an empty string, so callers cannot tell them apart.
std::string TKyWindowOptions::Text(std::int16_t code) const {
  const std::string* raw = Raw(code);
  if (!raw || raw->size() < sizeof(std::int16_t)) return {};
  return raw->substr(sizeof(std::int16_t));
}

// One instance for the program, made on the first call. The reference is writable: a change
// reaches the windows constructed after it.
TKyFlowDisplay& KyProgramDisplayDefaults() {
  static TKyFlowDisplay defaults;
  return defaults;
}

// ---- Geometry ----

namespace {

double SegmentDistance(double x1, double y1, double x2, double y2, double px, double py) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double l2 = dx * dx + dy * dy;
  // t is where the point's projection falls along the segment, and clamping keeps it between the
  // ends. For (0,0)-(10,0) and the point (13,4), t is 1.3, becomes 1, and the distance is 5. A
  // zero-length segment takes t = 0, which avoids the division and measures to its one point.
  double t = l2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// Zero inside the box and on its edges; past a corner both components count. Needs left <= right
// and bottom <= top, with Y growing upward.
double BoxDistance(double left, double right, double bottom, double top, double px, double py) {
  const double dx = px < left ? left - px : (px > right ? px - right : 0);
  const double dy = py < bottom ? bottom - py : (py > top ? py - top : 0);
  return std::hypot(dx, dy);
}

}  // namespace

// (x, y) is the middle of the edge the bar starts from, and w stays the X extent in every
// orientation. With orientation 4, x = 10, y = 20, w = 4 and h = 8 the box spans X 8 to 12 and Y
// 12 to 20. Unknown codes count as running right.
double BusBarDistance(double x, double y, double w, double h, int orientation, double px, double py) {
  switch (orientation) {
    case 4:
      return BoxDistance(x - w / 2, x + w / 2, y - h, y, px, py);
    case 2:
      return BoxDistance(x - w / 2, x + w / 2, y, y + h, px, py);
    case 3:
      return BoxDistance(x - w, x, y - h / 2, y + h / 2, px, py);
    default:
      return BoxDistance(x, x + w, y - h / 2, y + h / 2, px, py);
  }
}

double DeviceStemDistance(double x, double y, double w, double h, int orientation, double px, double py) {
  switch (orientation) {
    case 1:
      return SegmentDistance(x, y, x + w, y, px, py);
    case 2:
      return SegmentDistance(x, y, x, y + h, px, py);
    case 3:
      return SegmentDistance(x, y, x - w, y, px, py);
    case 4:
      return SegmentDistance(x, y, x, y - h, px, py);
    default:
      // Unlike the bus bar, a stem of unknown orientation has no direction, so the distance is to
      // the anchor alone.
      return std::hypot(px - x, py - y);
  }
}

double PolylineDistance(const std::vector<TKyWorldPoint>& points, double px, double py) {
  // FindSymbolNear starts from this same value and needs a strictly smaller distance, so a symbol
  // without points is never found.
  if (points.empty()) return KyNoSymbolDistance;
  if (points.size() == 1) return std::hypot(px - points[0].X, py - points[0].Y);
  double best = KyNoSymbolDistance;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    best = std::min(best, SegmentDistance(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, px, py));
  return best;
}

// ---- The window ----

TDisplayObjectCondition* TKyFormGeneric::NamedCondition(std::int16_t code) const {
  const std::string name = Options.Text(code);
  return name.empty() ? nullptr : KyDisplayObjectConditions().FindByName(name);
}

TKyFormGeneric::TKyFormGeneric(const std::array<float, 4>& baseExtent, TKyGenericDataModel* caseModel)
    : TNWin(baseExtent, caseModel) {
  RecordVersion = OnelineVersionByIndex(CurrentFormatIndex());
  StoredZoom = 1.0;
  StoredLeft = 0;
  StoredTop = 0;
  Display = KyProgramDisplayDefaults();
  BuildPopupMenu();
  CreateThreeDView();
  for (std::int16_t code : {6641, 6642, 6643, 6631, 6605, 6620, 6645})
    Options.SetBool(code, true);
  Options.SetInt32(6428, 10);
  Options.SetSingle(6024, 1.0F);
  Options.SetSingle(6020, 0.25F);
  Options.SetSingle(6021, 2.0F);
  Options.SetSingle(6022, 50.0F);
  Options.SetSingle(6023, 0);
  Options.SetInt32(6424, 60);
  Options.SetInt16(6202, 5);
  Options.SetInt16(6203, 5);
  PieGaugeStyles.GetDefaultStyle();
  PieGaugeStyles.Sort();
  // The pie chart options' font colour.
  Options.SetInt32(6427, 0);
}

TKyFormGeneric::~TKyFormGeneric() = default;

void TKyFormGeneric::CreateThreeDView() {
  ThreeDView.OwnedByWindow = true;
  ThreeDView.Mode = 2;
}

void TKyFormGeneric::ResetDisplayDefaults() { KyProgramDisplayDefaults() = TKyFlowDisplay{}; }

// The uniform colour wins even when UseFillColors is 0. -1 means no fill colour is in use;
// quantities without a case of their own take the MW colour.
std::int32_t TKyFormGeneric::GetSymbolFillColor(std::int16_t quantity) const {
  if (UsesUniformFillColor()) return Display.UniformFillColor;
  if (Display.UseFillColors == 0) return -1;
  switch (quantity) {
    case KyFlowQuantityPTDF:
      return Display.PTDFFillColor;
    case KyFlowQuantityMvar:
      return Display.MvarFillColor;
    case KyFlowQuantityCustom:
      return Display.CustomFillColor;
    default:
      return Display.MWFillColor;
  }
}

// Piecewise linear without jumps: 0 gives 0.5, 50 gives 1, 75 gives 2 and 100 or more gives 4. In
// between, 60 gives 1 + 0.04 * 10 = 1.4.
double TKyFormGeneric::GetGenFieldSizeScale() const {
  const double p = GenFieldSizePercent;
  // Written as a negation so that NaN ends here along with negative values.
  if (!(p >= 0)) return 0.5;
  if (p < 50) return 0.5 + 0.01 * p;
  if (p < 75) return 1 + 0.04 * (p - 50);
  if (p < 100) return 2 + 0.08 * (p - 75);
  return 4.0;
}

// The last part is not stored but is what the first four leave of 1: 0.1, 0.2, 0.3 and 0.2 leave
// 0.2. The right fraction does the same with entries 4 to 7.
double TKyFormGeneric::GetSubstationLowerFraction() const {
  const auto& f = SubstationFractions;
  return 1.0 - (static_cast<double>(f[0]) + f[1] + f[2] + f[3]);
}

double TKyFormGeneric::GetSubstationRightFraction() const {
  const auto& f = SubstationFractions;
  return 1.0 - (static_cast<double>(f[4]) + f[5] + f[6] + f[7]);
}

TScreenObject* TKyFormGeneric::FindSymbolNear(const TKyObjectClass& cls, const std::vector<TScreenObject*>* candidates,
                                              const std::function<bool(const TScreenObject&)>& accept,
                                              const std::function<double(const TScreenObject&)>& distance,
                                              double& best) const {
  // The class test comes first, so accept sees only objects of cls.
  return FindSymbolNear(
      candidates, [&](const TScreenObject& object) { return object.InheritsFromClass(cls) && accept(object); }, distance, best);
}

TScreenObject* TKyFormGeneric::FindSymbolNear(const std::vector<TScreenObject*>* candidates,
                                              const std::function<bool(const TScreenObject&)>& accept,
                                              const std::function<double(const TScreenObject&)>& distance,
                                              double& best) const {
  best = KyNoSymbolDistance;
  TScreenObject* found = nullptr;
  auto consider = [&](TScreenObject* object) {
    if (!object || !accept(*object)) return;
    const double d = distance(*object);
    // Strictly less, so of equally near objects the first in list order wins.
    if (d < best) {
      best = d;
      found = object;
    }
  };
  if (candidates) {
    for (TScreenObject* object : *candidates) consider(object);
  } else {
    for (TScreenLListRec* rec = Objects().First(); rec; rec = rec->Next) consider(rec->Item);
  }
  return found;
}

// bus only picks the index list. With candidates given or no index open it is ignored, so accept
// must test the bus itself for both paths to agree.
TScreenObject* TKyFormGeneric::FindSymbolOfBusNear(std::int32_t bus, const std::vector<TScreenObject*>* candidates,
                                                   const std::function<bool(const TScreenObject&)>& accept,
                                                   const std::function<double(const TScreenObject&)>& distance,
                                                   double& best) const {
  if (candidates || !symbolIndex_) return FindSymbolNear(candidates, accept, distance, best);
  const std::vector<TScreenObject*>* filed = symbolIndex_->SymbolsOfBus(Objects(), bus);
  // A null list must not reach FindSymbolNear, which would take it as a request to walk all
  // objects. best is set as an empty search would leave it.
  if (!filed) {
    best = KyNoSymbolDistance;
    return nullptr;
  }
  return FindSymbolNear(filed, accept, distance, best);
}

TScreenObject* TKyFormGeneric::FindBusHolderNear(const std::vector<TScreenObject*>* candidates,
                                                 const std::function<bool(const TScreenObject&)>& accept,
                                                 const std::function<double(const TScreenObject&)>& distance,
                                                 double& best) const {
  if (candidates || !symbolIndex_) return FindSymbolNear(candidates, accept, distance, best);
  return FindSymbolNear(&symbolIndex_->Holders(Objects()), accept, distance, best);
}

// Scopes nest: the outermost one makes the index and inner ones share it. Two opens and one close
// leave the count at 1 and the index in place.
void TKyFormGeneric::OpenSymbolIndex() {
  if (symbolIndexScopes_++ == 0) symbolIndex_ = std::make_unique<TSymbolSearchIndex>();
}

void TKyFormGeneric::CloseSymbolIndex() {
  // The first test ignores a close without an open, which would otherwise take the count below
  // zero.
  if (symbolIndexScopes_ > 0 && --symbolIndexScopes_ == 0) symbolIndex_.reset();
}

TBasicPwrflowObject* TKyFormGeneric::FindSymbolHoldingBusNear(std::int32_t busNumber,
                                                             const std::vector<TScreenObject*>* candidates, double x,
                                                             double y, double& distance) const {
  // accept has proved the type by dynamic_cast before the distance function runs, so static_cast
  // is enough there and on the result; a null result stays null.
  return static_cast<TBasicPwrflowObject*>(FindBusHolderNear(
      candidates,
      [&](const TScreenObject& o) {
        const auto* s = dynamic_cast<const TBasicPwrflowObject*>(&o);
        return s && s->ContainsBus(busNumber);
      },
      [&](const TScreenObject& o) {
        const auto& s = static_cast<const TBasicPwrflowObject&>(o);
        // X and Y are the box's top-left corner, so the box reaches down to Y minus the height.
        return BoxDistance(s.X, s.X + s.GetScaledWidth(), s.Y - s.GetScaledHeight(), s.Y, x, y);
      },
      distance));
}

void TKyFormGeneric::ScaleAllObjects(bool /*recenter*/, double factor) {
  // The negated test also turns away NaN.
  if (!(factor > 0)) return;
  for (TScreenLListRec* rec = Objects().First(); rec; rec = rec->Next) {
    auto* poke = dynamic_cast<TGraphicObject*>(rec->Item);
    if (!poke) continue;
    poke->Height *= factor;
    poke->Width *= factor;
    poke->SetPokeRegion();
  }
  if (ScaleSavedViews) ScaleSavedViews(factor);
  Options.SetBool(6818, true);
  // Factors multiply: 2 and then 1.5 on an unscaled window store 3, and RevertObjectScale undoes
  // both with one division.
  Options.SetDouble(17201, ObjectScaleFactor() * factor);
  Modified = true;
}

void TKyFormGeneric::RevertObjectScale() {
  const double factor = ObjectScaleFactor();
  // With no scaling in force nothing is touched, Modified included.
  if (!ObjectScaleInForce() || !(factor > 0)) return;
  for (TScreenLListRec* rec = Objects().First(); rec; rec = rec->Next) {
    auto* poke = dynamic_cast<TGraphicObject*>(rec->Item);
    if (!poke) continue;
    poke->Height /= factor;
    poke->Width /= factor;
    poke->SetPokeRegion();
  }
  if (ScaleSavedViews) ScaleSavedViews(1.0 / factor);
  Options.SetBool(6818, false);
  Options.SetDouble(17201, 1.0);
  Modified = true;
}

// ---- File codes ----

const std::vector<TKyCaseSymbolCode>& KyCaseSymbolCodes() {
  // Codes are unique but class names are not: 10165 and 10167 share one. The text for 10105 names
  // a record, not a class.
  static const std::vector<TKyCaseSymbolCode> codes{
      {10100, "TBasicPwrflowObject"},     {10105, "window settings record"},
      {10107, "TOnelinePokeGenericObject"}, {10110, "TBusGenericObject"},
      {10112, "TBusAnaGenericObject"},    {10113, "TGenAnaGenericObject"},
      {10114, "TLoadAnaGenericObject"},   {10115, "TShuntAnaGenericObject"},
      {10120, "TSwitchedShuntGenericObject"}, {10130, "TLoadGenericObject"},
      {10142, "TGenGenericObject"},       {10150, "TInterfaceGenericObject"},
      {10155, "TInterfaceFieldGenericObject"}, {10156, "TInterfacePieGenericObject"},
      {10162, "TLineAnaGenericObject"},   {10163, "TMultiLineGenericObject"},
      {10164, "TDCLineGenericObject"},    {10165, "TTransformerGenericObject"},
      {10167, "TTransformerGenericObject"}, {10168, "TMSLineGenericObject"},
      {10169, "TMSLineAnaGenericObject"}, {10170, "TCBGenericObject"},
      {10173, "TDCLineAnaGenericObject"}, {10175, "TLinkedShapeTextObject"},
      {10176, "T3WXformerGenericObject"}, {10180, "TAreaAnaGenericObject"},
      {10210, "TSubstationGenericObject"}, {10211, "TSubstationAnaGenericObject"},
      {10215, "TACSeriesCapacitorGenericObject"}, {10230, "TConnStatusGenericObject"},
  };
  return codes;
}

// Null for a code outside the list, which is how CreateObjectFromStream tells known case symbols
// from other codes.
const char* KyCaseSymbolClassName(std::int16_t code) {
  for (const TKyCaseSymbolCode& entry : KyCaseSymbolCodes())
    if (entry.Code == code) return entry.ClassName;
  return nullptr;
}

TOnelineFileCodeTable& CaseSymbolFileCodes() {
  static TOnelineFileCodeTable table(&BaseOnelineFileCodes());
  return table;
}

const TKyOutageBlinkingInfo* TKyFormGeneric::GetBlinkingInfo() const { return GetOutageBlinkingInfo(); }

bool TKyFormGeneric::IsBlinkingEnabled() const { return BlinkingOn || IsOutageBlinkingOn(); }

const TOnelineFileCodeTable& TKyFormGeneric::FileCodes() const { return CaseSymbolFileCodes(); }

// A null result does not by itself end the read: a settings record also gives null, and cont then
// tells whether to go on. Codes unknown to both the table and the list are left to the base
// window.
std::unique_ptr<TScreenObject> TKyFormGeneric::CreateObjectFromStream(TOnelineReader& reader, std::int16_t code,
                                                                      bool& cont) {
  cont = true;
  if (code == KyCodeWindowSettings) {
    cont = ReadWindowSettings(reader, true);
    return nullptr;
  }
  const TOnelineFileCode* entry = FileCodes().FindCode(code);
  if ((!entry || !entry->Reader) && KyCaseSymbolClassName(code)) {
    // Records carry no length: a symbol this program cannot read yet ends the file's read.
    reader.Fail("The diagram record code " + std::to_string(code) + " (" + KyCaseSymbolClassName(code) +
                ") cannot be read by this program");
    // cont is still true here; the stop rests on the failure recorded in the reader.
    return nullptr;
  }
  return TNWin::CreateObjectFromStream(reader, code, cont);
}

}  // namespace ky
