// The limit monitoring settings as an auxiliary file (see LimitMonitoringAux.h).
#include "analysis/contingency/LimitMonitoringAux.h"

#include <exception>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"
#include "objects/BasicObj.h"
#include "objects/KeyIdentifierChoiceScope.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// The objects of the type with the listed fields (the key fields go in front); a type the
// case does not know is left out.
bool WriteFieldsOf(std::ostream& out, TPowerSystem& ps, std::string_view type,
                   std::initializer_list<std::string_view> fieldNames, std::string& errorText) {
  // A null class gives an empty optional just as a class without an object list does, so both
  // cases take the one early return below. That return is true: nothing is written, and the &&
  // chain of the caller goes on to the next type instead of failing the export.
  const TKyObjectClass* cls = ps.FindObjectClass(type, false);
  const std::optional<std::vector<TKyObject*>> objects = cls ? ps.GetObjectList(*cls) : std::nullopt;
  if (!objects) return true;
  TSGFieldList fields;
  // A name with no known field type is skipped without an error, so a misspelt name in the
  // callers' lists shows up only as a missing column.
  for (std::string_view name : fieldNames)
    if (const auto field = FindFieldTypeByVariableName(name)) fields.AddField(*field, 0);
  TAuxWriteOptions options;
  options.WithSubData = false;
  return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, *objects, &fields, *cls);
}

}  // namespace

// The text goes straight to the stream, so after a false return the stream may already hold the
// banner and the sections written before the failure. A caller that needs all or nothing must
// buffer it, as WriteLimitMonitoringSettingsFile does.
bool WriteLimitMonitoringSettingsToAux(TPowerSystem& ps, std::ostream& out, bool header, std::string& errorText) {
  errorText.clear();
  if (header) {
    TCustomAuxFileData::WriteBanner(out, "THE FOLLOWING ARE THE LIMIT MONITORING SETTINGS.");
    out << '\n';
  }
  // The && chain stops at the first section that fails and leaves its reason in errorText. The
  // limit groups are written ahead of the Bus, Branch and Interface rows that carry LSName, so a
  // reader going from top to bottom meets a group before the rows that refer to it.
  return WriteObjectTypeToAux(out, ps, "Limit_Monitoring_Options", errorText) &&
         WriteObjectTypeToAux(out, ps, "LimitSet", errorText) &&
         WriteFieldsOf(out, ps, "Area", {"BGReportLimits", "BGReportLimMinKV", "BGReportLimMaxKV"}, errorText) &&
         WriteFieldsOf(out, ps, "Zone", {"BGReportLimits", "BGReportLimMinKV", "BGReportLimMaxKV"}, errorText) &&
         WriteFieldsOf(out, ps, "Bus",
                       {"BusMonEle", "LSName", "BusVoltLim", "BusVoltLimLow", "BusVoltLimHigh", "BusVoltCtgLimLow",
                        "BusVoltCtgLimHigh"},
                       errorText) &&
         WriteFieldsOf(out, ps, "Branch", {"LineMonEle", "LSName"}, errorText) &&
         WriteFieldsOf(out, ps, "Interface", {"IntMonEle", "LSName"}, errorText);
}

bool WriteLimitMonitoringSettingsFile(TPowerSystem& ps, const std::string& fileName, int keyIdentifier,
                                      std::string& errorText) {
  // The key choice must be in force while the rows are formatted. As a scope object it is undone
  // on the early return and after an exception too.
  const TKeyIdentifierChoiceScope keys(keyIdentifier);
  std::ostringstream text;
  try {
    if (!WriteLimitMonitoringSettingsToAux(ps, text, true, errorText)) return false;
  } catch (const std::exception& e) {
    // Reported, and no file is left behind as if it were complete.
    errorText = std::string("The limit monitoring settings could not be written: ") + e.what();
    return false;
  }
  return WriteFileSafely(fileName, text.str(), errorText);
}

}  // namespace ky
