// TGenBid, one point of a price-versus-MW step curve, and the operations on a chain of
// points.
//
// Generators carry a bid curve for the optimal power flow, loads a benefit curve, study MW
// transactions a combined import/export curve, and reserve bids their own. Each curve is a
// singly linked chain of TGenBid points, identified by its head; the element that the curve
// belongs to (the owner) owns every point and frees the chain with FreeGenBidList. A
// well-formed chain is ordered by ascending MW. A point's price applies from its MW up to
// the next point's MW; the first point's price also applies below it and the last point's
// price beyond it.
//
// MW values are stored per unit of the system MVA base (GetSBase); prices in currency per
// MWh. The scaled price is (price + the owner's extra O&M cost) x the owner's cost
// multiplier.
//
// Every point is an object with fields so that a chain can be listed in grids and travel in
// auxiliary files as a SUBDATA block. The subclasses TAllBid, TOldExportBid and
// TOldImportBid differ only in their object type names (the names of their SUBDATA blocks).
// Operations that make points take the descriptor of the kind to make (TGenBid by default).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TGenBid;
class IKyLogSink;
class TSubDataLineSource;

inline constexpr std::uint16_t KyFieldTypeGenericMW = 1170;
inline constexpr std::uint16_t KyFieldTypeGenericCostMWh = 1171;
inline constexpr std::uint16_t KyFieldTypeGenericCostMWhScaled = 1252;

// Case-file versions above this one store a chain as its own record (int32 count, a zero
// byte, then MW and price per point); this one and older ones as an int16 count and per
// point MW, price and four reserved bytes.
inline constexpr int KyVersionBidChainOldForm = 71;

// The descriptor of a bid-point kind: its object type name, pretty-name fallback, and the
// factory for points of the kind.
class TGenBidClass : public TKyObjectClass {
 public:
  using TFactory = TGenBid* (*)(TKyObject* owner, float mw, float price, TGenBid* next);
  TGenBidClass(TKyObjectClassSpec spec, std::string objectTypeName,
               std::u16string prettyNameFallback, TFactory factory);

  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  // The caption store's path, else "OPF\Transaction Bid".
  std::u16string objectPathPretty() const override;

  // A new point of this kind (the caller links and owns it).
  virtual TGenBid* NewPoint(TKyObject* owner, float mw, float price, TGenBid* next) const;

 private:
  std::string objectTypeName_;
  std::u16string prettyNameFallback_;
  TFactory factory_;
};

// Result of MWRangeAtPrice: MW per unit of the system base.
struct TGenBidMWRange {
  double LowMW = 0;
  double HighMW = 0;
  bool AtMinimum = false;
  bool AtMaximum = false;
};

// An n-th point's MW (per unit) and price as a view asks for them.
struct TGenBidViewValue {
  bool Available = false;
  double Value = 0;
};

class TGenBid : public TKyObject {
 public:
  TGenBid(TKyObject* owner, float mw, float price, TGenBid* next);
  ~TGenBid() override;

  static const TGenBidClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- The point ----
  float GetMW() const { return mw_; }
  void SetMW(float mw) { mw_ = mw; }
  // The stored price, or the scaled price when asked.
  double GetPrice(bool scaled) const;
  float GetStoredPrice() const { return price_; }
  void SetPrice(float price) { price_ = price; }
  TKyObject* GetOwner() const { return owner_; }
  void SetOwner(TKyObject* owner) { owner_ = owner; }
  TGenBid* Next() const { return next_; }
  void SetNext(TGenBid* next) { next_ = next; }
  // The back link, kept only by LinkBack, Truncate and the operations that say so.
  TGenBid* Previous() const { return previous_; }
  void SetPrevious(TGenBid* previous) { previous_ = previous; }

  // The owner's extra O&M cost and cost multiplier (0 and 1 for owners without them).
  double OwnerExtraOMCost() const;
  double OwnerCostMultiplier() const;

  // A change of the system MVA base: the per-unit MW x oldBase / newBase (the MW in
  // megawatts stays the same).
  void RescaleToBase(double oldBase, double newBase);
  // Rescales every point of the chain.
  static void RescaleChainToBase(TGenBid* head, double oldBase, double newBase);

  // ---- Binary form of one point: MW then price, 4 bytes each ----
  // The stream constructor: a new point of the kind, or null (with the reason) when the
  // stream ends early.
  static TGenBid* ReadPoint(TKyStream& stream, TGenBid* next, TKyObject* owner,
                            std::string* errorText, const TGenBidClass& kind = StaticClass());
  bool WritePoint(TKyStream& stream) const;

  // ---- Chain operations ----
  // Frees every point and clears the head.
  static void FreeGenBidList(TGenBid*& head);
  static int ChainCount(const TGenBid* head);
  // The n-th point (1-based), null when there is none.
  static TGenBid* GetNthPoint(TGenBid* head, int n);
  // The n-th point with its MW and price (stored or scaled); zeros when there is none.
  static TGenBid* GetNthPoint(TGenBid* head, int n, bool scaled, double& mw, double& price);
  // The first point whose MW is within 1e-6 of x.
  static TGenBid* FindByMW(TGenBid* head, double x);
  // Appends a copy (MW, price, the given owner) of every point of source; answers the
  // head (source may be the chain itself: only its points present at the call are copied).
  static TGenBid* AppendCopies(TKyObject* owner, const TGenBid* source, TGenBid* head,
                               const TGenBidClass& kind = StaticClass());
  // A new point (x, price 0) before the first point whose MW is at least x, or at the end
  // when atEnd.
  static TGenBid* InsertAtMW(TKyObject* owner, TGenBid*& head, bool atEnd, double x,
                             const TGenBidClass& kind = StaticClass());
  // A new point beside the given one: between it and its predecessor (before) or its
  // successor (after), at the midpoint of the two in MW and in price. Before the head:
  // 2 x first - second (or (0, 0) without a second point), becoming the head. After the
  // last: 2 x last - previous, or a copy of the last without a previous point. Null when
  // the given point is not in the chain.
  static TGenBid* InsertBeside(TKyObject* owner, TGenBid*& head, bool before, TGenBid* point,
                               const TGenBidClass& kind = StaticClass());
  // True when the point was in the chain (it is unlinked and freed).
  static bool RemovePoint(TGenBid*& head, TGenBid* point);
  // Removes points from the end until n remain.
  static void Truncate(TGenBid*& head, int n);
  // The n-th point's MW = x; when there is no n-th point a point (x, 0) is appended.
  static void SetNthMW(TKyObject* owner, TGenBid*& head, double x, int n,
                       const TGenBidClass& kind = StaticClass());
  // The n-th point's price, only when that point exists.
  static void SetNthPrice(TGenBid* head, int n, double price);
  // Sorts by ascending MW, ties by ascending (or descending) price, when not so ordered.
  static void SortChain(TGenBid*& head, bool ascendingPrices);
  // True when no price is below (increasing) or above (decreasing) the one before it.
  static bool IsMonotonic(const TGenBid* head, bool increasing);
  // Sets every point's back link; answers the last point.
  static TGenBid* LinkBack(TGenBid* head);

  // ---- Evaluation ----
  // The cost of running from 0 to x (per unit): the integral of the price over [0, x] in
  // currency per hour, negated for x < 0.
  static double CostIntegral(bool scaled, const TGenBid* head, double x);
  // The price in force at x (per unit). Just below a breakpoint (the next point's MW at
  // most 2e-4 above x): with useRefs refA or else refB when it lies between the two prices
  // (inclusive), else the next price; without useRefs, the next price when preferNext.
  static double PriceAtMW(bool scaled, const TGenBid* head, double refA, double refB,
                          bool useRefs, bool preferNext, double x);
  // The output range (per unit) at which the price is met, within minMW and maxMW.
  static TGenBidMWRange MWRangeAtPrice(bool scaled, const TGenBid* head, bool enabled,
                                       double price, double maxMW, double minMW);
  // The n-th point's MW (per unit) or stored price by view: 0 the chain, 1 the base-case
  // chain, 2 the chain minus the base-case chain (available only when both have the
  // point). Without a base-case chain every view reads the chain.
  static TGenBidViewValue GetNthMWByView(int view, int n, TGenBid* head, TGenBid* baseHead);
  static TGenBidViewValue GetNthPriceByView(int view, int n, TGenBid* head, TGenBid* baseHead);

  // ---- Import/export conversions ----
  // One combined curve (negative MW import, positive export) from the two chains.
  static TGenBid* CombineImportExport(TKyObject* owner, const TGenBid* exportChain,
                                      const TGenBid* importChain, double limit,
                                      const TGenBidClass& kind = StaticClass());
  // The combined curve split into an import chain and an export chain (both freed
  // first).
  static void SplitImportExport(TKyObject* owner, const TGenBid* combined,
                                TGenBid*& importChain, TGenBid*& exportChain,
                                const TGenBidClass& kind = StaticClass());

  // ---- Binary form of a chain ----
  // Version > 71: int32 count, one byte 0, then MW and price (singles) per point.
  // Version <= 71: int16 count, then MW, price and 4 reserved (zero) bytes per point.
  // False with the reason on a write failure, or when the version's count field cannot
  // hold the chain.
  static bool WriteChain(const TGenBid* head, TKyStream& stream,
                         int version, std::string* errorText);
  // Reads a chain of the version's form into an empty chain (head is freed first). The
  // count is checked against the bytes left before anything is made. False with the reason
  // for a negative or too large count or a stream that ends early; the head is then empty.
  static bool ReadChain(TKyStream& stream, TKyObject* owner, TGenBid*& head, int version,
                        std::string* errorText, const TGenBidClass& kind = StaticClass());

  // ---- SUBDATA form ----
  // The lines of the block (none for an empty chain): "<SUBDATA " + the kind's object
  // type name + ">", a comment line, one line per point (MW in MW, delimiter, stored
  // price), "</SUBDATA>", each prefixed by indent blanks. Numbers always with '.' and with
  // the fewest decimals (at least 2) that read back to the stored values.
  static std::vector<std::string> WriteSubData(const TGenBid* head, int indent,
                                               char delimiter,
                                               const TGenBidClass& kind = StaticClass());
  // Empties the chain, then reads point lines from the source up to the "</SUBDATA>" line
  // or the end of the source. Lines with fewer than two values or values that are not
  // numbers are skipped with a warning in the log (when given) naming the description.
  // Answers whether the source still had lines (false when it ended before "</SUBDATA>").
  static bool ReadSubData(TKyObject* owner, TGenBid*& head, IKyLogSink* log,
                          const std::string& description, TSubDataLineSource& source,
                          char delimiter = ',', const TGenBidClass& kind = StaticClass());

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 private:
  float mw_ = 0;
  float price_ = 0;
  TKyObject* owner_ = nullptr;
  TGenBid* next_ = nullptr;
  TGenBid* previous_ = nullptr;
};

// Points of a combined import/export curve ("ImportExportBidCurve").
class TAllBid : public TGenBid {
 public:
  using TGenBid::TGenBid;
  static const TGenBidClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

// Points of an export curve as older files held it ("ExportBidCurve").
class TOldExportBid : public TGenBid {
 public:
  using TGenBid::TGenBid;
  static const TGenBidClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

// Points of an import curve as older files held it ("ImportBidCurve").
class TOldImportBid : public TGenBid {
 public:
  using TGenBid::TGenBid;
  static const TGenBidClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

}  // namespace ky
