/*
 * Works on the one list of line shunts that a branch owns, where entries of both ends are mixed
 * and told apart by their end flag. The per-end totals all run through SumAtEnd, and setting and
 * copying go through SetLineShuntEx, which looks an entry up before it changes, deletes or appends
 * it. The loops pass over null entries. Pointers handed out stay owned by the list and die with
 * their entry.
 */
#include "network/branches/BranchLineShunts.h"

#include <cmath>
#include <memory>
#include <vector>

#include "network/buses/Bus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"

namespace ky {

namespace {

double SumAtEnd(const TTRLine& branch, bool atFromEnd, int kind, bool perUnit) {
  if (kind != KyLineShuntTotalMagnitude && kind != KyLineShuntTotalG &&
      kind != KyLineShuntTotalB)
    return 0;
  double g = 0;
  double b = 0;
  for (const auto& shunt : branch.LineShunts()) {
    if (!shunt || shunt->IsAtFromEnd() != atFromEnd || !shunt->IsClosed()) continue;
    g += shunt->GetG();
    b += shunt->GetB();
  }
  // The magnitude is taken of the summed G and B, not summed over the shunts: (3, 0) and (0, 4)
  // give 5, not 7.
  double sum = kind == KyLineShuntTotalG ? g : (kind == KyLineShuntTotalB ? b : std::sqrt(g * g + b * b));
  if (!perUnit) {
    const TBus* bus = atFromEnd ? branch.GetFromBus() : branch.GetToBus();
    // A missing bus counts as voltage 0 and makes the total 0. With a bus at 1.05, a B of 0.2
    // becomes 0.2 * 1.1025 = 0.2205.
    const double v = bus ? bus->GetVoltPU() : 0.0;
    sum *= v * v;
  }
  return sum;
}

}  // namespace

bool HasLineShunts(const TTRLine& branch) { return !branch.LineShunts().empty(); }

double GetFromLineShuntTotal(const TTRLine& branch, int kind, bool perUnit) {
  return SumAtEnd(branch, true, kind, perUnit);
}

double GetToLineShuntTotal(const TTRLine& branch, int kind, bool perUnit) {
  return SumAtEnd(branch, false, kind, perUnit);
}

double GetFromLineShuntG(const TTRLine& branch) {
  return SumAtEnd(branch, true, KyLineShuntTotalG, true);
}
double GetFromLineShuntB(const TTRLine& branch) {
  return SumAtEnd(branch, true, KyLineShuntTotalB, true);
}
double GetToLineShuntG(const TTRLine& branch) {
  return SumAtEnd(branch, false, KyLineShuntTotalG, true);
}
double GetToLineShuntB(const TTRLine& branch) {
  return SumAtEnd(branch, false, KyLineShuntTotalB, true);
}

TLineShunts* FindLineShunt(const TTRLine& branch, std::string_view id, bool atFromEnd) {
  if (id.empty()) return nullptr;
  for (const auto& shunt : branch.LineShunts())
    if (shunt && shunt->IsAtFromEnd() == atFromEnd && shunt->GetID() == id) return shunt.get();
  return nullptr;
}

TLineShunts* SetLineShuntEx(TTRLine& branch, std::string_view id, bool atFromEnd,
                            std::uint8_t status, float b, float g, bool& created) {
  created = false;
  // The lookup must use the shortened ID, because that is the one stored. "ABC" and "ABD"
  // therefore both address the line shunt "AB".
  const std::string_view cut = id.substr(0, 2);
  TLineShunts* existing = FindLineShunt(branch, cut, atFromEnd);
  auto& list = branch.LineShunts();
  if (g == 0 && b == 0) {
    if (existing) {
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == existing) {
          // Erasing destroys the line shunt, so a pointer obtained for it earlier is no longer
          // valid. The loop has to stop here because the iterator is invalid too.
          list.erase(it);
          break;
        }
      }
      if (list.empty()) list.shrink_to_fit();
    }
    return nullptr;
  }
  if (existing) {
    existing->SetData(cut, atFromEnd, g, b, status);
    return existing;
  }
  // Growing the list moves only the owning pointers, so line shunts already handed out keep their
  // addresses.
  list.push_back(std::make_unique<TLineShunts>(&branch, g, b, atFromEnd, status, cut));
  created = true;
  return list.back().get();
}

TLineShunts* SetLineShunt(TTRLine& branch, std::string_view id, bool atFromEnd,
                          std::uint8_t status, float b, float g) {
  bool created = false;
  return SetLineShuntEx(branch, id, atFromEnd, status, b, g, created);
}

void RemoveLineShunts(TTRLine& branch, bool fromEnd, bool toEnd) {
  auto& list = branch.LineShunts();
  // Null entries are dropped whichever ends are flagged.
  std::erase_if(list, [fromEnd, toEnd](const std::unique_ptr<TLineShunts>& shunt) {
    if (!shunt) return true;
    return shunt->IsAtFromEnd() ? fromEnd : toEnd;
  });
  if (list.empty()) list.shrink_to_fit();
}

void CopyLineShunts(TTRLine& branch, const TTRLine* source, bool fromEnd, bool toEnd) {
  // Copying a branch onto itself has to stop here, since the removal below would empty the source
  // before it is read.
  if (!source || source == &branch) return;
  // Only the chosen ends are replaced: a source without line shunts empties those ends and
  // leaves the other end's line shunts alone.
  if (!branch.LineShunts().empty()) RemoveLineShunts(branch, fromEnd, toEnd);
  for (const bool end : {true, false}) {
    if (end ? !fromEnd : !toEnd) continue;
    for (const auto& shunt : source->LineShunts()) {
      if (!shunt || shunt->IsAtFromEnd() != end) continue;
      // Open line shunts are copied with their status, but one whose G and B are both 0 is not, as
      // SetLineShunt creates nothing for it. B is passed before G here, while SetData and the
      // TLineShunts constructor take G first.
      SetLineShunt(branch, shunt->GetID(), end, shunt->GetStatus(), shunt->GetB(), shunt->GetG());
    }
  }
}

void SwapLineShuntEnds(TTRLine& branch) {
  // Every line shunt changes end, so no two can clash on (ID, end) afterwards.
  for (const auto& shunt : branch.LineShunts())
    if (shunt) shunt->SetAtFromEnd(!shunt->IsAtFromEnd());
}

std::string GetUniqueLineShuntID(const TTRLine& branch, bool atFromEnd) {
  const auto& list = branch.LineShunts();
  if (list.empty()) return "1";
  int n = 1;
  bool clash = true;
  // The list is in no numeric order, so each new candidate is checked against it from the start.
  // With IDs "2" and "1" at the end, 1 clashes, then 2, and the answer is "3". Line shunts of the
  // other end do not count.
  while (clash) {
    clash = false;
    const std::string text = std::to_string(n);
    for (const auto& shunt : list) {
      if (shunt && shunt->IsAtFromEnd() == atFromEnd && shunt->GetID() == text) {
        clash = true;
        ++n;
        break;
      }
    }
  }
  return std::to_string(n);
}

void ChangeLineShuntsMVABase(TTRLine& branch, double oldBase, double newBase) {
  for (const auto& shunt : branch.LineShunts())
    if (shunt) shunt->ChangeMVABase(oldBase, newBase);
}

}  // namespace ky
