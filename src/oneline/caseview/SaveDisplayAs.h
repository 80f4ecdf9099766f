// Save Display As: the entries of the save dialog (the present oneline format, ten older
// named formats and the display auxiliary file), the format words scripts name them by, and
// the save itself once a file was chosen.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ky {

class TKyForm;

struct TKySaveDisplayFilter {
  const char* Caption;
  // The oneline format and case version written (unused for the display auxiliary file).
  int FormatIndex;
  int CaseVersion;
  bool DisplayAuxFile;
  // The word a script names the entry by.
  const char* ScriptWord;
};

// Entries 1 to 12 of the dialog, in its order.
std::span<const TKySaveDisplayFilter> SaveDisplayFilters();
// The entry of the dialog index; any index outside 1..12 is entry 1.
const TKySaveDisplayFilter& SaveDisplayFilter(int index);
// The dialog index of a script's format word (any case; empty is entry 1); 0 when none.
int SaveDisplayFilterOfWord(std::string_view word);
// The dialog's filter text ("caption|pattern|..." for every entry).
std::string SaveDisplayFilterText();

// Writes the window to the chosen path as the entry says: the oneline entries make the path
// the window's file and folder (its new-oneline flag cleared) and save in their format; the
// display auxiliary entry writes the display file and leaves the window's name as it was.
// False with the reason when nothing was written (an empty window writes nothing).
bool SaveDisplayAs(TKyForm& form, const std::string& path, int filterIndex, std::string& errorText);
// Makes the path the window's file and folder (its new-oneline flag cleared) and saves it in
// the format; when nothing was written the window keeps its file, folder and flag. The
// answer of the window's save (1: written).
int SaveOnelineUnderName(TKyForm& form, const std::string& path, int formatIndex, int caseVersion);

}  // namespace ky
