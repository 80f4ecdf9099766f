#include "grids/OlderTextInterfaces.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

#include "case/InterfaceAutoInsert.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElementText.h"
#include "network/interfaces/InterfaceSubDataText.h"
#include "network/interfaces/NomogramInterface.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::size_t kLimits = 8;
constexpr const char* kLimitFields[kLimits] = {"limit A", "limit B", "limit C", "limit D",
                                               "limit E", "limit F", "limit G", "limit H"};

bool IsSegmentInterface(const TInterface* i) { return dynamic_cast<const TNomogramInterface*>(i) != nullptr; }

std::string QuotedName(std::string_view name) {
  std::string out = "'";
  for (const char c : name) {
    out += c;
    if (c == '\'') out += c;
  }
  return out + "'";
}

// The limit in MW: the shortest text that reads back to the very same per-unit limit.
std::string LimitText(float limit, double base) {
  const double mw = static_cast<double>(limit) * base;
  for (int digits = 1; digits < 17; ++digits) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, mw, std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    const std::optional<double> back = WholeTextToReal(text);
    if (back && static_cast<float>(*back / base) == limit) return text;
  }
  return FormatRealRoundTrip(mw);
}

std::string LineError(const std::string& fileName, int line, std::string_view why) {
  return fileName + ", line " + std::to_string(line) + ": " + std::string(why);
}

struct TInterfaceRecord {
  int Line = 0;
  int Number = 0;
  std::string Name;
  std::array<double, kLimits> LimitsMW{};
  std::vector<std::string> Elements;
};

// "INTERFACE", the number, the quoted name and up to eight limits; false with the reason.
bool ReadRecordLine(std::string_view text, TInterfaceRecord& record, std::string& why) {
  std::size_t at = 0;
  const auto word = [&]() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
  };
  if (AsciiUpperText(std::string(word())) != "INTERFACE") {
    why = "expected INTERFACE, a number, a quoted name and limits";
    return false;
  }
  const std::string_view number = word();
  const std::optional<int32_t> n = WholeTextToInt(number);
  if (!n) {
    why = "the number \"" + std::string(number) + "\" is no whole number";
    return false;
  }
  record.Number = *n;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at >= text.size() || text[at] != '\'') {
    why = "expected the name in single quotes";
    return false;
  }
  bool closed = false;
  for (++at; at < text.size(); ++at) {
    if (text[at] != '\'') {
      record.Name += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == '\'') {
      record.Name += '\'';
      ++at;
    } else {
      closed = true;
      ++at;
      break;
    }
  }
  if (!closed) {
    why = "the name's quote is not closed";
    return false;
  }
  if (TrimBlankView(record.Name).empty()) {
    why = "the name is empty";
    return false;
  }
  for (std::size_t k = 0;; ++k) {
    const std::string_view limit = word();
    if (limit.empty()) break;
    if (k >= kLimits) {
      why = "more than " + std::to_string(kLimits) + " limits";
      return false;
    }
    const std::optional<double> value = WholeTextToReal(limit);
    if (!value || !std::isfinite(*value)) {
      why = std::string("the ") + kLimitFields[k] + " \"" + std::string(limit) + "\" is no number";
      return false;
    }
    record.LimitsMW[k] = *value;
  }
  return true;
}

// An element line: the element text in double quotes, then for branch-like elements YES or
// NO (measured at the far end) and the weight, for others the weight; empty when valid.
std::string ElementLineFault(const std::string& line) {
  if (line.empty() || line.front() != '"') return "expected an element text in double quotes";
  std::size_t quotes = 0;
  for (const char c : line) quotes += c == '"' ? 1 : 0;
  if (quotes % 2 != 0) return "a double quote is not closed";
  const TElementLineParts parts = SplitElementLine(line, " ");
  if (parts.Keyword.empty() || InterfaceElementTypeOfKeyword(parts.Keyword) == KyIntElemUnlinked)
    return "the element text names no element type";
  const std::uint8_t type = InterfaceElementTypeOfKeyword(parts.Keyword);
  const std::size_t most = IsBranchLikeElementType(type) ? 3 : 2;
  if (parts.Items.size() > most) return "more fields than the element takes";
  if (!parts.FarEndText.empty()) {
    const std::string f = AsciiUpperText(std::string(TrimBlankView(parts.FarEndText)));
    if (f != "YES" && f != "NO") return "the far end \"" + parts.FarEndText + "\" is neither YES nor NO";
  }
  if (!parts.WeightText.empty()) {
    const std::optional<double> w = WholeTextToReal(TrimBlankView(parts.WeightText));
    if (!w || !std::isfinite(*w)) return "the weight \"" + parts.WeightText + "\" is no number";
  }
  return {};
}

}  // namespace

int WriteInterfacesOld(const TPowerSystem& ps, std::ostream& out, int identifyBy) {
  const int keyStyle = identifyBy % 10 == 1 ? interfacetext::KyKeyStyleSecondary : interfacetext::KyKeyStylePrimary;
  const double base = GetSBase();
  int count = 0;
  for (const auto& i : ps.Interfaces()) {
    if (IsSegmentInterface(i.get())) continue;
    out << "INTERFACE " << i->GetNumber() << ' ' << QuotedName(i->GetName());
    for (const float limit : i->Limits()) out << ' ' << LimitText(limit, base);
    out << '\n';
    for (const auto& e : i->Elements()) {
      const std::string text = i->ElementSubDataText(*e, ' ', keyStyle);
      if (!text.empty()) out << "  " << TrimBlankView(text) << '\n';
    }
    out << "END\n";
    ++count;
  }
  return count;
}

int ReadInterfacesOld(const std::string& fileName, const std::vector<std::pair<int, std::string>>& lines,
                      TPowerSystem& ps, std::vector<std::function<void()>>& changes, std::string& errorText) {
  std::vector<TInterfaceRecord> records;
  std::optional<TInterfaceRecord> current;
  for (const auto& [n, text] : lines) {
    const std::string line(TrimBlankView(text));
    if (!current) {
      TInterfaceRecord record;
      record.Line = n;
      std::string why;
      if (!ReadRecordLine(line, record, why)) {
        errorText = LineError(fileName, n, why);
        return -1;
      }
      if (IsSegmentInterface(ps.FindInterfaceByName(record.Name))) {
        errorText = LineError(fileName, n, "the interface " + QuotedName(record.Name) + " belongs to a nomogram");
        return -1;
      }
      current = std::move(record);
    } else if (AsciiUpperText(line) == "END") {
      records.push_back(std::move(*current));
      current.reset();
    } else if (const std::string fault = ElementLineFault(line); !fault.empty()) {
      errorText = LineError(fileName, n, fault);
      return -1;
    } else {
      current->Elements.push_back(line);
    }
  }
  if (current) {
    errorText = LineError(fileName, current->Line, "the interface record has no END");
    return -1;
  }
  const double base = GetSBase();
  for (TInterfaceRecord& r : records) {
    changes.push_back([&ps, r = std::move(r), base] {
      TInterface* i = ps.FindInterfaceByName(r.Name);
      const TInterface* holder = ps.FindInterfaceByNumber(r.Number);
      const bool numberFree = r.Number > 0 && (!holder || holder == i);
      if (!i) {
        i = ps.AddInterface(std::make_unique<TInterface>(&ps, numberFree ? r.Number : LargestInterfaceNumber(ps) + 1, r.Name));
        if (!i) return;
      } else if (numberFree) {
        i->SetNumber(r.Number);
      }
      for (std::size_t k = 0; k < kLimits; ++k) i->SetLimit(static_cast<int>(k + 1), r.LimitsMW[k] / base);
      i->ClearElements();
      for (const std::string& element : r.Elements) i->AddElementFromSubDataLine(element, ' ', GetKyLogSink());
    });
  }
  // An element may name an interface of a later record.
  if (!records.empty()) changes.push_back([&ps] { ps.RelinkInterfaceElements(nullptr); });
  return static_cast<int>(records.size());
}

}  // namespace ky
