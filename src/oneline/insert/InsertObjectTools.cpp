// The insert tools of the remaining object kinds: group and subsystem symbols (super areas,
// owners, injection groups, three-winding transformers), fields of DC lines, multi-section
// lines, interfaces, generic records, the oneline and supplemental data, the pie charts of
// elements, groups and branches, line flow arrows, gauges, text boxes, case information
// memos and pictures from a file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/Picture.h"
#include "oneline/SelectionGroup.h"
#include "oneline/TextBox.h"
#include "oneline/ValueField.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseGenericField.h"
#include "oneline/casesymbols/CaseInformationBox.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/fields/RecordField.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/insert/InsertSupport.h"
#include "oneline/insert/InsertTools.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kInsertObjectPieClass = "TInterfaceObject";    // the one size of element pies
constexpr const char* kInsertObjectBranchClass = "TACTransmissionLineObject";  // branch pies and arrows

// The lower nominal kV of two terminal buses (0 when one is missing).
double InsertObjectLowerKV(const TBus* a, const TBus* b) {
  return a && b ? std::min(a->GetNomVolt(), b->GetNomVolt()) : 0.0;
}

// The link name of the interface symbol nearest the point; empty when none.
std::string InsertObjectNearestInterface(const TKyForm& window, double x, double y) {
  const auto* symbol = dynamic_cast<const TGraphicObject*>(window.FindClosestInterface(x, y));
  return symbol ? symbol->LinkName : std::string();
}

// The new object's dialog with the undo recording off: OK finishes it (after the object's
// own last steps), Cancel takes it out.
bool InsertDialogThenFinish(TKyForm& window, TScreenObject& object, const std::function<void()>& onOK = {}) {
  if (!InsertRunDialogOf(window, object, true)) {
    InsertCancel(window, &object);
    return false;
  }
  if (onOK) onOK();
  InsertFinish(window, object);
  return true;
}

// A new symbol of a group or subsystem: its dialog with the undo recording off, then
// finished with its region set.
TScreenObject* InsertObjectPlaceSymbol(TKyForm& window, TBasicPwrflowObject* symbol) {
  symbol->Thickness = 1;
  KyDefaultDrawingValues().ApplyDefaults(*symbol, 0);
  return InsertDialogThenFinish(window, *symbol, [symbol] { symbol->SetPokeRegion(); }) ? symbol : nullptr;
}

// A stored value as the text the option fields take.
std::string InsertObjectValueText(const std::optional<TDDValue>& value) {
  if (!value) return {};
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&*value)) return std::to_string(*whole);
  return std::to_string(static_cast<std::int64_t>(std::get<double>(*value)));
}

}  // namespace

void InsertApplyGroupLook(TLinkedShapeTextObject& symbol) {
  const TDefaultDrawingValues& store = KyDefaultDrawingValues();
  store.ApplyDefaults(symbol, 0);
  const std::string cls = TDefaultDrawingValues::DefaultDrawClassOf(symbol);
  if (const std::string shape = InsertObjectValueText(store.GetDefaultValue(cls, KyDDFieldOrientation, 0)); !shape.empty())
    symbol.SetShapeStyle(ShapeOfText(shape));
  if (const int caption = CaptionKindOfText(InsertObjectValueText(store.GetDefaultValue(cls, KyDDFieldData, 0)));
      caption >= 0)
    symbol.CaptionKind = static_cast<std::uint8_t>(caption);
}

void InsertRememberGroupLook(const TLinkedShapeTextObject& symbol) {
  // Kept in the option of the symbol's own family, which the next one reads.
  const std::string cls = TDefaultDrawingValues::DefaultDrawClassOf(symbol);
  TDefaultDrawingValues& store = KyDefaultDrawingValues();
  InsertRemember(cls, KyDDFieldHeight, symbol.Height, 0);
  InsertRemember(cls, KyDDFieldWidth, symbol.Width, 0);
  store.SetDefaultValue(cls, KyDDFieldType, TDDValue(std::to_string(symbol.LinkKind)), 0);
  store.SetDefaultValue(cls, KyDDFieldOrientation,
                        TDDValue(std::string(symbol.GetShapeStyle() == KyShapeEllipse ? "1" : "0")), 0);
  store.SetDefaultValue(cls, KyDDFieldData, TDDValue(std::to_string(symbol.CaptionKind)), 0);
}

TScreenObject* InsertSubsystemSymbol(TKyForm& window, int kind) {
  const double x = window.LastClickX, y = window.LastClickY;
  if (kind == 0 || kind == 1) {
    // Super areas and owners start as the last one placed; owners get no default fields.
    std::unique_ptr<TLinkedShapeTextObject> made;
    if (kind == 0) made = std::make_unique<TSuperAreaObject>(&window, "", x, y, 10.0, 20.0);
    else made = std::make_unique<TKyOwnerObject>(&window, 0, x, y, 10.0, 20.0);
    TLinkedShapeTextObject* symbol = InsertPlace(window, std::move(made));
    symbol->Thickness = 1;
    InsertApplyGroupLook(*symbol);
    if (!InsertDialogThenFinish(window, *symbol, [symbol] { symbol->SetPokeRegion(); })) return nullptr;
    InsertRememberGroupLook(*symbol);
    if (kind == 0 && symbol->GetLinkedObject()) InsertAddDefaultFields(*symbol, 0);
    return symbol;
  }
  // Their options dialogs treat a newly inserted symbol as new (the defaults, no undo of
  // their own).
  if (kind == 2) {
    auto points = std::make_unique<TInjectionGroupObject>(&window, 0, x, y, 10.0, 20.0, "");
    points->NewlyInserted = true;
    return InsertObjectPlaceSymbol(window, InsertPlace(window, std::move(points)));
  }
  auto transformer = std::make_unique<T3WXformerObject>(&window, x, y, 10.0, 20.0, 0, 0, 0, "");
  transformer->NewlyInserted = true;
  return InsertObjectPlaceSymbol(window, InsertPlace(window, std::move(transformer)));
}

TScreenObject* InsertObjectField(TKyForm& window, int kind) {
  TKyBuildingOptions& d = KyBuildingOptions();
  const double x = window.LastClickX, y = window.LastClickY;
  const auto line1 = static_cast<std::int16_t>(d.LineFieldDigits1), line2 = static_cast<std::int16_t>(d.LineFieldDigits2);
  const std::string blanks = "   ";
  switch (kind) {
    case 1:
      return InsertPlaceField(window, std::make_unique<TDCLineAnaObject>(&window, x, y, 0, 0, " 1", 0, line1, line2),
                              blanks, true, true, &d.LineFieldDigits1, &d.LineFieldDigits2);
    case 2:
      return InsertPlaceField(window, std::make_unique<TMSLineAnaObject>(&window, x, y, 0, 0, " 1", 0, line1, line2),
                              blanks, true, true, &d.LineFieldDigits1, &d.LineFieldDigits2);
    case 3: {
      // Named after the interface drawn nearest the (snapped) click.
      auto field = std::make_unique<TInterfaceFieldObject>(&window, x, y, "", 0, line1, line2);
      field->SnapToGrid();
      if (std::string name = InsertObjectNearestInterface(window, field->X, field->Y); !name.empty())
        field->LinkName = name;
      return InsertPlaceField(window, std::move(field), blanks, false, false, &d.LineFieldDigits1,
                              &d.LineFieldDigits2);
    }
    case 4:
      return InsertPlaceField(window, std::make_unique<TPSKyAnalogDataObject>(&window, x, y, 6, 2, "", ""), blanks,
                              true, false, nullptr, nullptr);
    case 5:
      return InsertPlaceField(window, std::make_unique<TKyFormGenericFieldObject>(&window, x, y, "", 6, 2, 0.0F), "",
                              true, false, nullptr, nullptr);
    default: {
      // Supplemental data: a value field of its own family.
      auto* field = InsertPlace(
          window, std::make_unique<TKySupplementalDataFieldObject>(&window, KyObjectModeIdle, x, y, "", 8, 2));
      field->SnapToGrid();
      if (!InsertDialogThenFinish(window, *field)) return nullptr;
      return field;
    }
  }
}

TScreenObject* InsertElementPieChart(TKyForm& window, int kind) {
  using TKind = TElementPieChartGaugeObject::TKind;
  const auto pieKind = static_cast<TKind>(kind);
  if (pieKind > TKind::Zone) return nullptr;
  // One size shared by every element pie; the larger kinds fall back to 50.
  const bool large = pieKind == TKind::Generator || pieKind == TKind::Area || pieKind == TKind::SuperArea ||
                     pieKind == TKind::Zone;
  double size = InsertStoredValue(kInsertObjectPieClass, KyDDFieldPieSize, 0, 15);
  if (size <= 0) size = large ? 50 : 15;
  auto* pie =
      InsertPlace(window, std::make_unique<TCaseElementPie>(pieKind, &window, window.LastClickX, window.LastClickY, size));
  pie->Prefix = "   ";
  pie->Digits = 6;
  pie->Decimals = 2;
  pie->SnapToGrid();
  if (!InsertDialogThenFinish(window, *pie)) return nullptr;
  InsertRemember(kInsertObjectPieClass, KyDDFieldPieSize, pie->Size, 0);
  return pie;
}

TScreenObject* InsertBranchPieChart(TKyForm& window, int kind) {
  const double x = window.LastClickX, y = window.LastClickY;
  if (kind == 3) {
    // Interface pie: the shared size, 50 without one.
    double size = InsertStoredValue(kInsertObjectPieClass, KyDDFieldPieSize, 0, 50);
    if (size <= 0) size = 50;
    auto* pie = InsertPlace(window, std::make_unique<TInterfacePieObject>(&window, x, y, size, ""));
    if (std::string name = InsertObjectNearestInterface(window, x, y); !name.empty()) pie->LinkName = name;
    if (!InsertDialogThenFinish(window, *pie)) return nullptr;
    InsertRemember(kInsertObjectPieClass, KyDDFieldPieSize, pie->Size, 0);
    return pie;
  }
  // The branch (or multi-section line) under the click gives the ends, circuit and size.
  TBranchObject* branchSymbol = nullptr;
  double angle = 0;
  bool nearFrom = true;
  TKyObject* element = window.FindBranchUnderPoint(branchSymbol, angle, nearFrom, x, y, kind == 2);
  TBus* from = nullptr;
  TBus* to = nullptr;
  std::string circuit = " 1";
  if (const auto* branch = dynamic_cast<const TTRLine*>(element)) {
    from = branch->GetFromBus();
    to = branch->GetToBus();
    circuit = branch->GetCircuit();
  } else if (const auto* msLine = dynamic_cast<const TMSLine*>(element)) {
    from = msLine->GetFromBus();
    to = msLine->GetToBus();
    circuit = msLine->GetCircuit();
  }
  std::int32_t nearBus = 0, farBus = 0;
  double size = 10;
  if (from && to) {
    nearBus = (nearFrom ? from : to)->GetBusNum();
    farBus = (nearFrom ? to : from)->GetBusNum();
    size = InsertStoredValue(kInsertObjectBranchClass, KyDDFieldPieSize, InsertObjectLowerKV(from, to), 10);
    // An arrow's ends go the way its branch symbol was drawn: from the end it started at.
    if (kind == 1 && branchSymbol && (branchSymbol->FromBus == nearBus || branchSymbol->FromBus == farBus)) {
      farBus = branchSymbol->FromBus == nearBus ? farBus : nearBus;
      nearBus = branchSymbol->FromBus;
    }
  }
  std::unique_ptr<TLinePieChartObject> made;
  if (kind == 0) made = std::make_unique<TLinePieChartObject>(&window, x, y, nearBus, farBus, circuit, size);
  else if (kind == 1) made = std::make_unique<TLineFlowObject>(&window, x, y, nearBus, farBus, circuit, size);
  else made = std::make_unique<TMSLinePieChartObject>(&window, x, y, nearBus, farBus, circuit, size);
  if (kind == 1 && element) made->Angle = static_cast<float>(angle);
  TLinePieChartObject* pie = InsertPlace(window, std::move(made));
  if (!InsertDialogThenFinish(window, *pie)) return nullptr;
  if (pie->GetLinkedObject()) {
    TBus* a = window.GetPowerSystem() ? window.GetPowerSystem()->GetBusByNumber(pie->NearBus) : nullptr;
    TBus* b = window.GetPowerSystem() ? window.GetPowerSystem()->GetBusByNumber(pie->FarBus) : nullptr;
    InsertRemember(kInsertObjectBranchClass, KyDDFieldPieSize, pie->Size, InsertObjectLowerKV(a, b));
  }
  return pie;
}

TScreenObject* InsertGauge(TKyForm& window, bool line) {
  const double x = window.LastClickX, y = window.LastClickY;
  TKyGaugeObject* gauge = nullptr;
  if (!line) {
    // Beside the nearest bus symbol, no taller than 7.5 and a fifth as wide.
    TBusGenericObject* busSymbol = nullptr;
    double distance = 1e10;
    auto* bus = dynamic_cast<TBus*>(window.FindClosestBus(true, busSymbol, distance, x, y));
    // The bar's length (along its orientation) is its larger side.
    double height = busSymbol ? std::min(7.5, std::max(busSymbol->Width, busSymbol->Height)) : 7.5;
    if (height <= 0) height = 7.5;
    gauge = InsertPlace(window, std::make_unique<TBusGauge>(&window, bus ? bus->GetBusNum() : 0, x, y, height,
                                                            height / 5));
    gauge->Orientation = 6;
    gauge->Thickness = 1;
    KyDefaultDrawingValues().ApplyDefaults(*gauge, bus ? bus->GetNomVolt() : 0.0);
  } else {
    TBranchObject* branchSymbol = nullptr;
    double angle = 0;
    bool nearFrom = true;
    const auto* branch =
        dynamic_cast<const TTRLine*>(window.FindBranchUnderPoint(branchSymbol, angle, nearFrom, x, y));
    const bool ends = branch && branch->GetFromBus() && branch->GetToBus();
    gauge = InsertPlace(window, std::make_unique<TLineGaugeObject>(
                                    &window, x, y, 7.5, 1.5, ends ? branch->GetFromBus()->GetBusNum() : 0,
                                    ends ? branch->GetToBus()->GetBusNum() : 0, ends ? branch->GetCircuit() : " 1"));
    gauge->Orientation = 6;
    gauge->Thickness = 1;
    KyDefaultDrawingValues().ApplyDefaults(*gauge,
                                           ends ? InsertObjectLowerKV(branch->GetFromBus(), branch->GetToBus()) : 0.0);
    // The rating its limit group selects, not merely the smallest one.
    gauge->SetHighLimit(ends ? branch->GetRatingMVA(branch->GetLimitRatingIndex()) * GetDisplaySBase() : 100.0);
    if (gauge->Height > 0) gauge->Width = gauge->Height / 5;
  }
  return InsertDialogThenFinish(window, *gauge, [gauge] { gauge->SnapToGrid(); }) ? gauge : nullptr;
}

TScreenObject* InsertTextBox(TKyForm& window) {
  auto* box = InsertPlace(window, std::make_unique<TTextBoxObject>(&window, KyObjectModeIdle, window.LastClickX,
                                                                   window.LastClickY));
  KyDefaultDrawingValues().ApplyDefaults(*box, 0);
  // The release of this very press starts editing its lines in place.
  box->EditOnRelease = true;
  window.Selection().SelectOnly(box);
  window.RepaintView();
  return box;
}

TScreenObject* InsertCaseInfoMemo(TKyForm& window) {
  // The memo's field: the front end's dialog, else the case description with its name.
  TKyCaseMemoChoice choice;
  if (const TKyInsertionHooks& hooks = KyInsertionHooks(); hooks.CaseInfoMemo && !RemotixServerMode.load()) {
    const std::optional<TKyCaseMemoChoice> chosen = hooks.CaseInfoMemo(window);
    if (!chosen || chosen->Field == 0) return nullptr;
    choice = *chosen;
  }
  auto* box = InsertPlace(window, std::make_unique<TKyCaseInformationTextBoxObject>(
                                      &window, KyObjectModeIdle, window.LastClickX, window.LastClickY, choice.Field,
                                      choice.ShowHeader));
  KyDefaultDrawingValues().ApplyDefaults(*box, 0);
  window.Selection().SelectOnly(box);
  window.RepaintView();
  return box;
}

// ---- Pictures from a file ----

namespace {

std::string InsertObjectUpper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

int PictureKindOfFile(const std::string& path, int filterIndex) {
  const std::string ext = InsertObjectUpper(std::filesystem::path(path).extension().string());
  if (ext == ".BMP" || filterIndex == 2) return TImageObject::Bitmap;
  if (ext == ".WMF" || filterIndex == 5 || ext == ".EMF" || filterIndex == 4) return TImageObject::Metafile;
  if (ext == ".JPG" || filterIndex == 6) return TImageObject::Jpeg;
  if (ext == ".ICO" || filterIndex == 3) return TImageObject::Icon;
  if (ext == ".GIF" || filterIndex == 7) return TImageObject::Gif;
  return -1;
}

TScreenObject* InsertPictureFile(TKyForm& window, const std::string& path, int filterIndex) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    KyShowMessage(GetMsgText("KyBuild", "KYS_Msg_Thefileyouspecifieddoesnotexist"), false);
    return nullptr;
  }
  const int kind = PictureKindOfFile(path, filterIndex);
  if (kind < 0) {
    KyShowMessage(GetMsgText("KyBuild", "KYS_Msg_UnknownorInvalidGraphicType"), false);
    return nullptr;
  }
  // A picture larger than a record may carry is refused unread.
  const auto bytes = std::filesystem::file_size(path, error);
  if (error || static_cast<std::int64_t>(bytes) > KyMaxEmbeddedPictureBytes) {
    KyShowMessage(GetMsgText("KyBuild", "KYS_Msg_UnknownorInvalidGraphicType"), false);
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = std::make_unique<TImageObject>(&window, KyObjectModeIdle, window.LastClickX, window.LastClickY);
  picture->SetPicture(std::move(data), static_cast<TImageObject::TFormat>(kind));
  if (picture->Pixels.Width <= 0 || picture->Pixels.Height <= 0) {
    KyShowMessage(GetMsgText("KyBuild", "KYS_Msg_UnknownorInvalidGraphicType"), false);
    return nullptr;
  }
  picture->SnapToGrid();
  picture->StackLevel = KyStackLevelBackground;
  TImageObject* placed = InsertPlace(window, std::move(picture));
  InsertFinish(window, *placed);
  return placed;
}

TScreenObject* InsertPicture(TKyForm& window) {
  const TKyInsertionHooks& hooks = KyInsertionHooks();
  if (!hooks.ChoosePicture || RemotixServerMode.load()) return nullptr;
  int filterIndex = 1;
  const std::optional<std::string> path = hooks.ChoosePicture(window, filterIndex);
  if (!path) return nullptr;
  return InsertPictureFile(window, *path, filterIndex);
}

}  // namespace ky
