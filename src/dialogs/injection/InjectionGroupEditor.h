// The editors of the injection group dialogs, without Qt.
//
// TInjectionGroupEditor is the "Injection Groups" dialog's model: it edits a working copy of
// one group, which reaches the case only through Save, Rename, OK or an answered question,
// and keeps the list of the case's group names the dialog moves along. The Add Participation
// Points functions put chosen generators, loads, switched shunts and groups into a group by
// a factor rule, list the group's points and remove them. Every question goes through an
// IInjectionGroupPort; nothing is written in the base-case and difference views.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TInjectionGroup;
class TKyObject;
class TPartPoint;
class TPowerSystem;

// A Yes/No/Cancel question's answer; for the removal question Third is "All".
enum class TThreeAnswer { Yes, No, Third };

// The port of the injection group dialogs: the kit's questions and the three-answer ones.
class IInjectionGroupPort : public IObjectDialogPort {
 public:
  // Yes, No and Cancel.
  virtual TThreeAnswer AskYesNoCancel(const std::u16string& text) = 0;
  // Yes, No and All (Third).
  virtual TThreeAnswer AskYesNoAll(const std::u16string& text) = 0;
};

// The statistics panel of the dialog.
struct TGroupStatistics {
  std::string Gens = "0", Loads = "0", Shunts = "0";
  std::string GenPercent = " 0.00", LoadPercent = " 0.00";
  std::string LoadMvarPercent = " 0.00", ShuntMvarPercent = " 0.00";
};

class TInjectionGroupEditor {
 public:
  // With a group: a copy of it, saved. Without: a new group named by NewGroupName with a
  // point for each generator, load and switched shunt of the elements (others ignored).
  TInjectionGroupEditor(TPowerSystem& ps, IInjectionGroupPort& port, const TInjectionGroup* group,
                        const std::vector<TKyObject*>& elements = {});
  ~TInjectionGroupEditor();
  TInjectionGroupEditor(const TInjectionGroupEditor&) = delete;
  TInjectionGroupEditor& operator=(const TInjectionGroupEditor&) = delete;

  // "DefaultIG" and the smallest n >= 1 that names no group of the case.
  static std::string NewGroupName(const TPowerSystem& ps);

  // Null after the last group was deleted.
  TInjectionGroup* WorkingCopy() const { return copy_.get(); }
  // Told with the case's group each time the copy went into it (the dialog's custom page
  // then writes its entries into that group).
  std::function<void(TInjectionGroup& stored)> OnStored;
  // Whether the copy is a fresh copy of the stored group of its name.
  bool Saved() const { return saved_; }
  // The name list: the copy's name first while it is not saved, then the case's groups.
  const std::vector<std::string>& Names() const { return names_; }
  int Selected() const { return selected_; }
  TGroupStatistics Statistics() const;

  // The user picked an entry (the spin buttons step by -1 and +1 from the selected one).
  void ChooseEntry(int index);
  void Step(int delta);
  // "New ...", "Rename" and "Save"; false when refused or declined.
  bool NewGroup(std::string_view name);
  bool Rename(std::string_view name);
  bool Save();
  // Deletes the stored group of the shown name (and the copy) after the question (No where
  // nobody can answer); false when declined.
  bool Delete();
  // Points went into the copy (Insert Points or the grid's Insert and Delete).
  void PointsChanged();
  // OK stores the copy; Cancel drops it.
  void Ok();
  void Cancel();

 private:
  void FillGroupList(const std::string* select);
  void CopyStored(const TInjectionGroup& stored);
  bool StoreWorkingCopy();
  bool CopyIsStored() const;

  TPowerSystem& ps_;
  IInjectionGroupPort& port_;
  std::unique_ptr<TInjectionGroup> copy_;
  bool saved_ = false;
  std::vector<std::string> names_;
  int selected_ = -1;
};

// ---- Add Participation Points ----

enum class TPointTab { Gens, Loads, Shunts, Groups };
// The factor choices; each tab offers its own ("Base on size" loads only, "Use present
// participation factor" generators and groups).
enum class TFactorRule { Specified, PositiveReserve, NegativeReserve, Capability, Present, Size, Custom };

struct TAddPointsRule {
  TPointTab Tab = TPointTab::Gens;
  TFactorRule Rule = TFactorRule::Present;
  std::string Value;      // "Specify a value:"
  int CustomField = 0;    // "Use Custom Field:" 0..4
  bool Recalculate = false;
  bool IncludeGroupPoints = false;
};

// Whether "Add ->" is enabled for the rule with (or without) a chosen object.
bool AddPointsEnabled(const TAddPointsRule& rule, bool hasChoice);
// Adds (or updates) a point for each chosen object by the rule; false with the tab's message
// when the specified value is no number (nothing added).
bool AddParticipationPoints(TInjectionGroup& group, const std::vector<TKyObject*>& chosen,
                            const TAddPointsRule& rule, IObjectDialogPort& port);
// The groups the Groups tab offers: all but the stored group of the edited one's name, the
// groups in a loop and those that contain it.
std::vector<TInjectionGroup*> GroupsOfferedAsPoints(const TPowerSystem& ps, const TInjectionGroup& edited);

// One line of the present-points list.
struct TPresentPoint {
  std::string Text;
  TPartPoint* Point = nullptr;
};
// The group's own points, sorted by their text (bus names, or numbers when ByNumber).
std::vector<TPresentPoint> PresentPoints(const TInjectionGroup& group, bool byNumber);
// Removes the points, asking for each until All is answered; answers how many went.
int RemoveParticipationPoints(TInjectionGroup& group, const std::vector<TPartPoint*>& points,
                              IInjectionGroupPort& port);

// ---- Injection Group Maintenance ----

// Asks, then sets to 0 the factor of every generator point reached through the group (nested
// groups too) whose generator is offline; kinds and fixed flags stay. False without a group,
// in a view that writes nothing, or when declined.
bool ZeroOfflineGenFactors(TPowerSystem& ps, TInjectionGroup* group, IObjectDialogPort& port);

}  // namespace ky

namespace ky {

// The port over the program's message sink; without a user the three-answer questions take
// their defaults (Yes; All for the removal question).
class TMessageSinkInjectionGroupPort : public TMessageSinkPortOf<IInjectionGroupPort> {
 public:
  TThreeAnswer AskYesNoCancel(const std::u16string& text) override;
  TThreeAnswer AskYesNoAll(const std::u16string& text) override;
};

}  // namespace ky
