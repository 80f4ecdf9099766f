// The rules of the geographic data view style dialog over the program's shared style list:
// a working copy of the style being edited, the styles of its record class by name, Save,
// Save As (onto an existing name it overwrites that style), Rename, Delete (the only style
// of a class cannot go: the style the dialog was opened with comes back), Cancel, and the
// styles' auxiliary file.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TGeoDataViewStyle;
class TGeoDataViewStyleList;
class TKyGenericDataModel;
class TKyObjectClass;

class TGeoDataViewStyleEditor {
 public:
  // Edits copies of the style; the style's own entry of the list is selected.
  TGeoDataViewStyleEditor(TGeoDataViewStyleList& list, const TGeoDataViewStyle& style);
  ~TGeoDataViewStyleEditor();

  TGeoDataViewStyle& Working() { return *working_; }
  const TGeoDataViewStyle& Initial() const { return *initial_; }
  const TKyObjectClass* RecordClass() const;
  // The listed styles of the record class, in list order.
  std::vector<TGeoDataViewStyle*> StylesOfClass() const;
  TGeoDataViewStyle* Selected() const { return selected_; }
  // Chooses a listed style of the class: the working copy takes its settings.
  void Select(TGeoDataViewStyle* style);

  // The selected style takes every setting of the working copy and keeps its name.
  void SaveToSelected();
  // False for a blank name. An existing style of the class with the name is selected (and
  // then overwritten), else a new style of the name is appended and selected; the working
  // copy takes the name and is saved into it.
  bool SaveAs(std::string_view name);
  // 0 renamed (or the same name in another case of letters: nothing), 1 blank name, 2 a
  // name another style of the class has.
  int Rename(std::string_view name);
  // Removes the selected style (open diagrams' objects that used it take the class's
  // remaining style); with it the last of its class, a copy of the initial style comes back
  // and is selected, else the first remaining one.
  void DeleteSelected();
  // The style OK leaves: the selected one.
  TGeoDataViewStyle* ResultOnOK() const { return selected_; }
  // Cancel: the listed style of the initial name and class, else a copy of the initial
  // style appended to the list.
  TGeoDataViewStyle* ResultOnCancel();

 private:
  TGeoDataViewStyleList& list_;
  std::unique_ptr<TGeoDataViewStyle> working_;
  std::unique_ptr<TGeoDataViewStyle> initial_;
  TGeoDataViewStyle* selected_ = nullptr;
};

// The layer a style's objects go to: the trimmed text, "Default Layer" when blank.
std::string GeoDataViewLayerName(std::string_view text);

// The objects of every open diagram that use the old style take the new one (none allowed).
void ReplaceGeoDataViewStyleOnOnelines(const TGeoDataViewStyle* old, TGeoDataViewStyle* replacement);

// The styles' auxiliary file: the advanced filters the styles use for visibility (under a
// comment banner), then every style as one DATA section.
bool WriteGeoDataViewStylesAux(std::ostream& out, TKyGenericDataModel& model, const TGeoDataViewStyleList& styles,
                               std::string& errorText);

}  // namespace ky
