// Renumbering the dummy buses of multi-section lines and the star buses of three-winding
// transformers from a file (see CompositeBusRenumbering.h).
#include "case/tools/CompositeBusRenumbering.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The fields of a line: split at blanks and commas, double quotes grouping, "//" ending the
// line; the double or single quotes around a field removed.
std::vector<std::string> LineFields(const std::string& line) {
  std::vector<std::string> fields;
  for (std::string& f : StringClass::SplitQuotedStopAt(line, " ,\t", "//", '"')) {
    std::string_view text = TrimBlankView(f);
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
      text = text.substr(1, text.size() - 2);
    if (!text.empty()) fields.emplace_back(text);
  }
  return fields;
}

class TRenumbering {
 public:
  TRenumbering(TPowerSystem& ps, IKyLogSink* log) : ps_(ps), log_(log) {}

  // A problem: logged, and the run reports it.
  void Problem(const std::string& text) {
    ok_ = false;
    Note(text);
  }
  void Note(const std::string& text) {
    if (IKyLogSink* log = log_ ? log_ : GetKyLogSink()) log->AddLine(UTF8ToWide(text), false);
  }

  // A bus by number when the field is an integer, else by name or name_kV.
  TBus* Bus(const std::string& field) const {
    if (const std::optional<std::int32_t> number = WholeTextToInt(field)) return ps_.GetBusByNumber(*number);
    return ps_.GetBusByNameKV(field);
  }

  // Gives the bus the number (and the name, unless it is blank). A number another internal
  // bus of the same kind holds sends that bus to the first free number after the run of
  // numbers that starts at it.
  void Renumber(TBus* bus, std::int32_t number, const std::string* name,
                const std::function<bool(const TBus*)>& sameKind) {
    const std::string trimmed(name ? TrimBlankView(*name) : std::string_view());
    if (name && trimmed.empty())
      Note("Bus name is blank and will not be changed for dummy bus: " + std::to_string(number));
    const std::string* newName = trimmed.empty() ? nullptr : &trimmed;
    if (number != bus->GetBusNum()) {
      if (TBus* holder = ps_.GetBusByNumber(number)) {
        if (!sameKind(holder)) {
          Problem("Bus number is already used for dummy bus: " + std::to_string(number));
          return;
        }
        std::int32_t free = number;
        while (ps_.GetBusByNumber(free + 1)) ++free;
        ps_.RenumberBus(holder, free + 1, nullptr);
      }
    }
    ps_.RenumberBus(bus, number, newName);
    changed_ = true;
  }

  // The case after the changes: tables in order, the numbers DC lines keep follow.
  bool Finish() {
    if (changed_) {
      ps_.RememberDCLineReferenceNumbers();
      ps_.ResortAfterBusRenumbering();
      ps_.MarkCaseModified();
    }
    return ok_;
  }

  TPowerSystem& Case() { return ps_; }

 private:
  TPowerSystem& ps_;
  IKyLogSink* log_;
  bool ok_ = true;
  bool changed_ = false;
};

// The lines of the file, or false with the message that it does not exist.
bool ReadLines(const std::string& fileName, TFileStringList& lines, std::string& errorText) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec) || !lines.LoadFromFile(fileName, &errorText)) {
    errorText = WideToUTF8(GetMsgText("LisBSwUn", "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain"));
    return false;
  }
  return true;
}

bool IsCommentOrBlank(std::string_view line) {
  const std::string_view text = TrimBlankView(line);
  return text.empty() || text.substr(0, 2) == "//";
}

}  // namespace

bool RenumberMSLineDummyBusesFromFile(const std::string& fileName, TPowerSystem& ps, IKyLogSink* log,
                                      std::string& errorText) {
  errorText.clear();
  TFileStringList lines;
  if (!ReadLines(fileName, lines, errorText)) return false;
  TRenumbering run(ps, log);
  auto isDummy = [](const TBus* bus) { return bus->GetMSLineOfInternalBus() != nullptr; };
  TMSLine* line = nullptr;     // the line the entries are for
  bool ignoring = false;       // the entries after a line that was not found
  std::string lineText;
  std::vector<std::pair<std::int32_t, std::string>> entries;
  auto apply = [&] {
    if (!line) return;
    if (static_cast<int>(entries.size()) != line->GetDummyBusCount()) {
      run.Problem("Incorrect number of dummy buses found for multi-section line: " + lineText);
    } else {
      // The buses first: renumbering one may move another of the same line.
      std::vector<TBus*> buses;
      for (int i = 1; i <= line->GetDummyBusCount(); ++i) buses.push_back(line->GetBus(i));
      for (std::size_t i = 0; i < buses.size(); ++i)
        if (buses[i]) run.Renumber(buses[i], entries[i].first, &entries[i].second, isDummy);
    }
    line = nullptr;
    entries.clear();
  };
  for (int n = 0; n < lines.Count(); ++n) {
    const std::string text(lines.Strings(n));
    if (IsCommentOrBlank(text)) continue;
    const std::vector<std::string> fields = LineFields(text);
    if (fields.size() == 3) {
      apply();
      ignoring = true;
      lineText = text;
      TBus* from = run.Bus(fields[0]);
      TBus* to = run.Bus(fields[1]);
      if (!from || !to) {
        run.Problem("Bus: " + (from ? fields[1] : fields[0]) + " not found for multi-section line: " + text);
        continue;
      }
      const std::string circuit = fields[2].substr(0, 2);
      line = ps.FindMSLine(from->GetBusNum(), to->GetBusNum(), circuit);
      if (!line) line = ps.FindMSLine(to->GetBusNum(), from->GetBusNum(), circuit);
      if (!line) {
        run.Problem("Multi-section line not found: " + text);
        continue;
      }
      ignoring = false;
    } else if (fields.size() == 2) {
      if (ignoring) continue;
      if (!line) {
        run.Problem("Invalid format. Following dummy bus not attributed to a multi-section line: " + text);
        continue;
      }
      const std::optional<std::int32_t> number = WholeTextToInt(fields[0]);
      if (!number || *number <= 0) {
        run.Problem("Bus: " + fields[0] + " not a valid integer for multi-section line: " + lineText);
        line = nullptr;
        entries.clear();
        ignoring = true;
        continue;
      }
      entries.emplace_back(*number, fields[1]);
    } else {
      run.Problem("Invalid format. Following dummy bus not attributed to a multi-section line: " + text);
    }
  }
  apply();
  return run.Finish();
}

bool RenumberStarBusesFromFile(const std::string& fileName, TPowerSystem& ps, IKyLogSink* log,
                               std::string& errorText) {
  errorText.clear();
  TFileStringList lines;
  if (!ReadLines(fileName, lines, errorText)) return false;
  TRenumbering run(ps, log);
  auto isStar = [](const TBus* bus) { return bus->IsStarBus(); };
  for (int n = 0; n < lines.Count(); ++n) {
    const std::string text(lines.Strings(n));
    if (IsCommentOrBlank(text)) continue;
    const std::vector<std::string> fields = LineFields(text);
    if (fields.size() != 5 && fields.size() != 6) {
      run.Problem("Invalid three-winding transformer renumber format: " + text);
      continue;
    }
    std::int32_t numbers[3] = {};
    bool found = true;
    for (int k = 0; k < 3 && found; ++k) {
      if (k == 2 && fields[2] == "0") continue;
      const std::string& field = fields[static_cast<std::size_t>(k)];
      if (TBus* bus = run.Bus(field)) {
        numbers[k] = bus->GetBusNum();
      } else {
        found = false;
        run.Problem("Bus: " + field + " not found for three-winding transformer: " + text);
      }
    }
    if (!found) continue;
    T3WXFormer* xf = ps.Find3WXFormer(numbers[0], numbers[1], numbers[2], fields[3].substr(0, 2));
    TBus* star = xf ? xf->GetStarBus() : nullptr;
    if (!star) {
      run.Problem("Three-winding transformer not found: " + text);
      continue;
    }
    const std::optional<std::int32_t> number = WholeTextToInt(fields[4]);
    if (!number || *number <= 0) {
      run.Problem("New Star Bus: " + fields[4] + " not a valid integer for three-winding transformer: " + text);
      continue;
    }
    run.Renumber(star, *number, fields.size() == 6 ? &fields[5] : nullptr, isStar);
  }
  return run.Finish();
}

}  // namespace ky
