// The DC line's record in the native case file: the element part (from version 137), the
// name, the control data, both converters, the OPF block, the tap bases, the GE bus names
// and the solved firing angles by version, then the labels.
//
// The GE EPC records of the line (flagged in the OPF flag bytes from version 123) follow
// the OPF block's values in their order.
#include <algorithm>
#include <memory>
#include <type_traits>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Bus.h"
#include "network/buses/GenBid.h"
#include "network/dc/DCLine.h"
#include "network/ge/GEDCRecords.h"
#include "objects/KyLabels.h"

namespace ky {

namespace {

// Flag byte 1 (bits numbered from 1 for the least significant).
constexpr unsigned kBitLPControl = 1;
constexpr unsigned kBitMarginalLosses = 2;
constexpr unsigned kBitSetpointAtRectifier = 3;
// The writer always sets this bit. Where it is clear, two bid chains follow the OPF values and
// must be read past.
constexpr unsigned kBitNoBids = 4;
constexpr unsigned kBitIsOPFControl = 5;
// Flag byte 1, bits 6-8: the rectifier's and inverter's GE DC bus records and the
// rectifier's GE converter record follow; flag byte 2, bits 1-2: the inverter's GE converter
// record and the GE DC line record.
constexpr unsigned kBitGERectifierBus = 6;
constexpr unsigned kBitGEInverterBus = 7;
constexpr unsigned kBitGERectifierConverter = 8;
constexpr unsigned kBitGEInverterConverter = 1;
constexpr unsigned kBitGELine = 2;

// From this version the solved firing (alpha) and extinction (gamma) angles follow the GE
// bus names, in radians.
constexpr int kVersionAngles = 232;

// Bits count from 1, so bit must not be 0: bit 3 is tested by shifting right by 2.
bool DCLineRecordBit(unsigned value, unsigned bit) { return ((value >> (bit - 1)) & 1U) != 0; }
// The inverse of the test above: bit 5 gives 16, and a flag that is off gives 0, so the results
// can be joined with |.
unsigned BitValue(unsigned bit, bool on) { return on ? 1U << (bit - 1) : 0U; }

std::string Subject(const TDCLine& line) { return "DC line record of " + line.whoAmI(1, 0); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Writing

bool TDCLine::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // All parts go to a memory buffer first, so a failure in any of them returns before anything
  // reaches the caller's stream. The element part, the record and the labels must keep this order,
  // because reading takes them in the same one.
  TKyMemoryStream buffer;
  if (version >= KyDCLineVersionElement && !TPSElement::SaveToStream(buffer, version, errorText))
    return false;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, Subject(*this));
}

// The order and width of every value here are the file format. ReadRecord takes them in the same
// sequence, so a change on one side needs the same change on the other, behind a version test.
bool TDCLine::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText, Subject(*this));
  if (version >= KyDCLineVersionName) {
    if (!w.PutText16(name_)) return w.Fail("the name is too long");
  } else if (version >= KyDCLineVersionNameBytes) {
    // These versions keep four bytes where the name belongs; they are written as zeros.
    w.Put(std::int32_t{0});
  }
  // The step through unsigned char stops a sign extension where char is signed: the code 0xE9 is
  // stored as 0x00E9, not 0xFFE9.
  w.Put(static_cast<std::uint16_t>(static_cast<unsigned char>(circuitID_)));
  w.PutByte(mode_);
  w.Put(static_cast<float>(GetResistance()));
  // The sign carries the end at which the setpoint is held, and SetSignedSetpoint takes it apart
  // again on reading.
  w.Put(static_cast<float>(GetSignedSetpoint()));
  w.Put(scheduledVoltage_);
  w.Put(modeSwitchVoltage_);
  w.Put(compoundingResistance_);
  w.Put(margin_);
  w.PutByte(static_cast<unsigned char>(meteredEnd_));
  w.Put(minCompoundedVoltage_);
  w.PutByte(IsClosed() ? 1 : 0);
  for (int end : {KyDCRectifier, KyDCInverter}) {
    const TEnd& e = ends_[static_cast<std::size_t>(end)];
    const TBus* bus = end == KyDCRectifier ? rectifier_ : inverter_;
    // Terminals are stored as bus numbers, with 0 for a missing one. ReadIntoCase turns them back
    // into buses.
    w.Put(static_cast<std::int32_t>(bus ? bus->GetBusNum() : 0));
    w.Put(e.Bridges);
    // The list fixes the file order, in which each maximum comes before its minimum. The loop
    // variable is a float, so each value is written as one.
    for (float value : {e.AngleMax, e.AngleMin, e.Rc, e.Xc, e.BaseAC, e.Ratio, e.Tap, e.TapMax,
                        e.TapMin, e.Step})
      w.Put(value);
    w.Put(e.MeasuringBusNumber);
    w.Put(e.WindingFrom);
    w.Put(e.WindingTo);
    w.Put(e.WindingCircuit);
  }
  if (version >= KyDCLineVersionSpareWord) w.Put(std::int16_t{0});
  if (version >= KyDCLineVersionSpareTexts) {
    // Twelve zero bytes: the reader takes the first two values as 16-bit texts, which are empty
    // here, and the other two as numbers.
    w.Put(std::int16_t{0});
    w.Put(std::int16_t{0});
    w.Put(std::int32_t{0});
    w.Put(std::int32_t{0});
  }
  if (version >= KyDCLineVersionOPF) {
    // The no-bids bit is set unconditionally because this writer never puts bid chains into the
    // record.
    unsigned flags = BitValue(kBitLPControl, lpControl_) |
                     BitValue(kBitMarginalLosses, includeMarginalLosses_) |
                     BitValue(kBitSetpointAtRectifier, setpointAtRectifier_) |
                     BitValue(kBitNoBids, true);
    if (version >= KyDCLineVersionIsOPFControl) flags |= BitValue(kBitIsOPFControl, isOPFControl_);
    const bool withGE = version >= KyDCLineVersionGERecords;
    if (withGE)
      flags |= BitValue(kBitGERectifierBus, geBuses_[0] != nullptr) | BitValue(kBitGEInverterBus, geBuses_[1] != nullptr) |
               BitValue(kBitGERectifierConverter, geConverters_[0] != nullptr);
    // From the GE version on, a second flag byte always follows this one, even when the line has
    // no GE records. The reader expects it by version, not by content.
    w.PutByte(flags);
    if (withGE)
      w.PutByte(BitValue(kBitGEInverterConverter, geConverters_[1] != nullptr) | BitValue(kBitGELine, geLine_ != nullptr));
    w.Put(minSetpoint_);
    w.Put(maxSetpoint_);
    w.Put(transmissionCharge_);
    if (withGE) {
      std::string reason;
      // The records are written in the order the reader expects, rectifier before inverter within
      // each kind. The chain stops at the first failure, and reason then belongs to that record.
      const bool ok = (!geBuses_[0] || geBuses_[0]->Write(w, version, &reason)) &&
                      (!geBuses_[1] || geBuses_[1]->Write(w, version, &reason)) &&
                      (!geConverters_[0] || geConverters_[0]->Write(w, version, &reason)) &&
                      (!geConverters_[1] || geConverters_[1]->Write(w, version, &reason)) &&
                      (!geLine_ || geLine_->Write(w, version, &reason));
      if (!ok) return w.Fail(reason.empty() ? "a GE record could not be written" : reason);
    }
  }
  if (version >= KyDCLineVersionTapBases)
    for (const TEnd& e : ends_) {
      // These values of both ends stand together after the OPF block, not beside the converter
      // data they belong to.
      w.Put(e.TapBase);
      w.Put(e.Factors[0]);
      w.Put(e.Factors[1]);
    }
  if (version >= KyDCLineVersionGEBusNames)
    for (const TEnd& e : ends_)
      if (!WriteStringToStream(e.GEBusName, out, errorText)) return false;
  if (version >= kVersionAngles) {
    w.Put(alpha_);
    w.Put(gamma_);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Reading

std::unique_ptr<TDCLine> TDCLine::CreateFromStream(TKyStream& stream, int version,
                                                   std::int32_t& rectifierNumber,
                                                   std::int32_t& inverterNumber,
                                                   std::string* errorText) {
  // The line starts without terminals, since the record holds only bus numbers. The caller gets
  // the numbers, must read the labels that come next in the stream, and attaches the buses itself.
  // On a failure the unfinished line is freed and null returned.
  auto line = std::make_unique<TDCLine>(nullptr, '1', nullptr);
  // Set to 0 first, so the caller has defined numbers even when reading fails early.
  rectifierNumber = 0;
  inverterNumber = 0;
  if (version >= KyDCLineVersionElement && !line->ReadBaseRecord(stream, version, errorText))
    return nullptr;
  if (!line->ReadRecord(stream, version, rectifierNumber, inverterNumber, errorText))
    return nullptr;
  return line;
}

bool TDCLine::ReadRecord(TKyStream& stream, int version, std::int32_t& rectifierNumber,
                         std::int32_t& inverterNumber, std::string* errorText) {
  // Errors are reported under this general subject until the bus numbers and the circuit are
  // known, and then SetSubject names the line.
  TElementRecordReader in(stream, errorText, "DC line record");
  // A record of an older version has no name; those of 205 to 212 hold four bytes instead
  // that carry none.
  name_.clear();
  if (version >= KyDCLineVersionName) {
    if (!in.GetText16(name_, "name")) return false;
  } else if (version >= KyDCLineVersionNameBytes && !in.Skip(4, "name bytes")) {
    return false;
  }
  std::uint16_t id = 0;
  if (!in.Get(id, "circuit ID")) return false;
  // Codes 0 to 20 are not usable as a circuit ID and become '1'. Others keep their low byte: 65
  // gives 'A'.
  circuitID_ = id <= 20 ? '1' : static_cast<char>(id & 0xFF);
  float r = 0;
  float setpoint = 0;
  if (!in.Get(mode_, "control mode") || !in.Get(r, "resistance") ||
      !in.Get(setpoint, "setpoint") || !in.Get(scheduledVoltage_, "scheduled voltage") ||
      !in.Get(modeSwitchVoltage_, "mode switch voltage") ||
      !in.Get(compoundingResistance_, "compounding resistance") || !in.Get(margin_, "margin"))
    return false;
  SetResistance(r);
  SetSignedSetpoint(setpoint);
  // The operating point multiplies orders by 1 - margin. A stored 1.2 would make that factor -0.2,
  // so the value is held between 0 and 1.
  margin_ = std::clamp(margin_, 0.0F, 1.0F);
  std::uint8_t meter = 0;
  std::uint8_t status = 0;
  if (!in.Get(meter, "metered end") || !in.Get(minCompoundedVoltage_, "minimum voltage") ||
      !in.Get(status, "status"))
    return false;
  meteredEnd_ = static_cast<char>(meter);
  SetStatus(status);
  // The converters come in the written order, rectifier first. Their bus numbers go to the
  // caller's variables, and the other values directly into the end, except the ratio, which passes
  // through SetRatio.
  for (int end : {KyDCRectifier, KyDCInverter}) {
    TEnd& e = ends_[static_cast<std::size_t>(end)];
    std::int32_t& number = end == KyDCRectifier ? rectifierNumber : inverterNumber;
    const char* what = end == KyDCRectifier ? "rectifier data" : "inverter data";
    float ratio = 1;
    if (!in.Get(number, what) || !in.Get(e.Bridges, what) || !in.Get(e.AngleMax, what) ||
        !in.Get(e.AngleMin, what) || !in.Get(e.Rc, what) || !in.Get(e.Xc, what) ||
        !in.Get(e.BaseAC, what) || !in.Get(ratio, what) || !in.Get(e.Tap, what) ||
        !in.Get(e.TapMax, what) || !in.Get(e.TapMin, what) || !in.Get(e.Step, what) ||
        !in.Get(e.MeasuringBusNumber, what) || !in.Get(e.WindingFrom, what) ||
        !in.Get(e.WindingTo, what) || !in.Get(e.WindingCircuit, what))
      return false;
    SetRatio(end, ratio);
  }
  in.SetSubject("DC line record " + std::to_string(rectifierNumber) + " - " +
                std::to_string(inverterNumber) + " circuit " + std::string(1, circuitID_));
  if (version >= KyDCLineVersionSpareWord && !in.Skip(2, "spare word")) return false;
  if (version >= KyDCLineVersionSpareTexts) {
    // The contents are dropped, but the texts can have any length in a file, so they are read as
    // texts and not skipped by a fixed count.
    std::string ignored;
    std::int32_t spare = 0;
    if (!in.GetText16(ignored, "spare texts") || !in.GetText16(ignored, "spare texts") ||
        !in.Get(spare, "spare numbers") || !in.Get(spare, "spare numbers"))
      return false;
  }
  if (version >= KyDCLineVersionOPF) {
    std::uint8_t flags = 0;
    // Stays 0 where the version has no second byte, so no record counts as flagged by it.
    std::uint8_t flags2 = 0;
    if (!in.Get(flags, "OPF flags")) return false;
    if (version >= KyDCLineVersionGERecords && !in.Get(flags2, "GE flags")) return false;
    lpControl_ = DCLineRecordBit(flags, kBitLPControl);
    includeMarginalLosses_ = DCLineRecordBit(flags, kBitMarginalLosses);
    // The flag states the end even where the signed setpoint cannot (current mode).
    setpointAtRectifier_ = DCLineRecordBit(flags, kBitSetpointAtRectifier);
    if (version >= KyDCLineVersionIsOPFControl) isOPFControl_ = DCLineRecordBit(flags, kBitIsOPFControl);
    if (!in.Get(minSetpoint_, "minimum setpoint") || !in.Get(maxSetpoint_, "maximum setpoint") ||
        !in.Get(transmissionCharge_, "transmission charge"))
      return false;
    if (!DCLineRecordBit(flags, kBitNoBids))
      for (int k = 0; k < 2; ++k) {
        // The bids are read only to move the stream past them; the line does not keep them.
        TGenBid* bids = nullptr;
        const bool read = TGenBid::ReadChain(stream, this, bids, version, errorText);
        // Also runs after a failed read, so a chain that was partly built is freed before the
        // error is reported. The next link is fetched before its owner is deleted.
        while (bids) {
          TGenBid* next = bids->Next();
          delete bids;
          bids = next;
        }
        if (!read) return in.Fail("its bid records are damaged");
      }
    if (version >= KyDCLineVersionGERecords) {
      // The GE records in their order: rectifier and inverter DC bus, rectifier and inverter
      // converter, DC line.
      auto read = [&](auto& slot, bool flagged) {
        using TRecord = typename std::remove_reference_t<decltype(slot)>::element_type;
        // A record that is not flagged takes no bytes in the file, so its slot is left alone and
        // this counts as success.
        if (!flagged) return true;
        // The record type is taken from the slot, so one helper serves all three kinds. A null
        // result means the read failed and ends the whole record.
        slot = ReadGERecord<TRecord>(in, version);
        return slot != nullptr;
      };
      if (!read(geBuses_[0], DCLineRecordBit(flags, kBitGERectifierBus)) || !read(geBuses_[1], DCLineRecordBit(flags, kBitGEInverterBus)) ||
          !read(geConverters_[0], DCLineRecordBit(flags, kBitGERectifierConverter)) ||
          !read(geConverters_[1], DCLineRecordBit(flags2, kBitGEInverterConverter)) || !read(geLine_, DCLineRecordBit(flags2, kBitGELine)))
        return false;
      // Older files keep the GE bus names in the GE DC bus records only.
      if (version < KyDCLineVersionGEBusNames)
        for (std::size_t k = 0; k < 2; ++k)
          if (geBuses_[k]) ends_[k].GEBusName = geBuses_[k]->Name.Text();
    }
  }
  if (version >= KyDCLineVersionTapBases) {
    for (TEnd& e : ends_)
      if (!in.Get(e.TapBase, "tap bases") || !in.Get(e.Factors[0], "tap bases") ||
          !in.Get(e.Factors[1], "tap bases"))
        return false;
  } else {
    // Older records hold no tap bases. A base and factors of 1 stand in for them.
    for (TEnd& e : ends_) {
      e.TapBase = 1;
      e.Factors = {1.0F, 1.0F};
    }
  }
  if (version >= KyDCLineVersionGEBusNames)
    for (TEnd& e : ends_) {
      std::string reason;
      if (!ReadStringFromStream(stream, e.GEBusName, &reason))
        return in.Fail("a GE bus name is damaged: " + reason);
    }
  // From this version the separately stored names win: they replace those inside the GE DC bus
  // records, so both places agree. In older files the names travel the other way.
  if (version >= KyDCLineVersionGEBusNames)
    for (std::size_t k = 0; k < 2; ++k)
      if (geBuses_[k]) geBuses_[k]->Name.Set(ends_[k].GEBusName);
  if (version >= kVersionAngles &&
      (!in.Get(alpha_, "firing angle") || !in.Get(gamma_, "extinction angle")))
    return false;
  // The record does not hold this number, so it is cleared.
  for (TEnd& e : ends_) e.GEBusNumber = 0;
  createdFlag_ = 1;
  return true;
}

// True means the stream stands after the record, not that a line was added. A dropped line also
// returns true, with added left null and the reason in errorText, so that a caller can go on with
// the next record.
bool TDCLine::ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                           TDCLine** added, std::string* errorText) {
  if (added) *added = nullptr;
  std::int32_t rectifierNumber = 0;
  std::int32_t inverterNumber = 0;
  std::unique_ptr<TDCLine> line =
      CreateFromStream(stream, version, rectifierNumber, inverterNumber, errorText);
  // The labels are read before the buses are checked: they follow in the stream either way and
  // must be consumed even for a line that is then dropped.
  if (!line || !line->ReadLabels(stream, version, &ownerCase, errorText)) return false;
  TBus* rectifier = ownerCase.GetBusByNumber(rectifierNumber);
  TBus* inverter = ownerCase.GetBusByNumber(inverterNumber);
  std::string dropped;
  if (!rectifier || !inverter)
    dropped = "DC line from bus " + std::to_string(rectifierNumber) + " to bus " +
              std::to_string(inverterNumber) + " has at least one bus that does not exist";
  else if (ownerCase.DCLineCount() >= KyMaxDCLines)
    dropped = "DC line from bus " + std::to_string(rectifierNumber) + " to bus " +
              std::to_string(inverterNumber) + " is not added: the case holds " +
              std::to_string(KyMaxDCLines) + " DC lines";
  // A missing terminal or a full case drops the line. It is still owned here, so it is freed on
  // return, and its labels have to be removed while it exists.
  if (!dropped.empty()) {
    // The labels read with it leave the case again.
    if (TKyLabelObjectManager* labels = ownerCase.LabelManager()) labels->RemoveLabels(line.get());
    if (errorText) *errorText = dropped;
    return true;
  }
  // The terminals are set before the case takes the line, so the case never holds it without them.
  line->SetTerminals(rectifier, inverter);
  // From here the case has the line and nothing in this method may delete it; raw is only used to
  // finish the setup.
  TDCLine* raw = line.release();
  ownerCase.AddDCLine(raw, true);
  // The record names measuring buses and transformers by number only, so these are looked up once
  // the line is part of the case and has its terminals.
  ownerCase.ResolveDCLineMeasuringBuses(*raw);
  ownerCase.ResolveDCLineTransformers(*raw);
  if (added) *added = raw;
  return true;
}

}  // namespace ky
