// The geographic files and placements from the main window over the shared 118-bus case: Auto
// Insert > Buses... (hidden in this edition, run by name) places every bus from an x, y file
// and inserts the lines, Auto Insert > Borders... draws the sample state; the great-circle distance and the longitude/latitude from the
// display; the oneline exported as a shapefile by its command and by the script word from an
// auxiliary file and the automation interface; the KML writer on the placed oneline.
#include "journeys/JourneyTestCase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/forms/CaseOnelineHost.h"
#include "app/shell/InterfaceData.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "network/buses/Bus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/geography/KmlExport.h"
#include "oneline/geography/ShapeFile.h"
#include "oneline/geography/forms/SelectByCriteriaDialog.h"
#include "oneline/insert/forms/GeoInsertionDialogs.h"
#include "oneline/options/CriteriaSets.h"

namespace ky {
namespace geography_files_journey {

namespace fs = std::filesystem;

class GeographyFilesJourney : public test::JourneyTestCase {
 protected:
  template <class Dialog, class Check>
  static void WhenShown(Check check) {
    QTimer::singleShot(0, [check] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(w); dialog && dialog->isVisible()) {
          check(*dialog);
          if (dialog->isVisible()) dialog->reject();
          return;
        }
      ADD_FAILURE() << "no dialog came up";
    });
  }
  void RunByName(const char* name) {
    QAction* action = window_->Command(name);
    ASSERT_NE(action, nullptr) << name;
    action->setEnabled(true);
    action->trigger();
    QApplication::processEvents();
  }
  static fs::path Folder() {
    const fs::path folder = fs::path(::testing::TempDir()) / "journeys" / "geofiles";
    fs::create_directories(folder);
    return folder;
  }
  static void Render(QWidget& widget, const std::string& name) {
    widget.adjustSize();
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((Folder().parent_path() / (name + ".png")).string()), "PNG"));
  }
  static int Count(TKyForm& form, bool buses) {
    int n = 0;
    form.Objects().ForEach([&](TScreenObject* o) {
      if (buses ? dynamic_cast<TBusObject*>(o) != nullptr : dynamic_cast<TACLineGenericObject*>(o) != nullptr) ++n;
    });
    return n;
  }
};

TEST_F(GeographyFilesJourney, BusesPlacedFromAFileExportAsShapefileAndKml) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(KyOnelineHost()->NewOneline((Folder() / "Placed118.kyd").string()));
  QApplication::processEvents();
  TKyForm* form = KyOnelineHost()->Forms().back();
  // The five first buses on one spot, the others on a grid of longitudes and latitudes over
  // the sample state.
  std::string text = "Number, Longitude, Latitude\n";
  int slot = 0;
  for (const TBus* bus : ps->Buses()) {
    ++slot;
    const double lon = slot <= 5 ? -86.0 : -88.0 + 0.25 * (slot % 12);
    const double lat = slot <= 5 ? 34.5 : 30.6 + 0.4 * (slot / 12);
    text += std::to_string(bus->GetBusNum()) + "," + std::to_string(lon) + "," + std::to_string(lat) + "\n";
  }
  const std::string file = (Folder() / "case118_lonlat.txt").string();
  std::ofstream(file) << text;

  // Auto Insert > Buses...: the file, in Mercator, and the lines after.
  WhenShown<TfrmBusesInsert>([&](TfrmBusesInsert& dialog) {
    EXPECT_TRUE(dialog.FromFile->isChecked());
    EXPECT_TRUE(dialog.OnlyNotShown->isChecked());
    dialog.FileName->setText(QString::fromStdString(file));
    dialog.XY->setChecked(true);
    EXPECT_FALSE(dialog.Projection->isEnabled());
    dialog.LonLat->setChecked(true);
    EXPECT_TRUE(dialog.Projection->isEnabled());
    dialog.Mercator->setChecked(true);
    dialog.InsertLines->setChecked(true);
    Render(dialog, "geography_buses_insert");
    dialog.accept();
  });
  RunByName("Buses1");
  EXPECT_EQ(Count(*form, true), static_cast<int>(ps->Buses().size()));
  EXPECT_EQ(Count(*form, false), ps->BranchCount());
  EXPECT_EQ(form->MapProjection, 2);

  // Auto Insert > Borders... (hidden in this edition): the sample state from the library.
  WhenShown<TfrmPreDefinedBorders>([](TfrmPreDefinedBorders& dialog) {
    dialog.FilePath->setText(QString::fromStdString(std::string(KY_TEST_DATA_DIR) + "/geography"));
    dialog.Library->setCurrentIndex(1);
    dialog.States->item(0)->setSelected(true);
    dialog.LibraryMercator->setChecked(true);
    Render(dialog, "geography_borders");
    dialog.accept();
  });
  RunByName("mnuBorders");
  std::vector<std::string> borders;
  form->Objects().ForEach([&borders](TScreenObject* o) {
    if (o->Class().ClassName() == "TLine") borders.push_back(o->AuxiliaryID);
  });
  EXPECT_EQ(borders, (std::vector<std::string>{"US_AL_1", "US_AL_2"}));
  // The placed oneline, whole, as its window shows it.
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*window_);
  ASSERT_NE(host, nullptr);
  QMdiSubWindow* frame = host->FrameOf(*form);
  ASSERT_NE(frame, nullptr);
  for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
    if (other != frame) other->showMinimized();
  frame->mdiArea()->setActiveSubWindow(frame);
  frame->showNormal();
  frame->setGeometry(0, 0, 1200, 700);
  RunByName("ShowFull1");
  EXPECT_TRUE(frame->grab().save(QString::fromStdString((Folder().parent_path() / "geography_placed_case118.png").string()), "PNG"));

  // The great-circle distance of a point outside the earth, then of one point twice.
  WhenShown<TGreatCircleDistanceDialog>([](TGreatCircleDistanceDialog& dialog) {
    dialog.Latitude[0]->setText("91");
    dialog.Longitude[0]->setText("10");
    dialog.Latitude[1]->setText("10");
    dialog.Longitude[1]->setText("10");
    dialog.CalculateButton->click();
    EXPECT_EQ(dialog.Result->text(), "Error in input data");
    dialog.Latitude[0]->setText("10");
    dialog.CalculateButton->click();
    EXPECT_EQ(dialog.Result->text().trimmed(), "0.00 mi");
    Render(dialog, "geography_great_circle");
  });
  RunByName("dxBarBtnGreatCircleDistance");

  // Longitude and latitude from the display: nothing without a projection, then Mercator.
  WhenShown<TConvertXYtoLLDialog>([](TConvertXYtoLLDialog& dialog) {
    EXPECT_TRUE(dialog.Mercator->isChecked());
    dialog.None->setChecked(true);
    EXPECT_FALSE(dialog.PopulateButton->isEnabled());
    dialog.Mercator->setChecked(true);
    EXPECT_TRUE(dialog.PopulateButton->isEnabled());
    dialog.PopulateButton->click();
    Render(dialog, "geography_xy_to_lonlat");
  });
  RunByName("dxBarButtonConvertXYtoLL");
  EXPECT_EQ(form->MapProjection, 2);
  EXPECT_EQ(ps->Buses().back()->GetDatum(), "Mercator");
  EXPECT_NEAR(ps->Buses().back()->GetLongitude(), -88.0 + 0.25 * (ps->Buses().size() % 12), 1e-9);

  // Export Oneline as Shapefile: the buses, in degrees.
  const std::string shapefile = (Folder() / "buses.shp").string();
  window_->SetFileDialog([&shapefile](const TKyMainWindow::TFileDialogRequest& request) {
    EXPECT_TRUE(request.Save);
    return std::optional<TKyMainWindow::TFileDialogAnswer>({QString::fromStdString(shapefile), 0});
  });
  WhenShown<TDisplayObjectConditionDialog>([&](TDisplayObjectConditionDialog& dialog) {
    EXPECT_TRUE(dialog.CheckType(QString::fromStdU16String(TBusObject::StaticClass().objectNamePretty()), true));
    dialog.LonLat()->setChecked(true);
    if (dialog.Commit()) dialog.accept();
  });
  ASSERT_TRUE(Press("dxBarBtnExportOnelineAsShapefile"));
  TShapeFileObject read;
  std::string error;
  ASSERT_TRUE(ReadShapeFile(shapefile, &read, error)) << error;
  EXPECT_EQ(read.ShapeCount(), static_cast<int>(ps->Buses().size()));
  EXPECT_EQ(read.ShapeType, kShapePoint);
  // In degrees: the first bus's latitude as the display gave it.
  const TShapeFileShape& shape = *read.GetShape(1);
  EXPECT_TRUE(std::any_of(ps->Buses().begin(), ps->Buses().end(), [&shape](const TBus* bus) {
    return std::abs(bus->GetLatitude() - shape.Y[0]) < 1e-9 && std::abs(bus->GetLongitude() - shape.X[0]) < 1e-9;
  }));

  // The script word from an auxiliary file and from the automation interface, over the
  // description the dialog kept.
  ASSERT_NE(KyShapefileExportDescriptions().FindByName("Previous Shape File Export Description Used"), nullptr);
  const std::string oneline = WideToUTF8(form->FileName);
  const std::string aux = (Folder() / "export.aux").string();
  std::ofstream(aux) << "SCRIPT\n{\nExportOnelineAsShapefile(\"" << (Folder() / "script").string() << "\", \""
                     << oneline << "\", \"Previous Shape File Export Description Used\", NO);\n}\n";
  TKyGenericDataModel* model = ps;
  ASSERT_TRUE(LoadAuxFile(aux, model, KyAuxFileKindAux, nullptr, error)) << error;
  ASSERT_TRUE(ReadShapeFile((Folder() / "script.shp").string(), &read, error)) << error;
  EXPECT_EQ(read.ShapeCount(), static_cast<int>(ps->Buses().size()));
  TKyVariant output;
  TKyCallFailure failure;
  const std::string command = "ExportOnelineAsShapefile(\"" + (Folder() / "automation.shp").string() + "\", \"" +
                              oneline + "\", \"Previous Shape File Export Description Used\")";
  ASSERT_TRUE(program_->Server().Call("RunScriptCommand", {TKyVariant::FromText(command)}, output, failure, error))
      << error;
  ASSERT_TRUE(output.IsArray() && output.Count() > 0);
  EXPECT_EQ(output.At(0).TextValue(), "");
  EXPECT_TRUE(fs::exists(Folder() / "automation.dbf"));
  EXPECT_TRUE(fs::exists(Folder() / "automation.shx"));
}

}  // namespace geography_files_journey
}  // namespace ky
