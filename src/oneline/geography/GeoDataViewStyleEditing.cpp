/*
 * Edits the listed styles of one record class through a detached working copy, and writes styles
 * with their filters as auxiliary data. Select loads a listed style into the copy, and edits made
 * there reach the list only through SaveToSelected or SaveAs. A second copy, taken at
 * construction, fixes the record class and lets ResultOnCancel bring back the starting style.
 * Deleting a style also redirects the objects of open diagrams that use it.
 */
#include "oneline/geography/GeoDataViewStyleEditing.h"

#include <ostream>

#include "files/CustomAuxFileData.h"
#include "grids/filters/Filter.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

namespace {

std::unique_ptr<TGeoDataViewStyle> CopyOf(const TGeoDataViewStyle& style) {
  return TGeoDataViewStyle::CreateCopy(style.Name, style);
}

bool SameName(std::string_view a, std::string_view b) { return UpperTrim(a) == UpperTrim(b); }

}  // namespace

TGeoDataViewStyleEditor::TGeoDataViewStyleEditor(TGeoDataViewStyleList& list, const TGeoDataViewStyle& style)
    : list_(list), working_(CopyOf(style)), initial_(CopyOf(style)) {
  // The list may not hold the given style; then the first one of its class is selected, or none,
  // while the working copy still holds the given style.
  selected_ = list_.FindByNameAndClass(style.Name, style.ObjectClass);
  if (!selected_) {
    const std::vector<TGeoDataViewStyle*> own = StylesOfClass();
    selected_ = own.empty() ? nullptr : own.front();
  }
}

TGeoDataViewStyleEditor::~TGeoDataViewStyleEditor() = default;

const TKyObjectClass* TGeoDataViewStyleEditor::RecordClass() const { return initial_->ObjectClass; }

std::vector<TGeoDataViewStyle*> TGeoDataViewStyleEditor::StylesOfClass() const {
  std::vector<TGeoDataViewStyle*> out;
  list_.AddStylesOfClass(out, RecordClass());
  return out;
}

void TGeoDataViewStyleEditor::Select(TGeoDataViewStyle* style) {
  if (!style || style->ObjectClass != RecordClass()) return;
  selected_ = style;
  working_->CopyFrom(*style);
}

void TGeoDataViewStyleEditor::SaveToSelected() {
  if (!selected_) return;
  const std::string name = selected_->Name;
  selected_->CopyFrom(*working_);
  // Put back so that a save never renames the listed style, whatever CopyFrom does to the name.
  selected_->Name = name;
}

bool TGeoDataViewStyleEditor::SaveAs(std::string_view name) {
  const std::string trimmed = TrimCopy(name);
  if (trimmed.empty()) return false;
  // A style of the same name and class is overwritten, not duplicated.
  TGeoDataViewStyle* target = list_.FindByNameAndClass(trimmed, RecordClass());
  if (!target) target = list_.Add(std::make_unique<TGeoDataViewStyle>(trimmed, working_->Model, RecordClass()));
  selected_ = target;
  working_->Name = trimmed;
  SaveToSelected();
  return true;
}

// Answers 0 when done or when there is nothing to do, 1 for a blank name and 2 when the list
// refuses it. A change of case alone counts as the same name and is not carried out.
int TGeoDataViewStyleEditor::Rename(std::string_view name) {
  if (!selected_) return 0;
  if (TrimCopy(name).empty()) return 1;
  if (SameName(name, selected_->Name)) return 0;
  if (!list_.Rename(selected_, name)) return 2;
  working_->Name = selected_->Name;
  return 0;
}

void TGeoDataViewStyleEditor::DeleteSelected() {
  if (!selected_) return;
  TGeoDataViewStyle* gone = selected_;
  // Holding the removed style keeps it alive to the end of this method, as diagram objects may
  // point to it until ReplaceGeoDataViewStyleOnOnelines has moved them.
  std::unique_ptr<TGeoDataViewStyle> removed = list_.Remove(gone);
  if (!removed) return;
  const std::vector<TGeoDataViewStyle*> rest = StylesOfClass();
  // Deleting the last style of the class puts a copy of the initial one in the list, so there is
  // always one to move the objects to.
  TGeoDataViewStyle* next = rest.empty() ? list_.Add(CopyOf(*initial_)) : rest.front();
  ReplaceGeoDataViewStyleOnOnelines(gone, next);
  selected_ = nullptr;
  Select(next);
}

// Saves made meanwhile are not undone: a style still listed under the initial name is answered as
// it stands, and a copy of the initial one is added when none is.
TGeoDataViewStyle* TGeoDataViewStyleEditor::ResultOnCancel() {
  if (TGeoDataViewStyle* listed = list_.FindByNameAndClass(initial_->Name, RecordClass())) return listed;
  return list_.Add(CopyOf(*initial_));
}

std::string GeoDataViewLayerName(std::string_view text) {
  std::string name = TrimCopy(text);
  return name.empty() ? std::string("Default Layer") : name;
}

void ReplaceGeoDataViewStyleOnOnelines(const TGeoDataViewStyle* old, TGeoDataViewStyle* replacement) {
  for (TNWin* window : OpenOnelineWindows()) {
    bool changed = false;
    window->Objects().ForEach([&](TScreenObject* o) {
      auto* gdv = dynamic_cast<TGDVGenericObject*>(o);
      if (!gdv || gdv->GetGeoDataViewStyle() != old) return;
      gdv->SetGeoDataViewStyle(replacement);
      gdv->ApplyStyle();
      changed = true;
    });
    if (changed) window->RequestRepaint();
  }
}

bool WriteGeoDataViewStylesAux(std::ostream& out, TKyGenericDataModel& model, const TGeoDataViewStyleList& styles,
                               std::string& errorText) {
  std::vector<const TKyObject*> used;
  // Filters go out first, so that a reader working downwards meets them before the styles that use
  // them.
  styles.AddUsedFilters(used);
  TAuxWriteOptions options;
  if (!used.empty()) {
    const std::string hyphens = "//" + std::string(80, '-');
    out << hyphens << "\n// THE FOLLOWING FILTERS ARE USED BY THE GEODATAVIEWSTYLE OBJECTS\n" << hyphens << "\n";
    std::vector<TKyObject*> filters;
    for (const TKyObject* f : used) filters.push_back(const_cast<TKyObject*>(f));
    if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, filters, nullptr,
                                              TFilter::StaticClass()))
      return false;
  }
  std::vector<TKyObject*> all;
  for (int i = 0; i < styles.Count(); ++i) all.push_back(styles.GetItem(i));
  if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, all, nullptr,
                                            TGeoDataViewStyle::StaticClass()))
    return false;
  // A failed stream gives false here without this function setting errorText.
  return static_cast<bool>(out);
}

}  // namespace ky
