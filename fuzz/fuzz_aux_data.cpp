// The DATA sections of auxiliary files, read into the rich case (SCRIPT sections are left
// to fuzz_aux_script). Besides the case's own records, the tools that keep their records in
// the aux grammar are kinds of their own: the keyboard shortcuts, the security-constrained
// OPF's settings and results, the fault analysis's mutual impedances, the diagrams' display
// option sets, the bus views' sets and the injection groups.
#include <string>
#include <string_view>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/lp/LPVariable.h"
#include "app/shell/ShortCutObjects.h"
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "network/groups/InjectionGroup.h"
#include "network/records/MutualImpedance.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/caseview/DisplaySetTypes.h"

namespace {

constexpr std::string_view kAuxDataKinds[] = {"auxiliary data records", "shortcut records",      "SCOPF records",
                                              "mutual impedance records", "display option set records",
                                              "bus view set records",    "injection group records"};

// The object types of each of those kinds (by the kinds' order after the first).
const std::vector<std::vector<std::string>>& AuxDataKindTypes() {
  using namespace ky;
  static const std::vector<std::vector<std::string>> types = {
      {TKyShortCutAction::StaticClass().objectName()},
      {"OPF_Options", TKyOPFCTGViolation::StaticClass().objectName(), TLPVariable::StaticClass().objectName()},
      {TMutualImpSC::StaticClass().objectName()},
      {DisplayOptionSetClass().objectName()},
      {TBusViewFormOptions::StaticClass().objectName()},
      {TInjectionGroup::StaticClass().objectName()},
  };
  return types;
}

}  // namespace

KY_FUZZ_KIND_TABLE(aux_data, kAuxDataKinds)

KY_FUZZ_TARGET(aux_data) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TKyGenericDataModel* model = ps.get();
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  std::string error;
  TAuxLoadResult result;
  LoadAuxDataText(fuzz::Text(data, size), model, error, fuzz::Log(), options, &result);
  if (result.Records > 0) fuzz::Reached(kAuxDataKinds[0]);
  const std::vector<std::vector<std::string>>& types = AuxDataKindTypes();
  for (std::size_t k = 0; k < types.size(); ++k)
    for (const std::string& type : types[k])
      if (result.RecordTypes.count(type)) fuzz::Reached(kAuxDataKinds[k + 1]);
  return 0;
}
