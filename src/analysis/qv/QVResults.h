// The results of QV curves: a point (voltage, condenser output, total reactive injection and
// the reserve term), a curve of one bus for one scenario with its summary values, the curves
// a bus keeps (one per scenario run), and the mirror of a curve in the PV result framework
// that the data plots and the extra-monitoring file read.
//
// Reactive powers are in Mvar, voltages in per unit; values are singles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/pv/PVResults.h"
#include "analysis/pv/ResultContainers.h"
#include "network/buses/Bus.h"
#include "objects/KyObject.h"

namespace ky {

class TCtgRec;
class TPowerSystem;

// What a point holds when it is made without values.
inline constexpr float KyQVNoValue = -9999.9F;

// The field ids of curves and points.
namespace qvfield {
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t BusName = 2;
inline constexpr std::uint16_t V = 3;
inline constexpr std::uint16_t QSync = 15;
inline constexpr std::uint16_t QShunt = 18;
inline constexpr std::uint16_t Vmax = 535;
inline constexpr std::uint16_t QVmax = 536;
inline constexpr std::uint16_t VQ0 = 537;
inline constexpr std::uint16_t Q0 = 538;
inline constexpr std::uint16_t VQmin = 539;
inline constexpr std::uint16_t Qmin = 540;
inline constexpr std::uint16_t Vmin = 541;
inline constexpr std::uint16_t QVmin = 542;
inline constexpr std::uint16_t CaseName = 543;
inline constexpr std::uint16_t QTot = 1145;
inline constexpr std::uint16_t QinjVmax = 1146;
inline constexpr std::uint16_t Qinj0 = 1147;
inline constexpr std::uint16_t Qinjmin = 1148;
inline constexpr std::uint16_t QinjVmin = 1149;
inline constexpr std::uint16_t QRes = 2962;
}  // namespace qvfield

// One point of a curve.
class TQVResultObject : public TBasicResultObject {
 public:
  // Without Valid every value is KyQVNoValue.
  TQVResultObject(TResultListContainer* container, bool valid, float qSync, float qTot, float v, float qRes);
  float QSync;
  float QTot;
  float V;
  float QRes;

  using TBasicResultObject::Assign;
  void Assign(const TQVResultObject& other);
  // V (3,0), Q_sync (15,0), Q_shunt = Q_tot - Q_sync (18,0), Q_tot (1145,0),
  // Q_tot + Q_res (1145,1), Q_res (2962,0); 0 for any other field.
  float GetFieldValue(std::uint16_t field, int location) const;
  int GetFieldValueRounded(std::uint16_t field, int location) const;
  // The value in the container's width and decimals, always with '.': with Format fixed
  // notation right-aligned in the width, without it padded to the width.
  std::string GetFieldText(std::uint16_t field, int location, bool format) const;
  // "V_PU", "Q_SYNC", "Q_SHUNT", "Q_TOT", "Q_TOT_RES", "Q_RES"; empty for another field.
  static std::string GetFieldName(std::uint16_t field, int location);
  // V, Q_sync, Q_tot (location 0) or Q_res; other fields are not settable.
  void SetFieldValue(std::uint16_t field, int location, float value);
  // The formatted texts of the container's result fields joined by ", ".
  std::string GetDescription() const override;
  std::string GetFieldsText(const std::string& separator, bool withNames, bool format) const;
};

// The summary values of a curve.
struct TQVResultVitals {
  float Vmax = -9999.9F;
  float QVmax = 0;
  float QinjVmax = 0;
  float VQ0 = 0;
  float Q0 = 0;
  float Qinj0 = 0;
  float VQmin = 0;
  float Qmin = 9999.9F;
  float Qinjmin = 9999.9F;
  float Vmin = 9999.9F;
  float QVmin = 0;
  float QinjVmin = 0;

  void Reset() { *this = TQVResultVitals(); }
  // The value of a vital field (535-542, 1146-1149); null pointer for another field.
  float* Field(std::uint16_t field);
  const float* Field(std::uint16_t field) const;
};

class TQVResultListContainerSet;

// The curve of one bus for one scenario. Points run from the highest voltage to the lowest
// once the curve is complete.
class TQVResultListContainer : public THomogeneousResultListContainer {
 public:
  // Without result fields: (3,0), (15,0), (18,0), (1145,0), (2962,0), (1145,1).
  TQVResultListContainer(TBus* bus, TCtgRec* contingency, std::vector<std::pair<std::uint16_t, int>> fields = {});

  TBus* Bus() const { return bus_; }
  // The scenario's record (null: the base case). Its texts are taken when the curve is made,
  // so a curve outlives a record deleted later; the pointer then serves only as identity.
  TCtgRec* Contingency() const { return contingency_; }
  TQVResultListContainerSet* Set() const { return set_; }
  void SetSet(TQVResultListContainerSet* set) { set_ = set; }

  TQVResultObject* AddPoint(bool valid, float qSync, float qTot, float v, float qRes);
  int PointCount() const { return Count(); }
  // Null outside 0..PointCount-1.
  TQVResultObject* PointAt(int index) const;
  float PointV(int index) const;
  float PointQsync(int index) const;
  float PointQtot(int index) const;
  float PointQtotRes(int index) const;
  float PointQsyncRes(int index) const;
  // Frees the points (the summary values stay).
  void FreePoints() { Results().clear(); }
  // The points in the opposite order.
  void ReversePoints();

  // Base values and the reserves (generator up, down, switched shunts up, down at 1.0 pu).
  void SetBaseValues(float qSync0, float qTot0, float v0, float rUp, float rDown, float sUp, float sDown);
  float BaseQSync() const { return baseQSync_; }
  float BaseV() const { return baseV_; }
  float BaseQTot() const { return baseQTot_; }
  float Reserve(int location) const;
  void SetReserve(int location, float value);

  // Resets the vitals, takes the base triple and walks the points (strict comparisons in
  // single precision: the first of equal points wins).
  void ComputeVitals();
  const std::optional<TQVResultVitals>& Vitals() const { return vitals_; }
  // The vital's value; Missing without vitals or for another field.
  float GetVital(std::uint16_t field, bool& missing) const;
  // Makes the vitals when missing.
  void SetVital(std::uint16_t field, float value);

  bool Diverged() const { return diverged_; }
  void SetDiverged(bool value) { diverged_ = value; }
  bool Reloadable() const { return reloadable_; }
  void SetReloadable(bool value) { reloadable_ = value; }

  // The contingency's key text in upper case, or "BASECASE".
  std::string GetCaseName() const;
  // "**BUS** " + the bus's key text + ",**CASE** " + GetCaseName.
  std::string whoAmI() const;
  // The bus's description (style), then ", " and the contingency's (its style-7 text for style
  // 7, else its style-2 text) for a contingency.
  std::string Description(int style) const;
  // The key text the individual file is named after: the bus (name and number) and the case.
  std::string KeyText() const;
  // True for the base case, else the contingency's automatic-plot flag.
  bool AutoPlotQualifies() const;

  // Copies the points and result fields, the vitals, the base values and the diverged flag
  // (not the reserves).
  using THomogeneousResultListContainer::Assign;
  void Assign(const TQVResultListContainer& other);

  // ---- Field protocol of the curve ("QVCurve") ----
  // The vitals (absent while diverged; 0 without vitals), the reserves (2962, locations
  // 0-3); the bus's value for any other field (absent without a bus).
  std::optional<double> FieldValue(std::uint16_t field, int location) const;
  // "DIVERGED" for the vitals and reserves of a diverged curve; CaseName (543); the bus's
  // text for any other field.
  std::string FieldText(std::uint16_t field, int location, int width, int decimals) const;
  // The vitals and reserves from a number (a text that does not parse keeps the value);
  // always accepted.
  bool PutField(std::uint16_t field, int location, const std::string& text);
  // BusNum, CaseName, then the vitals in file order.
  static const std::vector<std::pair<std::uint16_t, int>>& FileFormatFields();
  // The curve as a "QVCurve" record of the case (made once; QVObjectTypes.h).
  TKyObject* AsObject();

 private:
  TBus* bus_;
  TCtgRec* contingency_;
  std::string caseName_;             // GetCaseName
  std::string contingencyText2_;     // the record's key text, style 2
  std::string contingencyText7_;     // style 7
  bool autoPlot_ = true;
  TQVResultListContainerSet* set_ = nullptr;
  std::optional<TQVResultVitals> vitals_;
  float baseQSync_ = 0;
  float baseV_ = 0;
  float baseQTot_ = 0;
  std::array<float, 4> reserves_{};
  bool diverged_ = false;
  bool reloadable_ = true;
  std::unique_ptr<TKyObject> object_;
};

// The curves of one bus, one per scenario run; the bus owns it.
class TQVResultListContainerSet : public TResultListContainerSet, public TBusAnalysisResults {
 public:
  explicit TQVResultListContainerSet(TKyDataModel* model) : TResultListContainerSet(model) {}
  TQVResultListContainer* Curve(int index) const;
  // The first curve of the contingency (null: the base case).
  TQVResultListContainer* Find(const TCtgRec* contingency) const;
  // Frees the curve; false when the set does not hold it.
  bool Remove(const TQVResultListContainer* curve);
  void MakeName(std::string& text) const override;
};

// The bus's curves (null when it has none).
TQVResultListContainerSet* QVResultsOf(const TBus& bus);
// A new curve of the bus for the contingency (null: the base case), appended to its set.
TQVResultListContainer* AddQVResult(TBus& bus, TCtgRec* contingency);
TQVResultListContainer* FindQVResult(const TBus& bus, const TCtgRec* contingency);
void FreeQVResults(TBus& bus);
// Every curve of every bus of the bus table, in bus order, each bus's in set order.
std::vector<TQVResultListContainer*> CaseQVCurves(const TPowerSystem& ps);
void ClearQVResults(TPowerSystem& ps);
bool HasQVResults(const TPowerSystem& ps);

// The curve in the PV result framework: one per bus and scenario in the run's set.
class TKyQVResultListContainer : public TKyPVResultListContainer {
 public:
  TKyQVResultListContainer(TCtgRec* contingency, TBus* bus) : TKyPVResultListContainer(contingency), bus_(bus) {}
  TBus* Bus() const { return bus_; }
  // The bus's key text in the style (0 number, 1 name, other: name and number).
  std::string SecondaryObjectText(int keyStyle) const override;

 private:
  TBus* bus_;
};

class TKyQVResultListContainerSet : public TKyPVResultListContainerSet {
 public:
  explicit TKyQVResultListContainerSet(TPowerSystem* ps) : TKyPVResultListContainerSet(ps, 6) {}
  TKyQVResultListContainer* AddCurve(TCtgRec* contingency, TBus* bus);
  // The first container of the contingency and the bus; null when none.
  TKyQVResultListContainer* FindContainer(const TCtgRec* contingency, const TBus* bus) const;
};

}  // namespace ky
