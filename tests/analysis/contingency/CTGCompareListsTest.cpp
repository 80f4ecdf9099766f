// Comparing two contingency lists: the dialog's starting choice and its check of the list
// files, the pairing of contingencies and violations, and the set-up with its loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGCompareLists.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_compare_lists_test {

constexpr std::string_view kSection = "CTGCompare";
// Stems of message keys. A piece is added to them: ":1" for a blank name, ":2" and ":3" for the
// text before and after the name of a file that is not there.
const std::string kComparisonKey = "KYS_Msg_NoComparisonlistfilehasbeenspecifiedComparisonList";
const std::string kControllingKey = "KYS_Msg_NoControllinglistfilehasbeenspecifiedControllingLi";

// Filled by position as element, kind, value, limit: {c_.l56, lv_kind::BranchMVA, 120, 100} is a
// value of 120 against a limit of 100. The element belongs to the case and is merely pointed at.
struct TViolSpec {
  TKyObject* element;
  std::uint8_t kind;
  float value, limit;
};

// A record of the set with the given violations in its own chain.
TCtgRec& AddRecord(TCTGSet& set, TPowerSystem& ps, const std::string& name, const std::vector<TViolSpec>& specs) {
  // The set owns the record, so the reference returned is good until the set is cleared or
  // destroyed. Neither the record's violation counts nor the set's total is updated here; the
  // tests that use this look at the chains alone.
  TCtgRec& r = *set.Add(std::make_unique<TCtgRec>(name, &ps));
  for (const TViolSpec& s : specs)
    new TLimitViol(&ps, s.element, nullptr, 1, s.kind, s.value, s.limit, r.ViolationChain.Tail());
  return r;
}

class CTGCompareListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folder, which TearDown deletes with its contents.
    dir_ = ky::test::TestFolder() /
           ("ky_ctg_compare_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    existing_ = (dir_ / "list.aux").string();
    // The check of the choice asks for an existing file, so one comment line will do as a
    // contingency list.
    std::ofstream(existing_) << "// list\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::u16string Msg(const std::string& key, const std::string& piece) {
    return GetMsgText(kSection, key + piece);
  }
  // Builds the expected text as three lines joined by CR LF: opening piece, file name, closing
  // piece.
  static std::u16string Missing(const std::string& key, const std::string& name) {
    return Msg(key, ":2") + u"\r\n" + UTF8ToWide(name) + u"\r\n" + Msg(key, ":3");
  }

  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
  std::filesystem::path dir_;
  std::string existing_;
};

TEST_F(CTGCompareListsTest, TheDialogStartsFromTheOpenListOnlyWhenThereIsOne) {
  for (const bool open : {true, false}) {
    const TCTGComparisonChoice choice = InitialComparisonChoice(open);
    EXPECT_EQ(choice.OpenListAvailable, open);
    EXPECT_EQ(choice.Controlling.FromOpenList, open);
    EXPECT_FALSE(choice.Comparison.FromOpenList);
    EXPECT_TRUE(choice.Controlling.FileName.empty() && choice.Comparison.FileName.empty());
    // Browsing is for a side that comes from a file. With an open list the controlling side starts
    // from it and has browsing off; the comparison side starts as a file with no name in both
    // rounds.
    EXPECT_EQ(ComparisonBrowseEnabled(choice.Controlling), !open);
    EXPECT_TRUE(ComparisonBrowseEnabled(choice.Comparison));
  }
}

TEST_F(CTGCompareListsTest, OKNeedsExistingListFilesComparisonFirst) {
  const std::string wrong = (dir_ / "none.aux").string();
  // Guards the table below. If the two stems gave the same text, or a "MSG::" text in place of a
  // real one, a case could match without showing which message was chosen. rfind from position 0
  // tests the start of the text alone.
  ASSERT_NE(Msg(kComparisonKey, ":1"), Msg(kControllingKey, ":1"));
  ASSERT_EQ(Msg(kComparisonKey, ":1").rfind(u"MSG::", 0), std::u16string::npos) << "texts are in the store";
  struct TCase {
    const char* what;
    TCTGListSource controlling, comparison;
    std::u16string expected;
  };
  // A source starts with whether it is the open list, then its file name. With true the blank name
  // is accepted; with false a name of spaces counts as blank. Each row gives controlling before
  // comparison, the reverse of the order in which the two are checked, as the row with both files
  // wrong shows.
  const std::vector<TCase> cases = {
      {"blank comparison name", {true, "", 0}, {false, "   ", 0}, Msg(kComparisonKey, ":1")},
      {"missing comparison file", {true, "", 0}, {false, wrong, 0}, Missing(kComparisonKey, wrong)},
      {"both files wrong: only the comparison's", {false, "", 0}, {false, wrong, 0}, Missing(kComparisonKey, wrong)},
      {"blank controlling name", {false, " ", 0}, {false, existing_, 0}, Msg(kControllingKey, ":1")},
      {"missing controlling file", {false, wrong, 0}, {true, "", 0}, Missing(kControllingKey, wrong)},
      {"a folder is no file", {true, "", 0}, {false, dir_.string(), 0}, Missing(kComparisonKey, dir_.string())},
      {"open list against a file", {true, "", 0}, {false, existing_, 0}, u""},
      {"two files", {false, existing_, 0}, {false, existing_, 0}, u""},
  };
  for (const TCase& t : cases) {
    TCTGComparisonChoice choice;
    choice.Controlling = t.controlling;
    choice.Comparison = t.comparison;
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(WideToUTF8(CheckComparisonChoice(choice)), WideToUTF8(t.expected)) << t.what;
  }
}

// Contingencies pair by the very same name; inside a pair each violation takes the first
// free one of the same kind on the same element.
TEST_F(CTGCompareListsTest, PairingByExactNameAndOnceByKindAndElement) {
  TPowerSystem& ps = c_.ps;
  TCTGSet& open = ps.CTGSet();
  // The values differ within a kind (120, 125, 128 against 115, 118) and take no part in the
  // pairing; they tell the violations apart for a reader of the test.
  TCtgRec& a = AddRecord(open, ps, "Line A",
                         {{c_.l56, lv_kind::BranchMVA, 120, 100},
                          {c_.l56, lv_kind::BranchMVA, 125, 100},
                          {c_.l56, lv_kind::BranchMVA, 128, 100},
                          {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F}});
  TCtgRec& b = AddRecord(open, ps, "line b", {{c_.l45, lv_kind::BranchMVA, 110, 100}});
  auto compared = std::make_unique<TCTGSet>(ps);
  TCtgRec& ca = AddRecord(*compared, ps, "Line A",
                          {{c_.l56, lv_kind::BranchAmp, 119, 100},
                           {c_.l56, lv_kind::BranchMVA, 115, 100},
                           {c_.l56, lv_kind::BranchMVA, 118, 100},
                           {c_.Bus(4), lv_kind::VoltLow, 0.92F, 0.95F},
                           {c_.Bus(5), lv_kind::VoltHigh, 1.1F, 1.05F}});
  AddRecord(*compared, ps, "LINE B", {{c_.l45, lv_kind::BranchMVA, 105, 100}});
  // The move hands over the set itself and not a copy, so ca still refers to a live record.
  ps.SetComparisonCTGSet(std::move(compared));
  open.LinkComparisonSet(*ps.GetComparisonCTGSet());

  EXPECT_EQ(a.CompareRecord, &ca);
  EXPECT_EQ(b.CompareRecord, nullptr) << "names differing only in case are not paired";
  EXPECT_EQ(b.ViolationChain.Head()->ComparePartner, nullptr);
  const std::vector<TLimitViol*> mine = a.ViolationChain.Items();
  const std::vector<TLimitViol*> theirs = ca.ViolationChain.Items();
  // Traced: the compared chain starts with a BranchAmp on the same line, which is another kind and
  // is passed over. So 120 pairs with 115 at index 1, 125 with 118 at index 2, and 128 finds both
  // taken. The low voltages at bus 4 pair at index 3.
  EXPECT_EQ(mine[0]->ComparePartner, theirs[1]);
  EXPECT_EQ(mine[1]->ComparePartner, theirs[2]) << "the second of a kind takes the second";
  EXPECT_EQ(mine[2]->ComparePartner, nullptr) << "no third one to pair with";
  EXPECT_EQ(mine[3]->ComparePartner, theirs[3]);
  EXPECT_EQ(theirs[1]->ComparePartner, mine[0]);
  // What is left unpaired on the comparison side is listed on the open record: the BranchAmp at
  // index 0 and the high voltage at bus 5.
  EXPECT_EQ(a.NewInComparison, (std::vector<TLimitViol*>{theirs[0], theirs[4]}));
  for (const TLimitViol* v : theirs) EXPECT_TRUE(v->FromCompareList());

  // Pairing again makes the same pairs, not further ones.
  open.LinkComparisonSet(*ps.GetComparisonCTGSet());
  EXPECT_EQ(a.ViolationChain.Items()[1]->ComparePartner, theirs[2]);
  EXPECT_EQ(a.NewInComparison.size(), 2U);

  // Clearing the open list leaves no comparison violation pointing at a freed partner.
  open.Clear();
  for (const TLimitViol* v : theirs) EXPECT_EQ(v->ComparePartner, nullptr);
}

// Replaces file reading by two counted loaders, so a test can tell which list was loaded and how
// often. Line A's value marks where a record came from: 120 is the list the test opened, 140 the
// controlling loader, 110 the comparison loader.
class CTGComparisonSetUpTest : public CTGCompareListsTest {
 protected:
  // A loader of the open list that replaces it by one record named after the file; fails
  // for "bad".
  TCTGOpenListLoader OpenLoader() {
    return [this](TPowerSystem& ps, const TCTGListSource& source, std::string& error) {
      ++openLoads_;
      // Fails before the clear, leaving the open list as it was.
      if (source.FileName == "bad") {
        error = "cannot read bad";
        return false;
      }
      ps.CTGSet().Clear();
      AddRecord(ps.CTGSet(), ps, "Line A", {{c_.l56, lv_kind::BranchMVA, 140, 100}});
      // A second record, named after the file and without violations, has no counterpart in the
      // comparison list and so shows the unpaired case.
      AddRecord(ps.CTGSet(), ps, source.FileName, {});
      return true;
    };
  }
  TCTGNewListLoader NewLoader() {
    // The new set is handed back unattached, and null means failure. The return type is spelled
    // out because nullptr and the unique_ptr would not deduce to one type.
    return [this](TPowerSystem& ps, const TCTGListSource& source, std::string& error) -> std::unique_ptr<TCTGSet> {
      ++newLoads_;
      if (source.FileName == "bad") {
        error = "cannot read bad";
        return nullptr;
      }
      auto set = std::make_unique<TCTGSet>(ps);
      AddRecord(*set, ps, "Line A", {{c_.l56, lv_kind::BranchMVA, 110, 100}});
      return set;
    };
  }
  static TCTGComparisonChoice Choice(TCTGListSource controlling, TCTGListSource comparison) {
    TCTGComparisonChoice choice;
    choice.OpenListAvailable = true;
    choice.Controlling = std::move(controlling);
    choice.Comparison = std::move(comparison);
    return choice;
  }
  TCtgRec& OpenRecord() {
    return AddRecord(c_.ps.CTGSet(), c_.ps, "Line A", {{c_.l56, lv_kind::BranchMVA, 120, 100}});
  }

  int openLoads_ = 0, newLoads_ = 0;
};

TEST_F(CTGComparisonSetUpTest, AFailedComparisonLoadKeepsTheOpenListAndTheComparisonSet) {
  TCtgRec& a = OpenRecord();
  // Gives the case a comparison set already paired with the open list, so there is an earlier
  // state that a failed set-up could disturb.
  c_.ps.KeepContingencyComparisonCopy();
  const TCTGSet* before = c_.ps.GetComparisonCTGSet();
  std::string error;
  EXPECT_FALSE(SetUpContingencyComparison(c_.ps, Choice({true, "", 0}, {false, "bad", 0}), OpenLoader(),
                                          NewLoader(), error));
  EXPECT_EQ(error, "cannot read bad");
  ASSERT_EQ(c_.ps.CTGSet().Count(), 1);
  EXPECT_EQ(c_.ps.CTGSet().Get(0), &a);
  EXPECT_EQ(a.ViolationChain.Count(), 1);
  EXPECT_EQ(c_.ps.GetComparisonCTGSet(), before);
  EXPECT_EQ(a.CompareRecord, before->Get(0)) << "the earlier pairing stays";

  // A failing controlling load stops before the comparison file is read.
  EXPECT_FALSE(SetUpContingencyComparison(c_.ps, Choice({false, "bad", 0}, {false, "good", 0}), OpenLoader(),
                                          NewLoader(), error));
  // The one load is that of the first set-up; the second ended at its controlling file.
  EXPECT_EQ(newLoads_, 1);
  EXPECT_EQ(c_.ps.GetComparisonCTGSet(), before);
}

TEST_F(CTGComparisonSetUpTest, TheLoadedListsArePairedWithTheOpenList) {
  // A comparison file against the open list.
  TCtgRec& a = OpenRecord();
  std::string error;
  ASSERT_TRUE(SetUpContingencyComparison(c_.ps, Choice({true, "", 0}, {false, "good", 0}), OpenLoader(),
                                         NewLoader(), error))
      << error;
  EXPECT_EQ(openLoads_, 0);
  ASSERT_NE(c_.ps.GetComparisonCTGSet(), nullptr);
  EXPECT_EQ(c_.ps.CTGSet().Get(0), &a);
  EXPECT_EQ(a.CompareRecord, c_.ps.GetComparisonCTGSet()->Get(0));
  EXPECT_DOUBLE_EQ(a.ViolationChain.Head()->ComparePartner->GetValue(), 110);

  // The open list as the comparison: it is kept as a copy, the controlling file replaces it
  // and is paired with the copy.
  ASSERT_TRUE(SetUpContingencyComparison(c_.ps, Choice({false, "after", 0}, {true, "", 0}), OpenLoader(),
                                         NewLoader(), error))
      << error;
  EXPECT_EQ(openLoads_, 1);
  // Fetched again after the second set-up, which replaced the comparison set of the first. The 120
  // shows it is the former open list and not the 110 loaded before.
  const TCTGSet& kept = *c_.ps.GetComparisonCTGSet();
  ASSERT_EQ(kept.Count(), 1);
  EXPECT_DOUBLE_EQ(kept.Get(0)->ViolationChain.Head()->GetValue(), 120);
  ASSERT_EQ(c_.ps.CTGSet().Count(), 2);
  const TCtgRec& now = *c_.ps.CTGSet().Get(0);
  EXPECT_EQ(now.CompareRecord, kept.Get(0));
  EXPECT_EQ(now.ViolationChain.Head()->ComparePartner, kept.Get(0)->ViolationChain.Head());
  EXPECT_EQ(c_.ps.CTGSet().Get(1)->CompareRecord, nullptr);
}

}  // namespace ctg_compare_lists_test
}  // namespace ky
