// The rules of the DC power flow loss setup: one loss multiplier for the whole case, given to
// every area and its buses, or per area and per zone from the losses of an AC solution. A
// bus, area or zone multiplier lies between 0 and 2 (both excluded).
#pragma once

namespace ky {

class TPowerSystem;

class TDCLossSetup {
 public:
  explicit TDCLossSetup(TPowerSystem& ps) : case_(&ps) {}
  TPowerSystem& Case() const { return *case_; }
  void SetCase(TPowerSystem& ps) { case_ = &ps; }

  // The last case multiplier accepted (1 at first).
  double LastAccepted() const { return lastAccepted_; }

  // Every area of the case, in table order, gets the value and gives it to its buses; zones
  // keep theirs.
  void ApplyCaseMultiplier(double value);

  enum class TOutcome {
    Unchanged,  // leaving the edit with (nearly) the last accepted value: nothing asked
    Declined,   // the user did not confirm: nothing changed
    Refused,    // out of range: told, the edit shows the last accepted value again
    Accepted,   // the areas and their buses have the value
  };
  // A case multiplier typed and confirmed with Enter (Leaving false) or left behind (Leaving
  // true: only a change of 5e-7 or more asks). Asks through the message sink first.
  TOutcome CaseMultiplierEntered(double value, bool leaving);

  // Each area (zone), in table order: its MW losses over its present MW load plus 1 (1 when
  // it has no load), given to its buses.
  void SetAreaMultipliersFromLosses();
  void SetZoneMultipliersFromLosses();
  // The "Set" commands need AC flows (with losses): off under the DC approximation.
  static bool AutoButtonsEnabled();

 private:
  TPowerSystem* case_;
  double lastAccepted_ = 1.0;
};

// Whether a loss multiplier is accepted: greater than 0 and smaller than 2.
bool IsValidDCLossMultiplier(double value);

}  // namespace ky
