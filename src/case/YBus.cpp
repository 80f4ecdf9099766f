#include "case/YBus.h"

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"

namespace ky {

TYBus::TYBus(int size)
    : diagonals_(static_cast<std::size_t>(size > 0 ? size : 0) + 1),
      rows_(static_cast<std::size_t>(size > 0 ? size : 0) + 1, nullptr) {}

int TYBus::IndexOf(const TBus* bus) const {
  if (bus == nullptr) return 0;
  const int index = bus->GetTableIndex();
  return (index >= 1 && index <= Size()) ? index : 0;
}

TYBusDiagonal* TYBus::Diagonal(int index) {
  return (index >= 1 && index <= Size()) ? &diagonals_[static_cast<std::size_t>(index)] : nullptr;
}

const TYBusDiagonal* TYBus::Diagonal(int index) const {
  return (index >= 1 && index <= Size()) ? &diagonals_[static_cast<std::size_t>(index)] : nullptr;
}

TYBusElement* TYBus::FirstInRow(int row) const {
  return (row >= 1 && row <= Size()) ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

TYBusElement* TYBus::FindElement(int row, int column) const {
  for (TYBusElement* e = FirstInRow(row); e != nullptr && e->Column <= column; e = e->Next) {
    if (e->Column == column) return e;
  }
  return nullptr;
}

TYBusElement* TYBus::InsertInRow(int row, int column) {
  TYBusElement*& head = rows_[static_cast<std::size_t>(row)];
  TYBusElement** link = &head;
  while (*link != nullptr && (*link)->Column < column) link = &(*link)->Next;
  TYBusElement& added = elements_.emplace_back();
  added.Column = column;
  added.Next = *link;
  *link = &added;
  return &added;
}

TYBusElement* TYBus::FindOrInsertElement(int row, int column) {
  if (row < 1 || row > Size() || column < 1 || column > Size() || row == column) return nullptr;
  if (TYBusElement* found = FindElement(row, column)) return found;
  TYBusElement* element = InsertInRow(row, column);
  TYBusElement* partner = FindElement(column, row);
  if (partner == nullptr) partner = InsertInRow(column, row);
  element->Transposed = partner;
  partner->Transposed = element;
  return element;
}

void TYBus::ClearValues() {
  for (TYBusDiagonal& d : diagonals_) d = TYBusDiagonal{};
  for (TYBusElement& e : elements_) {
    e.G = 0;
    e.B = 0;
  }
}

std::unique_ptr<TYBus> TYBus::BuildFromCase(const TPowerSystem& ownerCase) {
  auto yBus = std::make_unique<TYBus>(ownerCase.BusCount());
  for (int slot = 1; slot <= ownerCase.BusCount(); ++slot) {
    const TBus* bus = ownerCase.GetBus(slot);
    TYBusDiagonal* d = yBus->DiagonalOf(bus);
    if (d == nullptr) continue;
    d->G += bus->GetShuntG();
    d->B += bus->GetShuntB();
  }
  for (TTRLine* branch = ownerCase.FirstBranch(); branch != nullptr;
       branch = branch->NextBranch()) {
    const int from = yBus->IndexOf(branch->GetFromBus());
    const int to = yBus->IndexOf(branch->GetToBus());
    if (from == 0 || to == 0 || from == to) continue;
    TYBusElement* ft = yBus->FindOrInsertElement(from, to);
    if (branch->IsOpen()) continue;
    const TTRLine::TPiModelTerms t = branch->GetPiModelTerms(branch->GetStatusByte());
    TYBusElement* tf = ft->Transposed;
    yBus->Diagonal(from)->G += t.Gff;
    yBus->Diagonal(from)->B += t.Bff;
    yBus->Diagonal(to)->G += t.Gtt;
    yBus->Diagonal(to)->B += t.Btt;
    ft->G += t.Gft;
    ft->B += t.Bft;
    tf->G += t.Gtf;
    tf->B += t.Btf;
  }
  return yBus;
}

}  // namespace ky
