// The fields the case pies, flow arrows and gauges offer: display auxiliary files keep every
// field of their file lists, the style field cycles as a list, and limits that the device
// limits replace are marked as not applicable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "objects/ModeFlags.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/io/DisplayAuxFile.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using TKind = TElementPieChartGaugeObject::TKind;

// Checks the fields that pies, flow arrows and gauges expose, by writing and reading them as text.
// The main test fills one object of each of fifteen classes, writes them to a display auxiliary
// file, loads that file into a second window on the same case and compares the fields each class
// lists for files. The other tests cover what those lists contain, toggling, the texts taken from
// a linked branch, and the rules for keys and limits of a line gauge. Fields are addressed by a
// code plus a location, and the location separates the ends of a branch or the flags that share a
// code.
constexpr std::uint16_t kAutoAngle = 1751, kTextAbove = 1752, kFlowType = 1753;

// One field write, kept so that the same field and location can be looked up in the class's file
// list later.
struct TPut {
  std::uint16_t Field;
  int Location;
  std::string Value;
};

// The fixture's window looks at a case with buses 1 and 2 joined by circuit "1", the keys that the
// linking tests rely on.
class CasePieFields : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCasePieClasses();
    casepies_test::AddTwoBusLine(ps_, {"B1", "B2"});
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // Adds the object with the values written through its fields.
  TScreenObject* Add(std::unique_ptr<TScreenObject> object, const std::vector<TPut>& puts) {
    // The values are written while the caller's pointer still owns the object; the move into the
    // window below empties it.
    for (const TPut& p : puts) EXPECT_TRUE(object->PutData(p.Field, p.Value, p.Location)) << p.Field;
    TScreenObject* added = window_->AddObject(std::move(object));
    // An entry is stored even when nothing was written, as for the bus gauge, because puts_[i]
    // must describe the same object as objects[i] in the comparison.
    puts_.push_back(puts);
    return added;
  }

  TPowerSystem ps_{"Pie fields"};
  std::unique_ptr<TCaseWindow> window_;
  std::vector<std::vector<TPut>> puts_;
};

TEST_F(CasePieFields, DisplayAuxFilesKeepEveryFileFieldOfEveryClass) {
  std::vector<TScreenObject*> objects;
  objects.push_back(Add(std::make_unique<TLinePieChartObject>(window_.get(), 10, 20, 2, 1, "1", 12),
                        {{KyFieldTypeSOStyle, 0, "CTG"}, {KyFieldTypeSOAnchored, 0, "NO"}}));
  // The flow type is a set of separate flags under one code, so locations 0, 2 and 3 are written
  // independently.
  objects.push_back(Add(std::make_unique<TLineFlowObject>(window_.get(), 11, 21, 1, 2, "1", 6),
                        {{KyFieldTypeSOStyle, 0, "PTDF"},
                         {KyFieldTypeSOAnchored, 0, "NO"},
                         {kAutoAngle, 0, "NO"},
                         {kTextAbove, 0, "NO"},
                         {kFlowType, 0, "NO"},
                         {kFlowType, 2, "YES"},
                         {kFlowType, 3, "YES"}}));
  objects.push_back(Add(std::make_unique<TBusGauge>(window_.get(), 2, 30, 40, 3, 0.75), {}));
  objects.push_back(Add(std::make_unique<TLineGaugeObject>(window_.get(), 50, 60, 4, 1, 2, 1, "1"),
                        {{KyFieldTypeSOStyle, 0, "MW"},
                         {KyFieldTypeSOSHighLimit, 0, "150"},
                         {KyFieldTypeSOSLowLimit, 0, "10"},
                         {KyFieldTypeSOUseDeviceLimits, 0, "NO"}}));
  const std::vector<TPut> limits = {{KyFieldTypeSOSHighLimit, 0, "42"}, {KyFieldTypeSOSLowLimit, 0, "7"}};
  // The keys come in by value, so the shared limits are appended to a copy and the table below
  // stays unchanged.
  const auto withLimits = [&](std::vector<TPut> keys) {
    keys.insert(keys.end(), limits.begin(), limits.end());
    return keys;
  };
  // The flag in the middle separates the two line entries: with it set, the same kind becomes a
  // transformer pie, a class of its own with its own section in the file.
  const std::vector<std::tuple<TKind, bool, std::vector<TPut>>> pies = {
      {TKind::Bus, false, {{KyFieldTypeBusNum, 0, "2"}}},
      {TKind::Generator, false, {{KyFieldTypeBusNum, 0, "1"}, {91, 0, "2"}}},
      {TKind::SwitchedShunt, false, {{KyFieldTypeBusNum, 0, "2"}, {957, 0, "3"}}},
      {TKind::Area, false, {{33, 0, "1"}}},
      {TKind::Zone, false, {{36, 0, "3"}}},
      {TKind::SuperArea, false, {{68, 0, "North"}}},
      {TKind::Substation, false, {{453, 0, "4"}}},
      {TKind::Owner, false, {{304, 0, "5"}}},
      {TKind::InjectionGroup, false, {{289, 0, "Group A"}}},
      {TKind::Line, false, {{KyFieldTypeBusNum, 0, "2"}, {KyFieldTypeBusNum, 1, "1"}, {KyFieldTypeLineCircuit, 0, "1"}}},
      {TKind::Line, true, {{KyFieldTypeBusNum, 0, "1"}, {KyFieldTypeBusNum, 1, "2"}, {KyFieldTypeLineCircuit, 0, "1"}}},
  };
  // The position grows before it is used, so the eleven pies stand at x 75, 80 and so on up to
  // 125. Distinct positions let a mixed-up object show in the comparison.
  double x = 70;
  for (const auto& [kind, transformer, keys] : pies)
    objects.push_back(
        Add(std::make_unique<TCaseElementPie>(kind, window_.get(), x += 5, 80, 10, transformer), withLimits(keys)));

  const std::filesystem::path path = ky::test::TestFolder() / "case_pie_fields.axd";
  std::string error;
  ASSERT_TRUE(window_->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error)) << error;
  // Each class has one section.
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const TScreenObject* o : objects) {
    // The comma after the class name keeps a name from matching a longer one that begins with it.
    const std::string header = "DATA (" + o->Class().objectName() + ",";
    const std::size_t first = text.find(header);
    EXPECT_NE(first, std::string::npos) << header;
    // If the header was not found at all, first + 1 wraps to 0 and this search runs from the
    // start, again finding nothing, so only the check above fails.
    EXPECT_EQ(text.find(header, first + 1), std::string::npos) << header;
  }
  // The second window starts without objects, so whatever it holds after loading came from the
  // file.
  TCaseWindow back(&ps_);
  ASSERT_TRUE(LoadDisplayAuxFile(path.string(), back, KyCreateWithoutAsking));
  std::filesystem::remove(path);

  for (std::size_t i = 0; i < objects.size(); ++i) {
    const TScreenObject& written = *objects[i];
    const TKyObjectClass& cls = written.Class();
    SCOPED_TRACE(cls.objectName());
    const TScreenObject* read = nullptr;
    int count = 0;
    back.Objects().ForEach([&](TScreenObject* o) {
      // Objects are paired by class descriptor and not by key or position, which works only while
      // a single object of each class is written. The count below confirms it.
      if (&o->Class() == &cls) {
        read = o;
        ++count;
      }
    });
    EXPECT_EQ(count, 1);
    ASSERT_NE(read, nullptr);
    TSGFieldList fields;
    cls.addFileFormatFields(fields);
    // A written field that is absent from the file list would never reach the comparison below, so
    // its presence is checked first.
    for (const TPut& p : puts_[i]) EXPECT_GE(fields.IndexOfField(p.Field, p.Location), 0) << p.Field;
    for (const TSGFieldTypeBusLoc& f : fields) {
      if (f.FieldType == KyFieldTypeSOAuxiliaryID) continue;
      // Both sides are read with the same arguments and compared as text, which also covers listed
      // fields that no write touched, such as those set by the constructors.
      EXPECT_EQ(read->SGGetField(f.FieldType, f.Location, 8, 3), written.SGGetField(f.FieldType, f.Location, 8, 3))
          << f.FieldType << ":" << f.Location;
    }
  }
}

TEST_F(CasePieFields, TheMultiSectionLinePieKeepsTheIncrementValueTheLinePieDrops) {
  struct TRow {
    const TKyObjectClass& Class;
    bool Increment;
  };
  // The descriptors come from the classes themselves, so no pie has to be built to inspect its
  // field list.
  const TRow rows[] = {{TLinePieChartObject::StaticClass(), false}, {TMSLinePieChartObject::StaticClass(), true}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Class.objectName());
    TSGFieldList fields;
    row.Class.addFileFormatFields(fields);
    // IndexOfField gives a negative number for a field that is not in the list.
    EXPECT_EQ(fields.IndexOfField(KyFieldTypeIncrementValue, 0) >= 0, row.Increment);
    EXPECT_LT(fields.IndexOfField(KyFieldTypeVariableName, 0), 0);
    // This field must be present in both lists, so the missing fields above cannot be explained by
    // an empty list.
    EXPECT_GE(fields.IndexOfField(KyFieldTypeSOStyle, 0), 0);
  }
}

TEST_F(CasePieFields, StyleFieldsCycleAsAListAndFlagsToggle) {
  TLinePieChartObject pie(window_.get(), 0, 0, 1, 2, "1", 10);
  TLineGaugeObject gauge(window_.get(), 0, 0, 4, 1, 1, 2, "1");
  TLineFlowObject arrow(window_.get(), 0, 0, 1, 2, "1", 5);
  struct TCase {
    TScreenObject* Object;
    std::uint16_t Field;
    int Location;
    bool ForceOn, ForceOff;
    std::string Text, Before, After;
  };
  // Without a force flag a style moves to the next name and wraps, as PTDF goes to Default. Force
  // on selects the named style regardless of letter case, so "mvar" gives MVar; with both flags
  // set nothing changes. Flags read as three characters, hence the blank in "NO ".
  const std::vector<TCase> cases = {
      {&pie, KyFieldTypeSOStyle, 0, false, false, "", "Default", "MVA"},
      {&pie, KyFieldTypeSOStyle, 0, false, false, "", "MVA", "MW"},
      {&pie, KyFieldTypeSOStyle, 0, false, false, "", "PTDF", "Default"},
      {&pie, KyFieldTypeSOStyle, 0, true, false, "mvar", "MVA", "MVar"},
      {&pie, KyFieldTypeSOStyle, 0, true, true, "CTG", "MW", "MW"},
      {&gauge, KyFieldTypeSOStyle, 0, false, false, "", "Amp/MVA", "CTG"},
      {&gauge, KyFieldTypeSOUseDeviceLimits, 0, false, false, "", "YES", "NO "},
      {&gauge, KyFieldTypeSOUseDeviceLimits, 0, true, false, "", "YES", "YES"},
      {&arrow, kFlowType, 3, false, false, "", "NO ", "YES"},
      {&arrow, kAutoAngle, 0, false, true, "", "YES", "NO "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Object->Class().objectName() + " " + std::to_string(c.Field) + " " + c.Before);
    // Writing the starting value makes a row independent of the previous one, although the rows
    // share three objects.
    ASSERT_TRUE(c.Object->PutData(c.Field, c.Before, c.Location));
    ASSERT_EQ(c.Object->SGGetField(c.Field, c.Location, 0, 0), c.Before);
    // Starting from true shows that Toggle itself clears the request to ask.
    bool ask = true;
    std::u16string yes, no;
    EXPECT_TRUE(c.Object->Toggle(c.Field, c.Location, c.ForceOn, c.ForceOff, ask, yes, no, c.Text));
    EXPECT_FALSE(ask);
    EXPECT_EQ(c.Object->SGGetField(c.Field, c.Location, 0, 0), c.After);
  }
  // An unknown style name leaves the style as it was.
  EXPECT_TRUE(pie.PutData(KyFieldTypeSOStyle, "x", 0));
  // MW is what the last pie row left behind, since its toggle with both flags changed nothing.
  EXPECT_EQ(pie.SGGetField(KyFieldTypeSOStyle, 0, 0, 0), "MW");
}

// The bus name and voltage field (980) beside a branch chart's keys is the linked branch's own
// text at either end: empty while unlinked, never entered.
TEST_F(CasePieFields, BranchChartsShowTheEndBusTextsOfTheirBranch) {
  constexpr std::uint16_t kEndBusText = 980;
  TLineGaugeObject gauge(window_.get(), 0, 0, 4, 1, 1, 2, "1");
  TCaseElementPie pie(TKind::Line, window_.get(), 0, 0, 10);
  pie.FromBus = 1;
  pie.ToBus = 2;
  pie.Circuit = "1";
  // The casts give both pointers one common type, which a braced list in a range loop needs to
  // deduce its element type.
  for (TScreenObject* chart : {static_cast<TScreenObject*>(&gauge), static_cast<TScreenObject*>(&pie)}) {
    SCOPED_TRACE(chart->Class().objectName());
    // The keys already name an existing branch here, so the empty text shows that the field reads
    // the link and not the keys.
    EXPECT_EQ(chart->SGGetField(kEndBusText, 0, 0, 0), "");
    ASSERT_TRUE(chart->LinkObject());
    const TKyObject* branch = chart->GetLinkedObject();
    for (int location : {0, 1}) {
      const std::string text = branch->SGGetField(kEndBusText, location, 0, 0);
      // Without this check two empty texts would count as a match.
      EXPECT_NE(text, "") << location;
      EXPECT_EQ(chart->SGGetField(kEndBusText, location, 0, 0), text) << location;
    }
    EXPECT_EQ(chart->EnterAuthorityLevel(kEndBusText, 0), KyAuthorityNever);
  }
}

TEST_F(CasePieFields, LineGaugeKeysAndLimitsFollowTheirRules) {
  TLineGaugeObject gauge(window_.get(), 0, 0, 4, 1, 1, 2, "1");
  // Bus numbers above 0 at the two ends only; a circuit trimmed and cut to two characters.
  EXPECT_TRUE(gauge.PutData(KyFieldTypeBusNum, "2", 0));
  // Unlike the element pies, which accept the call and keep the old key, the line gauge answers
  // false for a bus number of 0.
  EXPECT_FALSE(gauge.PutData(KyFieldTypeBusNum, "0", 1));
  EXPECT_FALSE(gauge.PutData(KyFieldTypeBusNum, "3", 2));
  EXPECT_EQ(gauge.NearBus, 2);
  // The far bus was built as 2 and survives both refused writes; only the near bus changed, from 1
  // to 2.
  EXPECT_EQ(gauge.FarBus, 2);
  EXPECT_TRUE(gauge.PutData(KyFieldTypeLineCircuit, " 7AB ", 0));
  // Trimming comes before cutting: " 7AB " becomes "7AB" and then "7A". Cutting first would have
  // kept the leading blank.
  EXPECT_EQ(gauge.Circuit, "7A");
  // PutData takes the bus number although the field may never be entered, so the two rules are
  // separate and must both hold.
  EXPECT_EQ(gauge.EnterAuthorityLevel(KyFieldTypeBusNum, 0), KyAuthorityNever);
  // The stored limits do not apply while the device limits are used; a text that is no
  // number keeps the limit.
  std::string reason;
  gauge.UseDeviceLimits = true;
  // A result of 0 marks the limit as not applicable and comes with a reason; 1 means that it
  // applies.
  EXPECT_EQ(gauge.CheckValidity(0, KyFieldTypeSOSHighLimit, 0, reason), 0);
  EXPECT_EQ(reason, "Using current limit monitoring settings");
  gauge.UseDeviceLimits = false;
  EXPECT_EQ(gauge.CheckValidity(0, KyFieldTypeSOSLowLimit, 0, reason), 1);
  gauge.HighLimit = 150;
  gauge.PutData(KyFieldTypeSOSHighLimit, "abc", 0);
  EXPECT_FLOAT_EQ(gauge.HighLimit, 150.0f);
}

}  // namespace
}  // namespace ky
