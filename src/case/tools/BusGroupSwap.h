// Area, zone and substation renumbering: a list of swap entries, each saying that the group
// of a kind now numbered P shall be numbered N and carry a name. The list is filled from the
// case, from the open onelines, from a text file, from auxiliary data ("BusGroupSwapRec") or
// from the binary form diagram files carry; it is checked and applied to the case and to the
// display objects of open onelines. The case owns one list (TPowerSystem::BusGroupSwapList).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"

namespace ky {

class IKyCaseOneline;
class IKyRenumberableDisplay;
class TKyStream;
class TPowerSystem;

inline constexpr std::uint16_t KyFieldSwapObjectType = 1696;

// Kind codes of the entries (also the byte of the binary form).
inline constexpr int KyGroupSwapArea = 0;
inline constexpr int KyGroupSwapZone = 1;
inline constexpr int KyGroupSwapSubstation = 2;

class TBusGroupSwapRec : public TKyObject {
 public:
  ~TBusGroupSwapRec() override = default;

  // "BusGroupSwapRec" for every kind: the object type of the entries in auxiliary files.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override { return model_; }
  void SetDataModel(IKyObjectDataModel* model) { model_ = model; }

  // A new entry of the kind (0 area, 1 zone, 2 substation); null for any other kind.
  static std::unique_ptr<TBusGroupSwapRec> NewOfKind(int kind);
  // The kind a text names by its first character ("A", "Z", "S", any case); -1 otherwise.
  static int KindFromText(std::string_view text);

  std::string Name;
  std::int32_t PresentNumber = 0;
  std::int32_t NewNumber = 0;

  virtual int GetKindCode() const = 0;
  // "Area", "Zone" or "Substation".
  virtual std::string KindName() const = 0;
  // New number := the number of the case's group of this kind with the entry's name (0 when
  // none).
  virtual void LookUpNewNumberByName(const TPowerSystem& ps) = 0;
  // Whether a display object shows a group of this kind.
  bool IsDisplayObjectOfKind(const IKyRenumberableDisplay& object) const;
  // The class of the groups of this kind.
  virtual const TKyObjectClass& GetGroupClass() const = 0;

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  IKyObjectDataModel* model_ = nullptr;
};

class TAreaSwapRec final : public TBusGroupSwapRec {
 public:
  int GetKindCode() const override { return KyGroupSwapArea; }
  std::string KindName() const override { return "Area"; }
  void LookUpNewNumberByName(const TPowerSystem& ps) override;
  const TKyObjectClass& GetGroupClass() const override;
};

class TZoneSwapRec final : public TBusGroupSwapRec {
 public:
  int GetKindCode() const override { return KyGroupSwapZone; }
  std::string KindName() const override { return "Zone"; }
  void LookUpNewNumberByName(const TPowerSystem& ps) override;
  const TKyObjectClass& GetGroupClass() const override;
};

class TSubSwapRec final : public TBusGroupSwapRec {
 public:
  int GetKindCode() const override { return KyGroupSwapSubstation; }
  std::string KindName() const override { return "Substation"; }
  void LookUpNewNumberByName(const TPowerSystem& ps) override;
  const TKyObjectClass& GetGroupClass() const override;
};

class TBusGroupSwapList {
 public:
  explicit TBusGroupSwapList(IKyObjectDataModel* model = nullptr) : model_(model) {}

  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  TBusGroupSwapRec* Get(int index) const;
  const std::vector<std::unique_ptr<TBusGroupSwapRec>>& Entries() const { return entries_; }
  TBusGroupSwapRec* Add(std::unique_ptr<TBusGroupSwapRec> entry);
  TBusGroupSwapRec* InsertAt(int index, std::unique_ptr<TBusGroupSwapRec> entry);
  bool Remove(const TBusGroupSwapRec* entry);
  void Clear() { entries_.clear(); }
  int IndexOf(const TBusGroupSwapRec* entry) const;

  // The entry of the kind named by the text (any case) with the present number; null when none.
  TBusGroupSwapRec* FindRecord(std::string_view objectType, std::int32_t presentNumber) const;
  int IndexOfPresentNumber(const TBusGroupSwapRec& entry) const;
  int IndexOfNewNumber(const TBusGroupSwapRec& entry) const;

  // By kind name, then present (new) number.
  void SortByPresent();
  void SortByNew();

  void FillFromCase(bool areas, bool zones, const TPowerSystem& ps, bool substations);
  // Oneline null: every open oneline that is not a generated one.
  void FillFromOnelines(bool areas, bool zones, IKyCaseOneline* oneline, bool substations);
  // The text form with four columns (kind, name, present, new); false when the file cannot
  // be read (the list then stays empty).
  bool LoadFromFile(const std::string& fileName);
  bool LoadFromText(std::string_view text);
  // Three columns (kind, name, present); new numbers by name in the case.
  bool LoadPresentNumbersFromFile(const std::string& fileName, const TPowerSystem& ps);
  bool LoadPresentNumbersFromText(std::string_view text, const TPowerSystem& ps);
  // Reads entries up to a negative present number; new numbers by name in the case. False
  // when the stream ends first (the entries read so far are kept).
  bool ReadFromStream(TKyStream& stream, const TPowerSystem& ps);
  void WriteToStream(TKyStream& stream) const;

  // True when a fault was found (each logged when asked).
  bool CheckNewNumbers(bool log);
  bool CheckPresentNumbers(bool log);
  // Renumbers and renames the case's groups; the number of groups changed.
  int ApplyToCase(TPowerSystem& ps);
  // Oneline null: every open oneline that is not a generated one. The number of display
  // objects changed.
  int RelinkOnelineObjects(IKyCaseOneline* oneline);

 private:
  void ReadText(std::string_view text, bool fourColumns);
  void DropDuplicatePresentNumbers();

  IKyObjectDataModel* model_;
  std::vector<std::unique_ptr<TBusGroupSwapRec>> entries_;
};

// The look-up or creation of a "BusGroupSwapRec" entry of auxiliary data in the case's list.
TKyObject* FindOrCreateGroupSwapRecord(TPowerSystem& ps, const TKyKeyLayout& keys,
                                       const std::vector<std::string>& values,
                                       std::string& errorText, bool& created,
                                       std::uint8_t& creationMode);

}  // namespace ky
