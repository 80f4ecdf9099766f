/*
 * Tests the application objects that stand in front of the option classes, one for each served
 * sub-mode: how a list creates them, what names they report, how field access passes through to
 * the option object, and which fields go to files. Option classes sit in a registry and option
 * values in statics, both outliving a single test. The fixture therefore registers the classes and
 * resets the environment options before a test, and resets those options again afterwards. A test
 * that changes another registry entry must put it back itself.
 */
#include "options/ApplicationClass.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/CaptionPlaceholders.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace application_class_test {

// A stand-in option class for the contingency sub-mode: it offers the contingency file name
// besides two other fields.
struct TStandInRecord {
  std::string CtgFileName;
  bool ShowLog = true;
  std::uint8_t KiloOrMega = 0;
};
// This record and the factory record are both handed to TOptionDefs along with member pointers, so
// they have static storage, like the class built from them.
TStandInRecord gStandIn;
const TStandInRecord kStandInFactory{};

// The class is built on the first call and then lives until the program ends, so the address given
// to RegisterOptionClass stays valid after the test that registered it.
const TApplicationOptionsClass& StandInClass() {
  static const TApplicationOptionsClass cls([] {
    TOptionDefs<TStandInRecord> d(gStandIn, kStandInFactory);
    // The lookup result is dereferenced at once, so the name has to exist in the field type table.
    d.Add(*FindFieldTypeByVariableName("CtgFileName"), 0, &TStandInRecord::CtgFileName,
          TOptionReset::Case);
    d.Add(602, 0, &TStandInRecord::ShowLog, TOptionReset::Init);
    d.Add(609, 0, &TStandInRecord::KiloOrMega, TOptionReset::Case);
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TStandInCtgOptions";
    spec.ObjectName = "StandIn_Ctg";
    spec.Options = d.Take();
    return spec;
  }());
  return cls;
}

class ApplicationClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllOptionClasses();
    TTesEnvironmentOptions::ClassInfo().initFieldsFromFactory();
  }
  void TearDown() override {
    RegisterOptionClass(4, nullptr);
    TTesEnvironmentOptions::ClassInfo().initFieldsFromFactory();
  }
};

TEST_F(ApplicationClassTest, ListMakesObjectsOnDemandBySubMode) {
  TApplicationList list;
  // Unserved sub-modes yield null instead of a new object, including -1 and 28, which lies just
  // past the highest served one, 27.
  for (int subMode : {0, 1, 3, 20, 21, 23, 26, 28, -1}) {
    EXPECT_EQ(list.ApplicationForSubMode(subMode), nullptr) << subMode;
    EXPECT_EQ(list.GetApplication(subMode), nullptr) << subMode;
  }
  // GetApplication only looks up. This check must come before ApplicationForSubMode(10), which
  // creates the object.
  EXPECT_EQ(list.GetApplication(10), nullptr);
  TApplicationClass* env = list.ApplicationForSubMode(10);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(list.ApplicationForSubMode(10), env);
  list.EnsureApplication(10, false);
  EXPECT_EQ(list.GetApplication(10), env);
  // Passing true may replace the object, so env is not used from here on; only presence and
  // sub-mode are checked.
  list.EnsureApplication(10, true);
  EXPECT_NE(list.GetApplication(10), nullptr);
  EXPECT_EQ(list.GetApplication(10)->SubMode(), 10);

  // Every served sub-mode has an object, with or without a registered option class.
  for (int subMode : {2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 24, 25, 27})
    EXPECT_NE(list.ApplicationForSubMode(subMode), nullptr) << subMode;
}

TEST_F(ApplicationClassTest, NamesVersionsAndObjectTypes) {
  struct Row {
    int SubMode;
    const char* ObjectType;
    const char* Name;
    const char* Version;
  };
  const Row rows[] = {
      {2, "OPF_Options", "OPF Analysis", "OPF_9.0"},
      {8, "Limit_Monitoring_Options", "Limit Monitoring Settings", "LimMonSet_9.0"},
      {10, "Tes_Environment_Options", "Korvantine Tessarine", "9.0 SCOPF, ATC, PVQV, Remotix"},
      {24, "IG_AutoInsert_Options", "Injection Group Auto Insert", "IG_10.0"},
      {27, "Fault_Options", "Fault Settings", "Fault_9.0"},
  };
  TApplicationList list;
  for (const Row& r : rows) {
    TApplicationClass* app = list.ApplicationForSubMode(r.SubMode);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->objectName(), r.ObjectType);
    EXPECT_EQ(app->GetApplicationName(), r.Name);
    EXPECT_EQ(app->GetVersionText(), r.Version);
    EXPECT_EQ(app->Class().objectPathPretty(), u"Options");
    EXPECT_TRUE(app->Class().GetPrimaryKeyFields().empty());
  }
  TApplicationClass* app = list.ApplicationForSubMode(2);
  ASSERT_NE(app->GetOptionObject(), nullptr);  // the OPF option class is registered
  // Blank text, whether spaces or empty, reads back as the fallback name or version.
  app->SetApplicationName("  ");
  app->SetVersionText("");
  EXPECT_EQ(app->GetApplicationName(), "UNKNOWN APPLICATION");
  EXPECT_EQ(app->GetVersionText(), "UNKNOWN VERSION");

  // Without a registered option class there is no option object, and only Selected answers.
  const TApplicationOptionsClass* fault = OptionClassRegistry(27);
  RegisterOptionClass(27, nullptr);
  TFaultApplication bare;
  EXPECT_EQ(bare.GetOptionObject(), nullptr);
  EXPECT_FALSE(bare.PutData(609, "1"));
  EXPECT_TRUE(bare.PutData(505, "YES"));
  TSGFieldList fields;
  bare.Class().addFileFormatFields(fields);
  EXPECT_EQ(fields.Count(), 0);
  RegisterOptionClass(27, fault);
}

TEST_F(ApplicationClassTest, FieldsGoToTheOptionObjectAndSelectedStaysTheRecords) {
  TTesEnvironmentApplication app;
  ASSERT_NE(app.getTesEnvironmentOptions(), nullptr);
  EXPECT_TRUE(app.PutData(609, "1"));
  EXPECT_EQ(TTesEnvironmentOptions::getKiloOrMega(), 1);
  EXPECT_EQ(TrimCopy(app.SGGetField(609, 0, 4, 0)), "1");
  // The refused value leaves the stored 1 alone, which is why the toggle of 609 further down ends
  // at 0.
  EXPECT_FALSE(app.PutData(609, "3"));
  EXPECT_EQ(app.EnterAuthorityLevel(609, 0), 1000);
  EXPECT_TRUE(app.GetFieldFlag(1584, 0));

  EXPECT_TRUE(app.PutData(505, "YES"));
  EXPECT_TRUE(app.GetSelected());
  EXPECT_EQ(app.SGGetField(505, 0, 0, 0), "YES");
  EXPECT_EQ(app.EnterAuthorityLevel(505, 0), 10000);

  bool ask = false;
  std::u16string yes, no;
  EXPECT_TRUE(app.Toggle(602, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(TTesEnvironmentOptions::getShowLog());
  EXPECT_TRUE(app.Toggle(609, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(TTesEnvironmentOptions::getKiloOrMega(), 0);
  // Read only after the second Toggle, as both calls share the variable.
  EXPECT_TRUE(ask);

  // Re-creating the option object changes no value.
  app.EnsureOptionObject(true);
  EXPECT_FALSE(TTesEnvironmentOptions::getShowLog());
  EXPECT_EQ(TTesEnvironmentOptions::getKiloOrMega(), 0);
}

TEST_F(ApplicationClassTest, FileFieldsSortedByCaptionWithoutRootOrExcludedFields) {
  RegisterOptionClass(4, &StandInClass());
  const TApplicationObjectClass& ctg = TContingencyApplication::ClassInfo();
  EXPECT_EQ(ctg.objectName(), "Ctg_Options");
  const std::uint16_t ctgFile = *FindFieldTypeByVariableName("CtgFileName");
  int highest = 0;
  // Shows that the class does have the field, so its absence from the file list below is a
  // deliberate exclusion.
  EXPECT_FALSE(ctg.SGGetFieldAvail(ctgFile, 0, highest, nullptr).empty());  // in grids
  TSGFieldList fields;
  ctg.addFileFormatFields(fields);
  ASSERT_EQ(fields.Count(), 2);  // not in files, and no Selected
  EXPECT_EQ(fields.IndexOfField(ctgFile, 0), -1);
  EXPECT_EQ(fields.IndexOfField(505, 0), -1);

  // The environment's file fields come in caption order.
  TSGFieldList env;
  TTesEnvironmentApplication::ClassInfo().addFileFormatFields(env);
  // Keeps the order check from passing on an empty or very short list.
  ASSERT_GT(env.Count(), 40);
  std::vector<std::u16string> captions;
  const TKyObjectClass& cls = TTesEnvironmentApplication::ClassInfo();
  for (const TSGFieldTypeBusLoc& f : env)
    captions.push_back(WideUpperTrim(cls.SGGetFieldAvail(f.FieldType, f.Location, highest, nullptr)));
  // Captions are compared trimmed and in upper case, and equal neighbours count as sorted.
  EXPECT_TRUE(std::is_sorted(captions.begin(), captions.end()));
}

TEST_F(ApplicationClassTest, RegistersEveryApplicationObjectType) {
  std::vector<std::string> names;
  RegisterApplicationObjectTypes(
      [&](const TApplicationObjectClass& cls) { names.push_back(cls.ClassName()); });
  // Matches the sub-modes served in the first test: 10 plus the twenty in its last loop.
  EXPECT_EQ(names.size(), 21u);
  EXPECT_EQ(ApplicationClassForSubMode(3), nullptr);
  EXPECT_EQ(ApplicationClassForSubMode(9), &TTesSolutionApplication::ClassInfo());
}

// An option that holds a real number is no whole-number field, so that a file or a script
// that gives it a fraction (OPF_MWPerSegment 2.5, FreqModel 59.94) is not refused as "not a
// whole number": every field of every application object's option class.
TEST_F(ApplicationClassTest, EveryRealOptionIsARealField) {
  int checked = 0;
  RegisterApplicationObjectTypes([&](const TApplicationObjectClass& cls) {
    const TApplicationOptionsClass* options = cls.OptionClass();
    // Leaves the callback for this class only; the walk goes on with the next one.
    if (!options) return;
    for (const TOptionFieldDef& d : options->OwnOptions()) {
      if (d.FieldType == 0 || d.Kind != TOptionKind::Real) continue;
      EXPECT_NE(KyFieldCapRec(d.FieldType).Kind, KyFieldKindInteger) << cls.objectName() << " " << d.Name;
      ++checked;
    }
  });
  // Without a minimum count the test would also pass if no option class were registered and
  // nothing was compared.
  EXPECT_GT(checked, 50);
}

}  // namespace application_class_test
}  // namespace ky
