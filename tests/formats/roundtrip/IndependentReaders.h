// Readers of RAW, IEEE Common Format and EPC files written apart from the program's readers,
// from the formats' public descriptions: a RAW file is comma- or blank-separated records in
// a fixed order of sections, each ended by a record "0" (the PTI power flow raw data format);
// an IEEE Common Format file has fixed columns (the 1973 common data format: bus type in
// columns 25-26, voltage 28-33, ...; a branch's type in column 19, whose tap a reader takes
// only for a transformer type); an EPC file has sections headed "<name> data [n]", each record
// a line of blank-separated values (double quotes around names, " /" at the end of a line
// continuing the record). Each reader keeps only what it compares with the case written: the
// values that decide the power flow.
//
// CompareWithOwnReader answers the differences it finds (empty when none), one per line.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"

namespace ky::test {

enum class TOwnFormat { None, RAW, CF, EPC };

namespace own {

inline std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

inline double Num(const std::string& s) { return std::strtod(Trim(s).c_str(), nullptr); }
// Field I of a record, empty past its end: a record may be short.
inline std::string At(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); }

// A RAW record: values separated by a comma or by blanks (blanks around a comma belong to
// it), texts between single quotes, a "/" outside quotes ends the data.
inline std::vector<std::string> RawFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool inField = false;   // a value has begun
  bool endedByBlank = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      const std::size_t close = line.find('\'', i + 1);
      field += line.substr(i + 1, (close == std::string::npos ? line.size() : close) - i - 1);
      inField = true;
      endedByBlank = false;
      i = close == std::string::npos ? line.size() : close;
      continue;
    }
    if (c == '/') break;
    if (c == ',') {
      if (!endedByBlank) fields.push_back(field);
      field.clear();
      inField = endedByBlank = false;
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (inField) {
        fields.push_back(field);
        field.clear();
        inField = false;
        endedByBlank = true;
      }
      continue;
    }
    field += c;
    inField = true;
    endedByBlank = false;
  }
  if (inField) fields.push_back(field);
  return fields;
}

inline bool EndsSection(const std::vector<std::string>& f) {
  return f.empty() || Trim(At(f, 0)) == "0" || Trim(At(f, 0)) == "Q";
}

struct TRawBus {
  int Type = 0;
  double VM = 0, VA = 0;
};
struct TRawGen {
  double PG = 0, QG = 0, QT = 0, QB = 0, VS = 0;
  int Status = 0;
};
struct TRawBranch {
  double R = 0, X = 0, B = 0, Tap = 1, Angle = 0;
  int Status = 0;
};

struct TRawCase {
  double Base = 100;
  int Revision = 0;
  std::map<int, TRawBus> Buses;
  std::map<std::string, TRawGen> Gens;          // "bus id"
  std::map<std::string, TRawBranch> Branches;   // "from to ckt", lines and two-winding transformers
  std::string Error;
};

inline std::string Id(const std::string& s) { return Trim(s); }

// Revisions 30 to 33 (the comma form the program writes from revision 26 on; the transformer
// records of revision 27 and later).
inline TRawCase ReadRaw(const std::string& path) {
  TRawCase c;
  const std::vector<std::string> lines = Lines(path);
  if (lines.size() < 3) {
    c.Error = "no header";
    return c;
  }
  const std::vector<std::string> head = RawFields(lines[0]);
  c.Base = head.size() > 1 ? Num(At(head, 1)) : 100;
  c.Revision = static_cast<int>(Num(At(head, 2)));
  if (c.Revision < 30) return c;  // the blank form and the older records are not read here
  std::size_t at = 3;
  const auto next = [&]() { return at < lines.size() ? RawFields(lines[at++]) : std::vector<std::string>{}; };
  const auto skipSection = [&]() {
    while (!EndsSection(next())) {
    }
  };
  // Buses.
  for (std::vector<std::string> f = next(); !EndsSection(f); f = next()) {
    TRawBus b;
    b.Type = static_cast<int>(Num(At(f, 3)));
    const std::size_t vm = c.Revision >= 31 ? 7 : 8;
    b.VM = Num(At(f, vm));
    b.VA = Num(At(f, vm + 1));
    c.Buses[static_cast<int>(Num(At(f, 0)))] = b;
  }
  skipSection();                     // loads
  if (c.Revision >= 31) skipSection();  // fixed shunts
  for (std::vector<std::string> f = next(); !EndsSection(f); f = next()) {
    TRawGen g;
    g.PG = Num(At(f, 2));
    g.QG = Num(At(f, 3));
    g.QT = Num(At(f, 4));
    g.QB = Num(At(f, 5));
    g.VS = Num(At(f, 6));
    g.Status = static_cast<int>(Num(At(f, 14)));
    c.Gens[std::to_string(static_cast<int>(Num(At(f, 0)))) + " " + Id(At(f, 1))] = g;
  }
  for (std::vector<std::string> f = next(); !EndsSection(f); f = next()) {
    TRawBranch b;
    b.R = Num(At(f, 3));
    b.X = Num(At(f, 4));
    b.B = Num(At(f, 5));
    b.Status = static_cast<int>(Num(At(f, 13)));
    c.Branches[std::to_string(static_cast<int>(Num(At(f, 0)))) + " " + std::to_string(std::abs(static_cast<int>(Num(At(f, 1))))) +
               " " + Id(At(f, 2))] = b;
  }
  // Transformers: four lines, five for three windings (K not 0).
  for (std::vector<std::string> f = next(); !EndsSection(f); f = next()) {
    const bool three = static_cast<int>(Num(At(f, 2))) != 0;
    const std::vector<std::string> impedance = next();
    const std::vector<std::string> winding1 = next();
    next();
    if (three) {
      next();
      continue;
    }
    TRawBranch b;
    b.R = Num(At(impedance, 0));
    b.X = Num(At(impedance, 1));
    b.Tap = Num(At(winding1, 0));
    b.Angle = Num(At(winding1, 2));
    b.Status = static_cast<int>(Num(At(f, 11)));
    c.Branches[std::to_string(static_cast<int>(Num(At(f, 0)))) + " " + std::to_string(static_cast<int>(Num(At(f, 1)))) + " " +
               Id(At(f, 3))] = b;
  }
  return c;
}

// The differences of two numbers as the written case holds them: a single is equal when the
// text read rounds to it, a double when it reads back to it.
inline bool SameSingle(double read, double held) {
  return static_cast<float>(read) == static_cast<float>(held);
}

inline void Differ(std::ostringstream& out, int& count, const std::string& what, double read, double held) {
  if (++count <= 25) out << "\n  " << what << ": file " << read << ", case " << held;
}

inline std::string CompareRaw(const std::string& path, const TPowerSystem& ps) {
  const TRawCase c = ReadRaw(path);
  if (!c.Error.empty()) return c.Error;
  if (c.Revision < 30) return {};  // the blank form and the older records are not read here
  std::ostringstream out;
  int count = 0;
  const double base = c.Base;
  for (const TBus* bus : ps.Buses()) {
    if (bus->IsStarBus()) continue;
    const auto found = c.Buses.find(bus->GetBusNum());
    if (found == c.Buses.end()) {
      Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " missing", 0, 1);
      continue;
    }
    const TRawBus& b = found->second;
    // The type a reader of the format takes: a generator bus only with a unit in service.
    bool inService = false;
    for (const TGen* gen : bus->Generators()) inService = inService || gen->GetGenStatus() == 1;
    int type = bus->GetBusTypeCode() == KyBusTypeSlack ? 3 : (bus->GetBusTypeCode() == KyBusTypeGenerator && inService ? 2 : 1);
    if (!bus->IsConnected()) type = 4;
    if (b.Type != type) Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " type", b.Type, type);
    if (bus->IsConnected() && b.VM != bus->GetVoltPU())
      Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " VM", b.VM, bus->GetVoltPU());
  }
  for (const TGen* gen : ps.Gens()) {
    const std::string key = std::to_string(gen->GetBus()->GetBusNum()) + " " + Trim(gen->GetID());
    const auto found = c.Gens.find(key);
    if (found == c.Gens.end()) {
      Differ(out, count, "generator " + key + " missing", 0, 1);
      continue;
    }
    const TRawGen& g = found->second;
    if (!SameSingle(g.PG / base, gen->GetMW(true))) Differ(out, count, "generator " + key + " PG", g.PG, gen->GetMW(true) * base);
    if (g.Status != gen->GetGenStatus()) Differ(out, count, "generator " + key + " status", g.Status, gen->GetGenStatus());
    if (gen->GetAVR() && !SameSingle(g.QT / base, gen->GetMvarMax()))
      Differ(out, count, "generator " + key + " QT", g.QT, gen->GetMvarMax() * base);
    if (gen->GetAVR() && !SameSingle(g.QB / base, gen->GetMvarMin()))
      Differ(out, count, "generator " + key + " QB", g.QB, gen->GetMvarMin() * base);
  }
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (b->GetThreeWindingXF() || !b->GetNotBypassed()) continue;
    const std::string key = std::to_string(b->GetFromBus()->GetBusNum()) + " " +
                            std::to_string(b->GetToBus()->GetBusNum()) + " " + Trim(b->GetCircuit());
    const auto found = c.Branches.find(key);
    if (found == c.Branches.end()) {
      Differ(out, count, "branch " + key + " missing", 0, 1);
      continue;
    }
    const TRawBranch& r = found->second;
    if (!SameSingle(r.R, b->GetR())) Differ(out, count, "branch " + key + " R", r.R, b->GetR());
    // The format takes no reactance below 0.00001: the one the branch is solved with.
    if (!SameSingle(r.X, std::fabs(b->GetEnteredX()) < KyBranchMinX ? b->GetX() : b->GetEnteredX()))
      Differ(out, count, "branch " + key + " X", r.X, b->GetEnteredX());
    if (!b->IsTransformer() && !SameSingle(r.B, b->GetB())) Differ(out, count, "branch " + key + " B", r.B, b->GetB());
    if (b->IsTransformer() && !SameSingle(r.Tap, b->GetTap()))
      Differ(out, count, "branch " + key + " tap", r.Tap, b->GetTap());
    if ((r.Status != 0) != b->IsClosed()) Differ(out, count, "branch " + key + " status", r.Status, b->IsClosed());
  }
  return count == 0 ? std::string() : std::to_string(count) + " values differ:" + out.str();
}

// ---- IEEE Common Format ----

inline std::string Cols(const std::string& line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

inline std::string CompareCommonFormat(const std::string& path, const TPowerSystem& ps) {
  const std::vector<std::string> lines = Lines(path);
  std::ostringstream out;
  int count = 0;
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind("BUS DATA FOLLOWS", 0) != 0) ++at;
  // Bus numbers above 9999 take the extended layout, which this reader does not read.
  for (const TBus* bus : ps.Buses())
    if (bus->GetBusNum() > 9999) return {};
  struct TBusRead {
    int Type = 0;
    double V = 0;
  };
  std::map<int, TBusRead> buses;
  for (++at; at < lines.size() && Trim(lines[at]).rfind("-999", 0) != 0; ++at) {
    const std::string& l = lines[at];
    buses[static_cast<int>(Num(Cols(l, 1, 4)))] = {static_cast<int>(Num(Cols(l, 25, 26))), Num(Cols(l, 28, 33))};
  }
  while (at < lines.size() && lines[at].rfind("BRANCH DATA FOLLOWS", 0) != 0) ++at;
  struct TBranchRead {
    int Type = 0;
    double R = 0, X = 0, B = 0, Tap = 1;
  };
  std::map<std::string, std::vector<TBranchRead>> branches;
  for (++at; at < lines.size() && Trim(lines[at]).rfind("-999", 0) != 0; ++at) {
    const std::string& l = lines[at];
    TBranchRead b;
    b.Type = static_cast<int>(Num(Cols(l, 19, 19)));
    b.R = Num(Cols(l, 20, 29));
    b.X = Num(Cols(l, 30, 39));
    b.B = Num(Cols(l, 40, 50));
    // A reader that follows the type takes the final turns ratio of transformers only.
    const double ratio = Num(Cols(l, 77, 82));
    b.Tap = b.Type > 0 && ratio != 0 ? ratio : 1;
    branches[Trim(Cols(l, 1, 4)) + " " + Trim(Cols(l, 6, 9))].push_back(b);
  }
  for (const TBus* bus : ps.Buses()) {
    const auto found = buses.find(bus->GetBusNum());
    if (found == buses.end()) {
      Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " missing", 0, 1);
      continue;
    }
    bool online = false;
    for (const TGen* gen : bus->Generators()) online = online || gen->IsOnline(false);
    const int type = bus->GetBusTypeCode() == KyBusTypeSlack ? 3 : (bus->GetBusTypeCode() == KyBusTypeGenerator && online ? 2 : 0);
    const int read = found->second.Type == 1 ? 0 : found->second.Type;
    if (read != type) Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " type", read, type);
    if (std::fabs(found->second.V - bus->GetVoltPU()) > 0.00005)
      Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " voltage", found->second.V, bus->GetVoltPU());
  }
  std::map<std::string, std::size_t> seen;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const std::string key = std::to_string(b->GetFromBus()->GetBusNum()) + " " + std::to_string(b->GetToBus()->GetBusNum());
    const auto found = branches.find(key);
    const std::size_t k = seen[key]++;
    if (found == branches.end() || k >= found->second.size()) {
      Differ(out, count, "branch " + key + " missing", 0, 1);
      continue;
    }
    const TBranchRead& r = found->second[k];
    if (std::fabs(r.R - b->GetR()) > 5e-7) Differ(out, count, "branch " + key + " R", r.R, b->GetR());
    if (std::fabs(r.X - b->GetEnteredX()) > 5e-7) Differ(out, count, "branch " + key + " X", r.X, b->GetEnteredX());
    if (std::fabs(r.Tap - b->GetTap()) > 5e-5) Differ(out, count, "branch " + key + " tap", r.Tap, b->GetTap());
  }
  return count == 0 ? std::string() : std::to_string(count) + " values differ:" + out.str();
}

// ---- EPC ----

// The records of a section: the lines after its heading up to the next line that is not a
// record (a heading begins with a letter), a line ending in "/" continued by the next.
inline std::vector<std::vector<std::string>> EpcSection(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::vector<std::string>> records;
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind(name + " data", 0) != 0) ++at;
  for (++at; at < lines.size(); ++at) {
    const std::string first = Trim(lines[at]);
    if (first.empty() || std::isalpha(static_cast<unsigned char>(first[0]))) break;
    std::string text = lines[at];
    while (Trim(text).size() && Trim(text).back() == '/' && at + 1 < lines.size()) {
      const std::string t = Trim(text);
      text = t.substr(0, t.size() - 1) + " " + lines[++at];
    }
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    bool any = false;
    for (const char c : text + " ") {
      if (c == '"') {
        quoted = !quoted;
        any = true;
        continue;
      }
      if (!quoted && (c == ' ' || c == '\t')) {
        if (any) tokens.push_back(token);
        token.clear();
        any = false;
        continue;
      }
      token += c;
      any = true;
    }
    records.push_back(tokens);
  }
  return records;
}

inline std::string CompareEpc(const std::string& path, const TPowerSystem& ps) {
  const std::vector<std::string> lines = Lines(path);
  std::ostringstream out;
  int count = 0;
  const double base = GetSBase();
  // Bus: number "name" kv : type vsched volt angle area zone vmax vmin ...
  std::map<int, std::vector<std::string>> buses;
  for (const auto& r : EpcSection(lines, "bus"))
    if (r.size() > 6) buses[static_cast<int>(Num(At(r, 0)))] = r;
  for (const TBus* bus : ps.Buses()) {
    const auto found = buses.find(bus->GetBusNum());
    if (found == buses.end()) {
      Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " missing", 0, 1);
      continue;
    }
    if (bus->IsConnected() && Num(found->second[6]) != bus->GetVoltPU())
      Differ(out, count, "bus " + std::to_string(bus->GetBusNum()) + " volt", Num(found->second[6]), bus->GetVoltPU());
  }
  // Generator: bus "name" kv "id" "long id" : st reg "name" kv prf qrf ar zone pgen pmax pmin
  // qgen qmax qmin mbase ...
  std::map<std::string, std::vector<std::string>> gens;
  for (const auto& r : EpcSection(lines, "generator"))
    if (r.size() > 20) gens[std::to_string(static_cast<int>(Num(At(r, 0)))) + " " + Trim(At(r, 3))] = r;
  for (const TGen* gen : ps.Gens()) {
    const std::string key = std::to_string(gen->GetBus()->GetBusNum()) + " " + Trim(gen->GetID());
    const auto found = gens.find(key);
    if (found == gens.end()) {
      Differ(out, count, "generator " + key + " missing", 0, 1);
      continue;
    }
    const std::vector<std::string>& r = found->second;
    if (static_cast<int>(Num(At(r, 6))) != gen->GetGenStatus())
      Differ(out, count, "generator " + key + " status", Num(At(r, 6)), gen->GetGenStatus());
    if (!SameSingle(Num(At(r, 14)) / base, gen->GetMW(true)))
      Differ(out, count, "generator " + key + " pgen", Num(At(r, 14)), gen->GetMW(true) * base);
    if (!SameSingle(Num(At(r, 17)) / base, gen->GetMvar()))
      Differ(out, count, "generator " + key + " qgen", Num(At(r, 17)), gen->GetMvar() * base);
    if (gen->GetAVR() && !SameSingle(Num(At(r, 18)) / base, gen->GetMvarMax()))
      Differ(out, count, "generator " + key + " qmax", Num(At(r, 18)), gen->GetMvarMax() * base);
    if (gen->GetAVR() && !SameSingle(Num(At(r, 19)) / base, gen->GetMvarMin()))
      Differ(out, count, "generator " + key + " qmin", Num(At(r, 19)), gen->GetMvarMin() * base);
  }
  return count == 0 ? std::string() : std::to_string(count) + " values differ:" + out.str();
}

}  // namespace own

inline std::string CompareWithOwnReader(TOwnFormat format, const std::string& path, const TPowerSystem& ps) {
  switch (format) {
    case TOwnFormat::RAW: return own::CompareRaw(path, ps);
    case TOwnFormat::CF: return own::CompareCommonFormat(path, ps);
    case TOwnFormat::EPC: return own::CompareEpc(path, ps);
    case TOwnFormat::None: return {};
  }
  return {};
}

}  // namespace ky::test
