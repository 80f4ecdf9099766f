// TGenVarLim, one point of a generator's reactive capability curve (at one MW output the
// largest and smallest Mvar the machine can produce), and TGenVarLimList, the generator's
// list of points.
//
// The generator owns the list and interpolates its Mvar limits from it. The list is kept
// in ascending MW; points with equal MW are ordered by descending Mvar maximum. Values are
// per unit of the system MVA base.
//
// Each point is a row of the auxiliary-file object type "ReactiveCapability" and of the
// capability-curve grid: it answers its own three fields (GenMW, GenMVRMin, GenMVRMax, in
// display units) and hands every other field to its generator, so a row also shows and
// changes the generator's fields.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TGen;
class TKyStream;
class IKyLogSink;
class TSubDataLineSource;

// Case-file versions above this one carry the capability curve in the generator record.
inline constexpr int KyVersionCapabilityCurve = 5;
// The count byte of the record holds at most this many points; its top bit marks a curve
// that exists but is not in use.
inline constexpr int KyMaxCapabilityPointsInRecord = 127;
inline constexpr std::uint8_t KyCapabilityCurveNotUsedFlag = 0x80;

// The descriptor of "ReactiveCapability".
class TGenVarLimClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  // The bus and generator fields a row shows take the bus's (generator's) caption
  // followed by the "OfBus" ("OfGen") text.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  TSGFieldList NewRequiredFieldList() const override;
  // The generator and what the generator relates to.
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;
};

class TGenVarLimList;

class TGenVarLim : public TKyObject {
 public:
  // MW and Mvar per unit of the system MVA base.
  TGenVarLim(TGen* generator, float mw, float mvarMin, float mvarMax);
  ~TGenVarLim() override;

  static const TGenVarLimClass& StaticClass();
  const TKyObjectClass& Class() const override;

  float GetMW() const { return mw_; }
  float GetMvarMax() const { return mvarMax_; }
  float GetMvarMin() const { return mvarMin_; }
  // Plain setters: they do not re-sort the generator's list (PutData does).
  void SetMW(float mw) { mw_ = mw; }
  void SetMvarMax(float mvar) { mvarMax_ = mvar; }
  void SetMvarMin(float mvar) { mvarMin_ = mvar; }
  TGen* GetGenerator() const { return generator_; }
  void SetGenerator(TGen* generator) { generator_ = generator; }
  // The list that holds the point (set by TGenVarLimList::Add); null outside a list.
  TGenVarLimList* GetList() const { return list_; }

  // A change of the system MVA base: the per-unit values x oldBase / newBase (megawatts
  // and megavars stay the same).
  void RescaleToBase(double oldBase, double newBase);

  // A filter of the generator, of what the generator relates to, or of an owner is met
  // through the generator; any other filter tests the point itself.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  float mw_ = 0;
  float mvarMax_ = 0;
  float mvarMin_ = 0;
  TGen* generator_ = nullptr;
  TGenVarLimList* list_ = nullptr;

  friend class TGenVarLimList;
};

// The generator's capability curve: an owning list of points in curve order.
class TGenVarLimList {
 public:
  TGenVarLimList();
  ~TGenVarLimList();
  TGenVarLimList(const TGenVarLimList&) = delete;
  TGenVarLimList& operator=(const TGenVarLimList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // The point at a 0-based index; null outside the list.
  TGenVarLim* GetItem(int index) const;
  int IndexOf(const TGenVarLim* point) const;

  // Takes the point, appends it and sorts the list; answers the index at which it was
  // appended (before sorting), -1 for a null point.
  int Add(std::unique_ptr<TGenVarLim> point);
  // A new point at mw with the two Mvar values, the larger becoming the maximum.
  TGenVarLim* AddPoint(TGen* generator, float mw, float mvarA, float mvarB);
  // Removes and frees the point; answers its former index, -1 when it is not in the list
  // (or null).
  int Remove(TGenVarLim* point);
  void Clear();
  // Ascending MW, equal MW by descending Mvar maximum (stable).
  void Sort();
  // Appends a new point with the same MW, maximum, minimum and generator for every point
  // of the other list.
  void Assign(const TGenVarLimList& other);
  void RescaleToBase(double oldBase, double newBase);

  // ---- Binary form ----
  // The count byte (+128 when the curve exists but is not in use) and per point MW, Mvar
  // maximum, Mvar minimum (singles). A curve of more than 127 points cannot be told apart
  // from the not-in-use mark: nothing is written and false is answered with the reason.
  bool WriteToStream(TKyStream& stream, bool curveInUse, std::string* errorText) const;
  // Reads the form of the version into the emptied list (nothing for version 5 and
  // older). useCapCurve becomes false for a curve marked not in use, true for a non-empty
  // curve without the mark, and stays empty otherwise. False with the reason when the
  // stream ends early (the list is then empty).
  bool ReadFromStream(TKyStream& stream, int version, TGen* generator,
                      std::optional<bool>& useCapCurve, std::string* errorText);

  // ---- SUBDATA form ("ReactiveCapability") ----
  // The block's lines (none for an empty list): "<SUBDATA ReactiveCapability>", a comment
  // line, per point MW, Mvar minimum and Mvar maximum in display units (width 8, 2
  // decimals, always with '.') and "</SUBDATA>", each after indent blanks.
  std::vector<std::string> WriteSubData(int indent, char delimiter) const;
  // Empties the list, then reads point lines up to "</SUBDATA>" or the end of the source,
  // adding each through AddPoint. Bad lines are skipped with a warning in the log (when
  // given) naming the description. Answers whether the source still had lines.
  bool ReadSubData(TGen* generator, IKyLogSink* log, const std::string& description,
                   TSubDataLineSource& source, char delimiter);

 private:
  std::vector<std::unique_ptr<TGenVarLim>> items_;
};

}  // namespace ky
