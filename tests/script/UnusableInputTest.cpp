// What cannot be used stops its load and never widens an action. A filter or condition whose
// line cannot be read is refused where it is defined, in every form a condition line takes
// (every operator of the operator table, every value kind, the flag) and in every record type
// that holds condition lines; a filter that exists but cannot be used refuses every action
// that takes a filter. Each row: the load fails naming the file and the line, the script after
// it does not run, and the case is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "grids/expressions/ExpressionServices.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ScriptRunner.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace unusable_input_test {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class UnusableInputTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
    RegisterExpressionServices();
    // CTGSolve solves the base case again through the engine the program's start-up installs.
    RegisterContingencyEngine();
  }
  void SetUp() override {
    folder_ = test::UniqueTempPath("unusable-input");
    fs::create_directories(folder_);
    previousLog_ = SetKyLogSink(&log_);
    KyFilterList().Clear();
  }
  void TearDown() override {
    KyFilterList().Clear();
    test::ResetScriptCaseState();
    SetKyLogSink(previousLog_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  TPowerSystem& Case() { return *dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }
  bool Run(const std::string& statement) {
    error_.clear();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    return RunScriptText(model, &log_, statement + ";\n", error_);
  }
  // Writes the text as a file of the folder and loads it.
  bool Load(const std::string& name, const std::string& text) {
    std::ofstream(Path(name), std::ios::binary) << text;
    log_.Clear();
    return Run("LoadAux(\"" + Path(name) + "\")");
  }
  // The open case as its whole-case auxiliary text, and the program's filters.
  std::string State() {
    const std::string file = Path("state.aux");
    EXPECT_TRUE(Run("SaveCase(\"" + file + "\", AUX)")) << error_;
    std::string filters;
    for (const auto& f : KyFilterList().Filters()) {
      filters += f->ObjectTypeName() + " " + f->GetName() + "\n";
      for (int i = 0; i < f->ConditionCount(); ++i) filters += "  " + f->Condition(i)->SubDataLine(' ') + "\n";
    }
    return FileText(file) + "\n" + filters;
  }
  // The 9-bus case open in Edit mode, the program without filters.
  void OpenBaseCase() {
    KyFilterList().Clear();
    fs::copy_file(KY_TEST_DATA_DIR "/formats/raw/mp_case9_v33.raw", Path("base.raw"),
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Run("OpenCase(\"" + Path("base.raw") + "\", PTI)")) << error_;
  }
  // The load failed there, naming the file and the line, and the script after it did not run.
  bool NamesLine(const std::string& file, int line) const {
    // "bad.aux, line 3: ..." or, for a record that names no object, "bad.aux: ... (line 3)".
    return error_.find(file + ", line " + std::to_string(line) + ":") != std::string::npos ||
           (error_.find(file + ": ") != std::string::npos &&
            error_.find("(line " + std::to_string(line) + ")") != std::string::npos);
  }
  void ExpectStoppedAt(const std::string& file, int line, const std::string& said = {}) {
    EXPECT_TRUE(NamesLine(file, line)) << error_;
    if (!said.empty()) {
      EXPECT_NE(error_.find(said), std::string::npos) << error_;
    }
    EXPECT_FALSE(log_.Has("AFTER"));
  }

  fs::path folder_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::string error_;
};

constexpr const char* kAfter = "SCRIPT\n{\nLogAdd(\"AFTER\");\n}\n";

// The case's difference, shown from where it starts.
void ExpectSameState(const std::string& before, const std::string& after) {
  if (after == before) return;
  std::size_t d = 0;
  while (d < after.size() && d < before.size() && after[d] == before[d]) ++d;
  const std::size_t from = d > 200 ? d - 200 : 0;
  ADD_FAILURE() << "the case changed at " << d << ": before ..." << before.substr(from, 300) << "\nafter ..."
                << after.substr(from, 300);
}

// A record type that holds condition lines: its DATA section up to its SUBDATA block.
struct TConditionOwner {
  const char* Type;
  const char* Record;
};

// Every record type whose SUBDATA block holds condition lines, with one record of generators.
const std::vector<TConditionOwner>& ConditionOwners() {
  static const std::vector<TConditionOwner> owners = {
      {"Filter", "DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n\"Gen\" \"F\" \"AND\" \"NO\" \"YES\"\n"},
      {"ModelCondition", "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
                         "\"MC\" \"Gen 1 '1'\" \"Gen\" \"AND\" \"NO\"\n"},
      {"BGCalculatedField", "DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation "
                            "BGCalcFieldUseAbsolute BGCalcFieldBlankEntries FilterLogic FilterPre])\n{\n"
                            "\"Most\" \"Gen\" \"GenMW\" \"max\" \"YES\" \"Ignore\" \"AND\" \"NO\"\n"},
  };
  return owners;
}

// A condition line and a clause of why it cannot be read (empty: the line reads).
struct TLine {
  std::string Text;
  std::string Why;
};

// The condition lines a filter of generators cannot use, over the program's operator table:
// for every operator, a line without its values, a value that is no number, and the field
// kinds it does not test; then the fields, value kinds and flags that are none. Beside them
// a good line for each operator, which reads.
std::vector<TLine> ConditionLines() {
  std::vector<TLine> lines = {
      {"GenMWW > 1000", "\"GenMWW\" is not a field of Gen objects"},
      {"LineR > 0", "\"LineR\" is not a field of Gen objects"},
      {"GenMW >> 1000", "\">>\" is no operator of a condition"},
      {"GenMW", "a condition is a field, an operator and its values"},
      {"GenMW > 1ooo", "\"1ooo\" is not a number"},
      {"GenMW > 5 7", "the flag \"7\" is neither 0 nor 1"},
      {"GenMW > 5 x", "the flag \"x\" is neither 0 nor 1"},
      {"GenMW > \"GenMWW\" 0 Field", "the value \"GenMWW\" is not a field of Gen objects"},
      {"GenMW > \"GenMWMax\" 0 Feld", "\"Feld\" is no kind of value"},
      {"GenMW > 5 0 Constant extra", "the line holds more than"},
      {"GenMW > \"GenMWMax\" 0 Field", ""},
      {"GenMW between 5 \"GenMWMax\" 0 Constant Field", ""},
      {"_UseAnotherFilter meets \"\"", "it names no filter to meet"},
  };
  for (int code = 0; code < KyConditionOperatorCount; ++code) {
    const auto op = static_cast<std::uint8_t>(code);
    const std::string word(KyConditionOperatorWord(op));
    const std::string values = KyOperatorHasNoValue(op) ? "" : KyOperatorHasTwoValues(op) ? " 1 2" : " 1";
    const std::string texts = KyOperatorHasNoValue(op) ? "" : KyOperatorHasTwoValues(op) ? " \"1\" \"2\"" : " \"1\"";
    // Each field kind the operator tests or refuses: a number, a text, whole numbers, another filter.
    const struct {
      const char* Field;
      std::uint16_t Kind;
      bool Another;
      std::string Values;
    } kinds[] = {{"GenMW", KyFieldKindReal, false, values},
                 {"GenID", KyFieldKindText, false, texts},
                 {"BusNum", KyFieldKindInteger, false, KyOperatorIsRange(op) ? " \"1-5,7\"" : values},
                 {"_UseAnotherFilter", 0, true, " \"G\""}};
    for (const auto& kind : kinds) {
      const std::string line = std::string(kind.Field) + " " + word + kind.Values;
      if (!KyConditionOperatorAccepted(op, kind.Kind, kind.Another)) {
        lines.push_back({line, KyConditionOperatorRefusal(op, kind.Kind, kind.Another)});
        continue;
      }
      lines.push_back({line, ""});
      if (kind.Another) continue;
      // Without its values (the flag of "isblank" would be a value otherwise).
      if (!KyOperatorHasNoValue(op))
        lines.push_back({std::string(kind.Field) + " " + word + (KyOperatorHasTwoValues(op) ? " 1" : ""),
                         "\"" + word + "\" takes " + (KyOperatorHasTwoValues(op) ? "two values" : "a value")});
      if (KyOperatorIsRange(op)) lines.push_back({std::string(kind.Field) + " " + word + " \"1-x\"", "\"1-x\" is not a list"});
      else if (kind.Kind != KyFieldKindText && !KyOperatorHasNoValue(op))
        lines.push_back({std::string(kind.Field) + " " + word + " 1ooo" + (KyOperatorHasTwoValues(op) ? " 2" : ""),
                         "\"1ooo\" is not a number"});
    }
  }
  return lines;
}

// A condition line that cannot be read refuses its record, in every record type that holds
// condition lines: the load stops at the line, nothing of the record is kept, the script
// after it does not run; and no action finds the filter to change what it would have passed.
TEST_F(UnusableInputTest, AConditionLineThatCannotBeReadRefusesItsRecordInEveryForm) {
  // Every record type with condition lines has its row.
  std::set<std::string> owners;
  OpenBaseCase();
  for (const TKyObjectClass* cls : Case().RegisteredClasses())
    for (const TKyObjectClass* sub : cls->GetSubDataClasses())
      if (sub == &TCondition::StaticClass()) owners.insert(cls->objectName());
  std::set<std::string> rows;
  for (const TConditionOwner& owner : ConditionOwners()) rows.insert(owner.Type);
  EXPECT_EQ(owners, rows);

  int refused = 0;
  int read = 0;
  for (const TConditionOwner& owner : ConditionOwners()) {
    for (const TLine& line : ConditionLines()) {
      SCOPED_TRACE(std::string(owner.Type) + ": " + line.Text);
      OpenBaseCase();
      // The filter G the lines meet.
      ASSERT_TRUE(Load("g.aux", "DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n"
                                "\"Gen\" \"G\" \"AND\" \"NO\" \"YES\"\n}\n"))
          << error_;
      const std::string before = State();
      const std::string text = std::string(owner.Record) + "   <SUBDATA Condition>\n   GenMW >= 0\n   " + line.Text +
                               "\n   </SUBDATA>\n}\n" + kAfter;
      if (line.Why.empty()) {
        EXPECT_TRUE(Load("good.aux", text)) << error_;
        ++read;
        continue;
      }
      ++refused;
      EXPECT_FALSE(Load("bad.aux", text));
      ExpectStoppedAt("bad.aux", 6, line.Why);
      EXPECT_NE(error_.find("\"" + line.Text + "\""), std::string::npos) << error_;
      ExpectSameState(before, State());
      if (std::string(owner.Type) != "Filter") continue;
      // The filter was not made: an action through it finds no filter and changes nothing.
      for (const char* action : {"SetData(Gen, [GenMW], [5], \"F\")", "Delete(Gen, \"F\")"}) {
        EXPECT_FALSE(Run(action)) << action;
        EXPECT_NE(error_.find("Filtername \"F\" could not be found"), std::string::npos) << error_;
      }
      // An auto-insertion of generator outages through the filter's name inserts none.
      ASSERT_TRUE(Run("SetData(Ctg_AutoInsert_Options, [CtgAutoInsElementType, CtgAutoInsElementFilter:1], "
                      "[\"GENERATOR\", \"F\"])"))
          << error_;
      ASSERT_TRUE(Run("EnterMode(RUN, CONTINGENCY)")) << error_;
      EXPECT_FALSE(Run("CTGAutoInsert"));
      EXPECT_NE(error_.find("The element filter \"F\" of Gen objects does not exist. No contingencies were inserted."), std::string::npos) << error_;
      EXPECT_EQ(Case().CTGSet().Count(), 0);
      ASSERT_TRUE(Run("EnterMode(EDIT)")) << error_;
      ASSERT_TRUE(Run("SetData(Ctg_AutoInsert_Options, [CtgAutoInsElementType, CtgAutoInsElementFilter:1], "
                      "[\"BRANCH\", \"\"])"))
          << error_;
      ExpectSameState(before, State());
    }
  }
  EXPECT_GT(refused, 3 * KyConditionOperatorCount);
  EXPECT_GT(read, 3 * 10);
  RecordProperty("refused", refused);
  RecordProperty("read", read);
}

// A filter that meets a filter no section defines is refused at its record when its section
// ends: alone it would pass every generator its other conditions let through.
TEST_F(UnusableInputTest, AFilterThatMeetsNoFilterIsRefusedWhereItIsDefined) {
  for (const char* op : {"meets", "notmeets"}) {
    for (const char* logic : {"AND", "OR", "NAND", "NOR"}) {
      SCOPED_TRACE(std::string(op) + " " + logic);
      OpenBaseCase();
      const std::string before = State();
      EXPECT_FALSE(Load("bad.aux", "DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n"
                                   "\"Gen\" \"Online\" \"AND\" \"NO\" \"YES\"\n"
                                   "   <SUBDATA Condition>\n   GenStatus = \"Closed\"\n   </SUBDATA>\n"
                                   "\"Gen\" \"F\" \"" + std::string(logic) + "\" \"NO\" \"YES\"\n"
                                   "   <SUBDATA Condition>\n   _UseAnotherFilter " + op +
                                   " \"NoSuchFilter\"\n   </SUBDATA>\n}\n" + kAfter));
      ExpectStoppedAt("bad.aux", 7, "the filter \"NoSuchFilter\" of Gen objects does not exist");
      ExpectSameState(before + "Gen Online\n  GenStatus = \"Closed\"\n", State());
    }
  }
  // A filter it meets further on in the section is found: the order of a file's filters is free.
  OpenBaseCase();
  EXPECT_TRUE(Load("later.aux", "DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n"
                                "\"Gen\" \"F\" \"NOR\" \"NO\" \"YES\"\n"
                                "   <SUBDATA Condition>\n   _UseAnotherFilter meets \"Later\"\n   </SUBDATA>\n"
                                "\"Gen\" \"Later\" \"AND\" \"NO\" \"YES\"\n"
                                "   <SUBDATA Condition>\n   GenMW > 100\n   </SUBDATA>\n}\n" + std::string(kAfter)))
      << error_;
  EXPECT_TRUE(log_.Has("AFTER"));
  // F passes the units of 100 MW or less (the case's per-unit base is 100 MVA), and SetData
  // through it changes those alone.
  std::vector<double> before;
  for (int bus = 1; bus <= 3; ++bus) before.push_back(Case().GetGenByBusAndID(bus, "1")->GetMW(true));
  ASSERT_TRUE(Run("SetData(Gen, [GenMW], [5], \"F\")")) << error_;
  int changed = 0;
  for (int bus = 1; bus <= 3; ++bus) {
    const double now = Case().GetGenByBusAndID(bus, "1")->GetMW(true);
    if (before[bus - 1] > 1.0) {
      EXPECT_EQ(now, before[bus - 1]) << bus;
    } else {
      EXPECT_NEAR(now, 0.05, 1e-7) << bus;
      ++changed;
    }
  }
  EXPECT_EQ(changed, 2);
}

// A filter the program holds that cannot be used (a Condition record refused its value, a
// filter it meets went) passes no object, and every action that takes a filter refuses
// through it, saying why; the case is as it was. The actions are the script commands whose
// arguments the command table gives a filter.
TEST_F(UnusableInputTest, EveryActionThroughAFilterThatCannotBeUsedRefuses) {
  // Statements per command of the table; the filters are "F" of generators, branches and areas.
  const std::vector<std::pair<std::string, std::string>> actions = {
      {"SelectAll", "SelectAll(Gen, \"F\")"},
      {"UnSelectAll", "UnSelectAll(Gen, \"F\")"},
      {"SaveData", "SaveData(\"{dir}/saved.aux\", AUXCSV, Gen, [BusNum, GenID, GenMW], [], \"F\")"},
      {"Delete", "Delete(Gen, \"F\")"},
      {"DeleteIncludingContents", "DeleteIncludingContents(Area, \"F\")"},
      {"SetData", "SetData(Gen, [GenMW], [5], \"F\")"},
      {"SendToExcel", "SendToExcel(Gen, [BusNum, GenID], \"F\", \"{dir}/sent.xlsx\")"},
      {"MergeLineTerminals", "MergeLineTerminals(\"F\")"},
      {"SetParticipationFactors", "SetParticipationFactors(CONSTANT, 1, \"F\")"},
      {"GenForceLDC_RCC", "GenForceLDC_RCC(\"F\")"},
      {"SetGenPMaxFromReactiveCapabilityCurve", "SetGenPMaxFromReactiveCapabilityCurve(\"F\")"},
      {"CalculateRXBGFromLengthConfigCondType", "CalculateRXBGFromLengthConfigCondType(\"F\")"},
      {"RefineModel", "EnterMode(RUN);\nRefineModel(Area, \"F\", OFFAVR, 10)"},
      {"DeterminePathDistance", "DeterminePathDistance(\"Bus 1\", X, \"F\", BusNomVolt)"},
      {"DetermineShortestPath", "DetermineShortestPath(\"Bus 1\", \"Bus 9\", X, \"F\", \"{dir}/path.txt\")"},
      {"CTGAutoInsert", "SetData(Ctg_AutoInsert_Options, [CtgAutoInsElementType, CtgAutoInsElementFilter:1], "
                        "[\"GENERATOR\", \"F\"]);\nEnterMode(RUN, CONTINGENCY);\nCTGAutoInsert"},
  };
  // Every command whose row in the command table names a filter has a statement here; the
  // others named there take their filter from a record (an export description), mean the
  // area and zone display filter (the insert commands' "only filtered"), or empty the lists.
  const std::set<std::string> notActions = {"NewCase", "SaveDataUsingExportFormat", "DirectionsAutoInsert",
                                            "InterfacesAutoInsert"};
  std::set<std::string> listed;
  std::ifstream doc(fs::path(KY_RESOURCES_DIR).parent_path() / "docs" / "AUX_FORMAT.md");
  ASSERT_TRUE(doc.good());
  for (std::string row; std::getline(doc, row);) {
    if (!row.starts_with("| `")) continue;
    std::istringstream cells(row);
    std::string words, arguments;
    std::getline(cells, words, '|');
    std::getline(cells, words, '|');
    std::getline(cells, arguments, '|');
    if (row.find("filter") == std::string::npos && arguments.find("lines") == std::string::npos) continue;
    for (std::size_t at = words.find('`'); at != std::string::npos; at = words.find('`', words.find('`', at + 1) + 1)) {
      const std::size_t end = words.find('`', at + 1);
      const std::string word = words.substr(at + 1, end - at - 1);
      if (!notActions.count(word)) listed.insert(word);
    }
  }
  std::set<std::string> covered;
  for (const auto& [word, statement] : actions) covered.insert(word);
  EXPECT_EQ(listed, covered);

  for (const auto& [word, pattern] : actions) {
    SCOPED_TRACE(word);
    OpenBaseCase();
    // Filters of the three types that meet a filter that goes before the action.
    ASSERT_TRUE(Load("filters.aux", "DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n"
                                    "\"Gen\" \"Gone\" \"AND\" \"NO\" \"YES\"\n\"Branch\" \"Gone\" \"AND\" \"NO\" \"YES\"\n"
                                    "\"Area\" \"Gone\" \"AND\" \"NO\" \"YES\"\n"
                                    "\"Gen\" \"F\" \"NOR\" \"NO\" \"YES\"\n   <SUBDATA Condition>\n"
                                    "   _UseAnotherFilter meets \"Gone\"\n   </SUBDATA>\n"
                                    "\"Branch\" \"F\" \"NOR\" \"NO\" \"YES\"\n   <SUBDATA Condition>\n"
                                    "   _UseAnotherFilter meets \"Gone\"\n   </SUBDATA>\n"
                                    "\"Area\" \"F\" \"NOR\" \"NO\" \"YES\"\n   <SUBDATA Condition>\n"
                                    "   _UseAnotherFilter meets \"Gone\"\n   </SUBDATA>\n}\n"))
        << error_;
    std::vector<TFilter*> gone;
    for (const auto& f : KyFilterList().Filters())
      if (f->GetName() == "Gone") gone.push_back(f.get());
    for (TFilter* f : gone) KyFilterList().RemoveFilter(f);
    // The filter passes no generator now, also under NOR.
    TKyObject* filter = KyFilterList().FindByName(&TGen::StaticClass(), "F");
    ASSERT_NE(filter, nullptr);
    for (int i = 1; i <= 3; ++i)
      if (TGen* gen = Case().GetGenByBusAndID(i, "1")) {
        EXPECT_FALSE(gen->MeetsFilter(filter, true));
      }
    const std::string before = State();
    std::string statement = pattern;
    for (std::size_t at = statement.find("{dir}"); at != std::string::npos; at = statement.find("{dir}"))
      statement.replace(at, 5, folder_.string());
    EXPECT_FALSE(Run(statement));
    EXPECT_NE(error_.find("The filter \"F\" of "), std::string::npos) << error_;
    EXPECT_NE(error_.find("cannot be used: condition 1 (_UseAnotherFilter meets \"Gone\"): the filter \"Gone\""),
              std::string::npos)
        << error_;
    ExpectSameState(before, State());
    EXPECT_FALSE(fs::exists(Path("saved.aux")));
    EXPECT_EQ(Case().CTGSet().Count(), 0);
    // The auto-insertion options are the program's: they go back to their factory values.
    ASSERT_TRUE(Run("SetData(Ctg_AutoInsert_Options, [CtgAutoInsElementType, CtgAutoInsElementFilter:1], "
                    "[\"BRANCH\", \"\"])"))
        << error_;
  }
}

// The field list of a record that names an object by its whole key (the primary key fields,
// else the secondary ones) with its extra key fields and the fields a new object needs, and
// values that name no object of the 9-bus case: 9999 for a number, "NoSuch" for a text.
struct TNamingRecord {
  std::string Fields;
  std::string Values;
};

std::optional<TNamingRecord> RecordNamingNothing(const TKyObjectClass& cls) {
  std::vector<TKyFieldAddress> keys = cls.GetPrimaryKeyFields();
  if (keys.empty()) keys = cls.GetSecondaryKeyFields();
  if (keys.empty()) return std::nullopt;
  std::vector<TKyFieldAddress> fields = keys;
  const auto add = [&](const TKyFieldAddress& f) {
    if (f.FieldType != 0 && std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
  };
  if (const std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra) add({f.FieldType, f.Location});
  for (const TSGFieldTypeBusLoc& f : cls.NewRequiredFieldList()) add({f.FieldType, f.Location});
  TNamingRecord record;
  for (const TKyFieldAddress& f : fields) {
    const std::uint16_t kind = KyFieldCapRec(f.FieldType).Kind;
    const bool number = kind == KyFieldKindInteger || kind == KyFieldKindReal;
    record.Fields += (record.Fields.empty() ? "" : ", ") + KyObjectFieldVariableName(f.FieldType, f.Location);
    record.Values += (record.Values.empty() ? "" : ", ") + std::string(number ? "9999" : "\"NoSuch\"");
  }
  return record;
}

// A DATA record that names an object the case does not have stops its load on every object
// type the case registers (its file, its line and why; the case as it was; the script after
// it not run), in a section that creates nothing and in one that may create; in one that may
// create, a type that makes its object from the record has made it (the same record then finds
// it). Only the types whose objects the case makes elsewhere and a file only finds are
// reported alone.
TEST_F(UnusableInputTest, ARecordNamingNoObjectStopsItsLoadOnEveryType) {
  OpenBaseCase();
  const TKyClassList classes = Case().RegisteredClasses();
  int keyed = 0;
  int made = 0;
  int refused = 0;
  std::set<std::string> onlyFound;
  std::set<std::string> madeAlways;
  for (const TKyObjectClass* cls : classes) {
    const std::optional<TNamingRecord> record = RecordNamingNothing(*cls);
    if (!record) continue;
    ++keyed;
    SCOPED_TRACE(cls->objectName() + " [" + record->Fields + "]");
    OpenBaseCase();
    const std::string before = State();
    const std::string type = cls->objectName().find(' ') == std::string::npos ? cls->objectName()
                                                                               : "\"" + cls->objectName() + "\"";
    const std::string section = "DATA (" + type + ", [" + record->Fields + "], AUXCSV";
    const auto count = [&] { return Case().GetObjectList(*cls).value_or(std::vector<TKyObject*>{}).size(); };
    const std::size_t countBefore = count();
    // The record stops at its line, or its header at the first (a type whose key fields are
    // not fields of it cannot name its objects).
    const auto stopped = [&](const std::string& file) {
      EXPECT_TRUE(NamesLine(file, 3) || NamesLine(file, 1)) << error_;
      EXPECT_FALSE(log_.Has("AFTER"));
    };
    const std::string body = ")\n{\n" + record->Values + "\n}\n";
    if (Case().RecordsOnlyFind(*cls)) {
      onlyFound.insert(cls->objectName());
      continue;
    }
    // A section that creates nothing finds nothing (a type that makes its object whatever
    // the section says makes it).
    if (Load("nocreate.aux", section + ", NOCREATE" + body + kAfter)) {
      madeAlways.insert(cls->objectName());
      EXPECT_GT(count(), countBefore);
      continue;
    }
    stopped("nocreate.aux");
    ExpectSameState(before, State());
    // A section that may create makes the object, or stops.
    if (Load("create.aux", section + body + kAfter)) {
      ++made;
      EXPECT_TRUE(log_.Has("AFTER"));
      // A subscription is resolved when its section ends: one whose object the case lacks is
      // dropped then, and the log says why.
      if (cls->objectName() == "SchedSubscription") {
        EXPECT_TRUE(log_.Has("SchedSubscription \"NOSUCH\" is dropped: its NOSUCH ")) << ::testing::PrintToString(log_.lines);
        continue;
      }
      EXPECT_GT(count(), countBefore);
      continue;
    }
    ++refused;
    stopped("create.aux");
    ExpectSameState(before, State());
  }
  RecordProperty("keyed", keyed);
  RecordProperty("made", made);
  RecordProperty("refused", refused);
  RecordProperty("types", static_cast<int>(classes.size()));
  EXPECT_GT(keyed, 300);
  EXPECT_GT(refused, 200);
  EXPECT_GT(made, 20);
  // The types whose objects the case makes and a file only finds: the connection status
  // records of the diagram's symbols, and the participation points (a group keeps an
  // unlinked point from its own block).
  EXPECT_EQ(onlyFound, (std::set<std::string>{"ConnStatus", "PartPoint", "PartPointGen", "PartPointLoad",
                                              "PartPointShunt", "PartPointInjectionGroup"}));
  // The colour maps, which a record makes without the creation check.
  EXPECT_EQ(madeAlways, (std::set<std::string>{"ColorMap"}));
}

// A DATA section that names one object twice, on every type the 9-bus case holds objects of:
// a record that repeats an earlier one word for word changes nothing and is passed over with
// a word; one with other values (here the same key written another way) is refused, naming
// both lines, and the load stops there with the case as it was.
TEST_F(UnusableInputTest, ASectionNamingAnObjectTwiceRefusesTheSecondRecord) {
  OpenBaseCase();
  int types = 0;
  const TKyClassList classes = Case().RegisteredClasses();
  for (const TKyObjectClass* cls : classes) {
    OpenBaseCase();
    const std::vector<TKyFieldAddress> keys = cls->GetPrimaryKeyFields();
    const std::vector<TKyObject*> objects = Case().GetObjectList(*cls).value_or(std::vector<TKyObject*>{});
    if (keys.empty() || objects.empty() || cls->objectName().find(' ') != std::string::npos) continue;
    const TKyObject& object = *objects.front();
    std::string fields, same, other;
    bool written = false;
    for (const TKyFieldAddress& key : keys) {
      const std::string text = TrimCopy(object.SGGetField(key.FieldType, key.Location, 0, 17));
      const std::uint16_t kind = KyFieldCapRec(key.FieldType).Kind;
      const bool number = kind == KyFieldKindInteger || kind == KyFieldKindReal;
      fields += (fields.empty() ? "" : ", ") + KyObjectFieldVariableName(key.FieldType, key.Location);
      const std::string value = number ? text : "\"" + text + "\"";
      same += (same.empty() ? "" : ", ") + value;
      // A whole number in another form names the same object.
      const bool whole = kind == KyFieldKindInteger && !text.empty();
      other += (other.empty() ? "" : ", ") + (whole && !written ? text + ".0" : value);
      written = written || whole;
    }
    if (!written) continue;
    SCOPED_TRACE(cls->objectName() + " [" + fields + "] " + same);
    OpenBaseCase();
    const std::string section = "DATA (" + cls->objectName() + ", [" + fields + "], AUXCSV, NOCREATE)\n{\n";
    if (!Load("once.aux", section + same + "\n}\n")) continue;  // a type no record of its keys alone finds
    const std::string before = State();
    ++types;
    EXPECT_TRUE(Load("repeat.aux", section + same + "\n" + same + "\n}\n" + kAfter)) << error_;
    EXPECT_TRUE(log_.Has("repeat.aux, line 4: " + cls->objectName() + " record")) << cls->objectName();
    EXPECT_TRUE(log_.Has("names the object of line 3 again, word for word; it is passed over."));
    EXPECT_FALSE(Load("twice.aux", section + same + "\n" + other + "\n}\n" + kAfter));
    ExpectStoppedAt("twice.aux", 4, "names the object of line 3 with other values; a section names each object once.");
    ExpectSameState(before, State());
  }
  // Buses, generators, loads, branches, areas, zones ...
  RecordProperty("types", types);
  EXPECT_GE(types, 6);
}

// Scale with nothing marked to scale would change nothing and say it succeeded: it refuses,
// saying so, for every kind of group; with a group marked it scales that group's load.
TEST_F(UnusableInputTest, ScaleWithNothingMarkedRefuses) {
  for (const char* by : {"BUS", "AREA", "ZONE", "OWNER"}) {
    SCOPED_TRACE(by);
    OpenBaseCase();
    ASSERT_TRUE(Run("SetData(Bus, [BusScale], [\"NO\"], \"\")")) << error_;
    ASSERT_TRUE(Run("SetData(Area, [BGScale], [\"NO\"], \"\")")) << error_;
    ASSERT_TRUE(Run("SetData(Zone, [BGScale], [\"NO\"], \"\")")) << error_;
    ASSERT_TRUE(Run("SetData(Owner, [BGScale], [\"NO\"], \"\")")) << error_;
    const std::string before = State();
    EXPECT_FALSE(Run(std::string("Scale(LOAD, FACTOR, [6], ") + by + ")"));
    EXPECT_NE(error_.find("changes nothing: no "), std::string::npos) << error_;
    EXPECT_NE(error_.find(" is marked to scale"), std::string::npos) << error_;
    ExpectSameState(before, State());
  }
  OpenBaseCase();
  ASSERT_TRUE(Run("SetData(Area, [AreaNum, BGScale], [1, \"YES\"])")) << error_;
  const double load = Case().GetLoadByBusAndID(5, "1")->GetMW(false);
  ASSERT_TRUE(Run("Scale(LOAD, FACTOR, [2], AREA)")) << error_;
  EXPECT_NEAR(Case().GetLoadByBusAndID(5, "1")->GetMW(false), 2 * load, 1e-6);
}

// CreateData finds the object its keys name and sets the values it is given; only a new
// object needs the fields every new object of its type needs.
TEST_F(UnusableInputTest, CreateDataOnAnObjectThatExistsSetsItsValues) {
  OpenBaseCase();
  ASSERT_TRUE(Run("CreateData(Gen, [BusNum, GenID, GenMW], [2, \"1\", 123])")) << error_;
  EXPECT_NEAR(Case().GetGenByBusAndID(2, "1")->GetMW(true), 1.23, 1e-6);
  const std::string before = State();
  EXPECT_FALSE(Run("CreateData(Gen, [BusNum, GenID, GenMW], [5, \"9\", 123])"));
  EXPECT_NE(error_.find("cannot create a Gen object [5, \"9\", 123] without the fields"), std::string::npos) << error_;
  ExpectSameState(before, State());
}

// A contingency action that applies when its criteria hold (CHECK) and names criteria the case
// does not have never applies: the criteria cannot hold. Under ALWAYS it applies.
TEST_F(UnusableInputTest, AnActionWhoseCriteriaDoNotExistIsNotApplied) {
  for (const char* status : {"CHECK", "POSTCHECK", "ALWAYS"}) {
    SCOPED_TRACE(status);
    OpenBaseCase();
    ASSERT_TRUE(Load("ctg.aux", "DATA (Contingency, [CTGLabel])\n{\n\"Trip\"\n}\n"
                                "DATA (ContingencyElement, [CTGLabel, WhoAmI:1, FilterName, ActionStatus])\n{\n"
                                "\"Trip\", \"BRANCH 4 5 1 OPEN\", \"Nowhere\", \"" + std::string(status) + "\"\n}\n"))
        << error_;
    ASSERT_TRUE(Run("EnterMode(RUN);\nSolvePowerFlow;\nEnterMode(CONTINGENCY);\nCTGSolve(\"Trip\")")) << error_;
    TCtgRec* record = Case().CTGSet().FindByName("Trip");
    ASSERT_NE(record, nullptr);
    // The contingency applied to the case as its grid applies it, unsolved.
    ApplyContingencyWithoutSolving(Case(), *record);
    const TTRLine* branch = Case().FindBranch(4, 5, "1");
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->IsClosed(), std::string(status) != "ALWAYS");
  }
}

}  // namespace unusable_input_test
}  // namespace ky
