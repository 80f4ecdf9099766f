// "Interface Definitions" offscreen on the WECC case: the interface grid drives the element
// grids, the element lists follow "Only show elements that belong to at least one
// interface", and a hidden pane stays hidden in the next browser; the headers its grids show.
// Rendered to a PNG.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "dialogs/interfaces/InterfaceDefinitions.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "dialogs/interfaces/forms/InterfaceDefinitionsForm.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "support/FieldHeaderAudit.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace interface_definitions_form_test {

class InterfaceDefinitionsFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadWecc240(ps_));
    settings_ = InterfaceDefinitionsSettings();
    InterfaceDefinitionsSettings() = {};
    one_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "One"));
    one_->AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
    one_->AddElement(KyIntElemGen, ps_.Gens().front(), nullptr, false, false, 0.5F);
  }
  void TearDown() override {
    InterfaceDefinitionsSettings() = settings_;
    FormsTest::TearDown();
  }

  TPowerSystem ps_{"wecc"};
  test::TProgramCaptions captions_;
  TInterfaceDefinitionsSettings settings_;
  TInterface* one_ = nullptr;
};

TEST_F(InterfaceDefinitionsFormTest, TheBrowserCouplesItsGridsAndKeepsAHiddenPaneHidden) {
  {
    TfrmInterfaceDefinitions form(nullptr, ps_);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/InterfaceDefinitions.png")));
    EXPECT_EQ(form.ElementGrid(0).GetInterface(), one_);
    EXPECT_EQ(form.ElementGrid(0).RecordCount(), 2);
    EXPECT_EQ(form.ElementGrid(1).RecordCount(), 1);
    EXPECT_EQ(form.ElementTypeGrid(0).RecordCount(), 1) << "only the branch an interface uses";
    form.cbShowNonEmpty->click();
    EXPECT_EQ(form.ElementTypeGrid(0).RecordCount(), ps_.BranchCount());
    form.cbShowNonEmpty->click();

    form.Pages->setCurrentIndex(1);
    form.pagElesByType->setCurrentIndex(3);
    QApplication::processEvents();
    form.ElementTypeGrid(2).SetCurrentCell(1, 1);
    form.ShowInterfacesOfSelected(2);
    EXPECT_EQ(form.InterfacesOfElement().RecordCount(), 1);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/InterfaceElementsPage.png")));

    form.btnHideShow->click();
    EXPECT_TRUE(form.pagListElesOfInterf->isHidden());
  }
  TfrmInterfaceDefinitions again(nullptr, ps_, true);
  EXPECT_TRUE(again.pagListElesOfInterf->isHidden());
  EXPECT_EQ(again.btnHideShow->text(), QStringLiteral("Show Elements of Interface"));
  EXPECT_EQ(again.Pages->currentIndex(), 1);
  EXPECT_EQ(again.Pairs().RecordCount(), 2);
  again.btnHideShow->click();
  EXPECT_FALSE(again.pagListElesOfInterf->isHidden());
}

// The injection group and multi-section line pages sit between the loads and the interfaces.
TEST_F(InterfaceDefinitionsFormTest, InjectionGroupsAndMultiSectionLinesHaveTheirPages) {
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Used group", &ps_));
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Other group", &ps_));
  one_->AddElement(KyIntElemInjGroup, ps_.FindInjectionGroupByName("Used group"), nullptr, false, false, 1.0F);
  TfrmInterfaceDefinitions form(nullptr, ps_);
  const QStringList pages = {"All Interface/Element Pairs", "Branches",            "DC Lines",  "Generators", "Loads",
                             "Injection Groups",            "Multi-Section Lines", "Interfaces"};
  ASSERT_EQ(form.pagElesByType->count(), pages.size());
  for (int k = 0; k < pages.size(); ++k) EXPECT_EQ(form.pagElesByType->tabText(k), pages[k]);
  EXPECT_EQ(form.ElementTypeGrid(4).RecordCount(), 1);
  EXPECT_EQ(form.ElementTypeGrid(5).RecordCount(), 0) << "the case has no multi-section line";
  form.ElementTypeGrid(4).SetCurrentCell(1, 1);
  form.ShowInterfacesOfSelected(4);
  EXPECT_EQ(form.InterfacesOfElement().RecordCount(), 1);
  form.show();
  form.Pages->setCurrentIndex(1);
  form.pagElesByType->setCurrentIndex(5);
  QApplication::processEvents();
  EXPECT_TRUE(form.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/InterfaceInjectionGroupsPage.png")));
}

// Every header of the browser's grids as shown: none a stand-in or a suffixed caption where
// the caption files hold a text; the monitoring direction's second location and the element
// flow before weighting have none there and are listed with the other uncaptioned headers.
TEST_F(InterfaceDefinitionsFormTest, TheGridsHeadersShowTheCaptionFilesTextsOrAreListedWithout) {
  TfrmInterfaceDefinitions form(nullptr, ps_);
  test::TFieldHeaderAudit audit;
  for (TKyStringGrid* grid : form.ContainedGrids()) audit.WalkGrid(*grid, grid->PasteID());
  EXPECT_GT(audit.Fields, 40);
  EXPECT_TRUE(audit.Bad.empty()) << audit.Bad.size() << " headers, the first: " << audit.Bad.front();
  const auto listed = [&audit](const std::string& header) {
    return std::any_of(audit.Uncaptioned.begin(), audit.Uncaptioned.end(),
                       [&header](const std::string& u) { return u.find(header) != std::string::npos; });
  };
  EXPECT_TRUE(listed("IntMonDir:1: \"\" / \"Mon. Dir:1\""));
  EXPECT_TRUE(listed("IntElementFlow:1: \"\" / \"Element Flow:1\""));
  std::cout << audit.Uncaptioned.size() << " of " << audit.Fields
            << " headers of the browser have no text in the caption files: " << audit.Summary() << '\n';
}

}  // namespace interface_definitions_form_test
}  // namespace ky
