// The geography commands of the main window: the grids' geographic data views (built at
// once with the case's current options, or through the customisation dialog), selection by
// criteria, the object palettes, the unlinked display objects of the active diagram, the
// choice of the objects of a shapefile export and the list of unused bus numbers.
#include "app/forms/MainWindowGeography.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <filesystem>
#include <set>

#include "app/forms/CaseOnelineHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/Program.h"
#include "app/shell/ProgramSettings.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "objects/KyObjectText.h"
#include "oneline/forms/OnelineWidget.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/DocumentLink.h"
#include "oneline/OnelineWindow.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/geography/GeoDataViewBuild.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/geography/ObjectPalette.h"
#include "oneline/geography/SelectionByCriteria.h"
#include "oneline/geography/Borders.h"
#include "oneline/geography/KmlExport.h"
#include "oneline/geography/ShapefileExport.h"
#include "oneline/insert/GeoInsertion.h"
#include "oneline/insert/forms/GeoInsertionDialogs.h"
#include "oneline/geography/forms/GISDataDialog.h"
#include "oneline/geography/forms/GeoDataViewDialogs.h"
#include "oneline/geography/forms/KmlExportDialog.h"
#include "oneline/geography/forms/GeographyWindows.h"
#include "oneline/casesymbols/forms/CaseObjectMenus.h"
#include "oneline/geography/forms/SelectByCriteriaDialog.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Messages of the main window sit under the "MainForm" section, so callers here pass just the key.
std::u16string MainMsg(std::string_view key) { return GetMsgText("MainForm", key); }

// Only the last extension goes: "west.v2.pwb" gives "west.v2". A case without a file name gives
// "Case", so a diagram name built from this never has an empty case part.
std::string CaseStem(const TPowerSystem& ps) {
  const std::string stem = std::filesystem::path(ps.GetCaseFileName()).stem().string();
  return stem.empty() ? std::string("Case") : stem;
}

}  // namespace

// Picks a free name from the diagrams now open, creates the diagram through the host and returns
// it. Null comes back when the window has no diagram host or the host refuses the new diagram, and
// both builders that call this must test for it.
TKyForm* NewGeoDataViewOneline(TKyMainWindow& window, TPowerSystem& ps) {
  TKyCaseOnelineHost* host = CaseOnelineHostOf(window);
  if (!host) return nullptr;
  const std::vector<TKyForm*> open = host->Onelines();
  const std::string name = NextGeoDataViewOnelineName(CaseStem(ps), [&open](const std::string& candidate) {
    // Just the stem is compared, so a candidate is taken when an open diagram has that name in
    // whatever folder and with whatever extension. The comparison is case-sensitive.
    for (const TKyForm* form : open)
      if (std::filesystem::path(WideToUTF8(form->GetFileName())).stem().string() == candidate) return true;
    return false;
  });
  // The placement is handed over before the diagram is created, since the host applies it to the
  // next one; set after NewOneline it would miss this diagram.
  host->SetNextPlacement(5, 5, 90, 90);
  if (!host->NewOneline(name)) return nullptr;
  // The list must be read again, because the earlier one is a copy made before the diagram
  // existed. NewOneline gives back no pointer, so the last entry is taken as the new diagram; this
  // relies on the host adding new diagrams at the end.
  const std::vector<TKyForm*> now = host->Onelines();
  return now.empty() ? nullptr : now.back();
}

// The three lists come by value, so the caller's own lists stay as they are, unlike in
// BuildGeoDataViewOnOneline, which empties them.
TKyForm* BuildDirectGeoDataView(TKyMainWindow& window, TPowerSystem& ps, std::vector<TKyObject*> records,
                                TGeoDataViewStyle* style, TGeoDataViewOptions& options, std::vector<int> locations,
                                std::vector<std::uint16_t> fields) {
  TKyForm* form = NewGeoDataViewOneline(window, ps);
  if (!form) return nullptr;
  form->MapProjection = options.MapProjection;
  std::error_code ec;
  // The error_code form of is_regular_file does not throw. A template that is missing or can't be
  // examined is skipped, and the view is then built on the empty diagram.
  if (options.UsesTemplate() && std::filesystem::is_regular_file(options.TemplateFileName, ec))
    form->LoadFromFile(options.TemplateFileName, false, nullptr);
  form->SetMode(KyOnelineRunMode);
  // A style passed in wins. Only a null style is looked up from the selection, and this has to
  // happen before the objects are added, since they are built with it.
  if (!style) style = options.FindStyleForSelection(records, fields, locations);
  AddGeoDataViewObjects(*form, records, fields, locations, style);
  form->RequestRepaint();
  return form;
}

// Settles on a diagram first, then checks its projection, and only then adds objects. A usable
// oneline wins and fileName is ignored; the file is opened only when oneline is null or not a
// TKyForm. With neither a diagram nor a non-blank file name the result is null.
TKyForm* BuildGeoDataViewOnOneline(TKyMainWindow& window, TNWin* oneline, const std::string& fileName,
                                   TGeoDataViewStyle& style, std::vector<TKyObject*>& records,
                                   std::vector<std::uint16_t>& fields, std::vector<int>& locations) {
  TKyCaseOnelineHost* host = CaseOnelineHostOf(window);
  auto* form = dynamic_cast<TKyForm*>(oneline);
  bool opened = false;
  if (!form && host && !TrimCopy(fileName).empty()) {
    // Any result but Opened ends the build with the three lists untouched. After a successful
    // opening the active diagram is taken as the one just opened, so nothing may activate another
    // diagram between these two calls.
    if (host->OpenOneline(fileName) != IKyOnelineHost::TOpenResult::Opened) return nullptr;
    form = GetActiveOnelineForm();
    opened = true;
  }
  if (!form) return nullptr;
  // Projection value 3 is the one refused here, with a message; other values go on to the build.
  if (form->MapProjection == 3) {
    KyShowMessage(GetMsgText("Oneline", "KYS_Msg_TheSelectedOnelineDoesNotHaveAValidMapProj"), true);
    // Only a diagram that this call opened is closed again; one handed in by the caller stays
    // open. The host closes by index, so the position is searched for first. The loop runs over a
    // copy of the list, which closing does not change.
    if (opened && host) {
      const std::vector<TKyForm*> open = host->Onelines();
      for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i] == form) host->CloseOneline(i);
    }
    return nullptr;
  }
  AddGeoDataViewObjects(*form, records, fields, locations, &style);
  // The lists are emptied only after the objects are built from them, as the earlier returns must
  // leave the caller's selection usable for another try.
  records.clear();
  fields.clear();
  locations.clear();
  form->RequestRepaint();
  return form;
}

// Fills the grid hooks, so that the grids can ask for a view without knowing the main window. The
// hooks keep a reference to the window, which must therefore still exist whenever a grid calls
// them.
void InstallGeoDataViewHooks(TKyMainWindow& window) {
  InstallGeoDataViewSymbolStyleDialog();
  TKyCaseGridHooks& grid = KyCaseGridHooks();
  grid.GeoDataViewOptionsName = [](TPowerSystem& ps) { return CurrentGeoDataViewOptions(&ps).Name; };
  grid.GeoDataView = [&window](TPowerSystem& ps, const std::vector<TKyObject*>& records,
                               const std::vector<std::uint16_t>& fields, const std::vector<int>& locations,
                               bool direct) {
    // The direct command passes no style, so BuildDirectGeoDataView looks one up in the case's
    // current options, and no dialog is shown.
    if (direct) {
      BuildDirectGeoDataView(window, ps, records, nullptr, CurrentGeoDataViewOptions(&ps), locations, fields);
      return;
    }
    // Through these callbacks the customisation dialog creates, fills and lists diagrams. They
    // hold references to the window and the case, which stay valid because exec() returns before
    // this hook does.
    TGeoDataViewBuilders builders;
    builders.NewOneline = [&window, &ps](int projection) -> TNWin* {
      TKyForm* form = NewGeoDataViewOneline(window, ps);
      if (form) {
        // The projection is narrowed to eight bits, so only values from 0 to 255 arrive unchanged.
        form->MapProjection = static_cast<std::uint8_t>(projection);
        form->MapProjectionUsed = true;
      }
      return form;
    };
    // The lists are passed on by reference, so when BuildGeoDataViewOnOneline empties them the
    // dialog's caller side sees it. Copies here would hide that the view was built.
    builders.Build = [&window](TNWin* oneline, const std::string& file, TGeoDataViewStyle& style,
                               std::vector<TKyObject*>& r, std::vector<std::uint16_t>& f,
                               std::vector<int>& l) -> TNWin* {
      return BuildGeoDataViewOnOneline(window, oneline, file, style, r, f, l);
    };
    // Without a diagram host the dialog gets an empty list rather than an error.
    builders.OpenOnelines = [&window] {
      std::vector<TNWin*> out;
      if (TKyCaseOnelineHost* host = CaseOnelineHostOf(window))
        for (TKyForm* form : host->Onelines()) out.push_back(form);
      return out;
    };
    // The folder and the extension are dropped: "maps/west.pwd" is shown as "west".
    builders.DisplayName = [](TNWin& w) {
      return QString::fromStdString(std::filesystem::path(WideToUTF8(w.FileName)).stem().string());
    };
    // The builders are moved into the dialog, so the local variable must not be used after this
    // line.
    TGeoDataViewCustomizationForm dialog(&window, locations, fields, records, &ps, std::move(builders));
    dialog.exec();
  };
}

// Ties the geography commands to their handlers. The handlers look up the active diagram and the
// case when they run, not when they are bound, so one binding serves whatever is open later. They
// capture the window, and commands_ must be set before this is called.
void TKyMainWindow::BindGeographyCommands() {
  TKyCommandRegistry& c = *commands_;
  c.Bind("SelectbyCriteria1", [this] {
    TNWin* window = ActiveOneline();
    if (!window) return;
    TDisplayObjectConditionDialog dialog(this, false, *window, true, &KyDisplayObjectConditions());
    // Cancelling, or accepting without a working set, leaves the selection as it was.
    if (dialog.exec() != QDialog::Accepted || !dialog.WorkingSet()) return;
    SelectObjectsByCriteria(*window, *dialog.WorkingSet(), dialog.OnlyPresentSelection());
    window->RequestRepaint();
    ribbon_->Sync();
  });
  // Asks for objects and fields first, then for the file, and writes last, so cancelling either
  // dialog leaves the disk untouched.
  c.Bind("dxBarBtnExportOnelineAsShapefile", [this] {
    TNWin* window = ActiveOneline();
    if (!window) {
      QApplication::beep();
      KyShowMessage(MainMsg("KYS_Msg_YouMustFirstClickOnDesiredOneline"), false);
      return;
    }
    std::vector<TScreenObject*> objects;
    TSGFieldList fields;
    bool lonLat = false;
    if (!ChooseShapefileExportObjects(this, *window, tr("Select Objects and Fields to Export"), lonLat, fields, objects))
      return;
    // ChooseShapefileExportObjects also returns true when nothing meets the criteria, so the empty
    // list is caught here, before the user is asked for a file name.
    if (objects.empty()) {
      KyShowMessage(MainMsg("KYS_Msg_NoObjectsToMeetCriteria"), false);
      return;
    }
    TFileDialogRequest request;
    request.Save = true;
    request.Title = tr("Export Oneline as Shapefile");
    request.Filters = {tr("Shapefile (*.shp)")};
    const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
    // Both tests are needed: a cancelled dialog gives no answer at all, while an answer from the
    // fileDialog_ hook is passed through unchecked and can hold an empty name.
    if (!answer || answer->FileName.isEmpty()) return;
    std::string file = answer->FileName.toStdString();
    // "out/grid" becomes "out/grid.shp", while "out/grid.v2" stays as typed, because ".v2" counts
    // as an extension.
    if (std::filesystem::path(file).extension().empty()) file += ".shp";
    std::string error;
    if (!ExportObjectsToShapefile(objects, fields, file, lonLat, window, error))
      KyShowMessage(UTF8ToWide(error), false);
  });
  c.Bind("ShowlinkedDisplayObjects1", [this] {
    TNWin* window = ActiveOneline();
    if (!window) {
      QApplication::beep();
      KyShowMessage(MainMsg("KYS_Msg_YouMustFirstClickOnDesiredOneline"), false);
      return;
    }
    // The list is created on the heap because it is shown without blocking and has to outlive this
    // handler.
    auto* list = new TUnlinkedDisplayObjectList(this, *window);
    PlaceInWorkArea(list);
    list->show();
    KeepOpenedWindowInView(list);
  });
  // Shared by the palette commands below, which capture it by value: the local lambda is gone once
  // this method returns, so a reference to it would dangle.
  const auto palette = [this](TPaletteKind kind) {
    TKyForm* window = ActiveCaseOneline();
    TPowerSystem* ps = GetPowerSystem();
    if (!window || !ps) {
      QApplication::beep();
      KyShowMessage(MainMsg("KYS_Msg_YouMustFirstClickOnDesiredOneline"), false);
      return;
    }
    ShowObjectPalette(this, *window, ActiveOnelineWidget(), *ps, kind);
  };
  c.Bind("mnuBusPalette", [palette] { palette(TPaletteKind::Bus); });
  c.Bind("mnuNewBusPalette", [palette] { palette(TPaletteKind::Bus); });
  c.Bind("mnuSubstationPalette", [palette] { palette(TPaletteKind::Substation); });
  c.Bind("mnuAreaPalette", [palette] { palette(TPaletteKind::Area); });
  c.Bind("mnuZonePalette", [palette] { palette(TPaletteKind::Zone); });
  // A symbol's own menu opens the palette of its diagram on the symbol's element.
  const auto paletteOn = [this](TNWin& window, TScreenObject& symbol, TPaletteKind kind) {
    auto* form = dynamic_cast<TKyForm*>(&window);
    TPowerSystem* ps = GetPowerSystem();
    if (!form || !ps) return;
    // ActiveOnelineWidget() belongs to the active diagram. When the symbol lies on another
    // diagram, null is passed instead, so the palette isn't paired with the wrong view.
    QWidget* view = ActiveOneline() == &window ? ActiveOnelineWidget() : nullptr;
    TfrmPaletteKyObject* shown = ShowObjectPalette(this, *form, view, *ps, kind);
    // A symbol for which the palette finds no element changes no selection; the palette and its
    // lists are shown all the same.
    if (TKyObject* element = shown->Palette().ElementOfDisplayObject(symbol)) shown->Palette().SelectElement(element);
    shown->ShowLists();
  };
  SetCaseSymbolPaletteOpeners(
      [paletteOn](TNWin& window, TScreenObject& symbol) { paletteOn(window, symbol, TPaletteKind::Bus); },
      [paletteOn](TNWin& window, TScreenObject& symbol) {
        // Only a linked object named exactly "Zone" leads to the zone palette. Everything else
        // given to this opener, a symbol without a linked object included, gets the area palette.
        const TKyObject* group = symbol.GetLinkedObject();
        paletteOn(window, symbol, group && group->objectName() == "Zone" ? TPaletteKind::Zone : TPaletteKind::Area);
      });
  c.Bind("ListofUnusedBusNumbers1", [this] { ListUnusedBusNumbers(); });
  // Auto Insert > Buses... and Substations...: symbols placed from geographic locations.
  const auto fromGeography = [this](bool substations) {
    // The one flag picks both the dialog's kind and the insertion's, so the two can't disagree:
    // false asks for "bus", true for "substation".
    TKyForm* window = ActiveCaseOneline();
    if (!window) {
      QApplication::beep();
      KyShowMessage(MainMsg("KYS_Msg_YouMustFirstClickOnDesiredOneline"), false);
      return;
    }
    TfrmBusesInsert dialog(this, *window, substations ? QStringLiteral("substation") : QStringLiteral("bus"));
    if (dialog.exec() != QDialog::Accepted) return;
    const TGeoInsertionResult result = InsertObjectsFromGeography(*window, substations, dialog.Request());
    // A failure is reported, but the ribbon is still brought up to date afterwards.
    if (result.Failed) KyShowMessage(UTF8ToWide(result.ErrorText), false);
    ribbon_->Sync();
  };
  c.Bind("Buses1", [fromGeography] { fromGeography(false); });
  c.Bind("Substations2", [fromGeography] { fromGeography(true); });
  // Auto Insert > Borders...: the library's or a user's border files as background lines.
  c.Bind("mnuBorders", [this] {
    TKyForm* window = ActiveCaseOneline();
    if (!window) return;
    TKyProgramSettings& settings = KyProgramSettings();
    // The dialog starts from the values kept in the program settings, and an accepted dialog
    // writes choices back to them for the next time.
    TBorderLineOptions options;
    options.Immobile = settings.BordersImmobile;
    options.Thickness = settings.BordersThickness;
    options.LineColor = settings.BordersLineColor;
    options.FillColor = settings.BordersFillColor;
    options.StackLevel = settings.BordersStackLevel;
    options.LayerName = settings.BordersLayer;
    // The undo group opens before the dialog and is closed below on both the accepted and the
    // cancelled path. An early return added in between would leave it open.
    window->BeginUndoGroup();
    TfrmPreDefinedBorders dialog(this, *window, options, QString::fromStdString(settings.BordersFilePath), 1);
    dialog.UserFile->setText(QString::fromStdString(settings.BordersLastFile));
    if (dialog.exec() == QDialog::Accepted) {
      settings.BordersLastFile = dialog.UserFile->text().toStdString();
      // The projection choice is applied before the border files are read and inserted, so the
      // lines are placed on a diagram that already has it.
      dialog.ApplyProjectionChoice();
      options = dialog.Options();
      settings.BordersImmobile = options.Immobile;
      settings.BordersThickness = options.Thickness;
      settings.BordersStackLevel = options.StackLevel;
      settings.BordersLayer = options.LayerName;
      int coordinates = 0;
      int projection = 0;
      // BorderFiles also fills coordinates and projection, and these hold for all the files in the
      // list, so it must run before the loop.
      const std::vector<std::string> files = dialog.BorderFiles(coordinates, projection);
      settings.BordersFilePath = dialog.Folder().toStdString();
      // The name is compared trimmed and in upper case, so " Borders " matches too. For other
      // layer names no lookup is done here.
      if (UpperTrim(options.LayerName) == "BORDERS") window->FindLayer(options.LayerName, true);
      std::set<std::string> names = BorderLineNames(*window);
      std::string error;
      // A negative result means failure. It is reported and the loop goes on, so one bad file does
      // not keep the others from being inserted; a result of 0 is no failure.
      for (const std::string& file : files)
        if (InsertBorderFile(*window, file, coordinates, projection, options, names, error) < 0)
          KyShowMessage(UTF8ToWide(error), false);
      window->Modified = true;
      window->ZoomToFit();
    }
    window->EndUndoGroup();
    window->RepaintView();
  });
  // Window > Auxiliary Files > Export Oneline as KML: the active oneline's objects as a KML
  // file for a map viewer.
  c.Bind("dxBarButtonExportKML", [this] {
    // The KML text is built completely in memory before a file name is asked for, so a failed
    // build writes nothing.
    TKyForm* window = ActiveCaseOneline();
    if (!window) return;
    TKMLExportFormatForm dialog(this, window->GetCaseModel());
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<std::string> unknown;
    const std::vector<TKMLExportBlock> blocks = dialog.Blocks(&unknown);
    // Unknown field names do not stop the export: they are listed in one message, joined as "A,
    // B", and the blocks go on without them.
    if (!unknown.empty()) {
      std::string names;
      for (const std::string& name : unknown) names += (names.empty() ? "" : ", ") + name;
      KyShowMessage(UTF8ToWide("These are no field names and are left out: " + names), false);
    }
    std::string document;
    std::string error;
    if (!BuildOnelineKML(*window, blocks, dialog.Decimals(), dialog.Digits(), document, error)) {
      // An empty error text means the build ended without anything to tell, and the command then
      // stops silently.
      if (!error.empty()) KyMessageDlg(UTF8ToWide(error), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      return;
    }
    TFileDialogRequest request;
    request.Save = true;
    request.Title = tr("Export Oneline as KML");
    request.Filters = {tr("KML files (*.kml)")};
    const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
    if (!answer || answer->FileName.isEmpty()) return;
    std::string file = answer->FileName.toStdString();
    if (std::filesystem::path(file).extension().empty()) file += ".kml";
    // Only a successful write reaches the message at the end; on failure the error text is shown
    // instead.
    if (!WriteFileSafely(file, document, error)) {
      KyShowMessage(UTF8ToWide(error), false);
      return;
    }
    KyMessageDlg(UTF8ToWide("The kml file has been successfully saved to " + file + " "), KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
  });
  // Onelines > GIS Tools > Insert GIS Data From Shapefile: Edit mode, the active oneline.
  c.Bind("dxBarButtonInsertGISData", [this] {
    TNWin* window = ActiveOneline();
    // The mode is read when the command runs, so the same binding does nothing in one mode and
    // opens the dialog in the other.
    if (!window || program_.Modes().Mode() != 0) return;
    TGISDataDialog dialog(this, *window);
    dialog.exec();
    ribbon_->Sync();
  });
  c.Bind("dxBarBtnGreatCircleDistance", [this] {
    TGreatCircleDistanceDialog dialog(this, GetPowerSystem());
    dialog.exec();
  });
  c.Bind("dxBarButtonConvertXYtoLL", [this] {
    // No diagram is required here, so the dialog can be given a null one and must cope with it.
    TConvertXYtoLLDialog dialog(this, ActiveCaseOneline());
    dialog.exec();
  });
}

// Turns a typed range into a text report in four steps: read the range, compare it with the case's
// bus numbers, save the report, then offer to open it. Each step can end the command, and nothing
// is written before a file name is chosen.
void TKyMainWindow::ListUnusedBusNumbers() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::u16string caption = GetMsgText("KyBuild", "KYS_Msg_GetListofUnusedBuseswithinaRangeEnteraRangeofBuses:1");
  const std::u16string prompt = GetMsgText("KyBuild", "KYS_Msg_GetListofUnusedBuseswithinaRangeEnteraRangeofBuses:2");
  const std::string typed = InputStringBox(caption, prompt, "");
  if (TrimCopy(typed).empty()) return;
  std::vector<std::int32_t> numbers;
  // The numbers are passed on in the order of the case's bus list, without sorting them or
  // removing duplicates here.
  for (const TBus* bus : ps->Buses()) numbers.push_back(bus->GetBusNum());
  TIntegerRangeList unused;
  // False stands for a range that can't be read. It is told to the user before any file dialog
  // appears.
  if (!UnusedBusNumbers(typed, numbers, unused)) {
    KyShowMessage(GetMsgText("KyBuild", "KYS_Msg_ThereisanerrorinthebusnumberrangeEnterarangeofbuse"), false);
    return;
  }
  TFileDialogRequest request;
  request.Save = true;
  request.Title = tr("List of Unused Bus Numbers");
  request.Filters = {tr("Text files (*.txt)"), tr("All files (*)")};
  const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
  if (!answer || answer->FileName.isEmpty()) return;
  const std::string file = answer->FileName.toStdString();
  std::string error;
  if (!WriteFileSafely(file, UnusedBusNumbersReport(typed, unused), error)) {
    KyShowMessage(UTF8ToWide(error), false);
    return;
  }
  // The question comes in two stored halves with the file name and a line break between them, so a
  // translated text has to keep that split.
  const std::u16string question = GetMsgText("KyBuild", "KYS_Msg_ThefilehasbeencreatedWouldyouliketoopenthereportin:1") +
                                  UTF8ToWide(file) + u"\n" +
                                  GetMsgText("KyBuild", "KYS_Msg_ThefilehasbeencreatedWouldyouliketoopenthereportin:2");
  // The desktop's opener shows the report; no shell runs.
  if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes)
    GetKyDocumentOpener().OpenDocument(file);
}

// False means the dialog was cancelled or gave no working set. True promises only a choice, not a
// match: objects can still be empty, and the caller must test for that.
bool ChooseShapefileExportObjects(QWidget* owner, TNWin& window, const QString& caption, bool& lonLat,
                                  TSGFieldList& fields, std::vector<TScreenObject*>& objects) {
  // The results are cleared before the dialog opens, so after a cancel the caller finds empty
  // lists and false, never values from an earlier call.
  objects.clear();
  fields.Clear();
  lonLat = false;
  TDisplayObjectConditionDialog dialog(owner, true, window, true, &KyShapefileExportDescriptions());
  dialog.setWindowTitle(caption);
  if (dialog.exec() != QDialog::Accepted || !dialog.WorkingSet()) return false;
  // The dialog hands out its working set as a general condition set. Should it not be a shapefile
  // description, the objects are still collected but fields stays empty.
  const auto* set = dynamic_cast<const TShapeFileExportDescription*>(dialog.WorkingSet());
  objects = CollectShapefileExportObjects(window, *dialog.WorkingSet(), dialog.OnlyPresentSelection());
  if (set) fields = ShapefileExportFields(*set);
  lonLat = dialog.ExportLonLat();
  return true;
}

}  // namespace ky
