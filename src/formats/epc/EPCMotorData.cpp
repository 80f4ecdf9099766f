// The "motor data" section (also "induction motor data"): GE motors at their buses.
#include <memory>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/ge/GEMotor.h"

namespace ky {

namespace {

// Finds the motor by its ID at the record's bus, or adds one, and overwrites its fields, so a
// second record with the same bus and ID replaces the first. A record whose bus does not exist, or
// whose area, zone and owner fail the filter, is dropped without a message. A malformed number
// throws out of c.Int or c.Real and ends the whole read in ReadEPCFile.
void ReadMotorRecord(TEPCReadContext& c, const TEPCRecord& r) {
  // The records this program writes hold a ":" after the long identifier and give the type
  // before the flag; the values after it stand one place further on.
  const bool written = r.Has(5) && r[5] == ":";
  // With the ":" at token 5 the status is token 6, the owner 9, the type 10, the flag 11 and the
  // base 12; without it they are tokens 5, 8, 10, 9 and 11. The type stands at 10 both ways, so
  // typeAt takes no shift.
  const int s = written ? 1 : 0;
  const std::int32_t number = c.Int(r, 0, 0);
  const std::int32_t status = c.Int(r, 5 + s, 1);
  const std::int32_t area = c.Int(r, 6 + s, 0);
  const std::int32_t zone = c.Int(r, 7 + s, 0);
  const std::int32_t owner = c.Int(r, 8 + s, 0);
  const int flagAt = written ? 11 : 9;
  const int typeAt = 10;
  TBus* bus = c.Case.GetBusByNumber(number);
  if (!bus) return;
  if (c.Options.FilterOn && !c.MeetsFilter(area, zone, owner)) return;
  const std::string id = c.Text(r, 3, 2);
  TGEMotor* motor = bus->FindGEMotor(id);
  const bool created = motor == nullptr;
  if (!motor) {
    bus->GEMotorList().push_back(std::make_unique<TGEMotor>(bus, id));
    motor = bus->GEMotorList().back().get();
  }
  motor->Bus = bus;
  motor->ID.Set(id);
  motor->General.LongID.Set(c.Text(r, 4, 8));
  // Kept as a byte, so -4 is stored as 252; the delete test further down therefore uses the signed
  // local status.
  motor->Status = static_cast<std::uint8_t>(status & 0xFF);
  motor->Area = area;
  motor->Zone = zone;
  motor->Owner = owner;
  motor->Flag = static_cast<std::uint8_t>(c.Int(r, flagAt, 0) & 0xFF);
  motor->MotorType.Set(c.Text(r, typeAt, 8));
  motor->Values[TGEMotor::kBase] = static_cast<float>(c.Real(r, 11 + s, 1.0));
  // Entry k comes from token 11 + s + k, so k = 20 takes token 31 + s, the last one before the
  // date at 32 + s. Missing entries become 0, while the base defaults to 1.
  for (std::size_t k = 1; k < motor->Values.size(); ++k)
    motor->Values[k] = static_cast<float>(c.Real(r, 11 + s + static_cast<int>(k), 0));
  motor->General.SetDateIn(c.Text(r, 32 + s, 8));
  motor->General.SetDateOut(c.Text(r, 33 + s, 8));
  motor->General.ProjectID = c.Int(r, 34 + s, 0);
  motor->NormalStatus = static_cast<std::uint8_t>(c.Int(r, 35 + s, 1) & 0xFF);
  motor->General.FlaggedForDelete = status == -4;
  if (c.Options.Append) motor->General.ModificationStatus = created ? KyGECreated : KyGEModified;
}

}  // namespace

void ReadEPCMotorData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 4, false, [&c](const TEPCRecord& r) { ReadMotorRecord(c, r); });
}

void WriteEPCMotorData(TEPCWriteContext& c) {
  // Gathered before anything is written, because the section's header line carries the count.
  std::vector<const TGEMotor*> motors;
  for (TBus* bus : c.Case.Buses()) {
    if (bus->GEMotors().empty() || !EPCWriteKeeps(c, *bus, bus)) continue;
    for (const auto& motor : bus->GEMotors()) {
      // WriteEPCMotorRecords follows the motor's Bus without a null test, so a missing link is
      // filled in here.
      if (!motor->Bus) motor->Bus = bus;
      motors.push_back(motor.get());
    }
  }
  WriteEPCMotorRecords(c, motors);
}

void WriteEPCMotorRecords(TEPCWriteContext& c, const std::vector<const TGEMotor*>& motors) {
  // The count stands in brackets because EPCKeywordFromTokens stops at "[", which leaves just
  // "motor data" when the line is read back.
  c.Line("motor data  [" + EPCI(static_cast<std::int64_t>(motors.size()), 5) +
         "]           ID   long_id  S -ar zone own flag  --type--");
  for (const TGEMotor* m : motors) {
    const TBus& bus = *m->Bus;
    const auto& v = m->Values;
    // The lone ":" lands at token 5 and tells ReadMotorRecord to use the shifted places. The
    // closing "/" joins the next line to this record.
    std::string first = EPCI(bus.GetBusNum(), 8) + " " + c.QuotedName(bus.GetName()) + " " +
                        EPCF(bus.GetNomVolt(), 6, 2) + " \"" + EPCFit(m->ID.Text(), 2) + "\" \"" +
                        EPCFit(m->General.LongID.Text(), 8) + "\" : " + EPCI(m->Status, 2) + " " + EPCI(m->Area, 4) +
                        " " + EPCI(m->Zone, 4) + " " + EPCI(m->Owner, 4) + " \"" + EPCFit(m->MotorType.Text(), 8) +
                        "\" " + EPCI(m->Flag, 1) + " " + EPCF(v[TGEMotor::kBase], 8, 4) + " " +
                        EPCF(v[TGEMotor::kPElec], 6, 1) + " " + EPCF(v[TGEMotor::kQElec], 6, 1) + " " +
                        EPCF(v[TGEMotor::kPowerFactor], 6, 4) + " " + EPCF(v[TGEMotor::kSyncX], 8, 4) + " /";
    c.Line(first);
    std::string second = EPCF(v[TGEMotor::kTransientT], 10, 5) + " " + EPCF(v[TGEMotor::kTransientX], 8, 4) + " " +
                         EPCF(v[TGEMotor::kSubtransientT], 10, 5) + " " + EPCF(v[TGEMotor::kSubtransientX], 8, 4);
    for (std::size_t k = TGEMotor::kRA; k <= TGEMotor::kShuntB; ++k) second += " " + EPCF(v[k], 8, 4);
    c.Line(second + " /");
    // The reader takes the values by place, so the three lines together must follow the index
    // order of Values. This last line has no "/", which closes the record.
    std::string third;
    for (std::size_t k = TGEMotor::kZppR; k < v.size(); ++k) third += EPCF(v[k], 8, 4) + " ";
    third += EPCI(m->General.DateInNumber(), 8) + " " + EPCI(m->General.DateOutNumber(), 8) + " " +
             EPCI(m->General.ProjectID, 3) + " " + EPCI(m->NormalStatus, 1);
    c.Line(third);
  }
}

// ---- The extra EPC data file ----

std::function<void()> ReadExtraEPCMotorRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t /*revision*/) {
  // Fields are taken from f one after another, so the order of these calls is the layout of the
  // record. The bus may be missing; the remaining fields are still read, and the test at the end
  // then returns an empty function.
  TBus* bus = ps.GetBusByNumber(f.Int(0));
  auto motor = std::make_shared<TGEMotor>(bus, "");
  f.Dates(motor->General);
  motor->General.ProjectID = f.Int(0);
  motor->General.LongID.Set(f.Quoted().substr(0, 8));
  motor->ID.Set(f.Circuit());
  motor->Status = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  motor->Area = f.Int(0);
  motor->Zone = f.Int(0);
  motor->Owner = f.Int(0);
  motor->MotorType.Set(f.Quoted().substr(0, 8));
  motor->Flag = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  motor->Values[TGEMotor::kBase] = static_cast<float>(f.Real(1));
  for (std::size_t k = TGEMotor::kPElec; k < motor->Values.size(); ++k) motor->Values[k] = static_cast<float>(f.Real(0));
  motor->NormalStatus = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  if (!bus) return {};
  // The motor joins the bus when the caller runs this function, so the bus must live until then.
  // std::function needs a copyable callable, hence the shared_ptr.
  return [bus, motor] { bus->GEMotorList().push_back(motor->Copy(bus)); };
}

}  // namespace ky
