/*
 * Writes the objects of one type as a DATA section, either bare or framed by a banner and an empty
 * line. Both general routines look the type up in the model by its name, take the object list of
 * its class and hand that to TCustomAuxFileData. The three tool-specific functions only supply a
 * type name and a title. No state is kept between calls.
 */
#include "files/OptionsAux.h"

#include "files/CustomAuxFileData.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

bool WriteObjectTypeToAux(std::ostream& out, TKyGenericDataModel& model, std::string_view objectType,
                          std::string& errorText) {
  // An unknown type leaves the class null, and the list is then not even asked for.
  const TKyObjectClass* cls = model.FindObjectClass(objectType, false);
  const std::optional<std::vector<TKyObject*>> objects = cls ? model.GetObjectList(*cls) : std::nullopt;
  // A missing list is the failure here; a list that is present but empty goes on to the writer.
  if (!objects) {
    errorText = "The object type \"" + std::string(objectType) + "\" is not known.";
    return false;
  }
  return TCustomAuxFileData::WriteDataSection(out, model, errorText, {}, *objects, nullptr, *cls);
}

bool WriteOptionObjectsToAux(std::ostream& out, TKyGenericDataModel& model, std::string_view objectType,
                             std::string_view title, std::string& errorText) {
  const TKyObjectClass* cls = model.FindObjectClass(objectType, false);
  const std::optional<std::vector<TKyObject*>> objects = cls ? model.GetObjectList(*cls) : std::nullopt;
  if (!objects) {
    errorText = "The object type \"" + std::string(objectType) + "\" is not known.";
    return false;
  }
  // The type is checked before the banner, so an unknown type leaves the stream untouched.
  TCustomAuxFileData::WriteBanner(out, title);
  if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, {}, *objects, nullptr, *cls)) return false;
  out << '\n';
  // The stream state also reports a failed banner or line end, which set no error text here.
  return static_cast<bool>(out);
}

bool WriteScalingOptionsToAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText) {
  return WriteOptionObjectsToAux(out, model, "Scale_Options", "THE FOLLOWING ARE THE SYSTEM SCALING OPTIONS",
                                 errorText);
}

bool WriteEquivalencingOptionsToAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText) {
  return WriteOptionObjectsToAux(out, model, "Equiv_Options", "THE FOLLOWING ARE THE SYSTEM EQUIVALENT OPTIONS",
                                 errorText);
}

bool WriteAutoInsertOptionsToAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText) {
  return WriteOptionObjectsToAux(out, model, "IG_AutoInsert_Options",
                                 "THE FOLLOWING ARE THE INJECTION GROUP AUTO INSERT OPTIONS", errorText);
}

}  // namespace ky
