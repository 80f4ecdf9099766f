// Reading and writing the BPA cards of the governor and stabilizer records from their layouts.
#include "stability/records/BPACardLayouts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSRecordParts.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Names the record for error texts and log lines. A record without a generator, or a generator
// without a bus, leaves that part of the text empty.
std::string BPACardLayoutsOwnerText(const TTSGenObject& record) {
  const TGen* gen = record.GetGen();
  const std::string id(TrimBlankView(gen ? gen->GetID() : std::string()));
  return record.ModelType() + " of generator " + id + " at bus " +
         (gen && gen->GetBus() ? gen->GetBus()->GetName() : std::string());
}

// An MW mark counts only on a field that carries a parameter: blank and fixed fields are never
// scaled, so they need no MVA base.
bool BPACardLayoutsHasMW(const TBPACard& card) {
  return std::any_of(card.Uses.begin(), card.Uses.end(), [](const TBPACardUse& u) { return u.MW && u.Parameter > 0; });
}

}  // namespace

std::vector<TBPACardUse> BPASequentialUses(const std::vector<TBPACardField>& fields, int first, int last,
                                           const std::vector<int>& unused, const std::vector<int>& mw) {
  std::vector<TBPACardUse> uses;
  int p = first;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const int n = static_cast<int>(k) + 1;
    TBPACardUse u;
    u.Field = fields[k];
    u.MW = std::find(mw.begin(), mw.end(), n) != mw.end();
    // An unused field takes no number and the count runs on past it. With four fields, first 3,
    // last 4 and unused {2}, fields 1 and 3 get parameters 3 and 4; field 2 stays at 0, and so
    // does field 4 because p is then 5.
    if (std::find(unused.begin(), unused.end(), n) == unused.end() && p <= last) u.Parameter = p++;
    uses.push_back(u);
  }
  return uses;
}

bool ReadBPACardInto(TTSGenObject& record, const TBPACard& layout, const std::string& card, std::string& errorText) {
  errorText.clear();
  const std::string name(TrimBlankView(layout.Type));
  // Checks the parameter fields before the first SetParameterValue, so a bad number late on the
  // card cannot leave the record half changed.
  for (const TBPACardUse& u : layout.Uses) {
    if (u.Parameter <= 0) continue;
    errorText = TSCardNumberError(card, name, u.Field.Start, u.Field.Width);
    if (!errorText.empty()) return false;
  }
  const double base = record.MachineMVABase();
  // Written as a negation so that a NaN base is refused too, before the division below.
  if (BPACardLayoutsHasMW(layout) && !(base > 0)) {
    errorText = "the " + name + " card of " + BPACardLayoutsOwnerText(record) +
                " holds MW values, and the generator has no MVA base to take them to per unit";
    return false;
  }
  for (const TBPACardUse& u : layout.Uses) {
    if (u.Parameter <= 0) continue;
    const double value = TSCardNumber(card, u.Field.Start, u.Field.Width, u.Field.Decimals);
    // With a base of 200, a card value of 50 MW is stored as 0.25; the writer multiplies it back
    // to 50.
    record.SetParameterValue(u.Parameter, u.MW ? value / base : value);
  }
  return true;
}

int WriteBPACardLines(const TTSGenObject& record, const std::vector<TBPACard>& cards, std::vector<std::string>& lines) {
  const TGen* gen = record.GetGen();
  const std::string id(TrimBlankView(gen ? gen->GetID() : std::string()));
  if (id.size() > 1) {
    AddMessageToLog(UTF8ToWide(BPACardLayoutsOwnerText(record) + ": its ID \"" + id +
                               "\" does not fit the card's one column (16); no card is written for it"),
                    true);
    return 0;
  }
  const double base = record.MachineMVABase();
  // Tested over the whole set before any line is appended, so the caller never gets some of the
  // record's cards without the others.
  if (!(base > 0) && std::any_of(cards.begin(), cards.end(), BPACardLayoutsHasMW)) {
    AddMessageToLog(UTF8ToWide(BPACardLayoutsOwnerText(record) +
                               ": its cards hold MW values, and the generator has no MVA base; no card is written for it"),
                    true);
    return 0;
  }
  const std::string key = TSCardBusColumns(gen) + LeftJustifyText(id, 1);
  for (const TBPACard& card : cards) {
    std::string line = LeftJustifyText(card.Type, 3) + key;
    // The line ends with the last field that carries something.
    std::size_t end = card.Uses.size();
    while (end > 0 && card.Uses[end - 1].Parameter <= 0 && !card.Uses[end - 1].HasFixed) --end;
    for (std::size_t k = 0; k < end; ++k) {
      const TBPACardUse& u = card.Uses[k];
      // Fills gaps only: a line of 21 characters gets three blanks before a field that starts at
      // column 25. Since text is appended, Uses must be in ascending column order without
      // overlaps.
      if (static_cast<int>(line.size()) < u.Field.Start - 1) line.resize(static_cast<std::size_t>(u.Field.Start - 1), ' ');
      if (u.Parameter > 0) {
        const double value = record.GetParameterValue(u.Parameter);
        line += TSCardNumberText(u.Field.Width, u.MW ? value * base : value);
      } else if (u.HasFixed) {
        line += TSCardNumberText(u.Field.Width, u.Fixed);
      } else {
        line += std::string(static_cast<std::size_t>(u.Field.Width), ' ');
      }
    }
    lines.push_back(line);
  }
  // Also 0 for an empty card list, in which case nothing is logged.
  return static_cast<int>(cards.size());
}

}  // namespace ky
