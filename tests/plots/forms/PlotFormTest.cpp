/*
 * Runs the case plots form over a 30-bus case, from choosing a device type and fields to the
 * plots, chart windows, definition grids and saved file that follow. Both tests start alike: the
 * device type fills the field tree, fields are selected there, and adding them turns each into a
 * series in the case's plot list. The first test then saves the definitions and loads them into a
 * second case. The second goes the other way, from a plot back to its type and fields, and then
 * searches the tree.
 */
#include "plots/forms/PlotForm.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "plots/NineBusCase.h"
#include "plots/forms/PlotDesigner.h"
#include "plots/forms/PlotWindows.h"
#include "plots/grids/PlotGrids.h"
#include "support/PlotServices.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

constexpr std::uint16_t kBusPUVolt = 3, kBusAngle = 6;

class PlotForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Built here, after the captions and services, and destroyed before them because it is
    // declared later. The form and the list pointer both depend on this case, so it has to outlive
    // them.
    ps_ = std::make_unique<TPowerSystem>("ieee30");
    ASSERT_TRUE(test::ReadIeee30Case(*ps_));
    list_ = dynamic_cast<TKySGPlotList*>(ps_->Plots());
    ASSERT_NE(list_, nullptr);
  }

  test::TProgramCaptions captions_;
  test::TPlotServices services_;
  std::unique_ptr<TPowerSystem> ps_;
  TKySGPlotList* list_ = nullptr;
};

TEST_F(PlotForm, AddMakesPlotsPerDeviceTypeAndTheDefinitionsSaveAndReload) {
  TKyCasePlotsForm form(*ps_, *list_);
  form.resize(1100, 600);
  ASSERT_TRUE(form.ChooseDeviceType(TBus::StaticClass()));
  ASSERT_GT(form.Fields()->topLevelItemCount(), 2);
  form.SelectFields({{kBusPUVolt, 0}, {kBusAngle, 0}});
  EXPECT_TRUE(form.AddButton()->isEnabled());
  form.AddSelectedFields();
  // An empty list: a plot of the type's default name with one series per field.
  ASSERT_EQ(list_->Count(), 1);
  TKyPlot* buses = list_->Plots()[0].get();
  // The fields come in the tree's order (by caption).
  EXPECT_EQ(buses->Name, list_->Family().DefaultPlotNameForObjectType(&TBus::StaticClass(),
                                                                     {{kBusAngle, 0}, {kBusPUVolt, 0}}, ps_.get()));
  TKySubPlot* sub = buses->FindSubPlot(1);
  EXPECT_EQ(sub->ObjectType, &TBus::StaticClass());
  EXPECT_EQ(sub->SeriesCount(), 2);
  // Fields of another type make a plot of their own.
  ASSERT_TRUE(form.ChooseDeviceType(TGen::StaticClass()));
  // Which field comes first is unimportant; the checks look only at the plot's object type.
  form.Fields()->topLevelItem(0)->setSelected(true);
  form.AddSelectedFields();
  ASSERT_EQ(list_->Count(), 2);
  EXPECT_EQ(list_->Plots()[1]->FindSubPlot(1)->ObjectType, &TGen::StaticClass());
  // The plots' windows chart the objects: thirty buses in the first.
  form.Designer().SelectObject(buses, true);
  form.GenerateSelectedPlots();
  // The list holds two plots but only the bus plot is selected, so one panel is made.
  ASSERT_EQ(form.Windows().Panels().size(), 1U);
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    form.grab().save(QString::fromUtf8(folder) + "/CaseInformationPlots.png");
    form.Windows().HostFor(nullptr)->grab().save(QString::fromUtf8(folder) + "/CaseInformationPlotWindow.png");
  }
  EXPECT_EQ(sub->Objects.size(), 30U);
  // The grids page lists the definitions.
  form.RefreshGrids();
  EXPECT_EQ(form.LevelGrid(0).RecordCount(), 2);
  // The first level has one row per plot, the last one per series: two for the buses and one for
  // the generators make 3.
  EXPECT_EQ(form.LevelGrid(3).RecordCount(), 3);
  if (const char* images = std::getenv("KY_FORM_IMAGES")) {
    // Only direct children are searched, because the designer inside the form has a tab widget of
    // its own.
    auto* pages = form.findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    pages->setCurrentIndex(1);
    form.grab().save(QString::fromUtf8(images) + "/CaseInformationPlotGrids.png");
    pages->setCurrentIndex(0);
  }

  const std::filesystem::path folder = ky::test::UniqueTempPath("ky_plot_form_test");
  std::filesystem::create_directories(folder);
  const std::string written = form.SaveDefinitions((folder / "case plots").string());
  // The name was given without an extension; the returned path has .aux added and is the one to
  // load from.
  EXPECT_EQ(written, (folder / "case plots.aux").string());
  // A separate case has its own plot list, so the two plots found there can only come from the
  // file.
  TPowerSystem read("read");
  ASSERT_TRUE(test::ReadIeee30Case(read));
  std::string error;
  TKyGenericDataModel* model = &read;
  ASSERT_TRUE(LoadAuxFile(written, model, KyAuxFileKindAux, nullptr, error)) << error;
  auto* back = dynamic_cast<TKySGPlotList*>(read.Plots());
  ASSERT_EQ(back->Count(), 2);
  // Looked up by names, since the objects of the first case mean nothing in the second.
  const TKySubPlot* again = back->FindSubPlot(buses->Name, "1");
  ASSERT_NE(again, nullptr);
  // The type is compared with the class that the second case itself finds under the name Bus.
  EXPECT_EQ(again->ObjectType, read.FindObjectClass("Bus", false));
  EXPECT_EQ(again->SeriesCount(), 2);
  std::filesystem::remove_all(folder);
}

TEST_F(PlotForm, ShowPlotChoosesItsTypeAndFieldsAndFindFieldSelectsTheNextMatch) {
  TKyCasePlotsForm form(*ps_, *list_);
  ASSERT_TRUE(form.ChooseDeviceType(TBus::StaticClass()));
  form.SelectFields({{kBusPUVolt, 0}, {kBusAngle, 0}});
  form.AddSelectedFields();
  TKyPlot* buses = list_->Plots()[0].get();
  ASSERT_TRUE(form.ChooseDeviceType(TGen::StaticClass()));
  form.Fields()->topLevelItem(0)->setSelected(true);
  form.AddSelectedFields();
  ASSERT_EQ(list_->Count(), 2);

  // The form still stands on generators from the last add, so showing the bus plot has to change
  // the type as well as the selection.
  form.ShowPlot(buses);
  EXPECT_EQ(form.ChosenClass(), &TBus::StaticClass());
  QStringList chosen;
  // The tool tip holds the field's variable name, which identifies it whatever its caption says.
  for (QTreeWidgetItem* item : form.Fields()->selectedItems()) chosen << item->toolTip(0);
  // Sorted so that the tree's order does not matter; the expected names are therefore listed in
  // alphabetical order, angle first.
  chosen.sort();
  EXPECT_EQ(chosen, QStringList({QString::fromStdString(KyObjectFieldVariableName(kBusAngle, 0)),
                                 QString::fromStdString(KyObjectFieldVariableName(kBusPUVolt, 0))}));
  ASSERT_NE(form.Designer().CurrentObject(), nullptr);
  EXPECT_EQ(form.Designer().CurrentObject()->GetPlot(), buses);
  EXPECT_EQ(form.Designer().Pages()->tabText(form.Designer().Pages()->currentIndex()), QStringLiteral("Plot Series List"));

  // A caption part or a whole variable name, in any case; the search starts after the current field.
  QTreeWidget* fields = form.Fields();
  const QString caption = fields->topLevelItem(3)->text(0);
  // With row 2 current, row 3 is the first one searched, so its own caption must lead to it even
  // if another row contains the same text.
  fields->setCurrentItem(fields->topLevelItem(2));
  ASSERT_TRUE(form.FindField(caption.toUpper()));
  EXPECT_EQ(fields->currentItem(), fields->topLevelItem(3));
  // The match is the only selected field afterwards; it is not added to an earlier selection.
  EXPECT_EQ(fields->selectedItems().size(), 1);
  ASSERT_TRUE(form.FindField(QString::fromStdString(KyObjectFieldVariableName(kBusAngle, 0)).toLower()));
  EXPECT_EQ(fields->currentItem()->toolTip(0), QString::fromStdString(KyObjectFieldVariableName(kBusAngle, 0)));
  EXPECT_FALSE(form.FindField(QStringLiteral("no field is called this")));
  // Text made only of spaces is answered like text without a match, although captions may contain
  // spaces.
  EXPECT_FALSE(form.FindField(QStringLiteral("  ")));
}

}  // namespace
}  // namespace ky
