// helpgen: makes the program's user guide from the Markdown pages of docs/guide, and the help
// map that leads each help context to its page and section.
//
// The pages use a small part of Markdown: headings ("# " to "#### ", with an explicit
// section name as "{#name}" at the end, else one made from the heading's words), paragraphs,
// lists ("- " and "1. "), tables ("| a | b |" with a "|---|" line under the header), fenced
// code blocks, and inline code, bold, italics and links (a link to "page.md#section" becomes
// "page.html#section").
//
// The contexts file has one line per context or range ("2005-2073"), a tab, and the page with
// its section ("grids.md#records"); '#' starts a comment line. Every page and section it names
// must exist.
#pragma once

#include <string>
#include <vector>

namespace ky::helpgen {

struct TPage {
  std::string Name;   // "grids" (the file name without ".md")
  std::string Title;  // its first heading
  std::string Body;   // HTML of its content
  std::vector<std::string> Sections;  // the names of its headings
};

// One Markdown page as HTML.
TPage ConvertPage(const std::string& name, const std::string& markdown);
// The section name of a heading's words: lower case letters and digits, words joined by '-'.
std::string SectionName(const std::string& heading);
// The whole HTML file of a page with the guide's contents beside it.
std::string PageFile(const TPage& page, const std::vector<TPage>& guide);
// The help map from the contexts file: "context prefix+page.html#section" lines. False with
// the reason (file line and what is wrong) when a line names a page or section the guide lacks
// or cannot be read.
bool HelpMap(const std::string& contexts, const std::vector<TPage>& guide, const std::string& prefix,
             std::string& map, std::string& error);

}  // namespace ky::helpgen
