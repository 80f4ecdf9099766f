#include "objects/FieldChooserTree.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/UnicodeCase.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "ui/ChooserModel.h"

namespace ky {

namespace {

constexpr int kPlainFieldOrder = -1;
constexpr int kCategoryOrder = -1000;
constexpr int kKeyGroupOrder = -10000;

std::u16string Doubled(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    out += c;
    if (c == u'\\') out += c;
  }
  return out;
}

std::u16string Undoubled(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') ++i;
  }
  return out;
}

int IndexOf(const std::vector<TKyFieldAddress>& fields, std::uint16_t fieldType, int location) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].FieldType == fieldType && fields[i].Location == location)
      return static_cast<int>(i);
  return -1;
}

std::vector<TKyFieldAddress> Addresses(const TSGFieldList& list) {
  std::vector<TKyFieldAddress> out;
  for (const TSGFieldTypeBusLoc& f : list) out.push_back(f.Address());
  return out;
}

struct TKeyLists {
  std::vector<TKyFieldAddress> Primary;
  std::vector<TKyFieldAddress> Secondary;
  std::vector<TKyFieldAddress> Required;

  void SetIndexes(TSGFieldNodeObject& node) const {
    node.PrimaryKeyIndex = IndexOf(Primary, node.FieldType, node.Location);
    node.SecondaryKeyIndex = IndexOf(Secondary, node.FieldType, node.Location);
    node.RequiredIndex = IndexOf(Required, node.FieldType, node.Location);
  }
};

// A group learns whether a key or a required field lies below it.
void MarkGroup(TSGFieldNodeObject& node) {
  const TTreeNodeDataObjectList* children = node.Children();
  if (!children) return;
  bool key = false;
  bool required = false;
  for (int i = 0; i < children->Count(); ++i) {
    auto* child = static_cast<TSGFieldNodeObject*>(children->GetItem(i));
    if (child->IsKey()) key = true;
    if (child->IsRequired()) required = true;
    if (!child->IsKey() && !child->IsRequired()) {
      MarkGroup(*child);
      key = key || child->HasKeyBelow;
      required = required || child->HasRequiredBelow;
    }
  }
  node.HasKeyBelow = false;
  node.HasRequiredBelow = false;
  if (node.IsKey() || node.IsRequired()) return;
  if (key)
    node.HasKeyBelow = true;
  else if (required)
    node.HasRequiredBelow = true;
}

TKyColor BlueGreenRed(int r, int g, int b) {
  return static_cast<TKyColor>(r) | static_cast<TKyColor>(g) << 8 | static_cast<TKyColor>(b) << 16;
}

}  // namespace

int TSGFieldNodeObject::GetImageIndex() const {
  if (Children() && Children()->Count() > 0) return 0;
  if (FieldType == 0) return 0;
  switch (KyFieldCapRec(FieldType).Kind) {
    case KyFieldKindReal:
    case KyFieldKindComplexText:
    case KyFieldKindNumericRange:
      return 1;
    case KyFieldKindInteger:
      return 2;
    case KyFieldKindText:
      return 3;
    default:
      return 0;
  }
}

std::unique_ptr<TTreeNodeDataObject> TSGFieldNodeObjectList::NewItem(std::u16string text,
                                                                     int sortOrder) const {
  return std::make_unique<TSGFieldNodeObject>(std::move(text), sortOrder);
}

std::unique_ptr<TTreeNodeDataObjectList> TSGFieldNodeObjectList::NewSubList() const {
  return std::make_unique<TSGFieldNodeObjectList>();
}

TSGFieldNodeObject* AddFieldNode(TSGFieldNodeObjectList& list, std::u16string_view path,
                                 int order, std::uint16_t fieldType, int location) {
  auto* node = static_cast<TSGFieldNodeObject*>(list.AddPath(path, order, u'\\'));
  node->FieldType = fieldType;
  node->Location = location;
  node->SetText(Undoubled(node->Text()));
  return node;
}

void BuildFieldTree(TSGFieldNodeObjectList& list, const TKyObjectClass& cls, TKyFieldKindSet kinds,
                    const IKyObjectDataModel* model) {
  list.SetDefaultSortOrder(kCategoryOrder);
  TKeyLists keys;
  keys.Required = Addresses(cls.NewRequiredFieldList());
  keys.Primary = cls.GetPrimaryKeyFields();
  keys.Secondary = cls.GetSecondaryKeyFields();
  if (const std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList()) {
    const bool withSecondary = !keys.Secondary.empty();
    for (const TSGFieldTypeBusLoc& f : *extra) {
      keys.Primary.push_back(f.Address());
      if (withSecondary) keys.Secondary.push_back(f.Address());
    }
  }

  TKyFieldCaptionList captions;
  KyFillFieldCaptionList(cls, captions, kinds, true, model);
  for (const TKyFieldCaptionItem& item : captions) {
    if (!item.Field) continue;
    const int order =
        item.Caption.find(u'\\') != std::u16string::npos ? kCategoryOrder : kPlainFieldOrder;
    TSGFieldNodeObject* node =
        AddFieldNode(list, item.Caption, order, item.Field->FieldType, item.Field->Location);
    keys.SetIndexes(*node);
  }

  struct TGroup {
    const char* Key;
    const std::vector<TKyFieldAddress>* Fields;
    int TSGFieldNodeObject::*Column;
  };
  const TGroup groups[] = {
      {"KYS_BMC_KeyFields", &keys.Primary, &TSGFieldNodeObject::PrimaryKeyIndex},
      {"KYS_BMC_SecondaryKeyFields", &keys.Secondary, &TSGFieldNodeObject::SecondaryKeyIndex},
      {"KYS_BMC_RequiredFields", &keys.Required, &TSGFieldNodeObject::RequiredIndex}};
  for (const TGroup& g : groups) {
    if (g.Fields->empty()) continue;
    const std::u16string caption = GetBmcText("SGFieldChooserWithTreeView", g.Key);
    auto* group = static_cast<TSGFieldNodeObject*>(list.AddPath(Doubled(caption), kKeyGroupOrder, u'\\'));
    group->SetText(caption);
    if (!group->Children()) group->SetChildren(list.NewSubList());
    auto& children = static_cast<TSGFieldNodeObjectList&>(*group->Children());
    for (const TKyFieldAddress& f : *g.Fields) {
      int highest = 0;
      const std::u16string fieldCaption = cls.SGGetFieldAvail(f.FieldType, f.Location, highest, model);
      TSGFieldNodeObject* node =
          AddFieldNode(children, Doubled(fieldCaption), kCategoryOrder, f.FieldType, f.Location);
      // The caption as the field shows it anywhere (a doubled backslash as one).
      node->SetText(Undoubled(fieldCaption));
      keys.SetIndexes(*node);
    }
    group->*g.Column = 1;
  }

  for (int i = 0; i < list.Count(); ++i) MarkGroup(*static_cast<TSGFieldNodeObject*>(list.GetItem(i)));
  list.SortTree();
}

void MarkFieldNodes(TTreeNodeDataObjectList& list, const TSGFieldList* fields,
                    std::uint16_t fieldType, int location, bool offered) {
  for (int i = 0; i < list.Count(); ++i) {
    auto* node = static_cast<TSGFieldNodeObject*>(list.GetItem(i));
    if (fields) {
      const bool used = !node->IsGroup() && fields->IndexOfField(node->FieldType, node->Location) >= 0;
      node->SetHasObjects(!used);
    } else if (!node->IsGroup() && node->FieldType == fieldType && node->Location == location) {
      node->SetHasObjects(offered);
    }
    if (node->Children()) MarkFieldNodes(*node->Children(), fields, fieldType, location, offered);
  }
}

void CollectGroupFields(const TSGFieldNodeObject& node, TSGFieldList& fields, bool backwards) {
  const TTreeNodeDataObjectList* children = node.Children();
  if (!children) return;
  const int count = children->Count();
  for (int k = 0; k < count; ++k) {
    const auto* child = static_cast<const TSGFieldNodeObject*>(
        children->GetItem(backwards ? count - 1 - k : k));
    if (child->Children() && child->Children()->Count() > 0) {
      CollectGroupFields(*child, fields, backwards);
    } else if (!child->IsGroup() && child->HasObjects() &&
               fields.IndexOfField(child->FieldType, child->Location) < 0) {
      fields.AddField(child->FieldType, child->Location);
    }
  }
}

bool IsKeyGroup(const TTreeNodeDataObject* node) {
  const auto* field = dynamic_cast<const TSGFieldNodeObject*>(node);
  return field && field->IsGroup() && (field->IsKey() || field->IsRequired());
}

std::u16string FieldNodeDisplayText(const TSGFieldNodeObject& node, bool showVariableNames) {
  if (!showVariableNames || node.IsGroup()) return node.Text();
  return node.Text() + u" |" + UTF8ToWide(KyObjectFieldVariableName(node.FieldType, node.Location));
}

int FindFieldNode(const std::vector<TTreeNodeDataObject*>& nodes, int selected,
                  std::u16string_view text, bool showVariableNames) {
  return KyFindNextTreeMatch(static_cast<int>(nodes.size()), selected, text, [&](int i) {
    return FieldNodeDisplayText(*static_cast<const TSGFieldNodeObject*>(nodes[static_cast<std::size_t>(i)]),
                                showVariableNames);
  });
}

const TKyKeyFieldColors& KeyFieldColors() {
  static const TKyKeyFieldColors colors{LightenColor(BlueGreenRed(255, 255, 0), 0.6),
                                        LightenColor(BlueGreenRed(0, 255, 0), 0.75),
                                        BlueGreenRed(128, 128, 0), BlueGreenRed(0, 128, 0)};
  return colors;
}

TKyColor LightenColor(TKyColor color, double fraction) {
  // Hue, saturation and lightness of the colour (each 0 to 1).
  const double r = (color & 0xFF) / 255.0;
  const double g = ((color >> 8) & 0xFF) / 255.0;
  const double b = ((color >> 16) & 0xFF) / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  double lightness = (high + low) / 2.0;
  const double chroma = high - low;
  double hue = 0.0;
  double saturation = 0.0;
  if (chroma > 0.0) {
    saturation = chroma / (1.0 - std::fabs(2.0 * lightness - 1.0));
    if (high == r) hue = std::fmod((g - b) / chroma, 6.0);
    else if (high == g) hue = (b - r) / chroma + 2.0;
    else hue = (r - g) / chroma + 4.0;
    if (hue < 0.0) hue += 6.0;
  }
  // The lightness moves toward white (a fraction above 0) or black (below 0).
  if (fraction > 1.0) lightness = 1.0;
  else if (fraction > 0.0) lightness += fraction * (1.0 - lightness);
  else if (fraction > -1.0) lightness += fraction * lightness;
  else lightness = 0.0;
  const double c = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
  const double x = c * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
  const double m = lightness - c / 2.0;
  double rr = 0, gg = 0, bb = 0;
  switch (static_cast<int>(hue) % 6) {
    case 0: rr = c; gg = x; break;
    case 1: rr = x; gg = c; break;
    case 2: gg = c; bb = x; break;
    case 3: gg = x; bb = c; break;
    case 4: rr = x; bb = c; break;
    default: rr = c; bb = x; break;
  }
  const auto channel = [m](double v) { return ClampByte(static_cast<int>(std::lround((v + m) * 255.0))); };
  return BlueGreenRed(channel(rr), channel(gg), channel(bb));
}

TKyColor BlendIntoBackground(TKyColor color, TKyColor background) {
  auto channel = [](int c, int b) { return b + (c - b) * 75 / 256; };
  return BlueGreenRed(channel(color & 0xFF, background & 0xFF),
                      channel((color >> 8) & 0xFF, (background >> 8) & 0xFF),
                      channel((color >> 16) & 0xFF, (background >> 16) & 0xFF));
}

TKyColor FieldNodeBackground(const TSGFieldNodeObject& node, bool selected, TKyColor highlight,
                             TKyColor window) {
  const TKyKeyFieldColors& c = KeyFieldColors();
  const TKyColor base = selected ? highlight : window;
  if (node.IsKey()) return selected ? c.SelectedKey : c.Key;
  if (node.IsRequired()) return selected ? c.SelectedRequired : c.Required;
  if (node.HasKeyBelow) return BlendIntoBackground(selected ? c.SelectedKey : c.Key, base);
  if (node.HasRequiredBelow)
    return BlendIntoBackground(selected ? c.SelectedRequired : c.Required, base);
  return base;
}

std::u16string FieldNodeHintText(const TKyObjectClass& cls, const TSGFieldNodeObject& node) {
  if (node.IsGroup()) return {};
  const std::u16string description = cls.sgGetFieldDescription(node.FieldType, node.Location);
  const std::u16string_view trimmed = TrimBlankView(std::u16string_view(description));
  if (trimmed.empty()) return {};
  return WideStringClass::WrapTextBalanced(trimmed, 40, 8);
}

TKyFieldTreeDisplayChoices& FieldTreeDisplayChoices() {
  static TKyFieldTreeDisplayChoices choices;
  return choices;
}

}  // namespace ky
