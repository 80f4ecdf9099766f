// Former object type names. A type that was renamed keeps its former name for reading:
// files written before carry it. The names are registered at start-up; the data model's
// class finds take a former name for the present one.
// Plain C++.
#pragma once

#include <string>
#include <string_view>

namespace ky {

void RegisterFormerObjectName(std::string_view former, std::string_view present);
// The present name of a former one (without regard to case and surrounding blanks); any
// other name as it is.
std::string PresentObjectName(std::string_view name);

}  // namespace ky
