// The options of the QV-curve tool: the voltage range and step of each curve, whether curves
// are plotted and saved and where, contingencies, the automatic choice of extra buses, how the
// reactive power of a curve is measured, the tracked limits, and a private set of power-flow
// solution options that QV runs apply (a "Tes_Solution_Options" SUBDATA block in files).
// Object type "QVCurve_Options", sub-mode 6. QV options keep their values across cases.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "options/ApplicationOptions.h"
#include "options/SolutionOptionBlock.h"

namespace ky {

struct TQVDefaults {
  float qvMinVolt = 0.1f;    // per unit voltage
  float qvMaxVolt = 1.1f;    // per unit voltage
  float qvStepSize = 0.01f;  // per unit voltage
  bool qvSave = false;
  std::string qvFilePrefix = "QV_";
  std::string qvFileExt = ".TXT";
  std::string QVOutputFileName = "QVoutput.dat";
  bool qvPlot = false;
  bool qvDoCTGs = false;
  bool QVSkipBaseCase = false;
  // The folder of the output files: no factory value; the current folder of the process
  // when the factory values are restored. Always ends with a folder separator.
  std::string qvOutputDir;
  std::int32_t qvAutoIDBusV = 0;   // number of lowest-voltage buses to add
  std::int32_t qvAutoIDdVdQ = 0;   // number of highest dV/dQ buses to add
  std::string qvAutoIDLimGroup = "Default";
  bool QVUseInitialVAsVMax = false;
  std::uint8_t QVPlotQAsQSync = 0;  // 0 QSync, 1 QTotal, 2 QTotalReserve, 3 QSyncReserve
  // The private solution options: blank-separated names and values.
  std::string SolutionOptionNames;
  std::string SolutionOptionValues;
  // Tracked limits as flag and filter name pairs (field locations 0/1 ... 8/9).
  std::array<bool, 5> QVTrackLimitsFlags{false, false, false, false, false};
  std::array<std::string, 5> QVTrackLimitsFilters;
  bool QVMakeSolvable = true;
};
using TQVFactorySettings = TQVDefaults;

extern const TQVFactorySettings QVFactorySettings;

class TQVOptions : public TOptionsWithSolutionBlock {
 public:
  static constexpr int SubMode = 6;

  TQVOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TQVDefaults& Values();

  // True when qvMaxVolt exceeds qvMinVolt; otherwise False with the reason.
  bool ValidateOptions(std::string& errorText) const override;

  // ---- Getters ----
  static float getqvMinVolt();
  static float getqvMaxVolt();
  static float getqvStepSize();
  static bool getqvSave();
  static const std::string& getqvFilePrefix();
  static const std::string& getqvFileExt();
  static const std::string& getQVOutputFileName();
  static bool getqvPlot();
  static bool getqvDoCTGs();
  static bool getQVSkipBaseCase();
  static const std::string& getqvOutputDir();
  static int getqvAutoIDBusV();
  static int getqvAutoIDdVdQ();
  static const std::string& getqvAutoIDLimGroup();
  static bool getQVUseInitialVAsVMax();
  static int getQVPlotQAsQSync();
  static const std::string& getSolutionOptionNames();
  static const std::string& getSolutionOptionValues();
  static bool getQVTrackLimitsFlag(int location);
  static std::string getQVTrackLimitsFilter(int location);
  static bool getQVMakeSolvable();

  // ---- Setters ----
  static bool setqvMinVolt(double value, std::string& message);
  static bool setqvMaxVolt(double value, std::string& message);
  static bool setqvStepSize(double value, std::string& message);
  static bool setqvSave(bool value);
  // Trimmed; neither folders nor dots.
  static bool setqvFilePrefix(const std::string& value, std::string& message);
  // Trimmed and cut to four characters, with a dot put in front when missing.
  static bool setqvFileExt(const std::string& value, std::string& message);
  static bool setQVOutputFileName(const std::string& value, std::string& message);
  static bool setqvPlot(bool value);
  static bool setqvDoCTGs(bool value);
  static bool setQVSkipBaseCase(bool value);
  // The folder part of the text (a separator added at its end when missing); refused when
  // that folder does not exist.
  static bool setqvOutputDir(const std::string& value, std::string& message);
  // A negative number is stored as 0.
  static bool setqvAutoIDBusV(int value);
  static bool setqvAutoIDdVdQ(int value);
  static bool setqvAutoIDLimGroup(const std::string& value);
  static bool setQVUseInitialVAsVMax(bool value);
  static bool setQVPlotQAsQSync(int value);
  static bool setSolutionOptionNames(const std::string& value, std::string& message);
  static bool setSolutionOptionValues(const std::string& value, std::string& message);
  static bool setQVTrackLimitsFlag(int location, bool value);
  static bool setQVTrackLimitsFilter(int location, const std::string& value);
  static bool setQVMakeSolvable(bool value);

  // True when extra buses are to be chosen automatically (by voltage or by dV/dQ).
  static bool IsAutoIDRequested();
};

}  // namespace ky
