// What a full walk of a case's energised islands from their slack buses found (the last
// one, unless it crossed fewer branches than the one before), so that later island checks
// of the same network can take the walk's marks instead of walking again.
//
// The walk marks every bus it reaches from a slack with that slack's bus number. Its marks
// stay what a new walk would find while the network changed only in ways that cannot
// change which buses a slack reaches:
//   - the bus table and the branch list hold the same objects in the same places, and each
//     branch has the same two end buses;
//   - every branch closed since joins two buses with the same mark (or reaches a bus
//     outside the table, which the walk never crosses to);
//   - at most one branch was opened since, and it was no bridge of the walked network
//     (the walked network stays in one piece without it), or a branch closed since joins
//     the two pieces it leaves;
//   - every slack of an energised island was a walk's first bus, with its own number.
// The memo is compared with the case at every use and trusts nothing else; a case that
// fails a comparison is walked again. One memo per thread: a contingency run checks one case
// per thread, many times over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

class TIslandReachMemo {
 public:
  // One crossing of the walk: from the bus at table position Near over the closed branch at
  // list position Branch (from 0) to the bus at table position Far.
  struct TCrossing {
    std::int32_t Near = 0;
    std::int32_t Far = 0;
    std::int32_t Branch = 0;
  };

  // Forgets the walk.
  void Clear();

  // A full walk of ps that found every bus of each energised island reached from its slack:
  // Marks[i] for table position i (1..n) the number of the slack that reached it (0: none),
  // and every crossing it made, from both ends. The branch list must be numbered (list
  // number = position + 1). Kept only when every crossing matches the branch list, and not
  // in place of a memo of the same table and list whose walk crossed as many branches or
  // more (a network cut apart since is the worse one to compare the later checks with).
  // The bridges of the walked network are looked for when a check first needs them.
  void Take(const TPowerSystem& ps, std::vector<std::int32_t> marks, std::vector<TCrossing> crossings);

  // A check of ps begins: false (and the memo unused for this check) when the bus table is
  // not the walk's. Then each branch of the list, in order, is shown to Compare.
  bool Begin(const TPowerSystem& ps);
  void Compare(std::size_t position, const TTRLine& branch);
  // After the list: the marks a walk of ps would find now, or null when the memo cannot
  // tell (the caller walks).
  const std::vector<std::int32_t>* MarksFor(const TPowerSystem& ps);
  // After a MarksFor that answered null: the table position of a bus that a walk would now
  // reach from no slack, because the only change since the memo's walk is one opened branch
  // that is a bridge of the walked network (its end on the side away from the slack of its
  // piece); 0 when the memo does not know of one.
  std::int32_t CutOffBus() const { return cutOff_; }

  // How many checks took the memo's marks (for tests).
  std::uint64_t Uses() const { return uses_; }

 private:
  struct TBranchEnds {
    const TTRLine* Branch = nullptr;
    const TBus* From = nullptr;
    const TBus* To = nullptr;
    bool Closed = false;
    // For a bridge of the walked network, the table position of the bus at its far end from
    // the walk's root (0 for no bridge): that bus and those the walk met below it form the
    // piece the bridge cuts off.
    std::int32_t CutOff = 0;
  };
  bool Marked(const TPowerSystem& ps, const TBus* bus, std::int32_t& mark) const;
  // Every slack of an energised island is in the table and marked with its own number.
  bool SlacksHoldTheirOwnMarks(const TPowerSystem& ps) const;
  // The slack of an energised island whose bus number is the mark (null: none).
  const TBus* SlackMarking(const TPowerSystem& ps, std::int32_t mark) const;
  // Whether a bus (in the table) lies in the piece cut off below the one at position CutOff.
  bool Below(const TBus* bus, std::int32_t cutOff) const;
  void FindBridges();

  bool held_ = false;
  std::vector<const TBus*> table_;  // position 0 unused
  std::vector<TBranchEnds> branches_;
  std::vector<std::int32_t> marks_;
  std::size_t crossingCount_ = 0;
  // The walk's crossings until the bridges are found (then empty).
  std::vector<TCrossing> crossings_;
  bool bridgesFound_ = false;
  // The order in which the bridge search entered each bus and the last order entered below it.
  std::vector<std::int32_t> entered_;
  std::vector<std::int32_t> lastBelow_;
  // The check under way.
  bool usable_ = false;
  bool sameNetwork_ = false;  // the check's table and list so far are the memo's
  std::size_t compared_ = 0;
  std::vector<std::size_t> opened_;
  std::vector<std::size_t> closed_;
  std::int32_t cutOff_ = 0;
  std::uint64_t uses_ = 0;
};

// This thread's memo.
TIslandReachMemo& ThreadIslandReachMemo();

}  // namespace ky
