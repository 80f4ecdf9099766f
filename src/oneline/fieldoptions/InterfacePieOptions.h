// "Interface Flow Pie Chart" without its widgets: the style items (the oneline's option, real
// power, maximum percent loading under contingency, PTDF) and their codes, the values an
// interface pie fills the dialog with, and the write-back of OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TInterfacePieObject;

inline constexpr int KyInterfacePieStyleItemCount = 4;
const char* InterfacePieStyleItemText(int item);
std::uint8_t InterfacePieStyleCodeOfItem(int item);
// The item of a style code; a code the dialog does not offer (total or reactive power, amps)
// shows as real power.
int InterfacePieStyleItemOfCode(std::uint8_t code);

struct TInterfacePieDialogValues {
  std::vector<std::string> Interfaces;
  std::string Name;
  std::string Size;
  // The limit and loading, shown only for a linked pie.
  bool Linked = false;
  std::string Rating;
  bool RatingEdited = false;
  std::string Percent;
  std::string Value;
  bool Anchored = true;
  int StyleItem = 0;
};

TInterfacePieDialogValues InterfacePieDialogValues(const TInterfacePieObject& pie);
// The link name, then (linked) the size and an edited rating, the style and, unchecked, the
// pie's anchoring undone.
void ApplyInterfacePieDialogValues(TInterfacePieObject& pie, const TInterfacePieDialogValues& values);

}  // namespace ky
