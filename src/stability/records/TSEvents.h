// The timed events of a transient-stability run: faults on buses and branches, their
// clearing, opening and closing of elements, and set-point steps and ramps of generators.
// The case's options object keeps them in one sorted vector; the native case file and the
// engine input stream carry them with one record.
//
// An event's one-line action text ("FAULT 50 SLG IMPEDANCE 0.01 0.05", "OPEN FROM",
// "RAMP 50 % 2.5") is its user-visible form: ParseTSEventText reads it for an element class
// and ActionText writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateTime.h"
#include "objects/KyObject.h"

namespace ky {

class TKyGenericDataModel;
class TKyStream;
class TPowerSystem;
class TTSEventObjectVector;

// Action codes.
enum class TTSEventAction : std::uint8_t {
  None = 0,
  SolidFault = 1,
  ImpedanceFault = 2,
  AdmittanceFault = 3,
  ClearFault = 4,
  Open = 5,
  Close = 6,
  RampValue = 7,
  RampPercent = 8,
  SetpointValue = 9,
  SetpointPercent = 10,
  OpenedForUnderVoltage = 11,
};

// Sub-codes (field types).
inline constexpr std::uint16_t KyTSFault3Phase = 2839;
inline constexpr std::uint16_t KyTSFaultSLG = 2840;
inline constexpr std::uint16_t KyTSFaultLL = 2841;
inline constexpr std::uint16_t KyTSFaultDLG = 2842;
inline constexpr std::uint16_t KyTSFault1PhaseOpen = 2843;
inline constexpr std::uint16_t KyTSEventBranch = 2786;
inline constexpr std::uint16_t KyTSGenSBus = 2763;

// Record versions.
inline constexpr int KyTSEventVersionFlags = 207;    // the flag word (enabled)
inline constexpr int KyTSEventVersionSubCodes = 211;  // sub-code and sub-option
inline constexpr int KyTSEventVersionGenMVA = 214;    // up to here sub-code 561 means 2763

// The parsed form of an action text.
struct TTSEventAct {
  TTSEventAction Action = TTSEventAction::None;
  std::uint16_t SubCode = 0;
  std::int32_t SubOption = 0;
  double Values[3] = {0, 0, 0};
};

// An event is the object type "TSEvent" of the case: keyed by its time in seconds, its
// element's identifier and its action text, with the Enabled flag as its one other field.
class TTSEventObject : public TKyObject {
 public:
  TTSEventObject(TTSEventObjectVector* owner, std::int32_t subOption, std::uint16_t subCode,
                 TTSEventAction action, TKyObject* element, double seconds);
  ~TTSEventObject() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // The element's model; none for an unlinked event.
  IKyObjectDataModel* GetDataModel() const override;
  // The key fields of an enabled event are valid; a disabled one names its Enabled text.
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  std::string whoAmI(int style, int width) const override;

  // Reads one record (below) and finds its element in the case (null when not found: the
  // event is kept unlinked). Null with the reason when the record is damaged.
  static std::unique_ptr<TTSEventObject> CreateFromStream(TKyStream& stream, TTSEventObjectVector* owner,
                                                          const TPowerSystem& ps, int version,
                                                          std::string& errorText);
  // The record: from 207 the flags (1 enabled); microseconds and minutes; element kind (1
  // bus, 2 generator, 3 load, 4 switched shunt, 5 branch, 6 DC line, 0 none); the two key
  // numbers (the second negated for a branch named from its to end); the key text (16-bit
  // length); the action; the three values; from 211 the sub-code and sub-option.
  virtual bool SaveToStream(TKyStream& stream, int version) const;

  bool Enabled = true;
  MinuteMicroTime EventTime;
  bool NamedFromToBus = false;
  TKyObject* Element = nullptr;
  TTSEventAction Action = TTSEventAction::None;
  std::uint16_t SubCode = 0;
  std::int32_t SubOption = 0;

  double GetTime() const { return MinuteMicrosToSeconds(EventTime); }
  void SetTime(double seconds);
  // Index 1 to 3; any other index reads 0 and writes nothing.
  double GetValue(int index) const;
  void SetValue(int index, double value);
  // The numbers and text that name the element in files (see the record).
  void GetKeys(std::int32_t& first, std::int32_t& second, std::string& text) const;
  std::string ActionText() const;
  bool IsUnbalancedFault() const;
  // The event order: time, element type name, key numbers, key text, action; <0, 0, >0.
  int Compare(const TTSEventObject& other) const;
  // The same time to the microsecond, the same element and a compatible action (equal, both
  // faults, both ramps or both set-points).
  bool Matches(const TKyObject* element, TTSEventAction action, double seconds) const;
  TTSEventObjectVector* Owner() const { return owner_; }
  void SetOwner(TTSEventObjectVector* owner) { owner_ = owner; }

 private:
  double values_[3] = {0, 0, 0};
  TTSEventObjectVector* owner_ = nullptr;
};

// Adds the "TSEvent" object type to the case's registry; once (later calls do nothing).
void RegisterTSEventObjectType();

// The words an action takes at one of its places, short forms and full words in the order a
// refusal lists them: the fault types and fault impedances of FAULT, the ends of a branch's
// OPEN and CLOSE, the units of SET and RAMP.
enum class TTSEventWordPlace { FaultType, FaultImpedance, BranchEnd, Unit };
std::vector<std::string> TSEventWordsAt(TTSEventWordPlace place);

// Parses an action text for an element of the class; false with the warning (which ends
// with the text) when it does not fit. An unknown keyword is no error: action None.
bool ParseTSEventText(std::string_view text, const TKyObjectClass* elementClass, std::string& warning,
                      TTSEventAct& act);

class TTSEventObjectVector {
 public:
  int Count() const { return static_cast<int>(events_.size()); }
  // Index 1 .. Count.
  TTSEventObject* Get(int index) const;
  bool Modified = false;

  // Inserts in the event order; an event equal to one already there is not inserted (false;
  // the caller keeps it).
  bool InsertSorted(std::unique_ptr<TTSEventObject>& event);
  void Sort();
  bool IsSorted();
  // The 1-based place of the event, 0 when it is not one of these.
  int IndexOf(const TTSEventObject* event) const;
  // Frees the event; false when it is not one of these.
  bool Remove(const TTSEventObject* event);
  void Clear() { events_.clear(); }
  // Replaces the events by those of Other (which is left empty).
  void TakeFrom(TTSEventObjectVector& other);
  TTSEventObject* FindEvent(const TKyObject* element, TTSEventAction action, double seconds) const;
  bool HasUnbalancedFault() const;
  // The event of three key texts (time in seconds, element identifier such as "Bus 5" or a
  // type and label, action text) as auxiliary files and scripts name it; null when the time
  // is no number, no element has the identifier, the action does not parse for it, or no
  // event matches. FindOrAddByText gives a matching event the parsed action and values, and
  // otherwise inserts a new enabled event in order. Why the texts name no event, when one
  // of them does not read, goes to Reason (left empty when they read but match nothing).
  TTSEventObject* FindByText(TKyGenericDataModel& model, std::string_view timeText, std::string_view elementText,
                             std::string_view actionText, std::string* reason = nullptr) const;
  // With RefuseOther a matching event that the text does not describe (another fault of the
  // element at that time: the element takes one fault, one ramp and one set point at a time)
  // is neither replaced nor returned: null, with the reason naming both texts.
  TTSEventObject* FindOrAddByText(TKyGenericDataModel& model, std::string_view timeText,
                                  std::string_view elementText, std::string_view actionText,
                                  std::string* reason = nullptr, bool refuseOther = false);
  // As FindByText, the texts read once; when no event matches and MayAdd answers true, a new
  // enabled event is inserted in order (Added set). A matching event is left as it is.
  TTSEventObject* FindOrMakeByText(TKyGenericDataModel& model, std::string_view timeText, std::string_view elementText,
                                   std::string_view actionText, const std::function<bool()>& mayAdd, bool& added,
                                   std::string* reason = nullptr);
  bool IsElementUsed(const TKyObject* element) const;
  // Events of an element that goes are kept unlinked.
  void ElementDeleted(const TKyObject* element);

  // int32 count, two zero bytes, each record.
  bool SaveToStream(TKyStream& stream, int version) const;
  // Reads such a block into this (empty) vector in the stored order; false with the reason
  // (the vector then empty). The count is bounded by the bytes left.
  bool ReadFromStream(TKyStream& stream, const TPowerSystem& ps, int version, std::string& errorText);

 private:
  // A new event of the parsed texts, inserted in order; null when an equal one is there.
  TTSEventObject* AddParsed(TKyObject* element, const TTSEventAct& act, double seconds);

  std::vector<std::unique_ptr<TTSEventObject>> events_;
};

}  // namespace ky
