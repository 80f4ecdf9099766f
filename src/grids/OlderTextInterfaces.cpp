/*
 * Writes the interfaces of a case as text records and reads such records back. A record is an
 * INTERFACE line, its element lines and END. Reading first checks every line and gathers plain
 * records without touching the case, then queues closures that the caller runs in order to change
 * it. A refused line therefore ends the read with -1 and an error text before anything is queued.
 * Interfaces that belong to nomograms are neither written nor accepted, and limits are MW in the
 * text but per unit in the case.
 */
#include "grids/OlderTextInterfaces.h"

#include <array>
#include <memory>
#include <optional>
#include <ostream>

#include "case/InterfaceAutoInsert.h"
#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/OlderTextWords.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElementText.h"
#include "network/interfaces/InterfaceSubDataText.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// This sizes both the field names used in error texts and the limits of a record, so the two stay
// in step.
constexpr std::size_t kLimits = 8;
constexpr const char* kLimitFields[kLimits] = {"limit A", "limit B", "limit C", "limit D",
                                               "limit E", "limit F", "limit G", "limit H"};

// A null pointer gives false, so the result of a failed name lookup can be passed straight in.
bool IsSegmentInterface(const TInterface* i) { return dynamic_cast<const TNomogramInterface*>(i) != nullptr; }

// The limit in MW: the shortest text that reads back to the very same per-unit limit.
std::string LimitText(float limit, double base) { return FormatScaledSingleRoundTrip(limit, base); }

constexpr std::string_view kRecord = "INTERFACE";

// Holds values only, no pointers into the case, so it can be moved into a change that runs later.
// Limits the line leaves out stay 0.
struct TInterfaceRecord {
  int Line = 0;
  int Number = 0;
  std::string Name;
  std::array<double, kLimits> LimitsMW{};
  std::vector<std::string> Elements;
};

// "INTERFACE", the number, the quoted name and up to eight limits; false with the refusal.
bool ReadRecordLine(const std::string& fileName, std::string_view text, TInterfaceRecord& record,
                    std::string& errorText) {
  const auto refuse = [&](std::string_view why) {
    errorText = OlderTextLineError(fileName, record.Line, why);
    return false;
  };
  const TOlderTextWords w = SplitOlderTextWords(text);
  if (!w.Valid) return refuse("a quoted name is not closed");
  // The size test comes first because it guards the access to the first two words here and below.
  if (w.Items.size() < 2 || w.Quoted[0] || AsciiUpperText(w.Items[0]) != kRecord)
    return refuse("expected INTERFACE, a number, a quoted name and limits");
  const std::optional<int> number =
      OlderTextWholeNumber(w.Items[1], {fileName, record.Line, kRecord, "number"}, errorText);
  // The number helper has already filled errorText, so no refusal is built here.
  if (!number) return false;
  record.Number = *number;
  if (w.Items.size() < 3 || !w.Quoted[2]) return refuse("expected the name in single quotes");
  record.Name = w.Items[2];
  if (TrimBlankView(record.Name).empty()) return refuse("the name is empty");
  if (w.Items.size() > 3 + kLimits) return refuse("more than " + std::to_string(kLimits) + " limits");
  // The limits start at the fourth word. With five words, k runs over 0 and 1, which fills limits
  // A and B and leaves C to H at 0.
  for (std::size_t k = 0; k + 3 < w.Items.size(); ++k) {
    const std::optional<double> value =
        OlderTextNumber(w.Items[k + 3], {fileName, record.Line, kRecord, kLimitFields[k]}, errorText);
    if (!value) return false;
    record.LimitsMW[k] = *value;
  }
  return true;
}

// An element line: the element text in double quotes, then for branch-like elements YES or
// NO (measured at the far end) and the weight, for others the weight; false with the refusal.
bool ReadElementLine(const std::string& fileName, int n, const std::string& line, std::string& errorText) {
  const auto refuse = [&](std::string_view why) {
    errorText = OlderTextLineError(fileName, n, why);
    return false;
  };
  if (line.empty() || line.front() != '"') return refuse("expected an element text in double quotes");
  std::size_t quotes = 0;
  for (const char c : line) quotes += c == '"' ? 1 : 0;
  // Only the parity is tested, so a doubled quote inside the text does no harm: "a ""b"" c" holds
  // six quotes and passes.
  if (quotes % 2 != 0) return refuse("a double quote is not closed");
  const TElementLineParts parts = SplitElementLine(line, " ");
  if (parts.Keyword.empty() || InterfaceElementTypeOfKeyword(parts.Keyword) == KyIntElemUnlinked)
    return refuse("the element text names no element type");
  const std::uint8_t type = InterfaceElementTypeOfKeyword(parts.Keyword);
  // The element text itself counts as one item: text, far end and weight make three, text and
  // weight make two.
  const std::size_t most = IsBranchLikeElementType(type) ? 3 : 2;
  if (parts.Items.size() > most) return refuse("more fields than the element takes");
  if (!parts.FarEndText.empty()) {
    const std::string f = AsciiUpperText(std::string(TrimBlankView(parts.FarEndText)));
    if (f != "YES" && f != "NO") return refuse("the far end \"" + parts.FarEndText + "\" is neither YES nor NO");
  }
  // A missing weight is accepted. The parsed value is dropped, because the record keeps the whole
  // line and it is parsed again when the change runs.
  return parts.WeightText.empty() ||
         OlderTextNumber(parts.WeightText, {fileName, n, "element", "weight"}, errorText).has_value();
}

}  // namespace

int WriteInterfacesOld(const TPowerSystem& ps, std::ostream& out, int identifyBy) {
  // Only the last digit of identifyBy counts: 1 and 11 give secondary keys, 0 and 10 primary ones.
  const int keyStyle = identifyBy % 10 == 1 ? interfacetext::KyKeyStyleSecondary : interfacetext::KyKeyStylePrimary;
  const double base = GetSBase();
  int count = 0;
  for (const auto& i : ps.Interfaces()) {
    if (IsSegmentInterface(i.get())) continue;
    out << kRecord << ' ' << i->GetNumber() << ' ' << KyQuoteKeyValue(i->GetName());
    for (const float limit : i->Limits()) out << ' ' << LimitText(limit, base);
    out << '\n';
    for (const auto& e : i->Elements()) {
      const std::string text = i->ElementSubDataText(*e, ' ', keyStyle);
      // An element without text is left out; the two leading blanks are cosmetic, since the reader
      // trims each line.
      if (!text.empty()) out << "  " << TrimBlankView(text) << '\n';
    }
    out << "END\n";
    ++count;
  }
  return count;
}

// Returns the number of records, or -1 with errorText set. The queued changes hold the case by
// reference, so it must outlive them.
int ReadInterfacesOld(const std::string& fileName, const std::vector<std::pair<int, std::string>>& lines,
                      TPowerSystem& ps, std::vector<std::function<void()>>& changes, std::string& errorText) {
  std::vector<TInterfaceRecord> records;
  std::optional<TInterfaceRecord> current;
  for (const auto& [n, text] : lines) {
    const std::string line(TrimBlankView(text));
    // Whether a record is open decides how a line is read: without one it must be an INTERFACE
    // line, within one it is END or an element.
    if (!current) {
      TInterfaceRecord record;
      record.Line = n;
      if (!ReadRecordLine(fileName, line, record, errorText)) return -1;
      if (IsSegmentInterface(ps.FindInterfaceByName(record.Name))) {
        errorText =
            OlderTextLineError(fileName, n, "the interface " + KyQuoteKeyValue(record.Name) + " belongs to a nomogram");
        return -1;
      }
      current = std::move(record);
    } else if (AsciiUpperText(line) == "END") {
      records.push_back(std::move(*current));
      // Moving the value out leaves the optional engaged, so without this reset the next INTERFACE
      // line would be read as an element.
      current.reset();
    } else if (!ReadElementLine(fileName, n, line, errorText)) {
      return -1;
    } else {
      current->Elements.push_back(line);
    }
  }
  if (current) {
    errorText = OlderTextLineError(fileName, current->Line, "the interface record has no END");
    return -1;
  }
  // Read once and captured by value, so every change divides by the base in force at reading time.
  const double base = GetSBase();
  for (TInterfaceRecord& r : records) {
    changes.push_back([&ps, r = std::move(r), base] {
      // The lookups run with the change, not while reading, so a second record of the same name
      // finds and updates the interface the first one added.
      TInterface* i = ps.FindInterfaceByName(r.Name);
      const TInterface* holder = ps.FindInterfaceByNumber(r.Number);
      // A number is usable when positive and held by no other interface. If 7 is taken elsewhere,
      // a new interface gets the largest number plus one, while an existing one keeps its own.
      const bool numberFree = r.Number > 0 && (!holder || holder == i);
      if (!i) {
        i = ps.AddInterface(std::make_unique<TInterface>(&ps, numberFree ? r.Number : LargestInterfaceNumber(ps) + 1, r.Name));
        if (!i) return;
      } else if (numberFree) {
        i->SetNumber(r.Number);
      }
      // All eight limits are set, so those missing from the line become 0. Limits count from 1
      // here: with a base of 100, a first value of 250 MW sets limit 1 to 2.5.
      for (std::size_t k = 0; k < kLimits; ++k) i->SetLimit(static_cast<int>(k + 1), r.LimitsMW[k] / base);
      // The record replaces the element list; without this the lines would be added to the old
      // elements.
      i->ClearElements();
      for (const std::string& element : r.Elements) i->AddElementFromSubDataLine(element, ' ', GetKyLogSink());
    });
  }
  // An element may name an interface of a later record.
  if (!records.empty())
    changes.push_back([&ps] {
      ps.RelinkInterfaceElements(nullptr);
      NotifyInterfaceListChanged(ps);
    });
  // Only the contents of the records were moved out above, so the size is still their count.
  return static_cast<int>(records.size());
}

}  // namespace ky
