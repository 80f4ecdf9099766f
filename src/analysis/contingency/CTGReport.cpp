// The contingency report and its tables (see CTGReport.h).
#include "analysis/contingency/CTGReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "foundation/ProgramTitle.h"
#include "case/contingency/CTGRecords.h"
#include "case/tools/CaseInformation.h"
#include "objects/KyObjectText.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"

namespace ky {

namespace {

using O = TCTGOptions;

constexpr const char* kSeparator = "*----*----*----*----*----*----*----*----*----*----*----*----*----*----*";
constexpr const char* kEol = "\r\n";

// Shorthand for the program's number format, so reals pass through one place before they reach the
// report or a table. The arguments are the width, the decimals and the value, in that order.
std::string Num(int width, int decimals, double value) { return FormatRealWithDecimals(width, decimals, value); }
std::string Fit(std::string_view text, int width) { return FitTextToWidth(text, width, true); }
// Cuts to 24 characters first and trims afterwards, so the result can be shorter than 24 and is no
// fixed column. Callers that need alignment pad it with Fit, as the lowest-voltage column of the
// extremes does.
std::string First24(const std::string& name) { return TrimCopy(name.substr(0, std::min<std::size_t>(24, name.size()))); }
std::string UpperText(std::string text) {
  // The cast to unsigned char is required: toupper is undefined for negative values, which a plain
  // char can hold for bytes above 127. Letters are changed one byte at a time.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The records the report and tables take: the selected subset, else every record, skipped
// ones included.
std::vector<TCtgRec*> ReportList(TPowerSystem& ps) {
  // An empty subset means that nothing is selected, not that the report should be empty, so it
  // falls through to the full list. The pointers refer to records held by the set and are good
  // only while those records exist.
  std::vector<TCtgRec*> list = ps.CTGSet().SelectedSubset();
  if (!list.empty()) return list;
  for (const auto& r : ps.CTGSet().Records()) list.push_back(r.get());
  return list;
}

// The action file text style for the report's bus style: numbers first for 1, 3, 5 and 7.
int ActionTextStyle(int idBusBy) { return (idBusBy & 1) ? 0 : 1; }

// The default covers the plain check status and also any value outside the three named ones, so
// the ELEMENTS line always has a word in this place.
const char* StatusName(std::uint8_t status) {
  switch (status) {
    case ctg_status::Always: return "ALWAYS";
    case ctg_status::Never: return "NEVER";
    case ctg_status::PostCheck: return "POSTCHECK";
    default: return "CHECK";
  }
}

// Expands the record's actions and drops the skipped breakers. The report block and the element
// table both take their actions from here, so a change to the filter alters both outputs alike.
std::vector<const TCTGElement*> ReportActions(const TCtgRec& record) {
  TCTGExpandedActions expanded;
  record.CollectActions(expanded, nullptr);
  std::vector<const TCTGElement*> out;
  for (const TCTGElement* a : expanded.Actions)
    if (!a->IsSkippedBreaker()) out.push_back(a);
  return out;
}

// Uses the counters stored on the record, not the violation chain. WriteContingency needs it
// twice: to leave out solved contingencies without violations, and to choose between the NO
// VIOLATIONS line and the category total. The report options for single categories have no
// influence on it.
int CTGReportCountedViolations(const TCtgRec& r) { return r.NVoltViol + r.NBranchViol + r.NInterfaceViol + r.NDisconnectedViol; }

// Writes the sections in a fixed order, each behind its own report option; only the title block is
// unconditional. The extremes sections calculate nothing: they read the violation lists attached
// to buses, branches and interfaces, so they show what has been recorded there by the time the
// report is written.
void WriteHead(std::ostringstream& out, TPowerSystem& ps, const std::string& printedAt) {
  out << kSeparator << kEol << "                    " << KyProgramTitle << kEol
      << "                      Contingency Analysis  " << kEol << kEol << "Name of Base Case:     "
      << ps.GetCaseFileName() << kEol << "Report printed at:     " << printedAt << kEol << kEol;
  if (O::getCTG_ReportCaseSummary()) {
    out << kSeparator << kEol << "Case Description and Summary" << kEol << "     Description:" << kEol;
    const std::vector<std::string>* lines = ps.CaseInformation().GetCaseDescription();
    // The trimmed lines are joined only to test for content. A description made of blank lines
    // gives an empty string and counts as missing, while a real one is printed from the untrimmed
    // lines.
    std::string joined;
    if (lines)
      for (const std::string& l : *lines) joined += TrimCopy(l);
    if (joined.empty()) {
      out << "          No description provided." << kEol;
    } else {
      // Dereferencing the pointer is allowed here because joined can only be non-empty when lines
      // was not null.
      for (const std::string& l : *lines) out << "          " << l << kEol;
    }
    int branches = 0;
    // Branches are counted by walking the chain, since they are reached through FirstBranch and
    // NextBranch; this is the same walk that the outage and flow sections use.
    for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) ++branches;
    out << "     Characteristics:" << kEol;
    const std::pair<const char*, int> counts[] = {
        {"          Number of buses:            ", ps.BusCount()},
        {"          Number of gens:             ", ps.GenCount()},
        {"          Number of loads:            ", ps.CountLoads()},
        {"          Number of switched shunts:  ", ps.CountSwitchedShunts()},
        {"          Number of AC lines/xfmrs:   ", branches},
        {"          Number of DC lines:         ", ps.DCLineCount()},
        {"          Number of areas:            ", ps.AreaCount()},
        {"          Number of zones:            ", ps.ZoneCount()}};
    for (const auto& [label, count] : counts) out << label << LongIntToStrWidth(count, 5) << kEol;
  }
  if (O::getCTG_ReportOptionSettings()) {
    static constexpr const char* kStyles[] = {"NAME",   "NUMBER",  "NAME(NUMBER)",    "NUMBER(NAME)",
                                              "NAME_KV", "NUM_KV", "NAME_KV(Number)", "Number(NAME_KV)"};
    // The mask keeps the low seven bits, so a stored 0x83 becomes 3 and prints NUMBER(NAME).
    // Masked values from 8 to 127 have no entry in the table and print an empty style.
    const int style = O::getCTG_ReportIDBusBy() & 0x7F;
    out << kSeparator << kEol << "Option Settings" << kEol << "Identify buses by "
        << (style >= 0 && style <= 7 ? kStyles[style] : "") << kEol << "     Thermal Limits" << kEol
        << "     Re-reporting of base case violations" << kEol;
    const auto flow = [&out](const char* what, double value) {
      out << "          Flag base-case " << what << " violations if " << kEol
          << "               flow has changed by more than " << Num(4, 1, value) << "%." << kEol;
    };
    const auto volt = [&out](const char* what, double value) {
      out << "          Flag base-case " << what << " violations if " << kEol
          << "               voltage has changed by more than " << Num(3, 2, value) << "pu." << kEol;
    };
    flow("branch", O::getCTG_BCThreshold(0, 0));
    volt("low-voltage", O::getCTG_BCThreshold(1, 0));
    volt("high-voltage", O::getCTG_BCThreshold(2, 0));
    flow("interface", O::getCTG_BCThreshold(3, 0));
  }
  // A generic lambda, because areas and zones are different types that share the getters used
  // here. The caller supplies the title and the list.
  const auto groups = [&out](const char* title, const auto& list) {
    out << kSeparator << kEol << title << kEol << "     Name      Num       Monitor?    Max KV     Min KV" << kEol
        << "    ---------------------------------------------------" << kEol;
    for (const auto* g : list) {
      if (!g) continue;
      out << "     " << Fit(g->GetName(), 8) << "  " << Fit(std::to_string(g->GetNumber()), 3) << "     ";
      // An unmonitored group ends its line after the N: its kV limits are not applied, so they are
      // not printed.
      if (!g->GetReportLimits()) {
        out << "     N" << kEol;
        continue;
      }
      out << "     Y" << "     " << "   " << Fit(Num(5, 2, g->GetReportMaxKV()), 7) << "    "
          << Fit(Num(5, 2, g->GetReportMinKV()), 7) << kEol;
    }
  };
  if (O::getCTG_ReportMonitoredAreas()) groups("Monitored Areas", ps.Areas());
  if (O::getCTG_ReportMonitoredZones()) groups("Monitored Zones", ps.Zones());
  if (O::getCTG_ReportBaseCaseOutages()) {
    out << kSeparator << kEol << "Base-Case Branch Outages" << kEol;
    int n = 0;
    const auto busText = [](const TBus* b) {
      // A missing bus still gives a readable text: an empty name and number 0, that is [(0)].
      return "[" + UpperText(b ? b->GetName() : std::string()) + "(" + std::to_string(b ? b->GetBusNum() : 0) + ")]";
    };
    // The counter does two jobs. It is raised while an open branch is printed, which numbers the
    // lines from 1, and a value still at 0 after the loop means that None. has to be written.
    for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (!b->GetStatus())
        out << "     " << Fit(std::to_string(++n) + ")", 6) << "     " << busText(b->GetFromBus()) << " TO "
            << busText(b->GetToBus()) << " CKT " << b->GetCircuit() << kEol;
    if (n == 0) out << "     None." << kEol;
    out << "Base-Case Generator Outages" << kEol;
    // The reset is needed so that generators are numbered from 1 again and their None. test does
    // not see the branch count.
    n = 0;
    for (const TGen* g : ps.Gens())
      if (g && !g->GetStatus())
        out << "     " << Fit(std::to_string(++n) + ")", 6) << "     " << busText(g->GetBus()) << " UNIT" << g->GetID()
            << kEol;
    if (n == 0) out << "     None." << kEol;
  }
  if (O::getCTG_ReportBusVoltageExtremes()) {
    out << kSeparator << kEol << "Bus Voltage Extremes" << kEol
        << "     Bus         Bus     Lowest      Due To                  Highest      Due To" << kEol
        << "     Name       Number   Voltage   Contingency               Voltage    Contingency" << kEol << "     "
        << std::string(92, '-') << kEol;
    for (const TBus* bus : ps.Buses()) {
      if (!bus) continue;
      const TArea* area = bus->GetArea();
      const TZone* zone = bus->GetZone();
      const double kv = bus->GetNomVolt();
      // A bus is listed only if both its area and its zone exist and are monitored. Testing the
      // pointers first also protects the limit reads that follow.
      if (!area || !zone || !area->GetReportLimits() || !zone->GetReportLimits()) continue;
      // The nominal voltage must lie within both ranges, ends included. A 138 kV bus in an area
      // reporting 100 to 500 kV and a zone reporting 200 to 500 kV is left out, because the zone
      // excludes it.
      if (kv < area->GetReportMinKV() || kv > area->GetReportMaxKV() || kv < zone->GetReportMinKV() ||
          kv > zone->GetReportMaxKV())
        continue;
      // These starting values are what a bus without a recorded violation prints: voltage 0 and
      // contingency none. A 0 beside none therefore means that nothing was recorded, not that the
      // voltage collapsed.
      double low = 0, high = 0;
      std::string lowName = "none", highName = "none";
      if (const TContingencyObjectViolList* list = bus->ViolationList()) {
        // The name is looked up only after WorstValue reports that it found a value, so value and
        // contingency belong together and none survives otherwise.
        if (list->WorstValue(lv_kind::VoltLow, low)) list->WorstContingencyName(lv_kind::VoltLow, lowName);
        if (list->WorstValue(lv_kind::VoltHigh, high)) list->WorstContingencyName(lv_kind::VoltHigh, highName);
      }
      out << "     " << TrimCopy(bus->GetName()) << " " << Fit(std::to_string(bus->GetBusNum()), 5) << "    "
          << Fit(Num(5, 4, low), 6) << "    " << Fit(First24(lowName), 25) << " " << Fit(Num(5, 4, high), 6) << "     "
          << First24(highName) << kEol;
    }
  }
  if (O::getCTG_ReportLargestBranchFlow()) {
    out << kSeparator << kEol << "Branch Flow Extremes" << kEol
        << "     From       To          Ckt    Max %        Due To" << kEol
        << "     Bus        Bus         ID     Flow       Contingency" << kEol << "     " << std::string(79, '-') << kEol;
    for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      // Unmonitored branches are left out altogether, whereas a monitored branch without a
      // recorded loading is still listed, with 0 and none.
      if (!b->IsMonitored(4, TEquivOptions::getLMS_IgnoreRadial(), false, false)) continue;
      double percent = 0;
      std::string name = "none";
      if (const TContingencyObjectViolList* list = b->ViolationList())
        if (const TViolationCTG* worst = list->WorstBranchLoading()) {
          percent = worst->Violation ? worst->Violation->GetPercent() : 0;
          // Violation and contingency are tested separately, because either pointer may be null;
          // without a contingency the name stays none.
          name = worst->Contingency ? worst->Contingency->GetName() : name;
        }
      out << "     " << TrimCopy(b->GetFromBus()->GetName()) << " " << TrimCopy(b->GetToBus()->GetName()) << " "
          << Fit(b->GetCircuit(), 2) << "     " << Fit(Num(6, 3, percent), 10) << " " << First24(name) << kEol;
    }
  }
  if (O::getCTG_ReportLargestInterfaceFlow()) {
    out << kSeparator << kEol << "Interface Flow Extremes" << kEol;
    if (ps.InterfaceCount() == 0) {
      out << "     No interfaces exist." << kEol;
    } else {
      out << "     Interface                    Max %        Due To" << kEol
          << "     Name                         Flow       Contingency" << kEol << "     " << std::string(79, '-')
          << kEol;
      for (const auto& face : ps.Interfaces()) {
        // Null entries and interfaces outside the monitored areas are passed over. When interfaces
        // exist but none qualifies, the column heading stands alone.
        if (!face || !face->IsInMonitoredArea(4)) continue;
        double percent = 0;
        std::string name = "none";
        if (const TContingencyObjectViolList* list = face->ViolationList())
          if (const TViolationCTG* worst = list->WorstOfCategory(lv_kind::Interface)) {
            // The sign is dropped so that the size of the loading is shown: a percentage of -104
            // prints as 104.
            percent = worst->Violation ? std::fabs(worst->Violation->GetPercent()) : 0;
            name = worst->Contingency ? worst->Contingency->GetName() : name;
          }
        out << "     " << Fit(face->GetName(), 24) << "     " << Fit(Num(6, 3, percent), 10) << " " << First24(name)
            << kEol;
      }
    }
  }
}

void WriteContingency(std::ostringstream& out, TPowerSystem& ps, const TCtgRec& c) {
  // Contingencies that were not processed have no results and leave no trace in the report, not
  // even a heading, although ReportList may supply them.
  if (!c.GetProcessed()) return;
  // The only-violations option hides solved contingencies alone. An unsolved one must still appear
  // even with all counters at 0, as its failure to solve is the result to be reported.
  if (O::getCTG_ReportOnlyViolations() && c.GetSolved() && CTGReportCountedViolations(c) == 0) return;
  const int idBusBy = O::getCTG_ReportIDBusBy() & 0x7F;
  out << kSeparator << kEol << "CONTINGENCY " << c.GetName() << kEol;
  if (!O::getCTG_ReportCondense()) {
    out << "     ELEMENTS:" << kEol;
    for (const TCTGElement* a : ReportActions(c)) {
      // The criteria name comes from the linked object first; the stored name is the fallback when
      // that gives no text.
      std::string criteria = CTGCriteriaName(a->ModelCriteria);
      if (criteria.empty()) criteria = a->UnlinkedCriteriaName;
      out << "          " << a->GetFileText(ActionTextStyle(idBusBy)) << " | " << criteria << " | "
          << StatusName(a->ActionStatus) << " | " << a->Comment << kEol;
    }
    out << "     APPLIED AND SKIPPED ELEMENTS:" << kEol;
    for (const std::string& line : c.WhatOccurred) out << "          " << line << kEol;
  }
  // An unsolved contingency ends here, so no counts or lists are printed for it. Its elements and
  // the log of what occurred are already out, unless the condensed form is chosen.
  if (!c.GetSolved()) {
    out << "*** UNSOLVABLE ***" << kEol;
    return;
  }
  // Ten lists: the plain and the change lists of the five categories.
  std::array<std::vector<const TLimitViol*>, 10> lists;
  // Read once and used twice: it decides whether kinds 5 to 9 are collected at all, and it is
  // passed on to the long description of each violation.
  const bool inactive = O::getCTG_ReportInactiveViolations();
  for (const TLimitViol* v = c.ViolationChain.Head(); v; v = v->Next) {
    // Kinds 5 to 9 are the inactive partners of 0 to 4 and fold onto them when inactive violations
    // are wanted; otherwise they keep -1 and are dropped, as is any higher kind. With the option
    // on, kind 7 becomes category 2.
    int category = -1;
    if (v->Kind <= 4) category = v->Kind;
    if (v->Kind >= 5 && v->Kind <= 9 && inactive) category = v->Kind - 5;
    if (category < 0) continue;
    // Change violations go to the second half of the array. A kind 7 item with IsChange true lands
    // in list 2 + 5 = 7, and one without the change mark in list 2. The index cannot exceed 4 + 5
    // = 9.
    lists[static_cast<std::size_t>(category + (v->IsChange() ? 5 : 0))].push_back(v);
  }
  // List sizes as int, for adding up and printing. The index must be from 0 to 9, since operator[]
  // makes no check.
  const auto n = [&lists](int k) { return static_cast<int>(lists[static_cast<std::size_t>(k)].size()); };
  const bool lineFlow = O::getCTG_ReportLineFlow(), low = O::getCTG_ReportBusLowVolt(),
             high = O::getCTG_ReportBusHighVolt(), face = O::getCTG_ReportInterfaceFlow(),
             branchChange = O::getCTG_ReportBranchChangeFlowVio(), decrease = O::getCTG_ReportVoltDecreaseVio(),
             increase = O::getCTG_ReportVoltIncreaseVio(), faceChange = O::getCTG_ReportInterfaceChangeFlowVio();
  // Added up from the lists, not from the record's counters, so categories switched off stay out
  // of the total and inactive violations count when they were collected. With 3 MVA and 2 amp
  // violations, 1 interface violation and branches switched off, only the interface adds to it.
  int total = 0;
  if (lineFlow) total += n(0) + n(1);
  if (high || low) total += n(2) + n(3);
  if (face) total += n(4);
  total += c.NDeadBus;
  if (branchChange) total += n(5) + n(6);
  if (increase || decrease) total += n(7) + n(8);
  if (faceChange) total += n(9);
  const bool onlyNonZero = O::getCTG_ReportOnlyNonZero();
  if (onlyNonZero && CTGReportCountedViolations(c) == 0)
    out << "     NO VIOLATIONS" << kEol;
  else
    out << "     NUMBER OF VIOLATIONS BY CATEGORY (Total = " << total << ")" << kEol;
  // Prints a category line only when its option is on and, under the non-zero option, only when
  // there is something to count.
  const auto count = [&](bool on, const char* label, int value) {
    if (on && (!onlyNonZero || value > 0)) out << label << value << kEol;
  };
  count(lineFlow, "          BRANCH:                 ", n(0) + n(1));
  count(low || high, "          BUS VOLTAGE:            ", n(2) + n(3));
  count(face, "          INTERFACE:              ", n(4));
  const auto islanded = [&](const char* label, double perUnit) {
    // The record holds per-unit power, so it is scaled by the display base: 0.35 on a base of 100
    // gives 35 MW. Amounts up to 0.00001 in size are treated as nothing islanded, which keeps
    // rounding residue from showing as 0.00.
    const double mw = perUnit * GetDisplaySBase();
    const std::string value = std::fabs(mw) <= 0.00001 ? std::string() : Num(8, 2, mw);
    // Nothing islanded prints NONE, or no line at all when only non-zero entries are wanted.
    if (!onlyNonZero || !value.empty()) out << label << (value.empty() ? std::string("NONE") : value) << kEol;
  };
  islanded("          LOAD ISLANDED:          ", c.LoadMWLost);
  islanded("          GENERATION ISLANDED:    ", c.GenMWLost);
  count(branchChange, "          BRANCH FLOW CHANGE:     ", n(5) + n(6));
  count(increase || decrease, "          BUS VOLTAGE CHANGE:     ", n(7) + n(8));
  count(faceChange, "          INTERFACE FLOW CHANGE:  ", n(9));

  const int most = O::getCTG_ReportMaxVioPerType();
  // Prints one of the ten lists under its heading. An empty list gives None., or nothing at all
  // under the non-zero option, so headings without entries do not appear there.
  const auto list = [&](bool on, const std::string& heading, int k) {
    if (!on) return;
    auto& items = lists[static_cast<std::size_t>(k)];
    if (onlyNonZero && items.empty()) return;
    out << heading << kEol;
    // Sorting must come before the cut to the maximum, so that the entries shown are the worst
    // ones. The comparison is strictly less than zero, as std::sort requires: equal items must not
    // claim to precede each other.
    std::sort(items.begin(), items.end(),
              [](const TLimitViol* a, const TLimitViol* b) { return CompareViolationsForReport(*a, *b) < 0; });
    if (items.empty()) {
      out << "          None." << kEol;
      return;
    }
    // Shows at most the permitted number. With 12 items and a maximum of 10, ten lines are
    // followed by the More line; with exactly 10 that line is absent.
    for (int i = 0; i < static_cast<int>(items.size()) && i < most; ++i)
      out << "          " << items[static_cast<std::size_t>(i)]->GetLongDescription(idBusBy, inactive) << kEol;
    if (static_cast<int>(items.size()) > most) out << "          ......More." << kEol;
  };
  list(lineFlow, std::string("     BRANCH ") + (PowerUnitMultiplier() == 1000 ? "kVA" : "MVA") + " VIOLATIONS:", 0);
  list(lineFlow, "     BRANCH AMP VIOLATIONS:", 1);
  list(low, "     BUS LOW VOLTAGE VIOLATIONS:", 2);
  list(high, "     BUS HIGH VOLTAGE VIOLATIONS:", 3);
  list(face, "     INTERFACE VIOLATIONS:", 4);
  list(branchChange, "     BRANCH MVA CHANGE VIOLATIONS:", 5);
  list(branchChange, "     BRANCH Amps CHANGE VIOLATIONS:", 6);
  list(decrease, "     LOW BUS CHANGE VOLTAGE VIOLATIONS:", 7);
  list(increase, "     HIGH BUS CHANGE VOLTAGE VIOLATIONS:", 8);
  list(faceChange, "     INTERFACE FLOW CHANGE VIOLATIONS:", 9);
  (void)ps;
}

// ---- Tables ----

std::string KV(const TBus* b) { return b ? Num(4, 1, b->GetNomVolt()) : std::string(" "); }
// Builds the bus part of the identifiers, such as MAIN_69.0. Both pieces are trimmed so that
// padding does not get into the key, and a null bus gives an empty string.
std::string NameKV(const TBus* b) { return b ? TrimCopy(b->GetName()) + "_" + TrimCopy(KV(b)) : std::string(); }

// Collects the columns of one table row and puts the separator between them. The heading lines and
// all three tables are built with it, so they share one separator and one line ending.
class TRow {
 public:
  explicit TRow(char separator) : separator_(separator) {}
  TRow& operator<<(const std::string& column) {
    // A flag is used in place of testing for empty text, because the first column may itself be
    // empty and must still be followed by a separator: an empty column and then X gives ",X" with
    // a comma.
    if (!first_) text_ += separator_;
    text_ += column;
    first_ = false;
    return *this;
  }
  std::string Line() const { return text_ + kEol; }

 private:
  char separator_;
  std::string text_;
  bool first_ = true;
};

// Turns the action code into the word of the Action column. ElementRow compares the result with
// NULL to decide whether a parameter follows, so changing that word means changing the test as
// well.
const char* ActionWord(std::uint8_t action) {
  switch (action) {
    case ctg_action::Open: return "OPEN";
    case ctg_action::Close: return "CLOSE";
    case ctg_action::Move: return "MOVE";
    case ctg_action::Change: return "CHANGEBY";
    case ctg_action::Set: return "SET";
    default: return "NULL";
  }
}

// Each handled kind of object fills the same ten columns up to Circuit, with a single blank where
// a column does not apply, so that Action and Parameter line up with the heading. A change to one
// branch must keep that number.
std::string ElementRow(char s, const TCtgRec& c, const TCTGElement& a) {
  TRow row(s);
  row << c.GetName();
  const auto bus3 = [&row](const TBus* b) {
    row << (b ? std::to_string(b->GetBusNum()) : " ") << (b ? TrimCopy(b->GetName()) : " ") << (b ? KV(b) : " ");
  };
  // The cast gives null for any other type of object, and the branch case asks for both the kind
  // and a successful cast before it uses the pointer.
  const auto* branch = dynamic_cast<const TTRLine*>(a.TheObject);
  const std::uint8_t k = a.ObjectKind;
  const std::string word = ActionWord(a.Action);
  if ((k == ctg_kind::Branch || k == ctg_kind::SeriesCap) && branch) {
    row << (k == ctg_kind::Branch ? "BRANCH" : "SERIESCAP")
        << NameKV(branch->GetFromBus()) + "-" + NameKV(branch->GetToBus()) + "_C" + TrimCopy(branch->GetCircuit());
    bus3(branch->GetFromBus());
    bus3(branch->GetToBus());
    row << TrimCopy(branch->GetCircuit());
  } else if (k == ctg_kind::Gen || k == ctg_kind::Load || k == ctg_kind::Shunt) {
    const char* type = k == ctg_kind::Gen ? "GEN" : k == ctg_kind::Load ? "LOAD" : "SHUNT";
    const TBus* bus = dynamic_cast<const TBus*>(a.TheObject);
    std::string id;
    // These three actions refer to the device itself, so its bus and ID are read from it. For
    // other actions the object is taken as the bus, the identifier has no device suffix and the
    // Circuit column stays blank.
    if (a.Action == ctg_action::Open || a.Action == ctg_action::Close || a.Action == ctg_action::OpenCBs) {
      if (const auto* gen = dynamic_cast<const TGen*>(a.TheObject)) {
        bus = gen->GetBus();
        id = TrimCopy(gen->GetID());
      } else if (const auto* device = dynamic_cast<const TPSShuntObject*>(a.TheObject)) {
        bus = device->GetBus();
        id = TrimCopy(device->GetID());
      }
      // The suffix tells devices at one bus apart: generator 1 at MAIN, 69 kV, becomes
      // MAIN_69.0_U1, while a load has _L and a shunt _S.
      row << type << NameKV(bus) + (k == ctg_kind::Gen ? "_U" : k == ctg_kind::Load ? "_L" : "_S") + id;
    } else {
      row << type << NameKV(bus);
    }
    bus3(bus);
    row << " " << " " << " " << (id.empty() ? std::string(" ") : id);
  } else if (k == ctg_kind::Bus) {
    const TBus* bus = dynamic_cast<const TBus*>(a.TheObject);
    row << "BUS" << NameKV(bus);
    bus3(bus);
    row << " " << " " << " " << " ";
  } else if (const auto* face = dynamic_cast<const TInterface*>(a.TheObject); k == ctg_kind::Interface && face) {
    row << "INTERFACE" << TrimCopy(face->GetName()) << std::to_string(face->GetNumber()) << TrimCopy(face->GetName())
        << " " << " " << " " << " " << " ";
  } else if (k == ctg_kind::InjectionGroup && a.TheObject) {
    const std::string name = TrimCopy(a.TheObject->whoAmI(1, 0));
    row << "INJECTIONGROUP" << name << " " << name << " " << " " << " " << " " << " ";
  }
  row << word;
  if (word != "NULL") {
    // Opening and closing need no amount but still write an empty column. Otherwise a field name
    // goes out in single quotes, which distinguishes it from a number.
    if (a.Action == ctg_action::Open || a.Action == ctg_action::Close)
      row << "";
    else if (!a.AmountField.empty())
      row << "'" + a.AmountField + "'";
    else
      row << TrimCopy(Num(9, 4, a.AmountIsAbsolute ? a.Amount * GetDisplaySBase() : a.Amount * 100.0));
  }
  return row.Line();
}

// Gives one row of 17 columns, or an empty string when the element is not of the type its kind
// calls for; appending that empty string leaves the table unchanged.
std::string ViolationRow(char s, const TCtgRec& c, const TLimitViol& v) {
  TRow row(s);
  row << TrimCopy(c.GetName());
  const auto bus5 = [&row](const TBus* b) {
    row << std::to_string(b->GetBusNum()) << TrimCopy(b->GetName()) << KV(b) << std::to_string(b->GetAreaNum())
        << std::to_string(b->GetZoneNum());
  };
  if (v.Kind <= 1) {
    const auto* branch = dynamic_cast<const TTRLine*>(v.Element);
    if (!branch) return {};
    const TBus* b1 = branch->GetFromBus();
    const TBus* b2 = branch->GetToBus();
    // Puts the end at which the violation was found first, so Bus1 in the table is that end. Only
    // the local pointers are exchanged; the branch keeps its direction.
    if (v.ViolBus && v.ViolBus == b2) std::swap(b1, b2);
    row << NameKV(b1) + "-" + NameKV(b2) + "_C" + TrimCopy(branch->GetCircuit());
    bus5(b1);
    bus5(b2);
    row << TrimCopy(branch->GetCircuit());
  } else if (v.Kind <= 3) {
    const auto* bus = dynamic_cast<const TBus*>(v.Element);
    if (!bus) return {};
    row << NameKV(bus);
    bus5(bus);
    // Six blanks stand for the five Bus2 columns and the ID, which a bus violation does not have.
    for (int i = 0; i < 6; ++i) row << " ";
  } else {
    const auto* face = dynamic_cast<const TInterface*>(v.Element);
    if (!face) return {};
    row << TrimCopy(face->GetName()) << " " << TrimCopy(face->GetName());
    // The interface name fills the identifier and the Bus1Name column; these nine blanks cover the
    // rest from Bus1KV to ID.
    for (int i = 0; i < 9; ++i) row << " ";
  }
  const double value = v.GetValue(), limit = v.GetLimit();
  // Value 95 against limit 80 gives 118.75. A limit of 0 gives 0 percent and avoids the division.
  double percent = limit != 0 ? value / limit * 100.0 : 0;
  if (v.Kind == lv_kind::Interface) percent = std::fabs(percent);
  row << Num(8, 4, value) << Num(8, 4, limit) << Num(8, 4, percent) << std::to_string(v.Kind);
  return row.Line();
}

}  // namespace

int CompareViolationsForReport(const TLimitViol& a, const TLimitViol& b) {
  const auto ratio = [](const TLimitViol& v) { return v.GetLimit() != 0 ? std::fabs(v.GetValue() / v.GetLimit()) : 0.0; };
  const auto order = [](double x, double y) { return x < y ? -1 : x > y ? 1 : 0; };
  // Kinds that can share a list have the same rule: 0 with 5, 1 with 6, 2 with 7, 3 with 8 and 4
  // with 9. Since only A's kind is examined, this pairing keeps the order consistent when active
  // and inactive violations are mixed, and std::sort depends on that.
  switch (a.Kind) {
    // The arguments are reversed to put the largest loading first: 120 of 100 is 1.2 and precedes
    // 90 of 80, which is 1.125. Signs are ignored, and a zero limit counts as 0 and sorts last.
    case 0: case 1: case 4: case 5: case 6: case 9: return order(ratio(b), ratio(a));
    // Low voltages run upwards, so 0.88 comes before 0.93; the high voltages below run downwards.
    // Either way the worst comes first.
    case 2: case 7: return order(a.GetValue(), b.GetValue());
    case 3: case 8: return order(b.GetValue(), a.GetValue());
    default: return 0;
  }
}

bool WriteContingencyReport(TPowerSystem& ps, const std::string& fileName, std::string& errorText,
                            const std::string* printedAt) {
  // The whole report is built in memory and handed over in a single write at the end, so the file
  // is not touched while the case is being read.
  std::ostringstream out;
  const std::string now = printedAt ? *printedAt : NowAsText(true, true, false);
  WriteHead(out, ps, now);
  for (const TCtgRec* c : ReportList(ps)) WriteContingency(out, ps, *c);
  out << kEol;
  return WriteFileSafely(fileName, out.str(), errorText);
}

bool WriteContingencyTables(TPowerSystem& ps, const std::string& fileName, std::string& tableFileNames,
                            std::string& errorText) {
  const std::filesystem::path report(fileName);
  const auto named = [&report](const char* suffix) {
    // The suffix goes between stem and extension and the folder is kept: out/run.txt gives
    // out/run_ctgelem.txt. Only the last extension is split off, so a.b.txt becomes
    // a.b_ctgelem.txt.
    return (report.parent_path() / (report.stem().string() + suffix + report.extension().string())).string();
  };
  const std::string elem = named("_ctgelem"), viol = named("_ctgviol"), stats = named("_ctgstats");
  const char s = O::getCTG_ReportFieldSeparator();
  const auto head = [s](std::initializer_list<const char*> columns) {
    TRow row(s);
    for (const char* c : columns) row << c;
    return row.Line();
  };
  // The headings fix the column order. The rows are filled by position in the loop below and in
  // ElementRow and ViolationRow, so a column must be added in both places.
  std::string statsText = head({"CtgName", "Processed", "Solved", "Skip", "NumVolt", "NumBranch", "NumInterface",
                                "MaxFlow", "MinVolt", "MaxVolt", "MaxInterface"});
  std::string violText = head({"CtgName", "Identifier", "Bus1Num", "Bus1Name", "Bus1KV", "Bus1Area", "Bus1Zone",
                               "Bus2Num", "Bus2Name", "Bus2KV", "Bus2Area", "Bus2Zone", "ID", "Value", "Limit",
                               "Percent", "ViolType"});
  std::string elemText = head({"CtgName", "ElemType", "Identifier", "Bus1Num", "Bus1Name", "Bus1KV", "Bus2Num",
                               "Bus2Name", "Bus2KV", "Circuit", "Action", "Parameter"});
  for (const TCtgRec* c : ReportList(ps)) {
    TRow row(s);
    // Unlike the report, the statistics table also has a row for contingencies that were not
    // processed; the Processed flag marks them with 0.
    row << TrimCopy(c->GetName()) << (c->GetProcessed() ? "1" : "0") << (c->GetSolved() ? "1" : "0")
        << (c->GetSkip() ? "1" : "0") << std::to_string(c->NVoltViol) << std::to_string(c->NBranchViol)
        << std::to_string(c->NInterfaceViol) << Num(6, 3, c->MaxBranchLoading) << Num(6, 3, c->MinVolt)
        << Num(6, 3, c->MaxVolt) << Num(6, 3, c->MaxInterfaceLoading);
    statsText += row.Line();
    for (const TCTGElement* a : ReportActions(*c)) elemText += ElementRow(s, *c, *a);
    // Takes kinds 0 to 4 in chain order, neither sorted nor cut to a maximum. The report options
    // for categories and inactive violations do not apply here.
    for (const TLimitViol* v = c->ViolationChain.Head(); v; v = v->Next)
      if (v->Kind <= 4) violText += ViolationRow(s, *c, *v);
  }
  // Pairs of pointers avoid copying the texts. The files are written one after another, and the
  // first failure ends the call: tables already written remain on disk and tableFileNames keeps
  // its old content.
  for (const auto& [name, text] : {std::pair{&elem, &elemText}, std::pair{&viol, &violText}, std::pair{&stats, &statsText}})
    if (!WriteFileSafely(*name, *text, errorText)) return false;
  tableFileNames = "          " + elem + kEol + "          " + viol + kEol + "          " + stats;
  return true;
}

}  // namespace ky
