// What a generator's dynamic-model pages compute and change, without a window: the model
// types a chooser lists under the support filter, the entries of a kind's model list, the
// per-unit factors of the display base, the decimals a parameter is shown with, and the
// insert, delete and activation of a generator's model records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "case/TransientModelClasses.h"
#include "network/buses/GenTSModels.h"

namespace ky {

class TGen;
class TPowerSystem;
class TTSGenericObject;
class TTSModelClass;

// The support filter the model type choosers share: bit 0 this program only, bit 1 PTI,
// bit 2 GE, bit 3 BPA. It starts as 7 (BPA off).
inline constexpr std::uint8_t KyTSFilterOwn = 1;
inline constexpr std::uint8_t KyTSFilterPTI = 2;
inline constexpr std::uint8_t KyTSFilterGE = 4;
inline constexpr std::uint8_t KyTSFilterBPA = 8;
std::uint8_t& ModelTypeSupportFilter();

// A class passes when a checked format supports it; with "this program only" checked also
// a class that only this program supports. No bit set: nothing passes.
bool TSModelTypePassesFilter(const TTSModelClass& cls, std::uint8_t filter);
// The model types of the group that pass the filter, sorted by their type text (the family
// bases themselves are no type to insert).
std::vector<const TTSModelClass*> TSModelTypesOfGroup(TTSModelClassGroup group, std::uint8_t filter);

TTSModelClassGroup TSGroupOfGenFamily(TTSGenModelFamily family);
// The family base of the generator's list ("Machine Model", "Exciter", ...).
const TTSModelClass& TSGenFamilyBaseClass(TTSGenModelFamily family);

// The decimals of a shown parameter value: 4, then 3 from 1000 (-100), 2 from 10000 (-1000)
// and 1 from 100000 (-10000).
int TSParameterDecimals(double value);

// The factors of the four impedances of the step-up transformer tab: shown = stored x
// display factor, stored = entered x entry factor. On the device base (option 0) or for a
// generator without an MVA base both are 1.
double TSGenDisplayFactor(int mvaBaseOption, double systemBase, double deviceBase);
double TSGenEntryFactor(int mvaBaseOption, double systemBase, double deviceBase);
// The text of a base choice: "PU values shown/entered using device base of 100 MVA".
std::string TSBaseChoiceText(bool system, double base);

// The leading fields of a model's parameter page: 2 for a second generator or bus device
// (bus and ID), 1 for a second bus, 0 without a second element.
int TSLeadingFieldCount(const TTSModelClass& cls);

// One entry of a kind's model combo: the record's type, " Active - " ahead when active.
struct TTSModelEntry {
  std::string Text;
  TTSGenericObject* Model = nullptr;
};
// The generator's records of the family, as the combo lists them (sorted by text, so the
// active ones come first).
std::vector<TTSModelEntry> TSGenModelEntries(const TGen& gen, TTSGenModelFamily family);

// Inserting a model type into a generator's list of the family. Existed: the generator
// has one of that type already (Target is it, nothing made); Added: a new record (active
// when the list allows several active models or has none active); Refused: no record of
// that type can be made, or the list does not take it.
enum class TTSInsertOutcome { Added, Existed, Refused };
TTSInsertOutcome TSInsertGenModel(TPowerSystem& ps, TGen& gen, TTSGenModelFamily family, const std::string& modelType,
                                  TTSGenericObject*& target);
// The notice of an insert of a type the generator has already.
std::string TSModelExistsText(const std::string& modelType, const TGen& gen);
// Checked: the model becomes the generator's active model of its kind (other models may be
// active together, so only the model itself changes there); unchecked: it is not active.
void TSSetGenModelActive(TGen& gen, TTSGenericObject& model, bool active);
// The question before a delete: "Delete generator Exciter of type IEEET1?".
std::string TSDeleteModelQuestion(const TTSGenericObject& model);

}  // namespace ky
