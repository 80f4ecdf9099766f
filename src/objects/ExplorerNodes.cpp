/*
 * Builds trees of explorer nodes from separator-delimited paths, sorts and counts them, and loads
 * them into a tree target. Each list owns its nodes and each node owns the list of its children,
 * so the raw pointers handed out end when the node or a folder above it is freed. Path insertion
 * makes nodes and sublists through two virtual factories; the derived lists override both, and
 * their downcasts rely on that. Counts and availability are stored on the nodes by a separate
 * walk, which has to run before the results are read. User-defined displays live in one
 * process-wide list, reached through the free functions at the end.
 */
#include "objects/ExplorerNodes.h"

#include <algorithm>

#include "foundation/StringClass.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Counts UTF-16 units of the original text; the two dots come on top, so a cut text is 14 units
// long.
constexpr std::size_t kFlatTextLength = 12;

// A text of exactly 12 units stays whole: "Transmission" is unchanged, while "Transmission Line"
// becomes "Transmission..".
std::u16string CutForFlatText(const std::u16string& text) {
  if (text.size() <= kFlatTextLength) return text;
  return text.substr(0, kFlatTextLength) + u"..";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Generic nodes

TTreeNodeDataObject::TTreeNodeDataObject(std::u16string text, int sortOrder)
    : text_(std::move(text)), sortOrder_(sortOrder) {}

// Defined here and not in the class, because the child list is only forward-declared there and the
// unique_ptr needs the complete type to delete it.
TTreeNodeDataObject::~TTreeNodeDataObject() = default;

// Replacing the list frees the former children with everything below them.
void TTreeNodeDataObject::SetChildren(std::unique_ptr<TTreeNodeDataObjectList> children) {
  children_ = std::move(children);
}

TTreeNodeDataObjectList::~TTreeNodeDataObjectList() = default;

TTreeNodeDataObject* TTreeNodeDataObjectList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TTreeNodeDataObject* TTreeNodeDataObjectList::FindByText(std::u16string_view text) const {
  // The node's own name (a user-defined display shows a longer text).
  const std::u16string key = WideUpperTrim(text);
  for (const auto& item : items_)
    if (WideUpperTrim(item->Text()) == key) return item.get();
  return nullptr;
}

// Walks down one folder per round and ends at the last component. With "\" as separator,
// "Network\Breaker" first finds or makes "Network", then finds or makes "Breaker" in its child
// list. Since every level is searched before anything is added, a repeated path gives the same
// node again and no duplicate.
TTreeNodeDataObject* TTreeNodeDataObjectList::AddPath(std::u16string_view path, int sortOrder,
                                                      char16_t separator) {
  TTreeNodeDataObjectList* list = this;
  for (;;) {
    while (!path.empty() && path.front() == separator) path.remove_prefix(1);
    // The first single separator splits; a doubled one stays in the name.
    std::size_t split = path.find(separator);
    // Skips separators in pairs: in "A\\B\C" the pair after A is passed over and the split falls
    // before C, giving the folder "A\\B". The pair is kept in the name as it stands, not reduced
    // to one.
    while (split != std::u16string_view::npos && split + 1 < path.size() &&
           path[split + 1] == separator)
      split = path.find(separator, split + 2);
    if (split == std::u16string_view::npos) {
      const std::u16string name(path);
      // An existing node keeps its children and takes the new spelling and sort order. A folder
      // first made on the way to some node can therefore be given its own order later by adding
      // its path by itself.
      if (TTreeNodeDataObject* found = list->FindByText(name)) {
        found->SetText(name);
        found->SetSortOrder(sortOrder);
        return found;
      }
      list->items_.push_back(list->NewItem(name, sortOrder));
      return list->items_.back().get();
    }
    const std::u16string folderName(path.substr(0, split));
    // A folder that already exists keeps its sort order here; the caller's order is meant for the
    // last component only.
    TTreeNodeDataObject* folder = list->FindByText(folderName);
    if (!folder) {
      list->items_.push_back(list->NewItem(folderName, list->defaultSortOrder_));
      folder = list->items_.back().get();
    }
    // The sublist comes from the current list's factory, so every level below a derived list has
    // the same derived type.
    if (!folder->Children()) folder->SetChildren(list->NewSubList());
    list = folder->Children();
    path.remove_prefix(split + 1);
  }
}

// Searches depth first and compares addresses only. Erasing invalidates the iterator, so each path
// that erases returns at once.
bool TTreeNodeDataObjectList::RemoveBelow(const TTreeNodeDataObject* node) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() == node) {
      items_.erase(it);
      return true;
    }
    TTreeNodeDataObjectList* children = (*it)->Children();
    if (!children) continue;
    // Has to be determined before the removal, since the node is gone afterwards. It limits the
    // clean-up to one level: removing x from "A\B\x" also frees an emptied B, but A stays even if
    // B was its only child.
    const bool direct = std::any_of(children->items_.begin(), children->items_.end(),
                                    [node](const auto& child) { return child.get() == node; });
    if (!children->RemoveBelow(node)) continue;
    if (direct && children->items_.empty()) items_.erase(it);
    return true;
  }
  return false;
}

bool TTreeNodeDataObjectList::RemoveItem(const TTreeNodeDataObject* node) {
  return node && RemoveBelow(node);
}

void TTreeNodeDataObjectList::SortTree() {
  // Compares the shown text, not the stored name. User-defined displays of one type whose names
  // share their first 12 characters can thus compare equal, and the stable sort then keeps them in
  // the order of insertion.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() > b->SortOrder();
    return WideUpperTrim(a->GetText()) < WideUpperTrim(b->GetText());
  });
  for (const auto& item : items_)
    if (item->Children()) item->Children()->SortTree();
}

void TTreeNodeDataObjectList::Flatten(std::vector<TTreeNodeDataObject*>& nodes) const {
  for (const auto& item : items_) {
    nodes.push_back(item.get());
    if (item->Children()) item->Children()->Flatten(nodes);
  }
}

void TTreeNodeDataObjectList::AddToTree(IKyTreeTarget& target, void* parent) const {
  for (const auto& item : items_) {
    void* entry = target.AddNode(parent, item->GetText(), item.get(), item->GetImageIndex());
    if (item->Children()) item->Children()->AddToTree(target, entry);
  }
}

void FillNodeTree(TTreeNodeDataObjectList* list, IKyTreeTarget& target) {
  target.Clear();
  if (!list) return;
  list->SortTree();
  // The top level is added here and not through AddToTree because Expand needs each entry's
  // handle. An override of AddToTree therefore takes effect only from the second level down.
  for (int i = 0; i < list->Count(); ++i) {
    TTreeNodeDataObject* node = list->GetItem(i);
    void* entry = target.AddNode(nullptr, node->GetText(), node, node->GetImageIndex());
    if (node->Children()) node->Children()->AddToTree(target, entry);
    // Comes after the children are added, so that there is something to expand.
    if (node->SortOrder() > 0) target.Expand(entry);
  }
}

std::u16string NodeChildrenHintText(const TTreeNodeDataObject& node, bool withCounts) {
  std::u16string text;
  const TTreeNodeDataObjectList* children = node.Children();
  for (int i = 0; children && i < children->Count(); ++i) {
    if (i > 0) text += u"\r\n";
    text += children->GetItem(i)->GetText();
    if (withCounts) text += children->GetItem(i)->CountText();
  }
  return text;
}

std::unique_ptr<TTreeNodeDataObject> TTreeNodeDataObjectList::NewItem(std::u16string text,
                                                                      int sortOrder) const {
  return std::make_unique<TTreeNodeDataObject>(std::move(text), sortOrder);
}

std::unique_ptr<TTreeNodeDataObjectList> TTreeNodeDataObjectList::NewSubList() const {
  return std::make_unique<TTreeNodeDataObjectList>();
}

// ---------------------------------------------------------------------------------------
// Explorer nodes

int TGUINodeObject::GetImageIndex() const {
  // A child list can exist and be empty, since removal takes away an emptied folder but not the
  // one above it; such a node counts as having no children.
  const bool children = Children() && Children()->Count() > 0;
  if (OpenProc) return children ? 2 : 0;
  return children ? 1 : 3;
}

// The path may lead to a node that already exists; its fields are then overwritten, except
// LinkedObject, which only AddObjectNode sets.
TGUINodeObject* TGUINodeObjectList::AddNode(std::u16string_view path, int sortOrder,
                                            std::uint8_t nodeID, TKyExplorerOpenProc openProc,
                                            const TKyObjectClass* objectClass,
                                            std::u16string tabCaption,
                                            TKyExplorerCountFunc countFunc) {
  auto* node = static_cast<TGUINodeObject*>(AddPath(path, sortOrder, u'\\'));
  node->NodeID = nodeID;
  node->OpenProc = std::move(openProc);
  node->ObjectClass = objectClass;
  node->SetTabCaption(std::move(tabCaption));
  node->CountFunc = std::move(countFunc);
  return node;
}

TGUINodeObject* TGUINodeObjectList::AddObjectNode(std::u16string_view name, int sortOrder,
                                                  TKyObject* linkedObject,
                                                  std::u16string tabCaption,
                                                  const TKyObjectClass* objectClass,
                                                  TKyExplorerOpenProc openProc,
                                                  std::uint8_t nodeID) {
  // Without an object type the path is just "\name"; AddPath drops the leading separator and the
  // node lands on the top level.
  std::u16string path = objectClass ? objectClass->objectNamePretty() : std::u16string();
  path += u'\\';
  path.append(name);
  TGUINodeObject* node = AddNode(path, sortOrder, nodeID, std::move(openProc), objectClass,
                                 std::move(tabCaption), {});
  node->LinkedObject = linkedObject;
  return node;
}

void TGUINodeObjectList::RemoveNode(const TGUINodeObject* node) { RemoveItem(node); }

namespace {

// The leading space lets the result be appended directly to a node's text: 12 gives " (12)".
std::u16string CountText(int count) { return u" (" + UTF8ToWide(std::to_string(count)) + u")"; }

// The display objects of a oneline window, all of one root class.
bool IsScreenObjectClass(const TKyObjectClass* cls) {
  return cls && cls->InheritsFromNamed("TScreenObject");
}

int IndexOfClass(const std::vector<const TKyObjectClass*>& classes, const TKyObjectClass* cls) {
  const auto at = std::find(classes.begin(), classes.end(), cls);
  return at == classes.end() ? -1 : static_cast<int>(at - classes.begin());
}

std::u16string TextAt(const std::vector<std::u16string>* texts, int index) {
  if (!texts || index < 0 || index >= static_cast<int>(texts->size())) return {};
  return (*texts)[static_cast<std::size_t>(index)];
}

// The node must have a count routine, as calling an empty std::function throws; the callers test
// for it first.
void SetCountFromFunction(TGUINodeObject& node, TKyGenericDataModel* model) {
  const int count = node.CountFunc(model);
  node.SetHasObjects(count > 0);
  node.SetCountText(CountText(count));
}

}  // namespace

// Children are counted first, because a folder without a class depends on them. The order of the
// cases matters: the cache is consulted before display classes are set to 0, so a caller can put
// such classes into the cache beforehand and have their counts shown. The cache holds results for
// one model and one selection setting, so it must not be carried over to a walk with others.
bool TGUINodeObjectList::UpdateCounts(TKyGenericDataModel* model, bool onlySelected,
                                      TKyNodeCountCache* cache) {
  bool any = false;
  for (const auto& item : Items()) {
    auto* node = static_cast<TGUINodeObject*>(item.get());
    bool childHasObjects = false;
    if (auto* children = dynamic_cast<TGUINodeObjectList*>(node->Children()))
      childHasObjects = children->UpdateCounts(model, onlySelected, cache);
    const TKyObjectClass* cls = node->ObjectClass;
    // The same index is used in the parallel text list, so a caller that fills a cache must add
    // class and text together; a missing text gives an empty count.
    const int full = cache ? IndexOfClass(cache->KnownFull, cls) : -1;
    const int empty = cache ? IndexOfClass(cache->KnownEmpty, cls) : -1;
    if ((childHasObjects && !cls) || (cls && cls->ClassName() == "TScreenObject")) {
      node->SetHasObjects(true);
      node->SetCountText({});
    } else if (cls && full >= 0) {
      // A count routine takes precedence over the cached text, because its number belongs to this
      // node and not to the class as a whole.
      if (node->CountFunc) {
        SetCountFromFunction(*node, model);
      } else {
        node->SetHasObjects(true);
        node->SetCountText(TextAt(cache->KnownFullTexts, full));
      }
    } else if (cls && empty >= 0) {
      if (node->CountFunc) {
        SetCountFromFunction(*node, model);
      } else {
        node->SetHasObjects(false);
        node->SetCountText(TextAt(cache->KnownEmptyTexts, empty));
      }
    } else if (!cls) {
      // Reached without a class when no child has objects: a folder then counts as empty, while a
      // plain leaf, which has nothing to count, stays marked as having objects.
      node->SetHasObjects(!node->Children());
      node->SetCountText({});
    } else if (IsScreenObjectClass(cls) || !model) {
      node->SetHasObjects(false);
      node->SetCountText(u" (0)");
    } else if (node->CountFunc) {
      // The result is not put into the cache, since other nodes of the same class may count
      // differently.
      SetCountFromFunction(*node, model);
    } else {
      const auto objects = model->GetFilteredObjectList(
          *cls, onlySelected ? KyFilterKindSelected : KyFilterKindAll, nullptr);
      const int count = objects ? static_cast<int>(objects->size()) : 0;
      node->SetHasObjects(count > 0);
      node->SetCountText(CountText(count));
      if (cache) {
        if (count > 0) {
          cache->KnownFull.push_back(cls);
          if (cache->KnownFullTexts) cache->KnownFullTexts->push_back(node->CountText());
        } else {
          cache->KnownEmpty.push_back(cls);
          if (cache->KnownEmptyTexts) cache->KnownEmptyTexts->push_back(node->CountText());
        }
      }
    }
    any = any || node->HasObjects();
  }
  return any;
}

// Compares addresses without looking into the objects; the node does not own its linked object.
TGUINodeObject* TGUINodeObjectList::FindByLinkedObject(const TKyObject* object) const {
  if (!object) return nullptr;
  std::vector<TTreeNodeDataObject*> nodes;
  Flatten(nodes);
  for (TTreeNodeDataObject* n : nodes)
    if (auto* node = dynamic_cast<TGUINodeObject*>(n); node && node->LinkedObject == object)
      return node;
  return nullptr;
}

std::unique_ptr<TTreeNodeDataObject> TGUINodeObjectList::NewItem(std::u16string text,
                                                                 int sortOrder) const {
  return std::make_unique<TGUINodeObject>(std::move(text), sortOrder);
}

std::unique_ptr<TTreeNodeDataObjectList> TGUINodeObjectList::NewSubList() const {
  return std::make_unique<TGUINodeObjectList>();
}

// ---------------------------------------------------------------------------------------
// User-defined nodes

std::u16string TGUINodeObjectUserDefined::GetText() const {
  const bool leaf = !Children() || Children()->Count() == 0;
  // Folders made on the way to a display have node ID 0 and no class, so they keep their plain
  // text.
  if (NodeID == KyNodeIDUserDefined && leaf && ObjectClass)
    return CutForFlatText(ObjectClass->objectNamePretty()) + u": " + CutForFlatText(Text());
  return Text();
}

std::u16string TGUINodeObjectUserDefined::GetDisplayText() const {
  return ShownFlat ? GetText() : Text();
}

TGUINodeObjectUserDefined* TGUINodeObjectUserDefinedList::FindByNameAndClass(
    std::u16string_view name, const TKyObjectClass* objectClass) const {
  const std::u16string key = WideUpperTrim(name);
  std::vector<TTreeNodeDataObject*> nodes;
  Flatten(nodes);
  for (TTreeNodeDataObject* n : nodes) {
    auto* node = dynamic_cast<TGUINodeObjectUserDefined*>(n);
    // The class is part of the match because displays of different types may share a name, and the
    // node ID keeps folders out.
    if (node && node->ObjectClass == objectClass && node->NodeID == KyNodeIDUserDefined &&
        WideUpperTrim(node->Text()) == key)
      return node;
  }
  return nullptr;
}

// Stores its results on the shared nodes, so it has to run again for each model before AddToTree.
// ParentFlattened is the state of the folder directly above.
void TGUINodeObjectUserDefinedList::UpdateAvailability(const TKyGenericDataModel* model,
                                                       bool parentFlattened) {
  for (const auto& item : Items()) {
    auto* node = static_cast<TGUINodeObjectUserDefined*>(item.get());
    auto* children = static_cast<TGUINodeObjectUserDefinedList*>(node->Children());
    if (children && children->Count() > 0) {
      node->Available = true;
      node->ShownFlat = false;
      // Three displays still flatten the folder, a fourth gives it an entry of its own. All
      // children are counted, whether or not the model knows their types.
      node->Flattened = children->Count() <= 3;
      children->UpdateAvailability(model, node->Flattened);
    } else {
      // Without a model every display is unavailable.
      node->Available = node->ObjectClass && model &&
                        model->FindObjectClass(node->ObjectClass->objectName(), false);
      node->ShownFlat = parentFlattened;
    }
  }
}

void TGUINodeObjectUserDefinedList::AddToTree(IKyTreeTarget& target, void* parent) const {
  for (const auto& item : Items()) {
    const auto* node = static_cast<const TGUINodeObjectUserDefined*>(item.get());
    if (!node->Available) continue;
    // For a flattened folder the handle stays that of the parent, so the displays move up one
    // level.
    void* entry = parent;
    if (!node->Flattened)
      entry = target.AddNode(parent, node->GetDisplayText(), item.get(), node->GetImageIndex());
    if (node->Children() && node->Children()->Count() > 0)
      node->Children()->AddToTree(target, entry);
  }
}

std::unique_ptr<TTreeNodeDataObject> TGUINodeObjectUserDefinedList::NewItem(
    std::u16string text, int sortOrder) const {
  return std::make_unique<TGUINodeObjectUserDefined>(std::move(text), sortOrder);
}

std::unique_ptr<TTreeNodeDataObjectList> TGUINodeObjectUserDefinedList::NewSubList() const {
  return std::make_unique<TGUINodeObjectUserDefinedList>();
}

// ---------------------------------------------------------------------------------------
// The user-defined registry

namespace {
// A function-local static is made on first use, so registration does not depend on the order in
// which other files' statics are initialised. The reference lets callers create or replace the
// list.
std::unique_ptr<TGUINodeObjectUserDefinedList>& Registry() {
  static std::unique_ptr<TGUINodeObjectUserDefinedList> registry;
  return registry;
}
}  // namespace

TGUINodeObjectUserDefinedList* UserDefinedNodes() { return Registry().get(); }

// Registering the same name and type again updates the existing node, including its open routine
// and linked object, and returns the same pointer.
TGUINodeObjectUserDefined* RegisterUserDefinedNode(std::u16string_view name,
                                                   TKyExplorerOpenProc openProc,
                                                   const TKyObjectClass* objectClass,
                                                   TKyObject* linkedObject) {
  if (!Registry()) Registry() = std::make_unique<TGUINodeObjectUserDefinedList>();
  return static_cast<TGUINodeObjectUserDefined*>(Registry()->AddObjectNode(
      name, -1000, linkedObject, {}, objectClass, std::move(openProc), KyNodeIDUserDefined));
}

TGUINodeObjectUserDefined* FindUserDefinedNode(std::u16string_view name,
                                               const TKyObjectClass* objectClass) {
  return Registry() ? Registry()->FindByNameAndClass(name, objectClass) : nullptr;
}

TGUINodeObjectUserDefined* FindUserDefinedNodeOf(const TKyObject* linkedObject) {
  if (!Registry() || !linkedObject) return nullptr;
  return static_cast<TGUINodeObjectUserDefined*>(Registry()->FindByLinkedObject(linkedObject));
}

// The pointer must not be used after the node is found and freed.
void RemoveUserDefinedNode(const TGUINodeObject* node) {
  if (Registry()) Registry()->RemoveNode(node);
}

void ClearUserDefinedNodes() {
  // Puts an empty list in place of the old one, so an existing registry does not become null
  // again; pointers to the former list and its nodes are no longer valid.
  if (Registry()) Registry() = std::make_unique<TGUINodeObjectUserDefinedList>();
}

}  // namespace ky
