// What the grid tests share: the grid services installed with the program's captions, a
// fake record class whose field texts the test sets (and that counts how often a grid asks
// for them), and a grid over a list of such records.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/AuxFileLoader.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "support/TestCaptions.h"

namespace ky::grid_test_support {

// Field types of the fake records: an integer, a text, two reals, a complex text and a real
// list (variable names BusNum, BusName, BusPUVolt, BusNomVolt, BusKVVolt, BGNominalkvRange).
inline constexpr std::uint16_t kInteger = 1;
inline constexpr std::uint16_t kText = 2;
inline constexpr std::uint16_t kReal = 3;
inline constexpr std::uint16_t kKV = 4;
inline constexpr std::uint16_t kRealToo = 5;
inline constexpr std::uint16_t kList = 1288;

// The filter, auxiliary-file and grid services installed, the captions loaded, the program's
// filter list empty and the program's layouts back at their defaults before and after.
class TGridEnvironment {
 public:
  TGridEnvironment() {
    RegisterFilterServices();
    RegisterAuxFileServices();
    RegisterGridDisplayServices();
    KyFilterList().Clear();
    Reset();
  }
  ~TGridEnvironment() {
    Reset();
    KyFilterList().Clear();
  }
  TGridEnvironment(const TGridEnvironment&) = delete;
  TGridEnvironment& operator=(const TGridEnvironment&) = delete;

 private:
  static void Reset() {
    KyGridLayouts().ClearCaseReferences();
    KyGridLayouts().ResetLayouts();
    KyUserDefinedDisplays().ClearUserDefinedDisplays();
  }
  test::TProgramCaptions captions_;
};

// The program's layout of a grid type, made the first time.
inline TKyStringGridCust* RegisteredLayout(std::string_view name, int gridID,
                                           const TKyObjectClass* recordClass) {
  IKyGridLayout* layout = KyGridLayouts().LayoutOfGrid(gridID);
  if (!layout) layout = KyGridLayouts().CreateLayout(name, gridID, recordClass);
  return layout ? dynamic_cast<TKyStringGridCust*>(&layout->LayoutObject()) : nullptr;
}

// The program's user-defined display of a name and type, made when there is none.
inline TKyStringGridCustUserDefined* UserDefinedDisplay(std::string_view name,
                                                        const TKyObjectClass* type) {
  TGUINodeObjectUserDefined* node = KyUserDefinedDisplays().AddUserDefinedDisplay(name, type, nullptr);
  return node ? dynamic_cast<TKyStringGridCustUserDefined*>(node->LinkedObject) : nullptr;
}

// A record whose field texts the test sets; every SGGetField through it is counted.
class TGridRecord : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TGridTestRecord";
      spec.Parent = &TKyObject::StaticClass();
      for (std::uint16_t f : {kInteger, kText, kReal, kKV, kRealToo, kList}) {
        TKyFieldDef d;
        d.FieldType = f;
        d.ValueType = TKyFieldValueType::Text;
        d.HighestLocation = f == kList || f == kRealToo ? 300 : 0;
        d.GetText = [](const TKyObject&, int) { return std::string(); };
        spec.Fields.push_back(d);
      }
      spec.PrimaryKeyFields = {{kInteger, 0}};
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }

  TGridRecord() = default;
  explicit TGridRecord(int number) { Set(kInteger, std::to_string(number)); }
  TGridRecord& Set(std::uint16_t fieldType, std::string text) {
    texts[fieldType] = std::move(text);
    return *this;
  }
  bool AddFieldValuesToVector(std::uint16_t fieldType, int, std::vector<double>& values) const override {
    if (fieldType != kList) return false;
    values.insert(values.end(), list.begin(), list.end());
    return true;
  }
  // A record used as a column filter passes the records that are not hidden.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override {
    if (dynamic_cast<const TGridRecord*>(filter)) return !hidden;
    return TKyObject::MeetsFilter(filter, flag);
  }
  // A whole matrix row at once: the located texts into their columns (1-based) after
  // FirstColumn, or blanks.
  void FillGridColumns(std::uint16_t fieldType, int firstColumn, bool blank, int, int,
                       const std::function<void(int column, const std::string& text)>& setCell)
      const override {
    if (fieldType != kRealToo) return;
    for (const auto& [location, text] : locatedTexts) setCell(location + firstColumn, blank ? "" : text);
  }
  TKyObject* GetFieldObjectInstance(std::uint16_t fieldType, int location) const override {
    if (fieldType != kList) return nullptr;
    const auto it = columnObjects.find(location);
    return it == columnObjects.end() ? nullptr : it->second;
  }

  std::map<std::uint16_t, std::string> texts;
  std::vector<double> list;
  std::map<int, TKyObject*> columnObjects;
  // Texts of located fields by location (matrix cells), before the text of the field.
  std::map<int, std::string> locatedTexts;
  bool hidden = false;
  // How often any record was asked for a field text.
  static inline std::atomic<long> Reads{0};

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t, std::uint8_t,
                             int) const override {
    ++Reads;
    if (location > 0) {
      const auto at = locatedTexts.find(location);
      if (at != locatedTexts.end()) return at->second;
    }
    const auto it = texts.find(fieldType);
    if (it == texts.end()) return {};
    // A located field shows the location after the text (matrix cells).
    return location ? it->second + ":" + std::to_string(location) : it->second;
  }
};

// The payload of a block of a case file: its offset and length (0 when it is not found).
struct TBlockPlace {
  std::size_t Offset = 0;
  std::size_t Length = 0;
};

inline TBlockPlace FindBlock(const std::vector<std::uint8_t>& file, std::int32_t id) {
  for (std::size_t at = 8; at + 12 <= file.size(); ++at) {
    std::int32_t found = 0;
    std::int64_t length = 0;
    std::memcpy(&found, file.data() + at, 4);
    std::memcpy(&length, file.data() + at + 4, 8);
    if (found != id || length < 0 || at + 12 + static_cast<std::size_t>(length) + 12 > file.size())
      continue;
    std::int32_t next = 0;
    std::memcpy(&next, file.data() + at + 12 + length, 4);
    if (next > id || next == 0) return {at + 12, static_cast<std::size_t>(length)};
  }
  return {};
}

// The file with the block's payload replaced.
inline std::vector<std::uint8_t> WithPayload(const std::vector<std::uint8_t>& file, TBlockPlace place,
                                      const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out(file.begin(), file.begin() + static_cast<long>(place.Offset) - 8);
  const auto length = static_cast<std::int64_t>(payload.size());
  const auto* p = reinterpret_cast<const std::uint8_t*>(&length);
  out.insert(out.end(), p, p + 8);
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), file.begin() + static_cast<long>(place.Offset + place.Length), file.end());
  return out;
}

// A grid over records the test owns, with the columns the test gives as its defaults.
class TGridOfRecords : public TKyStringGrid {
 public:
  explicit TGridOfRecords(std::vector<std::pair<std::uint16_t, int>> columns = {{kInteger, 0},
                                                                               {kText, 0},
                                                                               {kReal, 0}},
                          TKyStringGridCust* layout = nullptr)
      : TKyStringGrid(75, layout), columns_(std::move(columns)) {}

  const TKyObjectClass* GetRecordClass() const override { return &TGridRecord::StaticClass(); }
  void SetDefaultData(TKyStringGridCust& layout) override {
    InitCustDefaults(layout);
    layout.AddColumn(0, 0, false, 0, 0, 0);
    for (const auto& [field, location] : columns_) layout.AddColumn(field, location, false, 75, 2, 8);
  }

  // The records the next reload takes (not owned).
  std::vector<TKyObject*> source;

 protected:
  std::vector<TKyObject*> SourceRecords() override { return source; }

 private:
  std::vector<std::pair<std::uint16_t, int>> columns_;
};

// Makes and completes a grid.
template <class Grid = TGridOfRecords, class... Args>
std::unique_ptr<Grid> MakeGrid(Args&&... args) {
  auto grid = std::make_unique<Grid>(std::forward<Args>(args)...);
  grid->AfterConstruction();
  return grid;
}

// The field types of a field list in its order.
inline std::vector<std::uint16_t> FieldTypesOf(const TSGFieldList& fields) {
  std::vector<std::uint16_t> out;
  for (const TSGFieldTypeBusLoc& f : fields.Items()) out.push_back(f.FieldType);
  return out;
}

}  // namespace ky::grid_test_support
