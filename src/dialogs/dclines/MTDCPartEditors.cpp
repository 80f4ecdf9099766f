#include "dialogs/dclines/MTDCPartEditors.h"

#include <memory>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/dc/MultiTerminalDC.h"

namespace ky {

namespace {

constexpr const char* kLineUnit = "MTDCLineDlg";

std::u16string LineMsg(std::string_view key) { return GetMsgText(kLineUnit, key); }

std::string CircuitKey(const std::string& text) {
  const std::string trimmed = AsciiUpperText(TrimBlank(text));
  return trimmed.substr(0, std::min<std::size_t>(1, trimmed.size()));
}

}  // namespace

void TConverterBases::Enter(const std::string& acBase, const std::string& dcBase, const std::string& ratio) {
  ac_ = ReadEntryNumberDef(acBase, 138);
  dc_ = ReadEntryNumberDef(dcBase, 138);
  ratio_ = ReadEntryNumberDef(ratio, 1);
}

std::string TConverterBases::OnACBase(const std::string& acBase) {
  const double value = ReadEntryNumberDef(acBase, ac_);
  if (value != 0) ac_ = value;
  ratio_ = dc_ / ac_;
  return EntryText(7, 5, ratio_);
}

std::string TConverterBases::OnDCBase(const std::string& dcBase) {
  dc_ = ReadEntryNumberDef(dcBase, dc_);
  ratio_ = ac_ != 0 ? dc_ / ac_ : ratio_;
  return EntryText(7, 5, ratio_);
}

std::string TConverterBases::OnRatio(const std::string& ratio, std::string& ratioText) {
  const double value = ReadEntryNumberDef(ratio, ratio_);
  if (value >= 0.01) ratio_ = value;
  ratioText = EntryText(7, 5, ratio_);
  dc_ = ratio_ * ac_;
  return EntryText(6, 1, dc_);
}

std::string NormalizedConverterType(const std::string& text) {
  const std::string trimmed = TrimBlank(text);
  return trimmed.empty() ? "R" : AsciiUpperText(trimmed);
}

TMTDCLineEntries LoadMTDCLineEntries(const TMTDCLine* line) {
  TMTDCLineEntries e;
  if (!line) return e;
  e.From = std::to_string(line->GetFromBusNumber());
  e.To = std::to_string(line->GetToBusNumber());
  e.Circuit = std::string(1, line->GetCircuit());
  e.R = EntryText(8, 4, line->GetR());
  e.L = EntryText(8, 4, line->GetInductance());
  return e;
}

TMTDCLine* FindMTDCLineEitherWay(const TMultiTerminalDC& record, int from, int to, const std::string& circuit) {
  const std::string key = CircuitKey(circuit);
  for (const auto& line : record.Lines()) {
    const bool ends = (line->GetFromBusNumber() == from && line->GetToBusNumber() == to) ||
                      (line->GetFromBusNumber() == to && line->GetToBusNumber() == from);
    if (ends && (key.empty() || CircuitKey(std::string(1, line->GetCircuit())) == key)) return line.get();
  }
  return nullptr;
}

bool SaveMTDCLineEntries(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCLineEntries& entries,
                         IObjectDialogPort& port) {
  const int from = ReadEntryInteger(entries.From).value_or(0);
  const int to = ReadEntryInteger(entries.To).value_or(0);
  const std::string circuit = TrimBlank(entries.Circuit);
  TMTDCLine* line = circuit.empty() ? nullptr : FindMTDCLineEitherWay(record, from, to, circuit);
  const std::optional<double> r = ReadEntryNumber(entries.R);
  const std::optional<double> l = ReadEntryNumber(entries.L);
  if (!r || !l) {
    port.ShowMessage(InvalidFieldText(kLineUnit, r ? u"DC Inductance" : u"DC Resistance"));
    return false;
  }
  if (!line) {
    if (from == to) {
      port.ShowMessage(LineMsg("KYS_Msg_FromandTobusnumberscannotbethesameError:1"));
      return false;
    }
    if (!record.FindDCBus(from) || !record.FindDCBus(to)) {
      port.ShowMessage(LineMsg("KYS_Msg_AtleastoneDCbusnumbergivendoesnotexistpleaseinsert:1"));
      return false;
    }
    // A new line without a circuit takes the first circuit from '1' on free between the buses.
    char id = circuit.empty() ? '1' : circuit[0];
    while (circuit.empty() && FindMTDCLineEitherWay(record, from, to, std::string(1, id)) && id < '9') ++id;
    if (FindMTDCLineEitherWay(record, from, to, std::string(1, id))) {
      port.ShowMessage(LineMsg("KYS_Msg_DClineCircuitsTaken"));
      return false;
    }
    auto made = std::make_unique<TMTDCLine>(&record, static_cast<std::int16_t>(from), static_cast<std::int16_t>(to),
                                            id, 0.0, *l, 1);
    made->SetR(*r);
    record.AddLine(std::move(made));
    record.Lines().Sort(CompareMTDCLines);
  } else {
    line->SetR(*r);
    line->SetInductance(*l);
  }
  ps.SetModified(true);
  return true;
}

}  // namespace ky
