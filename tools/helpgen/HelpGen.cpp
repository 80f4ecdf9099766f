/*
 * Converts the Markdown pages of a guide to HTML and makes the map from help contexts to those
 * pages. ConvertPage splits a page into blocks such as headings, tables and lists, and hands the
 * text inside them to Inline; it also records the title and the section names. PageFile wraps a
 * converted body in a full HTML page with links to the whole guide. HelpMap checks its targets
 * against the page names and sections, so the guide must be converted before either of them runs.
 */
#include "HelpGen.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace ky::helpgen {

namespace {

std::string Trim(const std::string& text) {
  // A text of blanks only must return here, since substr with npos as its start would throw.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Works character by character, so the '&' of a replacement is not escaped again. Quotes are
// replaced too, which lets the result stand inside a double-quoted attribute.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// A link to another page of the guide names its HTML file.
std::string LinkTarget(const std::string& target) {
  const std::size_t hash = target.find('#');
  const std::string file = target.substr(0, hash);
  const std::string section = hash == std::string::npos ? std::string() : target.substr(hash);
  // "trips.md#setup" becomes "trips.html#setup". A bare "#setup" has an empty file part and stays
  // as it is, as does a target with a colon, such as one that starts with a scheme.
  if (file.size() > 3 && file.compare(file.size() - 3, 3, ".md") == 0 && file.find(':') == std::string::npos)
    return file.substr(0, file.size() - 3) + ".html" + section;
  return target;
}

// Inline code, bold, italics and links.
std::string Inline(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  bool bold = false, italic = false;
  while (i < text.size()) {
    const char c = text[i];
    // Code comes first, so stars and brackets between backticks stay literal. A backtick without a
    // partner falls through and is printed as a character.
    if (c == '`') {
      const std::size_t end = text.find('`', i + 1);
      if (end != std::string::npos) {
        out += "<code>" + Escaped(text.substr(i + 1, end - i - 1)) + "</code>";
        i = end + 1;
        continue;
      }
    }
    // The double star must be tested before the single one, which would otherwise take it for two
    // italic marks.
    if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      out += bold ? "</strong>" : "<strong>";
      bold = !bold;
      i += 2;
      continue;
    }
    // A star before a blank, as in "2 * 3", opens nothing and stays text; once italics are open,
    // the next single star closes them.
    if (c == '*' && (italic || (i + 1 < text.size() && text[i + 1] != ' '))) {
      out += italic ? "</em>" : "<em>";
      italic = !italic;
      ++i;
      continue;
    }
    if (c == '[') {
      const std::size_t close = text.find("](", i);
      // In "[Run](a.md)" close is 4 and end is 10, so the target is the 4 characters from position
      // 6. If either mark is missing, the bracket is printed as text.
      const std::size_t end = close == std::string::npos ? close : text.find(')', close);
      if (end != std::string::npos) {
        out += "<a href=\"" + Escaped(LinkTarget(text.substr(close + 2, end - close - 2))) + "\">" +
               Inline(text.substr(i + 1, close - i - 1)) + "</a>";
        i = end + 1;
        continue;
      }
    }
    out += Escaped(std::string(1, c));
    ++i;
  }
  if (italic) out += "</em>";
  if (bold) out += "</strong>";
  return out;
}

std::vector<std::string> Cells(const std::string& row) {
  std::string text = Trim(row);
  // The outer pipes go first, or "| a | b |" would start with an empty cell.
  if (!text.empty() && text.front() == '|') text.erase(0, 1);
  if (!text.empty() && text.back() == '|') text.pop_back();
  std::vector<std::string> cells;
  std::stringstream in(text);
  std::string cell;
  while (std::getline(in, cell, '|')) cells.push_back(Trim(cell));
  return cells;
}

bool IsRuleRow(const std::string& row) {
  const std::string text = Trim(row);
  return !text.empty() && text.front() == '|' && text.find_first_not_of("|-: ") == std::string::npos;
}

// For "12. Open" textStart becomes 4. "3.5 MW" is no item, because a blank must follow the dot.
// textStart is left alone when the result is false.
bool IsOrderedItem(const std::string& line, std::size_t& textStart) {
  std::size_t i = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) != 0) ++i;
  if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ') return false;
  textStart = i + 2;
  return true;
}

}  // namespace

// A blank, dash or slash only marks a gap, and the dash is added when the next letter or digit
// arrives. Runs therefore give one dash and the ends none; other characters are dropped: "Load &
// Save" gives "load-save".
std::string SectionName(const std::string& heading) {
  std::string name;
  bool gap = false;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      if (gap && !name.empty()) name += '-';
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      gap = false;
    } else if (c == ' ' || c == '-' || c == '/') {
      gap = true;
    }
  }
  return name;
}

TPage ConvertPage(const std::string& name, const std::string& markdown) {
  TPage page;
  page.Name = name;
  std::vector<std::string> lines;
  {
    std::stringstream in(markdown);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  std::string html;
  std::vector<std::string> paragraph;
  // Ends the open paragraph. Its lines are joined before Inline sees them, so emphasis or a link
  // may run over a line break. The block branches below call it first, which keeps the text before
  // a block ahead of it in the HTML.
  const auto flush = [&] {
    if (paragraph.empty()) return;
    std::string text;
    for (const std::string& line : paragraph) {
      if (!text.empty()) text += ' ';
      text += Trim(line);
    }
    html += "<p>" + Inline(text) + "</p>\n";
    paragraph.clear();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string trimmed = Trim(line);
    if (trimmed.empty()) {
      flush();
      continue;
    }
    if (StartsWith(trimmed, "```")) {
      flush();
      html += "<pre>";
      // Fenced lines are escaped but not passed to Inline, and they keep their indentation. The
      // loop stops on the closing fence, which the outer ++i then skips; without one, the block
      // runs to the end of the page.
      for (++i; i < lines.size() && !StartsWith(Trim(lines[i]), "```"); ++i) html += Escaped(lines[i]) + "\n";
      html += "</pre>\n";
      continue;
    }
    if (trimmed.front() == '#') {
      flush();
      const std::size_t level = trimmed.find_first_not_of('#');
      // One to four '#' and a blank make a heading. Anything else, such as "#tag", falls through
      // and becomes paragraph text.
      if (level != std::string::npos && level <= 4 && trimmed[level] == ' ') {
        std::string text = Trim(trimmed.substr(level));
        std::string section;
        // A heading can name its section itself: "Setup {#first}" has the section "first" and the
        // text "Setup". Such a name stays the same when the heading is reworded, so links and help
        // contexts keep working.
        if (const std::size_t brace = text.rfind("{#"); brace != std::string::npos && text.back() == '}') {
          section = text.substr(brace + 2, text.size() - brace - 3);
          text = Trim(text.substr(0, brace));
        } else {
          section = SectionName(text);
        }
        if (page.Title.empty()) page.Title = text;
        // Must be the same text as the id written below, because HelpMap accepts a section only if
        // it is in this list.
        page.Sections.push_back(section);
        std::string tag(1, 'h');
        tag += std::to_string(level);
        html += "<" + tag + " id=\"" + Escaped(section) + "\">" + Inline(text) + "</" + tag + ">\n";
        continue;
      }
    }
    // A line starting with a pipe opens a table only when a rule row follows; otherwise it is
    // ordinary text.
    if (trimmed.front() == '|' && i + 1 < lines.size() && IsRuleRow(lines[i + 1])) {
      flush();
      html += "<table>\n<tr>";
      for (const std::string& cell : Cells(trimmed)) html += "<th>" + Inline(cell) + "</th>";
      html += "</tr>\n";
      for (i += 2; i < lines.size() && !Trim(lines[i]).empty() && Trim(lines[i]).front() == '|'; ++i) {
        html += "<tr>";
        for (const std::string& cell : Cells(lines[i])) html += "<td>" + Inline(cell) + "</td>";
        html += "</tr>\n";
      }
      html += "</table>\n";
      --i;
      continue;
    }
    std::size_t start = 0;
    const bool bullet = StartsWith(trimmed, "- ");
    if (bullet || IsOrderedItem(trimmed, start)) {
      flush();
      const std::string tag = bullet ? "ul" : "ol";
      html += "<" + tag + ">\n";
      for (; i < lines.size(); ++i) {
        const std::string item = Trim(lines[i]);
        std::size_t textStart = 2;
        // A blank line or an item of the other sort ends the list; the outer loop then looks at
        // that line afresh. textStart is 2 for a bullet and set by IsOrderedItem for a number.
        if (bullet ? !StartsWith(item, "- ") : !IsOrderedItem(item, textStart)) break;
        std::string text = item.substr(textStart);
        // Continuation lines are indented.
        while (i + 1 < lines.size() && StartsWith(lines[i + 1], "  ") && !Trim(lines[i + 1]).empty()) {
          std::size_t dummy = 0;
          const std::string next = Trim(lines[i + 1]);
          // An indented item is not a continuation. It becomes the next item of the same list if
          // it is of the same sort, so lists do not nest.
          if (StartsWith(next, "- ") || IsOrderedItem(next, dummy)) break;
          text += " " + next;
          ++i;
        }
        html += "<li>" + Inline(text) + "</li>\n";
      }
      html += "</" + tag + ">\n";
      --i;
      continue;
    }
    paragraph.push_back(line);
  }
  // The last paragraph may have no blank line after it to end it.
  flush();
  page.Body = html;
  return page;
}

// The first page of the guide shows its title alone; the others add the title of that first page
// after their own. The test for an empty guide must come first, since front() needs an element.
std::string PageFile(const TPage& page, const std::vector<TPage>& guide) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      Escaped(guide.empty() || guide.front().Name == page.Name ? page.Title : page.Title + " - " + guide.front().Title) +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 0; display: flex; line-height: 1.45; color: #1d1f21; }\n"
      "nav { min-width: 14em; padding: 1em; background: #eef1f4; border-right: 1px solid #cdd3da; }\n"
      "nav a { display: block; padding: 0.2em 0; color: #0b4f8a; text-decoration: none; }\n"
      "nav a.here { font-weight: bold; }\n"
      "main { padding: 1em 2em; max-width: 50em; }\n"
      "table { border-collapse: collapse; margin: 0.5em 0; }\n"
      "th, td { border: 1px solid #cdd3da; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }\n"
      "th { background: #eef1f4; }\n"
      "code, pre { font-family: monospace; background: #f3f4f6; }\n"
      "pre { padding: 0.6em; overflow-x: auto; }\n"
      "</style>\n</head>\n<body>\n<nav>\n";
  for (const TPage& other : guide)
    html += "<a href=\"" + other.Name + ".html\"" + (other.Name == page.Name ? " class=\"here\"" : "") + ">" +
            Escaped(other.Title) + "</a>\n";
  // Body is already HTML, so it goes in without escaping.
  html += "</nav>\n<main>\n" + page.Body + "</main>\n</body>\n</html>\n";
  return html;
}

// Stops at the first bad line with its number in error. The map then holds only the lines before
// it, so use it only when the result is true.
bool HelpMap(const std::string& contexts, const std::vector<TPage>& guide, const std::string& prefix,
             std::string& map, std::string& error) {
  map = "# The help map of the Korvanto user guide, made by the build from docs/guide/contexts.tsv:\n"
        "# a help context or a range of them, and the page that shows it.\n";
  std::stringstream in(contexts);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    const std::size_t tab = text.find_first_of(" \t");
    const std::string where = "line " + std::to_string(number) + ": ";
    if (tab == std::string::npos) {
      error = where + "a context and a page are wanted";
      return false;
    }
    const std::string numbers = text.substr(0, tab);
    // The text is trimmed and not empty, so numbers has at least one character and front() and
    // back() are valid. "7" and "100-120" pass, "-5" and "7-" do not.
    if (numbers.find_first_not_of("0123456789-") != std::string::npos || numbers.front() == '-' ||
        numbers.back() == '-') {
      error = where + "\"" + numbers + "\" is no context or range";
      return false;
    }
    const std::string target = Trim(text.substr(tab));
    const std::size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    const std::string section = hash == std::string::npos ? std::string() : target.substr(hash + 1);
    // The size test also protects compare, whose start position would wrap around for a name
    // shorter than three characters.
    if (file.size() < 4 || file.compare(file.size() - 3, 3, ".md") != 0) {
      error = where + "\"" + file + "\" is no page of the guide";
      return false;
    }
    const std::string name = file.substr(0, file.size() - 3);
    const auto page = std::find_if(guide.begin(), guide.end(), [&name](const TPage& p) { return p.Name == name; });
    if (page == guide.end()) {
      error = where + "the guide has no page " + file;
      return false;
    }
    if (!section.empty() && std::find(page->Sections.begin(), page->Sections.end(), section) == page->Sections.end()) {
      error = where + file + " has no section " + section;
      return false;
    }
    // With the prefix "guide/", the line "100-120 trips.md#setup" becomes "100-120
    // guide/trips.html#setup".
    map += numbers + " " + prefix + name + ".html" + (section.empty() ? "" : "#" + section) + "\n";
  }
  return true;
}

}  // namespace ky::helpgen
