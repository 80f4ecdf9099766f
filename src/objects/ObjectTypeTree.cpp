/*
 * Turns a flat list of object classes into a tree of backslash paths and searches its nodes by
 * wildcard. BuildObjectTypeTree makes a path for a class, and AddClassNode inserts it and stores
 * the class in the end node. The list's two factory methods supply the node and sublist types, and
 * matching is left to the chooser's functions.
 */
#include "objects/ObjectTypeTree.h"

#include "foundation/StringClass.h"
#include "foundation/UnicodeCase.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "ui/ChooserModel.h"

namespace ky {

int TObjectClassNodeObject::GetImageIndex() const {
  return Children() && Children()->Count() > 0 ? 0 : 3;
}

std::unique_ptr<TTreeNodeDataObject> TObjectClassNodeObjectList::NewItem(std::u16string text,
                                                                         int sortOrder) const {
  return std::make_unique<TObjectClassNodeObject>(std::move(text), sortOrder);
}

std::unique_ptr<TTreeNodeDataObjectList> TObjectClassNodeObjectList::NewSubList() const {
  return std::make_unique<TObjectClassNodeObjectList>();
}

TObjectClassNodeObject* AddClassNode(TObjectClassNodeObjectList& list, std::u16string_view path,
                                     int sortOrder, const TKyObjectClass* objectClass) {
  // The cast relies on NewItem making TObjectClassNodeObject nodes and on NewSubList carrying that
  // type down to deeper levels.
  auto* node = static_cast<TObjectClassNodeObject*>(list.AddPath(path, sortOrder, u'\\'));
  node->ObjectClass = objectClass;
  return node;
}

void BuildObjectTypeTree(TObjectClassNodeObjectList& list, const TKyClassList& classes) {
  for (const TKyObjectClass* cls : classes) {
    if (!cls) continue;
    std::u16string path = cls->objectPathPretty();
    // Added just after a non-empty path, so that a type without one goes to the top level and not
    // under a category with an empty name.
    if (!path.empty()) path += u'\\';
    path += cls->objectNamePretty();
    AddClassNode(list, path, -1, cls);
  }
  list.SortTree();
}

TKyClassList ObjectTypesOfModel(const TKyGenericDataModel& model) {
  TKyClassList classes;
  model.GetObjectClasses(classes);
  return classes;
}

bool KyWildcardMatch(std::u16string_view pattern, std::u16string_view text) {
  return KyChooserWildcardMatch(pattern, text);
}

int FindObjectTypeNode(const std::vector<TTreeNodeDataObject*>& nodes, int selected,
                       std::u16string_view text) {
  return KyFindNextTreeMatch(static_cast<int>(nodes.size()), selected, text,
                             [&nodes](int i) { return nodes[static_cast<std::size_t>(i)]->GetText(); });
}

}  // namespace ky
