#include "oneline/casegroups/SubstationSymbol.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "objects/FieldTypeTable.h"
#include "oneline/Canvas.h"
#include "oneline/DocumentLink.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineServices.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "case/MainWindowRequests.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr int kPlainShapeUpToIndex = 42;
constexpr std::int32_t kLayoutShapeFrom = OnelineVersionFromDate(2004, 11, 24);
constexpr std::uint16_t kSubName = 454;

TSubstationLayoutOpener& LayoutOpener() {
  static TSubstationLayoutOpener opener;
  return opener;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

TSubstationLayout& CaseSubstationLayout() {
  static TSubstationLayout layout;
  return layout;
}

namespace {

// The first word of a link: the quoted part when it starts with a quote, else the text up
// to the first blank.
std::string FirstWord(const std::string& text, std::string* rest = nullptr) {
  const std::string trimmed = TrimBlank(text);
  std::size_t end = 0;
  std::string word;
  if (!trimmed.empty() && trimmed[0] == '"') {
    end = trimmed.find('"', 1);
    word = trimmed.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    end = end == std::string::npos ? trimmed.size() : end + 1;
  } else {
    end = std::min(trimmed.find(' '), trimmed.size());
    word = trimmed.substr(0, end);
  }
  if (rest) *rest = trimmed.substr(end);
  return word;
}

bool IsExecutableFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

TSubstationLinkKind ClassifySubstationLink(const std::string& link) {
  const std::string upper = Upper(link);
  const std::size_t web = upper.find("://");
  const std::size_t exe = upper.find(".EXE");
  const bool program = exe != std::string::npos && (web == std::string::npos || exe < web) &&
                       (exe + 4 == upper.size() || upper[exe + 4] == ' ' || upper[exe + 4] == '/' ||
                        upper[exe + 4] == '"');
  if (program) return TSubstationLinkKind::Program;
  if (web != std::string::npos) return TSubstationLinkKind::WebAddress;
  // Programs here carry no ".EXE": a link whose first word names an executable file is one.
  if (IsExecutableFile(FirstWord(link))) return TSubstationLinkKind::Program;
  return TSubstationLinkKind::Layout;
}

void SplitCommandLine(const std::string& text, std::string& program, std::string& arguments) {
  program.clear();
  arguments.clear();
  const std::string upper = Upper(text);
  const std::size_t q1 = text.find('"');
  const std::size_t q2 = q1 == std::string::npos ? std::string::npos : text.find('"', q1 + 1);
  const std::size_t e = upper.find(".EXE");
  if (q1 != std::string::npos && q2 != std::string::npos && e != std::string::npos && q1 < e && e < q2) {
    program = text.substr(q1 + 1, q2 - q1 - 1);
    arguments = text.substr(q2 + 1);
  } else if (e != std::string::npos) {
    program = text.substr(0, e + 4);
    arguments = text.substr(e + 4);
  } else {
    program = FirstWord(text, &arguments);
  }
}

// ---- Generic ----

const TKyObjectClass& TSubstationGenericObject::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TSubstationGenericObject", "SubstationGenericObject",
                                                    TLinkedShapeTextObject::StaticClass(), KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TSubstationGenericObject::Class() const { return StaticClass(); }

TSubstationGenericObject::TSubstationGenericObject(TNWin* window, std::int32_t number, double x, double y,
                                                   double height, double width)
    : TLinkedShapeTextObject(window, number, x, y, height, width, KyLinkKindOwner, KyShapeSubstationLayout, 0,
                             0xFFFFFF) {}

std::unique_ptr<TScreenObject> TSubstationGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSubstationGenericObject(*this));
}

bool TSubstationGenericObject::OnCaseDiagram() const { return dynamic_cast<const TKyForm*>(Window) != nullptr; }

double TSubstationGenericObject::GetTextHeightFraction() const {
  return OnCaseDiagram() ? CaseSubstationLayout().IdentifierHeight : TLinkedShapeTextObject::GetTextHeightFraction();
}
double TSubstationGenericObject::GetTextVerticalOffset() const {
  if (!OnCaseDiagram()) return 0;
  const TSubstationLayout& l = CaseSubstationLayout();
  return (-l.Upper - l.UpperBuffer + l.LowerBuffer + l.Lower()) * 0.5;
}
double TSubstationGenericObject::GetTextWidthFraction() const {
  return OnCaseDiagram() ? CaseSubstationLayout().IdentifierWidth : 1.0;
}
double TSubstationGenericObject::GetTextHorizontalOffset() const {
  if (!OnCaseDiagram()) return 0;
  const TSubstationLayout& l = CaseSubstationLayout();
  return (l.Left + l.LeftBuffer - l.RightBuffer - l.Right()) * 0.5;
}
int TSubstationGenericObject::GetTextFitMode() const { return OnCaseDiagram() ? CaseSubstationLayout().FitMode : 0; }
bool TSubstationGenericObject::SubstationLayoutRounded() const {
  return OnCaseDiagram() && CaseSubstationLayout().Shape == KyShapeRoundedRect;
}

TSubstationGenericObject::TDisplayInfo TSubstationGenericObject::GetSubstationDisplayInfo(int /*valueKind*/) const {
  return {};
}

double TSubstationGenericObject::BandUnit(double bandShare) const {
  const double p = GetScaledHeight() * bandShare / 2;
  const double w = GetScaledWidth();
  return w < 4.2 * p ? w / 4.2 : p;
}

void TSubstationGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  TLinkedShapeTextObject::Draw(canvas, erase);
  if (!Window || Style != KyShapeSubstationLayout) return;
  const double e = FontSizeForHeight(GetScaledHeight());
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  const TDisplayInfo info = GetSubstationDisplayInfo(system ? system->GetModelMode() : 0);
  const TSubstationLayout& layout = CaseSubstationLayout();
  const double w = GetScaledWidth();
  const double h = GetScaledHeight();
  const int pixelHeight = Window->YToPixel(YMIN) - Window->YToPixel(YMAX);

  TKyFont font;
  font.Name = FontName;
  font.Style = FontStyle;
  font.Color = erase ? Window->BackgroundColor : GetDisplayFontColor();
  auto bandFont = [&](double share) {
    TKyFont f = font;
    const double size = std::round(share / std::max(layout.IdentifierHeight, 1e-9) * e);
    f.Height = RoundHalfEvenToInt32(Window->TextHeightPixels(this, 1.0, size));
    canvas.SetFont(f);
    return f.Height > 0;
  };

  // Left and right bands beside the identifier.
  const double identifierMid = Y - h * (layout.Upper + layout.UpperBuffer) - h * layout.IdentifierHeight / 2;
  const int sideHeight = static_cast<int>(std::lround(layout.IdentifierHeight * pixelHeight + 0.5));
  if (layout.Left > 0 && bandFont(layout.IdentifierHeight))
    DrawBandText(canvas, info.Texts[1], Window->XToPixel(X + w * layout.Left / 2), Window->YToPixel(identifierMid),
                 sideHeight, Window->XToPixel(XMIN + w * layout.Left) - Window->XToPixel(XMIN), true);
  if (layout.Right() > 0 && bandFont(layout.IdentifierHeight))
    DrawBandText(canvas, info.Texts[0], Window->XToPixel(XMAX - w * layout.Right() / 2),
                 Window->YToPixel(identifierMid), sideHeight,
                 Window->XToPixel(XMAX) - Window->XToPixel(XMAX - w * layout.Right()), true);

  TKyPen pen{GetDisplayFontColor(), std::max<std::int32_t>(1, GetDisplayThickness()), KyPenSolid};
  const std::int32_t fill = GetDisplayFillColor();
  auto band = [&](double share, const std::string& text, double textY, bool upper, int leftCorner, int rightCorner) {
    if (share <= 0) return;
    const double p = BandUnit(share);
    const int heightLimit = static_cast<int>(std::lround(pixelHeight * share + 0.5));
    if (bandFont(share))
      DrawBandText(canvas, text, Window->XToPixel(X + w / 2), Window->YToPixel(textY), heightLimit,
                   Window->XToPixel(XMAX - 2.1 * p) - Window->XToPixel(XMIN + 2.1 * p), true);
    canvas.SetPen(pen);
    canvas.SetBrush({fill < 0 ? 0 : fill, fill < 0});
    const double yc = upper ? Y - p : Y - h + p;
    const double top = upper ? Y - 0.1 * p : Y - h + 2 * p;
    for (int side = 0; side < 2; ++side) {
      const int content = side == 0 ? leftCorner : rightCorner;
      const double xc = side == 0 ? X + p : X + w - p;
      switch (content) {
        case 1:
          if (info.HasGen && Window->XUnitsPerPixel() > 0)
            DrawGeneratorMark(canvas, Window->XToPixel(side == 0 ? xc + 0.1 * p : xc - 0.1 * p),
                              Window->YToPixel(upper ? yc - 0.1 * p : yc + 0.1 * p),
                              static_cast<int>(std::lround(0.8 * p / Window->XUnitsPerPixel())));
          break;
        case 2:
          if (info.HasLoad) {
            // A load arrow 1.8 P long and P wide.
            const int x = Window->XToPixel(xc);
            const int tip = Window->YToPixel(top - 1.8 * p);
            canvas.Polyline({{x, Window->YToPixel(top)}, {x, tip}});
            canvas.Polygon({{Window->XToPixel(xc - p / 2), Window->YToPixel(top - 1.3 * p)},
                            {Window->XToPixel(xc + p / 2), Window->YToPixel(top - 1.3 * p)},
                            {x, tip}});
          }
          break;
        case 3:
          if (info.HasShunt) {
            // A switched shunt: a stem and two plates, 1.9 P tall and 0.9 P wide.
            const int x = Window->XToPixel(xc);
            const int plate1 = Window->YToPixel(top - 0.95 * p);
            const int plate2 = Window->YToPixel(top - 1.25 * p);
            const int half = std::max(1, Window->XLengthToPixels(0.45 * p));
            canvas.Polyline({{x, Window->YToPixel(top)}, {x, plate1}});
            canvas.Polyline({{x - half, plate1}, {x + half, plate1}});
            canvas.Polyline({{x - half, plate2}, {x + half, plate2}});
            canvas.Polyline({{x, plate2}, {x, Window->YToPixel(top - 1.9 * p)}});
          }
          break;
        case 4:
          if (bandFont(share))
            DrawBandText(canvas, std::to_string(info.BusCount),
                         Window->XToPixel(side == 0 ? X + 0.1 * p : X + w - p - 0.1 * p), Window->YToPixel(yc),
                         heightLimit, Window->XLengthToPixels(1.9 * p), false);
          break;
        default: break;
      }
    }
  };
  band(layout.Upper, info.Texts[3], Y - 1.1 * BandUnit(layout.Upper), true, layout.Corners[0], layout.Corners[1]);
  band(layout.Lower(), info.Texts[2], Y - h + 1.1 * BandUnit(layout.Lower()), false, layout.Corners[2],
       layout.Corners[3]);
}

bool TSubstationGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TLinkedShapeTextObject::ReadRecord(reader)) return false;
  DocumentLink = reader.ShortString();
  if (VersionCode < kLayoutShapeFrom && Style == KyShapeRectangle) Style = KyShapeSubstationLayout;
  return !reader.Failed();
}

void TSubstationGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  const std::uint8_t shape = Style;
  if (formatIndex >= 0 && formatIndex <= kPlainShapeUpToIndex) Style = KyShapeRectangle;
  TLinkedShapeTextObject::WriteToStream(writer, formatIndex);
  Style = shape;
  writer.ShortString(DocumentLink);
}

// ---- Case substation ----

const TKyObjectClass& TSubstationObject::StaticClass() {
  static const TKyObjectClass& cls = NewGroupSymbolClass("TSubstationObject", "DisplaySubstation", u"Substation",
                                                         TSubstationGenericObject::StaticClass(),
                                                         &TSubstation::StaticClass());
  return cls;
}
const TKyObjectClass& TSubstationObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TSubstationObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSubstationObject(*this));
}

void TSubstationObject::AddFields(const TDDAnaTypeList& list, bool drawNow) {
  PlaceGroupFields(*this, list, drawNow, [this](double px, double py, const TDDAnaType& entry) {
    return std::unique_ptr<TKyAnalogGenericObject>(
        std::make_unique<TSubstationAnaObject>(Window, px, py, DeviceNumber, entry.FieldType,
                                               static_cast<std::int16_t>(entry.TotalDigits),
                                               static_cast<std::int16_t>(entry.Decimals)));
  });
}

bool TSubstationObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  int index = 0;
  TSubstation* substation = system ? system->GetSubstationByNumber(DeviceNumber, index) : nullptr;
  SetLinkedObject(substation);
  // While the diagrams relink, the substation collects the objects that show it.
  if (substation && substation->DisplayList()) substation->DisplayList()->push_back(this);
  return substation != nullptr;
}

TSubstation* TSubstationObject::LinkedSubstation() const { return dynamic_cast<TSubstation*>(GetLinkedObject()); }

std::string TSubstationObject::GetShapeText() const {
  const TSubstation* substation = LinkedSubstation();
  if (!substation) return "????";
  const std::string name = TrimBlank(substation->GetName());
  if (!OnCaseDiagram()) return name;
  const std::string number = std::to_string(substation->GetNumber());
  switch (CaseSubstationLayout().Identifier) {
    case 1: return number;
    case 2: return name + "(" + number + ")";
    case 3: return number + "(" + name + ")";
    default: return name;
  }
}

bool TSubstationObject::ContainsBus(std::int32_t busNumber) const {
  const TSubstation* substation = LinkedSubstation();
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  const TBus* bus = system ? system->GetBusByNumber(busNumber) : nullptr;
  return substation && bus && substation->ContainsBus(bus);
}

TSubstationGenericObject::TDisplayInfo TSubstationObject::GetSubstationDisplayInfo(int valueKind) const {
  TDisplayInfo info;
  TSubstation* substation = LinkedSubstation();
  if (!substation) return info;
  const TSubstation::TBusFacts facts = substation->GetBusFactsOf(valueKind);
  info.HasGen = facts.AnyGen;
  info.HasLoad = facts.AnyLoad;
  info.HasShunt = facts.AnySwitched;
  info.ShuntMvar = facts.SwitchedMvar;
  info.BusCount = substation->GetBusCountOf(valueKind);
  if (!OnCaseDiagram()) {
    if (const TArea* area = substation->GetMainArea()) info.Texts[3] = area->whoAmI(2, 0);
    return info;
  }
  // Bands upper, lower, left, right go to texts 3, 2, 1, 0.
  const TSubstationLayout& layout = CaseSubstationLayout();
  for (int b = 0; b < 4; ++b) {
    const TSubstationLayout::TBand& band = layout.Bands[static_cast<std::size_t>(b)];
    if (band.FieldType == 0) continue;
    std::string text = TrimBlank(substation->SGGetField(band.FieldType, band.Location,
                                                        static_cast<std::uint8_t>(band.Digits),
                                                        static_cast<std::uint8_t>(band.Decimals)));
    if (!text.empty() && band.Units) {
      const std::string unit = ExpandCaptionPlaceholdersAnsi(std::string(KyFieldCapRec(band.FieldType).Unit));
      if (!unit.empty()) text += " " + unit;
    }
    info.Texts[static_cast<std::size_t>(3 - b)] = text;
  }
  return info;
}

std::string TSubstationObject::GetDocumentLink() const {
  std::string link = TrimBlank(DocumentLink);
  if (!link.empty()) return link;
  const TSubstation* substation = LinkedSubstation();
  const TArea* area = substation ? substation->GetMainArea() : nullptr;
  if (!area) return {};
  return StringClass::ToFileNameText(TrimBlank(area->GetName()) + "_" + TrimBlank(substation->GetName()));
}

bool TSubstationObject::FollowDocumentLink() {
  // Links come from files and scripts: nothing opens without a user to see it.
  if (GetKyMessageSink() == nullptr) return false;
  const std::string link = GetDocumentLink();
  if (link.empty()) return false;
  IKyDocumentOpener& opener = GetKyDocumentOpener();
  auto refuse = [](const std::string& reason) {
    WideString text = GetMsgText("PowerObj", "KYS_Msg_Error");
    text += UTF8ToWide(reason);
    KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  };
  switch (ClassifySubstationLink(link)) {
    case TSubstationLinkKind::WebAddress: {
      const std::string lower = [&] {
        std::string t = link;
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
        return t;
      }();
      // Only web pages: other schemes (files, scripts) are not handed to the desktop.
      if (!lower.starts_with("http://") && !lower.starts_with("https://"))
        return refuse("Only http and https addresses are opened: " + link);
      if (!opener.OpenDocument(link)) return refuse("An unknown error occurred.");
      return true;
    }
    case TSubstationLinkKind::Program: {
      std::string program, arguments;
      SplitCommandLine(link, program, arguments);
      program = TrimBlank(program);
      // A program is an executable file that exists; it is started without a shell, after
      // the user agreed to a question naming it and its arguments.
      if (!IsExecutableFile(program))
        return refuse("The program of the link was not found or cannot be run: " + program);
      WideString question = GetMsgText("TextObj", "KYS_Msg_StartProgramOfLink:1");
      question += UTF8ToWide(program + (TrimBlank(arguments).empty() ? "" : " " + TrimBlank(arguments)));
      question += GetMsgText("TextObj", "KYS_Msg_StartProgramOfLink:2");
      if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
        return false;
      if (!opener.StartProgram(program, SplitDocumentArguments(arguments))) return refuse("The program did not start.");
      return true;
    }
    case TSubstationLinkKind::Layout: {
      const std::string file = FindOnOnelineBrowsingPath(link, ".kyd");
      if (file.empty() || !LayoutOpener()) return false;
      return LayoutOpener()(file);
    }
  }
  return false;
}

void TSubstationObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!Window || Window->IsEditMode() || button != TKyMouseButton::Left) {
    TSubstationGenericObject::MouseDown(button, shift, px, py);
    return;
  }
  FollowDocumentLink();
}

std::vector<TKyCaseMenuItem> TSubstationObject::MenuItems() {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = Window;
  if (!window) return items;
  constexpr const char* kSection = "frmPwrFlowOneline";
  items.push_back({kSection, "KYS_PMI_SubstationInformationDialog", [this] { CaseObjectUi().ShowSymbolDialog(*this); }});
  TSubstation* substation = LinkedSubstation();
  if (substation) {
    const std::int32_t number = substation->GetNumber();
    items.push_back({kSection, "KYS_PMI_SubstationView",
                     [number] { SendMainWindowMessage(KyMsgShowSubstationView, number, 0); }});
    items.push_back(SubstationBusViewMenu(*window, *substation));
  }
  CaseObjectUi().AddCommonMenuItems(*window, substation, "KYS_PMI_Substation", true, WindowMenuMode(*window), items);
  return items;
}

void TSubstationObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int px, int py) {
  if (Window) PopupSymbolMenu(*Window, *this, MenuItems(), px, py);
}

std::string TSubstationObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                              std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case 453: return IntToStrWidth(DeviceNumber, width);
    case kSubName: {
      const TSubstation* substation = LinkedSubstation();
      return substation ? substation->SGGetField(kSubName, 0, width, decimals) : std::string();
    }
    case KyFieldTypeFileName: return DocumentLink;
    case KyFieldTypeSOStyle:
      switch (Style) {
        case 2: return "Triangle";
        case 3: return "UseSubLayout";
        default: return ShapeName(Style);
      }
    default: return TSubstationGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TSubstationObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                    int location) {
  switch (fieldType) {
    case 453: {
      if (Window) Window->ClearUndo();
      const std::int32_t number = ShortStrToLongIntDef(value, 0);
      if (number > 0) DeviceNumber = number;
      return true;
    }
    case KyFieldTypeFileName:
      if (Window) Window->ClearUndo();
      DocumentLink = value;
      return true;
    case KyFieldTypeSOStyle: {
      if (Window) Window->ClearUndo();
      if (!value.empty() && value[0] >= '0' && value[0] <= '4') {
        Style = static_cast<std::uint8_t>(value[0] - '0');
        return true;
      }
      const std::string upper = Upper(value);
      static const std::pair<const char*, std::uint8_t> kWords[] = {
          {"RECTANGLE", 0}, {"ELLIPSE", 1}, {"TRIANGLE", 2}, {"USESUBLAYOUT", 3}, {"ROUNDEDRECT", 4}};
      for (const auto& [word, shape] : kWords)
        if (upper.find(word) != std::string::npos) Style = shape;
      return true;
    }
    case KyFieldTypeSOData: return true;
    default: return TSubstationGenericObject::PutDataText(fieldType, value, extraText, location);
  }
}

int TSubstationObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case 453:
    case kSubName:
    case KyFieldTypeSOData: return -1;
    case KyFieldTypeFileName: return 1000;
    default: return TSubstationGenericObject::EnterAuthorityLevel(fieldType, location);
  }
}

TSubstationLayoutOpener SetSubstationLayoutOpener(TSubstationLayoutOpener opener) {
  TSubstationLayoutOpener before = std::move(LayoutOpener());
  LayoutOpener() = std::move(opener);
  return before;
}

void RegisterSubstationSymbolClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCaseDisplayClass(TSubstationObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TSubstationObject>(&window, 0, 0.0, 0.0, 0.0, 0.0);
  });
  KeepClassNameAsFormerName(TSubstationObject::StaticClass());
  // Substation pies anchor to the substation's symbol.
  TElementPieChartGaugeObject::RegisterAnchorSymbol(
      TElementPieChartGaugeObject::Substation, TSubstationObject::StaticClass(),
      [](const TScreenObject& symbol, TAnchorKey& key) {
        key.Number = static_cast<const TSubstationObject&>(symbol).DeviceNumber;
        return true;
      });
}

}  // namespace ky
