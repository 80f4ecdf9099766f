#include "oneline/casesymbols/CaseBranchSymbols.h"

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/caseview/KyForm.h"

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
  return branch != nullptr;
}

template class TCaseBranchSymbol<TACLineGenericObject, TACLineSymbolKind>;
template class TCaseBranchSymbol<TTransformerGenericObject, TTransformerSymbolKind>;
template class TCaseBranchSymbol<TACSeriesCapacitorGenericObject, TSeriesCapacitorSymbolKind>;
template class TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

namespace {

// Object kind of a branch in case events and the actions of the breaker.
constexpr std::uint8_t kEventKindBranch = 6;
constexpr std::uint8_t kEventActionClose = 14;
constexpr std::uint8_t kEventActionOpen = 49;

}  // namespace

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
  const bool closed = IsInService();
  if (!closed && branch->GetReturnTime() > 0) return false;
  IKyFieldCaseEvents& events = FieldCaseEvents();
  events.SendEventToMainForm(std::make_unique<TEvent>(kEventKindBranch, 0, 0, 0, "", branch, events.PresentTime(),
                                                      closed ? kEventActionOpen : kEventActionClose, 0.0F, 0.0F,
                                                      nullptr, false),
                             true);
  return true;
}

void TCBObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TCaseBreakerBase::MouseDown(button, shift, px, py);
  if (button == TKyMouseButton::Left) RunModeClick();
}

namespace {

template <class T>
void RegisterLine() {
  RegisterCaseOnelineClass(T::StaticClass(), [](TOnelineReader& reader, TNWin& window) {
    return ReadRecordInto(std::make_unique<T>(&window, 0.0, 0.0, 0, 0, std::string("1")), reader);
  });
}

}  // namespace

void RegisterCaseBranchSymbolClasses() {
  RegisterLine<TACTransmissionLineObject>();
  RegisterLine<TTransformerObject>();
  RegisterLine<TSeriesCapacitorObject>();
  RegisterCaseOnelineClass(TCBObject::StaticClass(), [](TOnelineReader& reader, TNWin& window) {
    return ReadRecordInto(std::make_unique<TCBObject>(&window, KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 0, 0),
                          reader);
  });
}

}  // namespace ky
