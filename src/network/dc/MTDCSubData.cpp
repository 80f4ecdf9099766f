// The SUBDATA blocks of a multi-terminal DC record in auxiliary files: "MTDCBus",
// "MTDCConverter" (two lines per converter) and "MTDCTransmissionLine". A block read
// replaces the record's parts of its class; lines that do not convert are logged and
// skipped.
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementKeyFields.h"
#include "network/SubDataRow.h"
#include "network/buses/Bus.h"
#include "network/dc/MTDCFieldIds.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"

namespace ky {

using namespace mtdcfield;

namespace {

// The 14 values of a converter's first written line plus the 10 of its second. ReadSubData uses
// this count to tell when a converter is complete, so the writer's field lists and the reader's
// indexes must change together.
constexpr std::size_t kConverterValues = 24;
constexpr const char* kSection = "DCGlobals";
constexpr const char* kInvalidKey = "KYS_Log_WarningInMultiterminalDCsubdatathelinehasaninvalid";
constexpr const char* kTooFewKey = "KYS_Log_WarningInMultiterminalDCsubdatathelinedoesnothave";

enum class TBlock { Bus, Converter, Line, None };

// Compares the addresses of the class objects, so only these exact classes match. The writer, the
// reader and SubDataWriteMode all choose their block through this function.
TBlock BlockOf(const TKyObjectClass& cls) {
  if (&cls == &TMTDCBus::StaticClass()) return TBlock::Bus;
  if (&cls == &TMTDCConverter::StaticClass()) return TBlock::Converter;
  if (&cls == &TMTDCLine::StaticClass()) return TBlock::Line;
  return TBlock::None;
}

bool SecondaryKeys() { return AuxKeyIdentifierStyle() == KyKeyIdentifierSecondary; }

// The AC bus column of a DC bus or converter: the number, or under the secondary key the
// bus's name and nominal kV.
void AddACBusField(TSGFieldList& list, int location) {
  // Both forms fill a single column, so the values after it keep the positions the reader expects.
  if (SecondaryKeys())
    list.AddFieldWithFormat(BusNameNomVolt, location, 20, 2);
  else
    list.AddFieldWithFormat(BusNum, location, 6, 0);
}

// An empty result lets callers tell text that does not convert from a genuine zero.
std::optional<double> Real(const std::string& text) {
  double v = 0;
  if (!StringClass::TryValToDouble(TrimCopy(text), v)) return std::nullopt;
  return v;
}

std::optional<int> Integer(const std::string& text) { return WholeTextToInt(TrimCopy(text)); }

char FirstCharUpper(const std::string& text) {
  const std::string u = UpperTrim(text);
  return u.empty() ? '\0' : u[0];
}

// The number of a bus given by its number or by its name and nominal kV; none when the
// text names no bus.
std::optional<int> ACBusNumber(TPowerSystem* ps, const std::string& text) {
  // Whole-number text is taken as a bus number before any name is tried, and is returned without
  // checking that the bus exists; callers look it up themselves. Without a case, only numbers can
  // be resolved.
  if (const std::optional<int> number = Integer(text)) return *number;
  TBus* bus = ps ? ps->GetBusByNameKV(TrimCopy(text)) : nullptr;
  if (!bus) return std::nullopt;
  return bus->GetBusNum();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Writing

int TMultiTerminalDC::SubDataWriteMode(const TKyObjectClass& cls) const {
  return BlockOf(cls) == TBlock::None ? 1 : 0;
}

std::vector<std::string> TMultiTerminalDC::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                        int indent) const {
  const TBlock block = BlockOf(cls);
  std::vector<std::string> lines;
  // A class with no block here gives an empty list, without even the tags. A known class with no
  // parts still gets its opening and closing tags.
  if (block == TBlock::None) return lines;
  // A negative indent counts as zero. With an indent of 2 the tags start after 2 spaces, the rows
  // after 4 and a converter's second line after 10.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string first = pad + "  ";
  lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
  switch (block) {
    case TBlock::Bus: {
      TSGFieldList fields;
      fields.AddFieldWithFormat(BusNum, 0, 6, 0);
      fields.AddFieldWithFormat(BusName, 0, 12, 0);
      // Location 1 is the AC bus, while location 0 above is the DC bus's own number. The eight
      // columns follow the order in which readBus indexes them, this one being v[2].
      AddACBusField(fields, 1);
      fields.AddFieldWithFormat(MTDCBusRgrnd, 0, 8, 2);
      fields.AddFieldWithFormat(MTDCBusVolt, 0, 8, 2);
      for (std::uint16_t t : {AreaNum, ZoneNum, OwnerNum}) fields.AddFieldWithFormat(t, 0, 5, 0);
      for (const auto& bus : buses_) lines.push_back(first + KySubDataRowText(*bus, fields, delimiter, 0, 0));
      break;
    }
    case TBlock::Converter: {
      TSGFieldList one;
      // These fields become values 0 to 13 when read back, starting with the AC bus.
      AddACBusField(one, 0);
      one.AddFieldWithFormat(MTDCConvNbridges, 0, 3, 0);
      one.AddFieldWithFormat(MTDCConvEBas, 0, 8, 2);
      for (int k = 0; k < 3; ++k) one.AddFieldWithFormat(MTDCConvAngMxMn, k, 7, 2);
      for (int k = 0; k < 2; ++k) one.AddFieldWithFormat(MTDCConvComm, k, 10, 4);
      one.AddFieldWithFormat(MTDCConvXFRat, 0, 9, 6);
      one.AddFieldWithFormat(MTDCFixedACTap, 0, 9, 6);
      for (int k = 0; k < 4; ++k) one.AddFieldWithFormat(MTDCConvTapVals, k, 9, 6);
      TSGFieldList two;
      // Continues the numbering at 14, so the type, fourth in this list, is read back as value 17
      // and the two MTDCConvPQ fields as 22 and 23.
      two.AddFieldWithFormat(MTDCConvSetVL, 0, 10, 4);
      two.AddFieldWithFormat(MTDCConvDCPF, 0, 10, 4);
      two.AddFieldWithFormat(MTDCConvMargin, 0, 8, 4);
      two.AddFieldWithFormat(MTDCConvType, 0, 6, 0);
      two.AddFieldWithFormat(MTDCMaxConvCurrent, 0, 10, 4);
      two.AddFieldWithFormat(MTDCConvStatus, 0, 8, 0);
      two.AddFieldWithFormat(MTDCSchedVolt, 0, 10, 3);
      two.AddFieldWithFormat(MTDCConvIDC, 0, 10, 4);
      two.AddFieldWithFormat(MTDCConvPQ, 0, 10, 4);
      two.AddFieldWithFormat(MTDCConvPQ, 1, 10, 4);
      for (const auto& converter : converters_) {
        lines.push_back(first + KySubDataRowText(*converter, one, delimiter, 0, 0));
        lines.push_back(first + "      " + KySubDataRowText(*converter, two, delimiter, 0, 0));
      }
      break;
    }
    default: {
      // Only the line block reaches the default, since None has already returned. The five columns
      // match the five that readLine requires.
      TSGFieldList fields;
      fields.AddFieldWithFormat(BusNum, 0, 6, 0);
      fields.AddFieldWithFormat(BusNum, 1, 6, 0);
      fields.AddFieldWithFormat(MTDCLineCkt, 0, 5, 0);
      fields.AddFieldWithFormat(MTDCLineRL, 0, 12, 4);
      fields.AddFieldWithFormat(MTDCLineRL, 1, 12, 4);
      for (const auto& line : lines_) lines.push_back(first + KySubDataRowText(*line, fields, delimiter, 0, 0));
      break;
    }
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// ---------------------------------------------------------------------------------------
// Reading

bool TMultiTerminalDC::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                                   char delimiter, IKyLogSink* log) {
  const TBlock block = BlockOf(cls);
  // An unsupported class is refused before anything is cleared or taken from the source.
  if (block == TBlock::None) return false;
  switch (block) {
    // The old parts go before the first line is read, so an empty block leaves none and a rejected
    // line does not keep its earlier part.
    case TBlock::Bus: buses_.Clear(); break;
    case TBlock::Converter: ClearConverters(); break;
    default: lines_.Clear(); if (case_) case_->InvalidateGroupTieLists(); break;
  }
  const std::string description = GetDescription(2, false);
  const std::string typeName = cls.objectName();
  auto warn = [&](const char* key, const std::string& line) {
    LogSubDataLineWarning(log, kSection, key, description, typeName, line);
  };
  const double base = GetDisplaySBase();

  // One line (or, for a converter, the lines that gave its values) made into a part.
  auto readBus = [&](const std::vector<std::string>& v, const std::string& line) {
    if (v.size() < 8) return warn(kTooFewKey, line);
    const std::optional<int> number = Integer(v[0]);
    const std::optional<double> ground = Real(v[3]);
    const std::optional<double> volt = Real(v[4]);
    const std::optional<int> area = Integer(v[5]);
    const std::optional<int> zone = Integer(v[6]);
    const std::optional<int> owner = Integer(v[7]);
    if (!number || !ground || !volt || !area || !zone || !owner) return warn(kInvalidKey, line);
    // An unresolved AC bus does not reject the DC bus: the number falls back to 0, the pointer is
    // null and the part is still added. A converter in the same position is skipped.
    const int acNumber = ACBusNumber(case_, v[2]).value_or(0);
    TBus* acBus = case_ && acNumber != 0 ? case_->GetBusByNumber(acNumber) : nullptr;
    // At most the first eight characters of the name are passed on, so a twelve-character name
    // loses its last four.
    AddBus(std::make_unique<TMTDCBus>(this, static_cast<std::int16_t>(*number), acBus, *area, *zone,
                                      std::string_view(v[1]).substr(0, 8), 0, *ground, *owner,
                                      *volt, 1.0));
  };
  auto readConverter = [&](const std::vector<std::string>& v, const std::string& line) {
    std::array<double, kConverterValues> n{};
    // Values 0 (bus), 15 and 16 (factor, margin), 17 (type) and 19 (status) are read apart.
    for (std::size_t k = 1; k < kConverterValues; ++k) {
      if (k == 15 || k == 16 || k == 17 || k == 19) continue;
      const std::optional<double> value = Real(v[k]);
      if (!value) return warn(kInvalidKey, line);
      n[k] = *value;
    }
    const std::optional<int> acNumber = ACBusNumber(case_, v[0]);
    TBus* acBus = case_ && acNumber ? case_->GetBusByNumber(*acNumber) : nullptr;
    if (!acBus) {
      if (log) log->AddLine(UTF8ToWide("Warning: Bus not found in " + typeName), false);
      return;
    }
    TMTDCConverterData d;
    d.ACBus = acBus;
    // The count is read as a real and rounded, so both 2 and 1.9999 give 2.
    d.Bridges = static_cast<std::int16_t>(std::lround(n[1]));
    d.BaseAC = n[2];
    d.AngleMax = n[4];
    d.AngleMin = n[5];
    d.Rc = n[6];
    d.Xc = n[7];
    d.Ratio = n[8];
    d.FixedACTap = n[9];
    d.Tap = n[10];
    d.TapMax = n[11];
    d.TapMin = n[12];
    d.TapStep = n[13];
    d.Setpoint = n[14];
    // Unlike the values in the loop above, a factor or margin that does not convert becomes 0
    // instead of rejecting the converter.
    d.ParticipationFactor = Real(v[15]).value_or(0);
    d.Margin = Real(v[16]).value_or(0);
    // Only the first letter counts, in either case; blank or other text gives a rectifier.
    d.Type = FirstCharUpper(v[17]) == 'I' ? KyMTDCInverter : KyMTDCRectifier;
    d.MaxCurrent = n[18];
    d.Status = TextToBoolean(UpperTrim(v[19])) ? 1 : 0;
    d.ScheduledVoltage = n[20];
    d.Code = 0;
    // A 25th value is optional. It is seen only when the line that completes the first 24 values
    // also carries it.
    d.ModeSwitchVoltage = v.size() > kConverterValues ? Real(v[kConverterValues]).value_or(0) : 0;
    TMTDCConverter* converter = AddConverter(std::make_unique<TMTDCConverter>(this, d));
    // The solved state is not part of TMTDCConverterData, so it is set once the converter has been
    // added. An angle of 18 degrees is stored as about 0.314 radians.
    converter->SetAngle(n[3] * std::numbers::pi / 180.0);
    // The stored current is a thousandth of the value in the text: 1200 becomes 1.2. SetMode's
    // factor of 1000 is the reverse conversion.
    converter->SetDCCurrent(n[21] / 1000.0);
    // P and Q are stored per unit: 250 on a base of 100 becomes 2.5. A zero base would divide by
    // zero, so the values are then not applied.
    if (base != 0) converter->SetPQ(n[22] / base, n[23] / base);
  };
  auto readLine = [&](const std::vector<std::string>& v, const std::string& line) {
    if (v.size() < 5) return warn(kTooFewKey, line);
    const std::optional<int> from = Integer(v[0]);
    const std::optional<int> to = Integer(v[1]);
    const std::optional<double> r = Real(v[3]);
    const std::optional<double> l = Real(v[4]);
    if (!from || !to || !r || !l) return warn(kInvalidKey, line);
    const std::string circuit = TrimCopy(v[2]);
    // A minus sign on the second bus number is dropped, so -12 is stored as 12. The circuit is a
    // single character: blank text gives '1' and longer text keeps its first character.
    auto added = std::make_unique<TMTDCLine>(this, static_cast<std::int16_t>(*from),
                                             static_cast<std::int16_t>(std::abs(*to)),
                                             circuit.empty() ? '1' : circuit[0], *r, *l, status_);
    added->SetMeteredEnd(1);
    AddLine(std::move(added));
    if (case_) case_->InvalidateGroupTieLists();
  };

  // Values and text gathered so far for an unfinished converter; the text is kept so that a
  // warning can quote every line involved.
  std::vector<std::string> pending;
  std::string pendingText;
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    // Values still pending at the end line belong to an incomplete converter, which is reported
    // and dropped. True means the block was properly closed.
    if (IsSubDataEndLine(line)) {
      if (!pending.empty()) warn(kTooFewKey, pendingText);
      return true;
    }
    // A line that cannot be parsed becomes an empty list: a bus or line block logs it as having
    // too few values, while a converter gains no values from it.
    std::vector<std::string> values =
        KyParseDelimitedValues(cls, line, delimiter).value_or(std::vector<std::string>());
    switch (block) {
      case TBlock::Bus: readBus(values, line); break;
      case TBlock::Line: readLine(values, line); break;
      default:
        // A converter's values may run over several lines.
        pending.insert(pending.end(), values.begin(), values.end());
        pendingText += pendingText.empty() ? line : " " + line;
        // The writer's two lines reach the count as 14 + 10 = 24, but any other split works as
        // well.
        if (pending.size() < kConverterValues) break;
        readConverter(pending, pendingText);
        // Cleared even when readConverter rejected the values, so that a bad converter does not
        // shift the columns of the next one.
        pending.clear();
        pendingText.clear();
        break;
    }
  }
  // The source ran out before the end line. The parts already read stay in the record, and false
  // tells the caller the block was not closed.
  if (!pending.empty()) warn(kTooFewKey, pendingText);
  return false;
}

}  // namespace ky
