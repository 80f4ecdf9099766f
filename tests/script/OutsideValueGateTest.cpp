// Every reader of outside values refuses what its field cannot hold the same way: one table
// crosses the readers (case files opened by script, dynamics files imported into the case,
// the sequence data of the fault analysis, auxiliary DATA records, SetData values and option
// values) with the kinds of bad value. A row's statement fails, its message names the file,
// the line and the field with the value shown printably, and the case is as it was (its
// whole-case auxiliary text and its sequence data before and after). A reader whose format
// skips a refused record and reads the others (GE DYD, BPA SWI) leaves the case as the same
// file without that record leaves it. Beside it: the values of analyses no study can have,
// whole numbers in any form, the byte-order mark every reader reads past, and RAW records with
// more values than their revision.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/sensitivity/MWDistance.h"
#include "case/PowerSystem.h"
#include "case/tools/EquivalentSelection.h"
#include "formats/ems/EMSModelFixture.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "foundation/FileStringList.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "options/SolutionOptions.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace outside_value_gate_test {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Records of the 9-bus case with the values it holds, one section a file, for the DATA rows: the
// damaged record is the one that would change the case.
const std::string kGenRecord = "DATA (Gen, [BusNum, GenID, GenMW, GenMWMax], AUXCSV)\n{\n2, \"1\", 163, 300\n}\n";
const std::string kBusRecord = "DATA (Bus, [BusNum, ZoneNum, BusName], AUXCSV)\n{\n5, 1, \"BUS 5\"\n}\n";
const std::string kBranchRecord =
    "DATA (Branch, [BusNum, BusNum:1, LineCircuit, LineStatus, LineR, LineAMVA], AUXCSV)\n{\n"
    "4, 5, \"1\", \"Closed\", 0.017, 250\n}\n";
const std::string kGenStatusRecord = "DATA (Gen, [BusNum, GenID, GenStatus], AUXCSV)\n{\n2, \"1\", \"Closed\"\n}\n";
const std::string kBusVoltRecord = "DATA (Bus, [BusNum, BusNomVolt], AUXCSV)\n{\n5, 345\n}\n";
// A section the reader must use before the statement after it changes the case.
const std::string kGenThenScript = "DATA (Gen, [BusNum, GenID, GenMW], AUXCSV)\n{\n2, \"1\", 163\n}\n"
                                   "SCRIPT\n{\nSetData(Bus, [BusNum, ZoneNum], [5, 2]);\n}\n";

// The dynamic models of the 9-bus case as a GE DYD file, one record a line.
const std::string kDydCase9 =
    "GENROU 1 \"BUS 1\" 345 \"1\" : #9 mva=100 6.5 0.06 0.2 0.05 4.0 0 1.8 1.75 0.3 0.55 0.25 0.2 0.1 0.4\n"
    "GENROU 2 \"BUS 2\" 345 \"1\" : #9 mva=100 6.5 0.06 0.2 0.05 4.0 0 1.8 1.75 0.3 0.55 0.25 0.2 0.1 0.4\n"
    "GENCLS 3 \"BUS 3\" 345 \"1\" : #9 3 0 0 0 0 0\n"
    "EXDC2 1 \"BUS 1\" 345 \"1\" : #9 0 0.05 1 0.1 0.2 0.3 0.8 -0.8 1.0 0.5 0.04 1.0 0.1 0.3 3.0 4.0\n"
    "TGOV1 2 \"BUS 2\" 345 \"1\" : #9 mwcap=80 0.05 0.5 1.05 0.3 1.0 0 0\n"
    "IEEEST 1 \"BUS 1\" 345 \"1\" : #9 1 1 0 0 0 0 1 1 1 1 0.1 0.1 5 0.02 3 0.5 0.1 -0.1 0 0\n"
    "BLWSCC 5 \"BUS 5\" 345 \"1\" : #9 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1\n"
    "VMETA 0 \"x\" 0 \"1\" : #9 1 1\n";

// A card with the texts at their 1-based columns.
std::string Card(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string card;
  for (const auto& [column, text] : fields) {
    const std::size_t at = static_cast<std::size_t>(column - 1);
    if (card.size() < at + text.size()) card.resize(at + text.size(), ' ');
    card.replace(at, text.size(), text);
  }
  return card + "\n";
}

// A BPA stability deck of the 9-bus case: a classical machine, a fault, zero-sequence data,
// the control card and a stored bus voltage.
std::string SwiCase9() {
  return Card({{1, "MC"}, {4, "BUS 1    3451"}, {17, "  3000"}, {29, " 100"}, {33, "0020"}, {37, "02500"}}) +
         Card({{1, "LS"}, {5, "BUS 4    345"}, {19, "BUS 5    345"}, {32, "1"}, {37, "1"}, {40, "   5.0"}}) +
         Card({{1, "LO"}, {5, "BUS 4    345"}, {19, "BUS 5    345"}, {33, "1"}, {36, "  0.05"}, {43, "  0.20"}}) +
         Card({{1, "FF"}, {13, "  600"}}) + Card({{1, "90"}}) +
         Card({{1, "B "}, {4, "BUS 5    345"}, {18, "1"}});
}

class OutsideValueGateTest;

// One reader: the file it reads, made from a fixture, and the statement that reads it.
struct TReader {
  const char* Name;
  // The name of the damaged file in the row's folder.
  const char* File;
  // The good text.
  std::function<std::string()> Text;
  // The statement that reads the file at the path given.
  std::function<std::string(const std::string&)> Statement;
  // A reader no script word reaches reads the file at the path by its own call instead.
  std::function<bool(OutsideValueGateTest&, const std::string&)> Read = nullptr;
  // The good text written by the program from the open case (in place of Text).
  std::function<std::string(OutsideValueGateTest&)> Written = nullptr;
  // The format skips a refused record and reads the others.
  bool SkipsRecord = false;
};

bool ReadSequenceData(OutsideValueGateTest& test, const std::string& path);
std::string WrittenSequenceData(OutsideValueGateTest& test);
std::string WrittenEPC(OutsideValueGateTest& test);
bool ReadLineLengths(OutsideValueGateTest& test, const std::string& path);
bool ReadBusList(OutsideValueGateTest& test, const std::string& path);
std::string LoadAux(const std::string& f) { return "LoadAux(\"" + f + "\")"; }

const std::vector<TReader>& Readers() {
  static const std::vector<TReader> readers = {
      {"RAW", "bad.raw", [] { return FileText(KY_TEST_DATA_DIR "/formats/raw/mp_case9_v33.raw"); },
       [](const std::string& f) { return "OpenCase(\"" + f + "\", PTI)"; }},
      {"CF", "bad.cf", [] { return FileText(KY_TEST_DATA_DIR "/formats/cdf/ieee14cdf.txt"); },
       [](const std::string& f) { return "OpenCase(\"" + f + "\", CF)"; }},
      {"DYR", "bad.dyr", [] { return FileText(KY_TEST_DATA_DIR "/formats/dyr/wscc9.dyr"); },
       [](const std::string& f) { return "TSImportDynamicData(\"" + f + "\", PTI)"; }},
      {"DYD", "bad.dyd", [] { return kDydCase9; },
       [](const std::string& f) { return "TSImportDynamicData(\"" + f + "\", GE)"; }, nullptr, nullptr, true},
      {"SWI", "bad.swi", [] { return SwiCase9(); },
       [](const std::string& f) { return "TSImportDynamicData(\"" + f + "\", BPA)"; }, nullptr, nullptr, true},
      {"EPC", "bad.epc", nullptr, [](const std::string& f) { return "OpenCase(\"" + f + "\", GE)"; }, nullptr,
       WrittenEPC},
      {"IPF", "bad.net", [] { return FileText(KY_TEST_DATA_DIR "/formats/bpa/new_system2.net"); },
       [](const std::string& f) { return "OpenCase(\"" + f + "\", IPF)"; }},
      {"EMS", "bad.csv",
       [] {
         // The model without its transformer from a node to itself (which the read leaves out).
         std::vector<std::string> lines = test::EMSModelLines();
         std::erase(lines, "TR,3,3,3,5");
         return test::EMSModelText(lines);
       },
       [](const std::string& f) { return "OpenCase(\"" + f + "\", AREVAHDB)"; }},
      {"SEQ", "bad.seq", nullptr, nullptr, ReadSequenceData, WrittenSequenceData},
      {"DATA", "bad.aux", [] { return kGenRecord; }, [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"DATA Bus", "bad.aux", [] { return kBusRecord; }, [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"DATA Branch", "bad.aux", [] { return kBranchRecord; },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"SetData Bus", "set.aux",
       [] { return std::string("SCRIPT\n{\nSetData(Bus, [BusNum, ZoneNum], [5, 1]);\n}\n"); },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"SetData Branch", "set.aux",
       [] {
         return std::string(
             "SCRIPT\n{\nSetData(Branch, [BusNum, BusNum:1, LineCircuit, LineStatus], [4, 5, \"1\", \"Closed\"]);\n}\n");
       },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"SetData", "set.aux", [] { return std::string("SCRIPT\n{\nSetData(Gen, [BusNum, GenID, GenMW], [2, \"1\", 150]);\n}\n"); },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"Options", "options.aux",
       [] { return std::string("SCRIPT\n{\nSetData(Ctg_Options, [Thread, AllowAmpLimits], [1, \"YES\"]);\n}\n"); },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"DATA Gen status", "bad.aux", [] { return kGenStatusRecord; }, LoadAux},
      {"DATA Bus kV", "bad.aux", [] { return kBusVoltRecord; }, LoadAux},
      {"DATA then SCRIPT", "bad.aux", [] { return kGenThenScript; }, LoadAux},
      {"SetData status", "set.aux",
       [] { return std::string("SCRIPT\n{\nSetData(Gen, [BusNum, GenID, GenStatus], [2, \"1\", \"Closed\"]);\n}\n"); },
       LoadAux},
      {"SetData rating", "set.aux",
       [] {
         return std::string("SCRIPT\n{\nSetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [4, 5, \"1\", 250]);\n}\n");
       },
       LoadAux},
      {"TS Options", "options.aux",
       [] {
         return std::string(
             "SCRIPT\n{\nSetData(Transient_Options, [TimeStep, TSOSaveResultsTimeStepsPerSave], [0.01, 1]);\n}\n");
       },
       LoadAux},
      {"PV Options", "options.aux",
       [] { return std::string("SCRIPT\n{\nSetData(PVCurve_Options, [PVCMinStep], [10]);\n}\n"); }, LoadAux},
      // Text files of their own, read by their own calls.
      {"Line lengths", "lengths.txt", [] { return std::string("4 5 1 12.5\n7 8 1 30\n"); }, nullptr, ReadLineLengths},
      {"Bus list", "buses.txt", [] { return std::string("5\n6\n"); }, nullptr, ReadBusList},
  };
  return readers;
}

struct TRow {
  const char* Reader;
  const char* Kind;
  // A text only the damaged line holds, the text inside it replaced, and its replacement.
  const char* Needle;
  const char* Old;
  std::string New;
  // What the message names as the field.
  const char* Field;
};

const std::string kNul("1\0" "5", 3);
const std::string kControl("1\x01" "5", 3);

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      // RAW: branch 4 - 5 (R, X, B), load 5 (PL), bus 5 (AREA, ZONE, IDE).
      {"RAW", "nan", "     4,      5, 1,", "0.092", "nan", "(X)"},
      {"RAW", "inf", "     4,      5, 1,", "0.017", "inf", "(R)"},
      {"RAW", "-inf", "     4,      5, 1,", "0.092", "-inf", "(X)"},
      {"RAW", "1e39", "     4,      5, 1,", "0.092", "1e39", "(X)"},
      {"RAW", "1e16", "     5,  1, 1,", "90", "1e16", "field 6"},
      {"RAW", "fraction", "     5, 'BUS 5", "345, 1,    1,", "345, 1,    1.5,", "(AREA)"},
      {"RAW", "negative", "     5, 'BUS 5", "345, 1,    1,    1,", "345, 1,    1,   -3,", "(ZONE)"},
      {"RAW", "word", "     5, 'BUS 5", "345, 1,", "345, PQ,", "(IDE)"},
      {"RAW", "NUL", "     4,      5, 1,", "0.092", kNul, "(X)"},
      {"RAW", "control", "     4,      5, 1,", "0.092", kControl, "(X)"},
      // CF: bus 2's load MW (columns 41-49) and its area (18-20); the bus section's count.
      {"CF", "nan", "   2 Bus 2", "    21.7 ", "      nan", "load MW"},
      {"CF", "inf", "   2 Bus 2", "    21.7 ", "      inf", "load MW"},
      {"CF", "-inf", "   2 Bus 2", "    21.7 ", "     -inf", "load MW"},
      {"CF", "1e39", "   2 Bus 2", "    21.7 ", "     1e39", "load MW"},
      {"CF", "1e16", "   2 Bus 2", "    21.7 ", "     1e16", "load MW"},
      {"CF", "fraction", "   2 Bus 2", " 1  1  2 1.045", ".5  1  2 1.045", "area"},
      {"CF", "negative", "   2 Bus 2", " 1  1  2 1.045", "-1  1  2 1.045", "area"},
      {"CF", "word", "   2 Bus 2", " 1  1  2 1.045", "PQ  1  2 1.045", "area"},
      {"CF", "NUL", "   2 Bus 2", "    21.7 ", "   " + kNul + "   ", "load MW"},
      {"CF", "control", "   2 Bus 2", "    21.7 ", "   " + kControl + "   ", "load MW"},
      // DYR: the GENROU of bus 2 (its T'do, a machine of its own token order, named by position)
      // and its exciter (its KA, named).
      {"DYR", "nan", "  2 'GENROU' 1  6.000000", "6.000000", "nan", "field 4"},
      {"DYR", "inf", "  2 'GENROU' 1  6.000000", "6.000000", "inf", "field 4"},
      {"DYR", "-inf", "  2 'GENROU' 1  6.000000", "6.000000", "-inf", "field 4"},
      {"DYR", "1e39", "  2 'GENROU' 1  6.000000", "6.000000", "1e39", "field 4"},
      {"DYR", "1e16", "  2 'GENROU' 1  6.000000", "6.000000", "1e16", "field 4"},
      {"DYR", "word", "  2 'GENROU' 1  6.000000", "6.000000", "six", "field 4"},
      {"DYR", "NUL", "  2 'GENROU' 1  6.000000", "6.000000", kNul, "field 4"},
      {"DYR", "control", "  2 'GENROU' 1  6.000000", "6.000000", kControl, "field 4"},
      {"DYR", "1e39 in the exciter", "  2 'IEEET1' 1", "  20  ", "  1e39  ", "field 5 (Ka)"},
      // GE DYD: the T'do of the second unit, its bus number and MVA base, the fewest parameters.
      {"DYD", "nan", "GENROU 2", "6.5", "nan", "field 9"},
      {"DYD", "inf", "GENROU 2", "6.5", "inf", "field 9"},
      {"DYD", "-inf", "GENROU 2", "6.5", "-inf", "field 9"},
      {"DYD", "1e39", "GENROU 2", "6.5", "1e39", "field 9"},
      {"DYD", "1e16", "GENROU 2", "6.5", "1e16", "field 9"},
      {"DYD", "fraction", "GENROU 2", "GENROU 2 ", "GENROU 2.5 ", "field 2 (bus number)"},
      {"DYD", "negative", "GENROU 2", "GENROU 2 ", "GENROU -2 ", "field 2 (bus number)"},
      {"DYD", "word", "GENROU 2", "mva=100", "mva=big", "field 8 (mva)"},
      {"DYD", "short", "GENCLS 3", "3 0 0 0 0 0", "3 0 0 0 0", "not enough parameters"},
      {"DYD", "NUL", "GENROU 2", "6.5", kNul, "field 9"},
      {"DYD", "control", "GENROU 2", "6.5", kControl, "field 9"},
      // BPA SWI: the LO card's X0 (columns 43-49), the LS card's time (40-45), the MC card's
      // MVA base (29-32) and inertia (17-22).
      {"SWI", "nan", "LO  BUS 4", "  0.20", "   nan", "columns 43-49"},
      {"SWI", "inf", "LS  BUS 4", "   5.0", "   inf", "columns 40-45"},
      {"SWI", "-inf", "MC BUS 1", " 100", "-inf", "columns 29-32"},
      {"SWI", "1e39", "LO  BUS 4", "  0.20", "  1e39", "columns 43-49"},
      {"SWI", "1e16", "MC BUS 1", "  3000", "  1e16", "columns 17-22"},
      {"SWI", "word", "LS  BUS 4", "   5.0", "  five", "columns 40-45"},
      {"SWI", "NUL", "LO  BUS 4", "  0.20", "   " + kNul, "columns 43-49"},
      {"SWI", "control", "LO  BUS 4", "  0.20", "   " + kControl, "columns 43-49"},
      // EPC: the load of bus 5 (its MW, field 8, area and zone, fields 14 and 15).
      {"EPC", "nan", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", "nan", "field 8"},
      {"EPC", "inf", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", "inf", "field 8"},
      {"EPC", "-inf", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", "-inf", "field 8"},
      {"EPC", "1e39", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", "1e39", "field 8"},
      {"EPC", "1e16", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", "1e16", "field 8"},
      {"EPC", "fraction", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "   1    1   400101", "   1.5  1   400101", "field 14"},
      {"EPC", "negative", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "   1    1   400101", "   1   -3   400101", "field 15"},
      {"EPC", "word", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", "ninety", "field 8"},
      {"EPC", "NUL", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", kNul, "field 8"},
      {"EPC", "control", "       5 \"BUS 5       \" 345.00 \"1 \" \"        \"  :", "90.000", kControl, "field 8"},
      // IPF: the load MW of bus NEW00003 (columns 21-25) and its base kV (15-18).
      {"IPF", "nan", "B     NEW00003", "10.00", "  nan", "columns 21-25"},
      {"IPF", "inf", "B     NEW00003", "10.00", "  inf", "columns 21-25"},
      {"IPF", "-inf", "B     NEW00003", "10.00", " -inf", "columns 21-25"},
      {"IPF", "1e39", "B     NEW00003", "10.00", " 1e39", "columns 21-25"},
      {"IPF", "1e16", "B     NEW00003", "10.00", " 1e16", "columns 21-25"},
      {"IPF", "word", "B     NEW00003", "10.00", "  ten", "columns 21-25"},
      {"IPF", "NUL", "B     NEW00003", "10.00", "  " + kNul, "columns 21-25"},
      {"IPF", "control", "B     NEW00003", "10.00", "  " + kControl, "columns 21-25"},
      // EMS: a load's MW (column 5), a node's number (column 1), a record a column long.
      {"EMS", "nan", "LD,1,'L1'", ",40,", ",nan,", "column 5"},
      {"EMS", "inf", "LD,1,'L1'", ",40,", ",inf,", "column 5"},
      {"EMS", "-inf", "LD,1,'L1'", ",40,", ",-inf,", "column 5"},
      {"EMS", "1e39", "LD,1,'L1'", ",40,", ",1e39,", "column 5"},
      {"EMS", "1e16", "LD,1,'L1'", ",40,", ",1e16,", "column 5"},
      {"EMS", "fraction", "ND,3,'N3'", "ND,3,", "ND,3.5,", "column 1"},
      {"EMS", "word", "LD,1,'L1'", ",40,", ",forty,", "column 5"},
      {"EMS", "NUL", "LD,1,'L1'", ",40,", "," + kNul + ",", "column 5"},
      {"EMS", "control", "LD,1,'L1'", ",40,", "," + kControl + ",", "column 5"},
      // Sequence data: the zero-sequence X of branch 4 - 5 (field 5), its first bus (field 1).
      {"SEQ", "nan", "     4,     5,'1 '", "0.23000", "nan", "field 5"},
      {"SEQ", "inf", "     4,     5,'1 '", "0.23000", "inf", "field 5"},
      {"SEQ", "-inf", "     4,     5,'1 '", "0.23000", "-inf", "field 5"},
      {"SEQ", "1e39", "     4,     5,'1 '", "0.23000", "1e39", "field 5"},
      {"SEQ", "1e16", "     4,     5,'1 '", "0.23000", "1e16", "field 5"},
      {"SEQ", "fraction", "     4,     5,'1 '", "     4,", "   4.5,", "field 1"},
      {"SEQ", "word", "     4,     5,'1 '", "0.23000", "X", "field 5"},
      {"SEQ", "short", "     4,     5,'1 '", ",    0.04250,    0.23000", "", "fields"},
      {"SEQ", "NUL", "     4,     5,'1 '", "0.23000", kNul, "field 5"},
      {"SEQ", "control", "     4,     5,'1 '", "0.23000", kControl, "field 5"},
      // DATA records: a generator's MW, a bus's zone, a branch's status.
      {"DATA", "nan", "2, \"1\", 163, 300", "163", "nan", "GenMW"},
      {"DATA", "inf", "2, \"1\", 163, 300", "163", "inf", "GenMW"},
      {"DATA", "-inf", "2, \"1\", 163, 300", "163", "-inf", "GenMW"},
      {"DATA", "1e39", "2, \"1\", 163, 300", "163", "1e39", "GenMW"},
      {"DATA", "1e16", "2, \"1\", 163, 300", "163", "1e16", "GenMW"},
      {"DATA Bus", "fraction", "5, 1, \"BUS 5\"", "5, 1,", "5, 7.9,", "ZoneNum"},
      {"DATA Bus", "word", "5, 1, \"BUS 5\"", "5, 1,", "5, north,", "ZoneNum"},
      // Values the object refuses: a zone number below 0, a status that is none; the record's
      // other values (the branch's R) are not kept either.
      {"DATA Bus", "negative", "5, 1, \"BUS 5\"", "5, 1,", "5, -3,", "ZoneNum"},
      {"DATA Branch", "word", "4, 5, \"1\"", "\"Closed\", 0.017", "\"Ajar\", 0.05", "LineStatus"},
      {"SetData Branch", "word", "SetData(Branch", "\"Closed\"", "\"Ajar\"", "LineStatus"},
      {"SetData Bus", "negative", "SetData(Bus", "[5, 1]", "[5, -3]", "ZoneNum"},
      {"SetData Bus", "fraction", "SetData(Bus", "[5, 1]", "[5, 7.9]", "ZoneNum"},
      {"DATA", "short", "2, \"1\", 163, 300", "163, 300", "163", "header names 4 fields"},
      {"DATA", "long", "2, \"1\", 163, 300", "163, 300", "163, 300, 77", "header names 4 fields"},
      {"DATA", "NUL", "2, \"1\", 163, 300", "163", kNul, "GenMW"},
      {"DATA Bus", "control", "5, 1, \"BUS 5\"", "BUS 5", "BUS\x01" "5", "BusName"},
      // SetData values.
      {"SetData", "nan", "SetData(Gen", "150", "nan", "GenMW"},
      {"SetData", "1e39", "SetData(Gen", "150", "1e39", "GenMW"},
      {"SetData", "1e16", "SetData(Gen", "150", "1e16", "GenMW"},
      {"SetData", "NUL", "SetData(Gen", "150", kNul, "GenMW"},
      {"SetData", "short", "SetData(Gen", ", 150]", "]", "needs one value for each field"},
      {"SetData", "long", "SetData(Gen", ", 150]", ", 150, 7]", "needs one value for each field"},
      {"SetData", "keys and filter", "SetData(Gen", "150])", "150], \"SELECTED\")", "either the key values"},
      // Option values: a thread count beyond the option's, a fraction, a negative, a word.
      {"Options", "range", "SetData(Ctg_Options", "[1,", "[8,", "Thread: \"8\" is refused: Thread must be 1 or 2"},
      {"Options", "fraction", "SetData(Ctg_Options", "[1,", "[1.5,", "Thread"},
      {"Options", "negative", "SetData(Ctg_Options", "[1,", "[-1,", "Thread"},
      {"Options", "nan", "SetData(Ctg_Options", "[1,", "[nan,", "Thread"},
      {"Options", "word", "SetData(Ctg_Options", "[1,", "[two,", "Thread"},
      // A refusal says why, with the bound or the words the field takes.
      {"SetData Bus", "zero", "SetData(Bus", "[5, 1]", "[5, 0]",
       "ZoneNum: \"0\" is refused: the number of a zone is a whole number from 1 to 2147483647"},
      {"TS Options", "below the precision", "SetData(Transient_Options", "[0.01,", "[0.0000001,",
       "TimeStep: \"0.0000001\" is refused: the smallest time step is 0.000001 s"},
      {"TS Options", "range", "SetData(Transient_Options", ", 1]", ", 1000000000]",
       "TSOSaveResultsTimeStepsPerSave: \"1000000000\" is refused: the field holds whole numbers from 0 to 65535"},
      {"PV Options", "range", "SetData(PVCurve_Options", "[10]", "[0]",
       "PVCMinStep: \"0\" is refused: Minimum Step Size must be 0.1 MW or greater"},
      // Values the gate let through: a status that is none, a negative rating, a negative
      // base voltage (only a 0 passes over).
      {"DATA Gen status", "word", "2, \"1\"", "\"Closed\"", "\"Maybe\"",
       "GenStatus: \"Maybe\" is refused: a status is \"Open\" or \"Closed\""},
      {"SetData status", "word", "SetData(Gen", "\"Closed\"", "\"Maybe\"", "GenStatus: \"Maybe\" is refused: a status"},
      {"DATA Branch", "negative rating", "4, 5, \"1\"", ", 250", ", -5",
       "LineAMVA: \"-5\" is refused: a rating holds no negative number"},
      {"SetData rating", "negative", "SetData(Branch", ", 250]", ", -5]",
       "LineAMVA: \"-5\" is refused: a rating holds no negative number"},
      {"DATA Bus kV", "negative", "5, 345", "345", "-138", "BusNomVolt: \"-138\" is refused"},
      // A part of a key names no object: never every object the filter passes.
      {"SetData", "part of a key", "SetData(Gen", "[BusNum, GenID, GenMW], [2, \"1\", 150])",
       "[BusNum, GenMW], [2, 150], \"\")", "the field list holds BusNum but not GenID"},
      {"SetData", "the other part of a key", "SetData(Gen", "[BusNum, GenID, GenMW], [2, \"1\", 150])",
       "[GenID, GenMW], [\"1\", 150], \"\")", "the field list holds GenID but not BusNum"},
      // A section the reader cannot use stops the file: the statement after it does not run.
      {"DATA then SCRIPT", "unknown type", "DATA (Gen", "(Gen,", "(Genn,", "Unknown object type \"Genn\""},
      {"DATA then SCRIPT", "unknown field", "DATA (Gen", "GenMW]", "GenMWW]", "Variable name 'GenMWW'"},
      {"DATA then SCRIPT", "part of a key", "DATA (Gen", "GenID, GenMW], AUXCSV)\n{\n2, \"1\",",
       "GenMW], AUXCSV)\n{\n2,", "the field list holds BusNum but not GenID"},
      // A Common Format section of more records than its header announces.
      {"CF", "count", "BUS DATA FOLLOWS", "14 ITEMS", "13 ITEMS",
       "the section header announces 13 items, and the section holds 14 records; the file is not read"},
  };
  return rows;
}

class OutsideValueGateTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { test::RegisterScriptServices(); }
  void SetUp() override {
    folder_ = test::UniqueTempPath("outside-values");
    fs::create_directories(folder_);
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    SetKyLogSink(previousLog_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  TPowerSystem& Case() { return *dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }
  // The case's sequence data as the fault analysis writes them.
  std::string SequenceText() {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(WritePTISequenceData(out, Case(), true, 30, error)) << error;
    return out.str();
  }
  // What a row compares: the case as its whole-case auxiliary text, and its sequence data.
  std::string State(const std::string& name) { return CaseText(name) + "\n" + SequenceText(); }
  // The good text of the reader.
  std::string GoodText(const TReader& reader) { return reader.Written ? reader.Written(*this) : reader.Text(); }
  // Reads the file of the reader at the path.
  bool ReadFile(const TReader& reader, const std::string& path) {
    error_.clear();
    return reader.Read ? reader.Read(*this, path) : Run(reader.Statement(path));
  }
  bool Run(const std::string& statement) {
    error_.clear();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    return RunScriptText(model, &log_, statement + ";\n", error_);
  }
  // The open case as its whole-case auxiliary text.
  std::string CaseText(const std::string& name) {
    const std::string file = Path(name);
    EXPECT_TRUE(Run("SaveCase(\"" + file + "\", AUX)")) << error_;
    return FileText(file);
  }
  // The 9-bus case open in Edit mode with the dynamics of its generators.
  void OpenBaseCase() {
    fs::copy_file(KY_TEST_DATA_DIR "/formats/raw/mp_case9_v33.raw", Path("base.raw"),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(KY_TEST_DATA_DIR "/formats/dyr/wscc9.dyr", Path("base.dyr"), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Run("OpenCase(\"" + Path("base.raw") + "\", PTI)")) << error_;
    ASSERT_TRUE(Run("TSImportDynamicData(\"" + Path("base.dyr") + "\", PTI)")) << error_;
  }

  fs::path folder_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::string error_;
};

// The case's state is as it was; otherwise the first difference is shown.
void ExpectSameCase(const std::string& before, const std::string& after) {
  if (after == before) return;
  std::size_t d = 0;
  while (d < after.size() && d < before.size() && after[d] == before[d]) ++d;
  const std::size_t from = d > 300 ? d - 300 : 0;
  ADD_FAILURE() << "the case changed at " << d << ": before ..." << before.substr(from, 400) << "\nafter ..."
                << after.substr(from, 400);
}

// The message names the file and the line: "bad.aux, line 3: ...", or for a section's
// header "bad.aux: ... (line 1)".
bool NamesFileAndLine(const std::string& said, const std::string& file, int line) {
  if (said.find(file + ", line " + std::to_string(line)) != std::string::npos) return true;
  return said.find(file + ": ") != std::string::npos && said.find("(line " + std::to_string(line) + ")") != std::string::npos;
}

const TReader& ReaderOf(const std::string& name) {
  const auto& readers = Readers();
  return *std::find_if(readers.begin(), readers.end(), [&](const TReader& r) { return name == r.Name; });
}

// Each reader reads its good file: the damage is what a row's refusal is about.
TEST_F(OutsideValueGateTest, EveryReaderTakesItsGoodFile) {
  for (const TReader& reader : Readers()) {
    SCOPED_TRACE(reader.Name);
    OpenBaseCase();
    std::ofstream(Path(reader.File), std::ios::binary) << GoodText(reader);
    EXPECT_TRUE(ReadFile(reader, Path(reader.File))) << error_;
  }
}

TEST_F(OutsideValueGateTest, EveryReaderRefusesEveryKindOfBadValueAndKeepsTheCase) {
  for (const TRow& row : Rows()) {
    const TReader& reader = ReaderOf(row.Reader);
    SCOPED_TRACE(std::string(row.Reader) + " / " + row.Kind);
    OpenBaseCase();
    std::string text = GoodText(reader);
    std::string before = State("before.aux");
    const std::size_t at = text.find(row.Needle);
    ASSERT_NE(at, std::string::npos) << row.Needle;
    const std::size_t inside = text.find(row.Old, at);
    ASSERT_NE(inside, std::string::npos) << row.Old;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    if (reader.SkipsRecord) {
      // The case as the file without the damaged record leaves it.
      const std::size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
      std::string without = text;
      without.erase(begin, text.find('\n', at) + 1 - begin);
      std::ofstream(Path(reader.File), std::ios::binary) << without;
      ASSERT_TRUE(ReadFile(reader, Path(reader.File))) << error_;
      before = State("before.aux");
      OpenBaseCase();
    }
    text.replace(inside, std::string_view(row.Old).size(), row.New);
    std::ofstream(Path(reader.File), std::ios::binary) << text;
    log_.Clear();
    EXPECT_FALSE(ReadFile(reader, Path(reader.File)));
    std::string said = error_;
    for (const std::string& l : log_.lines) said += "\n" + l;
    if (said.size() > 3000) said = said.substr(0, 1500) + "\n...\n" + said.substr(said.size() - 1500);
    EXPECT_TRUE(NamesFileAndLine(said, reader.File, line)) << said;
    EXPECT_NE(said.find(row.Field), std::string::npos) << said;
    // The value is shown printably: no control character reaches the message.
    EXPECT_EQ(said.find('\0'), std::string::npos);
    EXPECT_EQ(said.find('\x01'), std::string::npos);
    ExpectSameCase(before, State("after.aux"));
  }
}

// A whole number beyond 32 bits is out of range in a RAW bus field as in a DATA record, and a
// statement that does not parse is named with its file.
TEST_F(OutsideValueGateTest, MessagesSayOutOfRangeAlikeAndNameTheFile) {
  OpenBaseCase();
  std::string raw = FileText(KY_TEST_DATA_DIR "/formats/raw/mp_case9_v33.raw");
  raw.replace(raw.find("     4,      5, 1,"), 6, "3000000000");
  std::ofstream(Path("big.raw"), std::ios::binary) << raw;
  EXPECT_FALSE(Run("OpenCase(\"" + Path("big.raw") + "\", PTI)"));
  EXPECT_NE(error_.find("big.raw, line 24: branch record, field 1 (bus): \"3000000000\" is out of range"),
            std::string::npos)
      << error_;
  std::ofstream(Path("big.aux"), std::ios::binary) << "DATA (Bus, [BusNum, ZoneNum])\n{\n5, 3000000000\n}\n";
  EXPECT_FALSE(Run("LoadAux(\"" + Path("big.aux") + "\")"));
  EXPECT_NE(error_.find("big.aux, line 3: Bus record, ZoneNum: \"3000000000\" is out of range"), std::string::npos)
      << error_;
  std::ofstream(Path("semicolon.aux"), std::ios::binary) << "SCRIPT\n{\nLogAdd(\"a\")\nLogAdd(\"b\");\n}\n";
  EXPECT_FALSE(Run("LoadAux(\"" + Path("semicolon.aux") + "\")"));
  EXPECT_NE(error_.find(Path("semicolon.aux") + ": "), std::string::npos) << error_;
  EXPECT_NE(error_.find("\";\" is missing"), std::string::npos) << error_;
  // A fault of the file itself (a field name with a NUL in a DATA header) names the file, the
  // line and the name shown printably.
  std::ofstream(Path("header.aux"), std::ios::binary)
      << "DATA (Gen, [BusNum, GenID, Gen" + std::string(1, '\0') + "MW])\n{\n2, \"1\", 150\n}\n";
  EXPECT_FALSE(Run("LoadAux(\"" + Path("header.aux") + "\")"));
  EXPECT_NE(error_.find(Path("header.aux") + ": Variable name 'Gen\\x00MW' is not defined for Gen objects (line 1)"),
            std::string::npos)
      << error_;
  // A line past the longest statement is said as such with its file and line, also when the
  // cut leaves a quote open, and nothing of it runs.
  const std::string longText(9u << 20, 'a');
  for (const std::string& line : {"LogAdd(\"" + longText + "\");", "LogAdd(" + longText + ");"}) {
    std::ofstream(Path("long.aux"), std::ios::binary) << "SCRIPT\n{\n" << line << "\nLogAdd(\"AFTER\");\n}\n";
    log_.Clear();
    EXPECT_FALSE(Run("LoadAux(\"" + Path("long.aux") + "\")"));
    EXPECT_NE(error_.find(Path("long.aux") + ", line 3: a line or statement is longer than 8388608 characters"),
              std::string::npos)
        << error_.substr(0, 300);
    EXPECT_FALSE(log_.Has("AFTER"));
  }
}

// A section of an IEEE Common Format file whose records are not the count its header gives is
// said, naming the file, the line and both counts; the records read to the section's end
// mark are kept (published files count a record they put after the mark).
TEST_F(OutsideValueGateTest, ACommonFormatSectionOfAnotherCountIsSaid) {
  OpenBaseCase();
  std::string text = FileText(KY_TEST_DATA_DIR "/formats/cdf/ieee14cdf.txt");
  text.replace(text.find("14 ITEMS"), 8, "15 ITEMS");
  std::ofstream(Path("counted.cf"), std::ios::binary) << text;
  log_.Clear();
  EXPECT_TRUE(Run("OpenCase(\"" + Path("counted.cf") + "\", CF)")) << error_;
  EXPECT_TRUE(log_.Has("counted.cf, line 2: the section header announces 15 items, and the section holds 14 records"));
}

// An EMS line of fewer columns than its kind has, or with text past them, is read as the format
// reads it (the missing columns blank, the extra ones ignored) and said in one counted line
// each, naming the file and the first such line.
TEST_F(OutsideValueGateTest, AnEMSLineOfAnotherColumnCountIsSaidOnce) {
  OpenBaseCase();
  std::vector<std::string> lines = test::EMSModelLines();
  std::erase(lines, "TR,3,3,3,5");
  const auto at = [&](const std::string& line) {
    return 1 + static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin());
  };
  const int shortLine = at("LNLIM,2,200,220,240,1");
  lines[static_cast<std::size_t>(shortLine - 1)] = "LNLIM,2,200,220,240";
  lines[static_cast<std::size_t>(at("LNLIM,1,100,120,140,0") - 1)] = "LNLIM,1,100,120,140";
  const int longLine = at("CBTYP,2,'Disc'");
  lines[static_cast<std::size_t>(longLine - 1)] = "CBTYP,2,'Disc',7,";
  std::ofstream(Path("columns.csv"), std::ios::binary) << test::EMSModelText(lines);
  log_.Clear();
  EXPECT_TRUE(Run("OpenCase(\"" + Path("columns.csv") + "\", AREVAHDB)")) << error_;
  const std::string file = Path("columns.csv");
  EXPECT_TRUE(log_.Has("Warning: 2 records of " + file + " hold fewer columns than its kind has; the missing ones "
                       "are taken as blank (first: line " + std::to_string(at("LNLIM,1,100,120,140")) +
                       ", LNLIM record, 4 columns of 5)."));
  EXPECT_TRUE(log_.Has("Warning: 1 record of " + file + " holds text past its kind's columns; it is ignored (first: "
                       "line " + std::to_string(longLine) + ", CBTYP record, 4 columns of 2)."));
}

// A refused record stops the file where its section ends: the statements after it do not run
// on a case that lacks the record, and the file's other records are not read.
TEST_F(OutsideValueGateTest, ARefusedDataRecordStopsTheFile) {
  OpenBaseCase();
  const std::string before = CaseText("before.aux");
  const std::string written = Path("g.aux");
  std::ofstream(Path("run.aux"), std::ios::binary)
      << "DATA (Gen, [BusNum, GenID, GenMWMax])\n{\n2 \"1\" 2000\n}\n"
      << "DATA (Gen, [BusNum, GenID, GenMWMax])\n{\n3, \"1\", 999\n}\n"
      << "SCRIPT\n{\nLogAdd(\"AFTER\");\nSaveData(\"" << written << "\", AUXCSV, Gen, [BusNum, GenID, GenMWMax]);\n}\n";
  log_.Clear();
  EXPECT_FALSE(Run("LoadAux(\"" + Path("run.aux") + "\")"));
  EXPECT_NE(error_.find("run.aux, line 3"), std::string::npos) << error_;
  EXPECT_FALSE(log_.Has("AFTER"));
  EXPECT_FALSE(fs::exists(written));
  EXPECT_EQ(CaseText("after.aux"), before);
}

// A UTF-8 byte-order mark at the start of a file, as editors of some systems write it, is no
// part of its first line: every reader reads the file with the mark as it reads it without.
TEST_F(OutsideValueGateTest, EveryReaderReadsPastAByteOrderMark) {
  for (const TReader& reader : Readers()) {
    SCOPED_TRACE(reader.Name);
    OpenBaseCase();
    const std::string text = GoodText(reader);
    std::ofstream(Path(reader.File), std::ios::binary) << text;
    ASSERT_TRUE(ReadFile(reader, Path(reader.File))) << error_;
    const std::string read = State("read.aux");
    OpenBaseCase();
    std::ofstream(Path(reader.File), std::ios::binary) << "\xEF\xBB\xBF" << text;
    EXPECT_TRUE(ReadFile(reader, Path(reader.File))) << error_;
    EXPECT_EQ(State("marked.aux"), read);
    // The first line is read as it stands: the study's first bus of the list.
    if (std::string(reader.Name) == "Bus list") {
      EXPECT_FALSE(Case().GetBusByNumber(5)->IsExternal());
    }
  }
}

// The values of studies that no study can have are refused where they enter, naming the
// script's file and line, the value and what the field takes; the case is as it was.
TEST_F(OutsideValueGateTest, ValuesNoStudyCanHaveAreRefusedWhereTheyEnter) {
  const std::string groups =
      "DATA (InjectionGroup, [InjGrpName], AUXDEF, CREATE)\n{\n"
      "\"SRC\"\n   <SUBDATA PartPoint>\n   \"GEN\" 2 \"1\" 1 \"SPECIFIED\" \"NO\"\n   </SUBDATA>\n"
      "\"SNK\"\n   <SUBDATA PartPoint>\n   \"LOAD\" 5 \"1\" 1 \"SPECIFIED\" \"NO\"\n   </SUBDATA>\n"
      // Points written without their kind: no element of the case.
      "\"KINDLESS\"\n   <SUBDATA PartPoint>\n   5 \"1\" 1 \"SPECIFIED\" \"NO\"\n   </SUBDATA>\n"
      "\"EMPTY\"\n}\n";
  const struct {
    const char* Name;
    std::string Setup;
    const char* Statement;
    const char* Said;
    // The refusal comes before anything changes (a run that found its failure after it began
    // keeps what it computed on the way: the seller's participation in percent).
    bool KeepsTheCase = true;
  } rows[] = {
      {"a fault past the branch's end", "EnterMode(RUN, FAULT);", "Fault([BRANCH 4 5 1], 150, 3PB);",
       "the fault location (percent along the branch): \"150\" is out of range; the field holds numbers from 0 to 100."},
      {"a fault reactance beyond any field", "EnterMode(RUN, FAULT);", "Fault([BUS 5], 3PB, 0, 1e39);",
       "the fault reactance (per unit): \"1e39\" is out of range; the field holds numbers from -1E15 to 1E15."},
      {"a negative fault resistance", "EnterMode(RUN, FAULT);", "Fault([BUS 5], SLG, -1, 0);",
       "the fault resistance (per unit): \"-1\" is out of range; the field holds numbers from 0 to 1E15."},
      {"a stability event's impedance beyond any field", "", "TSAddEvent(1, \"Bus 5\", \"FAULT 3PB IMPEDANCE 0 1e39\");",
       "invalid X/B value (\"1e39\" is out of range; the field holds numbers from -1E15 to 1E15)"},
      {"an event time the event's clock cannot hold", "", "TSAddEvent(1e12, \"Bus 5\", \"FAULT 3PB SOLID\");",
       "The event time \"1e12\" is out of range; the field holds numbers from -128849018820 to 128849018820 s."},
      {"a PV sink without points", "EnterMode(RUN);\nSolvePowerFlow;\nPVCreate(\"study\", \"SRC\", \"EMPTY\");", "PVRun;",
       "The sink injection group \"EMPTY\" has no participation point that names an element of the case: the "
       "transfer has nothing to give power to."},
      {"a PV sink whose points lack their kind", "EnterMode(RUN);\nSolvePowerFlow;\nPVCreate(\"study\", \"SRC\", \"KINDLESS\");",
       "PVRun;", "The sink injection group \"KINDLESS\" has no participation point"},
      {"a PV source without points", "EnterMode(RUN);\nSolvePowerFlow;\nPVCreate(\"study\", \"EMPTY\", \"SNK\");", "PVRun;",
       "The source injection group \"EMPTY\" has no participation point that names an element of the case: the "
       "transfer has nothing to take power from."},
      {"a transfer whose seller is its buyer",
       "EnterMode(RUN);\nSetData(ATC_Options, [ATCTransactor, ATCTransactor:1], [\"Area 1\", \"Area 1\"]);", "ATCDetermine;",
       "The seller and the buyer are the same (Area '1'): a transfer needs two different ends."},
      {"a buyer whose only load is out of service",
       "SetData(Load, [BusNum, LoadID, LoadStatus], [5, \"1\", \"Open\"]);\nEnterMode(RUN);\nSolvePowerFlow;\n"
       "SetData(ATC_Options, [ATCTransactor, ATCTransactor:1], [\"InjectionGroup SRC\", \"InjectionGroup SNK\"]);",
       "ATCDetermine;", "InjectionGroup SNK", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    OpenBaseCase();
    std::ofstream(Path("setup.aux"), std::ios::binary) << groups << "SCRIPT\n{\n" << row.Setup << "\n}\n";
    ASSERT_TRUE(Run("LoadAux(\"" + Path("setup.aux") + "\")")) << error_;
    const std::string before = State("before.aux");
    std::ofstream(Path("study.aux"), std::ios::binary) << "SCRIPT\n{\n" << row.Statement << "\n}\n";
    log_.Clear();
    EXPECT_FALSE(Run("LoadAux(\"" + Path("study.aux") + "\")"));
    EXPECT_NE(error_.find("study.aux, line 3"), std::string::npos) << error_;
    EXPECT_NE(error_.find(row.Said), std::string::npos) << error_;
    if (row.KeepsTheCase) ExpectSameCase(before, State("after.aux"));
  }
}

// Whole numbers are taken in any form the number syntax allows, in every whole-number field
// and every key, on every path; a fraction is refused.
TEST_F(OutsideValueGateTest, WholeNumbersInAnyFormAreTakenOnEveryPath) {
  const struct {
    const char* Path;
    std::string Text;
  } paths[] = {
      {"DATA", "DATA (Bus, [BusNum, ZoneNum], AUXCSV)\n{\n{bus}, {zone}\n}\n"},
      {"SetData", "SCRIPT\n{\nSetData(Bus, [BusNum, ZoneNum], [{bus}, {zone}]);\n}\n"},
      {"SetData with a filter", "SCRIPT\n{\nSetData(Bus, [ZoneNum], [{zone}], \"\");\n}\n"},
  };
  const struct {
    const char* Bus;
    const char* Zone;
    int Taken;
  } forms[] = {{"5", "5e1", 50}, {"5e0", "7.0", 7}, {"+5", "2e0", 2}, {"5.0", "1E1", 10}, {"50e-1", "+3", 3}};
  const auto fill = [](std::string text, const std::string& bus, const std::string& zone) {
    text.replace(text.find("{zone}"), 6, zone);
    if (const std::size_t at = text.find("{bus}"); at != std::string::npos) text.replace(at, 5, bus);
    return text;
  };
  for (const auto& path : paths) {
    for (const auto& form : forms) {
      SCOPED_TRACE(std::string(path.Path) + ": " + form.Bus + ", " + form.Zone);
      OpenBaseCase();
      std::ofstream(Path("whole.aux"), std::ios::binary) << fill(path.Text, form.Bus, form.Zone);
      ASSERT_TRUE(Run("LoadAux(\"" + Path("whole.aux") + "\")")) << error_;
      EXPECT_EQ(Case().GetBusByNumber(5)->GetZoneNum(), form.Taken);
    }
    SCOPED_TRACE(std::string(path.Path) + ": a fraction");
    OpenBaseCase();
    const std::string before = State("before.aux");
    std::ofstream(Path("whole.aux"), std::ios::binary) << fill(path.Text, "5", "7.5");
    EXPECT_FALSE(Run("LoadAux(\"" + Path("whole.aux") + "\")"));
    EXPECT_NE(error_.find("ZoneNum: \"7.5\" is not a whole number"), std::string::npos) << error_;
    EXPECT_EQ(State("after.aux"), before);
  }
}

// A RAW record with more values than its revision gives (a value split by a blank) is read as
// the revision gives it, and the read says so in one counted line naming the file and the
// first such record; the files the program writes, of every revision, hold none.
TEST_F(OutsideValueGateTest, ARawRecordWithMoreValuesThanItsRevisionIsReadAndSaidOnce) {
  OpenBaseCase();
  std::string raw = FileText(KY_TEST_DATA_DIR "/formats/raw/mp_case9_v33.raw");
  const std::string load5 = "     5,  1, 1,    1,    1,        90,        30, 0, 0, 0, 0, 1, 1, 0";
  ASSERT_NE(raw.find(load5), std::string::npos);
  raw.replace(raw.find(load5), load5.size(), "     5,  1, 1,    1,    1,        9 0,        30, 0, 0, 0, 0, 1, 1, 0");
  const std::string load7 = "     7,  1, 1,    1,    1,       100,        35, 0, 0, 0, 0, 1, 1, 0";
  ASSERT_NE(raw.find(load7), std::string::npos);
  raw.replace(raw.find(load7), load7.size(), load7 + ", 1");
  std::ofstream(Path("long.raw"), std::ios::binary) << raw;
  log_.Clear();
  ASSERT_TRUE(Run("OpenCase(\"" + Path("long.raw") + "\", PTI)")) << error_;
  EXPECT_TRUE(log_.Has("Warning: 2 records of " + Path("long.raw") +
                       " hold more values than revision 33 gives; they are read as the revision gives them, the "
                       "values past its last not read (first: line 14, load record, 15 values of 14)."));
  EXPECT_EQ(log_.Count("more values than revision"), 1);
  // Read as the revision gives it: PL 9, QL 0, and the rest shifted.
  TBusLoad* load = Case().GetBusByNumber(5)->FindLoad("1");
  ASSERT_NE(load, nullptr);
  EXPECT_NEAR(load->GetSMW() * GetSBase(), 9.0, 1e-4);
  EXPECT_NEAR(load->GetSMvar() * GetSBase(), 0.0, 1e-4);
  for (const int revision : {23, 24, 25, 26, 27, 29, 30, 31, 32}) {
    SCOPED_TRACE(revision);
    OpenBaseCase();
    TRawWriteOptions options;
    options.Revision = revision;
    std::string error;
    ASSERT_TRUE(WritePTIRawCaseFile(Path("written.raw"), Case(), options, error)) << error;
    log_.Clear();
    ASSERT_TRUE(Run("OpenCase(\"" + Path("written.raw") + "\", PTI)")) << error_;
    EXPECT_EQ(log_.Count("more values than revision"), 0);
  }
}

// The sequence data of the fault analysis: read as its Load Data reads a revision 30 file.
bool ReadSequenceData(OutsideValueGateTest& test, const std::string& path) {
  TFileStringList lines;
  if (!lines.LoadFromFile(path, &test.error_)) return false;
  return ReadPTISequenceData(lines, test.Case(), 30, test.error_, &test.log_);
}
std::string WrittenSequenceData(OutsideValueGateTest& test) { return test.SequenceText(); }

// Branch lengths (from bus, to bus, circuit, length) and a study's bus list, read by their
// calls.
bool ReadLineLengths(OutsideValueGateTest& test, const std::string& path) {
  return LoadLineLengthsFile(test.Case(), path, test.error_) == 2;
}
bool ReadBusList(OutsideValueGateTest& test, const std::string& path) {
  return LoadStudyBusFile(test.Case(), path, test.error_);
}

// The open case as an EPC file.
std::string WrittenEPC(OutsideValueGateTest& test) {
  const std::string file = test.Path("good.epc");
  EXPECT_TRUE(test.Run("SaveCase(\"" + file + "\", GE)")) << test.error_;
  return FileText(file);
}

}  // namespace outside_value_gate_test
}  // namespace ky
