// Transactions for loads that lie in another area than their bus: the program counts such a
// load in its own area, so the power it draws crosses the area boundary like a tie line;
// a pair of study MW transactions named "RAW_LOAD" between the two areas carries that power
// for files solved with the other convention.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Makes, lists, removes and weighs the transaction pairs that carry loads across area boundaries.
// Creation walks the buses and gathers the MW of such loads per pair of areas; after a read that
// leaves the choice to the program, the review compares the areas' control errors with and without
// the pairs, then keeps or deletes them. No list is held between calls: pairs are found again by
// scanning the areas for this ID, so any study transaction carrying it is treated as one of them.
// The text functions wrap the reports for the dialog buttons.
constexpr const char* kRawLoad = "RAW_LOAD";

// The report line of a transaction with the amount (per unit) given.
std::string ReportLine(const TStudyTrans& t, double amount) {
  char value[32];
  // The per-unit amount is scaled by the display base: 0.5 at a base of 100 prints as 50.00,
  // padded on the left to eight characters so that the report lines align.
  std::snprintf(value, sizeof value, "%8.2f", GetDisplaySBase() * amount);
  // Both areas must exist, as they are used without a check. The listing skips transactions
  // without an importing area, and creation skips loads or buses without an area.
  const TArea* from = t.GetExportingArea();
  const TArea* to = t.GetImportingArea();
  return std::string("  ") + value + " " + WideToUTF8(RealPowerUnitText()) + " From " + from->GetName() + "(" +
         std::to_string(from->GetNumber()) + ") to " + to->GetName() + "(" + std::to_string(to->GetNumber()) +
         ") ID: " + t.GetID();
}

// Every RAW_LOAD pair once (the side of the lower-numbered area), in the order of the
// case's areas and of their transactions; only the enabled ones with EnabledOnly.
std::vector<TStudyTrans*> RawLoadTransactions(const TPowerSystem& ps, bool enabledOnly) {
  // Pointers are collected first and acted on by the callers later, so no caller deletes from a
  // list that is still being walked.
  std::vector<TStudyTrans*> list;
  for (const TArea* area : ps.Areas()) {
    if (!area) continue;
    for (TStudyTrans* t : area->StudyTransactions()) {
      const TArea* other = t->GetImportingArea();
      // A pair is met twice, once from either area. For areas 3 and 7 the side under 3 is kept,
      // since 7 is not below 3, and the side under 7 is skipped.
      if (t->GetID() != kRawLoad || !other || other->GetNumber() < area->GetNumber()) continue;
      if (!enabledOnly || t->GetEnabled()) list.push_back(t);
    }
  }
  return list;
}

}  // namespace

bool CreateRawLoadTransactions(TPowerSystem& ps, std::vector<std::string>* report) {
  if (report) report->clear();
  // Disabled pairs count too. Without this stop a second call would add the MW of the same loads
  // once more.
  if (!RawLoadTransactions(ps, false).empty()) {
    if (report)
      report->push_back("Transactions with ID RAW_LOAD have already been created.  No new transactions have been added.");
    return false;
  }
  std::vector<TStudyTrans*> created;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    const TBus* bus = ps.GetBus(slot);
    if (!bus) continue;
    for (const TBusLoad* load : bus->Loads()) {
      TArea* a = bus->GetArea();
      TArea* b = load->GetArea();
      if (!a || !b || a == b) continue;
      // Has to be asked before the transaction is added, as afterwards the pair would be found
      // every time. It keeps a pair that collects several loads from entering the list of new ones
      // more than once.
      const bool existed = a->FindStudyTransactionByKey(b, kRawLoad) != nullptr;
      // A load that is switched off, or whose bus has status 0, contributes 0 MW but still makes
      // the pair, so true can be returned with nothing but zero amounts.
      const double mw = load->GetStatus() && bus->GetBusStatus() != 0 ? load->GetMW(ps.UseDCApprox()) : 0.0;
      TStudyTrans* t = a->AddStudyTransaction(b, kRawLoad, mw, true);
      if (!existed && t) created.push_back(t);
    }
  }
  if (report) {
    if (created.empty())
      report->push_back("No load records exist which are in a different area then their terminal bus.  No new "
                        "transactions have been added.");
    // Reported after the walk because the amounts grow with each load: two loads of 0.2 and 0.3
    // per unit between the same areas give one line of 50 MW at a base of 100.
    for (const TStudyTrans* t : created) report->push_back(ReportLine(*t, t->GetStoredMW()));
  }
  return !created.empty();
}

bool RemoveRawLoadTransactions(TPowerSystem& ps, std::vector<std::string>& report) {
  report.clear();
  // Takes the disabled pairs as well, unlike the review, which looks at enabled ones only.
  const std::vector<TStudyTrans*> list = RawLoadTransactions(ps, false);
  if (list.empty()) {
    report.push_back("No transactions with ID RAW_LOAD exist, so no transactions have been removed.");
    return false;
  }
  for (TStudyTrans* t : list) {
    // The line has to be written before the deletion, since it reads the transaction and its
    // areas.
    report.push_back(ReportLine(*t, t->GetScheduledMW()));
    t->GetExportingArea()->DeleteStudyTransaction(kRawLoad, t->GetImportingArea());
  }
  return true;
}

std::vector<TStudyTrans*> ListRawLoadTransactions(const TPowerSystem& ps) { return RawLoadTransactions(ps, true); }

namespace {

std::string ButtonText(const char* key, const std::vector<std::string>& report) {
  std::string text = WideToUTF8(GetBmcText("FileIOPTI", key));
  for (const std::string& line : report) text += "\r\n" + line;
  return text;
}

}  // namespace

std::string AddRawLoadTransactionsText(TPowerSystem& ps) {
  std::vector<std::string> report;
  const bool made = CreateRawLoadTransactions(ps, &report);
  return ButtonText(made ? "KYS_BMC_AddedTheFollowingTransactions" : "KYS_BMC_NoTransactionsHaveBeenCreated", report);
}

std::string RemoveRawLoadTransactionsText(TPowerSystem& ps) {
  std::vector<std::string> report;
  const bool removed = RemoveRawLoadTransactions(ps, report);
  return ButtonText(removed ? "KYS_BMC_RemovedTheFollowingTransactions" : "KYS_BMC_NoTransactionsHaveBeenRemoved",
                    report);
}

std::vector<std::string> RawLoadTransactionNotice(const std::vector<std::string>& report) {
  const std::string rule(98, '-');
  std::vector<std::string> lines{
      rule,
      "This RAW file contains loads that are assigned to areas which are different than the terminal bus.",
      "Most RAW files have been solved so loads like this are not treated as tie-lines. (AREA INT CODE = 1 FOR LINES "
      "ONLY).",
      "Korvanto requires that loads be treated as they are modeled (i.e. as tie-lines) (AREA INT CODE = 2 FOR LINES "
      "AND LOADS)",
      "To make the area interchange consistent, Korvanto has created new transactions to represent these loads.",
      "If the RAW file was solved assuming that loads like this are treated as tie-lines,",
      "then you will need to open the MW Transactions table and remove the transactions with ID \"RAW_LOAD\"",
      "The loads that Korvanto added for this purpose are as follows:"};
  lines.insert(lines.end(), report.begin(), report.end());
  lines.push_back(rule);
  return lines;
}

bool ReviewRawLoadTransactions(TPowerSystem& ps, IKyLogSink* log) {
  const std::vector<TStudyTrans*> list = RawLoadTransactions(ps, true);
  if (list.empty()) return false;
  // The areas at either end of a transaction, each once.
  std::vector<TArea*> ends;
  // An area joined to three others would otherwise enter the sum three times and outweigh the
  // rest.
  for (const TStudyTrans* t : list)
    for (TArea* area : {t->GetExportingArea(), t->GetImportingArea()})
      if (area && std::find(ends.begin(), ends.end(), area) == ends.end()) ends.push_back(area);
  const bool dc = TPowerSystem::UseDCApprox();
  // Reads the present control errors at each call, so the same function serves for both states.
  // Magnitudes are summed so that errors of opposite sign in two areas do not cancel.
  const auto errors = [&] {
    double sum = 0;
    for (const TArea* area : ends) sum += std::fabs(area->GetInjectionACE(nullptr, dc));
    return sum;
  };
  const double with = errors();
  // The order matters: the first sum is taken with all listed pairs enabled, the second after all
  // of them are switched off.
  for (TStudyTrans* t : list) t->SetEnabled(false);
  const double without = errors();
  // Errors of 30 and -10 with the pairs sum to 40; if they are 50 and -50 without them, the sum is
  // 100 and the pairs stay. Equal sums keep them too.
  if (with > without) {
    for (TStudyTrans* t : list) t->GetExportingArea()->DeleteStudyTransaction(kRawLoad, t->GetImportingArea());
    return false;
  }
  std::vector<std::string> report;
  for (TStudyTrans* t : list) {
    // Only enabled pairs were listed, so switching them all on again restores the state before the
    // comparison.
    t->SetEnabled(true);
    report.push_back(ReportLine(*t, t->GetStoredMW()));
  }
  for (const std::string& line : RawLoadTransactionNotice(report)) {
    if (log)
      log->AddLine(UTF8ToWide(line), true);
    else
      AddMessageToLog(UTF8ToWide(line), true);
  }
  return true;
}

}  // namespace ky
