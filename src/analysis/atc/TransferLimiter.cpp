/*
 * Keeps the limits found for a transfer as a list ordered by ascending transfer, and converts them
 * to and from text lines. Add decides whether a new limiter enters and which ones it displaces,
 * and InsertAt then stores it and subscribes the list to its element and contingency, so that
 * ElementFreed can empty the list before a pointer dangles. Transfers, limits and ratings are held
 * per unit and become MW in the text form. Add and LimitersAbove rely on the ascending order,
 * which Append does not keep, so Sort must follow it.
 */
#include "analysis/atc/TransferLimiter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "options/ATCOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::string TransferLimiterLogText(std::string_view key) { return WideToUTF8(GetLogText("TransLimits", key)); }

std::string Upper(std::string_view text) { return AsciiUpperText(TrimBlankView(text)); }

// Control characters go as well as blanks. The cast keeps bytes from 0x80 up, as in UTF-8 names,
// from comparing as negative and being stripped.
std::string LeadingBlanksRemoved(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  return std::string(text);
}

std::string KVText(double kv) { return FormatRealWithDecimals(6, 2, kv); }

// Numbers of the text form: 20 wide, then trimmed, always with '.'.
std::string FileNumber(double value, int decimals) {
  return std::string(TrimBlankView(FormatRealWithDecimalsDot(20, decimals, value)));
}

// An inner quote is doubled, so a"b becomes "a""b", which SplitQuotedLine turns back.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// The whole text must be a number: "12a", "+5" and an empty text all fail, and on those the value
// must not be used.
bool ParseInt(std::string_view text, int& value) {
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// An empty or blank text fails without touching value, so a caller's default stays in place.
bool ParseNumber(std::string_view text, double& value) {
  const std::string t(TrimBlankView(text));
  return !t.empty() && StringClass::TryStrToDouble(t, value);
}

}  // namespace

// ---- Markers ----

TKyObject& ATCPowerFlowMarker() {
  // The marker is known by its address alone: TransferLimiterKindOf compares against this one
  // object, created on the first call and kept for the whole run.
  static TKyObject marker;
  return marker;
}

TKyObject& ATCOscillatingMarker() {
  static TKyObject marker;
  return marker;
}

TKyObject& ATCBaseCaseRampingMarker() {
  static TKyObject marker;
  return marker;
}

// The kind returned here decides the static_casts in GetElementText, so the two must agree. Add
// refuses an element that gets no kind.
std::optional<TTransferLimiterKind> TransferLimiterKindOf(const TKyObject* element) {
  if (!element) return std::nullopt;
  if (dynamic_cast<const TArea*>(element)) return TTransferLimiterKind::Area;
  if (dynamic_cast<const TZone*>(element)) return TTransferLimiterKind::Zone;
  if (dynamic_cast<const TSuperArea*>(element)) return TTransferLimiterKind::SuperArea;
  if (dynamic_cast<const TTRLine*>(element)) return TTransferLimiterKind::Branch;
  if (dynamic_cast<const TInjectionGroup*>(element)) return TTransferLimiterKind::InjectionGroup;
  if (dynamic_cast<const TBus*>(element)) return TTransferLimiterKind::Bus;
  // Tested ahead of the plain interface, since a nomogram segment that also is a TInterface would
  // otherwise be taken for one.
  if (dynamic_cast<const TNomogramInterface*>(element)) return TTransferLimiterKind::NomogramInterface;
  if (dynamic_cast<const TInterface*>(element)) return TTransferLimiterKind::Interface;
  if (element == &ATCPowerFlowMarker()) return TTransferLimiterKind::PowerFlowDivergence;
  if (element == &ATCOscillatingMarker()) return TTransferLimiterKind::Oscillating;
  if (element == &ATCBaseCaseRampingMarker()) return TTransferLimiterKind::BaseCaseRamping;
  return std::nullopt;
}

// The table is indexed by the state value, so its order must follow the KyATCState constants; a
// state past the end reads as "NO". SetStateFromText tells the texts apart by first letter and the
// word BASE.
std::string_view ATCStateText(std::uint8_t state) {
  static constexpr std::string_view kTexts[] = {"NO",  "YES", "FULL", "CTG_FAIL_IN_FULL", "RAMP_FAIL_IN_FULL",
                                                "RAMP_FAIL_IN_BASE", "CTG_FAIL_IN_BASE"};
  return state < std::size(kTexts) ? kTexts[state] : kTexts[0];
}

// ---- TTransferLimiter ----

namespace {

bool IsMarkerKind(TTransferLimiterKind kind) {
  return kind == TTransferLimiterKind::PowerFlowDivergence || kind == TTransferLimiterKind::Oscillating ||
         kind == TTransferLimiterKind::BaseCaseRamping;
}

}  // namespace

// The values are narrowed to float. The last iteration's limit starts equal to the present one,
// and markers start in state Yes while network elements start in No, which MostLimiting passes
// over as long as another state is present.
TTransferLimiter::TTransferLimiter(TTransferLimiterKind kind, TKyObject* element, TCtgRec* contingency,
                                   const TTransferLimiterValues& values, TTransferLimiterList* owner)
    : kind_(kind),
      element_(element),
      contingency_(contingency),
      owner_(owner),
      preTransEst_(static_cast<float>(values.PreTransEst)),
      ptdf_(static_cast<float>(values.PTDF)),
      otdf_(static_cast<float>(values.OTDF)),
      limitUsed_(static_cast<float>(values.LimitUsed)),
      rating_(static_cast<float>(values.Rating)),
      transLimLastIter_(static_cast<float>(values.TransLim)),
      transLim_(static_cast<float>(values.TransLim)),
      state_(IsMarkerKind(kind) ? KyATCStateYes : KyATCStateNo) {}

// An empty text keeps the present state. CTG_FAIL_IN_BASE and CTG_FAIL_IN_FULL share their first
// letter, so the search for BASE separates them.
void TTransferLimiter::SetStateFromText(std::string_view text) {
  const std::string_view t = TrimBlankView(text);
  if (t.empty()) return;
  const bool base = AsciiUpperText(t).find("BASE") != std::string::npos;
  switch (t.front()) {
    case 'C': state_ = base ? KyATCStateCtgFailInBase : KyATCStateCtgFailInFull; break;
    case 'F': state_ = KyATCStateFull; break;
    case 'R': state_ = base ? KyATCStateRampFailInBase : KyATCStateRampFailInFull; break;
    case 'Y': state_ = KyATCStateYes; break;
    default: state_ = KyATCStateNo; break;
  }
}

bool TTransferLimiter::IsFlowLimiter() const {
  return kind_ == TTransferLimiterKind::Branch || kind_ == TTransferLimiterKind::Interface ||
         kind_ == TTransferLimiterKind::NomogramInterface;
}

// The texts are read back by ParseLimitingElement, which goes by the first word; a change of a
// keyword here needs the same change there.
std::string TTransferLimiter::GetElementText() const {
  switch (kind_) {
    case TTransferLimiterKind::Area:
      return "AREA " + std::to_string(static_cast<const TArea*>(element_)->GetNumber());
    case TTransferLimiterKind::Zone:
      return "ZONE " + std::to_string(static_cast<const TZone*>(element_)->GetNumber());
    case TTransferLimiterKind::SuperArea:
      return "SUPERAREA " + static_cast<const TSuperArea*>(element_)->GetName();
    case TTransferLimiterKind::Branch: {
      const auto* b = static_cast<const TTRLine*>(element_);
      return "BRANCH " + std::to_string(b->GetFromBus()->GetBusNum()) + " " +
             std::to_string(b->GetToBus()->GetBusNum()) + " " + b->GetCircuit();
    }
    case TTransferLimiterKind::InjectionGroup:
      return "INJECTIONGROUP " + LeadingBlanksRemoved(static_cast<const TInjectionGroup*>(element_)->GetName());
    case TTransferLimiterKind::Bus:
      return "BUS " + std::to_string(static_cast<const TBus*>(element_)->GetBusNum());
    case TTransferLimiterKind::NomogramInterface: {
      // A segment and its nomogram are joined as name_segment, and a segment without a nomogram
      // keeps the underscore with an empty name before it.
      const auto* s = static_cast<const TNomogramInterface*>(element_);
      return "NOMOGRAM " + (s->GetNomogram() ? s->GetNomogram()->GetName() : std::string()) + "_" +
             std::to_string(s->GetSegmentNumber());
    }
    case TTransferLimiterKind::Interface:
      return "INTERFACE " + LeadingBlanksRemoved(static_cast<const TInterface*>(element_)->GetName());
    case TTransferLimiterKind::PowerFlowDivergence: return "POWERFLOW DIVERGENCE";
    case TTransferLimiterKind::Oscillating: return "OSCILLATING ALGORITHM";
    case TTransferLimiterKind::BaseCaseRamping: return "BASE CASE TRANSFER RAMPING ACHIEVED";
  }
  return {};
}

std::string TTransferLimiter::GetElementDescription() const {
  // Markers are bare TKyObject instances that describe no network element, so their fixed text is
  // used.
  if (IsMarkerKind(kind_)) return GetElementText();
  std::string text = element_->GetDescription(2, true);
  if (kind_ == TTransferLimiterKind::Branch) {
    const auto* b = static_cast<const TTRLine*>(element_);
    text += " [" + KVText(b->GetFromBus()->GetNomVolt()) + " - " + KVText(b->GetToBus()->GetNomVolt()) + " kV]";
  } else if (kind_ == TTransferLimiterKind::Bus) {
    text += " [" + KVText(static_cast<const TBus*>(element_)->GetNomVolt()) + " kV]";
  }
  return text;
}

std::string TTransferLimiter::GetContingencyName() const {
  return contingency_ ? contingency_->GetName() : std::string();
}

// Buses and markers get their colour from the kind whatever their state; the others are looked up
// by state, where No gives the same -1 as a display kind of 0.
std::int32_t TTransferLimiter::GetHighlightColor(int displayKind) const {
  if (displayKind == 0) return -1;
  switch (kind_) {
    case TTransferLimiterKind::Bus:
    case TTransferLimiterKind::PowerFlowDivergence: return 0xFF00FF;
    case TTransferLimiterKind::Oscillating: return 0x00FF00;
    case TTransferLimiterKind::BaseCaseRamping: return 0xFF;
    default: break;
  }
  static constexpr std::int32_t kByState[] = {-1, 0x00FFFF, 0xFFFF00, 0x0099FF, 0xA4A0A0, 0xA4A0A0, 0xFF};
  return state_ < std::size(kByState) ? kByState[state_] : -1;
}

// Keeps the MW the same on a new base: 2.5 on 100 MVA becomes 1.25 on 200 MVA, both 250 MW. PTDF
// and OTDF are ratios and stay, and a new base of zero changes nothing.
void TTransferLimiter::Rescale(double oldBase, double newBase) {
  if (newBase == 0) return;
  const double f = oldBase / newBase;
  transLim_ = static_cast<float>(transLim_ * f);
  transLimLastIter_ = static_cast<float>(transLimLastIter_ * f);
  preTransEst_ = static_cast<float>(preTransEst_ * f);
  limitUsed_ = static_cast<float>(limitUsed_ * f);
  rating_ = static_cast<float>(rating_ * f);
}

// The reset transfer is large but still under the 9999999 at which MostLimiting starts its search,
// so a reset limiter can still be chosen there.
void TTransferLimiter::ResetValues() {
  preTransEst_ = ptdf_ = otdf_ = 0;
  transLim_ = transLimLastIter_ = 1000000.0F;
}

void TTransferLimiter::CopyFrom(const TTransferLimiter& source, bool withFactorsAndContingency,
                                bool withLastIteration) {
  preTransEst_ = source.preTransEst_;
  otdf_ = source.otdf_;
  limitUsed_ = source.limitUsed_;
  transLim_ = source.transLim_;
  // Element and kind are copied together, because the casts by kind would otherwise be applied to
  // an object of another type.
  element_ = source.element_;
  kind_ = source.kind_;
  if (withFactorsAndContingency) {
    ptdf_ = source.ptdf_;
    contingency_ = source.contingency_;
  }
  if (withLastIteration) transLimLastIter_ = source.transLimLastIter_;
}

void TTransferLimiter::CopyTransferLimits(const TTransferLimiter& source, bool withLastIteration) {
  transLim_ = source.transLim_;
  if (withLastIteration) transLimLastIter_ = source.transLimLastIter_;
}

// A null sorts before a limiter and two nulls are equal. Equal transfers give 0, which leaves
// their order to the stable sort.
int CompareLimitersByTransLim(const TTransferLimiter* a, const TTransferLimiter* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  if (a->GetTransLim() < b->GetTransLim()) return -1;
  return a->GetTransLim() > b->GetTransLim() ? 1 : 0;
}

// ---- Text to element and contingency ----

TKyObject* ParseLimitingElement(TPowerSystem& ps, std::string_view text) {
  // Everything is matched in upper case. The first word is the keyword; the rest stays whole for
  // names with blanks, and is also split into words for numbers.
  const std::string t = Upper(text);
  const std::size_t blank = t.find(' ');
  const std::string kind = t.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : std::string(TrimBlankView(t.substr(blank + 1)));
  const std::vector<std::string> words = StringClass::SplitAtChars(rest, " ");
  std::vector<std::string> args;
  for (const std::string& w : words)
    if (!w.empty()) args.push_back(w);
  // Fails when the word is missing or is not a whole integer, and the callers then answer null.
  auto number = [&args](std::size_t i, int& value) { return i < args.size() && ParseInt(args[i], value); };
  int n = 0;
  if (kind == "AREA") return number(0, n) ? ps.GetAreaByNumber(n) : nullptr;
  if (kind == "ZONE") return number(0, n) ? ps.GetZoneByNumber(n) : nullptr;
  if (kind == "BUS") return number(0, n) ? ps.GetBusByNumber(n) : nullptr;
  if (kind == "SUPERAREA") {
    int index = 0;
    return ps.FindSuperAreaByName(rest, index);
  }
  if (kind == "BRANCH") {
    int from = 0;
    int to = 0;
    if (!number(0, from) || !number(1, to)) return nullptr;
    std::string circuit = args.size() > 2 ? args[2] : std::string();
    // Circuits are looked up with two characters: none becomes " 1", "A" becomes " A" and "123"
    // becomes "12". This also restores the leading blank that splitting into words removed.
    if (circuit.empty()) circuit = " 1";
    else if (circuit.size() == 1) circuit = " " + circuit;
    else circuit = circuit.substr(0, 2);
    return ps.FindBranch(from, to, circuit);
  }
  if (kind == "INJECTIONGROUP") return ps.FindInjectionGroupByName(rest);
  if (kind == "INTERFACE") return ps.FindInterfaceByName(rest);
  if (kind == "NOMOGRAM") {
    // The last underscore is the cut, so a name may contain others: A_B_3 is segment 3 of A_B.
    const std::size_t cut = rest.rfind('_');
    if (cut == std::string::npos) return nullptr;
    int segment = 0;
    if (!ParseInt(TrimBlankView(std::string_view(rest).substr(cut + 1)), segment)) return nullptr;
    return ps.FindNomogramInterface(rest.substr(0, cut), segment);
  }
  // The markers are recognised by the first word of their fixed texts; the words after it are not
  // checked.
  if (kind == "POWERFLOW") return &ATCPowerFlowMarker();
  if (kind == "OSCILLATING") return &ATCOscillatingMarker();
  if (kind == "BASE") return &ATCBaseCaseRampingMarker();
  return nullptr;
}

// An empty name answers null without creating anything, which callers take as the base case. A
// contingency made here gets the trimmed upper-case name.
TCtgRec* FindContingency(TPowerSystem& ps, std::string_view name, bool create) {
  const std::string key = Upper(name);
  if (key.empty()) return nullptr;
  if (TCtgRec* found = ps.CTGSet().FindByName(key)) return found;
  if (!create) return nullptr;
  TCtgRec* made = ps.CTGSet().Add(std::make_unique<TCtgRec>(key, &ps));
  if (made && GetKyLogSink())
    AddMessageToLog(UTF8ToWide(TransferLimiterLogText("KYS_Log_ContingencyCreatedForTransferLimiter") + key), false);
  return made;
}

// ---- TTransferLimiterList ----

TTransferLimiterList::TTransferLimiterList(TPowerSystem* ps, int maxLimiters, int maxPerContingency,
                                           int maxPerElement, double maxMWLimit)
    : case_(ps),
      maxLimiters_(maxLimiters),
      maxPerContingency_(maxPerContingency),
      maxPerElement_(maxPerElement),
      maxMWLimit_(maxMWLimit) {}

// The options are read once, when the list is made; a later change reaches an existing list
// through SetLimits.
std::unique_ptr<TTransferLimiterList> TTransferLimiterList::FromOptions(TPowerSystem* ps) {
  return std::make_unique<TTransferLimiterList>(ps, TATCOptions::getATC_LimitersSaved(), TATCOptions::getATC_MaxLimCtg(),
                                                TATCOptions::getATC_MaxLimElements(),
                                                TATCOptions::getATC_MaxMWLimit());
}

// Limiters already in the list are not removed to fit; the new caps count from the next Add.
void TTransferLimiterList::SetLimits(int maxLimiters, int maxPerContingency, int maxPerElement, double maxMWLimit) {
  maxLimiters_ = maxLimiters;
  maxPerContingency_ = maxPerContingency;
  maxPerElement_ = maxPerElement;
  maxMWLimit_ = maxMWLimit;
}

// Without this the followed objects would still hold a subscriber that no longer exists.
TTransferLimiterList::~TTransferLimiterList() { StopFollowing(); }

void TTransferLimiterList::Clear() {
  while (!items_.empty()) items_.pop_back();
  StopFollowing();
}

// Each object is subscribed to once however many limiters name it, so the single Unsubscribe in
// StopFollowing is enough. A null contingency, the base case, is skipped.
void TTransferLimiterList::Follow(const TTransferLimiter& limiter) {
  for (TKyObject* object : {limiter.GetElement(), static_cast<TKyObject*>(limiter.GetContingency())}) {
    if (!object || std::find(followed_.begin(), followed_.end(), object) != followed_.end()) continue;
    object->Subscribe(this);
    followed_.push_back(object);
  }
}

void TTransferLimiterList::StopFollowing() {
  for (TKyObject* object : followed_) object->Unsubscribe(this);
  followed_.clear();
}

// The dying object leaves followed_ first, so that the StopFollowing inside Clear unsubscribes
// from the others and does not call it.
void TTransferLimiterList::ElementFreed(TKyPersistentObject* controller) {
  // The object is half destroyed: only its address is compared, and it is not asked to
  // drop this subscriber (its publisher is telling its subscribers).
  std::erase_if(followed_, [controller](TKyObject* o) { return static_cast<TKyPersistentObject*>(o) == controller; });
  const bool referenced = std::any_of(items_.begin(), items_.end(), [controller](const auto& l) {
    return static_cast<TKyPersistentObject*>(l->GetElement()) == controller ||
           (l->GetContingency() && static_cast<TKyPersistentObject*>(l->GetContingency()) == controller);
  });
  // One reference empties the whole list, so limiter pointers handed out earlier must not be used
  // after an element or contingency is freed.
  if (referenced) Clear();
}

TTransferLimiter* TTransferLimiterList::InsertAt(int position, TTransferLimiterKind kind, TKyObject* element,
                                                 TCtgRec* contingency, const TTransferLimiterValues& values) {
  position = std::clamp(position, 0, Count());
  auto limiter = std::make_unique<TTransferLimiter>(kind, element, contingency, values, this);
  TTransferLimiter* made = limiter.get();
  items_.insert(items_.begin() + position, std::move(limiter));
  Follow(*made);
  return made;
}

// Answers null when the limiter is refused. The caps are enforced by removing farther limiters of
// the same contingency or element, or the last of a full list.
TTransferLimiter* TTransferLimiterList::Add(TKyObject* element, TCtgRec* contingency,
                                            const TTransferLimiterValues& values) {
  const std::optional<TTransferLimiterKind> kind = TransferLimiterKindOf(element);
  if (!kind) return nullptr;
  // The extra monitors get the limit in MW, hence the product with the system base. Accept-all
  // mode skips this filter as well as the caps below.
  if (!acceptAll_ && !GetATCExtraMonitors().AllPass(values.OTDF, GetSBase() * values.LimitUsed)) return nullptr;
  // The first limiter of an empty list is taken without looking at the caps or the MW cutoff.
  if (items_.empty()) return InsertAt(0, *kind, element, contingency, values);
  // Stored limits are floats; comparing in float too lets equal transfers tie where the double
  // could differ in its last digits.
  const auto newLim = static_cast<float>(values.TransLim);
  // The search runs from the end and stops at an equal value, so ties go behind the older ones: a
  // new 2.0 among 1.0, 2.0, 2.0, 3.0 gets position 3.
  int position = Count();
  while (position > 0 && items_[static_cast<std::size_t>(position - 1)]->GetTransLim() > newLim) --position;
  if (acceptAll_) return InsertAt(position, *kind, element, contingency, values);

  int ctgCount = 0;
  int lastCtg = -1;
  // Counting stops at the cap, so lastCtg is the farthest of the counted limiters, the one a
  // nearer newcomer replaces. A cap of 0 leaves it at -1, and the position test below then refuses
  // the newcomer.
  for (int i = 0; i < Count() && ctgCount < maxPerContingency_; ++i)
    if (Items(i)->GetContingency() == contingency) {
      ++ctgCount;
      lastCtg = i;
    }
  int elementCount = 0;
  int lastElement = -1;
  for (int i = 0; i < Count() && elementCount < maxPerElement_; ++i)
    if (Items(i)->GetElement() == element) {
      ++elementCount;
      lastElement = i;
    }
  const bool ctgFull = ctgCount >= maxPerContingency_;
  const bool elementFull = elementCount >= maxPerElement_;
  if (position >= maxLimiters_) return nullptr;
  // With its contingency's quota used up, a limiter behind the last counted one is no improvement;
  // the element's quota is treated alike. With a cap of 2 and entries at 0 and 3, position 4 is
  // refused and position 2 goes on.
  if (ctgFull && position > lastCtg) return nullptr;
  if (elementFull && position > lastElement) return nullptr;

  // An index of Count() means nothing to remove, because the range tests before the erasures
  // reject it.
  const int none = Count();
  int a = none;
  int b = none;
  if (ctgFull && elementFull) {
    // The larger index goes to a, which is erased first, so that b still points at its own entry.
    // When one limiter is last for both contingency and element, a alone is set.
    a = std::max(lastCtg, lastElement);
    if (lastCtg != lastElement) b = std::min(lastCtg, lastElement);
  } else if (ctgFull) {
    a = lastCtg;
  } else if (elementFull) {
    a = lastElement;
  } else if (Count() >= maxLimiters_) {
    a = Count() - 1;
  }
  const double last = items_.back()->GetTransLim();
  // The cutoff is an option in MW, brought to per unit: 5000 MW on a base of 100 is 50. While the
  // last entry lies within it, a limiter beyond it is refused; when the last entry is already past
  // it, the newcomer must be nearer than that entry.
  const double cutoff = maxMWLimit_ / GetSBase();
  if (cutoff >= last) {
    if (newLim > cutoff) return nullptr;
  } else {
    if (last <= newLim) return nullptr;
    a = Count() - 1;
  }
  // Entries to be removed lie at or behind the insertion position, since the tests above returned
  // otherwise, so the position needs no correction afterwards.
  if (a >= 0 && a < Count()) items_.erase(items_.begin() + a);
  if (b >= 0 && b < Count() && b != a) items_.erase(items_.begin() + b);
  return InsertAt(position, *kind, element, contingency, values);
}

TTransferLimiter* TTransferLimiterList::AddByText(std::string_view elementText, std::string_view contingencyName,
                                                  bool createContingency, const TTransferLimiterValues& values) {
  if (!case_) return nullptr;
  // The element is resolved first, so a line with an unknown element does not leave a new
  // contingency in the case.
  TKyObject* element = ParseLimitingElement(*case_, elementText);
  if (!element) return nullptr;
  const std::string name = Upper(contingencyName);
  // The base case is named so in the limiter grids; it is never made a contingency.
  const bool baseCase = name.empty() || name == "BASE CASE";
  TCtgRec* contingency = FindContingency(*case_, name, createContingency && !baseCase);
  // A null contingency in a limiter means the base case, so an unknown name has to be refused here
  // or its limit would be stored as a base case one.
  if (!contingency && !baseCase) return nullptr;
  return Add(element, contingency, values);
}

TTransferLimiter* TTransferLimiterList::AddCopy(const TTransferLimiter& limiter) {
  return AddCopyWithContingency(limiter, limiter.GetContingency());
}

// The copy goes through Add, so it can be refused or displace others. State and last iteration's
// limit are not carried over; they start as for a new limiter.
TTransferLimiter* TTransferLimiterList::AddCopyWithContingency(const TTransferLimiter& limiter, TCtgRec* contingency) {
  TTransferLimiterValues v;
  v.TransLim = limiter.GetTransLim();
  v.PreTransEst = limiter.GetPreTransEst();
  v.PTDF = limiter.GetPTDF();
  v.OTDF = limiter.GetOTDF();
  v.LimitUsed = limiter.GetLimitUsed();
  v.Rating = limiter.GetRating();
  return Add(limiter.GetElement(), contingency, v);
}

// Takes ownership of a limiter that must not be null and puts it at the end, with no filter, cap
// or ordering applied.
TTransferLimiter* TTransferLimiterList::Append(std::unique_ptr<TTransferLimiter> limiter) {
  limiter->SetOwner(this);
  items_.push_back(std::move(limiter));
  Follow(*items_.back());
  return items_.back().get();
}

// The index must be in range. Ownership passes to the caller, and the list stays subscribed to the
// limiter's objects; if one is freed later and no other entry names it, the list is kept.
std::unique_ptr<TTransferLimiter> TTransferLimiterList::Extract(int index) {
  std::unique_ptr<TTransferLimiter> out = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  out->SetOwner(nullptr);
  return out;
}

// Compares by address and answers the first match; a null contingency finds the base case entry.
int TTransferLimiterList::IndexOf(const TKyObject* element, const TCtgRec* contingency) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetElement() == element && Items(i)->GetContingency() == contingency) return i;
  return -1;
}

int TTransferLimiterList::FindByText(std::string_view elementText, std::string_view contingencyName) const {
  if (!case_) return -1;
  const TKyObject* element = ParseLimitingElement(*case_, elementText);
  if (!element) return -1;
  const std::string name = Upper(contingencyName);
  // Asked without creation, so a lookup leaves the case's contingencies unchanged.
  const TCtgRec* contingency = FindContingency(*case_, name, false);
  if (!contingency && !name.empty() && name != "BASE CASE") return -1;
  return IndexOf(element, contingency);
}

// Does not rely on the order: it takes the smallest transfer among limiters whose state is not No,
// the earlier one on a tie. With 1.0 in state No and 2.0 in state Yes, the answer is 2.0; if none
// qualifies, it is the first entry.
TTransferLimiter* TTransferLimiterList::MostLimiting() const {
  if (items_.empty()) return nullptr;
  TTransferLimiter* best = nullptr;
  double smallest = 9999999.0;
  for (const auto& l : items_)
    if (l->GetState() != KyATCStateNo && l->GetTransLim() < smallest) {
      best = l.get();
      smallest = l->GetTransLim();
    }
  return best ? best : items_.front().get();
}

double TTransferLimiterList::MostLimitingTransLim() const {
  const TTransferLimiter* l = MostLimiting();
  // An empty list gives a transfer so large that it does not bind.
  return l ? l->GetTransLim() : 100000000.0;
}

double TTransferLimiterList::MostLimitingTransLimAndColor(std::int32_t& color) const {
  const TTransferLimiter* l = MostLimiting();
  color = l ? l->GetHighlightColor(1) : -1;
  return MostLimitingTransLim();
}

// Needs the ascending order, as it skips entries up to the first one strictly above the level.
// From 1, 2, 3, 4 with level 2 and count 1 it answers 3. With flowOnly, skipped entries do not use
// up the count.
std::vector<TTransferLimiter*> TTransferLimiterList::LimitersAbove(int count, bool flowOnly, double level) const {
  std::vector<TTransferLimiter*> out;
  std::size_t i = 0;
  while (i < items_.size() && !(items_[i]->GetTransLim() > level)) ++i;
  for (; i < items_.size() && static_cast<int>(out.size()) < count; ++i)
    if (!flowOnly || items_[i]->IsFlowLimiter()) out.push_back(items_[i].get());
  return out;
}

TTransferLimiter* TTransferLimiterList::FirstAbove(double level) const {
  const std::vector<TTransferLimiter*> above = LimitersAbove(1, false, level);
  return above.empty() ? nullptr : above.front();
}

double TTransferLimiterList::NextTransLimAbove(TTransferLimiter*& limiter, double level) const {
  limiter = FirstAbove(level);
  // With nothing above, the result lies one below the level, so it cannot be mistaken for a
  // transfer above it.
  return limiter ? limiter->GetTransLim() : level - 1;
}

// The same shift for all entries keeps their order. The last iteration's limit is left alone.
void TTransferLimiterList::ShiftTransLim(double delta) {
  for (const auto& l : items_) l->SetTransLim(l->GetTransLim() + delta);
}

void TTransferLimiterList::Rescale(double oldBase, double newBase) {
  for (const auto& l : items_) l->Rescale(oldBase, newBase);
}

// Being stable, the sort keeps equal transfers in the order they had, which matches how Add places
// ties.
void TTransferLimiterList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return CompareLimitersByTransLim(a.get(), b.get()) < 0;
  });
}

bool TTransferLimiterList::ReferencesObject(const TKyObject* object) const {
  return std::any_of(items_.begin(), items_.end(), [object](const auto& l) {
    return l->GetElement() == object || static_cast<const TKyObject*>(l->GetContingency()) == object;
  });
}

void TTransferLimiterList::CaptureExtraMonitorEstimates() {
  TATCExtraMonitorList& monitors = GetATCExtraMonitors();
  estimates_ = monitors.CopyEstimators();
  // The monitor list is shared, so its estimators are copied before the points are freed for the
  // next use.
  monitors.FreeAllPoints();
}

// ---- Text form ----

std::string TTransferLimiterList::HeaderLine(char delimiter) {
  const std::string d(1, delimiter);
  return "//LimitingElement" + d + " LimitingCTG" + d + " TransLim" + d + " PTDF" + d + " OTDF" + d + " LimitUsed" + d +
         " PreTransEst" + d + " TransLimLastIter" + d + " \"InitValue\"";
}

// The column order is the one ReadLine indexes. State and rating follow the nine columns named in
// the header, and ReadLine treats them as optional. A transfer of 2.5 on a display base of 100 is
// written as 250.0000, while the factors are written as they are.
std::string TTransferLimiterList::LimiterLine(const TTransferLimiter& limiter, char delimiter, int indent) {
  const double base = GetDisplaySBase();
  const std::string d(1, delimiter);
  std::string line(static_cast<std::size_t>(std::max(indent, 0)) + 2, ' ');
  line += Quoted(limiter.GetElementText()) + d + Quoted(limiter.GetContingencyName()) + d;
  line += FileNumber(limiter.GetTransLim() * base, 4) + d + FileNumber(limiter.GetPTDF(), 6) + d +
          FileNumber(limiter.GetOTDF(), 6) + d + FileNumber(limiter.GetLimitUsed() * base, 4) + d +
          FileNumber(limiter.GetPreTransEst() * base, 4) + d + FileNumber(limiter.GetTransLimLastIter() * base, 4) + d;
  const std::optional<double> initial = limiter.GetInitialValue();
  // A missing initial value is written as an empty quoted text, so the columns after it keep their
  // places.
  line += Quoted(initial ? FileNumber(*initial, 4) : std::string()) + d;
  line += std::string(limiter.GetStateText()) + d + FileNumber(limiter.GetRating() * base, 4);
  return line;
}

TTransferLimiter* TTransferLimiterList::ReadLine(std::string_view line, char delimiter, bool createContingency,
                                                 std::string* reason) {
  const std::vector<std::string> columns = SplitQuotedLine(line, delimiter);
  if (columns.size() < 9) {
    if (reason) *reason = "fewer than nine columns";
    return nullptr;
  }
  const double base = GetDisplaySBase();
  // A blank number column leaves its zero here, so it does not make the line fail.
  double values[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) ParseNumber(columns[static_cast<std::size_t>(i + 2)], values[i]);
  TTransferLimiterValues v;
  v.TransLim = values[0] / base;
  v.PTDF = values[1];
  v.OTDF = values[2];
  v.LimitUsed = values[3] / base;
  v.PreTransEst = values[4] / base;
  double rating = 0;
  if (columns.size() > 10) ParseNumber(columns[10], rating);
  v.Rating = rating / base;
  const bool wasAcceptAll = acceptAll_;
  // A saved list must come back as it was written, so the filter, caps and cutoff are switched off
  // for this one insertion and the former mode is then restored.
  acceptAll_ = true;
  TTransferLimiter* limiter = AddByText(columns[0], columns[1], createContingency, v);
  acceptAll_ = wasAcceptAll;
  if (!limiter) {
    if (reason) *reason = "no element or contingency of that name";
    return nullptr;
  }
  // Set after the insertion because the constructor starts this value at the transfer limit.
  limiter->SetTransLimLastIter(values[5] / base);
  double initial = 0;
  if (ParseNumber(columns[8], initial)) limiter->SetInitialValue(initial);
  if (columns.size() > 9) limiter->SetStateFromText(columns[9]);
  return limiter;
}

// Splits one line into its columns, with quotes removed; an empty or blank line gives none. An
// opening quote without a closing one takes the rest of the line.
std::vector<std::string> SplitQuotedLine(std::string_view line, char delimiter) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = line.size();
  // Blanks before a column are skipped, but a tab that is itself the delimiter is not, or empty
  // tab-separated columns would be lost.
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (true) {
    while (i < n && isBlank(line[i]) && !(delimiter != ' ' && line[i] == delimiter)) ++i;
    if (i >= n) break;
    std::string item;
    if (line[i] == '"') {
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          // Two quotes in a row inside a quoted column stand for one quote character and do not
          // end it.
          if (i + 1 < n && line[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          // Text between the closing quote and the next delimiter is dropped, so "a"x,b gives a
          // and b.
          ++i;
          break;
        }
        item += line[i++];
      }
      while (i < n && line[i] != delimiter && !(delimiter == ' ' && isBlank(line[i]))) ++i;
    } else {
      while (i < n && line[i] != delimiter && !(delimiter == ' ' && isBlank(line[i]))) item += line[i++];
      item = std::string(TrimBlankView(item));
    }
    items.push_back(item);
    if (i < n && line[i] == delimiter) {
      ++i;
      // A delimiter at the very end opens one more, empty column: "a,b," gives three. With a blank
      // as delimiter, trailing blanks add nothing.
      if (delimiter != ' ' && i >= n) items.emplace_back();
    }
  }
  return items;
}

}  // namespace ky
