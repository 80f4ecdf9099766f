// The multi-terminal DC converter and line dialogs' data without Qt: the converter's texts and
// save, the transformer page that keeps AC base, DC base and ratio consistent, the converter
// type, and the DC line's look-up and save.
#pragma once

#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TMTDCConverter;
class TMTDCLine;
class TMultiTerminalDC;
class TPowerSystem;

// The transformer page: the AC base, DC base and ratio remembered when one of their fields
// was entered; each typed value recomputes the other shown field. Texts that are no number
// take the remembered value.
class TConverterBases {
 public:
  // Entering one of the three fields (a text that is no number: 138, 138, 1).
  void Enter(const std::string& acBase, const std::string& dcBase, const std::string& ratio);
  // The ratio text after a new AC base (width 7, 5 decimals).
  std::string OnACBase(const std::string& acBase);
  // The ratio text after a new DC base.
  std::string OnDCBase(const std::string& dcBase);
  // The DC base text after a new ratio (width 6, 1 decimal); a ratio below 0.01 is refused:
  // Ratio then answers the remembered ratio's text and nothing else changes.
  std::string OnRatio(const std::string& ratio, std::string& ratioText);

 private:
  double ac_ = 138, dc_ = 138, ratio_ = 1;
};

// "R" for an empty text, otherwise the text upper-cased.
std::string NormalizedConverterType(const std::string& text);

// The texts of the converter dialog; the form's control names beside.
struct TMTDCConverterEntries {
  std::string ACBus = "0", Bridges = "2", Type = "R";            // ACNum, NumBridges, ConvType
  std::string Rc, Xc, AngleMax, AngleMin;                         // RCom, XCom, MaxFA, MinFA
  std::string ACBase, Ratio, DCBase, Tap, TapMax, TapMin, Step;  // ACBase, XFRatio, DCBase, Tap, MaxTap, MinTap, StepTap
  std::string Setpoint, Margin, ParticipationFactor, Voltage;     // SetPoint, Margin, DCPartFac, Voltage
  std::string Angle, DCCurrent, P, Q;                             // FA, DCCurrent, ConvP, ConvQ (shown only)
};
TMTDCConverterEntries LoadMTDCConverterEntries(const TMTDCConverter* converter);

// Writes the entries: the record's converter at the typed AC bus is changed; else, when the
// dialog showed a converter (at the AC bus numbered Shown), that converter moves to the typed
// bus and nothing else is written; else a new converter is made, taking what the dialog
// shows. A garbled number and an AC bus the case does not have are refused through the port
// and change nothing. Answers whether the entries were taken.
bool SaveMTDCConverterEntries(TPowerSystem& ps, TMultiTerminalDC& record, int shown,
                              const TMTDCConverterEntries& entries, IObjectDialogPort& port);

// The texts of the line dialog; the form's control names beside.
struct TMTDCLineEntries {
  std::string From = "0", To = "0", Circuit = "1";  // FromBusCombo, ToBusCombo, CircuitCombo
  std::string R = "0.0000", L = "0.0000";            // RdcEdit, LdcEdit
};
TMTDCLineEntries LoadMTDCLineEntries(const TMTDCLine* line);

// The line joining the two DC buses in either direction with the circuit (case ignored; a
// blank circuit matches any).
TMTDCLine* FindMTDCLineEitherWay(const TMultiTerminalDC& record, int from, int to, const std::string& circuit);

// Writes the entries: the line between the two buses with the circuit, in either direction,
// is changed (a line typed the other way round is the same line, not a second one); else a
// new line is made between two DC buses of the record. Refusals go through the port and
// change nothing. Answers whether the entries were taken.
bool SaveMTDCLineEntries(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCLineEntries& entries,
                         IObjectDialogPort& port);

// The lists of the line dialog's key boxes, each value once in the order the lines give them:
// every DC bus that ends a line; the far ends of the lines with two different ends at From;
// the circuits of the lines joining From and To in either direction.
std::vector<int> MTDCLineEndNumbers(const TMultiTerminalDC& record);
std::vector<int> MTDCLineFarEnds(const TMultiTerminalDC& record, int from);
std::vector<std::string> MTDCLineCircuits(const TMultiTerminalDC& record, int from, int to);

// The first line that starts or ends at the DC bus; null when none does.
TMTDCLine* FindMTDCLineAt(const TMultiTerminalDC& record, int bus);

}  // namespace ky
