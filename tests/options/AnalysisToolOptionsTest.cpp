// The option classes of the analysis tools (contingency and its auto-insertion, PV, QV, fault,
// ATC, PTDF, LODF, TLR), of the message log, the contour speed-up and the case information
// displays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "options/ATCOptions.h"
#include "options/ApplicationClass.h"
#include "options/ApplicationOptions.h"
#include "options/BasicObjOptions.h"
#include "options/CTGOptions.h"
#include "options/CaseInfoOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "options/FaultOptions.h"
#include "options/MessLogOptions.h"
#include "options/OptionRowHelpers.h"
#include "options/PPointsAutoInsertOptions.h"
#include "options/PVOptions.h"
#include "options/QVOptions.h"
#include "options/SensitivityOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace analysis_tool_options_test {

using option_rows::FileNameRefusal;

// The list is built on the first call and kept for the whole run. It names the classes whose
// values RestoreAllFactoryValues puts back. Option values live in the classes, not in the option
// objects, so a class that a test changes but that is absent here would carry its values into the
// next test. TMessLogOptions is not listed: its test works on a log object of its own.
const std::vector<const TApplicationOptionsClass*>& ToolClasses() {
  static const std::vector<const TApplicationOptionsClass*> classes{
      &TCTGOptions::ClassInfo(),  &TCtgAutoInsertOptions::ClassInfo(), &TPVOptions::ClassInfo(),
      &TQVOptions::ClassInfo(),   &TFaultOptions::ClassInfo(),         &TATCOptions::ClassInfo(),
      &TPTDFOptions::ClassInfo(), &TLODFOptions::ClassInfo(),          &TTLROptions::ClassInfo(),
      &TBasicObjOptions::ClassInfo(), &TKyCaseInfoOptions::ClassInfo(),
      &TPPointsAutoInsertOptions::ClassInfo(), &TTesSolutionOptions::ClassInfo()};
  return classes;
}

// Factory values everywhere, and the values that have none back to their start.
void RestoreAllFactoryValues() {
  // The font list goes first because the factory font of the case information options depends on
  // it. With a list still in place the loop could pick "MS Sans Serif" or the front end's font
  // instead of the "Tahoma" that FactoryValues expects.
  ClearSystemFontList();
  for (const TApplicationOptionsClass* c : ToolClasses()) c->initFieldsFromFactory();
  TPVOptions::setPVCSource("");
  TPVOptions::setPVCSink("");
  TCtgAutoInsertOptions::setCtgAutoInsOpenBreakers(false);
  TATCOptions::ClearScenarioNames();
  // Zero is the Primary key choice. Field 1791 writes this setting (Label makes it 2), so a test
  // that enters a key choice would otherwise change what later tests read.
  SetSubDataKeyIdentifier(0);
}

// Reads a field the way a grid does. Width 0 adds no padding here, but some fields keep a fixed
// width of their own, as in "   0" or "      9999", and the expected texts must contain those
// blanks. Width and decimals are narrowed to eight bits, so they must stay within 0 to 255.
std::string Text(const TKyObject& o, std::uint16_t ft, int loc = 0, int width = 0,
                 int decimals = 4) {
  return o.SGGetField(ft, loc, static_cast<std::uint8_t>(width),
                      static_cast<std::uint8_t>(decimals));
}

// The newest message stands at index 0. An empty list gives "", which is how the tables below say
// that no message was shown.
std::string NewestMessage() {
  return GeneralMessageList().Count() ? WideToUTF8(GeneralMessageList().Strings(0)) : "";
}

// Every test shares the same static option values, the same message list and the same message
// switch. The fixture therefore restores them on both sides of a test, so that tests can run in
// any order or alone.
class AnalysisToolOptionsTest : public ::testing::Test {
 protected:
  // The classes are registered before anything uses them. The message list is emptied last, so
  // that whatever the restoring steps may report is not taken for a message of the test.
  void SetUp() override {
    RegisterAllOptionClasses();
    SetShowPutDataMessages(true);
    RestoreAllFactoryValues();
    GeneralMessageList().Clear();
  }
  // The switch is turned on again because a test may leave it off, as the one on batches does. The
  // message list can stay as it is, since SetUp empties it.
  void TearDown() override {
    RestoreAllFactoryValues();
    SetShowPutDataMessages(true);
  }
};

// ---- Entry by field: text in, accepted or refused, message, text afterwards ----

struct PutCase {
  // The class, not an object, is stored: the loop makes a new option object for every row.
  const TApplicationOptionsClass* Cls;
  std::uint16_t Field;
  int Location;
  const char* Input;
  // What PutData returns. True does not mean that the value changed: field 1373 accepts "maybe"
  // and keeps the YES it had.
  bool Accepted;
  // A std::string, unlike the other texts, because some expected messages are put together at run
  // time by FileNameRefusal.
  std::string Message;  // shown ("" none)
  const char* After;    // SGGetField afterwards, width 0 and 4 decimals
  // Entered first (into the same field) to make a change visible.
  const char* PreInput = nullptr;
};

// One row is one entry into one field. The table fixes four things together: the answer, the
// message, the value left behind and the text form in which it is read back. A refused entry must
// leave the earlier value, so its last column is the factory value or the pre-entered one.
TEST_F(AnalysisToolOptionsTest, PutDataTable) {
  const auto* pv = &TPVOptions::ClassInfo();
  const auto* qv = &TQVOptions::ClassInfo();
  const auto* ctg = &TCTGOptions::ClassInfo();
  const auto* ai = &TCtgAutoInsertOptions::ClassInfo();
  const auto* fa = &TFaultOptions::ClassInfo();
  const auto* atc = &TATCOptions::ClassInfo();
  const auto* ptdf = &TPTDFOptions::ClassInfo();
  const auto* tlr = &TTLROptions::ClassInfo();
  const auto* bo = &TBasicObjOptions::ClassInfo();
  const auto* ci = &TKyCaseInfoOptions::ClassInfo();
  const std::string prefixInvalid = FileNameRefusal(true, "The specified file prefix is invalid.");
  // Reading two rows: "80" in field 836 is above 1, so it is divided by 100 and reads back as
  // 0.8000; "101" becomes 1.01, is refused, and the factory 1.0000 stays. For field 833 the entry
  // is per unit: 0.0005 of 100 MVA is 0.05 MW and falls below the 0.1 MW limit, while 0.002 is 0.2
  // MW and passes. A pre-entry is needed where the expected result equals the factory value, since
  // the row could not otherwise tell a written value from an untouched one. The 65536 for field
  // 757 would become 0 if cut to sixteen bits, so the range check must come first.
  const PutCase cases[] = {
      // PV: a power factor above 1 is a percentage; the numeric setters refuse and say so.
      {pv, 836, 0, "80", true, "", "0.8000"},
      {pv, 836, 0, "1", true, "", "1.0000", "0.5"},
      {pv, 836, 0, "101", false, "Power Factor value must be between 0.0 and 1.0", "1.0000"},
      {pv, 833, 0, "0.0005", false, "Minimum Step Size must be 0.1 MW or greater. The field holds per unit of the 100 MVA system base: 0.001 or greater.", "0.1000"},
      {pv, 833, 0, "0.002", true, "", "0.0020"},
      {pv, 834, 0, "-1", false, "Maximum Shift must be larger than zero.", "5.0000", "5"},
      {pv, 834, 0, "-9999.900390625", true, "", "-9999.9000", "5"},  // no cap, as files carry it; shown as typed
      {pv, 834, 1, "500", true, "", "500.0000"},
      {pv, 834, 1, "0", false, "Maximum Reverse Transfer must be larger than zero.", "1000.0000"},
      {pv, 851, 0, "8", false, "Lock Controls must be between 0 and 7", "7"},
      {pv, 837, 0, "0", false, "Save State Iterations must be larger than zero.", "1"},
      {pv, 889, 0, "c:\\out\\pv.csv", true, "", "c:\\out\\pv.csv"},
      {pv, 838, 0, "c:\\out\\pv.csv", true, "", "c:\\out\\pv.csv"},
      {pv, 839, 0, "c:\\out\\pv.csv", false, prefixInvalid, ""},
      {pv, 839, 0, "run.1", false, prefixInvalid, ""},
      {pv, 889, 0, "a|b", false, FileNameRefusal(true, "The specified output file is invalid."), ""},
      {pv, 1373, 0, "sink", true, "", "SINK"},
      {pv, 1373, 0, "Source", true, "", "SOURCE", "YES"},
      {pv, 1373, 0, "maybe", true, "", "YES", "YES"},
      {pv, 1373, 0, "", true, "", "NO "},
      {pv, 1840, 0, "E", true, "", "A"},
      {pv, 1840, 0, "b", true, "", "B"},
      {pv, 1428, 0, "aux_kyb", true, "", "AUX_KYB"},
      {pv, 1428, 0, "aux", true, "", "AUX"},
      {pv, 1428, 0, "other", true, "", "KYB", "aux"},
      {pv, 844, 0, "pti file", true, "", "PTI"},
      {pv, 844, 0, "none", true, "", "None", "pti"},
      {pv, 840, 0, "critical base", true, "", "Critical Base"},
      {pv, 840, 0, "", true, "", "None", "all"},
      {pv, 892, 0, "all ctgs", true, "", "All Ctgs"},
      {pv, 892, 0, "x", true, "", "Just Unsolved", "all ctgs"},
      {pv, 1701, 0, "existing", true, "", "EXISTINGRATIOS"},
      {pv, 1701, 0, "q", true, "", "CONSTPOWER"},
      {pv, 1839, 0, "limit", true, "", "Limit"},
      {pv, 1839, 0, "z", true, "", "Set", "set"},
      {pv, 1617, 1, " Gens ", true, "", " Gens "},
      {pv, 887, 0, " West ", true, "", " West "},
      // QV.
      {qv, 1150, 0, "qsyncreserve", true, "", "QSyncReserve"},
      {qv, 1150, 0, "qsync", true, "", "QSync", "qsyncreserve"},
      {qv, 1150, 0, "QTotal", true, "", "QTotal"},
      {qv, 1150, 0, "QTOTALRES", true, "", "QTotalReserve"},
      {qv, 1150, 0, "yes", true, "", "QSync", "no"},
      {qv, 1150, 0, "no", true, "", "QTotal"},
      {qv, 1150, 0, "maybe", true, "", "QTotalReserve", "QTOTALRES"},
      {qv, 513, 0, "txt", true, "", ".txt"},
      {qv, 513, 0, " .html ", true, "", ".htm"},
      {qv, 513, 0, ".c:x", false,
       FileNameRefusal(false, "The specified file extension is invalid."), ".TXT"},
      {qv, 512, 0, " P_ ", true, "", "P_"},
      {qv, 512, 0, "a.b", false, prefixInvalid, "QV_"},
      {qv, 784, 0, "-5", true, "", "   0"},
      {qv, 507, 0, "0", true, "", "0.0000"},
      {qv, 507, 0, "-0.1", false, "The minimum voltage must be greater than zero.", "0.1000"},
      {qv, 508, 0, "0", false, "The maximum voltage must be greater than zero.", "1.1000"},
      {qv, 506, 0, "0", false, "The voltage step size must be greater than zero.", "0.0100"},
      {qv, 1074, 0, "a|b", false, "The output file name a|b is invalid.", "QVoutput.dat"},
      // Contingency.
      {ctg, 757, 0, "3", false, "Calculation Method must be between 0 and 2", "0"},
      {ctg, 757, 0, "-1", false, "Calculation Method must be between 0 and 2", "0"},
      {ctg, 757, 0, "65536", false, "Calculation Method must be between 0 and 2", "0"},
      {ctg, 757, 0, "2", true, "", "2"},
      {ctg, 696, 0, "5", false, "5 not a valid setting for what to do with Base Case Violations",
       "1"},
      {ctg, 789, 0, "never", true, "", "NEVER"},
      {ctg, 789, 0, "always", true, "", "ALWAYS"},
      {ctg, 789, 0, "x", false, "Action Status takes \"CHECK\", \"ALWAYS\" or \"NEVER\" (0, 1 or 2)", "NEVER", "never"},
      {ctg, 789, 0, "3", false, "Action Status takes \"CHECK\", \"ALWAYS\" or \"NEVER\" (0, 1 or 2)", "NEVER", "never"},
      {ctg, 789, 0, "check", true, "", "CHECK", "never"},
      {ctg, 981, 0, "yes", true, "", "Area Part Factors", "no"},
      {ctg, 981, 0, "no", true, "", "Gen Part Factors"},
      {ctg, 981, 0, "same", true, "", "Same as Power Flow"},
      {ctg, 714, 0, " $", false,
       "The only Report Fields Separators allowed are ! @ # $ % ^ & * , ; ~", "$"},
      {ctg, 714, 0, "", false,
       "The only Report Fields Separators allowed are ! @ # $ % ^ & * , ; ~", "$"},
      {ctg, 714, 0, ";", true, "", ";"},
      {ctg, 600, 0, "0", true, "", "0.0500"},
      {ctg, 920, 0, "300", true, "", " 255"},
      {ctg, 920, 0, "-1", false, "FullSave must be greater than zero", "   0"},
      {ctg, 920, 0, "0", true, "", "   0", "2"},
      {ctg, 1144, 0, "70000", false,
       "The maximum number of violations to report for each type must not exceed 65535",
       "      9999"},
      {ctg, 1144, 0, "0", false,
       "The maximum number of violations to report for each type must be greater than 0",
       "      9999"},
      {ctg, 701, 0, "9", false, "", "3"},
      {ctg, 701, 0, "7", true, "", "7"},
      {ctg, 697, 1, "-1", false, "Base Case Flow Increase must be non-negative", "0.0000"},
      {ctg, 700, 2, "-1", false, "Interface Flow Increase must be non-negative", "999.0000"},
      {ctg, 625, 0, "anything", true, "", ""},
      {ctg, 625, 1, " post.aux ", true, "", " post.aux "},
      {ctg, 1129, 0, "3", false, "StoreLODFs must be between 0 and 2", " 0"},
      {ctg, 3098, 0, "MaxItr = 25, NoSuch = 3, ChkVars = YES, Broken", true, "",
       "MaxItr = 25, ChkVars = YES"},
      {ctg, 3098, 0, " ", true, "", "", "MaxItr = 25"},
      // Contingency auto-insertion: names match whole; other locations are ignored.
      {ai, 1238, 0, " transformer ", true, "", "TRANSFORMER"},
      {ai, 1238, 0, "trafo", true, "", "BRANCH"},
      {ai, 1241, 0, "names", true, "", "NAMES"},
      {ai, 1241, 0, "x", true, "", "BOTH"},
      {ai, 1240, 4, "X", true, "", ""},
      {ai, 1240, 3, " Bus ", true, "", " Bus "},
      {ai, 1248, 0, "-1", false,
       "Number of elements included must be equal or larger than zero.", "0"},
      // Fault: by the first character, case-sensitive.
      {fa, 3166, 0, "Flat Classic", true, "", "Flat Classic"},
      {fa, 3166, 0, "flat", true, "", "Solved PF"},
      {fa, 3166, 0, " Flat", true, "", "Solved PF"},
      {fa, 3169, 0, "+ Seq 0", true, "", "+ Seq 0", "N"},
      {fa, 3169, 0, "All Seq 0", true, "", "All Seq 0"},
      {fa, 3169, 0, "normal", true, "", "+ Seq 0"},
      // ATC: percentages, ranges, other locations accepted.
      {atc, 671, 1, "2", true, "", "2.0000"},
      {atc, 671, 0, "-1", false, "Cannot set ignore below OTDF % negative", "0.5000"},
      {atc, 671, 5, "3", true, "", ""},
      {atc, 664, 0, "3", false, "3 not a valid linear calculation method setting (0, 1 or 2)", "1"},
      {atc, 663, 0, "3", false, "3 not a valid ATC solution method setting (0 single linear step, 1 iterated linear, 2 iterated linear then full contingency solution)", "0"},
      {atc, 769, 0, "3", false, "3 not a valid reactive power model setting (0, 1 or 2)", "0"},
      {atc, 599, 0, "0", false, "Cannot set maximum iterations to zero or less.", "10"},
      {atc, 792, 0, "0", false, "Cannot set Limiters To Iterate On to zero or less.", "1"},
      {atc, 665, 0, "-1", false, "Cannot specify negative transfer limiters to save", "20"},
      {atc, 790, 1, "Buyer \"B\"", true, "", "Buyer \"B\""},
      // The sensitivity tools share the method and refuse what the ATC options refuse.
      {ptdf, 664, 0, "7", false, "7 not a valid linear calculation method setting (0, 1 or 2)", "1"},
      {ptdf, 664, 0, "2", true, "", "2"},
      {tlr, 858, 0, "APPEND", true, "", "APPEND"},
      {tlr, 858, 0, "clear", true, "", "CLEAR", "APPEND"},
      {tlr, 858, 0, "X", true, "", "APPEND", "APPEND"},
      {tlr, 1273, 0, "3", true, "", "OI"},
      {tlr, 1273, 0, "oi", true, "", "OI"},  // the written code reads back
      {tlr, 1273, 0, "XY", true, "", "OI", "3"},
      {tlr, 53, 0, "yes", true, "", "YES"},
      // Contour speed-up: fixed widths, the percentage kept within its range.
      {bo, 2154, 0, "0", true, "", "    0.01"},
      {bo, 2154, 0, "5", true, "", "    1.00"},
      {bo, 2155, 0, "-1", false, "Value must be greater or equal to than zero", "    1.00"},
      {bo, 2155, 0, "0", true, "", "    0.00"},
      {bo, 2156, 0, "0", false, "Value must be greater than zero", "      40"},
      // Case information.
      {ci, 615, 0, "50331647", true, "", "50331647"},
      {ci, 615, 0, "50331648", false,
       "50331648 is not within allowed Limit color range (0 to 50331647)", "7850"},
      {ci, 615, 0, "-16777201", false,
       "-16777201 is not within allowed Limit color range (0 to 50331647)", "7850"},
      {ci, 877, 0, "1", true, "", "1"},
      // A system colour is refused, but for the field whose factory value it is (files carry it).
      {ci, 877, 0, "-16777201", true, "", "-16777201", "1"},
      {ci, 796, 0, "italic bold", true, "", "BOLD ITALIC"},
      {ci, 796, 0, "strikeout UNDERLINE", true, "", "UNDERLINE STRIKEOUT"},
      {ci, 1228, 0, "CSV", false, "Default auxiliary file save format can not be changed to CSV",
       "AUXDEF"},
      {ci, 1228, 0, "CSVAUX", true, "", "AUXCSV"},
      {ci, 1228, 0, "nonsense", true, "", "AUXDEF", "CSVAUX"},
      {ci, 1791, 0, "label", true, "", "Label"},
      {ci, 1791, 0, "x", true, "", "Primary", "label"},
      {ci, 1791, 0, "", false, "", "Label", "label"},
      {ci, 619, 0, "0", false, "Default Row Height must be greater than 0", "13"},
      {ci, 619, 0, "40000", false, "Default Row Height must not exceed 32767", "13"},
      {ci, 488, 0, "0", false, "Font size must be larger than 0", "8"},
      {ci, 874, 0, "4", false, "Column heading type must be between 0 and 3", "2"},
  };
  for (const PutCase& c : cases) {
    // Names the class, field, location and input in a failure report, since all rows fail on the
    // same source lines. Input is joined to a std::string and must not be null.
    SCOPED_TRACE(c.Cls->objectName() + " " + std::to_string(c.Field) + ":" +
                 std::to_string(c.Location) + " <" + c.Input + ">");
    // Each row starts from factory values, so rows can be added, removed or moved without changing
    // the others.
    RestoreAllFactoryValues();
    std::unique_ptr<TApplicationOptions> o = c.Cls->CreateOptions();
    if (c.PreInput) {
      // A failed pre-entry ends the whole test, unlike the checks below, which report and go on to
      // the next row. The row's result would mean nothing without it.
      ASSERT_TRUE(o->PutData(c.Field, c.PreInput, c.Location));
    }
    // Emptied after the pre-entry, so that only the tested entry can supply the message.
    GeneralMessageList().Clear();
    EXPECT_EQ(o->PutData(c.Field, c.Input, c.Location), c.Accepted);
    // Only the newest message is compared. For a row that expects "", any message with a text in
    // it is a failure.
    EXPECT_EQ(NewestMessage(), c.Message);
    EXPECT_EQ(Text(*o, c.Field, c.Location), c.After);
  }
}

TEST_F(AnalysisToolOptionsTest, RefusalsOfSomeClassesAreShownEvenInBatches) {
  // The state of a batch: refused entries are normally kept quiet. The rest of the test separates
  // the classes that obey this switch from those that do not.
  SetShowPutDataMessages(false);
  TPVOptions pv;
  // The PV options obey the switch: the entry is still refused, but nothing reaches the message
  // list.
  EXPECT_FALSE(pv.PutData(836, "101"));
  EXPECT_EQ(GeneralMessageList().Count(), 0);
  // The setter's text still reaches a direct caller.
  std::string message;
  // The setter takes the fraction itself, so 1.01 is out of range here. Turning percentages into
  // fractions belongs to the text entry; a setter that did it too would accept 1.01 as 0.0101.
  EXPECT_FALSE(TPVOptions::setPVCPowerFac(1.01, message));
  EXPECT_EQ(message, "Power Factor value must be between 0.0 and 1.0");
  for (auto [cls, field, text] :
       {std::tuple{&TCtgAutoInsertOptions::ClassInfo(), 1248, "-1"},
        std::tuple{&TPTDFOptions::ClassInfo(), 664, "9"},
        std::tuple{&TTLROptions::ClassInfo(), 664, "-2"}}) {
    GeneralMessageList().Clear();
    // The option object lives only for this statement, which is enough because the values and the
    // message list are outside it. The field number is an int in the tuple and needs the cast.
    EXPECT_FALSE(cls->CreateOptions()->PutData(static_cast<std::uint16_t>(field), text));
    // Exactly one message per refusal, although the switch is off. The list was emptied at the
    // start of the pass, so earlier refusals do not add to the count.
    EXPECT_EQ(GeneralMessageList().Count(), 1) << cls->ClassName();
  }
  // The entries "9" and "-2" went through the PTDF and TLR classes but aim at the method stored
  // with the ATC options. It still has its factory value 1, so neither refusal wrote anything.
  EXPECT_EQ(TATCOptions::StoredLinCalcMethod(), 1);
}

// ---- Toggle ----

TEST_F(AnalysisToolOptionsTest, ToggleAnswersAndValues) {
  // Answer and After are separate on purpose: Toggle can change the value and still return false,
  // so a caller cannot learn from the answer alone whether to read the field again.
  struct ToggleCase {
    const TApplicationOptionsClass* Cls;
    std::uint16_t Field;
    int Location;
    bool Answer;
    const char* After;
  };
  // The After column follows from the factory value: field 702 starts as NO and reads YES after
  // one step, while 3167 starts as YES and reads "NO ". Where the class does not toggle a field,
  // such as 1241 or 664, the factory text remains.
  const ToggleCase cases[] = {
      {&TPVOptions::ClassInfo(), 841, 0, false, "NO "},  // the PV options toggle nothing
      {&TQVOptions::ClassInfo(), 509, 0, false, "YES"},  // flips, answers the inherited False
      {&TQVOptions::ClassInfo(), 1618, 0, false, "NO "},
      {&TCTGOptions::ClassInfo(), 702, 0, true, "YES"},
      {&TCTGOptions::ClassInfo(), 1832, 0, false, "NO "},
      {&TCTGOptions::ClassInfo(), 696, 1, false, "NO "},
      {&TCtgAutoInsertOptions::ClassInfo(), 3039, 0, true, "YES"},
      {&TCtgAutoInsertOptions::ClassInfo(), 1245, 2, true, "YES"},
      {&TCtgAutoInsertOptions::ClassInfo(), 1241, 0, false, "BOTH"},
      {&TFaultOptions::ClassInfo(), 3167, 0, false, "NO "},
      {&TATCOptions::ClassInfo(), 669, 0, true, "YES"},
      {&TTLROptions::ClassInfo(), 53, 0, false, "YES"},
      {&TPTDFOptions::ClassInfo(), 664, 0, false, "1"},
      {&TBasicObjOptions::ClassInfo(), 2153, 0, true, "NO "},
      {&TKyCaseInfoOptions::ClassInfo(), 752, 0, true, "YES"},
  };
  // Toggle takes these three by name and may fill them. The check on field 1791 further down reads
  // the offered text from yes.
  bool ask = false;
  std::u16string yes, no;
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.Cls->objectName() + " " + std::to_string(c.Field));
    // Nothing is restored between these rows. They work because no class and field pair occurs
    // twice; a second row for the same field would start from the value the first one left.
    std::unique_ptr<TApplicationOptions> o = c.Cls->CreateOptions();
    EXPECT_EQ(o->Toggle(c.Field, c.Location, false, false, ask, yes, no, ""), c.Answer);
    EXPECT_EQ(Text(*o, c.Field, c.Location), c.After);
  }
  // The fault choices step on whatever the force flags say, and wrap.
  TFaultOptions fault;
  // The factory choice is "Solved PF", so three steps visit the other two choices and come back to
  // the start, which proves the wrap.
  for (const char* expected : {"IEC-909", "Flat Classic", "Solved PF"}) {
    EXPECT_FALSE(fault.Toggle(3166, 0, true, true, ask, yes, no, ""));
    EXPECT_EQ(Text(fault, 3166), expected);
  }
  // The key-field choice cycles Primary, Secondary, Label with the next name offered.
  TKyCaseInfoOptions info;
  // Starting from Label, the last choice, makes the next step wrap round to the first one.
  ASSERT_TRUE(info.PutData(1791, "Label"));
  // Emptied so that the text checked below can only come from the next Toggle.
  yes.clear();
  EXPECT_TRUE(info.Toggle(1791, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"Primary");
  EXPECT_EQ(Text(info, 1791), "Primary");
  // The step has to reach the shared key setting as well as the field's text: Label had set it to
  // 2, and Primary brings it back to 0.
  EXPECT_EQ(GetSubDataKeyIdentifier(), 0);
}

// ---- Factory values, new case, program start ----

TEST_F(AnalysisToolOptionsTest, FactoryValues) {
  struct Expect {
    const TApplicationOptionsClass* Cls;
    std::uint16_t Field;
    int Location;
    const char* Text;
  };
  const auto* pv = &TPVOptions::ClassInfo();
  const auto* ctg = &TCTGOptions::ClassInfo();
  const auto* ai = &TCtgAutoInsertOptions::ClassInfo();
  const auto* fa = &TFaultOptions::ClassInfo();
  const auto* ci = &TKyCaseInfoOptions::ClassInfo();
  // SetUp has just restored the factory values, so each row reads a value that no entry has
  // touched. Per-location rows matter because locations of one field can differ: 834 holds -9999.9
  // at location 0 and 1000 at location 1.
  const Expect expected[] = {
      {pv, 834, 0, "-9999.9000"}, {pv, 834, 1, "1000.0000"}, {pv, 897, 0, "NO "},
      {pv, 1701, 0, "CONSTPOWER"}, {pv, 1703, 0, "1.0000"},  {pv, 1704, 1, "0.0000"},
      {pv, 892, 0, "Just Unsolved"}, {pv, 1428, 0, "KYB"},   {pv, 1840, 0, "A"},
      {ctg, 696, 0, "1"},         {ctg, 697, 2, "999.0000"}, {ctg, 698, 2, "2.0000"},
      {ctg, 1620, 0, "10.0000"},  {ctg, 701, 0, "3"},        {ctg, 714, 0, "$"},
      {ctg, 1087, 0, "YES"},      {ctg, 1144, 0, "      9999"}, {ctg, 1126, 0, "YES"},
      {ai, 1238, 0, "BRANCH"},    {ai, 1241, 0, "BOTH"},     {ai, 1240, 3, "B_"},
      {ai, 1244, 0, "YES"},
      {fa, 3167, 0, "YES"},       {fa, 3168, 0, "YES"},      {fa, 3169, 0, "+ Seq 0"},
      {fa, 3166, 0, "Solved PF"},
      {ci, 877, 0, "-16777201"},  {ci, 876, 0, "16777215"},  {ci, 874, 0, "2"},
      {ci, 795, 0, "Tahoma"},     {ci, 796, 0, ""},          {ci, 1791, 0, "Primary"},
  };
  // A new object per row is enough, as it reads the values held by its class. A mismatch is
  // reported with class, field and location, and the loop goes on.
  for (const Expect& e : expected)
    EXPECT_EQ(Text(*e.Cls->CreateOptions(), e.Field, e.Location), e.Text)
        << e.Cls->objectName() << " " << e.Field << ":" << e.Location;
  EXPECT_EQ(TPPointsAutoInsertOptions::getPrefix(), "INJGRP:");
  EXPECT_EQ(TPPointsAutoInsertOptions::getPPntPFInit(), 1);
  EXPECT_EQ(TPPointsAutoInsertOptions::getGroupBy(), 0);
  // The tint is derived from the background colour: 0xE6E6E6 is what a background of 0xFFFFFF
  // gives, as the case information test below shows.
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoRowTintColor(), 0xE6E6E6);
  EXPECT_TRUE(TBasicObjOptions::getContourUseGPUAcceleration());
  EXPECT_EQ(TBasicObjOptions::LowResTimerInterval(), 1000);
  // The QV output folder is the current folder of the moment, with its separator.
  const std::string folder = TQVOptions::getqvOutputDir();
  // The next check calls back(), which is undefined on an empty string, so an empty folder has to
  // stop the test here.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Compares the folders themselves and not their spelling, so a trailing separator or a symbolic
  // link in the path makes no difference.
  EXPECT_TRUE(std::filesystem::equivalent(folder, std::filesystem::current_path()));
}

// Every option is first moved off its factory value, then the case reset runs, then each one is
// read. A value left at its factory setting would prove nothing, because restored and kept would
// look the same. Options entered by PutData and by static setters are mixed, since both write the
// same stored values.
TEST_F(AnalysisToolOptionsTest, NewCaseRestoresOnlyTheCaseSpecificOptions) {
  std::string m;
  TCTGOptions ctg;
  TATCOptions atc;
  TPTDFOptions ptdf;
  // Case-specific.
  ASSERT_TRUE(ctg.PutData(702, "YES"));
  ASSERT_TRUE(ctg.PutData(757, "1"));
  ASSERT_TRUE(ctg.PutData(1129, "2"));
  ASSERT_TRUE(atc.PutData(664, "0"));
  TATCOptions::SetScenarioName(TATCScenarioTable::G, 3, "Hydro");
  ASSERT_TRUE(TPTDFOptions::setPTDFShowAbovePercent(7, m));
  TPTDFOptions::setPTDFAutoUpdate(true);
  // Kept.
  ASSERT_TRUE(ctg.PutData(769, "2"));
  ASSERT_TRUE(ctg.PutData(714, ";"));
  ASSERT_TRUE(atc.PutData(666, "8"));
  ASSERT_TRUE(TPTDFOptions::setPTDFType(1, m));
  TLODFOptions::setLODFGenFreeze(true);
  ASSERT_TRUE(TTLROptions::setTLRMultDevice(4, m));
  ASSERT_TRUE(TPVOptions::setPVCIniStep(3, m));
  TPVOptions::setPVCSource("East");
  ASSERT_TRUE(TQVOptions::setqvStepSize(0.05, m));
  TFaultOptions::setFASetTRRatio(false);
  TCtgAutoInsertOptions::setCtgAutoInsElementType(4);
  TPPointsAutoInsertOptions::setStartAt(9);
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoEnterColor(5, m));

  // The first of two resets. It stands for opening a case and may touch only the first group
  // above; the second, at program start, reaches further.
  ResetCaseSpecificOptionsOnOpen();

  EXPECT_EQ(Text(ctg, 702), "NO ");
  EXPECT_EQ(Text(ctg, 757), "0");
  EXPECT_EQ(TCTGOptions::getCTGStoreLODFS(), 0);
  EXPECT_EQ(TATCOptions::getATC_LinCalcMethod(), 1);
  // The stored "Hydro" is gone, and the getter then builds the default name from the table letter
  // and the index: G and 3 give "G3".
  EXPECT_EQ(TATCOptions::GetScenarioName(TATCScenarioTable::G, 3), "G3");
  EXPECT_EQ(TPTDFOptions::getPTDFShowAbovePercent(), 2.0f);
  EXPECT_FALSE(TPTDFOptions::getPTDFAutoUpdate());
  EXPECT_EQ(Text(ctg, 769), "2");
  EXPECT_EQ(Text(ctg, 714), ";");
  EXPECT_EQ(Text(atc, 666), "8");
  EXPECT_EQ(TPTDFOptions::getPTDFType(), 1);
  EXPECT_TRUE(TLODFOptions::getLODFGenFreeze());
  EXPECT_EQ(TTLROptions::getTLRMultDevice(), 4);
  EXPECT_EQ(TPVOptions::getPVCIniStep(), 3.0f);
  EXPECT_EQ(TPVOptions::getPVCSource(), "East");
  // 0.05 has no exact binary form, hence the comparison with a small tolerance. Values such as 3
  // and 2 are exact and can be compared directly.
  EXPECT_FLOAT_EQ(TQVOptions::getqvStepSize(), 0.05f);
  EXPECT_FALSE(TFaultOptions::getFASetTRRatio());
  EXPECT_EQ(TCtgAutoInsertOptions::getCtgAutoInsElementType(), 4);
  EXPECT_EQ(TPPointsAutoInsertOptions::getStartAt(), 9);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoEnterColor(), 5);

  // Program start restores the others too, but never the source and sink, nor the classes
  // that set their values once when their unit starts (auto-insertion).
  InitAllOptionsFromFactory();
  // These options survived the case reset with the values 1, 3, 0.05, false and 5, and only now
  // return to their factory values.
  EXPECT_EQ(TPTDFOptions::getPTDFType(), 0);
  EXPECT_EQ(TPVOptions::getPVCIniStep(), 1.0f);
  // Source and sink have no factory value to return to, which is why RestoreAllFactoryValues
  // empties them by hand.
  EXPECT_EQ(TPVOptions::getPVCSource(), "East");
  EXPECT_FLOAT_EQ(TQVOptions::getqvStepSize(), 0.01f);
  EXPECT_TRUE(TFaultOptions::getFASetTRRatio());
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoEnterColor(), 0xFF5959);
  // Still the values entered above. The fixture reaches these two classes by calling
  // initFieldsFromFactory on them directly, so they do not leak into the next test.
  EXPECT_EQ(TCtgAutoInsertOptions::getCtgAutoInsElementType(), 4);
  EXPECT_EQ(TPPointsAutoInsertOptions::getStartAt(), 9);
}

// ---- PV ----

TEST_F(AnalysisToolOptionsTest, PVStepsFollowTheMVABase) {
  // PV steps are stored per unit, so a new base must rescale them to keep the same power in MW.
  // The arguments are the new base and then the old one: going from 100 to 200 halves each value,
  // 0.2 to 0.1, 1 to 0.5, 4 to 2 and 10 to 5.
  std::string m;
  ASSERT_TRUE(TPVOptions::setPVCMinStep(0.2, m));
  ASSERT_TRUE(TPVOptions::setPVCMaxShift(0, 4, m));
  RescalePVOptionsForMVABase(200, 100);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCMinStep(), 0.1f);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCIniStep(), 0.5f);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCMaxShift(0), 2.0f);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCMaxShift(1), 5.0f);
  RescalePVOptionsForMVABase(0, 200);  // no base: nothing changes
  // With a new base of 0 the factor 200/0 cannot be formed, so the call has to leave the values as
  // they are.
  EXPECT_FLOAT_EQ(TPVOptions::getPVCMinStep(), 0.1f);
  // The reverse transfer's text is in MW on the present base.
  TTesSolutionOptions sol;
  // Field 608 sets the base that the texts below are converted with. Entering it does not rescale
  // the PV values: the reverse transfer is still 5 per unit, and 5 times 200 gives the 1000 MW
  // read next. The fixture puts the base back, because the solution options are in ToolClasses.
  ASSERT_TRUE(sol.PutData(608, "200"));
  TPVOptions pv;
  EXPECT_EQ(Text(pv, 834, 1), "1000.0000");
  ASSERT_TRUE(pv.PutData(834, "500", 1));
  // The reverse way: 500 MW entered on a 200 MVA base is stored as 500 / 200 = 2.5 per unit.
  EXPECT_FLOAT_EQ(TPVOptions::getPVCMaxShift(1), 2.5f);
  // A minimum step is checked in MW: 0.0006 pu is 0.12 MW at 200 MVA (0.06 MW at 100).
  EXPECT_TRUE(pv.PutData(833, "0.0006"));
}

TEST_F(AnalysisToolOptionsTest, PVLogFileAndOutputFolder) {
  std::string m;
  ASSERT_TRUE(TPVOptions::setPVCOutFile("c:\\out\\pv.csv", m));
  // An output file alone gives no log file. The name stays empty until saving to file is switched
  // on.
  EXPECT_EQ(TPVOptions::PVLogFileName(), "");
  TPVOptions::setPVCSaveToFile(true);
  // The extension is cut before "_LOG.txt" is added, so pv.csv becomes pv_LOG.txt. A name without
  // an extension, like "results" below, just gets the ending.
  EXPECT_EQ(TPVOptions::PVLogFileName(), "c:\\out\\pv_LOG.txt");
  ASSERT_TRUE(TPVOptions::setPVCOutFile("results", m));
  EXPECT_EQ(TPVOptions::PVLogFileName(), "results_LOG.txt");
  std::u16string error;
  // "results" names no folder, and the check passes for such a name.
  EXPECT_TRUE(TPVOptions::CheckOutputFolder(error));
}

// ---- QV ----

TEST_F(AnalysisToolOptionsTest, QVValidationAutoIDAndOutputFolder) {
  std::string m;
  TQVOptions qv;
  // The factory maximum is 1.1 too, so this makes both limits equal. Each value is valid alone and
  // PutData accepts it; only ValidateOptions compares the two, and it demands a maximum strictly
  // above the minimum.
  ASSERT_TRUE(qv.PutData(507, "1.1"));
  EXPECT_FALSE(qv.ValidateOptions(m));
  EXPECT_EQ(m, "The maximum voltage must be greater than the minimum voltage.");
  ASSERT_TRUE(qv.PutData(508, "1.2"));
  EXPECT_TRUE(qv.ValidateOptions(m));
  // A negative count is accepted but stored as 0, so it does not ask for automatic IDs. A positive
  // value in field 785 alone is enough to ask for them.
  ASSERT_TRUE(qv.PutData(784, "-5"));
  EXPECT_FALSE(TQVOptions::IsAutoIDRequested());
  ASSERT_TRUE(qv.PutData(785, "2"));
  EXPECT_TRUE(TQVOptions::IsAutoIDRequested());

  // The process number in the name keeps test runs that go on at the same time from using or
  // deleting each other's folder.
  const std::filesystem::path dir =
      ky::test::TestFolder() / ("ky_qvdir_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Remembered because the factory value is the current folder, which differs from run to run. The
  // refused entry below must leave exactly this text.
  const std::string before = TQVOptions::getqvOutputDir();
  EXPECT_FALSE(qv.PutData(511, (dir / "missing").string() + "/"));
  EXPECT_EQ(NewestMessage(), "The specified output directory " + (dir / "missing").string() +
                                 "/ does not exist. You must create it first.");
  EXPECT_EQ(TQVOptions::getqvOutputDir(), before);
  // Entered without a final separator; the stored folder gets one, so that a file name can be
  // added to it directly.
  EXPECT_TRUE(qv.PutData(511, dir.string()));
  EXPECT_EQ(TQVOptions::getqvOutputDir(), dir.string() + "/");
  // Only EXPECT checks stand between the creation of the folder and this line, so a failed check
  // does not skip the removal.
  std::filesystem::remove_all(dir);
}

// ---- Contingency ----

TEST_F(AnalysisToolOptionsTest, ContingencyRulesAndBounds) {
  std::string m;
  EXPECT_FALSE(TCTGOptions::IsDCCalculationMethod());
  // The order matters: the loop leaves method 2 selected, and the check for the phase shifter
  // method after it relies on that.
  for (int method : {1, 2}) {
    ASSERT_TRUE(TCTGOptions::setCTG_CalculationMethod(method, m));
    EXPECT_TRUE(TCTGOptions::IsDCCalculationMethod());
  }
  EXPECT_TRUE(TCTGOptions::IsDCWithPhaseShiftersMethod());
  EXPECT_FALSE(TCTGOptions::SavesFullBusVoltages());
  TCTGOptions::setCTGFullSaveTypes(1);
  EXPECT_TRUE(TCTGOptions::SavesFullBusVoltages());
  TCTGOptions::setCTG_ReportIDBusBy(2, true);
  EXPECT_EQ(TCTGOptions::getCTG_ReportIDBusBy(), 6);
  // The action status refuses without a text.
  m = "x";
  // The text is set to "x" first to show that the setter empties it. The sentence shown for field
  // 789 in PutDataTable therefore comes from the text entry and not from this setter.
  EXPECT_FALSE(TCTGOptions::setActionStatus(3, m));
  EXPECT_EQ(m, "");

  // Raising the bounds only with the never-less switch on.
  TCTGOptions ctg;
  // Location 0 of field 697 is the general base case value; the thresholds by location are what
  // RaiseBaseCaseBounds may lift to it. While the switch in field 696, location 1, is off, the
  // call changes nothing and the threshold stays 0.
  ASSERT_TRUE(ctg.PutData(697, "10"));
  TCTGOptions::RaiseBaseCaseBounds();
  EXPECT_EQ(TCTGOptions::getCTG_BCThreshold(0, 1), 0.0f);
  ASSERT_TRUE(ctg.PutData(696, "YES", 1));
  ASSERT_TRUE(ctg.PutData(698, "3"));
  TCTGOptions::RaiseBaseCaseBounds();
  // Each threshold becomes the larger of itself and the general value: 0 rises to 10, 999 is
  // already above 10 and stays, and in the second row, with a general value of 3, the factory 2
  // rises to 3.
  EXPECT_EQ(TCTGOptions::getCTG_BCThreshold(0, 1), 10.0f);
  EXPECT_EQ(TCTGOptions::getCTG_BCThreshold(0, 2), 999.0f);
  EXPECT_EQ(TCTGOptions::getCTG_BCThreshold(1, 1), 3.0f);
  EXPECT_EQ(TCTGOptions::getCTG_BCThreshold(1, 2), 3.0f);

  // The solution options' text: known pairs kept, the rest listed.
  EXPECT_EQ(TCTGOptions::SetSolutionOptionsText(
                "MaxItr = 25, NoSuch = 3, LossSenseFunc = Selected Areas, Broken"),
            "Unknown Variable: NoSuch, Incorrect Format: Broken");
  // Names and values are kept as two lists separated by blanks and matched by position. A value
  // that contains a blank is therefore stored in quotes, or "Selected Areas" would count as two
  // values.
  EXPECT_EQ(TCTGOptions::getSolutionOptionNames(), "MaxItr LossSenseFunc");
  EXPECT_EQ(TCTGOptions::getSolutionOptionValues(), "25 \"Selected Areas\"");
  // The field's text is built again from both lists, so it shows only the accepted pairs and adds
  // the quotes, which the entered text did not have.
  EXPECT_EQ(Text(ctg, 3098), "MaxItr = 25, LossSenseFunc = \"Selected Areas\"");
  // A text without any pair is refused as a whole and keeps the stored lists, unlike the mixed
  // text above, whose good pairs were taken.
  EXPECT_EQ(TCTGOptions::SetSolutionOptionsText(","),
            "Incorrect format. CTG solution options will not change.");
  EXPECT_EQ(TCTGOptions::getSolutionOptionNames(), "MaxItr LossSenseFunc");
  // Texts that do not pair up give an empty field.
  TCTGOptions::setSolutionOptionValues("25");
  // Two names now face one value, and no position can be trusted to match, so the field shows
  // nothing instead of a partial list.
  EXPECT_EQ(Text(ctg, 3098), "");
  EXPECT_EQ(ctg.EnterAuthorityLevel(3098, 0), KyAuthorityKeyField);
}

// The private solution-option block of the contingency and QV options.
TEST_F(AnalysisToolOptionsTest, SolutionOptionBlocks) {
  test::TRecordingLog log;
  const TKyObjectClass& block = TTesSolutionApplication::ClassInfo();
  TCTGOptions ctg;
  TQVOptions qv;
  // AcceptsSubData and ReadSubData answer different questions: the block answered False here is
  // still read and written below, and the PV class answered True is not read by the QV options at
  // the end of this test.
  EXPECT_FALSE(ctg.AcceptsSubData(block));
  EXPECT_TRUE(ctg.AcceptsSubData(TPVOptions::ClassInfo()));
  ASSERT_EQ(TCTGOptions::ClassInfo().GetSubDataClasses().size(), 1u);
  EXPECT_EQ(TQVOptions::ClassInfo().GetSubDataClasses()[0]->objectName(), "Tes_Solution_Options");

  // A comment line, the names, the values and the end mark, followed by a line that belongs to
  // whatever comes after the block.
  const std::vector<std::string> good{"  // options of the runs", "  MaxItr, LossSenseFunc",
                                      "  40, \"Selected Areas\"", "</SUBDATA>", "next"};
  TSubDataLineList source(good);
  EXPECT_TRUE(ctg.ReadSubData(block, source, ',', &log));
  // The reader skips the comment, uses up the end mark and stops at index 4, on "next". Reading
  // one line more would swallow the start of the following data.
  EXPECT_EQ(source.Position(), 4u);
  // The block came with commas, but the stored lists use blanks. The delimiter belongs to the file
  // and is applied again on writing, as the comma lines below show.
  EXPECT_EQ(TCTGOptions::getSolutionOptionNames(), "MaxItr LossSenseFunc");
  EXPECT_EQ(TCTGOptions::getSolutionOptionValues(), "40 \"Selected Areas\"");
  EXPECT_EQ(TTesSolutionOptions::getMaxItr(0), 50);  // only checked, not applied
  // The indent of 3 applies to the tag lines; names and values are set two further in, at 5.
  EXPECT_EQ(ctg.WriteSubData(block, ',', 3),
            (std::vector<std::string>{"   <SUBDATA Tes_Solution_Options>",
                                      "     MaxItr,LossSenseFunc",
                                      "     40,\"Selected Areas\"", "   </SUBDATA>"}));
  EXPECT_TRUE(log.lines.empty());

  // A block with an unknown name keeps the stored texts and warns.
  const std::vector<std::string> bad{"MaxItr NoSuch", "1 2", "</SUBDATA>"};
  TSubDataLineList badSource(bad);
  std::string m;
  // A value different from the block's names has to be in place first, or the check that the
  // stored text is kept would compare nothing.
  TQVOptions::setSolutionOptionNames("ChkVars", m);
  // True although the names are unknown: the block was recognised and read. Only the log tells
  // that its content was dropped.
  EXPECT_TRUE(qv.ReadSubData(block, badSource, ' ', &log));
  EXPECT_EQ(TQVOptions::getSolutionOptionNames(), "ChkVars");
  // Stops the test before lines[0] is read from a list that may be empty.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "Warning: Tes_Solution_Options subdata for QVCurve_Options does not contain the "
            "proper format.  \r\n         The following unknown variable names were found: "
            "NoSuch\r\n         The default Tes_Solution_Options will be used.");
  // Nothing is written without values; other block types are not read.
  EXPECT_TRUE(qv.WriteSubData(block, ' ', 0).empty());
  TSubDataLineList untouched(good);
  EXPECT_FALSE(qv.ReadSubData(TPVOptions::ClassInfo(), untouched, ',', &log));
  // A reader that does not know the block must leave the source where it was, so that another one
  // can still take it from its first line.
  EXPECT_EQ(untouched.Position(), 0u);
}

// ---- Contingency auto-insertion ----

TEST_F(AnalysisToolOptionsTest, AutoInsertLocationsAndShownRefusals) {
  std::string m;
  // The direct setter refuses location 4 with a text, while the same location entered through
  // PutData in the table above is accepted without effect. The limits differ too: prefixes have
  // locations 0 to 3, combination values and filters only 0 to 2.
  EXPECT_FALSE(TCtgAutoInsertOptions::setCtgAutoInsPrefix(4, "X", m));
  EXPECT_EQ(m, "Prefix item value must be within 0 and 3");
  EXPECT_FALSE(TCtgAutoInsertOptions::setCtgAutoInsCombinationVal(3, 1, m));
  EXPECT_EQ(m, "Prefix item value must be within 0 and 2");
  EXPECT_FALSE(TCtgAutoInsertOptions::setCtgAutoInsUseElementFilter(-1, true, m));
  EXPECT_EQ(m, "Filter item value must be within 0 and 2");
  // An output of SGGetFieldAvail: it receives the highest location of the field, 3 for the
  // prefixes. The caption returned beside it is the field's general one with an ending for the
  // location asked about.
  int highest = 0;
  EXPECT_EQ(TCtgAutoInsertOptions::ClassInfo().SGGetFieldAvail(1240, 3, highest, nullptr),
            FieldTypeCaption(1240) + u" for buses");
  EXPECT_EQ(highest, 3);
}

// ---- ATC scenario names and memo ----

TEST_F(AnalysisToolOptionsTest, ScenarioNames) {
  using T = TATCScenarioTable;
  // Nothing is stored for index 7 yet, so the getter makes up the name from the table and the
  // index.
  EXPECT_EQ(TATCOptions::GetScenarioName(T::G, 7), "G7");
  TATCOptions::SetScenarioName(T::G, 7, "Hydro");
  EXPECT_EQ(TATCOptions::GetScenarioName(T::G, 7), "Hydro");
  TATCOptions::SetScenarioName(T::G, 7, "g7");  // the default name clears the entry
  // StoredScenarioName shows the entry itself, GetScenarioName the entry or the default. Comparing
  // both is what tells a cleared entry from one that holds the text "G7". The match with the
  // default ignores case, as the "g7" above shows.
  EXPECT_EQ(TATCOptions::StoredScenarioName(T::G, 7), "");
  EXPECT_EQ(TATCOptions::GetScenarioName(T::G, 7), "G7");
  TATCOptions::SetScenarioName(T::I, 7, "i7");
  EXPECT_EQ(TATCOptions::StoredScenarioName(T::I, 7), "");
  TATCOptions::SetScenarioName(T::I, 7, "G7");  // another table's default is a name
  EXPECT_EQ(TATCOptions::StoredScenarioName(T::I, 7), "G7");
  TATCOptions::SetScenarioName(T::RL, 1, "  ");
  // A name of blanks counts as none and is not stored.
  EXPECT_EQ(TATCOptions::StoredScenarioName(T::RL, 1), "");
  TATCOptions::SetScenarioName(T::RL, 1024, "Out");
  TATCOptions::SetScenarioName(T::RL, -1, "Out");
  // An index outside the table is ignored on writing and reads as empty, without even a default
  // name such as "RL1024".
  EXPECT_EQ(TATCOptions::GetScenarioName(T::RL, 1024), "");
  // Names are written one to a line in their block, so a name with a line break could not be read
  // back. It is refused whole, not cut.
  EXPECT_FALSE(TATCOptions::SetScenarioName(T::RL, 2, "a\r\nb"));
  EXPECT_EQ(TATCOptions::StoredScenarioName(T::RL, 2), "");

  TATCOptions atc;
  EXPECT_FALSE(atc.AcceptsSubData(GScenarioNameClass()));
  EXPECT_TRUE(atc.AcceptsSubData(ATCMemoClass()));
  EXPECT_EQ(GScenarioNameClass().objectName(), "GScenarioName");
  EXPECT_EQ(GScenarioNameClass().objectNamePretty(), u"G Scenario Name");
  EXPECT_EQ(GScenarioNameClass().objectPathPretty(), u"ATC");
  EXPECT_EQ(ATCMemoClass().objectName(), "ATCMemo");
  // Only stored names are written; inner quotes are doubled.
  EXPECT_TRUE(atc.WriteSubData(RLScenarioNameClass(), ' ', 0).empty());
  // Of the names set above for this table only index 7 is stored, since "i7" was its default. The
  // entries stand after the tag and a comment line that heads the columns.
  EXPECT_EQ(atc.WriteSubData(IScenarioNameClass(), ',', 2),
            (std::vector<std::string>{"  <SUBDATA IScenarioName>", "    //index   Name",
                                      "    7,\"G7\"", "  </SUBDATA>"}));
  TATCOptions::SetScenarioName(T::I, 9, "Say \"hi\"");
  // Element 3 is the entry for index 9, after the tag, the column line and the entry for 7. The
  // quotes around hi are doubled inside the outer pair.
  EXPECT_EQ(atc.WriteSubData(IScenarioNameClass(), ' ', 0)[3], "  9 \"Say \"\"hi\"\"\"");

  // Reading: good lines named, bad ones logged and skipped; a block without its end fails.
  test::TRecordingLog log;
  // Two good lines and two bad ones: "x" is no index and "alone" has no name. The quoted name at
  // 13 contains a blank and a comma and must still come out as one name.
  const std::vector<std::string> lines{"  12 Peak", "  x Night", "  alone", "  13 \"a, b\"",
                                       "</SUBDATA>"};
  TSubDataLineList source(lines);
  // Bad lines do not fail the block. The answer is true because the end mark was found; the log
  // holds one line for each line skipped.
  EXPECT_TRUE(atc.ReadSubData(RLScenarioNameClass(), source, ' ', &log));
  EXPECT_EQ(TATCOptions::GetScenarioName(T::RL, 12), "Peak");
  EXPECT_EQ(TATCOptions::GetScenarioName(T::RL, 13), "a, b");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("x Night"), std::string::npos);
  EXPECT_NE(log.lines[1].find("alone"), std::string::npos);
  EXPECT_NE(log.lines[1].find("RLScenarioName"), std::string::npos);
  const std::vector<std::string> open{"  14 Open"};
  TSubDataLineList openSource(open);
  EXPECT_FALSE(atc.ReadSubData(GScenarioNameClass(), openSource, ' ', &log));
  // Entries are stored as their lines are read, so the name is there although the call failed for
  // want of an end mark. A caller must not take false to mean that nothing changed.
  EXPECT_EQ(TATCOptions::GetScenarioName(T::G, 14), "Open");
}

TEST_F(AnalysisToolOptionsTest, MemoTravelsOnOneLine) {
  TATCOptions atc;
  // An empty memo writes no block at all, not an empty one.
  EXPECT_TRUE(atc.WriteSubData(ATCMemoClass(), ' ', 0).empty());
  TATCOptions::setATCMemo("a\r\nb");
  const std::vector<std::string> lines = atc.WriteSubData(ATCMemoClass(), ' ', 0);
  // Each line break of the memo is written as "<>", which keeps the memo on one quoted line
  // whatever its length.
  EXPECT_EQ(lines, (std::vector<std::string>{"<SUBDATA ATCMemo>", "  //Memo", "  \"a<>b\"",
                                             "</SUBDATA>"}));
  // Emptied so that the text read back can only come from the written lines.
  TATCOptions::setATCMemo("");
  // Starts at index 1, past the opening tag: ReadSubData expects a source that already stands
  // inside the block.
  TSubDataLineList source(lines, 1);
  EXPECT_TRUE(atc.ReadSubData(ATCMemoClass(), source, ' ', nullptr));
  EXPECT_EQ(TATCOptions::getATCMemo(), "a\r\nb");
  // Lines written without quotes read as they stand, joined by line breaks.
  const std::vector<std::string> plain{"first", "second<>third", "</SUBDATA>"};
  TSubDataLineList plainSource(plain);
  EXPECT_TRUE(atc.ReadSubData(ATCMemoClass(), plainSource, ' ', nullptr));
  // Both kinds of break end up alike: the end of the first line and the "<>" within the second
  // each become a carriage return and line feed.
  EXPECT_EQ(TATCOptions::getATCMemo(), "first\r\nsecond\r\nthird");
}

// The ATC, PTDF, LODF and TLR options show one stored method. A value entered through one class
// has to appear in the others, so the test writes through LODF and the ATC setter and reads
// through PTDF, ATC and TLR.
TEST_F(AnalysisToolOptionsTest, LinearMethodIsSharedByFourClasses) {
  TPTDFOptions ptdf;
  TLODFOptions lodf;
  ASSERT_TRUE(lodf.PutData(664, "0"));
  EXPECT_EQ(Text(ptdf, 664), "0");
  EXPECT_EQ(TATCOptions::getATC_LinCalcMethod(), 0);
  std::string m;
  ASSERT_TRUE(TATCOptions::setATC_LinCalcMethod(2, m));
  EXPECT_EQ(Text(TTLROptions(), 664), "2");
  int highest = 0;
  EXPECT_EQ(TTLROptions::ClassInfo().SGGetFieldAvail(664, 0, highest, nullptr),
            FieldTypeCaption(664));
  EXPECT_EQ(ptdf.EnterAuthorityLevel(664, 0), KyAuthorityEditable);
  EXPECT_EQ(TATCOptions().EnterAuthorityLevel(790, 1), KyAuthorityKeyField);
}

// ---- Message log ----

TEST_F(AnalysisToolOptionsTest, MessageLogOptionsDriveTheLinkedLog) {
  // Without a log the object still answers reads with fixed texts, but settings that need a log
  // are refused with the NoLogText message. The file name in field 1011 is accepted all the same.
  TMessLogOptions unlinked;
  EXPECT_EQ(unlinked.LinkedLog(), nullptr);
  EXPECT_EQ(Text(unlinked, 1006), "YES");
  EXPECT_EQ(Text(unlinked, 1007), "0");
  EXPECT_EQ(Text(unlinked, 1678), "YES");
  EXPECT_FALSE(unlinked.PutData(1007, "500"));
  EXPECT_EQ(NewestMessage(), TMessLogOptions::NoLogText());
  EXPECT_TRUE(unlinked.PutData(1011, "log.txt"));

  // Declared before the object linked to it, so it is destroyed after it and the link does not
  // outlive the log.
  TCircularListBoxGeneric log(false);
  TMessLogOptions options;
  options.SetLinkedLog(&log);
  ASSERT_TRUE(options.PutData(1009, "30"));
  // The field is in seconds and the log's timer in milliseconds: 30 becomes 30000, and reading
  // divides it back to 30.
  EXPECT_EQ(log.SaveTimerInterval(), 30000);
  EXPECT_EQ(Text(options, 1009), "30");
  ASSERT_TRUE(options.PutData(1007, "500"));
  EXPECT_EQ(log.MaxLines(), 500);
  ASSERT_TRUE(options.PutData(1006, "YES"));
  // Field 1006 is the reverse of the log's own state: YES switches logging off.
  EXPECT_FALSE(log.LoggingEnabled());
  ASSERT_TRUE(options.PutData(1011, "run.log"));
  // A blank file name is accepted but ignored, so the earlier "run.log" stays.
  EXPECT_TRUE(options.PutData(1011, "   "));
  EXPECT_EQ(log.SaveFileName(), "run.log");
  bool ask = false;
  std::u16string yes, no;
  // The state is read first, so the check needs only a flip and does not depend on how the log
  // starts.
  const bool stamps = log.ShowTimeStamps();
  EXPECT_TRUE(options.Toggle(1678, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(log.ShowTimeStamps(), !stamps);
  // Giving a file name and a timer interval has not switched saving on by itself.
  EXPECT_FALSE(log.SavingEnabled());
  EXPECT_FALSE(unlinked.Toggle(1678, 0, false, false, ask, yes, no, ""));

  // An installed message log is linked when an option object is made.
  IKyLogSink* before = SetKyLogSink(&log);
  // The sink must be installed before this call, because the link is made when the object is
  // created. No SetLinkedLog is needed here.
  const std::unique_ptr<TApplicationOptions> made = TMessLogOptions::ClassInfo().CreateOptions();
  EXPECT_EQ(static_cast<TMessLogOptions&>(*made).LinkedLog(), &log);
  // The earlier sink has to come back before the test ends: log is a local object, and a global
  // pointer to it would be left dangling.
  SetKyLogSink(before);
}

// ---- Contour speed-up ----

TEST_F(AnalysisToolOptionsTest, ContourOptionsKeepTheirStoreNames) {
  const std::string path = (ky::test::TestFolder() /
                            ("ky_contour_" + std::to_string(::getpid()) + ".conf"))
                               .string();
  // Removes a file that an earlier run with the same process number may have left, so that only
  // values saved here are loaded.
  std::filesystem::remove(path);
  TBasicObjOptions contour;
  // 64 differs from the factory 40, which lets the test tell a loaded value from a restored one.
  ASSERT_TRUE(contour.PutData(2156, "64"));
  TBasicObjOptions::setContourUseGPUAcceleration(false);
  {
    // The scope ends this registry object, and the reading below uses a new one, so the values
    // must travel through the file and not through memory.
    TKyRegistry reg(path);
    TBasicObjOptions::ClassInfo().SaveToRegistry(reg);
    const std::string key = TBasicObjOptions::ClassInfo().RegistryKey();
    // Saved settings are found by these exact names. They differ from the getter's name, and a
    // renamed entry would make settings saved earlier unreadable.
    EXPECT_EQ(reg.TryReadInteger(key, "ContourLowResMinPixels"), 64);
    EXPECT_EQ(reg.TryReadBool(key, "ContourUseGPUAcceleration"), false);
  }
  InitAllOptionsFromFactory();  // the contour options first of all
  // Proves that the values really went back before loading; otherwise the 64 read later could
  // simply be the one that was entered.
  EXPECT_EQ(TBasicObjOptions::getSEContourLowResMinPixels(), 40);
  {
    TKyRegistry reg(path);
    ASSERT_TRUE(reg.Load().Ok);
    TBasicObjOptions::ClassInfo().LoadFromRegistry(reg);
  }
  EXPECT_EQ(TBasicObjOptions::getSEContourLowResMinPixels(), 64);
  EXPECT_FALSE(TBasicObjOptions::getContourUseGPUAcceleration());
  std::filesystem::remove(path);
}

// ---- Case information ----

TEST_F(AnalysisToolOptionsTest, CaseInfoFontsTintAndKeyFields) {
  std::string m;
  // Fonts come from the list the front end gives.
  SetSystemFontList({"Arial", "MS Sans Serif"}, "DejaVu Sans");
  TKyCaseInfoOptions info;
  // With a font list in place only its fonts are accepted, and the match ignores case, as "arial"
  // shows.
  EXPECT_FALSE(info.PutData(795, "Comic"));
  EXPECT_EQ(NewestMessage(), "Unknown font name");
  EXPECT_TRUE(info.PutData(795, "arial"));
  // The factory font is chosen from the list in steps: "Tahoma" if it is there, otherwise "MS Sans
  // Serif", otherwise the front end's own font. The three lists in this test hit the second, the
  // third and the first step in turn.
  TKyCaseInfoOptions::ClassInfo().initFieldsFromFactory();
  EXPECT_EQ(TKyCaseInfoOptions::getFontName(), "MS Sans Serif");
  SetSystemFontList({"Arial"}, "DejaVu Sans");
  TKyCaseInfoOptions::ClassInfo().initFieldsFromFactory();
  EXPECT_EQ(TKyCaseInfoOptions::getFontName(), "DejaVu Sans");
  SetSystemFontList({"Tahoma"}, "DejaVu Sans");
  TKyCaseInfoOptions::ClassInfo().initFieldsFromFactory();
  EXPECT_EQ(TKyCaseInfoOptions::getFontName(), "Tahoma");

  // The row tint follows the background.
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoBackgroundColor(0, m));
  // A black background gets a lighter tint and a white one a darker tint, so the rows stand out in
  // both cases. The setter must update the tint itself, as nothing else is called in between. The
  // dark scheme's constant holds the same 0x333333.
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoRowTintColor(), 0x333333);
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoBackgroundColor(0xFFFFFF, m));
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoRowTintColor(), 0xE6E6E6);
  EXPECT_EQ(KyCaseInfoDarkScheme.CaseInfoRowTintColor, 0x333333);

  // The key-field choice is what the auxiliary writers use.
  ASSERT_TRUE(info.PutData(1791, "label"));
  // The field's text and the shared number must move together: Primary is 0, Secondary 1 and Label
  // 2.
  EXPECT_EQ(GetSubDataKeyIdentifier(), 2);
  ASSERT_TRUE(info.PutData(1791, "Secondary"));
  EXPECT_EQ(GetSubDataKeyIdentifier(), 1);

  // A format that grids may not use is put right by the getter.
  EXPECT_FALSE(TKyCaseInfoOptions::setCaseInfoAuxDataFormat(3, m));
  EXPECT_EQ(m, "Default auxiliary file save format can not be changed to CSVNoHeader");

  // Colour flags: the twelve colours, not the row height.
  EXPECT_TRUE(info.GetFieldFlag(877, 0));
  EXPECT_TRUE(info.GetFieldFlag(797, 0));
  EXPECT_FALSE(info.GetFieldFlag(619, 0));
  EXPECT_EQ(FontStylesToText(KyFontBold | KyFontStrikeOut), "BOLD STRIKEOUT");
  // The style words are found inside longer words and in any order, while FontStylesToText writes
  // them in a fixed order, which is why "italic bold" reads back as "BOLD ITALIC" in PutDataTable.
  EXPECT_EQ(TextToFontStyles("underlined boldly"), KyFontBold | KyFontUnderline);
}

// ---- Offered fields and application objects ----

TEST_F(AnalysisToolOptionsTest, OfferedFieldsAndApplicationObjects) {
  struct Count {
    const TApplicationOptionsClass* Cls;
    int Fields;  // offered (field, location) pairs, Selected included
  };
  // The sums keep groups of fields apart, so a difference is easier to place; for PV they add up
  // to 71. A field or location added to a class must be added to its sum as well.
  const Count counts[] = {
      {&TPVOptions::ClassInfo(), 49 + 1 + 1 + 9 + 5 + 5 + 1},
      {&TQVOptions::ClassInfo(), 18 + 9 + 1},
      {&TCTGOptions::ClassInfo(), 49 + 3 + 8 + 1 + 1 + 1},  // the last: the workers (Thread)
      {&TCtgAutoInsertOptions::ClassInfo(), 13 + 2 + 3 + 2 + 2 + 1},
      {&TFaultOptions::ClassInfo(), 7 + 1},
      {&TATCOptions::ClassInfo(), 23 + 2 + 1},
      {&TPTDFOptions::ClassInfo(), 1 + 1},
      {&TTLROptions::ClassInfo(), 4 + 1},
      {&TBasicObjOptions::ClassInfo(), 5 + 1},
      {&TKyCaseInfoOptions::ClassInfo(), 26 + 1},
      {&TMessLogOptions::ClassInfo(), 7 + 1},
  };
  for (const Count& c : counts) {
    // A new list for every class, so that each count covers that class alone.
    TSGFieldList fields;
    AddAllAvailableFields(*c.Cls, fields);
    EXPECT_EQ(fields.Count(), c.Fields) << c.Cls->objectName();
  }
  // PV fields answered but not offered.
  int highest = 0;
  // An empty caption means that the field is not offered for choosing. It can still be read, as
  // the next line shows, and PutDataTable also enters it.
  EXPECT_TRUE(TPVOptions::ClassInfo().SGGetFieldAvail(851, 0, highest, nullptr).empty());
  EXPECT_EQ(Text(TPVOptions(), 851), "7");

  // Each sub-mode number must lead to exactly this class object, so addresses are compared. The
  // second table checks that the application list uses the same numbers for the objects it holds.
  const std::pair<int, const TApplicationOptionsClass*> registered[] = {
      {4, &TCTGOptions::ClassInfo()},   {5, &TPVOptions::ClassInfo()},
      {6, &TQVOptions::ClassInfo()},    {7, &TATCOptions::ClassInfo()},
      {13, &TKyCaseInfoOptions::ClassInfo()}, {16, &TPTDFOptions::ClassInfo()},
      {17, &TLODFOptions::ClassInfo()}, {18, &TTLROptions::ClassInfo()},
      {19, &TMessLogOptions::ClassInfo()}, {22, &TCtgAutoInsertOptions::ClassInfo()},
      {27, &TFaultOptions::ClassInfo()},
  };
  for (const auto& [subMode, cls] : registered) EXPECT_EQ(OptionClassRegistry(subMode), cls);
  TApplicationList list;
  const std::pair<int, const char*> types[] = {
      {4, "Ctg_Options"},     {5, "PVCurve_Options"}, {6, "QVCurve_Options"},
      {7, "ATC_Options"},     {13, "CaseInfo_Options"}, {16, "PTDF_Options"},
      {17, "LODF_Options"},   {18, "TLR_Options"},    {19, "MessLog_Options"},
      {22, "Ctg_AutoInsert_Options"}, {27, "Fault_Options"}};
  for (const auto& [subMode, name] : types)
    EXPECT_EQ(list.ApplicationForSubMode(subMode)->objectName(), name);
  // The contingency record keeps its file name out of files but offers it in grids.
  TSGFieldList fileFields;
  TContingencyApplication::ClassInfo().addFileFormatFields(fileFields);
  // A negative index means that the field is not in the list. Location 1 of the same field stays
  // in the file format, so the exclusion has to look at the location and not only at the field
  // number.
  EXPECT_LT(fileFields.IndexOfField(625, 0), 0);
  EXPECT_GE(fileFields.IndexOfField(625, 1), 0);
  EXPECT_FALSE(TCTGOptions::ClassInfo().SGGetFieldAvail(625, 0, highest, nullptr).empty());
  // The application object hands the blocks to its option object.
  auto* ctg = static_cast<TContingencyApplication*>(list.ApplicationForSubMode(4));
  // The same answer as the option object gave in SolutionOptionBlocks, now asked through the
  // application object. The ATC check after it repeats this for the memo.
  EXPECT_FALSE(ctg->AcceptsSubData(TTesSolutionApplication::ClassInfo()));
  auto* atc = list.ApplicationForSubMode(7);
  EXPECT_TRUE(atc->AcceptsSubData(ATCMemoClass()));
  // The three scenario name tables and the memo.
  EXPECT_EQ(atc->Class().GetSubDataClasses().size(), 4u);
}

}  // namespace analysis_tool_options_test
}  // namespace ky
