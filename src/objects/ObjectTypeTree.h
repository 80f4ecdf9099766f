// The tree of object types that the object-type chooser shows: each type under its path of
// categories (its pretty path, then its pretty name, separated by "\"), types without a path
// at the top before the category folders, and the wildcard search over the tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ExplorerNodes.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

class TObjectClassNodeObject : public TTreeNodeDataObject {
 public:
  using TTreeNodeDataObject::TTreeNodeDataObject;
  // 0 for a node with children, else 3.
  int GetImageIndex() const override;
  // The type the node stands for; null for a category.
  const TKyObjectClass* ObjectClass = nullptr;
};

class TObjectClassNodeObjectList : public TTreeNodeDataObjectList {
 public:
  // Categories that path insertion makes sort after the types (order -1000).
  TObjectClassNodeObjectList() { SetDefaultSortOrder(-1000); }
  std::unique_ptr<TTreeNodeDataObject> NewItem(std::u16string text, int sortOrder) const override;
  std::unique_ptr<TTreeNodeDataObjectList> NewSubList() const override;
};

// Inserts a node by its backslash path and stores the class in it.
TObjectClassNodeObject* AddClassNode(TObjectClassNodeObjectList& list, std::u16string_view path,
                                     int sortOrder, const TKyObjectClass* objectClass);
// Every class under its path (order -1), then the tree sorted (higher order first, then by
// text without regard to case).
void BuildObjectTypeTree(TObjectClassNodeObjectList& list, const TKyClassList& classes);
// The types a model registers, in its registration order.
TKyClassList ObjectTypesOfModel(const TKyGenericDataModel& model);

// "?" stands for any one character, "*" for any run (both texts compared as given).
bool KyWildcardMatch(std::u16string_view pattern, std::u16string_view text);
// The search of the chooser: the trimmed text upper-cased (every letter) (with "*" appended unless it
// starts or ends with one) against the trimmed, upper-cased node texts, walking the nodes
// once from the one after Selected (after the first when Selected is negative), wrapping
// round. The index of the hit; -1 for none or an empty text.
int FindObjectTypeNode(const std::vector<TTreeNodeDataObject*>& nodes, int selected,
                       std::u16string_view text);

}  // namespace ky
