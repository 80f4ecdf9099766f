// The program's saved grid layouts and its user-defined case information displays.
//
// Every grid type shows its columns, sort order, filters and formats through a saved layout
// (object type "DataGrid"). The layout container owns one layout per grid type, made at
// start-up by the code that defines the grid type, and an index from object classes to their
// primary layout; it answers the look-ups by grid ID and by name that the native case file,
// auxiliary files and the explorers need, and resets every layout for a new case. The
// user-defined container owns the layouts of user-defined displays (object type
// "UserDefinedDataGrid"), each made for an object type and a name and registered as a node
// of the explorers' "User-Defined" branch.
//
// The layouts themselves belong to the data grids: they implement IKyGridLayout, and the
// grids install the IKyGridLayoutFactory that makes and reads them. Without a factory the
// containers make no layouts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ExplorerNodes.h"
#include "objects/KyDataModelHooks.h"

namespace ky {

class IKyLogSink;
class TKyStream;
class TKyGenericDataModel;

// ---- What the containers ask of a layout ----

class IKyGridLayout {
 public:
  virtual ~IKyGridLayout() = default;
  // The layout as a record (a grid row, an auxiliary record).
  virtual TKyObject& LayoutObject() = 0;
  virtual const std::string& LayoutName() const = 0;
  virtual int GridTypeID() const = 0;
  // The class of the records it shows (the chosen object type of a user-defined layout).
  virtual const TKyObjectClass* RecordClass() const = 0;
  // Whether the layout was changed from its grid's built-in default.
  virtual bool InUse() const = 0;
  virtual void SetInUse(bool inUse) = 0;
  // The object the layout is bound to; null when none.
  virtual const TKyObject* BoundObject() const = 0;
  virtual void SetBoundObject(const TKyObject* object) = 0;
  // Back to the initial state: no columns, no sort, no filters, default fonts.
  virtual void Reset() = 0;
  // Drops the references to filters of the case and frees its own sort definitions.
  virtual void ClearCaseReferences() = 0;
  // Forgets the filter when it is its display or column filter.
  virtual void DropFilter(const TKyObject* filter) = 0;
  // Takes the stored settings of a layout read from a case file (of the same grid type, or
  // the same name and type) and finishes its loading.
  virtual void AssignStored(IKyGridLayout& stored) = 0;
  virtual bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const = 0;
};

class IKyGridLayoutFactory {
 public:
  virtual ~IKyGridLayoutFactory() = default;
  virtual const TKyObjectClass& LayoutClass() const = 0;
  virtual const TKyObjectClass& UserDefinedLayoutClass() const = 0;
  virtual std::unique_ptr<IKyGridLayout> NewLayout(std::string_view name, int gridID,
                                                   const TKyObjectClass* recordClass) = 0;
  virtual std::unique_ptr<IKyGridLayout> NewUserDefinedLayout(
      std::string_view name, const TKyObjectClass* recordClass) = 0;
  // Layout records of a case file; null with the reason when a record is damaged.
  virtual std::unique_ptr<IKyGridLayout> ReadLayout(TKyStream& stream,
                                                    TKyGenericDataModel* model, int version,
                                                    std::string* errorText) = 0;
  virtual std::unique_ptr<IKyGridLayout> ReadUserDefinedLayout(TKyStream& stream,
                                                               TKyGenericDataModel* model,
                                                               int version,
                                                               std::string* errorText) = 0;
};

// The installed factory; null until the data grids install one.
IKyGridLayoutFactory* KyGridLayoutFactory();
// Installs the factory (not owned; null removes it); answers the former one.
IKyGridLayoutFactory* SetKyGridLayoutFactory(IKyGridLayoutFactory* factory);

// What the containers tell the displays of the front end. Neutral when absent.
class IKyDisplayNotices {
 public:
  virtual ~IKyDisplayNotices() = default;
  // Every open grid container form refreshes its grids.
  virtual void RefreshAllGridForms() {}
  // Every grid that shows through the layout goes back to its default columns.
  virtual void RefreshGridsWithLayout(const TKyObject* /*layout*/) {}
  // The layout is about to be freed: every grid that shows through it takes a layout of its
  // own, so that none keeps pointing at it.
  virtual void LayoutGoing(const TKyObject* /*layout*/) {}
  // User-defined layouts were loaded: the explorers rebuild their "User-Defined" branch.
  virtual void UserDefinedDisplaysLoaded() {}
  // The node leaves the case explorer's recent history.
  virtual void RemoveFromRecent(const TGUINodeObject* /*node*/) {}
  // Every open case explorer rebuilds its "User-Defined" branch.
  virtual void RebuildUserDefinedBranches() {}
};
IKyDisplayNotices* KyDisplayNotices();
IKyDisplayNotices* SetKyDisplayNotices(IKyDisplayNotices* notices);

// ---- The layout container ----

class TKyStringGridCustContainer : public IKyGridLayouts {
 public:
  TKyStringGridCustContainer();
  ~TKyStringGridCustContainer() override;
  TKyStringGridCustContainer(const TKyStringGridCustContainer&) = delete;
  TKyStringGridCustContainer& operator=(const TKyStringGridCustContainer&) = delete;

  // A new layout of a grid type, owned by the container; null without a factory. The caller
  // keeps it for its grid type (see LayoutOfGrid).
  IKyGridLayout* CreateLayout(std::string_view name, int gridID,
                              const TKyObjectClass* recordClass);
  // The layout that the grid type with that ID keeps; null when none.
  IKyGridLayout* LayoutOfGrid(int gridID) const { return FindLayoutByGridID(gridID); }

  // The class's primary layout; the first registration of a class wins.
  void SetPrimaryLayout(const TKyObjectClass* objectClass, IKyGridLayout* layout);
  // The primary layout of exactly that class (by its class name); null when none.
  IKyGridLayout* GetPrimaryLayout(const TKyObjectClass* objectClass) const;

  // The first layout whose trimmed name equals the name without regard to case.
  IKyGridLayout* FindLayoutByName(std::string_view name) const;
  IKyGridLayout* FindLayoutByGridID(int gridID) const;
  int LayoutCount() const { return static_cast<int>(layouts_.size()); }
  IKyGridLayout* GetLayout(int index) const;

  // Every layout forgets a filter that the filter list is deleting.
  void DropRemovedFilter(const TKyObject* filter);
  // A new case replaces the present one: filter references and sort definitions go, and
  // every layout returns to its initial state.
  void ClearCaseReferences();
  void ResetLayouts();
  void ClearBoundObject(const TKyObject* object) override;

  // The layouts in a case file: an int16 count and each layout's record. Reading matches a
  // stored layout to the one of its grid ID, which takes its settings; a stored layout of
  // no known grid is dropped. False with the reason for a damaged list (the layouts read
  // before it keep what they took).
  bool WriteToStream(TKyStream& stream, int version, std::string* errorText) const;
  bool ReadFromStream(TKyStream& stream, TKyGenericDataModel* model, int version,
                      std::string* errorText);

 private:
  struct TPrimary {
    const TKyObjectClass* Class;
    IKyGridLayout* Layout;
  };
  // The index of the class's entry, or where it belongs (Found false).
  std::size_t FindPrimary(const TKyObjectClass* objectClass, bool& found) const;

  std::vector<std::unique_ptr<IKyGridLayout>> layouts_;
  std::vector<TPrimary> primaries_;
};

// ---- The user-defined container ----

class TKyStringGridUserDefinedContainer {
 public:
  TKyStringGridUserDefinedContainer();
  ~TKyStringGridUserDefinedContainer();
  TKyStringGridUserDefinedContainer(const TKyStringGridUserDefinedContainer&) = delete;
  TKyStringGridUserDefinedContainer& operator=(const TKyStringGridUserDefinedContainer&) = delete;

  // The routine every user-defined node opens its display with (set by the form's code).
  void SetOpenProc(TKyExplorerOpenProc openProc) { openProc_ = std::move(openProc); }

  // The node of the display of that name and type, made (with Layout, or a new layout when
  // null) when there is none. Names are compared without regard to case, as the explorer
  // compares its nodes, so one name and type give one display. Null without a layout.
  TGUINodeObjectUserDefined* AddUserDefinedDisplay(std::string_view name,
                                                   const TKyObjectClass* objectClass,
                                                   std::unique_ptr<IKyGridLayout> layout);
  // The display of that name (trimmed, without regard to case) and type; null when none.
  IKyGridLayout* FindUserDefinedDisplay(std::string_view name,
                                        const TKyObjectClass* objectClass) const;
  // The node's layout and the node go.
  void RemoveUserDefinedDisplayNode(TGUINodeObject* node);
  // The layout, its node and its place in the recent history go; the explorers rebuild
  // their "User-Defined" branch. False when the container does not hold the layout.
  bool RemoveUserDefinedDisplay(const TKyObject* layout);
  // A new case: every display and node goes.
  void ClearUserDefinedDisplays();

  int UserDefinedCount() const { return static_cast<int>(layouts_.size()); }
  IKyGridLayout* GetUserDefined(int index) const;
  // The container's layout that is this record; null when none.
  IKyGridLayout* LayoutOf(const TKyObject* object) const;

  // The displays in a case file: an int16 count and each layout's record. A stored display
  // of a name and type that exists is copied into it, any other is added (unless
  // SkipNew).
  bool WriteToStream(TKyStream& stream, int version, std::string* errorText) const;
  bool ReadFromStream(TKyStream& stream, TKyGenericDataModel* model, int version,
                      bool skipNew, std::string* errorText);

 private:
  std::vector<std::unique_ptr<IKyGridLayout>> layouts_;
  TKyExplorerOpenProc openProc_;
};

// The process's containers (made on first use).
TKyStringGridCustContainer& KyGridLayouts();
TKyStringGridUserDefinedContainer& KyUserDefinedDisplays();

}  // namespace ky
