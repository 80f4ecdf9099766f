// The case diagram reads and writes its pies, flow arrows and gauges by their file codes.
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

void RegisterCasePieClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterJavaRecordWriter("TLinePieChartObject", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    static_cast<const TLinePieChartObject&>(o).WriteJavaStream(s);
  });
  RegisterCaseDisplayClass(TLinePieChartObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLinePieChartObject>(&window, 0.0, 0.0, 0, 0, "1", 10.0);
  });
  RegisterCaseDisplayClass(TLineFlowObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLineFlowObject>(&window, 0.0, 0.0, 0, 0, "1", 5.0);
  });
  RegisterMSLinePieClass();
  RegisterCaseDisplayClass(TBusGauge::StaticClass(), [](TNWin& window) {
    return std::make_unique<TBusGauge>(&window, 0, 0.0, 0.0, 1.0, 0.25);
  });
  RegisterCaseDisplayClass(TGenGaugeObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TGenGaugeObject>(&window, 0, 0.0, 0.0, 1.0, 0.25);
  });
  RegisterCaseDisplayClass(TLineGaugeObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLineGaugeObject>(&window, 0.0, 0.0, 1.0, 0.25, 0, 0, "1");
  });
  RegisterCaseElementPieClasses();
  // Display auxiliary files create them by their object type names.
  RegisterDrawnDisplayClass(TLinePieChartObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLinePieChartObject>(&window, 0.0, 0.0, 0, 0, "1", 10.0);
  });
  RegisterDrawnDisplayClass(TLineFlowObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLineFlowObject>(&window, 0.0, 0.0, 0, 0, "1", 5.0);
  });
  RegisterDrawnDisplayClass(TBusGauge::StaticClass(), [](TNWin& window) {
    return std::make_unique<TBusGauge>(&window, 0, 0.0, 0.0, 1.0, 0.25);
  });
  RegisterDrawnDisplayClass(TLineGaugeObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLineGaugeObject>(&window, 0.0, 0.0, 1.0, 0.25, 0, 0, "1");
  });
}

}  // namespace ky
