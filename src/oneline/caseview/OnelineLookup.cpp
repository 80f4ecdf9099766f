/*
 * Turns a name given by a script or command into one of the open case onelines, and shows saved
 * views on a window. Names are compared with file names and window identifiers first and resolved
 * as a path only when that finds nothing. Saved views work on the form through an adapter that
 * forwards zoom, scrolling, layers and contour to it. Identifiers for geographic data views come
 * from a counter held in one shared object.
 */
#include "oneline/caseview/OnelineLookup.h"

#include <cstdio>
#include <string>
#include <vector>
#include <filesystem>
#include <system_error>

#include "contour/Contour.h"
#include "foundation/StringClass.h"
#include "oneline/OpenWindows.h"
#include "oneline/ScreenLayer.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/options/SavedViews.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

// A saved view shown on the plain window: its zoom and its visible world rectangle.
class TFormViewWindow final : public ISavedViewWindow {
 public:
  explicit TFormViewWindow(TKyForm& form) : form_(form) {}
  double ZoomFactor() const override { return form_.Zoom; }
  double VisibleLeft() const override { return form_.XMin(); }
  // World y grows upward: the top edge is the largest y, and VisibleHeight subtracts the lower
  // edge from it.
  double VisibleTop() const override { return form_.YMax(); }
  double VisibleWidth() const override { return form_.XMax() - form_.XMin(); }
  double VisibleHeight() const override { return form_.YMax() - form_.GetViewYMin(); }
  void ZoomByFactor(double factor) override { form_.ZoomBy(false, true, factor, false); }
  void ScrollTopLeftTo(double x, double y) override { form_.ScrollTopLeftTo(false, x, y); }
  void CenterOn(double x, double y) override { form_.CenterOn(false, x, y); }
  void Refresh() override { form_.Refresh(); }
  // A view that keeps hidden layers hides exactly those: every other layer is shown.
  std::vector<std::string> LayerNames() const override { return form_.LayerNames(); }
  void SetLayerVisible(const std::string& name, bool visible) override {
    TScreenLayer* layer = form_.Layers().FindLayerByName(name);
    // A layer the list does not report as modifiable keeps its visibility, whatever the view asks
    // for.
    if (form_.Layers().IsModifiableLayer(layer)) layer->Shown = visible;
  }
  // The window's contour: its present type by class code and key; choosing a type of the
  // window's list makes it current with its colour map and recomputes a contour that is on.
  bool ContourActive() const override { return form_.Contour() && form_.Contour()->Active; }
  void PresentContour(std::int32_t& objectType, std::int16_t& fieldType, std::int32_t& location) const override {
    // Zeroed before the early return, so a window without a contour or a chosen type reports 0, 0,
    // 0 instead of the caller's old values.
    objectType = 0;
    fieldType = 0;
    location = 0;
    const TContour* contour = form_.Contour();
    if (!contour || !contour->TypeInfo) return;
    const TContourTypeInfo& type = *contour->TypeInfo;
    objectType = contour->TypeInfos.TypeClass().ClassToCode(type.ObjectClass());
    fieldType = static_cast<std::int16_t>(type.FieldType());
    location = type.Location();
  }
  void ContourOff() override {
    if (TContour* contour = form_.Contour()) {
      // The contour's own flag and the form's ContourShown have to change together. TypeInfo is
      // not touched here, and PresentContour reads it without looking at Active.
      contour->Active = false;
      contour->ShowKey(false);
      form_.ContourShown = false;
    }
  }
  bool ChooseContour(std::int32_t objectType, std::int16_t fieldType, std::int32_t location) override {
    TContour* contour = form_.Contour();
    if (!contour) return false;
    const TKyObjectClass* cls = contour->TypeInfos.TypeClass().CodeToClass(objectType);
    // The field type is signed in a view but looked up unsigned, so -1 searches for 65535;
    // PresentContour casts the other way.
    TContourTypeInfo* type =
        cls ? contour->TypeInfos.Find(cls, static_cast<std::uint16_t>(fieldType), location, false) : nullptr;
    if (!type) return false;
    contour->SetTypeInfo(type);
    if (contour->Active) {
      // Points collected for the former type do not serve the new one, so they are gathered again
      // before computing.
      contour->CollectDataPoints();
      contour->Compute(1.0);
    }
    return true;
  }

 private:
  TKyForm& form_;
};

}  // namespace

std::string CanonicalOnelinePath(std::string_view path) {
  if (path.empty()) return {};
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
  // When links cannot be resolved, only the text is tidied: with /w as the current directory,
  // "a/b/../c.kyd" becomes "/w/a/c.kyd".
  if (ec) resolved = fs::absolute(fs::path(path), ec).lexically_normal();
  return resolved.string();
}

std::string FolderWithSeparator(std::string_view folder) {
  std::string text(folder);
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

std::string OnelinePathOf(const TKyForm& form) {
  // Joined as plain text, so Folder has to end in "/" already, as FolderWithSeparator leaves it.
  return CanonicalOnelinePath(form.Folder + WideToUTF8(form.GetFileName()));
}

int FindOnelineByName(const std::vector<TKyForm*>& forms, std::string_view name) {
  const std::string_view wanted = TrimBlankView(name);
  // Without this, a blank name would match the first window whose file name is empty.
  if (wanted.empty()) return -1;
  // A bare name first, then the path.
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const fs::path file(WideToUTF8(forms[i]->GetFileName()));
    // A window on "North.kyd" answers to "North.kyd" and to "North". If two folders hold such a
    // file, the first window in the list wins, and only a path tells them apart.
    if (wanted == file.string() || wanted == file.stem().string() || wanted == forms[i]->WindowIdentifier())
      return static_cast<int>(i);
  }
  const std::string path = CanonicalOnelinePath(wanted);
  // A window that still has to ask for its name is left out of the path search, though the first
  // loop does consider it.
  for (std::size_t i = 0; i < forms.size(); ++i)
    if (!forms[i]->AskForName && OnelinePathOf(*forms[i]) == path) return static_cast<int>(i);
  return -1;
}

bool ShowSavedView(TKyForm& form, std::string_view viewName) {
  if (!form.SavedViews) return false;
  const TSaveViewListElem* view = form.SavedViews->FindByName(TrimBlankView(viewName));
  if (!view) return false;
  TFormViewWindow window(form);
  ApplyView(*view, window);
  return true;
}

std::unique_ptr<ISavedViewWindow> MakeSavedViewWindow(TKyForm& form) { return std::make_unique<TFormViewWindow>(form); }

std::string TKyGeoDataViewNames::Next(std::string_view caseName, const std::function<bool(const std::string&)>& taken) {
  const auto open = [](const std::string& name) {
    for (TNWin* window : OpenOnelineWindows())
      if (const auto* form = dynamic_cast<const TKyForm*>(window); form && form->WindowIdentifier() == name) return true;
    return false;
  };
  std::string name;
  do {
    char number[16];
    // The counter advances before use, so the first try is six blanks and "1"; if that name is
    // taken, the loop goes on with 2.
    std::snprintf(number, sizeof number, "%7d", ++counter_);
    name = MakeWindowIdentifier("GEODATAFORM", caseName, number);
  } while (taken ? taken(name) : open(name));
  return name;
}

TKyGeoDataViewNames& GeoDataViewNames() {
  // One counter serves the whole program; a separate TKyGeoDataViewNames would start at 1 again.
  static TKyGeoDataViewNames names;
  return names;
}

}  // namespace ky
