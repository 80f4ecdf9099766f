// Display records that name a filter of the program (a dynamic formatting set, a geographic
// data view style): a name that finds no filter of the
// record's type refuses the record where it stands, naming the file, the line and the
// filter; without the filter the record would reach every object of its type.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "grids/filters/FilterList.h"
#include "network/buses/Bus.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/PokeObject.h"
#include "oneline/io/FormattingListFile.h"
#include "oneline/io/GeoDataViewStyleCaseList.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "plots/grids/PlotRecordServices.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"

namespace ky::filter_naming_records_test {

// A bus symbol, so that formatting sets may name the bus type.
class TNamingBusSymbol : public TPokeObject {
 public:
  TNamingBusSymbol() : TPokeObject(nullptr, KyObjectModeIdle, 0, 0, 0) {}
  const TKyObjectClass& Class() const override { return StaticClass(); }
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TNamingBusSymbol";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds, &TBus::StaticClass(), {}});
    return cls;
  }
};

class FilterNamingRecordsTest : public ::testing::Test {
 public:
  void SetUp() override {
    test::RegisterScriptServices();
    RegisterPlotRecordServices();
    RegisterFormattingListFileServices();
    RegisterDFScreenObjectClass("TNWin", TNamingBusSymbol::StaticClass());
    RegisterGeoDataViewStyleCaseServices();
    Clear();
    // Made once its types are registered.
    case_ = std::make_unique<TPowerSystem>("naming");
  }
  void TearDown() override { Clear(); }
  void Clear() {
    KyFilterList().Clear();
    KyGeoDataViewStyles().Clear();
  }
  bool Load(const std::string& text) {
    error_.clear();
    TKyGenericDataModel* model = case_.get();
    return LoadAuxDataText(text, model, error_, &log_);
  }

  std::unique_ptr<TPowerSystem> case_;
  test::TRecordingLog log_;
  std::string error_;
};

// Each kind of record that names a filter: its record (with the filter's name put in for
// {filter}) and what the program holds of it: whether a definition of it reaches every bus
// (one without a filter), and whether one holds a filter.
struct TNamingRecord {
  const char* Kind;
  const char* Text;
  std::function<bool(FilterNamingRecordsTest&)> ReachesEveryBus;
  std::function<bool(FilterNamingRecordsTest&)> HoldsAFilter;
};

TConditionalDynamicFormattingList& Formats(FilterNamingRecordsTest& t) {
  return *dynamic_cast<TConditionalDynamicFormattingList*>(t.case_->DynamicFormats());
}

TEST_F(FilterNamingRecordsTest, ARecordNamingAFilterThatDoesNotExistIsRefusedWhereItStands) {
  const TNamingRecord records[] = {
      {"DynamicFormatting",
       "DATA (DynamicFormatting, [DFName, ObjectType, FilterName, DFActive], AUXDEF, CREATE)\n{\n"
       "\"Marked\" \"Bus\" \"{filter}\" \"YES\"\n}\n",
       [](FilterNamingRecordsTest& t) {
         for (int i = 0; i < Formats(t).Count(); ++i) {
           const TConditionalDynamicFormatting* set = Formats(t).GetItem(i);
           if (set->GetActive() && set->ObjectType == &TBus::StaticClass() && !set->Filter && !set->FilterRefused)
             return true;
         }
         return false;
       },
       [](FilterNamingRecordsTest& t) { return Formats(t).Count() == 1 && Formats(t).GetItem(0)->Filter; }},
      {"GeoDataViewStyle",
       "DATA (GeoDataViewStyle, [ObjectType, SOSName, FilterName], AUXDEF)\n{\n\"Bus\" \"Marked\" \"{filter}\"\n}\n",
       [](FilterNamingRecordsTest&) {
         const TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
         for (int i = 0; i < styles.Count(); ++i)
           if (!styles.GetItem(i)->Filter && !styles.GetItem(i)->FilterRefused) return true;
         return false;
       },
       [](FilterNamingRecordsTest&) {
         return KyGeoDataViewStyles().Count() == 1 && KyGeoDataViewStyles().GetItem(0)->Filter;
       }},
  };
  for (const TNamingRecord& record : records) {
    SCOPED_TRACE(record.Kind);
    Clear();
    case_ = std::make_unique<TPowerSystem>("naming");
    ASSERT_TRUE(Load("DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n"
                     "\"Bus\" \"High\" \"AND\" \"NO\" \"YES\"\n   <SUBDATA Condition>\n   BusNomVolt > 200\n"
                     "   </SUBDATA>\n}\n"))
        << error_;
    const auto with = [&record](const std::string& name) {
      std::string t = record.Text;
      t.replace(t.find("{filter}"), 8, name);
      return t;
    };
    ASSERT_FALSE(Load(with("NoSuchFilter") + "SCRIPT\n{\nLogAdd(\"AFTER\");\n}\n"));
    EXPECT_NE(error_.find("line 3: " + std::string(record.Kind) + " record, FilterName: \"NoSuchFilter\" is refused: "
                          "the filter \"NoSuchFilter\" of Bus objects does not exist"),
              std::string::npos)
        << error_;
    EXPECT_FALSE(log_.Has("AFTER"));
    EXPECT_FALSE(record.ReachesEveryBus(*this));
    // The filter the case has is taken; a blank name is no filter, every bus.
    EXPECT_TRUE(Load(with("High"))) << error_;
    EXPECT_TRUE(record.HoldsAFilter(*this));
    EXPECT_FALSE(record.ReachesEveryBus(*this));
    EXPECT_TRUE(Load(with(""))) << error_;
    EXPECT_TRUE(record.ReachesEveryBus(*this));
  }
}

}  // namespace ky::filter_naming_records_test
