#include "ui/ChooserModel.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace chooser_model_test {

// Distinct object references; the chooser never looks behind them.
TKyObject* Obj(int i) {
  return reinterpret_cast<TKyObject*>(static_cast<std::uintptr_t>(0x1000 + 16 * i));
}

using TItems = std::initializer_list<std::pair<const char16_t*, int>>;

TKyChooserModel ModelOf(std::initializer_list<const char16_t*> texts, bool sorted = true,
                        bool wide = false) {
  TKyChooserModel model(sorted, wide);
  int i = 0;
  for (const char16_t* text : texts) model.FirstList().Add(text, Obj(i++));
  model.ResetAfterRefill();
  return model;
}

std::vector<std::u16string> Texts(const TKyChooserStrings& list) {
  std::vector<std::u16string> texts;
  for (const TKyChooserItem& item : list.Items()) texts.push_back(item.Text);
  return texts;
}

// A sorted list orders without regard to case and keeps one row per text and object: two
// objects whose texts differ only in case can both be chosen; the same object under an equal
// text collapses. The wide family keeps every row; an unsorted list keeps the caller's order.
TEST(ChooserModelTest, SortedListsKeepOneRowPerTextAndObject) {
  TKyChooserStrings sorted(true);
  sorted.Add(u"beta", Obj(1));
  sorted.Add(u"Alpha", Obj(2));
  sorted.Add(u"BETA", Obj(3));
  sorted.Add(u"Beta", Obj(1));  // the same object again: nothing
  EXPECT_EQ(Texts(sorted), (std::vector<std::u16string>{u"Alpha", u"beta", u"BETA"}));
  EXPECT_EQ(sorted.Object(2), Obj(3));

  // The same through a bulk fill.
  TKyChooserStrings bulk(true);
  bulk.BeginUpdate();
  for (auto [text, i] : TItems{{u"beta", 1}, {u"Alpha", 2}, {u"BETA", 3}, {u"Beta", 1}})
    bulk.Add(text, Obj(i));
  bulk.EndUpdate();
  EXPECT_EQ(Texts(bulk), Texts(sorted));

  TKyChooserStrings wide(true, true);
  wide.Add(u"b", Obj(1));
  wide.Add(u"B", Obj(1));
  wide.Add(u"a", Obj(2));
  wide.Sort();
  EXPECT_EQ(Texts(wide), (std::vector<std::u16string>{u"a", u"b", u"B"}));

  TKyChooserStrings unsorted(false);
  for (const char16_t* t : {u"z", u"a", u"z"}) unsorted.Add(t, nullptr);
  EXPECT_EQ(Texts(unsorted), (std::vector<std::u16string>{u"z", u"a", u"z"}));
}

// Numbers within the texts sort by value, one at a time and in a bulk fill alike: the Find
// list of a grid sorted by number shows 1, 2, 10, not 1, 10, 2.
TEST(ChooserModelTest, NumbersWithinTextsSortByValue) {
  const std::vector<std::u16string> expected{u"1 (One)", u"2 (Two)", u"02 (Two)", u"10 (Ten)", u"Bus 2", u"Bus 10",
                                             u"Bus 10a"};
  TKyChooserStrings one(true), bulk(true);
  bulk.BeginUpdate();
  int i = 0;
  for (const char16_t* text : {u"Bus 10a", u"10 (Ten)", u"Bus 10", u"2 (Two)", u"Bus 2", u"1 (One)", u"02 (Two)"}) {
    one.Add(text, Obj(i));
    bulk.Add(text, Obj(i++));
  }
  bulk.EndUpdate();
  EXPECT_EQ(Texts(one), expected);
  EXPECT_EQ(Texts(bulk), expected);
}

TEST(ChooserModelTest, IncrementalSearchFallsBackToTheLongestMatchingBeginning) {
  TKyChooserModel model = ModelOf({u"Anton", u"Avon", u"Berg", u"ABCDEFGHIJKLMNOPQRA",
                                   u"ABCDEFGHIJKLMNOPQRST", u"bus 7"});
  // Sorted: ABCDEFGHIJKLMNOPQRA, ABCDEFGHIJKLMNOPQRST, Anton, Avon, Berg, bus 7.
  const struct {
    const char16_t* Typed;
    const char16_t* Current;
  } cases[] = {
      {u"av", u"Avon"},
      {u"az", u"ABCDEFGHIJKLMNOPQRA"},  // no AZ: the first row starting with A
      {u"ab", u"ABCDEFGHIJKLMNOPQRA"},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXY", u"ABCDEFGHIJKLMNOPQRST"},  // 25 letters: 19 match
      {u"ABCDEFGHIJKLMNOPQRXXXXXXX", u"ABCDEFGHIJKLMNOPQRA"},   // only 18 match
      {u"b?s", u"bus 7"},
      {u"*on", u"Anton"},  // a typed star: matched as typed
  };
  for (const auto& c : cases) {
    model.SetCurrentRow(2);
    EXPECT_TRUE(model.IncrementalSearch(c.Typed)) << WideToUTF8(c.Typed);
    EXPECT_EQ(model.FirstList().Text(model.CurrentRow()), c.Current) << WideToUTF8(c.Typed);
  }
  model.SetCurrentRow(3);
  EXPECT_FALSE(model.IncrementalSearch(u"xyz"));
  EXPECT_FALSE(model.IncrementalSearch(u""));
  EXPECT_EQ(model.CurrentRow(), 3);
}

TEST(ChooserModelTest, SearchNextWrapsAndFindsTheCurrentRowLast) {
  TKyChooserModel model = ModelOf({u"Bus 1", u"Gen 1", u"Bus 2", u"Load"});  // Bus 1, Bus 2, Gen 1, Load
  model.SetCurrentRow(1);
  EXPECT_TRUE(model.SearchNext(u" bus "));  // pattern BUS*
  EXPECT_EQ(model.CurrentRow(), 0);         // wrapped round
  EXPECT_TRUE(model.SearchNext(u"bus"));
  EXPECT_EQ(model.CurrentRow(), 1);
  model.SetCurrentRow(2);
  EXPECT_EQ(model.FindNext(u"gen"), 2);  // the only match is the current row: found last
  EXPECT_EQ(model.FindNext(u"*1"), 0);   // a leading star: used as it is
  EXPECT_EQ(model.FindNext(u"?oad"), 3);
  EXPECT_EQ(model.FindNext(u"oad"), -1);
  EXPECT_FALSE(model.SearchNext(u"Zone"));
  EXPECT_EQ(model.CurrentRow(), 2);
  TKyChooserModel empty(true);
  EXPECT_EQ(empty.FindNext(u"x"), -1);
  EXPECT_EQ(empty.GetSelectedObject(false), nullptr);
  EXPECT_EQ(empty.GetSelectedText(false), "");
  EXPECT_EQ(empty.GetItemText(5), "");
}

// A bare number finds the rows that show it as a number of their own, as the keys of a
// case's records show numbers ("Bus '69'"), when no row begins with it; a row that begins with
// it wins, and other texts keep matching as beginnings.
TEST(ChooserModelTest, ABareNumberFindsTheRowsThatHoldItWhole) {
  TKyChooserModel model =
      ModelOf({u"Bus '1'", u"Bus '69'", u"Bus '169'", u"Bus '690'", u"Gen '69' '1'"}, false);
  struct TCase {
    const char16_t* Typed;
    int From;
    int Next;
    std::vector<int> All;
  } cases[] = {
      {u"69", 0, 1, {1, 4}},     // not 169 nor 690
      {u" 69 ", 1, 4, {1, 4}},   // trimmed; the next one after the current row
      {u"*69*", 0, 1, {1, 2, 3, 4}},
      {u"1", 2, 4, {0, 4}},      // "Gen '69' '1'" holds 1 whole too
      {u"7", 0, -1, {}},
      {u"us", 0, -1, {}},        // a text is still a beginning
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(WideToUTF8(c.Typed));
    model.SetCurrentRow(c.From);
    EXPECT_EQ(model.FindNext(c.Typed), c.Next);
    std::vector<int> rows = model.SearchAll(c.Typed).Rows;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.All);
  }
  // A row that begins with the number is found as a beginning.
  TKyChooserModel numbered = ModelOf({u"690 North", u"Bus '69'"}, false);
  EXPECT_EQ(numbered.FindNext(u"69"), 0);
}

TEST(ChooserModelTest, SearchAllCollectsSortedMatchesAndAppliesTheChoice) {
  test::TQueuedAnswerSink sink;
  const IKyMessageSink* previous = SetKyMessageSink(&sink);
  TKyChooserModel model(false);  // an unsorted list: the matches are sorted all the same
  for (auto [text, i] : TItems{{u"gen b", 0}, {u"bus", 1}, {u"Gen a", 2}, {u"gen A", 3}})
    model.FirstList().Add(text, Obj(i));
  model.ResetAfterRefill();

  EXPECT_TRUE(model.SearchAll(u"  ").Matches.empty());
  const TKyChooserSearchAll star = model.SearchAll(u"*");
  EXPECT_EQ(star.ExplanationKey, "KYS_BMC_chooseOneYouLike");
  EXPECT_EQ(star.Matches.size(), 4U);
  const TKyChooserSearchAll gens = model.SearchAll(u"gen");
  EXPECT_EQ(gens.ExplanationKey, "KYS_BMC_TheseContainStrings");
  ASSERT_EQ(gens.Rows, (std::vector<int>{2, 3, 0}));  // Gen a, gen A (row order), gen b

  // Single selection: the chosen match becomes current.
  EXPECT_TRUE(model.ApplySearchAllChoice(gens, {1}, "ChooseBaseObject"));
  EXPECT_EQ(model.CurrentRow(), 3);
  EXPECT_FALSE(model.ApplySearchAllChoice(gens, {}, "ChooseBaseObject"));

  // Multiple selection with rows already selected: No to "append" replaces them.
  model.SetMultiSelect(true);
  model.ApplyRowSelection(1, false, false);
  sink.answers = {KyResultNo};
  EXPECT_TRUE(model.ApplySearchAllChoice(gens, {0, 2}, "ChooseBaseObject"));
  EXPECT_EQ(sink.boxes.size(), 1U);
  EXPECT_EQ(model.GetSelectedObjects(), (std::vector<TKyObject*>{Obj(0), Obj(2)}));
  EXPECT_EQ(model.CurrentRow(), 0);
  sink.answers = {KyResultYes};
  model.ApplySearchAllChoice(gens, {1}, "ChooseBaseObject");
  EXPECT_EQ(model.GetSelectionCount(), 3);
  SetKyMessageSink(const_cast<IKyMessageSink*>(previous));
}

// Clicks with Shift and Ctrl, dragging, and the keys of the list in multiple selection.
TEST(ChooserModelTest, MultipleSelectionWithShiftCtrlAndDrag) {
  TKyChooserModel model = ModelOf({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
  model.SetMultiSelect(true);
  auto selected = [&model] { return model.Selection().ToText(); };
  const struct {
    int Row;
    bool Shift, Ctrl;
    const char* Selection;
  } clicks[] = {
      {2, false, false, "2"},    // plain click: only that row, the anchor
      {5, true, false, "2-5"},   // Shift: anchor to row
      {7, false, true, "2-5,7"}, // Ctrl: toggled in
      {3, false, true, "2,4-5,7"},  // Ctrl on a selected row: toggled out, the new anchor
      {6, true, true, "2,7"},       // Ctrl+Shift from an unselected anchor: range removed
      {1, false, false, "1"},
  };
  for (const auto& c : clicks) {
    model.ApplyRowSelection(c.Row, c.Shift, c.Ctrl);
    EXPECT_EQ(selected(), c.Selection) << c.Row;
  }
  // Dragging from a row reshapes the range from the anchor; the release keeps it.
  model.MouseDown(4, false, true);
  EXPECT_EQ(selected(), "1,4");
  EXPECT_TRUE(model.MouseMove(6));
  EXPECT_EQ(selected(), "1,4-6");
  EXPECT_TRUE(model.MouseMove(5));
  EXPECT_EQ(selected(), "1,4-5");
  model.MouseUp();
  EXPECT_FALSE(model.MouseMove(7));
  EXPECT_EQ(model.GetSelectedTexts(), (std::vector<std::u16string>{u"b", u"e", u"f"}));

  // Keys: Down moves and selects only the new row; Shift+Down extends from the anchor.
  model.SetVisibleRows(3);
  model.SetCurrentRow(0);
  model.ApplyRowSelection(0, false, false);
  EXPECT_EQ(model.HandleKey(TKyChooserKey::Down, false, false), TKyChooserKeyAction::Moved);
  EXPECT_EQ(selected(), "1");
  model.HandleKey(TKyChooserKey::Down, true, false);
  EXPECT_EQ(selected(), "1-2");
  model.HandleKey(TKyChooserKey::PageDown, false, false);
  EXPECT_EQ(model.CurrentRow(), 5);
  model.HandleKey(TKyChooserKey::End, false, true);
  EXPECT_EQ(model.CurrentRow(), 7);
  EXPECT_EQ(model.HandleKey(TKyChooserKey::Home, false, false), TKyChooserKeyAction::None);
  EXPECT_EQ(model.HandleKey(TKyChooserKey::Enter, false, false), TKyChooserKeyAction::SearchNext);
  model.SelectAll();
  EXPECT_EQ(selected(), "0-7");
  model.ClearAll();
  EXPECT_FALSE(model.HasSelection());
  model.SetSelectedObjects({Obj(3), nullptr, Obj(1)});
  EXPECT_EQ(selected(), "1,3");
}

TEST(ChooserModelTest, SortChoiceCyclesAndIsKept) {
  const struct {
    int From;
    bool LabelOffered;
    int To;
  } cases[] = {{KySortByNumber, true, KySortByName},   {KySortByName, true, KySortByLabel},
               {KySortByLabel, true, KySortByNumber},  {KySortByName, false, KySortByNumber},
               {KySortByNumber, false, KySortByName}};
  for (const auto& c : cases) EXPECT_EQ(NextChooserSortChoice(c.From, c.LabelOffered), c.To);

  TKyRegistry registry;
  LoadChooserSortChoice(registry);
  EXPECT_EQ(ChooserDisplaySettings().SortChoice, KySortByNumber);  // missing: Number
  ChooserDisplaySettings().SortChoice = KySortByLabel;
  SaveChooserSortChoice(registry);
  ChooserDisplaySettings().SortChoice = KySortByNumber;
  LoadChooserSortChoice(registry);
  EXPECT_EQ(ChooserDisplaySettings().SortChoice, KySortByLabel);
  registry.WriteInteger(TKyRegistry::JoinKey(KyRegistryRootKey, "Environment"), "ChooserNameNum", 9);
  LoadChooserSortChoice(registry);
  EXPECT_EQ(ChooserDisplaySettings().SortChoice, KySortByNumber);
}

TEST(ChooserModelTest, SavedListIsUtf16WithByteOrderMarkAndCrLf) {
  TKyChooserModel model = ModelOf({u"B\u00e9", u"A"});
  EXPECT_EQ(model.FirstListFileBytes(),
            std::string("\xFF\xFE" "A\0\r\0\n\0" "B\0\xE9\0\r\0\n\0", 16));
  EXPECT_EQ(model.FirstListClipboardText(), u"A\r\nB\u00e9");
  const std::string file = test::UniqueTempPath("chooser_list.txt").string();
  std::string error;
  ASSERT_TRUE(model.SaveFirstListToFile(file, error)) << error;
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), model.FirstListFileBytes());
  std::filesystem::remove(file);
}

// The wide family upper-cases every letter, searches on each change like Search Next, and
// keeps texts that differ only in case.
TEST(ChooserModelTest, WideChoosersSearchEveryScript) {
  TKyChooserModel model = ModelOf({u"\u03b1\u03b2\u03b3", u"\u0436\u0443\u043a", u"Abc", u"abc"},
                                  true, true);
  model.FirstList().Sort();
  ASSERT_EQ(model.FirstList().Count(), 4);
  EXPECT_TRUE(model.IncrementalSearch(u"\u0416"));  // upper-case Zhe finds the lower-case word
  EXPECT_EQ(model.FirstList().Text(model.CurrentRow()), u"\u0436\u0443\u043a");
  EXPECT_EQ(model.FindNext(u"\u0391\u0392"), 2);  // Greek capitals
  model.SetCurrentRow(0);
  EXPECT_TRUE(model.IncrementalSearch(u"abc"));  // starts after the current row
  EXPECT_EQ(model.CurrentRow(), 1);
  EXPECT_FALSE(model.IncrementalSearch(u"zz"));
  EXPECT_EQ(model.SearchAll(u"*").ExplanationKey, "KYS_BMC_SearchAll:2");
}

TEST(ChooserModelTest, PairsWidthsAndSecondListVisibility) {
  TKyChooserModel model = ModelOf({u"Bus 1", u"Bus 2"});
  model.SecondList().Add(u"far 3", Obj(9));
  model.SetCurrentRow(1);
  TKyObject* first = nullptr;
  EXPECT_EQ(model.GetSelectedPair(true, first, {}), Obj(9));
  EXPECT_EQ(first, Obj(1));
  EXPECT_EQ(model.GetSelectedPair(false, first, [](TKyObject*) { return Obj(7); }), Obj(1));
  EXPECT_EQ(first, Obj(7));
  EXPECT_EQ(model.GetSelectedText(true), "far 3");

  EXPECT_TRUE(model.SecondListVisible(true));
  model.SetPairMode(true);
  EXPECT_TRUE(model.SecondListVisible(false));
  model.LabelSortChecked = true;  // the Label sort hides it even in pair mode
  EXPECT_FALSE(model.SecondListVisible(true));
  model.LabelSortChecked = false;
  model.SetSingleListOnly(true);
  EXPECT_FALSE(model.PairMode());
  EXPECT_FALSE(model.SecondListVisible(true));

  model.SecondListWidthDivisor = 0;
  EXPECT_EQ(model.ListWidths(305, 5, true), (std::pair<int, int>{150, 150}));
  model.SecondListWidthDivisor = 1.75;
  EXPECT_EQ(model.ListWidths(355, 5, true), (std::pair<int, int>{150, 200}));
  EXPECT_EQ(model.ListWidths(355, 5, false), (std::pair<int, int>{355, 0}));
}

TEST(ChooserModelTest, CentringKeepsTheLastPageFull) {
  TKyChooserModel model(false);
  for (int i = 0; i < 100; ++i) model.FirstList().Add(u"row", Obj(i));
  model.SetVisibleRows(10);
  const struct {
    int Current, Top;
  } cases[] = {{50, 45}, {3, 0}, {94, 89}, {95, 90}, {99, 90}};
  for (const auto& c : cases) {
    model.SetCurrentRow(c.Current);
    model.CentreCurrentRow();
    EXPECT_EQ(model.TopRow(), c.Top) << c.Current;
  }
}

}  // namespace chooser_model_test
}  // namespace ky
