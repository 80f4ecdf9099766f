// TKyDataModel, the base of the case: a data model with the records that belong to a whole
// case rather than to one element, and the case's modified flag.
//
// It owns the colour maps, the custom case information displays and their row lists, the
// supplemental data and the three kinds of export format descriptions; and it is the case's
// way to the records that the program keeps once for all cases but that auxiliary files and
// scripts treat as object types of the case: saved grid layouts and user-defined displays,
// keyboard shortcuts, supplemental classifications, custom field descriptions and the
// real-time study options. For each of these types it answers the registry, look-up,
// creation, listing, deletion and reference questions of the generic model. Families whose
// code belongs to other subsystems are reached through small interfaces:
//   - advanced filters (KyDataModelHooks.h): auxiliary data finds a filter by its object
//     type (a type of this model) and name, a condition by its filter and number, and
//     creates what is missing (a condition's filter too) under the usual creation check;
//     after a section of either type the references between filters are checked again;
//   - expressions and model criteria (KyCaseRecordHooks.h): the model owns its model
//     expressions, model conditions and model filters and offers them, the program's custom
//     expressions and its calculated fields as record types; deletions of case objects drop
//     the references to them, and the model answers model-expression values by name;
//   - custom displays, shortcuts and the real-time study options (CaseWideServices.h);
//   - grid layouts (GridLayoutContainer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/CaseWideServices.h"
#include "objects/KyCaseRecordHooks.h"
#include "objects/ColorMap.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

class TKyStream;
class TAuxFileExportFormatData;
class TKySupplementalData;
class TKySupplementalDataList;
class TKySupplementalClassification;
class TKySupplementalClassificationList;

class TKyDataModel : public TKyGenericDataModel {
 public:
  TKyDataModel();
  ~TKyDataModel() override;

  // ---- The generic model's questions ----

  // The base records, then the export formats, filters and conditions, model conditions and
  // filters, custom and model expressions, grid layouts and user-defined displays, colour
  // maps, shortcuts, custom case information rows and displays, supplemental data and
  // classifications, custom field descriptions and the real-time study options (each family
  // when it is installed).
  void GetObjectClasses(TKyClassList& list) const override;
  // 1000 for the case-wide record types that may be made in Run mode; -1 for the saved grid
  // layouts and the real-time study options; the base's answer first.
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override;
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created,
                                std::uint8_t& creationMode) override;
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t filterKind,
                                                               const TKyObject* filter) override;
  void GetAuxObjectClasses(TKyClassList& list) const override;
  void BeginLoad() override;
  void EndLoad() override;
  void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) override;
  // Removes (and frees) a case-wide record under the authority rule (no cap at 1000; grid
  // layouts and custom displays are exempt). False when it is not removed.
  bool DeleteObject(TKyObject* object) override;
  void ObjectDeleted(TKyObject* object) override;
  bool IsObjectReferenced(const TKyObject* object) const override;
  std::string ModelExpressionText(std::string_view name, int width, int decimals) const override;
  double ModelExpressionValue(std::string_view name, bool& valid) const override;

  // ---- Additions ----

  // A filter was renamed: every condition of the advanced filters and of the model
  // conditions' filters that uses another filter of the old name names the new one.
  virtual void RenameFilterReferences(std::string_view oldName, std::string_view newName);
  // A model expression was renamed (after the model's own records followed it): records of
  // the model that name it by text follow it too.
  virtual void ModelExpressionRenamed(std::string_view /*oldName*/, std::string_view /*newName*/) {}

  // A new export format description of the name (the case may make its own kinds).
  virtual std::unique_ptr<TAuxFileExportFormatData> NewAuxDataExportFormat(std::string_view name);
  virtual std::unique_ptr<TAuxFileExportFormatData> NewAuxDisplayExportFormat(
      std::string_view name);
  virtual std::unique_ptr<TAuxFileExportFormatData> NewKMLExportFormat(std::string_view name);
  // An empty class list (the case lists its main element types).
  virtual TKyClassList NewMainClassList() const;

  // Copies the case-wide records of another model: colour maps, custom displays and row
  // lists, and what the expression records copy.
  void Assign(const TKyDataModel& source);

  // ---- Modified flag ----

  // Whether the case changed since it was last saved; dialogs and commands set it after
  // every edit, which tells the open windows that the case's data changed.
  void SetModified(bool flag);
  bool GetModified() const { return modified_; }

  // ---- Colour maps ----

  TColorMapList& ColorMaps() { return colorMaps_; }
  // Kind 0 the maps without direct values, 1 those with, 2 all; kinds 0 and 2 add the 21
  // predefined names.
  std::vector<std::string> ListColorMapNames(int kind) const;
  // The first map whose trimmed name equals the name without regard to case.
  TColorMap* FindColorMap(std::string_view name) const;
  // Target copies the model's map of that name, else loads the predefined map of that name,
  // else (DefaultIndex 0 or more) the predefined map of that index.
  void ApplyColorMap(TColorMap& target, std::string_view name, int defaultIndex) const;

  // ---- Supplemental data ----

  TKySupplementalDataList& SupplementalData() { return *supplementalData_; }
  TKySupplementalData* FindSupplementalData(std::string_view classification,
                                            std::string_view name) const;
  TKySupplementalData* FindSupplementalDataAt(std::string_view classification,
                                              std::string_view name, int& index) const;
  // In the program's classifications, then in those the case holds from its file.
  TKySupplementalClassification* FindSupplementalClassification(std::string_view name) const;
  // In the program's classifications; Index where it is or would be inserted.
  TKySupplementalClassification* FindSupplementalClassificationAt(std::string_view name,
                                                                  int& index) const;
  // Both sort by the comparison their searches use.
  void SortSupplementalData();
  void SortSupplementalClassifications();
  std::vector<std::string> ClassificationNames() const;
  std::vector<std::string> SupplementalDataNames(std::string_view classification) const;

  // The records in a case file: an int32 count and each record of the version. With Merge
  // a record of an existing name is dropped and the others go to their places; without it
  // they are appended; the list is sorted at the end. A damaged block changes nothing and
  // answers false with the reason.
  bool ReadSupplementalData(TKyStream& stream, int version, bool merge, std::string* errorText);
  // Unless Keep or Merge, the program's classifications are replaced; with either, a
  // classification of an existing name is dropped. A damaged block changes nothing.
  bool ReadSupplementalClassifications(TKyStream& stream, int version, bool keep, bool merge,
                                       std::string* errorText);
  bool WriteSupplementalData(TKyStream& stream, int version, std::string* errorText) const;
  // The program's classifications and those the case holds (see below).
  bool WriteSupplementalClassifications(TKyStream& stream, int version,
                                        std::string* errorText) const;

  // A case file's classifications: those whose names the program lacks are held by this
  // case, and its records read afterwards point to them, until the program takes them
  // (TakeFileClassifications, once the whole case was read and is kept). A case that is
  // discarded takes them with it, so a damaged file leaves the program's list as it was.
  // A damaged block changes nothing and answers false with the reason.
  bool ReadFileClassifications(TKyStream& stream, int version, std::string* errorText);
  // The held classifications join the program's list; one whose name the list has gained
  // meanwhile gives its records to the listed one.
  void TakeFileClassifications();
  int HeldClassificationCount() const;
  // A case read to replace the program's lists holds every classification of its file, also
  // those whose names the program knows: its records then point to its own, and the program's
  // list may go back to a new case's before it takes them.
  void HoldEveryFileClassification() { holdEveryFileClassification_ = true; }

  // ---- The model's lists of other subsystems (null when not installed) ----

  // The expression and criteria records of the case.
  IKyCaseRecords* CaseRecords() const { return caseRecords_.get(); }
  IKyCustomCaseInfo* CustomCaseInfo() const { return customInfo_.get(); }

  using TExportFormatList = std::vector<std::unique_ptr<TAuxFileExportFormatData>>;
  const TExportFormatList& DataExportFormats() const { return dataExportFormats_; }
  const TExportFormatList& DisplayExportFormats() const { return displayExportFormats_; }
  const TExportFormatList& KMLExportFormats() const { return kmlExportFormats_; }
  // The description of the name (trimmed, without regard to case) in the list of the family
  // (TAuxFileExportFormatData, TAuxFileExportFormatDisplay or TKMLExportFormatData); made (at
  // the end, through the family's New...ExportFormat) when Add and there is none. Null for a
  // blank name. A new KML description writes 8 digits with 2 decimals.
  TAuxFileExportFormatData* FindExportFormat(const TKyObjectClass& family, std::string_view name, bool add);
  // Frees the family's description of the name; false when there is none.
  bool RemoveExportFormat(const TKyObjectClass& family, std::string_view name);
  TAuxFileExportFormatData* FindKMLExportFormat(std::string_view name, bool add);
  bool RemoveKMLExportFormat(std::string_view name);

  // Every case drops its records of a classification that goes (the open models of the data
  // model list are told first, as classifications are announced; then every other case).
  static void ForgetClassification(const TKyObject* classification);

 private:
  // The installed filter records when the class is one of their two types, else null.
  static IKyFilterRecords* FilterRecordsOf(const TKyObjectClass& cls);
  TKyObject* FindOrCreateFilterRecord(IKyFilterRecords& records, const TKyKeyLayout& keys,
                                      const std::vector<std::string>& values,
                                      std::string& errorText, bool& created,
                                      std::uint8_t& creationMode);
  // The case records when they own the type, else null.
  IKyCaseRecords* CaseRecordsOf(const TKyObjectClass& cls) const;
  TKyObject* FindOrCreateCaseRecord(IKyCaseRecords& records, const TKyKeyLayout& keys,
                                    const std::vector<std::string>& values,
                                    std::string& errorText, bool& created,
                                    std::uint8_t& creationMode);
  // The case-wide records of this model's own rules.
  TKyObject* FindOrCreateOwnRecord(const TKyObjectClass& cls, const TKyKeyLayout& keys,
                                   const std::vector<std::string>& values,
                                   std::string& errorText, bool& created,
                                   std::uint8_t& creationMode);
  TExportFormatList* ExportFormatListOf(const TKyObjectClass& cls);

  IKyCaseWideServices* services_;
  std::unique_ptr<IKyCaseRecords> caseRecords_;
  TColorMapList colorMaps_;
  std::unique_ptr<IKyCustomCaseInfo> customInfo_;
  TExportFormatList dataExportFormats_;
  TExportFormatList displayExportFormats_;
  TExportFormatList kmlExportFormats_;
  bool modified_ = false;
  std::unique_ptr<TKySupplementalDataList> supplementalData_;
  std::unique_ptr<TKySupplementalClassificationList> heldClassifications_;
  bool holdEveryFileClassification_ = false;
};

}  // namespace ky
