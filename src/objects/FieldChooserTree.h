// The tree of the fields an object type offers, as every field chooser shows it: fields
// grouped by the categories written into their captions ("Limits\Max MW" stands in the group
// "Limits"), plain fields first, then the category groups, then the groups of the key,
// secondary key and required fields; the marks of fields already used; the search; the
// colours of key and required fields; the hints with each field's description.
//
// A path component that holds a doubled backslash is one name (the path insertion of
// ExplorerNodes.h keeps both characters); a field's own caption shows such a pair as one
// backslash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ColorHelpers.h"
#include "objects/ExplorerNodes.h"
#include "objects/SGFieldList.h"

namespace ky {

class IKyObjectDataModel;
class TKyObjectClass;

class TSGFieldNodeObject : public TTreeNodeDataObject {
 public:
  using TTreeNodeDataObject::TTreeNodeDataObject;
  // 0 for a node with children; else by the field's value kind: real, complex and range 1,
  // integer 2, text 3, any other 0.
  int GetImageIndex() const override;

  bool IsGroup() const { return FieldType == 0; }
  bool IsKey() const { return PrimaryKeyIndex >= 0 || SecondaryKeyIndex >= 0; }
  bool IsRequired() const { return RequiredIndex >= 0; }

  // 0 for a group.
  std::uint16_t FieldType = 0;
  int Location = 0;
  // The field's index in the key and required lists; -1 when absent (the groups of those
  // lists carry 1 in their own column).
  int PrimaryKeyIndex = -1;
  int SecondaryKeyIndex = -1;
  int RequiredIndex = -1;
  // Groups: a key field, else a required field, lies below.
  bool HasKeyBelow = false;
  bool HasRequiredBelow = false;
};

class TSGFieldNodeObjectList : public TTreeNodeDataObjectList {
 public:
  std::unique_ptr<TTreeNodeDataObject> NewItem(std::u16string text, int sortOrder) const override;
  std::unique_ptr<TTreeNodeDataObjectList> NewSubList() const override;
};

// Inserts a node by its backslash path and stores the field in the leaf (whose caption shows
// a doubled backslash as one).
TSGFieldNodeObject* AddFieldNode(TSGFieldNodeObjectList& list, std::u16string_view path,
                                 int order, std::uint16_t fieldType, int location);
// The tree of the class's fields whose value kind is in Kinds, sorted: plain fields (order
// -1), category groups (-1000), key groups (-10000). The tree-view loading is FillNodeTree's.
void BuildFieldTree(TSGFieldNodeObjectList& list, const TKyObjectClass& cls, TKyFieldKindSet kinds,
                    const IKyObjectDataModel* model);
// With a field list: the nodes of listed fields are no longer offered (grey), all others
// are. Without one: the nodes of the field get Offered. Every level.
void MarkFieldNodes(TTreeNodeDataObjectList& list, const TSGFieldList* fields,
                    std::uint16_t fieldType, int location, bool offered);
// Every field below a group that is still offered, once each, walking the children from
// last to first when asked.
void CollectGroupFields(const TSGFieldNodeObject& node, TSGFieldList& fields, bool backwards);
// A group of the key or required fields.
bool IsKeyGroup(const TTreeNodeDataObject* node);

// The text a node shows: its caption, or with variable names caption + " |" + the field's
// variable name.
std::u16string FieldNodeDisplayText(const TSGFieldNodeObject& node, bool showVariableNames);
// The search of the field chooser over the flat node list: the next node after Selected
// (after the first when Selected is negative), wrapping round, whose display text matches
// the trimmed, upper-cased text (with "*" appended unless it starts or ends with one). -1
// for none or a blank text.
int FindFieldNode(const std::vector<TTreeNodeDataObject*>& nodes, int selected,
                  std::u16string_view text, bool showVariableNames);

// ---- Colours ----

// The grids' colours of key and required fields (0x00BBGGRR).
struct TKyKeyFieldColors {
  TKyColor Key;               // yellow lightened by 0.6
  TKyColor Required;          // green lightened by 0.75
  TKyColor SelectedKey;       // olive
  TKyColor SelectedRequired;  // green
};
const TKyKeyFieldColors& KeyFieldColors();
// The colour lightened toward white by the fraction.
TKyColor LightenColor(TKyColor color, double fraction);
// A colour blended into a background: per channel background + (colour - background) *
// 75 / 256, the division toward zero.
TKyColor BlendIntoBackground(TKyColor color, TKyColor background);
// The background of a node with key highlighting on: key and required fields in their
// colours, groups holding them in a blend, other nodes the highlight or window colour.
TKyColor FieldNodeBackground(const TSGFieldNodeObject& node, bool selected, TKyColor highlight,
                             TKyColor window);

// The hint of a field node: the class's description of the field, trimmed and wrapped
// (balanced lines, at least 40 wide); empty for a group or a field without a description.
std::u16string FieldNodeHintText(const TKyObjectClass& cls, const TSGFieldNodeObject& node);

// The two display choices every field tree of the process shares (both off at start).
struct TKyFieldTreeDisplayChoices {
  bool HighlightKeyFields = false;
  bool ShowVariableNames = false;
};
TKyFieldTreeDisplayChoices& FieldTreeDisplayChoices();

}  // namespace ky
