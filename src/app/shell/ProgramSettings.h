// The program's user settings that belong to no option object: fonts of the quick power flow
// list and the contingency logs, the highlight of unlinked diagram
// objects, predefined borders, bus and substation views, the model explorer's panes, grid
// exports as tables, the MW-mile tool, region selection, the main window's ribbon and the
// few start-up switches of the shell. One set per process; the values hold their start
// values until the options are loaded from the settings store (OptionPersistence.h), and
// the windows of their subsystems read them from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ky {

struct TKyFontSetting {
  std::int32_t Size = 10;
  std::string Name;
  bool Bold = false;
  bool Italic = false;
  std::int32_t Color = 0;
};

// The MW-mile tool's line reactance per distance by nominal kV as the settings store writes it
// (the tool keeps its own table); a level not above 0 is unused.
struct TKyLineKVReactance {
  float KV = 0.0f;
  float Reactance = 0.0f;
};

struct TKyProgramSettings {
  // ---- Display ----
  // (The oneline browsing path is stored from and read into the diagrams' own path.)
  bool FreeFloatingWindows = false;

  // ---- Environment ----
  std::string HelpFile;  // program folder + "KORVANTO.CHM" when not stored
  // The pages the Help tab's "Korvantine Website" and "Check for Updates" open.
  std::string WebsiteAddress = "https://korvantine.example/";
  std::string UpdatesAddress = "https://korvantine.example/patches/";
  std::uint8_t StoredAppMode = 0;  // the mode the program was left in (start-up enters Run)
  bool RunModeDefault = false;
  bool OpenOnelineDiagrams = true;
  std::uint8_t NoOnelineDefaultDisplay = 1;
  TKyFontSetting PowerFlowListFont{12, "Courier New", true, false, 0};
  // The message log's font and placement are the log window's (LogWindowSettings).
  TKyFontSetting ContingencyLogFont{10, "", false, false, 0};  // name: the message log's
  bool HighlightUnlinkedObjects = true;
  std::int32_t HighlightUnlinkedColor = 0xFF00FF;
  std::int32_t HighlightUnlinkedMinSize = 25;
  std::int32_t HighlightUnlinkedExtraLineWidth = 10;
  std::uint8_t LastExportImageFormat = 1;
  std::uint8_t JPEGImageQuality = 80;
  bool BordersImmobile = true;
  std::int32_t BordersThickness = 1;
  std::int32_t BordersLineColor = 0;
  std::int32_t BordersFillColor = -1;
  std::int16_t BordersStackLevel = -1;
  std::string BordersLayer = "Borders";
  std::string BordersFilePath;  // program folder + "Borders/" when not stored
  std::string BordersLastFile;
  bool ShowBusViewHints = true;
  std::int32_t ContingencySetReferenceCase = 3;
  // The model explorer's panes.
  bool ExplorerHideExplorePane = false;
  bool ExplorerHideFieldsPane = false;
  std::uint8_t ExplorerFieldsPaneLocation = 0;
  std::int32_t ExplorerWidthExplorePane = 180;
  std::int32_t ExplorerWidthFieldsPane = 180;
  std::int32_t ExplorerRecentNumber = 10;
  bool ExplorerShowNumberOfObjects = false;
  bool MessageLogTimeStamps = false;

  // ---- Transfer capability defaults ----
  bool ATCReportBaseCaseLimits = true;
  bool ATCReportGenReserveLimits = true;

  // ---- The main window's ribbon ----
  std::int32_t RibbonColor = 0;        // index into the colour schemes
  bool ShowLegacyMenus = false;
  bool RibbonGroupsShown = true;       // false: only the tabs (minimised ribbon)
  bool QuickAccessBelowRibbon = false;
  std::vector<std::string> QuickAccessButtons;
  // Which of the ribbon values the store held (the window leaves the others as they are).
  bool HasRibbonColor = false;
  bool HasShowLegacyMenus = false;
  bool HasRibbonGroupsShown = false;
  bool HasQuickAccessPosition = false;
  bool HasQuickAccessButtons = false;
};

// The process's settings.
TKyProgramSettings& KyProgramSettings();
// Back to the start values (tests, a second main window).
void ResetProgramSettings();

}  // namespace ky
