// The look of a generator's or load's diagram symbol as the edit-mode device dialogs show
// and write it: display size and width, pixel thickness, orientation and anchoring. The
// dialog holds the symbol it was opened with (or the first one of the device's key on its
// window) and, for a symbol just drawn, that it still takes the drawing defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBasicPwrflowObject;
class TKyObject;
class TKyObjectClass;
class TNWin;
class TScreenObject;

struct TDeviceSymbolEntries {
  double Size = 0;         // size
  double Width = 0;        // dWidth
  int Thickness = 0;       // pixelwidth
  int Orientation = 0;     // item: 0 Right, 1 Up, 2 Left, 3 Down (the symbol's code - 1)
  bool Anchored = false;   // anchored
  bool ScaleWidth = true;  // "Scale Width with Size"
  int Shape = -1;          // the shape item of a symbol that offers shapes (written when 0 or more)
};

// The symbol a dialog edits. NewSymbol: the symbol was drawn just now; its first save gives
// it the drawing defaults of its kind before the dialog's values, and the drawing's own undo
// entry stays the only one.
struct TDeviceSymbolLink {
  TBasicPwrflowObject* Symbol = nullptr;
  TNWin* Window = nullptr;
  bool NewSymbol = false;
};

// The dialog closes, however it closes: the symbol is no longer a new one and brings its
// width back within its size.
void FinishDeviceSymbolEdit(TDeviceSymbolLink& link);

// The first symbol of the class on the window keyed to the bus number and the trimmed ID.
TBasicPwrflowObject* FindDeviceSymbol(const TNWin& window, const TKyObjectClass& cls, int busNumber,
                                      std::string_view id);

// The symbol's values; without a symbol everything 0 and unanchored.
TDeviceSymbolEntries LoadDeviceSymbolEntries(const TBasicPwrflowObject* symbol);

// The number a default drawing value of the symbol's class gives at the kV; none when the
// default is missing or no number.
std::optional<double> DrawingDefaultNumber(const TScreenObject& symbol, std::uint16_t field, double kV);

// The default drawing values of the symbol's class at the kV (thickness, size, width and
// orientation by its first letter); a field without a default leaves its entry.
void ApplyDeviceSymbolDefaults(const TBasicPwrflowObject& symbol, double kV, TDeviceSymbolEntries& e);
// The same for a bus symbol: a default thickness also makes the width a tenth of it (a
// default width still wins), and the default style picks the shape by its first letter
// (0 Rectangle, 1 Ellipse).
void ApplyBusSymbolDefaults(const TBasicPwrflowObject& symbol, double kV, TDeviceSymbolEntries& e);

// Writes the entries into the symbol in one undo group (with its bus number and ID) and
// keys it to the device's bus number and ID. A new symbol first takes the drawing defaults
// for the kV with undo recording off, so nothing more is recorded, and stops being new.
// Width follows the size when ScaleWidth is set (the symbol's width times the size ratio);
// Width receives the width written.
void SaveDeviceSymbolEntries(TDeviceSymbolLink& link, TDeviceSymbolEntries& e, int busNumber, std::string_view id,
                             double kV);

// Links the symbol to another device: its bus number and ID change in one undo group.
void RelinkDeviceSymbol(TDeviceSymbolLink& link, int busNumber, std::string_view id, TKyObject* device);

// The texts of Link To New ...: the message when the symbol shows the device already, and
// the question's three pieces around the old bus number, the old ID and the device.
struct TRelinkTexts {
  std::u16string Already, From, ID, To;
  bool DefaultNo = false;  // the question's answer without a user is No
};
// Link To New ... with the device chosen (none: nothing): the message when the symbol shows
// it already (same bus number and trimmed ID; a dialog without that message asks anyway),
// else the question; on Yes the symbol is relinked. True when it was.
bool LinkSymbolToDevice(TDeviceSymbolLink& link, TKyObject* device, int busNumber, const std::string& id,
                        const TRelinkTexts& texts, IObjectDialogPort& port);

}  // namespace ky
