// The transient-stability data window over the shared nine-bus pair: its tree of model types
// under the support filter, the counts it paints, the grids its nodes show (the load
// families by owner group), its Insert command and its block diagram button.
#include "stability/forms/TSDataForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/groups/Zone.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSDataTree.h"
#include "stability/run/TSGenModelEditing.h"
#include "stability/run/TSLoadModelEditing.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_data_form_test {

namespace fs = std::filesystem;
using K = TTSLoadModelKind;

// Checks the data window's tree, grid and commands against records counted or inserted directly in
// the case. Open shows the window for one model family; the tests then select nodes with Choose
// and compare the grid's record count and tab caption. The support filter is global state that the
// window's check boxes also write, so SetUp and TearDown both set it. Model names and counts are
// worked out from the case or the type registry where possible, so that the tree is compared with
// an independent source.
class TSDataFormTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE | KyTSFilterBPA;
  }
  void TearDown() override {
    // Also undoes what a test left through the check boxes, such as the single-program masks of
    // the filter test.
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE;
    answers_.reset();
    Case9RunFixture::TearDown();
  }
  // Events are processed after show so that the first listing is complete when the caller reads
  // the grid.
  std::unique_ptr<TfrmTransientStabilityData> Open(const TTSModelClass& family) {
    auto form = std::make_unique<TfrmTransientStabilityData>(nullptr, family, Ps);
    form->show();
    QApplication::processEvents();
    return form;
  }
  static void Choose(TfrmTransientStabilityData& form, QTreeWidgetItem* node) {
    // A fatal assertion ends only this helper, not the calling test, but it keeps a missing node
    // from reaching setCurrentItem.
    ASSERT_NE(node, nullptr);
    form.Tree()->setCurrentItem(node);
  }
  // Top-level texts in tree order; children of the owner groups are left out.
  static QStringList Roots(const TfrmTransientStabilityData& form) {
    QStringList texts;
    for (int i = 0; i < form.Tree()->topLevelItemCount(); ++i) texts << form.Tree()->topLevelItem(i)->text(0);
    return texts;
  }
  static void Picture(QWidget& widget, const std::string& name) {
    const fs::path folder = ky::test::TestFolder() / "pictures";
    fs::create_directories(folder);
    QApplication::processEvents();
    for (int ratio : {1, 2}) {
      QPixmap picture(widget.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      widget.render(&picture);
      EXPECT_TRUE(
          picture.save(QString::fromStdString((folder / (name + "@" + std::to_string(ratio) + ".png")).string()), "PNG"));
    }
  }
  // The machine model types of the case with their record counts.
  std::map<std::string, int> MachineCounts() {
    std::map<std::string, int> counts;
    for (TGen* gen : Ps.Gens()) {
      const TTSGenericObjectList& list = gen->TSModels().Machines;
      // Every record counts, active or not. A type without records gets no entry at all, which is
      // how the tree test tells the grey nodes. Two records of one type and one of another give
      // the entries 2 and 1.
      for (int i = 0; i < list.GetCount(); ++i) ++counts[list.GetItem(i)->ModelType()];
    }
    return counts;
  }

  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
};

TEST_F(TSDataFormTest, TheTreeCountsEachTypeOfTheCaseAndGreysTypesWithoutRecords) {
  const TTSModelClass& machines = TSGenFamilyBaseClass(TTSGenModelFamily::Machine);
  auto form = Open(machines);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Transient Stability Data - Machine Model"));
  EXPECT_EQ(form->ListBox()->title(), QStringLiteral("Machine Model"));
  // Asks for "All" and at least two types, so the loop below, which starts after "All", has nodes
  // to check.
  ASSERT_GT(form->Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(form->Tree()->topLevelItem(0)->text(0), QStringLiteral("All"));
  const std::map<std::string, int> counts = MachineCounts();
  ASSERT_FALSE(counts.empty());
  int total = 0, greys = 0;
  for (const auto& [type, n] : counts) total += n;
  for (int i = 1; i < form->Tree()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem& node = *form->Tree()->topLevelItem(i);
    const std::string type = node.text(0).toStdString();
    // The item's own text is the bare type name; the count exists only in the look used for
    // painting. A type with 3 records keeps its name as text and is painted with " (3)" after it.
    const TfrmTransientStabilityData::TNodeLook look = form->NodeLook(node);
    const auto it = counts.find(type);
    if (it == counts.end()) {
      EXPECT_TRUE(look.Grey) << type;
      EXPECT_EQ(look.Text, type);
      ++greys;
    } else {
      EXPECT_FALSE(look.Grey) << type;
      EXPECT_EQ(look.Text, type + " (" + std::to_string(it->second) + ")");
    }
    EXPECT_NE(look.Image, KyTSNodeImagePlain) << type;
  }
  // Without at least one grey node the branch for types without records would never have been
  // exercised.
  EXPECT_GT(greys, 0);
  EXPECT_EQ(form->NodeLook(*form->Tree()->topLevelItem(0)).Text, "All (" + std::to_string(total) + ")");
  // The first show lists the whole family; a type node its records.
  EXPECT_EQ(form->Grid()->RecordCount(), total);
  // The map is ordered by name, so this is the alphabetically first type that has records.
  const auto& [firstType, firstCount] = *counts.begin();
  Choose(*form, form->FindNode(firstType));
  EXPECT_EQ(form->Grid()->RecordCount(), firstCount);
  EXPECT_EQ(form->DataPages()->tabText(0), QString::fromStdString(firstType));
  Picture(*form, "TSDataForm");
}

TEST_F(TSDataFormTest, TheSupportFilterDecidesTheTypesListed) {
  const TTSModelClass& relays = TSLoadFamilyBaseClass(K::Relay);
  auto form = Open(relays);
  const QStringList groups = {"Load-Specific", "Bus-Specific", "Owner-Specific", "Zone-Specific", "Area-Specific",
                              "System-Specific"};
  // No box checked: "All" and the six groups, each with its "All" child only.
  for (int i = 0; i < 4; ++i) form->FilterBox(i)->setChecked(false);
  // The boxes are set from code, then applied in one step, which also writes the global filter
  // checked next.
  form->ApplySupportFilter();
  EXPECT_EQ(ModelTypeSupportFilter(), 0);
  EXPECT_EQ(Roots(*form), QStringList{"All"} + groups);
  for (int i = 1; i < form->Tree()->topLevelItemCount(); ++i) {
    // Fatal, because the next line reads child 0.
    ASSERT_EQ(form->Tree()->topLevelItem(i)->childCount(), 1);
    EXPECT_EQ(form->Tree()->topLevelItem(i)->child(0)->text(0), QStringLiteral("All"));
  }
  TTSGenericObject* made = nullptr;
  // A null owner makes a system-wide record. The empty filter hides the DLSH type from the tree
  // but not its record, so "All" still lists one row.
  ASSERT_EQ(TSInsertLoadModel(Ps, nullptr, K::Relay, "DLSH", made), TTSInsertOutcome::Added);
  Choose(*form, form->FindNode("All"));
  EXPECT_EQ(form->Grid()->RecordCount(), 1);

  // Each box alone: a type passes when a checked program supports it; "Ky Only" only takes
  // the types no other program supports.
  const struct {
    // Index of the check box, paired with the mask it must produce on its own. The boxes follow
    // the order own, BPA, PTI, GE.
    int Box;
    std::uint8_t Mask;
  } cases[] = {{0, KyTSFilterOwn}, {1, KyTSFilterBPA}, {2, KyTSFilterPTI}, {3, KyTSFilterGE}};
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) form->FilterBox(i)->setChecked(i == c.Box);
    form->ApplySupportFilter();
    EXPECT_EQ(ModelTypeSupportFilter(), c.Mask);
    QStringList expected{"All"};
    // The family's base class is registered among its types but has no node of its own, so it is
    // skipped.
    for (const TTSModelClass* cls : TSModelTypesOfGroup(TTSModelClassGroup::LoadRelay, 0xF))
      if (TSModelTypePassesFilter(*cls, c.Mask) && cls->ModelType() != relays.ModelType())
        expected << QString::fromStdString(cls->ModelType());
    expected.sort(Qt::CaseInsensitive);
    // Sorting places "All" among the type names, for instance between "AB" and "DLSH", while the
    // tree keeps it first.
    expected.move(expected.indexOf("All"), 0);
    // Only the leading roots are compared, because the owner groups follow the types.
    EXPECT_EQ(Roots(*form).mid(0, expected.size()), expected) << c.Box;
    // A second check that does not go through the filter function: no type that PTI supports may
    // appear at the root.
    if (c.Mask == KyTSFilterOwn)
      for (const TTSModelClass* cls : TSModelTypesOfGroup(TTSModelClassGroup::LoadRelay, 0xF))
        if (cls->ModelSupport(KyTSProgramPTI)) {
          EXPECT_FALSE(Roots(*form).contains(QString::fromStdString(cls->ModelType())));
        }
  }
}

TEST_F(TSDataFormTest, OwnerGroupsListTheirOwnersRecordsOnly) {
  const TTSModelClass& relays = TSLoadFamilyBaseClass(K::Relay);
  TZone* zone = Ps.Zones().front();
  TTSGenericObject* made = nullptr;
  // Three records in all: a DLSH owned by the zone, and a DLSH and an LVSH owned by the system.
  // The same type is accepted once for each of the two owners.
  ASSERT_EQ(TSInsertLoadModel(Ps, zone, K::Relay, "DLSH", made), TTSInsertOutcome::Added);
  ASSERT_EQ(TSInsertLoadModel(Ps, nullptr, K::Relay, "DLSH", made), TTSInsertOutcome::Added);
  ASSERT_EQ(TSInsertLoadModel(Ps, nullptr, K::Relay, "LVSH", made), TTSInsertOutcome::Added);
  auto form = Open(relays);
  const struct {
    // An empty root means the top-level nodes, whose "All" gives 3 rows: 1 of the zone plus 2 of
    // the system.
    const char* Root;
    const char* Node;
    int Rows;
    // Zone and bus groups put their name before "All" in the caption; the system group shows the
    // plain word, like the top level.
    const char* Tab;
  } cases[] = {
      {"", "All", 3, "All"},
      {"Zone-Specific", "All", 1, "Zone All"},
      {"System-Specific", "All", 2, "All"},
      {"System-Specific", "LVSH", 1, "LVSH"},
      {"Bus-Specific", "All", 0, "Bus All"},
  };
  for (const auto& c : cases) {
    Choose(*form, form->FindNode(c.Node, c.Root));
    EXPECT_EQ(form->Grid()->RecordCount(), c.Rows) << c.Root << "/" << c.Node;
    EXPECT_EQ(form->DataPages()->tabText(0), QString::fromLatin1(c.Tab)) << c.Root << "/" << c.Node;
  }
  // A group node does nothing: the grid stays.
  const TTransientStabilityStringGrid* shown = form->Grid();
  Choose(*form, form->FindNode("Zone-Specific"));
  EXPECT_EQ(form->Grid(), shown);
  // Its "All" child counts its records.
  EXPECT_EQ(form->NodeLook(*form->FindNode("All", "Zone-Specific")).Text, "All (1)");
  EXPECT_TRUE(form->NodeLook(*form->FindNode("All", "Bus-Specific")).Grey);
}

TEST_F(TSDataFormTest, InsertGoesToTheGridAndTheBlockDiagramOfAllClosesAtOnce) {
  const TTSModelClass& machines = TSGenFamilyBaseClass(TTSGenModelFamily::Machine);
  auto form = Open(machines);
  int asked = 0;
  // A reference to the grid's shared dialog hook. The former handler is copied before the
  // replacement and put back after the command has run.
  auto& dialog = TTSGenModelsStringGrid::GenDialog();
  const auto former = dialog;
  dialog = [&](TPowerSystem&, int slot, const TTSModelClass&) {
    // The Insert command passes slot -1 to the hook.
    EXPECT_EQ(slot, -1);
    ++asked;
  };
  // Emitting the signal runs the menu's preparation without opening a popup; the first action is
  // read only after that.
  emit form->LocalMenu()->aboutToShow();
  EXPECT_EQ(form->LocalMenu()->actions().front()->text(), QStringLiteral("Insert Machine Model"));
  form->LocalMenu()->actions().front()->trigger();
  EXPECT_EQ(asked, 1);
  dialog = former;

  Choose(*form, form->FindNode("All"));
  form->BlockDiagramClick();
  // With "All" chosen there is no single type to draw, so the click leaves no window and the
  // button still offers to show one.
  EXPECT_EQ(form->BlockDiagramWindow(), nullptr);
  EXPECT_EQ(form->BlockDiagramButton()->text(), QStringLiteral("Show Block Diagram"));
}

}  // namespace ts_data_form_test
}  // namespace ky
