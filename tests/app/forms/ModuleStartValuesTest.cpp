// The start values of the modules' session settings, as the program has them before any
// window opens or any option is loaded: one table row per setting, and the blended and
// lightened highlight colours worked out channel by channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/CTGElementDialog.h"
#include "app/shell/AppStartup.h"
#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/ProgramSettings.h"
#include "case/CaseChooserFill.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CustomCaseInfoGrid.h"
#include "grids/stringgrid/KyStringGridDraw.h"
#include "grids/forms/ModelFieldDialog.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/ExplorerHistory.h"
#include "objects/FieldChooserTree.h"
#include "oneline/ScreenObject.h"
#include "oneline/busview/BusViewSettings.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/forms/FormatDialog.h"
#include "oneline/insert/forms/ZoomDialog.h"
#include "options/CaseInfoOptions.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/MessageSink.h"

namespace ky {
namespace module_start_values_test {

// Pairs a named setting with its actual and expected number, so that both tests can be a table and
// one loop. The first table mixes newly made records with switches and functions read live after
// program startup; the second holds packed colours returned by the highlight functions. Text
// settings do not fit the number column and are checked one by one after the first loop. A new
// numeric setting or colour needs just one more row.
struct Row {
  // Printed when the row fails, and the one thing that tells which row it was, so it should be
  // unique within its table.
  const char* setting;
  // Wide enough for flags, sizes, colours and negative numbers alike. A 32-bit signed -1 stays -1
  // here, while an unsigned one would arrive as 4294967295, so the rows expecting -1 also pin the
  // signedness. Brace initialization refuses a floating-point source at compile time.
  std::int64_t value;
  std::int64_t expected;
};

TEST(ModuleStartValuesTest, EverySettingStartsAtItsValue) {
  // Runs before anything is read, so the live rows show the values as startup leaves them, not
  // merely their initializers.
  RunProgramStartup();
  // Settings kept in a record start as a new record (other tests of the process may have
  // changed the live ones); the switches are read where they live.
  const TKyProgramSettings p{};
  // The empty braces zero the members of a plain struct that have no initializer, so an expected 0
  // holds with or without one written in the struct. An expected value other than 0 depends on the
  // record setting it.
  const TBusViewGlobals views{};
  const TKyRegionSelection region{};
  const TKyCustomCaseInfoSettings custom{};
  const TKyModelFieldSettings field{};
  const TKyCaseChooserDefaults chooser{};
  const TKyFieldTreeDisplayChoices tree{};
  const TCTGBlocksPanelState blocks{};
  // Comes from a static function of the dialog, not from a new record, so it is live state. It is
  // read once so that the width and height rows describe the same size.
  const QSize element = TCTGElementDialog::RememberedDialogSize();
  const TKyBuildingOptions building{};
  const TKyExplorerSettings explorer{};
  // All values are read while the array is built, before the first comparison. Flags appear as 0
  // or 1, and the order of the rows has no effect on the result.
  const Row rows[] = {
      {"message boxes: automation mode", RemotixServerMode.load(), 0},
      {"light scheme: fields not used", KyCaseInfoLightScheme.CaseInfoNotUsedColor, 0xC0C0C0},
      {"dark scheme: fields not used", KyCaseInfoDarkScheme.CaseInfoNotUsedColor, 0x919191},
      {"model field: total digits", field.TotalDigits, 8},
      {"model field: decimal places", field.DecimalPlaces, 4},
      {"model field: units on field", field.IncludeUnits, 1},
      {"explorer: explorer pane hidden", p.ExplorerHideExplorePane, 0},
      {"explorer: fields pane hidden", p.ExplorerHideFieldsPane, 0},
      {"explorer: fields pane position", p.ExplorerFieldsPaneLocation, 0},
      {"explorer: explorer pane width", p.ExplorerWidthExplorePane, 180},
      {"explorer: fields pane width", p.ExplorerWidthFieldsPane, 180},
      {"explorer: recent entries", p.ExplorerRecentNumber, 10},
      {"explorer: record counts", p.ExplorerShowNumberOfObjects, 0},
      {"explorer: bar style", explorer.ExplorerStyle, 4},
      {"explorer: second explorer never", explorer.OpenSecondExplorer, 1},
      {"diagrams: region selection mode", region.Shape, 0},
      {"diagrams: only inside the window", region.SelectInside, 1},
      {"diagrams: no relink prompt after a drag", IgnoreOverlappingObject(), 0},
      {"default drawing: new text takes the default font size", UseDefaultFontSize, 1},
      {"default drawing: every level answered at once", ApplyToAllLevelsWithoutAsking, 0},
      {"default drawing: oneline background", building.OnelineBackgroundColor, 0xFFFFFF},
      {"format dialog: page shown", TFormatForm::LastPageShown(), 0},
      {"zoom dialog: auto-zoom when panning", TZoomDlg::AutoZoomWhenPanning(), 1},
      {"custom case information: height", custom.Height, 400},
      {"custom case information: width", custom.Width, 500},
      {"custom case information: tab position", custom.TabPosition, 0},
      {"custom case information: relative paste", custom.RelativePaste, 1},
      {"custom case information: plain text colour used", custom.UsePlainTextColor, 1},
      {"custom case information: plain text colour", custom.PlainTextColor, 0x808080},
      {"several terminals: any one meets the filter", BranchAreaZoneEitherEnd, 1},
      {"element chooser: nominal voltage in names", chooser.ShowNominalVoltage, 1},
      {"element chooser: second option", chooser.ShowMultiSectionLines, 0},
      {"contingency block form: definitions shown", blocks.Shown, 1},
      {"contingency block form: definitions height", blocks.Height, 120},
      {"contingency element dialog: width", element.width(), 420},
      {"contingency element dialog: height", element.height(), 480},
      {"borders: immobile", p.BordersImmobile, 1},
      {"borders: thickness", p.BordersThickness, 1},
      {"borders: line colour", p.BordersLineColor, 0},
      {"borders: fill colour", p.BordersFillColor, -1},
      {"borders: stack level", p.BordersStackLevel, -1},
      {"substation view: open multiple windows", views.SubViewMultipleViews, 2},
      {"substation view: multi-section lines as one", views.SubViewRepresentMultiSection, 1},
      {"bus view: default tiers", views.Tiers, 1},
      {"bus view: serial buses", views.ShowSerial, 1},
      {"bus view: bus link colour", views.BusLinkColor, 0xFFFFFF},
      {"bus view: equivalenced lines", views.ShowEquivalentLines, 1},
      {"bus view: open multiple windows", views.MultipleViews, 2},
      {"bus view: view kind", views.Kind, 0},
      {"bus view: consolidated", views.Consolidated, 0},
      {"bus view: only breakers of consolidated branches", views.OnlyBreakers, 1},
      {"bus view: multi-section lines as one", views.RepresentMultiSection, 1},
      {"bus view: labels", views.IncludeFieldLabels, 1},
      {"bus view: suffix", views.ShowFieldSuffixes, 1},
      {"interface elements: identifiers", InterfaceElementIdentifierStyle(), 2},
      {"field tree: highlight key fields", tree.HighlightKeyFields, 0},
      {"field tree: variable names", tree.ShowVariableNames, 0},
      {"contingency records: save inactive violations", GetSaveInactiveViolations(), 0},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists every setting
  // that differs.
  for (const Row& row : rows) EXPECT_EQ(row.value, row.expected) << row.setting;
  // Compared as strings, since Row carries numbers. The three names below must start empty, and
  // the border layer and element type start with a text.
  EXPECT_EQ(field.ElementType, "Gen");
  EXPECT_EQ(p.BordersLayer, "Borders");
  EXPECT_TRUE(p.BordersLastFile.empty());
  EXPECT_TRUE(custom.LastSheetName.empty());
  EXPECT_TRUE(views.CustomViewName.empty());
}

// Colours are 0x00BBGGRR. Blends divide toward zero, lightening keeps hue and saturation.
TEST(ModuleStartValuesTest, TheMarkerAndHeadingColoursFollowTheirFormulas) {
  // For purple, 0x800080, a channel of 128 gives 255 - 127 * 128 / 256 = 255 - 63 = 192, or 0xC0,
  // and a channel of 0 gives 255 - 127 = 128, or 0x80. Rounding down instead would give 0xBF and
  // 0x7F. Lightening by 0.6 lifts yellow's empty blue channel to 0.6 * 255 = 153, or 0x99; 0.75
  // lifts lime's empty channels to 191, or 0xBF. The weight of 127 in the selection blend matters
  // too: 128 would turn the key heading's blue from 133 into 132.
  const Row rows[] = {
      // white + (colour - white) * 128 / 256 per channel
      {"log marker 0, purple", LogBracketColor(0), 0xC080C0},
      {"log marker 1, blue", LogBracketColor(1), 0xFF8080},
      {"log marker 2, green", LogBracketColor(2), 0x80C080},
      {"log marker 3, red", LogBracketColor(3), 0x8080FF},
      // yellow lightened by 0.6, lime by 0.75
      {"key field", KeyFieldColors().Key, 0x99FFFF},
      {"required field", KeyFieldColors().Required, 0xBFFFBF},
      {"selected key field", KeyFieldColors().SelectedKey, 0x008080},
      {"selected required field", KeyFieldColors().SelectedRequired, 0x008000},
      {"key field heading", KyKeyFieldHeaderColor(), 0x99FFFF},
      {"required field heading", KyRequiredFieldHeaderColor(), 0xBFFFBF},
      {"selected heading", KySelectedHeaderColor, 0x6FC0FF},
      // h + (0x6FC0FF - h) * 127 / 256: green 255 - 31 = 224 for both; blue 153 - 20 = 133
      // and red 255 for the key field; red 191 + 31 = 222 and blue 191 - 39 = 152 for the
      // required field.
      {"key field heading in the selection", KySelectedKeyFieldHeaderColor(), 0x85E0FF},
      {"required field heading in the selection", KySelectedRequiredFieldHeaderColor(), 0x98E0DE},
  };
  // The value is streamed again in hexadecimal because the assertion prints integers in decimal:
  // 12615872 there reads c080c0 here, which shows the wrong channel directly. The manipulator acts
  // on this one message and does not carry over to later rows.
  for (const Row& row : rows) EXPECT_EQ(row.value, row.expected) << row.setting << std::hex << " " << row.value;
}

}  // namespace module_start_values_test
}  // namespace ky
