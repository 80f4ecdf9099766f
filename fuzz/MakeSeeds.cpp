// The seed corpus of every fuzz target and the dictionaries made from the program's own
// tables (fuzz/MakeSeeds.h).
//
// Seeds come from three places: the shared public cases and the tests' fixture files (up to
// 64 kB each), the fixed samples of fuzz/data/seeds, and the rich case of fuzz/data and the
// bundled 14-bus example written by the program's own writers in every layout they offer
// (RAW revisions, EPC versions, native file versions and forms, sequence revisions ...).
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/CTGAuxWriter.h"
#include "analysis/contingency/CTGPTIFiles.h"
#include "analysis/contingency/CTGTextFile.h"
#include "analysis/fault/FaultSequenceData.h"
#include "analysis/fault/OlderSequenceData.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFStateRecord.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/scopf/SCOPFAux.h"
#include "analysis/qv/QVResults.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TieFlowMatching.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepResultsArchive.h"
#include "analysis/timestep/TimeStepResultsFiles.h"
#include "app/shell/CaseSession.h"
#include "app/shell/ProjectFile.h"
#include "app/shell/ShortCutObjects.h"
#include "app/shell/ShortCuts.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "case/TransientModelClasses.h"
#include "case/tools/EquivalentSelection.h"
#include "files/CaseFileDispatch.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "formats/dynamics/DydFile.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/ems/EMSModel.h"
#include "formats/epc/EPCFormat.h"
#include "formats/flowgates/Flowgates.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "formats/ipf/IPFFormat.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/ptidrawing/PtiDrawing.h"
#include "foundation/BitmapFile.h"
#include "foundation/FileStringList.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PictureCodecs.h"
#include "fuzz/MakeSeeds.h"
#include "grids/GenTextDataFiles.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/OlderTextInterfaces.h"
#include "grids/OlderTextRecords.h"
#include "network/TSResultInput.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/SuperArea.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/records/ConnStatus.h"
#include "network/records/MutualImpedance.h"
#include "objects/ColorMap.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "objects/SupplementalData.h"
#include "oneline/OnelineRecord.h"
#include "oneline/Picture.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/fieldoptions/BusViewCustomization.h"
#include "oneline/caseview/DisplaySetTypes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/PieChartKinds.h"
#include "oneline/insert/GeoInsertion.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "oneline/options/DisplayOptionSets.h"
#include "options/OPFOptions.h"
#include "plots/CaseInfoPlots.h"
#include "plots/ChartTemplate.h"
#include "powerflow/PowerFlowServices.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "stability/engine/SolutionObject.h"
#include "fuzz/StabilityCases.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSnapShot.h"
#include "stability/records/TSSolution.h"
#include "tests/formats/epc/EPCDeviceSample.h"
#include "tests/support/TransientModelRecords.h"

namespace ky::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargestSeed = 64 * 1024;

fs::path gOut;
int gWritten = 0;

void Put(const std::string& target, const std::string& name, std::string_view bytes) {
  const fs::path folder = gOut / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ++gWritten;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string StreamBytes(TKyMemoryStream& stream) {
  const auto& bytes = stream.Bytes();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Every regular file of the folder (and its subfolders when Deep) with one of the
// extensions (any when none), up to the size limit.
void CopyFiles(const std::string& target, const fs::path& folder, const std::set<std::string>& extensions,
               bool deep = false) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  auto take = [&](const fs::directory_entry& entry) {
    if (!entry.is_regular_file() || entry.file_size() > kLargestSeed) return;
    if (!extensions.empty() && !extensions.count(entry.path().extension().string())) return;
    Put(target, folder.filename().string() + "_" + entry.path().filename().string(), ReadFile(entry.path()));
  };
  if (deep) {
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) take(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(folder, ec)) take(entry);
  }
}

// ---- The cases the writers write ----

struct TSeedCase {
  std::string Name;
  std::unique_ptr<TOPFSystem> Case;
};

std::unique_ptr<TOPFSystem> LoadAuxCase(const std::string& file) {
  auto ps = std::make_unique<TOPFSystem>("Example");
  TKyGenericDataModel* model = ps.get();
  std::string error;
  if (!LoadAuxDataFile(file, model, error, Log())) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return nullptr;
  }
  return ps;
}

// A time point with every list and counter of the file filled from the case's elements.
void AddTimePoints(TPowerSystem& ps) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  TBusLoad* load = nullptr;
  TSwitchedSHunt* shunt = nullptr;
  for (TBus* bus : ps.Buses()) {
    if (!load && !bus->Loads().empty()) load = bus->Loads().front();
    if (!shunt && !bus->SwitchedShunts().empty()) shunt = bus->SwitchedShunts().front();
  }
  TGen* gen = ps.Gens().empty() ? nullptr : ps.Gens().front();
  TTRLine* line = ps.FirstBranch();
  TInterface* iface = ps.Interfaces().empty() ? nullptr : ps.Interfaces().front().get();
  for (int k = 0; k < 3; ++k) {
    bool added = false;
    TKyOPFTimePoint& p = *list.AddTimePoint(45000.25 + k / 24.0, added);
    p.Processed = k != 1;
    p.RunContingencies = k == 2;
    p.SolutionType = static_cast<std::uint8_t>(k + 1);
    p.LambdaAvg = 20.5 + k;
    p.CtgCount = 3 * k;
    p.InitialCost = 1000.0 * (k + 1);
    p.FinalCost = 990.0 * (k + 1);
    if (load) p.Loads.AddTwoSingles(load, true, 0.1F, 0.5F + 0.1F * static_cast<float>(k));
    if (gen) {
      p.GenOutputs.AddSingle(gen, true, 0.4F);
      p.GenMaxMW.AddSingle(gen, true, 2.5F);
      p.StoredGenMW.AddSingle(gen, true, 0.41F);
    }
    if (shunt) p.StoredShuntMvar.AddSingle(shunt, true, 0.3F);
    if (line) {
      p.BranchStatuses.AddInteger(line, 1, true);
      p.BindingBranches.AddSingleWithText(line, "Basecase", false, 15);
      p.StoredTaps.AddSingle(line, true, 1.05F);
      if (ps.Buses().size() > 1) p.TieFlows.AddWithSecondObject(line, ps.Buses()[1], true, 0.75F, true, 0.8F);
    }
    if (iface) p.BindingInterfaces.AddSingleWithText(iface, "CTG A", false, 7);
    if (!ps.Areas().empty()) p.AreaLoads.AddSingle(ps.Areas().front(), true, 3);
    if (!ps.Zones().empty()) p.ZoneLoads.AddSingle(ps.Zones().front(), true, 2.5F);
    if (!ps.Buses().empty()) p.BusMarginalCosts.AddSingle(ps.Buses().front(), false, 20);
    p.PreScript = "LogAdd(\"before\");";
    p.PostScript = "SolvePowerFlow;";
  }
}

// The case as the EPC writer writes it in the version; empty when the writer refuses it.
std::string EPCText(TPowerSystem& ps, int version) {
  std::ostringstream out;
  TEPCWriteOptions options;
  options.Version = version;
  options.LogProgress = false;
  options.Log = Log();
  try {
    WriteEPCFile(out, ps, options);
  } catch (const std::exception&) {
    return {};
  }
  return out.str();
}

// The run's options of the time data each set off its default, the tie elements, binding
// contingency names and custom result definitions of every kind the case has an element of,
// a flow-matching control, and on every point the entries AddTimePoints leaves empty: the
// skip and pause marks, the stored Mvar and phases, the unconstrained and final MW, the
// binding buses and the result counters.
void SetTimeDataOffDefaults(TPowerSystem& ps) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  list.StepContinuous = false;
  list.StepApplyAndSolve = false;
  list.ApplyDataMask = 0x07;
  list.TimeScale = 15;
  list.AutoSaveDefaultTSB = true;
  list.HomeArea = ps.Areas().empty() ? nullptr : ps.Areas().back();
  list.SolveUnconstrainedCase = false;
  list.PauseOnNonSolve = true;
  list.TieBreakPointCount = 4;
  list.TieMWPerBreakPoint = 12.5F;
  list.BindingContingencyNames = {"CTG A", "Line 1-2"};
  list.StoreTieGenMW = true;
  list.StoreGenShuntMvar = true;
  list.StoreLTCTaps = true;
  list.StorePhaseShifterAngles = true;
  list.TieMatchMaxIterations = 40;
  list.AreaZoneScaling = 1;
  list.ReactiveScaling = 2;
  list.PresentIndex = 2;
  list.LastIndex = 3;
  list.NextIndex = 3;
  list.RunState = 2;
  list.SaveBindingConstraints = false;
  list.SaveUnconstrainedGenMW = true;
  list.SaveFinalGenMW = true;
  list.SaveFinalBusLMP = true;
  list.IntermediatePointCount = 3;
  list.PriceHydroAtMarginalCost = 1;
  list.ResetHydroPriceEachStep = false;
  list.ZeroHomeAreaLoad = true;
  list.HomeAreaTransactionsZeroACE = true;
  list.EnableAreaInterchange = false;
  list.AutoContourAction = 2;
  list.ContourFileFormat = "MAPhh";
  list.PreScriptPosition = 0;
  list.PostScriptPosition = 2;
  list.ResultsGroupBy = 1;
  list.ResultsIdentifyBy = 2;
  list.Description = "every option set";
  list.MainPageIndex = 2;
  list.ResultsPageIndex = 1;
  list.GridRow = 3;
  list.RefreshAllEachStep = true;
  TTRLine* line = ps.FirstBranch();
  if (line) list.TieFlowElements.AddSingle(line, true, 0.5F);
  if (!ps.Interfaces().empty()) list.TieFlowElements.AddSingle(ps.Interfaces().front().get(), true, 0.25F);
  const auto field = [](const char* name) { return static_cast<int>(FindFieldTypeByVariableName(name).value_or(0)); };
  const auto define = [&](TKyCustomResultKind kind, TKyObject* object, const char* variable) {
    if (!object || field(variable) == 0) return;
    TKyCustomResultDefinition& d = list.CustomResults[static_cast<int>(kind)];
    d.Objects.push_back(object);
    d.FieldTypes.push_back(field(variable));
    d.FieldLocations.push_back(0);
  };
  if (!ps.Areas().empty()) define(TKyCustomResultKind::Area, ps.Areas().front(), "GenMW");
  if (!ps.Buses().empty()) define(TKyCustomResultKind::Bus, ps.Buses().front(), "BusPUVolt");
  if (!ps.Gens().empty()) define(TKyCustomResultKind::Gen, ps.Gens().front(), "GenMW");
  if (!ps.Interfaces().empty()) define(TKyCustomResultKind::Interface, ps.Interfaces().front().get(), "FGMW");
  define(TKyCustomResultKind::Line, line, "LineMW");
  if (!ps.Zones().empty()) define(TKyCustomResultKind::Zone, ps.Zones().front(), "GenMW");
  if (!ps.InjectionGroups().empty()) define(TKyCustomResultKind::InjectionGroup, ps.InjectionGroups().front().get(), "GenMW");
  if (!ps.Gens().empty()) list.FlowControls().AddGenControl(*ps.Gens().front());
  for (int i = 1; i <= list.Count(); ++i) {
    TKyOPFTimePoint& p = *list.TimePointAt(i);
    p.Skip = i == 2;
    p.Pause = i == 3;
    p.TieFlowMode = static_cast<std::uint8_t>(i % 3);
    p.SolvedState = static_cast<std::uint8_t>(i);
    p.ActualTieTotal = 3.5F;
    p.UnconstrainedCost = 980.0F;
    p.LambdaSD = 1.5F, p.LambdaMin = 18, p.LambdaMax = 24;
    p.CtgsWithViolations = 2, p.CtgsUnsolvable = 1, p.BranchViolations = 3, p.InterfaceViolations = 1;
    p.VoltageViolations = 4, p.LineBinding = 2, p.InterfaceBinding = 1, p.VoltBinding = 1, p.AreaBinding = 1;
    p.LPIterations = 17, p.TotalAbsFlow = 120.5F, p.TotalFlowError = 0.25F;
    if (!ps.Gens().empty()) {
      TGen* gen = ps.Gens().front();
      p.StoredGenMvar.AddSingle(gen, true, 0.12F);
      p.UnconstrainedGenMW.AddSingle(gen, true, 0.45F);
      p.FinalGenMW.AddSingle(gen, true, 0.43F);
    }
    if (line) p.StoredPhases.AddSingle(line, true, 2.5F);
    if (!ps.Buses().empty()) p.BindingBuses.AddSingleWithText(ps.Buses().front(), "Basecase", false, 1.02F);
    for (int k = 0; k < KyCustomResultKinds; ++k)
      p.CustomResults[k].assign(list.CustomResults[k].Objects.size(), 1.5F * static_cast<float>(i));
  }
}

void WriteCaseSeeds(TSeedCase& seed) {
  TPowerSystem& ps = *seed.Case;
  const std::string& name = seed.Name;
  std::string error;

  // Native files: versions at the steps of the reader, both forms.
  for (const int version : {1, 5, 11, 15, 20, 26, 30, 37, 42, 50, 61, 70, 80, 90, 103, 110, 120, 134, 140, 150,
                            165, 170, 180, 196, 200, 210, 221, KyCaseFileVersion}) {
    for (const TNativeCaseForm form : {TNativeCaseForm::Standard, TNativeCaseForm::Edition}) {
      if (form == TNativeCaseForm::Edition && version < 134) continue;
      TKyMemoryStream stream;
      if (!WriteBinaryCase(stream, ps, version, form, error, Log())) continue;
      const auto& bytes = stream.Bytes();
      Put("native", name + "_v" + std::to_string(version) + (form == TNativeCaseForm::Edition ? ".kyo" : ".kyb"),
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      // Appended to the rich case: the newest version and one of each older step's family.
      if (form == TNativeCaseForm::Standard && (version == KyCaseFileVersion || version == 134 || version == 61))
        Put("append_native", name + "_v" + std::to_string(version) + ".kyb",
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
  }

  // Auxiliary files: every key style.
  for (const std::uint8_t type : {17, 41, 42}) {
    const std::string file = ScratchFolder() + "/seed.aux";
    std::uint8_t fileType = type;
    if (!SaveCaseFile(fileType, file, ps, &error, Log())) continue;
    const std::string text = ReadFile(file);
    Put("aux_data", name + "_" + std::to_string(type) + ".aux", text);
    Put("append", name + "_" + std::to_string(type) + ".aux", std::string(1, '\0') + text);
  }

  // PTI RAW, every revision written, and the sequence data.
  for (const int revision : {23, 24, 25, 26, 27, 29, 30, 31, 32}) {
    std::ostringstream out;
    TRawWriteOptions options;
    options.Revision = revision;
    options.Now = 45000.5;
    try {
      WritePTIRawFile(out, ps, options);
    } catch (const std::exception&) {
      continue;
    }
    Put("raw", name + "_r" + std::to_string(revision) + ".raw", out.str());
    if (revision == 32 || revision == 26) Put("append", name + "_r" + std::to_string(revision) + ".raw", "\x01" + out.str());
  }
  for (const int revision : {24, 27, 30}) {
    for (const bool quote : {false, true}) {
      std::ostringstream out;
      if (WritePTISequenceData(out, ps, quote, revision, error))
        Put("seq", name + "_r" + std::to_string(revision) + (quote ? "q" : "") + ".seq", out.str());
    }
  }
  // The fault window's other forms of the same data, once the case holds it (read back from
  // its PTI form): the older records, tagged and plain, and the auxiliary file of sequence
  // values.
  {
    std::ostringstream out;
    if (WritePTISequenceData(out, ps, false, 30, error)) {
      TFileStringList lines;
      lines.LoadFromText(out.str(), name + ".seq");
      ReadPTISequenceData(lines, ps, 30, error, Log(), [] { return true; });
    }
  }
  for (const bool plain : {false, true}) {
    std::ostringstream out;
    if (WriteOlderSequenceData(ps, out, plain) > 0) Put("seq", name + (plain ? "_older_plain.txt" : "_older.txt"), out.str());
  }
  const std::string sequenceAux = ScratchFolder() + "/seed_sequence.aux";
  if (SaveFaultSequenceDataAux(ps, sequenceAux, error) && fs::file_size(sequenceAux) > 0)
    Put("seq", name + "_sequence.aux", ReadFile(sequenceAux));

  // IEEE Common Format.
  {
    std::ostringstream out;
    if (WriteIEEECommonFormatCase(out, ps, 0, error)) {
      Put("ieee", name + ".cf", out.str());
      Put("append", name + ".cf", "\x02" + out.str());
    }
  }

  // GE EPC, each version.
  for (const int version : {KyEPCVersion17, KyEPCVersion15, KyEPCVersion14}) {
    const std::string text = EPCText(ps, version);
    if (text.empty()) continue;
    Put("epc", name + "_v" + std::to_string(version) + ".epc", text);
    if (version == KyEPCVersion17) Put("append", name + ".epc", "\x03" + text);
  }
  // An extra EPC data file: a GE record for each of the case's buses (the target reads it into
  // the rich case).
  {
    std::string extra = "Bus " + std::to_string(ps.BusCount()) + "\n";
    for (const TBus* bus : ps.Buses()) extra += std::to_string(bus->GetBusNum()) + " 400101 391231 0 1.02 3\n";
    Put("epc", name + "_extra.ecf", extra + "end\n");
  }

  // BPA IPF cards.
  {
    std::ostringstream out;
    if (WriteIPFCards(out, ps, Log(), error)) {
      Put("ipf", name + ".net", out.str());
      Put("append", name + ".net", "\x04" + out.str());
    }
  }

  // Flowgates: the NERC book as CSV and as a workbook, and the older text records.
  {
    std::string csv;
    for (const std::vector<std::string>& row : NERCFlowgateRows(ps)) {
      for (std::size_t k = 0; k < row.size(); ++k) {
        if (k) csv += ',';
        csv += row[k].find_first_of(",\"") == std::string::npos ? row[k] : "\"" + row[k] + "\"";
      }
      csv += "\n";
    }
    Put("flowgates", name + "_nerc.csv", csv);
    const std::string book = ScratchFolder() + "/seed.xlsx";
    if (WriteNERCFlowgatesToWorkbook(book, ps, error)) Put("flowgates", name + "_nerc.xlsx", ReadFile(book));
    std::ostringstream older;
    WriteInterfacesOld(ps, older, 0);
    Put("flowgates", name + "_older.inf", older.str());
  }

  // Time simulation binary files.
  AddTimePoints(ps);
  for (const int version : {1, 3, 5, 7, 9, KyTSBCurrentVersion}) {
    TKyMemoryStream stream;
    WriteTSBStream(ps, stream, version, "seed.tsb");
    const auto& bytes = stream.Bytes();
    Put("tsb", name + "_v" + std::to_string(version) + ".tsb",
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  SetTimeDataOffDefaults(ps);
  for (const int version : {4, 7, 8, 10, KyTSBCurrentVersion}) {
    TKyMemoryStream whole, list, bound;
    WriteTSBStream(ps, whole, version, "seed.tsb");
    WriteListToStream(KyCaseTimePoints(ps), list, version, "seed.tsb");
    WriteListToStream(KyCaseTimePoints(ps), bound, version, "seed.tsb", true);
    const std::string wholeBytes = StreamBytes(whole);
    Put("tsb", name + "_options_v" + std::to_string(version) + ".tsb", wholeBytes);
    // As a time-step window bound to the list writes it: its page indexes and refresh option.
    if (wholeBytes.size() >= static_cast<std::size_t>(list.Size()))
      Put("tsb", name + "_options_bound_v" + std::to_string(version) + ".tsb",
          StreamBytes(bound) + wholeBytes.substr(static_cast<std::size_t>(list.Size())));
  }
}

// A small EPC case holding every device section the reader reads (the formats tests' sample:
// line data and a line shunt, two- and three-winding transformers, a generator, a load, a bus
// shunt, an svd and motors) with its areas, owners, impedance correction tables, transactions
// and a reactive capability table, as the text and as the EPC writer writes it back in each
// version.
void WriteEPCDeviceSeeds() {
  std::string text = test::kEPCDeviceSample;
  std::string table = "z table data [2]\n1 1";
  for (int k = 0; k < 15; ++k) table += " " + std::to_string(-30 + 4 * k) + ".0 " + std::to_string(1.0 + 0.01 * k);
  table += "\n2 1 -30 1.2 0 1.0 30 1.2 0 0 0 0\n";
  text.insert(text.rfind("end\n"),
              "area data [2]\n1 \"ONE\" 1 25.0 5.0\n2 \"TWO\" 0 0 0\nzone data [2]\n1 \"FIRST\"\n2 \"SECOND\"\n" + table +
                  "gcd data [0]\n"
                  "transaction data [2]\n1 \" 1\" \"a \" 2 \"1 \" \"a \" : 0 100.0 0.0 \"ok\" 1 3 \"T ONE\"\n"
                  "2 \"X\" \"b\" 1 \"\" \"a\" : 0 10.0\n"
                  "owner data [2]\n5 \"FIVE\" \"ABCDE\" : 1.5 2.5 3.5 4.5 2\n6 \"SIX\"\n"
                  "qtable data [1]\n1 \"ONE\" 138.0 \"G\" 100 50 -30 200 40 -20\n");
  Put("epc", "devices.epc", text);
  TOPFSystem ps("Devices");
  TFileStringList lines;
  lines.LoadFromText(text, "devices.epc");
  TEPCReadOptions read;
  read.LogProgress = false;
  read.NoPrompt = true;
  TEPCReadResult result;
  if (!ReadEPCFile(lines, ps, read, result)) return;
  for (const int version : {KyEPCVersion17, KyEPCVersion15, KyEPCVersion14}) {
    const std::string written = EPCText(ps, version);
    if (!written.empty()) Put("epc", "devices_v" + std::to_string(version) + ".epc", written);
  }
}

// ---- Dictionaries ----

void PutDictionary(const std::string& name, const std::set<std::string>& words) {
  fs::create_directories(gOut / "dicts");
  std::ofstream out(gOut / "dicts" / name);
  for (const std::string& word : words) {
    out << '"';
    for (const char c : word) {
      if (c == '"' || c == '\\') out << '\\';
      out << c;
    }
    out << "\"\n";
  }
}

// The auxiliary file grammar's own words: section and block marks, separators, the values
// of yes-no and status fields.
std::set<std::string> AuxGrammarWords() {
  return {"DATA",  "SCRIPT", "<SUBDATA", "</SUBDATA>", "SUBDATA", "{",      "}",
          "(",     ")",      "[",        "]",          "\"",      ",",      ";",
          "//",    "YES",    "NO",       "CLOSED",     "OPEN",    "CREATE", "AUXDEF",
          "AUXCSV", "<KEY1>", "</KEY1>"};
}

// An object type's words in an auxiliary file: its name, the variable name of every field it
// offers, and its blocks of sub-data (with their own fields).
void AddObjectTypeWords(const TKyObjectClass& cls, std::set<std::string>& words, int depth = 0) {
  words.insert(cls.objectName());
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    const std::string_view variable = KyFieldCapTable[ft].VariableName;
    if (!variable.empty() && cls.FindFieldDef(static_cast<std::uint16_t>(ft))) words.insert(std::string(variable));
  }
  if (depth > 2) return;
  for (const TKyObjectClass* sub : cls.GetSubDataClasses()) {
    if (!sub) continue;
    words.insert("<SUBDATA " + sub->objectName() + ">");
    AddObjectTypeWords(*sub, words, depth + 1);
  }
}

// The auxiliary files' words: object types, field variable names, script command words and
// the grammar's own keywords.
void WriteAuxDictionaries(TPowerSystem& ps) {
  std::set<std::string> words = AuxGrammarWords();
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) words.insert(cls->objectName());
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    const std::string_view variable = KyFieldCapTable[ft].VariableName;
    if (!variable.empty()) words.insert(std::string(variable));
  }
  PutDictionary("aux_data.dict", words);
  for (const auto& command : ScriptCommandClasses()) words.insert(command->objectName());
  PutDictionary("aux_script.dict", words);
}

// The words each text reader matches, from the reader's own tables: the section keywords,
// record types and card ids it compares a line with (fuzz/dicts holds the numbers and marks
// around them).
void WriteTextFormatDictionaries() {
  const auto put = [](const std::string& name, const std::vector<std::string>& list) {
    PutDictionary(name, std::set<std::string>(list.begin(), list.end()));
  };
  put("epc.dict", EPCSectionKeywords());
  put("ieee.dict", IEEESectionKeys());
  put("ptidrawing.dict", DrawingRecordKeywords());
  std::vector<std::string> ems;
  for (std::size_t k = 0; k < ems::KindCount; ++k) ems.emplace_back(ems::KindName(static_cast<ems::TKind>(k)));
  put("ems.dict", ems);
  std::vector<std::string> cards;
  for (const TSwiCardRow& row : SwiGeneratorCardTable()) cards.emplace_back(row.Id);
  put("swi.dict", cards);
  put("flowgates.dict", NERCBookHeaders());
  // The dynamics data's model names, as the DYD reader looks them up.
  std::vector<std::string> models;
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClasses(classes);
  for (const TKyObjectClass* cls : classes)
    if (const auto* model = dynamic_cast<const TTSModelClass*>(cls)) models.push_back(model->ModelType());
  put("dyd.dict", models);
  // Colour-map files: the colour map's own records and the grammar.
  std::set<std::string> colorMaps = AuxGrammarWords();
  AddObjectTypeWords(TColorMap::StaticClass(), colorMaps);
  PutDictionary("colormap.dict", colorMaps);
  // Contingency files: the action lines' words (the text, PTI and aux forms share them) and
  // the contingency records of the aux form with their blocks.
  const std::vector<std::string> actions = CTGActionTextWords();
  std::set<std::string> contingencies = AuxGrammarWords();
  contingencies.insert(actions.begin(), actions.end());
  for (const TKyObjectClass* cls : {&TCtgRec::StaticClass(), &TCTGElementBlock::StaticClass(),
                                    &TPostPowerFlowSolutionActions::StaticClass()})
    AddObjectTypeWords(*cls, contingencies);
  PutDictionary("contingency.dict", contingencies);
}

// The dynamics data words: every model name as the files give it, and the record's marks.
void WriteDYRDictionary() {
  std::set<std::string> words = {"/", "'", "' '", "'1'", "0", "-1", "1.0", "USRMDL", "USRSHT"};
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    if (const auto* model = dynamic_cast<const TTSModelClass*>(cls)) {
      words.insert("'" + model->ModelType() + "'");
      words.insert("'" + model->ModelTypeInGEorPTI() + "'");
    }
  }
  PutDictionary("dyr.dict", words);
}

// The shared DYR files, and each of them read into the rich case and written back as DYR,
// as a GE dynamics file and as a BPA stability deck.
void WriteDYRSeeds(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  CopyFiles("dyr", folder, {".dyr"});
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".dyr" || entry.file_size() > kLargestSeed) continue;
    std::unique_ptr<TOPFSystem> ps = BaseCase();
    TDYRReadResult result;
    ReadDYRCaseFile(entry.path().string(), false, *ps, KyDYRVersion, result);
    if (result.Records == 0) continue;
    const std::string stem = "rich_" + entry.path().stem().string();
    Put("dyr", stem + ".dyr", DYRFileText(*ps, KyDYRVersion));
    std::string error;
    const std::string dyd = ScratchFolder() + "/seed.dyd";
    if (WriteDydCaseFile(dyd, *ps, KyDYDVersion, error)) Put("dyd", stem + ".dyd", ReadFile(dyd));
    const std::string swi = ScratchFolder() + "/seed.swi";
    if (WriteSwiCaseFile(swi, *ps, error)) Put("swi", stem + ".swi", ReadFile(swi));
  }
}

// The rich case's contingencies as an auxiliary file, a contingency text file and a PTI
// contingency file, behind the kind byte of fuzz_contingency.
void WriteContingencySeeds() {
  std::unique_ptr<TOPFSystem> ps = BaseCase();
  std::string error;
  std::ostringstream aux;
  if (WriteContingencyAux(*ps, aux, TCTGAuxWriteChoices{}, error)) Put("contingency", "rich.aux", '\0' + aux.str());
  const std::string ctg = ScratchFolder() + "/seed.ctg";
  if (WriteContingencyTextFile(*ps, ctg, false, error)) Put("contingency", "rich.ctg", "\x01" + ReadFile(ctg));
  const std::string con = ScratchFolder() + "/seed.con";
  if (WritePTIContingencyFile(*ps, con, false, false, true, true, error))
    Put("contingency", "rich.con", "\x02" + ReadFile(con));
  Put("contingency", "throwover.thr", "\x03/ load throw-over\n1 2\n3, 4\n'North 1' 2\n99 1\n0\n");
}

// Every object the diagram's insert tools place, each by the tool's own routine (without a
// front end every dialog takes its defaults), at a bus's place or a branch's middle: device
// symbols and fields, group and subsystem symbols and fields, links, breakers, background
// shapes, pie charts of every kind, gauges, text boxes, a case information memo and a picture;
// then the display file of the same directory's fixtures (layers, options, styles, views).
void PlaceEveryInsertedObject(TKyForm& form, TPowerSystem& ps) {
  const auto at = [&form](double x, double y) {
    form.LastClickX = x;
    form.LastClickY = y;
  };
  // The places of the location file above: 20 units apart, five to a row.
  std::vector<std::pair<double, double>> buses;
  for (std::size_t slot = 1; slot <= ps.Buses().size(); ++slot)
    buses.emplace_back(20.0 * static_cast<double>(slot % 5), 20.0 * static_cast<double>(slot / 5));
  if (buses.size() < 4) return;
  const auto placeOf = [&](const TBus* bus) {
    for (std::size_t k = 0; k < ps.Buses().size(); ++k)
      if (ps.Buses()[k] == bus) return buses[k];
    return buses.front();
  };
  std::pair<double, double> middle = buses.front();
  if (const TTRLine* line = ps.FirstBranch()) {
    const auto from = placeOf(line->GetFromBus()), to = placeOf(line->GetToBus());
    middle = {(from.first + to.first) / 2, (from.second + to.second) / 2};
  }
  for (std::size_t k = 0; k < 6 && k < buses.size(); ++k)
    for (const int kind : {1, 2, 3}) {
      at(buses[k].first + 2, buses[k].second + 2);
      InsertDeviceSymbol(form, kind);
    }
  double y = 5;
  const auto next = [&] { at(buses[1].first + 4, y += 1.5); };
  next();
  InsertBusField(form);
  for (int kind = 1; kind <= 7; ++kind) next(), InsertElementField(form, kind);
  for (int kind = 1; kind <= 4; ++kind) next(), InsertGroupField(form, kind);
  for (int kind = 1; kind <= 6; ++kind) next(), InsertObjectField(form, kind);
  for (const bool document : {false, true}) next(), InsertLink(form, document);
  for (int kind = 0; kind <= 2; ++kind) at(buses[2].first + 3 * kind, buses[2].second + 6), InsertGroupSymbol(form, kind);
  for (int kind = 0; kind <= 3; ++kind) at(buses[3].first + 3 * kind, buses[3].second + 6), InsertSubsystemSymbol(form, kind);
  for (int shape = 0; shape <= 2; ++shape) at(80 + 4 * shape, 90), InsertBackgroundShape(form, shape);
  for (int kind = TElementPieChartGaugeObject::Area; kind <= TElementPieChartGaugeObject::Zone; ++kind)
    at(buses[static_cast<std::size_t>(kind) % buses.size()].first + 1, buses[static_cast<std::size_t>(kind) % buses.size()].second + 1),
        InsertElementPieChart(form, kind);
  for (int kind = 0; kind <= 3; ++kind) at(middle.first, middle.second), InsertBranchPieChart(form, kind);
  at(middle.first, middle.second);
  InsertBreakerSymbol(form);
  at(buses[0].first + 1, buses[0].second - 1);
  InsertGauge(form, false);
  at(middle.first, middle.second);
  InsertGauge(form, true);
  at(60, 95);
  InsertTextBox(form);
  at(70, 95);
  InsertCaseInfoMemo(form);
  // A small bitmap placed as the Insert Picture tool places a file, decoded as the window's
  // start-up decodes pictures.
  InstallPictureCodecs();
  TPixelBuffer pixels(2, 2, 24);
  TKyMemoryStream bitmap;
  if (WriteBitmapToStream(pixels, bitmap)) {
    const std::string file = WriteScratchFile("seed_picture.bmp", StreamBytes(bitmap));
    at(90, 80);
    InsertPictureFile(form, file, 2);
  }
  RemovePictureCodecs();
  for (const char* fixture : {"case_display.axd", "gdv_styles.aux"})
    LoadDisplayAuxFile(KY_FUZZ_DATA_DIR "/seeds/axd/" + std::string(fixture), form, 1, Log());
  // The symbols drawn vertex by vertex (DC lines, multi-section lines, interfaces), made from
  // their display records as a display file makes the objects it names.
  const std::string drawn =
      "DATA (DisplayDCTransmissionLine, [BusNum BusNum:1 DCLID SOAuxiliaryID], AUXDEF, CREATE)\n{\n"
      "11 12 1 \"dc\"\n<SUBDATA Line>\n[22, 42] [42, 42]\n</SUBDATA>\n}\n"
      "DATA (DisplayMultiSectionLine, [BusNum BusNum:1 LineCircuit SOAuxiliaryID], AUXDEF, CREATE)\n{\n"
      "30 25 \"1\" \"ms\"\n<SUBDATA Line>\n[24, 64] [44, 64] [64, 64]\n</SUBDATA>\n}\n"
      "DATA (DisplayInterface, [FGName SOAuxiliaryID], AUXDEF, CREATE)\n{\n"
      "\"West\" \"if\"\n<SUBDATA Line>\n[5, 5] [15, 15]\n</SUBDATA>\n}\n";
  LoadDisplayAuxFile(WriteScratchFile("seed_drawn.axd", drawn), form, 1, Log());
}

// A case oneline of the rich case with a symbol for every bus and branch (placed from a
// location file), saved at the diagram file's format steps, and its display file; then a
// project archive of the case, the oneline and a start-up script naming both.
void WriteDiagramSeeds() {
  std::unique_ptr<TOPFSystem> ps = BaseCase();
  TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
  form.ClientWidth = 800;
  form.ClientHeight = 600;
  form.UpdateDrawingArea();
  std::string locations = "Number, X, Y\n";
  int slot = 0;
  for (const TBus* bus : ps->Buses()) {
    ++slot;
    locations += std::to_string(bus->GetBusNum()) + ", " + std::to_string(20 * (slot % 5)) + ", " +
                 std::to_string(20 * (slot / 5)) + "\n";
  }
  TGeoInsertionRequest request;
  request.FileName = WriteScratchFile("seed_locations.txt", locations);
  request.FileHasLonLat = false;
  request.InsertLines = true;
  InsertObjectsFromGeography(form, false, request);
  Put("geography", "rich_locations.txt", "\x06" + locations);
  PlaceEveryInsertedObject(form, *ps);
  std::string kyd;
  for (const int formatIndex : {0, 11, 12, 20, 21, 30, 50, 70, KyOnelineCurrentFormatIndex}) {
    TKyMemoryStream stream;
    if (!form.SaveToFile("", formatIndex, 1, &stream)) continue;
    const auto& bytes = stream.Bytes();
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Put("oneline", "rich_f" + std::to_string(formatIndex) + ".kyd", text);
    if (formatIndex == KyOnelineCurrentFormatIndex) kyd = text;
  }
  std::string error;
  std::ostringstream axd;
  if (WriteDisplayAuxFile(*form.GetDisplayModel(), axd, false, error)) Put("axd", "rich.axd", axd.str());
  // The display file's words: every object type of the display, its fields and blocks.
  std::set<std::string> displayWords = AuxGrammarWords();
  TKyClassList displayClasses;
  form.GetDisplayModel()->GetObjectClasses(displayClasses);
  for (const TKyObjectClass* cls : displayClasses) AddObjectTypeWords(*cls, displayWords);
  PutDictionary("axd.dict", displayWords);

  const std::string folder = ScratchFolder() + "/project";
  fs::create_directories(folder);
  const std::string caseFile = folder + "/rich.kyb";
  std::uint8_t type = 0;
  if (!SaveCaseFile(type, caseFile, *ps, &error, Log())) return;
  const std::string onelineFile = folder + "/rich.kyd";
  std::ofstream(onelineFile, std::ios::binary) << kyd;
  TKyProjectStartup startup;
  startup.HasCase = true;
  startup.CaseFile = "rich.kyb";
  startup.TypeKeyword = "KYB";
  startup.OnelineFiles = {"rich.kyd"};
  const std::string script = folder + "/" + KyProjectStartupScriptName;
  std::ofstream(script, std::ios::binary) << ProjectStartupScriptText(startup);
  const std::string archive = ScratchFolder() + "/seed.kyp";
  if (WriteProjectArchive(archive, {caseFile, onelineFile, script}, error))
    Put("project", "rich.kyp", '\0' + ReadFile(archive));
  // The same entries for the target's own archive writer: name line, content, "--" between.
  Put("project", "rich_entries.txt",
      "\x01" + std::string(KyProjectStartupScriptName) + "\n" + ProjectStartupScriptText(startup) + "\n--\nrich.kyd\n" +
          kyd + "\n--\nrich.kyb\n" + ReadFile(caseFile));
}

// Colour maps as the colour-map editor stores them: every predefined map in one file, then
// maps of the user's own with each setting off its default (brightness, discrete, reversed,
// direct values, each level), in both forms of the data section, with and without their
// points.
void WriteColorMapSeeds() {
  TOPFSystem ps("ColorMaps");
  std::vector<TKyObject*> maps;
  for (int index = 0; index <= 20; ++index) {
    auto map = std::make_unique<TColorMap>();
    map->LoadPreDefined(index);
    maps.push_back(ps.ColorMaps().Add(std::move(map)));
  }
  std::string error;
  const auto write = [&](const std::string& name, const std::vector<TKyObject*>& objects, const TAuxWriteOptions& options) {
    std::ostringstream out;
    if (TCustomAuxFileData::WriteDataSection(out, ps, error, options, objects, nullptr, TColorMap::StaticClass()))
      Put("colormap", name, out.str());
  };
  write("predefined.aux", maps, TAuxWriteOptions{});
  std::vector<TKyObject*> own;
  for (int k = 0; k < 7; ++k) {
    auto map = std::make_unique<TColorMap>("Own " + std::to_string(k));
    map->SetBrightness(k == 0 ? -60.0F : 15.0F * static_cast<float>(k));
    map->SetUseDiscrete(k == 1 || k == 4);
    map->SetReverseColors(k == 2 || k == 4);
    map->SetUseDirectValues(k == 3);
    for (int level = 0; level < 5; ++level) map->SetUseLevel(level, ((k + level) % 2) == 0 || k == 5);
    if (k != 6)
      for (int p = 0; p <= k; ++p)
        map->AddPointRGB(100.0F - 100.0F * static_cast<float>(p) / static_cast<float>(k + 1), 40 * p, 255 - 30 * p, 7 * k);
    own.push_back(ps.ColorMaps().Add(std::move(map)));
  }
  TAuxWriteOptions csv;
  csv.Form = AuxFormAuxCsv;
  TAuxWriteOptions bare;
  bare.WithSubData = false;
  write("own.aux", own, TAuxWriteOptions{});
  write("own_csv.aux", own, csv);
  write("own_without_points.aux", own, bare);
  write("one_predefined_csv.aux", {maps[3]}, csv);
  // Every field the colour map offers (each level of the level flags).
  TSGFieldList fields;
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    const std::string_view variable = KyFieldCapTable[ft].VariableName;
    if (variable.empty() || !TColorMap::StaticClass().FindFieldDef(static_cast<std::uint16_t>(ft))) continue;
    for (int location = 0; location < (variable == "ColorMapUseLevel" ? 5 : 1); ++location)
      fields.AddField(static_cast<std::uint16_t>(ft), location);
  }
  std::ostringstream every;
  if (TCustomAuxFileData::WriteDataSection(every, ps, error, TAuxWriteOptions{}, own, &fields, TColorMap::StaticClass()))
    Put("colormap", "own_every_field.aux", every.str());
}

void WriteStabilityResultSeeds(const std::string& engineResults);

// The transient-stability engine's input: the 14-bus example with the shared 14-bus
// dynamics data. Then the results of a short run of it as the engine writes them, behind
// the version byte of fuzz_tsresults (230).
void WriteStabilitySeeds(TOPFSystem& ps, const fs::path& dyr) {
  TDYRReadResult read;
  ReadDYRCaseFile(dyr.string(), false, ps, KyDYRVersion, read);
  if (read.Records == 0) {
    std::fprintf(stderr, "%s: no model records read (%s)\n", dyr.string().c_str(), read.ErrorText.c_str());
    return;
  }
  for (TBus* bus : ps.Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
  TKyMemoryStream input;
  std::string error;
  if (!ps.TSSolution().WriteTxInputStream(input, 230, false, error)) {
    std::fprintf(stderr, "the engine input of the 14-bus example: %s\n", error.c_str());
    return;
  }
  const auto& bytes = input.Bytes();
  Put("txstream", "ieee14.tx", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  input.SetPosition(0);
  TTxSolutionObject engine(nullptr);
  int status = 0;
  if (!engine.ReadTxInputStream(input, status) || !engine.PrepareEngine()) {
    std::fprintf(stderr, "the engine does not start on the 14-bus example: %s\n",
                 engine.Messages().empty() ? "" : engine.Messages().back().c_str());
    return;
  }
  engine.RealTimePacing = false;
  engine.RunToTime(false, TTxTime{50000, 0}, 0);
  TKyMemoryStream results;
  if (!engine.WriteResults(results, 230, true, true, false)) {
    std::fprintf(stderr, "the engine does not write the results of the 14-bus example\n");
    return;
  }
  const auto& written = results.Bytes();
  Put("tsresults", "ieee14.results",
      "\x08" + std::string(reinterpret_cast<const char*>(written.data()), written.size()));
  WriteStabilityResultSeeds(StreamBytes(results));
}

// ---- The small files beside a case, the result files and the view files ----

// The file behind the kind byte (the targets' tables pick the kind by the byte modulo their count).
std::string Kind(int kind, std::string_view file) { return std::string(1, static_cast<char>(kind)) + std::string(file); }

// The model records of fuzz_tsrecords, written by the program's writers from the target's own
// small case holding a record of every model class, for every case version the target picks:
// the transient-stability section, the load characteristic block and the machine model
// lists (at most 21 records a list, the most the first byte can count), behind the byte that
// picks the version (and the count); then the machine cards of GENCLS and GENROU.
void WriteStabilityRecordSeeds() {
  std::vector<const TKyObjectClass*> machineClasses;
  ListTransientModelClassesOf(TTSModelClassGroup::Machine, machineClasses);
  constexpr int kVersions = static_cast<int>(kStabilityRecordVersions.size());
  constexpr int kMostCounted = 255 / kVersions;
  for (int pick = 0; pick < kVersions; ++pick) {
    const int version = kStabilityRecordVersions[static_cast<std::size_t>(pick)];
    const std::string suffix = "_v" + std::to_string(version);
    TOPFSystem ps("Seeds");
    const TStabilityRecordCase made = MakeStabilityRecordCase(ps);
    test::AttachEveryTransientModel(ps, made.Gen, made.Load, made.DCLine);
    // The load characteristic and load relay records at every other place a block names an
    // owner of: the whole system, the bus, its area, zone and owner.
    std::vector<TKyObject*> places = {nullptr, made.Load->GetBus()};
    if (!ps.Areas().empty()) places.push_back(ps.Areas().front());
    if (!ps.Zones().empty()) places.push_back(ps.Zones().front());
    if (ps.Owners().Count() > 0) places.push_back(ps.Owners().GetOwner(0));
    for (const TTSModelClass* model : test::TransientModelClassList()) {
      if (model->Attachment() != TTSAttachment::Load) continue;
      for (TKyObject* place : places)
        if (TTSGenericObjectList* owned = ps.GetTSModelListOf(place, *model)) owned->Add(model->Create(&ps, true, place));
    }
    // An event of every action on each element of the case.
    double seconds = 0.1;
    for (TKyObject* element : std::initializer_list<TKyObject*>{ps.Buses().front(), made.Gen, made.Load, made.DCLine})
      for (int action = 1; action <= static_cast<int>(TTSEventAction::OpenedForUnderVoltage); ++action) {
        const auto code = static_cast<TTSEventAction>(action);
        const bool fault = code == TTSEventAction::SolidFault || code == TTSEventAction::ImpedanceFault ||
                           code == TTSEventAction::AdmittanceFault;
        std::unique_ptr<TTSEventObject> event = std::make_unique<TTSEventObject>(
            &ps.TSSolution().Events(), 0, fault ? KyTSFault3Phase : 0, code, element, seconds);
        seconds += 0.1;
        ps.TSSolution().Events().InsertSorted(event);
      }
    std::string error;
    TKyMemoryStream section;
    if (ps.TSSolution().WriteTSOptions(section, version, error))
      Put("tsrecords", "section" + suffix, Kind(pick, StreamBytes(section)));
    TKyMemoryStream loads;
    if (WriteLoadCharacteristicModelsToCase(loads, version, ps, error))
      Put("tsrecords", "loads" + suffix, Kind(pick, StreamBytes(loads)));
    TKyMemoryStream list;
    int count = 0, lists = 0;
    const auto putList = [&] {
      if (count > 0)
        Put("tsrecords", "machines" + std::to_string(lists++) + suffix, Kind(pick + kVersions * count, StreamBytes(list)));
      list = TKyMemoryStream();
      count = 0;
    };
    for (const TKyObjectClass* cls : machineClasses) {
      const auto* model = dynamic_cast<const TTSModelClass*>(cls);
      const std::unique_ptr<TTSGenericObject> record = model ? model->Create(&ps, true, made.Gen) : nullptr;
      if (!record || !record->WriteModelRecord(list, version)) continue;
      if (++count == kMostCounted) putList();
    }
    putList();
  }
  TOPFSystem ps("Cards");
  TGen* gen = MakeStabilityRecordCase(ps).Gen;
  int cards = 0;
  for (const TKyObjectClass* cls : {&TGENCLSMachineModel::StaticClass(), &TGENROUMachineModel::StaticClass()}) {
    const std::unique_ptr<TTSGenericObject> record = static_cast<const TTSModelClass*>(cls)->Create(&ps, true, gen);
    std::vector<std::string> lines;
    if (const auto* machine = dynamic_cast<const TTSGenObject*>(record.get())) machine->WriteBPACards(lines);
    for (const std::string& line : lines) Put("tsrecords", "card" + std::to_string(cards++), Kind(0, line));
  }
}

// The blocks of the case file that fuzz_tsresults reads, written by the program's writers for
// the target's own case and each of its versions: the stored results (the engine's results
// read into that case), the result selections of every kind (every bus saving its voltage)
// and the snapshot of a paused run.
void WriteStabilityResultSeeds(const std::string& engineResults) {
  TOPFSystem ps("Results");
  MakeStabilityResultCase(ps);
  for (TBus* bus : ps.Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
  TKyMemoryViewStream in(reinterpret_cast<const std::uint8_t*>(engineResults.data()), engineResults.size());
  std::string error;
  const std::unique_ptr<TTSResults> results = TTSResults::CreateFromEngine(in, &ps, &ps.TSSolution(), error);
  TTSSnapShot snapshot;
  snapshot.RunState = 3;
  snapshot.StateChangeTime = 0.5;
  snapshot.States = {1.0, -0.25, 3.5};
  for (int pick = 0; pick < static_cast<int>(kStabilityResultVersions.size()); ++pick) {
    const int version = kStabilityResultVersions[static_cast<std::size_t>(pick)];
    const std::string suffix = "_v" + std::to_string(version);
    TKyMemoryStream stored;
    if (results && results->WriteToCaseStream(stored, version)) Put("tsresults", "stored" + suffix, Kind(pick, StreamBytes(stored)));
    for (int k = 0; k < KyTSResultInputKindCount; ++k) {
      const auto kind = static_cast<TTSResultInputKind>(k);
      if (!TSResultSelectionInCaseVersion(kind, version)) continue;
      TKyMemoryStream selections;
      WriteTSResultSelectionCaseBlock(selections, ps, kind);
      if (selections.Size() > 4)
        Put("tsresults", "selections" + std::to_string(k) + suffix, Kind(pick, StreamBytes(selections)));
    }
    TKyMemoryStream paused;
    if (snapshot.WriteToStream(paused, version)) Put("tsresults", "snapshot" + suffix, Kind(pick, StreamBytes(paused)));
  }
}

// One engine input stream a model class, as a run writes it: the 14-bus example with its
// dynamics data and the class's record (the active one of its family) on its first generator
// or load; a DC line model in the small case of the record targets, since the example has no
// DC line.
void WriteEngineStreamSeeds(const fs::path& dyr) {
  for (const TTSModelClass* model : test::TransientModelClassList()) {
    std::unique_ptr<TOPFSystem> ps;
    TStabilityRecordCase on;
    if (model->Attachment() != TTSAttachment::DCLine) {
      ps = LoadAuxCase(KY_RESOURCES_DIR "/examples/ieee14.aux");
      if (!ps) return;
      TDYRReadResult read;
      ReadDYRCaseFile(dyr.string(), false, *ps, KyDYRVersion, read);
      on.Gen = ps->Gens().empty() ? nullptr : ps->Gens().front();
      for (const TBus* bus : ps->Buses())
        if (!on.Load && !bus->Loads().empty()) on.Load = bus->Loads().front();
    } else {
      ps = std::make_unique<TOPFSystem>("Engine");
      on = MakeStabilityRecordCase(*ps);
    }
    if (!test::AttachTransientModel(*ps, *model, on.Gen, on.Load, on.DCLine, true)) continue;
    for (TBus* bus : ps->Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
    TKyMemoryStream stream;
    std::string error;
    if (ps->TSSolution().WriteTxInputStream(stream, 230, false, error))
      Put("txstream", std::string("model_") + model->ClassName() + ".tx", StreamBytes(stream));
  }
}

// A capability curve on the first generator and a few time points, so that the writers below
// have something to write.
void PrepareSideFileCase(TPowerSystem& ps) {
  if (!ps.Gens().empty()) {
    TGen* gen = ps.Gens().front();
    gen->EnsureCapabilityCurve();
    gen->GetCapabilityCurve()->AddPoint(gen, 0.1F, -0.5F, 0.6F);
    gen->GetCapabilityCurve()->AddPoint(gen, 1.2F, -0.3F, 0.4F);
    gen->SetUseCapCurve(true);
  }
  AddTimePoints(ps);
}

// The generator grid's older-format files: both kinds, by number and by name, plain and tagged.
void WriteGenTextSeeds(TPowerSystem& ps) {
  for (const int kind : {KyGenTextCostData, KyGenTextCapabilityCurves})
    for (const bool byName : {false, true})
      for (const bool tagged : {false, true}) {
        const std::string file = ScratchFolder() + "/seed.gcd";
        std::string error;
        if (WriteGenTextData(file, ps, kind, byName, tagged, nullptr, error) >= 0)
          Put("gentext", "rich_" + std::to_string(kind) + (byName ? "_name" : "_number") + (tagged ? "_tagged" : "") + ".txt",
              ReadFile(file));
      }
}

// The kinds of fuzz/CaseTextFiles.h, from the rich case's own elements.
void WriteCaseTextSeeds(TPowerSystem& ps) {
  std::string error;
  {
    std::ostringstream out;
    WriteCapabilityCurveFile(out, ps, Log());
    Put("casetext", "capability.gcp", Kind(0, out.str()));
  }
  const std::string area = ps.Areas().empty() ? "1" : std::to_string(ps.Areas().front()->GetNumber());
  const std::string firstBus = ps.Buses().empty() ? "1" : std::to_string(ps.Buses().front()->GetBusNum());
  Put("casetext", "subsystems.sub",
      Kind(1, "COM the subsystems of the rich case\nSUBSYSTEM 'North'\n AREA " + area + "\n KVRANGE 100 400\n JOIN\n  ZONE 1\n  KV 138\n END\n"
              "END\nSUBSYSTEM 'Shares'\n BUSES 1 100000\n PARTICIPATE\n  BUS " + firstBus + " 0.5\n END\nEND\nEND\n"));
  const int olderKinds[] = {KyOlderTextInjectionGroups, KyOlderTextDisplayFilters, KyOlderTextDirections,
                            KyOlderTextBusSubstations, KyOlderTextSuperAreas};
  for (int k = 0; k < 5; ++k) {
    std::ostringstream plain;
    switch (olderKinds[k]) {
      case KyOlderTextInjectionGroups: WriteInjectionGroupsOld(ps, plain, 0); break;
      case KyOlderTextDisplayFilters: WriteDisplayFiltersOld(ps, plain); break;
      case KyOlderTextDirections: WriteDirectionsOld(ps, plain, 0); break;
      case KyOlderTextBusSubstations: WriteBusSubstationsOld(ps, plain, 0); break;
      default: WriteSuperAreasOld(ps, plain); break;
    }
    Put("casetext", "older" + std::to_string(olderKinds[k]) + ".txt", Kind(2 + k, plain.str()));
    const std::string file = ScratchFolder() + "/older" + std::to_string(olderKinds[k]) + ".txt";
    std::filesystem::remove(file);
    if (OpenTextFileForOutput(file, ps, 1, KyAskOverwriteYesNo, olderKinds[k], error) > 0)
      Put("casetext", "older" + std::to_string(olderKinds[k]) + "_tagged.txt", Kind(2 + k, ReadFile(file)));
  }
  std::string dummies, stars, swapSections = "<HEADER>\nBUS SWAP\n</HEADER>\n<DATA>\n", swapPlain, factors = "NUMBERS\n",
                           byName = "NAMES\n", lengths, events = "// the rich case's events\n";
  int next = 90000;
  for (const TMSLine* line = ps.FirstMSLine(); line; line = line->NextMSLine()) {
    if (!line->GetFromBus() || !line->GetToBus()) continue;
    dummies += std::to_string(line->GetFromBus()->GetBusNum()) + " " + std::to_string(line->GetToBus()->GetBusNum()) +
               " \"" + line->GetCircuit() + "\"\n";
    for (int i = 1; i <= line->GetDummyBusCount(); ++i) dummies += std::to_string(++next) + " DUMMY" + std::to_string(i) + "\n";
  }
  for (const auto& xf : ps.ThreeWindingXFs()) {
    for (int k = 0; k < 3; ++k) {
      const TBus* bus = xf->GetTerminalBus(k);
      stars += std::to_string(bus ? bus->GetBusNum() : 0) + " ";
    }
    const std::string number = std::to_string(++next);
    stars += "\"" + xf->GetCircuit() + "\" " + number + " STAR" + number + "\n";
  }
  for (const TBus* bus : ps.Buses()) {
    const std::string number = std::to_string(bus->GetBusNum());
    swapSections += "BUS '" + bus->GetName() + "' '" + (bus->GetArea() ? bus->GetArea()->GetName() : "") + "' " +
                    std::to_string(bus->GetNomVolt()) + " " + number + " " + std::to_string(bus->GetBusNum() + 70000) + "\n";
    swapPlain += number + " " + std::to_string(bus->GetBusNum() + 80000) + " " + bus->GetName() + "\n";
  }
  swapSections += "</DATA>\n";
  for (const TGen* gen : ps.Gens()) {
    if (!gen->GetBus()) continue;
    const std::string bus = std::to_string(gen->GetBus()->GetBusNum());
    factors += bus + ", '" + gen->GetID() + "', " + std::to_string(gen->GetMVABase()) + "\n";
    byName += "'" + gen->GetBus()->GetName() + "', '" + gen->GetID() + "', 0.5\n";
    events += "12.5 GEN " + bus + " \"" + gen->GetID() + "\" MW 10\n";
  }
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const std::string ends = std::to_string(b->GetFromBus()->GetBusNum()) + " " + std::to_string(b->GetToBus()->GetBusNum());
    lengths += ends + " " + b->GetCircuit() + " 12.5\n";
    events += "1:30 BRANCH " + ends + " \"" + b->GetCircuit() + "\" OPEN\n";
  }
  events += "0:00:10 SOLVE\n90 AREA " + area + " MW 5\n";
  Put("casetext", "dummies.txt", Kind(7, dummies));
  Put("casetext", "stars.txt", Kind(8, stars));
  Put("casetext", "swap_sections.txt", Kind(9, swapSections));
  Put("casetext", "swap_plain.txt", Kind(9, swapPlain));
  Put("casetext", "factors.txt", Kind(10, factors));
  Put("casetext", "factors_names.txt", Kind(10, byName));
  Put("casetext", "lengths.txt", Kind(11, lengths));
  const std::string study = ScratchFolder() + "/seed_study.txt";
  if (!ps.Buses().empty()) ps.Buses().front()->SetExternal(false);
  if (SaveStudyBusFile(ps, study, error)) Put("casetext", "study.txt", Kind(12, ReadFile(study)));
  std::string opf = "MAXITR = 500\nLPOPFOPTIONS = 2\nOPFAREARECORDS\n" + area + " 4 1 1 0 1 0\n0\nOPFGENRECORDS\n";
  for (const TGen* gen : ps.Gens())
    if (gen->GetBus()) opf += std::to_string(gen->GetBus()->GetBusNum()) + " '" + gen->GetID() + "' 2\n";
  Put("casetext", "opf.kyo", Kind(13, opf + "0\n"));
  Put("casetext", "events.scp", Kind(14, events));
  // The swap list of areas, zones and substations (each group's number moved by 500) and
  // the list of present numbers, in the form of the group renumbering window's files.
  std::string groups = "<HEADER>\nGROUP SWAP\n</HEADER>\n<DATA>\n", present = groups;
  const auto group = [&](const char* kind, const TBusGroup& g) {
    const std::string named = std::string(kind) + " '" + g.GetName() + "' " + std::to_string(g.GetNumber());
    groups += named + " " + std::to_string(g.GetNumber() + 500) + "\n";
    present += named + " 0\n";
  };
  for (const TArea* a : ps.Areas()) group("Area", *a);
  for (const TZone* z : ps.Zones()) group("Zone", *z);
  for (int k = 0; k < ps.SubstationCount(); ++k) group("Substation", *ps.GetSubstation(k));
  Put("casetext", "group_swap.txt", Kind(15, groups + "</DATA>\n"));
  Put("casetext", "group_present.txt", Kind(16, present + "</DATA>\n"));
  // The injection groups to import: the older form and an auxiliary file.
  std::ostringstream injectionGroups;
  WriteInjectionGroupsOld(ps, injectionGroups, 0);
  Put("casetext", "import_groups.txt", Kind(17, injectionGroups.str()));
  std::vector<TKyObject*> groupObjects;
  for (const auto& g : ps.InjectionGroups()) groupObjects.push_back(g.get());
  std::ostringstream groupsAux;
  if (TCustomAuxFileData::WriteDataSection(groupsAux, ps, error, TAuxWriteOptions{}, groupObjects, nullptr,
                                           TInjectionGroup::StaticClass()))
    Put("casetext", "import_groups.aux", Kind(17, groupsAux.str()));
}

// The kinds of fuzz/ResultFiles.h: a results pair of the rich case's time points, its custom
// results file and the QV curve of its first bus in both forms.
void WriteResultSeeds(TPowerSystem& ps) {
  std::string error;
  const std::string base = ScratchFolder() + "/seed_results";
  if (WriteResultsFiles(ps, base + ".tsb", ScriptRunTSAInfo(ps), error)) {
    const std::string tsa = ReadFile(base + ".tsa");
    const std::string tsb = ReadFile(base + ".tsb");
    Put("results", "run.tsa", Kind(0, tsa));
    const char length[2] = {static_cast<char>(tsa.size() & 0xFF), static_cast<char>(tsa.size() >> 8 & 0xFF)};
    if (tsa.size() < 65536) Put("results", "run.pair", Kind(1, std::string(length, 2) + tsa + tsb));
  }
  if (WriteCustomResultsFile(KyCaseTimePoints(ps), base + ".tsc", error)) Put("results", "run.tsc", Kind(2, ReadFile(base + ".tsc")));
  // The pair packed as the time-step window packs it, and as the members the target packs.
  if (WriteResultsArchive(ps, base + ".zip", ScriptRunTSAInfo(ps), error)) Put("results", "run.zip", Kind(5, ReadFile(base + ".zip")));
  if (fs::exists(base + ".tsb") && fs::exists(base + ".tsa"))
    Put("results", "run_members.txt",
        Kind(6, "results.tsb\n" + ReadFile(base + ".tsb") + "\n--\nresults.tsa\n" + ReadFile(base + ".tsa")));
  if (ps.Buses().empty()) return;
  TQVResultListContainer* curve =
      FindQVCurveOfRecord(ps, ps.Buses().front()->GetBusNum(), "BASECASE", [] { return true; });
  if (!curve) return;
  for (int k = 0; k < 6; ++k)
    curve->AddPoint(true, 50.0F - 10.0F * static_cast<float>(k), 60.0F - 12.0F * static_cast<float>(k),
                    1.1F - 0.1F * static_cast<float>(k), 5.0F);
  curve->SetBaseValues(20, 25, 1.0F, 40, -30, 10, -5);
  std::string text;
  for (const std::string& line : WriteQVCurvesAux({curve}, ',')) text += line + "\n";
  Put("results", "qv_curves.aux", Kind(3, text));
  if (WriteQVIndividualFile(*curve, ScratchFolder(), error))
    Put("results", "qv_individual.txt", Kind(4, ReadFile(QVIndividualFileName(*curve, ScratchFolder(), "", ".txt"))));
}

// An icon file of one 32-bit picture of the pixels (blue, green, red, alpha per pixel, bottom
// row first) and its all-zero mask.
std::string IconFile(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::string out;
  const auto u16 = [&out](int v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>((v >> 8) & 0xFF); };
  const auto u32 = [&](std::uint32_t v) { u16(static_cast<int>(v & 0xFFFF)); u16(static_cast<int>(v >> 16)); };
  const int maskRow = ((width + 31) / 32) * 4;
  const std::uint32_t dib = 40 + 4 * static_cast<std::uint32_t>(width * height) + static_cast<std::uint32_t>(maskRow * height);
  u16(0), u16(1), u16(1);                                                // the directory: one picture
  out += static_cast<char>(width), out += static_cast<char>(height), u16(0);  // no palette
  u16(1), u16(32), u32(dib), u32(22);
  u32(40), u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(2 * height));  // the picture's header
  u16(1), u16(32), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
  for (const std::uint32_t p : pixels) u32(p);
  out.append(static_cast<std::size_t>(maskRow * height), '\0');
  return out;
}

// The kinds of fuzz/ViewFiles.h: a chart template, a help map, a small bitmap as a record and
// as a picture, a JPEG made by the program's encoder, a GIF with a transparent colour, an icon
// and the first bytes of a metafile, each named by a display file and each placed by the
// Insert Picture tool (its extension and filter picked by the byte before the file), and the
// bus views' customisation file of a set of the program's own.
void WriteViewSeeds(TKyGenericDataModel& model) {
  InstallPictureCodecs();
  TKyChartTemplate look;
  look.LegendVisible = false;
  look.LegendAlignment = 2;
  look.PlotAreaColor = 0x00336699;
  look.FontFamily = "Sans";
  Put("viewfiles", "look.kct", Kind(0, KyChartTemplateText(look)));
  Put("viewfiles", "help.chm", Kind(1, "# the map of the help pages\n0 index.html\n2005-2073 help/grids.html#find\n2040 help/find.html\n\n1 missing.html\n"));
  TPixelBuffer pixels(3, 2, 24);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) pixels.ScanLine(y)[x] = static_cast<std::uint8_t>(40 * x + 100 * y);
  TKyMemoryStream bitmapStream;
  std::string bitmap;
  if (WriteBitmapToStream(pixels, bitmapStream)) {
    bitmap.assign(reinterpret_cast<const char*>(bitmapStream.Bytes().data()), bitmapStream.Bytes().size());
    Put("viewfiles", "record.bmp", Kind(2, bitmap));
  }
  TKyImage image;
  image.Width = 4;
  image.Height = 3;
  for (int k = 0; k < 12; ++k) image.Pixels.push_back(0x102030 * k);
  std::vector<std::uint8_t> jpegBytes;
  const std::string jpeg = EncodeKyImage(image, true, 80, jpegBytes) ? std::string(jpegBytes.begin(), jpegBytes.end()) : std::string();
  const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x21\xF9\x04\x01\x00\x00\x00\x00"
                        "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                        43);
  const std::string icon = IconFile(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF});
  std::string emf(44, '\0');
  emf[0] = 1;
  emf.replace(40, 4, " EMF");
  // By the kinds' extensions: .bmp .jpg .gif .ico .emf.
  const std::string pictures[] = {bitmap, jpeg, gif, icon, emf};
  const char* const names[] = {"picture.bmp", "picture.jpg", "picture.gif", "picture.ico", "picture.emf"};
  for (int k = 0; k < 5; ++k) {
    if (pictures[k].empty()) continue;
    Put("viewfiles", names[k], Kind(3 + k, pictures[k]));
    // Inserted with the filter of its own kind (Insert Picture's filter indexes 2 to 7 name
    // bitmap, icon, metafile, metafile, JPEG and GIF) and with the extension alone.
    static constexpr int kFilters[] = {2, 6, 7, 3, 4};
    Put("viewfiles", std::string("inserted_") + names[k], Kind(8, std::string(1, static_cast<char>(k)) + pictures[k]));
    Put("viewfiles", std::string("inserted_filter_") + names[k],
        Kind(8, std::string(1, static_cast<char>(5 + 8 * kFilters[k])) + pictures[k]));
  }
  // A set of the bus views' fields, saved as the customisation dialog saves them.
  ResetBusViewOptionSets();
  KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Seed"));
  const std::string sets = ScratchFolder() + "/seed_busviews.aux";
  std::string error;
  if (SaveBusViewSetsAuxFile(model, sets, error)) Put("viewfiles", "busviews.aux", Kind(9, ReadFile(sets)));
  ResetBusViewOptionSets();
  // The targets install them for themselves.
  RemovePictureCodecs();
}

// ---- Scripts: a statement of every command the script registry holds ----

// The statements of each family of script commands, in the argument forms of the command
// table of docs/AUX_FORMAT.md, run against the rich case (its buses, branches, groups and
// contingencies). Each entry is written as a seed of its own after the family's opening
// statements (a statement that fails ends the file, so one statement does not hide the next
// one's reader), and every family once more as one script holding all its entries in order.
// Files are named relatively: the target confines them to its scratch folder. Entries that
// read a file write it first.
struct TScriptFamily {
  const char* Name;
  const char* Opening;
  std::vector<const char*> Entries;
  // DATA sections the family's statements use, in front of the script.
  const char* Data = "";
};

const std::vector<TScriptFamily>& ScriptFamilies() {
  static const std::vector<TScriptFamily> families = {
      {"general", "EnterMode(EDIT);",
       {"LogAdd(\"seed\");",
        "LogAddDateTime(\"done\", YES, YES, YES);\nLogAddDateTime(\"short\");",
        "LogClear;",
        "LogSave(\"log.txt\");\nLogSave(\"log.txt\", YES);",
        "WriteTextToFile(\"note.txt\", \"text\");\nWriteTextToFile(\"note.txt\", \"more\", YES);",
        "WriteTextToFile(\"note.txt\", \"text\");\nCopyFile(\"note.txt\", \"copy.txt\");",
        "WriteTextToFile(\"note.txt\", \"text\");\nRenameFile(\"note.txt\", \"moved.txt\");",
        "WriteTextToFile(\"note.txt\", \"text\");\nDeleteFile(\"note.txt\");",
        "SetCurrentDirectory(\".\");",
        "SelectAll;\nSelectAll(Bus);\nSelectAll(Gen, \"\");\nSelectAll(Branch, SELECTED);",
        "UnSelectAll;\nUnSelectAll(Bus, AREAZONE);",
        "SaveData(\"buses.aux\", AUXCSV, Bus, [BusNum, BusName, BusPUVolt], [], \"\", [BusNum]);\n"
        "LoadAux(\"buses.aux\");\nLoadAux(\"buses.aux\", NO);",
        "SaveData(\"gens.aux\", AUXDEF, Gen, [BusNum, GenID, GenMW], [BidCurve, ReactiveCapability]);\n"
        "SaveData(\"all.aux\", AUXDEF, Load, []);",
        "SaveDataWithExtra(\"extra.aux\", AUXDEF, Bus, [BusNum, BusName], [], \"\", [], [Study, Pass], [\"A\", 2]);",
        "SaveData(\"gens.aux\", AUXDEF, Gen, [BusNum, GenID, GenMW]);\nLoadData(\"gens.aux\", \"\", YES);",
        "WriteTextToFile(\"run.aux\", \"SCRIPT Inner\");\nWriteTextToFile(\"run.aux\", \"{\", YES);\n"
        "WriteTextToFile(\"run.aux\", \"LogAdd(inner);\", YES);\nWriteTextToFile(\"run.aux\", \"}\", YES);\n"
        "LoadScript(\"run.aux\");\nLoadScript(\"run.aux\", Inner);",
        "Delete(Load, \"\");\nDelete(Interface);",
        "DeleteIncludingContents(Zone, \"\");\nDeleteIncludingContents(MultiSectionLine);",
        "CreateData(Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], [40, \"New\", 138, 1, 1]);",
        "SetData(Bus, [BusNum, BusPUVolt], [4, 1.01]);\nSetData(Gen, [GenMW], [55], \"\");\n"
        "SetData(Load, [LoadSMW], [5], SELECTED);",
        "SaveObjectFields(\"fields.txt\");\nSaveObjectFields(\"fields.xlsx\");",
        "SendToExcel(Bus);\nSendToExcel(Gen, [BusNum, GenID, GenMW], \"\", \"gens.xlsx\");",
        "EnterMode(RUN);\nEnterMode(POWERFLOW);\nEnterMode(CONTINGENCY);\nEnterMode(ATC);\nEnterMode(FAULT);\n"
        "EnterMode(PV);\nEnterMode(QV);\nEnterMode(TIMESTEP);\nEnterMode(EDIT);",
        "ExitProgram;\nLogAdd(\"not run\");"}},
      {"case", "EnterMode(EDIT);",
       {"SaveCase(\"case.kyb\");\nSaveCase(\"case13.kyb\", KYB13);\nSaveCase(\"case.kyo\", KYO);\nOpenCase(\"case.kyb\");",
        "SaveCase(\"case.aux\", AUX);\nSaveCase(\"case2.aux\", AUXSECOND);\nSaveCase(\"case3.aux\", AUXLABEL);\n"
        "OpenCase(\"case2.aux\", AUX);",
        "SaveCase(\"case.raw\", PTI32);\nSaveCase(\"case26.raw\", PTI26);\nOpenCase(\"case26.raw\", PTI);",
        "SaveCase(\"case.epc\", GE);\nSaveCase(\"case14.epc\", GE14);\nOpenCase(\"case14.epc\", GE14);",
        "SaveCase(\"case.cf\", CF);\nSaveCase(\"case.net\", IPF);\nOpenCase(\"case.net\", IPF);\nOpenCase(\"case.cf\");",
        "SaveCase(\"case5.kyb\", KYB5);\nOpenCase(\"case5.kyb\", KYB);\nOpenCase(\"missing.csv\", AREVAHDB);",
        "SaveCase(\"case.aux\", AUX);\nAppendCase(\"case.aux\", AUX);\nSaveCase(\"case.raw\", PTI);\nAppendCase(\"case.raw\", PTI);",
        "NewCase;",
        "CaseDescriptionSet(\"first line\");\nCaseDescriptionSet(\"second line\", YES);\nCaseDescriptionClear;",
        "PopulateFullModel;",
        "SaveConsolidatedCase(\"consolidated.kyb\");\nSaveConsolidatedCase(\"consolidated.aux\", AUX);",
        "SaveDataUsingExportFormat(\"units.aux\", \"Units\");\nSaveDataUsingExportFormat(\"none.aux\", \"None\");",
        "SaveYbusInMatlabFormat(\"ybus.m\");\nSaveYbusInMatlabFormat(\"ybus2.m\", NO);",
        "EnterMode(RUN);\nSolvePowerFlow;\nSaveJacobian(\"jac.m\", \"jacid.txt\", M, R);\nSaveJacobian(\"jac.txt\", \"\", TXT, P);\n"
        "SaveJacobian(\"jacdc.txt\", \"\", TXT, DC);"},
       "DATA (AuxFileExportFormatData, [ExpDescName TotalDigits DecimalPlaces])\n{\n\"Units\" 12 6\n"
       "   <SUBDATA DataBlock>\n   Gen \"\" \"GenMW, GenMVR\" \"ReactiveCapability\"\n   Bus \"SELECTED\" \"\"\n"
       "   </SUBDATA>\n}\n"},
      {"edit", "EnterMode(EDIT);",
       {"AutoInsertTieLineTransactions;",
        "SetData(Bus, [BusNum, BusEquiv], [30, External]);\nSetData(Bus, [BusNum, BusEquiv], [31, External]);\nEquivalence;",
        "SetData(Bus, [BusNum, BusEquiv], [32, External]);\nDeleteExternalSystem;",
        "SetData(Bus, [BusNum, BusEquiv], [32, External]);\nSaveExternalSystem(\"ext.kyb\");\n"
        "SaveExternalSystem(\"ext.aux\", AUX, YES);",
        "Scale(LOAD, FACTOR, [1.1, 1.05], AREA);\nScale(GEN, MW, [300], ZONE);\nScale(BUSSHUNT, FACTOR, [1, 1, 1], BUS);\n"
        "Scale(LOAD, MW, [100], OWNER);\nScale(INJECTIONGROUP, FACTOR, [1.2, 1.2], INJECTIONGROUP);",
        "Combine(SWITCHEDSHUNTS);\nCombine(CROSSCOMPOUND);",
        "Move(\"Gen 5 'A'\", 6);\nMove(\"Load 4 '1'\", 3, 50);",
        "WriteTextToFile(\"dummies.txt\", \"90001 DUMMY1\");\nWriteTextToFile(\"stars.txt\", \"90002 STAR\");\n"
        "RenumberMSLineDummyBuses(\"dummies.txt\");\nRenumber3WXFormerStarBuses(\"stars.txt\");",
        "SplitBus(3, 41, YES, NO);\nSplitBus(12, 42);",
        "MergeBuses(0, 11, 12);\nMergeBuses(13, 13, 14, 15);",
        "SelectAll(Branch);\nMergeLineTerminals(SELECTED);\nMergeLineTerminals(\"\");",
        "TapTransmissionLine([BRANCH 2 3 1], 40, 43);\nTapTransmissionLine([BRANCH 11 12 1], 25, 44, LINESHUNTS);",
        "ChangeSystemMVABase(50);",
        "SetParticipationFactors(MAXMW, 0, \"Area 1\");\nSetParticipationFactors(RESERVE, 1);\n"
        "SetParticipationFactors(CONSTANT, 5);",
        "WriteTextToFile(\"factors.txt\", \"NUMBERS\");\nWriteTextToFile(\"factors.txt\", \"1, '1', 2\", YES);\n"
        "SetParticipationFactors(FILE, \"factors.txt\", YES);",
        "GenForceLDC_RCC;\nGenForceLDC_RCC(SELECTED);",
        "SetGenPMaxFromReactiveCapabilityCurve;\nSetGenPMaxFromReactiveCapabilityCurve(\"\");",
        "CalculateRXBGFromLengthConfigCondType;\nCalculateRXBGFromLengthConfigCondType(SELECTED);",
        "DirectionsAutoInsert(AreaToArea, YES, 1, 1, NO);\nDirectionsAutoInsert(ZoneToZone);",
        "InterfacesAutoInsert(Area, YES, NO, \"I\", AUTO);\nInterfacesAutoInsert(Zone);",
        "EnterMode(RUN);\nSolvePowerFlow;\nRefineModel(Area, \"\", TRANSFORMERTAPS, 0.05);\nRefineModel(Zone, \"\", SHUNTS, 1);\n"
        "RefineModel(Zone, \"\", OFFAVR, 10);"}},
      {"powerflow", "EnterMode(RUN);",
       {"SolvePowerFlow;\nSolvePowerFlow(RECTNEWT);\nSolvePowerFlow(POLARNEWTON);\nSolvePowerFlow(FASTDEC);\n"
        "SolvePowerFlow(GAUSSSEIDEL);\nSolvePowerFlow(DC);\nSolvePowerFlow(ROBUST);",
        "Animate;\nAnimate(NO);",
        "ResetToFlatStart;\nResetToFlatStart(YES, YES, YES, YES);",
        "SolvePowerFlow;\nZeroOutMismatches;",
        "DoCTGAction(\"BRANCH 1 2 1 OPEN\");\nDoCTGAction(\"GEN 5 A SET_P_TO 80 MW\");",
        "SolvePowerFlow;\nDeterminePathDistance(\"Bus 1\", X, ALL, CustomSingle);\n"
        "DetermineShortestPath(\"Bus 1\", \"Bus 16\", NODES, CLOSED, \"path.txt\");",
        "SolvePowerFlow;\nCalculatePTDF(\"Bus 11\", \"Bus 14\");\nCalculatePTDF(\"Area 1\", \"Area 3\", DC);\n"
        "CalculatePTDF(\"InjectionGroup 'Outer'\", SLACK, DCPS);",
        "SolvePowerFlow;\nDirectionsAutoInsert(AreaToArea, YES);\nCalculatePTDFMultipleDirections;\n"
        "CalculatePTDFMultipleDirections(DC);",
        "SolvePowerFlow;\nCalculateLODF(\"Branch 1 2 '1'\");\nCalculateLODF(\"Branch 2 3 '1'\", DC);",
        "SolvePowerFlow;\nCalculateLODFMatrix(OUTAGES, ALL, SAME, NO, DC);\nCalculateLODFMatrix(CLOSURES, SELECTED, ALL);",
        "SolvePowerFlow;\nCalculateTLR(\"Branch 2 3 '1'\", SLACK, FROMTO, DC);\nCalculateTLR(\"Interface 'West'\");",
        "SolvePowerFlow;\nCalculateTLRMultipleElement(OVERLOAD, BOTH, SLACK, DC);\n"
        "CalculateTLRMultipleElement(SELECTED, BRANCH);\nCalculateTLRMultipleElement(CTGOVERLOAD, INTERFACE);",
        "SolvePowerFlow;\nCalculateFlowSense(\"Branch 1 2 '1'\", MW, FROMTO);\nCalculateFlowSense(\"Interface 'West'\", MVA);\n"
        "CalculateFlowSense(\"Branch 2 3 '1'\", MVAR, TOFROM);",
        "SolvePowerFlow;\nCalculateVoltSense(\"Bus 4\");",
        "SolvePowerFlow;\nCalculateVoltSelfSense;\nCalculateVoltSelfSense(SELECTED);\nSetSensitivitiesAtOutOfServiceToClosest;",
        "SolvePowerFlow;\nCalculateVoltToTransferSense(\"Bus 11\", \"Bus 14\");\n"
        "CalculateVoltToTransferSense(\"Area 1\", \"Area 2\", PQ, YES);",
        "SolvePowerFlow;\nCalculateLossSense(NONE);\nCalculateLossSense(ISLAND);\nCalculateLossSense(AREA);\n"
        "CalculateLossSense(AREASUPERAREA);\nCalculateLossSense(SELECTED);\nCalculateLossSense(USERSPECIFIED);",
        "SolvePowerFlow;\nDiffFlowSetAsBase;\nDiffFlowMode(D);\nDiffFlowMode(B);\nDiffFlowKeyType(L);\nDiffFlowKeyType(S);\n"
        "DiffFlowMode(P);\nDiffFlowClearBase;"}},
      {"contingency", "EnterMode(RUN);\nSolvePowerFlow;\nEnterMode(CONTINGENCY);",
       {"CTGSolveAll;", "CTGSolve(\"Line 1-2\");\nCTGSolve(\"Unit 5\");", "CTGSetAsReference;\nCTGRestoreReference;",
        "CTGRestoreReference;", "CTGAutoInsert;\nCTGSolveAll;",
        "CTGSolveAll;\nCTGWriteResultsAndOptions(\"ctg.aux\");", "CTGSolveAll;\nCTGProduceReport(\"report.txt\");",
        "CTGWriteFilePTI(\"ctg.con\");\nCTGWriteFilePTI(\"ctg2.con\", NUMBER, YES);", "CTGConvertAllToDeviceCTG;",
        "CTGCalculateOTDF;"}},
      {"fault", "EnterMode(RUN);\nSolvePowerFlow;\nEnterMode(FAULT);",
       {"Fault([BUS 4], SLG);\nFault([BUS 16], LL, 0, 0);\nFault([BUS 2], 3PB);\nFault([BUS 3], DLG, 0.01, 0.02);",
        "Fault([BRANCH 1 2 1], 50, 3PB, 0.01, 0.1);\nFault([BRANCH 2 3 1], 10, SLG);"}},
      {"stability", "EnterMode(EDIT);",
       {"WriteTextToFile(\"gens.dyr\", \"1 'GENCLS' 1 3.0 0.0 /\");\nWriteTextToFile(\"gens.dyr\", \"5 'GENCLS' A 4.0 0.0 /\", YES);\n"
        "TSImportDynamicData(\"gens.dyr\");\nTSImportDynamicData(\"gens.dyr\", DYR);",
        "TSClearDynamicData;",
        "TSAddEvent(0.1, \"Bus 4\", \"FAULT 3PB SOLID\");\nTSAddEvent(0.2, \"Bus 4\", CLEARFAULT);\n"
        "TSAddEvent(0.3, \"Branch 1 2 '1'\", OPEN);\nTSClearEvents;",
        "WriteTextToFile(\"gens.dyr\", \"1 'GENCLS' 1 3.0 0.0 /\");\nTSImportDynamicData(\"gens.dyr\");\nEnterMode(RUN);\n"
        "TSAddEvent(0.05, \"Bus 4\", \"FAULT 3PB SOLID\");\nTSAddEvent(0.1, \"Bus 4\", CLEARFAULT);\nTSRun(0.2, CONTINUE);\n"
        "TSSaveResults(\"ts.csv\");"}},
      {"pv", "EnterMode(RUN);\nSolvePowerFlow;\nEnterMode(PV);",
       {"PVCreate;\nPVCreate(\"Study\", \"InjectionGroup 'Outer'\", \"InjectionGroup 'Inner'\");",
        "PVCreate;\nPVSetSourceAndSink(\"InjectionGroup 'Outer'\", \"InjectionGroup 'Inner'\");\nPVRun;",
        "PVRun(\"InjectionGroup 'Outer'\", \"InjectionGroup 'Inner'\");\nPVWriteResultsAndOptions(\"pv.aux\");\n"
        "PVWriteResultsAndOptions(\"pv.aux\", YES);",
        "PVCreate;\nPVClear;\nPVStartOver;\nPVDestroy;", "PVQVTrackSingleBusPerSuperBus;"}},
      {"qv", "EnterMode(RUN);\nSolvePowerFlow;\nEnterMode(QV);",
       {"QVSelectSingleBusPerSuperBus;", "SetData(Bus, [BusNum, Selected], [4, YES]);\nQVRun;\nQVRun(\"qv.csv\", YES);",
        "QVWriteResultsAndOptions(\"qv.aux\");\nQVWriteResultsAndOptions(\"qv.aux\", YES);"}},
      {"opf", "EnterMode(RUN);\nSolvePowerFlow;",
       {"InitializePrimalLP;\nSolvePrimalLP;", "SolveSinglePrimalLPOuterLoop;", "SolveFullSCOPF;\nSolveFullSCOPF(POWERFLOW);",
        "SolveFullSCOPF(OPF);", "SolvePrimalLP;\nOPFWriteResultsAndOptions(\"opf.aux\");"}},
      {"timestep", "EnterMode(RUN);\nEnterMode(TIMESTEP);",
       {"TIMESTEPSaveTSB(\"points.tsb\");\nTIMESTEPLoadTSB(\"points.tsb\");\nTIMESTEPLoadTSB(\"points.tsb\", YES);",
        "TIMESTEPDoSinglePoint(\"2023-03-15 12:00:00\");\nTIMESTEPDoSinglePoint(45000.5);",
        "TIMESTEPDoRun;\nTIMESTEPDoRun(\"2023-03-15\", \"2023-03-16 00:00:00\");",
        "TIMESTEPWriteVectorizedResults(\"results\");", "TIMESTEPWriteToExcel(\"custom.xlsx\");", "TIMESTEPResetRun;"}},
      {"atc", "EnterMode(RUN);\nSolvePowerFlow;\nEnterMode(ATC);",
       {"SetData(ATC_Options, [ATCTransactor, ATCTransactor:1], [\"Area 1\", \"Area 2\"]);\nATCDetermine;",
        "ATCDetermine;\nATCDetermineATCFor(0, 0, 0);\nATCDetermineATCFor(0, 0, 0, YES);",
        "ATCDetermine;\nATCTakeMeToScenario(0, 0, 0);", "ATCIncreaseTransferBy(10);\nATCIncreaseTransferBy(0);",
        "ATCIncreaseTransferBy(5);\nATCRestoreInitialState;",
        "ATCDetermine;\nATCWriteResultsAndOptions(\"atc.aux\");\nATCWriteResultsAndOptions(\"atc.aux\", YES);",
        "ATCDetermine;\nATCWriteToExcel(\"atc.xlsx\");\nATCWriteToExcel(\"atc2.xlsx\", [LimitingElement, TransLim]);",
        "ATCDetermine;\nATCWriteToText(\"atc.txt\");\nATCWriteToText(\"atc.csv\", CSV, [LimitingElement, PTDF], YES);"}},
      {"oneline", "EnterMode(EDIT);",
       {"WriteTextToFile(\"one.axd\", \"DATA (DisplayBus, [BusNum X Y]) { 1 10 10 2 30 10 }\");\n"
        "OpenOneline(\"none.kyd\");",
        "SaveOneline(\"none.kyd\");\nCloseOneline;\nCloseOneline(\"none\");",
        "WriteTextToFile(\"one.axd\", \"DATA (DisplayBus, [BusNum X Y]) { 1 10 10 2 30 10 }\");\n"
        "LoadAXD(\"one.axd\", \"\");\nLoadAXD(\"one.axd\", \"\", NO);",
        "ExportOnelineAsShapefile(\"shapes\", \"\", \"Buses\");\nExportOnelineAsShapefile(\"shapes.shp\", \"\", \"Buses\", NO);"}},
  };
  return families;
}

void WriteScriptSeeds() {
  for (const TScriptFamily& family : ScriptFamilies()) {
    std::string whole;
    int index = 0;
    for (const char* entry : family.Entries) {
      Put("aux_script", std::string("script_") + family.Name + "_" + std::to_string(index++) + ".aux",
          family.Data + std::string("SCRIPT\n{\n") + family.Opening + "\n" + entry + "\n}\n");
      whole += std::string(entry) + "\n";
    }
    Put("aux_script", std::string("script_") + family.Name + ".aux",
        family.Data + std::string("SCRIPT\n{\n") + family.Opening + "\n" + whole + "}\n");
  }
}

// A mutual coupling of the case's first two branches (R 0.01, X 0.05) over the parts of their
// lengths given (start and end of the first, then of the second).
void AddMutualOfFirstBranches(TPowerSystem& ps, const std::array<float, 4>& ranges) {
  const TTRLine* first = ps.FirstBranch();
  const TTRLine* second = first ? first->NextBranch() : nullptr;
  if (!first || !second) return;
  ps.MutualImpedances().Add(
      std::make_unique<TMutualImpSC>(first->GetFromBus()->GetBusNum(), first->GetToBus()->GetBusNum(),
                                     first->GetCircuit(), second->GetFromBus()->GetBusNum(),
                                     second->GetToBus()->GetBusNum(), second->GetCircuit(), 0.01F, 0.05F, ranges[0],
                                     ranges[1], ranges[2], ranges[3]),
      true);
}

// The auxiliary files of the tools that keep their own records in the aux grammar, each
// written by the tool's own writer from the rich case: the keyboard shortcuts, the
// security-constrained OPF's settings, the fault analysis's sequence data, the diagrams'
// display option sets, the bus views' sets and the injection groups.
void WriteAuxRecordSeeds() {
  std::unique_ptr<TOPFSystem> ps = BaseCase();
  std::string error;
  // A shortcut of each action type (the program's table is empty until the user fills it).
  const std::pair<const char*, const char*> shortCutActions[] = {{"Ctrl+F5", "ONELINEVIEW"}, {"Alt+F6", "SCRIPTEXEC"}};
  for (const auto& [text, action] : shortCutActions)
    if (const std::optional<std::uint16_t> key = TextToShortCut(text)) {
      TKyShortCut& entry = KyShortCuts().Set(*key);
      entry.ActionType = action;
      entry.Arguments = {"seed.kyd", "1"};
    }
  const std::string shortCuts = ScratchFolder() + "/seed_shortcuts.aux";
  if (SaveShortCutsToAuxFile(shortCuts, *ps, error)) Put("aux_data", "records_shortcuts.aux", ReadFile(shortCuts));
  KyShortCuts().Clear();
  // The sequence data with a mutual coupling of the first two branches.
  AddMutualOfFirstBranches(*ps, {0, 1, 0, 1});
  std::ostringstream scopf;
  if (WriteSCOPFAux(*ps, scopf, TSCOPFAuxChoices{}, error)) Put("aux_data", "records_scopf.aux", scopf.str());
  const std::string sequence = ScratchFolder() + "/seed_sequence.aux";
  if (SaveFaultSequenceDataAux(*ps, sequence, error)) Put("aux_data", "records_sequence.aux", ReadFile(sequence));
  ResetDisplayOptionSets();
  TKyFormOptions* set = KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Seed"));
  std::ostringstream sets;
  if (set && TCustomAuxFileData::WriteDataSection(sets, *ps, error, TAuxWriteOptions{}, {&DisplayOptionSetObject(*set)},
                                                  nullptr, DisplayOptionSetClass()))
    Put("aux_data", "records_display_sets.aux", sets.str());
  ResetDisplayOptionSets();
  ResetBusViewOptionSets();
  KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Seed"));
  const std::string busViews = ScratchFolder() + "/seed_busview_sets.aux";
  if (SaveBusViewSetsAuxFile(*ps, busViews, error)) Put("aux_data", "records_busview_sets.aux", ReadFile(busViews));
  ResetBusViewOptionSets();
  std::vector<TKyObject*> groups;
  for (const auto& g : ps->InjectionGroups()) groups.push_back(g.get());
  std::ostringstream groupsAux;
  if (TCustomAuxFileData::WriteDataSection(groupsAux, *ps, error, TAuxWriteOptions{}, groups, nullptr,
                                           TInjectionGroup::StaticClass()))
    Put("aux_data", "records_injection_groups.aux", groupsAux.str());
}

// The rich case's sequence data with a record of every kind the readers take: the generators',
// branches' and transformers' values as the PTI writer estimates them, read back; then the
// loads' negative and zero sequence admittances at every bus with a load, the switched shunts'
// zero sequence steps, a neutral grounding
// at every generator, the two-winding transformers' connections in turn and a mutual coupling
// of the first two branches. Written by the PTI writer in every revision and quoting, by the
// older records' writer, tagged and plain, and as the auxiliary file of sequence values.
void WriteSequenceRecordSeeds() {
  std::unique_ptr<TOPFSystem> ps = BaseCase();
  std::string error;
  {
    std::ostringstream out;
    if (!WritePTISequenceData(out, *ps, false, 30, error)) return;
    TFileStringList lines;
    lines.LoadFromText(out.str(), "records.seq");
    if (!ReadPTISequenceData(lines, *ps, 30, error, Log(), [] { return true; })) return;
  }
  float value = 0.01F;
  for (TBus* bus : ps->Buses()) {
    if (!bus->Loads().empty()) bus->SetFaultLoadData(value, 2 * value, 3 * value, 4 * value);
    if (bus->HasSwitchedShunts()) {
      TSShuntSeqData shunt;
      shunt.G0 = value;
      shunt.BlockB0 = {0.1F, 0.2F, 0.3F};
      shunt.BlockCount = 3;
      bus->SetFaultShuntData(&shunt);
    }
    value += 0.01F;
    for (TGen* gen : bus->Generators()) {
      TGenSC record = gen->GetFaultRecord() ? *gen->GetFaultRecord() : TGenSC::DefaultsOf(*gen);
      record.NeutralR = 0.002;
      record.NeutralX = 0.03;
      record.NeutralGrounded = gen->GetID() != "2";
      gen->SetFaultRecord(record);
    }
  }
  // The connections with a code of their own in the PTI form, grounded through paths.
  const int configurations[] = {3, 6, 7, 9, 10, 13, 14, 15};
  std::size_t next = 0;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsTransformer() || b->GetThreeWindingXF() || !b->GetSequenceData()) continue;
    TTRLineSequenceData d = *b->GetSequenceData();
    d.Configuration = configurations[next++ % std::size(configurations)];
    d.GroundRFrom = 0.001, d.GroundXFrom = 0.01, d.GroundRTo = 0.002, d.GroundXTo = 0.02;
    b->SetSequenceData(d);
  }
  AddMutualOfFirstBranches(*ps, {0.1F, 0.9F, 0.2F, 0.8F});
  for (const int revision : {24, 27, 30})
    for (const bool quote : {false, true}) {
      std::ostringstream out;
      if (WritePTISequenceData(out, *ps, quote, revision, error))
        Put("seq", "records_r" + std::to_string(revision) + (quote ? "q" : "") + ".seq", out.str());
    }
  for (const bool plain : {false, true}) {
    std::ostringstream out;
    if (WriteOlderSequenceData(*ps, out, plain) > 0)
      Put("seq", plain ? "records_older_plain.txt" : "records_older.txt", out.str());
  }
  const std::string aux = ScratchFolder() + "/seed_records_sequence.aux";
  if (SaveFaultSequenceDataAux(*ps, aux, error)) Put("seq", "records_sequence.aux", ReadFile(aux));
}

// A contingency of the case with an action of every element word and action word of the
// contingency actions' text that some element of the case takes, each line parsed first (a
// pair no element takes, or one the case refuses, is left out), loaded through the auxiliary
// file's contingency records.
void AddEveryContingencyAction(TOPFSystem& ps) {
  const auto quoted = [](std::string_view id) { return "'" + std::string(TrimBlankView(id)) + "'"; };
  std::vector<std::pair<std::string, std::vector<std::string>>> elements = {
      {"BRANCH", {}}, {"SERIESCAP", {}}, {"PHASESHIFTER", {}}, {"DCLINE", {}},      {"GEN", {}},
      {"LOAD", {}},   {"SHUNT", {}},     {"BUS", {}},          {"INJECTIONGROUP", {}}, {"INTERFACE", {}},
      {"3WXFORMER", {"21 22 23 1"}}, {"SOLVEPOWERFLOW", {""}}};
  const auto candidates = [&elements](std::string_view word) -> std::vector<std::string>& {
    for (auto& [name, list] : elements)
      if (name == word) return list;
    return elements.back().second;
  };
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    for (const char* word : {"BRANCH", "SERIESCAP", "PHASESHIFTER", "DCLINE"})
      candidates(word).push_back(std::to_string(b->GetFromBus()->GetBusNum()) + " " +
                                 std::to_string(b->GetToBus()->GetBusNum()) + " " + quoted(b->GetCircuit()));
  for (const TBus* bus : ps.Buses()) {
    const std::string number = std::to_string(bus->GetBusNum());
    candidates("BUS").push_back(number);
    for (const TGen* gen : bus->Generators()) candidates("GEN").push_back(number + " " + quoted(gen->GetID()));
    for (const TBusLoad* load : bus->Loads()) candidates("LOAD").push_back(number + " " + quoted(load->GetID()));
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
      candidates("SHUNT").push_back(number + " " + quoted(shunt->GetID()));
  }
  for (const auto& group : ps.InjectionGroups()) candidates("INJECTIONGROUP").push_back(group->GetQuotedName('\''));
  for (const auto& face : ps.Interfaces()) candidates("INTERFACE").push_back(quoted(face->GetName()));
  std::string lines;
  for (const auto& [word, list] : elements)
    for (const std::string& action : CTGActionTextWords()) {
      bool taken = false;
      for (const std::string& id : list) {
        for (const char* amount : {"", " 10", " 10 MW", " 10 PERCENT", " 3 10 MW"}) {
          const std::string line = word + (id.empty() ? "" : " " + id) + " " + action + amount;
          std::string message;
          std::unique_ptr<TCTGElement> parsed;
          if (!ParseAction(TCTGElementClassKind::Contingency, ps, line, false, message, parsed) || !parsed ||
              !message.empty())
            continue;
          lines += "     \"" + line + "\"\n";
          taken = true;
          break;
        }
        if (taken) break;
      }
    }
  std::string error;
  TKyGenericDataModel* model = &ps;
  if (!LoadAuxDataText("DATA (Contingency, [CTGLabel])\n{\n\"Every action\"\n   <SUBDATA CTGElement>\n" + lines +
                           "   </SUBDATA>\n}\n",
                       model, error, Log()))
    std::fprintf(stderr, "the contingency of every action was not read: %s\n", error.c_str());
}

// The 14-bus example with its OPF solved, as a native case file: the OPF block and the state
// record with its tableau. Its units go on OPF control with cubic cost curves and every area
// under one super area on OPF (the rich case's OPF finds no feasible dispatch).
void WriteOPFStateSeed() {
  std::unique_ptr<TOPFSystem> ps = LoadAuxCase(KY_RESOURCES_DIR "/examples/ieee14.aux");
  if (!ps) return;
  InstallPowerFlowServices(*ps);
  float slope = 10;
  for (TGen* gen : ps->Gens()) {
    gen->SetCostModel(KyGenCostCubic);
    gen->SetFuelCost(false, 1);
    gen->SetIOCoefficient(0, 100);
    gen->SetIOCoefficient(1, slope++);
    gen->SetIOCoefficient(2, 0.01F);
    gen->SetIOCoefficient(3, 0);
    gen->SetLPMW(2);
  }
  ps->AddSuperArea(new TSuperArea(KyAGCOPF, ps.get(), "Whole case"));
  for (TArea* area : ps->Areas())
    if (area) area->SetSuperAreaByName("Whole case", false);
  RegisterOPFFileServices();
  const bool saveTableau = TOPFOptions::getOPFSaveTableauInKYB();
  TOPFOptions::setOPFSaveTableauInKYB(true);
  std::string error;
  TKyMemoryStream stream;
  if (!SolveLPOPF(*ps, KyOPFMethodPrimal, false, false)) {
    std::fprintf(stderr, "the 14-bus example's OPF did not solve\n");
  } else {
    ps->SetOPFVariablesAvailable(true);
    if (WriteBinaryCase(stream, *ps, KyCaseFileVersion, TNativeCaseForm::Standard, error, Log()))
      Put("native", "opf_v" + std::to_string(KyCaseFileVersion) + ".kyb",
          std::string_view(reinterpret_cast<const char*>(stream.Bytes().data()), stream.Bytes().size()));
  }
  TOPFOptions::setOPFSaveTableauInKYB(saveTableau);
}

// The case's records the rich case's text does not carry, made as the program's editors make
// them: a study transaction pair of the first two areas and one of the first and third, an MW
// transaction of the first two areas wheeled through the third, a bus hub at each end of the
// first branch and the corridor between them holding that branch, a connection status record
// of the first branch, a supplemental record of a classification "Seed" (the program's, which
// goes with the case's other lists) and a market power mark on the first branch.
void AddAreaAndHubRecords(TOPFSystem& ps) {
  std::vector<TArea*> areas;
  for (TArea* area : ps.Areas())
    if (area) areas.push_back(area);
  if (areas.size() >= 3) {
    areas[0]->AddStudyTransaction(areas[1], "S1", 0.25, false);
    areas[2]->AddStudyTransaction(areas[0], "S2", -0.1, false);
    TMWTransaction* sale = ps.NewMWTransaction(areas[0], areas[1], 0.4F);
    sale->SetDays(4, 0);
    sale->SetTimes(79200, 21600);
    sale->SetPrices(2500, 3100);
    sale->SetRamp(900);
    sale->SetFirm(false);
    sale->AddWheel(areas[2], 1.5F);
  }
  if (TTRLine* first = ps.FirstBranch()) {
    TBusHub* source = ps.BusHubs().FindOrAdd(1, "Seed source", true);
    TBusHub* sink = ps.BusHubs().FindOrAdd(2, "Seed sink", true);
    source->AddMember(first->GetFromBus());
    sink->AddMember(first->GetToBus());
    auto corridor = std::make_unique<TTransmissionCorridor>(&ps, source, sink);
    corridor->SetLineValues(first, 60, 0.6F, -0.4F);
    ps.Corridors().AddIfNew(corridor);
    ps.ConnStatusList().Add(std::make_unique<TConnStatus>(&ps, 1, first->GetFromBus()->GetBusNum(),
                                                          first->GetToBus()->GetBusNum(), first->GetCircuit()));
    first->SetMarketPowerSelected(true);
  }
  KySupplementalClassifications().FindOrAdd("Seed");
  if (TKySupplementalData* record = ps.SupplementalData().FindOrAdd("Seed", "Unit A")) {
    record->SetLatitude(35.5);
    record->SetLongitude(-97.25);
    record->SetDatum("WGS84");
    record->SetMemo("first unit");
  }
}

// The program's lists kept with a case that the auxiliary records make, loaded into the case:
// a model expression and the model condition and filter that use it, a custom expression, a
// calculated field, a custom sheet with a row, a user-defined display and a dynamic
// formatting set; and a case information plot of the buses with one series, made as the plot
// window makes it.
void AddProgramListRecords(TOPFSystem& ps) {
  std::string error;
  TKyGenericDataModel* model = &ps;
  if (!LoadAuxDataText(R"(DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString])
{
"Limit" "Expression" "1.01"
}
DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])
{
"Over" "Bus 2" "Bus" "AND" "NO"
   <SUBDATA Condition>
   BusPUVolt > Limit 0 Expression
   </SUBDATA>
}
DATA (ModelFilter, [FilterName FilterLogic])
{
"Either" "OR"
}
DATA (CustomExpression, [ObjectType CustomExpressionString VariableName])
{
"Bus:1" "x1 * 2" "BusPUVolt"
}
DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation BGCalcFieldUseAbsolute BGCalcFieldBlankEntries FilterLogic FilterPre])
{
"Lowest" "Bus" "BusPUVolt" "min" "YES" "Ignore" "OR" "NO"
   <SUBDATA Condition>
   BusNomVolt > 100
   </SUBDATA>
}
DATA (CustomCaseInfo, [DataGridName])
{
"Sheet"
   <SUBDATA ColumnInfo>
   SheetCol:1 50
   </SUBDATA>
}
DATA (CustomCaseInfoRow, [DataGridName, SheetRow, SheetCol, SheetCol:1])
{
"Sheet", 1, "Title", "'Bus<KEY1>1</KEY1>' BusName 6 4 NO "
}
DATA (UserDefinedDataGrid, [DataGridName, ObjectType])
{
"Seed units", "Gen"
   <SUBDATA ColumnInfo>
   GenMW 60 8 2
   </SUBDATA>
}
DATA (DynamicFormatting, [DFName, DFActive, SOColor], AUXDEF)
{
"Low volts" "YES" 255
   <SUBDATA DynamicFormattingContextObject>
   CaseInfo "ALL"
   </SUBDATA>
}
)",
                       model, error, Log()))
    std::fprintf(stderr, "the program's list records were not read: %s\n", error.c_str());
  if (auto* plots = dynamic_cast<TKySGPlotList*>(ps.Plots())) {
    TKySubPlot* sub = plots->GetSubPlot("Bus Voltages", "2");
    sub->SetObjectType(ps.FindObjectClass("Bus", false), nullptr);
    plots->AddSeries(sub->AddAxisGroup(), nullptr, 0, 3);
  }
}

// The rich case as a native case file with records in blocks its own file leaves empty: a
// contingency of every action, a title line, an impedance correction table, the area and hub
// records above, the list records above, and the program's lists that the file keeps with a
// case (a filter, a criteria set, a shapefile export description, a geographic data view style, a display
// option set and a bus view option set), which go again afterwards, as when the program
// closes a case.
void WriteNativeBlockSeeds() {
  std::unique_ptr<TOPFSystem> ps = BaseCase();
  AddEveryContingencyAction(*ps);
  ps->Description() = {"Every block", "of the native case file"};
  ps->SetTitleLineCount(1);
  {
    auto table = std::make_unique<TXFCorrection>(ps.get(), "Seed", 1);
    const std::vector<float> positions{0.9F, 1.0F, 1.1F};
    const std::vector<float> factors{1.1F, 1.0F, 0.9F};
    table->SetPoints(&positions, &factors);
    ps->XFCorrections().Add(std::move(table));
  }
  AddAreaAndHubRecords(*ps);
  AddProgramListRecords(*ps);
  auto filter = std::make_unique<TFilter>(&TBus::StaticClass(), "Seed");
  filter->AddCondition(std::make_unique<TCondition>(nullptr, 1));
  KyFilterList().Add(std::move(filter));
  KyDisplayObjectConditions().Add(std::make_unique<TDisplayObjectConditionPS>(ps.get(), TKyClassList{}, "Seed"));
  KyShapefileExportDescriptions().Add(std::make_unique<TShapeFileExportDescription>(ps.get(), TKyClassList{}, "Seed"));
  KyGeoDataViewStyles().Add(std::make_unique<TGeoDataViewStyle>("Seed", ps.get(), &TBus::StaticClass()));
  ResetDisplayOptionSets();
  KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Seed"));
  ResetBusViewOptionSets();
  KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Seed"));
  std::string error;
  for (const TNativeCaseForm form : {TNativeCaseForm::Standard, TNativeCaseForm::Edition}) {
    TKyMemoryStream stream;
    if (!WriteBinaryCase(stream, *ps, KyCaseFileVersion, form, error, Log())) continue;
    const auto& bytes = stream.Bytes();
    Put("native", "blocks_v" + std::to_string(KyCaseFileVersion) + (form == TNativeCaseForm::Edition ? ".kyo" : ".kyb"),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  ClearCaseBoundLists();
}

void WriteSideFileSeeds() {
  std::unique_ptr<TOPFSystem> ps = BaseCase();
  PrepareSideFileCase(*ps);
  WriteGenTextSeeds(*ps);
  WriteCaseTextSeeds(*ps);
  WriteResultSeeds(*ps);
  WriteViewSeeds(*ps);
}

}  // namespace

int WriteFuzzSeeds(const std::string& outFolder) {
  // Before Initialise, which makes the scratch folder the current one.
  gOut = fs::absolute(outFolder);
  gWritten = 0;
  Initialise();
  fs::create_directories(gOut);

  std::string error;
  std::vector<TSeedCase> cases;
  cases.push_back({"rich", LoadRichCase(error)});
  if (!cases.back().Case) {
    std::fprintf(stderr, "the rich case cannot be read: %s\n", error.c_str());
    return -1;
  }
  cases.push_back({"ieee14", LoadAuxCase(KY_RESOURCES_DIR "/examples/ieee14.aux")});
  if (!cases.back().Case) return -1;
  WriteAuxDictionaries(*cases.front().Case);
  for (TSeedCase& seed : cases) WriteCaseSeeds(seed);

  // The fixed samples and the public cases.
  const fs::path samples = KY_FUZZ_DATA_DIR "/seeds";
  for (const auto& folder : fs::directory_iterator(samples))
    if (folder.is_directory()) CopyFiles(folder.path().filename().string(), folder.path(), {});
  WriteContingencySeeds();
  WriteDiagramSeeds();
  WriteColorMapSeeds();
  WriteSideFileSeeds();
  WriteAuxRecordSeeds();
  WriteSequenceRecordSeeds();
  WriteNativeBlockSeeds();
  WriteOPFStateSeed();
  WriteScriptSeeds();
  Put("aux_data", "rich_case.aux", ReadFile(KY_FUZZ_DATA_DIR "/rich_case.aux"));
  Put("aux_script", "rich_case.aux", ReadFile(KY_FUZZ_DATA_DIR "/rich_case.aux"));
  for (const auto& entry : fs::directory_iterator(samples / "ems")) Put("append", entry.path().filename().string(), "\x05" + ReadFile(entry.path()));
  for (const auto& entry : fs::directory_iterator(samples / "aux_script")) Put("append", entry.path().filename().string(), std::string(1, '\0') + ReadFile(entry.path()));
  CopyFiles("aux_script", KY_RESOURCES_DIR "/examples", {".aux"});
  CopyFiles("aux_data", KY_RESOURCES_DIR "/examples", {".aux"});
  const fs::path shared = KY_SHARED_DATA_DIR;
  const fs::path tests = KY_TEST_DATA_DIR;
  if (!shared.empty()) {
    CopyFiles("raw", shared / "cases" / "raw", {".raw"}, true);
    CopyFiles("ieee", shared / "cases" / "cdf", {".txt"});
    CopyFiles("ipf", shared / "cases" / "bpa", {".net", ".pfc"});
    WriteDYRSeeds(shared / "cases" / "dyr");
    if (std::unique_ptr<TOPFSystem> ieee14 = LoadAuxCase(KY_RESOURCES_DIR "/examples/ieee14.aux"))
      WriteStabilitySeeds(*ieee14, shared / "cases" / "dyr" / "ieee14_andes.dyr");
    WriteEngineStreamSeeds(shared / "cases" / "dyr" / "ieee14_andes.dyr");
  }
  WriteDYRDictionary();
  WriteTextFormatDictionaries();
  WriteStabilityRecordSeeds();
  WriteEPCDeviceSeeds();
  CopyFiles("raw", tests / "formats" / "raw", {".raw"}, true);
  CopyFiles("ieee", tests / "formats" / "cdf", {".txt", ".cf"});
  CopyFiles("ipf", tests / "formats" / "bpa", {".net", ".pfc"});
  CopyFiles("ptidrawing", tests / "formats" / "drw", {".drw"});
  return gWritten;
}

}  // namespace ky::fuzz
