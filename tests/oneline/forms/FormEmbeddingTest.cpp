// A grid's form embedded in the active case diagram through the grid's Embed command, and
// released again, offscreen (saved as a picture when KY_FORM_IMAGES names a folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>
#include <memory>

#include "case/PowerSystem.h"
#include "grids/forms/KyStringGridView.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/OpenWindowServices.h"
#include "grids/forms/ColorPointGrids.h"
#include "oneline/ScreenObjectStyle.h"
#include "support/TestCaptions.h"
#include "ui/forms/DiagramEmbedding.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky::form_embedding_test {

namespace {

// The embedding and the active diagram for the test's scope.
class TEmbeddingScope {
 public:
  explicit TEmbeddingScope(TKyForm& active) {
    InstallDiagramEmbedding();
    SetActiveOnelineForm(&active);
  }
  ~TEmbeddingScope() {
    SetActiveOnelineForm(nullptr);
    SetKyDiagramEmbedding({});
  }
  TEmbeddingScope(const TEmbeddingScope&) = delete;
  TEmbeddingScope& operator=(const TEmbeddingScope&) = delete;
};

// Saved as a picture when KY_FORM_IMAGES names a folder, as the folder's other window tests do.
void SaveRendering(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) widget.grab().save(QString::fromUtf8(folder) + "/" + name);
}

}  // namespace

TEST(FormEmbeddingTest, AGridsFormGoesIntoTheActiveDiagramAndComesBack) {
  test::TProgramCaptions captions;
  TPowerSystem ps("Embedding");
  TKyForm oneline(std::array<float, 4>{0, 400, 0, 300}, &ps);
  TOnelineWidget diagram(oneline);
  diagram.resize(400, 300);
  diagram.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&diagram));

  std::unique_ptr<TScalarColorMap> map = TScreenObjectStyle::NewDefaultColorMap();
  TScalarColorPointStringGrid grid(75, false);
  grid.AfterConstruction();
  grid.SetMap(map.get());
  auto* form = new TRootDialogNonKyForm;
  form->DoNotSavePlacement = true;
  auto* layout = new QVBoxLayout(form);
  auto* view = new TKyStringGridView(grid, form);
  layout->addWidget(view);
  form->resize(220, 110);
  form->move(diagram.mapToGlobal(QPoint(60, 40)));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  ASSERT_NE(grid.EmbedItem, nullptr);
  EXPECT_EQ(FindOwningForm(*view), form);

  // No active diagram: nothing happens.
  grid.EmbedItem->Command();
  EXPECT_TRUE(form->isWindow());

  TEmbeddingScope scope(oneline);
  // Not while a modal dialog shows.
  {
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    grid.EmbedItem->Command();
    EXPECT_TRUE(form->isWindow());
  }

  grid.PrepareLocalMenu();
  EXPECT_EQ(grid.EmbedItem->Caption, u"Embed");
  grid.EmbedItem->Command();
  ASSERT_EQ(form->parentWidget(), &diagram);
  EXPECT_FALSE(form->isWindow());
  EXPECT_EQ(diagram.ManagedWindows().Count(), 1);
  EXPECT_TRUE(form->isVisible());
  // The owning form is still found from inside the diagram.
  EXPECT_EQ(FindOwningForm(*view), form);
  EXPECT_EQ(EmbeddingDiagram(*form), &diagram);
  grid.PrepareLocalMenu();
  EXPECT_EQ(grid.EmbedItem->Caption, u"Release");
  QApplication::processEvents();
  SaveRendering(diagram, "GridFormEmbeddedInDiagram.png");

  // Released also when another diagram (or none) is active meanwhile.
  SetActiveOnelineForm(nullptr);
  const QPoint onScreen = form->mapToGlobal(QPoint(0, 0));
  grid.EmbedItem->Command();
  EXPECT_TRUE(form->isWindow());
  EXPECT_EQ(form->parentWidget(), nullptr);
  EXPECT_EQ(diagram.ManagedWindows().Count(), 0);
  EXPECT_EQ(EmbeddingDiagram(*form), nullptr);
  EXPECT_EQ(form->pos(), onScreen);
  grid.PrepareLocalMenu();
  EXPECT_EQ(grid.EmbedItem->Caption, u"Embed");
  delete form;
}

// A form shown as a child window of a work area takes its frame along: no empty frame stays
// behind while it is embedded.
TEST(FormEmbeddingTest, AWorkAreaWindowLeavesNoEmptyFrame) {
  test::TProgramCaptions captions;
  TPowerSystem ps("Embedding");
  TKyForm oneline(std::array<float, 4>{0, 400, 0, 300}, &ps);
  TOnelineWidget diagram(oneline);
  diagram.resize(400, 300);
  diagram.show();
  QMdiArea area;
  area.resize(500, 400);
  area.show();
  std::unique_ptr<TScalarColorMap> map = TScreenObjectStyle::NewDefaultColorMap();
  TScalarColorPointStringGrid grid(75, false);
  grid.AfterConstruction();
  grid.SetMap(map.get());
  auto* form = new TRootDialogNonKyForm;
  form->DoNotSavePlacement = true;
  auto* layout = new QVBoxLayout(form);
  layout->addWidget(new TKyStringGridView(grid, form));
  area.addSubWindow(form)->show();
  ASSERT_EQ(area.subWindowList().size(), 1);
  TEmbeddingScope scope(oneline);
  grid.EmbedItem->Command();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->parentWidget(), &diagram);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(area.subWindowList().isEmpty());
  grid.EmbedItem->Command();  // released: a window of its own
  EXPECT_TRUE(form->isWindow());
  delete form;
}

}  // namespace ky::form_embedding_test
