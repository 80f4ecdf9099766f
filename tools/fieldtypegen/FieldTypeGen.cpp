// fieldtypegen: reads the field-type data file (one row per field type, tab-separated)
// and writes the C++ source of the constant field-type table. Every rule the rest of the
// program relies on is checked here, so a bad edit of the data file stops the build with
// a message naming the line instead of producing a wrong table.
//
//   fieldtypegen <FieldTypes.tsv> <output.cpp>
//
// Exit code 0 on success; 1 with messages "<file>:<line>: error: ..." on stderr otherwise.
// The output file is only written when the data is valid.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kFieldTypeCount = 3342;
constexpr int kMaxKind = 4;
constexpr int kMaxErrors = 20;

// The unit texts in use; a unit is one of these or empty.
constexpr std::array<std::string_view, 41> kUnits{
    "ppp",     "pu",      "qqq",     "%",      "$$$/ppph", "kV",      "sss",     "Deg",
    "Seconds", "$$$/hr",  "$$$/h",   "PU",     "Amps",     "deg",     "$$$",     "Ohms",
    "Minutes", "KV",      "Hz",      "$$$/qqqh", "s",      "pf",      "Sec",     "Rad",
    "MVA",     "$$$/MWh", "Deg.",    "units/sec", "rad",   "pu/sec",  "pppp",    "ppp*D",
    "pixels",  "p.u.",    "min",     "kAmps",  "Miles",    "MW/Second", "MW",    "Hz/Second",
    "Henries"};

struct Row {
  int number = 0;
  int kind = 0;
  std::string unit;
  std::string name;
  std::string caption;
  bool secret = false;
  int single = 0;  // 0 none, 1 single, 2 single0, 3 singlescaled
  bool filter = false;
  bool formula = false;
  int line = 0;
};

class Checker {
 public:
  explicit Checker(std::string file) : file_(std::move(file)) {}

  void Error(int line, const std::string& message) {
    ++errors_;
    if (errors_ <= kMaxErrors) {
      std::cerr << file_ << ':' << line << ": error: " << message << '\n';
    } else if (errors_ == kMaxErrors + 1) {
      std::cerr << file_ << ": error: too many errors, giving up\n";
    }
  }
  int Errors() const { return errors_; }

 private:
  std::string file_;
  int errors_ = 0;
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool ParseNumber(const std::string& text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Texts are printable ASCII, so that they go into C++ string literals unchanged and read
// the same as 8-bit and as wide texts.
bool IsPrintableAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

void CheckText(Checker& check, int line, const char* what, const std::string& text) {
  if (!IsPrintableAscii(text)) {
    check.Error(line, std::string(what) + " holds a character outside printable ASCII");
  }
}

std::vector<Row> ReadRows(std::istream& in, Checker& check) {
  std::vector<Row> rows;
  std::unordered_map<std::string, int> lineOfName;  // lower-case name -> line
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> f = SplitTabs(text);
    if (f.size() != 5 && f.size() != 6) {
      check.Error(line, "expected 5 or 6 tab-separated columns (number, kind, unit, variable name, "
                        "caption[, flags]), found " + std::to_string(f.size()));
      continue;
    }
    Row row;
    row.line = line;
    const int expected = static_cast<int>(rows.size());
    if (!ParseNumber(f[0], row.number)) {
      check.Error(line, "field type number '" + f[0] + "' is not a number");
    } else if (row.number != expected) {
      check.Error(line, "field type " + f[0] + " out of order: expected " + std::to_string(expected));
    }
    if (!ParseNumber(f[1], row.kind) || row.kind > kMaxKind) {
      check.Error(line, "kind '" + f[1] + "' must be 0 to " + std::to_string(kMaxKind));
    }
    row.unit = f[2];
    if (!row.unit.empty() && std::find(kUnits.begin(), kUnits.end(), row.unit) == kUnits.end()) {
      check.Error(line, "unit '" + row.unit + "' is not one of the known unit texts");
    }
    row.name = f[3];
    CheckText(check, line, "variable name", row.name);
    if (row.name.empty()) {
      check.Error(line, "variable name is empty");
    } else if (row.name.front() == ' ' || row.name.back() == ' ') {
      check.Error(line, "variable name '" + row.name + "' has leading or trailing blanks");
    } else {
      const auto [it, inserted] = lineOfName.emplace(Lower(row.name), line);
      if (!inserted) {
        check.Error(line, "variable name '" + row.name + "' repeats the name on line " +
                              std::to_string(it->second) + " (names are compared without regard to case)");
      }
    }
    row.caption = f[4];
    CheckText(check, line, "caption", row.caption);
    if (row.caption.empty()) check.Error(line, "caption is empty");
    if (f.size() == 6) {
      if (f[5] == "secret") {
        row.secret = true;
      } else if (f[5] == "filter") {
        row.filter = true;
        if (row.kind != 2) check.Error(line, "the flag 'filter' marks text fields only");
      } else if (f[5] == "formula") {
        row.formula = true;
        if (row.kind != 2) check.Error(line, "the flag 'formula' marks text fields only");
      } else if (f[5] == "single" || f[5] == "single0" || f[5] == "singlescaled") {
        row.single = f[5] == "single" ? 1 : (f[5] == "single0" ? 2 : 3);
        if (row.kind != 0) check.Error(line, "the flag '" + f[5] + "' marks real number fields only");
      } else if (!f[5].empty()) {
        check.Error(line, "unknown flag '" + f[5] + "' (known: 'secret', 'single', 'single0', 'singlescaled', 'filter', 'formula')");
      }
    }
    rows.push_back(std::move(row));
  }
  if (static_cast<int>(rows.size()) != kFieldTypeCount) {
    check.Error(line, "expected " + std::to_string(kFieldTypeCount) + " rows (field types 0 to " +
                          std::to_string(kFieldTypeCount - 1) + "), found " + std::to_string(rows.size()));
  }
  return rows;
}

std::string Generate(const std::vector<Row>& rows, const std::string& source) {
  std::ostringstream out;
  out << "// Generated by fieldtypegen from " << source << ". Do not edit: edit the data file.\n"
      << "#include \"objects/FieldTypeTable.h\"\n\n"
      << "namespace ky {\n\n"
      << "constinit const TSGFieldCapRec KyFieldCapTable[KyFieldTypeCount] = {\n";
  for (const Row& r : rows) {
    out << "    {" << Literal(r.caption) << ", " << r.kind << ", " << Literal(r.unit) << ", "
        << Literal(r.name) << ", " << (r.secret ? "true" : "false") << ", " << r.single
        << ", " << (r.filter ? "true" : "false") << ", " << (r.formula ? "true" : "false") << "},\n";
  }
  out << "};\n\n}  // namespace ky\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fieldtypegen <FieldTypes.tsv> <output.cpp>\n";
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << input << ": error: cannot open the field-type data file\n";
    return 1;
  }
  Checker check(input);
  const std::vector<Row> rows = ReadRows(in, check);
  if (check.Errors() > 0) {
    std::cerr << input << ": error: " << check.Errors()
              << " problem(s) in the field-type data; no table generated\n";
    std::remove(output.c_str());
    return 1;
  }
  const std::string text = Generate(rows, "FieldTypes.tsv");
  const std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::cerr << output << ": error: cannot write the generated table\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::cerr << output << ": error: cannot replace the generated table\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
