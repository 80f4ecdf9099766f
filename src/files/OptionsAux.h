// "Save To Aux" of a tool's options: a comment banner, then the DATA section of the option
// object type, then an empty line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace ky {

class TKyGenericDataModel;

// Writes the DATA section of every object of the type with its file-format fields and SUBDATA
// blocks. False with the reason when the model does not know the type.
bool WriteObjectTypeToAux(std::ostream& out, TKyGenericDataModel& model, std::string_view objectType,
                          std::string& errorText);
// Writes the banner with the title and the DATA section of the option objects of the type
// that the model lists. False with the reason when the model does not know the type.
bool WriteOptionObjectsToAux(std::ostream& out, TKyGenericDataModel& model, std::string_view objectType,
                             std::string_view title, std::string& errorText);
// The scaling options ("Scale_Options") and the equivalencing options ("Equiv_Options").
bool WriteScalingOptionsToAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText);
bool WriteEquivalencingOptionsToAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText);
// The injection group auto-insert options ("IG_AutoInsert_Options").
bool WriteAutoInsertOptionsToAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText);

}  // namespace ky
