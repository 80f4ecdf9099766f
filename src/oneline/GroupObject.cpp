#include "oneline/GroupObject.h"

#include <algorithm>
#include <array>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"

namespace ky {

namespace {

// Fields a group does not offer (their captions are empty for a group).
constexpr std::array<std::uint16_t, 36> kNotOffered{
    38,   231,  233,  234,  235,  469,  489,  1158, 1274, 1275, 1482, 1483,
    1484, 1485, 1613, 1657, 1658, 1659, 1660, 1662, 1697, 1705, 1706, 1707,
    1711, 1712, 1713, 1748, 1751, 1752, 1753, 1754, 1755, 1757, 1758, 1784};

// A group takes the formats of whatever its members are: every kind is offered.
constexpr std::uint32_t kAnyMemberKinds = 0x0FFFFFFFu;

bool IsNotOffered(std::uint16_t fieldType) {
  return std::find(kNotOffered.begin(), kNotOffered.end(), fieldType) != kNotOffered.end();
}

class TGroupObjectClass : public TScreenObjectClass {
 public:
  using TScreenObjectClass::TScreenObjectClass;
  std::string objectName() const override { return "Group"; }
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption("Group");
    return caption.empty() ? u"Group" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption("Group");
    return caption.empty() ? u"Other" : caption;
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    if (IsNotOffered(fieldType)) return {};
    std::u16string caption = TScreenObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    if (fieldType == KyFieldTypeSOListObjectsInGroup && !caption.empty())
      return GetDisplayFieldCaption("Group", "SOListObjectsInGroup");
    return caption;
  }
};

// The deepest class every object derives from.
const TKyObjectClass& CommonClass(const std::vector<TScreenObject*>& objects,
                                  const TKyObjectClass& fallback) {
  if (objects.empty()) return fallback;
  const TKyObjectClass* cls = &objects.front()->GetFormatClass();
  while (cls->Parent()) {
    const bool all = std::all_of(objects.begin(), objects.end(),
                                 [cls](const TScreenObject* o) { return o->InheritsFromClass(*cls); });
    if (all) break;
    cls = cls->Parent();
  }
  return *cls;
}

// The first poke member that holds the point (what a click in run mode goes to).
TPokeObject* PokeMemberAt(const std::vector<TScreenObject*>& members, double x, double y) {
  for (TScreenObject* member : members) {
    auto* poke = dynamic_cast<TPokeObject*>(member);
    if (poke && poke->ContainsPoint(x, y)) return poke;
  }
  return nullptr;
}

TKyGroupDialogOpener& GroupDialogOpener() {
  static TKyGroupDialogOpener opener;
  return opener;
}

}  // namespace

const TKyObjectClass& TMultiplePokeObject::StaticClass() {
  static const TGroupObjectClass cls([] {
    using T = TMultiplePokeObject;
    TKyObjectClassSpec spec;
    spec.ClassName = "TMultiplePokeObject";
    spec.Parent = &TPokeObject::StaticClass();
    TKyFieldDef list;
    list.FieldType = KyFieldTypeSOListObjectsInGroup;
    list.ValueType = TKyFieldValueType::Boolean;
    list.GetBoolean = [](const TKyObject& o, int) { return static_cast<const T&>(o).ListObjectsInGroup; };
    list.SetBoolean = [](TKyObject& o, int, bool v) { static_cast<T&>(o).ListObjectsInGroup = v; };
    spec.Fields.push_back(std::move(list));
    TKyFieldDef type;
    type.FieldType = KyFieldTypeSOType;
    type.ValueType = TKyFieldValueType::Text;
    type.AuthorityLevel = KyAuthorityNever;
    type.GetText = [](const TKyObject& o, int) {
      const auto& group = static_cast<const T&>(o);
      return "Group of " + CommonClass(group.Members(), group.Class()).objectName();
    };
    spec.Fields.push_back(std::move(type));
    return spec;
  }(), TScreenObjectClassSpec{kAnyMemberKinds, nullptr, {}});
  return cls;
}

const TKyObjectClass& TMultiplePokeObject::Class() const { return StaticClass(); }

TMultiplePokeObject::TMultiplePokeObject(TNWin* window, int mode, double x, double y)
    : TPokeObject(window, mode, 0, x, y) {}

TMultiplePokeObject::TMultiplePokeObject(const TMultiplePokeObject& source)
    : TPokeObject(source), ListObjectsInGroup(source.ListObjectsInGroup) {
  for (const TScreenObject* member : source.members_) {
    std::unique_ptr<TScreenObject> copy = member->CreateCopy();
    if (AddMember(copy.get(), false)) copy.release();
  }
}

void SetKyGroupDialogOpener(TKyGroupDialogOpener opener) { GroupDialogOpener() = std::move(opener); }

bool TMultiplePokeObject::SetDisplayOptions(std::uint32_t /*shift*/) {
  if (!GroupDialogOpener()) return false;
  bool ungroup = false;
  const bool ok = GroupDialogOpener()(*this, ungroup);
  // Ungrouping may free this object: only the window is used after it.
  TNWin* window = Window;
  if (ungroup && window) window->Selection().UngroupSelection();
  if (ok && window) window->RequestRepaint();
  return ok;
}

void TMultiplePokeObject::RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!Window || !Window->IsEditMode() || !ShapeFileTable) {
    const bool runMode = Mode == KyOnelineRunMode;
    TPokeObject::RightButtonDown(button, shift, px, py);
    // Outside Run mode the press opened the dialog, which may have ungrouped and so freed
    // this object.
    if (!runMode || !Window) return;
    // The member under the point has its own Run-mode handling too.
    const double x = Window->PixelToX(px);
    const double y = Window->PixelToY(py);
    if (TPokeObject* poke = PokeMemberAt(members_, x, y)) poke->RunModeRightClick(shift);
    return;
  }
  TOnelineMenuItem separator;
  separator.Separator = true;
  Window->PopupObjectMenu({OnelineMenuItem("KYS_PMI_OpenDialog", TNWin::CmdOpenCurrentObjectDialog), separator,
                           OnelineMenuItem("KYS_PMI_ShowShapefileFields", TNWin::CmdShowShapefileFields)},
                          px, py);
}

TMultiplePokeObject::~TMultiplePokeObject() {
  std::vector<TScreenObject*> members;
  members.swap(members_);
  for (TScreenObject* member : members) {
    member->GroupOwner = nullptr;
    member->Detached = true;
    delete member;
  }
}

std::unique_ptr<TScreenObject> TMultiplePokeObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TMultiplePokeObject(*this));
}

// ---- Record ----

bool TMultiplePokeObject::ReadRecord(TOnelineReader& reader) {
  if (!TPokeObject::ReadRecord(reader)) return false;
  ListObjectsInGroup = (reader.Int16() & 1) != 0;
  const std::int32_t n = reader.Int32();
  if (!reader.CheckCount(n, 2, "group members")) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int16_t code = reader.Int16();
    if (reader.Failed() || !Window) return false;
    bool cont = true;
    std::unique_ptr<TScreenObject> member = Window->CreateObjectFromStream(reader, code, cont);
    if (reader.Failed()) return false;
    if (member && AddMember(member.get(), false)) member.release();
  }
  return !reader.Failed();
}

void TMultiplePokeObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TPokeObject::WriteToStream(writer, formatIndex);
  writer.Int16(ListObjectsInGroup ? 1 : 0);
  // Members whose class has no code are not stored; the count tells only those that are.
  std::vector<std::pair<std::int16_t, TScreenObject*>> stored;
  for (TScreenObject* member : members_) {
    const std::int16_t code = Window ? Window->FileCodeOfClass(member->Class(), formatIndex) : 0;
    if (code != 0) stored.emplace_back(code, member);
  }
  writer.Int32(static_cast<std::int32_t>(stored.size()));
  for (const auto& [code, member] : stored) {
    writer.Int16(code);
    member->WriteToStream(writer, formatIndex);
  }
}

// ---- Members ----

TScreenObject* TMultiplePokeObject::Member(int i) const {
  if (i < 1 || i > MemberCount()) return nullptr;
  return members_[static_cast<std::size_t>(i - 1)];
}

TPokeObject* TMultiplePokeObject::PokeMember(int i) const {
  return dynamic_cast<TPokeObject*>(Member(i));
}

bool TMultiplePokeObject::AddMember(TScreenObject* object, bool updateRegion) {
  if (!object || !object->SetGroupOwner(this, true)) return false;
  members_.push_back(object);
  if (members_.size() == 1) {
    StayOnScreen = object->StayOnScreen;
    FixedZoom = object->FixedZoom;
    FixedZoomValue = object->FixedZoomValue;
    Immobilized = object->GetImmobilized();
  } else {
    object->SetStayOnScreen(StayOnScreen);
    object->FixedZoom = FixedZoom;
    object->SetFixedZoomValue(FixedZoomValue);
    object->SetImmobilized(Immobilized);
  }
  if (updateRegion) SetPokeRegion();
  return true;
}

void TMultiplePokeObject::ClearMembers() {
  for (TScreenObject* member : members_) member->GroupOwner = nullptr;
  members_.clear();
}

bool TMultiplePokeObject::RemoveMember(TScreenObject* object, bool updateRegion) {
  const auto it = std::find(members_.begin(), members_.end(), object);
  if (it == members_.end()) return false;
  members_.erase(it);
  object->GroupOwner = nullptr;
  if (updateRegion) SetPokeRegion();
  return true;
}

bool TMultiplePokeObject::SetGroupOwner(TMultiplePokeObject* owner, bool check) {
  if (check)
    for (const TMultiplePokeObject* g = owner; g; g = g->GroupOwner)
      if (g == this) return false;
  GroupOwner = owner;
  return true;
}

void TMultiplePokeObject::Dissolve(TScreenLListRec* selectionLink) {
  if (!Window) return;
  TScreenLList& objects = Window->Objects();
  TScreenLListRec* link = objects.FindRecord(this);
  // A group outside the window's list (a member of another group) is not dissolved here:
  // its members would have no place to go.
  if (!link) return;
  TScreenLListRec* previous = link;
  TScreenLListRec* selected = selectionLink;
  for (TScreenObject* member : members_) {
    member->FlagStack = FlagStack;
    member->SetFlagStackTop(true);
    member->GroupOwner = nullptr;
    previous = objects.InsertAfter(member, previous);
    if (selected) selected = Window->Selection().InsertAfter(member, selected);
  }
  Window->Selection().Remove(this, false);
  objects.Remove(this, false);
  Detached = true;
  Window->Modified = true;
  Window->AddSavedSelectionLevel();
  // The record keeps the group object (and frees it when it is dropped); nothing of this
  // object may be used after it.
  TNWin* window = Window;
  window->AddUndoRecord(this, KyUndoFormat, std::make_unique<TUndoFormatGroup>(window, 0, this));
}

void TMultiplePokeObject::RemoveEmptyNestedGroups() {
  for (std::size_t i = members_.size(); i-- > 0;) {
    auto* nested = dynamic_cast<TMultiplePokeObject*>(members_[i]);
    if (!nested) continue;
    nested->RemoveEmptyNestedGroups();
    if (nested->MemberCount() == 0) {
      RemoveMember(nested, false);
      nested->Detached = true;
      delete nested;
    }
  }
}

bool TMultiplePokeObject::HasImmobilizedMember() const {
  for (const TScreenObject* member : members_) {
    if (member->GetImmobilized()) return true;
    if (const auto* nested = dynamic_cast<const TMultiplePokeObject*>(member))
      if (nested->HasImmobilizedMember()) return true;
  }
  return false;
}

void TMultiplePokeObject::CollectMembersOfClass(
    const TKyObjectClass& cls, std::vector<std::pair<std::string, TScreenObject*>>& list) const {
  for (TScreenObject* member : members_) {
    if (&member->Class() == &cls) list.emplace_back(AsciiUpperText(member->AuxiliaryID), member);
    if (const auto* nested = dynamic_cast<const TMultiplePokeObject*>(member))
      nested->CollectMembersOfClass(cls, list);
  }
}

void TMultiplePokeObject::CollectMembersByIdentifier(
    const TKyObjectClass* cls, std::vector<std::pair<std::string, TScreenObject*>>& list) const {
  for (TScreenObject* member : members_) {
    if (!cls || &member->Class() == cls)
      list.emplace_back(AsciiUpperText(member->GetIdentifierText()), member);
    if (const auto* nested = dynamic_cast<const TMultiplePokeObject*>(member))
      nested->CollectMembersByIdentifier(cls, list);
  }
}

void TMultiplePokeObject::CollectMembers(const TKyObjectClass* cls, std::vector<TScreenObject*>& list,
                                         int which) const {
  for (TScreenObject* member : members_) {
    if (!cls || &member->Class() == cls) {
      const bool labelled = !member->GetLabel().empty();
      if ((which != 1 || labelled) && (which != 2 || !labelled)) list.push_back(member);
    }
    if (const auto* nested = dynamic_cast<const TMultiplePokeObject*>(member))
      nested->CollectMembers(cls, list, which);
  }
}

TScreenObject* TMultiplePokeObject::FindMemberByIdentifier(const std::string& text) const {
  const std::string wanted = AsciiUpperText(text);
  for (TScreenObject* member : members_) {
    if (const auto* nested = dynamic_cast<const TMultiplePokeObject*>(member)) {
      if (TScreenObject* found = nested->FindMemberByIdentifier(text)) return found;
      continue;
    }
    if (AsciiUpperText(member->GetIdentifierText()) == wanted) return member;
  }
  return nullptr;
}

// ---- Passed to the members ----

void TMultiplePokeObject::Draw(TKyCanvas& canvas, bool erase) {
  for (TScreenObject* member : members_) member->Draw(canvas, erase);
}

void TMultiplePokeObject::SetPokeRegion() {
  bool first = true;
  double left = 0, bottom = 0, right = 0, top = 0;
  for (int i = 1; i <= MemberCount(); ++i) {
    TPokeObject* poke = PokeMember(i);
    if (!poke) continue;
    poke->SetPokeRegion();
    if (first) {
      left = poke->XMIN;
      bottom = poke->YMIN;
      right = poke->XMAX;
      top = poke->YMAX;
      first = false;
    } else {
      left = std::min(left, poke->XMIN.Value());
      bottom = std::min(bottom, poke->YMIN.Value());
      right = std::max(right, poke->XMAX.Value());
      top = std::max(top, poke->YMAX.Value());
    }
  }
  XMIN = left;
  YMIN = bottom;
  XMAX = right;
  YMAX = top;
  X = left;
  Y = top;
}

void TMultiplePokeObject::MoveTo(bool redrawFollowers, bool force, double x, double y) {
  if (!force && HasImmobilizedMember()) {
    if (Window && Window->UserNotices)
      Window->ShowHintAt(
          u"At least one object in the group is Immobilized. To move or resize this object, you "
          u"must change \"Immobilized\" properties to NO for all objects in the group.",
          Window->XToPixel(X + DragOffsetX), Window->YToPixel(Y + DragOffsetY));
    return;
  }
  const double dx = x - X;
  const double dy = y - Y;
  TPokeObject::MoveTo(redrawFollowers, force, x, y);
  if (dx != 0 || dy != 0)
    for (TScreenObject* member : members_)
      member->MoveTo(redrawFollowers, force, member->X + dx, member->Y + dy);
  SetPokeRegion();
}

void TMultiplePokeObject::MoveBy(double dx, double dy) {
  TPokeObject::MoveBy(dx, dy);
  for (TScreenObject* member : members_) member->MoveBy(dx, dy);
  SetPokeRegion();
}

void TMultiplePokeObject::ForEachStretchedY(const std::function<void(double&)>& visit) {
  TPokeObject::ForEachStretchedY(visit);
  for (TScreenObject* member : members_) member->ForEachStretchedY(visit);
}

void TMultiplePokeObject::StretchedYChanged() {
  for (TScreenObject* member : members_) member->StretchedYChanged();
}

void TMultiplePokeObject::SetStayOnScreen(bool value) {
  TPokeObject::SetStayOnScreen(value);
  for (TScreenObject* member : members_) member->SetStayOnScreen(value);
}

void TMultiplePokeObject::SetFixedZoom(bool value) {
  TPokeObject::SetFixedZoom(value);
  for (TScreenObject* member : members_) member->SetFixedZoom(value);
}

void TMultiplePokeObject::SetFixedZoomValue(double value) {
  TPokeObject::SetFixedZoomValue(value);
  for (TScreenObject* member : members_) member->SetFixedZoomValue(value);
}

void TMultiplePokeObject::SetImmobilized(bool value) {
  TPokeObject::SetImmobilized(value);
  for (TScreenObject* member : members_) member->SetImmobilized(value);
}

void TMultiplePokeObject::SetMode(int mode) {
  TPokeObject::SetMode(mode);
  for (TScreenObject* member : members_) member->SetMode(mode);
}

void TMultiplePokeObject::ApplyDisplayFilters() {
  TPokeObject::ApplyDisplayFilters();
  for (TScreenObject* member : members_) member->ApplyDisplayFilters();
}

bool TMultiplePokeObject::LinkObject() {
  bool any = false;
  for (TScreenObject* member : members_) any = member->LinkObject() || any;
  return any;
}

bool TMultiplePokeObject::IsKindOf(const TKyObjectClass& cls) const {
  return std::any_of(members_.begin(), members_.end(),
                     [&cls](const TScreenObject* m) { return m->IsKindOf(cls); });
}

bool TMultiplePokeObject::ClickableInRunMode() const {
  return std::any_of(members_.begin(), members_.end(), [](const TScreenObject* m) {
    const auto* poke = dynamic_cast<const TPokeObject*>(m);
    return poke && poke->ClickableInRunMode();
  });
}

bool TMultiplePokeObject::ContainsPoint(double x, double y) const {
  if (!TPokeObject::ContainsPoint(x, y)) return false;
  return std::any_of(members_.begin(), members_.end(),
                     [x, y](const TScreenObject* m) { return m->ContainsPoint(x, y); });
}

void TMultiplePokeObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TPokeObject::MouseDown(button, shift, px, py);
  if (IsEditMode() || !Window) return;
  if (TPokeObject* poke = PokeMemberAt(members_, Window->PixelToX(px), Window->PixelToY(py)))
    poke->MouseDown(button, shift, px, py);
}

void TMultiplePokeObject::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TPokeObject::MouseUp(button, shift, px, py);
  if (IsEditMode() || !Window) return;
  if (TPokeObject* poke = PokeMemberAt(members_, Window->PixelToX(px), Window->PixelToY(py)))
    poke->MouseUp(button, shift, px, py);
}

// ---- Formats ----

std::uint32_t TMultiplePokeObject::SupportedFormatKinds() const {
  std::uint32_t mask = 0;
  for (const TScreenObject* member : members_) mask |= member->SupportedFormatKinds();
  return mask;
}

namespace {

// True when a member answers and every answering member gives the same value (the last
// one's).
template <class V, class Get>
bool CommonFormatValue(const std::vector<TScreenObject*>& members, V& value, Get get) {
  bool answered = false;
  bool same = true;
  V common = value;
  for (const TScreenObject* member : members) {
    V v = value;
    if (!get(member, v)) continue;
    if (answered && !(v == common)) same = false;
    common = v;
    answered = true;
  }
  if (!answered || !same) return false;
  value = common;
  return true;
}

bool IsGroupOwnKind(int kind) {
  return kind == KyFormatImmobilized || kind == KyFormatStayOnScreen || kind == KyFormatFixedZoom;
}

}  // namespace

bool TMultiplePokeObject::GetFormatInteger(int kind, std::int32_t& value) const {
  return CommonFormatValue(members_, value, [kind](const TScreenObject* m, std::int32_t& v) {
    return m->GetFormatInteger(kind, v);
  });
}

bool TMultiplePokeObject::GetFormatDouble(int kind, double& value) const {
  return CommonFormatValue(members_, value,
                           [kind](const TScreenObject* m, double& v) { return m->GetFormatDouble(kind, v); });
}

bool TMultiplePokeObject::GetFormatBoolean(int kind, bool& value) const {
  return CommonFormatValue(members_, value,
                           [kind](const TScreenObject* m, bool& v) { return m->GetFormatBoolean(kind, v); });
}

bool TMultiplePokeObject::GetFormatString(int kind, std::string& value) const {
  return CommonFormatValue(members_, value, [kind](const TScreenObject* m, std::string& v) {
    return m->GetFormatString(kind, v);
  });
}

void TMultiplePokeObject::SetFormatInteger(std::int32_t value, int kind) {
  for (TScreenObject* member : members_) member->SetFormatInteger(value, kind);
}

void TMultiplePokeObject::SetFormatDouble(int kind, double value) {
  for (TScreenObject* member : members_) member->SetFormatDouble(kind, value);
}

void TMultiplePokeObject::SetFormatBoolean(bool value, int kind) {
  if (!IsGroupOwnKind(kind)) {
    for (TScreenObject* member : members_) member->SetFormatBoolean(value, kind);
    return;
  }
  if (kind == KyFormatImmobilized) {
    RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, Immobilized));
    SetImmobilized(value);
  } else if (kind == KyFormatStayOnScreen) {
    RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, StayOnScreen));
    SetStayOnScreen(value);
  } else {
    RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, FixedZoom));
    SetFixedZoom(value);
  }
}

void TMultiplePokeObject::SetFormatString(const std::string& value, int kind) {
  for (TScreenObject* member : members_) member->SetFormatString(value, kind);
}

void TMultiplePokeObject::ApplyFontName(const std::string& name) {
  for (TScreenObject* member : members_) member->ApplyFontName(name);
}
void TMultiplePokeObject::ApplyFontSize(std::int16_t height) {
  for (TScreenObject* member : members_) member->ApplyFontSize(height);
}
void TMultiplePokeObject::ApplyFontStyle(std::uint8_t style, std::uint8_t change) {
  for (TScreenObject* member : members_) member->ApplyFontStyle(style, change);
}
void TMultiplePokeObject::ApplyFontColor(std::int32_t colour) {
  for (TScreenObject* member : members_) member->ApplyFontColor(colour);
}

bool TMultiplePokeObject::InheritsFromClass(const TKyObjectClass& cls) const {
  if (members_.empty()) return TPokeObject::InheritsFromClass(cls);
  return std::all_of(members_.begin(), members_.end(),
                     [&cls](const TScreenObject* m) { return m->InheritsFromClass(cls); });
}

const TKyObjectClass& TMultiplePokeObject::GetFormatClass() const {
  return CommonClass(members_, Class());
}

// ---- Field protocol ----

bool TMultiplePokeObject::IsOwnField(std::uint16_t fieldType) {
  switch (fieldType) {
    case KyFieldTypeSOListObjectsInGroup:
    case KyFieldTypeSOType:
    case KyFieldTypeSOAuxiliaryID:
    case KyFieldTypeSOBelongsToGroup:
    case KyFieldTypeSOImmobile:
    case KyFieldTypeSONoPan:
    case KyFieldTypeSONoZoom:
      return true;
    default:
      return false;
  }
}

std::string TMultiplePokeObject::SGGetFieldText(std::uint16_t fieldType, int location,
                                                std::uint8_t width, std::uint8_t decimals,
                                                int reserved) const {
  switch (fieldType) {
    case KyFieldTypeSONoPan: return KyBooleanToYesNo(StayOnScreen);
    case KyFieldTypeSONoZoom: return KyBooleanToYesNo(FixedZoom);
    default: break;
  }
  if (IsNotOffered(fieldType)) return {};
  if (IsOwnField(fieldType))
    return TPokeObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  if (members_.empty()) return {};
  const std::string first = members_.front()->SGGetField(fieldType, location, width, decimals, reserved);
  for (const TScreenObject* member : members_)
    if (member->SGGetField(fieldType, location, width, decimals, reserved) != first) return {};
  return first;
}

int TMultiplePokeObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldTypeSOListObjectsInGroup:
    case KyFieldTypeSOImmobile:
    case KyFieldTypeSONoPan:
    case KyFieldTypeSONoZoom:
      return KyAuthorityEditable;
    default:
      break;
  }
  if (IsNotOffered(fieldType)) return KyAuthorityNever;
  if (IsOwnField(fieldType)) return TPokeObject::EnterAuthorityLevel(fieldType, location);
  int level = KyAuthorityNever;
  for (const TScreenObject* member : members_)
    level = std::max(level, member->EnterAuthorityLevel(fieldType, location));
  return level;
}

bool TMultiplePokeObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                      const std::string& extraText, int location) {
  if (Window) Window->ClearUndo();
  switch (fieldType) {
    case KyFieldTypeSOImmobile:
      SetImmobilized(TextToBoolean(value));
      return true;
    case KyFieldTypeSONoPan:
      SetStayOnScreen(TextToBoolean(value));
      return true;
    case KyFieldTypeSONoZoom: {
      // Stored as it is written (not the window's zoom as the fixed value), on every member.
      const bool on = TextToBoolean(value);
      FixedZoom = on;
      for (TScreenObject* member : members_) {
        if (auto* nested = dynamic_cast<TMultiplePokeObject*>(member))
          nested->PutDataText(fieldType, value, extraText, location);
        else
          member->FixedZoom = on;
      }
      return true;
    }
    default:
      break;
  }
  if (IsNotOffered(fieldType)) return false;
  if (IsOwnField(fieldType)) return TPokeObject::PutDataText(fieldType, value, extraText, location);
  bool any = false;
  for (TScreenObject* member : members_) any = member->PutData(fieldType, value, extraText, location) || any;
  return any;
}

bool TMultiplePokeObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                                 bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                                 const std::string& text) {
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  // A query only asks whether the field toggles: it writes nothing and keeps the undo history.
  const bool query = KyToggleIsQuery(forceOn, forceOff);
  switch (fieldType) {
    case KyFieldTypeSOListObjectsInGroup:
      if (!query) ListObjectsInGroup = KyToggledBoolean(ListObjectsInGroup, forceOn, forceOff);
      return true;
    case KyFieldTypeSOImmobile:
      if (!query) SetImmobilized(KyToggledBoolean(Immobilized, forceOn, forceOff));
      return true;
    case KyFieldTypeSONoPan:
      if (!query) SetStayOnScreen(KyToggledBoolean(StayOnScreen, forceOn, forceOff));
      return true;
    case KyFieldTypeSONoZoom:
      if (query) return true;
      return PutDataText(fieldType, KyToggledBoolean(FixedZoom, forceOn, forceOff) ? "YES" : "NO",
                         std::string(), location);
    default:
      break;
  }
  if (IsNotOffered(fieldType)) return false;
  if (IsOwnField(fieldType))
    return TPokeObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  if (Window && !query) Window->ClearUndo();
  bool any = false;
  for (TScreenObject* member : members_) {
    bool memberAsk = false;
    std::u16string yes, no;
    any = member->Toggle(fieldType, location, forceOn, forceOff, memberAsk, yes, no, text) || any;
  }
  return any;
}

}  // namespace ky
