// The rules of the list choosers, free of any widget: the lists of texts with their objects,
// incremental search with wildcards, "Search Next" and "Search All", single and multiple
// selection with Shift, Ctrl and dragging, the keys of the list and the search box, the
// near/far list pair, saving and copying the list, and the display settings every chooser
// of the process shares. The chooser windows (ui/forms/ChooseBaseObject.h) only show what
// this model holds and hand it the user's input.
//
// Texts are Unicode throughout. Two text families exist: the standard choosers compare and
// search texts with only a to z changing case and keep, in a sorted list, one row per text
// and object; the wide-string choosers upper-case every letter and keep every row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/IntegerRangeList.h"

namespace ky {

class TKyObject;
class TKyRegistry;

// ---- Lists ----

struct TKyChooserItem {
  std::u16string Text;
  TKyObject* Object = nullptr;
};

// A list of texts with an object beside each; the objects are never owned.
//
// A sorted list orders its rows by text without regard to case (equal texts keep the order
// in which they came). It never holds the same object twice under one text: adding it again
// does nothing. Two different objects with equal texts (or texts that differ only in case)
// both keep their rows, so either can be chosen.
class TKyChooserStrings {
 public:
  // Wide: case folding of every letter, and a sorted list keeps every row.
  explicit TKyChooserStrings(bool sorted = false, bool wide = false)
      : sorted_(sorted), wide_(wide) {}

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  bool Wide() const { return wide_; }
  // Empty outside 0..Count-1.
  const std::u16string& Text(int index) const;
  // Null outside 0..Count-1.
  TKyObject* Object(int index) const;
  const std::vector<TKyChooserItem>& Items() const { return items_; }

  // The row of the new item; in a sorted list the row already holding the object under an
  // equal text when there is one. Between BeginUpdate and EndUpdate a sorted list only
  // appends and sorts once at the end (the fill of a large list).
  int Add(std::u16string text, TKyObject* object);
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  // A copy of the other list's items (sorted and folded by this list's own rules).
  void Assign(const TKyChooserStrings& other);
  void Assign(const std::vector<TKyChooserItem>& items);
  // Sorts by text without regard to case, numbers within the texts by their value ("2" before
  // "10"), equal texts in their present order, keeping every row (the wide lists' sort).
  void Sort();

  // The first row of the object (by identity); -1 when absent.
  int IndexOfObject(const TKyObject* object) const;

  // The text as the list compares it: upper-cased by the list's rules.
  std::u16string FoldCase(std::u16string_view text) const;

 private:
  void SortAndFold();

  std::vector<TKyChooserItem> items_;
  // The folded text of each item (parallel to items_).
  std::vector<std::u16string> keys_;
  bool sorted_;
  bool wide_;
  int updating_ = 0;
};

// ---- Text matching ----

// "?" stands for any one character, "*" for any run of characters (none too); the whole
// text must match. Both texts are compared as given.
bool KyChooserWildcardMatch(std::u16string_view pattern, std::u16string_view text);
// The pattern of "Search Next" and "Search All": the trimmed text upper-cased, with "*"
// appended unless it starts or ends with one.
std::u16string KyChooserSearchPattern(std::u16string_view text, bool wide);
// The tree searches of the field and object-type choosers: the trimmed text upper-cased
// (with "*" appended unless it starts or ends with one) against the trimmed, upper-cased
// texts of nodes 0 to Count - 1 (TextOf), walking them once from the one after Selected
// (after the first when Selected is negative) and wrapping round. The first match; -1 when
// none matches or the text is blank.
int KyFindNextTreeMatch(int count, int selected, std::u16string_view text,
                        const std::function<std::u16string(int)>& textOf);
// The chooser's message that nothing matches Text.
void KyTellNoTreeMatch(std::u16string_view text);

// ---- Display settings ----

// Sort choices of the radio buttons.
inline constexpr int KySortByNumber = 0;
inline constexpr int KySortByName = 1;
inline constexpr int KySortByLabel = 2;

// The panels, sort choice and size every chooser of a family starts with; a chooser that is
// not embedded writes its changes back.
struct TKyChooserDisplaySettings {
  bool ShowFilter = true;
  bool ShowSearch = true;
  bool ShowNumberOfObjects = true;
  bool ShowAutoUpdate = false;
  bool ShowSaveCopy = false;
  int SortChoice = KySortByNumber;
  int Width = 375;
  int Height = 425;
};

// The standard choosers' settings, and the wide-string choosers' separate set.
TKyChooserDisplaySettings& ChooserDisplaySettings();
TKyChooserDisplaySettings& WideChooserDisplaySettings();
// The sort choice kept in the settings store (the "Environment" key's "ChooserNameNum": 0
// Number, 1 Name, 2 Label; 0 when missing or out of range).
void LoadChooserSortChoice(TKyRegistry& registry);
void SaveChooserSortChoice(TKyRegistry& registry);
// Number -> Name -> Label (only when the Label choice is offered) -> Number.
int NextChooserSortChoice(int choice, bool labelOffered);

// ---- The chooser ----

// Keys the list and the search box hand to the model.
enum class TKyChooserKey { Enter, PageUp, PageDown, Home, End, Up, Down, SortCycle };

// What the view does after a key.
enum class TKyChooserKeyAction {
  None,        // the key was not the model's
  Moved,       // rows or selection changed: repaint, scroll, tell the callback
  SearchNext,  // run "Search Next"
  Sort         // apply the next sort choice (NextSortChoice)
};

// The matches of "Search All": each row of the first list whose text matches, sorted by
// text without regard to case (equal texts in row order).
struct TKyChooserSearchAll {
  std::vector<TKyChooserItem> Matches;
  std::vector<int> Rows;  // the first-list row of each match
  // The explanation key: KYS_BMC_chooseOneYouLike for the pattern "*", else
  // KYS_BMC_TheseContainStrings.
  std::string ExplanationKey;
};

class TKyChooserModel {
 public:
  // Sorted: the lists keep their rows in text order; Wide: the wide-string family.
  explicit TKyChooserModel(bool sorted = true, bool wide = false);

  TKyChooserStrings& FirstList() { return first_; }
  const TKyChooserStrings& FirstList() const { return first_; }
  TKyChooserStrings& SecondList() { return second_; }
  const TKyChooserStrings& SecondList() const { return second_; }
  bool Wide() const { return wide_; }

  // ---- Modes ----
  bool MultiSelect() const { return multiSelect_; }
  // On or off empties the selection.
  void SetMultiSelect(bool on);
  bool PairMode() const { return pairMode_; }
  // On clears single-list-only.
  void SetPairMode(bool on);
  bool SingleListOnly() const { return singleListOnly_; }
  // On clears pair mode.
  void SetSingleListOnly(bool on);
  // The Label sort is checked: the second list never shows.
  bool LabelSortChecked = false;
  // Whether the second list shows when the chooser asks for it.
  bool SecondListVisible(bool wanted) const;
  // The first list's number of visible rows (the view sets it; at least 1).
  void SetVisibleRows(int rows);
  int VisibleRows() const { return visibleRows_; }

  // ---- Rows ----
  int CurrentRow() const { return current_; }
  // Clamped to the list; -1 for an empty list.
  void SetCurrentRow(int row);
  int TopRow() const { return top_; }
  void SetTopRow(int row);
  int SecondCurrentRow() const { return secondCurrent_; }
  void SetSecondCurrentRow(int row);
  // After the first list was refilled: current and top row 0, the selection emptied (row 0
  // selected in multiple selection when there is one).
  void ResetAfterRefill();
  void ResetSecondAfterRefill();
  // Top row so that the current row stands mid-list (or the last page shows).
  void CentreCurrentRow();
  // Top row moved just enough that the current row is visible.
  void KeepCurrentRowInView();
  // Marked: selected in multiple selection, current in single selection.
  bool IsRowMarked(int row) const;

  // ---- Search ----
  // Each change of the search box (nothing for an empty text). The standard family: the
  // first row whose text matches the typed text as a prefix (or as typed, with a "*"); no
  // match tries the text's first 19, 18 ... characters (of at most 20). The wide family: as
  // "Search Next" without a message. True on a hit (made current, centred, the only selected
  // row in multiple selection).
  bool IncrementalSearch(std::u16string_view text);
  // The next matching row after the current one, wrapping round (the current row last);
  // -1 when none. A bare number that begins no row finds the rows that hold that number
  // whole ("69": "Bus '69'", not "Bus '169'"), as a key of the list shows it.
  int FindNext(std::u16string_view text) const;
  // FindNext, and a hit applied as by IncrementalSearch; false when nothing matches.
  bool SearchNext(std::u16string_view text);
  // Every matching row (nothing for a blank text), a bare number as FindNext takes it.
  TKyChooserSearchAll SearchAll(std::u16string_view text) const;
  // The choice made among the matches (indexes into Matches). In multiple selection the rows
  // are added to the selection, after the question whether to append when rows were
  // already selected (No empties the selection first); the smallest selected row becomes
  // current. In single selection the first chosen row becomes current. The current row is
  // centred. False when nothing was chosen.
  bool ApplySearchAllChoice(const TKyChooserSearchAll& result, const std::vector<int>& chosen,
                            std::string_view messageSection);

  // ---- Selection ----
  const TIntegerRangeList& Selection() const { return selection_; }
  bool IsSelected(int row) const;
  // The click rule of multiple selection (nothing in single selection): without Ctrl the
  // selection is emptied; with Shift the range from the anchor is added (anchor selected)
  // or removed; without Shift the row toggles and becomes the anchor.
  void ApplyRowSelection(int row, bool shift, bool ctrl);
  // A press on the first list: the row becomes current and the click rule applies with the
  // button's Shift and Ctrl; dragging then reshapes the range from the anchor.
  void MouseDown(int row, bool shift, bool ctrl);
  // While the button is held: True when the selection changed.
  bool MouseMove(int row);
  void MouseUp();
  void SelectAll();
  void ClearAll();
  // Multiple selection on, the selection emptied, and the row of each listed object present
  // in the first list selected.
  void SetSelectedObjects(const std::vector<TKyObject*>& objects);

  // ---- Keys ----
  TKyChooserKeyAction HandleKey(TKyChooserKey key, bool shift, bool ctrl);

  // ---- Results ----
  // The current object of the second list when it is shown, else of the first; null for
  // no row.
  TKyObject* GetSelectedObject(bool secondShown) const;
  // The second list's current object with the first list's in First (second list shown);
  // else the first list's with FirstOf(it) in First.
  TKyObject* GetSelectedPair(bool secondShown, TKyObject*& first,
                             const std::function<TKyObject*(TKyObject*)>& firstOf) const;
  // Multiple selection: the selected rows' objects (texts) in row order.
  std::vector<TKyObject*> GetSelectedObjects() const;
  std::vector<std::u16string> GetSelectedTexts() const;
  int GetSelectedIndex() const { return first_.Empty() ? -1 : current_; }
  // The current row's text (of the second list when it is shown) as UTF-8; empty for none.
  std::string GetSelectedText(bool secondShown) const;
  // A first-list row's text as UTF-8; empty outside the list.
  std::string GetItemText(int row) const;
  bool HasSelection() const;
  int GetSelectionCount() const;
  // Makes the object's first-list row current (true) or does nothing (false).
  bool SelectFirstObject(const TKyObject* object);
  bool SelectSecondObject(const TKyObject* object);

  // ---- Saving and copying ----
  // The first list as a file: UTF-16 little-endian with a byte-order mark, each text
  // followed by CR LF.
  std::string FirstListFileBytes() const;
  bool SaveFirstListToFile(const std::string& fileName, std::string& errorText) const;
  // The texts joined with CR LF.
  std::u16string FirstListClipboardText() const;

  // ---- List widths ----
  // Divisor of the second list's share of the list area (2.0; 0 counts as 2.0).
  double SecondListWidthDivisor = 2.0;
  // The widths of the first and the second list in an area of the width, with the spacer
  // between them; the second 0 when it is hidden.
  std::pair<int, int> ListWidths(int areaWidth, int spacerWidth, bool secondShown);

 private:
  void ApplyHit(int row);
  bool Matches(int row, std::u16string_view pattern) const;
  // The rows FindNext and SearchAll look at for the text: those matching its pattern, else,
  // for a bare number, those holding the number whole.
  std::function<bool(int row)> SearchTest(std::u16string_view text) const;
  std::u16string MatchText(std::u16string_view text) const;
  void AddRange(int a, int b);
  void RemoveRange(int a, int b);

  TKyChooserStrings first_;
  TKyChooserStrings second_;
  bool wide_;
  bool multiSelect_ = false;
  bool pairMode_ = false;
  bool singleListOnly_ = false;
  int visibleRows_ = 1;
  int current_ = 0;
  int top_ = 0;
  int secondCurrent_ = 0;
  TIntegerRangeList selection_;
  int anchor_ = -1;
  int last_ = -1;
  bool anchorAdds_ = false;
  bool dragging_ = false;
  TIntegerRangeList dragSnapshot_;
};

// The help text of a chooser: the six pieces of KYS_Msg_EnablesSearchList of the section,
// joined by line breaks, with an empty line between the third and the fourth.
std::u16string KyChooserHelpText(std::string_view section);

}  // namespace ky
