// What the editing, paste, deletion and data-model grid tests share: a record with fields of
// every kind a grid edits (an integer key entered at level 10, a text that may be emptied, a
// real that refuses what is no number, a real entered only from level 100, a real entered at
// level 10, a colour and the Selected toggle), a data model that keeps such records, finds them by number, makes them
// when allowed and refuses to delete the ones marked so, a grid over the model that counts
// its edit notices, and a front end that records what the grid asked of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "grids/GridTestSupport.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/KyPastedObject.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/ModeFlags.h"
#include "support/TestMessageSinks.h"

namespace ky::grid_edit_support {

inline constexpr std::uint16_t kNumber = 1;   // BusNum, key, level 10
inline constexpr std::uint16_t kName = 2;     // BusName, may be emptied
inline constexpr std::uint16_t kVolt = 3;     // BusPUVolt, real
inline constexpr std::uint16_t kKVolt = 4;    // BusKVVolt, real entered from level 100
inline constexpr std::uint16_t kColor = 485;  // SOColor, a colour
inline constexpr std::uint16_t kAngle = 6;    // BusAngle, real entered at level 10 only
inline constexpr std::uint16_t kNomKV = 5;    // BusNomVolt, read-only

class TEditRecord : public TKyObject, public IKyPastedObject {
 public:
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TEditRecord";
      spec.Parent = &TKyObject::StaticClass();
      spec.Fields.push_back(KyIntegerField<TEditRecord>(kNumber, &TEditRecord::number, KyAuthorityKeyField));
      spec.Fields.push_back(KyTextField<TEditRecord>(kName, &TEditRecord::name));
      spec.Fields.push_back(KyRealField<TEditRecord>(kVolt, &TEditRecord::volt));
      spec.Fields.push_back(KyRealField<TEditRecord>(kKVolt, &TEditRecord::kv, 100));
      spec.Fields.push_back(KyIntegerField<TEditRecord>(kColor, &TEditRecord::color));
      spec.Fields.push_back(KyRealField<TEditRecord>(kAngle, &TEditRecord::angle, KyAuthorityKeyField));
      spec.Fields.push_back(KyRealField<TEditRecord>(kNomKV, &TEditRecord::nomKV, KyAuthorityNever));
      spec.PrimaryKeyFields = {{kNumber, 0}};
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TEditRecord() = default;
  TEditRecord(int n, std::string text, double v) : number(n), name(std::move(text)), volt(v) {}

  bool AcceptsBlankEntry(std::uint16_t fieldType, int) const override { return fieldType == kName; }
  // A record a paste made under the name "refused" may not stay.
  bool ValidateNewObject() override { return name != "refused"; }
  void MarkUserChanged() override { userChanged = true; }
  bool GetFieldFlag(std::uint16_t fieldType, int) const override { return fieldType == kColor; }

  int number = 0;
  std::string name;
  double volt = 1.0;
  double kv = 0;
  int color = -1;
  double angle = 0;
  double nomKV = 138;
  bool undeletable = false;
  bool userChanged = false;
};

// Keeps TEditRecord objects; Level is the authority level it demands.
class TEditModel : public TKyGenericDataModel {
 public:
  void GetObjectClasses(TKyClassList& list) const override {
    TKyGenericDataModel::GetObjectClasses(list);
    list.push_back(&TEditRecord::StaticClass());
  }
  int GetMaxAuthorityLevel() const override { return level; }
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override {
    return &cls == &TEditRecord::StaticClass() ? 10000 : TKyGenericDataModel::GetClassAuthorityLevel(cls);
  }
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls, std::uint8_t kind,
                                                               const TKyObject* filter) override {
    if (&cls != &TEditRecord::StaticClass()) return TKyGenericDataModel::GetFilteredObjectList(cls, kind, filter);
    std::vector<TKyObject*> list;
    for (const auto& r : records) list.push_back(r.get());
    return list;
  }
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created, std::uint8_t& creationMode) override {
    created = false;
    if (keys.Class != &TEditRecord::StaticClass() || keys.LookupKind != KyLookupPrimaryKey)
      return TKyGenericDataModel::FindOrCreateObject(keys, values, errorText, created, creationMode);
    const std::string& key = KyRecordValue(values, keys.KeyPositions[0]);
    int n = 0;
    try {
      n = std::stoi(key);
    } catch (...) {
      errorText = "no number";
      return nullptr;
    }
    for (const auto& r : records)
      if (r->number == n) return r.get();
    if (creationMode == KyCreateNever) return nullptr;
    records.push_back(std::make_unique<TEditRecord>(n, "", 1.0));
    created = true;
    return records.back().get();
  }
  bool DeleteObject(TKyObject* object) override {
    const auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.get() == object; });
    if (it == records.end() || (*it)->undeletable) return false;
    records.erase(it);
    return true;
  }
  TEditRecord* Add(int n, std::string name, double v) {
    records.push_back(std::make_unique<TEditRecord>(n, std::move(name), v));
    return records.back().get();
  }
  TEditRecord* Find(int n) const {
    for (const auto& r : records)
      if (r->number == n) return r.get();
    return nullptr;
  }

  std::vector<std::unique_ptr<TEditRecord>> records;
  int level = 1000;
};

// A grid over the model that counts its notices.
class TEditGrid : public TKyDataModelStringGrid {
 public:
  explicit TEditGrid(TEditModel* model, std::vector<std::uint16_t> columns = {kNumber, kName, kVolt, kKVolt,
                                                                             KyFieldTypeSelected, kColor, kAngle},
                     TKyStringGridCust* layout = nullptr)
      : TKyDataModelStringGrid(75, layout, &TEditRecord::StaticClass(), nullptr, model),
        columns_(std::move(columns)) {}
  void SetDefaultData(TKyStringGridCust& layout) override {
    InitCustDefaults(layout);
    layout.AddColumn(0, 0, false, 0, 0, 0);
    for (std::uint16_t f : columns_) layout.AddColumn(f, 0, false, 75, 3, 8);
  }
  // A grid of records that pastes.
  void SetLocalMenuOptions() override {
    TKyDataModelStringGrid::SetLocalMenuOptions();
    LocalMenu().Find("KYS_PMI_Paste")->Visible = true;
  }
  void FieldChanged(int col, int row, TKyObject*) override { fieldChanged.push_back({col, row}); }
  void CellEdited(int col, int row) override {
    cellEdited.push_back({col, row});
    TKyDataModelStringGrid::CellEdited(col, row);
  }
  bool DeleteRecord(TKyObject* record) override {
    if (throwOnDelete) throw std::runtime_error("hook failed");
    ++deleteCalls;
    if (KyBulkRecordChangeActive()) ++deletesInBulk;
    return TKyDataModelStringGrid::DeleteRecord(record);
  }
  int Column(std::uint16_t fieldType) const { return FindColumn(fieldType, 0); }

  std::vector<std::pair<int, int>> fieldChanged;
  std::vector<std::pair<int, int>> cellEdited;
  int deleteCalls = 0;
  // Deletes made while the program-wide bulk-change flag was up.
  int deletesInBulk = 0;
  bool throwOnDelete = false;

 private:
  std::vector<std::uint16_t> columns_;
};

// Records what the grid asked of the front end; answers as set.
class TRecordingFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  TKyClipboardRead ReadClipboardText(std::string& text) override {
    if (locked) return TKyClipboardRead::Locked;
    return TKyHeadlessGridFrontEnd::ReadClipboardText(text);
  }
  std::optional<std::string> ChooseSaveFile(const std::string& filter, const std::string&) override {
    filters.push_back(filter);
    return saveFile;
  }
  std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&) override { return openFile; }
  std::optional<TKyGridSaveChoice> ChooseGridSaveFileNamed(const std::string& filter, const std::string& extension,
                                                           int filterIndex, const std::string& proposedName) override {
    proposedNames.push_back(proposedName);
    return TKyHeadlessGridFrontEnd::ChooseGridSaveFileNamed(filter, extension, filterIndex, proposedName);
  }
  std::optional<int> ChooseColor(int initial) override {
    colorAsked.push_back(initial);
    return chosenColor;
  }
  bool ConfirmColorFill(TKyStringGrid&, int color) override {
    colorFills.push_back(color);
    return confirmFill;
  }
  std::string ChooseFieldVariableName(const TKyObjectClass&, TKyGenericDataModel*) override { return fieldName; }
  void OpenDocument(const std::string& path) override { opened.push_back(path); }
  void SetBusy(bool on) override { busy.push_back(on); }
  TKyObject* ChooseObject(const std::vector<TKyObject*>& objects) override {
    offered = objects.size();
    return chosenObject < objects.size() ? objects[chosenObject] : nullptr;
  }

  bool locked = false;
  std::optional<std::string> saveFile;
  std::optional<std::string> openFile;
  std::optional<int> chosenColor;
  bool confirmFill = true;
  std::string fieldName;
  std::size_t chosenObject = 99999;
  std::size_t offered = 0;
  std::vector<std::string> filters;
  std::vector<std::string> proposedNames;
  std::vector<int> colorAsked;
  std::vector<int> colorFills;
  std::vector<std::string> opened;
  std::vector<bool> busy;
};

// The front end and a message sink installed for the test's duration.
class TInstalledFrontEnd {
 public:
  TInstalledFrontEnd() {
    previousFrontEnd_ = SetKyGridFrontEnd(&frontEnd);
    previousSink_ = SetKyMessageSink(&sink);
  }
  ~TInstalledFrontEnd() {
    SetKyGridFrontEnd(previousFrontEnd_);
    SetKyMessageSink(previousSink_);
  }
  TInstalledFrontEnd(const TInstalledFrontEnd&) = delete;
  TInstalledFrontEnd& operator=(const TInstalledFrontEnd&) = delete;

  TRecordingFrontEnd frontEnd;
  test::TQueuedAnswerSink sink;

 private:
  IKyGridFrontEnd* previousFrontEnd_ = nullptr;
  IKyMessageSink* previousSink_ = nullptr;
};

// The texts of the message boxes asked so far.
inline std::vector<std::string> BoxTexts(const test::TQueuedAnswerSink& sink) {
  std::vector<std::string> texts;
  for (const TKyMessageBoxRequest& b : sink.boxes) texts.push_back(WideToUTF8(b.Text));
  return texts;
}

}  // namespace ky::grid_edit_support
