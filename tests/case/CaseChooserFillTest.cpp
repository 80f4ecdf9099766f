// What the case's object chooser lists, without a window.
#include "case/CaseChooserFill.h"

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "objects/FieldChooserTree.h"
#include "objects/FieldTypeTable.h"
#include "support/TestCaptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace case_chooser_fill_test {

// The chooser window as a plain record: the second list shows when wanted or in pair mode.
class TView : public IKyChooserView {
 public:
  // The answer is stored as well as returned, so SecondListIsShown agrees with the last request.
  // singleList overrules both the wish and pair mode.
  bool AskSecondList(bool wanted) override { return shown = (wanted || pairMode) && !singleList; }
  bool SecondListIsShown() const override { return shown; }
  void SetChooserCaption(const std::u16string& text) override { caption = WideToUTF8(text); }
  void SetListCaptions(const std::u16string&, const std::u16string&) override {}
  void SetSecondListWidthDivisor(double) override {}
  void HidePreFilter() override {}
  bool shown = false;
  bool pairMode = false;
  bool singleList = false;
  std::string caption;
};

class CaseChooserFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages have no receiver while a test runs; the former sink is kept and put back in
    // TearDown because it is shared by the whole program.
    previousSink_ = SetKyMessageSink(nullptr);
    // The buses come before the branches that name them in their keys, and out of numeric order,
    // so a sorted list cannot be mere insertion order.
    for (const char* number : {"1001", "101", "99999"}) Make(TBus::StaticClass(), {number});
    line_ = static_cast<TTRLine*>(Make(TTRLine::StaticClass(), {"101", "1001", "1"}));
    breaker_ = static_cast<TTRLine*>(Make(TTRLine::StaticClass(), {"101", "99999", "2"}));
    breaker_->SetDeviceType(4);
    // The transformer object made next has the same three keys as this branch, and the kind test
    // expects this pointer to count as a transformer.
    transformer_ = static_cast<TTRLine*>(Make(TTRLine::StaticClass(), {"1001", "99999", "1"}));
    Make(TXFormer::StaticClass(), {"1001", "99999", "1"});
    fill.SetModel(&ps_);
  }
  void TearDown() override { SetKyMessageSink(previousSink_); }

  TKyObject* Make(const TKyObjectClass& cls, std::vector<std::string> keys) {
    TKyKeyLayout layout;
    layout.Class = &cls;
    layout.KeyCount = static_cast<int>(keys.size());
    // Key k of the list is key field k of the class, so callers pass the values in the order of
    // the key fields.
    for (std::size_t k = 0; k < keys.size(); ++k) layout.KeyPositions[k] = static_cast<int>(k);
    std::string error;
    bool created = false;
    std::uint8_t mode = KyCreateWithoutAsking;
    TKyObject* object = ps_.FindOrCreateObject(layout, keys, error, created, mode);
    // A failed creation is reported with the class and its error text, and the null pointer is
    // still returned.
    EXPECT_NE(object, nullptr) << cls.objectName() << ": " << error;
    return object;
  }
  // Fills a new list with the current settings of fill and view, so a test sets the kind, bus view
  // or list mode first. The view's caption is replaced on the way and can be read afterwards.
  std::vector<std::string> Rows(const TKyObjectClass& cls) {
    TKyChooserStrings list(true);
    list.BeginUpdate();
    fill.FillFirstList(view, cls, list);
    list.EndUpdate();
    std::vector<std::string> rows;
    for (const TKyChooserItem& item : list.Items()) rows.push_back(WideToUTF8(item.Text));
    return rows;
  }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Chooser"};
  IKyMessageSink* previousSink_ = nullptr;
  TTRLine* line_ = nullptr;
  TTRLine* breaker_ = nullptr;
  TTRLine* transformer_ = nullptr;
  // Settings made here and in the view last through later Rows calls of the same test.
  TKyCaseChooserFill fill;
  TView view;
};

// Bus numbers up to 99999 are five wide: bus 101 (two leading blanks) sorts before bus 1001
// (one).
TEST_F(CaseChooserFillTest, NumberWidthOrdersTheNumberSort) {
  // Without the voltage text the number is followed directly by a separating blank. The six
  // characters compared are the five-wide number and that blank.
  fill.ShowNominalVoltage = false;
  EXPECT_EQ(fill.GetNumberWidth(TBus::StaticClass()), 5);
  const std::vector<std::string> rows = Rows(TBus::StaticClass());
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].substr(0, 6), "  101 ");
  EXPECT_EQ(rows[1].substr(0, 6), " 1001 ");
  EXPECT_EQ(rows[2].substr(0, 6), "99999 ");
  // A result of 0 from rfind starting at 0 means that the caption begins with the words.
  EXPECT_EQ(view.caption.rfind("Choose a ", 0), 0U);
}

TEST_F(CaseChooserFillTest, BranchKindsAndTheirWords) {
  ASSERT_NE(transformer_, nullptr);
  // Kinds can overlap: 9 takes the line and the transformer but not the breaker, 1 takes none of
  // the three, and 8 and 255 take them all with an empty word.
  const struct {
    std::uint8_t Kind;
    bool Line, Breaker, Transformer;
    const char16_t* Word;
  } cases[] = {
      {0, true, false, false, u"Line"},      {5, false, true, false, u"Breaker"},
      {10, false, false, true, u"Transformer"}, {9, true, false, true, u"Line, Transformer, Series Cap"},
      {1, false, false, false, u"Series Cap"}, {255, true, true, true, u""},
      {8, true, true, true, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TKyCaseChooserFill::BranchIsOfKind(*line_, c.Kind), c.Line) << int(c.Kind);
    EXPECT_EQ(TKyCaseChooserFill::BranchIsOfKind(*breaker_, c.Kind), c.Breaker) << int(c.Kind);
    EXPECT_EQ(TKyCaseChooserFill::BranchIsOfKind(*transformer_, c.Kind), c.Transformer) << int(c.Kind);
    EXPECT_EQ(TKyCaseChooserFill::BranchKindWord(c.Kind), c.Word) << int(c.Kind);
  }
  // Breakers alone, each from both ends; the caption names the kind.
  view.singleList = true;
  fill.DeviceKind = 5;
  const std::vector<std::string> rows = Rows(TTRLine::StaticClass());
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_NE(view.caption.find(" : Breaker"), std::string::npos);
  // With the second list: the distinct end buses of the kind's branches.
  view.singleList = false;
  EXPECT_EQ(Rows(TTRLine::StaticClass()).size(), 2U);
  // The three branches have six ends but join just three buses, so three rows remain after
  // duplicates are dropped.
  fill.DeviceKind = 255;
  EXPECT_EQ(Rows(TTRLine::StaticClass()).size(), 3U);
}

// Bus-view mode, with the breaker joining buses 101 and 99999 into one node that bus 101
// stands for: the node's other bus leaves the bus list; seen from both ends only branches
// inside a node are listed.
TEST_F(CaseChooserFillTest, BusViewModeListsNodes) {
  fill.ShowNominalVoltage = false;
  TBus* b101 = ps_.GetBusByNumber(101);
  // The node is formed by naming the representative directly; no topology processing runs here.
  ps_.GetBusByNumber(99999)->SetRepresentativeBus(b101);
  const struct {
    bool BusView;
    std::size_t Buses, Branches;
  } cases[] = {{false, 3, 6}, {true, 2, 2}};
  view.singleList = true;
  for (const auto& c : cases) {
    fill.BusViewMode = c.BusView;
    const std::vector<std::string> buses = Rows(TBus::StaticClass());
    EXPECT_EQ(buses.size(), c.Buses) << c.BusView;
    EXPECT_EQ(Rows(TTRLine::StaticClass()).size(), c.Branches) << c.BusView;
    if (c.BusView) {
      for (const std::string& row : buses) EXPECT_EQ(row.find("99999"), std::string::npos) << row;
    }
  }
}

TEST_F(CaseChooserFillTest, NominalVoltageTexts) {
  const struct {
    double KV;
    const char16_t* Text;
  } cases[] = {{138, u" [138 kV]"}, {13.8, u" [13.8 kV]"}, {0.4849, u" [0.48 kV]"}, {345.125, u" [345.13 kV]"}};
  for (const auto& c : cases) EXPECT_EQ(fill.NominalVoltageText(c.KV), c.Text) << c.KV;
  // With voltages off the text is wholly empty, without even the leading blank, so it can be
  // appended to a row as it is.
  fill.ShowNominalVoltage = false;
  EXPECT_EQ(fill.NominalVoltageText(138), u"");
}

// The field tree of buses: the key, secondary key and required groups after the fields.
TEST_F(CaseChooserFillTest, BusFieldTreeHasTheKeyGroups) {
  TSGFieldNodeObjectList tree;
  BuildFieldTree(tree, TBus::StaticClass(), KyAllFieldKinds, &ps_);
  std::vector<std::u16string> groups;
  // The sort order -10000 tells the group nodes from the other top-level nodes; the names are
  // gathered in tree order, so the check covers their sequence too.
  for (int i = 0; i < tree.Count(); ++i)
    if (tree.GetItem(i)->SortOrder() == -10000) groups.push_back(tree.GetItem(i)->Text());
  EXPECT_EQ(groups, (std::vector<std::u16string>{u"Key Fields", u"Required Fields", u"Secondary Key Fields"}));
  auto* keys = static_cast<TSGFieldNodeObject*>(tree.FindByText(u"Key Fields"));
  ASSERT_NE(keys->Children(), nullptr);
  // The first child must be the first primary key field, which shows that the group follows the
  // class's own key order.
  EXPECT_EQ(static_cast<TSGFieldNodeObject*>(keys->Children()->GetItem(0))->FieldType,
            TBus::StaticClass().GetPrimaryKeyFields().front().FieldType);
  // The flat list holds pointers to the tree's nodes, so the tree has to outlive it.
  std::vector<TTreeNodeDataObject*> flat;
  tree.Flatten(flat);
  const int byName = FindFieldNode(flat, -1, u"*|BusNomVolt", true);
  // A negative index means that nothing was found, and it must stop the test before it is
  // converted to an unsigned subscript.
  ASSERT_GE(byName, 0);
  EXPECT_EQ(static_cast<TSGFieldNodeObject*>(flat[static_cast<std::size_t>(byName)])->FieldType,
            FindFieldTypeByVariableName("BusNomVolt").value_or(0));
}

}  // namespace case_chooser_fill_test
}  // namespace ky
