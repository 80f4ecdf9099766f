// The geography tools from the main window over the 14-bus case with its buses placed by
// hand: the Bus Records' geographic data view built at once and through the customisation
// dialog, selection by criteria, the unlinked display objects, the choice of a shapefile
// export's objects, the bus palette and the list of unused bus numbers. Select by criteria,
// the palettes and the unused numbers are hidden in this edition and run by name.
#include "journeys/JourneyTestCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTimer>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>
#include <algorithm>
#include <cmath>

#include "app/forms/CaseOnelineHost.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "oneline/DisplayObjectCondition.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/geography/GeoDataViewStyleEditing.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include <QTabWidget>
#include <QLineEdit>
#include "oneline/geography/ObjectPalette.h"
#include "oneline/geography/forms/GeoDataViewDialogs.h"
#include "oneline/geography/forms/GeoDataViewFontForm.h"
#include "oneline/geography/forms/GeographyWindows.h"
#include "oneline/geography/forms/SelectByCriteriaDialog.h"
#include "support/TestMessageSinks.h"
#include "app/shell/InterfaceData.h"
#include "app/shell/Program.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/geography/ShapeFile.h"
#include "oneline/autoinsert/forms/AutoInsertDialogs.h"
#include "oneline/forms/OnelineOptionsDialog.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/insert/forms/GeoInsertionDialogs.h"
#include "oneline/geography/forms/KmlExportDialog.h"
#include "objects/ExportFormats.h"
#include "oneline/GeographyOptions.h"
#include "oneline/geography/ShapeGrid.h"
#include "oneline/geography/forms/GISDataDialog.h"
#include "objects/KyObjectText.h"
#include "oneline/options/CriteriaSets.h"
#include "support/TestTempPath.h"
#include "grids/forms/ExportFormatDialog.h"
#include "network/buses/Gen.h"
#include "case/forms/ChooseKyObject.h"
#include "network/groups/Substation.h"

namespace ky {
namespace geography_journey {

// Answers the one-line text boxes from a queue (cancelled when it is empty).
class TTextAnswers : public test::TQueuedAnswerSink {
 public:
  std::optional<std::string> InputString(const WideString&, const WideString&, const std::string&) override {
    if (texts.empty()) return std::nullopt;
    std::string text = texts.front();
    texts.pop_front();
    return text;
  }
  std::deque<std::string> texts;
};

class GeographyJourney : public test::JourneyTestCase {
 protected:
  // The open case with the buses' coordinates read from the test data; nullptr, after a
  // failure naming the file, when either does not read.
  TPowerSystem* CaseWithCoordinates() {
    // The IEEE common format (type 9) as the open dialog's filter chooses it.
    const std::string file = test::SharedDataFolder() + "/cases/cdf/ieee14cdf.txt";
    if (!test::SharedDataFile(file) || !window_->OpenCaseCommand(file, 9)) {
      ADD_FAILURE() << "the case " << file << " did not open";
      return nullptr;
    }
    QApplication::processEvents();
    TPowerSystem* ps = GetPowerSystem();
    TKyGenericDataModel* model = ps;
    std::string error;
    const std::string coordinates = std::string(KY_TEST_DATA_DIR) + "/geography/ieee14_coordinates.aux";
    if (!LoadAuxFile(coordinates, model, KyAuxFileKindAux, nullptr, error)) {
      ADD_FAILURE() << coordinates << ": " << error;
      return nullptr;
    }
    return ps;
  }
  TKyStringGrid* BusGrid() {
    for (auto* form : window_->findChildren<TKyStringGridContainerForm*>())
      if (form->Grid().GetRecordClass() == &TBus::StaticClass()) return &form->Grid();
    return nullptr;
  }
  // The Bus Records grid (opened when it is not) with the nominal kV field chosen.
  TKyStringGrid* BusGridWithNominalKVChosen() {
    if (!BusGrid()) {
      EXPECT_TRUE(Press("BusRecords1"));
    }
    TKyStringGrid* grid = BusGrid();
    if (!grid) return nullptr;
    const int column = grid->FindColumn(FindFieldTypeByVariableName("BusNomVolt").value_or(0), 0);
    EXPECT_GT(column, 0);
    grid->SetSelection({column, 0, column, 0});
    return grid;
  }
  static int GeoObjects(const TNWin& window) {
    int count = 0;
    window.Objects().ForEach([&](TScreenObject* o) { count += dynamic_cast<TGDVGenericObject*>(o) != nullptr; });
    return count;
  }
  // Runs the check on the modal dialog of the class once it is up, then closes it.
  template <class Dialog, class Check>
  static void WhenShown(Check check) {
    QTimer::singleShot(0, [check] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<Dialog*>(w); dialog && dialog->isVisible()) {
          check(*dialog);
          if (dialog->isVisible()) dialog->reject();
          return;
        }
      ADD_FAILURE() << "no dialog came up";
    });
  }
  // The newest case oneline made the active window of the work area.
  TKyForm* ActivateLastOneline(TKyCaseOnelineHost& host) {
    TKyForm* view = host.Onelines().back();
    window_->findChild<QMdiArea*>()->setActiveSubWindow(host.FrameOf(*view));
    QApplication::processEvents();
    return view;
  }
  // A command hidden in this edition, run by its name as scripts and automation run it.
  void RunByName(const char* name) {
    QAction* action = window_->Command(name);
    ASSERT_NE(action, nullptr) << name;
    action->setEnabled(true);
    action->trigger();
  }
  static void Render(QWidget& widget, const std::string& name) {
    const std::filesystem::path folder = ky::test::TestFolder();
    std::filesystem::create_directories(folder);
    widget.adjustSize();
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
    // And at a device pixel ratio of 2, as a HiDPI screen shows it.
    QPixmap twice(widget.size() * 2);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::transparent);
    widget.render(&twice);
    EXPECT_TRUE(twice.save(QString::fromStdString((folder / (name + "@2x.png")).string()), "PNG"));
  }
};

TEST_F(GeographyJourney, BusRecordsBuildViewsAndTheOnelineToolsRunFromTheWindow) {
  TPowerSystem* opened = CaseWithCoordinates();
  ASSERT_NE(opened, nullptr);
  TPowerSystem& ps = *opened;
  // Without an active oneline the unlinked objects command (run by name: the ribbon greys
  // it then) beeps and says so.
  ASSERT_EQ(window_->ActiveOneline(), nullptr);
  sink_.boxes.clear();
  RunByName("ShowlinkedDisplayObjects1");
  ASSERT_EQ(sink_.boxes.size(), 1u);
  CurrentGeoDataViewOptions(&ps).MapProjection = 2;
  TKyStringGrid* grid = BusGridWithNominalKVChosen();
  ASSERT_NE(grid, nullptr);

  // "Direct Geographic Data View": a new GEODATAFORM oneline in Run mode, one object per placed bus.
  grid->DoDirectGeoDataView();
  QApplication::processEvents();
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*window_);
  ASSERT_NE(host, nullptr);
  ASSERT_FALSE(host->Onelines().empty());
  TKyForm* view = host->Onelines().back();
  EXPECT_EQ(std::filesystem::path(WideToUTF8(view->GetFileName())).stem().string(), "GEODATAFORM_ieee14cdf_1");
  EXPECT_EQ(view->MapProjection, 2);
  EXPECT_EQ(view->Mode, KyOnelineRunMode);
  EXPECT_EQ(GeoObjects(*view), 13);
  bool atBusOne = false;
  view->Objects().ForEach([&](TScreenObject* o) {
    if (o->GetLinkedObject() == ps.GetBusByNumber(1))
      atBusOne = std::abs(o->X + 48223.45) < 0.01 && std::abs(o->Y - 16863.70) < 0.01;
  });
  EXPECT_TRUE(atBusOne);
  Snapshot("geography_direct_view");

  // "Geographic Data View...": the customisation dialog lists the view (a oneline without a
  // projection is not offered) and builds on it.
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  bool built = false;
  WhenShown<TGeoDataViewCustomizationForm>([&](TGeoDataViewCustomizationForm& dialog) {
    EXPECT_EQ(dialog.OpenOnelinesCombo()->count(), 1);
    Render(dialog, "geography_customisation");
    TGeoDataViewStyleDialog& style = *dialog.StyleDialog();
    Render(style, "geography_style_embedded");
    // A blank layer is the default one; the kite rows keep their fields under another shape.
    style.LayerEdit()->setText("   ");
    style.SetShape(static_cast<int>(TGeoShape::Kite));
    QComboBox* second = style.FieldCombo(KyGeoAttrSecondFill);
    second->setCurrentIndex(2);
    const QString kept = second->currentText();
    style.SetShape(static_cast<int>(TGeoShape::Rectangle));
    EXPECT_EQ(second->currentText(), "Kite Shape Only");
    style.SaveToSelectedStyle();
    EXPECT_EQ(style.LayerEdit()->text(), "Default Layer");
    EXPECT_EQ(style.Editor().Working().LayerName, "Default Layer");
    int highest = 0;
    const TGeoFieldRef field = style.Editor().Working().SecondFill.Field;
    EXPECT_EQ(QString::fromStdU16String(TBus::StaticClass().SGGetFieldAvail(field.FieldType, field.Location, highest, nullptr)),
              kept);
    style.Pages()->setCurrentIndex(1);
    style.SelectAttribute(KyGeoAttrArea, true);
    Render(style, "geography_style_fields");
    dialog.OpenOnelinesCombo()->setCurrentIndex(0);
    built = dialog.CreateView();
    dialog.accept();
  });
  grid->DoGeoDataView();
  EXPECT_TRUE(built);
  EXPECT_EQ(GeoObjects(*view), 26);

  // Select by Criteria: the view's geographic bus objects.
  auto* area = window_->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  area->setActiveSubWindow(host->FrameOf(*view));
  QApplication::processEvents();
  ASSERT_EQ(window_->ActiveOneline(), view);
  WhenShown<TDisplayObjectConditionDialog>([&](TDisplayObjectConditionDialog& dialog) {
    EXPECT_TRUE(dialog.CheckType(QString::fromStdU16String(TGDVBusObject::StaticClass().objectNamePretty()), true));
    Render(dialog, "geography_select_by_criteria");
    if (dialog.Commit()) dialog.accept();
  });
  RunByName("SelectbyCriteria1");
  EXPECT_EQ(view->Selection().Count(), 26);
  EXPECT_NE(KyDisplayObjectConditions().FindByName("Previous Select By Criteria Set Used"), nullptr);

  // Export Oneline as Shapefile opens the criteria dialog for export descriptions.
  bool asked = false;
  WhenShown<TDisplayObjectConditionDialog>([&](TDisplayObjectConditionDialog& dialog) {
    asked = dialog.SingleType() != nullptr && dialog.LonLat()->isEnabled();
    Render(dialog, "geography_shapefile_export_criteria");
  });
  ASSERT_TRUE(Press("dxBarBtnExportOnelineAsShapefile"));
  EXPECT_TRUE(asked);

  // Unlinked display objects of the active oneline: none in the view.
  ASSERT_TRUE(Press("ShowlinkedDisplayObjects1"));
  QApplication::processEvents();
  auto* unlinked = window_->findChild<TUnlinkedDisplayObjectList*>();
  ASSERT_NE(unlinked, nullptr);
  EXPECT_EQ(unlinked->Number()->text().trimmed(), "0");
  Render(*unlinked, "geography_unlinked");
  // Its highlight options: the oneline's display options.
  bool displayOptions = false;
  WhenShown<TOneLineOpt>([&](TOneLineOpt& dialog) {
    displayOptions = true;
    EXPECT_TRUE(dialog.DisplayGrid->isVisible()) << "on the grid and highlight page";
  });
  unlinked->findChild<QPushButton*>("HightlightOptionsButton")->click();
  EXPECT_TRUE(displayOptions);

  // The bus palette of the view: no bus symbol is drawn, every bus is offered.
  area->setActiveSubWindow(host->FrameOf(*view));
  QApplication::processEvents();
  RunByName("mnuBusPalette");
  TfrmPaletteKyObject* palette = PaletteOfWindow(*view);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->Palette().AllUndisplayed.size(), 14u);
  Render(*palette, "geography_bus_palette");
  palette->close();

  // List of Unused Bus Numbers: 12 to 20 around the case's 14 buses.
  TTextAnswers input;
  input.texts.push_back("12-20");
  IKyMessageSink* previous = SetKyMessageSink(&input);
  const std::filesystem::path report = ky::test::TestFolder() / "unused.txt";
  window_->SetFileDialog([&report](const TKyMainWindow::TFileDialogRequest&) {
    return std::optional<TKyMainWindow::TFileDialogAnswer>({QString::fromStdString(report.string()), 0});
  });
  input.answers.push_back(KyResultNo);
  RunByName("ListofUnusedBusNumbers1");
  SetKyMessageSink(previous);
  std::ifstream in(report);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("   12-20\nwhich are not presently used.\n15-20\n"), std::string::npos) << text;
}

namespace fs = std::filesystem;

// The geographic files and placements over the shared 118-bus case: Auto Insert > Buses...
// (hidden in this edition, run by name) places every bus from a longitude/latitude file and
// inserts the lines, Auto Insert > Borders... draws the sample state; the great-circle
// distance and the longitude/latitude from the display; the oneline exported as a shapefile
// by its command and by the script word from an auxiliary file and the automation interface;
// the KML export of the placed oneline.
TEST_F(GeographyJourney, BusesPlacedFromAFileWithBordersExportAsShapefile) {
  const fs::path folder = ky::test::TestFolder() / "geofiles";
  fs::create_directories(folder);
  const auto Folder = [&folder] { return folder; };
  const auto Count = [](TKyForm& f, bool buses) {
    int n = 0;
    f.Objects().ForEach([&](TScreenObject* o) {
      if (buses ? dynamic_cast<TBusObject*>(o) != nullptr : dynamic_cast<TACLineGenericObject*>(o) != nullptr) ++n;
    });
    return n;
  };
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
  EXPECT_TRUE(form->MapProjectionUsed) << "the buses were placed by the projection";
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
  // Fitted whole: the lowest point of the placed objects lies on the drawing's last row.
  double lowest = form->YMax();
  form->Objects().ForEach([&lowest](TScreenObject* o) {
    if (auto* poke = dynamic_cast<TPokeObject*>(o)) lowest = std::min(lowest, poke->YMIN.Value());
  });
  EXPECT_LE(form->YToPixel(lowest), form->DrawHeight() - 1);
  EXPECT_TRUE(frame->grab().save(QString::fromStdString((folder.parent_path() / "geography_placed_case118.png").string()), "PNG"));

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
    // "Choose To Location" offers buses and substations; a bus chosen gives its point.
    TKyObject* chosenBus = GetPowerSystem()->GetBusByNumber(1);
    WhenShown<TfrmReturnObject>([chosenBus](TfrmReturnObject& chooser) {
      auto* types = chooser.findChild<QComboBox*>("cbObjectClass");
      ASSERT_NE(types, nullptr);
      ASSERT_EQ(types->count(), 2);
      types->setCurrentIndex(1);
      EXPECT_EQ(chooser.ObjectClass(), &TSubstation::StaticClass());
      types->setCurrentIndex(0);
      EXPECT_EQ(chooser.ObjectClass(), &TBus::StaticClass());
      chooser.SelectFirstObject(chosenBus);
      Render(chooser, "geography_point_chooser");
      chooser.accept();
    });
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == "Choose To Location") button->click();
    EXPECT_TRUE(dialog.ObjectText[1]->text().startsWith("Bus: ")) << dialog.ObjectText[1]->text().toStdString();
    EXPECT_NEAR(dialog.Latitude[1]->text().toDouble(), static_cast<TBus*>(chosenBus)->GetLatitude(), 1e-9);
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

  // Onelines > GIS Tools > Insert GIS Data From Shapefile, in Edit mode as the script word
  // enters it: the sample capitals, projected, named by their NAME attribute.
  ASSERT_TRUE(program_->Server().Call("RunScriptCommand", {TKyVariant::FromText("EnterMode(EDIT)")}, output, failure,
                                      error))
      << error;
  WhenShown<TGISDataDialog>([this, &form](TGISDataDialog& dialog) {
    ASSERT_TRUE(dialog.ReadShapefile(std::string(KY_TEST_DATA_DIR) + "/geography/capitals.shp"));
    EXPECT_EQ(dialog.NumberOfShapes->text().trimmed(), "3");
    ConvertShapesToProjection(2, *form, dialog.ShapeFile());
    dialog.RefreshDisplay();
    dialog.IDAttribute->setCurrentText("NAME");
    Render(dialog, "geography_gis_shapefile");
    dialog.Pages->setCurrentIndex(2);
    Render(dialog, "geography_gis_identify");
    dialog.Pages->setCurrentIndex(3);
    dialog.ShapeAttribute->setCurrentText("NAME");
    EXPECT_EQ(dialog.MinAttribute->text(), "Nonnumeric") << "a text attribute has no range";
    Render(dialog, "geography_gis_format");
    // The shape list: a row per shape, its attributes headed by their names.
    dialog.Pages->setCurrentIndex(4);
    EXPECT_EQ(dialog.Pages->tabText(4), "Shape List");
    EXPECT_NE(dialog.ShapeList->currentWidget(), dialog.LabelEmpty);
    EXPECT_EQ(dialog.ShapeGrid().RecordCount(), 3);
    Render(dialog, "geography_gis_shape_list");
    // Its menu: Delete (enabled on a row) and Paste offered, no expression columns.
    TKyShapeFileShapeGrid& shapes = dialog.ShapeGrid();
    ASSERT_TRUE(shapes.RightMouseDown(1, 2));
    for (const auto& [key, shown] : {std::pair<const char*, bool>{"KYS_PMI_Delete", true},
                                     {"KYS_PMI_Paste", true},
                                     {"KYS_PMI_DefineExpression", false}}) {
      TKyMenuItem* item = shapes.MenuItem(key);
      ASSERT_NE(item, nullptr) << key;
      EXPECT_EQ(item->Visible, shown) << key;
    }
    EXPECT_TRUE(shapes.MenuItem("KYS_PMI_Delete")->Enabled);
    // The projection the placement used: changing it is warned of, and the choice stays.
    const std::size_t boxes = sink_.boxes.size();
    (dialog.Mercator->isChecked() ? dialog.SimpleConic : dialog.Mercator)->setChecked(true);
    ASSERT_EQ(sink_.boxes.size(), boxes + 1);
    EXPECT_EQ(sink_.boxes.back().Text, KyUsedProjectionWarning());
    dialog.Mercator->setChecked(true);
    EXPECT_EQ(dialog.Transfer(), 3);
    dialog.accept();
  });
  ASSERT_TRUE(Press("dxBarButtonInsertGISData"));
  std::vector<std::string> capitals;
  form->Objects().ForEach([&capitals](TScreenObject* o) {
    if (o->Class().ClassName() == "TEllipseObject") capitals.push_back(TrimCopy(o->AuxiliaryID));
  });
  EXPECT_EQ(capitals, (std::vector<std::string>{"Montgomery_1", "Atlanta_1", "Nashville_1"}));

  // Window > Auxiliary Files > Export Oneline as KML: buses, substations and lines.
  const std::string kml = (Folder() / "placed.kml").string();
  window_->SetFileDialog([&kml](const TKyMainWindow::TFileDialogRequest&) {
    return std::optional<TKyMainWindow::TFileDialogAnswer>({QString::fromStdString(kml), 0});
  });
  // A named format kept with the case: saved, another saved and deleted, the first shown again.
  const std::string kmlFormats = (Folder() / "kml_formats.aux").string();
  WhenShown<TKMLExportFormatForm>([&kmlFormats](TKMLExportFormatForm& dialog) {
    EXPECT_EQ(dialog.Grid->rowCount(), 12);
    dialog.Grid->item(0, 2)->setText("BusNum, BusName");
    ASSERT_TRUE(dialog.SaveFormatAs(" Buses and lines "));
    dialog.Grid->item(0, 0)->setCheckState(Qt::Unchecked);
    dialog.Grid->item(0, 2)->setText("");
    dialog.TotalDigits->setValue(12);
    ASSERT_TRUE(dialog.SaveFormatAs("Scratch"));
    EXPECT_FALSE(dialog.RenameFormat("buses AND lines")) << "the other one's name";
    dialog.FormatName->setCurrentText("Buses and lines");
    EXPECT_EQ(dialog.Grid->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.Grid->item(0, 2)->text(), "BusNum, BusName");
    EXPECT_EQ(dialog.TotalDigits->value(), 8);
    dialog.FormatName->setCurrentText("Scratch");
    EXPECT_TRUE(dialog.DeleteFormat());
    EXPECT_EQ(dialog.FormatName->currentText(), "Buses and lines");
    EXPECT_EQ(dialog.Grid->item(0, 2)->text(), "BusNum, BusName");
    Render(dialog, "geography_kml_export");
    // The types that share a display object name are listed by their own.
    EXPECT_EQ(dialog.Grid->item(6, 0)->text(), "Transmission Lines");
    EXPECT_EQ(dialog.Grid->item(8, 0)->text(), "Transformers");
    // "Save AUX" writes the description shown, "New" shows the defaults, "Load AUX" reads the
    // description back into the case.
    dialog.AskFileName = [&kmlFormats](bool) { return kmlFormats; };
    dialog.findChild<QPushButton*>("SaveAUX")->click();
    ASSERT_TRUE(fs::exists(kmlFormats));
    ASSERT_TRUE(dialog.DeleteFormat());
    dialog.findChild<QPushButton*>("New")->click();
    EXPECT_EQ(dialog.FormatName->currentIndex(), -1);
    EXPECT_EQ(dialog.Grid->item(0, 2)->text(), "");
    EXPECT_EQ(dialog.Grid->item(0, 0)->checkState(), Qt::Checked);
    dialog.findChild<QPushButton*>("LoadAUX")->click();
    EXPECT_EQ(dialog.FormatName->currentText(), "Buses and lines");
    EXPECT_EQ(dialog.Grid->item(0, 2)->text(), "BusNum, BusName");
    EXPECT_EQ(dialog.Grid->item(2, 0)->checkState(), Qt::Unchecked);
    dialog.accept();
  });
  ASSERT_TRUE(Press("dxBarButtonExportKML"));
  ASSERT_EQ(ps->KMLExportFormats().size(), 1U);
  EXPECT_EQ(ps->KMLExportFormats()[0]->GetName(), "Buses and lines");
  std::ifstream written(kml);
  const std::string document((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_NE(document.find("<name>Buses</name>"), std::string::npos);
  EXPECT_NE(document.find("<name>Transmission Lines</name>"), std::string::npos);
  EXPECT_NE(document.find("BusName"), std::string::npos) << "the fields of the format shown";

  // "Display Objects Export Format Description..." on the placed oneline: a block of its bus
  // symbols written, one record each.
  const std::string symbols = (Folder() / "symbols.aux").string();
  WhenShown<TAuxFileExportFormatForm>([&symbols](TAuxFileExportFormatForm& dialog) {
    EXPECT_TRUE(dialog.ExecuteButton->isEnabled());
    dialog.InsertBlock(TBusObject::StaticClass());
    dialog.AskFileName = [&symbols](bool) { return symbols; };
    dialog.ExecuteButton->click();
  });
  ASSERT_TRUE(Press("dxBarButtonAuxFileExportFormatDisplay"));
  std::ifstream symbolFile(symbols);
  const std::string symbolText{std::istreambuf_iterator<char>(symbolFile), {}};
  ASSERT_EQ(symbolText.rfind("DATA (" + TBusObject::StaticClass().objectName(), 0), 0U) << symbolText.substr(0, 200);
  const std::size_t open = symbolText.find("{\n");
  const std::size_t close = symbolText.find("\n}");
  ASSERT_TRUE(open != std::string::npos && close != std::string::npos);
  EXPECT_EQ(std::count(symbolText.begin() + static_cast<std::ptrdiff_t>(open) + 2,
                       symbolText.begin() + static_cast<std::ptrdiff_t>(close) + 1, '\n'),
            Count(*form, true));
}

// Window > Auxiliary Files > "AUX Export Format Desc...": a description of bus voltages and
// generator curves built block by block, kept with the case, written to an auxiliary file and
// read back, then executed; the complete case's format names every type of the case.
TEST_F(GeographyJourney, DataExportFormatDescriptionsAreKeptExchangedAndWritten) {
  TPowerSystem* opened = CaseWithCoordinates();
  ASSERT_NE(opened, nullptr);
  TPowerSystem& ps = *opened;
  const fs::path folder = ky::test::TestFolder() / "exportformats";
  fs::create_directories(folder);
  const std::string formats = (folder / "formats.aux").string();
  const std::string data = (folder / "data.aux").string();
  fs::remove(formats);
  fs::remove(data);
  ps.GetBusByNumber(1)->SetSelected(true);
  WhenShown<TAuxFileExportFormatForm>([&](TAuxFileExportFormatForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "AUX Export Format Description");
    EXPECT_TRUE(dialog.CompleteCase->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.ExecuteButton->isEnabled());
    EXPECT_FALSE(dialog.ModifyFields->isEnabled()) << "no block yet";
    // Two blocks; the fields and SUBDATA choosers answer as a user would.
    dialog.ChooseFields = [](TSGFieldList& fields, const TKyObjectClass&) {
      fields.AddField(FindFieldTypeByVariableName("BusPUVolt").value_or(0), 0);
      return true;
    };
    dialog.InsertBlock(TBus::StaticClass());
    EXPECT_EQ(dialog.FieldsList->item(0)->text(), "Click on Modify... to add fields");
    dialog.ModifyFields->click();
    ASSERT_EQ(dialog.FieldsList->count(), 1);
    dialog.SetBlockFilter(0, "Selected");
    dialog.ChooseSubData = [](std::vector<const TKyObjectClass*>& subData, const TKyObjectClass& cls) {
      subData = cls.GetSubDataClasses();
      return true;
    };
    dialog.InsertBlock(TGen::StaticClass());
    ASSERT_TRUE(dialog.ModifySubData->isEnabled());
    dialog.ModifySubData->click();
    EXPECT_EQ(dialog.SubDataList->count(), 2);
    dialog.Digits->setValue(9);
    dialog.ROD->setValue(4);
    // Moved up: the generators first.
    ASSERT_TRUE(dialog.MoveBlock(-1));
    EXPECT_EQ(dialog.Shown().Blocks[0].ObjectClass, &TGen::StaticClass());
    EXPECT_FALSE(dialog.MoveUp->isEnabled());
    ASSERT_TRUE(dialog.SaveFormatAs("Voltages"));
    Render(dialog, "export_format_data");
    // Written to a file and read back into the case after it was deleted.
    dialog.AskFileName = [&formats](bool) { return formats; };
    dialog.findChild<QPushButton*>("SaveAUX")->click();
    ASSERT_TRUE(fs::exists(formats));
    ASSERT_TRUE(dialog.DeleteFormat());
    dialog.findChild<QPushButton*>("New")->click();
    EXPECT_EQ(dialog.BlockGrid->rowCount(), 0);
    dialog.findChild<QPushButton*>("LoadAUX")->click();
    EXPECT_EQ(dialog.Names().FormatName->currentText(), "Voltages");
    ASSERT_EQ(dialog.BlockGrid->rowCount(), 2);
    EXPECT_EQ(dialog.Shown().Blocks[0].SubData.size(), 2U);
    EXPECT_EQ(dialog.Shown().Blocks[1].FilterKind, KyFilterKindSelected);
    EXPECT_EQ(dialog.Digits->value(), 9);
    // Executed: the selected bus's voltage with 4 decimals.
    dialog.AskFileName = [&data](bool) { return data; };
    dialog.ExecuteButton->click();
    // The whole case: a block per type of a whole-case file, the buses with all their fields.
    dialog.CompleteCase->click();
    TKyClassList types;
    ps.GetAuxObjectClasses(types);
    EXPECT_EQ(dialog.Shown().Blocks.size(), types.size());
    const auto bus = std::find_if(dialog.Shown().Blocks.begin(), dialog.Shown().Blocks.end(),
                                  [](const TDataBlockDescription& b) { return b.ObjectClass == &TBus::StaticClass(); });
    ASSERT_NE(bus, dialog.Shown().Blocks.end());
    EXPECT_GT(bus->Fields.Count(), 50);
    Render(dialog, "export_format_complete_case");
    dialog.accept();
  });
  ASSERT_TRUE(Press("dxBarButtonAuxFileExportFormatPS"));
  ASSERT_EQ(ps.DataExportFormats().size(), 1U);
  std::ifstream in(data);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(written.find("DATA (Bus, [BusNum BusPUVolt]"), std::string::npos) << written;
  EXPECT_NE(written.find("\n1 1.0600\n"), std::string::npos) << written;
  EXPECT_NE(written.find("DATA (Gen"), std::string::npos) << written;

  // The display objects' descriptions: without an active diagram nothing to write, no
  // whole-case format.
  WhenShown<TAuxFileExportFormatForm>([](TAuxFileExportFormatForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Display Objects Export Format Description");
    EXPECT_FALSE(dialog.CompleteCase->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.ExecuteButton->isEnabled());
    dialog.InsertBlock(TBusObject::StaticClass());
    ASSERT_TRUE(dialog.SaveFormatAs("Bus symbols"));
    Render(dialog, "export_format_display");
  });
  ASSERT_TRUE(Press("dxBarButtonAuxFileExportFormatDisplay"));
  ASSERT_EQ(ps.DisplayExportFormats().size(), 1U);
  EXPECT_TRUE(ps.DataExportFormats().size() == 1U) << "the two families are kept apart";
}

// The criteria dialog's type groups, area and zone lists and reset, the style dialog's font
// sub-dialog and colour-map controls, and the palette's menu, filter and export, on the
// direct view of the 14-bus case.
TEST_F(GeographyJourney, CriteriaGroupsAreaListsStyleFontAndPaletteMenu) {
  TPowerSystem* opened = CaseWithCoordinates();
  ASSERT_NE(opened, nullptr);
  TPowerSystem& ps = *opened;
  CurrentGeoDataViewOptions(&ps).MapProjection = 2;
  TKyStringGrid* grid = BusGridWithNominalKVChosen();
  ASSERT_NE(grid, nullptr);
  grid->DoDirectGeoDataView();
  QApplication::processEvents();
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*window_);
  ASSERT_NE(host, nullptr);
  TKyForm* view = ActivateLastOneline(*host);
  ASSERT_EQ(window_->ActiveOneline(), view);

  // A view object's "View Geographic Data View Options": the style dialog on its style; the
  // style it ends on goes to every object of the old one.
  std::vector<TGDVGenericObject*> objects;
  view->Objects().ForEach([&objects](TScreenObject* o) {
    if (auto* g = dynamic_cast<TGDVGenericObject*>(o)) objects.push_back(g);
  });
  ASSERT_GE(objects.size(), 2U);
  const TGeoDataViewStyle* before = objects.front()->GetGeoDataViewStyle();
  ASSERT_NE(before, nullptr);
  std::vector<TKyCaseMenuItem> items = objects.front()->MenuItems();
  ASSERT_FALSE(items.empty());
  ASSERT_EQ(items.back().CaptionKey, "KYS_PMI_ViewGeographicDataViewOptions");
  bool styleShown = false;
  WhenShown<TGeoDataViewStyleDialog>([&](TGeoDataViewStyleDialog& dialog) {
    styleShown = true;
    EXPECT_EQ(dialog.Editor().Working().ObjectClass, before->ObjectClass);
    EXPECT_EQ(dialog.StyleNames()->currentText().toStdString(), TrimCopy(before->Name));
    Render(dialog, "geography_symbol_style");
    EXPECT_TRUE(dialog.SaveAs("Symbol Menu Style"));
    dialog.SetResultStyle(false);
    dialog.accept();
  });
  items.back().Action();
  EXPECT_TRUE(styleShown);
  for (const TGDVGenericObject* o : objects) {
    ASSERT_NE(o->GetGeoDataViewStyle(), nullptr);
    EXPECT_EQ(o->GetGeoDataViewStyle()->Name, "Symbol Menu Style");
  }

  const auto selected = [](TDisplayObjectConditionDialog& dialog, const char* className) {
    for (int i = 0; i < dialog.Entries().Count(); ++i)
      if (dialog.Entries().Get(i)->ObjectClass->ClassName() == className) return dialog.Entries().Get(i)->Selected;
    ADD_FAILURE() << className;
    return false;
  };
  WhenShown<TDisplayObjectConditionDialog>([&](TDisplayObjectConditionDialog& dialog) {
    // The Areas tab lists the case's areas; a typed range checks them, unchecking writes the text.
    ASSERT_GE(dialog.AreaList()->count(), 1);
    EXPECT_TRUE(dialog.AreaList()->item(0)->text().startsWith("1 "));
    EXPECT_EQ(dialog.AreaList()->item(0)->checkState(), Qt::Checked);
    dialog.AllAreas()->setChecked(false);
    dialog.AreaText()->setText("2-5");
    EXPECT_EQ(dialog.AreaList()->item(0)->checkState(), Qt::Unchecked);
    dialog.AreaList()->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.AllAreas()->isChecked());
    EXPECT_TRUE(dialog.AreaText()->text().isEmpty());
    dialog.AreasByName()->setChecked(true);
    EXPECT_TRUE(dialog.AreaList()->item(0)->text().endsWith("(1)"));
    auto* tabs = dialog.findChild<QTabWidget*>();
    tabs->setCurrentIndex(2);
    Render(dialog, "geography_criteria_areas");
    tabs->setCurrentIndex(0);

    // Group by Type: the view's own type belongs to no group and keeps its check; a checked
    // group selects its members when grouping goes off.
    const QString gdvBus = QString::fromStdU16String(TGDVBusObject::StaticClass().objectNamePretty());
    ASSERT_TRUE(dialog.CheckType(gdvBus, true));
    dialog.GroupByType()->setChecked(true);
    EXPECT_LT(dialog.Types()->topLevelItemCount(), 16);  // only groups with members on the view
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
      if (box->text().startsWith("List Only Types")) box->setChecked(false);
    EXPECT_EQ(dialog.Types()->topLevelItemCount(), 16);
    ASSERT_TRUE(dialog.CheckType("All Bus Objects", true));
    Render(dialog, "geography_criteria_grouped");
    dialog.GroupByType()->setChecked(false);
    EXPECT_TRUE(selected(dialog, "TGDVBusObject"));
    EXPECT_TRUE(selected(dialog, "TBusObject"));
    EXPECT_TRUE(selected(dialog, "TBusAnaObject"));
    EXPECT_FALSE(selected(dialog, "TGenObject"));

    // The rows' filter item names the record type of the row's objects.
    dialog.Types()->setCurrentItem(nullptr);
    EXPECT_EQ(dialog.AddModifyFilterCaption(), "Add/Modify Filter");
    std::set<QString> captions;
    for (int i = 0; i < dialog.Types()->topLevelItemCount(); ++i) {
      dialog.Types()->setCurrentItem(dialog.Types()->topLevelItem(i));
      captions.insert(dialog.AddModifyFilterCaption());
    }
    // Bus symbols, generator symbols; text objects show no records.
    EXPECT_TRUE(captions.count("Add/Modify Bus Filter"));
    EXPECT_TRUE(captions.count("Add/Modify Gen Filter"));
    EXPECT_TRUE(captions.count("Add/Modify Filter"));

    // Save Aux writes the sets of the list, Load Aux reads them back by name with the file's
    // other data; its scripts do not run.
    auto* previous = dynamic_cast<TDisplayObjectConditionPS*>(
        KyDisplayObjectConditions().FindByName("Previous Select By Criteria Set Used"));
    ASSERT_NE(previous, nullptr);
    previous->KVRestricted = true;
    previous->KVRange = TMaxMin(10, 20);
    const std::filesystem::path aux = test::UniqueTempPath("criteria.aux");
    std::string error;
    ASSERT_TRUE(dialog.SaveAux(aux.string(), 0, error)) << error;
    const std::string written = test::ReadFileText(aux);
    EXPECT_NE(written.find("DATA (SelectByCriteriaSet"), std::string::npos) << written;
    {
      std::ofstream more(aux, std::ios::app);
      more << "DATA (Bus, [BusNum, BusName])\n{\n1, \"Injected\"\n}\nSCRIPT\n{\nNewCase;\n}\n";
    }
    previous->KVRestricted = false;
    previous->KVRange = TMaxMin(0, 9999);
    const std::size_t buses = ps.Buses().size();
    EXPECT_TRUE(dialog.LoadAux(aux.string(), error)) << error;
    EXPECT_TRUE(previous->KVRestricted);
    EXPECT_FLOAT_EQ(previous->KVRange.Max, 20);
    EXPECT_FLOAT_EQ(previous->KVRange.Min, 10);
    EXPECT_EQ(ps.Buses().size(), buses);
    ASSERT_NE(ps.GetBusByNumber(1), nullptr);
    EXPECT_EQ(ps.GetBusByNumber(1)->GetName(), "Injected");
    EXPECT_EQ(GetPowerSystem(), &ps);

    // Reset To Defaults: nothing chosen, every area.
    dialog.AllAreas()->setChecked(false);
    dialog.AreaText()->setText("1");
    dialog.ResetToDefaults();
    EXPECT_FALSE(selected(dialog, "TGDVBusObject"));
    EXPECT_TRUE(dialog.AllAreas()->isChecked());
    EXPECT_EQ(dialog.Names()->currentIndex(), -1);
  });
  RunByName("SelectbyCriteria1");

  // The style dialog: "Set Font..." and its sub-dialog, the colour boxes and colour maps.
  bool fontShown = false;
  WhenShown<TGeoDataViewCustomizationForm>([&](TGeoDataViewCustomizationForm& dialog) {
    TGeoDataViewStyleDialog& style = *dialog.StyleDialog();
    ASSERT_NE(style.LineColorBox(), nullptr);
    style.FillColorBox()->SetColor(0x0000FF);
    style.SaveToSelectedStyle();
    EXPECT_EQ(style.Editor().Working().NormalColor, 0x0000FF);
    QTimer::singleShot(0, [&fontShown] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* font = qobject_cast<TfrmGeoDataViewStyleFont*>(w); font && font->isVisible()) {
          fontShown = true;
          font->Style(1)->setChecked(true);
          font->Style(8)->setChecked(true);
          EXPECT_EQ(font->Preview()->text(), "AaBbCcDd");
          Render(*font, "geography_style_font");
          font->TakeControls();
          font->accept();
        }
    });
    style.SetFont();
    EXPECT_EQ(style.Editor().Working().FontStyles, 9);
    style.Pages()->setCurrentIndex(1);
    style.SelectAttribute(KyGeoAttrFillColor, true);
    EXPECT_FALSE(style.ColorMapPreview()->pixmap().isNull());
    style.ReverseColors()->setChecked(true);
    Render(style, "geography_style_colour_map");
    style.SelectAttribute(KyGeoAttrThickness, true);
    dialog.reject();
  });
  grid->DoGeoDataView();
  EXPECT_TRUE(fontShown);

  // The palette's menu, filter button and export of the undisplayed list.
  window_->findChild<QMdiArea*>()->setActiveSubWindow(host->FrameOf(*view));
  QApplication::processEvents();
  // A symbol's own "Bus Palette" item opens the palette of its diagram.
  TScreenObject* anyObject = nullptr;
  view->Objects().ForEach([&](TScreenObject* o) { anyObject = anyObject ? anyObject : o; });
  ASSERT_NE(anyObject, nullptr);
  CaseObjectUi().ShowBusPalette(*view, *anyObject);
  ASSERT_NE(PaletteOfWindow(*view), nullptr);
  TfrmPaletteKyObject* palette = PaletteOfWindow(*view);
  EXPECT_EQ(palette->FilterButton()->text(), "Define a Filter");
  QMenu* fromNeighbours = palette->PopupMenu(1);
  ASSERT_GE(fromNeighbours->actions().size(), 6);
  EXPECT_TRUE(fromNeighbours->actions().front()->isVisible());
  EXPECT_FALSE(palette->PopupMenu(3)->actions().front()->isVisible());
  const std::filesystem::path exported = ky::test::TestFolder() / "undisplayed.txt";
  std::string error;
  ASSERT_TRUE(palette->ExportUndisplayed(exported.string(), error)) << error;
  std::ifstream in(exported);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
  Render(*palette, "geography_bus_palette_menu");

  // "Search For...": every bus (none is drawn) with its list; the one chosen is selected.
  TKyObject* chosen = palette->Palette().AllUndisplayed.back().Element;
  bool searched = false;
  WhenShown<TfrmPaletteReturnObject>([&](TfrmPaletteReturnObject& chooser) {
    searched = true;
    EXPECT_EQ(chooser.windowTitle(), "Choose a Bus");
    const TKyChooserStrings& entries = chooser.GetFirstListStrings();
    ASSERT_EQ(entries.Count(), 14);
    bool listed = false;
    for (int i = 0; i < entries.Count(); ++i) {
      EXPECT_TRUE(entries.Text(i).ends_with(u" : Undisplayed")) << i;
      listed = listed || entries.Text(i) == UTF8ToWide(chosen->whoAmI(3, 0) + " : Undisplayed");
    }
    EXPECT_TRUE(listed) << "number first by default";
    Render(chooser, "geography_bus_palette_search");
    chooser.SelectFirstObject(chosen);
    chooser.accept();
  });
  const QList<QAction*> actions = palette->PopupMenu(3)->actions();
  const auto search = std::find_if(actions.begin(), actions.end(), [](QAction* a) { return a->text() == "Search For..."; });
  ASSERT_NE(search, actions.end());
  (*search)->trigger();
  EXPECT_TRUE(searched);
  EXPECT_EQ(palette->Palette().SelectedUndisplayed, chosen);
  palette->close();
}

// The bus palette's automatic insertion: its menu shows the two program-wide options (both
// on at start, the lines-only one greyed while the combined one is on) and the options
// dialog; each bus dropped from the palette is drawn with what the options ask around it.
TEST_F(GeographyJourney, BusPaletteAutoInsertionItemsDrawAroundEachDroppedBus) {
  TPowerSystem* opened = CaseWithCoordinates();
  ASSERT_NE(opened, nullptr);
  TPowerSystem& ps = *opened;
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*window_);
  ASSERT_NE(host, nullptr);
  TKyForm* view = ActivateLastOneline(*host);
  RunByName("mnuBusPalette");
  TfrmPaletteKyObject* palette = PaletteOfWindow(*view);
  ASSERT_NE(palette, nullptr);
  QMenu* menu = palette->PopupMenu(3);
  const auto item = [menu](const char* text) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    ADD_FAILURE() << text;
    return nullptr;
  };
  QAction* linesOnly = item("Auto Insert Lines After Each Insertion");
  QAction* combined = item("Auto Insert Lines, Gens, Loads and Shunts After Each Insertion");
  ASSERT_TRUE(linesOnly && combined && item("Auto Insert Options...") && item("Bus View") &&
              item("Quick Power Flow List"));
  EXPECT_TRUE(linesOnly->isChecked());
  EXPECT_FALSE(linesOnly->isEnabled());
  EXPECT_TRUE(combined->isChecked());
  menu->adjustSize();
  Render(*menu, "geography_bus_palette_autoinsert_menu");

  // The options dialog: the line settings, not restricted to a selection.
  bool optionsShown = false;
  WhenShown<Tautolinedlg>([&](Tautolinedlg& dialog) {
    optionsShown = true;
    EXPECT_EQ(dialog.windowTitle(), "Auto Insert Options");
    EXPECT_FALSE(dialog.chkAISelected->isChecked());
    EXPECT_FALSE(dialog.chkAISelected->isEnabled());
    Render(dialog, "geography_palette_autoinsert_options");
  });
  item("Auto Insert Options...")->trigger();
  EXPECT_TRUE(optionsShown);

  const auto count = [view](const TKyObjectClass& cls, const TBus* at) {
    int n = 0;
    view->Objects().ForEach([&](TScreenObject* o) {
      if (!o || !o->Class().InheritsFrom(cls)) return;
      const auto* device = dynamic_cast<const TSwitchedBusObject*>(o);
      n += !at || (device && device->GetLinkedObject() && device->DeviceNumber == at->GetBusNum()) ? 1 : 0;
    });
    return n;
  };
  const auto drop = [&](int number, double x, double y) {
    palette->BeginDrag(ps.GetBusByNumber(number), false);
    ASSERT_NE(palette->Drop(x, y), nullptr) << number;
  };
  // Combined option off: the lines-only item comes alive; bus 2 beside bus 1 gets the line
  // 1-2 but not its generator.
  combined->trigger();
  EXPECT_FALSE(KyPaletteOptions().AutoInsertLinesGensLoadsShunts);
  menu = palette->PopupMenu(3);
  EXPECT_TRUE(linesOnly->isEnabled());
  drop(1, 100, 100);
  EXPECT_EQ(count(TACLineGenericObject::StaticClass(), nullptr), 0);
  drop(2, 300, 100);
  EXPECT_EQ(count(TACLineGenericObject::StaticClass(), nullptr), 1);
  EXPECT_EQ(count(TGenGenericObject::StaticClass(), ps.GetBusByNumber(2)), 0);
  // Combined on again: bus 5 gets lines 1-5 and 2-5 and its load.
  combined->trigger();
  drop(5, 200, 300);
  EXPECT_EQ(count(TACLineGenericObject::StaticClass(), nullptr), 3);
  EXPECT_EQ(count(TLoadGenericObject::StaticClass(), ps.GetBusByNumber(5)), 1);
  EXPECT_EQ(palette->Palette().Displayed.size(), 3u);
  QWidget* frame = host->FrameOf(*view);
  frame->showMaximized();
  view->ZoomToFit();
  QApplication::processEvents();
  Snapshot("geography_palette_autoinsert_drawn");
  // One undo step takes bus 5 and what came with it.
  view->UndoLastGroup();
  EXPECT_EQ(count(TACLineGenericObject::StaticClass(), nullptr), 1);
  palette->close();
  KyPaletteOptions() = TPaletteOptions{};
}

}  // namespace geography_journey
}  // namespace ky
