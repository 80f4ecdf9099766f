#include "app/shell/ModuleSettings.h"

#include "app/shell/ProgramSettings.h"
#include "contour/scene/OGLScene.h"
#include "grids/CustomCaseInfoGrid.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/BasicObj.h"
#include "objects/ExplorerHistory.h"
#include "oneline/defaults/AutoInsertRules.h"
#include "ui/ChooserModel.h"
#include "ui/CircularListBoxGeneric.h"

namespace ky {

namespace {

std::string Flag(bool on) { return on ? "true" : "false"; }

std::string ToText(bool value) { return Flag(value); }
std::string ToText(int value) { return std::to_string(value); }
std::string ToText(long value) { return std::to_string(value); }
std::string ToText(const std::string& value) { return value.empty() ? "empty" : "\"" + value + "\""; }

// The values joined by "; ".
template <class... T>
std::string Values(const T&... values) {
  std::string text;
  ((text += (text.empty() ? "" : "; ") + ToText(values)), ...);
  return text;
}

// The members of a settings record back at the record's initial values.
template <class T, class... M>
void ResetMembers(T& target, M T::*... members) {
  const T initial;
  ((target.*members = initial.*members), ...);
}

std::string ChooserText(const TKyChooserDisplaySettings& c) {
  std::string text;
  for (bool shown : {c.ShowFilter, c.ShowSearch, c.ShowNumberOfObjects, c.ShowAutoUpdate, c.ShowSaveCopy})
    text += Flag(shown) + "; ";
  return text + std::to_string(c.SortChoice) + "; " + std::to_string(c.Width) + "; " + std::to_string(c.Height);
}

std::vector<TModuleSettingRow> MakeTable() {
  std::vector<TModuleSettingRow> rows;
  rows.push_back({"message log window", "top, left, height, width (registry)", "250; 50; 300; 400",
                  [] {
                    ResetMembers(LogWindowSettings(), &TLogWindowSettings::LogWindowTop,
                                 &TLogWindowSettings::LogWindowLeft, &TLogWindowSettings::LogWindowHeight,
                                 &TLogWindowSettings::LogWindowWidth);
                  },
                  [] {
                    const TLogWindowSettings& s = LogWindowSettings();
                    return std::to_string(s.LogWindowTop) + "; " + std::to_string(s.LogWindowLeft) + "; " +
                           std::to_string(s.LogWindowHeight) + "; " + std::to_string(s.LogWindowWidth);
                  }});
  rows.push_back({"OpenGL scene", "contours may be rendered on the graphics processor", "true",
                  [] { ResetGpuContourAvailable(); }, [] { return Flag(GpuContourAvailable()); }});
  rows.push_back({"wide-text object chooser",
                  "filter, search, count, auto-update, save-from panels shown; name or number display; width; height",
                  "false; true; true; false; false; 0; 375; 425",
                  [] {
                    TKyChooserDisplaySettings s;
                    s.ShowFilter = false;
                    WideChooserDisplaySettings() = s;
                  },
                  [] { return ChooserText(WideChooserDisplaySettings()); }});
  rows.push_back({"object chooser",
                  "filter, search, count, auto-update, save-from panels shown; name or number display (registry); "
                  "width; height",
                  "true; true; true; false; false; 0; 375; 425", [] { ChooserDisplaySettings() = {}; },
                  [] { return ChooserText(ChooserDisplaySettings()); }});
  rows.push_back({"model explorer",
                  "toolbar style; explorer pane hidden; fields pane hidden; fields pane position; explorer pane "
                  "width; fields pane width; recent entries; record counts (registry); opening a second explorer",
                  "4; false; false; 0; 180; 180; 10; false; 1", [] { KyExplorerSettings() = {}; },
                  [] {
                    const TKyExplorerSettings& s = KyExplorerSettings();
                    return Values(s.ExplorerStyle, s.HideExplorePane, s.HideFieldsPane, s.FieldsPaneLocation,
                                  s.WidthExplorePane, s.WidthFieldsPane, s.RecentNumber, s.ShowNumberOfObjects,
                                  s.OpenSecondExplorer);
                  }});
  rows.push_back({"object module", "key identifiers of objects in grids and files (0 primary, 1 secondary, 2 label)",
                  "0", [] { KeyIdentifierChoice.store(0); }, [] { return std::to_string(KeyIdentifierChoice.load()); }});
  rows.push_back({"custom case information display",
                  "last matrix name; height; width; tab position; paste relative; Use Plain Text Color; plain text "
                  "colour",
                  "empty; 400; 500; 0; true; true; 8421504", [] { KyCustomCaseInfoSettings() = {}; },
                  [] {
                    const TKyCustomCaseInfoSettings& s = KyCustomCaseInfoSettings();
                    return Values(s.LastSheetName, s.Height, s.Width, s.TabPosition, s.RelativePaste,
                                  s.UsePlainTextColor, static_cast<long>(s.PlainTextColor));
                  }});
  rows.push_back({"bus and generator records", "oscillation limit of voltage control", "5",
                  [] { SetGenVarLimitOscillationLimit(5); },
                  [] { return std::to_string(GetGenVarLimitOscillationLimit()); }});
  rows.push_back({"switched shunt records", "oscillation limit of switched shunt control", "3",
                  [] { SetSwitchedShuntOscillationLimit(3); },
                  [] { return std::to_string(GetSwitchedShuntOscillationLimit()); }});
  rows.push_back({"borders",
                  "immobile; thickness; line colour; fill colour; stack level (registry); layer name; file folder; "
                  "last file",
                  "true; 1; 0; -1; -1; \"Borders\"; empty; empty",
                  [] {
                    using S = TKyProgramSettings;
                    ResetMembers(KyProgramSettings(), &S::BordersImmobile, &S::BordersThickness, &S::BordersLineColor,
                                 &S::BordersFillColor, &S::BordersStackLevel, &S::BordersLayer, &S::BordersFilePath,
                                 &S::BordersLastFile);
                  },
                  [] {
                    const TKyProgramSettings& s = KyProgramSettings();
                    return Values(s.BordersImmobile, static_cast<int>(s.BordersThickness),
                                  static_cast<int>(s.BordersLineColor), static_cast<int>(s.BordersFillColor),
                                  static_cast<int>(s.BordersStackLevel), s.BordersLayer, s.BordersFilePath,
                                  s.BordersLastFile);
                  }});
  rows.push_back({"automatic line insertion",
                  "Insert Equivalenced Objects; Insert Pie Chart for Lines with no Limit; text fields; multi-section "
                  "lines",
                  "true; true; true; true", [] { KyAutoInsertSettings() = {}; },
                  [] {
                    const TAutoInsertSettings& s = KyAutoInsertSettings();
                    return Values(s.AIInsertEquivalenced, s.AINoPieIfLimitIsZero, s.AIInsertTextFields,
                                  s.AIInsertMSLines);
                  }});
  return rows;
}

}  // namespace

const std::vector<TModuleSettingRow>& ModuleSettingsStartupTable() {
  static const std::vector<TModuleSettingRow> table = MakeTable();
  return table;
}

void ApplyModuleSettingsInitialValues() {
  for (const TModuleSettingRow& row : ModuleSettingsStartupTable()) row.Apply();
}

}  // namespace ky
