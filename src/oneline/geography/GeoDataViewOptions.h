// Option sets of geographic data views: the named recipe the grids' direct geographic data
// view command builds its diagram with (the map projection of the new diagram, whether it
// starts from a template diagram file, and styles of its own). The program keeps one list
// for the case it holds with the index of the current set; auxiliary files, scripts and
// grids see the sets as the object type "GeoDataViewOptions" keyed by their name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyDataModel;
class TGeoDataViewStyle;
class TGeoDataViewStyleList;
class TOnelineReader;
class TOnelineWriter;

inline constexpr std::uint16_t KyFieldTypeOOName = 1209;

class TGeoDataViewOptions : public TKyObject {
 public:
  TGeoDataViewOptions(std::string_view name, TKyDataModel* model);
  ~TGeoDataViewOptions() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The factory values; the second reserved integer, the styles, the name and the model
  // stay as they are.
  void SetDefaults();
  bool UsesTemplate() const { return TemplateOption == 1; }

  // One set record. Reading sets no own styles: the record's styles go into the program's
  // shared style list (a style of the same name and record class is replaced) and are
  // numbered again. False, with the reason in the reader, for a damaged record.
  // Styles: the list the styles go to (none: the shared one).
  static std::unique_ptr<TGeoDataViewOptions> CreateFromStream(TOnelineReader& reader, int caseVersion,
                                                               TKyDataModel* model,
                                                               TGeoDataViewStyleList* styles = nullptr);
  // A set without styles of its own writes an empty style list.
  void WriteToStream(TOnelineWriter& writer, int caseVersion) const;

  // The style the direct command draws the records with: the record class of the first
  // record, the first and second selected fields with their locations (0 and no location
  // when missing), found or made in the set's own styles, else in the shared list. Null
  // without records or when the first is none.
  TGeoDataViewStyle* FindStyleForSelection(const std::vector<TKyObject*>& records,
                                           const std::vector<std::uint16_t>& fields,
                                           const std::vector<int>& locations);
  // The list the set's styles live in: its own, or the shared one for a set read from a
  // stream.
  TGeoDataViewStyleList& StyleList();

  TKyDataModel* Model = nullptr;
  std::uint8_t MapProjection = 0;
  std::int32_t Reserved1 = 2;
  bool ReservedFlag1 = true;
  std::int32_t Reserved2 = 0;
  std::int32_t Reserved3 = 0;
  std::int32_t Reserved4 = 1;
  bool ReservedFlag2 = false;
  std::int32_t Reserved5 = 0xFFFFFF;
  std::string ReservedText = "Borders";
  std::uint8_t TemplateOption = 0;
  std::string TemplateFileName;
  std::unique_ptr<TGeoDataViewStyleList> Styles;
  std::string Name;
};

// An owning list of sets.
class TGeoDataViewOptionsList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count()-1.
  TGeoDataViewOptions* Get(int index) const;
  TGeoDataViewOptions* Add(std::unique_ptr<TGeoDataViewOptions> set);
  int IndexOf(const TGeoDataViewOptions* set) const;
  void Clear() { items_.clear(); }
  // Names compared trimmed and without regard to case; the first match.
  TGeoDataViewOptions* FindByName(std::string_view name) const;
  // A name that is not blank and that no set has.
  bool IsNameFree(std::string_view name) const;
  // The set of the old name takes the new name exactly as given; false (nothing changed)
  // when the new name is not free or no set has the old one.
  bool Rename(std::string_view oldName, std::string_view newName);
  // Frees the set and answers the one to select next (the one before it, or the new first
  // for the first); null, with nothing deleted, when the set is not listed or is the last.
  TGeoDataViewOptions* DeleteOptions(TGeoDataViewOptions* set);

  // The list form: reserved word and integer, the count, the set records. A damaged list
  // leaves this list as it was and answers false (the reason in the reader).
  bool ReadFromStream(TOnelineReader& reader, int caseVersion, TKyDataModel* model,
                      TGeoDataViewStyleList* styles = nullptr);
  void WriteToStream(TOnelineWriter& writer, int caseVersion) const;

 private:
  std::vector<std::unique_ptr<TGeoDataViewOptions>> items_;
};

// The sets of the present case and the index of the current one; emptied with the case.
TGeoDataViewOptionsList& KyGeoDataViewOptionSets();
int& KyCurrentGeoDataViewOptionsIndex();
// The current set: a set "Default" is made when there is none; an index past the end gives
// the first set.
TGeoDataViewOptions& CurrentGeoDataViewOptions(TKyDataModel* model);
// The list that holds the style: the shared one or a set's own (the shared one when none
// holds it).
TGeoDataViewStyleList& GeoDataViewStyleListOf(const TGeoDataViewStyle& style);
void ClearGeoDataViewOptionSets();

// The object type of the sets in auxiliary files, grids and scripts, and the sets' place in
// the native case file (read when present; this edition writes it empty, as it keeps the
// sets with the program rather than in the case). Later calls do nothing.
void RegisterGeoDataViewOptionsCaseServices();

}  // namespace ky
