// The "branch data" section: AC lines and series capacitors, one two-line record per branch,
// and the step after the sections that makes duplicate circuits unique.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/BranchMerge.h"
#include "formats/epc/EPCContext.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// Holds one record as the file gives it, before any conversion: R, X and B may still be in ohms,
// the ratings are in MVA and the owner shares are fractions. ParseBranch fills it, and
// ReadBranchRecord changes units and copies the values into the case. The initial values are not
// the defaults for absent fields; ParseBranch passes those itself.
struct TBranchRecord {
  std::int32_t From = -1;
  std::int32_t To = -1;
  std::string Circuit = "1";
  std::int32_t Section = 1;
  std::string LongID;
  std::int32_t Status = 1;
  double R = 0;
  double X = 0;
  double B = 0;
  std::array<double, 8> Ratings{};
  double ALoss = 0;
  double Length = 0;
  std::int32_t Area = 0;
  double Magnetizing = 0;
  double TapFrom = 0;
  double TapTo = 0;
  std::string DateIn;
  std::string DateOut;
  std::int32_t Project = 0;
  std::int32_t NormalStatus = 0;
  std::int32_t Type = 0;
  std::array<std::pair<std::int32_t, double>, 8> Owners{};
  std::int32_t Ohms = 0;
};

// Fields are found by token position over both joined lines, so the positions must stay in step
// with WriteEPCBranchRecords. Tokens 1, 2, 4 and 5 (names and kV of the buses), 9 (the colon) and
// 21 (the zone) are passed over. A token that should be a number and is not throws
// TEPCNumberFailure, which stops the whole read rather than dropping the record.
TBranchRecord ParseBranch(const TEPCReadContext& c, const TEPCRecord& r) {
  TBranchRecord b;
  // The section is read with the delete mark allowed, so the first token may be "!". Int would
  // treat that as a failed number and stop the read, hence the test before it.
  b.From = r[0] == "!" ? -1 : c.Int(r, 0, -1);
  b.To = c.Int(r, 3, -1);
  const std::string circuit = c.Text(r, 6, 2);
  b.Circuit = TrimBlankView(circuit) == "!" ? "1" : circuit;
  b.Section = c.Int(r, 7, 1);
  b.LongID = c.Text(r, 8, 8);
  if (!b.LongID.empty() && b.LongID[0] == '!') b.LongID = std::string(8, ' ');
  b.Status = c.Int(r, 10, 1);
  b.R = c.Real(r, 11, 0);
  b.X = c.Real(r, 12, 0);
  b.B = c.Real(r, 13, 0);
  for (int k = 0; k < 4; ++k) b.Ratings[static_cast<std::size_t>(k)] = c.Real(r, 14 + k, 0);
  b.ALoss = c.Real(r, 18, 0);
  b.Length = c.Real(r, 19, 0);
  b.Area = c.NonNegativeInt(r, 20, 0);
  b.Magnetizing = c.Real(r, 22, 0);
  b.TapFrom = c.Real(r, 23, 0);
  b.TapTo = c.Real(r, 24, 0);
  b.DateIn = c.Text(r, 25, 8);
  b.DateOut = c.Text(r, 26, 8);
  b.Project = c.Int(r, 27, 0);
  b.NormalStatus = c.Int(r, 28, 0);
  b.Type = c.Int(r, 29, 0);
  for (int k = 0; k < 4; ++k) b.Ratings[static_cast<std::size_t>(4 + k)] = c.Real(r, 30 + k, 0);
  // The pairs take tokens 34 to 49: k = 0 reads 34 and 35, k = 7 reads 48 and 49. The ohms flag
  // follows at 50.
  for (int k = 0; k < 8; ++k)
    b.Owners[static_cast<std::size_t>(k)] = {c.Int(r, 34 + 2 * k, 0), c.Real(r, 35 + 2 * k, 0)};
  b.Ohms = c.Int(r, 50, 0);
  return b;
}

std::u16string BranchText(const TBranchRecord& b) {
  constexpr std::string_view key = "KYS_Log_Branchfrombustobushasstatusofbypassedbut";
  return TEPCReadContext::Text(std::string(key) + ":1") + UTF8ToWide(std::to_string(b.From)) +
         TEPCReadContext::Text(std::string(key) + ":2") + UTF8ToWide(std::to_string(b.To)) +
         TEPCReadContext::Text(std::string(key) + ":4") + UTF8ToWide(b.Circuit);
}

// Applies one record to the case. A std::exception thrown here makes ReadEPCRecords drop this
// record and go on with the next. The filter and the base impedance check come before
// AddOrUpdateBranch, so a record they refuse has changed nothing in the case.
void ReadBranchRecord(TEPCReadContext& c, const TEPCRecord& r) {
  TBranchRecord b = ParseBranch(c, r);
  std::vector<std::int32_t> owners;
  for (const auto& [number, fraction] : b.Owners)
    if (number > 0) owners.push_back(number);
  TBus* from = c.Case.GetBusByNumber(b.From);
  TBus* to = c.Case.GetBusByNumber(b.To);
  if (c.Options.FilterOn) {
    auto passes = [&](const TBus* bus) {
      return bus && c.MeetsListFilter(bus->GetAreaNum(), bus->GetZoneNum(), owners);
    };
    // With tie lines included one passing end is enough; otherwise both ends must pass. A bus
    // missing from the case counts as not passing.
    if (c.Options.IncludeTieLines ? !(passes(from) || passes(to)) : !(passes(from) && passes(to))) return;
  }
  // Flag 1 means R and X are in ohms and B in microsiemens, brought here to per unit on the from
  // bus's nominal voltage. At 230 kV and a 100 MVA base, zbase is 529 ohms: an R of 5.29 becomes
  // 0.01 and a B of 100 becomes 0.0529.
  if (b.Ohms == 1) {
    if (!from) throw std::runtime_error("no from bus");
    const double kv = from->GetNomVolt();
    const double zbase = (1000.0 * kv) * (1000.0 * kv) / (c.SBase * 1e6);
    // Written as a negated test so that a NaN is refused along with zero. A from bus with a
    // nominal voltage of 0 ends here, before the divisions.
    if (!(zbase > 0)) throw std::runtime_error("no base impedance");
    b.R /= zbase;
    b.X /= zbase;
    b.B *= 1e-6 * zbase;
  }
  // Both taps must be non-zero. The writer gives a plain line without a GE record the taps 0.000
  // and 1.000, which therefore reads back as a line.
  const bool transformer = b.TapFrom != 0 && b.TapTo != 0;
  const bool meteredAtFrom = !(b.ALoss > 0.5);
  bool seriesCap = b.X < 0 && b.R == 0 && b.B == 0;
  // Only a series capacitor can be bypassed, so status 2 forces the flag even when the impedance
  // does not look like one; the log says so.
  if (b.Status == 2 && !seriesCap) {
    c.Log(BranchText(b) + TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:3") + u" " +
          std::u16string(TrimBlankView(TEPCReadContext::Text("KYS_Log_doesnotappeartobeaseriescapacitor"))));
    seriesCap = true;
  }
  // Status -4 leaves the branch in service and sets FlaggedForDelete further down. Other values
  // outside 0 to 2 are only reported: a 3 is logged in red and then stored as closed.
  if (b.Status == -4) {
    c.Log(BranchText(b) + u" has a status of -4.  Status will be defaulted to in-service (=1), but the \"EPC File\\" +
          FieldTypeCaption(3229) + u"\" field has been set to YES.");
  } else if (b.Status < 0 || b.Status > 2) {
    c.LogRed(BranchText(b) + TEPCReadContext::Text("KYS_Log_BranchStatusOutOfRange:1") + u"\r\n" +
             TEPCReadContext::Text("KYS_Log_BranchStatusOutOfRange:2"));
  }
  // A bypassed branch is stored as closed with this flag false, because values.Status below knows
  // only 0 and 1.
  const bool notBypassed = b.Status != 2;
  TBranchValues values;
  values.R = b.R;
  c.Notes.NoteBranchResistance(values.R, "line " + std::to_string(r.Line));
  values.X = b.X;
  values.B = b.B;
  // The ratio stays 1 even for a record with taps; the file's two taps are kept in the GE record
  // only.
  values.TapRatio = 1;
  values.PhaseDeg = 0;
  values.Status = b.Status == 0 ? 0 : 1;
  // Ratings are held per unit of the MVA base: 150 MVA on a base of 100 is stored as 1.5, and EPCS
  // multiplies it back on writing.
  for (std::size_t k = 0; k < 8; ++k) values.Ratings[k] = static_cast<float>(b.Ratings[k] / c.SBase);
  bool created = false;
  TTRLine* branch = AddOrUpdateBranch(c.Case, c.Options.Append, b.From, b.To, b.Circuit, values, b.Section,
                                      c.Options.Log, &created);
  if (!branch) return;
  branch->SetLength(b.Length);
  branch->SetIsSeriesCap(seriesCap);
  branch->SetNotBypassed(notBypassed);
  // The clamp keeps the narrowing to 16 bits from wrapping; ge.Section below keeps the number as
  // read.
  branch->SetSectionNumber(static_cast<std::int16_t>(std::clamp(b.Section, -32768, 32767)));
  branch->SetEPCBranchArea(b.Area);
  branch->SetMeteredAtFrom(meteredAtFrom);
  branch->SetIsTransformer(transformer);
  // When appending, the branch may already have owners. They are freed first so that the record's
  // owners replace them instead of joining them; ExtraOwners is reset below for the same reason.
  if (c.Options.Append) branch->FreeOwnerList();
  bool anyOwner = false;
  // The first four pairs become the branch's own owners, in percent (0.5 is passed as 50). The
  // last four go to the GE record and stay fractions.
  for (std::size_t k = 0; k < 4; ++k)
    if (b.Owners[k].first != 0 && AddBranchOwner(*branch, b.Owners[k].first, static_cast<float>(b.Owners[k].second * 100)))
      anyOwner = true;
  if (anyOwner) MergeDuplicateOwners(*branch, false);

  TGEBranch& ge = branch->EnsureGEBranch();
  ge.SetDateIn(b.DateIn);
  ge.SetDateOut(b.DateOut);
  ge.ProjectID = b.Project;
  if (c.Options.Append) ge.ExtraOwners.reset();
  for (std::size_t k = 4; k < 8; ++k)
    if (b.Owners[k].first != 0) ge.AddExtraOwner(b.Owners[k].first, static_cast<float>(b.Owners[k].second));
  ge.LongID.Set(b.LongID);
  ge.OhmicDataFlag = static_cast<std::uint8_t>(b.Ohms & 0xFF);
  ge.NormalStatus = static_cast<std::uint8_t>(b.NormalStatus & 0xFF);
  ge.EPCType = static_cast<std::uint8_t>(b.Type & 0xFF);
  ge.LossFactor = static_cast<float>(b.ALoss);
  ge.Section = b.Section;
  ge.Magnetizing = static_cast<float>(b.Magnetizing);
  ge.TapFrom = static_cast<float>(b.TapFrom);
  ge.TapTo = static_cast<float>(b.TapTo);
  ge.FlaggedForDelete = b.Status == -4;
  if (c.Options.Append) ge.ModificationStatus = created ? KyGECreated : KyGEModified;
}

}  // namespace

// A record needs at least nine tokens, continuation lines are joined and the "!" mark is accepted.
// The bus connections are rebuilt once after the last record, also when the read was stopped;
// FixEPCDuplicateCircuitIDs finds the branches through them.
void ReadEPCBranchData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 9, true, [&c](const TEPCRecord& r) { ReadBranchRecord(c, r); });
  c.Case.ClearBusConnections();
  c.Case.CreateBusConnections();
}

// ---- Duplicate circuits ----

namespace {

// Circuits are compared without outer blanks and without regard to case, so " a" and "A" count as
// the same circuit.
std::string CircuitKey(std::string_view circuit) { return AsciiUpperText(TrimBlankView(circuit)); }

// Direction does not matter: a branch from 1 to 2 and one from 2 to 1 are parallel.
bool SameBuses(const TTRLine& a, const TTRLine& b) {
  return (a.GetFromBus() == b.GetFromBus() && a.GetToBus() == b.GetToBus()) ||
         (a.GetFromBus() == b.GetToBus() && a.GetToBus() == b.GetFromBus());
}

// Looks at the connections of one bus only and tells the far bus by its pointer, so the
// connections must be up to date. The circuits are read afresh at each call, so a circuit given a
// moment ago already counts as taken.
bool CircuitTaken(const TBus& from, const TBus& to, std::string_view circuit) {
  const std::string key = CircuitKey(circuit);
  for (const TConnection& connection : from.Connections())
    if (const TTRLine* branch = connection.GetBranch(); branch && connection.FarBus == &to && CircuitKey(branch->GetCircuit()) == key)
      return true;
  return false;
}

// A circuit that no branch between the two buses uses: the first character of the later
// circuit and a letter, else any free pair of characters.
std::string FreeCircuit(const TBus& from, const TBus& to, std::string_view later) {
  const std::string trimmed(TrimBlankView(later));
  // A blank circuit is treated as "1", so its first candidate is "1A".
  const char first = trimmed.empty() ? '1' : trimmed[0];
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string circuit{first, letter};
    if (!CircuitTaken(from, to, circuit)) return circuit;
  }
  // All 26 taken: the pair must still be unique between the two buses.
  static constexpr std::string_view kChars = "!&0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char a : kChars)
    for (char b : kChars) {
      const std::string circuit{a, b};
      if (!CircuitTaken(from, to, circuit)) return circuit;
    }
  return "!&";
}

}  // namespace

// Handles one bus at a time, sorting its branches so that duplicates stand side by side. A branch
// is normally met from both its ends; once renamed at the first, it no longer clashes at the
// second.
void FixEPCDuplicateCircuitIDs(TEPCReadContext& c) {
  for (const TBus* bus : c.Case.Buses()) {
    std::vector<TTRLine*> branches;
    for (const TConnection& connection : bus->Connections())
      if (TTRLine* branch = connection.GetBranch()) branches.push_back(branch);
    auto far = [bus](const TTRLine* b) { return b->GetFromBus() == bus ? b->GetToBus() : b->GetFromBus(); };
    // Ordered by far bus number, then circuit, then section number, so among duplicates the lowest
    // section keeps its circuit. A missing far bus sorts as number 0.
    std::stable_sort(branches.begin(), branches.end(), [&](const TTRLine* a, const TTRLine* b) {
      const int fa = far(a) ? far(a)->GetBusNum() : 0;
      const int fb = far(b) ? far(b)->GetBusNum() : 0;
      if (fa != fb) return fa < fb;
      const std::string ka = CircuitKey(a->GetCircuit());
      const std::string kb = CircuitKey(b->GetCircuit());
      if (ka != kb) return ka < kb;
      return a->GetSectionNumber() < b->GetSectionNumber();
    });
    TTRLine* earlier = nullptr;
    for (TTRLine* branch : branches) {
      if (earlier && SameBuses(*earlier, *branch) &&
          CircuitKey(earlier->GetCircuit()) == CircuitKey(branch->GetCircuit()) && earlier->GetFromBus() &&
          earlier->GetToBus()) {
        const std::string circuit = FreeCircuit(*earlier->GetFromBus(), *earlier->GetToBus(), branch->GetCircuit());
        c.LogRed(u"Warning: There are branches between " +
                 UTF8ToWide(std::to_string(earlier->GetFromBus()->GetBusNum()) + "-" +
                            std::to_string(earlier->GetToBus()->GetBusNum()) + " with the same circuit ID \"" +
                            earlier->GetCircuit() + "\"=\"" + branch->GetCircuit() + "\""));
        c.LogRed(UTF8ToWide("   Changing one of the circuit IDs to \"" + circuit + "\""));
        branch->SetCircuit(circuit);
        // The kept branch stays the one to compare with, so a third duplicate is still caught.
        // Three branches with circuit "1" end as "1", "1A" and "1B".
        continue;
      }
      earlier = branch;
    }
  }
  for (TTRLine* b = c.Case.FirstBranch(); b; b = b->NextBranch()) {
    std::string circuit(TrimBlankView(b->GetCircuit()));
    if (circuit.size() > 2) circuit.resize(2);
    if (circuit != b->GetCircuit()) b->SetCircuit(circuit);
  }
}

// ---- Writing ----

namespace {

// Subset 0 or less takes every branch, 1 those with both ends external, and a higher one those
// with at least one external end. A missing bus counts as not external.
bool InSubset(const TTRLine& b, int subset) {
  if (subset <= 0) return true;
  const bool fromExternal = b.GetFromBus() && b.GetFromBus()->IsExternal();
  const bool toExternal = b.GetToBus() && b.GetToBus()->IsExternal();
  return subset == 1 ? fromExternal && toExternal : fromExternal || toExternal;
}

}  // namespace

void WriteEPCBranchData(TEPCWriteContext& c) {
  std::vector<const TTRLine*> branches;
  for (const TTRLine* b = c.Case.FirstBranch(); b; b = b->NextBranch()) {
    const TMSLine* line = b->GetMSLine();
    // Transformers are left out here unless they are sections of a multi-section line. Branches
    // lacking a bus must go too, since the record writer reads both buses without a check.
    if ((b->IsTransformer() && !line) || !b->GetFromBus() || !b->GetToBus()) continue;
    if (c.Options.FilterActive && !b->MeetsFilter(nullptr, true)) continue;
    if (!InSubset(*b, c.Options.Subset)) continue;
    if (line && c.Options.FilterActive && !line->MeetsFilter(nullptr, true)) continue;
    branches.push_back(b);
  }
  WriteEPCBranchRecords(c, branches);
}

// Each branch gives two lines, the first ending in "/" so that the reader joins them. Each branch
// passed in must have both its buses. The order of the fields is what ParseBranch counts on.
void WriteEPCBranchRecords(TEPCWriteContext& c, const std::vector<const TTRLine*>& branches) {
  c.Line("branch data  [" + EPCI(static_cast<std::int64_t>(branches.size()), 5) + "]" + std::string(33, ' ') +
         "ck  se  long_id_    st resist   react   charge   rate1  rate2  rate3  rate4 aloss  lngth");
  for (const TTRLine* b : branches) {
    const TGEBranch* ge = b->GetGEBranch();
    // A section of a multi-section line is written between the line's end buses with the
    // line's circuit and its place on the line; its status is open only when the whole line
    // is.
    const TMSLine* msLine = b->GetMSLine();
    const TBus* from = msLine && msLine->GetFromBus() ? msLine->GetFromBus() : b->GetFromBus();
    const TBus* to = msLine && msLine->GetToBus() ? msLine->GetToBus() : b->GetToBus();
    const std::string circuit = msLine ? msLine->GetCircuit() : b->GetCircuit();
    const int section = msLine ? std::max(msLine->IndexOfSection(b), 1) : 1;
    const TBranchRatings& ratings = b->GetRatings();
    const bool bypassed = b->IsSeriesCap() && !b->GetNotBypassed();
    const bool open = msLine ? msLine->GetStatusCode() == KyMSLineOpen : !b->IsClosed();
    // For a section, an open line wins over a bypass; for a single branch the bypass wins, so one
    // that is both open and bypassed is written as 2.
    const int status = msLine ? (open ? 0 : (bypassed ? 2 : 1)) : (bypassed ? 2 : (open ? 0 : 1));
    double aloss = b->GetMeteredAtFrom() ? 0.0 : 1.0;
    if (ge) {
      aloss = ge->LossFactor;
      // The stored loss factor may disagree with the metered end, which can change after the read.
      // It is then mirrored about 0.5: a factor of 0.3 on a branch now metered at its to end is
      // written as 0.7, which reads back as that end.
      if ((b->GetMeteredAtFrom() && aloss > 0.5) || (!b->GetMeteredAtFrom() && aloss < 0.5)) aloss = 1 - aloss;
    }
    std::string line = EPCI(from->GetBusNum(), 7) + " " + c.QuotedName(from->GetName()) + " " +
                       EPCF(from->GetNomVolt(), 6, 2) + " " + EPCI(to->GetBusNum(), 7) + " " +
                       c.QuotedName(to->GetName()) + " " + EPCF(to->GetNomVolt(), 6, 2) + " \"" +
                       EPCFit(circuit, 2) + "\" " + EPCI(section, 2) + " \"" +
                       (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\" : " + EPCI(status, 2) + " " +
                       EPCF(b->GetR(), 7, 5) + " " + EPCF(b->GetX(), 7, 5) + " " + EPCF(b->GetB(), 7, 5);
    for (std::size_t k = 0; k < 4; ++k) line += " " + EPCS(ratings[k], 6, 1);
    // The length is written whatever record the branch has: a branch made in the program
    // keeps it too.
    line += " " + EPCF(aloss, 5, 3) + " " + EPCF(b->GetLength(), 6, 1) + " /";
    c.Line(line);

    // Area and zone come from the section's own to bus, not from the line's end bus written on the
    // first line.
    std::string second = EPCI(b->GetToBus()->GetAreaNum(), 3) + " " + EPCI(b->GetToBus()->GetZoneNum(), 3) + " ";
    second += ge ? EPCF(ge->Magnetizing, 6, 4) : std::string("0.0000");
    second += " ";
    second += ge ? EPCF(ge->TapFrom, 5, 3) : (b->IsTransformer() ? EPCF(b->GetTap(), 5, 3) : std::string("0.000"));
    second += " ";
    second += ge ? EPCF(ge->TapTo, 5, 3) : std::string("1.000");
    second += " " + EPCI(ge ? ge->DateInNumber() : 400101, 8) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8) +
              " " + EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->NormalStatus : 1, 1) + " " +
              EPCI(ge ? ge->EPCType : 0, 2);
    for (std::size_t k = 4; k < 8; ++k) second += " " + EPCS(ratings[k], 6, 1);
    const int ownerCount = GetOwnerCount(*b);
    for (int k = 1; k <= 4; ++k) {
      // The first owner is asked for even when the branch lists none. Absent places are written as
      // zero pairs, so there are always four.
      const bool has = k <= std::max(ownerCount, 1);
      const std::int32_t number = has ? GetBranchOwnerNumber(*b, k) : 0;
      const double fraction = has && number != 0 ? GetBranchOwnerPercent(*b, k) / 100.0 : 0.0;
      second += " " + EPCI(number, 3) + " " + EPCF(fraction, 5, 3);
    }
    int extra = 0;
    if (ge && ge->ExtraOwners)
      for (const TGEOwnerShare& share : *ge->ExtraOwners) {
        second += " " + EPCI(share.OwnerNumber, 3) + " " + EPCF(share.Fraction, 5, 3);
        ++extra;
      }
    // Zero pairs fill the extra owners up to four, which keeps the last field at token 50.
    for (; extra < 4; ++extra) second += " " + EPCI(0, 3) + " " + EPCF(0, 5, 3);
    // The ohms flag is 0 because R, X and B were written in per unit, whatever the file read had;
    // a 1 would make ReadBranchRecord convert them again.
    second += " " + EPCI(0, 2);
    c.Line(second);
  }
}

}  // namespace ky
