// TSymbolSearchIndex: the symbols of a case window filed by the bus numbers their searches
// select on, so that a search for the symbol of a bus near a point asks only the symbols of
// that bus instead of every object of the window.
//
// The window's searches by bus (bus bars, devices, branches between two buses, symbols that
// hold a bus) first select the candidates by bus number and only then measure a distance; an
// object is filed under its device number and, for branch symbols, under both end buses; the
// symbols that can hold buses (MayContainBuses) are kept apart in one list asked for every
// bus. Each file keeps the window's list order, so the first of equal distances is the one a
// walk of the whole list meets first and the answers are those of the walk.
//
// The index is used only while a bulk run (the automatic insertion, a diagram's anchoring
// when it is read) holds a TSymbolSearchScope on the window. Objects appended meanwhile are
// filed at the next search; any other change of the list (a removal, an insertion not at the
// end, a move in the drawing order) builds the index anew. The run must not change the bus
// numbers of symbols already on the window while the scope is open.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ky {

class TKyFormGeneric;
class TScreenLList;
class TScreenLListRec;
class TScreenObject;

class TSymbolSearchIndex {
 public:
  // The window's objects that a search by the bus number may accept, in list order (null
  // for none); the symbols that can hold buses are not among them.
  const std::vector<TScreenObject*>* SymbolsOfBus(const TScreenLList& list, std::int32_t bus);
  // The symbols that can hold buses, in list order.
  const std::vector<TScreenObject*>& Holders(const TScreenLList& list);

 private:
  void Bring(const TScreenLList& list);
  void File(TScreenObject* object);

  const TScreenLList* list_ = nullptr;
  std::uint64_t revision_ = 0;
  // The last link filed (appended links follow it).
  const TScreenLListRec* last_ = nullptr;
  int count_ = 0;
  std::unordered_map<std::int32_t, std::vector<TScreenObject*>> byBus_;
  std::vector<TScreenObject*> holders_;
};

// Holds the window's symbol index for the scope's life (scopes nest; the outermost frees it).
class TSymbolSearchScope {
 public:
  explicit TSymbolSearchScope(TKyFormGeneric& window);
  ~TSymbolSearchScope();
  TSymbolSearchScope(const TSymbolSearchScope&) = delete;
  TSymbolSearchScope& operator=(const TSymbolSearchScope&) = delete;

 private:
  TKyFormGeneric& window_;
};

}  // namespace ky
