// Bus renumbering: a list of swap records, one per bus, each with the bus's present number,
// the number it is to get, and its name, nominal kV and area name. The list is built from
// the case, the stored base case or a oneline, read from text, auxiliary or binary forms,
// matched to the case's buses by name and nominal kV, checked, and applied to the case and
// to the display objects of open onelines. The case owns one list (TPowerSystem::BusSwapList)
// that the renumbering window and auxiliary files ("BusNumberSwap") work on.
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
class TPSBaseCase;
class TBCBus;
class TBusGroup;

// Field types of swap records.
inline constexpr std::uint16_t KyFieldSwapPresentNum = 236;
inline constexpr std::uint16_t KyFieldSwapName = 237;
inline constexpr std::uint16_t KyFieldSwapNewNum = 238;
inline constexpr std::uint16_t KyFieldSwapAreaName = 376;
inline constexpr std::uint16_t KyFieldSwapNomVolt = 377;
inline constexpr std::uint16_t KyFieldSwapYesNo = 378;

// A progress window of a long run (the windows implement it; core code only steps it).
class IKySwapProgress {
 public:
  virtual ~IKySwapProgress() = default;
  virtual void SetMessage(const std::u16string& text) = 0;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
};

class TBusNumberSwap : public TKyObject {
 public:
  TBusNumberSwap() = default;
  TBusNumberSwap(std::int32_t presentNumber, std::int32_t newNumber, std::string_view name,
                 std::string_view areaName, float nomKV, bool swap);

  // "BusNumberSwap" (pretty name "Bus Number Swap", path "Onelines").
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override { return model_; }
  void SetDataModel(IKyObjectDataModel* model) { model_ = model; }

  std::int32_t PresentNumber = 0;
  std::string Name;
  std::string AreaName;  // at most 255 characters
  float NomKV = 138.0F;
  std::int32_t Ambiguous = 0;
  std::int32_t NewNumber = 0;
  bool Swap = false;

  // The new number when Swap? is set, else the present number.
  std::int32_t GetEffectiveNewNumber() const { return Swap ? NewNumber : PresentNumber; }
  // Copies the numbers, texts, kV and the ambiguous mark; Swap? stays.
  void Assign(const TBusNumberSwap& source);
  void SetAreaName(std::string_view text);

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  IKyObjectDataModel* model_ = nullptr;
};

// The options of MatchByNameAndKV.
struct TBusSwapMatchOptions {
  bool FirstOnly = false;
  bool UniqueOnly = false;
  bool RequireAreaMatch = false;
  bool KeepUnmatched = false;
  bool IncludeSameNumber = false;
};

class TBusNumberSwapList {
 public:
  // Model: the data model the records answer (the case for the case's list; may be null).
  explicit TBusNumberSwapList(IKyObjectDataModel* model = nullptr) : model_(model) {}

  int Count() const { return static_cast<int>(records_.size()); }
  bool Empty() const { return records_.empty(); }
  TBusNumberSwap* Get(int index) const;
  const std::vector<std::unique_ptr<TBusNumberSwap>>& Records() const { return records_; }
  TBusNumberSwap* Add(std::unique_ptr<TBusNumberSwap> record);
  TBusNumberSwap* InsertAt(int index, std::unique_ptr<TBusNumberSwap> record);
  // Removes (and frees) the record; false when the list does not hold it.
  bool Remove(const TBusNumberSwap* record);
  void Clear() { records_.clear(); }
  int IndexOf(const TBusNumberSwap* record) const;

  // ---- Orders and searches ----
  void SortPresentThenNew();
  void SortEffectiveNewThenPresent();
  // Binary search in present-number order.
  bool ContainsPresentNumber(std::int32_t number) const;
  // Linear search: the first record with the present number, or null.
  TBusNumberSwap* FindByPresentNumber(std::int32_t number) const;
  std::int32_t LastPresentNumber() const;
  // Appends when not below the last present number, else inserts at its place; the index.
  int InsertSorted(std::unique_ptr<TBusNumberSwap> record);
  // Of each run of equal present numbers (list in present-then-new order) the last stays.
  void RemoveDuplicatePresentNumbers();
  bool AnySwapSelected() const;
  void SetAllSwapFlags(bool value);

  // The number a bus (or display object) of the old number is to get, on a list in
  // present-number order. A record with Swap? set and new number 0 loses its flag and the
  // warning is logged; the old number is kept then.
  std::int32_t NewNumberFor(std::int32_t oldNumber, bool zeroIfMissing);

  // ---- Checks (true when a fault was found) ----
  // On a list in present-number order: neighbours both with Swap? set and one present number.
  bool CheckDuplicatePresentNumbers(bool log) const;
  // On a list in effective-new order: effective new numbers of 0 or less, and neighbours
  // sharing a positive effective new number.
  bool CheckDuplicateNewNumbers(bool log) const;
  // The new numbers of records with Swap? set whose present number is a bus of the case and
  // whose new number names another bus of the case without a record of its own in the list
  // (the two buses would share the number); each is logged when asked.
  bool CheckNewNumbersAgainstCase(const TPowerSystem& ps, bool log) const;

  // ---- Builders: append, sort, drop duplicate present numbers ----
  void BuildFromCase(TPowerSystem& ps, bool filtered);
  void BuildFromBaseCase(const TPSBaseCase* baseCase, bool filtered);
  void BuildFromOneline(TPowerSystem& ps, IKyCaseOneline& oneline);
  void BuildFromSuperbuses(TPowerSystem& ps);
  // Matches the source records to the case's buses into this list.
  void MatchByNameAndKV(TBusNumberSwapList& source, TPowerSystem& ps, IKySwapProgress* progress,
                        const TBusSwapMatchOptions& options);

  // ---- Files and streams ----
  // The sectioned text form, or the plain form when the file holds no "<HEADER>" line.
  // A read error shows its message, removes every record this read added and answers false.
  bool ReadSwapFile(const std::string& fileName);
  bool ReadSwapText(std::string_view text);
  bool ReadPlainSwapText(std::string_view text);
  void WriteToStream(TKyStream& stream) const;
  // Reads records up to a negative present number; false (the records read so far kept)
  // when the stream ends first or names more bytes than it holds.
  bool ReadFromStream(TKyStream& stream);

  // ---- Renumbering (both put the list in present-then-new order first) ----
  // Every bus takes its new number; DC line numbers and the case's tables follow. The
  // number of renumbered buses.
  int RenumberCase(TPowerSystem& ps, IKySwapProgress* progress);
  // The display objects of the oneline take their buses' new numbers; the number of
  // changed references.
  int RelinkOneline(IKyCaseOneline& oneline, bool zeroIfMissing, IKySwapProgress* progress);
  void RelinkDisplayObject(IKyRenumberableDisplay& object, bool zeroIfMissing, int& counter);

 private:
  bool ReadSectioned(const std::vector<std::string>& lines, bool& hadHeader);
  std::int32_t FindIndexOfPresent(std::int32_t number) const;

  IKyObjectDataModel* model_;
  std::vector<std::unique_ptr<TBusNumberSwap>> records_;
};

// Why the renumbering window refuses to apply a list (None: it may be applied).
enum class TBusSwapRefusal : std::uint8_t { None, DuplicateNew, DuplicatePresent, NewNumberInCase };
// The checks before a renumbering, in the window's order, each logging its faults: the new
// numbers (list sorted by effective new number), the present numbers (sorted by present
// number), then the new numbers against the case's buses. The list is left in
// present-then-new order.
TBusSwapRefusal CheckBusSwapList(TBusNumberSwapList& list, const TPowerSystem& ps, bool log);

// The process-wide setting "Assume base case Areas/Zones which are not in present case meet
// the Area/Zone Filters" (on at start); the filter test of a base-case record's present
// group (a missing group answers the setting); and the area/zone filter test of a base-case
// bus record against the case's groups of its area and zone numbers.
bool TopologyMissingGroupsMeetFilter();
void SetTopologyMissingGroupsMeetFilter(bool value);
bool BaseCaseGroupMeetsFilter(const TBusGroup* presentGroup);
bool BaseCaseBusMeetsFilter(const TBCBus& record, const TPowerSystem* ps);

// The look-up or creation of a "BusNumberSwap" record of auxiliary data in the case's list.
TKyObject* FindOrCreateBusSwapRecord(TPowerSystem& ps, const TKyKeyLayout& keys,
                                     const std::vector<std::string>& values,
                                     std::string& errorText, bool& created,
                                     std::uint8_t& creationMode);

}  // namespace ky
