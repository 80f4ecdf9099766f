// The fixed reference dispatch of a transfer run: every transfer step starts from the
// dispatch the two sides had when the run began (or after a contingency solution, its
// post-contingency dispatch), not from the previous solution, so the dispatch a transfer
// level gives does not depend on the steps that led to it.
//
// The members of a side are an area's generators, or an injection group's online
// generators and (when either group has load points) its in-service loads on connected
// buses. The case keeps each unit's and load's reference MW; the dispatch keeps the
// reference in force in its own lists too (a load with its six parts), because a snapshot
// restore makes the restored present values the case's references.
//
// A reference the dispatch writes into the case is also the start value the power flow's
// generation control measures from (a unit's previous MW, a load's start parts): while the
// dispatch is in force the case says so (TPowerSystem::GetATCSpecialBaseDispatchActive) and
// a solution leaves those values as the dispatch put them.
#pragma once

#include <array>
#include <vector>

namespace ky {

class TBusLoad;
class TGen;
class TKyObject;
class TPowerSystem;

// Every load's present MW and every online AGC unit's MW become their reference MW, and the
// present dispatch the start values of generation control.
void StoreReferenceDispatch(TPowerSystem& ps);

class TATCSpecialBaseDispatch {
 public:
  TATCSpecialBaseDispatch(TKyObject* buyer, TKyObject* seller);

  bool LoadParticipation() const { return loadParticipation_; }
  // The start dispatch: the present MW of the sides' generators (and the loads' values).
  void RecordStartDispatch();
  // Writes the start dispatch into the case's references (and the lists in force).
  void MakeStartDispatchReference();
  // The references in force become the case's present ones (both sides).
  void RecordReference() { SaveReference(true); }
  // The seller's (and with BothSides the buyer's) references in force := the case's.
  void SaveReference(bool bothSides);
  // The case's references := those in force (the seller's, and the buyer's with BothSides).
  void RestoreReference(bool bothSides);
  // The seller's references in the case := its present dispatch (the lists in force keep
  // theirs): a solution then measures generation control from the seller's moved dispatch.
  void SetSellerReferenceToPresent();
  // Puts every unit and load of both sides back to its reference in force; answers the
  // injection change removed (per unit).
  double ResetToReference();

 private:
  struct TGenRecord {
    TGen* Gen = nullptr;
    float MW = 0;
  };
  // MW, Mvar, then the constant power, current and impedance MW and Mvar parts.
  struct TLoadRecord {
    TBusLoad* Load = nullptr;
    std::array<float, 8> Values{};
  };
  struct TSide {
    std::vector<TGenRecord> StartGens;
    std::vector<TLoadRecord> StartLoads;
    std::vector<TGenRecord> ReferenceGens;
    std::vector<TLoadRecord> ReferenceLoads;
  };
  void Members(TKyObject* side, std::vector<TGen*>& gens, std::vector<TBusLoad*>& loads) const;
  void SaveSide(TSide& side);
  void RestoreSide(const TSide& side);

  TKyObject* seller_;
  TKyObject* buyer_;
  bool loadParticipation_ = false;
  TSide sellerSide_;
  TSide buyerSide_;
};

}  // namespace ky
