// The explorers' recent history: the recent number it keeps, moving a chosen node to the
// front, the rebuilds it asks of every open explorer, and where a new explorer opens.
#include "objects/ExplorerHistory.h"

#include <gtest/gtest.h>

#include <memory>

#include "objects/ExplorerNodes.h"

namespace ky::explorer_history_test {

class TFakeExplorer : public IKyExplorer {
 public:
  void RebuildRecent() override { ++rebuilds; }
  void RebuildUserDefined() override { ++userDefined; }
  const TGUINodeObject* CurrentNode() const override { return current; }
  void ForgetCurrentNode() override { current = nullptr; }
  void SelectDataNode(TGUINodeObject* node, bool) override { current = node; }
  bool RefersToModel(const TKyGenericDataModel* m) const override { return m == model; }
  int rebuilds = 0, userDefined = 0;
  TGUINodeObject* current = nullptr;
  const TKyGenericDataModel* model = nullptr;
};

class ExplorerHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 12; ++i) {
      nodes_.push_back(std::make_unique<TGUINodeObject>(u"Node " + std::u16string(1, char16_t(u'A' + i)), 0));
      nodes_.back()->NodeID = static_cast<std::uint8_t>(10 + i);
    }
    KyExplorerSettings().RecentNumber = 10;
  }
  void TearDown() override { KyExplorerSettings().RecentNumber = 10; }
  TGUINodeObject* Node(int i) { return nodes_[static_cast<std::size_t>(i)].get(); }
  std::vector<std::unique_ptr<TGUINodeObject>> nodes_;
  TGUINodeObjectHistory history_;
};

TEST_F(ExplorerHistoryTest, TheMostRecentComesFirstAndTheRecentNumberIsKeptInEveryExplorer) {
  TFakeExplorer one, two;
  history_.AddExplorer(&one);
  history_.AddExplorer(&two);
  for (int i = 0; i < 12; ++i) history_.AddToHistory(Node(i));
  ASSERT_EQ(history_.Count(), 10);
  EXPECT_EQ(history_.Entry(0), Node(11));
  EXPECT_EQ(history_.Entry(9), Node(2));
  const int rebuilt = one.rebuilds;
  // The first entry chosen again changes nothing; one further back moves to the front.
  history_.AddToHistory(Node(11));
  EXPECT_EQ(one.rebuilds, rebuilt);
  history_.AddToHistory(Node(5));
  EXPECT_EQ(history_.Entry(0), Node(5));
  EXPECT_EQ(history_.Entry(1), Node(11));
  EXPECT_EQ(history_.Count(), 10);
  // Lowering the number from 10 to 3 keeps the three most recent and rebuilds every explorer.
  const int before = two.rebuilds;
  KyExplorerSettings().RecentNumber = 3;
  history_.TrimHistory();
  EXPECT_EQ(history_.Entries(), (std::vector<TGUINodeObject*>{Node(5), Node(11), Node(10)}));
  EXPECT_EQ(two.rebuilds, before + 1);
  EXPECT_EQ(one.rebuilds, rebuilt + 2);

  // Removing a node makes it no explorer's current node and answers the first entry.
  one.current = Node(11);
  EXPECT_EQ(history_.RemoveFromHistory(Node(11)), Node(5));
  EXPECT_EQ(one.current, nullptr);
  EXPECT_EQ(history_.IndexOfNode(Node(11)), -1);
  history_.RemoveExplorer(&one);
  history_.RemoveExplorer(&two);
  EXPECT_EQ(history_.FirstExplorer(), nullptr);
}

TEST_F(ExplorerHistoryTest, WithRecentNumberZeroTheHistoryStaysEmpty) {
  KyExplorerSettings().RecentNumber = 0;
  history_.AddToHistory(Node(0));
  history_.AddToHistory(Node(1));
  EXPECT_EQ(history_.Count(), 0);
}

TEST_F(ExplorerHistoryTest, ANewExplorerOpensAtBusUnlessTheHistoryHasTwoEntries) {
  TGUINodeObject* node = nullptr;
  EXPECT_EQ(history_.StartNodeID(0, &node), 2);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(history_.StartNodeID(17, &node), 17);
  history_.AddToHistory(Node(0));
  EXPECT_EQ(history_.StartNodeID(0, &node), 2);
  history_.AddToHistory(Node(1));
  EXPECT_EQ(history_.StartNodeID(0, &node), Node(1)->NodeID);
  EXPECT_EQ(node, Node(1));

  // An explorer over the model that shows the node's entry is found again.
  TFakeExplorer open;
  int model = 0;
  open.model = reinterpret_cast<const TKyGenericDataModel*>(&model);
  history_.AddExplorer(&open);
  EXPECT_EQ(history_.FindExplorer(Node(0)->NodeID, open.model), nullptr);
  open.current = Node(0);
  EXPECT_EQ(history_.FindExplorer(Node(0)->NodeID, open.model), &open);
  EXPECT_EQ(history_.FindExplorer(0, open.model), &open);
  EXPECT_EQ(history_.FindExplorer(0, nullptr), nullptr);
  history_.RemoveExplorer(&open);
}

// The first explorer of the session takes 80 % by 70 % of the desktop, rounded, never more
// than 1000 by 700; later ones open at the size the last one closed with.
TEST(ExplorerSizeTest, TheFirstExplorerTakesAShareOfTheDesktopAndLaterOnesTheLastSize) {
  const struct {
    int DesktopWidth, DesktopHeight, Width, Height;
  } rows[] = {
      {1920, 1080, 1000, 700}, {1280, 800, 1000, 560}, {1000, 700, 800, 490},
      {1001, 701, 801, 491},   {1006, 1000, 805, 700}, {800, 600, 640, 420},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ExplorerStartSize(row.DesktopWidth, row.DesktopHeight), std::make_pair(row.Width, row.Height))
        << row.DesktopWidth << " x " << row.DesktopHeight;
  const TKyExplorerSettings kept = KyExplorerSettings();
  KyExplorerSettings().Width = 0;
  KyExplorerSettings().Height = 0;
  EXPECT_EQ(ExplorerOpenSize(1920, 1080), std::make_pair(1000, 700));
  KyExplorerSettings().Width = 612;
  KyExplorerSettings().Height = 345;
  EXPECT_EQ(ExplorerOpenSize(1920, 1080), std::make_pair(612, 345));
  KyExplorerSettings() = kept;
}

}  // namespace ky::explorer_history_test
