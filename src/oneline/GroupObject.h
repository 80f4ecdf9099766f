// TMultiplePokeObject: a display object that holds other display objects and is moved,
// formatted and saved as one ("Group" in files, grids and scripts). Its members leave the
// window's object list while grouped and live inside it; groups nest. Its region is always
// the union of its poke members' regions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oneline/DisplayFieldTypes.h"
#include "oneline/PokeObject.h"

namespace ky {


class TMultiplePokeObject;
// Opens the dialog of a group object (installed by the front end): true when it ended with
// OK; Ungroup is set when the user chose to ungroup the objects.
using TKyGroupDialogOpener = std::function<bool(TMultiplePokeObject& group, bool& ungroup)>;
void SetKyGroupDialogOpener(TKyGroupDialogOpener opener);

class TMultiplePokeObject : public TPokeObject {
 public:
  TMultiplePokeObject* AsGroupObject() override { return this; }
  TMultiplePokeObject(TNWin* window, int mode, double x, double y);
  // Frees the members (marked Detached).
  ~TMultiplePokeObject() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TMultiplePokeObject); }
  // The poke part, ListObjectsInGroup and a copy of every member.
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // ---- Record: the poke record, flags, count, then each member's code and record ----
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // The members draw in member order; the group draws nothing of its own.
  void Draw(TKyCanvas& canvas, bool erase) override;

  // ---- Members (1-based) ----
  TScreenObject* Member(int i) const;
  TPokeObject* PokeMember(int i) const;
  int MemberCount() const { return static_cast<int>(members_.size()); }
  const std::vector<TScreenObject*>& Members() const { return members_; }
  // Takes ownership when the object accepts the group as its owner (no cycle); the first
  // member gives the group its stay-on-screen, fixed-zoom and immobilized settings, later
  // members take them from the group. False (ownership stays with the caller) when refused.
  bool AddMember(TScreenObject* object, bool updateRegion);
  // Empties the member list without freeing the members.
  void ClearMembers();
  // The member leaves (ownership passes to the caller) and loses its group owner.
  bool RemoveMember(TScreenObject* object, bool updateRegion);
  bool SetGroupOwner(TMultiplePokeObject* owner, bool check) override;
  // Gives the members back to the window's list at the group's place (and to the selection
  // after SelectionLink, when given), takes the group out of the selection and the list (it
  // is not freed: the undo entry keeps it) and records the ungrouping.
  void Dissolve(TScreenLListRec* selectionLink);
  // Removes nested groups left without members, from the last member to the first.
  void RemoveEmptyNestedGroups();
  bool HasImmobilizedMember() const;
  // Adds (upper-cased auxiliary ID, member) / (upper-cased identifier, member) of every
  // member of exactly the class (all members for a null class), through nested groups.
  void CollectMembersOfClass(const TKyObjectClass& cls,
                             std::vector<std::pair<std::string, TScreenObject*>>& list) const;
  void CollectMembersByIdentifier(const TKyObjectClass* cls,
                                  std::vector<std::pair<std::string, TScreenObject*>>& list) const;
  // Members of the class (all for null): Which 1 only labelled ones, 2 only unlabelled ones;
  // nested groups are candidates and are searched.
  void CollectMembers(const TKyObjectClass* cls, std::vector<TScreenObject*>& list,
                      int which) const;
  TScreenObject* FindMemberByIdentifier(const std::string& text) const;

  bool ListObjectsInGroup = true;

  // The group's dialog; when the user chose to ungroup there, the window's selection is
  // ungrouped after it closed. True when it ended with OK (the window is repainted).
  bool SetDisplayOptions(std::uint32_t shift) override;
  // In edit mode a group that came from a shapefile offers its dialog and its shapefile
  // record in a pop-up menu; otherwise as any poke object, and in Run mode the first member
  // under the point has its Run-mode handling as well.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

  // ---- Passed to the members ----
  void SetPokeRegion() override;
  void MoveTo(bool redrawFollowers, bool force, double x, double y) override;
  void MoveBy(double dx, double dy) override;
  void ForEachStretchedY(const std::function<void(double&)>& visit) override;
  void StretchedYChanged() override;
  void SetStayOnScreen(bool value) override;
  void SetFixedZoom(bool value) override;
  void SetFixedZoomValue(double value) override;
  void SetImmobilized(bool value) override;
  void SetMode(int mode) override;
  void ApplyDisplayFilters() override;
  bool LinkObject() override;
  bool IsKindOf(const TKyObjectClass& cls) const override;
  bool ClickableInRunMode() const override;
  bool ContainsPoint(double x, double y) const override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  std::uint32_t SupportedFormatKinds() const override;
  bool GetFormatInteger(int kind, std::int32_t& value) const override;
  bool GetFormatDouble(int kind, double& value) const override;
  bool GetFormatBoolean(int kind, bool& value) const override;
  bool GetFormatString(int kind, std::string& value) const override;
  void SetFormatInteger(std::int32_t value, int kind) override;
  void SetFormatDouble(int kind, double value) override;
  void SetFormatBoolean(bool value, int kind) override;
  void SetFormatString(const std::string& value, int kind) override;
  void ApplyFontName(const std::string& name) override;
  void ApplyFontSize(std::int16_t height) override;
  void ApplyFontStyle(std::uint8_t style, std::uint8_t change) override;
  void ApplyFontColor(std::int32_t colour) override;
  bool InheritsFromClass(const TKyObjectClass& cls) const override;
  const TKyObjectClass& GetFormatClass() const override;

  // ---- Field protocol ----
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  TMultiplePokeObject(const TMultiplePokeObject& source);
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  // Fields the group answers itself (the rest go to the members).
  static bool IsOwnField(std::uint16_t fieldType);

  std::vector<TScreenObject*> members_;  // owned
};

// Calls F for every object of the list (a screen-object list or a selection) and, after
// each group, for every object the group holds at any depth.
template <class L, class F>
void ForEachObjectAndMember(const L& list, F&& f) {
  list.ForEach([&](TScreenObject* o) {
    f(o);
    if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(o)) {
      std::vector<TScreenObject*> members;
      group->CollectMembers(nullptr, members, 0);
      for (TScreenObject* m : members) f(m);
    }
  });
}

}  // namespace ky
