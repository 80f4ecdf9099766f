// What the transient-stability data window computes, without a window: the tree of one
// family's model types (with the load families' owner groups) under the support filter, the
// class and owners a tree node stands for, the records it counts, and the " (n)" count of a
// node's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case/TransientModelClasses.h"
#include "stability/run/TSLoadModelEditing.h"

namespace ky {

class TKyObjectClass;
class TPowerSystem;
class TTSGenericObject;
class TTSModelClass;

// Whose load model lists a load grid or a tree node reads: one kind of owner, only the
// system-level list, or every list.
enum class TTSLoadOwners { Loads, Buses, Owners, Zones, Areas, System, All };

// The load family's records of the class (every record for the family base) from the lists
// of the owners chosen; the system-level list is read for System and All.
std::vector<TTSGenericObject*> CollectTSLoadModels(const TPowerSystem& ps, const TTSModelClass& cls,
                                                   TTSLoadModelKind kind, TTSLoadOwners owners);

// The class group of a family base (machine models to load relays); none for another class.
std::optional<TTSModelClassGroup> TSGroupOfFamilyBase(const TTSModelClass& family);
// The load family of a base; none for another class.
std::optional<TTSLoadModelKind> TSLoadKindOfFamilyBase(const TTSModelClass& family);

// Images: 0 "All" and plain nodes, 1 an owner group, 2 and 3 a type fully supported or not.
inline constexpr int KyTSNodeImagePlain = 0;
inline constexpr int KyTSNodeImageGroup = 1;
inline constexpr int KyTSNodeImageSupported = 2;
inline constexpr int KyTSNodeImageNotSupported = 3;
struct TTSDataTreeNode {
  std::string Text;
  int Image = KyTSNodeImagePlain;
  std::vector<TTSDataTreeNode> Children;
};
// The family's tree: "All" first, then every type passing the filter, sorted by type (inner
// bases of the family's own type text, which would stand for the family again, left out). Load
// families sort the types without regard to case and add the six owner groups ("Load-
// Specific" .. "Area-Specific" from the classes' captions, then "System-Specific"), each with
// an "All" child and the types again.
std::vector<TTSDataTreeNode> BuildTSDataTree(const TTSModelClass& family, std::uint8_t filter);

// The part of a node's text before its first "(", trimmed (the whole text without one); and
// that with " (n)".
std::string StripTSDataCount(const std::string& text);
std::string WithTSDataCount(const std::string& text, int count);

// What a node stands for: the class (the family for "All"; for load families also for a
// group node or an unknown text; none for an unknown type of another family) and, for load
// families, whose lists: the group of the node's root, System for "System-Specific", All for
// the top-level nodes.
struct TTSDataNodeTarget {
  const TTSModelClass* Class = nullptr;
  TTSLoadOwners Owners = TTSLoadOwners::All;
};
TTSDataNodeTarget ResolveTSDataNode(const TPowerSystem& ps, const TTSModelClass& family, const std::string& rootText,
                                    const std::string& nodeText);
// The records the node's target holds in the case (0 without a class).
int CountTSDataNodeRecords(const TPowerSystem& ps, const TTSModelClass& family, const TTSDataNodeTarget& target);
// The class of an owner group's kind (TBus); null for System and All; and its caption
// ("Bus"; empty for those two).
const TKyObjectClass* TSLoadOwnersClass(TTSLoadOwners owners);
std::string TSLoadOwnersCaption(TTSLoadOwners owners);

}  // namespace ky
