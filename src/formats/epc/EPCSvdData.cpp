// The "svd data" section: static var devices, read into switched shunts and written from
// every switched shunt that is not in Bus Shunt mode.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GEDeviceRecords.h"

namespace ky {

// Turns svd records into switched shunts with an attached GE record, and writes such shunts back
// as two-line records. Both directions go by field position, so the writer's layout and the
// reader's indices have to change together. A record is resolved to its bus and regulated bus,
// filtered, and then either updates the shunt with the same ID or adds a new one. The record
// carries a half band instead of voltage limits, which ties reading and writing to the regulated
// bus's scheduled voltage. Records of the extra data file are parsed at once but attached later,
// through a returned function.
TBus* FindEPCBusByNameAndKV(TPowerSystem& ps, std::string_view name, double kv);

namespace {

void ReadSvdRecord(TEPCReadContext& c, const TEPCRecord& r) {
  // A "!" or -1 in the number field sends the lookup to name and kV. A blank number becomes 0,
  // which is still looked up as a number.
  const bool byName = r[0] == "!" || c.Int(r, 0, 0) == -1;
  std::string name = c.Text(r, 1, 255);
  if (!name.empty() && name[0] == '!') name.clear();
  const double kv = c.Real(r, 2, -1);
  TBus* bus = byName ? FindEPCBusByNameAndKV(c.Case, name, kv) : c.Case.GetBusByNumber(c.Int(r, 0, 0));
  if (!bus) return;
  const std::string id = c.Text(r, 3, 2);
  const std::string longID = c.Text(r, 4, 8);
  std::int32_t statusRead = c.Int(r, 6, 1);
  const std::int32_t typeRead = c.Int(r, 7, 0);
  const std::int32_t regNumber = c.Int(r, 8, 0);
  const std::int32_t area = c.NonNegativeInt(r, 11, 0);
  const std::int32_t zone = c.NonNegativeInt(r, 12, 0);
  const double g = c.Real(r, 13, 0);
  const double b = c.Real(r, 14, 0);
  const double minC = c.Real(r, 15, 0);
  const double maxC = c.Real(r, 16, 0);
  const double vband = c.Real(r, 17, 0);
  const double bmin = c.Real(r, 18, 0);
  const double bmax = c.Real(r, 19, 0);
  const std::string dateIn = c.Text(r, 20, 8);
  const std::string dateOut = c.Text(r, 21, 8);
  const std::int32_t project = c.Int(r, 22, 0);
  const std::int32_t normal = c.Int(r, 23, 0);
  std::array<std::pair<std::int32_t, double>, 4> owners{};
  std::vector<std::int32_t> ownerList;
  // Owner pairs fill fields 24 to 31 (k = 3 reads 30 and 31), which is why the blocks start at
  // field 32. The list for the filter leaves out zero and negative numbers.
  for (std::size_t k = 0; k < 4; ++k) {
    owners[k] = {c.Int(r, 24 + 2 * static_cast<int>(k), 0), c.Real(r, 25 + 2 * static_cast<int>(k), 0)};
    if (owners[k].first > 0) ownerList.push_back(owners[k].first);
  }
  // A number below 1 means that the shunt regulates its own bus. A positive number that is not in
  // the case drops the record.
  TBus* regulated = regNumber < 1 ? bus : c.Case.GetBusByNumber(regNumber);
  if (!regulated) return;
  std::vector<TSwitchedShuntBlock> blocks;
  int dropped = 0;
  // Pairs of step count and Mvar per step run to the end of the record; a last count without its
  // size is ignored. Pairs with a zero are skipped before the limit is tested, so padding uses up
  // no block.
  for (int i = 32; i + 1 < r.Count(); i += 2) {
    const auto steps = static_cast<std::int16_t>(c.Int(r, i, 0));
    const double mvar = c.Real(r, i + 1, 0);
    if (steps == 0 || mvar == 0) continue;
    if (static_cast<int>(blocks.size()) == KySSMaxBlocks) {
      ++dropped;
      continue;
    }
    blocks.push_back({steps, static_cast<float>(mvar)});
  }
  // The filter comes before the log line and before any change to the case, so a record that is
  // filtered out leaves no trace, not even a message about dropped blocks.
  if (c.Options.FilterOn && !c.MeetsListFilter(area, zone, ownerList)) return;
  if (dropped > 0)
    c.LogRed(UTF8ToWide("Switched shunt at bus " + std::to_string(bus->GetBusNum()) + " with the ID of \"" + id +
                        "\": " + std::to_string(dropped) + " block(s) beyond the first " +
                        std::to_string(KySSMaxBlocks) + " dropped (line " + std::to_string(r.Line) + ")."));
  // Folds the type into the control modes: negative becomes 0, and 3 and above become 1. The raw
  // type is still needed below, where it sets the two flags that tell 1, 3 and 4 apart.
  const std::int32_t typeUsed = typeRead > 2 ? 1 : std::max(typeRead, 0);
  const TGEBus* geReg = regulated->GetGEBus();
  const double scheduled = geReg ? geReg->VSched : regulated->GetVoltPU();
  // The half band goes on both sides of the scheduled voltage: 1.02 with a band of 0.01 gives
  // limits of 1.03 and 1.01.
  const auto vHigh = static_cast<float>(scheduled + vband);
  const auto vLow = static_cast<float>(scheduled - vband);
  // A shunt whose regulated bus is disconnected or out of service is read as open. This has to
  // precede CheckEPCStatus, which works on the changed value.
  if (regulated->GetBusType() == KyBusTypeDisconnected || regulated->GetBusStatus() == 0) statusRead = 0;
  bool flagged = false;
  const std::u16string lead = TEPCReadContext::Text("KYS_Log_ShuntTag:1") + UTF8ToWide(std::to_string(bus->GetBusNum())) +
                              TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:4") +
                              UTF8ToWide(id);
  const auto status = static_cast<std::uint8_t>(CheckEPCStatus(c, lead, statusRead, true, flagged));
  const auto mode = static_cast<std::uint8_t>(typeUsed);
  // The ID decides between update and creation. Outside append mode a match is logged as a
  // duplicate and the later record wins; in append mode it is the expected way to change a shunt.
  TSwitchedSHunt* shunt = bus->FindSwitchedShunt(id);
  const bool created = shunt == nullptr;
  if (shunt) {
    if (!c.Options.Append)
      c.LogRed(UTF8ToWide("Multiple switched shunts found at bus " + std::to_string(bus->GetBusNum()) +
                          " with the same ID of \"" + id +
                          "\". The last switched shunt found in the file will overwrite all previous ones."));
    shunt->SetRegBus(regulated);
    shunt->SetStatus(status);
    shunt->SetControlMode(mode, true);
    shunt->SetVHigh(vHigh);
    shunt->SetVLow(vLow);
    shunt->SetNominalMvar(static_cast<float>(b));
    shunt->SetBlocks(blocks);
    shunt->SortBlocks();
    shunt->SetRegulates(0);
    shunt->SetNominalMW(static_cast<float>(g));
    shunt->SetContinuousRange(static_cast<float>(minC), static_cast<float>(maxC));
  } else {
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    shunt = new TSwitchedSHunt(bus, regulated, status, mode, 0, vHigh, vLow, static_cast<float>(b), mvar, steps, false,
                               id, 0, static_cast<float>(g), static_cast<float>(minC), static_cast<float>(maxC));
    // The constructor gets empty block arrays; the blocks go in through the same two calls as in
    // an update, so both paths end with a sorted list.
    shunt->SetBlocks(blocks);
    shunt->SortBlocks();
    TSwitchedShuntList(*bus).AddShunt(shunt);
  }
  shunt->SetDesiredValue(0, static_cast<float>(scheduled));
  // Taken from the raw type because the mode no longer tells these cases apart. Type 3 sets the
  // full capacity switch, type 1 the continuous element, and type 4 neither; SvdType reads the
  // flags back in that sense.
  shunt->SetUseContinuousElement(typeRead == 1 || typeRead == 2);
  shunt->SetFullCapacitySwitch(typeRead == 3);
  shunt->SetAreaNum(area);
  shunt->SetZoneNum(zone);
  TGESwitchedShunt& ge = shunt->EnsureGESwitchedShunt();
  ge.OriginalMode = typeUsed;
  ge.TotalSusceptanceMin = static_cast<float>(bmin);
  ge.TotalSusceptanceMax = static_cast<float>(bmax);
  ge.NormalStatus = static_cast<std::uint8_t>(normal & 0xFF);
  ge.LongID.Set(longID);
  SetEPCDates(ge, dateIn, dateOut);
  ge.ProjectID = project;
  ge.FlaggedForDelete = flagged;
  // The status is set just for appended data, where it separates shunts the file added from those
  // it changed.
  if (c.Options.Append) ge.ModificationStatus = created ? KyGECreated : KyGEModified;
  for (const auto& [number, fraction] : owners)
    if (number != 0) ge.AddExtraOwner(number, static_cast<float>(fraction));
}

}  // namespace

void ReadEPCSvdData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 5, true, [&c](const TEPCRecord& r) { ReadSvdRecord(c, r); });
}

namespace {

// Reverses the folding done on reading. A discrete shunt gives 3 with the full capacity switch,
// else 1 with the continuous element, else 4; the full capacity switch wins if both are set. Modes
// without a case of their own go out as their number.
int SvdType(const TSwitchedSHunt& shunt) {
  switch (shunt.GetControlMode()) {
    case KySSModeDiscrete:
      if (shunt.GetFullCapacitySwitch()) return 3;
      return shunt.GetUseContinuousElement() ? 1 : 4;
    case KySSModeBusShunt: return 0;
    default: return shunt.GetControlMode();
  }
}

}  // namespace

// Writes two lines per shunt. The colon after the long ID counts as field 5, which puts the status
// at field 6, where ReadSvdRecord looks for it.
void WriteEPCSvdRecords(TEPCWriteContext& c, const std::vector<TSwitchedSHunt*>& shunts) {
  c.Line("svd data  [" + EPCI(static_cast<std::int64_t>(shunts.size()), 3) +
         "]             id   long_id_    st ty --no---     reg_name       ar zone      g      b  min_c  max_c  vband   "
         "bmin   bmax  date_in date_out pid N own part1 own part2 own part3 own part4");
  const std::string blankName(static_cast<std::size_t>(c.NameWidth()), ' ');
  for (const TSwitchedSHunt* shunt : shunts) {
    const TBus* bus = shunt->GetBus();
    if (!bus) continue;
    const TGESwitchedShunt* ge = shunt->GetGESwitchedShunt();
    const TBus* reg = shunt->GetRegBus();
    std::string line = EPCI(bus->GetBusNum(), 8) + " " + c.QuotedName(bus->GetName()) + " " +
                       EPCF(bus->GetNomVolt(), 6, 2) + " \"" + EPCFit(EPCStripQuotes(shunt->GetID()), 2) + "\" \"" +
                       (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\" : " + EPCI(shunt->GetStatusByte(), 2) +
                       " " + EPCI(SvdType(*shunt), 2) + " ";
    // Without a regulated bus the entry is -1 with a blank name, which the reader takes as the
    // shunt's own bus. The placeholder still fills three fields.
    line += reg ? EPCI(reg->GetBusNum(), 8) + " " + c.QuotedName(reg->GetName()) + " " + EPCF(reg->GetNomVolt(), 6, 2)
                : EPCI(-1, 8) + " \"" + blankName + "\" " + EPCF(0, 6, 2);
    // The band is written as half the distance between the limits: 1.03 and 1.01 give 0.01. The
    // centre of the band is lost here, which WriteEPCSvdData reports.
    line += " " + EPCI(shunt->GetAreaNum(), 3) + " " + EPCI(shunt->GetZoneNum(), 4) + " " +
            EPCF(shunt->GetNominalMW(), 6, 4) + " " + EPCF(shunt->GetNominalMvar(), 6, 4) + " " +
            EPCF(shunt->GetContinuousMin(), 6, 4) + " " + EPCF(shunt->GetContinuousMax(), 6, 4) + " " +
            EPCF((static_cast<double>(shunt->GetVHigh()) - shunt->GetVLow()) / 2, 6, 4) + " " +
            EPCF(shunt->GetMinMvar(true), 6, 4) + " " + EPCF(shunt->GetMaxMvar(true), 6, 4) + " " +
            EPCI(ge ? ge->DateInNumber() : 400101, 8) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8) + " " +
            EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->NormalStatus : 1, 1) + " ";
    int pairs = 0;
    // Without extra owners the bus's owner goes out with a fraction of 1, or 0 if the bus has
    // owner 0.
    if (ge && ge->ExtraOwners) {
      for (const TGEOwnerShare& share : *ge->ExtraOwners) {
        line += EPCI(share.OwnerNumber, 3) + " " + EPCF(share.Fraction, 5, 3) + " ";
        ++pairs;
      }
    } else {
      const std::int32_t owner = bus->GetOwnerNum();
      line += EPCI(owner, 3) + " " + EPCF(owner != 0 ? 1.0 : 0.0, 5, 3) + " ";
      pairs = 1;
    }
    // Zero pairs fill up to four owners so that the blocks on the next line begin at field 32; the
    // reader skips owner number 0.
    for (; pairs < 4; ++pairs) line += EPCI(0, 3) + " " + EPCF(0, 5, 3) + " ";
    c.Line(line + "/");
    std::string blocks = "       ";
    // Writes the full number of blocks, with zeros for those the shunt lacks; the reader passes
    // over zero pairs.
    for (int k = 0; k < KySSMaxBlocks; ++k) {
      const bool has = k < shunt->GetBlockCount();
      blocks += EPCI(has ? shunt->GetBlock(k).Steps : 0, 2) + " " +
                EPCF(has ? shunt->GetBlock(k).MvarPerStep : 0.0, 6, 3) + " ";
    }
    c.Line(blocks);
  }
}

void WriteEPCSvdData(TEPCWriteContext& c) {
  std::vector<TSwitchedSHunt*> shunts;
  for (TBus* bus : c.Case.Buses())
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt && shunt->GetControlMode() != KySSModeBusShunt && EPCWriteKeeps(c, *shunt, bus))
        shunts.push_back(shunt);
  WriteEPCSvdRecords(c, shunts);
  // A record holds a half band, which the reader puts around the regulated bus's scheduled
  // voltage: a band centred elsewhere comes back moved.
  std::size_t moved = 0;
  for (const TSwitchedSHunt* shunt : shunts) {
    // A missing regulated bus falls back to the shunt's own bus, as it will when the record is
    // read.
    const TBus* reg = shunt->GetRegBus() ? shunt->GetRegBus() : shunt->GetBus();
    const double half = (static_cast<double>(shunt->GetVHigh()) - shunt->GetVLow()) / 2;
    const double scheduled = static_cast<float>(EPCScheduledVoltage(c, *reg));
    // Repeats the reader's arithmetic, a sum in double cast to float, so that rounding alone does
    // not count as a move. Limits of 0.98 and 1.04 around 1.00 have a half band of 0.03, come back
    // as 0.97 and 1.03, and are counted.
    if (static_cast<float>(scheduled + half) != shunt->GetVHigh() ||
        static_cast<float>(scheduled - half) != shunt->GetVLow())
      ++moved;
  }
  EPCCountedLine(c, moved, "the voltage bands of ", " switched shunt were", " switched shunts were",
                 " written as half bands, which are read around the regulated bus's scheduled voltage (the format "
                 "holds no band of its own)");
}

// ---- The extra EPC data file ----

std::function<void()> ReadExtraEPCSvdRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t /*revision*/) {
  // The bus is looked up first but tested after the last field, so that a record for an unknown
  // bus is still consumed in full. Such a record returns an empty function, which the caller must
  // not call.
  TBus* bus = ps.GetBusByNumber(f.Int(0));
  auto ge = std::make_shared<TGESwitchedShunt>();
  ge->OriginalMode = f.Int(0);
  f.Dates(*ge);
  ge->ProjectID = f.Int(0);
  ge->LongID.Set(f.Quoted().substr(0, 8));
  ge->NormalStatus = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  f.Skip(1);
  ge->TotalSusceptanceMin = static_cast<float>(f.Real(1));
  ge->TotalSusceptanceMax = static_cast<float>(f.Real(1));
  f.Owners(*ge, 4);
  if (!bus) return {};
  // The first fixed, discrete or continuous shunt without a record once the file has read.
  return [bus, ge] {
    // Each call fills one shunt and stops. Two records for one bus therefore land on its first and
    // second eligible shunts, in the order in which the functions run.
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt && shunt->GetControlMode() < KySSModeBusShunt && !shunt->GetGESwitchedShunt()) {
        shunt->SetGESwitchedShunt(std::make_unique<TGESwitchedShunt>(*ge));
        return;
      }
  };
}

}  // namespace ky
