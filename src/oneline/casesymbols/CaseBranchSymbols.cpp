#include "oneline/casesymbols/CaseBranchSymbols.h"

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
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
