// The model explorers' node IDs and registries.
//
// Every case information display has a fixed node ID (0 to 249) with a caption key, a sort
// order and an English default path and tab caption: IDs 0 to 148 belong to the case
// explorer, 149 to 246 to the display explorer of a oneline window, 247 and 248 to the
// user-defined displays and 249 to the recent-history root. The subsystems that own displays
// register their nodes at start-up with RegisterCaseExplorerNode or
// RegisterDisplayExplorerNode (each ID at most once); the path and tab caption then come from
// the caption store (section "ModelExplorerGUINodes"). RegisterExplorerFolders, which the
// start-up calls first, registers the folders so that they carry their sort orders.
#pragma once

#include <array>
#include <cstdint>

#include "objects/ExplorerNodes.h"

namespace ky {

struct TGUINodeIDInformationRecord {
  std::uint8_t ID;
  // Caption key (model-explorer kind).
  const char* Key;
  // Higher sorts first; -1000 for most nodes.
  int SortOrder;
  // Components separated by "\".
  const char16_t* DefaultPath;
  // Empty for most nodes.
  const char16_t* DefaultTabCaption;
  // The object type the registering subsystem gives the node; empty for folders and nodes
  // without one.
  const char* ObjectTypeName;
  // The node is registered with a count routine of its own.
  bool OwnCount;
};

inline constexpr int KyNodeIDCount = 250;
inline constexpr std::uint8_t KyNodeIDFirstDisplay = 149;

const std::array<TGUINodeIDInformationRecord, KyNodeIDCount>& GUINodeIDInformation();

// The two explorer registries; null before their first registration.
TGUINodeObjectList* CaseExplorerNodes();
TGUINodeObjectList* DisplayExplorerNodes();
// The data of the explorers' "User-Defined" and "Recent" root entries; null before
// RegisterExplorerFolders.
TGUINodeObjectUserDefined* UserDefinedRootNode();
TGUINodeObject* RecentRootNode();

// The node of the ID with its path, tab caption and sort order from the table. Null for an
// ID outside the explorer's range (the case explorer: 0 to 148 and 247 to 249; the display
// explorer: 149 to 249).
TGUINodeObject* RegisterCaseExplorerNode(std::uint8_t nodeID, TKyExplorerOpenProc openProc,
                                         const TKyObjectClass* objectClass,
                                         TKyExplorerCountFunc countFunc = {});
TGUINodeObject* RegisterDisplayExplorerNode(std::uint8_t nodeID, TKyExplorerOpenProc openProc,
                                            const TKyObjectClass* objectClass);
// The folders of both explorers and the two root entries (the start-up's first step).
void RegisterExplorerFolders();
// Frees both registries, the user-defined registry and the roots (the end of the process,
// and tests).
void FreeExplorerRegistries();

// The counts of the case explorer's nodes for a model (see TGUINodeObjectList::UpdateCounts).
void UpdateCaseExplorerCounts(TKyGenericDataModel* model, bool onlySelected);
// The counts of the display explorer's nodes for a oneline window: its data model and its
// display objects (the selected ones or all). Each exact class counts once; classes the
// window does not show count 0. Nothing for null objects.
void UpdateDisplayExplorerCounts(TKyGenericDataModel* windowModel,
                                 const std::vector<TKyObject*>* displayObjects);
// The user-defined displays under Parent (nothing without the registry): sorted, marked for
// the model, added.
void AddUserDefinedNodesToTree(const TKyGenericDataModel* model, IKyTreeTarget& target,
                               void* parent);
void FillCaseExplorerTree(IKyTreeTarget& target);
void FillDisplayExplorerTree(IKyTreeTarget& target);

}  // namespace ky
