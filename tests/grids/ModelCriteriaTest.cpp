/*
 * Checks model conditions, which test one object of the case, and model filters, which combine
 * conditions and other filters by a logic. Most tests define records through auxiliary data text,
 * change the case or the records, and read the answer from the field that says whether the
 * criteria are met. Filter entries refer to their targets by name and link when the name exists,
 * so much of the code follows links through renaming, deletion, loops and missing names. The
 * remaining tests carry the criteria through case file blocks and auxiliary text into a second
 * case and ask the same questions there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/KyStream.h"
#include "grids/ExpressionTestCase.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/filters/ModelCriteria.h"
#include "network/buses/Gen.h"
#include "objects/ModeFlags.h"
#include "support/TestCaptions.h"

namespace ky {
namespace model_criteria_test {

using expression_test_case::ExpressionCaseTest;
using expression_test_case::TBytes;

// Conditions on bus 2 (1.02 pu): "High" is met, "Low" is not.
constexpr const char* kCriteria =
    "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
    "\"High\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > 1.01\n   </SUBDATA>\n"
    "\"Low\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt < 0.99\n   </SUBDATA>\n}\n";

// Gives the tests a case that already holds "High" and "Low", along with short ways to define
// filters and read answers.
class ModelCriteriaTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    // The base fixture has to run first, because the text is loaded into its case.
    Load(kCriteria);
  }
  TModelConditionList& Conditions() { return *ModelConditionsOf(ps_.get()); }
  TModelFilterList& Filters() { return *ModelFiltersOf(ps_.get()); }
  // Model filters by auxiliary data: name, logic and the entries' names.
  void DefineFilter(const std::string& name, const std::string& logic, const std::vector<std::string>& entries) {
    // DefineFilter("F", "OR", {"High", "Low"}) yields one ModelFilter record whose sub-data block
    // has a quoted name per line. Using an existing name replaces that filter's entries, even with
    // an empty list, and LogicsCombineTheEntries depends on this.
    std::string text = "DATA (ModelFilter, [FilterName FilterLogic])\n{\n\"" + name + "\" \"" + logic + "\"\n";
    text += "   <SUBDATA ModelCondition>\n";
    for (const std::string& e : entries) text += "   \"" + e + "\"\n";
    Load(text + "   </SUBDATA>\n}\n");
  }
  // Returns the field text untrimmed, three characters wide, which is why the expected negative
  // answer is "NO " with a trailing blank.
  std::string Meets(const TKyObject& criteria) { return criteria.SGGetField(KyFieldTypeMeetsCriteria, 0, 0, 0); }
  // The result of the search is dereferenced unchecked, so the filter must have been defined
  // before.
  TModelFilter& Filter(const std::string& name) { return *Filters().FindByName(name); }
};

TEST_F(ModelCriteriaTest, ConditionsAnswerOnTheCaseAsItStands) {
  // Names are found regardless of case: "HIGH" finds "High" and "low" finds "Low".
  TModelCondition& high = *Conditions().FindByName("HIGH");
  EXPECT_EQ(Meets(high), "YES");
  EXPECT_EQ(Meets(*Conditions().FindByName("low")), "NO ");
  // At 0.95 the test > 1.01 fails and < 0.99 holds, so both answers swap. Nothing is reloaded or
  // refreshed in between; the answer is worked out when the field is read.
  Bus(2)->PutData(3, "0.95", 0);
  EXPECT_EQ(Meets(high), "NO ");
  EXPECT_EQ(Meets(*Conditions().FindByName("low")), "YES");
  EXPECT_EQ(TrimCopy(high.SGGetField(KyFieldTypeWhoAmI, 0, 0, 0)), "Bus<KEY1>2</KEY1>");
  EXPECT_EQ(TrimCopy(high.SGGetField(KyFieldTypeObjectType, 0, 0, 0)), "Bus");
  EXPECT_EQ(TrimCopy(high.SGGetField(660, 0, 0, 0)), "AND");
}

// A condition's own fields are offered whether or not the caption texts are loaded.
TEST_F(ModelCriteriaTest, AConditionOffersItsOwnFieldsWithAndWithoutCaptions) {
  const TKyObjectClass& cls = TModelCondition::StaticClass();
  // Tries locations of a field and compares both results: whether a text is offered and the
  // highest location reported. Location 2 of the identity field is past the end, so its text is
  // empty while the highest is still reported as 1.
  const auto expectOffered = [&](const char* store) {
    struct TRow { std::uint16_t Field; int Location; bool Offered; int Highest; };
    for (const TRow& row : {TRow{KyFieldTypeWhoAmI, 0, true, 1}, TRow{KyFieldTypeWhoAmI, 1, true, 1},
                            TRow{KyFieldTypeWhoAmI, 2, false, 1}, TRow{KyFieldTypeObjectType, 0, true, 0},
                            TRow{KyFieldTypeMeetsCriteria, 0, true, 0}}) {
      // Starts at -1 so that an untouched output can't pass for a highest location of 0.
      int highest = -1;
      EXPECT_EQ(!cls.SGGetFieldAvail(row.Field, row.Location, highest, ps_.get()).empty(), row.Offered)
          << store << ": " << KyObjectFieldVariableName(row.Field, row.Location);
      EXPECT_EQ(highest, row.Highest) << store << ": " << KyObjectFieldVariableName(row.Field, row.Location);
    }
  };
  {
    // The swap hands back the former store, which is kept here and returned afterwards so that
    // later tests find it in place.
    auto previous = SetCaptionStore(std::make_unique<TKyCaptionList>());
    expectOffered("no captions");
    SetCaptionStore(std::move(previous));
  }
  test::TProgramCaptions captions;
  expectOffered("program captions");
}

TEST_F(ModelCriteriaTest, ConditionsAndFiltersShareOneNameSpace) {
  TKyGenericDataModel* model = ps_.get();
  std::string error;
  TAuxLoadResult result;
  // "high" collides with the condition "High" because case is ignored. The refusal doesn't stop
  // the load: "Other" in the same block is still created.
  LoadAuxDataText("DATA (ModelFilter, [FilterName FilterLogic])\n{\n\"high\" \"OR\"\n\"Other\" \"OR\"\n}\n", model,
                  error, &log_, {}, &result);
  EXPECT_EQ(result.Created, 1);
  EXPECT_EQ(result.Refused, 1);
  EXPECT_EQ(Filters().Count(), 1);
  // The reverse direction: a condition can't take the name of the filter just made, so the
  // condition count stays at 2.
  LoadAuxDataText("DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
                  "\"OTHER\" \"Bus 1\" \"Bus\" \"AND\" \"NO\"\n}\n",
                  model, error, &log_, {}, &result);
  EXPECT_EQ(result.Refused, 1);
  EXPECT_EQ(Conditions().Count(), 2);
}

TEST_F(ModelCriteriaTest, LogicsCombineTheEntries) {
  struct Case {
    const char* Logic;
    std::vector<std::string> Entries;
    const char* Expected;
  };
  // "High" is met and "Low" is not. Without entries AND and NOR are met, OR and NAND are not. The
  // last row has a name that doesn't exist.
  const Case cases[] = {
      {"AND", {"High", "Low"}, "NO "}, {"OR", {"High", "Low"}, "YES"}, {"NAND", {"High", "Low"}, "YES"},
      {"NOR", {"High", "Low"}, "NO "}, {"AND", {}, "YES"},            {"NAND", {}, "NO "},
      {"OR", {}, "NO "},               {"NOR", {}, "YES"},             {"AND", {"High", "Nothing"}, "NO "},
  };
  for (const Case& c : cases) {
    DefineFilter("F", c.Logic, c.Entries);
    EXPECT_EQ(Meets(Filter("F")), c.Expected) << c.Logic << " " << c.Entries.size();
  }
  // Logic texts by their first letters.
  for (const auto& [text, logic] : {std::pair{"nand", 2}, std::pair{"N", 2}, std::pair{" AND", 2},
                                    std::pair{"o", 1}, std::pair{"Nor", 3}}) {
    // Case and leading blanks don't matter, and a lone "N" is enough for NAND; NOR needs more of
    // its letters.
    Filter("F").PutData(660, text, 0);
    EXPECT_EQ(Filter("F").Logic(), logic) << text;
  }
}

TEST_F(ModelCriteriaTest, CircularFiltersAreFlaggedAndNeverMet) {
  // "A" names "B" before "B" exists, and the link is made once it is defined. "A" and "B" then
  // lead back to each other, "Self" leads to itself, and "C" merely points into the loop.
  DefineFilter("A", "OR", {"High", "B"});
  DefineFilter("B", "OR", {"A"});
  DefineFilter("C", "OR", {"A", "High"});
  DefineFilter("Self", "OR", {"Self"});
  DefineFilter("Plain", "OR", {"High"});
  for (const char* name : {"A", "B", "Self"}) {
    std::string reason;
    EXPECT_EQ(Filter(name).CheckValidity(0, 0, 0, reason), -1) << name;
    EXPECT_TRUE(reason.ends_with("Model filter has a circular reference.")) << name << ": " << reason;
    // "A" also lists "High", which is met and would satisfy an OR; the circular reference
    // overrides that.
    EXPECT_EQ(Meets(Filter(name)), "NO ");
    EXPECT_EQ(Filter(name).Explanation(), KyLoopBackText);
  }
  // "C" counts as circular too, but its explanation says that it depends on an error instead of
  // being part of the loop.
  EXPECT_TRUE(Filter("C").Circular());
  EXPECT_EQ(Filter("C").Explanation(), KyDependsOnErrorText);
  EXPECT_EQ(Meets(Filter("C")), "NO ");
  EXPECT_FALSE(Filter("Plain").Circular());
  EXPECT_EQ(Meets(Filter("Plain")), "YES");
}

TEST_F(ModelCriteriaTest, UnlinkedEntriesLinkOnceTheirNameExists) {
  // No condition or filter is called "Later" yet, so the entry is kept by name without a link. The
  // filter is then invalid and answers NO.
  DefineFilter("F", "OR", {"Later"});
  std::string reason;
  EXPECT_EQ(Filter("F").CheckValidity(0, 0, 0, reason), -1);
  EXPECT_EQ(reason, "Model filter has unlinked conditions.");
  EXPECT_EQ(TrimCopy(Filter("F").SGGetField(KyFieldTypeNumElements, 1, 0, 0)), "1");
  EXPECT_EQ(Meets(Filter("F")), "NO ");
  Load("DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
       "\"Later\" \"Bus 1\" \"Bus\" \"AND\" \"NO\"\n}\n");
  // The new condition has no tests of its own and counts as met, so the OR turns to YES without
  // the filter being defined again.
  EXPECT_EQ(Meets(Filter("F")), "YES");
  EXPECT_EQ(Filter("F").UnlinkedCount(), 0);
  EXPECT_EQ(Filter("F").Entry(0), Conditions().FindByName("Later"));
}

TEST_F(ModelCriteriaTest, DeletionsLeaveUnlinkedEntries) {
  DefineFilter("F", "OR", {"High", "Low"});
  DefineFilter("G", "OR", {"F"});
  // A filter may list another filter: "G" gets its YES from "F", which gets it from "High".
  EXPECT_EQ(Meets(Filter("G")), "YES");
  EXPECT_TRUE(ps_->IsObjectReferenced(Bus(2)));
  // The case tells its model that bus 2 goes away: both its conditions go.
  ps_->ObjectDeleted(Bus(2));
  EXPECT_EQ(Conditions().Count(), 0);
  // The entries outlast the conditions they named, so "F" keeps both of them as unlinked names.
  EXPECT_EQ(Filter("F").UnlinkedCount(), 2);
  EXPECT_EQ(TrimCopy(Filter("F").SGGetField(KyFieldTypeNumElements, 0, 0, 0)), "2");
  EXPECT_EQ(Meets(Filter("F")), "NO ");
  // Deleting a model filter unlinks the entries that name it.
  ASSERT_TRUE(ps_->DeleteObject(&Filter("F")));
  // The same holds one level up: "G" still lists "F" by name after that filter is deleted.
  EXPECT_EQ(Filter("G").UnlinkedCount(), 1);
  EXPECT_EQ(Meets(Filter("G")), "NO ");
}

TEST_F(ModelCriteriaTest, ARenamedModelExpressionReachesTheConditions) {
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString])\n{\n"
       "\"Limit\" \"Expression\" \"1.01\"\n}\n"
       "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
       "\"Over\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > Limit 0 Expression\n"
       "   </SUBDATA>\n}\n");
  // The same condition in a filter of the program's list.
  Load("DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])\n{\n\"Bus\" \"Over\" \"AND\" \"NO\"\n"
       "   <SUBDATA Condition>\n   BusPUVolt > Limit 0 Expression\n   </SUBDATA>\n}\n");
  // Kept as a pointer so that the program's filter can be asked directly, next to the model
  // condition with the same test.
  const TFilter* named = KyFilterList().FindByName(&TBus::StaticClass(), "Over");
  ASSERT_TRUE(named);
  TModelCondition& over = *Conditions().FindByName("Over");
  EXPECT_EQ(Meets(over), "YES");
  EXPECT_TRUE(Bus(2)->MeetsFilter(named, true));
  // Both users of the expression must follow the new name. If they still looked for "Limit", the
  // two YES answers below would be lost.
  ModelExpressionsOf(*ps_)->FindByName("Limit")->PutData(KyFieldTypeObjectType, "Bound", 0);
  EXPECT_EQ(Meets(over), "YES");
  EXPECT_TRUE(Bus(2)->MeetsFilter(named, true));
  // Raising the renamed expression to 1.5 puts bus 2, at 1.02, below the limit. The changed
  // answers prove that the conditions read the expression's present value and not a remembered
  // one.
  Load("DATA (ModelExpression, [ObjectType CustomExpressionString])\n{\n\"Bound\" \"1.5\"\n}\n");
  EXPECT_EQ(Meets(over), "NO ");
  EXPECT_FALSE(Bus(2)->MeetsFilter(named, true));
  EXPECT_TRUE(ps_->DeleteObject(const_cast<TFilter*>(named)));  // the program's list outlives the case
}

TEST_F(ModelCriteriaTest, CaseFileBlocksByVersion) {
  DefineFilter("F", "OR", {"High", "Low"});
  DefineFilter("G", "NOR", {"F", "Gone"});
  // Conditions are stored with the key text of their object, so the expected bytes need the same
  // text.
  const std::string key = Bus(2)->BuildTaggedKeyText(true);
  // Builds the expected bytes of one condition: its name, the key of bus 2, then the filter. The
  // filter part comes from its own SaveToStream at the same version, so what is checked here is
  // the framing around it.
  auto condition = [&](const TModelCondition& c, int version) {
    TBytes b;
    b.Text16(c.Name()).Text16(key);
    TKyMemoryStream filter;
    c.Filter().SaveToStream(filter, version);
    b.Data.insert(b.Data.end(), filter.Bytes().begin(), filter.Bytes().end());
    return b.Data;
  };
  // Version 38 has no place for the criteria, so not a single byte may be written, not even a
  // count.
  TKyMemoryStream none;
  WriteModelCriteriaBlocks(none, 38, *ps_);
  EXPECT_EQ(none.Size(), 0);
  for (const int version : {39, 106, 107, 124, 125}) {
    TBytes expected;
    expected.I32(2);
    for (const char* name : {"High", "Low"}) {
      const auto c = condition(*Conditions().FindByName(name), version);
      expected.Data.insert(expected.Data.end(), c.begin(), c.end());
    }
    // "G" lists a filter, which older versions can't hold. There it is left out as a whole and the
    // filter count drops to 1, while "F", made of conditions, is written in each version tried.
    const bool withG = version >= KyVersionModelFilterReferences;
    // A filter is its name, a logic byte (1 for OR, 3 for NOR), the entry count and the entry
    // names. Entries are stored as names, so "Gone" is written although it links to nothing.
    expected.I32(withG ? 2 : 1).Text16("F").Byte(1).I32(2).Text16("High").Text16("Low");
    if (withG) expected.Text16("G").Byte(3).I32(2).Text16("F").Text16("Gone");
    TKyMemoryStream out;
    WriteModelCriteriaBlocks(out, version, *ps_);
    EXPECT_EQ(out.Bytes(), expected.Data) << version;

    auto other = std::make_unique<TOPFSystem>("Other");
    TKyGenericDataModel* model = other.get();
    std::string error;
    // The buses must be in the second case before the blocks are read, since the conditions look
    // up their objects by key.
    ASSERT_TRUE(LoadAuxDataText(expression_test_case::kCaseAux, model, error, &log_));
    TKyMemoryStream in(expected.Data);
    ASSERT_TRUE(ReadModelCriteriaBlocks(in, version, *other, &error)) << version << ": " << error;
    TModelConditionList& conditions = *ModelConditionsOf(other.get());
    ASSERT_EQ(conditions.Count(), 2);
    // The condition must refer to the second case's own bus, not to the one it was saved from.
    EXPECT_EQ(conditions.FindByName("High")->Object(), other->GetBusByNumber(2));
    EXPECT_EQ(conditions.FindByName("High")->Filter().ConditionCount(), 1);
    EXPECT_EQ(conditions.FindByName("High")->Filter().ObjectTypeName(), "Bus");
    EXPECT_EQ(Meets(*conditions.FindByName("High")), "YES");
    TModelFilterList& filters = *ModelFiltersOf(other.get());
    EXPECT_EQ(Meets(*filters.FindByName("F")), "YES");
    if (withG) {
      // "F" is found again in the new case and "Gone" is not. The unlinked entry decides the
      // answer, as it does outside a file.
      EXPECT_EQ(filters.FindByName("G")->UnlinkedCount(), 1);
      EXPECT_EQ(Meets(*filters.FindByName("G")), "NO ");
    }
    // Leftover bytes would shift whatever follows these blocks in a case file.
    EXPECT_EQ(in.Remaining(), 0);
  }
}

TEST_F(ModelCriteriaTest, AConditionWhoseObjectIsGoneLoadsUnlinkedWithOneWarning) {
  TModelCondition& low = *Conditions().FindByName("Low");
  TKyMemoryStream out;
  WriteModelCriteriaBlocks(out, 200, *ps_);
  auto other = std::make_unique<TOPFSystem>("Other");  // no buses at all
  // Earlier messages are dropped so that the counts below cover this read alone.
  log_.lines.clear();
  TKyMemoryStream in(out.Bytes());
  std::string error;
  ASSERT_TRUE(ReadModelCriteriaBlocks(in, 200, *other, &error)) << error;
  EXPECT_EQ(log_.Count("\"Low\""), 1);
  EXPECT_EQ(log_.Count("\"High\""), 1);
  // The condition itself survives with a null object, and without an object it is not met.
  EXPECT_EQ(ModelConditionsOf(other.get())->FindByName("Low")->Object(), nullptr);
  EXPECT_EQ(Meets(*ModelConditionsOf(other.get())->FindByName("Low")), "NO ");
  (void)low;
  // Damaged blocks are refused.
  for (const auto& bytes : {TBytes().I32(100000).Data, TBytes().I32(1).Text16("X").Data,
                            TBytes().I32(0).I32(1).Text16("F").Byte(0).I32(1000000).Data}) {
    // The first record announces 100000 conditions and ends, the second stops after a condition's
    // name, and the third claims a million filter entries that aren't there.
    TKyMemoryStream damaged(bytes);
    EXPECT_FALSE(ReadModelCriteriaBlocks(damaged, 200, *other, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(ModelCriteriaTest, AuxiliaryFilesCarryTheCriteria) {
  DefineFilter("F", "NAND", {"High", "Missing"});
  std::ostringstream out;
  std::string error;
  // Conditions are written ahead of the filters, so the filter's entry finds "High" already
  // defined when the text is read.
  for (const TKyObjectClass* cls : {&TModelCondition::StaticClass(), &TModelFilter::StaticClass()}) {
    const auto records = ps_->GetObjectList(*cls);
    ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, *ps_, error, {}, *records, nullptr, *cls)) << error;
  }
  auto other = std::make_unique<TOPFSystem>("Other");
  TKyGenericDataModel* model = other.get();
  ASSERT_TRUE(LoadAuxDataText(expression_test_case::kCaseAux, model, error, &log_));
  ASSERT_TRUE(LoadAuxDataText(out.str(), model, error, &log_)) << error << "\n" << out.str();
  TModelFilter& f = *ModelFiltersOf(other.get())->FindByName("F");
  EXPECT_EQ(f.Logic(), 2);
  ASSERT_EQ(f.EntryCount(), 2);
  // The entry links to the new case's own "High"; "Missing" travels along as a name and stays
  // unlinked.
  EXPECT_EQ(f.Entry(0), ModelConditionsOf(other.get())->FindByName("High"));
  EXPECT_TRUE(f.Entry(1)->IsUnlinked());
  // An entry that names nothing makes the filter meet nothing (NAND would meet otherwise).
  EXPECT_EQ(Meets(f), "NO ");
}

// The case's data model serves the records of the installed expression services as its own
// record types: registered, made and deleted in Run mode too, listed, and a model expression
// answered by name.
TEST_F(ModelCriteriaTest, TheCaseServesItsCriteriaAndExpressionsInEveryMode) {
  // A failing ASSERT leaves the test at once. The destructor still runs then and returns the
  // program to edit mode for the tests that follow.
  struct TEditMode {
    ~TEditMode() { SetRunMode(false); }
  } editAfterwards;
  SetRunMode(true);
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString])\n{\n"
       "\"Limit\" \"Expression\" \"1.01\"\n}\n");
  DefineFilter("Either", "OR", {"High", "Low"});
  // The records must load in Run mode without a message, so each logged line is reported as a
  // failure.
  for (const std::string& line : log_.lines) ADD_FAILURE() << line;
  TKyClassList classes;
  ps_->GetObjectClasses(classes);
  // Two conditions come from the fixture; the filter and the expression were defined just above.
  const std::vector<std::pair<const TKyObjectClass*, std::size_t>> listed{
      {&TModelCondition::StaticClass(), 2U},
      {&TModelFilter::StaticClass(), 1U},
      {&TCustomExpressionObject::StaticClass(), 1U}};
  for (const auto& [cls, count] : listed) {
    EXPECT_NE(std::find(classes.begin(), classes.end(), cls), classes.end()) << cls->objectName();
    EXPECT_EQ(ps_->GetClassAuthorityLevel(*cls), KyAuthorityEditable) << cls->objectName();
    const auto records = ps_->GetObjectList(*cls);
    ASSERT_TRUE(records) << cls->objectName();
    EXPECT_EQ(records->size(), count) << cls->objectName();
  }
  // Starts false, so that true afterwards proves the expression was found, here by a name in
  // capitals.
  bool valid = false;
  EXPECT_DOUBLE_EQ(ps_->ModelExpressionValue("LIMIT", valid), 1.01);
  EXPECT_TRUE(valid);
  ASSERT_TRUE(ps_->DeleteObject(Conditions().FindByName("Low")));
  EXPECT_EQ(Conditions().Count(), 1);
  EXPECT_EQ(Filter("Either").UnlinkedCount(), 1);
  ASSERT_TRUE(ps_->DeleteObject(Model().FindByName("Limit")));
  // With the last expression gone the list is still delivered, but empty.
  EXPECT_EQ(ps_->GetObjectList(TCustomExpressionObject::StaticClass())->size(), 0U);
}

// A renamed advanced filter keeps the conditions that use it, in the program's filters (also
// where a filter of a related type names it "<Bus>name") and in the model conditions.
TEST_F(ModelCriteriaTest, ARenamedFilterKeepsTheConditionsThatUseIt) {
  // "Raised Too" begins with the name to be replaced and must stay untouched. "At raised" belongs
  // to generators and so names the bus filter with its type in front, in lower case.
  Load("DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])\n{\n"
       "\"Bus\" \"Raised\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > 1.01\n   </SUBDATA>\n"
       "\"Bus\" \"Wrapped\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   _UseAnotherFilter meets \"Raised\"\n"
       "   _UseAnotherFilter notmeets \"Raised Too\"\n   </SUBDATA>\n"
       "\"Bus\" \"Raised Too\" \"AND\" \"NO\"\n"
       "\"Gen\" \"At raised\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   _UseAnotherFilter meets \"<Bus>raised\"\n"
       "   </SUBDATA>\n}\n"
       "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
       "\"Uses\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   _UseAnotherFilter meets \"Raised\"\n"
       "   </SUBDATA>\n}\n");
  TFilterList& list = KyFilterList();
  TFilter* raised = list.FindByName(&TBus::StaticClass(), "Raised");
  const TFilter* wrapped = list.FindByName(&TBus::StaticClass(), "Wrapped");
  const TFilter* atRaised = list.FindByName(&TGen::StaticClass(), "At raised");
  ASSERT_TRUE(raised && wrapped && atRaised);
  const TCondition* uses = Conditions().FindByName("Uses")->Filter().Condition(0);
  // Reads the name of the used filter as it stands in the condition's value.
  auto named = [](const TCondition& c) { return c.GetValueText(0, 0, 0, false, false); };

  ASSERT_TRUE(raised->PutData(KyFieldFilterName, "Elevated", 0));
  // Renaming the filter and updating its users are two steps. The old name is given with blanks
  // and in capitals to show that the match ignores both.
  ps_->RenameFilterReferences(" RAISED ", "Elevated");
  EXPECT_EQ(named(*wrapped->Condition(0)), "Elevated");
  EXPECT_EQ(named(*wrapped->Condition(1)), "Raised Too");
  // The type in front is kept and just the name behind it is exchanged.
  EXPECT_EQ(named(*atRaised->Condition(0)), "<Bus>Elevated");
  EXPECT_EQ(named(*uses), "Elevated");
  // After the check the conditions must point to the renamed filter object itself, not merely
  // carry its new name.
  list.CheckAll();
  EXPECT_EQ(wrapped->Condition(0)->ReferencedFilter(), raised);
  EXPECT_EQ(atRaised->Condition(0)->ReferencedFilter(), raised);
  EXPECT_EQ(uses->ReferencedFilter(), raised);
  // Bus 2 stands at 1.02, above the filter's 1.01, so the condition is still met through the
  // renamed filter.
  EXPECT_EQ(Meets(*Conditions().FindByName("Uses")), "YES");
  for (const char* name : {"Elevated", "Wrapped"})
    EXPECT_TRUE(ps_->DeleteObject(list.FindByName(&TBus::StaticClass(), name)));
  EXPECT_TRUE(ps_->DeleteObject(const_cast<TFilter*>(atRaised)));
}

}  // namespace model_criteria_test
}  // namespace ky
