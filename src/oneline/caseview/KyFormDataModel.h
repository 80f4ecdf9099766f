// TKyFormDataModel: the display data model of a case diagram. Besides the drawn types of
// every diagram it knows the case-bound display types (those registered for the case
// diagram), answers their object lists, writes the display auxiliary file of the window and,
// when one is read back, applies the display options it carries for the current display.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "oneline/NWinDataModel.h"

namespace ky {

class TKyForm;
class TPowerSystem;

// The case-bound display types in the order the model lists them, and in the order the
// display auxiliary file writes them.
const std::vector<std::string>& KyFormDisplayClassNames();
const std::vector<std::string>& KyFormAuxWriteClassNames();
// The registered case-bound class of the name (null when none is registered).
const TKyObjectClass* FindCaseOnelineClass(std::string_view className);

class TKyFormDataModel : public TNWinDataModel {
 public:
  explicit TKyFormDataModel(TKyForm* window);
  TKyForm* Form() const { return form_; }

  void GetObjectClasses(TKyClassList& list) const override;
  // A case diagram's own formatting sets address the case diagram window's display classes.
  std::string_view GetDisplayFormClass() const override { return "TKyForm"; }
  // The inherited level, else 10000 for the case-bound types (but the two transient
  // stability symbols), else -1.
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override;
  // 1000 in Edit and Run mode; 10001 in any higher application mode.
  int GetMaxAuthorityLevel() const override;
  // A case-bound type: the window's objects of exactly that type (group members after
  // their group) that pass the filter; others as the diagram window's model.
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls, std::uint8_t filterKind,
                                                               const TKyObject* filter) override;
  // The case-bound types: the window's object of the record's keys and display number;
  // when missing and creation is allowed, a new one with the construction values of its
  // class, linked by those keys. Records keyed by name (bus, branch and device symbols)
  // find their buses in the case (a bus the case lacks counts as number 0: a bus record
  // then gives no object, a branch record an unlinked one). Records keyed by label find
  // their element by its label, or (branches, multi-section and DC lines, devices) by the
  // labels of its buses followed by the circuit or ID; a label that names no element, and
  // any label of an area or zone symbol, gives no object.
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created, std::uint8_t& creationMode) override;
  // A view goes from the window's list (a record refused after its view was made leaves
  // none behind); other objects as the display model deletes them.
  bool DeleteObject(TKyObject* object) override;
  // The option types that belong to the case (display option sets, selection criteria
  // sets, colour maps, geographic view styles) are read by the case; after the display
  // option sets of a file, the set named for the current display is applied to the window
  // and removed.
  void BeginClassLoad(const TKyObjectClass& cls) override;
  void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) override;

  // After the drawn types of the display file: the case's display option sets with the
  // window's own under the current display's name, then the case-bound types each sorted
  // by identifier (with label keys labelled objects first, then the others by their
  // primary keys).
  bool WriteExtraDisplaySections(std::ostream& out, bool selectedOnly, std::string& errorText) override;
  bool WritesInExtraSections(const TKyObjectClass& cls) const override;
  // Writes the window's display file: the drawn types, then the case-bound types. False,
  // writing nothing, for a window without objects.
  bool WriteDisplayAuxFile(std::ostream& out, bool selectedOnly, std::string& errorText);
  // The same into the file (written beside and renamed; no file for an empty window).
  bool WriteDisplayAuxFile(const std::string& fileName, bool selectedOnly, std::string& errorText);
  // The views file: the advanced filters the display object conditions use, then the whole
  // lists of custom colours, colour maps, contour types, screen layers, display object
  // conditions, display option sets and the window's views (each type the program has).
  bool WriteSavedViewsAuxData(std::ostream& out, std::string& errorText);
  bool WriteSavedViewsAuxData(const std::string& fileName, std::string& errorText);
  // The contour setup: the advanced filters the window's contour types use, then the whole
  // lists of custom colours, colour maps and the contour types. False without a contour.
  bool WriteContourAuxData(std::ostream& out, std::string& errorText);
  bool WriteContourAuxData(const std::string& fileName, std::string& errorText);

 private:
  // A DATA section of the filters, then one of every record of each class named (the
  // display's own class of the name, else the case's), in that order.
  bool WriteWholeSections(std::ostream& out, const std::vector<TKyObject*>& filters,
                          const std::vector<std::string_view>& classNames, std::string& errorText);
  // The window's case when the type is one of its option types the case knows; else null.
  TPowerSystem* CaseOfOptionClass(const TKyObjectClass& cls) const;
  // A symbol, field or chart bound to a case element, by number, name or label.
  TKyObject* FindOrCreateCaseBound(const TDrawnDisplayMaker& maker, const TKyKeyLayout& keys,
                                   const std::vector<std::string>& values, std::string& errorText, bool& created,
                                   std::uint8_t& creationMode);
  // An area or zone object by its group's number or name: made only for area 0 or more, for
  // zone 1 or more.
  TKyObject* FindOrCreateAreaOrZone(const TDrawnDisplayMaker& maker, const TKyKeyLayout& keys,
                                    const std::vector<std::string>& values, std::string& errorText, bool& created,
                                    std::uint8_t& creationMode);
  TKyObject* FindOrCreateByLabel(const TDrawnDisplayMaker& maker, int group, const TKyKeyLayout& keys,
                                 const std::vector<std::string>& values, std::string& errorText, bool& created,
                                 std::uint8_t& creationMode);

  TKyForm* form_;
};

}  // namespace ky
