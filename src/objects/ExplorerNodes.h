// The data behind the trees of the model explorers and of the object-type chooser: a tree
// node that can be inserted by a path such as "Network\Branches By Type\Breaker" (making the
// folders on the way), sorted and removed; the explorer node, which binds a tree entry to a
// node ID, an object type, an open routine and a linked object; and the registry of the
// user-defined case information displays, one node per display under a folder per object
// type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class TKyGenericDataModel;
class TTreeNodeDataObject;
class TTreeNodeDataObjectList;
class TGUINodeObject;
struct TKyNodeCountCache;

// ---- Generic tree nodes ----

// What a tree of nodes is loaded into (a tree-view control, or a plain list in tests).
class IKyTreeTarget {
 public:
  virtual ~IKyTreeTarget() = default;
  // Removes every entry.
  virtual void Clear() = 0;
  // Adds an entry under Parent (null: the top level) with the node as its data and the
  // image as its image and selected image; answers the entry's handle.
  virtual void* AddNode(void* parent, const std::u16string& text, TTreeNodeDataObject* node,
                        int imageIndex) = 0;
  // Expands one entry (not its children).
  virtual void Expand(void* handle) = 0;
};

class TTreeNodeDataObject {
 public:
  TTreeNodeDataObject(std::u16string text, int sortOrder);
  virtual ~TTreeNodeDataObject();
  TTreeNodeDataObject(const TTreeNodeDataObject&) = delete;
  TTreeNodeDataObject& operator=(const TTreeNodeDataObject&) = delete;

  virtual std::u16string GetText() const { return text_; }
  virtual void SetText(std::u16string text) { text_ = std::move(text); }
  // -1 here.
  virtual int GetImageIndex() const { return -1; }

  const std::u16string& Text() const { return text_; }
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }
  bool HasObjects() const { return hasObjects_; }
  void SetHasObjects(bool value) { hasObjects_ = value; }
  const std::u16string& CountText() const { return countText_; }
  void SetCountText(std::u16string text) { countText_ = std::move(text); }
  const std::u16string& TabCaption() const { return tabCaption_; }
  void SetTabCaption(std::u16string text) { tabCaption_ = std::move(text); }

  // Null until the node gets children.
  TTreeNodeDataObjectList* Children() const { return children_.get(); }
  void SetChildren(std::unique_ptr<TTreeNodeDataObjectList> children);

 private:
  std::u16string text_;
  bool hasObjects_ = true;
  std::u16string countText_;
  std::u16string tabCaption_;
  int sortOrder_;
  std::unique_ptr<TTreeNodeDataObjectList> children_;
};

// An owning list of nodes.
class TTreeNodeDataObjectList {
 public:
  virtual ~TTreeNodeDataObjectList();
  TTreeNodeDataObjectList() = default;
  TTreeNodeDataObjectList(const TTreeNodeDataObjectList&) = delete;
  TTreeNodeDataObjectList& operator=(const TTreeNodeDataObjectList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TTreeNodeDataObject* GetItem(int index) const;
  // The sort order of folders that path insertion makes.
  int DefaultSortOrder() const { return defaultSortOrder_; }
  void SetDefaultSortOrder(int order) { defaultSortOrder_ = order; }

  // The first direct child whose own name, trimmed and upper-cased, equals Text's.
  TTreeNodeDataObject* FindByText(std::u16string_view text) const;
  // The node at the end of the path (leading separators dropped; a doubled separator is part
  // of a name), made with its folders or updated (its text and sort order); folders that
  // are made get the default sort order.
  TTreeNodeDataObject* AddPath(std::u16string_view path, int sortOrder, char16_t separator);
  // Frees the node wherever it stands below this list; a folder emptied by it goes too (only
  // the node's own folder). False when the node is not found.
  bool RemoveItem(const TTreeNodeDataObject* node);
  // Every level: a higher sort order first, then the trimmed, upper-cased texts.
  void SortTree();
  // Every node below this list in tree order (each node before its children).
  void Flatten(std::vector<TTreeNodeDataObject*>& nodes) const;
  // Nothing here; the user-defined list marks what the model knows.
  virtual void UpdateAvailability(const TKyGenericDataModel* /*model*/, bool /*parentFlattened*/) {}
  // An entry for every node in list order under Parent, with its children below it.
  virtual void AddToTree(IKyTreeTarget& target, void* parent) const;

  // The node a path insertion makes and the list that holds its children.
  virtual std::unique_ptr<TTreeNodeDataObject> NewItem(std::u16string text, int sortOrder) const;
  virtual std::unique_ptr<TTreeNodeDataObjectList> NewSubList() const;

 protected:
  std::vector<std::unique_ptr<TTreeNodeDataObject>>& Items() { return items_; }
  const std::vector<std::unique_ptr<TTreeNodeDataObject>>& Items() const { return items_; }

 private:
  bool RemoveBelow(const TTreeNodeDataObject* node);

  std::vector<std::unique_ptr<TTreeNodeDataObject>> items_;
  int defaultSortOrder_ = 0;
};

// ---- Explorer nodes ----

// Creates the display of a node: Owner the explorer form that will host it, Window the
// oneline window of a display explorer (null otherwise). Answers the form (owned by the
// caller) or null. The forms layer gives the pointers their types.
using TKyExplorerOpenProc = std::function<void*(void* owner, TKyGenericDataModel* model,
                                                void* window, TGUINodeObject* node)>;
// Counts the objects a node stands for.
using TKyExplorerCountFunc = std::function<int(TKyGenericDataModel* model)>;

// Node IDs of the user-defined part of the explorers.
inline constexpr std::uint8_t KyNodeIDUserDefinedFolder = 247;
inline constexpr std::uint8_t KyNodeIDUserDefined = 248;
inline constexpr std::uint8_t KyNodeIDRecent = 249;

class TGUINodeObject : public TTreeNodeDataObject {
 public:
  using TTreeNodeDataObject::TTreeNodeDataObject;

  // With an open routine 2 with children, else 0; without one 1 with children, else 3.
  int GetImageIndex() const override;

  TKyExplorerOpenProc OpenProc;
  std::uint8_t NodeID = 0;
  const TKyObjectClass* ObjectClass = nullptr;
  TKyObject* LinkedObject = nullptr;
  TKyExplorerCountFunc CountFunc;
};

class TGUINodeObjectList : public TTreeNodeDataObjectList {
 public:
  // AddPath with "\", then the node's fields.
  TGUINodeObject* AddNode(std::u16string_view path, int sortOrder, std::uint8_t nodeID,
                          TKyExplorerOpenProc openProc, const TKyObjectClass* objectClass,
                          std::u16string tabCaption, TKyExplorerCountFunc countFunc);
  // AddNode under the object type's pretty name, with the linked object.
  TGUINodeObject* AddObjectNode(std::u16string_view name, int sortOrder, TKyObject* linkedObject,
                                std::u16string tabCaption, const TKyObjectClass* objectClass,
                                TKyExplorerOpenProc openProc, std::uint8_t nodeID);
  // The counts behind the nodes: each node's HasObjects and " (n)" suffix (see the .cpp).
  // The cache, when given, holds classes already counted (each with its text when the text
  // lists are given) so that every class is counted once per walk. True when any node of
  // this level has objects.
  bool UpdateCounts(TKyGenericDataModel* model, bool onlySelected, TKyNodeCountCache* cache);
  // Frees the node (nothing for null).
  void RemoveNode(const TGUINodeObject* node);
  // The node at any depth whose linked object is Object; null for null or none.
  TGUINodeObject* FindByLinkedObject(const TKyObject* object) const;

  std::unique_ptr<TTreeNodeDataObject> NewItem(std::u16string text, int sortOrder) const override;
  std::unique_ptr<TTreeNodeDataObjectList> NewSubList() const override;
};

// A user-defined display's node, or the folder of its object type.
class TGUINodeObjectUserDefined : public TGUINodeObject {
 public:
  using TGUINodeObject::TGUINodeObject;
  // A display node shown without its folder: the type's pretty name and the node's text,
  // each cut to 12 characters and "..", joined by ": ". Otherwise the text.
  std::u16string GetText() const override;
  // The text, or GetText when the node is shown flat.
  std::u16string GetDisplayText() const;

  bool Flattened = false;
  bool ShownFlat = false;
  bool Available = true;
};

class TGUINodeObjectUserDefinedList : public TGUINodeObjectList {
 public:
  // The node at any depth whose text equals Name (trimmed, without regard to case) and whose
  // object type is ObjectClass.
  TGUINodeObjectUserDefined* FindByNameAndClass(std::u16string_view name,
                                                const TKyObjectClass* objectClass) const;
  // Availability in the model: a folder always; a display when the model knows its type.
  // A folder of at most three displays is flattened, its displays shown flat.
  void UpdateAvailability(const TKyGenericDataModel* model, bool parentFlattened) override;
  // A flattened folder adds no entry of its own (its displays go under Parent); displays of
  // types the model does not know are left out with their children.
  void AddToTree(IKyTreeTarget& target, void* parent) const override;

  std::unique_ptr<TTreeNodeDataObject> NewItem(std::u16string text, int sortOrder) const override;
  std::unique_ptr<TTreeNodeDataObjectList> NewSubList() const override;
};

// Classes already counted in one walk of UpdateCounts, with their count texts.
struct TKyNodeCountCache {
  std::vector<const TKyObjectClass*> KnownFull;
  std::vector<const TKyObjectClass*> KnownEmpty;
  // Null: no texts are kept (a cached class then shows no count).
  std::vector<std::u16string>* KnownFullTexts = nullptr;
  std::vector<std::u16string>* KnownEmptyTexts = nullptr;
};

// Clears the target, sorts the list and adds its nodes, then expands every top-level entry
// whose sort order is above 0. Nothing but the clearing for a null list.
void FillNodeTree(TTreeNodeDataObjectList* list, IKyTreeTarget& target);
// The children of a node, one per line (with their count texts when asked), joined by CR LF;
// empty for a node without children.
std::u16string NodeChildrenHintText(const TTreeNodeDataObject& node, bool withCounts);

// ---- The user-defined registry ----

// Made with the first registration.
TGUINodeObjectUserDefined* RegisterUserDefinedNode(std::u16string_view name,
                                                   TKyExplorerOpenProc openProc,
                                                   const TKyObjectClass* objectClass,
                                                   TKyObject* linkedObject);
// Null when the registry does not exist or holds no such node.
TGUINodeObjectUserDefined* FindUserDefinedNode(std::u16string_view name,
                                               const TKyObjectClass* objectClass);
TGUINodeObjectUserDefined* FindUserDefinedNodeOf(const TKyObject* linkedObject);
void RemoveUserDefinedNode(const TGUINodeObject* node);
void ClearUserDefinedNodes();
// The registry; null before the first registration.
TGUINodeObjectUserDefinedList* UserDefinedNodes();

}  // namespace ky
