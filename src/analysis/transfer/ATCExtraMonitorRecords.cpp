// The program's extra monitors as records and their grid (see ATCExtraMonitorRecords.h).
#include "analysis/transfer/ATCExtraMonitorRecords.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "analysis/atc/ATCFlowEstimator.h"
#include "case/CaseDestroyedHooks.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/CaseGridLayouts.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "objects/BasicObj.h"

namespace ky {

namespace {

// Presents the monitors of the program-wide list as case objects, so that the grid and the field
// code can show and edit them. Records are made on demand, cached by monitor address and bound to
// the case that last asked for them. A record keeps no values of its own: reads go to the monitor
// or its element, and edits change the shared list, whichever case is open. Lookups by key,
// insertion and the dialog accept only branches and interfaces. A record is destroyed in the
// clean-up after its monitor leaves the list, so its pointer must not be kept across such a
// change.
class TExtraMonitorRecord final : public TKyObject {
 public:
  TExtraMonitorRecord(TATCExtraMonitor& monitor, TPowerSystem* ps) : monitor_(monitor), case_(ps) {}
  const TKyObjectClass& Class() const override { return ATCExtraMonitorRecordClass(); }
  IKyObjectDataModel* GetDataModel() const override { return case_; }
  void SetCase(TPowerSystem* ps) { case_ = ps; }
  TPowerSystem* Case() const { return case_; }
  TATCExtraMonitor& Monitor() const { return monitor_; }

  // Location 0 of the initial value and of the sensitivity answers as a key field, which leaves
  // the threshold (sensitivity, location 1) as the plainly editable one.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override {
    if (fieldType == KyFieldATCExtraMonitor && location == 0) return KyAuthorityKeyField;
    if (fieldType == KyFieldATCExtraMonitorSens) return location == 0 ? KyAuthorityKeyField : KyAuthorityEditable;
    return KyAuthorityNever;
  }
  std::string whoAmI(int, int) const override { return "ATC Mon: " + ElementKey(); }
  std::string GetDescription(int style, bool withTypeName) const override {
    const TKyObject* e = monitor_.GetElement();
    return "ATC Mon: " + (e ? e->GetDescription(style, withTypeName) : std::string());
  }

 protected:
  // The monitor's own fields are tried first. A location the switch does not know breaks out of
  // it: sensitivity at location 2 skips the element, because the location is not 0, and ends in
  // the base class.
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    const TKyObject* e = monitor_.GetElement();
    switch (fieldType) {
      case KyFieldWhoAmIMonitor:
        if (location == 1) return monitor_.GetDescriptionText();
        if (location == 2) return e ? e->GetDescription(2, true) : std::string();
        return ElementKey();
      case KyFieldFGLim: return FormatRealWithDecimalsDot(width, decimals, monitor_.GetLimit());
      case KyFieldATCExtraMonitor:
        if (location == 0) return FormatRealWithDecimalsDot(width, decimals, monitor_.GetInitValue());
        break;
      case KyFieldATCExtraMonitorSens:
        if (location == 1) return monitor_.GetThresholdText();
        if (location == 0) return FormatRealWithDecimalsDot(width, decimals, monitor_.GetSens());
        break;
      default: break;
    }
    // A value the monitor does not answer itself is its element's.
    if (e && location == 0) return e->SGGetField(fieldType, location, width, decimals, reserved);
    return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
  // True means the field was handled, not that a value was stored: "abc" for the initial value
  // parses to no number and leaves the old one in place.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    const std::string text = TrimBlank(value);
    const std::optional<double> number = WholeTextToReal(text);
    switch (fieldType) {
      case KyFieldWhoAmIMonitor:
      // Both are among the file format fields, so they are accepted and ignored here when a
      // written record is read back.
      case KyFieldFGLim: return true;  // the key and the element's limit are read only
      case KyFieldATCExtraMonitor:
        if (number && location == 0) monitor_.SetInitValue(*number);
        return true;
      case KyFieldATCExtraMonitorSens:
        // The threshold is handed over as trimmed text, not as the parsed number, so the monitor
        // itself decides what blank or non-numeric input means.
        if (location == 1)
          monitor_.SetThresholdFromText(text);
        else if (number)
          monitor_.SetSens(*number);
        return true;
      default: return TKyObject::PutDataText(fieldType, value, extraText, location);
    }
  }

 private:
  // The class below uses the same 499 as a literal in its field list, key and headings; the values
  // must stay equal, or the key column would miss its case in SGGetFieldText.
  static constexpr std::uint16_t KyFieldWhoAmIMonitor = 499;
  // The element's identifier: its label in the label identifier style when it has one, else
  // its key text with the type name.
  std::string ElementKey() const {
    const TKyObject* e = monitor_.GetElement();
    if (!e) return {};
    if (KeyIdentifierChoice.load() == KyKeyIdentifierLabel)
      if (std::string label = e->GetLabelIdentifier(); !label.empty()) return label;
    return e->GetTaggedKeyTextWithName();
  }

  // A reference to the list's monitor, not a copy; the record never frees it.
  TATCExtraMonitor& monitor_;
  // Null once that case is destroyed, until ATCExtraMonitorRecord binds the record to another.
  TPowerSystem* case_;
};

class TExtraMonitorClass final : public TNamedObjectClass {
 public:
  TExtraMonitorClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TATCExtraMonitor";
              spec.Fields = {ElementFieldRow(499, TKyFieldValueType::Text, 2, KyAuthorityNever),
                             ElementFieldRow(KyFieldFGLim, TKyFieldValueType::Real, 0, KyAuthorityNever),
                             ElementFieldRow(KyFieldATCExtraMonitor, TKyFieldValueType::Real, 0, KyAuthorityKeyField),
                             ElementFieldRow(KyFieldATCExtraMonitorSens, TKyFieldValueType::Real, 1,
                                             KyAuthorityKeyField)};
              // The key is the text of ElementKey, so it follows the label identifier setting and
              // changes when the monitor is given another element.
              spec.PrimaryKeyFields = {{499, 0}};
              return spec;
            }(),
            "ATCExtraMonitor", u"ATC Extra Monitor", u"ATC") {}
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    switch (fieldType) {
      case 499: return location == 1 ? u"Monitored Quantity" : location == 2 ? u"Monitored Element" : u"Element";
      case KyFieldATCExtraMonitor: return u"Initial Flow";
      case KyFieldATCExtraMonitorSens: return location == 1 ? u"Threshold" : u"Sensitivity";
      default: return TNamedObjectClass::SGGetColHeader(fieldType, location, model);
    }
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(499, 0);
    list.AddField(499, 1);
    list.AddField(KyFieldATCExtraMonitor, 0);
    // Numbers go in full precision (files read back exactly), not at display decimals.
    list.AddField(KyFieldATCExtraMonitorSens, 0);
    list.AddField(KyFieldATCExtraMonitorSens, 1);
    list.AddField(KyFieldFGLim, 0);
  }
};

// One record per monitor of the program's list.
std::unordered_map<const TATCExtraMonitor*, std::unique_ptr<TExtraMonitorRecord>>& Records() {
  static std::unordered_map<const TATCExtraMonitor*, std::unique_ptr<TExtraMonitorRecord>> records;
  // The static initialiser runs once, so the hook is added a single time however often Records is
  // called. It detaches records instead of erasing them, because the monitors belong to the
  // program's list and outlive a case.
  static const bool hooked = [] {
    AddCaseDestroyedHook([](const TPowerSystem* gone) {
      for (auto& [monitor, record] : records)
        if (record->Case() == gone) record->SetCase(nullptr);
    });
    return true;
  }();
  (void)hooked;
  return records;
}

// Records of monitors no longer in the list go.
void DropStaleRecords() {
  const TATCExtraMonitorList& list = GetATCExtraMonitors();
  // Only addresses are compared and the monitor behind a key is never touched, so this also works
  // after the monitor itself is gone.
  std::erase_if(Records(), [&](const auto& entry) {
    for (int i = 0; i < list.Count(); ++i)
      if (list.Items(i) == entry.first) return false;
    return true;
  });
}

// Empty until SetATCExtraMonitorChooser is called; until then inserting and the dialog do nothing.
TATCExtraMonitorChooser& Chooser() {
  static TATCExtraMonitorChooser chooser;
  return chooser;
}

// False for null too, since a dynamic_cast of null gives null; callers rely on this for a failed
// lookup or a choice that returns nothing.
bool IsMonitorElement(const TKyObject* element) {
  return dynamic_cast<const TTRLine*>(element) || dynamic_cast<const TInterface*>(element);
}

}  // namespace

const TKyObjectClass& ATCExtraMonitorRecordClass() {
  static const TExtraMonitorClass cls;
  return cls;
}

TKyObject* ATCExtraMonitorRecord(TPowerSystem& ps, TATCExtraMonitor& monitor) {
  DropStaleRecords();
  // Indexing inserts an empty pointer for a new monitor, which the next line fills.
  std::unique_ptr<TExtraMonitorRecord>& r = Records()[&monitor];
  if (!r) r = std::make_unique<TExtraMonitorRecord>(monitor, &ps);
  // A cached record may come from another case: made for case A and then asked for by case B, it
  // is the same pointer, now answering with B.
  r->SetCase(&ps);
  return r.get();
}

std::vector<TKyObject*> ATCExtraMonitorRecords(TPowerSystem& ps) {
  std::vector<TKyObject*> out;
  const TATCExtraMonitorList& list = GetATCExtraMonitors();
  for (int i = 0; i < list.Count(); ++i) out.push_back(ATCExtraMonitorRecord(ps, *list.Items(i)));
  return out;
}

TATCExtraMonitor* MonitorOfRecord(const TKyObject* record) {
  const auto* r = dynamic_cast<const TExtraMonitorRecord*>(record);
  return r ? &r->Monitor() : nullptr;
}

TKyObject* FindOrAddATCExtraMonitorRecord(TPowerSystem& ps, const std::vector<std::string>& keys,
                                          std::string& errorText) {
  // Only the first key counts. A blank one skips the lookup and ends in the error below.
  const std::string key = keys.empty() ? std::string() : TrimBlank(keys.front());
  TKyObject* element = key.empty() ? nullptr : ps.FindObjectByLabelText(key);
  if (!IsMonitorElement(element)) {
    errorText = "No branch or interface \"" + key + "\" to monitor.";
    return nullptr;
  }
  TATCExtraMonitor* monitor = GetATCExtraMonitors().FindOrAddFlowMonitor(element);
  return monitor ? ATCExtraMonitorRecord(ps, *monitor) : nullptr;
}

void SetATCExtraMonitorChooser(TATCExtraMonitorChooser chooser) { Chooser() = std::move(chooser); }

// ---- The grid ----

TKyATCExtraMonitorGrid::TKyATCExtraMonitorGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &ATCExtraMonitorRecordClass(), ps, nullptr) {
  EmptyText1 = "None";
  EmptyText2 = "Defined";
  HelpContext = 10;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

// Built anew from the list at each call, in list order; without a case the grid has no rows.
std::vector<TKyObject*> TKyATCExtraMonitorGrid::Candidates() const {
  TPowerSystem* ps = GetPowerSystem();
  return ps ? ATCExtraMonitorRecords(*ps) : std::vector<TKyObject*>{};
}

void TKyATCExtraMonitorGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"WhoAmI", 1, 100, 2, 8}, {"WhoAmI", 2, 400, 2, 8}, {"FGLim", 0, 100, 2, 8},
                               {"ATC_ExtraMonitorSens", 1, 100, 6, 8}},
                      defaultColumnWidth_, true);
}

void TKyATCExtraMonitorGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_ShowDialog"}, true);
}

void TKyATCExtraMonitorGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !Chooser()) return;
  TKyObject* element = Chooser()(*ps, nullptr);
  // A choice that returns nothing stops here, before the records are marked as changed.
  if (!IsMonitorElement(element)) return;
  GetATCExtraMonitors().FindOrAddFlowMonitor(element);
  MarkRecordsChanged();
  RefreshData();
}

void TKyATCExtraMonitorGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  TATCExtraMonitor* monitor = MonitorOfRecord(GetRecord(CurrentRow()));
  if (!ps || !Chooser() || !monitor) return;
  TKyObject* element = Chooser()(*ps, monitor->GetElement());
  // The monitor is changed in place, so its address, and with it the cached record, stays the same
  // while the key text follows the new element.
  if (IsMonitorElement(element)) monitor->SetFlowElement(element);
  MarkRecordsChanged();
  RefreshData();
}

bool TKyATCExtraMonitorGrid::DeleteRecord(TKyObject* record) {
  TATCExtraMonitor* monitor = MonitorOfRecord(record);
  if (!monitor) return false;
  // The monitor must leave the list first, since the clean-up only drops records whose monitor is
  // no longer found there. That destroys the record passed in, so the caller must not use it
  // afterwards.
  GetATCExtraMonitors().Remove(monitor);
  DropStaleRecords();
  return true;
}

}  // namespace ky
