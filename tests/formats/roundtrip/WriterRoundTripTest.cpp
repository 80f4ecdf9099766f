// Every writer of a whole case, read back: format x writer revision x case x field. A case is
// opened as a user opens it (OpenCase), saved by the save dispatcher in each type it writes
// (SaveCase), and opened again; every field the format holds must come back to the value,
// compared as the field protocol's round-trip texts, and the case read back must solve to the
// solution of the case written within 1e-8 pu, its branches carrying the same flows. The files of RAW, IEEE Common Format and EPC
// are read once more by the test's own readers (IndependentReaders.h), written from the
// formats' public descriptions, so that a writer and a reader sharing a mistake still fail.
//
// The writers are enumerated from the dispatcher (WritableCaseFileTypes): a type without a
// row here fails. The cases are those that show the faults the rows were written for, not
// every large case at every revision.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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
#include "foundation/Windows1252Text.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFOlderBlock.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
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

// What GE EPC holds: a switched shunt's band as a half band, which is read around its
// regulated bus's scheduled voltage (a band centred elsewhere is a counted line of the save).
const std::vector<TFields>& EPCFields() {
  static const std::vector<TFields> fields = [] {
    std::vector<TFields> f = PowerFlowFields();
    for (TFields& type : f)
      if (std::string(type.Class) == "Shunt")
        std::erase_if(type.Names, [](const char* n) { return std::string(n) == "SSVHigh" || std::string(n) == "SSVLow"; });
    return f;
  }();
  return fields;
}

// What IEEE Common Format holds: buses (with the sums of their units and loads), branches and
// areas; its columns fix the decimals (the rows that use it read cases whose values fit).
const std::vector<TFields>& CommonFormatFields() {
  static const std::vector<TFields> fields = {
      {"Bus", {"BusNum", "BusName", "BusNomVolt", "BusPUVolt", "BusAngle", "BusG:1", "BusB:1", "AreaNum", "ZoneNum"}},
      {"Gen", {"GenStatus", "GenMW", "GenMVR", "GenMWMin", "GenMWMax", "GenVoltSet", "GenRegNum", "GenMVRMin",
               "GenMVRMax"}},
      {"Load", {"LoadStatus", "LoadSMW", "LoadSMVR", "LoadIMW", "LoadIMVR", "LoadZMW", "LoadZMVR"}},
      {"Shunt", {"SSStatus"}},
      {"Branch", {"LineStatus", "LineR", "LineX", "LineC", "LineAMVA", "LineAMVA:1", "LineAMVA:2", "LineShuntMW",
                  "LineShuntMVR", "LineTap", "LinePhase"}},
      {"Transformer", {"LineXFType", "XFRegMin", "XFRegMax", "XFTapMin", "XFTapMax", "XFStep", "XFRegBus"}},
      {"Area", {"AreaNum", "AreaName", "BusSlack"}},
      {"Zone", {"ZoneNum", "ZoneName"}},
  };
  return fields;
}

// What an IPF deck holds: buses by name and base kV (numbered by them when read), the totals
// of a bus's units and loads, branches with their taps, and areas by name; its fields fix the
// digits (AsIPFHolds).
const std::vector<TFields>& IPFFields() {
  static const std::vector<TFields> fields = {
      {"Bus", {"BusNum", "BusName", "BusNomVolt"}},
      {"Gen", {"GenStatus", "GenMW", "GenMWMax", "GenMVRMin", "GenMVRMax"}},
      {"Load", {"LoadStatus", "LoadSMW", "LoadSMVR"}},
      {"Branch", {"LineStatus", "LineR", "LineX", "LineC", "LineAMVA", "LineTap", "LinePhase"}},
      {"Area", {"AreaName"}},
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
const TCase kIeee300{"ieee300cdf", "cases/cdf/ieee300cdf.txt", true, KyFileTypeIEEECommonFormat};
const TCase kIeee14Andes{"ieee14_v32_andes", "cases/raw/ieee14_v32_andes.raw", true, 2};
const TCase kMpCase300{"mp_case300", "cases/raw/mp_case300_v33.raw", true, 2};
const TCase kBench{"bench", "cases/bpa/bench.pfc", true, KyFileTypeIPF};
const TCase kIeee14Gridcal{"ieee14_v35_gridcal", "cases/raw/noref/ieee14_v35_gridcal.raw", true, 2};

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

// What the small case of every kind still loses through a writer (measured). Every row of
// the present native and auxiliary forms once failed: the case as the RAW reader left it
// solved over an admittance matrix built before its FACTS device's shunt started and without
// its islands determined (the tap ended at 0.9375, 0.95 read back: 0.029 pu at bus 9); the
// auxiliary file read an area's AGC status before its slack bus (Area Slack came back Off
// AGC), made an area's scheduled MW toward another area a second transaction, and made a
// three-winding transformer's windings from its pair values one place off what the RAW
// reader had made them.
std::string OpenForComposite(std::uint8_t type) {
  const TFamily family = *FamilyOfType(type);
  switch (family) {
    case TFamily::Native:
      // Versions before the exact area values read their singles as the doubles they were
      // written from (an area's scheduled MW of 80 came back 80.0000011920929). Versions
      // before 48 wrote a record for every shunt of a bus, which read back one over the
      // other: a bus's shunts came back with the mode and band of its last.
      return "";
    case TFamily::Aux: return "";
    case TFamily::EPC:
      return "";
    case TFamily::CF:
      // Compared with the case the format's rules make of it (AsCommonFormatHolds).
      return "";
    case TFamily::RAW:
      // Type 36 asks for the revision; without the question it writes 32.
      // Revisions before 31 are compared as they hold the shunts, the names, the
      // three-winding transformers and (before 27) the transformers and loads
      // (ShuntsAsAnOlderRawRevisionHolds, HeldSnapshot, AsRawWithoutTransformerDataHolds).
      // Before 27 the magnetizing admittance was not written (0.0066 pu at the star bus).
      return "";
    case TFamily::IPF:
      // Compared with the case the format's rules make of it (AsIPFHolds).
      return "";
  }
  return "";
}

std::vector<TRow> Rows() {
  std::vector<TRow> rows;
  // Every writer the dispatcher has writes the small case of every kind.
  RegisterForeignCaseFormats();
  for (const std::uint8_t type : WritableCaseFileTypes()) {
    const std::optional<TFamily> family = FamilyOfType(type);
    if (!family) continue;
    rows.push_back({kComposite, type, false, OpenForComposite(type)});
  }
  // The faults of the public cases, each where it showed.
  // Revision 23 writes a bus's loads at its voltage: of a solved case, the solution.
  rows.push_back({kComposite, 7, false, "", true});
  rows.push_back({kKundur, 0, false, ""});  // an area's tolerance came back 10.00000015
  // Area 2's AGC status came back Off AGC, and its RAW load transaction of -1575 MW twice.
  rows.push_back({kKundur, 17, false, ""});
  // Solved with area 2's slack unit moved by the area's control (it follows AGC as read).
  rows.push_back({kKundur, 17, false,
                  "1 field differs: Bus 111 BusF 0.540435581764838 -> 0.5404355817648379 (one unit in the last place; "
                  "the solution comes back within 1e-8 pu)",
                  true});
  rows.push_back({kWecc240, 48, false, ""});       // R, X and B to five decimals; CX 0 written 0.0001; PQ bus 3432 as PV
  rows.push_back({kWecc240, 17, false, ""});
  // The oldest native versions: units whose IDs share a first character at a bus (a unit
  // came back over another), area names of more than 8 characters, own areas of loads,
  // regulated buses of transformers without control, fuel and unit types.
  for (const std::uint8_t type : {10, 13, 14, 15}) {
    rows.push_back({kKundur, type, false, ""});
    rows.push_back({kWecc240, type, false, ""});
  }
  // An owner 1 that the case written had not came back (a RAW case's elements named owner 1
  // and no owner record made it).
  rows.push_back({kActivSg2000, 15, false, ""});
  rows.push_back({kActivSg2000, 46, false, ""});   // EPC: var limits to 0.1 Mvar, P and Q to 0.01
  rows.push_back({kComposite, 46, true, OpenForComposite(46)});  // EPC after native: the voltage limits
  // A fixed tap given on a record of type 0 was written as type 1, which was read as a
  // transformer type the program has not (LineXFType blank).
  rows.push_back({kIeee57, KyFileTypeIEEECommonFormat, false, ""});
  rows.push_back({kIeee118, KyFileTypeIEEECommonFormat, false, ""});  // fixed taps were written as lines (type 0)
  return rows;
}

// ---- Snapshots of the fields ----

using TSnapshot = std::map<std::string, std::string>;

// An object's key in a snapshot: its numbers (primary keys) in the foreign formats that keep
// them and whose public cases may give several buses of one voltage the same name; its names
// in the whole-case files and in an IPF deck, which numbers its buses and areas as it reads
// them (objects whose names key alike are keyed by their numbers all the same).
std::string ObjectKey(const TKyObject& o, bool foreign) {
  return foreign ? o.GetIdentifierTextDroppingExtraKeys(0) : o.GetKeyText();
}

// Every listed field of every object of the listed types (no list: every file-format field of
// every type a whole-case file holds, as the program enumerates them: the study transactions
// among them), keyed by type, object and field.
TSnapshot Snapshot(TPowerSystem& ps, const std::vector<TFields>* held, bool byNumbers) {
  TSnapshot snapshot;
  TKyClassList classes;
  if (held) ps.GetAuxObjectClasses(classes);
  else classes = CaseAuxClasses(ps);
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
    // Objects whose names key alike (buses of the same name and kV, the branches between
    // them) are keyed by their numbers, which the order of a file cannot exchange.
    std::map<std::string, int> named;
    for (const TKyObject* o : *objects) ++named[o->GetKeyText()];
    for (const TKyObject* o : *objects) {
      const std::string text = o->GetKeyText();
      const std::string key =
          std::string(cls->objectName()) + " " + ObjectKey(*o, byNumbers || named[text] > 1);
      for (const TSGFieldTypeBusLoc& f : fields) {
        const std::string name = KyObjectFieldVariableName(f.FieldType, f.Location);
        snapshot[key + " " + name] = TrimBlank(o->SGGetField(f.FieldType, f.Location, 0, KyRoundTripDecimals));
      }
      snapshot[key] = "present";
    }
  }
  return snapshot;
}

// The fields a native file of an older version has no place for (a counted line of the save
// names each kind): the buses' own voltage limits before their version, the DC lines' names
// before theirs, the FACTS devices' names, master names and remote buses before theirs.
struct TNotKept {
  int Before;
  const char* Class;
  std::vector<const char*> Names;
};

const std::vector<TNotKept>& NativeNotKept() {
  static const std::vector<TNotKept> kinds = {
      {KyBusVersionOwnLimits, "Bus", {"BusVoltLim", "BusVoltLimHigh", "BusVoltLimLow"}},
      {KyDCLineVersionName, "DCTransmissionLine", {"DCName"}},
      {KyFactsVersionNames, "FactsDevice", {"FACTSName", "FACTSName:1", "FACTSRemoteBus"}},
  };
  return kinds;
}

// The snapshot of what the format holds: a three-winding record of EPC, and of RAW before
// revision 30, holds the tap control of its primary only, an older native version what its records have places for (counted
// lines of the save).
TSnapshot HeldSnapshot(TPowerSystem& ps, std::uint8_t type, const std::vector<TFields>* held) {
  const TFamily family = *FamilyOfType(type);
  TSnapshot snapshot = Snapshot(ps, held, held != nullptr && family != TFamily::IPF);
  if (family == TFamily::Native)
    for (const TNotKept& kind : NativeNotKept())
      if (BinaryCaseVersionOfFileType(type) < kind.Before)
        std::erase_if(snapshot, [&](const auto& entry) {
          const std::string& key = entry.first;
          if (!key.starts_with(std::string(kind.Class) + " ")) return false;
          return std::any_of(kind.Names.begin(), kind.Names.end(),
                             [&](const char* name) { return key.ends_with(std::string(" ") + name); });
        });
  // The line shunts an older native version makes of the magnetizing admittance show their
  // branch's side of the regulated bus, which the file always states (a positive number is
  // the to side) where the case written may not have determined it yet.
  if (family == TFamily::Native && BinaryCaseVersionOfFileType(type) < Ky3WVersionMagnetizing)
    std::erase_if(snapshot, [](const auto& entry) {
      return entry.first.starts_with("LineShunt ") && entry.first.ends_with(" XFRegBusOnWhichSide");
    });
  if (family == TFamily::EPC || (family == TFamily::RAW && RawWriteRevisionOfFileType(type) >= 27 &&
                                  RawWriteRevisionOfFileType(type) < 30))
    for (const auto& t : ps.ThreeWindingXFs())
      for (const TTRLine* w : {t->GetSecondary(), t->GetTertiary()})
        if (w)
          for (const char* name : {"XFAuto", "XFRegMin", "XFRegMax", "XFTapMin", "XFTapMax", "XFStep", "XFRegBus"})
            snapshot.erase("Transformer " + ObjectKey(*w, held != nullptr) + " " + name);
  return snapshot;
}

// What the transformer records of RAW write in place of what they cannot hold (counted lines
// of the save): a tap or regulation limit of 0 is written as 1.1 and 0.9 (a three-winding
// record's regulation limits as they are); from revision 27, which holds the number of tap
// positions (the nearest to the tap range over the step, and one more; 33 for a step of 0),
// the step reads back as the range over the positions less one, and a two-winding record
// holds a transformer's line charging in its magnetizing susceptance. Before revision 27
// only a transformer with tap control has a record of its control.
void AsRawTransformerRecordsHold(TPowerSystem& ps, int revision) {
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    TXFormer* xf = line->XFData();
    if (!xf) continue;
    const T3WXFormer* t = line->GetThreeWindingXF();
    const bool star = revision >= 27 && t && t->GetPrimary() && t->GetSecondary() && t->GetTertiary();
    const int c = line->GetXFType();
    if (revision < 27 ? c != KyXFTypeLTC && c != KyXFTypeMvar && c != KyXFTypePhase
                      : star && line != t->GetPrimary() && revision < 30)
      continue;
    const double rma = xf->GetTapMax() == 0 ? 1.1 : DoubleOfShortestSingle(xf->GetTapMax());
    const double rmi = xf->GetTapMin() == 0 ? 0.9 : DoubleOfShortestSingle(xf->GetTapMin());
    if (revision >= 27) {
      int positions = 33;
      if (xf->GetTapStep() != 0) positions = static_cast<int>(std::nearbyint((rma - rmi) / xf->GetTapStep())) + 1;
      positions = std::clamp(positions, 2, 9999);
      xf->SetTapStep(static_cast<float>((rma - rmi) / (positions - 1)));
      if (!star && line->GetB() != 0) {
        line->SetMagnetizingAdmittance(xf->GetMagnetizingG(),
                                       static_cast<double>(xf->GetMagnetizingB()) + line->GetB());
        line->SetB(0);
      }
    }
    xf->SetTapMax(static_cast<float>(rma));
    xf->SetTapMin(static_cast<float>(rmi));
    if (star) continue;
    if (revision < 27) {
      // An adjustment record gives the control type by its limits (those of an Mvar
      // transformer and a phase shifter in MW and Mvar): a tap range above 1 a phase
      // shifter, else a regulation range of at most 1.001 an LTC, else an Mvar transformer.
      const double written = c == KyXFTypeLTC ? 1 : GetSBase();
      double vma = xf->GetRegMax() == 0 ? 0 : DoubleOfShortestSingle(xf->GetRegMax()) * written;
      double vmi = xf->GetRegMin() == 0 ? 0 : DoubleOfShortestSingle(xf->GetRegMin()) * written;
      if (vma == 0) vma = 1.1;
      if (vmi == 0) vmi = 0.9;
      if (vmi > vma) vmi = vma;
      const int type = std::fabs(rma - rmi) > 1 ? KyXFTypePhase : vma - vmi <= 1.001 ? KyXFTypeLTC : KyXFTypeMvar;
      if (type != c) {
        const double read = type == KyXFTypeLTC ? 1 : GetSBase();
        line->SetXFType(static_cast<std::int16_t>(type));
        xf->SetRegMax(static_cast<float>(vma / read));
        xf->SetRegMin(static_cast<float>(vmi / read));
        continue;
      }
    }
    if (xf->GetRegMax() == 0) xf->SetRegMax(1.1F);
    if (xf->GetRegMin() == 0) xf->SetRegMin(0.9F);
  }
}

// What a RAW file before revision 27 holds of a case (counted lines of the save): it has no
// transformer records, so a transformer's magnetizing admittance stands in the line shunt of
// its from end (where it is solved), and a transformer without tap control, which has no
// adjustment record, comes back with the limits a new transformer gets and without a
// regulated bus; revision 23 holds a bus's load as the MW and Mvar of its loads in service
// at the bus's voltage, read back as constant power.
void AsRawWithoutTransformerDataHolds(TPowerSystem& ps, int revision) {
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    TXFormer* xf = line->XFData();
    if (!xf) continue;
    if (xf->GetMagnetizingG() != 0 || xf->GetMagnetizingB() != 0) {
      const double g = GetFromLineShuntG(*line) + xf->GetMagnetizingG();
      const double b = GetFromLineShuntB(*line) + xf->GetMagnetizingB();
      std::erase_if(line->LineShunts(), [](const auto& shunt) { return shunt->IsAtFromEnd(); });
      line->LineShunts().push_back(
          std::make_unique<TLineShunts>(line, static_cast<float>(g), static_cast<float>(b), true, 1, "1 "));
      line->SetMagnetizingAdmittance(0, 0);
    }
    const int c = line->GetXFType();
    if (c == KyXFTypeLTC || c == KyXFTypeMvar || c == KyXFTypePhase) continue;
    xf->SetTapMax(static_cast<float>(KyXFDefaultTapMax));
    xf->SetTapMin(static_cast<float>(KyXFDefaultTapMin));
    xf->SetRegMax(static_cast<float>(KyXFDefaultRegMax));
    xf->SetRegMin(static_cast<float>(KyXFDefaultRegMin));
    xf->SetTapStep(static_cast<float>(KyXFDefaultTapStep));
    xf->SetRegBus(nullptr);
  }
  if (revision != 23) return;
  for (TBus* bus : ps.Buses()) {
    if (bus->Loads().empty()) continue;
    double mw = 0;
    double mvar = 0;
    for (const TBusLoad* load : bus->Loads()) {
      mw += load->GetMW(false);
      mvar += load->GetMvar(false);
    }
    while (!bus->Loads().empty()) bus->DeleteLoad(bus->Loads().front());
    if (mw != 0 || mvar != 0)
      bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), 0, static_cast<float>(mw), static_cast<float>(mvar), 0,
                                0, 0, 0, 1, 1),
                   false);
  }
}

// A number as a column of Decimals reads back.
double AtColumn(double value, int decimals) { return std::strtod(FormatRealStr(0, decimals, value).c_str(), nullptr); }
// A power in MW or Mvar of a column, per unit again, as the reader keeps it.
float PowerAtColumn(double perUnit, int decimals, double base) {
  return static_cast<float>(AtColumn(perUnit * base, decimals) / base);
}

// The case an IEEE Common Format file holds of a case, built by the format's rules (counted
// lines of the save): no DC lines, FACTS devices, switched shunts (a bus's shunt holds those
// in service at their present values), line shunts, magnetizing admittance or three-winding
// records (the windings and the star bus stay); one generator a bus, of its units in service
// (their sums; the MW limits the reader gives every unit; following AGC at the slack bus
// alone); one load a bus, the MW and Mvar of
// its loads in service at its voltage; a transformer of fixed tap 1 without phase shift a line;
// every number at its column's decimals; an area's name its first 6 characters.
void AsCommonFormatHolds(TPowerSystem& ps) {
  for (TArea* area : ps.Areas()) area->SetName(std::string(TrimBlankView(TrimBlankView(area->GetName()).substr(0, 6))));
  const double base = GetSBase();
  struct THeld {
    double G = 0, B = 0, MW = 0, Mvar = 0;
    bool Units = false;
    TBusGenSums Sums;
    double Setpoint = 0;
  };
  std::map<TBus*, THeld> held;
  for (TBus* bus : ps.Buses()) {
    THeld& h = held[bus];
    h.G = bus->GetShuntG() + bus->GetSwitchedShuntNominalSums(false)[1];
    h.B = bus->GetTotalShuntB() - bus->GetFaultB();
    h.MW = bus->GetLoadMW(false);
    h.Mvar = bus->GetLoadMvar(false);
    h.Units = bus->GetGenSums(h.Sums);
    h.Setpoint = bus->GetGenVoltSetpoint();
  }
  while (!ps.DCLines().empty()) ASSERT_TRUE(ps.DeleteDCLine(ps.DCLines().front(), -1));
  while (!ps.FactsDevices().empty()) ASSERT_TRUE(ps.DeleteFactsDevice(ps.FactsDevices().front().get()));
  while (!ps.ThreeWindingXFs().empty()) ASSERT_TRUE(ps.DeleteThreeWindingXF(ps.ThreeWindingXFs().front().get()));
  for (TBus* bus : ps.Buses()) {
    const THeld& h = held[bus];
    bus->FreeSwitchedShunts();
    bus->SetShuntGValue(static_cast<float>(AtColumn(h.G, 4)));
    bus->SetShuntBValue(static_cast<float>(AtColumn(h.B, 4)));
    bus->SetNomVolt(static_cast<float>(AtColumn(bus->GetNomVolt(), 2)));
    bus->SetVoltPolar(AtColumn(bus->GetVoltPU(), 4),
                      AtColumn(bus->GetAngleRad() * 180.0 / std::numbers::pi, 2) * std::numbers::pi / 180.0);
    while (!bus->Loads().empty()) bus->DeleteLoad(bus->Loads().front());
    const float mw = PowerAtColumn(h.MW, 2, base);
    const float mvar = PowerAtColumn(h.Mvar, 2, base);
    if (mw != 0 || mvar != 0)
      bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), 0, mw, mvar, 0, 0, 0, 0, 1, 1), false);
    // The first unit in service stands for the bus's units.
    TGen* kept = nullptr;
    const std::vector<TGen*> units(bus->Generators().begin(), bus->Generators().end());
    for (TGen* gen : units)
      if (!kept && h.Units && gen->IsOnline(false)) kept = gen;
      else ASSERT_TRUE(ps.DeleteGen(gen));
    if (!kept) {
      if (bus->GetBusType() == KyBusTypeGenerator) bus->SetBusType(KyBusTypeLoad);
      continue;
    }
    // The format has no unit ID: the reader names the one unit of a bus "1".
    kept->SetID("1");
    const auto limit = [&](double pu) { return PowerAtColumn(pu, std::fabs(pu) < 100 ? 2 : 1, base); };
    kept->SetMW(PowerAtColumn(h.Sums.MW, 2, base));
    kept->SetMvar(PowerAtColumn(h.Sums.Mvar, 2, base));
    kept->SetMvarMax(limit(h.Sums.MvarMax));
    kept->SetMvarMin(limit(h.Sums.MvarMin));
    kept->SetMWMax(100);
    kept->SetMWMin(-100);
    kept->SetVoltSetpoint(static_cast<float>(AtColumn(h.Setpoint, 4)));
    kept->SetRegBus(bus);
    // The reader makes the slack bus's unit alone follow AGC.
    kept->SetAGC(bus->GetBusType() == KyBusTypeSlack);
  }
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    line->SetR(AtColumn(line->GetR(), 6));
    line->SetX(AtColumn(line->GetEnteredX(), 6));
    line->SetB(AtColumn(line->GetB(), 5));
    TBranchRatings ratings = line->GetRatings();
    for (std::size_t i = 0; i < ratings.size(); ++i) ratings[i] = i < 3 ? PowerAtColumn(ratings[i], 0, base) : 0;
    line->SetRatings(ratings);
    line->SetTap(AtColumn(line->GetTap(), 4));
    line->SetPhase(AtColumn(line->GetPhase(), 2));
    line->LineShunts().clear();
    if (!line->XFData()) continue;
    line->SetMagnetizingAdmittance(0, 0);
    TXFormer* xf = line->XFData();
    // The reader makes a control bus of 0 the from bus.
    if (line->GetXFType() >= KyXFTypeLTC && !xf->GetRegBus()) xf->SetRegBus(line->GetFromBus());
    // The step's column holds five decimals of a step below 1, three of another, two of a
    // phase shifter's.
    const double step = xf->GetTapStep();
    const std::string fine = FormatRealStr(7, 5, step);
    const bool five = fine.size() == 7 && fine[0] == '0';
    xf->SetTapStep(static_cast<float>(AtColumn(step, line->GetXFType() == KyXFTypePhase ? 2 : five ? 5 : 3)));
    if (line->GetXFType() < KyXFTypeLTC && line->GetTap() == 1 && line->GetPhase() == 0) line->SetXFData(nullptr);
  }
}

// A number as an IPF field of Width columns reads back: the decimals the width leaves after
// the sign and the integer digits (none before the point below 1), so a value below half of
// the last decimal is blank and read as 0.
// A value whose integer digits do not fit is the widest value the field holds.
double AtCardField(double value, int width) {
  const int sign = value < 0 ? 1 : 0;
  const double magnitude = std::fabs(value);
  const int integerDigits = magnitude < 1 ? 0 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  if (integerDigits > width - sign) return (sign ? -1 : 1) * (std::pow(10.0, width - sign) - 1);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::max(width - sign - integerDigits - 1, 0), value);
  return std::strtod(text, nullptr);
}
float PowerAtCard(double perUnit, int width, double base) {
  return static_cast<float>(AtCardField(perUnit * base, width) / base);
}

// The case an IPF deck holds of a case, built by the format's rules: no DC lines, FACTS
// devices or three-winding records (the windings and the star bus stay); bus names of 8
// characters, a repeated name and kV made unique as the writer does, and the buses numbered
// by name and kV when read; one generator a bus, the sums of its units in service (no MW
// minimum); one load a bus, the MW and Mvar of its loads in service; a per-unit voltage to
// 0.001; every number at its field's digits.
// What an IPF deck holds of a bus's shunts: its card's shunt columns the shunts in service of
// the control the card's type reads them with (continuous on a bus held by its own unit or,
// without units in service, by its own continuous shunt; none on a bus of a discrete shunt,
// whose X card carries it; no control on the others), one shunt of their sum; the bus's
// fixed shunt and the other shunts in service the continuation card's fixed shunt. Both in
// the four columns of MW and Mvar.
void ShuntsAsIPFHolds(TPowerSystem& ps, double base) {
  const auto atCard = [&](double perUnit) { return PowerAtCard(perUnit, 4, base); };
  for (TBus* bus : ps.Buses()) {
    if (!bus->IsConnected()) continue;
    const std::vector<TSwitchedSHunt*> shunts(bus->SwitchedShunts().begin(), bus->SwitchedShunts().end());
    const auto inService = [](const TSwitchedSHunt* s) { return s->GetStatus() != 0; };
    const TSwitchedSHunt* discrete = nullptr;
    for (const TSwitchedSHunt* s : shunts)
      if (inService(s) && s->GetControlMode() == KySSModeDiscrete) {
        discrete = s;
        break;
      }
    bool unitsOnline = false, ownAVR = false, otherAVR = false;
    for (const TGen* gen : bus->Generators())
      if (gen->IsOnline(false)) {
        unitsOnline = true;
        if (gen->GetAVR() && !ownAVR && !otherAVR) (gen->GetRegBus() && gen->GetRegBus() != bus ? otherAVR : ownAVR) = true;
      }
    const bool ownContinuous = std::any_of(shunts.begin(), shunts.end(), [&](const TSwitchedSHunt* s) {
      return inService(s) && s->GetControlMode() == KySSModeContinuous && (!s->GetRegBus() || s->GetRegBus() == bus);
    });
    char reads = 'N';  // no control
    if (bus->GetBusType() == KyBusTypeSlack || otherAVR) reads = 'N';
    else if (ownAVR || (!unitsOnline && ownContinuous)) reads = 'C';
    else if (!bus->GetRegulatingGens().empty()) reads = 'N';
    else if (discrete) reads = 'X';
    double g = bus->GetShuntG(), b = bus->GetShuntB(), columnsMW = 0, columnsMvar = 0;
    TSwitchedSHunt* kept = nullptr;
    for (TSwitchedSHunt* s : shunts) {
      if (!inService(s) || s == discrete) continue;
      const std::uint8_t mode = s->GetControlMode();
      const bool uncontrolled = mode == KySSModeFixed || mode == KySSModeBusShunt;
      if (reads != 'X' && (reads == 'C' ? mode == KySSModeContinuous : uncontrolled)) {
        columnsMW += s->GetNominalMW();
        columnsMvar += s->GetNominalMvar();
        if (!kept) {
          kept = s;
          continue;
        }
      } else {
        g += s->GetNominalMW();
        b += s->GetNominalMvar();
      }
      ASSERT_TRUE(TSwitchedShuntList(*bus).RemoveShunt(s));
      delete s;
    }
    if (kept) {
      kept->SetNominalMW(atCard(columnsMW));
      kept->SetNominalMvar(atCard(columnsMvar));
    }
    bus->SetShuntGValue(atCard(g));
    bus->SetShuntBValue(atCard(b));
  }
}

// An LTC's band stands in a deck as its middle, the scheduled voltage of the regulated bus's BT
// card; a band that spans that bus's voltage limits with its middle outside them is none
// (the LTC is written fixed).
bool LTCBandHeld(const TXFormer& xf) {
  const TBus* bus = xf.GetRegBus();
  if (!bus) return false;
  const double middle = (static_cast<double>(xf.GetRegMin()) + xf.GetRegMax()) / 2;
  const bool inside = middle >= bus->GetVoltLimitLow() && middle <= bus->GetVoltLimitHigh();
  return inside || xf.GetRegMin() > bus->GetVoltLimitLow() || xf.GetRegMax() < bus->GetVoltLimitHigh();
}

// A per-unit voltage as a bus card's four columns of three implied decimals read back.
double AtVoltColumns(double volt) { return static_cast<double>(std::lround(volt * 1000)) / 1000; }

// The scheduled voltage a bus's card gives it when read, by the card's type: a slack bus's
// voltage, its own unit's set point, 1.00 on a unit's card that regulates another bus, the
// middle of its own continuous shunt's band, the set point of the first unit regulating it
// from elsewhere, the mix 0.8 high and 0.2 low of its discrete shunt's band, the middle of the
// band of the first transformer on automatic control regulating it; none on a plain card.
std::optional<double> ScheduledAsIPFCardHolds(const TBus& bus) {
  if (bus.GetBusType() == KyBusTypeSlack) return AtVoltColumns(bus.GetVoltPU());
  bool unitsOnline = false;
  for (const TGen* gen : bus.Generators())
    if (gen->IsOnline(false)) {
      unitsOnline = true;
      if (!gen->GetAVR()) continue;
      if (gen->GetRegBus() && gen->GetRegBus() != &bus) return 1.0;
      return AtVoltColumns(gen->GetVoltSetpoint());
    }
  for (const TSwitchedSHunt* s : bus.SwitchedShunts())
    if (!unitsOnline && s->GetStatus() && s->GetControlMode() == KySSModeContinuous &&
        (!s->GetRegBus() || s->GetRegBus() == &bus))
      return AtVoltColumns((s->GetVHigh() + s->GetVLow()) / 2);
  if (const std::vector<TGen*> remote = bus.GetRegulatingGens(); !remote.empty())
    return AtVoltColumns(remote.front()->GetVoltSetpoint());
  for (const TSwitchedSHunt* s : bus.SwitchedShunts())
    if (s->GetStatus() && s->GetControlMode() == KySSModeDiscrete) {
      const double high = AtVoltColumns(s->GetVHigh()), low = AtVoltColumns(s->GetVLow());
      if (high == 0 || low == 0) return std::nullopt;
      return 0.8 * high + 0.2 * low;
    }
  for (const TXFormer* xf : bus.GetRegulatingXFormers())
    if (xf->GetAutoControl() == 1 && LTCBandHeld(*xf)) return AtVoltColumns((xf->GetRegMin() + xf->GetRegMax()) / 2);
  return std::nullopt;
}

// What a regulator card holds of a transformer on automatic control: its tap limits in the
// fields' digits (kV of the tap bus, degrees of a phase shifter), its step as the number of
// taps that divides the range (2 to 99, or 101 as a blank), an LTC's band 0.005 either side of
// its regulated bus's scheduled voltage (none where that is no voltage to hold: the LTC is a
// fixed tap), the Mvar or MW range as its middle and half width in their fields.
void RegulatorsAsIPFHolds(TPowerSystem& ps, double base, const std::map<const TBus*, std::optional<double>>& scheduled) {
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    TXFormer* xf = line->XFData();
    if (!xf || !line->IsClosed() || xf->GetAutoControl() != 1) continue;
    const int type = line->GetXFType();
    if (type != KyXFTypePhase && type != KyXFTypeMvar && !(type == KyXFTypeLTC && xf->GetRegBus())) continue;
    if (type == KyXFTypeLTC && !LTCBandHeld(*xf)) {
      // Its T card alone: a fixed tap.
      line->SetXFType(KyXFTypeFixed);
      continue;
    }
    const double written = type == KyXFTypePhase ? 1.0 : AtCardField(line->GetFromBus()->GetNomVolt(), 4);
    const double kV = type == KyXFTypePhase ? 1.0 : static_cast<double>(static_cast<float>(written));
    const long n = xf->GetTapStep() > 0 ? std::lround((xf->GetTapMax() - xf->GetTapMin()) / xf->GetTapStep()) : 0;
    const long taps = n + 1 == 101 ? 101 : std::clamp(n + 1, 2L, 99L);
    const double tapMax = AtCardField(xf->GetTapMax() * written, 5) / kV;
    const double tapMin = AtCardField(xf->GetTapMin() * written, 5) / kV;
    xf->SetTapMax(static_cast<float>(tapMax));
    xf->SetTapMin(static_cast<float>(tapMin));
    xf->SetTapStep(static_cast<float>((tapMax - tapMin) / static_cast<double>(taps - 1)));
    if (type == KyXFTypeLTC) {
      const auto found = scheduled.find(xf->GetRegBus());
      ASSERT_TRUE(found != scheduled.end() && found->second)
          << "an LTC regulating a bus whose card gives no scheduled voltage";
      xf->SetRegMin(static_cast<float>(*found->second - 0.005));
      xf->SetRegMax(static_cast<float>(*found->second + 0.005));
      continue;
    }
    const double middle = AtCardField((xf->GetRegMax() + xf->GetRegMin()) / 2 * base, 5);
    const double half = AtCardField((xf->GetRegMax() - xf->GetRegMin()) / 2 * base, 5);
    xf->SetRegMin(static_cast<float>((middle - half) / base));
    xf->SetRegMax(static_cast<float>((middle + half) / base));
  }
}

void AsIPFHolds(TPowerSystem& ps) {
  const double base = GetSBase();
  std::map<const TBus*, std::optional<double>> scheduled;
  for (const TBus* bus : ps.Buses()) scheduled[bus] = ScheduledAsIPFCardHolds(*bus);
  RegulatorsAsIPFHolds(ps, base, scheduled);
  if (::testing::Test::HasFatalFailure()) return;
  // A slack bus's angle stands in four columns of degrees.
  for (TBus* bus : ps.Buses())
    if (bus->GetBusType() == KyBusTypeSlack)
      bus->SetVoltPolar(bus->GetVoltPU(), AtCardField(bus->GetAngleRad() * 180 / std::numbers::pi, 4) * std::numbers::pi / 180);
  ShuntsAsIPFHolds(ps, base);
  if (::testing::Test::HasFatalFailure()) return;
  while (!ps.DCLines().empty()) ASSERT_TRUE(ps.DeleteDCLine(ps.DCLines().front(), -1));
  while (!ps.FactsDevices().empty()) ASSERT_TRUE(ps.DeleteFactsDevice(ps.FactsDevices().front().get()));
  while (!ps.ThreeWindingXFs().empty()) ASSERT_TRUE(ps.DeleteThreeWindingXF(ps.ThreeWindingXFs().front().get()));
  if (ps.HasBusNameLongerThan(8)) ps.ShortenBusNames(8, nullptr);
  {
    // Of several buses of one name and kV (within 0.1 kV) the later in name order are
    // renamed ZZZ and their place in that order.
    std::vector<TBus*> sorted(ps.Buses());
    const auto key = [](const TBus* bus) { return AsciiUpperText(TrimBlankView(bus->GetName())); };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const TBus* a, const TBus* b) {
      return key(a) != key(b) ? key(a) < key(b) : a->GetNomVolt() < b->GetNomVolt();
    });
    for (std::size_t i = 1, current = 0; i < sorted.size(); ++i) {
      if (key(sorted[i]) == key(sorted[current]) &&
          std::fabs(sorted[i]->GetNomVolt() - sorted[current]->GetNomVolt()) < 0.1)
        ps.RenameBus(sorted[i], "ZZZ" + std::to_string(i));
      else
        current = i;
    }
  }
  // An interchange card sets its two areas' interchange outside the transactions to 0.
  for (TArea* area : ps.Areas())
    for (const TStudyTrans* transaction : area->StudyTransactions())
      for (TArea* end : {transaction->GetExportingArea(), transaction->GetImportingArea()})
        if (end) end->SetUnspecifiedInterchange(0);
  // Areas are found by name: a name an area before it has comes back as the area's number.
  std::set<std::string> areaNames;
  for (TArea* area : ps.Areas()) {
    area->SetName(TrimBlankView(TrimBlankView(area->GetName()).substr(0, 10)));
    if (!areaNames.insert(AsciiUpperText(area->GetName())).second) {
      area->SetName(std::to_string(area->GetNumber()));
      ASSERT_TRUE(areaNames.insert(area->GetName()).second) << "an area named as another area's number";
    }
    // An area card's slack bus puts the area on area slack control, and only that.
    if (area->GetAGCStatus() != KyAGCAreaSlack) {
      area->SetAGCStatus(KyAGCOff);
      area->SetSlackBus(nullptr);
    }
  }
  // Parallel branches are circuits 1, 2, ... 9, A, B ... in the order of the branch list.
  std::map<std::pair<int, int>, int> circuits;
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    const int a = line->GetFromBus()->GetBusNum(), b = line->GetToBus()->GetBusNum();
    const int n = ++circuits[{std::min(a, b), std::max(a, b)}];
    line->SetCircuit(std::string(1, static_cast<char>(n <= 9 ? '0' + n : n + 55)));
  }
  for (TBus* bus : ps.Buses()) {
    const float mw = PowerAtCard(bus->GetLoadMW(false), 5, base);
    const float mvar = PowerAtCard(bus->GetLoadMvar(false), 5, base);
    while (!bus->Loads().empty()) bus->DeleteLoad(bus->Loads().front());
    if (mw != 0 || mvar != 0)
      bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), 0, mw, mvar, 0, 0, 0, 0, 1, 1), false);
    double pmax = 0, pgen = 0, qmax = 0, qmin = 0;
    TGen* kept = nullptr;
    const std::vector<TGen*> units(bus->Generators().begin(), bus->Generators().end());
    const bool holding = bus->GetBusType() == KyBusTypeSlack ||
                         std::any_of(units.begin(), units.end(), [](const TGen* g) { return g->IsOnline(false) && g->GetAVR(); });
    for (TGen* gen : units)
      if (gen->IsOnline(false)) {
        pmax += gen->GetMWMax();
        pgen += gen->GetGenMW();
        qmax += gen->GetMvarMax();
        qmin += gen->GetMvarMin();
        if (!kept) kept = gen;
      }
    for (TGen* gen : units) {
      if (gen != kept) {
        ASSERT_TRUE(ps.DeleteGen(gen));
      }
    }
    if (!kept) continue;
    kept->SetID("1");
    // The reader makes every unit follow AGC, and a unit that holds a voltage start at no
    // Mvar, off its limits.
    kept->SetAGC(true);
    if (holding) {
      kept->SetAVR(true);
      kept->SetMvar(0);
      kept->SetAtVarLimit(false);
    }
    kept->SetMWMax(PowerAtCard(pmax, 4, base));
    kept->SetMWMin(0);
    kept->SetMW(PowerAtCard(pgen, 5, base));
    kept->SetMvarMax(PowerAtCard(qmax, 5, base));
    kept->SetMvarMin(PowerAtCard(qmin, 5, base));
    kept->SetVoltSetpoint(static_cast<float>(std::round(static_cast<double>(kept->GetVoltSetpoint()) * 1000) / 1000));
  }
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    line->SetR(AtCardField(line->GetR(), 6));
    line->SetX(AtCardField(line->GetEnteredX(), 6));
    // The kVs as the cards write them: the taps and amps are read back over them.
    const double fromKV = AtCardField(line->GetFromBus()->GetNomVolt(), 4);
    TBranchRatings ratings = line->GetRatings();
    const bool isLine = !line->XFData() && std::fabs(line->GetFromBus()->GetNomVolt() - line->GetToBus()->GetNomVolt()) <= 0.1;
    // A line's ratings in amps at its from bus's kV, a transformer's in MVA.
    const double amps = isLine && fromKV > 0 ? base * 1e6 / (std::sqrt(3.0) * fromKV * 1000) : base;
    for (std::size_t i = 0; i < ratings.size(); ++i)
      ratings[i] = i < 3 ? static_cast<float>(AtCardField(ratings[i] * amps, 4) / amps) : 0;
    if (isLine && HasLineShunts(*line)) {
      // An equivalent branch: its thermal and bottleneck ratings (the second read as the
      // third too), and the branch's own admittance halved into its line shunts in service.
      ratings[2] = ratings[1];
      const std::array<std::pair<double, double>, 2> ends{
          std::pair{AtCardField(GetFromLineShuntG(*line) + line->GetG() / 2, 6), AtCardField(GetFromLineShuntB(*line) + line->GetB() / 2, 6)},
          std::pair{AtCardField(GetToLineShuntG(*line) + line->GetG() / 2, 6), AtCardField(GetToLineShuntB(*line) + line->GetB() / 2, 6)}};
      line->LineShunts().clear();
      for (std::size_t end = 0; end < ends.size(); ++end)
        if (ends[end].first != 0 || ends[end].second != 0)
          line->LineShunts().push_back(std::make_unique<TLineShunts>(line, static_cast<float>(ends[end].first),
                                                                     static_cast<float>(ends[end].second), end == 0, 1, ""));
      line->SetG(0);
      line->SetB(0);
    }
    line->SetRatings(ratings);
    if (isLine) {
      if (!HasLineShunts(*line)) {
        line->SetG(2 * AtCardField(line->GetG() / 2, 6));
        line->SetB(2 * AtCardField(line->GetB() / 2, 6));
      }
      continue;
    }
    // A transformer card holds one shunt admittance: the branch's, its magnetizing
    // admittance's and its line shunts' in service, read back as the branch's. A transformer
    // with a tap and a phase shift is a T card and a TP card, which makes the B negative.
    const TXFormer* xf = line->XFData();
    // A branch of two kVs without transformer data reads back with the data a new
    // transformer gets.
    if (!xf)
      line->SetXFData(std::make_unique<TXFormer>(KyXFTypeFixed, line, nullptr, 0.51, 1.5, 0.51, 1.5, 0.00625, 0, 0));
    const double g = line->GetG() + (xf ? xf->GetMagnetizingG() : 0) + GetFromLineShuntG(*line) + GetToLineShuntG(*line);
    const double b = line->GetB() + (xf ? xf->GetMagnetizingB() : 0) + GetFromLineShuntB(*line) + GetToLineShuntB(*line);
    const bool shifter = line->GetXFType() == KyXFTypePhase;
    const double tap = AtCardField(line->GetTap() * fromKV, 5) / AtCardField(fromKV, 5);
    const double phase = AtCardField(line->GetPhase(), 5);
    const bool tapCard = !shifter || tap != 1, phaseCard = shifter || phase != 0;
    line->SetMagnetizingAdmittance(0, 0);
    line->LineShunts().clear();
    line->SetG(AtCardField(g, 6));
    line->SetB(tapCard && phaseCard ? -std::fabs(AtCardField(b, 6)) : AtCardField(b, 6));
    line->SetPhase(phaseCard && (line->IsClosed() || !tapCard) ? phase : 0);
    line->SetTap(tapCard ? AtCardField(line->GetTap() * fromKV, 5) / fromKV : 1);
  }
  ps.RenumberBusesByName();
  // The reader's last pass links every unit to the bus it regulates, whatever its status.
  ps.BuildRemoteRegulation(true, true);
}

// The bus names a RAW file of Width holds: a longer name cut to Width, and a cut name that
// another bus of its nominal voltage has already taken (a name that fits, or a cut name
// before it in bus order) ending in the first number that none has, in place of as many last
// characters as the number has digits.
void NamesCutAsRawHolds(TPowerSystem& ps, std::size_t width) {
  std::set<std::pair<std::string, float>> taken;
  for (const TBus* bus : ps.Buses())
    if (bus->GetName().size() <= width) taken.emplace(bus->GetName(), bus->GetNomVolt());
  for (TBus* bus : ps.Buses()) {
    if (bus->GetName().size() <= width) continue;
    std::string name = bus->GetName().substr(0, width);
    for (long long n = 1; taken.count({name, bus->GetNomVolt()}) != 0; ++n) {
      const std::string number = std::to_string(n);
      name = bus->GetName().substr(0, width - std::min(width, number.size())) + number;
    }
    taken.emplace(name, bus->GetNomVolt());
    bus->SetName(name);
  }
}

// What a RAW file before revision 31 holds of a case's shunts: no fixed shunt records and
// one switched shunt a bus, numbered from 1 (the others in service go into the bus's shunt,
// those out of service are lost; a counted line of the save). So the shunts are compared as
// the bus's shunt in service in all (its G and B and those of its shunts in service) and the
// fields of the shunt that controls the bus, keyed by its bus.
void ShuntsAsAnOlderRawRevisionHolds(TSnapshot& snapshot, TPowerSystem& ps) {
  std::erase_if(snapshot, [](const auto& entry) {
    return entry.first.starts_with("Shunt ") || entry.first.ends_with(" BusB:1") || entry.first.ends_with(" BusG:1");
  });
  TSGFieldList fields;
  for (const TFields& type : PowerFlowFields())
    if (std::string(type.Class) == "Shunt") {
      std::string names;
      for (const char* n : type.Names) names += std::string(names.empty() ? "" : ",") + n;
      std::optional<TSGFieldList> parsed;
      std::vector<std::string> errors;
      for (const TKyObjectClass* cls : CaseAuxClasses(ps))
        if (cls->objectName() == std::string("Shunt")) KyFieldListFromVariableNames(*cls, names, ',', parsed, &errors);
      if (parsed) fields = *parsed;
    }
  for (const TBus* bus : ps.Buses()) {
    double g = bus->GetShuntG();
    double b = bus->GetShuntB();
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      if (shunt->GetStatusByte() != 1) continue;
      g += shunt->GetNominalMW();
      b += shunt->GetNominalMvar();
      if (shunt->GetControlMode() != KySSModeDiscrete && shunt->GetControlMode() != KySSModeContinuous) continue;
      for (const TSGFieldTypeBusLoc& f : fields)
        snapshot["Bus " + ObjectKey(*bus, true) + " controlling shunt " +
                 KyObjectFieldVariableName(f.FieldType, f.Location)] =
            TrimBlank(shunt->SGGetField(f.FieldType, f.Location, 0, KyRoundTripDecimals));
    }
    // The sums as the file's Mvar (the bus record's and the shunt record's) read back: single
    // precision per unit.
    std::ostringstream text;
    text.precision(6);
    text << g * 100 << " " << b * 100;
    snapshot["Bus " + ObjectKey(*bus, true) + " shunt in service G B"] = text.str();
  }
}

// The revision a RAW type writes: type 36 asks for it and, without the question, writes 32.
int RawRevisionWritten(std::uint8_t type) {
  const int revision = RawWriteRevisionOfFileType(type);
  return revision < 0 ? 32 : revision;
}

// What RAW from revision 31 and EPC hold of a bus's own shunt: a shunt record (RAW's fixed
// shunt, EPC's bus shunt), which reads back as a shunt of the bus in Bus Shunt mode of the same
// admittance: one block of one step, the band 1.5 to 0.51, the bus's area and zone. Its ID is
// the bus's first free one from " 1" (RAW) or "b " (EPC).
void OwnShuntsAsShuntRecordsHold(TPowerSystem& ps, bool epc) {
  for (TBus* bus : ps.Buses()) {
    const float g = bus->GetShuntG();
    const float b = bus->GetShuntB();
    if (g == 0 && b == 0) continue;
    const std::string id = epc ? std::string("b ") : bus->GetUniqueSwitchedShuntID(" 1");
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    mvar[0] = b;
    steps[0] = 1;
    if (epc) steps.fill(1);
    auto* shunt = new TSwitchedSHunt(bus, bus, 1, KySSModeBusShunt, 1, 1.5F, 0.51F, b, mvar, steps, false, id,
                                     KySSRegulatesVolt, g, 0, 0);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    shunt->SetAreaNum(bus->GetAreaNum());
    shunt->SetZoneNum(bus->GetZoneNum());
    bus->SetShuntGValue(0);
    bus->SetShuntBValue(0);
  }
}

// The transformer ratio of a converter as an EPC record holds it: its DC kV over its AC kV,
// both singles; a ratio that no such quotient gives reads back as the nearest one.
double RatioAsSingleQuotient(double base, double ratio) {
  const auto ac = static_cast<float>(base);
  const auto held = static_cast<float>(ratio);
  if (ac == 0 || !std::isfinite(held)) return ratio;
  float nearest = held;
  double apart = std::numeric_limits<double>::infinity();
  float kv = static_cast<float>(base * ratio);
  for (int k = 0; k < 32; ++k) kv = std::nextafter(kv, 0.0F);
  for (int k = 0; k < 64; ++k, kv = std::nextafter(kv, std::numeric_limits<float>::max())) {
    const float q = kv / ac;
    if (std::fabs(static_cast<double>(q) - held) < apart) {
      apart = std::fabs(static_cast<double>(q) - held);
      nearest = q;
    }
  }
  return nearest;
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

// A native version before several shunts a bus holds one record a bus: the controlling
// shunt's (or the first's) with the status, nominal Mvar and blocks merged over the bus. The
// merge keeps the physics: the record's nominal Mvar is the sum of the closed shunts', and
// the closed shunts that do not control are one step of their sum.
void MergeShuntsAsAnOlderNativeVersionHolds(TPowerSystem& ps) {
  for (TBus* bus : ps.Buses()) {
    if (bus->SwitchedShunts().size() < 2) continue;
    const TSwitchedSHunt* record = SwitchedShuntRecordOfBus(*bus);
    ASSERT_TRUE(record);
    TSwitchedShuntOldVersionValues merged;
    ASSERT_TRUE(SwitchedShuntMergedForOldVersion(*record, merged));
    const bool controls = record->GetStatusByte() == 1 && record->IsControlling();
    double closedMvar = 0;
    double others = 0;
    for (const TSwitchedSHunt* s : bus->SwitchedShunts())
      if (s->GetStatusByte() == 1) {
        closedMvar += s->GetNominalMvar();
        if (s != record || !controls) others += s->GetNominalMvar();
      }
    EXPECT_NEAR(merged.NominalMvar, closedMvar, 1e-6) << "bus " << bus->GetBusNum();
    EXPECT_EQ(merged.Status == 1, controls || others != 0) << "bus " << bus->GetBusNum();
    const bool oneStep = std::any_of(merged.Blocks.begin(), merged.Blocks.end(), [&](const TSwitchedShuntBlock& b) {
      return b.Steps == 1 && std::abs(b.MvarPerStep - others) < 1e-6;
    });
    EXPECT_TRUE(others == 0 || oneStep) << "bus " << bus->GetBusNum() << ": no step of the other shunts' sum";
    std::vector<TSwitchedSHunt*> dropped;
    for (TSwitchedSHunt* s : bus->SwitchedShunts())
      if (s != record) dropped.push_back(s);
    TSwitchedShuntList list(*bus);
    for (TSwitchedSHunt* s : dropped) {
      ASSERT_TRUE(list.RemoveShunt(s));
      delete s;
    }
    TSwitchedSHunt* kept = bus->SwitchedShunts().front();
    kept->SetStatus(merged.Status);
    kept->SetNominalMvar(merged.NominalMvar);
    kept->SetBlocks(merged.Blocks);
  }
}

// A native version before the transformer block held the magnetizing admittance writes it
// in the branch's end shunts: a three-winding transformer's winding all at its from end,
// another transformer half at each end (where the magnetizing admittance itself is solved at
// the from end).
void MagnetizingAsEndShunts(TPowerSystem& ps) {
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    const TXFormer* xf = line->XFData();
    if (!xf || (xf->GetMagnetizingG() == 0 && xf->GetMagnetizingB() == 0)) continue;
    ASSERT_TRUE(line->LineShunts().empty()) << "a transformer of the case with line shunts of its own";
    const double g = xf->GetMagnetizingG();
    const double b = xf->GetMagnetizingB();
    if (line->GetThreeWindingXF()) {
      line->LineShunts().push_back(
          std::make_unique<TLineShunts>(line, static_cast<float>(g), static_cast<float>(b), true, 1, ""));
    } else {
      for (const bool from : {true, false})
        line->LineShunts().push_back(
            std::make_unique<TLineShunts>(line, static_cast<float>(g / 2), static_cast<float>(b / 2), from, 1, ""));
    }
    line->SetMagnetizingAdmittance(0, 0);
  }
}

// ---- Solutions ----

// The MW and Mvar (per unit) entering every branch at its from and at its to end, keyed by
// the branch (as the snapshots key it) and whether it is closed.
std::map<std::string, std::array<double, 4>> BranchFlows(TPowerSystem& ps, bool byNumbers) {
  std::map<std::string, std::array<double, 4>> flows;
  for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch()) {
    if (!line->GetFromBus() || !line->GetToBus()) continue;
    std::array<double, 4> f{};
    line->ComputeFlowAtBus(line->GetFromBus(), f[0], false, f[1]);
    line->ComputeFlowAtBus(line->GetToBus(), f[2], false, f[3]);
    flows[ObjectKey(*line, byNumbers) + (line->IsClosed() ? "" : " (open)")] = f;
  }
  return flows;
}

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

  // Writes the row's case, reads it back and solves it; every difference a failure.
  void CheckRow(const TRow& row);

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

void WriterRoundTripTest::CheckRow(const TRow& row) {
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
                                     : family == TFamily::EPC                         ? &EPCFields()
                                     : family == TFamily::IPF                         ? &IPFFields()
                                                                                      : &PowerFlowFields();
  TSnapshot before = HeldSnapshot(*written, row.Type, held);
  log_.Clear();
  const std::string file = Save(*written, row.Type, "case.written");
  const std::vector<std::string> writerLog = log_.lines;
  // EPC before version 17 holds names of 8 characters: the longer ones come back as the
  // writer shortens them (a counted line of the save).
  // Version 14 holds the ratings of a three-winding transformer's primary only, which its
  // other windings read back (a counted line of the save).
  if (family == TFamily::EPC && EPCVersionOfFileType(row.Type) < KyEPCVersion17) {
    written->ShortenBusNames(8, nullptr);
    if (EPCVersionOfFileType(row.Type) < KyEPCVersion15)
      for (const auto& t : written->ThreeWindingXFs())
        for (TTRLine* w : {t->GetSecondary(), t->GetTertiary()})
          if (w) {
            TBranchRatings ratings = w->GetRatings();
            std::copy_n(t->GetPrimary()->GetRatings().begin(), 3, ratings.begin());
            w->SetRatings(ratings);
          }
    before = HeldSnapshot(*written, row.Type, held);
  }
  // An EPC record of an LTC (type 2) names the bus it regulates: one without a regulated bus
  // is read as a fixed transformer, off automatic control; a two-winding record holds the
  // transformer's line charging and closed line shunts in its magnetizing admittance; a
  // three-winding record's winding ratios are read to 4 decimals, the transformer keeping its
  // taps as the record gives them; a DC converter's transformer ratio is the quotient of two
  // singles (counted lines of the save).
  if (family == TFamily::EPC) {
    for (const auto& t : written->ThreeWindingXFs()) {
      const T3WXFormerData data = t->Data();
      for (TTRLine* w : {t->GetPrimary(), t->GetSecondary(), t->GetTertiary()})
        if (w && w->GetTap() != 0) w->SetTap(std::nearbyint(w->GetTap() * 10000) / 10000);
      t->MutableData() = data;
    }
    for (TDCLine* dc : written->DCLines())
      for (const int end : {KyDCRectifier, KyDCInverter})
        dc->SetRatio(end, RatioAsSingleQuotient(dc->GetBaseAC(end), dc->GetRatio(end)));
    for (int r = 0; r < written->MTDCRecords().Count(); ++r) {
      const TMultiTerminalDC& record = *written->MTDCRecords().GetItem(r);
      for (int i = 0; i < record.Converters().Count(); ++i) {
        TMTDCConverter& converter = *record.Converters().GetItem(i);
        if (converter.GetRatio() != 1)
          converter.SetRatio(RatioAsSingleQuotient(converter.GetBaseAC(), converter.GetRatio()));
      }
    }
    for (TTRLine* line = written->FirstBranch(); line; line = line->NextBranch()) {
      TXFormer* xf = line->XFData();
      if (!xf) continue;
      if (!xf->GetRegBus() && line->GetXFType() == KyXFTypeLTC && !(xf->GetGEXF() && xf->GetGEXF()->TypePlusTen)) {
        line->SetXFType(KyXFTypeFixed);
        xf->SetXFAuto(0);
      }
      if (line->GetThreeWindingXF()) continue;
      const double g = line->GetG() + GetFromLineShuntG(*line) + GetToLineShuntG(*line) + xf->GetMagnetizingG();
      const double b = line->GetB() + GetFromLineShuntB(*line) + GetToLineShuntB(*line) + xf->GetMagnetizingB();
      if (g == xf->GetMagnetizingG() && b == xf->GetMagnetizingB()) continue;
      line->SetMagnetizingAdmittance(g, b);
      line->SetG(0);
      line->SetB(0);
      line->LineShunts().clear();
    }
    before = HeldSnapshot(*written, row.Type, held);
  }
  // A native version before the transformer block held the magnetizing admittance writes it
  // in the branch's end shunts (a three-winding transformer's winding all at its from end,
  // another transformer half at each end), which read back as closed line shunts (a counted
  // line of the save).
  if (family == TFamily::Native && BinaryCaseVersionOfFileType(row.Type) < Ky3WVersionMagnetizing) {
    MagnetizingAsEndShunts(*written);
    if (::testing::Test::HasFatalFailure()) return;
    before = HeldSnapshot(*written, row.Type, held);
  }
  // A native version before the transformer block of every transformer keeps no limits and
  // no regulated bus of a transformer without automatic control (read as the defaults and no
  // bus), and one before the
  // nameplate values keeps no fixed taps and nominal kV (read as 1 and the buses' nominal kV);
  // counted lines of the save.
  if (family == TFamily::Native) {
    const int version = BinaryCaseVersionOfFileType(row.Type);
    for (TTRLine* line = written->FirstBranch(); line; line = line->NextBranch()) {
      TXFormer* xf = line->XFData();
      if (!xf) continue;
      // A version before the control type takes it from the block's limits (an Mvar
      // transformer's in MW and Mvar): a tap range above 1 a phase shifter, else a regulation
      // limit outside 0 to 2 an Mvar transformer, else a regulation range of at most 1.001 an
      // LTC, else a fixed transformer.
      const bool block = KyBranchRecordHoldsXFBlock(line->GetXFType(), version);
      if (version < KyBranchVersionControlType && block) {
        const int c = line->GetXFType();
        const float base = GetSBase();
        const float tapMax = xf->GetTapMax(), tapMin = xf->GetTapMin();
        const float regMax = c == KyXFTypeMvar ? static_cast<float>(xf->GetRegMax() * static_cast<double>(base))
                                               : xf->GetRegMax();
        const float regMin = c == KyXFTypeMvar ? static_cast<float>(xf->GetRegMin() * static_cast<double>(base))
                                               : xf->GetRegMin();
        const int type = std::fabs(tapMax - tapMin) > 1                                       ? KyXFTypePhase
                         : regMin < 0 || regMin > 2 || regMax < 0 || regMax > 2              ? KyXFTypeMvar
                         : regMax - regMin <= 1.001                                          ? KyXFTypeLTC
                                                                                             : KyXFTypeFixed;
        if (type != c) {
          line->SetXFType(static_cast<std::int16_t>(type));
          xf->SetRegMax(type == KyXFTypeMvar ? static_cast<float>(regMax / static_cast<double>(base)) : regMax);
          xf->SetRegMin(type == KyXFTypeMvar ? static_cast<float>(regMin / static_cast<double>(base)) : regMin);
        }
      }
      if (!block) {
        xf->SetTapMax(static_cast<float>(KyXFDefaultTapMax));
        xf->SetTapMin(static_cast<float>(KyXFDefaultTapMin));
        xf->SetRegMax(static_cast<float>(KyXFDefaultRegMax));
        xf->SetRegMin(static_cast<float>(KyXFDefaultRegMin));
        xf->SetTapStep(static_cast<float>(KyXFDefaultTapStep));
        xf->SetRegBus(nullptr);
      }
      if (!KyBranchRecordHoldsNameplate(line->GetXFType(), version)) {
        xf->SetFixedTapFrom(1);
        xf->SetFixedTapTo(1);
        xf->SetNominalKVFrom(line->GetFromBus()->GetNomVolt());
        xf->SetNominalKVTo(line->GetToBus()->GetNomVolt());
      }
    }
    before = HeldSnapshot(*written, row.Type, held);
  }
  // A native version before the long names keeps 8 characters of a bus's and an owner's name
  // (counted lines of the save).
  if (family == TFamily::Native) {
    const int version = BinaryCaseVersionOfFileType(row.Type);
    if (version < KyBusVersionLongBusName)
      for (TBus* bus : written->Buses())
        bus->SetName(std::string(TrimBlankView(TrimBlankView(bus->GetName()).substr(0, 8))));
    if (version < KyOwnerVersionTextName)
      for (int i = 0; i < written->Owners().Count(); ++i) {
        TOwnerObject* owner = written->Owners().GetOwner(i);
        owner->SetName(TrimBlankView(TrimBlankView(owner->GetName()).substr(0, 8)));
      }
    if (version < KyAreaVersionTextName)
      for (TArea* area : written->Areas()) area->SetName(TrimBlankView(TrimBlankView(area->GetName()).substr(0, 8)));
    if (version < KyZoneVersionTextName)
      for (TZone* zone : written->Zones()) zone->SetName(TrimBlankView(TrimBlankView(zone->GetName()).substr(0, 8)));
    // A version before the own areas and zones of loads and units reads their buses'.
    for (TBus* bus : written->Buses()) {
      if (version < KyLoadVersionOwnAreaZone)
        for (TBusLoad* load : bus->Loads()) {
          load->SetArea(nullptr, true);
          load->SetZone(nullptr, true);
        }
      if (version < KyGenVersionAreaZone)
        for (TGen* gen : bus->Generators()) {
          gen->SetArea(nullptr, true);
          gen->SetZone(nullptr, true);
        }
      // The IDs of one character, each unit's unique at its bus; the fuel and unit types.
      const std::string one = GenOneCharacterIDs(*bus);
      const std::vector<TGen*> units = bus->Generators();
      for (std::size_t k = 0; k < units.size(); ++k) {
        if (version < KyGenVersionIDString) units[k]->SetIDText(Windows1252ToUtf8(one.substr(k, 1)));
        units[k]->SetFuelType(GenFuelTypeReadBack(units[k]->GetFuelType(), version));
        if (version < KyGenVersionNewFuelCodes) units[k]->SetUnitType(0);
      }
    }
    before = HeldSnapshot(*written, row.Type, held);
  }
  // A native version before several shunts a bus keeps one, merged as the writer merges
  // them; what a shunt record, a transformer's or a bus's of the version has no place for
  // reads as a reader of the version gives it (counted lines of the save).
  if (family == TFamily::Native) {
    const int version = BinaryCaseVersionOfFileType(row.Type);
    // A version without a shunt's own MW holds a closed shunt's in its bus's shunt.
    if (version < KySSVersionIDAndMW)
      for (TBus* bus : written->Buses()) bus->SetShuntGValue(bus->GetShuntGWithClosedSwitchedShuntMW());
    if (version < KySSVersionRegulates) MergeShuntsAsAnOlderNativeVersionHolds(*written);
    for (TBus* bus : written->Buses()) {
      for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
        for (const TSwitchedShuntVersionLoss& loss : SwitchedShuntVersionLosses())
          if (version < loss.Since) loss.TakeReadValues(*shunt);
      if (version < KyBusVersionLongName) bus->SetLongName(BusDefaultLongName(bus->GetName(), bus->GetNomVolt()));
      // No version keeps the external-system marks (a counted line of the save).
      bus->SetExternal(false);
      // A version before the limit groups keeps the first, one before the owners owner 1 of a
      // bus and its bus's of a load.
      if (version < KyBusVersionLimitGroup) bus->SetLimitGroup(1);
      if (version < KyBusVersionOwner) bus->SetOwnerNumber(1);
      if (version < KyLoadVersionOwner)
        for (TBusLoad* load : bus->Loads()) load->SetOwnerNum(0);
    }
    // A version up to the winding setters' sets each winding's R, X and tap again when read,
    // which makes the pair values of a three-winding transformer from its windings.
    for (const auto& t : written->ThreeWindingXFs()) t->RefreshFromWindings(version);
    if (version < KyBranchVersionControlState)
      for (TTRLine* line = written->FirstBranch(); line; line = line->NextBranch())
        if (TXFormer* xf = line->XFData(); xf && line->GetFromBus() && line->GetToBus())
          xf->InitSensitivity(xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0, line->GetFromBus()->GetBusNum(),
                              line->GetToBus()->GetBusNum());
    before = HeldSnapshot(*written, row.Type, held);
  }
  // The Common Format reader takes a bus name's first 8 characters (a counted line of the save).
  if (family == TFamily::CF) {
    for (TBus* bus : written->Buses())
      bus->SetName(std::string(TrimBlankView(TrimBlankView(bus->GetName()).substr(0, 8))));
    AsCommonFormatHolds(*written);
    if (::testing::Test::HasFatalFailure()) return;
    before = HeldSnapshot(*written, row.Type, held);
  }

  if (family == TFamily::IPF) {
    AsIPFHolds(*written);
    if (::testing::Test::HasFatalFailure()) return;
    before = HeldSnapshot(*written, row.Type, held);
  }

  // The expected case a RAW file before revision 27 gives solves as the case written: its
  // rules move what the file cannot hold where it is solved the same (revision 23's loads:
  // when written at the voltages of a solved case).
  const int rawRevision = family == TFamily::RAW ? RawWriteRevisionOfFileType(row.Type) : 0;
  if (family == TFamily::RAW) {
    // Type 36 asks for the revision; without the question it writes 32.
    AsRawTransformerRecordsHold(*written, rawRevision > 0 ? rawRevision : 32);
    before = HeldSnapshot(*written, row.Type, held);
  }
  std::map<int, std::complex<double>> originalSolution;
  if (rawRevision > 0 && rawRevision < 27) {
    AsRawWithoutTransformerDataHolds(*written, rawRevision);
    before = HeldSnapshot(*written, row.Type, held);
    if (rawRevision > 23 || row.SolvedFirst) {
      std::unique_ptr<TPowerSystem> original = Open(CasePath(row.Case), row.Case.Type, false);
      ASSERT_TRUE(original);
      if (row.SolvedFirst) Solve(*original);
      originalSolution = Solve(*original);
    }
  }

  // RAW holds zone names of 8 characters, and area names of 8 before revision 30 (counted
  // lines of the save).
  if (family == TFamily::RAW) {
    const auto cut = [](const std::string& name) { return TrimBlankView(TrimBlankView(name).substr(0, 8)); };
    for (TZone* zone : written->Zones()) zone->SetName(cut(zone->GetName()));
    if (RawRevisionWritten(row.Type) < 30)
      for (TArea* area : written->Areas()) area->SetName(cut(area->GetName()));
    before = HeldSnapshot(*written, row.Type, held);
  }
  // RAW before revision 30 holds names of 8 characters, before 31 the shunts of a bus as
  // ShuntsAsAnOlderRawRevisionHolds compares them (counted lines of the save).
  const bool olderRaw = family == TFamily::RAW && RawWriteRevisionOfFileType(row.Type) > 0 &&
                        RawWriteRevisionOfFileType(row.Type) < 31;
  if (olderRaw) {
    if (RawWriteRevisionOfFileType(row.Type) < 30) NamesCutAsRawHolds(*written, 8);
    before = HeldSnapshot(*written, row.Type, held);
    ShuntsAsAnOlderRawRevisionHolds(before, *written);
  }
  if (family == TFamily::EPC || (family == TFamily::RAW && RawRevisionWritten(row.Type) >= 31)) {
    OwnShuntsAsShuntRecordsHold(*written, family == TFamily::EPC);
    before = HeldSnapshot(*written, row.Type, held);
  }

  // Through the test's own reader (unless that is what the row still finds lost).
  const std::string ownDifferences = test::CompareWithOwnReader(family == TFamily::RAW   ? test::TOwnFormat::RAW
                                                                 : family == TFamily::EPC ? test::TOwnFormat::EPC
                                                                 : family == TFamily::CF  ? test::TOwnFormat::CF
                                                                                          : test::TOwnFormat::None,
                                                                 file, *written);
  EXPECT_EQ(ownDifferences, "") << "the file as the test's own reader reads it";
  // The EPC reader (not the file, which the test's own reader has read) puts a unit's Mvar
  // within its limits, a minimum above the maximum first becoming the maximum (at a bus whose
  // var limits are ignored the limits are read wide).
  // Nor does an EPC or RAW record hold whether a unit follows AGC or has its MW limits
  // enforced: the reader makes every unit follow AGC and enforces the limits of a unit whose
  // MW lies within them or that is out of service (counted lines of the save).
  if (family == TFamily::EPC || family == TFamily::RAW) {
    for (TGen* gen : written->Gens()) {
      gen->SetAGC(true);
      const double mw = gen->GetMW(true);
      gen->SetEnforceMWLimits((gen->GetMWMin() <= mw && mw <= gen->GetMWMax()) || gen->GetGenStatus() == 0);
    }
    before = HeldSnapshot(*written, row.Type, held);
    if (olderRaw) ShuntsAsAnOlderRawRevisionHolds(before, *written);
  }
  if (family == TFamily::EPC) {
    for (TGen* gen : written->Gens()) {
      if (gen->GetBus() && gen->GetBus()->GetGEMarker()) continue;
      if (gen->GetMvarMin() > gen->GetMvarMax()) gen->SetMvarMin(gen->GetMvarMax());
      gen->SetMvar(std::clamp(gen->GetMvar(), gen->GetMvarMin(), gen->GetMvarMax()));
    }
    before = HeldSnapshot(*written, row.Type, held);
  }

  // Through the program's reader.
  std::unique_ptr<TPowerSystem> read = Open(file, OpenTypeOf(row.Type));
  ASSERT_TRUE(read);
  int count = 0;
  TSnapshot after = HeldSnapshot(*read, row.Type, held);
  if (olderRaw) ShuntsAsAnOlderRawRevisionHolds(after, *read);
  const std::string differences = Differences(before, after, count);
  EXPECT_EQ(count, 0) << count << " fields differ:" << differences;

  log_.Clear();
  const std::map<int, std::complex<double>> expected = Solve(*written);
  const std::vector<std::string> solveLog = log_.lines;
  for (const auto& [number, v] : originalSolution) {
    const auto found = expected.find(number);
    EXPECT_TRUE(found != expected.end() && std::abs(found->second - v) <= 1e-8)
        << "the expected case does not solve as the case it was built from at bus " << number;
  }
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
  // Every branch carries the flows at its ends of the case written: a value no field shows
  // (which end a shunt sits at, which of two parallel circuits has which impedance) moves them
  // where the bus voltages may not move.
  const std::map<std::string, std::array<double, 4>> flowsWritten = BranchFlows(*written, family != TFamily::IPF);
  const std::map<std::string, std::array<double, 4>> flowsRead = BranchFlows(*read, family != TFamily::IPF);
  EXPECT_EQ(flowsRead.size(), flowsWritten.size());
  double flowApart = 0;
  std::string flowWorst;
  for (const auto& [key, flows] : flowsWritten) {
    const auto found = flowsRead.find(key);
    if (found == flowsRead.end()) {
      ADD_FAILURE() << "branch " << key << " is missing from the case read back";
      continue;
    }
    for (std::size_t k = 0; k < flows.size(); ++k)
      if (std::abs(found->second[k] - flows[k]) > flowApart) {
        flowApart = std::abs(found->second[k] - flows[k]);
        flowWorst = key;
      }
  }
  EXPECT_LE(flowApart, 1e-7) << "the flows of branch " << flowWorst;
  EXPECT_EQ(solved.size(), expected.size());
  // The case a native version before several shunts a bus holds (merged, and read with the
  // version's values) keeps the physics of the case: it solves as the case itself with the
  // magnetizing admittance where the version's end shunts put it.
  if (family == TFamily::Native && BinaryCaseVersionOfFileType(row.Type) < KySSVersionRegulates) {
    std::unique_ptr<TPowerSystem> original = Open(CasePath(row.Case), row.Case.Type, false);
    ASSERT_TRUE(original);
    if (BinaryCaseVersionOfFileType(row.Type) < Ky3WVersionMagnetizing) MagnetizingAsEndShunts(*original);
    double apart = 0;
    for (const auto& [number, v] : Solve(*original))
      if (const auto found = expected.find(number); found != expected.end())
        apart = std::max(apart, std::abs(found->second - v));
      else
        ADD_FAILURE() << "bus " << number << " is missing from the case the version holds";
    EXPECT_LE(apart, 1e-8) << "the case the version holds solves apart from the case";
  }
  if (::testing::Test::HasFailure()) {
    for (const std::string& line : writerLog) std::cout << "  writer: " << line << "\n";
    if (worst > 1e-8) {
      for (const std::string& line : solveLog) std::cout << "  solving the case written: " << line << "\n";
      for (const std::string& line : readSolveLog) std::cout << "  solving the case read: " << line << "\n";
    }
  }
}

// A row listed as still losing something is checked whole as well: it must still fail, so
// that the table of what is lost stays true.
TEST_P(WriterRoundTripTest, ReadsBackWholeAndSolvesAsWritten) {
  const TRow& row = GetParam();
  if (row.Open.empty()) return CheckRow(row);
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    CheckRow(row);
  }
  bool failed = false;
  bool skipped = false;
  for (int i = 0; i < results.size(); ++i) {
    failed = failed || results.GetTestPartResult(i).failed();
    skipped = skipped || results.GetTestPartResult(i).skipped();
  }
  if (!failed && skipped) GTEST_SKIP() << "not run: " << row.Open;
  if (!failed) FAIL() << "listed as still losing something (" << row.Open << ") but reads back whole";
  GTEST_SKIP() << "still lost: " << row.Open;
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

// What a format cannot hold of the small case of every kind (or of the public case that has
// it) is one counted line per kind in the log of the save, naming it.
class WriterNotHeldTest : public WriterRoundTripTest {};

TEST_P(WriterNotHeldTest, IsOneCountedLinePerKind) {
  const auto& [type, expected] = std::pair<std::uint8_t, std::vector<std::string>>(
      GetParam().Type, std::vector<std::string>(GetParam().Open.empty() ? 0 : 1, GetParam().Open));
  const TCase& source = GetParam().Case;
  ASSERT_TRUE(test::SharedDataFile(CasePath(source)));
  std::unique_ptr<TPowerSystem> ps = Open(CasePath(source), source.Type, !source.Public);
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
       "IEEE Common Format: 5 switched shunts were written as their buses' fixed shunt at their present values (the "
       "format has no switched shunts)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: the loads of 1 bus were written as constant power at the bus voltage (the format holds "
       "a bus's load as MW and Mvar)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: the line shunts of 1 branch were not written (the format has no line shunts)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: the magnetizing admittance of 3 transformers was not written (the format has no "
       "magnetizing admittance)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 1 transformer of fixed tap 1 and no phase shift is read back as a line (the format's "
       "reader makes a branch without tap or phase shift a line)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 17 values have more digits than their columns hold and were rounded to them (B 2, R 5, "
       "X 3, angle 1, load MW 2, load Mvar 2, shunt B 2)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 1 bus name is longer than 8 characters and read back as its first 8 (the reader of "
       "the format holds 8)"},
      {kComposite, 5, false, "RAW revision 25: 1 FACTS devices were not written (revisions before 26 have none)"},
      {kComposite, 26, false,
       "RAW revision 30: 1 shunt in service was written in their buses' shunts (revisions before 31 have no fixed "
       "shunt records and one switched shunt a bus)"},
      {kComposite, 26, false,
       "RAW revision 30: 1 shunt out of service was not written (revisions before 31 have no fixed shunt records "
       "and one switched shunt a bus)"},
      {kComposite, 3, false,
       "RAW revision 27: the tap control of the secondary and tertiary windings of 1 three-winding transformer was "
       "not written (revisions before 30 hold the primary's only)"},
      {kComposite, 24, false, "RAW revision 29: 1 bus name was cut to 8 characters (the revision's width)"},
      {kComposite, 4, false,
       "RAW revision 26: the magnetizing admittance of 3 transformers was written in the line shunts of their from "
       "ends (revisions before 27 hold no magnetizing admittance)"},
      {kComposite, 4, false,
       "RAW revision 26: 1 three-winding transformer was written as its windings and star bus (revisions before 27 "
       "have no three-winding records)"},
      {kComposite, 6, false,
       "RAW revision 24: the tap and regulation limits of 3 transformers without tap control were not written "
       "(revisions before 27 hold them in transformer adjustment records, which transformers with tap control have)"},
      {kIeee57, 3, false,
       "RAW revision 27: the tap or regulation limits of 0 of 15 transformers were written as 1.1 and 0.9 (the "
       "format's limits where none is given)"},
      {kIeee57, 3, false,
       "RAW revision 27: the tap steps of 0 of 15 transformers were written as 33 tap positions, read back as a 32nd "
       "of the tap range (revisions from 27 hold the number of tap positions, not the step)"},
      {kIeee300, 4, false,
       "RAW revision 26: the tap or regulation limits of 0 of 2 transformers were written as 1.1 and 0.9 (the "
       "format's limits where none is given)"},
      {kIeee300, 4, false,
       "RAW revision 26: the regulated buses of 13 transformers without tap control were not written (revisions "
       "before 27 hold them in transformer adjustment records, which transformers with tap control have)"},
      // An LTC regulating between 0 and 15 pu (37 to 9001) reads back as an Mvar transformer.
      {kIeee300, 4, false,
       "RAW revision 26: the control type of 1 transformer was not written: its limits read back as another type "
       "(revisions before 27 give the type by the limits: a tap range above 1 a phase shifter, else a regulation "
       "range of at most 1.001 an LTC, else an Mvar transformer)"},
      {kIeee300, 23, false,
       "The control type of 1 transformer was not written: the case file's version takes the type from the limits, "
       "which read back as another (a tap range above 1 a phase shifter, else a regulation limit outside 0 to 2 an "
       "Mvar transformer, else a regulation range of at most 1.001 an LTC, else a fixed transformer)"},
      {kIeee300, 3, false,
       "RAW revision 27: the tap steps of 7 transformers were written as numbers of tap positions, which give back "
       "the step that divides the tap range evenly (revisions from 27 hold the number of tap positions, not the "
       "step)"},
      {kIeee300, 3, false,
       "RAW revision 27: the line charging of 6 transformers was written in the magnetizing susceptance (transformer "
       "records hold no line charging)"},
      {kIeee300, 46, false,
       "EPC: the line charging and line shunts of 6 transformers were written in the magnetizing admittance (the "
       "transformer record holds no other shunt admittance)"},
      {kIeee14Andes, 46, false,
       "EPC: 4 LTC transformers without a regulated bus were written as type 2, which is read as a fixed transformer "
       "(the format's LTC names the bus it regulates)"},
      {kComposite, 7, false,
       "RAW revision 23: the loads of 1 bus were written as constant power at the bus voltage (revision 23 holds a "
       "bus's load as MW and Mvar)"},
      {kComposite, 7, false,
       "RAW revision 23: 1 load out of service was not written (revision 23 holds a bus's load in service only)"},
      {kComposite, 33, false, "The names of 1 DC line were not written (the case file's version keeps none)"},
      {kComposite, 27, false,
       "The magnetizing admittance of 3 transformers was written as line shunts at their ends (the case file's "
       "version keeps none of its own)"},
      {kComposite, 25, false, "The own voltage limits of 2 buses were not written (the case file's version keeps none)"},
      {kComposite, 23, false,
       "The tap and regulation limits of 3 transformers without automatic control were not written (the case "
       "file's version keeps none)"},
      {kComposite, 15, false, "1 bus name was cut to 8 characters (the case file's version's width)"},
      {kComposite, 15, false,
       "2 switched shunts were merged into their buses' first (the case file's version keeps one a bus)"},
      {kComposite, 15, false, "The IDs other than 1 of 1 switched shunt were not written (the case file's version keeps none)"},
      {kComposite, 15, false,
       "The nominal MW out of service of 1 switched shunt were not written (the case file's version keeps none)"},
      {kMpCase300, 15, false,
       "The nominal MW of 17 closed switched shunts were written in their buses' shunt conductance (the case file's "
       "version keeps none of a shunt's own)"},
      {kComposite, 15, false, "The tap sensitivities of 1 transformer were not written (the case file's version keeps none)"},
      {kComposite, 13, false,
       "The long names other than the name and nominal kV of 1 bus were not written (the case file's version keeps "
       "none)"},
      {kComposite, 15, false, "1 owner name was cut to 8 characters (the case file's version's width)"},
      {kWecc240, 10, false, "41 generator IDs were written as one character (the case file's version's width)"},
      {kWecc240, 10, false, "1 area name was cut to 8 characters (the case file's version's width)"},
      {kWecc240, 10, false,
       "The regulated buses of 120 transformers without automatic control were not written (the case file's "
       "version keeps none)"},
      {kWecc240, 10, false, "The fuel types of 37 generators were not written (the case file's version keeps none)"},
      {kWecc240, 10, false, "The unit types of 37 generators were not written (the case file's version keeps none)"},
      {kKundur, 10, false,
       "The areas and zones other than their buses' of 1 load were not written (the case file's version keeps none)"},
      {kWecc240, 24, false, "RAW revision 29: 1 area name was cut to 8 characters (the revision's width)"},
      {kIeee14Andes, 10, false, "The owners other than 1 of 9 buses were not written (the case file's version keeps none)"},
      {kIeee14Andes, 10, false,
       "The owners other than their buses' of 7 loads were not written (the case file's version keeps none)"},
      {kBench, 13, false, "The limit sets other than the first of 1648 buses were not written (the case file's version keeps none)"},
      // A RAW file's change code 1 marks every bus it reads External.
      {kIeee14Gridcal, 0, false,
       "The external-system marks of 20 buses were not written (the case file keeps none; they read back as the "
       "study system)"},
      {kComposite, 44, false,
       "The names, master names and remote regulation buses of 1 FACTS device were not written (the case file's "
       "version keeps none)"},
      {kComposite, 31, false,
       "EPC: the ratings of the secondary and tertiary windings of 1 three-winding transformer were not written (the "
       "version holds the primary's only)"},
      {kComposite, 30, false, "EPC: 1 bus name was shortened to 8 characters (the version's width)"},
      {kComposite, KyFileTypeIPF, false,
       "IPF: 2 generators out of service were not written (the format holds a bus's units in service as their sums)"},
      {kComposite, KyFileTypeIPF, false, "IPF: 1 DC line was not written (the writer has no DC cards)"},
      {kComposite, KyFileTypeIPF, false, "IPF: 1 FACTS device was not written (the format has no FACTS devices)"},
      {kComposite, KyFileTypeIPF, false, "IPF: 1 bus name was cut to 8 characters (the format's width)"},
      {kComposite, KyFileTypeIPF, false,
       "IPF: the third rating of 1 branch with line shunts was written as its second (an equivalent branch card "
       "holds two)"},
      // Units of 10 000 MW and Mvar do not fit a bus card's columns: one line for all the cards.
      {{"ieee300cdf", "cases/cdf/ieee300cdf.txt", true, KyFileTypeIEEECommonFormat}, KyFileTypeIPF, false,
       "IPF: 69 bus cards held a value too large for its field, written as the largest value the field holds"},
      {kIeee57, KyFileTypeIPF, false,
       "IPF: 6 generators that do not follow AGC were written as following it (the format's reader makes every unit "
       "follow AGC)"},
      {kKundur, KyFileTypeIPF, false,
       "IPF: the Mvar of 4 generators holding a voltage were not written (a bus card holds such units' Mvar limits; "
       "the reader starts them at 0 Mvar)"},
      {kIeee300, KyFileTypeIPF, false,
       "IPF: the voltage bands of 49 LTC transformers were not written: the reader makes a band 0.005 pu either side "
       "of the regulated bus's scheduled voltage (a regulator card holds no band)"},
      // 37 to 9001 regulates between 0 and 15 pu: a BT card would hold 7.5 pu at bus 37.
      {kIeee300, KyFileTypeIPF, false,
       "IPF: 1 LTC transformer was written with a fixed tap: the voltage band spans the regulated bus's voltage "
       "limits with its middle outside them, and a BT card gives the middle as the bus's scheduled voltage (a "
       "regulator card holds no band)"},
      {kIeee300, KyFileTypeIPF, false,
       "IPF: the tap steps of 5 transformers were written as a number of taps, which gives back the step that "
       "divides the tap range evenly (a regulator card holds 2 to 99 taps or 101, not the step)"},
      {kComposite, 46, false,
       "EPC: the voltage bands of 3 switched shunts were written as half bands, which are read around the regulated "
       "bus's scheduled voltage (the format holds no band of its own)"},
      {kIeee14Andes, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: the case description's first line was written after a title line of its own (its second "
       "item, a number, would be read as the MVA base)"},
      {kIeee14Andes, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 4 transformers with tap control and no regulated bus are read back regulating the from "
       "bus (the format's reader makes a control bus of 0 the from bus)"},
      {kWecc240, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 1 area name is longer than 6 characters and read back as its first 6 (the reader of the "
       "format holds 6)"},
      {kIeee300, 48, false,
       "RAW revision 32: the line charging of 6 transformers was written in the magnetizing susceptance (transformer "
       "records hold no line charging)"},
      // The Common Format reader makes the slack bus's unit alone follow AGC and enforces no MW
      // limits.
      {kIeee57, 46, false,
       "EPC: 6 generators that do not follow AGC were written as following it (the format's reader makes every unit "
       "follow AGC)"},
      {kIeee57, 46, false,
       "EPC: the MW limits of 7 generators were written as enforced or not by the unit's MW (the format's reader "
       "enforces them when the MW lies within them or the unit is out of service)"},
      {kIeee57, 48, false,
       "RAW revision 32: 6 generators that do not follow AGC were written as following it (the format's reader makes "
       "every unit follow AGC)"},
      {kIeee57, 5, false,
       "RAW revision 25: the MW limits of 7 generators were written as enforced or not by the unit's MW (the format's "
       "reader enforces them when the MW lies within them or the unit is out of service)"},
      {kKundur, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: 3 generators were written without whether they follow AGC (the format's reader makes the "
       "unit of the slack bus alone follow it)"},
      {kComposite, 46, false,
       "EPC: the tap limits and control of the secondary and tertiary windings of 1 three-winding transformer were "
       "not written (the record holds the primary's only)"},
      {kIeee14Gridcal, 46, false,
       "EPC: 2 windings of three-winding transformers have a ratio of more than 4 decimals, read back rounded to 4 "
       "(the record's winding ratios are read to 4 decimals)"},
      {kIeee14Gridcal, 46, false,
       "EPC: the transformer ratios of 2 DC converters were written as the nearest quotient of their DC and AC kV "
       "(the record holds the ratio as that quotient of two singles)"},
      {kIeee14Gridcal, 46, false, "EPC: the names of 2 DC lines were not written (the format's DC records hold none)"},
      {kComposite, 46, false, "EPC: 1 FACTS device was not written (the format holds none)"},
      {kWecc240, 46, false,
       "EPC: the fuel type, unit type and wind control of 37 generators were not written (the record holds none of "
       "them: read back unknown)"},
      {kComposite, 30, false, "EPC: 1 FACTS device was not written (the format holds none)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: the voltage limits of 2 buses were not written (the bus record has none: they read back "
       "as the case's limit group gives them)"},
      {kComposite, KyFileTypeIEEECommonFormat, false,
       "IEEE Common Format: the MW limits, MVA base and fuel of 2 generators in service were not written (the bus "
       "record holds a bus's MW, Mvar and Mvar limits only)"},
      {kComposite, 46, false,
       "EPC: the voltage limits of 2 buses in columns other than the first (a RAW bus's emergency limits) were not "
       "written (the bus record holds one pair, read back in every column)"},
  };
}

// A switched shunt in service is written in its bus's shunt with its present MW as well as
// its Mvar (the Common Format has no switched shunts).
class CommonFormatShuntTest : public WriterRoundTripTest {};

TEST_P(CommonFormatShuntTest, IsTheBusShuntAtItsPresentValues) {
  std::unique_ptr<TPowerSystem> ps = Open(CasePath(kComposite), kComposite.Type);
  ASSERT_TRUE(ps);
  TBus* bus = ps->GetBusByNumber(4);
  ASSERT_TRUE(bus && !bus->SwitchedShunts().empty());
  TSwitchedSHunt* shunt = bus->SwitchedShunts().front();
  ASSERT_EQ(shunt->GetStatusByte(), 1);
  shunt->SetNominalMW(0.025F);
  const double g = bus->GetShuntG() + bus->GetSwitchedShuntNominalSums(false)[1];
  const double b = bus->GetTotalShuntB() - bus->GetFaultB();
  std::unique_ptr<TPowerSystem> read = Open(Save(*ps, KyFileTypeIEEECommonFormat, "shunt.cf"), KyFileTypeIEEECommonFormat);
  ASSERT_TRUE(read);
  const TBus* back = read->GetBusByNumber(4);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetShuntG(), static_cast<float>(AtColumn(g, 4)));
  EXPECT_EQ(back->GetShuntB(), static_cast<float>(AtColumn(b, 4)));
  EXPECT_NE(back->GetShuntG(), 0.0F);
}

INSTANTIATE_TEST_SUITE_P(Switched, CommonFormatShuntTest,
                         ::testing::Values(TRow{kComposite, KyFileTypeIEEECommonFormat, false, ""}),
                         [](const ::testing::TestParamInfo<TRow>& p) { return RowName(p.param); });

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

namespace ky {
namespace writer_round_trip_test {

// Every writer x every public case of RAW, IEEE Common Format and IPF, enumerated from the
// data folder as the tests find it. Left out: the cases above kPublicBusBound buses (their
// rows would take most of the suite's time and find what the smaller cases find) and the
// files that do not open whole (PublicCaseOpenTest names each of their refused records).
constexpr int kPublicBusBound = 2500;

const std::set<std::string>& PublicFilesNotOpening() {
  static const std::set<std::string> files = {"raw/noref/synthetic_v29.raw", "raw/noref/synthetic_v30.raw",
                                              "bpa/testdc3.net"};
  return files;
}

// The number of buses of a public case, counted from its text without reading it: the lines
// of a RAW file's bus section (after the system-wide records of revision 35), of a Common
// Format file's bus section, the bus cards of an IPF deck.
int PublicCaseBusCount(const fs::path& path, const std::string& folder) {
  std::ifstream in(path);
  std::string line;
  int buses = 0;
  if (folder == "raw") {
    int number = 0;
    while (std::getline(in, line)) {
      if (++number <= 3 || line.starts_with("@!")) continue;
      const std::string first = test::own::Trim(line.substr(0, line.find_first_of(",/")));
      if (first == "0" || first == "Q") {
        if (buses > 0) break;
        continue;
      }
      if (!first.empty() && std::isdigit(static_cast<unsigned char>(first.front()))) ++buses;
    }
  } else if (folder == "cdf") {
    bool inBuses = false;
    while (std::getline(in, line)) {
      if (line.starts_with("BUS DATA FOLLOWS")) inBuses = true;
      else if (inBuses && line.starts_with("-999")) break;
      else if (inBuses) ++buses;
    }
  } else {
    while (std::getline(in, line))
      if (line.starts_with("B")) ++buses;
  }
  return buses;
}

// What the public cases still lose through the writers, measured: each reason and the rows
// (case and writer type) that show it. A row not listed passes.
struct TPublicOpen {
  const char* Reason;
  const char* Rows;
};

const std::vector<TPublicOpen> kPublicOpen = {};

// What a public case still loses through a writer; empty when the row passes.
std::string OpenForPublic(const std::string& name, std::uint8_t type) {
  const std::string row = name + "_type" + std::to_string(type);
  for (const TPublicOpen& open : kPublicOpen) {
    std::istringstream rows(open.Rows);
    for (std::string listed; rows >> listed;)
      if (listed == row) return open.Reason;
  }
  return "";
}

std::vector<TRow> PublicRows() {
  // The rows keep their case's texts: the strings live as long as the test program.
  static std::vector<std::unique_ptr<std::string>> texts;
  auto keep = [](std::string text) {
    texts.push_back(std::make_unique<std::string>(std::move(text)));
    return texts.back()->c_str();
  };
  struct TFolder {
    const char* Name;
    std::set<std::string> Extensions;
    std::uint8_t Type;
  };
  const TFolder folders[] = {{"raw", {".raw"}, 2},
                             {"cdf", {".txt"}, KyFileTypeIEEECommonFormat},
                             {"bpa", {".pfc", ".net"}, KyFileTypeIPF}};
  std::vector<TCase> cases;
  for (const TFolder& folder : folders) {
    const fs::path root = fs::path(KY_SHARED_DATA_DIR) / "cases" / folder.Name;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && folder.Extensions.count(it->path().extension().string()))
        files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string below = fs::relative(file, root.parent_path()).generic_string();
      if (PublicFilesNotOpening().count(below) || PublicCaseBusCount(file, folder.Name) > kPublicBusBound) continue;
      std::string name = file.stem().string();
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      cases.push_back({keep(name), keep("cases/" + below), true, folder.Type});
    }
  }
  RegisterForeignCaseFormats();
  std::vector<TRow> rows;
  for (const std::uint8_t type : WritableCaseFileTypes()) {
    const std::optional<TFamily> family = FamilyOfType(type);
    if (!family) continue;
    for (const TCase& c : cases) rows.push_back({c, type, false, OpenForPublic(c.Name, type)});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(PublicCases, WriterRoundTripTest, ::testing::ValuesIn(PublicRows()),
                         [](const ::testing::TestParamInfo<TRow>& p) { return RowName(p.param); });

}  // namespace writer_round_trip_test
}  // namespace ky
