// Points of the bid curves of generators, loads and study MW transactions, and of the three
// reserve requirement curves of areas, zones and super areas, as objects of their own: each
// point is identified by its owner's keys and its MW, so grids, auxiliary files and scripts
// can list, create, change and delete the points one at a time.
//
// A class names the owner class and the chain of the owner that holds its points; every
// other behaviour (names, keys, field list, captions) is derived from the owner class.
#pragma once

#include <string>
#include <vector>

#include "network/buses/GenBid.h"

namespace ky {

class TPowerSystem;

class TSpecificObjectBidClass : public TGenBidClass {
 public:
  using TChainOf = TGenBid** (*)(TKyObject& owner);
  // Name and pretty name empty: the owner's object type name + "Bid" and its pretty name +
  // " Bid Curve".
  TSpecificObjectBidClass(std::string className, const TKyObjectClass& ownerClass, TChainOf chain,
                          std::string name, std::u16string prettyName);

  // The head of the owner's chain of this class; null for an owner of another class.
  TGenBid** ChainOf(TKyObject& owner) const;
  const TKyObjectClass& OwnerClass() const { return *ownerClass_; }

  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;

  // GenericMW, GenericCostMWh, then the owner's primary, secondary and extra key fields and
  // its required fields, each once.
  TSGFieldList FieldList() const;

 private:
  const TKyObjectClass* ownerClass_;
  TChainOf chain_;
  std::string name_;
  std::u16string prettyName_;
};

class TSpecificObjectBid : public TGenBid {
 public:
  using TGenBid::TGenBid;
};

#define KY_DECLARE_OBJECT_BID(Name)                     \
  class Name : public TSpecificObjectBid {              \
   public:                                              \
    using TSpecificObjectBid::TSpecificObjectBid;       \
    static const TSpecificObjectBidClass& StaticClass(); \
    const TKyObjectClass& Class() const override;       \
  };
KY_DECLARE_OBJECT_BID(TGeneratorBid)
KY_DECLARE_OBJECT_BID(TBusLoadBid)
KY_DECLARE_OBJECT_BID(TStudyTransBid)
KY_DECLARE_OBJECT_BID(TAreaRegulatingReserveBid)
KY_DECLARE_OBJECT_BID(TAreaOperatingReserveBid)
KY_DECLARE_OBJECT_BID(TAreaContingencyReserveBid)
KY_DECLARE_OBJECT_BID(TSuperAreaRegulatingReserveBid)
KY_DECLARE_OBJECT_BID(TSuperAreaOperatingReserveBid)
KY_DECLARE_OBJECT_BID(TSuperAreaContingencyReserveBid)
KY_DECLARE_OBJECT_BID(TZoneRegulatingReserveBid)
KY_DECLARE_OBJECT_BID(TZoneOperatingReserveBid)
KY_DECLARE_OBJECT_BID(TZoneContingencyReserveBid)
#undef KY_DECLARE_OBJECT_BID

// The twelve classes in their order.
const std::vector<const TSpecificObjectBidClass*>& SpecificObjectBidClasses();
const TSpecificObjectBidClass* AsSpecificObjectBidClass(const TKyObjectClass& cls);

// The owner's point within 1e-6 of MW (per unit), else a new point (price 0) before the first
// point whose MW is not smaller; Created tells which. Null for an owner of another class.
TGenBid* KyFindOrCreateObjectBid(const TSpecificObjectBidClass& cls, TKyObject& owner, double mw,
                                 bool& created);
// Unlinks and frees the point from the owner's chain that holds it (for a group the
// regulating, operating and contingency chains in turn). False when it is in none.
bool KyDeleteObjectBid(TGenBid* point);
// Every point of the class, owners in the case's order.
std::vector<TKyObject*> KyListObjectBids(TPowerSystem& ps, const TSpecificObjectBidClass& cls);

// A reserve requirement curve may be stored only when its price does not rise with MW. The
// curve (a copy owned by Owner) replaces Target when it is sorted by ascending MW (equal MW:
// descending price) and its prices do not rise; otherwise Target is kept, the message says
// why and the answer is false.
bool KyStoreReserveRequirementCurve(TKyObject* owner, TGenBid*& target, const TGenBid* curve,
                                    std::string& message);

}  // namespace ky
