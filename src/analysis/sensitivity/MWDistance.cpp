/*
 * Turns the PTDFs already held by the branches into MW-distance totals per area and zone. The main
 * loop asks for one length per branch, picks the end where the transfer enters the branch and adds
 * the contribution to the area and zone it counts for. Lengths are the stored ones, which a text
 * file can set, or come from the kV table, which is filled from text cells. The PTDFs must be
 * calculated for the wanted direction beforehand, since nothing here computes them.
 */
#include "analysis/sensitivity/MWDistance.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace {

std::string Msg(std::string_view key) { return WideToUTF8(GetMsgText("MWMile", key)); }

}  // namespace

bool ReadLengthAssumptions(const std::array<std::array<std::string, 2>, 12>& cells,
                           std::array<TMWDistanceLength, 12>& table, std::string& message) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    double values[2] = {0, 0};
    for (std::size_t row = 0; row < 2; ++row) {
      const std::string text = TrimCopy(cells[i][row]);
      if (text.empty()) continue;
      const std::optional<double> v = WholeTextToReal(text);
      if (!v) {
        message = "'" + text + "'" + Msg("KYS_Msg_isnotavalidnumberCheckyourlinelengthassumptionsand");
        return false;
      }
      // Written as a negated test so that a NaN is refused along with zero and negative numbers.
      if (!(*v > 0)) {
        message = Msg(row == 0 ? "KYS_Msg_AllKVvaluesmustbegreaterthan"
                               : "KYS_Msg_Allohmsperlengthvaluesmustbegreaterthanzero");
        return false;
      }
      values[row] = *v;
    }
    // Reached only when both cells of the column passed. A blank column stores kV 0 and ohms 0,
    // which the length estimate cannot match because it looks up positive kV only.
    table[i] = {values[0], values[1]};
  }
  return true;
}

bool GetMWDistanceLineLength(TTRLine& branch, const TMWDistanceOptions& options, double& length,
                             std::string& message) {
  if (!options.UseEstimates || (branch.GetLength() > 0 && !options.AlwaysEstimate)) {
    length = branch.GetLength();
    return true;
  }
  length = 0;
  double kvFrom = branch.GetFromBus() ? branch.GetFromBus()->GetNomVolt() : 0.0;
  double kvTo = branch.GetToBus() ? branch.GetToBus()->GetNomVolt() : 0.0;
  // An end without a bus or a nominal kV borrows the other end's level, so one known kV is enough
  // for an estimate. When neither is known both stay 0 and the lookup is skipped.
  if (kvFrom == 0) kvFrom = kvTo;
  if (kvTo == 0) kvTo = kvFrom;
  const double x = branch.GetX();
  if (kvFrom == kvTo && kvFrom > 0 && x >= 0) {
    for (const TMWDistanceLength& entry : options.Lengths) {
      // The buses hold their nominal kV in single precision: the level is compared at it.
      if (static_cast<float>(entry.KV) != static_cast<float>(kvFrom)) continue;
      // Per-unit reactance times the base impedance gives ohms, and the table turns ohms into
      // length. With x = 0.05, 138 kV and a 100 MVA base: 0.05 * 190.44 = 9.522 ohms, which at 0.8
      // ohms per unit length is about 11.9.
      length = x * (kvFrom * kvFrom / GetSBase()) / entry.Ohms;
      // An entry with a kV but no ohms ends up here: dividing by 0 gives infinity, or NaN when x
      // is 0 too. The negated comparison catches the NaN.
      if (!(length >= 0) || !std::isfinite(length)) {
        auto piece = [](int n) { return Msg("KYS_Msg_Linetohasohmsdistance:" + std::to_string(n)); };
        message = piece(1) + TrimCopy(branch.GetFromBus()->GetName()) + piece(2) +
                  TrimCopy(branch.GetToBus()->GetName()) + piece(3) +
                  TrimCopy(FormatRealWithDecimals(7, 4, entry.Ohms));
        return false;
      }
      // The first entry with the kV decides; a later one with the same kV has no effect.
      break;
    }
  }
  // A positive estimate saved here counts as a stored length from then on, so later calls return
  // it unchanged unless AlwaysEstimate is set.
  if (options.SaveEstimates) branch.SetLength(length);
  return true;
}

// One object for the whole program, created with the struct's defaults on the first call. The
// calculation itself reads the options passed to it, not this object.
TMWDistanceOptions& KyMWDistanceSettings() {
  static TMWDistanceOptions settings;
  return settings;
}

bool CalculateMWDistance(TPowerSystem& ps, double sizeMW, const TMWDistanceOptions& options, std::string& message) {
  for (TArea* area : ps.Areas()) area->SetMWDistance(0);
  for (TZone* zone : ps.Zones()) zone->SetMWDistance(0);
  // PTDFs are kept in 32 bits: the cutoff is compared at that width, so that a PTDF equal to
  // the cutoff is omitted.
  const float cutoff = static_cast<float>(options.PTDFCutoff);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    bool areaTie = false;
    bool zoneTie = false;
    TArea* area = b->GetTieArea(options.JustTies, areaTie);
    TZone* zone = b->GetTieZone(options.JustTies, zoneTie);
    double length = 0;
    // Asked for before the area and zone test, so a refused length stops the run even on a branch
    // that would not count, and SaveEstimates also reaches such branches.
    if (!GetMWDistanceLineLength(*b, options, length, message)) return false;
    if (!area && !zone) continue;
    bool atFrom = true;
    // The two ends of a branch carry PTDFs of opposite sign, so the positive one marks where the
    // transfer enters. With 0.3 at the from end that end is used; with -0.3 there and 0.3 at the
    // to end the second test picks the to end.
    if (b->GetFromEndPTDF(b->IsEnergized()) > cutoff)
      atFrom = true;
    else if (b->GetPTDFTo() > cutoff)
      atFrom = false;
    else
      continue;
    if (area)
      area->SetMWDistance(static_cast<float>(
          area->GetMWDistance() + b->GetMWMileContribution(sizeMW, length, areaTie, atFrom, options.OnlyIncreases,
                                                           options.DeductReductions)));
    if (zone)
      zone->SetMWDistance(static_cast<float>(
          zone->GetMWDistance() + b->GetMWMileContribution(sizeMW, length, zoneTie, atFrom, options.OnlyIncreases,
                                                           options.DeductReductions)));
  }
  return true;
}

int LoadLineLengthsFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    errorText = "Cannot open " + fileName;
    return -1;
  }
  SkipByteOrderMark(in);
  // Lengths are collected first and applied after the last line has been read, so a bad number
  // near the end leaves the branches as they were.
  std::vector<std::pair<TTRLine*, double>> lengths;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string from, to, circuit, length;
    // Words after the fourth are ignored. A heading of four or more words is not skipped: its
    // first word fails as a bus number and refuses the file.
    if (!(words >> from >> to >> circuit >> length)) continue;
    const std::optional<int> fromNumber = WholeTextToInt(from);
    const std::optional<int> toNumber = WholeTextToInt(to);
    const std::optional<double> value = WholeTextToReal(length);
    const char* field = !fromNumber ? "from bus number" : !toNumber ? "to bus number" : !value ? "length" : nullptr;
    if (field) {
      errorText = fileName + ", line " + std::to_string(number) + ": the " + field + " is not a number";
      return -1;
    }
    if (TTRLine* branch = ps.FindBranch(*fromNumber, *toNumber, AsciiUpperText(circuit)))
      lengths.emplace_back(branch, *value);
  }
  // Applied in file order, so when a branch is listed twice the later length stays, while both
  // lines count in the result.
  for (const auto& [branch, value] : lengths) branch->SetLength(value);
  return static_cast<int>(lengths.size());
}

}  // namespace ky
