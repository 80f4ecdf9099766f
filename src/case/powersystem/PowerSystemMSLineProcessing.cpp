// Multi-section lines from formats that describe a line as parallel section records between
// its end buses: the sections are chained through new dummy buses into a TMSLine (a second
// record of one section number is a duplicate and goes), and on request each line's plain
// line sections merge into single branches through their two-port parameters.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "case/BranchTwoPort.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/ge/GERecords.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kPowerSystemMSLineProcessingUnit = "PwrSys";
constexpr std::int32_t kPowerSystemMSLineProcessingRed = 0x0000FF;  // the log's colours are BGR

std::string Padded(std::string text, std::size_t width) {
  // Text already at or over the width comes back uncut: "DUMMY1" at width 8 gains two blanks, a
  // ten-character text stays ten.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// From bus := to bus and back, with the end data: line shunts swap ends, the tap inverts,
// the phase changes sign.
void Reverse(TTRLine* branch) {
  branch->SwapEnds();
  SwapLineShuntEnds(*branch);
  // A tap of 0 is left alone because it has no inverse, and 1 is its own. A tap of 0.95 becomes
  // about 1.0526.
  if (branch->GetTap() != 0 && branch->GetTap() != 1) branch->SetTap(1 / branch->GetTap());
  branch->SetPhase(-branch->GetPhase());
}

// The branch's EPC record asks for its deletion.
bool FlaggedForDeleteInEPC(const TTRLine& branch) {
  // A branch without a GE record counts as not flagged.
  const TGEBranch* ge = branch.GetGEBranch();
  return ge && ge->FlaggedForDelete;
}

using cf = std::complex<float>;

// Half of the branch's own G and B goes to each end, then each closed line shunt is added at its
// own end; open ones are ignored. With B = 0.04 and a closed from-end shunt of B = 0.01, yf is
// j0.03 and yt is j0.02.
void EndAdmittances(const TTRLine& branch, cf& yf, cf& yt) {
  yf = cf(static_cast<float>(branch.GetG() / 2), static_cast<float>(branch.GetB() / 2));
  yt = yf;
  for (const auto& shunt : branch.LineShunts())
    if (shunt && shunt->IsClosed()) (shunt->IsAtFromEnd() ? yf : yt) += cf(shunt->GetG(), shunt->GetB());
}

}  // namespace

// Builds the ABCD parameters of the pi circuit seen from the from end: series impedance z between
// the end admittances. With z = j0.1 and yt = j0.02, A = 1 + z * yt = 0.998. Tap and phase are not
// part of it, so the merge below passes over transformers before calling this.
TBranchTwoPort SectionTwoPort(const TTRLine* branch) {
  if (!branch) return {};
  const cf z(static_cast<float>(branch->GetR()), static_cast<float>(branch->GetX()));
  cf yf;
  cf yt;
  EndAdmittances(*branch, yf, yt);
  return {cf(1) + z * yt, z, yf + yt + z * yf * yt, cf(1) + z * yf};
}

// Inverse of SectionTwoPort: B is the series impedance, and D and A give back the from-end and
// to-end admittances. C is not read, since a chain of such sections keeps A * D - B * C = 1 and
// the other three fix it.
void SetBranchFromTwoPort(TTRLine& branch, const TBranchTwoPort& t) {
  branch.SetR(t.B.real());
  branch.SetX(t.B.imag());
  // A zero series impedance gives no end admittances: the ends keep none.
  cf yf;
  cf yt;
  if (t.B != cf(0)) {
    yf = (t.D - cf(1)) / t.B;
    yt = (t.A - cf(1)) / t.B;
  }
  // The closed shunts are already inside the two-port's end admittances, so keeping the old
  // records would count them twice.
  branch.LineShunts().clear();
  // All conductance goes into end shunts, even when both ends are equal, so the branch's own G
  // must be zero.
  branch.SetG(0);
  if (yf.real() != 0 || yt.real() != 0) {
    if (yf.real() != 0) SetLineShunt(branch, "", true, 1, 0.0F, yf.real());
    if (yt.real() != 0) SetLineShunt(branch, "", false, 1, 0.0F, yt.real());
  }
  // A shunt just made for the conductance of that end is reused, so one record with the blank ID
  // carries both G and B.
  auto addB = [&branch](bool fromEnd, float b) {
    if (b == 0) return;
    if (TLineShunts* shunt = FindLineShunt(branch, "", fromEnd))
      shunt->SetB(b);
    else
      SetLineShunt(branch, "", fromEnd, 1, b, 0.0F);
  };
  // The branch's B can only stand for equal halves, so it takes twice the smaller end value and
  // the larger end gets the rest as a shunt. With 0.03 at the from end and 0.05 at the to end, B
  // is 0.06 and the to end gets a shunt of 0.02.
  if (yf.imag() == yt.imag()) {
    branch.SetB(2 * yf.imag());
  } else if (yf.imag() < yt.imag()) {
    branch.SetB(2 * yf.imag());
    addB(false, yt.imag() - yf.imag());
  } else {
    branch.SetB(2 * yt.imag());
    addB(true, yf.imag() - yt.imag());
  }
  TBus* from = branch.GetFromBus();
  TBus* to = branch.GetToBus();
  if (from && to) {
    // A merged branch may have been moved to a new end bus, whose list does not know it yet. The
    // look-up first keeps a branch that is already listed from being entered twice.
    if (from->FindBranch(to, branch.GetCircuit()) != &branch)
      from->AddConnection(KyConnectionACBranch, to, &branch);
    if (to->FindBranch(from, branch.GetCircuit()) != &branch)
      to->AddConnection(KyConnectionACBranch, from, &branch);
  }
}

int TPowerSystem::ProcessMultiSectionLines(std::uint8_t convertMode) {
  AddMessageToLog(GetLogText(kPowerSystemMSLineProcessingUnit, "KYS_Log_Checkingforduplicatelinesrepresentingmultisectionl"), true);
  // Two entries of one bus's connection list that may be sections of one line: AC branches
  // to the same lower-numbered bus with the same circuit, neither on a line yet.
  auto parallel = [](const TBus* x, const TConnection& cp, const TConnection& cq) {
    const TTRLine* bp = cp.GetBranch();
    const TTRLine* bq = cq.GetBranch();
    const TBus* y = cq.FarBus;
    // Asking for X to have the higher number makes each pair count at one of its two end buses
    // only; otherwise it would be handled again from the other end.
    return y && x->GetBusNum() > y->GetBusNum() && cp.Kind == KyConnectionACBranch &&
           cq.Kind == KyConnectionACBranch && cp.FarBus == y && bp && bq && bp->GetCircuit() == bq->GetCircuit() &&
           !bp->GetMSLine() && !bq->GetMSLine();
  };
  // Duplicates first, so that no chain loses a section it already took: a second record of
  // one section goes (the later one in the branch list, unless the earlier one is flagged
  // for delete in its EPC record).
  for (int slot = 1; slot <= BusCount(); ++slot) {
    TBus* x = GetBus(slot);
    // RemoveBranch makes the copied connection list stale, so the scan of this bus starts over
    // with a new copy after each removal until a pass finds nothing.
    for (bool again = true; again;) {
      again = false;
      const std::vector<TConnection> connections = x->Connections();
      // Only neighbouring entries are compared, so this relies on the connection list keeping
      // parallel sections side by side.
      for (std::size_t q = 1; q < connections.size() && !again; ++q) {
        TTRLine* bp = connections[q - 1].GetBranch();
        TTRLine* bq = connections[q].GetBranch();
        // The parallel test must come first: it rules out null branches before their section
        // numbers are read.
        if (!parallel(x, connections[q - 1], connections[q]) || bp->GetSectionNumber() != bq->GetSectionNumber())
          continue;
        TTRLine* earlier = bp->GetListNumber() > bq->GetListNumber() ? bq : bp;
        // With list numbers 12 and 40 for the same section, 40 goes; if 12 is flagged for delete,
        // 12 goes and 40 stays, even if 40 is flagged too.
        TTRLine* drop = FlaggedForDeleteInEPC(*earlier) ? earlier : (earlier == bp ? bq : bp);
        // The log text is put together before RemoveBranch, while the dropped record can still be
        // asked for its section and description.
        std::string section = std::to_string(drop->GetSectionNumber());
        if (section.size() < 2) section.insert(0, 2 - section.size(), ' ');
        AddColoredMessageToLog(GetLogText(kPowerSystemMSLineProcessingUnit, "KYS_Log_DuplicateEPCbranchdeleted:1") +
                                   UTF8ToWide(drop->GetDescription(2, false)) +
                                   GetLogText(kPowerSystemMSLineProcessingUnit, "KYS_Log_DuplicateEPCBranchdeleted:2") + UTF8ToWide(section) +
                                   GetLogText(kPowerSystemMSLineProcessingUnit, "KYS_Log_DuplicateEPCBranchdeleted:3"),
                               kPowerSystemMSLineProcessingRed, true);
        RemoveBranch(drop);
        again = true;
      }
    }
  }
  int dummies = 0;
  std::vector<TMSLine*> made;
  // InsertBus adds to the table during this loop, so BusCount is read again on every pass.
  for (int slot = 1; slot <= BusCount(); ++slot) {
    TBus* x = GetBus(slot);
    // The connections as read: re-routed branches keep their records until the rebuild.
    const std::vector<TConnection> connections = x->Connections();
    TMSLine* line = nullptr;
    // p is the last section of the chain so far and q the candidate to follow it. Sections are
    // chained in the order of the connection list; their section numbers only have to differ.
    std::size_t p = 0;
    for (std::size_t q = 1; q < connections.size(); ++q) {
      const TConnection& cp = connections[p];
      const TConnection& cq = connections[q];
      TTRLine* bp = cp.GetBranch();
      TTRLine* bq = cq.GetBranch();
      TBus* y = cq.FarBus;
      // The chain ends here and q becomes the possible first section of another one.
      if (!parallel(x, cp, cq) || bp->GetSectionNumber() == bq->GetSectionNumber()) {
        line = nullptr;
        p = q;
        continue;
      }
      if (line && line->GetDummyBusCount() >= KyMSLineMaxDummyBuses) {
        // The dummy-bus count is a byte of the file: a longer chain starts no further.
        line = nullptr;
        p = q;
        continue;
      }
      // The dummy bus: the first number above X not taken.
      int number = x->GetBusNum();
      // The search relies on the table being in number order. With X = 100 and buses 101, 102 and
      // 105 after it, number stops at 102 and the dummy gets 103.
      for (int s = slot + 1; s <= BusCount() && GetBus(s)->GetBusNum() == number + 1; ++s) ++number;
      ++number;
      ++dummies;
      // The dummy starts with the area, zone, voltage and angle of Y, the angle turned from
      // radians to degrees. Its name is provisional, as the final one needs the line, which may
      // not exist yet.
      auto* dummy = new TBus(this, Padded("DUMMY" + std::to_string(dummies), 8), number, y->GetAreaNum(),
                             y->GetZoneNum(), KyBusTypeLoad, y->GetVoltPU(),
                             y->GetAngleRad() * 180 / std::numbers::pi, y->GetNomVolt(), 0, 0);
      // The break comes before either branch is re-routed, so this pair keeps its ends as read.
      if (InsertBus(dummy, true) == 0) break;  // the table is full (reported)
      if (!line) {
        auto fresh = std::make_unique<TMSLine>(this, nullptr, bq->GetCircuit(), "");
        // The second section of the pair sets the direction of the whole line; the first is turned
        // to match it further down.
        fresh->SetFromBus(bq->GetFromBus());
        fresh->SetToBus(bq->GetToBus());
        fresh->SetSectionCircuit(1, bq->GetCircuit());
        line = AddMSLine(std::move(fresh));
        made.push_back(line);
      }
      const std::string circuit = TrimCopy(bq->GetCircuit());
      const std::string position = std::to_string(line->GetDummyBusCount() + 1);
      // Three characters of each end's name, the last of the circuit and the first digit of the
      // dummy's position: NORTH to SOUTH, circuit 1, first dummy gives "NORSOU11".
      RenameBus(dummy, Padded(TrimCopy(line->GetFromBus()->GetName()).substr(0, 3) +
                                  TrimCopy(line->GetToBus()->GetName()).substr(0, 3) +
                                  (circuit.empty() ? std::string() : circuit.substr(circuit.size() - 1)) +
                                  position.substr(0, 1),
                              8));
      line->SetBus(line->GetDummyBusCount() + 1, dummy);
      // SetBus has just raised the dummy count, so the same expression now names the section
      // behind the new dummy: after the first dummy it is section 2.
      line->SetSectionCircuit(line->GetDummyBusCount() + 1, bq->GetCircuit());
      // Both sections must run in the line's direction before an end is replaced. After the first
      // pair the chain is From-D1-To; at the next pair the section D1-To is bp, and its to end
      // moves to D2, giving From-D1-D2-To.
      if (bp->GetToBus() != line->GetToBus()) Reverse(bp);
      bp->SetToBus(dummy);
      if (bq->GetFromBus() != line->GetFromBus()) Reverse(bq);
      bq->SetFromBus(dummy);
      if (bq->IsTransformer()) dummy->SetNomVolt(x->GetNomVolt());
      p = q;
    }
  }
  if (dummies > 0) {
    FreeSolutionStructures(false, false);
    // Until this rebuild the buses still list the branches at their old ends, so it has to come
    // before the sections are linked.
    CreateBusConnections();
    for (TMSLine* line = msLineHead_; line; line = line->NextMSLine()) {
      line->LinkSections();
      line->SetDummyBusAreasFromSections();
      line->SetDummyBusOwners();
      line->UpdateDummyBusStates();
    }
    InvalidateGroupTieLists();
    // Mode 1 converts without asking, mode 2 asks, and other values leave the lines as they are.
    bool convert = convertMode == 1;
    if (convertMode == 2) {
      const WideString first = GetMsgText(kPowerSystemMSLineProcessingUnit, "KYS_Msg_MultisectionlinesexistWouldyouliketoconvertthemtos:1");
      const WideString second =
          GetMsgText(kPowerSystemMSLineProcessingUnit, "KYS_Msg_MultisectionlinesexistWouldyouliketoconvertthemtos:2") +
          GetMsgText(kPowerSystemMSLineProcessingUnit, "KYS_Msg_MultisectionlinesexistWouldyouliketoconvertthemtos:3");
      // Conversion needs both answers; the second question is not shown when the first is
      // declined.
      convert = KyMessageDlg(first, KyDlgInformation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) ==
                    KyResultYes &&
                KyMessageDlg(second, KyDlgInformation, KyBtnOK | KyBtnCancel, 0, KyResultOK, false) ==
                    KyResultOK;
    }
    if (convert) {
      std::vector<TMSLine*> all;
      // The lines are collected first because the conversion deletes lines, which would break a
      // walk along the linked list.
      for (TMSLine* line = msLineHead_; line; line = line->NextMSLine()) all.push_back(line);
      ConvertMultiSectionLinesToBranches(all);
      CreateBusConnections();
    }
  }
  // The areas a reader kept with the branches served the dummy buses only.
  for (TTRLine* branch = branchHead_; branch; branch = branch->NextBranch()) branch->SetEPCBranchArea(0);
  AddMessageToLog(GetLogText(kPowerSystemMSLineProcessingUnit, "KYS_Log_Completedmultisectionlineprocessing"), true);
  return dummies;
}

// Within each line, runs of neighbouring plain sections collapse into their first section; a
// missing section, series capacitor or transformer ends a run and stays as it is. For line, line,
// transformer, line, the first two merge, their shared dummy bus goes and the other two dummies
// stay. A line left without dummy buses is deleted, otherwise it lives on with fewer sections.
void TPowerSystem::ConvertMultiSectionLinesToBranches(const std::vector<TMSLine*>& lines) {
  FreeSolutionStructures(false, false);
  for (TMSLine* line : lines) {
    if (!line) continue;
    line->LinkSections();
    const int n = line->GetSectionCount();
    std::vector<TTRLine*> sections;
    // chain holds one bus more than there are sections, so section i lies between chain[i] and
    // chain[i + 1]. Both lists are taken before the sections are unlinked.
    std::vector<TBus*> chain{line->GetFromBus()};
    for (int i = 1; i <= n; ++i) {
      sections.push_back(line->GetSection(i));
      chain.push_back(i < n ? line->GetBus(i) : line->GetToBus());
    }
    const std::string circuit = line->GetSectionCircuit(1);
    line->UnlinkSections();
    TTRLine* merged = nullptr;
    bool anyMerged = false;
    TBranchTwoPort running;
    int k = 0;
    auto finish = [&]() {
      // A run of one section keeps its own data and shunts; only a real merge is written back from
      // the two-port.
      if (k >= 2 && merged) SetBranchFromTwoPort(*merged, running);
      merged = nullptr;
      k = 0;
    };
    for (int i = 0; i < n; ++i) {
      TTRLine* section = sections[static_cast<std::size_t>(i)];
      if (!section) {
        finish();
        continue;
      }
      if (section->IsSeriesCap() || section->IsTransformer()) {
        finish();
        continue;
      }
      TBus* before = chain[static_cast<std::size_t>(i)];
      TBus* after = chain[static_cast<std::size_t>(i) + 1];
      TBranchTwoPort own = SectionTwoPort(section);
      if (section->GetFromBus() != before) std::swap(own.A, own.D);  // a section read reversed
      ++k;
      if (!merged) {
        merged = section;
        running = own;
        // own was worked out before this turn and has its A and D swapped already, so it matches
        // the turned branch. The branch must run forward because the merge moves its to end.
        if (merged->GetFromBus() != before) Reverse(merged);
        continue;
      }
      anyMerged = true;
      merged->SetLength(merged->GetLength() + section->GetLength());
      // The lowest positive rating limits the merged branch, and zero or less counts as no rating:
      // 0 with 150 gives 150, and 200 with 150 gives 150.
      for (int r = 1; r <= 8; ++r)
        if (section->GetRatingMVA(r) > 0 &&
            (merged->GetRatingMVA(r) <= 0 || section->GetRatingMVA(r) < merged->GetRatingMVA(r)))
          merged->SetRatingMVA(r, section->GetRatingMVA(r));
      // Cascading depends on order: the run so far comes first, the new section second.
      running = running.Then(own);
      if (TBus* oldEnd = merged->GetToBus()) oldEnd->RemoveConnection(merged);
      merged->SetToBus(after);
      // The section goes last, after its length, ratings and two-port have been taken over.
      RemoveBranch(section);
    }
    finish();
    // The rebuild must precede the next step, which tells by an empty connection list which dummy
    // buses are no longer used.
    CreateBusConnections();
    // Dummy buses left without connections go; the others stay, in their order.
    std::vector<TBus*> kept;
    std::vector<TBus*> gone;
    for (int i = 1; i <= line->GetDummyBusCount(); ++i)
      if (TBus* bus = line->GetBus(i)) (bus->Connections().empty() ? gone : kept).push_back(bus);
    // The line lets go of its buses before any is deleted, and the kept ones are then entered
    // again from position 1 without gaps.
    line->ClearBuses();
    for (TBus* bus : gone) DeleteBus(bus);
    if (!kept.empty()) {
      for (std::size_t i = 0; i < kept.size(); ++i) line->SetBus(static_cast<int>(i) + 1, kept[i]);
      for (int i = 1; i <= line->GetSectionCount(); ++i) line->SetSectionCircuit(i, circuit);
      line->LinkSections();
      continue;
    }
    if (anyMerged || sections.size() == 1) {
      // The interfaces that monitored the line monitor the merged branch.
      TTRLine* branch = line->GetFromBus()->FindBranch(line->GetToBus(), circuit);
      // A null branch, when no direct connection with this circuit is found, skips the whole
      // search.
      for (int i = 0; branch && i < InterfaceCount(); ++i)
        for (const auto& element : GetInterfaceByIndex(i)->Elements())
          if (element && element->GetElementType() == KyIntElemMSLine && element->GetElement() == line) {
            // The merged branch may run against the line's direction; the metered end and the
            // direction are then both flipped, so the element still measures the same flow at the
            // same place.
            const bool reversed = branch->GetFromBus() != line->GetFromBus();
            element->SetElementData(KyIntElemBranch, branch, element->GetOtherGroup(),
                                    reversed ? !element->GetMeasureFarEnd() : element->GetMeasureFarEnd(),
                                    reversed ? !element->GetDirection() : element->GetDirection());
          }
    }
    // Deletion comes after the interface elements are moved, since they are recognised by their
    // pointer to this line.
    DeleteMSLine(line);
  }
}

}  // namespace ky
