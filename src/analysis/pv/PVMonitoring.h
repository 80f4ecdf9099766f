// The PV and QV tracking of buses: moving every bus's tracking flags onto the primary bus
// of its superbus, and the program's one PV curve calculator that scripts drive.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyPVCurveCalculator;
class TPowerSystem;

// Leaves the voltage, angle, dV/dQ, VP sensitivity, shunt and load tracking of every
// superbus on its primary bus alone (the union of its members' flags). Refused on a
// consolidated case: the answer is then the refusal text (also logged); empty on success.
std::string TrackSingleBusPerSuperBus(TPowerSystem& ps, IKyLogSink* log);

// The program's PV study: one calculator at a time. EnsurePVCalculator makes it for the case
// (or makes it again for another case); a name that is not blank names the study, also one
// that exists. DestroyPVCalculator frees it (a next Ensure makes a new one).
TKyPVCurveCalculator& EnsurePVCalculator(TPowerSystem& ps, const std::string& name);
// Null when there is none or it belongs to another case.
TKyPVCurveCalculator* FindPVCalculator(const TPowerSystem& ps);
void DestroyPVCalculator();
// The studies dialog's Destroy: the program's one study goes.
inline void DestroyPVStudy() { DestroyPVCalculator(); }
// The name of the study (empty when there is none).
std::string PVStudyName();
// The name the studies dialog offers for a new study.
inline const char* DefaultPVStudyName() { return "PVSTUDY"; }

// An owning list of calculators (studies kept beside the program's one).
class TKyPVCurveCalculatorList {
 public:
  TKyPVCurveCalculatorList();
  ~TKyPVCurveCalculatorList();
  TKyPVCurveCalculatorList(const TKyPVCurveCalculatorList&) = delete;
  TKyPVCurveCalculatorList& operator=(const TKyPVCurveCalculatorList&) = delete;
  static const char* DefaultStudyName() { return DefaultPVStudyName(); }
  TKyPVCurveCalculator& Add(std::unique_ptr<TKyPVCurveCalculator> calculator);
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TKyPVCurveCalculator* Items(int index) const;
  // The first study of the name (compared without regard to case); null when none.
  TKyPVCurveCalculator* Find(const std::string& name) const;
  // Frees the study at the index; false outside 0..Count-1.
  bool Destroy(int index);

 private:
  std::vector<std::unique_ptr<TKyPVCurveCalculator>> items_;
};

}  // namespace ky
