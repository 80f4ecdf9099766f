// What the option pages of the transient-stability window compute: the time step shown in
// its unit and stored from it, the tolerance shown on the system base, the nominal frequency,
// the default angle reference generator, and the window's two files (the engine input
// written as a file, a results file read into the case's store). The window's controls only
// show these and write what they answer.
#pragma once

#include <string>
#include <vector>

#include "stability/records/TSSolution.h"

namespace ky {

class TGen;
class TPowerSystem;
class TTSRunServices;
class TTSRunSetup;

// The time step as the window shows it: seconds with 6 decimals, or cycles with 3.
struct TTSShownTimeStep {
  double Value = 0;
  int Decimals = 6;
};
TTSShownTimeStep TSShownTimeStep(const TTSOptionValues& options);
// Stores a shown value in the present unit: microseconds, or thousandths of a cycle.
void TSStoreShownTimeStep(TTSOptionValues& options, double shownValue);
// Switches the unit: false when it is the unit already stored (nothing changes). Otherwise the
// unit is stored and Shown is the present step in the new unit (seconds to cycles rounded to
// thousandths), which the caller shows and stores as the new step.
bool TSChangeTimeStepUnit(TTSOptionValues& options, bool cycles, double shownValue, double frequency,
                          TTSShownTimeStep& shown);

// The power-flow tolerance is kept in per unit and shown in MVA on the system base; a base
// that is not positive shows and stores the per-unit value itself.
double TSToleranceShown(float tolerancePerUnit, double systemBase);
float TSToleranceStored(double shownValue, double systemBase);

// The nominal frequency the window shows: a case frequency that is not positive becomes 60
// first.
double TSNominalFrequencyForDisplay();
// Writes the case's frequency; false with the reason (the option refuses 0 and below).
bool TSSetNominalFrequency(double hertz, std::string& message);

// Without a reference generator stored, the one at a slack bus with an active machine model
// whose island has the most buses (the first wins a tie) is stored; nothing without one.
void TSDefaultAngleReferenceGen(TTSSolution& solution);
// The stored reference generator, null when none matches.
TGen* TSAngleReferenceGen(const TTSSolution& solution);
void TSSetAngleReferenceGen(TTSSolution& solution, const TGen* gen);

// "Save Results Option": a change of the item stores it and sets every element's selection to
// all fields (0) or none (1); false when the item is the one stored.
bool TSSetSaveResultsOption(TTSSolution& solution, int item);
// "Save All Results" as the window shows it chosen: when no field of any element is chosen
// (a case whose selections were never set), every element is set to save all its fields, as
// choosing the item does. True when it set them.
bool TSApplySaveAllResults(TTSSolution& solution);

// The engine input stream of a run written as a file: the power flow is solved, the checks
// before a run are made, and only when they pass is the stream (version 230, run mode)
// written, through a temporary file. False with the reason; a failed check writes nothing.
bool TSSaveInputFile(TTSRunSetup& setup, TTSRunServices& services, const std::string& fileName,
                     std::string& errorText);
// A results file read into the case's store, which it replaces (no event logging). False with
// the reason; a file that does not exist changes nothing.
bool TSLoadResultsFile(TTSSolution& solution, const std::string& fileName, std::string& errorText);

}  // namespace ky
