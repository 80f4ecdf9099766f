// Reconnecting an AC branch to other terminal buses under a new circuit (windings of
// three-winding transformers and sections of multi-section lines included), and the
// questions shown before a branch, a multi-section line, a DC line or an interface element
// is relinked. Texts come from the "PwrSys" message captions.
#include <string>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kPowerSystemBranchReconnectUnit = "PwrSys";

// Joins key and number with a colon, so "KYS_Msg_ChangeLine" and 8 look up the caption
// "KYS_Msg_ChangeLine:8". The result is UTF-8 so that callers can concatenate it with plain
// strings; Ask widens the finished text again.
std::string PowerSystemBranchReconnectPiece(std::string_view key, int n) {
  return WideToUTF8(GetMsgText(kPowerSystemBranchReconnectUnit, std::string(key) + ":" + std::to_string(n)));
}

// A null bus gives an empty string, so the question still appears, with a gap where the number
// would stand.
std::string Number(const TBus* bus) { return bus ? std::to_string(bus->GetBusNum()) : std::string(); }

// Prefix, then the present ends and circuit, then the new ones, in the pieces 8 to 14.
std::string ChangeText(std::string_view prefix, const TBus* presentFrom, const TBus* presentTo,
                       std::string_view presentCircuit, const TBus* from, const TBus* to,
                       std::string_view circuit) {
  constexpr std::string_view key = "KYS_Msg_ChangeLine";
  return std::string(prefix) + PowerSystemBranchReconnectPiece(key, 8) + Number(presentFrom) + PowerSystemBranchReconnectPiece(key, 9) +
         Number(presentTo) + PowerSystemBranchReconnectPiece(key, 10) + std::string(presentCircuit) + PowerSystemBranchReconnectPiece(key, 11) +
         Number(from) + PowerSystemBranchReconnectPiece(key, 12) + Number(to) + PowerSystemBranchReconnectPiece(key, 13) + std::string(circuit) +
         PowerSystemBranchReconnectPiece(key, 14);
}

// The No to All button is offered only when the caller has several items to go through. Callers
// get the raw dialog result, so a refusal can be either No or No to All; compare with KyResultYes
// to detect consent.
int Ask(const std::string& text, bool several) {
  return KyMessageDlg(UTF8ToWide(text), KyDlgConfirmation,
                      KyBtnYes | KyBtnNo | (several ? KyBtnNoToAll : 0), 0, KyResultYes, false);
}

}  // namespace

// The present far end is derived from presentFromBus, so that argument also decides the order in
// which the present ends are shown. A null branch or presentFromBus counts as a refusal and opens
// no dialog. Note that toBus comes before fromBus here, while ChangeText takes from first;
// swapping them would still compile.
int TPowerSystem::ConfirmBranchChange(std::string_view prefix, const TTRLine* branch, bool several,
                                      std::string_view circuit, const TBus* toBus,
                                      const TBus* fromBus, const TBus* presentFromBus) {
  if (!branch || !presentFromBus) return KyResultNo;
  return Ask(ChangeText(prefix, presentFromBus, branch->GetOtherBus(presentFromBus),
                        branch->GetCircuit(), fromBus, toBus, circuit),
             several);
}

int TPowerSystem::ConfirmMSLineChange(std::string_view prefix, const TMSLine* line, bool several,
                                      std::string_view circuit, const TBus* toBus,
                                      const TBus* fromBus, const TBus* presentFromBus) {
  if (!line || !presentFromBus) return KyResultNo;
  return Ask(ChangeText(prefix, presentFromBus, line->OtherEndBus(presentFromBus),
                        line->GetCircuit(), fromBus, toBus, circuit),
             several);
}

// The rectifier is shown as the present from end and the inverter as the present to end. The
// one-character circuit IDs are turned into strings for ChangeText, and No to All is never
// offered.
int TPowerSystem::ConfirmDCLineChange(std::string_view prefix, const TDCLine* line, char circuit,
                                      const TBus* toBus, const TBus* fromBus) {
  if (!line) return KyResultNo;
  return Ask(ChangeText(prefix, line->GetRectifierBus(), line->GetInverterBus(),
                        std::string(1, line->GetCircuitID()), fromBus, toBus,
                        std::string(1, circuit)),
             false);
}

// Both objects describe themselves through whoAmI, so any TKyObject can be named in the question.
// If either one is null the result is No, without a dialog.
int TPowerSystem::ConfirmInterfaceChange(std::string_view prefix, const TKyObject* present,
                                         bool several, const TKyObject* replacement) {
  if (!present || !replacement) return KyResultNo;
  constexpr std::string_view key = "KYS_Msg_ChangeInterface";
  return Ask(std::string(prefix) + PowerSystemBranchReconnectPiece(key, 2) + present->whoAmI(2, 0) + PowerSystemBranchReconnectPiece(key, 3) +
                 replacement->whoAmI(2, 0) + PowerSystemBranchReconnectPiece(key, 4),
             several);
}

// Returns 1 once the branch is relinked, and 0 for a null branch or bus or a refused question. On
// a null argument *answer is left untouched; otherwise it holds Yes unless a dialog returned
// something else, which lets a caller tell No from No to All.
int TPowerSystem::ChangeBranchTerminals(TTRLine* branch, TBus* fromBus, int* answer, bool several,
                                        bool confirm, std::string_view circuit, TBus* toBus) {
  if (!branch || !fromBus || !toBus) return 0;
  if (answer) *answer = KyResultYes;
  // Must run before any move, because the question reads the present ends and circuit from the
  // branch itself. With confirm off it agrees at once and *answer keeps its preset Yes.
  auto asked = [&](std::string_view prefixKey) {
    if (!confirm) return true;
    const int result = ConfirmBranchChange(WideToUTF8(GetMsgText(kPowerSystemBranchReconnectUnit, prefixKey)), branch,
                                           several, circuit, toBus, fromBus, branch->GetFromBus());
    if (answer) *answer = result;
    return result == KyResultYes;
  };

  if (T3WXFormer* xf = branch->GetThreeWindingXF()) {
    if (!asked("KYS_Msg_ChangeLine:3")) return 0;
    if (branch->GetFromBus() == fromBus) {
      // The winding keeps its from bus: its other end moves, under a circuit free there.
      std::string ckt(circuit);
      // A match that is the branch itself is no conflict. If circuit "1" to toBus already belongs
      // to a different branch, a unique ID replaces it; otherwise the requested circuit stands.
      if (const TTRLine* other = fromBus->FindBranch(toBus, ckt); other && other != branch)
        ckt = fromBus->GetUniqueCircuitID(toBus);
      MoveBranchEnds(branch, fromBus, toBus, ckt);
    } else {
      // The from end moves; the transformer and its windings take a circuit no other
      // transformer on the new terminals uses.
      MoveBranchEnds(branch, fromBus, branch->GetToBus(), branch->GetCircuit());
      // The keys are read after the move so that the circuit search works on the transformer's
      // terminals as they are now. Passing xf identifies the transformer that is being renamed.
      int p = 0, s = 0, t = 0;
      std::string present;
      xf->GetKeys(p, s, t, present);
      xf->SetCircuit(UniqueThreeWindingCircuit(p, s, t, circuit, xf));
    }
    // Ends and circuit are read back from the branch because they can differ from the arguments:
    // the circuit may have been replaced, or the to end kept.
    NotifyOnelinesBranchChanged(branch, branch->GetFromBus()->GetBusNum(), branch->GetCircuit(),
                                branch->GetToBus()->GetBusNum());
    SetModified(true);
    return 1;
  }

  if (!asked("KYS_Msg_ChangeLine:2")) return 0;
  // Both old ends are saved before MoveBranchEnds changes them; the multi-section handling below
  // needs the bus that was left.
  TBus* oldFrom = branch->GetFromBus();
  TBus* oldTo = branch->GetToBus();
  // Which end moved: the to end, the from end, or neither (both or none).
  enum class TMoved { To, From, Neither } moved = TMoved::Neither;
  TBus* oldBus = nullptr;
  // For a branch 10-20, a request for 10-30 gives To with oldBus 20, and one for 40-20 gives From
  // with oldBus 10. Ends are compared in order, so a request for 20-10 changes both and stays
  // Neither with oldBus null.
  if (oldFrom == fromBus && oldTo != toBus) {
    moved = TMoved::To;
    oldBus = oldTo;
  } else if (oldFrom != fromBus && oldTo == toBus) {
    moved = TMoved::From;
    oldBus = oldFrom;
  }
  MoveBranchEnds(branch, fromBus, toBus, circuit);
  if (TMSLine* line = branch->GetMSLine()) {
    TBus* newBus = moved == TMoved::To ? toBus : fromBus;
    if (moved != TMoved::Neither && oldBus == line->GetFromBus()) {
      line->SetFromBus(newBus);
      NotifyOnelinesBranchChanged(line, newBus->GetBusNum(), line->GetCircuit(),
                                  line->GetToBus() ? line->GetToBus()->GetBusNum() : 0);
    } else if (moved != TMoved::Neither && oldBus == line->GetToBus()) {
      line->SetToBus(newBus);
      NotifyOnelinesBranchChanged(line, line->GetFromBus() ? line->GetFromBus()->GetBusNum() : 0,
                                  line->GetCircuit(), newBus->GetBusNum());
    } else if (line->IndexOfSection(branch) > 0) {
      // Reached when the bus left was not a terminal of the line, or when no single end moved.
      // Moving section 10-20 to 10-25 in that line breaks the chain at 20, so the grouping is
      // removed. The branch is used again below, so DeleteMSLine must leave the section object
      // alive.
      DeleteMSLine(line);
    }
  }
  NotifyOnelinesBranchChanged(branch, fromBus->GetBusNum(), branch->GetCircuit(),
                              toBus->GetBusNum());
  SetModified(true);
  return 1;
}

}  // namespace ky
