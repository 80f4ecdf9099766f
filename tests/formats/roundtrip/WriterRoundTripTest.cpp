// Every writer of a whole case, read back: format x writer revision x case x field. A case is
// opened as a user opens it (OpenCase), saved by the save dispatcher in each type it writes
// (SaveCase), and opened again; every field the format holds must come back to the value,
// compared as the field protocol's round-trip texts, and the case read back must solve to the
// solution of the case written within 1e-8 pu. The files of RAW, IEEE Common Format and EPC
// are read once more by the test's own readers (IndependentReaders.h), written from the
// formats' public descriptions, so that a writer and a reader sharing a mistake still fail.
//
// The writers are enumerated from the dispatcher (WritableCaseFileTypes): a type without a
// row here fails. The cases are those that show the faults the rows were written for, not
// every large case at every revision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFile.h"
#include "formats/CaseFormats.h"
#include "formats/epc/EPCDevices.h"
#include "formats/epc/EPCFormat.h"
#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "formats/ipf/IPFFormat.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/roundtrip/IndependentReaders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/FileTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "options/ApplicationClass.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace writer_round_trip_test {

namespace fs = std::filesystem;

// ---- The formats and the fields each holds ----

enum class TFamily { Native, Aux, RAW, EPC, CF, IPF };

const char* FamilyName(TFamily f) {
  switch (f) {
    case TFamily::Native: return "native";
    case TFamily::Aux: return "aux";
    case TFamily::RAW: return "RAW";
    case TFamily::EPC: return "EPC";
    case TFamily::CF: return "CF";
    case TFamily::IPF: return "IPF";
  }
  return "";
}

std::optional<TFamily> FamilyOfType(std::uint8_t type) {
  if (IsNativeCaseFileType(type)) return TFamily::Native;
  if (IsAuxCaseFileType(type)) return TFamily::Aux;
  if (KyIsPtiRawDataFileType(type)) return TFamily::RAW;
  if (EPCVersionOfFileType(type) > 0) return TFamily::EPC;
  if (type == KyFileTypeIEEECommonFormat) return TFamily::CF;
  if (type == KyFileTypeIPF) return TFamily::IPF;
  return std::nullopt;
}

// The type a written file is opened as: the "with options" types ask, the plain types do not.
std::uint8_t OpenTypeOf(std::uint8_t written) {
  if (written == 43) return 0;
  if (written == 36) return 2;
  if (written == 32) return 8;
  return written;
}

// The fields of a power-flow case that a foreign format holds, by type (the auxiliary names).
struct TFields {
  const char* Class;
  std::vector<const char*> Names;
};

// What every foreign format of the table holds of the power flow.
const std::vector<TFields>& PowerFlowFields() {
  static const std::vector<TFields> fields = {
      {"Bus", {"BusNum", "BusName", "BusNomVolt", "BusPUVolt", "BusAngle", "BusG:1", "BusB:1", "AreaNum", "ZoneNum"}},
      {"Gen",
       {"GenStatus", "GenMW", "GenMVR", "GenMWMin", "GenMWMax", "GenVoltSet", "GenRegNum", "GenMVRMin", "GenMVRMax",
        "GenAVRAble", "GenRMPCT", "GenMVABase", "GenZR", "GenZX"}},
      {"Load", {"LoadStatus", "LoadSMW", "LoadSMVR", "LoadIMW", "LoadIMVR", "LoadZMW", "LoadZMVR"}},
      {"Shunt",
       {"SSStatus", "SSCMode", "SSVHigh", "SSVLow", "SSNMVR", "SSNMW", "SSRegNum", "SSBlockNumSteps",
        "SSBlockMVarPerStep", "SSBlockNumSteps:1", "SSBlockMVarPerStep:1", "SSBlockNumSteps:2", "SSBlockMVarPerStep:2"}},
      {"Branch",
       {"LineStatus", "LineR", "LineX", "LineC", "LineAMVA", "LineAMVA:1", "LineAMVA:2", "LineShuntMW",
        "LineShuntMW:1", "LineShuntMVR", "LineShuntMVR:1", "LineTap", "LinePhase"}},
      {"Transformer", {"LineXFType", "XFAuto", "XFRegMin", "XFRegMax", "XFTapMin", "XFTapMax", "XFStep", "XFRegBus"}},
      {"Area", {"AreaNum", "AreaName", "BusSlack"}},
      {"Zone", {"ZoneNum", "ZoneName"}},
  };
  return fields;
}

// What IEEE Common Format holds: buses (with the sums of their units and loads), branches and
// areas; its columns fix the decimals (the rows that use it read cases whose values fit).
const std::vector<TFields>& CommonFormatFields() {
  static const std::vector<TFields> fields = {
      {"Bus", {"BusNum", "BusNomVolt", "BusPUVolt", "BusAngle", "BusG:1", "AreaNum", "ZoneNum"}},
      {"Branch", {"LineStatus", "LineR", "LineX", "LineC", "LineAMVA", "LineAMVA:1", "LineAMVA:2", "LineTap",
                  "LinePhase"}},
      {"Transformer", {"LineXFType", "XFRegBus"}},
  };
  return fields;
}

// ---- Cases ----

struct TCase {
  const char* Name;
  // Below tests/data (local) or the public data folder (public).
  const char* File;
  bool Public;
  std::uint8_t Type;
};

const TCase kComposite{"composite", "formats/roundtrip/composite_v33.raw", false, 2};
const TCase kKundur{"kundur", "cases/raw/kundur_v32_andes.raw", true, 2};
const TCase kWecc240{"wecc240", "cases/raw/wecc240_v32.raw", true, 2};
const TCase kActivSg2000{"ACTIVSg2000", "cases/raw/mp_case_ACTIVSg2000_v33.raw", true, 2};
const TCase kIeee57{"ieee57cdf", "cases/cdf/ieee57cdf.txt", true, KyFileTypeIEEECommonFormat};
const TCase kIeee118{"ieee118cdf", "cases/cdf/ieee118cdf.txt", true, KyFileTypeIEEECommonFormat};

std::string CasePath(const TCase& c) {
  return c.Public ? std::string(KY_SHARED_DATA_DIR) + "/" + c.File : std::string(KY_TEST_DATA_DIR) + "/" + c.File;
}

// ---- The rows ----

struct TRow {
  TCase Case;
  std::uint8_t Type;
  // A case that passes through the native file first (the EPC row of the voltage limits).
  bool ThroughNative = false;
  // What the row still finds lost, measured (empty when it passes): the row is not run.
  std::string Open;
  // The case is solved before it is written (as a user saves a solved case).
  bool SolvedFirst = false;
};

std::string RowName(const TRow& row) {
  std::string name = std::string(row.Case.Name) + "_type" + std::to_string(row.Type);
  if (row.ThroughNative) name += "_after_native";
  if (row.SolvedFirst) name += "_solved";
  return name;
}

void PrintTo(const TRow& row, std::ostream* out) { *out << RowName(row); }

// What the small case of every kind still loses through a writer (measured).
std::string OpenForComposite(std::uint8_t type) {
  const TFamily family = *FamilyOfType(type);
  const std::string solution =
      "its solution takes another path through the three-winding transformer's tap control and area NORTH's "
      "slack control (the tap ends at 0.9375 written, 0.95 read back: 0.029 pu at bus 9)";
  const std::string path = "; " + solution;
  switch (family) {
    case TFamily::Native:
      return type == 0 || type == 28 || type == 43 ? solution : "older versions lack what later ones added" + path;
    case TFamily::Aux:
      return "area NORTH's AGC status comes back Off AGC, and a three-winding transformer's windings come back "
             "from its pair impedances one place off (R 0.0015 as 0.0015000001)" + path;
    case TFamily::EPC:
      return "a switched shunt's band comes back around its bus's scheduled voltage, and the tap limits of a "
             "three-winding transformer's secondary and tertiary are not held" + path;
    case TFamily::CF: return "the format holds no DC line, FACTS device or switched shunt (logged as not written)";
    case TFamily::RAW:
      // Type 36 asks for the revision; without the question it writes 32.
      return type == 36 || RawWriteRevisionOfFileType(type) >= 31 ? ""
                                                    : "revisions before 31 change the bus shunts, the switched "
                                                      "shunts' and the FACTS device's fields (up to 0.02 pu)";
    case TFamily::IPF: return "";
  }
  return "";
}

std::vector<TRow> Rows() {
  std::vector<TRow> rows;
  // Every writer the dispatcher has writes the small case of every kind.
  RegisterForeignCaseFormats();
  for (const std::uint8_t type : WritableCaseFileTypes()) {
    const std::optional<TFamily> family = FamilyOfType(type);
    if (!family || *family == TFamily::IPF) continue;
    rows.push_back({kComposite, type, false, OpenForComposite(type)});
  }
  // The faults of the public cases, each where it showed.
  // The RAW reader leaves area 2 on area-slack control although its slack bus lies in the
  // system slack's island; the auxiliary reader determines the islands, and the case's rule
  // then takes it off AGC.
  const std::string agc = "area 2's AGC status comes back Off AGC";
  rows.push_back({kKundur, 0, false, ""});  // an area's tolerance came back 10.00000015
  rows.push_back({kKundur, 17, false, agc});
  rows.push_back({kKundur, 17, false, agc, true});
  rows.push_back({kWecc240, 48, false, ""});       // R, X and B to five decimals; CX 0 written 0.0001; PQ bus 3432 as PV
  rows.push_back({kWecc240, 17, false, ""});
  rows.push_back({kActivSg2000, 46, false, ""});   // EPC: var limits to 0.1 Mvar, P and Q to 0.01
  rows.push_back({kComposite, 46, true, OpenForComposite(46)});  // EPC after native: the voltage limits
  rows.push_back({kIeee57, KyFileTypeIEEECommonFormat, false,
                  "a fixed tap given on a record of type 0 is written as type 1, which the reader keeps as a "
                  "transformer type of its own (LineXFType blank)"});
  rows.push_back({kIeee118, KyFileTypeIEEECommonFormat, false, ""});  // fixed taps were written as lines (type 0)
  return rows;
}

// ---- Snapshots of the fields ----

using TSnapshot = std::map<std::string, std::string>;

// Every listed field of every object of the listed types ("" lists: every file-format field of
// every type of the case), keyed by type, object and field.
TSnapshot Snapshot(TPowerSystem& ps, const std::vector<TFields>* held) {
  TSnapshot snapshot;
  TKyClassList classes;
  ps.GetAuxObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    TSGFieldList fields;
    if (held) {
      const auto row = std::find_if(held->begin(), held->end(),
                                    [&](const TFields& f) { return cls->objectName() == f.Class; });
      if (row == held->end()) continue;
      std::string names;
      for (const char* n : row->Names) names += std::string(names.empty() ? "" : ",") + n;
      std::optional<TSGFieldList> parsed;
      std::vector<std::string> errors;
      KyFieldListFromVariableNames(*cls, names, ',', parsed, &errors);
      EXPECT_TRUE(errors.empty()) << cls->objectName() << ": " << (errors.empty() ? "" : errors.front());
      if (parsed) fields = *parsed;
    } else {
      cls->addFileFormatFields(fields);
    }
    const auto objects = ps.GetObjectList(*cls);
    if (!objects) continue;
    for (const TKyObject* o : *objects) {
      const std::string key = std::string(cls->objectName()) + " " + o->GetKeyText();
      for (const TSGFieldTypeBusLoc& f : fields) {
        const std::string name = KyObjectFieldVariableName(f.FieldType, f.Location);
        snapshot[key + " " + name] = TrimBlank(o->SGGetField(f.FieldType, f.Location, 0, KyRoundTripDecimals));
      }
      snapshot[key] = "present";
    }
  }
  return snapshot;
}

// The differences of two snapshots, at most Shown of them named.
std::string Differences(const TSnapshot& written, const TSnapshot& read, int& count) {
  std::ostringstream text;
  count = 0;
  constexpr int kShown = 25;
  for (const auto& [key, value] : written) {
    const auto found = read.find(key);
    const std::string back = found == read.end() ? "(missing)" : found->second;
    if (back == value) continue;
    if (++count <= kShown) text << "\n  " << key << ": " << value << " -> " << back;
  }
  for (const auto& [key, value] : read)
    if (!written.count(key) && ++count <= kShown) text << "\n  " << key << ": (not in the case written) -> " << value;
  return text.str();
}

// ---- Solutions ----

// The complex voltage of every bus, solved with every control.
std::map<int, std::complex<double>> Solve(TPowerSystem& ps) {
  TSolutionOptionsScope scope;
  scope.Values().ConvergenceTol = 1e-10L;
  scope.Values().MaxItr = {100, 50};
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  EXPECT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  std::map<int, std::complex<double>> v;
  for (const TBus* bus : ps.Buses()) v[bus->GetBusNum()] = std::polar<double>(bus->GetVoltPU(), bus->GetAngleRad());
  return v;
}

// ---- The test ----

class WriterRoundTripTest : public test::IEEECaseTest, public ::testing::WithParamInterface<TRow> {
 protected:
  void SetUp() override {
    test::IEEECaseTest::SetUp();
    RegisterAllOptionClasses();
    RegisterAuxFileServices();
    RegisterForeignCaseFormats();
    RegisterEPCDeviceSections();
    folder_ = test::TestFolder() / ("writers_" + RowName(GetParam()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    FreeModelAt(KyFullCaseSlot);
    test::IEEECaseTest::TearDown();
  }

  // The case of the file as OpenCase opens it, taken from its slot.
  // Warnings: the records the read may leave out (a file of another tool's, as opened; none
  // in a file written here).
  std::unique_ptr<TPowerSystem> Open(const std::string& path, std::uint8_t type, bool whole = true) {
    if (EPCVersionOfFileType(type) > 0) {
      // Units with a narrow reactive range keep their voltage control: the deadband is a reading
      // option of the format's own tool (logged by the reader), not what the file holds.
      TEPCLoadPresets presets;
      presets.VarLimitDeadband = -1;
      SetEPCLoadPresets(presets);
    }
    TCaseOpenRequest request;
    request.FileName = path;
    request.FileType = type;
    request.Log = &log_;
    TCaseOpenResult result;
    EXPECT_TRUE(OpenCaseDispatch(request, result)) << path << ": " << result.ErrorText;
    if (whole) {
      EXPECT_EQ(result.Warnings, 0) << path;
    }
    std::unique_ptr<TKyGenericDataModel> model = KyDataModels().ReleaseModel(KyFullCaseSlot);
    auto* ps = dynamic_cast<TPowerSystem*>(model.get());
    if (!ps) return nullptr;
    model.release();
    return std::unique_ptr<TPowerSystem>(ps);
  }

  std::string Save(TPowerSystem& ps, std::uint8_t type, const std::string& name) {
    const std::string path = (folder_ / name).string();
    std::string error;
    std::uint8_t saved = type;
    EXPECT_TRUE(SaveCaseFile(saved, path, ps, &error, &log_)) << error;
    return path;
  }

  fs::path folder_;
};

TEST_P(WriterRoundTripTest, ReadsBackWholeAndSolvesAsWritten) {
  const TRow& row = GetParam();
  ASSERT_TRUE(test::SharedDataFile(CasePath(row.Case)));
  std::unique_ptr<TPowerSystem> written = Open(CasePath(row.Case), row.Case.Type, false);
  ASSERT_TRUE(written);
  if (row.ThroughNative) {
    written = Open(Save(*written, 0, "first.kyb"), 0);
    ASSERT_TRUE(written);
  }
  if (row.SolvedFirst) Solve(*written);
  const TFamily family = *FamilyOfType(row.Type);
  const std::vector<TFields>* held = family == TFamily::Native || family == TFamily::Aux ? nullptr
                                     : family == TFamily::CF                          ? &CommonFormatFields()
                                                                                      : &PowerFlowFields();
  const TSnapshot before = Snapshot(*written, held);
  log_.Clear();
  const std::string file = Save(*written, row.Type, "case.written");
  const std::vector<std::string> writerLog = log_.lines;

  // Through the test's own reader.
  const std::string ownDifferences = test::CompareWithOwnReader(family == TFamily::RAW   ? test::TOwnFormat::RAW
                                                                 : family == TFamily::EPC ? test::TOwnFormat::EPC
                                                                 : family == TFamily::CF  ? test::TOwnFormat::CF
                                                                                          : test::TOwnFormat::None,
                                                                 file, *written);
  EXPECT_EQ(ownDifferences, "") << "the file as the test's own reader reads it";
  if (!row.Open.empty()) GTEST_SKIP() << "still lost through the program's reader: " << row.Open;

  // Through the program's reader.
  std::unique_ptr<TPowerSystem> read = Open(file, OpenTypeOf(row.Type));
  ASSERT_TRUE(read);
  int count = 0;
  const std::string differences = Differences(before, Snapshot(*read, held), count);
  EXPECT_EQ(count, 0) << count << " fields differ:" << differences;

  log_.Clear();
  const std::map<int, std::complex<double>> expected = Solve(*written);
  const std::vector<std::string> solveLog = log_.lines;
  log_.Clear();
  const std::map<int, std::complex<double>> solved = Solve(*read);
  const std::vector<std::string> readSolveLog = log_.lines;
  double worst = 0;
  int worstBus = 0;
  for (const auto& [number, v] : expected) {
    const auto found = solved.find(number);
    if (found == solved.end()) {
      ADD_FAILURE() << "bus " << number << " is missing from the case read back";
      continue;
    }
    if (std::abs(found->second - v) > worst) {
      worst = std::abs(found->second - v);
      worstBus = number;
    }
  }
  EXPECT_LE(worst, 1e-8) << "bus " << worstBus;
  EXPECT_EQ(solved.size(), expected.size());
  if (::testing::Test::HasFailure()) {
    for (const std::string& line : writerLog) std::cout << "  writer: " << line << "\n";
    if (worst > 1e-8) {
      for (const std::string& line : solveLog) std::cout << "  solving the case written: " << line << "\n";
      for (const std::string& line : readSolveLog) std::cout << "  solving the case read: " << line << "\n";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterRoundTripTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& p) { return RowName(p.param); });

// Every type the save dispatcher writes has a family the table knows.
TEST(WriterRoundTripTable, EveryWriterOfTheDispatcherHasAFamily) {
  RegisterForeignCaseFormats();
  std::set<std::string> families;
  for (const std::uint8_t type : WritableCaseFileTypes()) {
    const std::optional<TFamily> family = FamilyOfType(type);
    EXPECT_TRUE(family) << "type " << static_cast<int>(type) << " has no family in the table";
    if (family) families.insert(FamilyName(*family));
  }
  EXPECT_EQ(families, (std::set<std::string>{"native", "aux", "RAW", "EPC", "CF", "IPF"}));
}

}  // namespace writer_round_trip_test
}  // namespace ky

namespace ky {
namespace writer_round_trip_test {

// What a format cannot hold of the small case of every kind is one counted line per kind in
// the log of the save, naming it.
class WriterNotHeldTest : public WriterRoundTripTest {};

TEST_P(WriterNotHeldTest, IsOneCountedLinePerKind) {
  const auto& [type, expected] = std::pair<std::uint8_t, std::vector<std::string>>(
      GetParam().Type, std::vector<std::string>(GetParam().Open.empty() ? 0 : 1, GetParam().Open));
  std::unique_ptr<TPowerSystem> ps = Open(CasePath(kComposite), kComposite.Type);
  ASSERT_TRUE(ps);
  log_.Clear();
  Save(*ps, type, "case.written");
  for (const std::string& text : expected) EXPECT_EQ(log_.Count(text), 1) << text;
}

std::vector<TRow> NotHeldRows() {
  return {
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 2 generators out of service were not written (the format has no unit records)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 1 DC lines were not written (the format has no DC lines)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 1 FACTS devices were not written (the format has no FACTS devices)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "switched shunts were written as their buses' fixed susceptance (the format has no switched shunts)"},
      {kComposite, 5, false, "RAW revision 25: 1 FACTS devices were not written (revisions before 26 have none)"},
  };
}

INSTANTIATE_TEST_SUITE_P(Lines, WriterNotHeldTest, ::testing::ValuesIn(NotHeldRows()),
                         [](const ::testing::TestParamInfo<TRow>& p) {
                           return "row" + std::to_string(p.index) + "_type" + std::to_string(p.param.Type);
                         });

}  // namespace writer_round_trip_test
}  // namespace ky

namespace ky {
namespace writer_round_trip_test {

// An EPC case through the native file and back to EPC keeps its buses' voltage limits (the GE
// bus record's vmax and vmin), read by the test's own EPC reader.
class EPCAfterNativeTest : public WriterRoundTripTest {};

TEST_P(EPCAfterNativeTest, KeepsTheBusesVoltageLimits) {
  std::unique_ptr<TPowerSystem> ps = Open(CasePath(kComposite), kComposite.Type);
  ASSERT_TRUE(ps);
  const std::string first = Save(*ps, 46, "first.epc");
  // Bus 3 with limits of its own in the file.
  std::vector<std::string> lines = test::own::Lines(first);
  bool changed = false;
  std::string text;
  for (std::string& line : lines) {
    if (!changed && test::own::Num(line.substr(0, 8)) == 3 && line.find(" 1.1000 0.9000 ") != std::string::npos) {
      line.replace(line.find(" 1.1000 0.9000 "), 15, " 1.0600 0.9400 ");
      changed = true;
    }
    text += line + "\n";
  }
  ASSERT_TRUE(changed) << "bus 3 of the EPC file";
  const std::string edited = (folder_ / "edited.epc").string();
  std::ofstream(edited, std::ios::binary) << text;
  std::unique_ptr<TPowerSystem> epc = Open(edited, 46);
  ASSERT_TRUE(epc);
  std::unique_ptr<TPowerSystem> native = Open(Save(*epc, GetParam().Type, "case.kyb"), GetParam().Type);
  ASSERT_TRUE(native);
  for (const auto& r : test::own::EpcSection(test::own::Lines(Save(*native, 46, "again.epc")), "bus"))
    if (test::own::Num(test::own::At(r, 0)) == 3) {
      EXPECT_EQ(test::own::Num(test::own::At(r, 10)), 1.06);
      EXPECT_EQ(test::own::Num(test::own::At(r, 11)), 0.94);
      return;
    }
  ADD_FAILURE() << "bus 3 is missing from the EPC file written after the native file";
}

INSTANTIATE_TEST_SUITE_P(Native, EPCAfterNativeTest,
                         ::testing::Values(TRow{kComposite, 0, true, ""}, TRow{kComposite, 28, true, ""}),
                         [](const ::testing::TestParamInfo<TRow>& p) { return RowName(p.param); });

}  // namespace writer_round_trip_test
}  // namespace ky
