// TKyGenericDataModel, the registry through which auxiliary files, scripts, the automation
// interface, grids and choosers find object types and objects.
//
// A model answers four kinds of question: which object types it holds and how one is found
// by its object type name; how one object is found from a key text, from key values or from
// a label; how an object is found or created from one record of auxiliary data, under the
// authority rule that decides which types may be created in the present mode; and which
// objects of a type pass a filter. The base holds only the records every model has
// (conditional dynamic formats, the custom colours, the plots of grid columns; see
// KyDataModelHooks.h) and a label manager. Concrete models register their object types by
// overriding GetObjectClasses and find, make, list and delete their own records by
// overriding the virtual operations, calling the base first.
//
// Authority: every object type has a level in a model (GetClassAuthorityLevel; -1: never
// created or deleted through the model) and the model demands a level
// (GetMaxAuthorityLevel). Auxiliary data may create a record only when its type's level is
// at least the demanded level capped at 1000; deleting needs the uncapped level.
//
// Auxiliary data is read section by section. Per section the reader keeps one creation
// mode byte (KyCreateNever, KyCreateWithoutAsking, KyCreateAsk) and passes it by reference
// to every FindOrCreateObject of the section, so that the answers "No to All" (the mode
// falls to 0) and "Yes to All" (the mode becomes 1) hold for the records that follow. A
// section starts with BeginClassLoad, which also forgets what the model remembered of the
// previous creation check.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyDataModelHooks.h"
#include "objects/KyObject.h"
#include "ui/Persistent.h"

namespace ky {

class IKyLogSink;
class TKyLabelObjectManager;

using TKyClassList = std::vector<const TKyObjectClass*>;

// Creation modes of auxiliary data.
inline constexpr std::uint8_t KyCreateNever = 0;
inline constexpr std::uint8_t KyCreateWithoutAsking = 1;
inline constexpr std::uint8_t KyCreateAsk = 2;

// Look-up kinds of a key.
inline constexpr std::uint8_t KyLookupPrimaryKey = 0;
inline constexpr std::uint8_t KyLookupSecondaryKey = 1;
inline constexpr std::uint8_t KyLookupLabel = 2;

// Filter kinds of an object list.
inline constexpr std::uint8_t KyFilterKindAll = 0;
inline constexpr std::uint8_t KyFilterKindSelected = 1;
// Objects that meet the filter object with the area/zone test; no filter object: the
// area/zone filter alone.
inline constexpr std::uint8_t KyFilterKindFilter = 2;
// Every object without a filter object, else as KyFilterKindFilter.
inline constexpr std::uint8_t KyFilterKindFilterIfGiven = 3;

// The highest level at which auxiliary data creates records and writes fields.
inline constexpr int KyAuxAuthorityCap = 1000;

// Where the key values of a record stand in its value list. Positions are 0-based indices
// of the value list; a negative position, or one beyond the list, holds no value.
struct TKyKeyLayout {
  const TKyObjectClass* Class = nullptr;
  std::array<int, 3> KeyPositions{{-1, -1, -1}};
  // Key fields used (0 to 3).
  int KeyCount = 0;
  std::uint8_t LookupKind = KyLookupPrimaryKey;
  // Values that must not be empty for a record to be created.
  std::vector<int> RequiredPositions;
  // The extra key values in order (after the key fields).
  std::vector<int> ExtraKeyPositions;
};

// The value at a position of a record; empty for a position that holds none.
const std::string& KyRecordValue(const std::vector<std::string>& values, int position);

// The type name and the key values of an identifier text ("Gen 5 '1'", "BRANCH 1 2 \"1\"")
// with their quotes removed. QuotesClosed, when given, tells whether every quote the text
// opens is closed.
std::vector<std::string> IdentifierTokens(std::string_view text, bool* quotesClosed = nullptr);

class TKyGenericDataModel : public TKyPersistentModel, public IKyObjectDataModel {
 public:
  TKyGenericDataModel();
  ~TKyGenericDataModel() override;
  TKyGenericDataModel(const TKyGenericDataModel&) = delete;
  TKyGenericDataModel& operator=(const TKyGenericDataModel&) = delete;

  // ---- Object types ----

  // Adds the model's object types to the list (the registration of a model type). The base
  // adds the dynamic formats, the custom colours and the four plot record types.
  virtual void GetObjectClasses(TKyClassList& list) const;
  // Inspection, for tests and diagnostics: the base record types of every model, in
  // registration order (none without services).
  static void AddBaseObjectClasses(TKyClassList& list);
  virtual void GetDisplayObjectClasses(TKyClassList& list) const;
  // The object types a whole-model auxiliary file holds, sorted by display name. The base
  // adds nothing (the custom expression type joins when it exists).
  virtual void GetAuxObjectClasses(TKyClassList& list) const;
  // Every registered type, sorted by upper-cased object type name; built on first use and
  // then fixed for the model's life.
  const TKyClassList& RegisteredClasses() const;
  // The registered type of that object type name, without regard to case and surrounding
  // blanks; with AlsoSubData a name that only a SUBDATA type of a registered type carries is
  // found too (such a find is not cached). Null when unknown.
  const TKyObjectClass* FindObjectClass(std::string_view name, bool alsoSubData) const;
  // The type a DATA section of the named type holds, given its field variables as written:
  // the named type here; a model whose older files typed some objects by another type's
  // name answers the type the variables show.
  virtual const TKyObjectClass& SectionObjectClass(const TKyObjectClass& named,
                                                   const std::vector<std::string>& /*fieldNames*/) const {
    return named;
  }
  // The class-level variant: runs through a model type's list in its order.
  static const TKyObjectClass* FindObjectClassByName(const TKyClassList& classes,
                                                     std::string_view name, bool alsoSubData);
  // Adds every registered type whose related types include the target.
  virtual void AddClassesRelatedTo(const TKyObjectClass& target, TKyClassList& list) const;
  // The related types of every registered type, without repeats, by pretty name.
  TKyClassList GetAllRelatedClasses() const;
  // The names of the registered types that carry the type among their SUBDATA types,
  // joined by ", ".
  std::string GetSubDataOwnerNames(const TKyObjectClass& subDataClass) const;
  virtual const TKyObjectClass* GetDefaultObjectClass() const;

  // ---- Authority ----

  // The level the present mode demands (10000 here).
  virtual int GetMaxAuthorityLevel() const;
  // The type's level in this model; -1 when the model never creates or deletes it.
  virtual int GetClassAuthorityLevel(const TKyObjectClass& cls) const;
  // The creation check of one record (see the file comment). May ask the user through the
  // message sink in mode KyCreateAsk; may lower or raise the mode for the rest of the
  // section. False with an error text (empty in mode KyCreateNever) refuses the record.
  virtual bool CanCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                               std::string& errorText, std::uint8_t& creationMode);
  // Whether objects of the type may be deleted: its level is at least the uncapped
  // maximum level.
  bool HasDeletionAuthority(const TKyObjectClass& cls) const;

  // ---- Finding objects ----

  // Finds the record, or creates it under the creation check. Created tells whether this
  // call made the object. Nothing is ever created by label.
  virtual TKyObject* FindOrCreateObject(const TKyKeyLayout& keys,
                                        const std::vector<std::string>& values,
                                        std::string& errorText, bool& created,
                                        std::uint8_t& creationMode);
  // Takes back an object that FindOrCreateObject just made (Created set) for a record that
  // is then refused, so that the model is as it was before the record; by default the object
  // is deleted.
  virtual bool DiscardCreatedObject(TKyObject* object) { return DeleteObject(object); }
  // Whether a record of the type that finds no object and makes none is no refusal: the type's
  // objects are made elsewhere, and a file only finds them (false here: a record that names
  // an object the model does not have, and does not make, is refused).
  virtual bool RecordsOnlyFind(const TKyObjectClass& /*cls*/) const { return false; }
  // FindOrCreateObject with creation mode 0 and no required values: never creates.
  TKyObject* FindObjectByKeyValues(const TKyKeyLayout& keys,
                                   const std::vector<std::string>& values,
                                   std::string& errorText);
  // By label in the type (none for types that take no labels).
  virtual TKyObject* FindObjectByLabel(std::string_view label, const TKyObjectClass* cls);
  // "Gen 5 '1'": the type name, the key values in key order, then the extra key values
  // (IdentifierTokens); falls back to the secondary keys and then to the second token as a
  // label.
  TKyObject* FindObjectByIdentifier(std::string_view text);
  // "<KEY1>5</KEY1><KEY2>1</KEY2>" of a type: by primary keys, then by secondary keys.
  TKyObject* FindObjectByTaggedKey(const TKyObjectClass* cls, std::string_view text);
  // "Bus 'North 1'": exactly a type name and a label.
  TKyObject* FindObjectByNameAndLabel(std::string_view text);
  // "Bus <KEY1>7</KEY1>" or "Bus 'North 1'".
  TKyObject* FindObjectByLabelText(std::string_view text);

  // ---- Lists ----

  // A new list of the type's objects that pass the filter kind; none for types the model
  // does not list.
  virtual std::optional<std::vector<TKyObject*>> GetFilteredObjectList(
      const TKyObjectClass& cls, std::uint8_t filterKind, const TKyObject* filter);
  std::optional<std::vector<TKyObject*>> GetObjectList(const TKyObjectClass& cls);
  // Whether an object passes a filter kind (with the filter object, may be null).
  static bool PassesFilterKind(const TKyObject& object, std::uint8_t filterKind,
                               const TKyObject* filter);
  // Sets the Selected flag of every object of every registered type.
  void SetSelectedForAll(bool flag);

  // Work a script command left owed on the model (a summary of the state it left that only
  // what runs after it can need): done here, before anything else reads or changes the model
  // (the script runner calls it before each statement that does not keep it and when its
  // run ends). Nothing by default.
  virtual void SettleOwedWork() {}

  // ---- Loading auxiliary data ----

  // A load is one batch of changes (BeginChanges / EndChanges); overrides call the base.
  virtual void BeginLoad();
  virtual void EndLoad();
  // A batch of changes to the model: a load, a change through the automation interface, a
  // paste into a grid. The outermost begin forgets the marks of earlier changes
  // (ResetChangeFlags); every end refreshes what depends on the objects changed since
  // (ProcessChangedObjects), so that a batch inside another one leaves nothing behind.
  void BeginChanges();
  void EndChanges();
  bool InChangeBatch() const { return changeDepth_ > 0; }
  virtual void ResetChangeFlags();
  virtual void ProcessChangedObjects();
  // The start of a section; overrides call the base (it forgets the last creation check).
  virtual void BeginClassLoad(const TKyObjectClass& cls);
  virtual void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log);
  // Said before EndClassLoad by a reader whose section applied no record (every one was
  // refused): what the model puts in order after a section that changed it (sorts, the
  // connections) is left as it is, so that the case stays exactly as it was.
  void NoteClassLoadChangedNothing() { classLoadChangedNothing_ = true; }
  bool ClassLoadChangedNothing() const { return classLoadChangedNothing_; }

  // ---- Deletion and references ----

  // Removes a plot record from the model's plots (freeing it); false for anything else.
  virtual bool DeleteObject(TKyObject* object);
  // Deletes first what takes other objects of the list with it, and takes out of the list
  // what went; the caller deletes the objects left one by one. Nothing here.
  virtual void DeleteObjectList(std::vector<TKyObject*>& /*objects*/) {}
  virtual bool HasDependentObjects(const TKyObject* object) const;
  virtual void MarkObjectsForDeletion(std::vector<TKyObject*>& objects);
  // The object goes away: grid layouts bound to it forget it and its labels are removed.
  void ObjectDeleted(TKyObject* object) override;
  virtual bool IsObjectReferenced(const TKyObject* object) const;
  virtual void RemoveReferencesTo(const TKyObject* object, const TKyObjectClass* cls);
  virtual bool HasReferences(const TKyObjectClass* cls) const;
  virtual bool AnyObjectFailsCheck() const;
  virtual void RemoveCaseSpecificFields(TSGFieldList& list);

  // ---- Mode, tools, forms ----

  virtual void SetModelMode(int mode, bool notify);
  virtual int GetModelMode() const;
  virtual TKyObject* GetToolApplication(int toolNumber);
  // The class names of the forms that choose and show the model's objects.
  virtual std::string_view GetChooserFormClass() const;
  virtual std::string_view GetDisplayFormClass() const;

  // ---- Records of every model ----

  virtual void UpdateDynamicFormats();
  // The model's dynamic formats and plots; null without record services.
  IKyDynamicFormatList* DynamicFormats() const { return dynamicFormats_.get(); }
  IKyPlotList* Plots() const { return plots_.get(); }
  bool PlotsChanged() const { return plotsChanged_; }

  // ---- Labels ----

  // Null after FreeLabelManager.
  TKyLabelObjectManager* LabelManager() const { return labelManager_.get(); }
  void CreateLabelManager();
  void FreeLabelManager();
  // Gives each labelled object's labels to the object of the other model that has the
  // same keys.
  void CopyLabelsTo(TKyGenericDataModel& other);

  // ---- Identity ----

  // Two models with equal identifiers count as the same model for the grids bound to them.
  const std::string& GetModelIdentifier() const { return modelIdentifier_; }
  // Cut to 255 bytes (not inside a UTF-8 sequence). The concrete model sets it (the case:
  // its model name).
  void SetModelIdentifier(std::string_view identifier);
  bool GetNotify() const { return notify_; }
  void SetNotify(bool notify) { notify_ = notify; }

  // ---- IKyObjectDataModel ----

  int ModelMode() const override { return GetModelMode(); }
  int MaxAuthorityLevel() const override { return GetMaxAuthorityLevel(); }
  bool NotifyObjectDeleted() const override { return notify_; }
  bool PrimaryLabelQuoted(const TKyObject& object, std::string& quoted) const override;
  const IKyConditionalFormatList* ConditionalFormats() const override {
    return dynamicFormats_.get();
  }

 protected:
  IKyModelRecordServices* RecordServices() const { return services_; }
  // The plot record kind of a type; none for other types.
  std::optional<TKyPlotRecordKind> PlotRecordKindOf(const TKyObjectClass& cls) const;
  // True while FindObjectByKeyValues asks: the look-up must not make a record, not even
  // of a type that is made whatever the creation mode.
  bool LookingUpOnly() const { return lookingUpOnly_; }

 private:
  TKyObject* FindByLabelValue(const TKyKeyLayout& keys, const std::vector<std::string>& values);
  TKyObject* FindOrCreateDynamicFormat(const TKyKeyLayout& keys,
                                       const std::vector<std::string>& values,
                                       std::string& errorText, bool& created,
                                       std::uint8_t creationMode);
  TKyObject* FindOrCreatePlotRecord(TKyPlotRecordKind kind, const TKyKeyLayout& keys,
                                    const std::vector<std::string>& values,
                                    std::string& errorText, bool& created,
                                    std::uint8_t& creationMode);
  TKyObject* TryKeyLookups(const TKyObjectClass& cls, const std::vector<std::string>& values,
                           int firstPosition);

  IKyModelRecordServices* services_;
  mutable std::unique_ptr<TKyClassList> registry_;
  mutable const TKyObjectClass* lastFoundClass_ = nullptr;
  std::string modelIdentifier_;
  std::unique_ptr<TKyLabelObjectManager> labelManager_;
  bool notify_ = true;
  std::unique_ptr<IKyDynamicFormatList> dynamicFormats_;
  bool plotsChanged_ = false;
  int changeDepth_ = 0;
  std::unique_ptr<IKyPlotList> plots_;
  // The last creation check of this model: its type and that type's level.
  bool classLoadChangedNothing_ = false;
  const TKyObjectClass* checkedClass_ = nullptr;
  int checkedLevel_ = KyAuthorityNever;
  bool lookingUpOnly_ = false;
};

// One batch of changes to a model for the life of the scope (nothing for a null model).
class TKyChangeBatch {
 public:
  explicit TKyChangeBatch(TKyGenericDataModel* model) : model_(model) {
    if (model_) model_->BeginChanges();
  }
  ~TKyChangeBatch() {
    if (model_) model_->EndChanges();
  }
  TKyChangeBatch(const TKyChangeBatch&) = delete;
  TKyChangeBatch& operator=(const TKyChangeBatch&) = delete;

 private:
  TKyGenericDataModel* model_;
};

}  // namespace ky
