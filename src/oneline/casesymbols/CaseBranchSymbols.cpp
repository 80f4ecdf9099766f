#include "oneline/casesymbols/CaseBranchSymbols.h"

#include <algorithm>
#include <type_traits>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "network/groups/Area.h"
#include "objects/FieldTypeTable.h"
#include "network/events/TimedEvent.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/BranchFieldPlacement.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casesymbols/OnelineMenus.h"

namespace ky {

struct TACLineSymbolKind {
  static constexpr const char* ClassName = "TACTransmissionLineObject";
};
struct TTransformerSymbolKind {
  static constexpr const char* ClassName = "TTransformerObject";
};
struct TSeriesCapacitorSymbolKind {
  static constexpr const char* ClassName = "TSeriesCapacitorObject";
};
struct TBreakerSymbolKind {
  static constexpr const char* ClassName = "TCBObject";
};

template <class Base, class Kind>
const TKyObjectClass& TCaseBranchSymbol<Base, Kind>::StaticClass() {
  static const TKyObjectClass& cls = CaseBoundClass(Kind::ClassName, Base::StaticClass(), TTRLine::StaticClass());
  return cls;
}

template <class Base, class Kind>
bool TCaseBranchSymbol<Base, Kind>::LinkObject() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  TTRLine* branch = system ? system->FindBranch(this->FromBus, this->ToBus, TrimBlankView(this->Circuit)) : nullptr;
  this->SetLinkedObject(branch);
  // As every line symbol, unless its window relinks every object: the buses at its ends.
  if (TKyFormGeneric* window = this->GenericWindow(); window && !window->Relinking) window->LinkBranchEnds(*this);
  return branch != nullptr;
}

template <class Base, class Kind>
void TCaseBranchSymbol<Base, Kind>::RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if constexpr (std::is_base_of_v<TMultiLineGenericObject, Base>) {
    if (this->Window) {
      PopupSymbolMenu(*this->Window, *this, BranchMenuItems(*this, WindowMenuMode(*this->Window)), px, py);
      return;
    }
  }
  Base::RightButtonDown(button, shift, px, py);
}

template class TCaseBranchSymbol<TACLineGenericObject, TACLineSymbolKind>;
template class TCaseBranchSymbol<TTransformerGenericObject, TTransformerSymbolKind>;
template class TCaseBranchSymbol<TACSeriesCapacitorGenericObject, TSeriesCapacitorSymbolKind>;
template class TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

namespace {

// The first format index that stores a series capacitor's width as it is, and the record
// version from which the width read is the symbol's.
constexpr int kSeriesCapWidthAsIsFrom = 72;
constexpr std::int32_t kSeriesCapWidthVersion = OnelineVersionFromDate(2005, 10, 18);

bool HasTwoVertices(const TMultiLineGenericObject& symbol) {
  return symbol.GetLineBody() && symbol.GetLineBody()->VertexCount() >= 2;
}

// Whether the symbol's start (its first vertex's bus, else its from bus number) is the
// branch's from bus.
bool StartsAtFromBus(const TMultiLineGenericObject& symbol, const TTRLine& branch) {
  const TBus* from = branch.GetFromBus();
  if (symbol.FromBusRef) return symbol.FromBusRef == from;
  return from && from->GetBusNum() == symbol.FromBus;
}

}  // namespace

std::string CaseBranchEndText(const TMultiLineGenericObject& symbol, int end) {
  // The bus the window attached at that vertex, else the one the keys name there.
  const TBus* bus = dynamic_cast<const TBus*>(end == 0 ? symbol.FromBusRef : symbol.ToBusRef);
  if (!bus)
    if (const TPowerSystem* system = CaseOfSymbolWindow(symbol))
      bus = system->GetBusByNumber((end == 0) == symbol.IsFromEndAtStart() ? symbol.FromBus : symbol.ToBus);
  if (!bus) return {};
  const auto line = [](const TKyObject& record, int style) {
    return WideToUTF8(record.Class().objectNamePretty()) + ": " + record.whoAmI(style, 0);
  };
  std::string text = line(*bus, 6);
  if (const TSubstation* substation = bus->GetSubstation()) text += "\r\n" + line(*substation, 2);
  if (const TArea* area = bus->GetArea()) text += "\r\n" + line(*area, 2);
  return text;
}

bool TACTransmissionLineObject::ValidateNewObject() { return HasTwoVertices(*this); }
std::string TACTransmissionLineObject::GetEndDescription(int end) const { return CaseBranchEndText(*this, end); }

std::string TACTransmissionLineObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                      std::uint8_t decimals, int reserved) const {
  static const std::optional<std::uint16_t> deviceType = FindFieldTypeByVariableName("BranchDeviceType");
  if (deviceType && fieldType == *deviceType) {
    const TKyObject* branch = GetLinkedObject();
    return branch ? branch->SGGetField(fieldType, 0, width, decimals) : std::string("Line");
  }
  return TCaseLineBase::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TTransformerObject::ValidateNewObject() { return HasTwoVertices(*this); }
std::string TTransformerObject::GetEndDescription(int end) const { return CaseBranchEndText(*this, end); }

int TTransformerObject::GetSymbolStyle(bool& fromAtStart) const {
  bool ignored = false;
  int style = TCaseTransformerBase::GetSymbolStyle(ignored);
  const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject());
  fromAtStart = branch && StartsAtFromBus(*this, *branch);
  if (branch && branch->GetXFType() == KyXFTypePhase) style = 3;
  return style;
}

bool TTransformerObject::IsRegulating() const {
  const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject());
  return branch && branch->XFData() && branch->XFData()->GetXFAuto() == KyXFAutoYes;
}

int TTransformerObject::GetSideColorMode() const {
  const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject());
  if (!branch || !branch->GetFromBus() || !branch->GetToBus()) return 2;
  const double a = branch->GetFromBus()->GetNomVolt();
  const double b = branch->GetToBus()->GetNomVolt();
  const bool atFrom = StartsAtFromBus(*this, *branch);
  return (a > b && !atFrom) || (a < b && atFrom) || a == b ? 1 : 0;
}

bool TSeriesCapacitorObject::ValidateNewObject() { return HasTwoVertices(*this); }
std::string TSeriesCapacitorObject::GetEndDescription(int end) const { return CaseBranchEndText(*this, end); }

bool TSeriesCapacitorObject::IsNotBypassed() const {
  const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject());
  return branch && branch->GetNotBypassed();
}

bool TSeriesCapacitorObject::IsReactor() const {
  const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject());
  return branch && branch->GetX() > 0;
}

bool TSeriesCapacitorObject::ReadRecord(TOnelineReader& reader) {
  if (!TCaseSeriesCapacitorBase::ReadRecord(reader)) return false;
  if (VersionCode < kSeriesCapWidthVersion) Width /= 2;
  return true;
}

void TSeriesCapacitorObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  if (formatIndex >= kSeriesCapWidthAsIsFrom) {
    TCaseSeriesCapacitorBase::WriteToStream(writer, formatIndex);
    return;
  }
  const double width = Width;
  Width = 2 * width;
  TCaseSeriesCapacitorBase::WriteToStream(writer, formatIndex);
  Width = width;
}

double TSeriesCapacitorObject::TextWidth() const {
  return VersionCode < kSeriesCapWidthVersion ? 2 * Width : Width;
}

bool TCBObject::LinkObject() {
  const bool linked = TCaseBreakerBase::LinkObject();
  const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject());
  AtToEnd = linked && branch->GetFromBus() && branch->GetFromBus()->GetBusNum() != FromBus;
  return linked;
}

bool TCBObject::IsInService() const {
  const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject());
  if (!branch) return true;
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  std::uint8_t status = branch->GetStatusByte();
  if (system && system->GetModelMode() == KyModelModeBaseCase && branch->EffectiveMode(KyModelModeBaseCase) == 1)
    status = branch->GetStatusOf(KyModelModeBaseCase) ? 1 : 0;
  switch (status) {
    case 0: return false;
    case 2: return !AtToEnd;
    case 3: return AtToEnd;
    default: return true;
  }
}

bool TCBObject::RunModeClick() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  auto* branch = dynamic_cast<TTRLine*>(GetLinkedObject());
  if (!system || !branch || !Window || Window->IsEditMode() || system->GetModelMode() == KyModelModeBaseCase)
    return false;
  return SendBranchStatusEvent(*branch, IsInService());
}

void TCBObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TCaseBreakerBase::MouseDown(button, shift, px, py);
  if (button == TKyMouseButton::Left) RunModeClick();
}

void TCBObject::VerifyOverlappingObject() {
  const auto* linked = dynamic_cast<const TTRLine*>(GetLinkedObject());
  TPowerSystem* system = linked ? CaseOfSymbolWindow(*this) : nullptr;
  if (!system || !ShouldVerifyOverlap()) return;
  const TScreenObject* line = FindObjectUnder(*this, [](const TScreenObject& o) {
    return dynamic_cast<const TACLineGenericObject*>(&o) != nullptr;
  });
  const auto* other = line ? dynamic_cast<const TTRLine*>(line->GetLinkedObject()) : nullptr;
  if (!other || other == linked || !other->GetFromBus() || !other->GetToBus()) return;
  const std::string prefix = WideToUTF8(GetMsgText("PwrSys", "KYS_Msg_ChangeLine:4"));
  if (!AskFieldRelink(*this, [&] {
        return system->ConfirmBranchChange(prefix, linked, true, other->GetCircuit(), other->GetToBus(),
                                           other->GetFromBus(), linked->GetFromBus());
      }))
    return;
  SetLinkKeys(other->GetFromBus()->GetBusNum(), other->GetToBus()->GetBusNum(), other->GetCircuit());
}

namespace {

template <class T>
void RegisterLine() {
  RegisterCaseDisplayClass(T::StaticClass(), [](TNWin& window) {
    return std::make_unique<T>(&window, 0.0, 0.0, 0, 0, std::string("1"));
  });
}

}  // namespace

void RegisterCaseBranchSymbolClasses() {
  TKyForm::SetBranchFieldPlacer([](TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) {
    if (auto* branch = dynamic_cast<TBranchObject*>(&symbol)) AddBranchFields(*branch, list, redraw);
  });
  TKyForm::SetMultiSectionFieldPlacer([](TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) {
    if (auto* line = dynamic_cast<TBranchObject*>(&symbol)) AddMultiSectionLineFields(*line, list, redraw);
  });
  RegisterLine<TACTransmissionLineObject>();
  RegisterLine<TTransformerObject>();
  RegisterLine<TSeriesCapacitorObject>();
  TKyForm::SetLineObjectMaker(TKyForm::TLineObjectKind::Breaker,
                              [](TKyForm& window, const TKyForm::TLineObjectRequest& request) {
                                return std::make_unique<TCBObject>(&window, KyObjectModeIdle, request.X, request.Y,
                                                                   request.Size, 1, request.Circuit, request.ToBus,
                                                                   request.FromBus);
                              });
  RegisterCaseDisplayClass(TCBObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TCBObject>(&window, KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 0, 0);
  });
}

}  // namespace ky
