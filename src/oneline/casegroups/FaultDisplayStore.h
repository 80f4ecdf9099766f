// What a case diagram changes to show a fault placed along a branch: the branch's symbols it
// hides (line, line pie, breaker and line field symbols) and the temporary bus bar and two
// line symbols it adds for the fault point and the two halves of the branch. Freeing the
// store puts the diagram back. Plain C++.
#pragma once

#include <memory>
#include <vector>

namespace ky {

class TBus;
class TDDAnaTypeList;
class TKyObject;
class TNWin;
class TScreenObject;
class TTRLine;

// How far hidden objects go below the drawn stack levels.
inline constexpr int KyFaultHiddenStackShift = 100;

// The default fields of the two halves of a faulted branch: the field of type 0 at positions
// 3 and 9, five digits with one decimal, no step per click, with the suffix, no prefix.
const TDDAnaTypeList& FaultLineFields();

class TWinStoreFaultSpecificObjects {
 public:
  explicit TWinStoreFaultSpecificObjects(TNWin* window) : window_(window) {}
  // Restores the window (RestoreAll).
  ~TWinStoreFaultSpecificObjects();
  TWinStoreFaultSpecificObjects(const TWinStoreFaultSpecificObjects&) = delete;
  TWinStoreFaultSpecificObjects& operator=(const TWinStoreFaultSpecificObjects&) = delete;

  // True when some object of the window is linked to the branch; the window then gets a
  // store when it has none.
  static bool StoreForLine(TNWin& window, const TTRLine& branch);
  // The window's store, null when it has none.
  static TWinStoreFaultSpecificObjects* StoreOf(const TNWin& window);
  // Frees the window's store (which restores it); false when it had none.
  static bool FreeStore(TNWin& window);

  // Hides the branch's objects, then adds the bar of the fault bus and the two halves (the
  // fraction is the fault location as a share of the branch from its from end).
  void ShowInlineFault(const TTRLine& faulted, const TBus& dummyBus, const TTRLine& firstHalf,
                       const TTRLine& secondHalf, double fraction);
  // Lowers by KyFaultHiddenStackShift every line, line pie, breaker and line field symbol of
  // the branch not yet hidden.
  void HideBranchObjects(const TTRLine& branch);
  void AddFaultObjects(const TTRLine& firstHalf, const TTRLine& secondHalf, double fraction, const TBus& dummyBus);
  // Deletes every object linked to a record of an added object (the temporary symbols and
  // the fields on them).
  void RemoveAdded();
  void RestoreHidden();
  void RestoreAll() {
    RemoveAdded();
    RestoreHidden();
  }

  // Drops the lists and the window without restoring anything (the window is going away).
  void Forget();

  TNWin* Window() const { return window_; }
  const std::vector<TScreenObject*>& Hidden() const { return hidden_; }
  const std::vector<TScreenObject*>& Added() const { return added_; }

 private:
  TNWin* window_ = nullptr;
  std::vector<TScreenObject*> hidden_;
  std::vector<TScreenObject*> added_;
};

// Every open case diagram that shows the faulted branch shows the fault point: its bar and
// the two halves of the branch (the two branches the point's bus joins), at the fraction.
void ShowFaultPointOnDiagrams(const TTRLine& faulted, const TBus& point, double fraction);
// Frees the store of every open diagram (each is put back).
void EndFaultDisplayOnDiagrams();

// The bar of a fault point between bus bars of the two sizes (the larger of width and
// height) and thicknesses; a side without a bar is given as size -1.
struct TFaultBarSize {
  double Size = 0;
  int Thickness = 1;
};
TFaultBarSize FaultBarSize(double firstSize, int firstThickness, double secondSize, int secondThickness,
                           double lineLength);

}  // namespace ky
