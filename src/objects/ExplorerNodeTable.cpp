/*
 * Keeps the fixed table of explorer nodes, one record per node ID, and the registries of live
 * nodes that the case and display explorers are built from. The compiler checks the table's rules,
 * so run-time code can use a node ID directly as an index and a key as a unique name in the
 * caption store. RegisterExplorerFolders comes before the registration of single nodes; both go
 * through Register, which joins a table record with its captions and the caller's callbacks.
 * Afterwards the update functions refresh the counts and the fill functions pass the lists to a
 * tree target. All registries sit in one function-local static, which FreeExplorerRegistries
 * empties, so pointers handed out earlier end there.
 */
#include "objects/ExplorerNodeTable.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"

namespace ky {

namespace {

// ID, key, sort order, default path, default tab caption, object type, own count.
constexpr std::array<TGUINodeIDInformationRecord, KyNodeIDCount> kNodeTable{{
    {0, "DummyFolder", -1000, u"", u"", "", false},
    {1, "NetworkFolder", 2, u"Network", u"", "", false},
    {2, "Bus", -1000, u"Network\\Buses", u"", "TBus", false},
    {3, "BranchInput", -1000, u"Network\\Branches Input", u"", "TTRLine", false},
    {4, "BranchState", -1000, u"Network\\Branches State", u"", "TTRLine", false},
    {5, "BranchesByTypeFolder", -1000, u"Network\\Branches By Type", u"", "", false},
    {6, "BranchOnlyBreaker", -1000, u"Network\\Branches By Type\\Breaker", u"", "TTRLine", true},
    {7, "BranchOnlyDisconnect", -1000, u"Network\\Branches By Type\\Disconnect", u"", "TTRLine", true},
    {8, "BranchOnlyLine", -1000, u"Network\\Branches By Type\\Line", u"", "TTRLine", true},
    {9, "BranchOnlyTransformer", -1000, u"Network\\Branches By Type\\Transformer", u"", "TTRLine", true},
    {10, "BranchOnlySeriesCap", -1000, u"Network\\Branches By Type\\SeriesCap", u"", "TTRLine", true},
    {11, "BranchOnlyZBR", -1000, u"Network\\Branches By Type\\ZBR", u"", "TTRLine", true},
    {12, "Gen", -1000, u"Network\\Generators", u"", "TGen", false},
    {13, "GenVarLim", -1000, u"Network\\Generators\\Reactive Capability", u"", "TGenVarLim", false},
    {14, "GenCostCubic", -1000, u"Network\\Generators\\Cost Curves Cubic", u"", "TGen", true},
    {15, "GenCostLinear", -1000, u"Network\\Generators\\Cost Curves Linear", u"", "TGen", true},
    {16, "GenCostAll", -1000, u"Network\\Generators\\Cost Curves All", u"", "TGen", false},
    {17, "DCLine", -1000, u"Network\\DC Transmission Lines", u"DC Lines", "TDCLine", false},
    {18, "LineShunts", -1000, u"Network\\Line Shunts", u"", "TLineShunts", false},
    {19, "Load", -1000, u"Network\\Loads", u"", "TBusLoad", false},
    {20, "LoadBenefit", -1000, u"Network\\Loads\\Benefit Curves Linear", u"", "TBusLoad", false},
    {21, "XFCorrection", -1000, u"Network\\Impedance Correction Tables", u"", "TXFCorrection", false},
    {22, "MTDCRecord", -1000, u"Network\\Multi-Terminal DC", u"", "TMultiTerminalDC", false},
    {23, "MTDCBus", -1000, u"Network\\Multi-Terminal DC\\DC Buses", u"", "TMTDCBus", false},
    {24, "MTDCLine", -1000, u"Network\\Multi-Terminal DC\\DC Lines", u"", "TMTDCLine", false},
    {25, "MTDCConverter", -1000, u"Network\\Multi-Terminal DC\\DC Converters", u"", "TMTDCConverter", false},
    {26, "SwitchedShunt", -1000, u"Network\\Switched Shunts", u"", "TSwitchedSHunt", false},
    {27, "XFormer", -1000, u"Network\\Transformer Controls", u"", "TXFormer", false},
    {28, "3WXFormer", -1000, u"Network\\Three-Winding Transformers", u"", "T3WXFormer", false},
    {29, "NetworkMismatches", -1000, u"Network\\Mismatches", u"", "TBus", false},
    {30, "AggregationsFolder", 1, u"Aggregations", u"", "", false},
    {31, "Area", -1000, u"Aggregations\\Areas", u"", "TArea", false},
    {32, "InjectionGroup", -1000, u"Aggregations\\Injection Groups", u"Inj Groups", "TInjectionGroup", false},
    {33, "PartPoint", -1000, u"Aggregations\\Injection Groups\\Part Points", u"", "TPartPoint", false},
    {34, "Interface", -1000, u"Aggregations\\Interfaces", u"", "TInterface", false},
    {35, "InterfaceElement", -1000, u"Aggregations\\Interfaces\\Interface Elements", u"", "TInterfaceElement", false},
    {36, "Islands", -1000, u"Solution Details\\Islands", u"", "TIsland", false},
    {37, "MSLine", -1000, u"Aggregations\\Multi-Section Lines", u"MS Lines", "TMSLine", false},
    {38, "Nomogram", -1000, u"Aggregations\\Nomograms", u"", "TNomogram", false},
    {39, "NomogramInterface", -1000, u"Aggregations\\Nomograms\\Nomogram Interfaces", u"", "TNomogramInterface", false},
    {40, "Owner", -1000, u"Aggregations\\Owners", u"", "TOwnerObject", false},
    {41, "StudyTrans", -1000, u"Aggregations\\MW Transactions", u"", "TStudyTrans", false},
    {42, "Substation", -1000, u"Aggregations\\Substations", u"", "TSubstation", false},
    {43, "TieLineArea", -1000, u"Solution Details\\Tielines between Areas", u"Area Tielines", "TAreaTieLine", false},
    {44, "TieLineZone", -1000, u"Solution Details\\Tielines between Zones", u"Zone Tielines", "TZoneTieLine", false},
    {45, "Direction", -1000, u"Aggregations\\Transfer Directions", u"", "TDirection", false},
    {46, "Zone", -1000, u"Aggregations\\Zones", u"", "TZone", false},
    {47, "SuperArea", -1000, u"Aggregations\\Super Areas", u"", "TSuperArea", false},
    {48, "SolutionDetailsFolder", 0, u"Solution Details", u"", "", false},
    {49, "BusZeroImpBranchGroup", -1000, u"Solution Details\\Bus Zero-Impedance Branch Group", u"", "TBus", false},
    {50, "Mismatches", -1000, u"Solution Details\\Mismatches", u"", "TBus", false},
    {51, "Outages", -1000, u"Solution Details\\Outages", u"", "", false},
    {52, "PostPowerFlowActions", -1000, u"Solution Details\\Post Power Flow Solution Actions", u"", "TPostPowerFlowActionsElement", false},
    {53, "Jacobian", -1000, u"Solution Details\\Power Flow Jacobian", u"", "TBus", false},
    {54, "BPPMatrix", -1000, u"Solution Details\\Fast Decoupled BPP Matrix", u"", "TBus", false},
    {55, "BPMatrix", -1000, u"Solution Details\\Fast Decoupled BP Matrix", u"", "TBus", false},
    {56, "RemotelyRegulatedBus", -1000, u"Solution Details\\Remotely Regulated Buses", u"", "TBus", false},
    {57, "YBusMatrix", -1000, u"Solution Details\\YBus", u"", "TBus", false},
    {58, "Superbuses", -1000, u"Solution Details\\Superbuses", u"", "TSuperbus", false},
    {59, "Subnets", -1000, u"Solution Details\\Subnets", u"", "TSubnet", false},
    {60, "CaseInfoAUXFolder", -1000, u"Case Information and Auxiliary", u"", "", false},
    {61, "AdvancedFilters", -1000, u"Case Information and Auxiliary\\Advanced Filters", u"", "TFilter", false},
    {62, "FiltersConditions", -1000, u"Case Information and Auxiliary\\Advanced Filter Conditions", u"", "TCondition", false},
    {63, "BusGroupCalculatedField", -1000, u"Case Information and Auxiliary\\Calculated Fields", u"", "TBGCalculatedField", false},
    {64, "CaseInfoCustomizations", -1000, u"Case Information and Auxiliary\\Case Info Customizations", u"", "TKyStringGridCust", false},
    {65, "CustomCaseInformation", -1000, u"Case Information and Auxiliary\\Custom Case Information", u"", "TCustomGridObjectList", false},
    {66, "CustomExpressions", -1000, u"Case Information and Auxiliary\\Custom Expressions", u"", "TCustomExpression", false},
    {67, "CustomModelExpressions", -1000, u"Case Information and Auxiliary\\Custom Model Expressions", u"", "TCustomExpressionObject", false},
    {68, "ModelConditions", -1000, u"Case Information and Auxiliary\\Model Conditions", u"", "TModelCondition", false},
    {69, "ModelFilters", -1000, u"Case Information and Auxiliary\\Model Filters", u"", "TModelFilter", false},
    {70, "SupplementalData", -1000, u"Case Information and Auxiliary\\Supplemental Data", u"", "TKySupplementalData", false},
    {71, "CustomFieldDescriptions", -1000, u"Case Information and Auxiliary\\Custom Field Descriptions", u"", "TCustomFieldTypeDescription", false},
    {72, "CaseInfoUserDefined", -1000, u"Case Information and Auxiliary\\User-Defined Case Info Displays", u"", "TKyStringGridCustUserDefined", false},
    {73, "ContingencyFolder", -1000, u"Contingency Analysis", u"", "", false},
    {74, "ContingencyRecords", -1000, u"Contingency Analysis\\Contingency Records", u"", "TCtgRec", false},
    {75, "ContingencyViolations", -1000, u"Contingency Analysis\\Contingency Records\\All CTG Violations", u"", "TViolationCTG", false},
    {76, "ContingencyElements", -1000, u"Contingency Analysis\\Contingency Records\\All CTG Elements", u"", "TContingencyElement", false},
    {77, "ContingencyWhatOccurred", -1000, u"Contingency Analysis\\Contingency Records\\All CTG What Actually Occurred", u"", "TWhatOccurredDuringCTGRec", false},
    {78, "ContingencyBlocks", -1000, u"Contingency Analysis\\Contingency Blocks", u"", "TCTGElementBlock", false},
    {79, "ContingencyBlockElements", -1000, u"Contingency Analysis\\Contingency Blocks\\All Block Elements", u"", "TCTGElementBlockElement", false},
    {80, "ContingencyGlobalActions", -1000, u"Contingency Analysis\\Contingency Global Actions", u"", "TGlobalContingencyActionsElement", false},
    {81, "CustomModelExpressionsCTG", -1000, u"Contingency Analysis\\Custom Model Expressions", u"", "TCustomExpressionObject", false},
    {82, "GenCTGMaxMW", -1000, u"Contingency Analysis\\Gens Max MW", u"", "TGen", false},
    {83, "GenCTGLDC", -1000, u"Contingency Analysis\\Gens Line Drop Comp and RCC", u"", "TGen", false},
    {84, "GenCTGAGC", -1000, u"Contingency Analysis\\Gens AGC", u"", "TGen", false},
    {85, "ModelConditionsCTG", -1000, u"Contingency Analysis\\Model Conditions", u"CTG Model Conditions", "TModelCondition", false},
    {86, "ModelFiltersCTG", -1000, u"Contingency Analysis\\Model Filters", u"CTG Model Filters", "TModelFilter", false},
    {87, "ContingencyLoadThrowover", -1000, u"Contingency Analysis\\Load Throwover", u"", "TBus", false},
    {88, "ContingencyMakeupPower", -1000, u"Contingency Analysis\\Make up Power", u"", "TArea", false},
    {89, "ContingencySpecialMonitoring", -1000, u"Contingency Analysis\\Special Monitoring", u"", "", false},
    {90, "FaultAnalysisFolder", -1000, u"Fault Analysis", u"", "", false},
    {91, "FaultAnalysisInputMutualImpedance", -1000, u"Fault Analysis\\Input\\Mutual Impedances", u"Fault Analysis Mutual Impedances", "TMutualImpSC", false},
    {92, "FaultAnalysisInputGen", -1000, u"Fault Analysis\\Input\\Generators", u"Fault Analysis Generators (Input)", "TGen", false},
    {93, "FaultAnalysisInputBus", -1000, u"Fault Analysis\\Input\\Buses", u"Fault Analysis Buses (Input)", "TBus", false},
    {94, "FaultAnalysisInputSwitchedShunt", -1000, u"Fault Analysis\\Input\\Switched Shunts", u"Fault Analysis Switched Shunts (Input)", "TSwitchedSHunt", false},
    {95, "FaultAnalysisInputBranch", -1000, u"Fault Analysis\\Input\\Branches", u"Fault Analysis Branches (Input)", "TTRLine", false},
    {96, "FaultAnalysisOutputGen", -1000, u"Fault Analysis\\Output\\Generators", u"Fault Analysis Generators (Output)", "TGen", false},
    {97, "FaultAnalysisOutputBus", -1000, u"Fault Analysis\\Output\\Buses", u"Fault Analysis Buses (Output)", "TBus", false},
    {98, "FaultAnalysisOutputSwitchedShunt", -1000, u"Fault Analysis\\Output\\Switched Shunts", u"Fault Analysis Switched Shunts (Output)", "TSwitchedSHunt", false},
    {99, "FaultAnalysisOutputBranch", -1000, u"Fault Analysis\\Output\\Branches", u"Fault Analysis Branches (Output)", "TTRLine", false},
    {100, "FaultAnalysisOutputLoad", -1000, u"Fault Analysis\\Output\\Loads", u"Fault Analysis Loads (Output)", "TBusLoad", false},
    {101, "OPFFolder", -1000, u"Optimal Power Flow", u"", "", false},
    {102, "ResultsOPFFolder", -500, u"Optimal Power Flow\\Results", u"", "", false},
    {103, "ResultsMWPriceDetailsOPF", -1000, u"Optimal Power Flow\\Results\\Bus MW Price Details", u"", "TBus", false},
    {104, "ResultsMvarPriceDetailsOPF", -1000, u"Optimal Power Flow\\Results\\Bus Mvar Price Details", u"", "TBus", false},
    {105, "ResultsMarginalControlsOPF", -1000, u"Optimal Power Flow\\Results\\Bus Marginal Controls", u"", "TBus", false},
    {106, "LPSolutionDetailsOPF", -1000, u"Optimal Power Flow\\Results\\LP Details", u"OPF LP Details", "", false},
    {107, "ReserveRequirementsResultsOPF", -1000, u"Optimal Power Flow\\Results\\Reserve Results", u"OPF Reserve Results", "", false},
    {108, "BidsOPFFolder", -500, u"Optimal Power Flow\\Bids", u"OPF Bids", "", false},
    {109, "GeneratorBidOPF", -1000, u"Optimal Power Flow\\Bids\\Generator Bid Curves", u"", "TGeneratorBid", false},
    {110, "LoadBidOPF", -1000, u"Optimal Power Flow\\Bids\\Load Bid Curves", u"", "TBusLoadBid", false},
    {111, "StudyTransBidOPF", -1000, u"Optimal Power Flow\\Bids\\MW Transaction Bid Curves", u"", "TStudyTransBid", false},
    {112, "ReserveRequirementsOPFFolder", -500, u"Optimal Power Flow\\Reserve Requirements", u"OPF Reserve", "", false},
    {113, "AreaRegulatingReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Area Regulating Curves", u"", "TAreaRegulatingReserveBid", false},
    {114, "AreaOperatingReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Area Operating Curves", u"", "TAreaOperatingReserveBid", false},
    {115, "AreaContingencyReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Area Contingency Curves", u"", "TAreaContingencyReserveBid", false},
    {116, "SuperAreaRegulatingReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Super Area Regulating Curves", u"", "TSuperAreaRegulatingReserveBid", false},
    {117, "SuperAreaOperatingReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Super Area Operating Curves", u"", "TSuperAreaOperatingReserveBid", false},
    {118, "SuperAreaContingencyReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Super Area Contingency Curves", u"", "TSuperAreaContingencyReserveBid", false},
    {119, "ZoneRegulatingReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Zone Regulating Curves", u"", "TZoneRegulatingReserveBid", false},
    {120, "ZoneOperatingReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Zone Operating Curves", u"", "TZoneOperatingReserveBid", false},
    {121, "ZoneContingencyReserveBidOPF", -1000, u"Optimal Power Flow\\Reserve Requirements\\Zone Contingency Curves", u"", "TZoneContingencyReserveBid", false},
    {122, "AreaOPF", -1000, u"Optimal Power Flow\\Areas", u"OPF Areas", "TArea", false},
    {123, "BranchOPF", -1000, u"Optimal Power Flow\\Branches", u"OPF Branches", "TTRLine", false},
    {124, "BusOPF", -1000, u"Optimal Power Flow\\Buses", u"OPF Buses", "TBus", false},
    {125, "DCLineOPF", -1000, u"Optimal Power Flow\\DC Lines", u"OPF DC Lines", "TDCLine", false},
    {126, "GenOPF", -1000, u"Optimal Power Flow\\Generators", u"OPF Generators", "TGen", false},
    {127, "LoadOPF", -1000, u"Optimal Power Flow\\Loads", u"OPF Loads", "TBusLoad", false},
    {128, "InterfaceOPF", -1000, u"Optimal Power Flow\\Interfaces", u"OPF Interfaces", "TInterface", false},
    {129, "StudyTransOPF", -1000, u"Optimal Power Flow\\MW Transactions", u"OPF MW Transactions", "TStudyTrans", false},
    {130, "NomogramInterfaceOPF", -1000, u"Optimal Power Flow\\Nomograms", u"OPF Nomograms", "TInterfaceElement", false},
    {131, "BranchPhaseShifterOPF", -1000, u"Optimal Power Flow\\Phase Shifters", u"OPF Phase Shifters", "TXFormer", false},
    {132, "SuperAreaOPF", -1000, u"Optimal Power Flow\\Super Areas", u"OPF Super Areas", "TSuperArea", false},
    {133, "ZoneOPF", -1000, u"Optimal Power Flow\\Zones", u"OPF Zones", "TZone", false},
    {134, "StateEstimatorFolder", -1000, u"State Estimator", u"", "", false},
    {135, "StateEstimatorSuperbuses", -1000, u"State Estimator\\Superbuses", u"", "TSuperbus", false},
    {136, "StateEstimatorSubnets", -1000, u"State Estimator\\Subnets", u"", "TSubnet", false},
    {137, "TransientFolder", -1000, u"Transient Stability", u"", "", false},
    {138, "MachineModel", -1000, u"Transient Stability\\Machine Models", u"", "TTSGenericMachineModel", false},
    {139, "Exciter", -1000, u"Transient Stability\\Exciter", u"", "TTSGenericExciter", false},
    {140, "Governor", -1000, u"Transient Stability\\Governor", u"", "TTSGenericGovernor", false},
    {141, "Stabilizer", -1000, u"Transient Stability\\Stabilizer", u"", "TTSGenericStabilizer", false},
    {142, "GenOtherModel", -1000, u"Transient Stability\\Generator Other Models", u"", "TTSGenericGenOtherModel", false},
    {143, "DCLineModel", -1000, u"Transient Stability\\DC Line Models", u"", "TTSGenericDCLineModel", false},
    {144, "LoadCharacteristicModel", -1000, u"Transient Stability\\Load Characteristics", u"", "TTSGenericLoadCharacteristicModel", false},
    {145, "LoadRelayModel", -1000, u"Transient Stability\\Load Relays", u"", "TTSGenericLoadRelayModel", false},
    {146, "TSGenSummary", -1000, u"Transient Stability\\Summary\\Generator", u"", "TGen", false},
    {147, "TSModelSummary", -1000, u"Transient Stability\\Summary\\Model", u"", "TTSModelSummaryObject", false},
    {148, "TSModelSupportStatus", -1000, u"Transient Stability\\Summary\\Model Support Status", u"", "", true},
    {149, "DisplayAll", 3, u"All Objects", u"", "TScreenObject", false},
    {150, "DisplayNetworkFolder", 2, u"Network", u"", "", false},
    {151, "DisplayBus", -1000, u"Network\\Buses", u"", "TBusObject", false},
    {152, "DisplayDCLines", -1000, u"Network\\DC Transmission Lines", u"DC Lines", "TDCLineObject", false},
    {153, "DisplayGen", -1000, u"Network\\Generators", u"", "TGenObject", false},
    {154, "DisplayLoad", -1000, u"Network\\Loads", u"", "TLoadObject", false},
    {155, "DisplaySeriesCap", -1000, u"Network\\Series Capacitors", u"", "TSeriesCapacitorObject", false},
    {156, "DisplaySwitchedShunt", -1000, u"Network\\Switched Shunts", u"", "TSwitchedShuntObject", false},
    {157, "DisplayTransformer", -1000, u"Network\\Transformers", u"", "TTransformerObject", false},
    {158, "DisplayBranch", -1000, u"Network\\Transmission Lines", u"", "TACTransmissionLineObject", false},
    {159, "Display3WXformer", -1000, u"Network\\Three-Winding Transformers", u"", "T3WXformerObject", false},
    {160, "DisplayAggregationsFolder", -1000, u"Aggregations", u"", "", false},
    {161, "DisplayArea", -1000, u"Aggregations\\Areas", u"", "TAreaObject", false},
    {162, "DisplayInjectionGroup", -1000, u"Aggregations\\Injection Groups", u"Inj. Group", "TInjectionGroupObject", false},
    {163, "DisplayInterface", -1000, u"Aggregations\\Interfaces", u"", "TInterfaceObject", false},
    {164, "DisplayMSLine", -1000, u"Aggregations\\Multi-Section Lines", u"MS Lines", "TMSLineObject", false},
    {165, "DisplayOwner", -1000, u"Aggregations\\Owners", u"", "TKyOwnerObject", false},
    {166, "DisplaySubstation", -1000, u"Aggregations\\Substations", u"", "TSubstationObject", false},
    {167, "DisplaySuperArea", -1000, u"Aggregations\\Super Areas", u"", "TSuperAreaObject", false},
    {168, "DisplayZone", -1000, u"Aggregations\\Zones", u"", "TZoneObject", false},
    {169, "DisplayBranchSymbolsFolder", -1000, u"Branch Symbols", u"", "", false},
    {170, "DisplayCircuitBreaker", -1000, u"Branch Symbols\\Circuit Breakers", u"", "TCBObject", false},
    {171, "DisplayGaugeBranch", -1000, u"Branch Symbols\\Gauges (Branch)", u"", "TLineGaugeObject", false},
    {172, "DisplayLineFlowArrow", -1000, u"Branch Symbols\\Line Flow Arrows", u"", "TLineFlowObject", false},
    {173, "DisplayFieldsFolder", -1000, u"Fields", u"", "", false},
    {174, "DisplayFieldArea", -1000, u"Fields\\Areas", u"Fields (Area)", "TAreaAnaObject", false},
    {175, "DisplayFieldBus", -1000, u"Fields\\Buses", u"Fields (Bus)", "TBusAnaObject", false},
    {176, "DisplayFieldDCLine", -1000, u"Fields\\DC Transmission Lines", u"Fields (DC Line)", "TDCLineAnaObject", false},
    {177, "DisplayFieldGenerator", -1000, u"Fields\\Generators", u"Fields (Generator)", "TGenAnaObject", false},
    {178, "DisplayFieldGenericModel", -1000, u"Fields\\Generic Models", u"Fields (Generic Model)", "TPSKyAnalogDataObject", false},
    {179, "DisplayFieldInterface", -1000, u"Fields\\Interfaces", u"Fields (Interface)", "TInterfaceFieldObject", false},
    {180, "DisplayFieldLoad", -1000, u"Fields\\Loads", u"Fields (Load)", "TLoadAnaObject", false},
    {181, "DisplayFieldMSLine", -1000, u"Fields\\Multi-Section Lines", u"Fields (MS Line)", "TMSLineAnaObject", false},
    {182, "DisplayFieldOwner", -1000, u"Fields\\Owners", u"Fields (Owner)", "TOwnerAnaObject", false},
    {183, "DisplayFieldSeriesCap", -1000, u"Fields\\Series Capacitors", u"Fields (Series Cap)", "TSeriesCapAnaObject", false},
    {184, "DisplayFieldSubstation", -1000, u"Fields\\Substations", u"Fields (Substation)", "TSubstationAnaObject", false},
    {185, "DisplayFieldSuperArea", -1000, u"Fields\\Super Areas", u"Fields (Super Area)", "TSuperAreaAnaObject", false},
    {186, "DisplayFieldSuppData", -1000, u"Fields\\Supplemental Datas", u"Fields (Supp Data)", "TKySupplementalDataFieldObject", false},
    {187, "DisplayFieldSwitchedShunt", -1000, u"Fields\\Switched Shunts", u"Fields (Switched Shunt)", "TShuntAnaObject", false},
    {188, "DisplayFieldTransformer", -1000, u"Fields\\Transformers", u"Fields (Transformer)", "TTransAnaObject", false},
    {189, "DisplayFieldTransmissionLine", -1000, u"Fields\\Transmission Lines", u"Fields (Transmission Line)", "TLineAnaObject", false},
    {190, "DisplayFieldZone", -1000, u"Fields\\Zones", u"Fields (Zone)", "TZoneAnaObject", false},
    {191, "DisplayPiesFolder", -1000, u"Pie Charts", u"", "", false},
    {192, "DisplayPieArea", -1000, u"Pie Charts\\Areas", u"Pie Charts (Area)", "TAreaPieChartGaugeObject", false},
    {193, "DisplayPieBranch", -1000, u"Pie Charts\\Branchs", u"Pie Charts (Branch)", "TLinePieChartObject", false},
    {194, "DisplayPieBus", -1000, u"Pie Charts\\Buses", u"Pie Charts (Bus)", "TBusPieChartGaugeObject", false},
    {195, "DisplayPieGen", -1000, u"Pie Charts\\Generators", u"Pie Charts (Generator)", "TGenPieChartGaugeObject", false},
    {196, "DisplayPieInjectionGroup", -1000, u"Pie Charts\\Injection Groups", u"Pie Charts (Inj Group)", "TInjectionGroupPieChartGaugeObject", false},
    {197, "DisplayPieInterface", -1000, u"Pie Charts\\Interfaces", u"Pie Charts (Interface)", "TInterfacePieObject", false},
    {198, "DisplayPieMSline", -1000, u"Pie Charts\\Multi-Section Lines", u"Pie Charts (MS Line)", "TMSLinePieChartObject", false},
    {199, "DisplayPieOwner", -1000, u"Pie Charts\\Owners", u"Pie Charts (Owner)", "TOwnerPieChartGaugeObject", false},
    {200, "DisplayPieSubstation", -1000, u"Pie Charts\\Substations", u"Pie Charts (Substation)", "TSubstationPieChartGaugeObject", false},
    {201, "DisplayPieSuperArea", -1000, u"Pie Charts\\Super Areas", u"Pie Charts (Super Area)", "TSuperAreaPieChartGaugeObject", false},
    {202, "DisplayPieSwitchedShunt", -1000, u"Pie Charts\\Switched Shunts", u"Pie Charts (Switched Shunt)", "TSwitchedShuntPieChartGaugeObject", false},
    {203, "DisplayPieLineTransformer", -1000, u"Pie Charts\\Lines/Transformers", u"Pie Charts (Line/Transformer)", "TLinePieChartGaugeObject", false},
    {204, "DisplayPieZone", -1000, u"Pie Charts\\Zones", u"Pie Charts (Zone)", "TZonePieChartGaugeObject", false},
    {205, "DisplayTextLinksFolder", -1000, u"Text Links", u"", "", false},
    {206, "DisplayTextLinkCaseInfoMemo", -1000, u"Text Links\\Case Information Memos", u"", "TKyCaseInformationTextBoxObject", false},
    {207, "DisplayTextLinkDocLink", -1000, u"Text Links\\Document Links", u"", "THTMLLinkObject", false},
    {208, "DisplayTextLinkOnelineField", -1000, u"Text Links\\Oneline Fields", u"", "TKyFormGenericFieldObject", false},
    {209, "DisplayTextLinkOnelineLink", -1000, u"Text Links\\Oneline Links", u"", "TOnelinePokeObject", false},
    {210, "DisplayBackgroundFolder", -1000, u"Background", u"", "", false},
    {211, "DisplayBackgroundEllipse", -1000, u"Background\\Ellipses", u"", "TEllipseObject", false},
    {212, "DisplayBackgroundGroup", -1000, u"Background\\Groups", u"", "TMultiplePokeObject", false},
    {213, "DisplayBackgroundLine", -1000, u"Background\\Lines", u"", "TLine", false},
    {214, "DisplayBackgroundPicture", -1000, u"Background\\Pictures", u"", "TImageObject", false},
    {215, "DisplayBackgroundRectangle", -1000, u"Background\\Rectangles", u"", "TRectangleObject", false},
    {216, "DisplayBackgroundText", -1000, u"Background\\Texts", u"", "TTextObject", false},
    {217, "DisplayBackgroundTextBox", -1000, u"Background\\Text Boxes", u"", "TTextBoxObject", false},
    {218, "DisplayOtherFolder", -1000, u"Other", u"", "", false},
    {219, "DisplayOtherColorMap", -1000, u"Other\\Color Maps", u"", "TColorMap", false},
    {220, "DisplayOtherContour", -1000, u"Other\\Contours", u"", "TPSContourTypeInfo", false},
    {221, "DisplayOtherCustomColor", -1000, u"Other\\Custom Colors", u"", "TCustomColors", false},
    {222, "DisplayOtherDynamicFormat", -1000, u"Other\\Dynamic Formatting", u"", "TConditionalDynamicFormatting", false},
    {223, "DisplayOtherGeoDispOpt", -1000, u"Other\\Geographic Display Options", u"", "", false},
    {224, "DisplayOtherFilter", -1000, u"Other\\Advanced Filters", u"", "TFilter", false},
    {225, "DisplayOtherPieGuageStyle", -1000, u"Other\\Pie Chart Gauge Styles", u"", "TKyPieChartGaugeStyle", false},
    {226, "DisplayOtherFormOptions", -1000, u"Other\\Oneline Options", u"", "TKyFormOptions", false},
    {227, "DisplayOtherScreenLayer", -1000, u"Other\\Screen Layers", u"", "TScreenLayer", false},
    {228, "DisplayOtherSelectSet", -1000, u"Other\\Select By Criteria Sets", u"", "TDisplayObjectConditionPS", false},
    {229, "DisplayOtherView", -1000, u"Other\\Views", u"", "TSaveViewListElem", false},
    {230, "DisplayOther3DCylinder", -1000, u"Other\\3D Cylinder Options", u"", "T3DCylinderObjectOption", false},
    {231, "DisplayOther3DCylinderSlice", -1000, u"Other\\3D Cylinder Slices", u"", "T3DCylinderSlice", false},
    {232, "DisplayCaseInfoUserDefined", -1000, u"Other\\User-Defined Case Info Displays", u"", "TKyStringGridCustUserDefined", false},
    {233, "DisplayGeoDataViewFolder", -1000, u"Geo Data View", u"", "", false},
    {234, "DisplayGDVArea", -1000, u"Geo Data View\\Areas", u"Geo Areas", "TGDVAreaObject", false},
    {235, "DisplayGDVBus", -1000, u"Geo Data View\\Buses", u"Geo Buses", "TGDVBusObject", false},
    {236, "DisplayGDVGen", -1000, u"Geo Data View\\Generators", u"Geo Generators", "TGDVGenObject", false},
    {237, "DisplayGDVInjectionGroup", -1000, u"Geo Data View\\Injection Groups", u"Geo Inj Groups", "TGDVInjectionGroupObject", false},
    {238, "DisplayGDVLoad", -1000, u"Geo Data View\\Loads", u"Geo Loads", "TGDVLoadObject", false},
    {239, "DisplayGDVSubstation", -1000, u"Geo Data View\\Substations", u"Geo Substations", "TGDVSubstationObject", false},
    {240, "DisplayGDVSuperArea", -1000, u"Geo Data View\\Super Areas", u"Geo Super Areas", "TGDVSuperAreaObject", false},
    {241, "DisplayGDVSwitchedShunt", -1000, u"Geo Data View\\Switched Shunts", u"Geo Switched Shunts", "TGDVSwitchedShuntObject", false},
    {242, "DisplayGDVTRLineSymbol", -1000, u"Geo Data View\\Branch Symbols", u"Geo Branch Symbols", "TGDVTRLineSymbolObject", false},
    {243, "DisplayGDVTSBusShunt", -1000, u"Geo Data View\\Transient Stability\\Bus Shunts", u"Geo TS Bus Shunts", "", false},
    {244, "DisplayGDVTSGen", -1000, u"Geo Data View\\Transient Stability\\Generators", u"Geo TS Generators", "TGDVTSGenObject", false},
    {245, "DisplayGDVZone", -1000, u"Geo Data View\\Zones", u"Geo Zones", "TGDVZoneObject", false},
    {246, "DisplayGDVGeoDataViewStyles", -1000, u"Geo Data View\\Geo Data View Styles", u"Geo Data View Styles", "TGeoDataViewStyle", false},
    {247, "UserDefinedFolder", -1000, u"User-Defined", u"", "", false},
    {248, "UserDefined", -1000, u"User-Defined\\None", u"", "", false},
    {249, "Recent", -1000, u"Recent", u"", "", false},
}};

// Compares two keys without regard to ASCII case. It is written out by hand because it has to run
// during constant evaluation, where the C library's character functions can't be used. Both
// arguments must be non-null and zero-terminated; TableIsSound tests each key for null before it
// gets here.
constexpr bool SameText(const char* a, const char* b) {
  // Stops at the end of the shorter string, so a common prefix alone decides nothing. For "Bus"
  // and "BusOPF" the loop passes three equal pairs and leaves a on its terminator and b on 'O'.
  for (; *a && *b; ++a, ++b) {
    // Folds to upper case by subtracting 32, the ASCII distance between the two cases: 'b' is 98
    // and becomes 66, which is 'B'. Digits and other characters outside a to z stay as they are,
    // so the '3' in "3WXFormer" is compared unchanged.
    const char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    const char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  // True only when both strings ended together; if one is longer, its next character is compared
  // with the other's terminator and the result is false.
  return *a == *b;
}

// Counts the components of a backslash-separated path as one plus the number of separators, or 0
// for an empty path. "Network" gives 1 and "Network\Loads\Benefit Curves Linear" gives 3. Empty
// components would be counted too, so "Network\" would give 2; the separator checks in
// TableIsSound keep such paths out of the table.
constexpr int PathDepth(const char16_t* path) {
  // An empty path has to start at 0, since that is the value TableIsSound uses to recognise a
  // missing path.
  int depth = *path ? 1 : 0;
  for (; *path; ++path)
    if (*path == u'\\') ++depth;
  return depth;
}

// The table's own rules, checked by the compiler: one record per ID in ID order, keys that
// differ without regard to case (the caption store's rule), paths of at least one component
// (the dummy folder aside) without a leading, trailing or doubled separator, and a count
// routine only for nodes that show a type.
constexpr bool TableIsSound() {
  for (std::size_t i = 0; i < kNodeTable.size(); ++i) {
    // Works by returning false at the first broken rule. A failed check therefore stops the build
    // at the static_assert without naming the row; to find it, look at the rows edited last.
    const TGUINodeIDInformationRecord& r = kNodeTable[i];
    // Register indexes the table by node ID, so a row inserted in the middle without renumbering
    // the rows after it would give those nodes the wrong key and sort order. The null test has to
    // stand before the read of the first character and before SameText, because both dereference
    // the key.
    if (r.ID != i || !r.Key || !*r.Key) return false;
    // Compares the key only with earlier rows, which covers each pair once: 250 rows make 250 *
    // 249 / 2 = 31125 comparisons, all during compilation. Compilers limit the steps of a constant
    // evaluation, so a much larger table may need that limit raised. Only keys have to be unique;
    // paths may repeat, as "Network\Buses" does for IDs 2 and 151, which belong to different
    // explorers.
    for (std::size_t j = 0; j < i; ++j)
      if (SameText(kNodeTable[j].Key, r.Key)) return false;
    // Row 0 is let through without a path; the rule that it must have none is a separate assertion
    // below. A null path needs no test, because dereferencing it during constant evaluation is
    // already a compile error.
    if (i > 0 && PathDepth(r.DefaultPath) == 0) return false;
    const char16_t* p = r.DefaultPath;
    // The loop below only looks at what follows a separator, so a leading one needs its own test.
    // For the empty path of row 0 this reads just the terminator.
    if (*p == u'\\') return false;
    // Reading p[1] stays in bounds because p is on a separator, not on the terminator, so at worst
    // p[1] is the terminator itself. "A\\B" fails at its first separator, whose neighbour is
    // another one, and "A\" fails because its neighbour is the terminator.
    for (; *p; ++p)
      if (*p == u'\\' && (p[1] == u'\\' || p[1] == 0)) return false;
    // ID 148, "TSModelSupportStatus", is the one exception: it has a count of its own but no
    // object type. The exception is tied to the number, so it must move along if that row is ever
    // renumbered.
    if (r.OwnCount && i != 148 && !*r.ObjectTypeName) return false;
  }
  return true;
}
// Runs the whole check while compiling, so a broken table never reaches a running program and
// Register needs no checks of its own on the records.
static_assert(TableIsSound(), "the node-ID table breaks its rules");
// TableIsSound merely permits row 0 to have no path; this makes it a requirement.
static_assert(kNodeTable[0].DefaultPath[0] == 0, "ID 0 is the dummy folder without a path");
// Ties the constant to its row. ID 149 is the only row with sort order 3, so the assertion fails
// if rows are inserted before it and the constant is not moved with it. The two register functions
// use this constant as the border between case and display nodes.
static_assert(kNodeTable[KyNodeIDFirstDisplay].SortOrder == 3, "ID 149 is All Objects");
// RegisterExplorerFolders writes -1000 by hand for these two roots instead of reading it from the
// table. This assertion makes the build fail if the table's value changes, a sign that the
// literals there have to change too.
static_assert(kNodeTable[KyNodeIDUserDefinedFolder].SortOrder == -1000 &&
                  kNodeTable[KyNodeIDRecent].SortOrder == -1000,
              "the roots sort last");

// Folders registered at start-up, before any node.
constexpr std::uint8_t kCaseFolders[] = {1, 30, 48, 60, 73, 90, 101, 102, 134, 137};
// Each ID here must be at least KyNodeIDFirstDisplay: RegisterDisplayExplorerNode answers a
// smaller one with null, and the start-up loop does not look at the result, so the folder would
// just be absent. ID 149 belongs to the display range but is not listed, as its record has an
// object type and is no plain folder.
constexpr std::uint8_t kDisplayFolders[] = {150, 160, 169, 173, 191, 205, 210, 218, 233};

// Sole owner of both node lists and the two separate root nodes. Each pointer may be null: the
// lists until something is registered in them, the roots until RegisterExplorerFolders runs, and
// all four again after FreeExplorerRegistries.
struct TRegistries {
  std::unique_ptr<TGUINodeObjectList> CaseNodes;
  std::unique_ptr<TGUINodeObjectList> DisplayNodes;
  // The two roots are held on their own and are not added to CaseNodes here, so code that walks
  // the case list has to fetch them through their own accessors.
  std::unique_ptr<TGUINodeObjectUserDefined> UserDefinedRoot;
  std::unique_ptr<TGUINodeObject> RecentRoot;
};

// The static is constructed on the first call, so it is ready even if a registration runs during
// the static initialisation of another source file. The language guards that construction but not
// later use: the members are read and changed without a lock, so registration, updates and freeing
// must not overlap on different threads.
TRegistries& Registries() {
  static TRegistries registries;
  return registries;
}

// Common path of both register functions. The list is taken as a reference to its owning pointer
// so that it can be created here on first use. The node ID must be one of the table's, 0 to 249,
// since it is used as an index without a further test; the type alone would allow values up to
// 255.
TGUINodeObject* Register(std::unique_ptr<TGUINodeObjectList>& list, std::uint8_t nodeID,
                         TKyExplorerOpenProc openProc, const TKyObjectClass* objectClass,
                         TKyExplorerCountFunc countFunc) {
  // A list that exists has therefore had at least one registration, which is why the accessors can
  // use null to mean that nothing was registered yet.
  if (!list) list = std::make_unique<TGUINodeObjectList>();
  const TGUINodeIDInformationRecord& record = kNodeTable[nodeID];
  // Nodes without a tab caption of their own keep an empty one (their display uses the
  // node's name), rather than the caption store's stand-in text.
  std::u16string tabCaption;
  // The table's default decides only whether there is a tab caption; the text itself comes from
  // the caption store under the node's key. "DCLine" has the default "DC Lines", so the store is
  // asked for it, while "Bus" has an empty default and the string stays empty. To give a node a
  // tab caption, its table entry must be non-empty.
  if (*record.DefaultTabCaption) tabCaption = GetModelExplorerTabCaption(record.Key);
  // The name also comes from the caption store by key, not from the record's default path, whereas
  // the sort order is taken straight from the record. The callbacks and the tab caption are moved
  // and must not be used after this call.
  return list->AddNode(GetModelExplorerFieldCaption(record.Key), record.SortOrder, nodeID,
                       std::move(openProc), objectClass, std::move(tabCaption),
                       std::move(countFunc));
}

}  // namespace

// The reference stays valid for the whole run, as the table is a constant with static storage.
// Element n is the record of node ID n, so callers can index it without searching.
const std::array<TGUINodeIDInformationRecord, KyNodeIDCount>& GUINodeIDInformation() {
  return kNodeTable;
}

// This accessor and the three below lend a pointer and keep ownership. Each returns null while its
// object does not exist, so callers have to test the result, and they must not keep it across
// FreeExplorerRegistries.
TGUINodeObjectList* CaseExplorerNodes() { return Registries().CaseNodes.get(); }
TGUINodeObjectList* DisplayExplorerNodes() { return Registries().DisplayNodes.get(); }
// Unlike the lists, the roots are replaced each time RegisterExplorerFolders runs, so a pointer
// obtained before a second run is no longer valid.
TGUINodeObjectUserDefined* UserDefinedRootNode() { return Registries().UserDefinedRoot.get(); }
TGUINodeObject* RecentRootNode() { return Registries().RecentRoot.get(); }

// Adds a node to the case explorer, with null as the answer to an ID that belongs to the display
// explorer. The count callback is optional in effect: the start-up folders leave it at its
// default.
TGUINodeObject* RegisterCaseExplorerNode(std::uint8_t nodeID, TKyExplorerOpenProc openProc,
                                         const TKyObjectClass* objectClass,
                                         TKyExplorerCountFunc countFunc) {
  // Rejects IDs from KyNodeIDFirstDisplay up to, but not including, KyNodeIDUserDefinedFolder. IDs
  // on both sides of that gap pass: 148 is accepted and 149 is refused. The test comes before
  // Register, so a refused ID does not create the list as a side effect.
  if (nodeID >= KyNodeIDFirstDisplay && nodeID < KyNodeIDUserDefinedFolder) return nullptr;
  return Register(Registries().CaseNodes, nodeID, std::move(openProc), objectClass,
                  std::move(countFunc));
}

// Counterpart for the display explorer. It takes no count callback, which matches the table, where
// no row from 149 on is marked as having its own count; display counts are worked out from the
// objects in UpdateDisplayExplorerCounts.
TGUINodeObject* RegisterDisplayExplorerNode(std::uint8_t nodeID, TKyExplorerOpenProc openProc,
                                            const TKyObjectClass* objectClass) {
  // There is only a lower bound, so IDs from KyNodeIDUserDefinedFolder on are accepted by both
  // explorers. ID 2 is refused here and accepted by the case version, and ID 150 the other way
  // round.
  if (nodeID < KyNodeIDFirstDisplay) return nullptr;
  return Register(Registries().DisplayNodes, nodeID, std::move(openProc), objectClass, {});
}

// Start-up step that creates both lists and both roots. A folder is a node without an open
// callback and without an object class. A second call without FreeExplorerRegistries in between
// would send every folder to AddNode again and destroy the current roots.
void RegisterExplorerFolders() {
  // Registered in array order, which puts the parent before its child where both are listed: 101,
  // "Optimal Power Flow", precedes 102, "Optimal Power Flow\Results". Keep that order when adding
  // a nested folder.
  for (std::uint8_t id : kCaseFolders) RegisterCaseExplorerNode(id, {}, nullptr);
  for (std::uint8_t id : kDisplayFolders) RegisterDisplayExplorerNode(id, {}, nullptr);
  TRegistries& r = Registries();
  // The roots don't go through Register, so their names are these literals and not captions looked
  // up by key. They repeat the paths and sort orders of rows 247 and 249, and have to be kept in
  // step with them.
  r.UserDefinedRoot = std::make_unique<TGUINodeObjectUserDefined>(u"User-Defined", -1000);
  // The constructor is given only a name and a sort order, so the ID has to be set separately
  // before anything identifies the root by it.
  r.UserDefinedRoot->NodeID = KyNodeIDUserDefinedFolder;
  r.RecentRoot = std::make_unique<TGUINodeObject>(u"Recent", -1000);
  r.RecentRoot->NodeID = KyNodeIDRecent;
}

// Ends the life of all registered nodes. The static holding the pointers remains, now with four
// nulls, so the accessors report nothing, the count updates return at once, and a new registration
// starts with fresh lists. Calling it twice is harmless to the pointers, as resetting a null one
// does nothing.
void FreeExplorerRegistries() {
  TRegistries& r = Registries();
  r.CaseNodes.reset();
  r.DisplayNodes.reset();
  r.UserDefinedRoot.reset();
  r.RecentRoot.reset();
  // The user-defined nodes are kept outside TRegistries, so resetting its members doesn't reach
  // them and they need this call of their own.
  ClearUserDefinedNodes();
}

// Recounts the nodes of the case explorer, either for the whole model or, with onlySelected, as
// the list's UpdateCounts narrows it. Without any registered case node it does nothing.
void UpdateCaseExplorerCounts(TKyGenericDataModel* model, bool onlySelected) {
  if (!CaseExplorerNodes()) return;
  std::vector<std::u16string> fullTexts;
  std::vector<std::u16string> emptyTexts;
  // The cache lives for one call only, so no count from an earlier state of the model can be
  // carried over to the next update.
  TKyNodeCountCache cache;
  // The cache holds only pointers to these two vectors, so they have to outlive the UpdateCounts
  // call. They start empty here, whereas the display version hands over texts it has already
  // worked out.
  cache.KnownFullTexts = &fullTexts;
  cache.KnownEmptyTexts = &emptyTexts;
  CaseExplorerNodes()->UpdateCounts(model, onlySelected, &cache);
}

// Counts the display's objects by class in one pass and passes the finished texts to the list
// through the cache. KnownFull and the counts, later the texts, are parallel: entry i of each
// belongs to the same class. For a bus, a load and another bus, KnownFull holds two classes, the
// counts are 2 and 1, and the texts are " (2)" and " (1)".
void UpdateDisplayExplorerCounts(TKyGenericDataModel* windowModel,
                                 const std::vector<TKyObject*>* displayObjects) {
  // A null vector means no update at all, and the previous counts stay. An empty vector is
  // different: it goes through the whole function and calls UpdateCounts with no known classes.
  if (!displayObjects || !DisplayExplorerNodes()) return;
  TKyNodeCountCache cache;
  std::vector<int> counts;
  for (const TKyObject* object : *displayObjects) {
    // Null entries are allowed in the vector and are left out of the counts.
    if (!object) continue;
    // Classes are told apart by address, so an object counts only for the exact class it reports;
    // an object of a derived class gets an entry of its own and doesn't add to its base class.
    const TKyObjectClass* cls = &object->Class();
    // A linear search is enough because the list grows with the number of different classes, not
    // with the number of objects.
    const auto at = std::find(cache.KnownFull.begin(), cache.KnownFull.end(), cls);
    if (at == cache.KnownFull.end()) {
      // Both vectors must grow together, or the positions would no longer match. The push may
      // reallocate KnownFull and invalidate the iterator found above, so it must not be used after
      // this in this branch.
      cache.KnownFull.push_back(cls);
      counts.push_back(1);
    } else {
      // The position in KnownFull is also the index of the class's count. The cast only changes
      // the signed distance to an index type; it can't be negative, since the search succeeded.
      ++counts[static_cast<std::size_t>(at - cache.KnownFull.begin())];
    }
  }
  // The texts are built after the loop because a count is final only once every object has been
  // seen. They are added in the order of the counts, which keeps them lined up with KnownFull.
  std::vector<std::u16string> texts;
  for (int count : counts) texts.push_back(u" (" + UTF8ToWide(std::to_string(count)) + u")");
  // The cache keeps a pointer to this local vector, so it has to stay alive and unchanged until
  // UpdateCounts returns.
  cache.KnownFullTexts = &texts;
  // The selection flag is fixed to false, so unlike the case explorer there is no variant for
  // selected objects; a caller wanting fewer objects counted has to pass a shorter vector.
  DisplayExplorerNodes()->UpdateCounts(windowModel, false, &cache);
}

// Adds the user-defined nodes below the given parent, which is passed on untouched as an opaque
// handle of the target. If there is no user-defined list, the target is left as it was.
void AddUserDefinedNodesToTree(const TKyGenericDataModel* model, IKyTreeTarget& target,
                               void* parent) {
  TGUINodeObjectUserDefinedList* nodes = UserDefinedNodes();
  if (!nodes) return;
  // Sorting and the availability update change the shared list itself, and both must come before
  // AddToTree so that the tree receives the nodes in order and with the state that fits this
  // model. Calling it for another model overwrites that availability.
  nodes->SortTree();
  nodes->UpdateAvailability(model, false);
  nodes->AddToTree(target, parent);
}

// Passes on the list as it stands, without refreshing counts, so UpdateCaseExplorerCounts should
// run first if the tree is to show current numbers. Before the first registration the pointer
// handed over is null.
void FillCaseExplorerTree(IKyTreeTarget& target) { FillNodeTree(CaseExplorerNodes(), target); }

// The same for the display list; its counts come from the last UpdateDisplayExplorerCounts call.
void FillDisplayExplorerTree(IKyTreeTarget& target) {
  FillNodeTree(DisplayExplorerNodes(), target);
}

}  // namespace ky
