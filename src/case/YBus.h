// TYBus, the bus admittance matrix of the case: per bus a diagonal record (G, B) found by
// the bus's Y-bus index (1-based; a bus's slot in the case's bus table), and per row a list
// of off-diagonal elements sorted by column, each linked to its transposed element (the
// element of the other row for the same pair of buses).
//
// The power flow builds the matrix; branches then change it in place (they subtract their
// old terms and add their new ones) while analyses switch them and controls move taps and
// phase shifters. An element, once in the matrix, stays there while it lives, so a branch
// can always find its entries again. The matrix also carries the network-changed mark that
// tells the solution to refactor before its next step.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;

struct TYBusDiagonal {
  double G = 0;
  double B = 0;
};

struct TYBusElement {
  std::int32_t Column = 0;
  double G = 0;
  double B = 0;
  TYBusElement* Next = nullptr;
  // The element of the column's row at this element's row.
  TYBusElement* Transposed = nullptr;
};

class TYBus {
 public:
  // An empty matrix over buses 1..Size (all diagonals zero, no off-diagonal element).
  explicit TYBus(int size);
  TYBus(const TYBus&) = delete;
  TYBus& operator=(const TYBus&) = delete;

  int Size() const { return static_cast<int>(diagonals_.size()) - 1; }

  // The Y-bus index of a bus: its slot in the case's bus table; 0 when the bus is null,
  // not in a table or beyond the matrix.
  int IndexOf(const TBus* bus) const;

  // The diagonal record of an index; null outside 1..Size.
  TYBusDiagonal* Diagonal(int index);
  const TYBusDiagonal* Diagonal(int index) const;
  TYBusDiagonal* DiagonalOf(const TBus* bus) { return Diagonal(IndexOf(bus)); }

  // The first element of a row (sorted by column); null for an empty row or a bad index.
  TYBusElement* FirstInRow(int row) const;
  // Walks the row for the column; null when there is no such element.
  TYBusElement* FindElement(int row, int column) const;
  // The element of the row at the column, inserted zeroed in column order (with its
  // transposed partner) when missing; null for a bad index or a diagonal position.
  TYBusElement* FindOrInsertElement(int row, int column);
  int ElementCount() const { return static_cast<int>(elements_.size()); }

  // Set when a change of the network needs the solution to refactor the matrix.
  bool GetNetworkChanged() const { return networkChanged_; }
  void SetNetworkChanged(bool value) { networkChanged_ = value; }

  // Zeroes every value (the structure stays).
  void ClearValues();

  // A matrix built from the case: every bus's fixed shunt on its diagonal and the pi-model
  // terms of every AC branch of the branch list that is not open (branches inside a
  // superbus included); open branches get their zeroed off-diagonal elements too, so that
  // closing them later finds them.
  static std::unique_ptr<TYBus> BuildFromCase(const TPowerSystem& ownerCase);

 private:
  TYBusElement* InsertInRow(int row, int column);

  std::vector<TYBusDiagonal> diagonals_;  // index 0 unused
  std::vector<TYBusElement*> rows_;       // index 0 unused
  std::deque<TYBusElement> elements_;     // stable storage of every element
  bool networkChanged_ = false;
};

}  // namespace ky
