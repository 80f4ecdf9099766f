/*
 * Picks icon names for commands and groups from fixed tables, and turns an icon name into a QIcon.
 * The two halves meet through plain strings: a lookup that finds nothing gives an empty name, and
 * an empty name gives a null icon, so a caller can chain them without a check between. An icon
 * comes from the desktop theme where the theme has it, otherwise from the program's own SVG
 * drawings, which are gathered into a map on first use. Such a drawing is kept as SVG text and
 * rendered anew for each size asked for, so it stays sharp at any pixel ratio.
 */
#include "app/forms/RibbonIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <utility>

#include "foundation/StringClass.h"

namespace ky {

// The array's bound is not known here, so its length has to come from KyRibbonIconCount; the two
// must agree, or the loop in OwnDrawings reads past the end or misses drawings.
extern const std::pair<const char*, const char*> KyRibbonIconData[];
extern const int KyRibbonIconCount;

namespace {

// Commands with an icon of their own, by command name.
constexpr std::pair<const char*, const char*> kCommandIcons[] = {
    // File and program
    {"OpenSImulationCase1", "document-open"},
    {"SaveCase1", "document-save"},
    {"SaveAs1", "document-save-as"},
    {"NewCase1", "document-new"},
    {"ExitProgram1", "application-exit"},
    {"CloseOneline1", "window-close"},
    {"Print1", "document-print"},
    {"PrinterSetup1", "document-print"},
    {"mnuOpenProject", "document-open"},
    {"mnuMakeArchive", "document-save-as"},
    {"dxBarHistoryListTruncate", "document-open-recent"},
    {"dxBarHistoryListNoTruncate", "document-open-recent"},
    {"LoadAuxFile", "document-import"},
    {"dxBarListItemQuickAux", "document-open-recent"},
    {"dxBarSubItemExportCaseObjectFields", "text-x-generic"},
    {"ExcelFileExportDisplayObjectFields", "text-x-generic"},
    {"dxBarBtnAuxFileDescriptions", "text-x-generic"},
    {"dxBarButtonAuxFileExportFormatPS", "document-properties"},
    {"dxBarButtonAuxFileExportFormatDisplay", "document-properties"},
    {"dxBarSubItemExportExternalInternal", "text-x-generic"},
    {"dxBarButtonBrowseVUZCaseHeaders", "document-properties"},
    {"dxBarButtonExportKML", "ky-globe"},
    {"dxBarBtnExportOnelineAsShapefile", "ky-globe"},
    // Help
    {"HelpContents1", "help-contents"},
    {"mnuSetHelpFile", "help-contents"},
    {"About3", "help-about"},
    {"dxBarBtnOpenWebsite", "applications-internet"},
    {"dxBarButtonKorvantinePatch", "system-software-update"},
    // Window
    {"dxBarBtnKeyBoardShortCuts", "preferences-desktop-keyboard-shortcuts"},
    {"Refresh1", "view-refresh"},
    {"Tile1", "ky-windows"},
    {"dxBarButtonTileVertically", "ky-windows"},
    {"Cascade1", "ky-cascade"},
    {"dxBarFloatingWindows", "ky-float"},
    {"dxBarButtonResetFormStyleToContained", "document-revert"},
    {"dxBarSubItemToolbarSettings", "ky-ribbon"},
    {"dxBarListItemMDIChildren", "window-new"},
    {"dxBarListItemOpenOnelines", "ky-oneline"},
    // Modes, log and solving
    {"dxBarBtnRunMode", "ky-mode"},
    {"dxBarBtnEditMode", "ky-edit"},
    {"dxBarBtnAbort", "process-stop"},
    {"dxBarBtnShowLog", "ky-log"},
    {"Play1", "media-playback-start"},
    {"Pause1", "media-playback-stop"},
    {"SingleSolution1", "system-run"},
    {"SingleSolutionDecoupledNewton1", "system-run"},
    {"ResettoFlatStart1", "edit-clear"},
    {"dxBarSubItemRestore", "document-revert"},
    {"dxBarSubItemSolutionMethods", "ky-power-flow"},
    {"CaseOptions1", "preferences-system"},
    {"dxBarSubItemSolution", "ky-power-flow"},
    {"dxBarSubItemCaseInfoOptions", "ky-options-grid"},
    {"dxBarSubItemMiscPowerFlow", "preferences-system"},
    // Study, test and the time-step simulation
    {"dxBarBtnTakeNimPractice", "ky-study"},
    {"dxBarBtnTakeNimTest", "ky-test"},
    {"dxBarBtnAbortNimTest", "process-stop"},
    {"dxbbtnTimeForm", "ky-timestep"},
    {"dxbbtnDoRun", "media-playback-start"},
    {"dxbbtnPause", "media-playback-pause"},
    {"dxbbtnSolveNext", "media-seek-forward"},
    {"dxBarSolvePrevious", "media-seek-backward"},
    {"dxbbtnReset", "media-skip-backward"},
    {"dxbbtnTimed", "ky-timed"},
    // Onelines
    {"ZoomRegion", "zoom-in"},
    {"dxBarBtnZoomIn", "zoom-in"},
    {"dxBarBtnZoomRegionOut", "zoom-out"},
    {"dxBarBtnZoomOut", "zoom-out"},
    {"ShowFull1", "zoom-fit-best"},
    {"dxBarBtnPanZoom", "ky-pan"},
    {"dxBarToggleFullScreen", "view-fullscreen"},
    {"dxMeasurementLine", "ky-measure"},
    {"dxDeleteAllMeasureLines", "edit-clear"},
    {"dxBarBtnClosestFacilitiesToPoint", "ky-point"},
    {"dxBarButtonAllOnelineObjectsRunMode", "ky-diagram-objects"},
    {"ShowOnelineObjects1", "ky-diagram-objects"},
    {"ShowSelectedOneLineObjects1", "ky-diagram-objects"},
    {"ShowlinkedDisplayObjects1", "ky-diagram-objects"},
    {"dxBarBtnBrowseOnelines", "ky-oneline"},
    {"dxBarSubItemGISTools", "ky-globe"},
    {"dxBarSubItemContouring", "ky-contour"},
    {"dxBarSubItemSaveView", "ky-view-save"},
    {"dxBarSubItemScreenLayers", "ky-layers"},
    {"N3DView", "ky-3d"},
    {"dxBarBtnFaultNormal", "ky-fault"},
    {"dxBarBtnFaultAll", "ky-fault"},
    {"dxBarBtnFaultPhaseA", "ky-fault"},
    {"dxBarBtnFaultPhaseB", "ky-fault"},
    {"dxBarBtnFaultPhaseC", "ky-fault"},
    {"BusViewOneLine1", "ky-bus-view"},
    {"SubstationViewOneline1", "ky-bus-view"},
    // Case information
    {"Summary1", "document-properties"},
    {"Description1", "document-properties"},
    {"DisplayFilters1", "ky-filter"},
    {"AdvancedFilters", "ky-filter"},
    {"ModelFilters1", "ky-filter"},
    {"dxBarBtnModelFilters", "ky-filter"},
    {"dxBarSubItemDifferenceFlows", "ky-difference"},
    {"StructDiff1", "ky-difference"},
    {"dxBarSubItemCostModels", "ky-cost"},
    {"dxBarLargeButtonModelExplorer", "ky-network"},
    {"NewPowerFlowList1", "ky-grid-data"},
    {"QuickPowerFlowList1", "ky-grid-data"},
    {"MonitoredElements1", "ky-chart"},
};

// The icon of a command that has none of its own, by its category.
constexpr std::pair<const char*, const char*> kCategoryIcons[] = {
    {"Case Information", "ky-grid"},      {"Case Info Modify", "ky-grid"},
    {"Case Info Options", "ky-options-grid"}, {"Power Flow Options", "preferences-system"},
    {"Options", "preferences-system"},    {"Onelines", "ky-oneline"},
    {"Contouring", "ky-contour"},          {"Simulation", "system-run"},
    {"Time Step Simulation", "ky-timestep"}, {"Nim", "ky-study"},
    {"Program", "ky-program"},             {"Tools", "ky-network"},
    {"Topology Processing", "ky-network"}, {"Transient Stability", "ky-wave"},
    {"LP OPF", "ky-chart"},                {"OPF", "ky-chart"},
    {"PV and QV Curves", "ky-chart"},      {"Menus", "ky-menu"},
    {"Edit", "ky-edit"},                   {"Format", "ky-edit"},
    {"Insert", "ky-insert"},
};

// Icons by group name. There is no category to fall back on here, so a group without a row gets an
// empty icon name.
constexpr std::pair<const char*, const char*> kGroupIcons[] = {
    {"dxBarMode", "ky-mode"},
    {"dxBarCaseInformation", "ky-grid"},
    {"dxBarCaseInfoData", "ky-grid-data"},
    {"dxBarOnelineAutoCreated", "ky-bus-view"},
    {"dxBarOnelineOperations", "ky-oneline"},
    {"dxBarZoom", "zoom-in"},
    {"dxBarOptionsGeneral", "preferences-system"},
    {"dxBarLogAbort", "ky-log"},
    {"dxBarToolsPowerFlow", "ky-power-flow"},
    {"dxBarOptionsCase", "preferences-system"},
    {"dxBarOnelineOptions", "ky-oneline"},
    {"dxBarNimOneline", "ky-oneline"},
    {"dxBarNim", "ky-study"},
    {"dxBarNimTSS", "ky-timestep"},
    {"dxBarWindow", "ky-windows"},
    {"dxBarHelp", "help-contents"},
    {"dxBarHelpAuxiliary", "document-import"},
    {"dxBarLegacyMenus", "ky-menu"},
};

// Taking the table by reference lets N be deduced, so a row can be added without keeping a count.
// The search runs from the top and the first matching row wins, so a second row with the same key
// would have no effect.
template <std::size_t N>
std::string Lookup(const std::pair<const char*, const char*> (&table)[N], std::string_view name) {
  for (const auto& [key, icon] : table)
    if (AsciiSameText(key, name)) return icon;
  // No row holds an empty icon name, so an empty result can only mean that nothing matched;
  // KyCommandIconName relies on this to go on to the category.
  return {};
}

// Built once, on the first call, and unchanged afterwards, so iterators into it stay valid and may
// be compared across calls. The std::less<> comparison lets find take a string_view without making
// a std::string first.
const std::map<std::string, QByteArray, std::less<>>& OwnDrawings() {
  static const std::map<std::string, QByteArray, std::less<>> drawings = [] {
    std::map<std::string, QByteArray, std::less<>> all;
    // emplace keeps the earlier drawing when a name occurs twice. QByteArray measures the text up
    // to its terminating zero, so each drawing must be zero-terminated text.
    for (int i = 0; i < KyRibbonIconCount; ++i) all.emplace(KyRibbonIconData[i].first, QByteArray(KyRibbonIconData[i].second));
    return all;
  }();
  return drawings;
}

// One of our drawings at whatever size and pixel ratio it is asked for.
class TSvgIconEngine : public QIconEngine {
 public:
  explicit TSvgIconEngine(QByteArray svg) : svg_(std::move(svg)) {}
  // Parses the SVG on each call and stretches the drawing to the given rectangle. The on/off state
  // makes no difference to the picture.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QSvgRenderer renderer(svg_);
    painter->save();
    // Multiplies the painter's present opacity rather than replacing it: a painter already at 0.5
    // draws a disabled icon at 0.2. The save and restore around it keep the change from reaching
    // whatever is painted next.
    if (mode == QIcon::Disabled) painter->setOpacity(painter->opacity() * 0.4);
    renderer.render(painter, QRectF(rect));
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  // The size is multiplied by the scale to get real pixels: 16x16 at scale 2 gives a 32x32 pixmap
  // that still lays out as 16x16. The same product is used for the pixmap and the paint rectangle,
  // so both round alike at fractional scales.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap pixmap(size * scale);
    // A new pixmap's contents are undefined until filled, and the drawing need not cover all of
    // it.
    pixmap.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is changed and returned.
      QPainter painter(&pixmap);
      paint(&painter, QRect(QPoint(0, 0), size * scale), mode, state);
    }
    // Set after painting, because the painter would otherwise scale its coordinates too: at ratio
    // 2 the 32x32 rectangle would cover 64x64 pixels and leave just a quarter of the drawing in
    // view.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
  }
  // The caller owns the copy. QByteArray shares its data implicitly, so the SVG text is not
  // duplicated.
  QIconEngine* clone() const override { return new TSvgIconEngine(svg_); }

 private:
  QByteArray svg_;
};

}  // namespace

// Names starting with "ky-" skip the theme and go straight to the program's drawings. Any other
// name tries the theme first, then a drawing stored under the same name; with neither, the result
// is a null icon.
QIcon KyThemeIcon(std::string_view name) {
  if (name.empty()) return {};
  const QString themeName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (name.substr(0, 3) != "ky-" && QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  const auto own = OwnDrawings().find(name);
  // The QIcon takes ownership of the engine, so nothing here deletes it.
  return own == OwnDrawings().end() ? QIcon() : QIcon(new TSvgIconEngine(own->second));
}

// The command's own row goes before its category: "Refresh1" gives "view-refresh" whatever its
// category, while a command without a row in category "OPF" gives "ky-chart". With neither, the
// result is empty.
std::string KyCommandIconName(std::string_view command, std::string_view category) {
  if (std::string own = Lookup(kCommandIcons, command); !own.empty()) return own;
  return Lookup(kCategoryIcons, category);
}

std::string KyGroupIconName(std::string_view group) { return Lookup(kGroupIcons, group); }

}  // namespace ky
