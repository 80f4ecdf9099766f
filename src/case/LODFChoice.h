// The sensitivity choices the case keeps until it goes (CaseToolTables.h):
//   - the branch whose outage (or closure) factors the case holds last, and whether it was
//     chosen at its to end: the branch fields of the post-change flows read it, the LODF
//     window opens on it; forgotten when the branch goes;
//   - the flow-sensitivity choices the sensitivity form opens on (by numbers and index, so
//     a deleted element is simply not found);
//   - the TLR form's choices (the flowgate itself is the case's last TLR flowgate) and the
//     flowgates of the last multiple TLR calculation, by their descriptions.
#pragma once

#include <string>
#include <vector>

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
  int FromBus = 0;      // the branch: the bus it is measured at, its other terminal and circuit
  int ToBus = 0;
  std::string Circuit;
  int InterfaceIndex = -1;  // -1 none
  int BusNumber = 0;
};

struct TCaseTLRChoice {
  int DeviceType = 0;      // 0 branch, 1 interface, 2 multiple elements
  int BuyerSeller = 0;     // 0 buyer, 1 seller
  int TransactorType = 0;  // 0 area, 1 zone, 2 super area, 3 slack, 4 injection group, 5 bus
  std::string TransactorText;  // a bus by its number, any other kind by its name
};

TCaseFlowSenseChoice CaseFlowSenseChoice(const TPowerSystem& ps);
void SetCaseFlowSenseChoice(const TPowerSystem& ps, const TCaseFlowSenseChoice& choice);

TCaseTLRChoice CaseTLRChoice(const TPowerSystem& ps);
void SetCaseTLRChoice(const TPowerSystem& ps, const TCaseTLRChoice& choice);
// An empty list frees it.
std::vector<std::string> CaseTLRFlowgates(const TPowerSystem& ps);
void SetCaseTLRFlowgates(const TPowerSystem& ps, std::vector<std::string> flowgates);

// A null branch forgets the choice.
void SetCaseLODFChoice(const TPowerSystem& ps, TTRLine* branch, bool toEnd);
TCaseLODFChoice CaseLODFChoice(const TPowerSystem& ps);
// The object is being deleted: a choice of it is forgotten.
void LODFChoiceObjectDeleted(const TPowerSystem& ps, const TKyObject* object);

}  // namespace ky
