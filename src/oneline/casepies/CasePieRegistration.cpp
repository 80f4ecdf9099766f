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
  // A multi-section line's pie writes the line pie's record with its own fraction.
  for (const char* name : {"TLinePieChartObject", "TMSLinePieChartObject"})
    RegisterJavaRecordWriter(name, [](const TScreenObject& o, TKyStream& s, int /*version*/) {
      static_cast<const TLinePieChartObject&>(o).WriteJavaStream(s);
    });
  // The same makers serve the case oneline files and the display auxiliary files.
  const TDrawnDisplayMaker linePie = [](TNWin& window) {
    return std::make_unique<TLinePieChartObject>(&window, 0.0, 0.0, 0, 0, "1", 10.0);
  };
  const TDrawnDisplayMaker lineFlow = [](TNWin& window) {
    return std::make_unique<TLineFlowObject>(&window, 0.0, 0.0, 0, 0, "1", 5.0);
  };
  const TDrawnDisplayMaker busGauge = [](TNWin& window) {
    return std::make_unique<TBusGauge>(&window, 0, 0.0, 0.0, 1.0, 0.25);
  };
  const TDrawnDisplayMaker lineGauge = [](TNWin& window) {
    return std::make_unique<TLineGaugeObject>(&window, 0.0, 0.0, 1.0, 0.25, 0, 0, "1");
  };
  TKyForm::SetLineObjectMaker(TKyForm::TLineObjectKind::LinePie,
                              [](TKyForm& window, const TKyForm::TLineObjectRequest& request) {
                                return std::make_unique<TLinePieChartObject>(&window, request.X, request.Y,
                                                                             request.FromBus, request.ToBus,
                                                                             request.Circuit, request.Size);
                              });
  RegisterCaseDisplayClass(TLinePieChartObject::StaticClass(), linePie);
  RegisterCaseDisplayClass(TLineFlowObject::StaticClass(), lineFlow);
  RegisterMSLinePieClass();
  RegisterCaseDisplayClass(TBusGauge::StaticClass(), busGauge);
  RegisterCaseDisplayClass(TGenGaugeObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TGenGaugeObject>(&window, 0, 0.0, 0.0, 1.0, 0.25);
  });
  RegisterCaseDisplayClass(TLineGaugeObject::StaticClass(), lineGauge);
  RegisterCaseElementPieClasses();
  // Display auxiliary files create them by their object type names.
  RegisterDrawnDisplayClass(TLinePieChartObject::StaticClass(), linePie);
  RegisterDrawnDisplayClass(TLineFlowObject::StaticClass(), lineFlow);
  RegisterDrawnDisplayClass(TBusGauge::StaticClass(), busGauge);
  RegisterDrawnDisplayClass(TLineGaugeObject::StaticClass(), lineGauge);
}

}  // namespace ky
