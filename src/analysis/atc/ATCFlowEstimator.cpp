/*
 * Estimates MW flows of monitored branches and interfaces as a transfer is raised, and screens
 * candidate limiters against them. Refresh loads each branch or interface monitor with its
 * element's flow and sensitivity, AddPointAll then stores that flow at the given level, and
 * Estimate later reads the stored points back as a piecewise linear curve. CopyEstimators takes a
 * snapshot of the numbers that no longer depends on the monitors. The list owns its monitors but
 * not their elements, so it subscribes to the elements and drops a monitor when its element goes.
 */
#include "analysis/atc/ATCFlowEstimator.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::string LogText(std::string_view key) { return WideToUTF8(GetLogText("TransLimits", key)); }

double ParsedOrZero(const std::string& text) {
  double value = 0;
  return StringClass::TryStrToDouble(std::string(TrimBlankView(text)), value) ? value : 0.0;
}

std::string PointNumber(double value) {
  return std::string(TrimBlankView(FormatRealWithDecimalsDot(20, 6, value)));
}

}  // namespace

// Increment counts only while there are no points; after that Level alone decides. The search
// takes the first point at or above Level, so the points must ascend by level.
double TATCFlowEstimator::Estimate(double increment, double level) const {
  if (points_.empty()) return initValue_ + static_cast<double>(sens_) * increment;
  const auto at = std::find_if(points_.begin(), points_.end(),
                               [level](const TATCFlowValue& p) { return p.TransferLevel >= level; });
  if (at == points_.begin())
    return points_.front().MWFlow + static_cast<double>(sens_) * (level - points_.front().TransferLevel);
  if (at == points_.end())
    return points_.back().MWFlow + static_cast<double>(sens_) * (level - points_.back().TransferLevel);
  const TATCFlowValue& below = *(at - 1);
  const double span = static_cast<double>(at->TransferLevel) - below.TransferLevel;
  if (span == 0) return at->MWFlow;
  // With 100 MW at level 0 and 130 MW at level 50, level 20 gives 100 + 30 x 20 / 50 = 112 MW.
  return below.MWFlow + (static_cast<double>(at->MWFlow) - below.MWFlow) * (level - below.TransferLevel) / span;
}

// The flow stored is the last one set, so the monitor must be refreshed before the call. Among
// points of equal level the newest stands first: interpolation from below ends at the newest flow,
// while interpolation above that level starts from the oldest.
void TATCFlowEstimator::AddPoint(double level) {
  // Level is narrowed to float before the search, so it is compared at the precision of the stored
  // levels and a repeated level is found as equal.
  const TATCFlowValue point{initValue_, static_cast<float>(level)};
  const auto at = std::find_if(points_.begin(), points_.end(),
                               [&point](const TATCFlowValue& p) { return p.TransferLevel >= point.TransferLevel; });
  points_.insert(at, point);
}

// The lines must start after the opening SUBDATA tag, which is not recognised here: with a blank
// delimiter it would split into two texts and be stored as the point (0, 0). Points keep the order
// of their lines; no sorting takes place.
void TATCFlowEstimator::ReadPoints(const std::vector<std::string>& lines, char delimiter, IKyLogSink* log) {
  points_.clear();
  for (const std::string& line : lines) {
    const std::string_view trimmed = TrimBlankView(line);
    // Only the first ten characters are compared, the length of the tag, so text after it does not
    // matter.
    if (AsciiUpperText(trimmed.substr(0, 10)) == "</SUBDATA>") break;
    if (trimmed.substr(0, 2) == "//" || trimmed.empty()) continue;
    std::vector<std::string> values = delimiter == ' '
                                          ? StringClass::SplitAtChars(trimmed, " \t")
                                          : StringClass::SplitAtChar(trimmed, delimiter);
    // Blank fields are dropped before counting, so repeated blanks between two numbers do not
    // shift the values.
    values.erase(std::remove_if(values.begin(), values.end(),
                                [](const std::string& v) { return IsBlankOnlyText(v); }),
                 values.end());
    if (values.size() < 2) {
      if (log)
        log->AddLine(UTF8ToWide(LogText("KYS_Log_WarningNotenoughdatainATCFlowValueSubdatalineLines:1") +
                                std::string(trimmed) +
                                LogText("KYS_Log_WarningNotenoughdatainATCFlowValueSubdatalineLines:2")),
                     false);
      continue;
    }
    points_.push_back({static_cast<float>(ParsedOrZero(values[0])), static_cast<float>(ParsedOrZero(values[1]))});
  }
}

std::vector<std::string> TATCFlowEstimator::WritePoints(char delimiter, int indent) const {
  std::vector<std::string> lines;
  if (points_.empty()) return lines;
  // A negative indent counts as 0; cast to an unsigned size it would become a huge length.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA ATCFlowValue>");
  lines.push_back(pad + "  //MWFlow" + delimiter + " TransferLevel");
  for (const TATCFlowValue& p : points_)
    lines.push_back(pad + "  " + PointNumber(p.MWFlow) + delimiter + PointNumber(p.TransferLevel));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Copies the estimator part alone, even when called on an extra monitor: flow, sensitivity and
// points, without element or threshold. The copy therefore stays usable after the monitor is
// deleted.
std::unique_ptr<TATCFlowEstimator> TATCFlowEstimator::Copy() const {
  return std::make_unique<TATCFlowEstimator>(*this);
}

double EstimateAt(const std::vector<std::unique_ptr<TATCFlowEstimator>>& list, int index,
                  double increment, double level) {
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  return list[static_cast<std::size_t>(index)]->Estimate(increment, level);
}

double SensAt(const std::vector<std::unique_ptr<TATCFlowEstimator>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  return list[static_cast<std::size_t>(index)]->GetSens();
}

// ---- TATCExtraMonitor ----

std::string TATCExtraMonitor::GetThresholdText() const {
  // A threshold of 0 is shown as a number, although PassesThreshold lets everything pass at 0 as
  // well.
  if (threshold_ < 0) return "none";
  return std::string(TrimBlankView(FormatRealWithDecimals(8, 4, threshold_)));
}

void TATCExtraMonitor::SetThresholdFromText(std::string_view text) {
  const std::string_view t = TrimBlankView(text);
  if (t.empty()) return;
  if (t.front() == 'N' || t.front() == 'n') {
    threshold_ = -1;
    return;
  }
  double value = threshold_;
  if (StringClass::TryStrToDouble(std::string(t), value)) threshold_ = static_cast<float>(value);
}

// Without an element both casts give null and the result is 0, which PassesThreshold takes as
// having no limit.
double TATCExtraMonitor::GetLimit() const {
  if (const auto* branch = dynamic_cast<const TTRLine*>(element_))
    return branch->GetRatingMVAForMode(0, branch->GetLimitRatingIndex()) * GetSBase();
  if (const auto* inter = dynamic_cast<const TInterface*>(element_))
    return inter->GetLimitOf(0, inter->GetLimitGroupRatingSet()) * GetSBase();
  return 0;
}

bool TATCExtraMonitor::PassesThreshold(double otdf, double limitMW) const {
  const double t = threshold_;
  const double s = GetSens();
  const double own = GetLimit();
  constexpr double kBound = 1e-8;
  if (t <= 0 || std::fabs(s) <= kBound || std::fabs(limitMW) <= kBound || std::fabs(own) <= kBound)
    return true;
  // The ratio is signed. With threshold 0.5, own sensitivity 0.2 and own limit 100 MW, a candidate
  // with OTDF 0.3 and limit 200 MW gives 1.5 x 100 / 200 = 0.75 and passes; OTDF 0.05 gives 0.125
  // and fails.
  return t <= (otdf / s) * own / limitMW;
}

std::string TATCExtraMonitor::GetMonitorText() const {
  std::string text(TrimBlankView(description_));
  text += ' ';
  if (element_) text += std::string(TrimBlankView(element_->GetDescription(2, false)));
  return text;
}

// ---- TATCExtraMonitorList ----

TATCExtraMonitor* TATCExtraMonitorList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return monitors_[static_cast<std::size_t>(index)].get();
}

std::string TATCExtraMonitorList::GetMonitorText(int index) const {
  const TATCExtraMonitor* m = Items(index);
  return m ? m->GetMonitorText() : std::string();
}

double TATCExtraMonitorList::EstimateAt(int index, double increment, double level) const {
  const TATCExtraMonitor* m = Items(index);
  return m ? m->Estimate(increment, level) : 0.0;
}

double TATCExtraMonitorList::SensAt(int index) const {
  const TATCExtraMonitor* m = Items(index);
  return m ? m->GetSens() : 0.0;
}

TATCExtraMonitorList::~TATCExtraMonitorList() { Clear(); }

// Goes through Delete so that the elements are unsubscribed from too; the destructor relies on
// this to leave no element pointing at a destroyed list.
void TATCExtraMonitorList::Clear() {
  while (!monitors_.empty()) Delete(Count() - 1);
}

// Several monitors with different descriptions may share an element, so the subscription must last
// until the final one is gone.
void TATCExtraMonitorList::Release(TKyObject* element) {
  if (!element) return;
  for (const auto& m : monitors_)
    if (m->GetElement() == element) return;
  element->Unsubscribe(this);
}

// Erases directly instead of through Delete, so nothing is called on the element being destroyed;
// the pointers are only compared.
void TATCExtraMonitorList::ElementFreed(TKyPersistentObject* controller) {
  std::erase_if(monitors_, [controller](const auto& m) {
    return m->GetElement() && static_cast<TKyPersistentObject*>(m->GetElement()) == controller;
  });
}

void TATCExtraMonitorList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The element is fetched before the erase destroys the monitor, and Release runs after it, since
  // it would otherwise still find this monitor as a holder.
  TKyObject* element = monitors_[static_cast<std::size_t>(index)]->GetElement();
  monitors_.erase(monitors_.begin() + index);
  Release(element);
}

// Returns the index the monitor had, or -1 when it is not in the list. On success the monitor is
// destroyed, so the caller's pointer is no longer valid.
int TATCExtraMonitorList::Remove(const TATCExtraMonitor* monitor) {
  for (int i = 0; i < Count(); ++i)
    if (monitors_[static_cast<std::size_t>(i)].get() == monitor) {
      Delete(i);
      return i;
    }
  return -1;
}

TATCExtraMonitor* TATCExtraMonitorList::Find(const TKyObject* element, std::string_view description) const {
  for (const auto& m : monitors_)
    if (m->GetElement() == element && AsciiSameText(m->GetDescriptionText(), description)) return m.get();
  return nullptr;
}

// The returned pointer stays valid while the list grows, because the monitors are held by pointer,
// and ends with the monitor's removal.
TATCExtraMonitor* TATCExtraMonitorList::FindOrAdd(TKyObject* element, std::string_view description) {
  if (TATCExtraMonitor* found = Find(element, description)) return found;
  monitors_.push_back(std::make_unique<TATCExtraMonitor>(element, description));
  if (element) element->Subscribe(this);
  return monitors_.back().get();
}

// A candidate must pass every monitor; an empty list passes all candidates.
bool TATCExtraMonitorList::AllPass(double otdf, double limitMW) const {
  if (!filter_) return true;
  return std::all_of(monitors_.begin(), monitors_.end(),
                     [&](const auto& m) { return m->PassesThreshold(otdf, limitMW); });
}

// Flows and limits are multiplied by the system base to give MW. Without sensitivities the 0
// stored makes estimates flat outside recorded points and lets every candidate pass the threshold
// test. Monitors of other element kinds keep their values.
void TATCExtraMonitorList::Refresh(bool sensitivities) {
  const double base = GetSBase();
  for (const auto& m : monitors_) {
    if (auto* inter = dynamic_cast<TInterface*>(m->GetElement())) {
      TPowerSystem* ps = inter->GetCase();
      const bool contingent = ps && ps->UseContingentInterfaceElements(7);
      m->SetInitValue(inter->GetFlow(0, contingent, nullptr, KyFlowMW, TPowerSystem::UseDCApprox(), 2) * base);
      m->SetSens(sensitivities ? inter->GetPTDF(nullptr) : 0.0);
    } else if (auto* branch = dynamic_cast<TTRLine*>(m->GetElement())) {
      m->SetInitValue(branch->GetMWFlowAtBus(branch->GetFromBus(), TPowerSystem::UseDCApprox()) * base);
      m->SetSens(sensitivities ? branch->GetFromEndPTDF(branch->IsEnergizedGuarded()) : 0.0);
    }
  }
}

// Call Refresh first, as each point takes the flow the monitor holds now.
void TATCExtraMonitorList::AddPointAll(double level) {
  for (const auto& m : monitors_) m->AddPoint(level);
}

void TATCExtraMonitorList::FreeAllPoints() {
  for (const auto& m : monitors_) m->FreePoints();
}

// Index i of the result matches monitor i only until the list next changes.
std::vector<std::unique_ptr<TATCFlowEstimator>> TATCExtraMonitorList::CopyEstimators() const {
  std::vector<std::unique_ptr<TATCFlowEstimator>> copies;
  for (const auto& m : monitors_) copies.push_back(m->Copy());
  return copies;
}

// Delete may unsubscribe from the object, so it must still be alive here. Walking backwards keeps
// the indexes yet to be visited unchanged by each erase.
void TATCExtraMonitorList::ObjectDeleted(const TKyObject* object) {
  for (int i = Count() - 1; i >= 0; --i)
    if (monitors_[static_cast<std::size_t>(i)]->GetElement() == object) Delete(i);
}

TATCExtraMonitorList& GetATCExtraMonitors() {
  static TATCExtraMonitorList monitors;
  return monitors;
}

}  // namespace ky
