#include "objects/KyLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "objects/TypedTestObjects.h"

namespace ky {
namespace ky_labels_test {

using test::TTypedObject;

class LabelsTest : public ::testing::Test {
 protected:
  TTypedObject bus1{test::TypedBusClass(), "1"};
  TTypedObject bus2{test::TypedBusClass(), "2"};
  TTypedObject gen1{test::TypedGenClass(), "1 '1'"};
  TTypedObject load1{test::TypedLoadClass(), "1 '1'"};
  TKyLabelObjectManager labels;

  std::vector<std::string> Flagged(const TKyObject& object) {
    std::vector<std::string> flagged;
    for (TKyLabelObject* label : labels.LabelsOfObject(&object))
      if (label->GetPrimary()) flagged.push_back(label->GetLabelText());
    return flagged;
  }
};

TEST_F(LabelsTest, LabelIsUniquePerTypeWithoutRegardToCase) {
  labels.AddLabel("North", &bus1, false);
  labels.AddLabel("north", &gen1, false);  // another type keeps its own
  labels.AddLabel("NORTH", &bus2, false);  // the same label in the type: taken from bus1

  EXPECT_FALSE(labels.HasLabel(&bus1));
  EXPECT_EQ(labels.FindObjectByLabel("North", "Bus"), &bus2);
  EXPECT_EQ(labels.FindObjectByLabel("nOrTh", "bus"), &bus2);
  EXPECT_EQ(labels.FindObjectByLabel("NORTH", "Gen"), &gen1);
  EXPECT_EQ(labels.FindObjectByLabel("North", "Load"), nullptr);
  EXPECT_EQ(labels.Count(), 2);
  EXPECT_EQ(labels.IndexedLabelCount("Bus"), 1);

  // Each manager keeps its own labels.
  TKyLabelObjectManager other;
  EXPECT_EQ(other.FindObjectByLabel("North", "Bus"), nullptr);
  other.AddLabel("North", &bus1, false);
  EXPECT_EQ(labels.FindObjectByLabel("North", "Bus"), &bus2);
}

TEST_F(LabelsTest, MovingALabelKeepsTheOtherLabelsOfTheFormerOwner) {
  labels.SetLabels(&bus1, "Alpha,Beta,Gamma", false);
  labels.HasLabel(&bus1);  // the list is now ordered by object; additions keep the order
  ASSERT_TRUE(labels.IsSorted());
  labels.AddLabel("beta", &bus2, true);

  EXPECT_TRUE(labels.IsSorted());
  EXPECT_EQ(labels.GetLabels(&bus1), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(labels.GetLabels(&bus2), (std::vector<std::string>{"beta"}));
  EXPECT_EQ(labels.FindObjectByLabel("BETA", "Bus"), &bus2);

  // Renaming moves only the object's own label: another object's label of the old text stays.
  labels.RenameLabel("Alpha", "Delta", false, &bus2);
  EXPECT_EQ(labels.FindObjectByLabel("Alpha", "Bus"), &bus1);
  labels.RenameLabel("Alpha", "Epsilon", true, &bus1);
  EXPECT_EQ(labels.FindObjectByLabel("Alpha", "Bus"), nullptr);
  EXPECT_EQ(labels.GetLabelText(&bus1, std::nullopt, false), "Epsilon");
}

struct PrimaryCase {
  const char* name;
  std::vector<std::pair<std::string, bool>> made;  // in creation order
  std::string primary;
  std::vector<std::string> unflaggedAfter;  // the primary itself is always flagged after
};

TEST_F(LabelsTest, PrimaryLabelIsLatestFlaggedElseAlphabeticallyFirst) {
  const std::vector<PrimaryCase> cases = {
      {"no flag: first alphabetically, then flagged", {{"Beta", false}, {"alpha", false}},
       "alpha", {"Beta"}},
      {"two flagged: the later wins", {{"A", true}, {"D", true}}, "D", {}},
      {"two flagged in one batch: still the later", {{"D", true}, {"A", true}}, "A", {}},
      {"a flagged label beats earlier text", {{"B", false}, {"Z", true}}, "Z", {"B"}},
      {"flagged first, unflagged later", {{"M", true}, {"A", false}}, "M", {"A"}},
  };
  for (const PrimaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTypedObject bus{test::TypedBusClass(), "9"};
    for (const auto& [text, flag] : c.made) labels.AddLabel(text, &bus, flag);
    const TKyLabelObject* primary = labels.GetPrimaryLabel(&bus);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetLabelText(), c.primary);
    const std::vector<std::string> flagged = Flagged(bus);
    EXPECT_NE(std::find(flagged.begin(), flagged.end(), c.primary), flagged.end());
    for (const std::string& text : c.unflaggedAfter)
      EXPECT_EQ(std::find(flagged.begin(), flagged.end(), text), flagged.end()) << text;
    labels.RemoveLabels(&bus);
  }
  EXPECT_EQ(labels.GetPrimaryLabel(&bus1), nullptr);
}

TEST_F(LabelsTest, PrimaryLabelViewListsAllLabelsWithoutOwningThem) {
  labels.SetLabels(&bus1, "X,Y,Z", false);
  std::unique_ptr<TKyLabelObjectManagerView> view;
  const TKyLabelObject* primary = labels.GetPrimaryLabel(&bus1, view);
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Count(), 3);
  view.reset();
  EXPECT_EQ(labels.GetLabels(&bus1), (std::vector<std::string>{"X", "Y", "Z"}));
  labels.GetPrimaryLabel(&bus2, view);
  EXPECT_EQ(view, nullptr);
}

struct ListCase {
  const char* text;
  std::vector<std::string> labels;  // primary first, then the others sorted
  const char* marked;               // GetLabelListText with the mark
};

TEST_F(LabelsTest, LabelListTextsParseAndPrintAsExchanged) {
  const std::vector<ListCase> cases = {
      {"A,'B,C',*** D", {"D", "A", "B,C"}, "*** D,A,'B,C'"},
      {"O'Neil,Smith", {"O'Neil", "Smith"}, "*** O'Neil,Smith"},
      {"'O''Neil, Jr',X", {"O'Neil, Jr", "X"}, "'*** O''Neil, Jr',X"},
      {"Y,*** 'B,C'", {"B,C", "Y"}, "'*** B,C',Y"},
      {"Y,'*** B,C'", {"B,C", "Y"}, "'*** B,C',Y"},
      {"  b , , a  ", {"b", "a"}, "*** b,a"},
      {"a b,c", {"a b", "c"}, "*** a b,c"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.text);
    labels.SetLabels(&bus1, c.text, false);
    EXPECT_EQ(labels.GetLabels(&bus1), c.labels);
    const std::string marked = labels.GetLabelListText(&bus1, true);
    EXPECT_EQ(marked, c.marked);
    // Round trip: the printed text gives the same labels and primary on another object.
    labels.SetLabels(&bus2, marked, false);
    EXPECT_EQ(labels.GetLabels(&bus2), c.labels);
    labels.RemoveLabels(&bus2);
  }
  labels.SetLabels(&bus1, "A,'B,C',*** D", false);
  EXPECT_EQ(labels.GetLabelListText(&bus1, false), "D,A,'B,C'");
}

TEST_F(LabelsTest, SettingLabelsReplacesAppendsOrClears) {
  labels.SetLabels(&bus1, "A,B", false);
  labels.SetLabels(&bus1, "C", true);
  EXPECT_EQ(labels.LabelsOfObject(&bus1).size(), 3u);
  labels.SetLabels(&bus1, "D", false);
  EXPECT_EQ(labels.GetLabels(&bus1), (std::vector<std::string>{"D"}));
  labels.SetLabels(&bus1, "   ", true);  // an empty text clears whatever the append flag
  EXPECT_FALSE(labels.HasLabel(&bus1));
  EXPECT_EQ(labels.IndexedLabelCount("Bus"), 0);
  EXPECT_EQ(labels.Count(), 0);
}

TEST_F(LabelsTest, LabelTextQuotesOrFallsBackToTheDescription) {
  labels.AddLabel("O'Neil", &bus1, false);
  EXPECT_EQ(labels.GetLabelText(&bus1, '\'', false), "'O''Neil'");
  EXPECT_EQ(labels.GetLabelText(&bus1, '"', false), "\"O'Neil\"");
  EXPECT_EQ(labels.GetLabelText(&bus1, std::nullopt, false), "O'Neil");
  EXPECT_EQ(labels.GetLabelText(&gen1, std::nullopt, true), "Gen1'1'");
  EXPECT_EQ(labels.GetLabelText(&gen1, std::nullopt, false), "");
}

TEST_F(LabelsTest, OlderFormatSavePrefixesDuplicatesAndRestoresThem) {
  labels.AddLabel("Gen A", &bus1, false);
  labels.AddLabel("Gen A", &gen1, false);
  labels.AddLabel("Z", &load1, false);
  // Texts that differ only in case collide in the older format as well.
  labels.AddLabel("x", &bus2, false);
  TTypedObject gen2{test::TypedGenClass(), "2 '1'"};
  labels.AddLabel("X", &gen2, false);

  TKyStringList saved;
  labels.PrefixDuplicateLabels(&saved);
  EXPECT_EQ(saved.Count(), 5);
  EXPECT_EQ(labels.GetLabelText(&bus1, std::nullopt, false), "Bus_Gen A");
  EXPECT_EQ(labels.GetLabelText(&gen1, std::nullopt, false), "Gen_Gen A");
  EXPECT_EQ(labels.GetLabelText(&load1, std::nullopt, false), "Z");
  EXPECT_EQ(labels.GetLabelText(&bus2, std::nullopt, false), "Bus_x");
  EXPECT_EQ(labels.GetLabelText(&gen2, std::nullopt, false), "Gen_X");

  labels.RestoreLabelTexts(saved);
  EXPECT_EQ(labels.GetLabelText(&bus1, std::nullopt, false), "Gen A");
  EXPECT_EQ(labels.GetLabelText(&gen1, std::nullopt, false), "Gen A");
  EXPECT_EQ(labels.GetLabelText(&gen2, std::nullopt, false), "X");
  EXPECT_EQ(labels.FindObjectByLabel("gen a", "Gen"), &gen1);

  // Removing a label while its text is prefixed leaves no stale index entry behind.
  labels.PrefixDuplicateLabels(nullptr);
  labels.RemoveLabels(&bus1);
  EXPECT_EQ(labels.FindObjectByLabel("Gen A", "Bus"), nullptr);
  EXPECT_EQ(labels.IndexedLabelCount("Bus"), 1);
}

TEST_F(LabelsTest, HasLabelOfClassFollowsDerivation) {
  TTypedObject wind{test::TypedWindGenClass(), "5 '1'"};
  EXPECT_FALSE(labels.HasLabelOfClass(test::TypedGenClass()));
  labels.AddLabel("W", &wind, false);
  EXPECT_TRUE(labels.HasLabelOfClass(test::TypedGenClass()));
  EXPECT_TRUE(labels.HasLabelOfClass(TKyObject::StaticClass()));
  EXPECT_FALSE(labels.HasLabelOfClass(test::TypedBusClass()));
}

TEST_F(LabelsTest, ListAndIndexStayConsistentUnderMixedOperations) {
  std::vector<std::unique_ptr<TTypedObject>> buses;
  for (int i = 0; i < 40; ++i)
    buses.push_back(std::make_unique<TTypedObject>(test::TypedBusClass(), std::to_string(i)));
  std::mt19937 rng(7);
  for (int step = 0; step < 2000; ++step) {
    TTypedObject* bus = buses[rng() % buses.size()].get();
    std::string text = "L";
    text += std::to_string(rng() % 60);
    switch (rng() % 5) {
      case 0: labels.AddLabel(text, bus, rng() % 2 == 0); break;
      case 1: labels.AddLabelUnchecked(text.append("u").append(std::to_string(step)), bus, false); break;
      case 2: labels.RemoveLabel(text, "Bus"); break;
      case 3: labels.HasLabel(bus); break;
      default: if (rng() % 8 == 0) labels.RemoveLabels(bus); break;
    }
  }
  int labelled = 0;
  for (const auto& bus : buses) {
    for (TKyLabelObject* label : labels.LabelsOfObject(bus.get())) {
      EXPECT_EQ(label->GetDataObject(), bus.get());
      EXPECT_EQ(labels.FindObjectByLabel(label->GetLabelText(), "Bus"), bus.get());
      ++labelled;
    }
  }
  EXPECT_EQ(labelled, labels.Count());
  EXPECT_EQ(labels.IndexedLabelCount("Bus"), labels.Count());
}

TEST(LabelSplitTest, ApostropheInsideALabelDoesNotOpenAQuote) {
  EXPECT_EQ(KySplitLabelListText("O'Neil,Smith,'a,b'"),
            (std::vector<std::string>{"O'Neil", "Smith", "a,b"}));
  EXPECT_TRUE(KySplitLabelListText("  ").empty());
  EXPECT_EQ(KyQuoteLabelListItem("O'Neil, Jr"), "'O''Neil, Jr'");
  EXPECT_EQ(KyQuoteLabelListItem("O'Neil"), "O'Neil");
}

TEST(LabelCompareTest, CaseFoldingCoversNonAsciiLetters) {
  EXPECT_EQ(KyCompareTextNoCase("straße", "STRAßE"), 0);
  EXPECT_EQ(KyCompareTextNoCase("Ärø", "äRØ"), 0);
  EXPECT_EQ(KyCompareTextNoCase("Москва", "МОСКВА"), 0);
  EXPECT_LT(KyCompareTextNoCase("abc", "ABD"), 0);
  EXPECT_GT(KyCompareTextNoCase("abcd", "ABC"), 0);
}

}  // namespace ky_labels_test
}  // namespace ky
