// "Oneline Display Options": the display settings of one case oneline on ten pages (one of
// them, "Movie", never shown), chosen from a sorted category list, with Apply and the case's
// named sets of oneline display options. The settings and the page rules are the core's
// (oneline/caseview/OnelineDisplayOptions.h); the dialog binds them to controls.
#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "oneline/caseview/OnelineDisplayOptions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace ky {

class TKyForm;
class TPieChartOptionsPS;
class TPieSizeColorOptionsPS;
class TKyStringGridView;
class TScalarColorPointStringGrid;

class TOneLineOpt : public QDialog {
 public:
  TOneLineOpt(QWidget* owner, TKyForm& oneline);
  ~TOneLineOpt() override;

  // Selects the page's caption in the category list and shows the page.
  void ShowCategory(int page);
  void LoadFromOneline();
  void StoreToOneline();
  void FillSavedSetList();
  // The page shown (TOnelineOptionsPage).
  int ActivePage() const;
  int PageCount() const;
  // A colour box's colour.
  static std::int32_t BoxColor(const QPushButton* box);
  static void SetBoxColor(QPushButton* box, std::int32_t color);

  // ---- Frame ----
  QListWidget* lbMainOptionCategories = nullptr;
  QStackedWidget* pages = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnSaveOptions = nullptr;
  QWidget* panSaveDefaultForBusView = nullptr;
  QCheckBox* cbSaveDefaultForBusView = nullptr;
  QWidget* panSavedOptions = nullptr;
  QComboBox* cbNWinOptions = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnSaveAux = nullptr;
  QPushButton* btnLoadAux = nullptr;

  // ---- Display Options ----
  QComboBox* DisplayOptions = nullptr;
  QPushButton* btnCustomDetail = nullptr;
  QPushButton* BackColor = nullptr;
  QCheckBox* SetAsDefault = nullptr;
  std::array<QCheckBox*, 3> AbsFlows{};
  QCheckBox* UseDashes = nullptr;
  QCheckBox* chkHighlightOffLine = nullptr;
  QCheckBox* chkOOSElementsBlink = nullptr;
  QDoubleSpinBox* edBlinkingInterval = nullptr;
  QPushButton* txtBlinkingColor = nullptr;
  QCheckBox* cbDoHighlighting = nullptr;
  QSlider* tbAlphaHighlightTransparency = nullptr;
  QPushButton* buttonHighlightFilter = nullptr;
  QCheckBox* EnableMouseWheelZooming = nullptr;
  QCheckBox* chkShowOneLineHints = nullptr;
  QListWidget* lbOnelineBrowsingPath = nullptr;
  QPushButton* btnOnelineBrowsingPath = nullptr;

  // ---- Display Object Options ----
  QComboBox* VoltageOptions = nullptr;
  QCheckBox* cbDisplayCBsInObjects = nullptr;
  std::array<QCheckBox*, 3> cbDisplayCBsOn{};
  QCheckBox* cbDisplayGenRotors = nullptr;
  QSpinBox* GenAngleChange = nullptr;
  QComboBox* cbDisplayGenFieldInside = nullptr;
  QSpinBox* seDisplayGenFieldInsideDigits = nullptr;
  QSpinBox* seDisplayGenFieldInsideDecimals = nullptr;
  QSlider* tbDisplayGenFieldInsideSizeScalar = nullptr;
  QCheckBox* cbDisplayGenFieldInsideShrinkToFit = nullptr;
  QComboBox* rgTransformerSymbol = nullptr;
  QDoubleSpinBox* rseTextToHeightRatioForInjectionGroups = nullptr;
  QSpinBox* seMSDumBusAngle = nullptr;
  QDoubleSpinBox* seMSLDumBusRelSize = nullptr;
  std::array<QPushButton*, 4> BreakerOutline{};
  std::array<QCheckBox*, 4> BreakerUseFill{};
  std::array<QPushButton*, 4> BreakerFill{};
  QComboBox* comboCBShape = nullptr;

  // ---- Pie Charts/Gauges ----
  QCheckBox* chkPieChartShow = nullptr;
  QCheckBox* chkPieChartShowOnlyIfValid = nullptr;
  QComboBox* LinePieChartStyle = nullptr;
  QComboBox* LineGaugeStyle = nullptr;
  QCheckBox* AlwaysMaxFlow = nullptr;
  QCheckBox* cbDisplayGaugesInPerc = nullptr;
  QCheckBox* chkLineColorOfAnchor = nullptr;
  QCheckBox* LineOnlyMonitored = nullptr;
  QComboBox* IntPieChartStyle = nullptr;
  QCheckBox* chkIntColorOfAnchor = nullptr;
  QCheckBox* IntOnlyMonitored = nullptr;
  QCheckBox* cbShowLimitSetInHeader = nullptr;
  QCheckBox* cbShowStyleinFooter = nullptr;
  QDoubleSpinBox* ePieChartResizeMaxZoomPercent = nullptr;
  QSpinBox* seMinPieChartFontSizeForWarningPieCharts = nullptr;
  QComboBox* PieChartBackGroundColorMethod = nullptr;
  QPushButton* PieChartBackgroundColor = nullptr;
  QSlider* PieChartTextSizeScalar = nullptr;
  QPushButton* edPieChartFontColor = nullptr;
  QTabWidget* pieKindTabs = nullptr;
  // Open devices (a tab of the line styles).
  QWidget* openTab = nullptr;
  QCheckBox* chkLineOpenSpecial = nullptr;
  QDoubleSpinBox* eLineOpenSizeScalar = nullptr;
  QSpinBox* eLineOpenBorderWidth = nullptr;
  QPushButton* LineOpenBorderColor = nullptr;
  QCheckBox* chkLineOpenDrawX = nullptr;
  QCheckBox* chkLineUseOpenBackgroundColor = nullptr;
  QPushButton* LineOpenBackgroundColor = nullptr;
  QPushButton* LineOpenSymbolColor = nullptr;
  QCheckBox* chkLineOpenIgnoreNormalOpen = nullptr;
  // The nine style tabs: line MVA, MW, Mvar, Amp, CTG, PTDF; interface MW, CTG, PTDF.
  struct TStyleTab {
    int Kind = 0, Style = 0;
    int BorrowKind = 0, BorrowStyle = 0;
    QCheckBox* SameAs = nullptr;  // none on line MVA
    QDoubleSpinBox* ShowValue = nullptr;
    QDoubleSpinBox* NormalSize = nullptr;
    QPushButton* NormalColor = nullptr;
    QCheckBox* Discrete = nullptr;
    std::unique_ptr<TPieSizeColorOptionsPS> Working;
    // "Warning/Limit Scalars and Colors ": the grid of the working entry's colour map.
    QGroupBox* MapGroup = nullptr;
    std::unique_ptr<TScalarColorPointStringGrid> Grid;
    TKyStringGridView* GridView = nullptr;
  };
  std::array<TStyleTab, 9> styleTabs;

  // ---- Animated Flows ----
  QCheckBox* ShowAnimatedFlows = nullptr;
  QCheckBox* UseFill = nullptr;
  QWidget* fillGroup = nullptr;
  std::array<QPushButton*, 6> FillColors{};  // MW, Mvar, PTDF, fault, PTDF counter, custom
  QCheckBox* cbShowPTDFCounterFlow = nullptr;
  QComboBox* Symbol = nullptr;
  QSlider* AnimationRate = nullptr;
  std::array<QCheckBox*, 4> cbShowFlowsOn{};
  QComboBox* FlowVisualization = nullptr;
  // Shown only while the case shows fault results: "Keep" or "Remove" the fault display.
  QGroupBox* faultGroup = nullptr;
  QComboBox* FaultVisualType = nullptr;
  QCheckBox* DoFlow = nullptr;
  QCheckBox* DoSize = nullptr;
  QCheckBox* fDoScaleSpeed = nullptr;
  QComboBox* AnaParam = nullptr;
  QWidget* referenceGroup = nullptr;
  QDoubleSpinBox* MaxFlowMVA = nullptr;
  QDoubleSpinBox* MaxLoadMVA = nullptr;
  QDoubleSpinBox* MaxGenMVA = nullptr;
  QDoubleSpinBox* maxCustFloat1 = nullptr;
  QDoubleSpinBox* size = nullptr;
  QDoubleSpinBox* Density = nullptr;
  QDoubleSpinBox* MaxZoomResize = nullptr;
  QSpinBox* MinSizeInPixels = nullptr;
  QCheckBox* chkScaleDensity = nullptr;
  QPushButton* btnAutoDetermine = nullptr;
  QPushButton* btnResetSymbolFlowOffsets = nullptr;
  QWidget* animatedPage = nullptr;

  // ---- ThumbNail View ----
  QCheckBox* TNVShow = nullptr;
  QDoubleSpinBox* TNVSize = nullptr;
  QComboBox* TNVLocation = nullptr;
  QRadioButton* rbTNVZoomOutDivide = nullptr;
  QRadioButton* rbTNVZoomOutSpecify = nullptr;
  QDoubleSpinBox* TNVZoomOutDivide = nullptr;
  QDoubleSpinBox* TNVZoomOutSpecify = nullptr;
  QSpinBox* TNVBorderWidth = nullptr;
  QCheckBox* TNVUseDefaultColor = nullptr;
  QPushButton* TNVBackgroundColor = nullptr;
  QSpinBox* eThumbNailTransparency = nullptr;
  QCheckBox* cbThumbnailFollowsMouse = nullptr;

  // ---- Grid/Highlight Unlinked ----
  QCheckBox* DisplayGrid = nullptr;
  QSpinBox* EveryX = nullptr;
  QSpinBox* EveryY = nullptr;
  QPushButton* GridLineColor = nullptr;
  QCheckBox* fHighlightUnlinkedObjects = nullptr;
  QPushButton* fHighlightUnlinkedObjectsColor = nullptr;
  QSpinBox* fHighlightUnlinkedObjectsMinSize = nullptr;
  QSpinBox* fHighLightUnlinkedObjectsExtraLineWidth = nullptr;
  QCheckBox* chkDisplayUnlinkedInRunMode = nullptr;
  QCheckBox* SnapToGrid = nullptr;
  QDoubleSpinBox* XGrid = nullptr;
  QDoubleSpinBox* YGrid = nullptr;
  QCheckBox* DisableAnchors = nullptr;
  QCheckBox* cbIgnoreOverlappingObject = nullptr;  // the relink prompt after a drag (every oneline)

  // ---- Substations ----
  std::array<QComboBox*, 4> rgSubSymbol{};  // UL, UR, LL, LR
  QComboBox* rgSubstationIdentifier = nullptr;
  QComboBox* rgSubWhatToDoWhenTextWontFit = nullptr;
  QComboBox* rgShape = nullptr;
  std::array<QDoubleSpinBox*, 5> heightPercent{};  // upper, identifier, buffer, buffer, lower (shown)
  std::array<QDoubleSpinBox*, 5> widthPercent{};   // left, identifier, buffer, buffer, right (shown)
  // The extra fields above, below, left and right of the identifier: the field ("No Field"
  // first), its "Find...", digits, decimals and "Units?".
  std::array<QComboBox*, 4> cbSubExtraField{};
  std::array<QPushButton*, 4> btnSubFindExtra{};
  std::array<QSpinBox*, 4> seSubExtraDigits{};
  std::array<QSpinBox*, 4> seSubExtraDecimals{};
  std::array<QCheckBox*, 4> cbSubExtraUnits{};

  // ---- Geography/Coordinates ----
  QComboBox* rgMapProjection = nullptr;
  QCheckBox* chkShowLonLat = nullptr;

  // ---- Memo ----
  QPlainTextEdit* OnelineMemo = nullptr;

 private:
  void BuildFrame();
  QWidget* BuildDisplayPage();
  QWidget* BuildObjectPage();
  QWidget* BuildPiePage();
  QWidget* BuildAnimatedPage();
  QWidget* BuildThumbPage();
  QWidget* BuildGridPage();
  QWidget* BuildSubstationPage();
  QWidget* BuildGeographyPage();
  QWidget* BuildMemoPage();
  QPushButton* ColorBox(const std::function<void(std::int32_t)>& chosen = {});
  void DisableEnableAnimationParameters();
  void ApplyBorrowRule(TStyleTab& tab);
  // "Special Formatting for Open Devices" enables the tab; the open background colour
  // follows its box.
  void OpenDeviceRules();
  // The line pie chart style and the animated flows' basis agree about PTDF when the user
  // says so (a confirmation each way).
  void PtdfCrossCheck(bool fromFlows);
  void EmphasisRule(bool fromClick);
  // "Set...": the custom detail's condition (Cancel turns custom detail off); "Emphasis
  // Filter": the emphasis condition (Cancel changes nothing). Both act on the window at once.
  void SetCustomDetail();
  void SetEmphasisFilter();
  void FillBrowsingPathList();
  void BalancePercent(std::array<QDoubleSpinBox*, 5>& edits, int edited);
  void AutoDetermine();
  // "Reset Animated Flow Offsets": after a Yes every object of the oneline puts its flow
  // symbols back where they start, and the oneline is drawn again.
  void ResetFlowOffsets();
  void SavedSetChosen();
  void SaveOptionsToCase();
  void DeleteSet();
  void RenameSet();
  void SaveAux();
  void LoadAux();

  TKyForm& oneline_;
  TOnelineOptionsSettings settings_;
  bool loading_ = false;
  std::array<int, 4> subExtraFieldShown_{};  // the extra fields' items as loaded
};

// Installs the dialog as the case onelines' display options (the opener: a snapshot before,
// put back on Cancel), and the apply-defaults dialog of their selections.
void RegisterOnelineOptionsDialog();

}  // namespace ky
