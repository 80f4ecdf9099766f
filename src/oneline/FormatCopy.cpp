/*
 * Copies the formatting that the objects of a group have in common and pastes it onto another
 * group, one format kind at a time. Each kind number is also a bit position, and such bit masks
 * link the three steps: the copy records which kinds it holds, the dialog's boxes turn held kinds
 * into a mask of chosen ones, and the paste applies the kinds that are both held and in its mask.
 */
#include "oneline/FormatCopy.h"

#include <algorithm>

#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"

namespace ky {

namespace {

constexpr std::array<int, 10> kIntegerKinds{4, 5, 6, 12, 14, 15, 16, 20, 25, 26};
constexpr std::array<int, 2> kDoubleKinds{10, 11};
// Kinds are used as shifts in 32-bit masks, so a kind number must stay below 32.
constexpr int kLastKind = 27;

bool IsIntegerKind(int kind) {
  return std::find(kIntegerKinds.begin(), kIntegerKinds.end(), kind) != kIntegerKinds.end();
}

bool IsDoubleKind(int kind) {
  return std::find(kDoubleKinds.begin(), kDoubleKinds.end(), kind) != kDoubleKinds.end();
}

}  // namespace

bool TFormatCopyContainer::CopyFrom(const TGroup& group) {
  // The previous copy is dropped first, so a group with nothing in common leaves the container
  // empty.
  Reset();
  for (int k = 0; k <= kLastKind; ++k) {
    if (!group.SupportsKind(k)) continue;
    bool held = false;
    if (IsIntegerKind(k)) {
      std::int32_t v = 0;
      held = group.CommonInteger(k, v);
      if (held) integers_[static_cast<std::size_t>(k)] = v;
    } else if (IsDoubleKind(k)) {
      double v = 0;
      held = group.CommonDouble(k, v);
      // Kind 10 goes to size_ and the other double kind, 11, to width_.
      if (held) (k == 10 ? size_ : width_) = v;
    } else if (k == KyFormatFontName) {
      bool equal = false;
      held = group.CommonFontName(fontName_, equal) && equal;
    } else if (k == KyFormatFontSize) {
      int points = 0;
      bool pointsEqual = false;
      bool pixelsEqual = false;
      // Equal pixel heights decide, not equal points, because the height is what PasteTo applies.
      held = group.CommonFontSize(fontHeight_, points, pointsEqual, pixelsEqual) && pixelsEqual;
    } else if (k == KyFormatFontStyle) {
      std::uint8_t equal = 0;
      held = group.CommonFontStyle(fontStyle_, equal) && equal != 0;
      // The equal bits are kept with the style, since ApplyFontStyle takes both.
      fontStyleEqual_ = held ? equal : 0;
    } else if (k == KyFormatFontColor) {
      bool equal = false;
      held = group.CommonFontColor(fontColor_, equal) && equal;
    }
    if (held) heldKinds_ |= 1u << k;
  }
  return HasFormat();
}

bool TFormatCopyContainer::PasteTo(TGroup& group, std::uint32_t mask) const {
  bool applied = false;
  for (int k = 0; k <= kLastKind; ++k) {
    // A kind must be held, chosen in the mask and supported by the target group. True comes back
    // once at least one kind has been handed to the group.
    if (!Holds(k) || (mask & (1u << k)) == 0 || !group.SupportsKind(k)) continue;
    if (IsIntegerKind(k))
      group.SetFormatInteger(integers_[static_cast<std::size_t>(k)], k);
    else if (IsDoubleKind(k))
      group.SetFormatDouble(k, DoubleValue(k));
    else if (k == KyFormatFontName)
      group.ApplyFontName(fontName_);
    else if (k == KyFormatFontSize)
      group.ApplyFontSize(fontHeight_);
    else if (k == KyFormatFontStyle)
      group.ApplyFontStyle(fontStyle_, fontStyleEqual_);
    else if (k == KyFormatFontColor)
      group.ApplyFontColor(fontColor_);
    else
      continue;
    applied = true;
  }
  return applied;
}

TFormatCopyContainer& KyCopiedFormat() {
  static TFormatCopyContainer container;
  return container;
}

// ---------------------------------------------------------------------------------------
// The Paste Format dialog's boxes

TPasteFormatChoices::TPasteFormatChoices(std::uint32_t heldKinds) {
  // Each mask is the sum of its kind bits: 0xC00 is bits 10 and 11, 0x18000 is bits 15 and 16.
  boxes_ = {
      {u"Line Thickness", 16, false},
      {u"Line Dashed", 16384, false},
      {u"Line Color", 0x100020, false},
      {u"Fill Color", 64, false},
      {u"Size and Width", 0xC00, false},
      {u"Shape and Orientation", 0x4001000, false},
      {u"Font Name", 1, true},
      {u"Font Size", 2, true},
      {u"Font Styles", 4, true},
      {u"Font Color", 8, true},
      {u"Font Rotation Angle", 0x2000000, true},
      {u"Field Decimals and Digits", 0x18000, false},
  };
  for (TPasteFormatBox& box : boxes_) {
    // One held kind is enough to enable a box that covers two; PasteTo then skips the kind that is
    // not held.
    box.Enabled = (box.Mask & heldKinds) != 0;
    box.Checked = box.Enabled;
  }
  fontEnabled_ = std::any_of(boxes_.begin(), boxes_.end(),
                             [](const TPasteFormatBox& b) { return b.FontBox && b.Enabled; });
  fontState_ = fontEnabled_ ? Checked : Unchecked;
}

void TPasteFormatChoices::ClickFont() {
  if (!fontEnabled_) return;
  // A grayed state also turns to checked, so the first click on a mixed set checks every enabled
  // font box.
  fontState_ = fontState_ == Checked ? Unchecked : Checked;
  for (TPasteFormatBox& box : boxes_)
    if (box.FontBox && box.Enabled) box.Checked = fontState_ == Checked;
}

void TPasteFormatChoices::SetChecked(std::size_t index, bool checked) {
  // An index past the end or a disabled box is ignored, so a box without held kinds cannot become
  // checked.
  if (index >= boxes_.size() || !boxes_[index].Enabled) return;
  boxes_[index].Checked = checked;
  if (boxes_[index].FontBox) UpdateFontState();
}

void TPasteFormatChoices::UpdateFontState() {
  bool anyChecked = false;
  bool anyUnchecked = false;
  for (const TPasteFormatBox& box : boxes_) {
    if (!box.FontBox) continue;
    (box.Checked ? anyChecked : anyUnchecked) = true;
  }
  // Grayed stands for a mixture of checked and unchecked font boxes.
  fontState_ = anyChecked && anyUnchecked ? Grayed : (anyChecked ? Checked : Unchecked);
}

void TPasteFormatChoices::SelectAll(bool checked) {
  for (TPasteFormatBox& box : boxes_)
    if (box.Enabled) box.Checked = checked;
  if (fontEnabled_) UpdateFontState();
}

// Line Thickness and Font Size alone give 16 + 2 = 18, in the bit layout that PasteTo expects.
std::uint32_t TPasteFormatChoices::Mask() const {
  std::uint32_t mask = 0;
  for (const TPasteFormatBox& box : boxes_)
    if (box.Enabled && box.Checked) mask |= box.Mask;
  return mask;
}

}  // namespace ky
