// Contingency monitoring exceptions: in one contingency one bus, branch or interface is
// monitored (Include) or not (Exclude) whatever the limit monitoring settings say, or follows
// them (Default). A contingency record owns its exceptions; an exception whose element is
// deleted goes with it (the record hears of the deletion from the case).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class IKyObjectDataModel;
class TCtgRec;
class TKyStream;
class TPowerSystem;

namespace ctg_monitor {
inline constexpr std::uint8_t Include = 0;
inline constexpr std::uint8_t Exclude = 1;
inline constexpr std::uint8_t Default = 2;
}  // namespace ctg_monitor

class TCTGSpecialLimitMonitoring : public TKyObject {
 public:
  TCTGSpecialLimitMonitoring(TCtgRec* contingency, std::string_view unlinkedText, std::uint8_t status,
                             TKyObject* element)
      : Contingency(contingency), Element(element), Status(status), UnlinkedText(unlinkedText) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }

  // "Include", "Exclude" or "Default".
  static std::string StatusName(std::uint8_t status);
  std::string GetStatusText() const { return StatusName(Status); }
  // The first letter of the trimmed text (D, E or I) sets the status; other texts leave it.
  // A change marks the contingency's exceptions changed.
  void PutStatusText(std::string_view text);
  // Include -> Exclude -> Default -> Include (the contingency marked changed); with the set
  // flag alone the text is put; with both flags nothing changes. Caption: the next name.
  void ToggleStatus(bool setFlag, bool resetFlag, std::string_view text, std::string& caption);
  // The element's identifier, or "UNLINKED " and the text read.
  std::string GetIdentifierText() const override;
  // -1 with the reason when the record ignores its exceptions; 1 otherwise.
  int CheckStatusValidity(std::string& reason) const;

  // Fields: CTGLabel, CTGUseMonExcept, LimViolID (0 identifier, 1 key text) read only;
  // CTGMonExceptStatus read, written and toggled.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;

  TCtgRec* Contingency = nullptr;
  TKyObject* Element = nullptr;
  std::uint8_t Status = ctg_monitor::Default;
  std::string UnlinkedText;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TCTGSpecialLimitMonitoringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TCTGSpecialLimitMonitoring* Items(int index) const;
  TCTGSpecialLimitMonitoring* FindException(const TKyObject* element) const;
  // Changes the status of the element's exception, or appends a new one (exceptions without
  // element are never merged); marks the contingency changed when something changed.
  TCTGSpecialLimitMonitoring* SetException(TCtgRec* contingency, TKyObject* element,
                                           std::string_view unlinkedText, std::uint8_t status);
  void RemoveException(TCTGSpecialLimitMonitoring* exception);
  void Clear() { items_.clear(); }
  int CountLinked() const;
  // The element goes: its exceptions go with it. True when one went.
  bool ElementFreed(const TKyObject* element);

  // Moves the exceptions whose element carries a label in the model into a new list, last
  // first (the auxiliary-file writer writes those by label). Null when there are none.
  static std::unique_ptr<TCTGSpecialLimitMonitoringList> SplitOffLabelled(const IKyObjectDataModel& model,
                                                                          TCTGSpecialLimitMonitoringList& list);

  // The linked exceptions: status, element kind (0 bus, 1 branch, 2 interface) and keys.
  void SaveToStream(TKyStream& stream, int version) const;
  bool LoadFromStream(TKyStream& stream, int version, TPowerSystem& ps, TCtgRec* contingency,
                      std::string* errorText);

 private:
  std::vector<std::unique_ptr<TCTGSpecialLimitMonitoring>> items_;
};

// Empties the list and fills it with the exceptions of every contingency of the case.
void CollectAllExceptions(std::vector<TCTGSpecialLimitMonitoring*>& list, TPowerSystem& ps);

}  // namespace ky
