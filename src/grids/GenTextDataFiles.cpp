// The older text data files of generators (see GenTextDataFiles.h).
#include "grids/GenTextDataFiles.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// The shortest text that reads back as the value.
std::string Number(double value) {
  // The longest shortest-form double takes 24 characters, so 32 is enough. No terminator is
  // written, hence the string is built from the end pointer.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The whole text must be one finite number. "12abc" stops before the end, "1e400" is out of range,
// and "inf" and "nan" parse but fail the finite test; all give no value.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The words must match those ReadGenTextData accepts. Any model other than the two named is
// written as NONE.
std::string CostModelWord(std::uint8_t model) {
  switch (model) {
    case KyGenCostCubic: return "CUBIC";
    case KyGenCostPiecewiseLinear: return "LINEAR";
    default: return "NONE";
  }
}

// The blank-separated items of a line; a text in single quotes is one item (without them).
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> tokens = StringClass::SplitQuoted(line, " \t", '\'');
  StringClass::ExtractQuotedItems(tokens);
  return tokens;
}

// One record read from the file, applied once the whole file read well.
struct TRecord {
  TGen* Gen = nullptr;
  std::uint8_t Model = KyGenCostCubic;
  // All numbers of the line, the point count included. For cost data, 0 to 5 are the fixed cost,
  // fuel cost and coefficients, 6 is the count and pairs start at 7; for curves, 0 is the count
  // and triples start at 1.
  std::vector<double> Values;
};

}  // namespace

std::string KyGenTextDataName(int kind) {
  return kind == KyGenTextCostData ? "generator cost data" : "generator reactive capability curves";
}

// A null bus set means no restriction, while an empty one writes no generators. Generators without
// a bus are skipped and not counted. The text is built in memory first, so the file is touched
// only once everything is ready.
int WriteGenTextData(const std::string& fileName, const TPowerSystem& ps, int kind, bool byName, bool tagged,
                     const std::unordered_set<const TBus*>* buses, std::string& errorText) {
  const double base = GetSBase();
  std::ostringstream out;
  if (tagged) out << "<HEADER>\n" << AsciiUpperText(KyGenTextDataName(kind)) << "\n</HEADER>\n<DATA>\n";
  out << (byName ? "BY NAME" : "BY NUMBER") << '\n';
  int count = 0;
  for (const TGen* gen : ps.Gens()) {
    const TBus* bus = gen ? gen->GetBus() : nullptr;
    if (!bus || (buses && !buses->contains(bus))) continue;
    out << (byName ? Quoted(bus->GetName()) : std::to_string(bus->GetBusNum())) << ' ' << Quoted(gen->GetID());
    if (kind == KyGenTextCostData) {
      out << ' ' << CostModelWord(gen->GetCostModel()) << ' ' << Number(gen->GetFixedCost()) << ' '
          << Number(gen->GetFuelCost());
      for (int i = 0; i < 4; ++i) out << ' ' << Number(gen->GetIOCoefficient(i));
      // The reader checks this count against the values that follow. Bid powers are stored per
      // unit: 0.5 on a base of 100 is written as 50, while the price is written unscaled.
      out << ' ' << TGenBid::ChainCount(gen->GetBidCurve());
      for (const TGenBid* p = gen->GetBidCurve(); p; p = p->Next())
        out << ' ' << Number(p->GetMW() * base) << ' ' << Number(p->GetStoredPrice());
    } else {
      const TGenVarLimList* curve = gen->GetCapabilityCurve();
      // A generator without a curve still gets a line with a count of 0; reading it back leaves it
      // with an empty curve.
      const int points = curve ? curve->Count() : 0;
      out << ' ' << points;
      for (int i = 0; i < points; ++i) {
        const TGenVarLim* p = curve->GetItem(i);
        out << ' ' << Number(p->GetMW() * base) << ' ' << Number(p->GetMvarMin() * base) << ' '
            << Number(p->GetMvarMax() * base);
      }
    }
    out << '\n';
    ++count;
  }
  if (tagged) out << "</DATA>\n";
  if (!WriteFileSafely(fileName, out.str(), errorText)) return -1;
  return count;
}

// Works in two passes: the first parses and checks each line into records, the second applies
// them. A failure can only come from the first, which is what keeps the case unchanged.
int ReadGenTextData(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText) {
  TFileStringList lines;
  if (!lines.LoadFromFile(fileName, &errorText)) return -1;
  const double base = GetSBase();
  // A file without a BY line is read by number. Such a line may appear again and then governs the
  // lines after it.
  bool byName = false;
  std::vector<TRecord> records;
  const auto fail = [&](int line, const std::string& why) {
    errorText = fileName + ", line " + std::to_string(line + 1) + ": " + why;
    return -1;
  };
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    const std::string line = std::string(TrimBlankView(lines.Strings(i)));
    const std::string upper = AsciiUpperText(line);
    // Only the title of the requested kind is skipped. The title of the other kind falls through
    // and is refused, since in number mode "GENERATOR" is not a whole number.
    if (line.empty() || line.starts_with("//") || upper.starts_with("<") ||
        upper == AsciiUpperText(KyGenTextDataName(kind)))
      continue;
    if (upper == "BY NAME" || upper == "BY NUMBER") {
      byName = upper == "BY NAME";
      continue;
    }
    const std::vector<std::string> t = Tokens(line);
    // Bus, id and at least one more item; this also makes t[2] valid for the cost model below.
    if (t.size() < 3) return fail(i, "too few items");
    TBus* bus = nullptr;
    if (byName) {
      bus = ps.GetBusByName(t[0]);
    } else if (const std::optional<double> number = ParseNumber(t[0]); number && *number == std::floor(*number)) {
      bus = ps.GetBusByNumber(static_cast<int>(*number));
    } else {
      return fail(i, "the bus number \"" + t[0] + "\" is not a whole number");
    }
    TGen* gen = nullptr;
    if (bus)
      for (TGen* g : bus->Generators())
        if (NormalizeDeviceID(g->GetID()) == NormalizeDeviceID(t[1])) gen = g;
    // An unknown bus leaves gen null as well, so it ends in the same message as an unknown id.
    if (!gen) return fail(i, "no generator " + t[1] + " at bus " + t[0]);
    TRecord record;
    record.Gen = gen;
    std::size_t first = 2;
    if (kind == KyGenTextCostData) {
      const std::string model = AsciiUpperText(t[2]);
      if (model == "CUBIC") record.Model = KyGenCostCubic;
      else if (model == "LINEAR") record.Model = KyGenCostPiecewiseLinear;
      else if (model == "NONE") record.Model = KyGenCostNone;
      else return fail(i, "the cost model \"" + t[2] + "\" is not CUBIC, LINEAR or NONE");
      first = 3;
    }
    for (std::size_t k = first; k < t.size(); ++k) {
      const std::optional<double> value = ParseNumber(t[k]);
      if (!value) return fail(i, "the value \"" + t[k] + "\" is not a number");
      record.Values.push_back(*value);
    }
    // The counts must match the values that follow them.
    const std::size_t fixed = kind == KyGenTextCostData ? 6 : 0;
    // Two bid points need 6 + 1 + 2 * 2 = 11 values; two curve points need 0 + 1 + 2 * 3 = 7.
    const std::size_t perPoint = kind == KyGenTextCostData ? 2 : 3;
    // Guarantees that the count at index fixed exists before it is read.
    if (record.Values.size() <= fixed) return fail(i, "too few values");
    const double points = record.Values[fixed];
    if (points < 0 || points != std::floor(points) ||
        record.Values.size() != fixed + 1 + static_cast<std::size_t>(points) * perPoint)
      return fail(i, "the number of points does not match the values");
    records.push_back(std::move(record));
  }
  // A generator named on two lines is set twice: the later line wins, and both are counted.
  for (const TRecord& r : records) {
    TGen& gen = *r.Gen;
    const std::vector<double>& v = r.Values;
    if (kind == KyGenTextCostData) {
      gen.SetCostModel(r.Model);
      gen.SetFixedCost(static_cast<float>(v[0]));
      gen.SetFuelCost(false, static_cast<float>(v[1]));
      for (int k = 0; k < 4; ++k) gen.SetIOCoefficient(k, static_cast<float>(v[2 + static_cast<std::size_t>(k)]));
      // The old chain is freed before its head is replaced below, or it would be lost.
      TGenBid::FreeGenBidList(gen.BidCurve());
      TGenBid* head = nullptr;
      // Built from the last point to the first, because each new bid takes the current head as its
      // successor. With 11 values k is 11, then 9, which adds v[9] and v[10], then v[7] and v[8];
      // it stops at 7, past which lies the count.
      for (std::size_t k = v.size(); k > 7; k -= 2)
        head = new TGenBid(&gen, static_cast<float>(v[k - 2] / base), static_cast<float>(v[k - 1]), head);
      gen.BidCurve() = head;
      gen.LogIfCostCurveNotConvex();
    } else {
      // The curve may not exist yet, and the next line dereferences it. Clearing it then makes the
      // file's points replace the old ones.
      gen.EnsureCapabilityCurve();
      TGenVarLimList& curve = *gen.GetCapabilityCurve();
      curve.Clear();
      // With 7 values k takes 1 and 4; at 7 no full triple is left.
      for (std::size_t k = 1; k + 2 < v.size(); k += 3)
        curve.AddPoint(&gen, static_cast<float>(v[k] / base), static_cast<float>(v[k + 1] / base),
                       static_cast<float>(v[k + 2] / base));
    }
  }
  if (!records.empty()) ps.SetModified(true);
  return static_cast<int>(records.size());
}

}  // namespace ky
