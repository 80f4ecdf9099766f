// The sensitivity choices kept beside the case until it goes:
//   - the branch whose outage (or closure) factors the case holds last, and whether it was
//     chosen at its to end: the branch fields of the post-change flows read it, the LODF
//     window opens on it; forgotten when the branch goes;
//   - the flow-sensitivity choices the sensitivity form opens on (by numbers and index, so
//     a deleted element is simply not found).
#pragma once

namespace ky {

class TKyObject;
class TPowerSystem;
class TTRLine;

struct TCaseLODFChoice {
  TTRLine* Branch = nullptr;
  bool ToEnd = false;
};

struct TCaseFlowSenseChoice {
  int DeviceType = 0;   // 0 branch, 1 interface, 2 bus
  int FlowType = 0;     // 0 MW, 1 Mvar, 2 MVA
  int ResultsPage = 0;  // 0 buses .. 5 loads
  int FromBus = 0;      // the branch: the bus it is measured at and its other terminal
  int ToBus = 0;
  int InterfaceIndex = 0;
  int BusNumber = 0;
};

TCaseFlowSenseChoice CaseFlowSenseChoice(const TPowerSystem& ps);
void SetCaseFlowSenseChoice(const TPowerSystem& ps, const TCaseFlowSenseChoice& choice);

// A null branch forgets the choice.
void SetCaseLODFChoice(const TPowerSystem& ps, TTRLine* branch, bool toEnd);
TCaseLODFChoice CaseLODFChoice(const TPowerSystem& ps);
// The object is being deleted: a choice of it is forgotten.
void LODFChoiceObjectDeleted(const TPowerSystem& ps, const TKyObject* object);
void LODFChoiceCaseDestroyed(const TPowerSystem* ps);

}  // namespace ky
