// A user copies from a oneline drawn by automatic insertion and browses its display explorer:
// Copy puts the copied objects' picture and the diagram copy's mark on the system clipboard
// (so Paste takes the objects), a cancelled copy leaves another program's picture there, the
// local menu's "Copy Image to Clipboard" puts the view's picture without the mark; every node
// of the display explorer opens its window.
#include "journeys/JourneyOnelines.h"
#include "journeys/JourneyTestCase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <optional>
#include <string>
#include <vector>

#include "app/shell/OnelineLocalMenu.h"
#include "app/shell/StartupRegistrations.h"
#include "grids/RelatedObjectGrid.h"
#include "grids/filters/FilterGrids.h"
#include "grids/forms/RelatedObjectGridForm.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/ExplorerNodeTable.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Picture.h"
#include "oneline/SelectionGroup.h"
#include "oneline/forms/DiagramClipboard.h"
#include "oneline/forms/DisplayExplorerForm.h"
#include "oneline/forms/OnelineWidget.h"

namespace ky {
namespace oneline_clipboard_journey {

class OnelineClipboardJourney : public test::JourneyTestCase {
 protected:
  void TearDown() override {
    window_->SetLocalMenuPicker({});
    JourneyTestCase::TearDown();
  }
  TOnelineWidget* View(TKyForm* form) const {
    for (TOnelineWidget* view : window_->findChildren<TOnelineWidget*>())
      if (&view->Window() == form) return view;
    return nullptr;
  }
  TKyForm* DrawIeee14() {
    if (!OpenSharedCaseOrFail("cases/raw/ieee14_v32_andes.raw")) return nullptr;
    // Three rows of symbols in a view of four: the bottom row stays empty.
    return test::DrawOnelineByAutomaticInsertion(*window_, 5, 4);
  }
  static std::vector<TBusObject*> Buses(TKyForm& form) {
    std::vector<TBusObject*> found;
    form.Objects().ForEach([&](TScreenObject* o) {
      if (auto* bus = dynamic_cast<TBusObject*>(o)) found.push_back(bus);
    });
    return found;
  }
  // The ribbon follows the selection as a click on a symbol would tell it.
  static void Selected(TKyForm& form) {
    form.NotifySelectionChanged(0);
    QApplication::processEvents();
  }
  static const QMimeData& Clipboard() { return *QGuiApplication::clipboard()->mimeData(); }
};

TEST_F(OnelineClipboardJourney, CopiesPutThePictureAndTheMarkAndPasteTakesTheObjects) {
  TKyForm* form = DrawIeee14();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(View(form), nullptr);
  const std::vector<TBusObject*> buses = Buses(*form);
  ASSERT_GE(buses.size(), 2U);

  // Copy of two bus symbols: the picture of their bounds (PDF page and bitmap) and the mark,
  // a 40-byte block whose first little-endian 32-bit word is 1.
  form->Selection().SelectOnly(buses[0]);
  form->Selection().Add(buses[1], true);
  Selected(*form);
  TIntRect bounds;
  ASSERT_TRUE(form->Selection().GetBounds(true, bounds, false));
  sink_.answers = {KyResultNo};  // the display objects only
  ASSERT_TRUE(RunByName("Copy1"));
  {
    const QMimeData& held = Clipboard();
    ASSERT_TRUE(held.hasFormat(KyDiagramCopyMimeType));
    const QByteArray mark = held.data(KyDiagramCopyMimeType);
    ASSERT_EQ(mark.size(), 40);
    EXPECT_EQ(mark.left(4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(mark.mid(4).count('\0'), 36);
    ASSERT_TRUE(held.hasImage());
    const QImage picture = qvariant_cast<QImage>(held.imageData());
    EXPECT_EQ(picture.width(), bounds.Right - bounds.Left);
    EXPECT_EQ(picture.height(), bounds.Bottom - bounds.Top);
    EXPECT_TRUE(held.data("image/svg+xml").contains("<svg"));
  }
  // Paste takes the copied objects, not the picture.
  const int objects = form->Objects().Count();
  ASSERT_TRUE(RunByName("Paste1"));
  EXPECT_EQ(form->Objects().Count(), objects + 2);
  int pictures = 0;
  form->Objects().ForEach([&](TScreenObject* o) { pictures += dynamic_cast<TImageObject*>(o) != nullptr; });
  EXPECT_EQ(pictures, 0);

  // Cut of a bus symbol (the display objects only) over another program's picture: the
  // symbol goes, the clipboard holds its picture and the mark, and Paste brings the objects
  // back rather than the picture.
  {
    QImage before(30, 20, QImage::Format_RGB32);
    before.fill(Qt::darkCyan);
    QGuiApplication::clipboard()->setImage(before);
    QApplication::processEvents();
    form->Selection().SelectOnly(buses[1]);
    Selected(*form);
    TIntRect cutBounds;
    ASSERT_TRUE(form->Selection().GetBounds(true, cutBounds, false));
    const int shown = form->Objects().Count();
    SetOnelineDeleteQuestion([] { return std::optional<int>(1); });
    const bool cut = RunByName("Cut1");
    SetOnelineDeleteQuestion({});
    ASSERT_TRUE(cut);
    // The symbol goes with the objects anchored to it; the picture holds them all.
    EXPECT_LT(form->Objects().Count(), shown);
    const QMimeData& held = Clipboard();
    EXPECT_EQ(held.data(KyDiagramCopyMimeType), DiagramCopyMark());
    ASSERT_TRUE(held.hasImage());
    const QImage picture = qvariant_cast<QImage>(held.imageData());
    EXPECT_GE(picture.width(), cutBounds.Right - cutBounds.Left);
    EXPECT_GE(picture.height(), cutBounds.Bottom - cutBounds.Top);
    ASSERT_TRUE(RunByName("Paste1"));
    EXPECT_EQ(form->Objects().Count(), shown);
    int pasted = 0;
    form->Objects().ForEach([&](TScreenObject* o) { pasted += dynamic_cast<TImageObject*>(o) != nullptr; });
    EXPECT_EQ(pasted, 0);
  }

  // A copy cancelled at its question leaves another program's picture where it was.
  QImage foreign(30, 20, QImage::Format_RGB32);
  foreign.fill(Qt::darkYellow);
  QGuiApplication::clipboard()->setImage(foreign);
  QApplication::processEvents();
  form->Selection().SelectOnly(buses[0]);
  Selected(*form);
  sink_.answers = {KyResultCancel};
  ASSERT_TRUE(RunByName("Copy1"));
  EXPECT_FALSE(Clipboard().hasFormat(KyDiagramCopyMimeType));
  EXPECT_EQ(qvariant_cast<QImage>(Clipboard().imageData()).size(), foreign.size());

  // The local menu's "Copy Image to Clipboard" on an empty spot: the whole view, no mark.
  form->Selection().Clear();
  Selected(*form);
  window_->SetLocalMenuPicker([](TOnelineWidget&, const std::vector<TKyLocalMenuItem>&, QMenu&)
                                  -> std::optional<std::pair<TKyLocalMenuCommand, int>> {
    return std::pair{TKyLocalMenuCommand::CopyImageToClipboard, 0};
  });
  TOnelineWidget* view = View(form);
  QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(view->width() - 4, view->height() - 4));
  QApplication::processEvents();
  EXPECT_FALSE(Clipboard().hasFormat(KyDiagramCopyMimeType));
  ASSERT_TRUE(Clipboard().hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(Clipboard().imageData()).size(),
            QSize(form->GetScaledClientWidth(), form->GetScaledClientHeight()));
  EXPECT_TRUE(Clipboard().data("image/svg+xml").contains("<svg"));
}

TEST_F(OnelineClipboardJourney, EachDisplayExplorerNodeOpensItsWindow) {
  TKyForm* form = DrawIeee14();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(RunByName("ShowOnelineObjects1"));
  TfrmModelExplorerDisplay* explorer = nullptr;
  for (auto* open : window_->findChildren<TfrmModelExplorerDisplay*>())
    if (open->DiagramWindow() == form) explorer = open;
  ASSERT_NE(explorer, nullptr);

  // The window each node opens, by the window class of its registration.
  enum class Kind { Objects, Related, Filters, Layers, Other };
  const auto kindOf = [](int id) {
    const std::string_view windowClass = ExplorerNodeWindowClass(static_cast<std::uint8_t>(id));
    if (windowClass == "TDisplayObjectSimpleGridForm") return Kind::Objects;
    if (windowClass == "TKyFormRelatedObjectGridForm") return Kind::Related;
    if (windowClass == "TKyFilterListGridForm") return Kind::Filters;
    if (windowClass == "TfrmScreenLayers") return Kind::Layers;
    return Kind::Other;
  };
  int opened = 0;
  for (int id = KyNodeIDFirstDisplay; id <= 246; ++id) {
    if (kindOf(id) == Kind::Other) continue;  // a folder or the user-defined displays
    SCOPED_TRACE(id);
    TGUINodeObject* node = FindExplorerNode(static_cast<std::uint8_t>(id));
    ASSERT_NE(node, nullptr);
    QTreeWidgetItem* item = explorer->ItemOfNode(node, false);
    ASSERT_NE(item, nullptr);
    explorer->ShowNode(item);
    QApplication::processEvents();
    QWidget* shown = explorer->DisplayForm();
    if (!node->ObjectClass && kindOf(id) == Kind::Related) {
      EXPECT_EQ(shown, nullptr);  // a record class this build does not know opens nothing
      continue;
    }
    ASSERT_NE(shown, nullptr);
    auto* container = dynamic_cast<IKyGridContainer*>(shown);
    ASSERT_NE(container, nullptr);
    ASSERT_FALSE(container->ContainedGrids().empty());
    TKyStringGrid* grid = container->ContainedGrids().front();
    ++opened;
    switch (kindOf(id)) {
      case Kind::Objects:
        EXPECT_NE(dynamic_cast<TDisplayObjectSimpleGridForm*>(shown), nullptr);
        break;
      case Kind::Related: {
        auto* related = dynamic_cast<TKyFormRelatedObjectGridForm*>(shown);
        ASSERT_NE(related, nullptr);
        EXPECT_EQ(grid->GetRecordClass(), node->ObjectClass);
        EXPECT_EQ(grid->GetDataModel(), form->GetDisplayModel());
        // Neither the custom expression nor the selection mark among the default columns.
        ASSERT_NE(grid->Layout(), nullptr);
        for (int c = 0; c < grid->Layout()->ColumnCount(); ++c) {
          EXPECT_NE(grid->Layout()->Column(c)->FieldType, 436);
          EXPECT_NE(grid->Layout()->Column(c)->FieldType, 505);
        }
        TKyMenuItem& menu = grid->LocalMenu();
        EXPECT_FALSE(menu.Find("KYS_PMI_ShowDialog")->Visible);
        EXPECT_FALSE(menu.Find("KYS_PMI_DisplayColumnOptions")->Visible);
        EXPECT_TRUE(menu.Find("KYS_PMI_Delete")->Visible);
        break;
      }
      case Kind::Filters:
        EXPECT_NE(dynamic_cast<TKyFilterListGrid*>(grid), nullptr);
        EXPECT_EQ(grid->GetDataModel(), form->GetCaseModel());
        break;
      case Kind::Layers:
        EXPECT_EQ(grid->GetRecordClass(), node->ObjectClass);
        break;
      case Kind::Other:
        break;
    }
  }
  EXPECT_GT(opened, 80);
  delete explorer;
}

}  // namespace oneline_clipboard_journey
}  // namespace ky
