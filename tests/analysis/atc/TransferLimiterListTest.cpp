// The transfer limiter list's rules (order, caps per list, contingency and element, the MW
// cut-off), the gathering insert position of the linear calculation, the most limiting
// limiter, element texts and the limiter's text line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/atc/ATCTestCases.h"
#include "analysis/atc/LinearTransferLimiters.h"
#include "analysis/atc/TransferLimiter.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace transfer_limiter_list_test {

// Runs the transfer limiter list against a ring case and checks the results as text, positions and
// pointers. The fixture caches the ring's branches and two contingencies, so a test can name an
// element or an outage by a small index and an amount in MW. The table tests build a new list or
// vector for each row, feed it in a fixed order and compare what comes out, because arrival order
// decides ties. The members are public because the row lambdas and a free function use them from
// outside the class.
class LimiterListTest : public ::testing::Test {
 public:
  void SetUp() override {
    atc_test_cases::AddRingCase(ps_, 26);
    branches_ = atc_test_cases::Branches(ps_);
    // Index 0 is X and index 1 is Y in the calls below. The set takes over the records and the
    // fixture keeps plain pointers to them.
    for (const char* name : {"X", "Y"}) ctgs_.push_back(ps_.CTGSet().Add(std::make_unique<TCtgRec>(name, &ps_)));
  }
  // The index is not checked and the vector is not refreshed after a deletion, so E(i) must not be
  // used again once that branch has been deleted from the case. E(i) joins buses i + 1 and i + 2,
  // as E(4) is "BRANCH 5 6 1".
  TTRLine* E(int i) { return branches_[static_cast<std::size_t>(i)]; }
  // Element i, contingency c (-1 the base case), at MW.
  TTransferLimiter* Add(TTransferLimiterList& list, int i, int c, double mw) {
    TTransferLimiterValues v;
    // Limits are held per unit of the system base: on a base of 100, 10 MW is stored as 0.1.
    v.TransLim = mw / GetSBase();
    return list.Add(E(i), c < 0 ? nullptr : ctgs_[static_cast<std::size_t>(c)], v);
  }
  // "e<element>@<MW>" of every limiter in list order.
  std::string Contents(const TTransferLimiterList& list) {
    std::string out;
    for (int k = 0; k < list.Count(); ++k) {
      const TTransferLimiter* l = list.Items(k);
      // The search has no end test, so this works only for lists whose elements all come from
      // branches_.
      int index = 0;
      while (E(index) != l->GetElement()) ++index;
      if (!out.empty()) out += ' ';
      // Rounding matters here: a per-unit limit times the base can come out just under the whole
      // MW, and a plain cast would then print one less.
      out += "e" + std::to_string(index) + "@" + std::to_string(static_cast<int>(std::lround(l->GetTransLim() * GetSBase())));
    }
    return out;
  }

  TOPFSystem ps_{"Limiters"};
  std::vector<TTRLine*> branches_;
  std::vector<TCtgRec*> ctgs_;
};

// One case of the adding rules: the caps for a new list, the adds to run on it, and the contents
// expected afterwards in the format of Contents. MaxMW is in MW, unlike the stored limits.
struct TAddRow {
  const char* Name;
  int MaxLimiters, MaxPerContingency, MaxPerElement;
  double MaxMW;
  std::function<void(LimiterListTest&, TTransferLimiterList&)> Adds;
  std::string Expected;
};

// Twenty base-case limiters of different elements at 1..20 MW.
void Twenty(LimiterListTest& t, TTransferLimiterList& list);

TEST_F(LimiterListTest, AddKeepsTheListsRules) {
  const TAddRow rows[] = {
      {"EqualLimitsKeepTheirArrival", 20, 5, 5, 99999,
       [](LimiterListTest& t, TTransferLimiterList& l) {
         // The element numbers are out of order on purpose, so a tie broken by element instead of
         // arrival would show up as e1 before e3.
         for (int i : {3, 1, 2}) t.Add(l, i, -1, 10);
         t.Add(l, 4, 0, 10);
         t.Add(l, 0, 1, 5);
       },
       "e0@5 e3@10 e1@10 e2@10 e4@10"},
      {"FullListTakesABetterLimiterInPlaceOfItsLast", 20, 100, 100, 99999,
       [](LimiterListTest& t, TTransferLimiterList& l) {
         Twenty(t, l);
         // 5 MW goes in behind e4@5 and pushes out e19@20, which leaves e18@19 last. The 30 MW
         // that follows is worse than that last entry and is refused, so the count stays 20.
         t.Add(l, 20, -1, 5);
         t.Add(l, 21, -1, 30);
       },
       "e0@1 e1@2 e2@3 e3@4 e4@5 e20@5 e5@6 e6@7 e7@8 e8@9 e9@10 e10@11 e11@12 e12@13 e13@14 e14@15 e15@16 e16@17 "
       "e17@18 e18@19"},
      {"FiveOfAContingencyKeepTheBestFive", 20, 5, 5, 99999,
       [](LimiterListTest& t, TTransferLimiterList& l) {
         // Contingency X gets 10 to 50 MW, which fills its cap of 5. The base-case 45 does not
         // count against X. Then 35 displaces X's worst, e4@50, and 60 is refused.
         for (int i = 0; i < 5; ++i) t.Add(l, i, 0, 10 * (i + 1));
         t.Add(l, 9, -1, 45);
         t.Add(l, 5, 0, 35);
         t.Add(l, 6, 0, 60);
       },
       "e0@10 e1@20 e2@30 e5@35 e3@40 e9@45"},
      {"FiveOfAnElementKeepTheBestFive", 20, 5, 5, 99999,
       [](LimiterListTest& t, TTransferLimiterList& l) {
         // The contingencies run base, X, base, Y, base, so none reaches its own cap of 5 and only
         // the element cap is tested. The 5 MW then displaces the 50, and 70 is refused.
         for (int c = 0; c < 5; ++c) t.Add(l, 7, c % 2 == 0 ? -1 : c % 4 == 1 ? 0 : 1, 10 * (c + 1));
         t.Add(l, 7, 1, 5);
         t.Add(l, 7, 0, 70);
       },
       "e7@5 e7@10 e7@20 e7@30 e7@40"},
      {"TheFirstLimiterStaysAboveTheCutOffUntilABetterOneComes", 20, 5, 5, 50,
       [](LimiterListTest& t, TTransferLimiterList& l) {
         // With a cut-off of 50, 80 is kept because the list is empty, 90 is refused as worse, and
         // 60 takes the place of 80 although it is above the cut-off too.
         t.Add(l, 0, -1, 80);
         t.Add(l, 1, -1, 90);
         t.Add(l, 2, -1, 60);
       },
       "e2@60"},
      {"ALimiterBelowTheCutOffReplacesOneAbove", 20, 5, 5, 50,
       [](LimiterListTest& t, TTransferLimiterList& l) {
         // Once 10 has replaced 80, the list holds a limiter below the cut-off, so 70 is refused
         // while 40 is added normally.
         t.Add(l, 0, -1, 80);
         t.Add(l, 1, -1, 10);
         t.Add(l, 2, -1, 70);
         t.Add(l, 3, -1, 40);
       },
       "e1@10 e3@40"},
  };
  for (const TAddRow& row : rows) {
    TTransferLimiterList list(&ps_, row.MaxLimiters, row.MaxPerContingency, row.MaxPerElement, row.MaxMW);
    row.Adds(*this, list);
    EXPECT_EQ(Contents(list), row.Expected) << row.Name;
  }
}

void Twenty(LimiterListTest& t, TTransferLimiterList& list) {
  for (int i = 0; i < 20; ++i) t.Add(list, i, -1, i + 1);
}

// One case of the position search. Amounts must be ascending, and entry k belongs to element k in
// the base case; Expected is the index at which the new limiter would go.
struct TPositionRow {
  const char* Name;
  std::vector<double> Amounts;
  bool DuplicateCheck;
  double Amount;
  int Expected;
  bool Found;
};

// The gathering lists of the linear calculation: ties go after equal entries in short
// lists, before the equal entry the bisection hits in long ones (or with the duplicate
// check, which also reports the same element and contingency among the equal ones).
TEST_F(LimiterListTest, InsertPositionOfTheGatheringLists) {
  std::vector<double> long23;
  // Gives 23 entries with the three 10s at indexes 10 to 12. The middle of indexes 0 to 22 is 11,
  // already a 10, which is why the long tie expects 11 rather than 13.
  for (int v = 0; v <= 20; ++v) {
    long23.push_back(v);
    if (v == 10) long23.insert(long23.end(), {10, 10});
  }
  std::vector<double> twenty;
  // Ends in two 19s at indexes 18 and 19, so a tie at exactly twenty entries still counts as a
  // short list and answers 20.
  for (int v = 1; v <= 20; ++v) twenty.push_back(v == 20 ? 19 : v);
  const TPositionRow rows[] = {
      {"Empty", {}, false, 3, 0, false},
      {"ShortTieGoesAfter", {1, 2, 2, 2, 3}, false, 2, 4, false},
      {"TwentyTieGoesAfter", twenty, false, 19, 20, false},
      {"ShortBelowAll", {1, 2}, false, 0.5, 0, false},
      {"LongTieGoesBeforeTheHit", long23, false, 10, 11, false},
      {"LongEqualToLast", long23, false, 20, 22, false},
      {"LongEqualToFirst", long23, false, 0, 0, false},
      {"LongAboveAll", long23, false, 25, 23, false},
      {"LongBetween", long23, false, 4.5, 5, false},
      {"DuplicateCheckFindsTheTwin", {1, 2, 2, 2, 3}, true, 2, 2, true},
  };
  for (const TPositionRow& row : rows) {
    // The limiters are built directly, without a list, so no cap or cut-off can change the row's
    // amounts. This vector owns them, while the search gets the plain pointers.
    std::vector<std::unique_ptr<TTransferLimiter>> owned;
    std::vector<TTransferLimiter*> sorted;
    for (std::size_t k = 0; k < row.Amounts.size(); ++k) {
      TTransferLimiterValues v;
      v.TransLim = row.Amounts[k];
      owned.push_back(std::make_unique<TTransferLimiter>(TTransferLimiterKind::Branch, E(static_cast<int>(k)), nullptr, v, nullptr));
      sorted.push_back(owned.back().get());
    }
    // The twin: element 3 of the short list, base case.
    int foundIndex = -1;
    bool found = false;
    // Every row asks for element 3 in the base case. "ShortTieGoesAfter" therefore holds the same
    // twin as the last row, but without the duplicate check it must not be reported.
    EXPECT_EQ(TransferLimiterInsertPosition(sorted, E(3), nullptr, row.DuplicateCheck, row.Amount, foundIndex, found),
              row.Expected)
        << row.Name;
    EXPECT_EQ(found, row.Found) << row.Name;
    if (row.Found) {
      EXPECT_EQ(foundIndex, 3) << row.Name;
    }
  }
}

TEST_F(LimiterListTest, MostLimitingPrefersIteratedLimitersElseTheFirst) {
  TTransferLimiterList list(&ps_, 20, 5, 5, 99999);
  // An empty list answers with a null limiter, a very large limit and color -1, so callers can
  // compare limits without testing for emptiness first.
  EXPECT_EQ(list.MostLimiting(), nullptr);
  EXPECT_EQ(list.MostLimitingTransLim(), 100000000.0);
  std::int32_t color = 0;
  list.MostLimitingTransLimAndColor(color);
  EXPECT_EQ(color, -1);
  TTransferLimiter* first = Add(list, 0, -1, 10);
  TTransferLimiter* second = Add(list, 1, -1, 20);
  TTransferLimiter* third = Add(list, 2, -1, 30);
  // Changing a limit does not re-sort the list: third now has the lowest limit but keeps its
  // place, so first is still the answer until states are set.
  third->SetTransLim(0.01);
  EXPECT_EQ(list.MostLimiting(), first);
  second->SetState(KyATCStateFull);
  third->SetState(KyATCStateYes);
  EXPECT_EQ(list.MostLimiting(), third);
  EXPECT_FLOAT_EQ(static_cast<float>(list.MostLimitingTransLimAndColor(color)), 0.01F);
  EXPECT_EQ(color, 0x00FFFF);
  // Above a level: the first limiter whose limit exceeds it, then the following ones.
  first->SetTransLim(0.1);
  third->SetTransLim(0.3);
  TTransferLimiter* next = nullptr;
  // The limits are now 0.1, 0.2 and 0.3 in list order. The pointer is both input and output: null
  // starts at the top, and it comes back as the limiter found.
  EXPECT_FLOAT_EQ(static_cast<float>(list.NextTransLimAbove(next, 0.15)), 0.2F);
  EXPECT_EQ(next, second);
  // The search goes on from second, and 0.3 does not exceed 0.5. Failure shows as a null pointer
  // and a result one below the level asked for.
  EXPECT_DOUBLE_EQ(list.NextTransLimAbove(next, 0.5), 0.5 - 1);
  EXPECT_EQ(next, nullptr);
  EXPECT_EQ(list.LimitersAbove(5, true, 0.05).size(), 3U);
}

// For C and R texts the rest of the word also counts, since it separates base from full. An empty
// text reads as YES, while " c_fail_in_full", with its leading blank and small c, reads as NO.
TEST_F(LimiterListTest, StateTextsReadByTheirFirstCharacter) {
  TTransferLimiterValues v;
  TTransferLimiter l(TTransferLimiterKind::Branch, E(0), nullptr, v, nullptr);
  const std::pair<const char*, std::uint8_t> rows[] = {
      {"CTG_FAIL_IN_BASE", KyATCStateCtgFailInBase}, {" c_fail_in_full", KyATCStateNo},
      {"CTG_FAIL_IN_FULL", KyATCStateCtgFailInFull}, {"FULL", KyATCStateFull},
      {"Rbase", KyATCStateRampFailInBase},           {"RAMP_FAIL_IN_FULL", KyATCStateRampFailInFull},
      {"YES", KyATCStateYes},                        {"", KyATCStateYes},
      {"NO", KyATCStateNo}};
  for (const auto& [text, state] : rows) {
    l.SetStateFromText(text);
    EXPECT_EQ(l.GetState(), state) << text;
  }
  l.SetState(KyATCStateCtgFailInFull);
  EXPECT_EQ(l.GetStateText(), "CTG_FAIL_IN_FULL");
}

TEST_F(LimiterListTest, ElementTextsFindTheirElementsAgain) {
  // A second circuit beside E(0), so that a text without a circuit has two candidates; "BRANCH 1
  // 2" must still give E(0).
  auto* a = new TTRLine(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), "A", 1, KyBranchDeviceLine);
  a->SetX(0.2);
  ASSERT_TRUE(ps_.InsertBranch(a));
  auto* group = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Sellers", &ps_)));
  TNomogram* nomogram = ps_.AddNomogram(std::make_unique<TNomogram>("North_Gate", &ps_));
  for (const auto& [x, y] : {std::pair{0.0, 100.0}, {50.0, 80.0}, {100.0, 0.0}}) nomogram->AddBreakPoint(x, y);
  // The segments exist only after this call: three break points make two of them. Segment numbers
  // in texts start at 1, so "North_Gate_2" is index 1, and the name's own underscore must not be
  // taken for the separator.
  nomogram->BuildSegmentInterfaces();
  ASSERT_EQ(nomogram->SegmentInterfaces().size(), 2U);

  EXPECT_EQ(ParseLimitingElement(ps_, "BRANCH 1 2"), E(0));
  EXPECT_EQ(ParseLimitingElement(ps_, "branch 1 2 a"), a);
  EXPECT_EQ(ParseLimitingElement(ps_, "NOMOGRAM North_Gate_2"), nomogram->SegmentInterfaces()[1]);
  EXPECT_EQ(ParseLimitingElement(ps_, "NOMOGRAM North_Gate_x"), nullptr);
  EXPECT_EQ(ParseLimitingElement(ps_, "BUS 4x"), nullptr);
  EXPECT_EQ(ParseLimitingElement(ps_, "WIDGET 1"), nullptr);

  TTransferLimiterList list(&ps_, 20, 5, 5, 99999);
  // Nine base-case limiters go into a list with caps of 5, so the caps and the cut-off are
  // switched off for each Add to give a limiter.
  list.SetAcceptAll(true);
  TTransferLimiterValues v;
  // The order matters, because equal limits keep their arrival and the checks after the loop read
  // positions 2, 5 and 6.
  const std::vector<TKyObject*> elements{E(0), a, ps_.GetBusByNumber(7), ps_.GetAreaByNumber(2), group,
                                         nomogram->SegmentInterfaces()[1], &ATCPowerFlowMarker(),
                                         &ATCOscillatingMarker(), &ATCBaseCaseRampingMarker()};
  for (TKyObject* element : elements) {
    TTransferLimiter* l = list.Add(element, nullptr, v);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(ParseLimitingElement(ps_, l->GetElementText()), element) << l->GetElementText();
  }
  EXPECT_EQ(list.Items(2)->GetElementText(), "BUS 7");
  EXPECT_EQ(list.Items(5)->GetElementText(), "NOMOGRAM North_Gate_2");
  EXPECT_EQ(list.Items(6)->GetState(), KyATCStateYes);
}

TEST_F(LimiterListTest, TextLineRoundTripsQuotedNamesAndValues) {
  TCtgRec* odd = ps_.CTGSet().Add(std::make_unique<TCtgRec>("LINE \"7\" OUT", &ps_));
  TTransferLimiterList list(&ps_, 20, 5, 5, 99999);
  // On a base of 100 the line shows 1.2345 as 123.4500, 0.5 as 50.0000, -0.8 as -80.0000 and 1.1
  // as 110.0000, while 0.25 and 0.375 are written unscaled. The initial value 42.5 is also
  // unscaled, and is quoted.
  TTransferLimiterValues v{1.2345, 0.5, 0.25, 0.375, -0.8, 1.1};
  TTransferLimiter* l = list.Add(E(4), odd, v);
  ASSERT_NE(l, nullptr);
  l->SetTransLimLastIter(1.5);
  l->SetInitialValue(42.5);
  l->SetState(KyATCStateCtgFailInBase);
  const std::string line = TTransferLimiterList::LimiterLine(*l, ',', 0);
  EXPECT_EQ(line, "  \"BRANCH 5 6 1\",\"LINE \"\"7\"\" OUT\",123.4500,0.250000,0.375000,-80.0000,50.0000,150.0000,"
                  "\"42.5000\",CTG_FAIL_IN_BASE,110.0000");
  TTransferLimiterList read(&ps_, 20, 5, 5, 99999);
  std::string reason;
  TTransferLimiter* back = read.ReadLine(line, ',', false, &reason);
  ASSERT_NE(back, nullptr) << reason;
  EXPECT_EQ(back->GetContingency(), odd);
  EXPECT_EQ(back->GetElement(), E(4));
  // Writing the line again compares all the written fields at once, including those without a
  // check of their own.
  EXPECT_EQ(TTransferLimiterList::LimiterLine(*back, ',', 0), line);
  // A base-case limiter in a blank-delimited line; a contingency not in the case is made
  // only when asked.
  EXPECT_NE(read.ReadLine("\"BUS 3\" \"\" 10 0.1 0.1 5 1 10 \"\" YES", ' ', false, &reason), nullptr);
  EXPECT_EQ(read.ReadLine("\"BUS 3\" \"NEW ONE\" 10 0.1 0.1 5 1 10 \"\"", ' ', false, &reason), nullptr);
  // The name is given in small letters and comes back in capitals. The state may be left out at
  // the end of a line, but a line that stops after the fourth field is refused.
  TTransferLimiter* made = read.ReadLine("\"BUS 3\" \"new one\" 10 0.1 0.1 5 1 10 \"\"", ' ', true, &reason);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetContingencyName(), "NEW ONE");
  EXPECT_EQ(read.ReadLine("\"BUS 3\" \"\" 10 0.1", ' ', false, &reason), nullptr);
}

TEST_F(LimiterListTest, ListsDropWhatNamesADeletedObject) {
  TTransferLimiterList list(&ps_, 20, 5, 5, 99999);
  Add(list, 3, 0, 10);
  Add(list, 4, -1, 20);
  TATCExtraMonitorList monitors;
  monitors.FindOrAddFlowMonitor(E(3));
  monitors.FindOrAddFlowMonitor(E(5));
  // Another object goes: nothing changes.
  ASSERT_TRUE(ps_.DeleteObject(E(9)));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(monitors.Count(), 2);
  // The two lists react differently: the limiter list empties completely, losing the limiter of
  // E(4) as well, while the monitor list drops only the entry of E(3).
  ASSERT_TRUE(ps_.DeleteObject(E(3)));
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(monitors.Count(), 1);
  EXPECT_EQ(monitors.Items(0)->GetElement(), E(5));
  // A list cleared before stops following its objects.
  Add(list, 4, -1, 20);
  list.Clear();
  ASSERT_TRUE(ps_.DeleteObject(E(4)));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace transfer_limiter_list_test
}  // namespace ky
