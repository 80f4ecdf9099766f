// The nodes of the case and diagram explorers that the start-up registers: id, listing
// window, record class and record counter, in registration order.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/StartupRegistrations.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ObjectClassNameIndex.h"
#include "stability/records/TSModelLists.h"

namespace ky {

namespace {

// Tells CounterOf which record counter a node gets. The values 0 to 6 do double duty: they are the
// branch device types themselves and are compared with GetBranchDeviceType unchanged, so they
// can't be renumbered. The values from 100 up are mere labels, kept clear of the device types, and
// each is tested by name in CounterOf.
enum TCounter : int {
  // Gives the node an empty counter function. It is negative because 0 is already a device type.
  kCountNone = -1,
  kCountBranchType0 = 0,
  kCountBranchType1 = 1,
  kCountBranchType2 = 2,
  kCountBranchType4 = 4,
  kCountBranchType5 = 5,
  kCountBranchType6 = 6,
  // The two cost labels share one counting lambda, which CounterOf sets up with cost model 0 for
  // this one and 1 for the linear one.
  kCountCubicCost = 100,
  kCountLinearCost = 101,
  // Counts model classes and not records of a case, so its result doesn't depend on the model
  // passed in.
  kCountModelSupport = 102,
};

// One explorer node as the tables below hold it. The rows are compile-time constants made of plain
// pointers and numbers; the functions and the class object that a registration needs are made from
// them when RegisterStartupExplorerNodes runs.
struct TNodeRow {
  // Eight bits wide, so it can index the 256 flags of the registration without a range check. The
  // ids are shared by both explorers: a number used in one table is taken for the other as well.
  std::uint8_t ID;
  // Must point to a string even when there is no window, because OpenProcOf reads its first
  // character without testing for null. The name doesn't identify the node: ids 17 and 22 to 25
  // all give TfrmDCLines.
  const char* WindowClass;  // empty: a folder
  // Must not be null either, for the same reason. It can be empty for a node that does have a
  // window, as with ids 51, 106, 107 and 148; such a node is registered with a null class.
  const char* RecordClass;  // empty: none
  // Used for the case explorer's rows; the registration of the display rows doesn't pass it on.
  TCounter Counter;
};

// The case explorer's nodes, with ids from 1 to 148. The order of the rows is the order of
// registration and not that of the ids: 81 goes first and 1 sixth, so sorting the table would
// change the sequence. Rows can agree in window and record class and differ by counter alone: ids
// 8, 9, 10, 6, 7 and 11 all list TTRLine in TBranchRecList and count device types 0, 1, 2, 4, 5
// and 6. Id 148 has a counter but no record class.
constexpr TNodeRow kCaseNodes[] = {
    {81, "TCustomExpressionObjectGridForm", "TCustomExpressionObject", kCountNone},  // CustomModelExpressionsCTG
    {67, "TCustomExpressionObjectGridForm", "TCustomExpressionObject", kCountNone},  // CustomModelExpressions
    {64, "TKyStringGridCustStringGridForm", "TKyStringGridCust", kCountNone},  // CaseInfoCustomizations
    {72, "TKyStringGridCustUserDefinedStringGridForm", "TKyStringGridCustUserDefined", kCountNone},  // CaseInfoUserDefined
    {65, "TfrmCaseInfoCustom", "TCustomGridObjectList", kCountNone},  // CustomCaseInformation
    {1, "", "", kCountNone},  // NetworkFolder
    {30, "", "", kCountNone},  // AggregationsFolder
    {48, "", "", kCountNone},  // SolutionDetailsFolder
    {60, "", "", kCountNone},  // CaseInfoAUXFolder
    {73, "", "", kCountNone},  // ContingencyFolder
    {90, "", "", kCountNone},  // FaultAnalysisFolder
    {101, "", "", kCountNone},  // OPFFolder
    {102, "", "", kCountNone},  // ResultsOPFFolder
    {134, "", "", kCountNone},  // StateEstimatorFolder
    {137, "", "", kCountNone},  // TransientFolder
    {18, "TLineShuntRecList", "TLineShunts", kCountNone},  // LineShunts
    {3, "TBranchRecList", "TTRLine", kCountNone},  // BranchInput
    {4, "TBranchRecList", "TTRLine", kCountNone},  // BranchState
    {5, "", "", kCountNone},  // BranchesByTypeFolder
    {8, "TBranchRecList", "TTRLine", kCountBranchType0},  // BranchOnlyLine
    {9, "TBranchRecList", "TTRLine", kCountBranchType1},  // BranchOnlyTransformer
    {10, "TBranchRecList", "TTRLine", kCountBranchType2},  // BranchOnlySeriesCap
    {6, "TBranchRecList", "TTRLine", kCountBranchType4},  // BranchOnlyBreaker
    {7, "TBranchRecList", "TTRLine", kCountBranchType5},  // BranchOnlyDisconnect
    {11, "TBranchRecList", "TTRLine", kCountBranchType6},  // BranchOnlyZBR
    {43, "TKyTieLineStringGridForm", "TAreaTieLine", kCountNone},  // TieLineArea
    {44, "TKyTieLineStringGridForm", "TZoneTieLine", kCountNone},  // TieLineZone
    {95, "TFaultBranchInputGridForm", "TTRLine", kCountNone},  // FaultAnalysisInputBranch
    {99, "TFaultBranchOutputGridForm", "TTRLine", kCountNone},  // FaultAnalysisOutputBranch
    {40, "TOwnerDataList", "TOwnerObject", kCountNone},  // Owner
    {19, "TLoadRRecList", "TBusLoad", kCountNone},  // Load
    {20, "TKyLoadLinearBenefitList", "TBusLoad", kCountNone},  // LoadBenefit
    {100, "TFaultLoadOutputGridForm", "TBusLoad", kCountNone},  // FaultAnalysisOutputLoad
    {26, "TSShuntRecList", "TSwitchedSHunt", kCountNone},  // SwitchedShunt
    {94, "TFaultSSInputGridForm", "TSwitchedSHunt", kCountNone},  // FaultAnalysisInputSwitchedShunt
    {98, "TFaultSSOutputGridForm", "TSwitchedSHunt", kCountNone},  // FaultAnalysisOutputSwitchedShunt
    {46, "TZoneRecList", "TZone", kCountNone},  // Zone
    {31, "TAreaRecList", "TArea", kCountNone},  // Area
    {47, "TSuperAreaRecList", "TSuperArea", kCountNone},  // SuperArea
    {2, "TBusRecList", "TBus", kCountNone},  // Bus
    {93, "TFaultBusInputGridForm", "TBus", kCountNone},  // FaultAnalysisInputBus
    {97, "TFaultBusOutputGridForm", "TBus", kCountNone},  // FaultAnalysisOutputBus
    {12, "TGenRecList", "TGen", kCountNone},  // Gen
    {82, "TCTGGenMakeupGenForm", "TGen", kCountNone},  // GenCTGMaxMW
    {83, "TCTGGenLDCRCCGridForm", "TGen", kCountNone},  // GenCTGLDC
    {84, "TCTGGenPostCTGAGCForm", "TGen", kCountNone},  // GenCTGAGC
    {92, "TFaultGenInputGridForm", "TGen", kCountNone},  // FaultAnalysisInputGen
    {96, "TFaultGenOutputGridForm", "TGen", kCountNone},  // FaultAnalysisOutputGen
    {17, "TfrmDCLines", "TDCLine", kCountNone},  // DCLine
    {22, "TfrmDCLines", "TMultiTerminalDC", kCountNone},  // MTDCRecord
    {23, "TfrmDCLines", "TMTDCBus", kCountNone},  // MTDCBus
    {24, "TfrmDCLines", "TMTDCLine", kCountNone},  // MTDCLine
    {25, "TfrmDCLines", "TMTDCConverter", kCountNone},  // MTDCConverter
    {37, "TMSLineRecList", "TMSLine", kCountNone},  // MSLine
    {34, "TfrmInterfaceDefinitions", "TInterface", kCountNone},  // Interface
    {35, "TfrmInterfaceDefinitions", "TInterfaceElement", kCountNone},  // InterfaceElement
    {38, "TNomoGramStringGridFrom", "TNomogram", kCountNone},  // Nomogram
    {39, "TNomoGramStringGridFrom", "TNomogramInterface", kCountNone},  // NomogramInterface
    {78, "TfrmBlocksAndGlobalActions", "TCTGElementBlock", kCountNone},  // ContingencyBlocks
    {80, "TfrmBlocksAndGlobalActions", "TGlobalContingencyActionsElement", kCountNone},  // ContingencyGlobalActions
    {79, "TfrmBlocksAndGlobalActions", "TCTGElementBlockElement", kCountNone},  // ContingencyBlockElements
    {76, "TCTGele", "TContingencyElement", kCountNone},  // ContingencyElements
    {88, "TAreaCTGMakeUpGenGridForm", "TArea", kCountNone},  // ContingencyMakeupPower
    {75, "TKyViolationCTGGenericStringGridForm", "TViolationCTG", kCountNone},  // ContingencyViolations
    {77, "TWhatOccurredDuringCTGRecForm", "TWhatOccurredDuringCTGRec", kCountNone},  // ContingencyWhatOccurred
    {87, "TCTGBusLoadThrowOverForm", "TBus", kCountNone},  // ContingencyLoadThrowover
    {103, "TLPOPFDialog", "TBus", kCountNone},  // ResultsMWPriceDetailsOPF
    {104, "TLPOPFDialog", "TBus", kCountNone},  // ResultsMvarPriceDetailsOPF
    {105, "TLPOPFDialog", "TBus", kCountNone},  // ResultsMarginalControlsOPF
    {106, "TLPOPFDialog", "", kCountNone},  // LPSolutionDetailsOPF
    {27, "TXFRecList", "TXFormer", kCountNone},  // XFormer
    {61, "TKyFilterListGridForm", "TFilter", kCountNone},  // AdvancedFilters
    {45, "TDirectionRecList", "TDirection", kCountNone},  // Direction
    {91, "TMutImpForm", "TMutualImpSC", kCountNone},  // FaultAnalysisInputMutualImpedance
    {52, "TfrmPostPowerFlowSolutionActions", "TPostPowerFlowActionsElement", kCountNone},  // PostPowerFlowActions
    {41, "TKyAreaStudyTransGridForm", "TStudyTrans", kCountNone},  // StudyTrans
    {129, "TKyAreaStudyTransGridForm", "TStudyTrans", kCountNone},  // StudyTransOPF
    {42, "TfrmSubstationList", "TSubstation", kCountNone},  // Substation
    {74, "TfrmContingencySimple", "TCtgRec", kCountNone},  // ContingencyRecords
    {138, "TfrmTransientStabilityData", "TTSGenericMachineModel", kCountNone},  // MachineModel
    {139, "TfrmTransientStabilityData", "TTSGenericExciter", kCountNone},  // Exciter
    {140, "TfrmTransientStabilityData", "TTSGenericGovernor", kCountNone},  // Governor
    {141, "TfrmTransientStabilityData", "TTSGenericStabilizer", kCountNone},  // Stabilizer
    {142, "TfrmTransientStabilityData", "TTSGenericGenOtherModel", kCountNone},  // GenOtherModel
    {143, "TfrmTransientStabilityData", "TTSGenericDCLineModel", kCountNone},  // DCLineModel
    {144, "TfrmTransientStabilityData", "TTSGenericLoadCharacteristicModel", kCountNone},  // LoadCharacteristicModel
    {145, "TfrmTransientStabilityData", "TTSGenericLoadRelayModel", kCountNone},  // LoadRelayModel
    {148, "TTSGenericObjectClassContainerStringGridForm", "", kCountModelSupport},  // TSModelSupportStatus
    {71, "TCustomFieldTypeDescriptionStringGridForm", "TCustomFieldTypeDescription", kCountNone},  // CustomFieldDescriptions
    {146, "TTSGenSummaryList", "TGen", kCountNone},  // TSGenSummary
    {147, "TTSModelSummaryForm", "TTSModelSummaryObject", kCountNone},  // TSModelSummary
    {86, "TModelFilterGridForm", "TModelFilter", kCountNone},  // ModelFiltersCTG
    {69, "TModelFilterGridForm", "TModelFilter", kCountNone},  // ModelFilters
    {85, "TModelConditionGridForm", "TModelCondition", kCountNone},  // ModelConditionsCTG
    {68, "TModelConditionGridForm", "TModelCondition", kCountNone},  // ModelConditions
    {63, "TBGCalculatedFieldGridForm", "TBGCalculatedField", kCountNone},  // BusGroupCalculatedField
    {66, "TCustomExpressionGridForm", "TCustomExpression", kCountNone},  // CustomExpressions
    {62, "TKyFilterConditionListGridForm", "TCondition", kCountNone},  // FiltersConditions
    {14, "TGenCubicCostRecList", "TGen", kCountCubicCost},  // GenCostCubic
    {15, "TGenLinearCostRecList", "TGen", kCountLinearCost},  // GenCostLinear
    {16, "TGenLinearCubicCostRecList", "TGen", kCountNone},  // GenCostAll
    {13, "TVarLim", "TGenVarLim", kCountNone},  // GenVarLim
    {56, "TBusRemoteRegRecList", "TBus", kCountNone},  // RemotelyRegulatedBus
    {32, "TfrmInjectionGroups", "TInjectionGroup", kCountNone},  // InjectionGroup
    {33, "TfrmInjectionGroups", "TPartPoint", kCountNone},  // PartPoint
    {36, "TIslandRecList", "TIsland", kCountNone},  // Islands
    {53, "TJacobianList", "TBus", kCountNone},  // Jacobian
    {54, "TBPPMatrixList", "TBus", kCountNone},  // BPPMatrix
    {55, "TBPMatrixList", "TBus", kCountNone},  // BPMatrix
    {50, "TBusMismatchRecList", "TBus", kCountNone},  // Mismatches
    {29, "TBusMismatchRecList", "TBus", kCountNone},  // NetworkMismatches
    {122, "TOPFAreaRecList", "TArea", kCountNone},  // AreaOPF
    {124, "TOPFBusRecList", "TBus", kCountNone},  // BusOPF
    {123, "TOPFConstraintRecList", "TTRLine", kCountNone},  // BranchOPF
    {128, "TOPFConstraintRecList", "TInterface", kCountNone},  // InterfaceOPF
    {130, "TOPFConstraintRecList", "TInterfaceElement", kCountNone},  // NomogramInterfaceOPF
    {125, "TOPFDCLRecList", "TDCLine", kCountNone},  // DCLineOPF
    {126, "TOPFGenRecList", "TGen", kCountNone},  // GenOPF
    {127, "TOPFLoadRecList", "TBusLoad", kCountNone},  // LoadOPF
    {131, "TOPFPSRecList", "TXFormer", kCountNone},  // BranchPhaseShifterOPF
    {132, "TOPFSuperAreaRecList", "TSuperArea", kCountNone},  // SuperAreaOPF
    {133, "TOPFZoneRecList", "TZone", kCountNone},  // ZoneOPF
    {49, "TBusZBRRecList", "TBus", kCountNone},  // BusZeroImpBranchGroup
    {70, "TfrmSupplementalDataList", "TKySupplementalData", kCountNone},  // SupplementalData
    {21, "TXFCorRecList", "TXFCorrection", kCountNone},  // XFCorrection
    {57, "TYBusRecList", "TBus", kCountNone},  // YBusMatrix
    {51, "TfrmOutages", "", kCountNone},  // Outages
    {28, "TXF3WCaseInfo", "T3WXFormer", kCountNone},  // 3WXFormer
    {108, "", "", kCountNone},  // BidsOPFFolder
    {109, "TSpecificObjectBidStringGridForm", "TGeneratorBid", kCountNone},  // GeneratorBidOPF
    {110, "TSpecificObjectBidStringGridForm", "TBusLoadBid", kCountNone},  // LoadBidOPF
    {111, "TSpecificObjectBidStringGridForm", "TStudyTransBid", kCountNone},  // StudyTransBidOPF
    {112, "", "", kCountNone},  // ReserveRequirementsOPFFolder
    {113, "TSpecificObjectBidStringGridForm", "TAreaRegulatingReserveBid", kCountNone},  // AreaRegulatingReserveBidOPF
    {114, "TSpecificObjectBidStringGridForm", "TAreaOperatingReserveBid", kCountNone},  // AreaOperatingReserveBidOPF
    {115, "TSpecificObjectBidStringGridForm", "TAreaContingencyReserveBid", kCountNone},  // AreaContingencyReserveBidOPF
    {116, "TSpecificObjectBidStringGridForm", "TSuperAreaRegulatingReserveBid", kCountNone},  // SuperAreaRegulatingReserveBidOPF
    {117, "TSpecificObjectBidStringGridForm", "TSuperAreaOperatingReserveBid", kCountNone},  // SuperAreaOperatingReserveBidOPF
    {118, "TSpecificObjectBidStringGridForm", "TSuperAreaContingencyReserveBid", kCountNone},  // SuperAreaContingencyReserveBidOPF
    {119, "TSpecificObjectBidStringGridForm", "TZoneRegulatingReserveBid", kCountNone},  // ZoneRegulatingReserveBidOPF
    {120, "TSpecificObjectBidStringGridForm", "TZoneOperatingReserveBid", kCountNone},  // ZoneOperatingReserveBidOPF
    {121, "TSpecificObjectBidStringGridForm", "TZoneContingencyReserveBid", kCountNone},  // ZoneContingencyReserveBidOPF
    {107, "TfrmOPFReserveResultsGridForm", "", kCountNone},  // ReserveRequirementsResultsOPF
    {58, "TfrmElectricAreaForm", "TSuperbus", kCountNone},  // Superbuses
    {59, "TfrmElectricAreaForm", "TSubnet", kCountNone},  // Subnets
    {135, "TfrmElectricAreaForm", "TSuperbus", kCountNone},  // StateEstimatorSuperbuses
    {136, "TfrmElectricAreaForm", "TSubnet", kCountNone},  // StateEstimatorSubnets
};

// The display explorer's nodes, with ids from 149 to 246, also in registration order. The range
// doesn't overlap that of the case nodes, which matters because both tables are checked against
// the same flags and searched one after the other by ExplorerNodeWindowClass. Ids 223 and 243 have
// no row here. Each row says kCountNone, and a different counter would have no effect, since the
// display registration takes none.
constexpr TNodeRow kDisplayNodes[] = {
    {232, "TKyStringGridCustUserDefinedStringGridForm", "TKyStringGridCustUserDefined", kCountNone},  // DisplayCaseInfoUserDefined
    {150, "", "", kCountNone},  // DisplayNetworkFolder
    {160, "", "", kCountNone},  // DisplayAggregationsFolder
    {169, "", "", kCountNone},  // DisplayBranchSymbolsFolder
    {173, "", "", kCountNone},  // DisplayFieldsFolder
    {191, "", "", kCountNone},  // DisplayPiesFolder
    {205, "", "", kCountNone},  // DisplayTextLinksFolder
    {210, "", "", kCountNone},  // DisplayBackgroundFolder
    {218, "", "", kCountNone},  // DisplayOtherFolder
    {233, "", "", kCountNone},  // DisplayGeoDataViewFolder
    {149, "TDisplayObjectSimpleGridForm", "TScreenObject", kCountNone},  // DisplayAll
    {151, "TDisplayObjectSimpleGridForm", "TBusObject", kCountNone},  // DisplayBus
    {152, "TDisplayObjectSimpleGridForm", "TDCLineObject", kCountNone},  // DisplayDCLines
    {153, "TDisplayObjectSimpleGridForm", "TGenObject", kCountNone},  // DisplayGen
    {154, "TDisplayObjectSimpleGridForm", "TLoadObject", kCountNone},  // DisplayLoad
    {155, "TDisplayObjectSimpleGridForm", "TSeriesCapacitorObject", kCountNone},  // DisplaySeriesCap
    {156, "TDisplayObjectSimpleGridForm", "TSwitchedShuntObject", kCountNone},  // DisplaySwitchedShunt
    {157, "TDisplayObjectSimpleGridForm", "TTransformerObject", kCountNone},  // DisplayTransformer
    {158, "TDisplayObjectSimpleGridForm", "TACTransmissionLineObject", kCountNone},  // DisplayBranch
    {159, "TDisplayObjectSimpleGridForm", "T3WXformerObject", kCountNone},  // Display3WXformer
    {161, "TDisplayObjectSimpleGridForm", "TAreaObject", kCountNone},  // DisplayArea
    {162, "TDisplayObjectSimpleGridForm", "TInjectionGroupObject", kCountNone},  // DisplayInjectionGroup
    {163, "TDisplayObjectSimpleGridForm", "TInterfaceObject", kCountNone},  // DisplayInterface
    {164, "TDisplayObjectSimpleGridForm", "TMSLineObject", kCountNone},  // DisplayMSLine
    {165, "TDisplayObjectSimpleGridForm", "TKyOwnerObject", kCountNone},  // DisplayOwner
    {166, "TDisplayObjectSimpleGridForm", "TSubstationObject", kCountNone},  // DisplaySubstation
    {167, "TDisplayObjectSimpleGridForm", "TSuperAreaObject", kCountNone},  // DisplaySuperArea
    {168, "TDisplayObjectSimpleGridForm", "TZoneObject", kCountNone},  // DisplayZone
    {170, "TDisplayObjectSimpleGridForm", "TCBObject", kCountNone},  // DisplayCircuitBreaker
    {171, "TDisplayObjectSimpleGridForm", "TLineGaugeObject", kCountNone},  // DisplayGaugeBranch
    {172, "TDisplayObjectSimpleGridForm", "TLineFlowObject", kCountNone},  // DisplayLineFlowArrow
    {174, "TDisplayObjectSimpleGridForm", "TAreaAnaObject", kCountNone},  // DisplayFieldArea
    {175, "TDisplayObjectSimpleGridForm", "TBusAnaObject", kCountNone},  // DisplayFieldBus
    {176, "TDisplayObjectSimpleGridForm", "TDCLineAnaObject", kCountNone},  // DisplayFieldDCLine
    {177, "TDisplayObjectSimpleGridForm", "TGenAnaObject", kCountNone},  // DisplayFieldGenerator
    {178, "TDisplayObjectSimpleGridForm", "TPSKyAnalogDataObject", kCountNone},  // DisplayFieldGenericModel
    {179, "TDisplayObjectSimpleGridForm", "TInterfaceFieldObject", kCountNone},  // DisplayFieldInterface
    {180, "TDisplayObjectSimpleGridForm", "TLoadAnaObject", kCountNone},  // DisplayFieldLoad
    {181, "TDisplayObjectSimpleGridForm", "TMSLineAnaObject", kCountNone},  // DisplayFieldMSLine
    {182, "TDisplayObjectSimpleGridForm", "TOwnerAnaObject", kCountNone},  // DisplayFieldOwner
    {183, "TDisplayObjectSimpleGridForm", "TSeriesCapAnaObject", kCountNone},  // DisplayFieldSeriesCap
    {184, "TDisplayObjectSimpleGridForm", "TSubstationAnaObject", kCountNone},  // DisplayFieldSubstation
    {185, "TDisplayObjectSimpleGridForm", "TSuperAreaAnaObject", kCountNone},  // DisplayFieldSuperArea
    {186, "TDisplayObjectSimpleGridForm", "TKySupplementalDataFieldObject", kCountNone},  // DisplayFieldSuppData
    {187, "TDisplayObjectSimpleGridForm", "TShuntAnaObject", kCountNone},  // DisplayFieldSwitchedShunt
    {188, "TDisplayObjectSimpleGridForm", "TTransAnaObject", kCountNone},  // DisplayFieldTransformer
    {189, "TDisplayObjectSimpleGridForm", "TLineAnaObject", kCountNone},  // DisplayFieldTransmissionLine
    {190, "TDisplayObjectSimpleGridForm", "TZoneAnaObject", kCountNone},  // DisplayFieldZone
    {192, "TDisplayObjectSimpleGridForm", "TAreaPieChartGaugeObject", kCountNone},  // DisplayPieArea
    {193, "TDisplayObjectSimpleGridForm", "TLinePieChartObject", kCountNone},  // DisplayPieBranch
    {194, "TDisplayObjectSimpleGridForm", "TBusPieChartGaugeObject", kCountNone},  // DisplayPieBus
    {195, "TDisplayObjectSimpleGridForm", "TGenPieChartGaugeObject", kCountNone},  // DisplayPieGen
    {196, "TDisplayObjectSimpleGridForm", "TInjectionGroupPieChartGaugeObject", kCountNone},  // DisplayPieInjectionGroup
    {197, "TDisplayObjectSimpleGridForm", "TInterfacePieObject", kCountNone},  // DisplayPieInterface
    {198, "TDisplayObjectSimpleGridForm", "TMSLinePieChartObject", kCountNone},  // DisplayPieMSline
    {199, "TDisplayObjectSimpleGridForm", "TOwnerPieChartGaugeObject", kCountNone},  // DisplayPieOwner
    {200, "TDisplayObjectSimpleGridForm", "TSubstationPieChartGaugeObject", kCountNone},  // DisplayPieSubstation
    {201, "TDisplayObjectSimpleGridForm", "TSuperAreaPieChartGaugeObject", kCountNone},  // DisplayPieSuperArea
    {202, "TDisplayObjectSimpleGridForm", "TSwitchedShuntPieChartGaugeObject", kCountNone},  // DisplayPieSwitchedShunt
    {203, "TDisplayObjectSimpleGridForm", "TLinePieChartGaugeObject", kCountNone},  // DisplayPieLineTransformer
    {204, "TDisplayObjectSimpleGridForm", "TZonePieChartGaugeObject", kCountNone},  // DisplayPieZone
    {206, "TDisplayObjectSimpleGridForm", "TKyCaseInformationTextBoxObject", kCountNone},  // DisplayTextLinkCaseInfoMemo
    {207, "TDisplayObjectSimpleGridForm", "THTMLLinkObject", kCountNone},  // DisplayTextLinkDocLink
    {208, "TDisplayObjectSimpleGridForm", "TKyFormGenericFieldObject", kCountNone},  // DisplayTextLinkOnelineField
    {209, "TDisplayObjectSimpleGridForm", "TOnelinePokeObject", kCountNone},  // DisplayTextLinkOnelineLink
    {211, "TDisplayObjectSimpleGridForm", "TEllipseObject", kCountNone},  // DisplayBackgroundEllipse
    {212, "TDisplayObjectSimpleGridForm", "TMultiplePokeObject", kCountNone},  // DisplayBackgroundGroup
    {213, "TDisplayObjectSimpleGridForm", "TLine", kCountNone},  // DisplayBackgroundLine
    {214, "TDisplayObjectSimpleGridForm", "TImageObject", kCountNone},  // DisplayBackgroundPicture
    {215, "TDisplayObjectSimpleGridForm", "TRectangleObject", kCountNone},  // DisplayBackgroundRectangle
    {216, "TDisplayObjectSimpleGridForm", "TTextObject", kCountNone},  // DisplayBackgroundText
    {217, "TDisplayObjectSimpleGridForm", "TTextBoxObject", kCountNone},  // DisplayBackgroundTextBox
    {234, "TDisplayObjectSimpleGridForm", "TGDVAreaObject", kCountNone},  // DisplayGDVArea
    {235, "TDisplayObjectSimpleGridForm", "TGDVBusObject", kCountNone},  // DisplayGDVBus
    {236, "TDisplayObjectSimpleGridForm", "TGDVGenObject", kCountNone},  // DisplayGDVGen
    {237, "TDisplayObjectSimpleGridForm", "TGDVInjectionGroupObject", kCountNone},  // DisplayGDVInjectionGroup
    {238, "TDisplayObjectSimpleGridForm", "TGDVLoadObject", kCountNone},  // DisplayGDVLoad
    {239, "TDisplayObjectSimpleGridForm", "TGDVSubstationObject", kCountNone},  // DisplayGDVSubstation
    {240, "TDisplayObjectSimpleGridForm", "TGDVSuperAreaObject", kCountNone},  // DisplayGDVSuperArea
    {241, "TDisplayObjectSimpleGridForm", "TGDVSwitchedShuntObject", kCountNone},  // DisplayGDVSwitchedShunt
    {242, "TDisplayObjectSimpleGridForm", "TGDVTRLineSymbolObject", kCountNone},  // DisplayGDVTRLineSymbol
    {244, "TDisplayObjectSimpleGridForm", "TGDVTSGenObject", kCountNone},  // DisplayGDVTSGen
    {245, "TDisplayObjectSimpleGridForm", "TGDVZoneObject", kCountNone},  // DisplayGDVZone
    {219, "TKyFormRelatedObjectGridForm", "TColorMap", kCountNone},  // DisplayOtherColorMap
    {220, "TKyFormRelatedObjectGridForm", "TPSContourTypeInfo", kCountNone},  // DisplayOtherContour
    {221, "TKyFormRelatedObjectGridForm", "TCustomColors", kCountNone},  // DisplayOtherCustomColor
    {222, "TKyFormRelatedObjectGridForm", "TConditionalDynamicFormatting", kCountNone},  // DisplayOtherDynamicFormat
    {225, "TKyFormRelatedObjectGridForm", "TKyPieChartGaugeStyle", kCountNone},  // DisplayOtherPieGuageStyle
    {226, "TKyFormRelatedObjectGridForm", "TKyFormOptions", kCountNone},  // DisplayOtherFormOptions
    {228, "TKyFormRelatedObjectGridForm", "TDisplayObjectConditionPS", kCountNone},  // DisplayOtherSelectSet
    {229, "TKyFormRelatedObjectGridForm", "TSaveViewListElem", kCountNone},  // DisplayOtherView
    {230, "TKyFormRelatedObjectGridForm", "T3DCylinderObjectOption", kCountNone},  // DisplayOther3DCylinder
    {231, "TKyFormRelatedObjectGridForm", "T3DCylinderSlice", kCountNone},  // DisplayOther3DCylinderSlice
    {246, "TKyFormRelatedObjectGridForm", "TGeoDataViewStyle", kCountNone},  // DisplayGDVGeoDataViewStyles
    {224, "TKyFilterListGridForm", "TFilter", kCountNone},  // DisplayOtherFilter
    {227, "TfrmScreenLayers", "TScreenLayer", kCountNone},  // DisplayOtherScreenLayer
};

// The array takes its size from its rows, so adding or dropping one stops the build until the
// declared count is changed to match.
static_assert(std::size(kCaseNodes) == KyStartupCaseNodeCount);
// The same check for the display table. It compares numbers of rows only: a repeated id would pass
// it and then be skipped at registration.
static_assert(std::size(kDisplayNodes) == KyStartupDisplayNodeCount);

// Holds the one window maker that SetExplorerWindowMaker replaces and the open procedures call. It
// returns a reference, so the setter assigns to the very object that the procedures read later.
TKyExplorerWindowMaker& Maker() {
  // Built on the first call, so it exists whichever caller comes first, even one that runs during
  // static initialization. It starts empty, which the open procedures test for.
  static TKyExplorerWindowMaker maker;
  return maker;
}

// Gives null for a null model and also for a model that is not a power system, so the counters
// need a single test to cover both.
TPowerSystem* CaseOf(TKyGenericDataModel* model) { return dynamic_cast<TPowerSystem*>(model); }

// Turns a row's counter label into a function that counts when it is called. The function keeps no
// result: each call goes through the records again and so reflects the case as it is then. The
// special labels have to be dealt with before the last part, which takes whatever is left as a
// branch device type. A new label of 103 without its own test would end up counting branches of
// type 103.
TKyExplorerCountFunc CounterOf(TCounter counter) {
  // The empty function tells a node without a counter of its own from one whose count is 0. It
  // also keeps -1 away from the cast below, which would turn it into 255.
  if (counter == kCountNone) return {};
  // The lambda leaves its model unnamed and unused, so it gives the number of listed model classes
  // even when called with a null model.
  if (counter == kCountModelSupport)
    return [](TKyGenericDataModel*) { return static_cast<int>(ListTSModelClasses().size()); };
  if (counter == kCountCubicCost || counter == kCountLinearCost) {
    // The cost model number that a generator must have to be counted. It is worked out once here
    // and not for each generator.
    const std::uint8_t kind = counter == kCountCubicCost ? 0 : 1;
    // The number is captured by value because the lambda outlives this call; a reference to the
    // local would dangle by the time the node is counted.
    return [kind](TKyGenericDataModel* model) {
      TPowerSystem* ps = CaseOf(model);
      // Without a power system there are no generators to go through, so the count is 0.
      if (!ps) return 0;
      // The list may hold null entries, which the lambda passes over before it asks for the cost
      // model. With cost models 0, 1, 1 and one null entry, the cubic counter gives 1 and the
      // linear one 2. A generator with some other cost model is in neither count.
      return static_cast<int>(std::count_if(ps->Gens().begin(), ps->Gens().end(),
                                            [kind](const TGen* gen) { return gen && gen->GetCostModel() == kind; }));
    };
  }
  // No table translates the label: kCountBranchType4 is 4 and so matches branches whose device
  // type is 4. The cast gives the byte that the loop compares.
  const auto type = static_cast<std::uint8_t>(counter);
  // Captured by value for the same reason as the cost model above.
  return [type](TKyGenericDataModel* model) {
    TPowerSystem* ps = CaseOf(model);
    int count = 0;
    // The branches form a chain that is followed through NextBranch until null. Without a power
    // system the loop starts at null and the count stays 0. For branches of types 0, 1, 0 and 6,
    // the counter for type 0 gives 2 and the one for type 2 gives 0. The cost grows with the
    // number of branches in the case, on each call.
    for (TTRLine* branch = ps ? ps->FirstBranch() : nullptr; branch; branch = branch->NextBranch())
      if (branch->GetBranchDeviceType() == type) ++count;
    return count;
  };
}

// Makes the function that opens a node's listing window. It binds the window class name alone; the
// owner, the model, any window and the node are handed through from the caller to the maker,
// unchanged.
TKyExplorerOpenProc OpenProcOf(const char* windowClass) {
  // A folder has no window to open and gets an empty function, so whoever calls the result has to
  // test it first.
  if (!*windowClass) return {};
  // Copied into a string so that the lambda owns its name and does not depend on how long the
  // argument's characters last.
  const std::string name = windowClass;
  return [name](void* owner, TKyGenericDataModel* model, void* window, TGUINodeObject* node) -> void* {
    // The maker is looked up when the node is opened and not when it is registered. It can
    // therefore be set after the registration, and a replacement also serves the nodes registered
    // before it. Until one is set, opening a node returns null.
    return Maker() ? Maker()(name, owner, model, window, node) : nullptr;
  };
}

}  // namespace

// Replaces the previous maker, if there was one, for the nodes of both explorers. Passing an empty
// one takes them back to returning null. Nothing here locks, so a change must not run at the same
// time as an open.
void SetExplorerWindowMaker(TKyExplorerWindowMaker maker) { Maker() = std::move(maker); }

// Registers the rows whose ids are still free, the case explorer's first and then the display
// explorer's. The ids already present have to be collected before the first registration, because
// the tables also list folders that may exist by then and would otherwise be registered twice.
void RegisterStartupExplorerNodes() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a call made from within the registration returns at once too.
  // It is not reset: nodes removed later don't come back through another call.
  done = true;
  // The ids registered before (the folders), from one flat list of each explorer's nodes;
  // id 0 (the folders that paths make) counts as registered.
  std::array<bool, 256> registered{};
  // No row has id 0; a row that was given it would be skipped without a message.
  registered[0] = true;
  // Both explorers mark the same flags, so an id found in either of them blocks a row of either
  // table.
  for (TGUINodeObjectList* list : {CaseExplorerNodes(), DisplayExplorerNodes()}) {
    // An explorer without a list adds no ids, and its rows then count as free unless the other
    // list has them.
    if (!list) continue;
    // Declared inside the loop so that each explorer starts with an empty list.
    std::vector<TTreeNodeDataObject*> nodes;
    // Brings nested nodes up to one level, so that a node inside a folder is seen as well as the
    // folder itself.
    list->Flatten(nodes);
    // The flattened list is typed by the base class; entries that are not TGUINodeObject fail the
    // cast and mark nothing.
    for (TTreeNodeDataObject* node : nodes)
      if (const auto* gui = dynamic_cast<const TGUINodeObject*>(node)) registered[gui->NodeID] = true;
  }
  // Built once and used for the rows of both tables, instead of once for each name looked up.
  const TKyObjectClassNameIndex classes;
  // An empty name skips the lookup and gives a null class, as folders and a few windows without a
  // record class need. The index is captured by reference, which holds because the lambda is used
  // only within this function.
  const auto classOf = [&classes](const char* name) { return *name ? classes.Find(name) : nullptr; };
  // The exchange reads the old flag and sets it in one step. For id 81 with its flag clear it
  // returns false, so the row is registered and the flag is now set; for id 1, if the folder was
  // found above, it returns true and the row is skipped. Because the flag is set here, a second
  // row with the same id would be skipped too, and the first one in table order wins.
  for (const TNodeRow& row : kCaseNodes)
    if (!std::exchange(registered[row.ID], true))
      RegisterCaseExplorerNode(row.ID, OpenProcOf(row.WindowClass), classOf(row.RecordClass), CounterOf(row.Counter));
  // Goes on with the same flags, now including the ids of the case rows. The call has no place for
  // a counter, so the Counter column of these rows goes unused.
  for (const TNodeRow& row : kDisplayNodes)
    if (!std::exchange(registered[row.ID], true))
      RegisterDisplayExplorerNode(row.ID, OpenProcOf(row.WindowClass), classOf(row.RecordClass));
}

// Looks up the tables and not the registered nodes, so it answers before the registration has run
// and also for ids that it skipped. The view refers to a string literal and stays valid for the
// whole run of the program.
std::string_view ExplorerNodeWindowClass(std::uint8_t nodeID) {
  // Id 12 is found here and gives TGenRecList; id 149 matches nothing in this table and goes on to
  // the next, where it gives TDisplayObjectSimpleGridForm.
  for (const TNodeRow& row : kCaseNodes)
    if (row.ID == nodeID) return row.WindowClass;
  for (const TNodeRow& row : kDisplayNodes)
    if (row.ID == nodeID) return row.WindowClass;
  // An id in neither table gives the same empty text as a folder does, so a caller can't tell the
  // two apart by the result.
  return {};
}

}  // namespace ky
