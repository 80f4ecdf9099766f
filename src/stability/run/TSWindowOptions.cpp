/*
 * Converts the stored run options to and from the values the window shows, picks the angle
 * reference generator, sets what the elements save, and moves run input and results through files.
 * The functions keep no state of their own: they work on the options and elements passed in, while
 * the nominal frequency lives in the static simulation options. The unit flag decides how the
 * integer time step is read, so the two must change together: TSChangeTimeStepUnit stores just the
 * flag, and its caller passes the returned value on to TSStoreShownTimeStep.
 */
#include "stability/run/TSWindowOptions.h"

#include <cmath>
#include <filesystem>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "network/PSElement.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/groups/Island.h"
#include "options/SimulationOptions.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSResults.h"
#include "stability/run/TSRunController.h"
#include "stability/run/TSRunSetup.h"

namespace ky {

TTSShownTimeStep TSShownTimeStep(const TTSOptionValues& options) {
  // A stored 250 reads as 0.25 cycle here, while a stored 4167 in the other unit reads as 0.004167
  // s.
  if (options.UseCyclesForTimeStep) return {options.TimeStep / 1000.0, 3};
  return {options.TimeStep / 1000000.0, 6};
}

void TSStoreShownTimeStep(TTSOptionValues& options, double shownValue) {
  const double scale = options.UseCyclesForTimeStep ? 1000.0 : 1000000.0;
  // Rounding matters because the product can land just below a whole number, and a plain cast
  // would then lose one unit.
  options.TimeStep = static_cast<std::int32_t>(std::lround(shownValue * scale));
}

bool TSChangeTimeStepUnit(TTSOptionValues& options, bool cycles, double shownValue, double frequency,
                          TTSShownTimeStep& shown) {
  if (options.UseCyclesForTimeStep == cycles) return false;
  options.UseCyclesForTimeStep = cycles;
  // Written as a negated test so that NaN also falls back to 60.
  if (!(frequency > 0)) frequency = 60.0;
  // At 60 Hz, 0.004167 s gives 0.25002 and is rounded to 0.25 cycle; switching back gives
  // 0.0041667 s, which is stored as 4167 again.
  if (cycles)
    shown = {std::round(shownValue * frequency * 1000.0) / 1000.0, 3};
  else
    shown = {shownValue / frequency, 6};
  return true;
}

double TSToleranceShown(float tolerancePerUnit, double systemBase) {
  return systemBase > 0 ? tolerancePerUnit * systemBase : tolerancePerUnit;
}

float TSToleranceStored(double shownValue, double systemBase) {
  return static_cast<float>(systemBase > 0 ? shownValue / systemBase : shownValue);
}

double TSNominalFrequencyForDisplay() {
  if (!(TTesSimulationOptions::getFreqModel() > 0)) {
    std::string message;
    // Showing the frequency can therefore change the shared option, not just the displayed number.
    TTesSimulationOptions::setFreqModel(60.0L, message);
  }
  return static_cast<double>(TTesSimulationOptions::getFreqModel());
}

bool TSSetNominalFrequency(double hertz, std::string& message) {
  return TTesSimulationOptions::setFreqModel(static_cast<long double>(hertz), message);
}

namespace {

bool HasActiveMachine(const TGen& gen) {
  return gen.GetTSModels() != nullptr && gen.GetTSModels()->Machines.GetActiveModel() != nullptr;
}

}  // namespace

void TSDefaultAngleReferenceGen(TTSSolution& solution) {
  // Number 0 means that no reference is stored. A stored one is kept even if it matches no
  // generator now.
  if (solution.Options().AngleRefGenNum != 0 || solution.GetCase() == nullptr) return;
  const TGen* best = nullptr;
  // Starting below zero lets a generator whose bus has no island, counted as 0 buses, still be
  // picked.
  int most = -1;
  for (const TGen* gen : solution.GetCase()->Gens()) {
    const TBus* bus = gen->GetBus();
    if (bus == nullptr || bus->GetBusType() != 3 || !HasActiveMachine(*gen)) continue;
    const int buses = bus->GetIsland() != nullptr ? bus->GetIsland()->BusCount : 0;
    if (buses > most) {
      most = buses;
      best = gen;
    }
  }
  if (best != nullptr) TSSetAngleReferenceGen(solution, best);
}

TGen* TSAngleReferenceGen(const TTSSolution& solution) {
  const TTSOptionValues& o = solution.Options();
  if (o.AngleRefGenNum == 0 || solution.GetCase() == nullptr) return nullptr;
  return solution.GetCase()->GetGenByBusAndID(o.AngleRefGenNum, TrimCopy(o.AngleRefGenID));
}

void TSSetAngleReferenceGen(TTSSolution& solution, const TGen* gen) {
  // A null generator leaves the stored reference as it is; it does not clear it.
  if (gen == nullptr || gen->GetBus() == nullptr) return;
  solution.Options().AngleRefGenNum = gen->GetBus()->GetBusNum();
  solution.Options().AngleRefGenID = gen->GetID();
}

namespace {

// All: every element saves every field; specified: no element saves anything until chosen.
void SetAllResultSelections(TTSSolution& solution, bool all) {
  // The kinds are walked by number, so their values have to run from 0 up to the count without
  // gaps.
  if (TPowerSystem* ps = solution.GetCase())
    for (int k = 0; k < KyTSResultInputKindCount; ++k)
      for (TPSElement* e : TSResultSelectionElements(*ps, static_cast<TTSResultInputKind>(k))) {
        if (all)
          e->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
        else
          e->SetTSResultInput(nullptr);
      }
}

}  // namespace

bool TSSetSaveResultsOption(TTSSolution& solution, int item) {
  // Refusing the item already stored also protects choices made element by element, which the call
  // below would overwrite.
  if (item < 0 || item > 1 || solution.Options().SaveResultsOption == item) return false;
  solution.Options().SaveResultsOption = static_cast<std::uint8_t>(item);
  SetAllResultSelections(solution, item == 0);
  return true;
}

bool TSApplySaveAllResults(TTSSolution& solution) {
  if (solution.Options().SaveResultsOption != 0 || solution.ChoosesAnyResults()) return false;
  SetAllResultSelections(solution, true);
  return true;
}

bool TSSaveInputFile(TTSRunSetup& setup, TTSRunServices& services, const std::string& fileName,
                     std::string& errorText) {
  // The power flow comes first so that the checks and the stream work on the state it leaves.
  services.SolvePowerFlow();
  if (!setup.Validate(false, true)) {
    errorText = "The transient stability validation failed; nothing was written.";
    return false;
  }
  TKyMemoryStream stream;
  if (!setup.Solution().WriteTxInputStream(stream, 230, false, errorText)) return false;
  const std::vector<std::uint8_t>& bytes = stream.Bytes();
  // The view points into the stream's buffer, so the stream must stay alive and unchanged until
  // the file is written.
  const std::string_view contents(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<std::size_t>(stream.Size()));
  return WriteFileSafely(fileName, contents, errorText);
}

bool TSLoadResultsFile(TTSSolution& solution, const std::string& fileName, std::string& errorText) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false where the other one throws. A
  // directory is refused here too.
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    errorText = "The file " + fileName + " does not exist.";
    return false;
  }
  // Read in full before the store is replaced: a damaged file leaves the store as it was.
  std::unique_ptr<TTSResults> results = TTSResults::LoadFromFile(fileName, solution.GetCase(), &solution, errorText);
  if (!results) return false;
  solution.SetResults(std::move(results));
  return true;
}

}  // namespace ky
