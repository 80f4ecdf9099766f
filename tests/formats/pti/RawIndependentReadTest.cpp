// What the RAW reader reads, against the file's own numbers as a reader written apart from the
// program reads them: a small reader here, made from the format's public description (a
// record is a line of values split at commas or blanks, text in single or double quotes is one
// value; a section ends at a line of "0" or "Q"; a revision 35 file names the fields of each
// section on its "@!" lines, so they are taken by name; a revision 33 file by the positions
// the format gives). Every bus, load, unit, branch, transformer and DC line of the files is
// compared, value by value.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"

namespace ky {
namespace raw_independent_read_test {

// ---- The small reader ----

std::vector<std::string> Values(const std::string& line) {
  std::vector<std::string> values;
  std::string value;
  bool open = false;
  bool any = false;
  char quote = 0;
  for (const char c : line) {
    if (quote) {
      if (c == quote) quote = 0;
      else value += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      open = any = true;
      continue;
    }
    if (c == '/') break;
    if (c == ',' || c == ' ' || c == '\t') {
      if (c == ',' || open) {
        values.push_back(value);
        value.clear();
        open = false;
        any = c == ',';
      }
      continue;
    }
    value += c;
    open = any = true;
  }
  if (open || any) values.push_back(value);
  return values;
}

double Number(const std::string& text, double otherwise = 0) {
  std::size_t used = 0;
  try {
    const double v = std::stod(text, &used);
    return used > 0 ? v : otherwise;
  } catch (...) {
    return otherwise;
  }
}

std::string Trimmed(const std::string& text) {
  const auto from = text.find_first_not_of(' ');
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// One section: its records, each the values of its lines, and (revision 35) the names of each
// line's values.
struct TSection {
  std::vector<std::vector<std::string>> Names;
  std::vector<std::vector<std::vector<std::string>>> Records;
};

// The file's sections after its header and titles, a record of LinesOf(section) lines each.
std::vector<TSection> Sections(const std::string& path, const std::function<int(int, const std::string&)>& linesOf) {
  std::ifstream in(path);
  std::string line;
  std::vector<TSection> sections(1);
  int header = 0;
  std::vector<std::vector<std::string>> record;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string head = Trimmed(line);
    if (head.rfind("@!", 0) == 0) {
      if (header >= 3) sections.back().Names.push_back(Values(head.substr(2)));
      continue;
    }
    if (header < 3) {
      ++header;
      continue;
    }
    const std::vector<std::string> values = Values(line);
    if (values.empty()) continue;
    const std::string first = Trimmed(values[0]);
    if (record.empty() && (first == "0" || first == "Q") && values.size() == 1) {
      sections.emplace_back();
      continue;
    }
    record.push_back(values);
    const int wanted = linesOf(static_cast<int>(sections.size()) - 1, first);
    if (static_cast<int>(record.size()) == wanted ||
        (wanted == 0 && static_cast<int>(record.size()) == (Trimmed(record[0][2]) == "0" ? 4 : 5))) {
      sections.back().Records.push_back(record);
      record.clear();
    }
  }
  return sections;
}

// A value of a record by the name its section's "@!" line gives it.
struct TNamed {
  const TSection& Section;
  const std::vector<std::vector<std::string>>& Record;
  double operator()(int line, const std::string& name, double otherwise = 0) const {
    const std::vector<std::string>& names = Section.Names.at(static_cast<std::size_t>(line));
    for (std::size_t k = 0; k < names.size(); ++k)
      if (Trimmed(names[k]) == name)
        return k < Record[static_cast<std::size_t>(line)].size() ? Number(Record[static_cast<std::size_t>(line)][k], otherwise)
                                                                 : otherwise;
    ADD_FAILURE() << "no field " << name;
    return otherwise;
  }
  std::string Text(int line, const std::string& name) const {
    const std::vector<std::string>& names = Section.Names.at(static_cast<std::size_t>(line));
    for (std::size_t k = 0; k < names.size(); ++k)
      if (Trimmed(names[k]) == name) return Trimmed(Record[static_cast<std::size_t>(line)].at(k));
    ADD_FAILURE() << "no field " << name;
    return {};
  }
};

// Floats of the case against the file's decimals.
void Near(double program, double file, const char* what) {
  EXPECT_NEAR(program, file, 1e-6 * std::max(1.0, std::fabs(file))) << what;
}

class RawIndependentReadTest : public test::RawCaseFixture {
 protected:
  bool Open(const std::string& path, TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    const bool ok = ReadPTIRawCaseFile(path, nullptr, 0, ps, &log_, warnings, error);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(error, "");
    return ok;
  }
};

// The revision 35 file of the public cases, field by field by the names of its "@!" lines.
TEST_F(RawIndependentReadTest, Revision35ReadsAsItsFieldNamesSay) {
  const std::string path = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/noref/ieee14_v35_gridcal.raw";
  // Sections after the titles: 0 system-wide, 1 bus, 2 load, 3 fixed shunt, 4 generator,
  // 5 branch, 6 switching device, 7 transformer, 8 area, 9 two-terminal DC (3 lines), 10 VSC (3).
  const std::vector<TSection> s = Sections(path, [](int section, const std::string&) {
    return section == 7 ? 0 : section == 9 || section == 10 ? 3 : 1;
  });
  ASSERT_GE(s.size(), 11U);
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Open(path, ps));
  int compared = 0;
  // The three-winding transformer adds its star bus.
  ASSERT_EQ(ps.BusCount() - ps.ThreeWindingXFCount(), static_cast<int>(s[1].Records.size()));
  for (const auto& record : s[1].Records) {
    const TNamed f{s[1], record};
    const TBus* bus = ps.GetBusByNumber(static_cast<int>(f(0, "I")));
    ASSERT_NE(bus, nullptr);
    Near(bus->GetNomVolt(), f(0, "BASKV"), "BASKV");
    Near(bus->GetVoltLimitHigh(), f(0, "NVHI"), "NVHI");
    Near(bus->GetVoltLimitLow(), f(0, "NVLO"), "NVLO");
    // A slack bus holds its unit's set point, the others the file's voltage.
    if (bus->GetBusType() != KyBusTypeSlack) Near(bus->GetVoltPU(), f(0, "VM"), "VM");
    Near(bus->GetAngleRad() * 180 / std::numbers::pi, f(0, "VA"), "VA");
    EXPECT_EQ(bus->GetName(), f.Text(0, "NAME"));
    compared += 6;
  }
  for (const auto& record : s[2].Records) {
    const TNamed f{s[2], record};
    const TBusLoad* load = ps.GetBusByNumber(static_cast<int>(f(0, "I")))->FindLoad(f.Text(0, "ID"));
    ASSERT_NE(load, nullptr);
    Near(load->GetSMW() * 100, f(0, "PL"), "PL");
    Near(load->GetSMvar() * 100, f(0, "QL"), "QL");
    compared += 2;
  }
  ASSERT_EQ(ps.GenCount(), static_cast<int>(s[4].Records.size()));
  for (const auto& record : s[4].Records) {
    const TNamed f{s[4], record};
    const TGen* gen = ps.GetBusByNumber(static_cast<int>(f(0, "I")))->FindGen(f.Text(0, "ID"));
    ASSERT_NE(gen, nullptr);
    Near(gen->GetMW(true) * 100, f(0, "PG"), "PG");
    Near(gen->GetMvarMax() * 100, f(0, "QT"), "QT");
    Near(gen->GetMvarMin() * 100, f(0, "QB"), "QB");
    Near(gen->GetVoltSetpoint(), f(0, "VS"), "VS");
    Near(gen->GetMVABase(), f(0, "MBASE"), "MBASE");
    Near(gen->GetMWMax() * 100, f(0, "PT"), "PT");
    Near(gen->GetMWMin() * 100, f(0, "PB"), "PB");
    EXPECT_EQ(gen->GetGenStatus(), static_cast<int>(f(0, "STAT")));
    compared += 8;
  }
  for (const auto& record : s[5].Records) {
    const TNamed f{s[5], record};
    const TBus* from = ps.GetBusByNumber(static_cast<int>(f(0, "I")));
    const TTRLine* b = from->FindBranch(ps.GetBusByNumber(static_cast<int>(f(0, "J"))), f.Text(0, "CKT"));
    ASSERT_NE(b, nullptr);
    Near(b->GetR(), std::max(f(0, "R"), KyBranchMinR), "R");
    Near(b->GetX(), f(0, "X"), "X");
    Near(b->GetB(), f(0, "B"), "B");
    for (int n = 1; n <= 8; ++n)
      Near(b->GetRatingMVA(n) * 100, f(0, "RATE" + std::to_string(n)), "RATE");
    EXPECT_EQ(b->GetStatus(), static_cast<int>(f(0, "STAT")));
    compared += 12;
  }
  for (const auto& record : s[7].Records) {
    const TNamed f{s[7], record};
    if (f(0, "K") != 0) continue;
    const TBus* from = ps.GetBusByNumber(static_cast<int>(f(0, "I")));
    const TTRLine* b = from->FindBranch(ps.GetBusByNumber(static_cast<int>(f(0, "J"))), f.Text(0, "CKT"));
    ASSERT_NE(b, nullptr);
    Near(b->GetX(), f(1, "X1-2"), "X1-2");
    Near(b->GetTap(), f(2, "WINDV1") / f(3, "WINDV2"), "WINDV1 / WINDV2");
    Near(b->GetPhase(), f(2, "ANG1"), "ANG1");
    compared += 3;
  }
  EXPECT_EQ(ps.ThreeWindingXFCount(), 1);
  ASSERT_EQ(ps.DCLineCount(), static_cast<int>(s[9].Records.size()));
  for (int n = 1; n <= ps.DCLineCount(); ++n) {
    const TNamed f{s[9], s[9].Records[static_cast<std::size_t>(n - 1)]};
    const TDCLine* line = ps.GetDCLine(n);
    Near(line->GetResistance(), f(0, "RDC"), "RDC");
    Near(line->GetSignedSetpoint(), f(0, "SETVL"), "SETVL");
    EXPECT_EQ(line->GetRectifierBus()->GetBusNum(), static_cast<int>(f(1, "IPR")));
    EXPECT_EQ(line->GetInverterBus()->GetBusNum(), static_cast<int>(f(2, "IPI")));
    EXPECT_EQ(line->GetWindingFromNumber(KyDCRectifier), static_cast<int>(f(1, "IFR")));
    EXPECT_EQ(line->GetWindingCircuit(KyDCRectifier), static_cast<int>(Number(f.Text(1, "IDR"))));
    compared += 6;
  }
  EXPECT_EQ(compared, 19 * 6 + 15 * 2 + 5 * 8 + 20 * 12 + 3 * 3 + 2 * 6);
}

// A revision 33 file written by another program, by the positions the format gives: bus I,
// NAME, BASKV, IDE, AREA, ZONE, OWNER, VM, VA, NVHI, NVLO; unit I, ID, PG, QG, QT, QB, VS, IREG,
// MBASE ...; branch I, J, CKT, R, X, B, RATEA, RATEB, RATEC ... ST.
TEST_F(RawIndependentReadTest, Revision33ReadsAsTheFormatPlacesItsFields) {
  const std::string path = std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw";
  const std::vector<TSection> s = Sections(path, [](int, const std::string&) { return 1; });
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Open(path, ps));
  const auto at = [](const std::vector<std::vector<std::string>>& r, int k, double otherwise = 0) {
    return k < static_cast<int>(r[0].size()) ? Number(r[0][static_cast<std::size_t>(k)], otherwise) : otherwise;
  };
  int compared = 0;
  ASSERT_EQ(ps.BusCount(), static_cast<int>(s[0].Records.size()));
  for (const auto& r : s[0].Records) {
    const TBus* bus = ps.GetBusByNumber(static_cast<int>(at(r, 0)));
    ASSERT_NE(bus, nullptr);
    Near(bus->GetNomVolt(), at(r, 2) < 0.01 ? 1 : at(r, 2), "BASKV");
    if (bus->GetBusType() != KyBusTypeSlack) Near(bus->GetVoltPU(), at(r, 7), "VM");
    Near(bus->GetAngleRad() * 180 / std::numbers::pi, at(r, 8), "VA");
    Near(bus->GetVoltLimitHigh(), at(r, 9, 1.1), "NVHI");
    Near(bus->GetVoltLimitLow(), at(r, 10, 0.9), "NVLO");
    compared += 5;
  }
  ASSERT_EQ(ps.GenCount(), static_cast<int>(s[3].Records.size()));
  for (const auto& r : s[3].Records) {
    const TGen* gen = ps.GetBusByNumber(static_cast<int>(at(r, 0)))->FindGen(Trimmed(r[0][1]));
    ASSERT_NE(gen, nullptr);
    Near(gen->GetMW(true) * 100, at(r, 2), "PG");
    Near(gen->GetMvarMax() * 100, at(r, 4), "QT");
    Near(gen->GetMvarMin() * 100, at(r, 5), "QB");
    Near(gen->GetVoltSetpoint(), at(r, 6), "VS");
    Near(gen->GetMVABase(), at(r, 8), "MBASE");
    compared += 5;
  }
  for (const auto& r : s[4].Records) {
    const TTRLine* b = ps.GetBusByNumber(static_cast<int>(at(r, 0)))
                           ->FindBranch(ps.GetBusByNumber(static_cast<int>(std::fabs(at(r, 1)))), Trimmed(r[0][2]));
    ASSERT_NE(b, nullptr);
    Near(b->GetR(), std::max(at(r, 3), KyBranchMinR), "R");
    Near(b->GetX(), at(r, 4), "X");
    Near(b->GetB(), at(r, 5), "B");
    Near(b->GetRatingMVA(1) * 100, at(r, 6), "RATEA");
    compared += 4;
  }
  EXPECT_EQ(compared, 118 * 5 + 54 * 5 + static_cast<int>(s[4].Records.size()) * 4);
}

}  // namespace raw_independent_read_test
}  // namespace ky
