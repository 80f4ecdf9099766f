// The multi-section line's record in the native case file: the element part (from version
// 137), the name (from 12), the end-bus numbers (the to bus negated when the line is metered
// at its to end), the circuit, the dummy-bus count and for each section its circuit with the
// dummy bus after it, the mixed-status rule (from 147); then the labels. The count is one
// byte: a line is written only with at most 255 dummy buses.
#include <limits>
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// A circuit of at most two characters: the length byte and two bytes.
void PutCircuit(TElementRecordWriter& w, const std::string& circuit) {
  w.PutFixedText(Utf8ToWindows1252(circuit).substr(0, 2), 2);
}

}  // namespace

std::unique_ptr<TMSLine> TMSLine::CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                   int version, std::int32_t& toBusNumber,
                                                   std::int32_t& fromBusNumber,
                                                   std::string* errorText) {
  auto line = std::make_unique<TMSLine>(ownerCase, nullptr, "", "");
  if (!line->ReadRecord(stream, version, toBusNumber, fromBusNumber, errorText)) return nullptr;
  return line;
}

bool TMSLine::ReadRecord(TKyStream& stream, int version, std::int32_t& toBusNumber,
                         std::int32_t& fromBusNumber, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Multi-section line record");
  if (version >= KyMSLineVersionElement && !ReadBaseRecord(stream, version, errorText)) return false;
  std::string name;
  if (version >= KyMSLineVersionName && !in.GetShortString(name, 12, "name")) return false;
  std::int32_t from = 0;
  std::int32_t to = 0;
  std::string circuit;
  std::uint8_t count = 0;
  if (!in.Get(from, "from-bus number") || !in.Get(to, "to-bus number") ||
      !in.GetShortString(circuit, 2, "circuit") || !in.Get(count, "dummy-bus count"))
    return false;
  // A negative to-bus number marks the line metered at its to end; the one negative number
  // without a positive counterpart names no bus.
  if (to == std::numeric_limits<std::int32_t>::min())
    return in.Fail("the to-bus number " + std::to_string(to) + " names no bus");
  in.SetSubject("Multi-section line record from bus " + std::to_string(from) + " to bus " +
                std::to_string(to < 0 ? -to : to));
  if (!in.Room(count, 7, "sections")) return false;
  std::vector<std::string> circuits;
  std::vector<TBus*> buses;
  for (int i = 0; i < count; ++i) {
    std::string sectionCircuit;
    std::int32_t number = 0;
    if (!in.GetShortString(sectionCircuit, 2, "section circuit") ||
        !in.Get(number, "dummy-bus number"))
      return false;
    circuits.push_back(std::move(sectionCircuit));
    buses.push_back(case_ && number != 0 ? case_->GetBusByNumber(number) : nullptr);
  }
  std::string last;
  if (!in.GetShortString(last, 2, "section circuit")) return false;
  circuits.push_back(std::move(last));
  bool forbid = true;
  if (version >= KyMSLineVersionMixedStatus) {
    std::uint8_t flag = 1;
    if (!in.Get(flag, "mixed-status flag")) return false;
    forbid = flag != 0;
  }
  name_ = name;
  circuit_ = circuit;
  sectionCircuits_ = std::move(circuits);
  dummyBuses_ = std::move(buses);
  sections_.clear();
  forbidMixed_ = forbid;
  meteredAtFrom_ = to >= 0;
  fromBusNumber = from;
  toBusNumber = to < 0 ? -to : to;
  return true;
}

bool TMSLine::ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                           TMSLine** kept, std::string* errorText) {
  if (kept) *kept = nullptr;
  std::int32_t to = 0;
  std::int32_t from = 0;
  std::unique_ptr<TMSLine> line = CreateFromStream(stream, &ownerCase, version, to, from, errorText);
  if (!line) return false;
  TLabelTrailer labels(stream, version);
  {
    TMSLine scratch(nullptr, nullptr, "", "");
    if (!labels.Check(scratch, errorText)) return false;
  }
  TBus* fromBus = ownerCase.GetBusByNumber(from);
  TBus* toBus = ownerCase.GetBusByNumber(to);
  if (!fromBus || !toBus) {
    if (errorText)
      *errorText = "Multi-section line from bus " + std::to_string(from) + " to bus " +
                   std::to_string(to) + " names a bus the case does not have; it is left out";
    return true;
  }
  line->SetFromBus(fromBus);
  line->SetToBus(toBus);
  line->LinkSections();
  TMSLine* added = ownerCase.AddMSLine(std::move(line));
  labels.ApplyTo(*added, &ownerCase, errorText);
  if (kept) *kept = added;
  return true;
}

bool TMSLine::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Multi-section line record of " + whoAmI(1, 0);
  if (GetDummyBusCount() > KyMSLineMaxDummyBuses) {
    if (errorText) *errorText = subject + ": more than 255 dummy buses";
    return false;
  }
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, subject);
  if (version >= KyMSLineVersionElement && !TPSElement::SaveToStream(buffer, version, errorText))
    return false;
  if (version >= KyMSLineVersionName) w.PutFixedText(Utf8ToWindows1252(name_).substr(0, 12), 12);
  const std::int32_t to = toBus_ ? toBus_->GetBusNum() : 0;
  w.Put(static_cast<std::int32_t>(fromBus_ ? fromBus_->GetBusNum() : 0));
  w.Put(static_cast<std::int32_t>(meteredAtFrom_ ? to : -to));
  PutCircuit(w, circuit_);
  w.PutByte(static_cast<unsigned>(GetDummyBusCount()));
  for (int i = 1; i <= GetDummyBusCount(); ++i) {
    PutCircuit(w, GetSectionCircuit(i));
    const TBus* bus = GetBus(i);
    w.Put(static_cast<std::int32_t>(bus ? bus->GetBusNum() : 0));
  }
  PutCircuit(w, GetSectionCircuit(GetSectionCount()));
  if (version >= KyMSLineVersionMixedStatus) w.PutByte(forbidMixed_ ? 1U : 0U);
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

}  // namespace ky
