// TNWinDataModel: a diagram window as a data model. The same machinery that serves the case
// serves the window's display objects: auxiliary files (.axd and DATA sections), scripts,
// grids and choosers find its object types by name, find its objects by key and create the
// missing ones, and list them through a filter.
//
// Object types: the drawn display types (each registered with a maker, see
// RegisterDrawnDisplayClass; the group object is one), the advanced filters (when the
// program installed them), screen layers, the window's pie chart and gauge styles (when the
// window has them, keyed by name) and the screen object base type. A drawn object is
// identified by its type name, its record's key values (none for objects without a record)
// and its auxiliary ID; the key texts of one type's objects are kept in a sorted look-up
// while one DATA section of that type is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objects/KyGenericDataModel.h"

namespace ky {

class TNWin;
class TScreenObject;
class TMultiplePokeObject;
class TGeographyFormOptions;

// Makes a new display object of a drawn type in the window, with its defaults and the
// auxiliary ID; the model puts it into the window.
using TDrawnDisplayMaker = std::function<std::unique_ptr<TScreenObject>(TNWin& window)>;

// Registers a drawn display type (start-up; a class registered twice keeps its first maker).
void RegisterDrawnDisplayClass(const TKyObjectClass& cls, TDrawnDisplayMaker maker);
// The drawn types in registration order.
const std::vector<std::pair<const TKyObjectClass*, TDrawnDisplayMaker>>& DrawnDisplayClasses();

// Records a window keeps that are not drawn (the 3D view's stacks): the window's records of
// the type, and the one a file's key values name (made where the type makes one; Created
// tells). Registered at start-up; a class registered twice keeps its first source.
struct TDisplayRecordSource {
  std::function<std::vector<TKyObject*>(TNWin& window)> List;
  std::function<TKyObject*(TNWin& window, const std::vector<std::string>& keyValues, bool& created)> Find;
};
void RegisterDisplayRecordClass(const TKyObjectClass& cls, TDisplayRecordSource source);

class TNWinDataModel : public TKyGenericDataModel {
 public:
  explicit TNWinDataModel(TNWin* window);
  ~TNWinDataModel() override;

  TNWin* Window() const { return window_; }

  // ---- The generic model's questions ----
  // The base types, the drawn types, the filters, "ScreenLayer", "GeographyDisplayOptions",
  // "PieChartGaugeStyle" (for a window with pie chart and gauge styles) and the screen
  // object base.
  void GetObjectClasses(TKyClassList& list) const override;
  void GetDisplayObjectClasses(TKyClassList& list) const override;
  // 10000 for the drawn types, filters, layers, geography options and styles; -1 for every
  // other type.
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override;
  int GetMaxAuthorityLevel() const override { return KyAuxAuthorityCap; }
  // The window's rule: the class's level against the maximum level itself, literal error
  // texts, and a question that names the type by its object type name.
  bool CanCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                       std::string& errorText, std::uint8_t& creationMode) override;
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created,
                                std::uint8_t& creationMode) override;
  // Display files written before group fields were typed "Display...Field" typed them like
  // their symbols ("DisplayArea"): a section of a symbol's type whose variables name a field
  // (VariableName), which the symbol does not know, holds the symbol's fields.
  const TKyObjectClass& SectionObjectClass(const TKyObjectClass& named,
                                           const std::vector<std::string>& fieldNames) const override;
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t filterKind,
                                                               const TKyObject* filter) override;
  // A geography options record always makes a new object from the window; the window takes
  // its settings when the section ends, and the objects go.
  bool DeleteObject(TKyObject* object) override;
  // A section of one type: the window stops repainting meanwhile; at its end the look-up
  // goes and the window counts as modified.
  void BeginClassLoad(const TKyObjectClass& cls) override;
  void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) override;

  // ---- Keys ----
  // The identifying text of a record: the type name (unless OmitClassName), each key value
  // in single quotes, then (ExtraStart 0 or more) the extra key values from ExtraStart on
  // and the ID, each as " 'value'" ("ExtraKey n" for a value the record lacks).
  virtual std::string BuildKeyText(const TKyObjectClass& cls, const TKyKeyLayout& keys,
                                   const std::vector<std::string>& values, int extraStart,
                                   bool omitClassName, const std::string& idText) const;
  // The sorted look-up of one type's objects (key texts when ByName, identifier texts
  // otherwise), members of group objects included.
  void BuildLookup(const TKyObjectClass& cls, bool byName);
  // The object of the key; Position is where it stands or would be inserted (-1 when the
  // window was searched directly).
  TKyObject* FindInLookup(const std::string& key, bool byName, int& position,
                          const TKyObjectClass& cls);
  // Adds a group object made while a section of groups is read.
  void AddGroupToLookup(TMultiplePokeObject* group);
  bool Loading() const { return loading_; }
  // An object the section being read left unusable: it goes when the section ends (at once
  // when no section is being read).
  void RemoveAfterLoad(TScreenObject* object);
  // A warning about what the section being read refused; the log gets it when the section
  // ends.
  void AddLoadWarning(std::string text) { loadWarnings_.push_back(std::move(text)); }
  // The folder of the auxiliary file being read (relative file names in it start there).
  std::filesystem::path AuxFolder;

  // The advanced filters the window's own conditional formats use (none in the base).
  virtual std::vector<TKyObject*> FilterObjects() const { return {}; }
  // The sections a window class writes into the display file after those of the drawn types
  // and layers (only the selected objects when asked); none in the base.
  virtual bool WriteExtraDisplaySections(std::ostream& /*out*/, bool /*selectedOnly*/, std::string& /*errorText*/) {
    return true;
  }
  // Whether the window class writes the drawn type in its own sections (so that the drawn
  // types' pass leaves it out); none in the base.
  virtual bool WritesInExtraSections(const TKyObjectClass& /*cls*/) const { return false; }
  // The window's objects of exactly the class (every object for a null class) that pass the
  // filter, in window order with group members after their group.
  static std::vector<TKyObject*> DisplayObjectsOf(const TNWin& window, const TKyObjectClass* cls,
                                                  std::uint8_t filterKind, const TKyObject* filter);

 protected:
  // The object of the record's primary keys and display number among the window's objects
  // of the record's type; when missing and creation is allowed, a new one of the maker,
  // given those keys and the number, put into the window and into the look-up.
  TKyObject* FindOrMakeDisplayObject(const TDrawnDisplayMaker& maker, const TKyKeyLayout& keys,
                                     const std::vector<std::string>& values, std::string& errorText, bool& created,
                                     std::uint8_t& creationMode);

 private:
  TNWin* window_;
  std::unique_ptr<std::vector<std::pair<std::string, TKyObject*>>> lookup_;
  const TKyObjectClass* lookupClass_ = nullptr;
  bool lookupByName_ = false;
  bool loading_ = false;
  bool savedUserNotices_ = true;
  std::vector<TScreenObject*> removeAfterLoad_;
  std::vector<std::string> loadWarnings_;
  std::vector<std::unique_ptr<TGeographyFormOptions>> geography_;
  void RemoveQueuedObjects();
};

}  // namespace ky
