/*
 * Moves values between an interface pie and its dialog. InterfacePieDialogValues turns the pie
 * into texts and a style item, and ApplyInterfacePieDialogValues parses them back, linking by name
 * first because size and rating are taken over only for a pie that links. One table ties style
 * items to stored codes in both directions.
 */
#include "oneline/fieldoptions/InterfacePieOptions.h"

#include <array>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/interfaces/Interface.h"
#include "oneline/caseview/ElementChoices.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

struct TInterfacePieOptionsStyle {
  const char* Text;
  std::uint8_t Code;
};

// The row index is the dialog item, so reordering rows changes what a saved item index means,
// while the codes are what a pie stores.
constexpr std::array<TInterfacePieOptionsStyle, KyInterfacePieStyleItemCount> kInterfacePieOptionsStyles{{
    {"* Use Oneline Options", 255},
    {"Real power (ppp)", 1},
    {"Max % Load Cont.", 4},
    {"PTDF", 5},
}};

}  // namespace

const char* InterfacePieStyleItemText(int item) {
  return item >= 0 && item < KyInterfacePieStyleItemCount ? kInterfacePieOptionsStyles[static_cast<std::size_t>(item)].Text
                                                          : "";
}

// An item out of range, such as -1 for no selection, gives 255, the same code as item 0.
std::uint8_t InterfacePieStyleCodeOfItem(int item) {
  return item >= 0 && item < KyInterfacePieStyleItemCount ? kInterfacePieOptionsStyles[static_cast<std::size_t>(item)].Code
                                                          : 255;
}

int InterfacePieStyleItemOfCode(std::uint8_t code) {
  for (int item = 0; item < KyInterfacePieStyleItemCount; ++item)
    if (kInterfacePieOptionsStyles[static_cast<std::size_t>(item)].Code == code) return item;
  return 1;
}

TInterfacePieDialogValues InterfacePieDialogValues(const TInterfacePieObject& pie) {
  TInterfacePieDialogValues v;
  const auto* ps = pie.Window ? dynamic_cast<const TPowerSystem*>(pie.Window->GetCaseModel()) : nullptr;
  // With no window or no case model the name list stays empty, and the pie's own values are still
  // filled in.
  if (ps) {
    TKyChoiceBox names;
    FillInterfaceComboBox(*ps, &names, 2);
    for (const TKyChoiceItem& item : names.Items) v.Interfaces.push_back(item.Text);
  }
  const TInterface* linked = pie.LinkedInterface();
  // An unlinked pie shows its stored link name, so the user can see and correct it.
  v.Name = linked ? linked->GetName() : pie.LinkName;
  v.Size = FormatRealWithDecimals(0, 1, pie.Size);
  v.Linked = linked != nullptr;
  if (linked) {
    v.Rating = FormatRealWithDecimals(0, 1, pie.DialogRating());
    // GetPercent is called through a non-const reference although the pie comes in as const; its
    // two flag results are not used here.
    auto& mutablePie = const_cast<TInterfacePieObject&>(pie);
    bool keepSign = false;
    bool repaired = false;
    // The dialog shows the magnitude, so a percent of -45.5 appears as 45.50.
    v.Percent = FormatRealWithDecimals(0, 2, std::abs(mutablePie.GetPercent(0, keepSign, repaired)));
    v.Value = FormatRealWithDecimals(0, 2, pie.GetFieldValue(0));
  }
  v.Anchored = pie.Anchored;
  v.StyleItem = InterfacePieStyleItemOfCode(pie.Selector);
  return v;
}

void ApplyInterfacePieDialogValues(TInterfacePieObject& pie, const TInterfacePieDialogValues& v) {
  // The window's undo list is cleared and no undo group is opened for this write-back.
  if (pie.Window) pie.Window->ClearUndo();
  pie.LinkName = TrimBlank(v.Name);
  if (pie.LinkObject()) {
    bool ok = false;
    const double size = ShortStrToRealCheck(v.Size, ok, pie.Size);
    // Text that does not parse, or a size of zero or less, leaves the present size alone.
    if (ok && size > 0) pie.Size = static_cast<float>(size);
    const double rating = ShortStrToRealCheck(v.Rating, ok, 0);
    // Needs a pie that was linked when the dialog was filled, since otherwise no rating was shown,
    // and a rating the user really edited; an untouched, rounded text is not written back.
    if (v.Linked && v.RatingEdited && ok) pie.SetRatingFromDialog(rating);
  }
  pie.Selector = InterfacePieStyleCodeOfItem(v.StyleItem);
  // Clearing the box detaches the pie, but a ticked box changes nothing: it does not attach a
  // loose pie.
  if (!v.Anchored) {
    pie.Anchored = false;
    pie.AttachToAnchor(nullptr, true);
  }
}

}  // namespace ky
