// What the filter tests share: the filter services installed with an empty program list,
// a probe object whose field texts the test sets (so that values can be blank or not read
// as numbers), a data model that knows a few model expressions, conditions from SUBDATA
// lines, and a small case of buses, generators, a load and lines.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"
#include "objects/KyObject.h"
#include "support/TestCaptions.h"

namespace ky::filter_test_support {

// Field types of the probe: a real, an integer, a string, a complex text and a real list.
inline constexpr std::uint16_t kReal = 3;      // BusPUVolt
inline constexpr std::uint16_t kRealToo = 5;   // BusNomVolt
inline constexpr std::uint16_t kKV = 4;        // BusKVVolt
inline constexpr std::uint16_t kInteger = 1;   // BusNum
inline constexpr std::uint16_t kString = 2;    // BusName
inline constexpr std::uint16_t kList = 1288;   // BGNominalkvRange

// A data model that answers model expressions by name.
class TExpressionModel : public IKyObjectDataModel {
 public:
  double ModelExpressionValue(std::string_view name, bool& valid) const override {
    const auto it = values.find(std::string(name));
    valid = it != values.end();
    return valid ? it->second : 0.0;
  }
  std::string ModelExpressionText(std::string_view name, int, int) const override {
    const auto it = texts.find(std::string(name));
    return it != texts.end() ? it->second : std::string();
  }
  std::map<std::string, double> values;
  std::map<std::string, std::string> texts;
};

// An object whose field texts (and real-list values) the test sets.
class TProbe : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TFilterProbe";
      spec.Parent = &TKyObject::StaticClass();
      for (std::uint16_t f : {kReal, kRealToo, kKV, kInteger, kString, kList}) {
        TKyFieldDef d;
        d.FieldType = f;
        d.ValueType = TKyFieldValueType::Text;
        d.GetText = [](const TKyObject&, int) { return std::string(); };
        spec.Fields.push_back(d);
      }
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  IKyObjectDataModel* GetDataModel() const override { return model; }

  TProbe& Set(std::uint16_t fieldType, std::string text) {
    texts[fieldType] = std::move(text);
    return *this;
  }
  bool AddFieldValuesToVector(std::uint16_t fieldType, int, std::vector<double>& values) const override {
    if (fieldType != kList) return false;
    values.insert(values.end(), list.begin(), list.end());
    return true;
  }

  std::map<std::uint16_t, std::string> texts;
  std::vector<double> list;
  IKyObjectDataModel* model = nullptr;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int, std::uint8_t, std::uint8_t,
                             int) const override {
    const auto it = texts.find(fieldType);
    return it != texts.end() ? it->second : std::string();
  }
};

// The filter services installed, the program's captions loaded and the program's filter
// list empty before and after.
class TFilterEnvironment {
 public:
  TFilterEnvironment() {
    RegisterFilterServices();
    RegisterAuxFileServices();
    KyFilterList().Clear();
  }
  ~TFilterEnvironment() { KyFilterList().Clear(); }
  TFilterEnvironment(const TFilterEnvironment&) = delete;
  TFilterEnvironment& operator=(const TFilterEnvironment&) = delete;

 private:
  test::TProgramCaptions captions_;
};

// A condition read from a SUBDATA line (blank delimited) into the filter; fails the test
// when the line is refused.
inline TCondition* AddLine(TFilter& filter, std::string_view line) {
  TCondition* c = TCondition::CreateFromSubDataLine(filter, filter.FreeConditionNumber(), "test",
                                                    nullptr, ' ', line);
  EXPECT_NE(c, nullptr) << line;
  return c;
}

// A filter of the class in the program's list.
inline TFilter* AddListFilter(const TKyObjectClass& cls, std::string_view name,
                              std::uint8_t logic = KyFilterLogicAND) {
  return KyFilterList().Add(std::make_unique<TFilter>(&cls, name, logic));
}

// Buses 1 to 6: numbers, names, areas, nominal kV and voltages chosen by the tests; a
// generator on buses 1 and 4, a load on bus 2, lines 1-2, 2-3 and 4-5.
class TFilterCase {
 public:
  TFilterCase() : ps("FilterCase") {
    struct TSpec {
      int number;
      const char* name;
      int area;
      float kv;
      double pu;
    };
    const TSpec specs[] = {{1, "NORTH", 1, 345.0F, 1.04},  {2, "North Two", 1, 138.0F, 0.98},
                           {3, "SOUTH", 2, 138.0F, 1.01},  {4, "South Two", 2, 345.0F, 0.96},
                           {5, "EAST", 3, 69.0F, 1.06},    {6, "West", 3, 69.0F, 1.00}};
    for (const TSpec& s : specs) {
      TBus* bus = test::AddTestBus(ps, s.number,
                                   test::TTestBus().InArea(s.area).AtVoltage(s.pu).Named(s.name));
      bus->SetNomVolt(s.kv);
    }
    gen1 = test::AddTestGen(ps, Bus(1), "1", 0.5F);
    gen4 = test::AddTestGen(ps, Bus(4), "1", 0.2F);
    load2 = new TBusLoad("1", 1, Bus(2), 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1.0F, 1.0F);
    Bus(2)->LoadChain().push_back(load2);
    line12 = test::AddTestLine(ps, Bus(1), Bus(2), 0.1);
    line23 = test::AddTestLine(ps, Bus(2), Bus(3), 0.1);
    line45 = test::AddTestLine(ps, Bus(4), Bus(5), 0.1);
  }
  TBus* Bus(int number) const { return ps.GetBusByNumber(number); }
  // The numbers of the buses that meet the filter.
  std::vector<int> BusesMeeting(const TKyObject* filter) {
    std::vector<int> numbers;
    if (auto list = ps.GetFilteredObjectList(TBus::StaticClass(), KyFilterKindFilterIfGiven, filter))
      for (TKyObject* o : *list) numbers.push_back(static_cast<TBus*>(o)->GetBusNum());
    return numbers;
  }

  TOPFSystem ps;
  TGen* gen1 = nullptr;
  TGen* gen4 = nullptr;
  TBusLoad* load2 = nullptr;
  TTRLine* line12 = nullptr;
  TTRLine* line23 = nullptr;
  TTRLine* line45 = nullptr;
};

}  // namespace ky::filter_test_support
