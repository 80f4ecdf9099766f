/*
 * Keeps a MW/price curve as a linked chain of points and edits, evaluates, converts, saves and
 * loads it. MW is held per unit of the system base, while the field protocol and the SUBDATA text
 * convert it to and from real MW. The caller owns a chain through its head pointer: functions that
 * may change the first point take the head by reference or return the new one, and FreeGenBidList
 * releases the whole chain. New points are made through a TGenBidClass descriptor, whose factory
 * picks the concrete class, so the same chain code serves several curve classes. Evaluation reads
 * the curve as steps, a point's price holding from its MW up to the next point's, and so relies on
 * ascending MW. SortChain establishes that order; SetNthMW and the two readers take MW values as
 * they come.
 */
#include "network/buses/GenBid.h"
#include "network/buses/LinearModelLists.h"
#include "network/SubDataNumberText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/PSElement.h"
#include "network/SubDataLineSource.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// In per-unit MW, like the stored points: on a base of 100 this is 0.0001 MW.
constexpr double kFindByMWTolerance = 1e-6;
constexpr double kPreferNextWindow = 2e-4;
// Bytes of one point in the two chain forms.
constexpr std::int64_t kPointBytes = 8;
// The older form follows the two 4-byte floats with a 4-byte reserved word, which ReadChain must
// consume to stay aligned on the next point.
constexpr std::int64_t kOldPointBytes = 12;

double SBase() { return static_cast<double>(GetSBase()); }

// A number of an entered text: '.' as separator first (file and script texts), then the
// locale's form (typed entries). False for a text that is no number.
bool ReadEnteredReal(const std::string& text, double& value) {
  // The order matters for a text both readers accept: the '.' reading wins. The value may be
  // overwritten even when the result is false, so callers must test the result before using it.
  if (StringClass::TryValToDouble(TrimCopy(text), value)) return true;
  bool ok = false;
  value = ShortStrToRealCheck(text, ok, 0);
  return ok;
}

// A number of a file line: always '.'.
bool ReadFileReal(const std::string& text, double& value) {
  return StringClass::TryValToDouble(TrimCopy(text), value);
}

// Builds the field rows shared by the bid classes. The accessors cast the object to TGenBid
// without a check, so these rows may only be attached to TGenBid or classes derived from it.
std::vector<TKyFieldDef> BidFieldRows() {
  std::vector<TKyFieldDef> rows;
  TKyFieldDef mw;
  mw.FieldType = KyFieldTypeGenericMW;
  mw.ValueType = TKyFieldValueType::Real;
  mw.AuthorityLevel = KyAuthorityEditable;
  // Per unit to real MW: a stored 0.5 on a base of 100 reads as 50, and the setter turns 50 back
  // into 0.5.
  mw.GetReal = [](const TKyObject& o, int) {
    return static_cast<double>(static_cast<const TGenBid&>(o).GetMW()) * SBase();
  };
  mw.SetReal = [](TKyObject& o, int, double v) {
    const double base = SBase();
    // With a zero base the conversion has no meaning, so the point keeps its MW.
    if (base != 0) static_cast<TGenBid&>(o).SetMW(static_cast<float>(v / base));
  };
  rows.push_back(std::move(mw));

  TKyFieldDef price;
  price.FieldType = KyFieldTypeGenericCostMWh;
  price.ValueType = TKyFieldValueType::Real;
  price.AuthorityLevel = KyAuthorityEditable;
  price.GetReal = [](const TKyObject& o, int) {
    return static_cast<double>(static_cast<const TGenBid&>(o).GetStoredPrice());
  };
  price.SetReal = [](TKyObject& o, int, double v) {
    static_cast<TGenBid&>(o).SetPrice(static_cast<float>(v));
  };
  rows.push_back(std::move(price));

  TKyFieldDef scaled;
  scaled.FieldType = KyFieldTypeGenericCostMWhScaled;
  scaled.ValueType = TKyFieldValueType::Real;
  // The scaled price is computed from the owner's cost data, so it has no setter and cannot be
  // entered.
  scaled.AuthorityLevel = KyAuthorityNever;
  scaled.GetReal = [](const TKyObject& o, int) {
    return static_cast<const TGenBid&>(o).GetPrice(true);
  };
  rows.push_back(std::move(scaled));
  return rows;
}

TKyObjectClassSpec BidClassSpec(const char* className) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &TKyObject::StaticClass();
  spec.Fields = BidFieldRows();
  // A point is identified by MW and price together, so two points at the same MW stay distinct as
  // long as their prices differ.
  spec.PrimaryKeyFields = {{KyFieldTypeGenericMW, 0}, {KyFieldTypeGenericCostMWh, 0}};
  return spec;
}

// Instantiated once per concrete class; its address is the factory a descriptor stores, which lets
// chain code create points of a class it knows only through the descriptor.
template <class T>
TGenBid* MakePoint(TKyObject* owner, float mw, float price, TGenBid* next) {
  return new T(owner, mw, price, next);
}

TGenBid* LastPoint(TGenBid* head) {
  if (!head) return nullptr;
  while (head->Next()) head = head->Next();
  return head;
}

// The point before the given one; null for the head or a point not in the chain (found
// tells which).
TGenBid* PredecessorOf(TGenBid* head, const TGenBid* point, bool& found) {
  // Cleared before the search, so an empty chain also reports not found.
  found = false;
  TGenBid* prev = nullptr;
  for (TGenBid* p = head; p; p = p->Next()) {
    if (p == point) {
      found = true;
      return prev;
    }
    prev = p;
  }
  return nullptr;
}

// Error text is optional throughout: a null pointer means the caller only wants the success flag.
void GenBidSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptors

TGenBidClass::TGenBidClass(TKyObjectClassSpec spec, std::string objectTypeName,
                           std::u16string prettyNameFallback, TFactory factory)
    : TKyObjectClass(std::move(spec)),
      objectTypeName_(std::move(objectTypeName)),
      prettyNameFallback_(std::move(prettyNameFallback)),
      factory_(factory) {}

std::string TGenBidClass::objectName() const { return objectTypeName_; }

// Uses the caption lookup first and falls back to the built-in English name when the lookup gives
// an empty text.
std::u16string TGenBidClass::objectNamePretty() const {
  std::u16string name = GetObjectNameCaption(objectTypeName_);
  return name.empty() ? prettyNameFallback_ : name;
}

std::u16string TGenBidClass::objectPathPretty() const {
  std::u16string path = GetObjectPathCaption(objectTypeName_);
  return path.empty() ? std::u16string(u"OPF\\Transaction Bid") : path;
}

// The new point belongs to whoever links it in or receives it; next becomes its successor, which
// is how points are put in front of an existing chain.
TGenBid* TGenBidClass::NewPoint(TKyObject* owner, float mw, float price, TGenBid* next) const {
  return factory_(owner, mw, price, next);
}

// The descriptor is a function-local static, built at the first call and shared afterwards, so it
// is ready whenever another static initializer asks for it and references to it stay valid.
const TGenBidClass& TGenBid::StaticClass() {
  static const TGenBidClass cls(BidClassSpec("TGenBid"), "BidCurve", u"Bid Curve",
                                &MakePoint<TGenBid>);
  return cls;
}
const TKyObjectClass& TGenBid::Class() const { return StaticClass(); }

const TGenBidClass& TAllBid::StaticClass() {
  static const TGenBidClass cls(BidClassSpec("TAllBid"), "ImportExportBidCurve",
                                u"Import Export Bid Curve", &MakePoint<TAllBid>);
  return cls;
}
const TKyObjectClass& TAllBid::Class() const { return StaticClass(); }

const TGenBidClass& TOldExportBid::StaticClass() {
  static const TGenBidClass cls(BidClassSpec("TOldExportBid"), "ExportBidCurve",
                                u"Export Bid Curve", &MakePoint<TOldExportBid>);
  return cls;
}
const TKyObjectClass& TOldExportBid::Class() const { return StaticClass(); }

const TGenBidClass& TOldImportBid::StaticClass() {
  static const TGenBidClass cls(BidClassSpec("TOldImportBid"), "ImportBidCurve",
                                u"Import Bid Curve", &MakePoint<TOldImportBid>);
  return cls;
}
const TKyObjectClass& TOldImportBid::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// The point

TGenBid::TGenBid(TKyObject* owner, float mw, float price, TGenBid* next)
    : mw_(mw), price_(price), owner_(owner), next_(next) {}

// Deletes this point alone and leaves its successors, which RemovePoint and Truncate depend on.
// Deleting a head directly would lose the rest of the chain.
TGenBid::~TGenBid() = default;

// An owner that is null or no TPSElement gives 0 here and 1 in OwnerCostMultiplier, the neutral
// values with which the scaled price equals the stored one.
double TGenBid::OwnerExtraOMCost() const {
  if (const auto* element = dynamic_cast<const TPSElement*>(owner_))
    return element->GetExtraOMCost();
  return 0;
}

double TGenBid::OwnerCostMultiplier() const {
  if (const auto* element = dynamic_cast<const TPSElement*>(owner_))
    return element->GetCostMultiplier();
  return 1;
}

// The extra cost is added before multiplying: a stored price of 20 with extra cost 2 and
// multiplier 1.5 gives 33. Copying and saving use the unscaled price, so that the owner's scaling
// is not applied twice.
double TGenBid::GetPrice(bool scaled) const {
  if (!scaled) return price_;
  return (static_cast<double>(price_) + OwnerExtraOMCost()) * OwnerCostMultiplier();
}

void TGenBid::RescaleToBase(double oldBase, double newBase) {
  if (newBase == 0) return;
  mw_ = static_cast<float>(mw_ * oldBase / newBase);
}

void TGenBid::RescaleChainToBase(TGenBid* head, double oldBase, double newBase) {
  for (TGenBid* p = head; p; p = p->Next()) p->RescaleToBase(oldBase, newBase);
}

// Makes a point only after both floats are read and found finite, so a failure returns null with
// nothing to free. Infinities and NaN are refused because they would upset the MW and price
// comparisons that the chain functions rest on.
TGenBid* TGenBid::ReadPoint(TKyStream& stream, TGenBid* next, TKyObject* owner,
                            std::string* errorText, const TGenBidClass& kind) {
  float mw = 0;
  float price = 0;
  if (!stream.ReadValue(mw) || !stream.ReadValue(price)) {
    GenBidSetError(errorText, "The bid curve point ends early.");
    return nullptr;
  }
  if (!std::isfinite(mw) || !std::isfinite(price)) {
    GenBidSetError(errorText, "A bid curve point is not a finite number.");
    return nullptr;
  }
  return kind.NewPoint(owner, mw, price, next);
}

bool TGenBid::WritePoint(TKyStream& stream) const {
  return stream.WriteValue(mw_) && stream.WriteValue(price_);
}

// ---- Field protocol ----

std::string TGenBid::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                    std::uint8_t decimals, int reserved) const {
  // The point answers for its own three fields; any other field is passed to the owner, so a row
  // showing a point can also show data of the element it belongs to. Without an owner the text is
  // empty.
  if (fieldType == KyFieldTypeGenericMW || fieldType == KyFieldTypeGenericCostMWh ||
      fieldType == KyFieldTypeGenericCostMWhScaled)
    return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  return owner_ ? owner_->SGGetField(fieldType, location, width, decimals, reserved)
                : std::string();
}

// Splits the fields between point and owner as SGGetFieldText does. Without an owner, valid is set
// to false, and that flag rather than the returned 0 tells the caller there is no value.
long double TGenBid::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                bool& valid) const {
  if (fieldType == KyFieldTypeGenericMW || fieldType == KyFieldTypeGenericCostMWh ||
      fieldType == KyFieldTypeGenericCostMWhScaled)
    return TKyObject::SGGetValue(fieldType, location, mode, valid);
  if (owner_) return owner_->SGGetValue(fieldType, location, mode, valid);
  valid = false;
  return 0;
}

int TGenBid::EnterAuthorityLevel(std::uint16_t fieldType, int /*location*/) const {
  return fieldType == KyFieldTypeGenericMW || fieldType == KyFieldTypeGenericCostMWh
             ? KyAuthorityEditable
             : KyAuthorityNever;
}

// MW is entered in real MW and divided by the base before storing, while the price is stored as
// typed. The result is true whether or not anything changed, so it does not tell a caller that a
// text was rejected.
bool TGenBid::PutDataText(std::uint16_t fieldType, const std::string& value,
                          const std::string& /*extraText*/, int /*location*/) {
  // A text that is no number keeps the present value.
  double entered = 0;
  if (fieldType == KyFieldTypeGenericMW) {
    const double base = SBase();
    if (ReadEnteredReal(value, entered) && base != 0) mw_ = static_cast<float>(entered / base);
  } else if (fieldType == KyFieldTypeGenericCostMWh) {
    if (ReadEnteredReal(value, entered)) price_ = static_cast<float>(entered);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Chain operations

void TGenBid::FreeGenBidList(TGenBid*& head) {
  TGenBid* p = head;
  // The caller's pointer is cleared before the first delete, so it never refers to a freed point.
  head = nullptr;
  while (p) {
    // The successor must be read before the delete, since the link is gone with the point.
    TGenBid* next = p->Next();
    delete p;
    p = next;
  }
}

int TGenBid::ChainCount(const TGenBid* head) {
  int n = 0;
  for (const TGenBid* p = head; p; p = p->Next()) ++n;
  return n;
}

// Counts from 1. A number below 1 or past the end gives null, which SetNthMW takes as the sign to
// append.
TGenBid* TGenBid::GetNthPoint(TGenBid* head, int n) {
  if (n < 1) return nullptr;
  TGenBid* p = head;
  for (int i = 1; p && i < n; ++i) p = p->Next();
  return p;
}

// A missing point sets mw and price to 0, which can also be real values; only the returned pointer
// tells the two apart.
TGenBid* TGenBid::GetNthPoint(TGenBid* head, int n, bool scaled, double& mw, double& price) {
  TGenBid* p = GetNthPoint(head, n);
  mw = p ? p->GetMW() : 0.0;
  price = p ? p->GetPrice(scaled) : 0.0;
  return p;
}

// Compares within a tolerance because MW is stored as float while x is a double: a stored 0.1 is
// not exactly equal to the double 0.1. The first match in chain order wins.
TGenBid* TGenBid::FindByMW(TGenBid* head, double x) {
  for (TGenBid* p = head; p; p = p->Next())
    if (std::abs(p->GetMW() - x) <= kFindByMWTolerance) return p;
  return nullptr;
}

// Leaves the source points untouched and returns the head, which differs from the one passed in
// when that chain was empty, so the caller must store the result.
TGenBid* TGenBid::AppendCopies(TKyObject* owner, const TGenBid* source, TGenBid* head,
                               const TGenBidClass& kind) {
  // Counted first so that copying a chain onto its own end stops.
  int count = ChainCount(source);
  TGenBid* tail = LastPoint(head);
  for (const TGenBid* s = source; s && count > 0; s = s->Next(), --count) {
    TGenBid* copy = kind.NewPoint(owner, s->GetMW(), s->GetStoredPrice(), nullptr);
    if (tail)
      tail->SetNext(copy);
    else
      head = copy;
    tail = copy;
  }
  return head;
}

// Without atEnd the new point goes before the first one whose MW is at least x, so it precedes
// points of equal MW and an ascending chain stays ascending. With atEnd it goes last whatever x
// is. The price starts at 0 for the caller to fill in.
TGenBid* TGenBid::InsertAtMW(TKyObject* owner, TGenBid*& head, bool atEnd, double x,
                             const TGenBidClass& kind) {
  TGenBid* prev = nullptr;
  TGenBid* p = head;
  if (!atEnd)
    while (p && p->GetMW() < x) {
      prev = p;
      p = p->Next();
    }
  else
    while (p) {
      prev = p;
      p = p->Next();
    }
  TGenBid* point = kind.NewPoint(owner, static_cast<float>(x), 0.0F, p);
  if (prev)
    prev->SetNext(point);
  else
    head = point;
  return point;
}

// Places a point next to a given one with values fitted to its neighbours: halfway between two
// points, or continuing the line past an end. A point that is not in the chain gives null and
// changes nothing.
TGenBid* TGenBid::InsertBeside(TKyObject* owner, TGenBid*& head, bool before, TGenBid* point,
                               const TGenBidClass& kind) {
  bool found = false;
  TGenBid* prev = PredecessorOf(head, point, found);
  if (!found) return nullptr;
  if (before) {
    if (!prev) {
      // A new head: extrapolated from the first two points.
      float mw = 0;
      float price = 0;
      if (const TGenBid* second = point->Next()) {
        // Continues the first step backwards: with points (1, 20) and (3, 30) the new head is (-1,
        // 10).
        mw = 2 * point->GetMW() - second->GetMW();
        price = 2 * point->GetStoredPrice() - second->GetStoredPrice();
      }
      head = kind.NewPoint(owner, mw, price, point);
      return head;
    }
    TGenBid* made = kind.NewPoint(owner, (prev->GetMW() + point->GetMW()) / 2,
                                  (prev->GetStoredPrice() + point->GetStoredPrice()) / 2, point);
    prev->SetNext(made);
    return made;
  }
  if (TGenBid* next = point->Next()) {
    TGenBid* made = kind.NewPoint(owner, (point->GetMW() + next->GetMW()) / 2,
                                  (point->GetStoredPrice() + next->GetStoredPrice()) / 2, next);
    point->SetNext(made);
    return made;
  }
  // At the end: extrapolated from the last two points, else a copy of the last.
  float mw = point->GetMW();
  float price = point->GetStoredPrice();
  if (prev) {
    // The same rule at the other end: after (1, 20) and (3, 30) comes (5, 40).
    mw = 2 * point->GetMW() - prev->GetMW();
    price = 2 * point->GetStoredPrice() - prev->GetStoredPrice();
  }
  TGenBid* made = kind.NewPoint(owner, mw, price, nullptr);
  point->SetNext(made);
  return made;
}

// Membership is checked before anything is unlinked or deleted, so a point of another chain is
// left alone and the result is false.
bool TGenBid::RemovePoint(TGenBid*& head, TGenBid* point) {
  if (!point) return false;
  bool found = false;
  TGenBid* prev = PredecessorOf(head, point, found);
  if (!found) return false;
  if (prev)
    prev->SetNext(point->Next());
  else
    head = point->Next();
  // The successor's back link is moved only if it refers to the point being deleted; otherwise it
  // would be left pointing at freed memory.
  if (TGenBid* next = point->Next(); next && next->Previous() == point) next->SetPrevious(prev);
  delete point;
  return true;
}

// Keeps the first n points. The chain is walked once to set the back links, then points are
// deleted from the tail. Since n is at least 1 past the first test, the head itself survives and
// needs no update.
void TGenBid::Truncate(TGenBid*& head, int n) {
  if (n <= 0) {
    FreeGenBidList(head);
    return;
  }
  TGenBid* last = LinkBack(head);
  int count = ChainCount(head);
  while (last && count > n) {
    TGenBid* prev = last->Previous();
    // Cut the link before deleting, so the shortened chain ends in null and not at a freed point.
    if (prev) prev->SetNext(nullptr);
    delete last;
    last = prev;
    --count;
  }
}

// An n past the end adds a single point and does not fill the gap: with two points, n = 5 makes a
// third. The new point has price 0, and no sorting follows.
void TGenBid::SetNthMW(TKyObject* owner, TGenBid*& head, double x, int n,
                       const TGenBidClass& kind) {
  if (TGenBid* p = GetNthPoint(head, n)) {
    p->SetMW(static_cast<float>(x));
    return;
  }
  TGenBid* point = kind.NewPoint(owner, static_cast<float>(x), 0.0F, nullptr);
  if (TGenBid* last = LastPoint(head))
    last->SetNext(point);
  else
    head = point;
}

void TGenBid::SetNthPrice(TGenBid* head, int n, double price) {
  if (TGenBid* p = GetNthPoint(head, n)) p->SetPrice(static_cast<float>(price));
}

// Orders by MW and, for equal MW, by price in the chosen direction. Points are relinked and not
// copied, so pointers to them stay valid, but the head may change.
void TGenBid::SortChain(TGenBid*& head, bool ascendingPrices) {
  auto inOrder = [ascendingPrices](const TGenBid* a, const TGenBid* b) {
    if (a->GetMW() != b->GetMW()) return a->GetMW() < b->GetMW();
    return ascendingPrices ? a->GetStoredPrice() < b->GetStoredPrice()
                           : a->GetStoredPrice() > b->GetStoredPrice();
  };
  bool sorted = true;
  // Only a neighbour strictly out of order counts, so a chain with equal points is left as it is.
  for (const TGenBid* p = head; p && p->Next(); p = p->Next())
    if (inOrder(p->Next(), p)) {
      sorted = false;
      break;
    }
  if (sorted) return;
  std::vector<TGenBid*> points;
  for (TGenBid* p = head; p; p = p->Next()) points.push_back(p);
  std::stable_sort(points.begin(), points.end(), inOrder);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i]->SetNext(i + 1 < points.size() ? points[i + 1] : nullptr);
  // The vector cannot be empty here: an unsorted chain has at least two points.
  head = points.front();
}

// Equal neighbouring prices pass in both directions, and a chain of no points or one point is
// monotonic either way.
bool TGenBid::IsMonotonic(const TGenBid* head, bool increasing) {
  for (const TGenBid* p = head; p && p->Next(); p = p->Next()) {
    const float a = p->GetStoredPrice();
    const float b = p->Next()->GetStoredPrice();
    if (increasing ? b < a : b > a) return false;
  }
  return true;
}

// Sets the back links of the whole chain and returns its last point, or null for an empty chain.
// Truncate needs both results to work backwards from the tail.
TGenBid* TGenBid::LinkBack(TGenBid* head) {
  TGenBid* prev = nullptr;
  for (TGenBid* p = head; p; p = p->Next()) {
    p->SetPrevious(prev);
    prev = p;
  }
  return prev;
}

// ---------------------------------------------------------------------------------------
// Evaluation

double TGenBid::CostIntegral(bool scaled, const TGenBid* head, double x) {
  if (!head) return 0;
  // The integral runs between 0 and x, whichever is lower, and the sign is applied at the end. For
  // points (0, 10) and (0.5, 20), x = 0.8 and base 100: 10 * 0.5 + 20 * 0.3 = 11, times 100 gives
  // 1100.
  const double lo = std::min(0.0, x);
  const double hi = std::max(0.0, x);
  const TGenBid* p = head;
  while (p->Next() && p->Next()->GetMW() < lo) p = p->Next();
  double sum = 0;
  // Below the first point its price is taken to hold as well, so the part of the range in front of
  // it is added here. The loop below covers the rest and does not run if the whole range lies in
  // front.
  const double pMW = p->GetMW();
  if (pMW <= lo)
    sum = 0;
  else if (pMW <= hi)
    sum = p->GetPrice(scaled) * (pMW - lo);
  else
    sum = p->GetPrice(scaled) * (hi - lo);
  while (p->GetMW() < hi) {
    const TGenBid* next = p->Next();
    // The first step may begin before the range, and only its part from lo onwards counts.
    const double from = std::max(static_cast<double>(p->GetMW()), lo);
    if (next && next->GetMW() < hi) {
      sum += p->GetPrice(scaled) * (next->GetMW() - from);
      p = next;
    } else {
      // Either the range ends within this step or this is the last point, whose price holds for
      // any higher MW.
      sum += p->GetPrice(scaled) * (hi - from);
      break;
    }
  }
  sum *= SBase();
  // Reversing the direction of integration flips the sign: a constant price of 10 with x = -0.3 on
  // base 100 gives -300.
  return x < 0 ? -sum : sum;
}

// Returns the price of the step holding x, with a choice of price just below the next point. Below
// the first point the first price applies, and an empty chain gives 0.
double TGenBid::PriceAtMW(bool scaled, const TGenBid* head, double refA, double refB,
                          bool useRefs, bool preferNext, double x) {
  if (!head) return 0;
  if (x < head->GetMW()) return head->GetPrice(scaled);
  const TGenBid* p = head;
  while (p->Next() && p->Next()->GetMW() <= x) p = p->Next();
  const TGenBid* next = p->Next();
  if (next && next->GetMW() - x <= kPreferNextWindow) {
    const double a = p->GetPrice(scaled);
    const double b = next->GetPrice(scaled);
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    // At a step the price may lie anywhere between the two levels, so a reference price inside
    // that span is taken, refA first. For points (0, 10) and (0.5, 20) at x = 0.4999: refA 14
    // gives 14; refA 25 with refB 12 gives 12; if neither fits, the result is 20.
    if (useRefs) {
      if (refA >= low && refA <= high) return refA;
      if (refB >= low && refB <= high) return refB;
      return b;
    }
    if (preferNext) return b;
  }
  return p->GetPrice(scaled);
}

// The inverse of PriceAtMW: finds the MW span that fits a price, clamped to the limits, which must
// be per unit like the points. An empty or disabled curve has no freedom to move and is flagged at
// both limits.
TGenBidMWRange TGenBid::MWRangeAtPrice(bool scaled, const TGenBid* head, bool enabled,
                                       double price, double maxMW, double minMW) {
  TGenBidMWRange r;
  if (!head || !enabled) {
    r.AtMinimum = true;
    r.AtMaximum = true;
    return r;
  }
  const TGenBid* p = nullptr;
  const TGenBid* n = head;
  // Stops at the first price above the given one, so p and n enclose it; this presumes prices that
  // do not fall along the chain.
  while (n && n->GetPrice(scaled) <= price) {
    p = n;
    n = n->Next();
  }
  if (!p) {
    r.LowMW = r.HighMW = minMW;
    r.AtMinimum = true;
    return r;
  }
  if (!n) {
    r.LowMW = r.HighMW = maxMW;
    r.AtMaximum = true;
    return r;
  }
  r.HighMW = n->GetMW();
  // A price equal to a step's price fits anywhere on that step; a price between two steps fits
  // only at the boundary. With points (0, 10), (0.5, 20) and (1, 30), price 20 gives 0.5 to 1, and
  // price 25 gives 1 to 1.
  r.LowMW = p->GetPrice(scaled) == price ? p->GetMW() : n->GetMW();
  if (r.LowMW < minMW) {
    r.LowMW = minMW;
    r.AtMinimum = true;
  }
  if (r.HighMW < minMW) r.HighMW = minMW;
  if (r.HighMW > maxMW) {
    r.HighMW = maxMW;
    r.AtMaximum = true;
  }
  if (r.LowMW > maxMW) r.LowMW = maxMW;
  return r;
}

namespace {

// Picks the present value (view 0, or no base chain), the base value (view 1) or present minus
// base (other views). A difference needs the point in both chains; otherwise the result stays as
// constructed, so a missing point is not taken for a zero.
template <class Get>
TGenBidViewValue NthByView(int view, int n, TGenBid* head, TGenBid* baseHead, Get get) {
  TGenBidViewValue result;
  const TGenBid* own = TGenBid::GetNthPoint(head, n);
  if (!baseHead || view == 0) {
    if (own) result = {true, get(*own)};
    return result;
  }
  const TGenBid* base = TGenBid::GetNthPoint(baseHead, n);
  if (view == 1) {
    if (base) result = {true, get(*base)};
  } else if (own && base) {
    result = {true, get(*own) - get(*base)};
  }
  return result;
}

}  // namespace

TGenBidViewValue TGenBid::GetNthMWByView(int view, int n, TGenBid* head, TGenBid* baseHead) {
  return NthByView(view, n, head, baseHead,
                   [](const TGenBid& p) { return static_cast<double>(p.GetMW()); });
}

TGenBidViewValue TGenBid::GetNthPriceByView(int view, int n, TGenBid* head,
                                            TGenBid* baseHead) {
  return NthByView(view, n, head, baseHead,
                   [](const TGenBid& p) { return static_cast<double>(p.GetStoredPrice()); });
}

// ---------------------------------------------------------------------------------------
// Import/export conversions

TGenBid* TGenBid::CombineImportExport(TKyObject* owner, const TGenBid* exportChain,
                                      const TGenBid* importChain, double limit,
                                      const TGenBidClass& kind) {
  // Example: import (0, 30), (0.5, 25), export (0, 35), (1, 40) and limit -0.8 give (-0.8, 25),
  // (-0.5, 30), (0, 35), (1, 40). Neither input chain is changed; the result is a new chain that
  // the caller owns.
  TGenBid* head = nullptr;
  bool priceSet = false;
  float p = 0;
  // Import points become negative MW in front, each with the price below it.
  for (const TGenBid* s = importChain; s; s = s->Next()) {
    const float m = s->GetMW();
    if (m == 0) {
      p = s->GetStoredPrice();
      priceSet = true;
    } else if (m > 0) {
      // Without a point at 0 MW, the first import price is taken to hold from 0 on.
      if (!priceSet) {
        p = s->GetStoredPrice();
        priceSet = true;
      }
      // Each point is put in front of the last, which turns ascending import MW into ascending
      // negative MW.
      head = kind.NewPoint(owner, -m, p, head);
      p = s->GetStoredPrice();
    }
  }
  // The price beyond the last import point would be lost in mirroring, since a step needs a point
  // at its lower end; the limit supplies that point.
  if (head && limit < 0 && limit < head->GetMW())
    head = kind.NewPoint(owner, static_cast<float>(limit), p, head);

  const TGenBid* e = exportChain;
  while (e && e->GetMW() < 0) e = e->Next();
  if (e && e->GetMW() > 0) {
    // Ends the last import step at 0, so its price does not run on into the export side up to the
    // first export point.
    TGenBid* zero = kind.NewPoint(owner, 0.0F, e->GetStoredPrice(), nullptr);
    if (TGenBid* last = LastPoint(head))
      last->SetNext(zero);
    else
      head = zero;
  }
  return AppendCopies(owner, e, head, kind);
}

// Undoes CombineImportExport by mirroring the negative part back to positive MW. Both output
// chains are freed first, so combined must not be one of them.
void TGenBid::SplitImportExport(TKyObject* owner, const TGenBid* combined,
                                TGenBid*& importChain, TGenBid*& exportChain,
                                const TGenBidClass& kind) {
  FreeGenBidList(importChain);
  FreeGenBidList(exportChain);
  float p = (combined && combined->GetMW() < 0) ? combined->GetStoredPrice() : 0.0F;
  const TGenBid* c = combined;
  for (; c && c->GetMW() < 0; c = c->Next()) {
    // Mirroring swaps the ends of a step, so each point takes the price of the step below it. The
    // outermost point has none below and uses its own: (-0.8, 25), (-0.5, 30) become (0, 30),
    // (0.5, 25), (0.8, 25).
    importChain = kind.NewPoint(owner, -c->GetMW(), p, importChain);
    p = c->GetStoredPrice();
  }
  if (importChain) importChain = kind.NewPoint(owner, 0.0F, p, importChain);
  // When the combined curve has no point at 0, the step crossing 0 is cut there and its price also
  // starts the export side.
  if (c && c->GetMW() > 0 && importChain)
    exportChain = kind.NewPoint(owner, 0.0F, importChain->GetStoredPrice(), nullptr);
  exportChain = AppendCopies(owner, c, exportChain, kind);
}

// ---------------------------------------------------------------------------------------
// Binary form

bool TGenBid::WriteChain(const TGenBid* head, TKyStream& stream, int version,
                         std::string* errorText) {
  const int count = ChainCount(head);
  bool ok = true;
  if (version > KyVersionBidChainOldForm) {
    ok = stream.WriteValue(static_cast<std::int32_t>(count)) &&
         stream.WriteValue(static_cast<std::uint8_t>(0));
    for (const TGenBid* p = head; ok && p; p = p->Next()) ok = p->WritePoint(stream);
  } else {
    // Tested before the first write, so a curve too long for the 16-bit count leaves the stream
    // untouched.
    if (count > std::numeric_limits<std::int16_t>::max()) {
      GenBidSetError(errorText, "A bid curve of " + std::to_string(count) +
                              " points does not fit the record of this file version.");
      return false;
    }
    const std::uint32_t reserved = 0;
    ok = stream.WriteValue(static_cast<std::int16_t>(count));
    for (const TGenBid* p = head; ok && p; p = p->Next())
      ok = p->WritePoint(stream) && stream.WriteValue(reserved);
  }
  if (!ok) GenBidSetError(errorText, "The bid curve could not be written.");
  return ok;
}

// Replaces the old chain, which is freed even if reading then fails; on failure head is null and
// no partial curve remains. The version must match the one used for writing, because the record
// itself does not tell which form it has.
bool TGenBid::ReadChain(TKyStream& stream, TKyObject* owner, TGenBid*& head, int version,
                        std::string* errorText, const TGenBidClass& kind) {
  FreeGenBidList(head);
  std::int64_t count = 0;
  std::int64_t pointBytes = kPointBytes;
  if (version > KyVersionBidChainOldForm) {
    std::int32_t n = 0;
    std::uint8_t zero = 0;
    if (!stream.ReadValue(n) || !stream.ReadValue(zero)) {
      GenBidSetError(errorText, "The bid curve record ends early.");
      return false;
    }
    count = n;
  } else {
    std::int16_t n = 0;
    if (!stream.ReadValue(n)) {
      GenBidSetError(errorText, "The bid curve record ends early.");
      return false;
    }
    count = n;
    pointBytes = kOldPointBytes;
  }
  // Bounds the count by the bytes left before any point is made, so a damaged count cannot start a
  // long run of allocations. With 20 bytes left, the older form admits 20 / 12 = 1 point. Dividing
  // also avoids the overflow that multiplying the count could cause.
  if (count < 0 || count > stream.Remaining() / pointBytes) {
    GenBidSetError(errorText, "The bid curve record holds an invalid point count (" +
                            std::to_string(count) + ").");
    return false;
  }
  TGenBid* tail = nullptr;
  for (std::int64_t i = 0; i < count; ++i) {
    TGenBid* point = ReadPoint(stream, nullptr, owner, errorText, kind);
    std::uint32_t reserved = 0;
    if (point && pointBytes == kOldPointBytes && !stream.ReadValue(reserved)) {
      // The point is not linked into the chain yet, so freeing the chain below would miss it.
      delete point;
      point = nullptr;
      GenBidSetError(errorText, "The bid curve point ends early.");
    }
    if (!point) {
      FreeGenBidList(head);
      return false;
    }
    if (tail)
      tail->SetNext(point);
    else
      head = point;
    tail = point;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// SUBDATA form

std::vector<std::string> TGenBid::WriteSubData(const TGenBid* head, int indent, char delimiter,
                                               const TGenBidClass& kind) {
  // An empty chain writes no block at all, not an empty one.
  std::vector<std::string> lines;
  if (!head) return lines;
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA " + kind.objectName() + ">");
  lines.push_back(pad + "  //MW   Price[" + LocaleFormatSettings().CurrencyString + "/MWhr]");
  const double base = SBase();
  for (const TGenBid* p = head; p; p = p->Next())
    lines.push_back(pad + "  " + KySubDataNumberText(p->GetMW(), base) + delimiter +
                    KySubDataNumberText(p->GetStoredPrice(), 1.0));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Returns true only when the end line is reached. If the source runs out first, the result is
// false, but the points read so far stay in head and remain the caller's to free.
bool TGenBid::ReadSubData(TKyObject* owner, TGenBid*& head, IKyLogSink* log,
                          const std::string& description, TSubDataLineSource& source,
                          char delimiter, const TGenBidClass& kind) {
  FreeGenBidList(head);
  const double base = SBase();
  TGenBid* tail = nullptr;
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    // Must come before the parsing, or the end line would be reported as a line with too few
    // values.
    if (IsSubDataEndLine(line)) return true;
    const auto values = KyParseDelimitedValues(kind, line, delimiter);
    if (!values || values->size() < 2) {
      LogSubDataLineWarning(log, "KYS_Log_WarningInsubdatathelinedoesnothaveenoughparameters",
                            description, kind.objectName(), line);
      // A bad line is logged and skipped, so one faulty point does not discard the rest of the
      // curve.
      continue;
    }
    double mw = 0;
    double price = 0;
    // A zero base is treated like an unreadable line, since the file's real MW could not be turned
    // into per unit.
    if (!ReadFileReal((*values)[0], mw) || !ReadFileReal((*values)[1], price) || base == 0) {
      LogSubDataLineWarning(log, "KYS_Log_WarningInsubdatathelinehasaninvalidsyntax",
                            description, kind.objectName(), line);
      continue;
    }
    TGenBid* point =
        kind.NewPoint(owner, static_cast<float>(mw / base), static_cast<float>(price), nullptr);
    if (tail)
      tail->SetNext(point);
    else
      head = point;
    tail = point;
  }
  return false;
}

namespace {
// Atomic, so changes made from several threads at once are not lost.
std::atomic<int> gOpenLinearModelLists{0};
}  // namespace

int KyOpenLinearModelLists() { return gOpenLinearModelLists.load(); }

// Takes a signed change, so each increase on opening needs a matching decrease on closing for the
// count to return to zero.
void KyChangeOpenLinearModelLists(int delta) { gOpenLinearModelLists += delta; }

}  // namespace ky
