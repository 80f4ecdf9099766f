// The Display/Column Options window's work on a grid's layout.
#include "grids/stringgrid/KyStringGridOptions.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/KyGenericDataModel.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
std::u16string KyStringGridOptionsMsg(std::string_view key) { return GetMsgText("KySGOpt", key); }
}  // namespace

// Without a layout saved_ stays null, and Cancel then does nothing. The frozen count and the
// customized flag are kept beside the copy because Cancel puts them back at separate points.
TKyGridOptionsEditor::TKyGridOptionsEditor(TKyStringGrid& grid) : grid_(grid) {
  TKyStringGridCust* layout = grid.Layout();
  if (!layout) return;
  saved_ = std::make_unique<TKyStringGridCust>(layout->Name(), layout->RecordClass(), layout->GridTypeID());
  saved_->CopyFrom(*layout);
  savedFrozen_ = layout->FrozenColumns();
  savedCustomized_ = layout->Customized();
}

TKyGridOptionsEditor::~TKyGridOptionsEditor() = default;

// Converts between list positions and layout indices. With the row-number column, field type 0, at
// layout index 0 the offset is 1, so list entry 3 is layout column 4.
int TKyGridOptionsEditor::Offset() const {
  const TKyStringGridCust* layout = grid_.Layout();
  return layout ? layout->IndexOfFieldType(0) + 1 : 0;
}

std::vector<TKyGridOptionsEditor::TEntry> TKyGridOptionsEditor::Entries() const {
  std::vector<TEntry> entries;
  const TKyStringGridCust* layout = grid_.Layout();
  const TKyObjectClass* cls = grid_.GetRecordClass();
  if (!layout) return entries;
  for (int c = Offset(); c < layout->ColumnCount(); ++c) {
    const std::uint16_t fieldType = layout->GetColumnFieldType(c);
    int highest = 0;
    // An empty caption means that the class does not offer the field; without a class every entry
    // is therefore special. The prefix is 9 characters long, and RemoveEntries cuts off exactly
    // that many to get the name back.
    std::u16string caption =
        cls ? cls->SGGetFieldAvail(fieldType, layout->GetColumnLocation(c), highest, nullptr) : std::u16string();
    if (caption.empty())
      entries.push_back({u"SPECIAL: " + grid_.GetColHeader(c), true});
    else
      entries.push_back({std::move(caption), false});
  }
  return entries;
}

std::u16string TKyGridOptionsEditor::RemoveEntries(std::vector<int> selected) {
  TKyStringGridCust* layout = grid_.Layout();
  // A ColumnEditMode of 2 bars removing, adding and moving columns; the same test opens AddFields
  // and MoveBlock.
  if (!layout || grid_.ColumnEditMode == 2) return {};
  const std::vector<TEntry> entries = Entries();
  std::sort(selected.begin(), selected.end());
  // A position listed twice would otherwise delete the column that moved into its place as well.
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::vector<std::u16string> special;
  int removed = 0;
  const int off = Offset();
  // Going from the back keeps the remaining positions valid. For entries 2 and 4 with offset 1,
  // layout column 5 goes first and then 3; in the other order, column 5 would have become 4.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < 0 || *it >= static_cast<int>(entries.size())) continue;
    if (entries[static_cast<std::size_t>(*it)].Special) {
      // Inserted at the front because the loop runs backwards; the message then lists the names in
      // column order.
      special.insert(special.begin(), entries[static_cast<std::size_t>(*it)].Text.substr(9));
      continue;
    }
    layout->DeleteColumn(*it + off);
    ++removed;
  }
  std::u16string message;
  if (!special.empty()) {
    const bool one = special.size() == 1;
    if (removed > 0)
      message = KyStringGridOptionsMsg(one ? "KYS_Msg_OneOfTheFieldsIsSpecial" : "KYS_Msg_SomeOfTheFieldsAreSpecial") + u"\r\n" +
                KyStringGridOptionsMsg("KYS_Msg_Thefollowingcouldnotberemoved");
    else
      message = KyStringGridOptionsMsg(one ? "KYS_Msg_TheFieldIsSpecial" : "KYS_Msg_AllOfTheFieldsAreSpecial") + u"\r\n" +
                KyStringGridOptionsMsg("KYS_Msg_Thefollowingcouldnotberemoved");
    for (const std::u16string& name : special) message += u"\r\n  " + name;
    KyMessageDlg(message, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  }
  // The layout is applied once after all deletions, and not at all if every selected entry was
  // special or out of range.
  if (removed > 0) Save();
  return message;
}

// Each field goes in at the same place, so fields A and B at index 2 end up as B, A.
int TKyGridOptionsEditor::AddFields(const std::vector<std::pair<std::uint16_t, int>>& fields, int index, int width,
                                    int decimals, int digits) {
  TKyStringGridCust* layout = grid_.Layout();
  if (!layout || grid_.ColumnEditMode == 2) return 0;
  for (const auto& [fieldType, location] : fields)
    layout->InsertColumn(index + Offset(), fieldType, width, decimals, digits, location);
  Save();
  return static_cast<int>(fields.size());
}

// The index is an insertion point in the list before the move, from 0 to the entry count, where
// the count means after the last entry.
int TKyGridOptionsEditor::MoveBlock(int first, int last, int index) {
  TKyStringGridCust* layout = grid_.Layout();
  if (!layout || grid_.ColumnEditMode == 2 || first < 0 || last < first) return -1;
  const int off = Offset();
  const int count = static_cast<int>(Entries().size());
  if (last >= count || index < 0 || index > count) return -1;
  int newFirst = -1;
  if (index < first) {
    // Moving up, an entry lands above those still waiting and leaves their positions alone. Block
    // 3 to 4 to index 1 moves 3 to 1, then 4 to 2.
    for (int c = first; c <= last; ++c) layout->MoveColumn(c + off, c + index - first + off);
    newFirst = index;
  } else if (index > last + 1) {
    // Moving down, the next entry of the block slides into the first position after each move, so
    // the same move is repeated. Block 1 to 2 to index 5 moves position 1 to 4 twice, and the
    // block then starts at 5 + 1 - 2 - 1 = 3.
    for (int n = 0; n < last - first + 1; ++n) layout->MoveColumn(first + off, index - 1 + off);
    newFirst = index + first - last - 1;
  } else {
    return -1;
  }
  Save();
  return newFirst;
}

// Works on a sorted copy without duplicates, so the order of selection does not matter. Positions
// 5, 3, 4 give 3 to 5 and true; 3, 4, 7 give 3 to 4 and false; an empty selection gives -1 for
// both and false.
bool TKyGridOptionsEditor::GetSelectionBlock(const std::vector<int>& selected, int& first, int& last) {
  std::vector<int> s = selected;
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  first = s.empty() ? -1 : s.front();
  last = first;
  if (s.empty()) return false;
  std::size_t i = 1;
  while (i < s.size() && s[i] == last + 1) last = s[i++];
  return i == s.size();
}

bool TKyGridOptionsEditor::MoveUp(std::vector<int>& selected) {
  int first = 0;
  int last = 0;
  if (!GetSelectionBlock(selected, first, last) || first == 0) return false;
  if (MoveBlock(first, last, first - 1) < 0) return false;
  // The caller's selection follows the moved entries, so that repeated calls keep moving the same
  // block.
  for (int& s : selected) --s;
  return true;
}

bool TKyGridOptionsEditor::MoveDown(std::vector<int>& selected) {
  int first = 0;
  int last = 0;
  if (!GetSelectionBlock(selected, first, last) || last + 1 >= static_cast<int>(Entries().size())) return false;
  // The insertion point must lie beyond the next entry: last + 1 is directly after the block,
  // which MoveBlock refuses. Block 2 to 3 goes to index 5 and then starts at 3.
  if (MoveBlock(first, last, last + 2) < 0) return false;
  for (int& s : selected) ++s;
  return true;
}

// This and the next two setters change the layout alone; the grid takes the new values over when
// Save applies it.
void TKyGridOptionsEditor::SetColumnWidths(const std::vector<int>& selected, int width) {
  if (TKyStringGridCust* layout = grid_.Layout())
    for (int s : selected) layout->SetColumnWidth(s + Offset(), width);
}

void TKyGridOptionsEditor::SetColumnDigits(const std::vector<int>& selected, int digits) {
  // Digits are held to 0 to 255, so 300 becomes 255, while decimals below have just the lower
  // limit of 0.
  if (TKyStringGridCust* layout = grid_.Layout())
    for (int s : selected) layout->SetColumnDigits(s + Offset(), std::clamp(digits, 0, 255));
}

void TKyGridOptionsEditor::SetColumnDecimals(const std::vector<int>& selected, int decimals) {
  if (TKyStringGridCust* layout = grid_.Layout())
    for (int s : selected) layout->SetColumnDecimals(s + Offset(), std::max(decimals, 0));
}

void TKyGridOptionsEditor::SetFrozenColumns(int count) {
  TKyStringGridCust* layout = grid_.Layout();
  if (!layout) return;
  // At least the columns up to the row number stay frozen, and at least one column is left to
  // scroll where the grid has enough. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow.
  layout->SetFrozenColumns(std::clamp(count, Offset(), std::max(grid_.ColCount() - 1, Offset())));
  grid_.ApplyLayout(true);
}

bool TKyGridOptionsEditor::ApplyZoomText(const std::string& text) {
  std::string value(TrimBlankView(text));
  if (const std::size_t percent = value.find('%'); percent != std::string::npos) value.erase(percent, 1);
  // Trimmed a second time because removing the sign from "150 %" leaves a blank at the end.
  const std::optional<double> zoom = WholeTextToReal(TrimBlankView(value));
  if (!zoom || !std::isfinite(*zoom)) {
    KyShowMessage(KyStringGridOptionsMsg("KYS_Msg_ErrorwithZoomLevelComboboxstring"), false);
    return false;
  }
  // Compared in percent, so that confirming the zoom already in use does not set it again.
  if (*zoom != grid_.Zoom() * 100) grid_.SetZoom(*zoom / 100);
  return true;
}

void TKyGridOptionsEditor::Save() {
  TKyStringGridCust* layout = grid_.Layout();
  if (!layout) return;
  grid_.ApplyLayout(true);
  // The flag comes from comparing with the default, so editing a layout back to its default clears
  // it.
  layout->SetCustomized(!grid_.LayoutIsDefault());
  grid_.MarkRecordsChanged();
  grid_.RefreshData();
}

void TKyGridOptionsEditor::Cancel() {
  TKyStringGridCust* layout = grid_.Layout();
  if (!layout || !saved_) return;
  layout->CopyFrom(*saved_);
  // Restored before ApplyLayout so that the grid picks up the old frozen count together with the
  // old columns.
  layout->SetFrozenColumns(savedFrozen_);
  grid_.ApplyLayout(true);
  // Set after ApplyLayout, as in Save, so the remembered value is the one that remains.
  layout->SetCustomized(savedCustomized_);
  grid_.MarkRecordsChanged();
  grid_.RefreshData();
}

bool TKyGridOptionsEditor::SaveCustomSettings(const std::string& fileName, std::string& error) const {
  TKyStringGridCust* layout = grid_.Layout();
  TKyGenericDataModel* model = grid_.GetDataModel();
  if (!layout || !model) {
    error = "The grid has no layout of a case to save.";
    return false;
  }
  // The section is built in memory first; if writing it fails, the target file has not been
  // touched and error holds the reason.
  std::ostringstream out;
  if (!TCustomAuxFileData::WriteDataSection(out, *model, error, TAuxWriteOptions{}, {layout}, nullptr,
                                            layout->Class()))
    return false;
  return WriteFileSafely(fileName, out.str(), error);
}

}  // namespace ky
