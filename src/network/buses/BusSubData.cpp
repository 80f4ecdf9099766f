// The OPF marginal cost blocks of a bus in auxiliary files: "MWMarginalCostValues",
// "MvarMarginalCostValues" and "LPOPFMarginalControls", one value per LP row.
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"

namespace ky {

namespace {

// Each descriptor is a function-local static, so its address stays the same for the whole run.
// BlockKind relies on this: it identifies a block by address, not by name.
const TKyObjectClass& BlockClass(int kind) {
  static const TKySubDataBlockClass mw(
      TKyObjectClassSpec{"TMWMarginalCostValues", &TKyObject::StaticClass(), {}, {}, {}});
  static const TKySubDataBlockClass mvar(
      TKyObjectClassSpec{"TMvarMarginalCostValues", &TKyObject::StaticClass(), {}, {}, {}});
  static const TKySubDataBlockClass controls(
      TKyObjectClassSpec{"TLPOPFMarginalControls", &TKyObject::StaticClass(), {}, {}, {}});
  return kind == 0 ? mw : (kind == 1 ? mvar : controls);
}

// 0 MW, 1 Mvar, 2 marginal controls; -1 for another class.
int BlockKind(const TKyObjectClass& cls) {
  for (int kind = 0; kind < 3; ++kind)
    if (&cls == &BlockClass(kind)) return kind;
  return -1;
}

// Indexed by the block kind, so the order must stay that of BlockClass: MW, Mvar, controls.
constexpr std::uint16_t kValueField[] = {busfield::BusMCMWValue, busfield::BusMCMVARValue,
                                         busfield::BusMarginalControl};

}  // namespace

std::vector<const TKyObjectClass*> TBusClass::GetSubDataClasses() const {
  return {&BlockClass(0), &BlockClass(1), &BlockClass(2)};
}

// A kind outside 0 to 2 reads the MW values, whereas SetMarginalValues ignores such a kind.
const std::vector<float>& TBus::GetMarginalValues(int kind) const {
  return Analysis().MarginalValues[static_cast<std::size_t>(kind < 0 || kind > 2 ? 0 : kind)];
}

void TBus::SetMarginalValues(int kind, std::vector<float> values) {
  // Storing an empty list on a bus without an analysis record changes nothing, so it returns
  // before EditAnalysis is asked for one.
  if (kind < 0 || kind > 2 || (!analysis_ && values.empty())) return;
  EditAnalysis().MarginalValues[static_cast<std::size_t>(kind)] = std::move(values);
}

int TBus::SubDataWriteMode(const TKyObjectClass& /*cls*/) const { return 1; }

// Replaces the stored values of the block. True means that the end line was found; when the source
// runs out first the result is false, but the values read so far stay on the bus.
bool TBus::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                       IKyLogSink* log) {
  const int kind = BlockKind(cls);
  if (kind < 0) return false;
  std::vector<float>& values = EditAnalysis().MarginalValues[static_cast<std::size_t>(kind)];
  values.clear();
  const std::string me = whoAmI(2, 0);
  const std::string block = cls.objectName();
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) return true;
    const std::vector<std::string> items =
        KyParseDelimitedValues(cls, line, delimiter).value_or(std::vector<std::string>{});
    if (items.empty()) {
      LogSubDataLineWarning(log, "KYS_Log_WarningInBussubdatathelinedoesnothaveenoughparamet",
                            me, block, line);
      continue;
    }
    const std::optional<double> value = WholeTextToReal(TrimCopy(items[0]));
    if (!value) {
      LogSubDataLineWarning(log, "KYS_Log_WarningInBussubdatathelinehasaninvalidsyntax", me,
                            block, line);
      continue;
    }
    values.push_back(static_cast<float>(*value));
  }
  return false;
}

std::vector<std::string> TBus::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                            int indent) const {
  const int kind = BlockKind(cls);
  const int rows = case_ ? case_->GetLPTableauRowCount() : 0;
  // The stored list only decides whether the block is written at all; the number of lines comes
  // from the rows of the LP tableau. Without a case there are no rows and hence no block.
  if (kind < 0 || rows <= 0 || Analysis().MarginalValues[static_cast<std::size_t>(kind)].empty()) return {};
  const std::string pad(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ');
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
  lines.push_back(pad + "  //Value");
  // Rows count from 1, and each value goes through the field text, not straight from the stored
  // vector.
  for (int row = 1; row <= rows; ++row)
    lines.push_back(pad + "  " + SGGetField(kValueField[kind], row, 8, 2) + delimiter);
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

}  // namespace ky
