/*
 * Exercises the layout containers and the explorer tree with fakes in place of real grids. Layouts
 * are made through an installed factory, looked up by name, grid ID, index or class, then written
 * to a memory stream and read back onto another container. User-defined displays add a second
 * path: a display owns a layout, and a node in the tree shared through UserDefinedNodes() points
 * to that layout, so adding and removing must keep both in step. The last tests build node lists
 * directly and need no fakes. Shared containers and the factory outlive a single test, so tests
 * that change them clear up after themselves.
 */
#include "objects/GridLayoutContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/CaseRecordFakes.h"
#include "objects/ExplorerNodes.h"
#include "objects/ObjectTypeTree.h"
#include "objects/KyDataModel.h"
#include "objects/SupplementalData.h"

namespace ky {
namespace grid_layout_container_test {

using test::FakeClass;
using test::TFakeLayout;

// Dereferences its argument, so a null layout must be ruled out first. The cast is unchecked and
// holds only while the installed factory makes TFakeLayout objects.
TFakeLayout& Fake(IKyGridLayout* layout) { return static_cast<TFakeLayout&>(*layout); }

// A model that knows the record types of the stored layouts.
class TModel : public TKyDataModel {
 public:
  // The two record types are appended to the base list, so Bus and Gen are known here while a
  // class such as Elsewhere is not; the availability test relies on that difference.
  void GetObjectClasses(TKyClassList& list) const override {
    TKyDataModel::GetObjectClasses(list);
    list.push_back(&FakeClass("Bus"));
    list.push_back(&FakeClass("Gen"));
  }
};

class GridLayoutContainerTest : public ::testing::Test {
 protected:
  // Built anew for each test of the fixture, before the test body runs, so the factory and the
  // notice log are in place when the first layout is made.
  test::TInstalledCaseRecordFakes fakes;
};

TEST_F(GridLayoutContainerTest, LayoutsByGridIDNameAndPrimaryClass) {
  TKyStringGridCustContainer layouts;
  IKyGridLayout* buses = layouts.CreateLayout("BusView", 1, &FakeClass("Bus"));
  IKyGridLayout* gens = layouts.CreateLayout("GenView", 2, &FakeClass("Gen"));
  IKyGridLayout* second = layouts.CreateLayout("BusOther", 3, &FakeClass("Bus"));
  ASSERT_NE(buses, nullptr);
  // Name look-up ignores case and surrounding blanks but wants the whole name: "View" finds
  // nothing although two names end in it.
  EXPECT_EQ(layouts.FindLayoutByName("  busview "), buses);
  EXPECT_EQ(layouts.FindLayoutByName("View"), nullptr);
  // Grid IDs and indexes are different numbers: ID 2 is the GenView layout, while index 2 below is
  // the third one created, whose ID is 3.
  EXPECT_EQ(layouts.FindLayoutByGridID(2), gens);
  EXPECT_EQ(layouts.LayoutOfGrid(7), nullptr);
  EXPECT_EQ(layouts.GetLayout(2), second);
  EXPECT_EQ(layouts.GetLayout(3), nullptr);

  // The first primary registration of a class wins; classes are found by their names.
  layouts.SetPrimaryLayout(&FakeClass("Gen"), gens);
  layouts.SetPrimaryLayout(&FakeClass("Bus"), buses);
  layouts.SetPrimaryLayout(&FakeClass("Bus"), second);
  EXPECT_EQ(layouts.GetPrimaryLayout(&FakeClass("Bus")), buses);
  EXPECT_EQ(layouts.GetPrimaryLayout(&FakeClass("Gen")), gens);
  EXPECT_EQ(layouts.GetPrimaryLayout(&FakeClass("Area")), nullptr);
  EXPECT_EQ(layouts.GetPrimaryLayout(&FakeClass("Zone")), nullptr);

  // A new case: references dropped, every layout reset; a deleted filter is forgotten.
  const test::TFakeRecord filter(FakeClass("Filter"), "f");
  // The layout holds a plain pointer to a local record, so it has to be cleared before the record
  // goes.
  Fake(gens).rowFilter = &filter;
  layouts.DropRemovedFilter(&filter);
  EXPECT_EQ(Fake(gens).rowFilter, nullptr);
  layouts.ClearCaseReferences();
  layouts.ResetLayouts();
  // The two counters are read on different layouts, the first and the last, to show that the calls
  // reach beyond one of them.
  EXPECT_EQ(Fake(buses).clears, 1);
  EXPECT_EQ(Fake(second).resets, 1);
  Fake(buses).bound = &filter;
  layouts.ClearBoundObject(&filter);
  EXPECT_EQ(Fake(buses).bound, nullptr);

  // Without the data grids no layout is made.
  SetKyGridLayoutFactory(nullptr);
  EXPECT_EQ(layouts.CreateLayout("None", 4, nullptr), nullptr);
  // The factory is a global setting, so it is put back. The check above is an EXPECT, not an
  // ASSERT, so this line runs even if it fails.
  SetKyGridLayoutFactory(&fakes.layouts);
}

TEST_F(GridLayoutContainerTest, SupplementalDataLayoutsAreMadeOnce) {
  RegisterSupplementalDataLayouts();
  RegisterSupplementalDataLayouts();
  IKyGridLayout* data = KyGridLayouts().LayoutOfGrid(KyGridSupplementalData);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->LayoutName(), "SupplementalData");
  EXPECT_EQ(data->RecordClass(), &TKySupplementalData::StaticClass());
  EXPECT_EQ(KyGridLayouts().FindLayoutByName("supplementalclassification"),
            KyGridLayouts().LayoutOfGrid(KyGridSupplementalClassification));
  // LayoutOfGrid gives one layout even if two share an ID, so only a walk over the whole container
  // shows that the second registration added nothing.
  int count = 0;
  for (int i = 0; i < KyGridLayouts().LayoutCount(); ++i)
    count += KyGridLayouts().GetLayout(i)->GridTypeID() == KyGridSupplementalData ? 1 : 0;
  EXPECT_EQ(count, 1);
}

// Stored layouts go onto the layout of their grid ID; one of no known grid is dropped; a
// damaged list is refused.
TEST_F(GridLayoutContainerTest, StoredLayoutsReadOntoTheirGrids) {
  TModel model;
  TKyStringGridCustContainer source;
  // The zoom serves as a marker: 150 can reach the target only by way of the stream.
  Fake(source.CreateLayout("A", 10, &FakeClass("Bus"))).zoom = 150;
  Fake(source.CreateLayout("B", 11, nullptr)).zoom = 80;
  TKyMemoryStream stream;
  ASSERT_TRUE(source.WriteToStream(stream, 200, nullptr));
  EXPECT_EQ(stream.Bytes()[0], 2);

  TKyStringGridCustContainer target;
  IKyGridLayout* a = target.CreateLayout("A", 10, &FakeClass("Bus"));
  // Reading starts at the stream's position, which has to go back to the start after writing.
  stream.SetPosition(0);
  ASSERT_TRUE(target.ReadFromStream(stream, &model, 200, nullptr));
  EXPECT_EQ(Fake(a).zoom, 150);
  // The stored values were assigned to the existing object, so pointer a stays good; B has grid ID
  // 11, which the target lacks, and the count stays 1.
  EXPECT_EQ(Fake(a).assigned, 1);
  EXPECT_EQ(target.LayoutCount(), 1);

  std::vector<std::uint8_t> cut = stream.Bytes();
  // One byte less at the end is enough for the whole read to report failure and fill in the error
  // text.
  cut.resize(cut.size() - 1);
  TKyMemoryStream damaged(cut);
  std::string error;
  EXPECT_FALSE(target.ReadFromStream(damaged, &model, 200, &error));
  EXPECT_FALSE(error.empty());
  // Just two bytes with no layout data behind them. The error string still holds the earlier text,
  // so only the result is checked.
  TKyMemoryStream huge(std::vector<std::uint8_t>{0xFF, 0x7F});
  EXPECT_FALSE(target.ReadFromStream(huge, &model, 200, &error));
}

TEST_F(GridLayoutContainerTest, OneUserDefinedDisplayPerNameAndType) {
  TKyStringGridUserDefinedContainer displays;
  const TKyObjectClass* bus = &FakeClass("Bus");
  const TKyObjectClass* gen = &FakeClass("Gen");
  TGUINodeObjectUserDefined* node = displays.AddUserDefinedDisplay("Peak", bus, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->NodeID, KyNodeIDUserDefined);
  // The node links to the layout object of the display, and that same pointer is what
  // RemoveUserDefinedDisplay takes below.
  EXPECT_EQ(node->LinkedObject, &displays.GetUserDefined(0)->LayoutObject());
  // The same name and type again, also in another case: the display and node there are.
  EXPECT_EQ(displays.AddUserDefinedDisplay("Peak", bus, nullptr), node);
  EXPECT_EQ(displays.AddUserDefinedDisplay(" PEAK ", bus, nullptr), node);
  EXPECT_EQ(displays.UserDefinedCount(), 1);
  EXPECT_EQ(displays.FindUserDefinedDisplay("peak", bus), displays.GetUserDefined(0));
  // Another type: another display, under its own type folder.
  TGUINodeObjectUserDefined* genNode = displays.AddUserDefinedDisplay("Peak", gen, nullptr);
  EXPECT_NE(genNode, node);
  EXPECT_EQ(displays.UserDefinedCount(), 2);
  // Counts the top level of the shared tree, which is the type folders Bus and Gen, not the
  // displays under them.
  EXPECT_EQ(UserDefinedNodes()->Count(), 2);

  // Removing a display removes its node, the recent entry and rebuilds the branches.
  EXPECT_TRUE(displays.RemoveUserDefinedDisplay(genNode->LinkedObject));
  // The whole log is compared, so this also shows that the adds above sent no notice. From here on
  // the node is looked up by name and genNode is left alone.
  EXPECT_EQ(fakes.notices.log, (std::vector<std::string>{"recent", "rebuild"}));
  EXPECT_EQ(FindUserDefinedNode(u"Peak", gen), nullptr);
  EXPECT_EQ(UserDefinedNodes()->Count(), 1);
  // An object that is no display of this container is refused.
  EXPECT_FALSE(displays.RemoveUserDefinedDisplay(&fakes.services.options));
  // Removal can also start from the node; the display and the emptied folder go with it.
  displays.RemoveUserDefinedDisplayNode(FindUserDefinedNode(u"peak", bus));
  EXPECT_EQ(displays.UserDefinedCount(), 0);
  EXPECT_EQ(UserDefinedNodes()->Count(), 0);
}

TEST_F(GridLayoutContainerTest, StoredUserDefinedDisplays) {
  TModel model;
  TKyStringGridUserDefinedContainer source;
  source.AddUserDefinedDisplay("Peak", &FakeClass("Bus"), nullptr);
  Fake(source.GetUserDefined(0)).zoom = 120;
  source.AddUserDefinedDisplay("Units", &FakeClass("Gen"), nullptr);
  TKyMemoryStream stream;
  ASSERT_TRUE(source.WriteToStream(stream, 200, nullptr));
  // Both containers put their nodes into one shared tree, so the source's nodes must be gone
  // before the target adds its own Peak.
  source.ClearUserDefinedDisplays();

  TKyStringGridUserDefinedContainer target;
  target.AddUserDefinedDisplay("Peak", &FakeClass("Bus"), nullptr);
  stream.SetPosition(0);
  // With true, only displays already present are updated: Peak takes zoom 120 and Units is passed
  // over, leaving one display.
  ASSERT_TRUE(target.ReadFromStream(stream, &model, 200, true, nullptr));
  EXPECT_EQ(target.UserDefinedCount(), 1);
  EXPECT_EQ(Fake(target.GetUserDefined(0)).zoom, 120);
  stream.SetPosition(0);
  // With false, missing displays are made too: Units is added with its node, and Peak is matched
  // again rather than doubled, giving two.
  ASSERT_TRUE(target.ReadFromStream(stream, &model, 200, false, nullptr));
  EXPECT_EQ(target.UserDefinedCount(), 2);
  EXPECT_NE(FindUserDefinedNode(u"Units", &FakeClass("Gen")), nullptr);
  target.ClearUserDefinedDisplays();
  EXPECT_EQ(UserDefinedNodes()->Count(), 0);
}

// ---- Explorer tree nodes ----

TEST(ExplorerNodesTest, PathsFoldersAndOrder) {
  TGUINodeObjectList list;
  TGUINodeObject* buses = list.AddNode(u"Network\\Buses", 5, 3, {}, nullptr, u"", {});
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->SortOrder(), 0);  // a made folder takes the default order
  // A leading separator is skipped and names match in any case, so this finds the folder made
  // above. The folder takes the new order 2 and the new spelling, and keeps its child.
  EXPECT_EQ(list.AddNode(u"\\network", 2, 1, {}, nullptr, u"", {}), list.GetItem(0));
  EXPECT_EQ(list.GetItem(0)->SortOrder(), 2);
  EXPECT_EQ(list.GetItem(0)->Text(), u"network");
  EXPECT_EQ(list.GetItem(0)->Children()->GetItem(0), buses);
  // A doubled separator stays in the name.
  list.AddNode(u"A\\\\B", 0, 1, {}, nullptr, u"", {});
  EXPECT_EQ(list.GetItem(1)->Text(), u"A\\\\B");
  list.AddNode(u"c", 0, 1, {}, nullptr, u"", {});
  list.AddNode(u"B", 0, 1, {}, nullptr, u"", {});
  list.SortTree();
  std::vector<std::u16string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.push_back(list.GetItem(i)->Text());
  // A higher sort order comes first, so network with 2 precedes the three nodes with 0, which
  // follow by text.
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"network", u"A\\\\B", u"B", u"c"}));
  // Images: a folder with children, an empty node.
  EXPECT_EQ(list.GetItem(0)->GetImageIndex(), 1);
  EXPECT_EQ(list.GetItem(3)->GetImageIndex(), 3);

  // Removing the only node of a folder removes the folder, not the folder above it.
  TGUINodeObject* deep = list.AddNode(u"X\\Y\\Z", 0, 1, {}, nullptr, u"", {});
  list.RemoveNode(deep);
  const auto* x = list.FindByText(u"x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Children()->Count(), 0);
  EXPECT_FALSE(list.RemoveItem(deep));
}

TEST(ExplorerNodesTest, UserDefinedFoldersFlattenAndFollowTheModel) {
  TGUINodeObjectUserDefinedList list;
  const TKyObjectClass* bus = &FakeClass("Bus");
  const TKyObjectClass* gen = &FakeClass("Gen");
  for (const char16_t* name : {u"One", u"Two", u"A rather long display name"})
    list.AddObjectNode(name, -1000, nullptr, u"", bus, {}, KyNodeIDUserDefined);
  for (const char16_t* name : {u"1", u"2", u"3", u"4"})
    list.AddObjectNode(name, -1000, nullptr, u"", gen, {}, KyNodeIDUserDefined);
  TModel model;
  // Flattening is decided here per folder: Bus with three displays is flattened, Gen with four is
  // not.
  list.UpdateAvailability(&model, false);
  auto* busFolder = static_cast<TGUINodeObjectUserDefined*>(list.FindByText(u"Bus"));
  auto* genFolder = static_cast<TGUINodeObjectUserDefined*>(list.FindByText(u"Gen"));
  ASSERT_NE(busFolder, nullptr);
  EXPECT_TRUE(busFolder->Flattened);
  EXPECT_FALSE(genFolder->Flattened);
  // Index 2 is the third display added; the update has not sorted the children by name.
  auto* longNode = static_cast<TGUINodeObjectUserDefined*>(busFolder->Children()->GetItem(2));
  EXPECT_TRUE(longNode->ShownFlat);
  // A flattened node shows its type before its name, and a long name is cut: here to its first 12
  // characters and two dots.
  EXPECT_EQ(longNode->GetDisplayText(), u"Bus: A rather lon..");
  EXPECT_EQ(static_cast<TGUINodeObjectUserDefined*>(genFolder->Children()->GetItem(0))->GetDisplayText(),
            u"1");
  // The search goes down into the type folders, and both name and class must fit, so One is not
  // found under Gen.
  EXPECT_EQ(list.FindByNameAndClass(u" one ", bus), busFolder->Children()->GetItem(0));
  EXPECT_EQ(list.FindByNameAndClass(u"One", gen), nullptr);

  // A display of a type the model does not know is left out; its folder stays.
  list.AddObjectNode(u"Far", -1000, nullptr, u"", &FakeClass("Elsewhere"), {}, KyNodeIDUserDefined);
  // Availability is worked out only by this call, so it is repeated after the new node is added.
  list.UpdateAvailability(&model, false);
  auto* far = static_cast<TGUINodeObjectUserDefined*>(list.FindByText(u"Elsewhere"));
  EXPECT_TRUE(far->Available);
  EXPECT_FALSE(static_cast<TGUINodeObjectUserDefined*>(far->Children()->GetItem(0))->Available);
  // Removing the last display of a type removes the type's folder.
  list.RemoveNode(static_cast<TGUINodeObject*>(far->Children()->GetItem(0)));
  EXPECT_EQ(list.FindByText(u"Elsewhere"), nullptr);
}

TEST(ExplorerNodesTest, WildcardMatches) {
  // A star stands for any run of characters, even none, and a question mark for exactly one, so
  // B?S refuses BS. The pattern must cover the whole text: *A*B takes AXXB but not AXBX, where the
  // last X is left over.
  const struct {
    const char16_t* Pattern;
    const char16_t* Text;
    bool Match;
  } cases[] = {{u"BUS*", u"BUS", true},        {u"B?S", u"BUS", true},   {u"B?S", u"BS", false},
               {u"*GEN*", u"MY GENS", true},   {u"*A*B", u"AXXB", true}, {u"*A*B", u"AXBX", false},
               {u"", u"", true},               {u"*", u"", true},        {u"X", u"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(KyWildcardMatch(c.Pattern, c.Text), c.Match) << WideToUTF8(c.Pattern);
}

}  // namespace grid_layout_container_test
}  // namespace ky
