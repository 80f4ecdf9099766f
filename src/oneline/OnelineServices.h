// What the diagram core asks of the program around it, installed at start-up: the test of
// installed font names (the front end knows the system's fonts), the oneline browsing path
// (the folders where files that diagrams name are looked for) and the reader of shapefile
// attribute tables. A headless program installs nothing: every font name is accepted, the
// path is empty (files are found by their own names only) and no table can be read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

void SetInstalledFontTest(std::function<bool(const std::string& name)> test);
// True when the name is an installed font (every name without an installed test).
bool IsInstalledFont(const std::string& name);

void SetOnelineBrowsingPath(std::vector<std::string> folders);
const std::vector<std::string>& OnelineBrowsingPath();
// The file as it is named when it exists, else in each folder of the path (the name
// without its folder, and with the default extension when it has none; the extension may be
// given with or without its dot); empty when none.
std::string FindOnOnelineBrowsingPath(const std::string& fileName, std::string_view defaultExtension);

// Opens the table file at a record and adds its field lines; false when it cannot.
using TOnelineDBaseReader =
    std::function<bool(const std::string& fileName, std::int32_t record, std::vector<std::string>& lines)>;
void SetOnelineDBaseReader(TOnelineDBaseReader reader);
const TOnelineDBaseReader& OnelineDBaseReader();

}  // namespace ky
