/*
 * Offers the formats a oneline can be saved in and carries out the save. The dialog text, the
 * script words and the numbers passed to the writer come from the same table rows, which callers
 * address by an index starting at 1. The chosen row leads either to the form's data model, for an
 * auxiliary file, or to a save under a new name that is undone when the write fails.
 */
#include "oneline/caseview/SaveDisplayAs.h"

#include <array>
#include <filesystem>

#include "foundation/StringClass.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/caseview/OnelineLookup.h"

namespace ky {

namespace {

// Callers hold indexes into this order, so a row inserted in the middle changes the meaning of the
// later ones. The first row is also the default for blank words and indexes out of range. Each
// caption has to end with its pattern in parentheses, because SaveDisplayFilterText cuts it out
// from there.
constexpr std::array<TKySaveDisplayFilter, 12> kFilters{{
    {"Oneline Display File (*.kyd)", 92, 230, false, "KYD"},
    {"Oneline Display File v14 Format (*.kyd)", 92, 230, false, "KYD14"},
    {"Oneline Display File v13 Format (*.kyd)", 89, 196, false, "KYD13"},
    {"Oneline Display File v12.0 Format (*.kyd)", 80, 165, false, "KYD12"},
    {"Oneline Display File v11.0 Format (*.kyd)", 62, 134, false, "KYD11"},
    {"Oneline Display File v10.0 Format (*.kyd)", 30, 103, false, "KYD10"},
    {"Oneline Display File v9.0 Format (*.kyd)", 15, 61, false, "KYD9"},
    {"Oneline Display File v8.0 Format (*.kyd)", 4, 42, false, "KYD8"},
    {"Oneline Display File v7.0 Format (*.kyd)", 2, 37, false, "KYD7"},
    {"Oneline Display File v6.0a Format (*.kyd)", 1, 26, false, "KYD6A"},
    {"Oneline Display File v5.0 Format (*.kyd)", 0, 11, false, "KYD5"},
    {"Display Auxiliary File (*.axd)", 0, 0, true, "AXD"},
}};

}  // namespace

std::span<const TKySaveDisplayFilter> SaveDisplayFilters() { return kFilters; }

// Index 12 is kFilters[11]. The 0 that SaveDisplayFilterOfWord gives for an unknown word becomes
// the first entry here, so a caller that wants to refuse such a word must test for 0 beforehand.
const TKySaveDisplayFilter& SaveDisplayFilter(int index) {
  return index >= 1 && index <= static_cast<int>(kFilters.size()) ? kFilters[static_cast<std::size_t>(index - 1)]
                                                                   : kFilters[0];
}

int SaveDisplayFilterOfWord(std::string_view word) {
  const std::string_view trimmed = TrimBlankView(word);
  if (trimmed.empty()) return 1;
  for (std::size_t i = 0; i < kFilters.size(); ++i)
    if (AsciiSameText(trimmed, kFilters[i].ScriptWord)) return static_cast<int>(i + 1);
  return 0;
}

std::string SaveDisplayFilterText() {
  std::string text;
  for (const TKySaveDisplayFilter& f : kFilters) {
    const std::string_view caption(f.Caption);
    const std::size_t open = caption.rfind('(');
    // Drops both parentheses: in "Display Auxiliary File (*.axd)" the "(" is at 23 of 30
    // characters, which leaves 5, "*.axd".
    const std::string_view pattern = caption.substr(open + 1, caption.size() - open - 2);
    if (!text.empty()) text += '|';
    text += std::string(caption) + '|' + std::string(pattern);
  }
  return text;
}

bool SaveDisplayAs(TKyForm& form, const std::string& path, int filterIndex, std::string& errorText) {
  errorText.clear();
  if (form.Objects().Count() == 0) {
    errorText = "The oneline is empty: nothing was saved.";
    return false;
  }
  const TKySaveDisplayFilter& filter = SaveDisplayFilter(filterIndex);
  if (filter.DisplayAuxFile) {
    TKyFormDataModel* model = form.GetFormDataModel();
    if (!model) {
      errorText = "The oneline has no display data.";
      return false;
    }
    return model->WriteDisplayAuxFile(path, false, errorText);
  }
  if (SaveOnelineUnderName(form, path, filter.FormatIndex, filter.CaseVersion) != 1) {
    errorText = "The oneline could not be written to " + path + ".";
    return false;
  }
  // Reached only after a oneline save; the auxiliary branch has returned by now without clearing
  // the flag.
  form.Modified = false;
  return true;
}

int SaveOnelineUnderName(TKyForm& form, const std::string& path, int formatIndex, int caseVersion) {
  // Copies, because the form's own values are overwritten below and a failed save needs the old
  // ones.
  const std::string folder = form.Folder;
  const std::u16string name = form.GetFileName();
  const bool askForName = form.AskForName;
  const std::filesystem::path file(path);
  // SaveOneline takes no path, so the form must carry the target before the call. "/d/x.kyd" gives
  // folder "/d/" and name "x.kyd"; a path without a folder leaves Folder empty.
  form.Folder = FolderWithSeparator(file.parent_path().string());
  form.SetOnelineFileName(file.filename().string());
  form.AskForName = false;
  const int saved = form.SaveOneline(formatIndex, caseVersion, false);
  if (saved == 1) return saved;
  // Nothing was written: the window keeps the file it had.
  form.Folder = folder;
  if (name.empty())
    form.FileName.clear();
  else
    form.SetOnelineFileName(WideToUTF8(name));
  form.AskForName = askForName;
  return saved;
}

}  // namespace ky
