// Finding an open case oneline by the name a script or a command gives it, and showing one
// of its saved views.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class ISavedViewWindow;
class TKyForm;

// The path with its links and dot segments resolved as far as it exists (the rest kept as
// written); empty stays empty.
std::string CanonicalOnelinePath(std::string_view path);
// The folder with a "/" at its end; empty stays empty.
std::string FolderWithSeparator(std::string_view folder);
// The window's file (its folder and file name), canonical.
std::string OnelinePathOf(const TKyForm& form);
// The place in the list of the window the name gives: its path (the same file by any
// spelling of the path), its file name, its file name without the extension or its window
// identifier; every comparison is exact (file names differ by letter case). -1 when none.
int FindOnelineByName(const std::vector<TKyForm*>& forms, std::string_view name);
// Shows the window's saved view of that name (as the view list finds names: any letter
// case); false when it has none.
bool ShowSavedView(TKyForm& form, std::string_view viewName);
// The window's flat view as saved views capture and show it (the window outlives it).
std::unique_ptr<ISavedViewWindow> MakeSavedViewWindow(TKyForm& form);

// The window names of geographic data views: "GEODATAFORM_", the case name (characters
// outside 0-9, A-Z, a-z as "_"), "_" and a counter right-aligned in seven characters; the
// counter only grows, and a name an open window has already is passed over.
class TKyGeoDataViewNames {
 public:
  // `taken`: whether an open window has the name (none: the open case onelines' identifiers).
  std::string Next(std::string_view caseName, const std::function<bool(const std::string&)>& taken = {});

 private:
  int counter_ = 0;
};
// The program's names.
TKyGeoDataViewNames& GeoDataViewNames();

}  // namespace ky
