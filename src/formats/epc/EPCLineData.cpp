// The "line data" section: the physical make-up of AC lines (pole type, wires, conductors,
// ratings, section impedances, ampacities), kept in the branch's GE record.
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// The branch between the two buses with the section number (its low byte) and the
// circuit (an empty or two-blank circuit matches any).
TTRLine* FindBranchBySection(const TPowerSystem& ps, std::int32_t from, std::int32_t to, int section,
                             std::string_view circuit) {
  // Both buses must exist. The search then compares the far bus of each connection, without asking
  // which end is the branch's from bus.
  const TBus* bus = ps.GetBusByNumber(from);
  if (!bus || !ps.GetBusByNumber(to)) return nullptr;
  // The circuit is cut to two characters before the blanks are trimmed, so "1 " and "1" give the
  // same key.
  const std::string key(TrimBlankView(circuit.substr(0, std::min<std::size_t>(2, circuit.size()))));
  for (const TConnection& connection : bus->Connections()) {
    TTRLine* branch = connection.GetBranch();
    if (!branch || !connection.FarBus || connection.FarBus->GetBusNum() != to) continue;
    if (!key.empty() && TrimBlankView(branch->GetCircuit()) != key) continue;
    if (branch->GetSectionNumber() != section) continue;
    return branch;
  }
  return nullptr;
}

void ReadLineRecord(TEPCReadContext& c, const TEPCRecord& r) {
  const std::int32_t from = c.Int(r, 0, 0);
  const std::int32_t to = c.Int(r, 3, 0);
  const std::string circuit = c.Text(r, 6, 2);
  const std::int32_t section = c.Int(r, 7, 1);
  // Files this program wrote hold a ":" after the long identifier; the values after it then
  // stand one place further on.
  const int shift = r.Has(9) && r[9] == ":" ? 1 : 0;
  std::vector<std::int32_t> owners;
  // Owner numbers stand at every second place from 30, each followed by its share. They serve the
  // filter below and are not stored; numbers of 0 or less are unused places.
  for (int k = 0; k < 8; ++k) {
    const std::int32_t owner = c.Int(r, 30 + shift + 2 * k, 0);
    if (owner > 0) owners.push_back(owner);
  }
  if (c.Options.FilterOn) {
    // Each end is tested with its own area and zone but with the owners of the line. An end whose
    // bus is not in the case fails.
    auto passes = [&](std::int32_t number) {
      const TBus* bus = c.Case.GetBusByNumber(number);
      return bus && c.MeetsListFilter(bus->GetAreaNum(), bus->GetZoneNum(), owners);
    };
    const bool a = passes(from);
    const bool b = passes(to);
    // With tie lines included one passing end is enough; otherwise both ends must pass.
    if (c.Options.IncludeTieLines ? !(a || b) : !(a && b)) return;
  }
  // Just the low byte of the section number counts, so 257 looks for section 1. The record adds to
  // an existing branch and never makes one, so the branches must be in the case by now.
  TTRLine* branch = FindBranchBySection(c.Case, from, to, section & 0xFF, circuit);
  if (!branch) return;
  TGEBranch& ge = branch->EnsureGEBranch();
  // This flag is what the writers test before they put out a line record.
  ge.HasLineData = true;
  ge.PoleType.Set(c.Text(r, 10 + shift, 8));
  for (std::size_t k = 0; k < 5; ++k) {
    // Each pair is a wire station and its conductor name: pair 0 stands at places 12 and 13, pair
    // 4 at 20 and 21, plus the shift.
    const int at = 12 + shift + 2 * static_cast<int>(k);
    ge.WireStation[k] = c.Int(r, at, 0);
    ge.Conductor[k] = c.Text(r, at + 1, 255);
  }
  ge.ConductorsPerBundle = c.Int(r, 24 + shift, 0);
  ge.LineRating = static_cast<float>(c.Real(r, 25 + shift, 0));
  // The six section values fill places 46 to 51, directly behind the eight owner pairs at 30 to
  // 45; the five ampacities follow at 52 to 56.
  for (std::size_t k = 0; k < 6; ++k)
    ge.LineSection[k] = static_cast<float>(c.Real(r, 46 + shift + static_cast<int>(k), 0));
  for (std::size_t k = 0; k < 5; ++k) ge.Ampacity[k] = static_cast<float>(c.Real(r, 52 + shift + static_cast<int>(k), 0));
}

}  // namespace

void ReadEPCLineData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 7, false, [&c](const TEPCRecord& r) { ReadLineRecord(c, r); });
}

void WriteEPCLineRecords(TEPCWriteContext& c, const std::vector<const TTRLine*>& branches) {
  // The heading counts the list as passed in, while the loop skips branches without line data or
  // without an end bus. Callers should pass a list already narrowed down, as WriteEPCLineData
  // does.
  c.Line("line   data  [" + EPCI(static_cast<std::int64_t>(branches.size()), 5) +
         "]                                 ck  se  long_id_    st  pole name  length w1  ---cond name---   w2  "
         "---cond name---");
  for (const TTRLine* b : branches) {
    const TGEBranch* ge = b->GetGEBranch();
    if (!ge || !ge->HasLineData) continue;
    const TMSLine* ms = b->GetMSLine();
    // For a section of a multi-section line the ends of the whole line are named, and the section
    // number below tells the sections apart.
    const TBus* from = ms && ms->GetFromBus() ? ms->GetFromBus() : b->GetFromBus();
    const TBus* to = ms && ms->GetToBus() ? ms->GetToBus() : b->GetToBus();
    if (!from || !to) continue;
    const std::string& circuit = ms ? ms->GetCircuit() : b->GetCircuit();
    // The section number the branch data section gives the branch (its place in its
    // multi-section line, else 1), so that the record finds its branch when read back.
    int section = 1;
    if (ms)
      for (int k = 1; k <= ms->GetSectionCount(); ++k)
        if (ms->GetSection(k) == b) {
          section = k;
          break;
        }
    // The ":" behind the long identifier is the mark by which ReadLineRecord knows to shift its
    // later places by one.
    std::string line = EPCI(from->GetBusNum(), 6) + " " + c.QuotedName(from->GetName()) + " " +
                       EPCF(from->GetNomVolt(), 6, 2) + " " + EPCI(to->GetBusNum(), 5) + " " +
                       c.QuotedName(to->GetName()) + " " + EPCF(to->GetNomVolt(), 6, 2) + " \"" + EPCFit(circuit, 2) +
                       "\" " + EPCI(section, 2) + " \"" + EPCFit(ge->LongID.Text(), 8) + "\" : " +
                       EPCI(b->IsClosed() ? 1 : 0, 2) + " \"" + EPCFit(EPCStripQuotes(ge->PoleType.Text()), 8) +
                       "\" " + EPCF(b->GetLength(), 8, 3) + " ";
    // Conductor names go between double quotes: an empty name or one with blanks would
    // otherwise move every later value of the record.
    for (std::size_t k = 0; k < 5; ++k)
      line += EPCI(ge->WireStation[k], 5) + " \"" + EPCStripQuotes(ge->Conductor[k]) + "\" ";
    // The "/" carries the record on to the next line, and places keep counting across it. The
    // normal status is at place 30, so the first owner opens the second line at 31, which is the
    // reader's 30 plus the shift.
    line += EPCI(from->GetAreaNum(), 4) + " " + EPCI(from->GetZoneNum(), 4) + " " + EPCI(ge->ConductorsPerBundle, 2) +
            " " + EPCF(ge->LineRating, 8, 3) + " " + EPCI(ge->DateInNumber(), 8) + " " + EPCI(ge->DateOutNumber(), 8) +
            " " + EPCI(ge->ProjectID, 3) + " " + EPCI(ge->NormalStatus, 1) + " /";
    c.Line(line);
    std::string owners;
    // Four pairs are always written, with zeros for absent owners, and percent becomes a fraction:
    // 60 is written as 0.600.
    for (int k = 1; k <= 4; ++k) {
      const std::int32_t number = k <= GetOwnerCount(*b) ? GetBranchOwnerNumber(*b, k) : 0;
      owners += " " + EPCI(number, 3) + " " + EPCF(number != 0 ? GetBranchOwnerPercent(*b, k) / 100.0 : 0.0, 5, 3);
    }
    int extra = 0;
    if (ge->ExtraOwners)
      for (const TGEOwnerShare& share : *ge->ExtraOwners) {
        owners += EPCI(share.OwnerNumber, 5) + " " + EPCF(share.Fraction, 5, 3) + " ";
        ++extra;
      }
    // The extra owners are filled up to four pairs. With the four before them that makes the eight
    // pairs the reader steps over; fewer would move the section values and ampacities.
    for (; extra < 4; ++extra) owners += EPCI(0, 5) + " " + EPCF(0, 5, 3) + " ";
    c.Line(owners + "/");
    std::string last;
    for (float v : ge->LineSection) last += EPCF(v, 8, 4) + " ";
    for (float v : ge->Ampacity) last += EPCF(v, 8, 3) + " ";
    c.Line(last + EPCF(ge->LossFactor, 5, 3));
  }
}

void WriteEPCLineData(TEPCWriteContext& c) {
  std::vector<const TTRLine*> branches;
  for (const TTRLine* b = c.Case.FirstBranch(); b; b = b->NextBranch()) {
    const TGEBranch* ge = b->GetGEBranch();
    // Testing for line data here keeps branches without it out of the count in the heading.
    if (!ge || !ge->HasLineData) continue;
    if (c.Options.FilterActive && !b->MeetsFilter(nullptr, true)) continue;
    if (!b->IsInExternalSystem(c.Options.Subset)) continue;
    branches.push_back(b);
  }
  WriteEPCLineRecords(c, branches);
}

}  // namespace ky
