#include "objects/ExplorerNodeTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/CaseRecordFakes.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectTestTypes.h"

namespace ky {
namespace explorer_node_table_test {

using test::FakeClass;

// The entries a tree loader made, as "depth text" lines; expanded entries marked "+".
class TTreeLines : public IKyTreeTarget {
 public:
  void Clear() override { lines.clear(); }
  void* AddNode(void* parent, const std::u16string& text, TTreeNodeDataObject*, int) override {
    const int depth = parent ? depths[parent] + 1 : 0;
    lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + WideToUTF8(text));
    void* handle = reinterpret_cast<void*>(lines.size());
    depths[handle] = depth;
    return handle;
  }
  void Expand(void* handle) override { lines[reinterpret_cast<std::size_t>(handle) - 1] += " +"; }

  std::vector<std::string> lines;
  std::map<void*, int> depths;
};

// A model holding a given number of objects of some types; it counts its list requests.
class TCountingModel : public TKyGenericDataModel {
 public:
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t, const TKyObject*) override {
    ++requests[cls.ClassName()];
    const auto it = counts.find(cls.ClassName());
    if (it == counts.end()) return std::nullopt;
    return std::vector<TKyObject*>(static_cast<std::size_t>(it->second), nullptr);
  }
  std::map<std::string, int> counts;
  std::map<std::string, int> requests;
};

class ExplorerNodeTableTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeExplorerRegistries(); }
  test::TCaptionsLoaded captions;
};

// The caption file holds every node's path and tab caption as the table states them.
TEST_F(ExplorerNodeTableTest, CaptionStoreAgreesWithTheTable) {
  ASSERT_TRUE(captions.Ok());
  for (const TGUINodeIDInformationRecord& r : GUINodeIDInformation()) {
    if (r.ID == 0) continue;
    EXPECT_EQ(WideToUTF8(GetModelExplorerFieldCaption(r.Key)), WideToUTF8(r.DefaultPath)) << r.Key;
    if (*r.DefaultTabCaption) {
      EXPECT_EQ(WideToUTF8(GetModelExplorerTabCaption(r.Key)), WideToUTF8(r.DefaultTabCaption)) << r.Key;
    }
  }
}

// A node registered before its folder makes the folder with order 0; the folder's own
// registration later gives it its order and keeps its children. Registered first, the
// folder keeps its order when nodes join it. IDs of the other explorer are refused.
TEST_F(ExplorerNodeTableTest, FoldersKeepTheirOrderWhicheverComesFirst) {
  TGUINodeObject* buses = RegisterCaseExplorerNode(2, {}, &FakeClass("Bus"));
  ASSERT_NE(buses, nullptr);
  TTreeNodeDataObject* network = CaseExplorerNodes()->FindByText(u"Network");
  EXPECT_EQ(network->SortOrder(), 0);
  EXPECT_EQ(RegisterCaseExplorerNode(1, {}, nullptr), network);
  EXPECT_EQ(network->SortOrder(), 2);
  EXPECT_EQ(network->Children()->GetItem(0), buses);
  EXPECT_EQ(buses->NodeID, 2);
  EXPECT_EQ(RegisterCaseExplorerNode(151, {}, nullptr), nullptr);
  EXPECT_EQ(RegisterDisplayExplorerNode(2, {}, nullptr), nullptr);
  FreeExplorerRegistries();

  RegisterExplorerFolders();
  RegisterCaseExplorerNode(31, {}, &FakeClass("Area"));
  RegisterCaseExplorerNode(17, {}, &FakeClass("DCLine"));
  EXPECT_EQ(CaseExplorerNodes()->FindByText(u"Aggregations")->SortOrder(), 1);
  auto* dc = static_cast<TGUINodeObject*>(
      CaseExplorerNodes()->FindByText(u"Network")->Children()->FindByText(u"DC Transmission Lines"));
  EXPECT_EQ(dc->TabCaption(), u"DC Lines");
  EXPECT_EQ(static_cast<TGUINodeObject*>(CaseExplorerNodes()->FindByText(u"Aggregations")->Children()->GetItem(0))->TabCaption(), u"");
  ASSERT_NE(UserDefinedRootNode(), nullptr);
  EXPECT_EQ(UserDefinedRootNode()->NodeID, KyNodeIDUserDefinedFolder);
  EXPECT_EQ(RecentRootNode()->Text(), u"Recent");

  TTreeLines tree;
  FillCaseExplorerTree(tree);
  EXPECT_EQ(tree.lines,
            (std::vector<std::string>{"Network +", "  DC Transmission Lines", "Aggregations +",
                                      "  Areas", "Solution Details", "Case Information and Auxiliary",
                                      "Contingency Analysis", "Fault Analysis", "Optimal Power Flow",
                                      "  Results", "State Estimator", "Transient Stability"}));
}

// Counts: each class asked once per walk, own count routines, grey folders without objects,
// " (0)" for classes without objects.
TEST_F(ExplorerNodeTableTest, CountsMarkEmptyNodesAndFolders) {
  RegisterExplorerFolders();
  RegisterCaseExplorerNode(2, {}, &FakeClass("Bus"));
  RegisterCaseExplorerNode(29, {}, &FakeClass("Bus"));
  RegisterCaseExplorerNode(6, {}, &FakeClass("TRLine"), [](TKyGenericDataModel*) { return 0; });
  RegisterCaseExplorerNode(31, {}, &FakeClass("Area"));
  RegisterCaseExplorerNode(46, {}, &FakeClass("Zone"));
  TCountingModel model;
  model.counts = {{"TBus", 14}, {"TArea", 0}};
  UpdateCaseExplorerCounts(&model, false);
  EXPECT_EQ(model.requests["TBus"], 1);
  TTreeNodeDataObjectList* network = CaseExplorerNodes()->FindByText(u"Network")->Children();
  EXPECT_EQ(network->FindByText(u"Buses")->CountText(), u" (14)");
  EXPECT_EQ(network->FindByText(u"Mismatches")->CountText(), u" (14)");
  TTreeNodeDataObject* byType = network->FindByText(u"Branches By Type");
  EXPECT_FALSE(byType->HasObjects());  // its only node counts none itself
  EXPECT_EQ(byType->Children()->GetItem(0)->CountText(), u" (0)");
  EXPECT_TRUE(CaseExplorerNodes()->FindByText(u"Network")->HasObjects());
  TTreeNodeDataObject* aggregations = CaseExplorerNodes()->FindByText(u"Aggregations");
  EXPECT_FALSE(aggregations->HasObjects());
  EXPECT_EQ(aggregations->Children()->FindByText(u"Areas")->CountText(), u" (0)");
  EXPECT_EQ(aggregations->Children()->FindByText(u"Zones")->CountText(), u" (0)");  // no list

  UpdateCaseExplorerCounts(nullptr, false);
  EXPECT_EQ(network->FindByText(u"Buses")->CountText(), u" (0)");
}

// The display explorer counts the window's objects by exact class; "All Objects" is always
// shown without a count.
TEST_F(ExplorerNodeTableTest, DisplayCountsByExactClass) {
  const TKyObjectClass& screen = FakeClass("ScreenObject");
  const TKyObjectClass& busObject = FakeClass("BusObject", &screen);
  const TKyObjectClass& genObject = FakeClass("GenObject", &screen);
  RegisterExplorerFolders();
  RegisterDisplayExplorerNode(149, {}, &screen);
  RegisterDisplayExplorerNode(151, {}, &busObject);
  RegisterDisplayExplorerNode(153, {}, &genObject);
  test::TFakeRecord a(busObject, "a"), b(busObject, "b");
  const std::vector<TKyObject*> objects{&a, &b};
  UpdateDisplayExplorerCounts(nullptr, &objects);
  TTreeNodeDataObject* all = DisplayExplorerNodes()->FindByText(u"All Objects");
  EXPECT_TRUE(all->HasObjects());
  EXPECT_EQ(all->CountText(), u"");
  TTreeNodeDataObjectList* network = DisplayExplorerNodes()->FindByText(u"Network")->Children();
  EXPECT_EQ(network->FindByText(u"Buses")->CountText(), u" (2)");
  EXPECT_FALSE(network->FindByText(u"Generators")->HasObjects());
  EXPECT_EQ(network->FindByText(u"Generators")->CountText(), u" (0)");
  TTreeLines tree;
  FillDisplayExplorerTree(tree);
  EXPECT_EQ(tree.lines.front(), "All Objects +");
}

// User-defined displays: a type folder of 3 displays is flattened into its parent in the
// type-and-name form, one of 4 is shown as a folder.
TEST_F(ExplorerNodeTableTest, UserDefinedTreeFlattensSmallFolders) {
  for (const char16_t* name : {u"One", u"Two", u"Three"})
    RegisterUserDefinedNode(name, {}, &FakeClass("Bus"), nullptr);
  for (const char16_t* name : {u"1", u"2", u"3", u"4"})
    RegisterUserDefinedNode(name, {}, &FakeClass("Gen"), nullptr);
  class TModel : public TKyGenericDataModel {
   public:
    void GetObjectClasses(TKyClassList& list) const override {
      list.push_back(&FakeClass("Bus"));
      list.push_back(&FakeClass("Gen"));
    }
  } model;
  TTreeLines tree;
  int root = 0;
  tree.depths[&root] = -1;
  AddUserDefinedNodesToTree(&model, tree, &root);
  EXPECT_EQ(tree.lines, (std::vector<std::string>{"Bus: One", "Bus: Three", "Bus: Two", "Gen",
                                                  "  1", "  2", "  3", "  4"}));
}

}  // namespace explorer_node_table_test
}  // namespace ky
