// The transient-stability model records that a generator owns, and their lists.
//
// A generator keeps five lists: machine models, exciters, governors, stabilizers and other
// models. A record goes into the list of its family, which its class decides (records of
// TTSGenericMachineModel and its descendants are machines, and so on); the record base,
// the family bases and the lists are those of the transient-stability records
// (stability/records/TSModelLists.h). Their stream forms are read through the family
// readers registered with SetTSModelReader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stability/records/TSModelLists.h"

namespace ky {

class TGen;
class TKyStream;
class TPowerSystem;

// The families of generator model records, in the order of the generator's lists.
enum class TTSGenModelFamily : std::uint8_t { Machine, Exciter, Governor, Stabilizer, Other };
inline constexpr int KyTSGenModelFamilyCount = 5;

// Case-file versions of the generator's model block.
inline constexpr int KyGenTSVersionModelBlock = 166;  // machine to stabilizer counts
inline constexpr int KyGenTSVersionOtherModels = 197;  // other-model count and records

// The family of a record by its class; false for a record of no generator family.
bool TTSGenModelFamilyOf(const TTSGenericObject& record, TTSGenModelFamily& family);

// The five lists of one generator.
struct TGenTSModelLists {
  TTSMachineModelList Machines;
  TTSExciterList Exciters;
  TTSGovernorList Governors;
  TTSStabilizerList Stabilizers;
  TTSGenOtherModelList Others;

  TTSGenericObjectList& Of(TTSGenModelFamily family);
  const TTSGenericObjectList& Of(TTSGenModelFamily family) const;
};

// Reads Count framed records of the family from the case stream of the version into the
// list (false with the reason when the block is damaged; a record of a model id the family
// does not know is skipped). The transient-stability records register one reader per family
// (machine models, exciters, governors, stabilizers, other models).
using TTSModelReader =
    std::function<bool(TKyStream& stream, int version, int count, TPowerSystem& ownerCase,
                       TGen& generator, TTSGenericObjectList& list, std::string& errorText)>;
void SetTSModelReader(TTSGenModelFamily family, TTSModelReader reader);
const TTSModelReader& GetTSModelReader(TTSGenModelFamily family);

// The usage counts that CollectModelUsage fills, indexed by model id (1 .. size - 1).
struct TTSModelUsage {
  // The model type text of each id seen (empty where none was seen).
  std::vector<std::string> ClassTable;
  std::vector<int> ActiveCounts;
  std::vector<int> InactiveCounts;
  explicit TTSModelUsage(int size)
      : ClassTable(static_cast<std::size_t>(size)),
        ActiveCounts(static_cast<std::size_t>(size)),
        InactiveCounts(static_cast<std::size_t>(size)) {}
};

// The transient-stability engine's answers for a generator's result fields: rotor angle
// (radians), speed and field voltage. Installed by the engine while a run is active; none
// otherwise (the fields then answer from the terminal bus).
struct TTSGenResult {
  double RotorAngle = 0;
  double Speed = 0;
  double FieldVoltage = 0;
};
using TTSGenResultSource = std::function<bool(const TGen& generator, TTSGenResult& result)>;
void SetTSGenResultSource(TTSGenResultSource source);
bool GetTSGenResult(const TGen& generator, TTSGenResult& result);

}  // namespace ky
