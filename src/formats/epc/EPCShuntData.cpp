// The "shunt data" section: bus shunts (to bus 0), read as switched shunts in Bus Shunt mode,
// and line shunts at one end of a branch. Written: each bus's own fixed shunt, the switched
// shunts in Bus Shunt mode and the line shunts of the branches.
#include <cmath>
#include <memory>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GEDeviceRecords.h"

namespace ky {

TBus* FindEPCBusByNameAndKV(TPowerSystem& ps, std::string_view name, double kv);

namespace {

// The whole record is read into this before the case is touched, so a malformed number throws
// while the shunt is still unchanged.
struct TShuntRecord {
  std::int32_t From = 0, To = 0;
  std::string FromName, ToName;
  // A kV of -1 means that the record gave none; SettleEnd tests for it.
  double FromKV = -1, ToKV = -1;
  std::string ID = "1", Circuit = "1", LongID;
  std::int32_t Section = 1, Status = 1, Area = 0, Zone = 0;
  double G = 0, B = 0;
  std::string DateIn, DateOut;
  std::int32_t Project = 0, Normal = 0;
  std::array<std::pair<std::int32_t, double>, 4> Owners{};
  std::int32_t RegBus = -1;
  std::string RegName;
  double RegKV = 0;
};

// A name beginning with "!" counts as not given and becomes empty, so that SettleEnd can fill it
// from the bus.
std::string BangName(const TEPCReadContext& c, const TEPCRecord& r, int i) {
  std::string name = c.Text(r, i, 255);
  if (!name.empty() && name[0] == '!') name.clear();
  return name;
}

std::string BangID(const TEPCReadContext& c, const TEPCRecord& r, int i) {
  const std::string id = c.Text(r, i, 2);
  // A "!" stands for the identifier "1", also when padded: the text "! " is trimmed before the
  // test. A missing token gives an empty string, not "1".
  return TrimBlankView(id) == "!" ? std::string("1") : id;
}

// Settles one end: a number of -1 by name and kV, else name and kV from the bus of the
// number when the record gives neither; false when no bus settles it.
bool SettleEnd(TEPCReadContext& c, std::int32_t& number, std::string& name, double& kv) {
  // A number given together with a name or a kV is accepted without a lookup. That lets the far
  // end 0 of a written bus shunt through, since it comes with a kV of 0.00; a real bus number that
  // does not exist is caught by the lookups in ReadShuntRecord.
  if (number == -1) {
    const TBus* bus = FindEPCBusByNameAndKV(c.Case, name, kv);
    if (!bus) return false;
    number = bus->GetBusNum();
  } else if (name.empty() && kv == -1) {
    const TBus* bus = c.Case.GetBusByNumber(number);
    if (!bus) return false;
    name = bus->GetName();
    kv = bus->GetNomVolt();
  }
  return true;
}

// Moves the record's extra data to the GE record of a bus shunt or a line shunt alike. flagged
// comes from the status check, and created tells a new shunt from an updated one, which matters in
// an append alone.
void FillGEShunt(TGEShunt& ge, const TShuntRecord& s, bool flagged, bool append, bool created) {
  SetEPCDates(ge, s.DateIn, s.DateOut);
  ge.ProjectID = s.Project;
  // A pair with owner number 0 is an unused place and is not stored.
  for (const auto& [number, fraction] : s.Owners)
    if (number != 0) ge.AddExtraOwner(number, static_cast<float>(fraction));
  ge.LongID.Set(s.LongID);
  ge.Section = s.Section;
  ge.NormalStatus = static_cast<std::uint8_t>(s.Normal & 0xFF);
  ge.RegBus = s.RegBus;
  ge.RegBusName = s.RegName;
  ge.RegBusVolt = static_cast<float>(s.RegKV);
  ge.FlaggedForDelete = flagged;
  if (append) ge.ModificationStatus = created ? KyGECreated : KyGEModified;
}

// Reads the fields, settles both ends, then goes one of two ways: a far end of 0 makes a switched
// shunt at the bus, and another far end makes a shunt on the branch between the two. A record
// whose bus or branch is not found, or that fails the filter, is dropped without a message.
void ReadShuntRecord(TEPCReadContext& c, const TEPCRecord& r) {
  TShuntRecord s;
  // A first token of "!" gives -1, which makes SettleEnd look the bus up by name and kV.
  s.From = r[0] == "!" ? -1 : c.Int(r, 0, 0);
  s.FromName = BangName(c, r, 1);
  s.FromKV = c.Real(r, 2, -1);
  s.ID = BangID(c, r, 3);
  s.To = c.Int(r, 4, -1);
  s.ToName = BangName(c, r, 5);
  s.ToKV = c.Real(r, 6, -1);
  s.Circuit = BangID(c, r, 7);
  s.Section = c.Int(r, 8, 1);
  s.LongID = c.Text(r, 9, 8);
  if (!s.LongID.empty() && s.LongID[0] == '!') s.LongID = std::string(8, ' ');
  // Token 10 is passed over: WriteShuntLine puts its ":" there.
  s.Status = c.Int(r, 11, 1);
  // A negative area or zone is refused and stops the read, unlike the fields read with c.Int.
  s.Area = c.NonNegativeInt(r, 12, 0);
  s.Zone = c.NonNegativeInt(r, 13, 0);
  s.G = c.Real(r, 14, 0);
  s.B = c.Real(r, 15, 0);
  s.DateIn = c.Text(r, 16, 8);
  s.DateOut = c.Text(r, 17, 8);
  s.Project = c.Int(r, 18, 0);
  s.Normal = c.Int(r, 19, 0);
  std::vector<std::int32_t> owners;
  for (int k = 0; k < 4; ++k) {
    // The pairs stand at tokens 20 and 21, 22 and 23, 24 and 25, 26 and 27, which is why the
    // regulated bus follows at 28. Positive owner numbers also go into the list that the filter
    // tests.
    s.Owners[static_cast<std::size_t>(k)] = {c.Int(r, 20 + 2 * k, 0), c.Real(r, 21 + 2 * k, 0)};
    if (s.Owners[static_cast<std::size_t>(k)].first > 0) owners.push_back(s.Owners[static_cast<std::size_t>(k)].first);
  }
  s.RegBus = c.Int(r, 28, -1);
  s.RegName = c.Text(r, 29, 255);
  s.RegKV = c.Real(r, 30, 0);
  if (!SettleEnd(c, s.From, s.FromName, s.FromKV) || !SettleEnd(c, s.To, s.ToName, s.ToKV)) return;
  const bool append = c.Options.Append;
  bool flagged = false;

  if (s.From != 0 && s.To == 0) {
    TBus* bus = c.Case.GetBusByNumber(s.From);
    if (!bus) return;
    // The filter looks at the area and zone of the bus; those of the record itself are set on the
    // shunt afterwards.
    if (c.Options.FilterOn && !c.MeetsListFilter(bus->GetAreaNum(), bus->GetZoneNum(), owners)) return;
    const std::u16string lead = TEPCReadContext::Text("KYS_Log_ShuntTag:1") + UTF8ToWide(std::to_string(s.From)) +
                                TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:4") +
                                UTF8ToWide(s.ID);
    // The check may set flagged, which FillGEShunt stores as the delete mark; lead names the bus
    // and shunt for its message.
    const auto status = static_cast<std::uint8_t>(CheckEPCStatus(c, lead, s.Status, true, flagged));
    const auto b = static_cast<float>(s.B);
    const auto g = static_cast<float>(s.G);
    TSwitchedSHunt* shunt = bus->FindSwitchedShunt(s.ID);
    const bool created = shunt == nullptr;
    if (shunt) {
      // In an append a shunt with the same ID is the one to update, so the message is for a plain
      // read, where the ID has come up twice. The values are overwritten in both cases.
      if (!append)
        c.LogRed(UTF8ToWide("Multiple switched shunts found at bus " + std::to_string(s.From) + " with the same ID of \"" +
                            s.ID + "\". The last switched shunt found in the file will overwrite all previous ones."));
      shunt->SetRegBus(bus);
      shunt->SetStatus(status);
      shunt->SetControlMode(KySSModeBusShunt, false);
      // The shunt becomes a single block of one step: a B of 0.25 gives the block {1, 0.25} and a
      // nominal value of 0.25. These settings must agree with the constructor call in the other
      // branch, or a shunt would differ by whether it existed before.
      shunt->SetBlocks({TSwitchedShuntBlock{1, b}});
      shunt->SetVHigh(1.5F);
      shunt->SetVLow(0.51F);
      shunt->SetNominalMvar(b);
      shunt->SortBlocks();
      shunt->SetRegulates(0);
      shunt->SetNominalMW(g);
    } else {
      std::array<float, 10> mvar{};
      std::array<std::int16_t, 10> steps{};
      mvar.fill(0);
      steps.fill(1);
      // Just the first block carries a value; the other nine stay at 0 Mvar with one step.
      mvar[0] = b;
      shunt = new TSwitchedSHunt(bus, bus, status, KySSModeBusShunt, 1, 1.5F, 0.51F, b, mvar, steps, false, s.ID, 0, g,
                                 0, 0);
      // The code below goes on writing through this pointer, so the object must stay alive once
      // the list has it.
      TSwitchedShuntList(*bus).AddShunt(shunt);
    }
    shunt->SetAreaNum(s.Area);
    shunt->SetZoneNum(s.Zone);
    FillGEShunt(shunt->EnsureGEShunt(), s, flagged, append, created);
    return;
  }

  // A line shunt.
  TTRLine* branch = nullptr;
  // With different voltages the branch is found by its buses and circuit. With equal ones the
  // connections of the from bus are searched, where the section number must match too; this needs
  // the connections to be up to date when the section is read.
  if (s.FromKV != s.ToKV) {
    branch = c.Case.FindBranch(s.From, s.To, s.Circuit);
  } else if (const TBus* from = c.Case.GetBusByNumber(s.From)) {
    const std::string circuit(TrimBlankView(s.Circuit));
    for (const TConnection& connection : from->Connections()) {
      TTRLine* candidate = connection.GetBranch();
      if (!candidate || !connection.FarBus || connection.FarBus->GetBusNum() != s.To) continue;
      // A blank circuit in the record matches whichever circuit comes first. Both sides are
      // trimmed, so "1 " meets "1".
      if (!circuit.empty() && TrimBlankView(candidate->GetCircuit()) != circuit) continue;
      if (candidate->GetSectionNumber() != static_cast<std::int16_t>(s.Section & 0xFF)) continue;
      branch = candidate;
      break;
    }
  }
  if (!branch) return;
  if (c.Options.FilterOn) {
    const TBus* ends[] = {branch->GetFromBus(), branch->GetToBus()};
    int passing = 0;
    int existing = 0;
    for (const TBus* end : ends) {
      if (!end) continue;
      ++existing;
      if (c.MeetsListFilter(end->GetAreaNum(), end->GetZoneNum(), owners)) ++passing;
    }
    // With tie lines included one passing end is enough; otherwise both ends must exist and pass.
    // With a filter on area 1, a branch from area 1 to area 2 is therefore kept in the first case
    // and dropped in the second.
    if (c.Options.IncludeTieLines ? passing == 0 : (existing < 2 || passing < 2)) return;
  }
  const std::u16string lead = TEPCReadContext::Text("KYS_Log_ShuntTag:1") + UTF8ToWide(std::to_string(s.From)) +
                              TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:2") +
                              UTF8ToWide(std::to_string(s.To)) +
                              TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:4") +
                              UTF8ToWide(s.Circuit);
  const auto status = static_cast<std::uint8_t>(CheckEPCStatus(c, lead, s.Status, false, flagged));
  const bool recordFromIsBranchFrom = branch->GetFromBus() && branch->GetFromBus()->GetBusNum() == s.From;
  // The letter refers to the record's ends, which may run against the branch. For a branch from 10
  // to 20 and a record from 20 to 10, "t1" means bus 10, so atFromEnd is true, and "f1" gives
  // false. An ID that does not begin with a small "f" counts as the to end.
  const bool atFromEnd = (!s.ID.empty() && s.ID[0] == 'f') ? recordFromIsBranchFrom : !recordFromIsBranchFrom;
  bool created = false;
  TLineShunts* shunt = SetLineShuntEx(*branch, s.ID, atFromEnd, status, static_cast<float>(s.B),
                                      static_cast<float>(s.G), created);
  if (!shunt) return;
  FillGEShunt(shunt->EnsureGEShunt(), s, flagged, append, created);
}

}  // namespace

void ReadEPCShuntData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 10, true, [&c](const TEPCRecord& r) { ReadShuntRecord(c, r); });
  // The connections are rebuilt once, after the last record, and must be cleared before they are
  // created again.
  c.Case.ClearBusConnections();
  c.Case.CreateBusConnections();
}

// ---- Writing ----

std::string GetLineShuntEPCID(const TTRLine& branch, const TLineShunts& lineShunt) {
  // The shunt is found by its address, so lineShunt must be the object in the branch's own list; a
  // copy would leave position at 0.
  const TLineShunts* target = &lineShunt;
  const bool fromEnd = target->IsAtFromEnd();
  int count = 0;
  int position = 0;
  for (const auto& shunt : branch.LineShunts()) {
    if (shunt->IsAtFromEnd() != fromEnd) continue;
    ++count;
    if (shunt.get() == target) position = count;
  }
  // A shunt alone at its end gets "f " or "t ". Among several, the second at the from end is "f2",
  // and from the tenth on letters follow: 10 + 55 is 65, so "fA", up to "fZ" for the 35th.
  // ReadShuntRecord takes the end from the first letter.
  std::string id(1, fromEnd ? 'f' : 't');
  if (count <= 1) return id + " ";
  if (position <= 9) return id + static_cast<char>('0' + position);
  return id + static_cast<char>(position + 55);
}

namespace {

// The defaults describe a shunt from a bus to bus 0 with no GE record and no regulated bus, so the
// callers set what differs. From has no usable default and must be set, as WriteShuntLine follows
// it without a test.
struct TShuntLineParts {
  const TBus* From = nullptr;
  std::string ID;
  // Held as text but turned back into a number with std::stoll, which throws if this is not
  // numeric.
  std::string ToNumber = "0";
  std::string ToName;
  double ToKV = 0;
  std::string Circuit = "  ";
  std::int32_t Section = 0;
  std::string LongID = std::string(8, ' ');
  std::int32_t Status = 1, Area = 0, Zone = 0;
  double G = 0, B = 0;
  const TGEBasic* GE = nullptr;
  std::int32_t Normal = 0;
  // Written as the single owner when the GE record has no owner list.
  std::int32_t OwnerNumber = 0;
  std::int32_t RegNumber = -1;
  std::string RegName;
  double RegKV = 0;
};

// Writes the fields in the places where ReadShuntRecord looks for them, with the ":" as token 10;
// a field added or moved here must be moved there as well.
void WriteShuntLine(TEPCWriteContext& c, const TShuntLineParts& p) {
  const std::size_t n = static_cast<std::size_t>(c.NameWidth());
  std::string line = EPCI(p.From->GetBusNum(), 8) + " " + c.QuotedName(p.From->GetName()) + " " +
                     EPCF(p.From->GetNomVolt(), 6, 2) + " \"" + EPCFit(EPCStripQuotes(p.ID), 2) + "\" " +
                     EPCI(std::stoll(p.ToNumber), 8) + " \"" + EPCFit(EPCStripQuotes(p.ToName), n) + "\" " +
                     EPCF(p.ToKV, 6, 2) + " \"" + EPCFit(p.Circuit, 2) + "\" " + EPCI(p.Section, 2) + " \"" +
                     EPCFit(p.LongID, 8) + "\"  : " + EPCI(p.Status, 2) + " " + EPCI(p.Area, 3) + " " +
                     EPCI(p.Zone, 4) + " " + EPCF(p.G, 8, 5) + " " + EPCF(p.B, 8, 5) + " " +
                     EPCI(p.GE ? p.GE->DateInNumber() : 400101, 8) + " " +
                     EPCI(p.GE ? p.GE->DateOutNumber() : 391231, 8) + " " + EPCI(p.GE ? p.GE->ProjectID : 0, 3) + " " +
                     EPCI(p.Normal, 1) + " ";
  // Four pairs have to come out, because the regulated bus is read from token 28, right after
  // them.
  int pairs = 0;
  if (p.GE && p.GE->ExtraOwners) {
    for (const TGEOwnerShare& share : *p.GE->ExtraOwners) {
      line += EPCI(share.OwnerNumber, 3) + " " + EPCF(share.Fraction, 5, 3) + " ";
      ++pairs;
    }
  } else {
    // An owner of 7 is written with the share 1.000, and an owner of 0 with 0.000.
    line += EPCI(p.OwnerNumber, 3) + " " + EPCF(p.OwnerNumber != 0 ? 1.0 : 0.0, 5, 3) + " ";
    pairs = 1;
  }
  for (; pairs < 4; ++pairs) line += EPCI(0, 3) + " " + EPCF(0, 5, 3) + " ";
  line += EPCI(p.RegNumber, 8) + " \"" + EPCFit(EPCStripQuotes(p.RegName), n) + "\" " + EPCF(p.RegKV, 6, 2);
  c.Line(line);
}

}  // namespace

void WriteEPCShuntData(TEPCWriteContext& c) {
  // The three kinds are gathered first, since the header line gives their total.
  std::vector<const TBus*> busShunts;
  std::vector<const TSwitchedSHunt*> modeShunts;
  std::vector<std::pair<const TTRLine*, const TLineShunts*>> lineShunts;
  for (const TBus* bus : c.Case.Buses()) {
    if (!EPCWriteKeeps(c, *bus, bus)) continue;
    // A bus with neither G nor B has no fixed shunt and gets no record.
    if (bus->GetShuntG() != 0 || bus->GetShuntB() != 0) busShunts.push_back(bus);
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt && shunt->GetControlMode() == KySSModeBusShunt) modeShunts.push_back(shunt);
  }
  for (const TTRLine* branch = c.Case.FirstBranch(); branch; branch = branch->NextBranch()) {
    if (branch->LineShunts().empty() || !branch->GetFromBus() || !branch->GetToBus()) continue;
    const TMSLine* ms = branch->GetMSLine();
    // A transformer is passed over unless it is a section of a multi-section line. For such a
    // section the filter is asked of the whole line, not of the branch.
    if (branch->IsTransformer() && !ms) continue;
    if (c.Options.FilterActive && !(ms ? ms->MeetsFilter(nullptr, true) : branch->MeetsFilter(nullptr, true))) continue;
    if (!branch->IsInExternalSystem(c.Options.Subset)) continue;
    for (const auto& shunt : branch->LineShunts()) lineShunts.emplace_back(branch, shunt.get());
  }
  WriteEPCShuntRecords(c, busShunts, modeShunts, lineShunts);
}

void WriteEPCShuntRecords(TEPCWriteContext& c, const std::vector<const TBus*>& busShunts,
                          const std::vector<const TSwitchedSHunt*>& modeShunts,
                          const std::vector<std::pair<const TTRLine*, const TLineShunts*>>& lineShunts) {
  c.Line("shunt data  [" + EPCI(static_cast<std::int64_t>(busShunts.size() + modeShunts.size() + lineShunts.size()), 4) +
         "]          id                               ck  se  long_id_     st ar zone    pu_mw  pu_mvar    date_in "
         "date_out pid N own part1 own part2 own part3 own part4 --num--  --name--  --kv--");
  for (const TBus* bus : busShunts) {
    TShuntLineParts p;
    p.From = bus;
    // On reading, this record is treated like the others with far end 0: it comes back as a
    // switched shunt with the ID "b " in Bus Shunt mode.
    p.ID = "b ";
    p.Area = bus->GetAreaNum();
    p.Zone = bus->GetZoneNum();
    p.G = bus->GetShuntG();
    p.B = bus->GetShuntB();
    p.OwnerNumber = bus->GetOwnerNum();
    WriteShuntLine(c, p);
  }
  for (const TSwitchedSHunt* shunt : modeShunts) {
    const TGEShunt* ge = shunt->GetGEShunt();
    TShuntLineParts p;
    p.From = shunt->GetBus();
    p.ID = shunt->GetID();
    p.LongID = ge ? ge->LongID.Text() : std::string(8, ' ');
    p.Status = shunt->GetStatusByte();
    p.Area = shunt->GetAreaNum();
    p.Zone = shunt->GetZoneNum();
    p.G = shunt->GetNominalMW();
    // The first block's step is the whole value here, matching the one block of one step that
    // ReadShuntRecord sets up. A shunt without blocks is written with 0.
    p.B = shunt->GetBlockCount() > 0 ? shunt->GetBlock(0).MvarPerStep : 0.0;
    p.GE = ge;
    p.Normal = ge ? ge->NormalStatus : 0;
    p.OwnerNumber = p.From->GetOwnerNum();
    // The bus that the shunt points to goes before the one noted in the GE record, which serves
    // when there is no such bus.
    if (const TBus* reg = shunt->GetRegBus()) {
      p.RegNumber = reg->GetBusNum();
      p.RegName = reg->GetName();
      p.RegKV = reg->GetNomVolt();
    } else if (ge) {
      p.RegNumber = ge->RegBus;
      p.RegName = ge->RegBusName;
      p.RegKV = ge->RegBusVolt;
    }
    WriteShuntLine(c, p);
  }
  for (const auto& [branch, shunt] : lineShunts) {
    const TGEShunt* ge = shunt->GetGEShunt();
    const TMSLine* ms = branch->GetMSLine();
    TShuntLineParts p;
    const TBus* to = nullptr;
    const TBus* ownerBus = nullptr;
    // A section is written under the ends and circuit of its multi-section line, with its place in
    // the line as the section number, so the buses between the sections do not appear in the
    // record.
    if (ms && ms->GetFromBus() && ms->GetToBus()) {
      p.From = ms->GetFromBus();
      to = ms->GetToBus();
      p.Circuit = ms->GetCircuit();
      p.Section = 1;
      for (int k = 1; k <= 10; ++k)
        if (ms->GetSection(k) == branch) {
          p.Section = k;
          break;
        }
      ownerBus = to;
    } else {
      p.From = branch->GetFromBus();
      to = branch->GetToBus();
      p.Circuit = branch->GetCircuit();
      p.Section = 1;
      ownerBus = p.From;
    }
    p.ToNumber = std::to_string(to->GetBusNum());
    p.ToName = to->GetName();
    p.ToKV = to->GetNomVolt();
    p.Area = ownerBus->GetAreaNum();
    p.Zone = ownerBus->GetZoneNum();
    p.OwnerNumber = ownerBus->GetOwnerNum();
    p.ID = GetLineShuntEPCID(*branch, *shunt);
    p.LongID = ge ? ge->LongID.Text() : std::string(8, ' ');
    p.Status = shunt->GetStatus();
    p.G = shunt->GetG();
    p.B = shunt->GetB();
    p.GE = ge;
    p.Normal = ge ? ge->NormalStatus : 0;
    // A line shunt takes its regulated bus from the GE record alone; without one the number stays
    // -1 and the name empty.
    if (ge) {
      p.RegNumber = ge->RegBus;
      p.RegName = ge->RegBusName;
      p.RegKV = ge->RegBusVolt;
    }
    WriteShuntLine(c, p);
  }
}

// ---- The extra EPC data file ----

std::function<void()> ReadExtraEPCShuntRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t /*revision*/) {
  // The calls on f follow the order of the fields in the record, so they must not be rearranged.
  // The bus or branch is looked up after the last field, and when it is missing an empty function
  // is returned.
  const std::int32_t from = f.Int(0);
  const std::int32_t to = f.Int(0);
  const std::string circuit = f.Circuit();
  auto ge = std::make_shared<TGEShunt>();
  ge->Section = f.Int(1);
  f.Dates(*ge);
  ge->ProjectID = f.Int(0);
  ge->LongID.Set(f.Quoted().substr(0, 8));
  ge->NormalStatus = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  // The regulated bus by name and kV; its number stays -1.
  const std::int32_t regulated = f.Int(0);
  // A number of 0 or less means no regulated bus and is not looked up.
  if (const TBus* reg = regulated > 0 ? ps.GetBusByNumber(regulated) : nullptr) {
    ge->RegBusName = reg->GetName();
    ge->RegBusVolt = static_cast<float>(reg->GetNomVolt());
  }
  f.Owners(*ge, 4);
  // The holder is the first without a record once the file has read, so that several
  // records of one bus or branch go to its shunts in turn.
  if (to < 1) {
    TBus* bus = ps.GetBusByNumber(from);
    if (!bus) return {};
    // The function runs later and holds a plain pointer to the bus, which must still exist then.
    // With two Bus Shunt mode shunts and three records, the first record goes to the first shunt,
    // the second finds that one taken and goes to the next, and the third finds none and is
    // dropped.
    return [bus, ge] {
      for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
        if (shunt && shunt->GetControlMode() == KySSModeBusShunt && !shunt->GetGEShunt()) {
          shunt->SetGEShunt(std::make_unique<TGEShunt>(*ge));
          return;
        }
    };
  }
  // The branch is looked up now, not when the function runs, so it must already be in the case at
  // this point and stay there until then.
  TTRLine* branch = FindEPCExtraBranch(ps, from, to, circuit, ge->Section);
  if (!branch) return {};
  return [branch, ge] {
    for (const auto& shunt : branch->LineShunts())
      if (shunt && !shunt->GetGEShunt()) {
        // The shunt gets its own copy, because ge is shared with the copies of this function.
        shunt->SetGEShunt(std::make_unique<TGEShunt>(*ge));
        return;
      }
  };
}

}  // namespace ky
