// The result rows of the flow tools as records of the field protocol, so that grids show
// them with their stored captions, files written from those grids carry them and the
// element's own fields stay reachable through them:
//   - TInjectionChangeRecord: one change of the line loading replicator (object type
//     "InjectionChange"); its bus and limit fields are the device's, read and written
//     through it.
//   - TKyGenLineSense: a generator row of the overload correction; it offers its computed
//     fields and then every field of the generator, whose object type and description it
//     carries.
//   - TKySubstationLineSense: the same for a substation with generation; the rows of one
//     vector share whether offline fast-start units count.
// The computed fields' captions are stored under the record's own name (class name without
// the leading T); the element's fields keep the element's captions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/LineLoadingReplicator.h"
#include "objects/KyObject.h"

namespace ky {

class TGen;
class TPowerSystem;
class TSubstation;

// A row that answers its own computed fields and hands every other field to the element
// FieldTarget names for it.
class TKyElementResultRecord : public TKyObject {
 public:
  IKyObjectDataModel* GetDataModel() const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  bool MeetsAreaZoneFilter() const override;

 protected:
  // The element that answers the field; null when the record's own row does.
  virtual TKyObject* FieldTarget(std::uint16_t fieldType) const = 0;
  // The element the row stands for (model, area/zone filter).
  virtual TKyObject* Element() const = 0;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  // One of the record's own rows offered read-only: it stays so, whatever the element that
  // answers it allows (neither entered, toggled nor written through the element).
  bool OwnReadOnlyRow(std::uint16_t fieldType, int location) const;
};

class TInjectionChangeRecord final : public TKyElementResultRecord {
 public:
  explicit TInjectionChangeRecord(const TLineLoadingChange& change) : change_(change) {}
  ~TInjectionChangeRecord() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  const TLineLoadingChange& Change() const { return change_; }
  std::string whoAmI(int style, int width) const override;

 protected:
  TKyObject* FieldTarget(std::uint16_t fieldType) const override;
  TKyObject* Element() const override;

 private:
  TLineLoadingChange change_;
};

// The records of a change list, in list order.
std::vector<std::unique_ptr<TInjectionChangeRecord>> MakeInjectionChangeRecords(const TLineLoadingChangeList& list);

class TKyGenLineSense final : public TKyElementResultRecord {
 public:
  explicit TKyGenLineSense(TGen& gen) : gen_(gen) {}
  ~TKyGenLineSense() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TGen& Gen() const { return gen_; }
  std::string whoAmI(int style, int width) const override;

 protected:
  TKyObject* FieldTarget(std::uint16_t fieldType) const override;
  TKyObject* Element() const override;

 private:
  TGen& gen_;
};

class TKySubstationLineSense;

// The substation rows of a window and whether their ranges count offline fast-start units
// (the window's check box).
struct TKySubstationLineSenseVector {
  bool IncludeFastStart = true;
  std::vector<std::unique_ptr<TKySubstationLineSense>> Rows;
};

class TKySubstationLineSense final : public TKyElementResultRecord {
 public:
  TKySubstationLineSense(TSubstation& sub, const TKySubstationLineSenseVector& owner) : sub_(sub), owner_(owner) {}
  ~TKySubstationLineSense() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TSubstation& Substation() const { return sub_; }
  bool IncludeFastStart() const { return owner_.IncludeFastStart; }
  // Location 0 or 1 of GenLineCorrectAmount: the sensitivity-weighted increase or decrease.
  double CorrectionAmount(int location) const;
  std::string whoAmI(int style, int width) const override;

 protected:
  TKyObject* FieldTarget(std::uint16_t fieldType) const override;
  TKyObject* Element() const override;

 private:
  TSubstation& sub_;
  const TKySubstationLineSenseVector& owner_;
};

// A row per generator of the case's table; a row per substation of its list.
std::vector<std::unique_ptr<TKyGenLineSense>> MakeGenLineSenseRows(TPowerSystem& ps);
void FillSubstationLineSenseRows(TPowerSystem& ps, TKySubstationLineSenseVector& rows);

}  // namespace ky
