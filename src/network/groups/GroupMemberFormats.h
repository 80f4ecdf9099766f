// The conditional formats a bus group's field shows through its buses: the group's value is
// taken from a field of its buses, so every format of buses for that field that one of the
// member buses meets applies after the group's own. The formats' list lives above the case
// (the diagrams' formatting library); it installs the collector at start-up.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class IKyConditionalFormatList;
class IKyFormattingSource;
class TKyObject;
class TKyObjectClass;

// Adds, in list order, every enabled format of the list for the member class and field
// that one of the members meets.
using TGroupMemberFormatCollector = void (*)(const IKyConditionalFormatList& formats,
                                             std::vector<IKyFormattingSource*>& list,
                                             const std::vector<const TKyObject*>& members,
                                             const TKyObjectClass& memberClass,
                                             std::uint16_t fieldType, int location);
// Null: groups show their own formats only.
void SetGroupMemberFormatCollector(TGroupMemberFormatCollector collector);

}  // namespace ky
