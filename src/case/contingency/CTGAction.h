// Contingency actions: one change that a contingency makes to the case (open a branch, move
// load, set a DC line's setpoint, solve the power flow in between, call a block of further
// actions), the owning list of actions, the make-up power sources an action may carry, the
// one-line text form of an action (parsed and written) and the look-up of the case elements
// an action's text names.
//
// An action refers to case objects without owning them. The action text is what contingency
// files, auxiliary data and the grids exchange; the text an action writes parses back into an
// action for which SameAction holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TBus;
class TCTGElement;
class TCTGElementList;
class TCTGRecNaked;
class TKyStream;
class TPowerSystem;

// ---- Codes (bytes of the native case file) ----

namespace ctg_kind {
inline constexpr std::uint8_t Branch = 1;
inline constexpr std::uint8_t Gen = 2;
inline constexpr std::uint8_t Load = 3;
inline constexpr std::uint8_t Shunt = 4;
inline constexpr std::uint8_t Bus = 5;
inline constexpr std::uint8_t Interface = 6;
inline constexpr std::uint8_t InjectionGroup = 7;
inline constexpr std::uint8_t SeriesCap = 8;
inline constexpr std::uint8_t Block = 9;
inline constexpr std::uint8_t Unlinked = 10;
inline constexpr std::uint8_t SolvePowerFlow = 11;
inline constexpr std::uint8_t DCLine = 12;
inline constexpr std::uint8_t PhaseShifter = 13;
inline constexpr std::uint8_t ThreeWinding = 14;
}  // namespace ctg_kind

namespace ctg_action {
inline constexpr std::uint8_t Open = 0;
inline constexpr std::uint8_t Close = 1;
inline constexpr std::uint8_t Move = 2;
inline constexpr std::uint8_t Change = 3;
inline constexpr std::uint8_t Set = 4;
inline constexpr std::uint8_t OpenCBs = 5;
}  // namespace ctg_action

namespace ctg_quantity {
inline constexpr std::uint8_t PQ = 0;
inline constexpr std::uint8_t P = 1;
inline constexpr std::uint8_t Q = 2;
inline constexpr std::uint8_t Volt = 4;
}  // namespace ctg_quantity

namespace ctg_status {
inline constexpr std::uint8_t Check = 0;
inline constexpr std::uint8_t Always = 1;
inline constexpr std::uint8_t Never = 2;
inline constexpr std::uint8_t PostCheck = 3;
}  // namespace ctg_status

// File versions from which the action record grows.
inline constexpr int KyCtgActionThirdBusVersion = 110;
inline constexpr int KyCtgActionUnlinkedTextVersion = 160;

// Whether actions of kind 10 write their text (off at start).
bool GetSaveUnlinkedActions();
void SetSaveUnlinkedActions(bool value);

// The fields of an action's DATA row: the name of the record that holds it (Named: a
// contingency or a block), its text (location 1 by numbers, 2 by names or labels), its
// criteria, status and comment.
TSGFieldList CTGActionRowFields(bool named, int textLocation);

// How the contingency definition grid shows actions (WhoAmI location 0): 0 the description,
// 1 the file text by numbers, 3 the file text by names (2, the exchange-format text, is
// shown as the description); and the description style (0 to 3).
int GetActionTextFormat();
void SetActionTextFormat(int format);
int GetActionDescriptionStyle();
void SetActionDescriptionStyle(int style);

// The model criteria of an action: a model filter or model condition of the case. The
// filters subsystem installs the look-up; without it no criteria exist and names stay
// pending.
struct TKyCTGCriteriaServices {
  // The model filter (Condition false) or model condition of the name in the case; null
  // when none.
  TKyObject* (*Find)(TPowerSystem& ps, std::string_view name, bool condition) = nullptr;
  std::string (*NameOf)(const TKyObject* criteria) = nullptr;
  // Whether the criteria are met in their case now.
  bool (*IsMet)(const TKyObject* criteria) = nullptr;
  // Whether the object is a model filter or model condition.
  bool (*IsCriteria)(const TKyObject* object) = nullptr;
};
bool IsCTGCriteria(const TKyObject* object);
const TKyCTGCriteriaServices* SetCTGCriteriaServices(const TKyCTGCriteriaServices* services);
const TKyCTGCriteriaServices* GetCTGCriteriaServices();
// The criteria's name; empty for none.
std::string CTGCriteriaName(const TKyObject* criteria);
// The model filter of the name, else the model condition; null when none.
TKyObject* FindCTGCriteria(TPowerSystem& ps, std::string_view name);

// ---- Make-up power sources ----

// One make-up source: a bus and its contribution (MW or percent, as the user chose; only
// the ratios of a list's contributions matter). Grids show it by the fields CtgDispNum
// (read-only) and CtgDispParFac.
class TCtgDispatchRecord : public TKyObject {
 public:
  TCtgDispatchRecord(std::int32_t busNumber, float contribution)
      : BusNumber(busNumber), Contribution(contribution) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  void SaveToStream(TKyStream& stream) const;

  // Raises the bus's first online generator by Share (its AGC off), else lowers the bus's
  // first load's constant-power MW by Share (a load "1" is made at a bus without one);
  // nothing without the bus.
  void ApplyShare(TPowerSystem& ps) const;
  // For a linear (sensitivity-based) solution Share goes to the injection changes (Linear
  // is given the bus and the amount; nothing for a bus the case lacks or its slack bus);
  // without Linear, ApplyShare.
  using TInjectionSink = std::function<void(TBus& bus, double amount)>;
  void ApplyShareTo(TPowerSystem& ps, const TInjectionSink* linear) const;

  std::int32_t BusNumber = 0;
  float Contribution = 0;
  float Share = 0;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  // A contribution that is no number keeps the old value.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TCtgDispatchList {
 public:
  int Count() const { return static_cast<int>(records_.size()); }
  TCtgDispatchRecord& Get(int index) const { return *records_[static_cast<std::size_t>(index)]; }
  void Add(std::int32_t busNumber, float contribution);
  // Takes the record over at the end of the list.
  TCtgDispatchRecord& Append(std::unique_ptr<TCtgDispatchRecord> record);
  // The record's place in the list; -1 when the list does not hold it.
  int IndexOf(const TCtgDispatchRecord* record) const;
  // Removes and frees the record; false when the list does not hold it.
  bool Remove(const TCtgDispatchRecord* record);
  // Each record's share of Amount in proportion to its contribution (0 when they sum to 0).
  void SetShares(double amount);
  void ApplyAll(TPowerSystem& ps) const;
  void ApplyAllTo(TPowerSystem& ps, const TCtgDispatchRecord::TInjectionSink* linear) const;
  // Appends a record of the same bus and contribution for each record of Other.
  void CopyFrom(const TCtgDispatchList* other);
  // One line per record: Prefix, "BUS ", the bus in 6, a blank, the contribution (9, 4).
  std::string WriteText(std::string_view prefix) const;
  void SaveToStream(TKyStream& stream) const;
  // Null with the reason for a damaged list (counts are bounded by the bytes left).
  static std::unique_ptr<TCtgDispatchList> CreateFromStream(TKyStream& stream,
                                                           std::string* errorText);

 private:
  std::vector<std::unique_ptr<TCtgDispatchRecord>> records_;
};

// ---- The action ----

// The model criteria and status an expanded list gives an action in place of its own.
struct TCTGActionOverride {
  TKyObject* Criteria = nullptr;
  std::uint8_t Status = 0;
};

// The record kinds that hold action lists; each list makes actions of its record's kind.
enum class TCTGElementClassKind : std::uint8_t { Contingency, Block, Global, PostPowerFlow };

// Raised by the parser in file mode for a line with too few tokens; the contingency file
// reader reports it and stops.
class ECtgInvalidFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCTGElement : public TKyObject {
 public:
  explicit TCTGElement(TPowerSystem* ps) : ps_(ps) {}
  ~TCTGElement() override;

  // A new action of the record kind's class.
  static std::unique_ptr<TCTGElement> New(TCTGElementClassKind kind, TPowerSystem* ps);
  virtual TCTGElementClassKind ClassKind() const = 0;
  // The type name in files and grids ("ContingencyElement" ...).
  virtual std::string ObjectTypeName() const = 0;
  virtual std::string ObjectTypeNamePretty() const = 0;
  // May an action of this class open the breakers around its object.
  virtual bool AllowsOpenBreakers() const { return false; }

  // Stores the codes and the amount in internal units: a percentage divided by 100, an
  // absolute amount of PQ, P or Q divided by the system MVA base, a voltage as given.
  void SetupAction(std::uint8_t kind, std::unique_ptr<TCtgDispatchList> makeUp,
                   std::uint8_t quantity, bool meritOrderOpen, bool meritOrder, bool absolute,
                   std::string_view amountField, double amount, std::uint8_t action,
                   TKyObject* second, TKyObject* object);
  // Copies everything but results, derived lists and the owner's place.
  void Assign(const TCTGElement& source);
  // A base change keeps the MW an absolute power amount stands for.
  void RescaleAmount(double oldBase, double newBase);
  // Same quantity, kind, criteria, action, objects (or multi-section line) and unlinked text.
  bool SameAction(const TCTGElement& other) const;

  // ---- Text ----
  // Style 0 bus numbers, 1 names with nominal kV, 2 labels.
  std::string GetFileText(int style) const;
  std::string GetUnitSuffix() const;
  // The human-readable description; Style is the element description style.
  std::string GetDescriptionText(int style = 2) const;
  // The line of the exchange format other programs read (buses by number, or by name and
  // nominal kV in 12 or 8 characters); empty where that format has no such event.
  std::string GetPTIText(bool useNames, bool eightCharacterNames) const;
  // The amount as the text writes it (the field name in quotes when one is set).
  std::string AmountText() const;

  // ---- Native case file ----
  void SaveToStream(TKyStream& stream, int version) const;
  // Null with a reason for a damaged record; Keep false (and a null result with no reason)
  // for an unlinked action the version drops.
  static std::unique_ptr<TCTGElement> CreateFromStream(TKyStream& stream, TCTGElementClassKind kind,
                                                       TPowerSystem& ps, int version,
                                                       std::string* errorText);

  // ---- Case ----
  TPowerSystem* GetCase() const { return ps_; }
  void SetCase(TPowerSystem* ps) { ps_ = ps; }
  TCTGElementList* Owner = nullptr;
  // Makes the action unlinked (kind 10) with its file text; false when it already was.
  bool MakeUnlinked();
  // The action names criteria the case does not have (kept by name until they are made).
  bool CriteriaMissing() const { return !ModelCriteria && !UnlinkedCriteriaName.empty(); }

  // ---- Fields ----
  std::string StreamCriteriaName;
  std::uint8_t Expanded = 0;
  std::vector<TCTGElement*> DerivedFrom;
  std::string UnlinkedText;
  std::string UnlinkedCriteriaName;
  std::string ResultText;
  std::uint8_t Applied = 0;
  std::uint8_t CriteriaMet = 1;
  TKyObject* ModelCriteria = nullptr;
  std::uint8_t ActionStatus = ctg_status::Check;
  std::int32_t Stage = 0;
  std::uint8_t Quantity = ctg_quantity::PQ;
  std::uint8_t ObjectKind = 0;
  TKyObject* TheObject = nullptr;
  TKyObject* SecondObject = nullptr;
  std::uint8_t Action = ctg_action::Open;
  double Amount = 0;
  std::string AmountField;
  bool AmountIsAbsolute = false;
  bool MeritOrder = false;
  bool MeritOrderOpen = false;
  std::string Comment;
  std::uint8_t Mark = 0;
  std::unique_ptr<TCtgDispatchList> MakeUpSources;

  void SetModelCriteria(TKyObject* criteria) {
    ModelCriteria = criteria;
    UnlinkedCriteriaName.clear();
  }
  bool HasDerivedFrom() const { return !DerivedFrom.empty(); }

  // ---- Applying to the case (CTGApply.cpp) ----
  // Values before the contingency (internal per unit), by kind; empty when none are kept.
  std::vector<float> PreValues;
  // A breaker merged into a superbus by topology consolidation (outside real-time mode).
  bool IsSkippedBreaker() const;
  // Whether the action applies now in the pass; Override (when given) replaces the
  // action's own criteria and status.
  bool IsActive(int pass, const TCTGActionOverride* override, bool allowRepeat) const;
  // Raises CriteriaMet when the criteria decide for the action in the pass.
  void EvaluateCriteria(int pass, const TCTGActionOverride* override);
  void StorePreValues();
  // Applies the action when it is active; Changed tells whether the case changed and
  // Message receives a report of the operation. Always true.
  bool Apply(const TCTGActionOverride* override, bool inRun, bool& changed, int pass,
             std::string& message, TPowerSystem& ps);
  bool ApplyAlways(TPowerSystem& ps, std::string& message);
  // The value of the field AmountField names on the object (a variable name with optional
  // location); an empty text is 0.
  double GetAmountFieldValue(bool& valid) const;
  // The make-up sources take up the opposite of Amount (per unit).
  void DistributeMakeUp(TPowerSystem& ps, double amount);
  TBus* GetTerminalBus() const;
  // Points the action at the objects (and criteria) of the same keys in another copy of the
  // case, keeping its own; false when its object is not there. RestoreLinks gives them back.
  bool RelinkToCase(TPowerSystem& ps);
  void RestoreLinks();
  // The contingency mark of the branches the action opens or closes (through blocks), and
  // the mark of those being applied in a run (without blocks).
  void MarkBranchesForConsolidation(bool value);
  void MarkBranchesInRun(bool value);

 private:
  struct TSavedLinks {
    bool Saved = false;
    TKyObject* Object = nullptr;
    TKyObject* Second = nullptr;
    TKyObject* Criteria = nullptr;
  };
  TSavedLinks savedLinks_;

 public:

  // ---- Fields (BusNum, WhoAmI, FilterName, Comment, ActionStatus, ElementID) ----
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // The grid colour of the action's row for the field, 0xBBGGRR: the solution stage of the
  // owning list (-1 no colour, the window colour for even stages, yellow for odd ones, aqua
  // for a block call that solves).
  std::int32_t GetFieldColor(std::uint16_t fieldType) const;
  static constexpr std::int32_t KyWindowColor = -2;
  // Whether the model criteria decide the action now (the criteria's own test is the
  // filters subsystem's; without criteria: met).
  bool CriteriaMetNow() const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  std::string ObjectPart(int style) const;
  std::string ObjectDescription(int style) const;
  TPowerSystem* ps_ = nullptr;
};

class TContingencyElement final : public TCTGElement {
 public:
  using TCTGElement::TCTGElement;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TCTGElementClassKind ClassKind() const override { return TCTGElementClassKind::Contingency; }
  std::string ObjectTypeName() const override { return "ContingencyElement"; }
  std::string ObjectTypeNamePretty() const override { return "Contingency Element"; }
  bool AllowsOpenBreakers() const override { return true; }
};

class TCTGElementBlockElement final : public TCTGElement {
 public:
  using TCTGElement::TCTGElement;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TCTGElementClassKind ClassKind() const override { return TCTGElementClassKind::Block; }
  std::string ObjectTypeName() const override { return "CTGElementBlockElement"; }
  std::string ObjectTypeNamePretty() const override { return "Contingency Block Element"; }
};

class TGlobalContingencyActionsElement final : public TCTGElement {
 public:
  using TCTGElement::TCTGElement;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TCTGElementClassKind ClassKind() const override { return TCTGElementClassKind::Global; }
  std::string ObjectTypeName() const override { return "GlobalContingencyActionsElement"; }
  std::string ObjectTypeNamePretty() const override { return "Global Contingency Actions Element"; }
};

class TPostPowerFlowActionsElement final : public TCTGElement {
 public:
  using TCTGElement::TCTGElement;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TCTGElementClassKind ClassKind() const override { return TCTGElementClassKind::PostPowerFlow; }
  std::string ObjectTypeName() const override { return "PostPowerFlowActionsElement"; }
  std::string ObjectTypeNamePretty() const override { return "Post Power Flow Actions Element"; }
};

// ---- The owning list ----

class TCTGElementList {
 public:
  TCTGElementList(TPowerSystem* ps, TCTGRecNaked* owner, TCTGElementClassKind kind)
      : ps_(ps), owner_(owner), kind_(kind) {}
  TCTGElementList(const TCTGElementList&) = delete;
  TCTGElementList& operator=(const TCTGElementList&) = delete;

  TPowerSystem* GetCase() const { return ps_; }
  void SetCase(TPowerSystem* ps);
  TCTGRecNaked* Owner() const { return owner_; }
  TCTGElementClassKind ElementClass() const { return kind_; }

  int Count() const { return static_cast<int>(items_.size()); }
  TCTGElement* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  const std::vector<std::unique_ptr<TCTGElement>>& All() const { return items_; }
  void Clear() { items_.clear(); }
  int CountKind(std::uint8_t kind) const;
  bool HasSolvePowerFlow() const { return CountKind(ctg_kind::SolvePowerFlow) > 0; }
  TCTGElement* FindByObject(const TKyObject* object) const;
  bool ContainsObject(const TKyObject* object) const { return FindByObject(object) != nullptr; }
  TCTGElement* FindSame(const TCTGElement& action) const;
  // Adds the action unless an equal one is there (then the equal one is answered through
  // Added and the result is false).
  bool AddUnique(std::unique_ptr<TCTGElement> action, TCTGElement** added = nullptr);
  // Appends without the duplicate test (reading).
  TCTGElement* Append(std::unique_ptr<TCTGElement> action);
  std::unique_ptr<TCTGElement> Remove(TCTGElement* action);
  void AddAction(std::uint8_t kind, TKyObject* object, std::unique_ptr<TCtgDispatchList> makeUp,
                 std::uint8_t quantity, bool meritOrderOpen, bool meritOrder, bool absolute,
                 std::string_view amountField, double amount, std::uint8_t action,
                 TKyObject* second);
  void AddSimpleAction(std::uint8_t kind, TKyObject* object, std::uint8_t action,
                       TKyObject* second = nullptr);
  void CopyFrom(const TCTGElementList& other);
  void RenameAmountField(std::string_view oldName, std::string_view newName);
  void SetMarks(std::uint8_t value);

  void SaveToStream(TKyStream& stream, int version) const;
  // Appends the stream's actions; false with the reason for a damaged list.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

 private:
  TPowerSystem* ps_;
  TCTGRecNaked* owner_;
  TCTGElementClassKind kind_;
  std::vector<std::unique_ptr<TCTGElement>> items_;
};

// ---- Action text ----

// The tokens of an action line: blanks and tabs separate, single quotes group (a doubled
// quote inside stands for one), "//" outside quotes starts a comment.
std::vector<std::string> SplitActionLine(std::string_view line);

// A source of the lines that follow an action in a contingency file (for its make-up power
// sources); none when the file ended.
using TCTGLineSource = std::function<std::optional<std::string>()>;
// Reads "BUS number contribution" lines up to "END".
std::unique_ptr<TCtgDispatchList> ReadMakeUpSourceBlock(const TCTGLineSource& lines);

// The words an action line's parse matches: the element words that open a line and the
// action and amount words after the element.
std::vector<std::string> CTGActionTextWords();
// Parses an action line. Success with an action, success with an unlinked action and a
// message (a rule broken or an object not in the case), or failure with a message and no
// action. In file mode a line with too few tokens raises ECtgInvalidFormat.
bool ParseActionText(TCTGElementClassKind cls, TPowerSystem& ps, std::string_view line,
                     bool fileMode, bool blocksAllowed, bool readCompensation,
                     const TCTGLineSource* textFile, std::string& message,
                     std::unique_ptr<TCTGElement>& action, TKyObject* restricting = nullptr);
bool ParseAction(TCTGElementClassKind cls, TPowerSystem& ps, std::string_view line, bool fileMode,
                 std::string& message, std::unique_ptr<TCTGElement>& action,
                 TKyObject* restricting = nullptr);

// ---- Finding the elements of an action ----

struct TCTGFindRequest {
  std::int32_t FromNumber = 0, ToNumber = 0, ThirdNumber = 0;
  std::string FromText, ToText, ThirdText;
  // The circuit or device ID; for interfaces, injection groups and blocks the name.
  std::string Circuit;
  std::uint8_t Kind = 0;
  std::uint8_t Action = ctg_action::Open;
  // When given, the only object the identifiers may name.
  TKyObject* Given = nullptr;
};
struct TCTGFindResult {
  TKyObject* Element = nullptr;
  TKyObject* Second = nullptr;
  std::string Message;
};
bool FindActionElement(TPowerSystem& ps, const TCTGFindRequest& request, TCTGFindResult& result);
// The identifiers of an action's element (the inverse of FindActionElement).
void GetActionElementIdentifiers(const TKyObject* element, const TKyObject* second,
                                 std::uint8_t kind, std::uint8_t action, std::int32_t& bus1,
                                 std::int32_t& bus2, std::int32_t& bus3, std::string& text);

}  // namespace ky
