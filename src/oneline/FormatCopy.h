// The format painter of diagrams: TFormatCopyContainer holds the format attributes that a
// selection shares (copy format) and applies them to another selection, in the same or in
// another window (paste format); TPasteFormatChoices is the logic of the Paste Format
// dialog, which chooses which of the held attributes to apply. One copied format exists
// for the whole program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TGroup;

class TFormatCopyContainer {
 public:
  TFormatCopyContainer() { Reset(); }

  void Reset() { heldKinds_ = 0; }
  bool HasFormat() const { return heldKinds_ != 0; }
  // Bit k: the value of format kind k is held.
  std::uint32_t HeldKinds() const { return heldKinds_; }
  bool Holds(int kind) const { return kind >= 0 && kind < 32 && (heldKinds_ & (1u << kind)) != 0; }

  // Holds every copyable kind whose value all members that answer share (integer kinds 4,
  // 5, 6, 12, 14, 15, 16, 20, 25, 26; floating kinds 10 and 11; the font: its name, pixel
  // height and colour when equal on all, its styles that are equal on all). True when
  // anything is held.
  bool CopyFrom(const TGroup& group);
  // Applies each held kind in the mask that a member supports to every member that
  // supports it (a font style only where it was equal on the source). True when a kind
  // was applied.
  bool PasteTo(TGroup& group, std::uint32_t mask) const;

  std::int32_t IntegerValue(int kind) const { return integers_.at(static_cast<std::size_t>(kind)); }
  double DoubleValue(int kind) const { return kind == 10 ? size_ : width_; }
  const std::string& FontName() const { return fontName_; }
  std::int16_t FontHeight() const { return fontHeight_; }
  std::uint8_t FontStyle() const { return fontStyle_; }
  std::uint8_t FontStyleEqual() const { return fontStyleEqual_; }
  std::int32_t FontColor() const { return fontColor_; }

 private:
  std::uint32_t heldKinds_ = 0;
  std::array<std::int32_t, 32> integers_{};
  double size_ = 0;
  double width_ = 0;
  std::string fontName_;
  std::int16_t fontHeight_ = 0;
  std::uint8_t fontStyle_ = 0;
  std::uint8_t fontStyleEqual_ = 0;
  std::int32_t fontColor_ = 0;
};

// The program's copied format (made at the first use, kept to the end of the process).
TFormatCopyContainer& KyCopiedFormat();

// The check boxes of the Paste Format dialog and their rules.
struct TPasteFormatBox {
  std::u16string Caption;
  std::uint32_t Mask = 0;
  // One of the five boxes that the "Font" box governs.
  bool FontBox = false;
  bool Enabled = false;
  bool Checked = false;
};

class TPasteFormatChoices {
 public:
  enum TFontState { Unchecked, Checked, Grayed };

  // Each box whose mask shares a kind with the held kinds is enabled and checked; "Font" is
  // enabled and checked when any of its five boxes is enabled.
  explicit TPasteFormatChoices(std::uint32_t heldKinds);

  const std::vector<TPasteFormatBox>& Boxes() const { return boxes_; }
  bool FontEnabled() const { return fontEnabled_; }
  TFontState FontState() const { return fontState_; }

  // "Font" clicked: from checked it unchecks, otherwise it checks; each enabled font box
  // takes its state.
  void ClickFont();
  // A box set by the user (nothing for a disabled box); a font box makes "Font" checked or
  // unchecked when the five agree, grayed otherwise.
  void SetChecked(std::size_t index, bool checked);
  // "Select All" / "Unselect All": every enabled box, "Font" too.
  void SelectAll(bool checked);
  // The union of the masks of the boxes that are checked and enabled.
  std::uint32_t Mask() const;

 private:
  void UpdateFontState();

  std::vector<TPasteFormatBox> boxes_;
  bool fontEnabled_ = false;
  TFontState fontState_ = Unchecked;
};

}  // namespace ky
