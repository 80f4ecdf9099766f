// The column headers and field captions of object types, as the grids and the field chooser
// show them, and the headers a grid shows column by column: the texts that show a caption
// store's stand-in key ("FLD::Gen_GenID", "HDR::Load_LoadID"), a secondary text's stand-in
// glued to a caption ("Own Percent 1Own Percent:1") or a location suffix on a header the
// caption files hold a text for, and the headers the caption files give no text for (listed,
// per type or grid).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"

namespace ky::test {

struct TFieldHeaderAudit {
  std::vector<std::string> Bad;          // a stand-in, a glued suffix, a needless location suffix
  std::vector<std::string> Uncaptioned;  // no text in the caption files
  std::map<std::string, int> PerType;    // uncaptioned headers per type
  int Fields = 0;

  static bool HasStandIn(const std::u16string& text) {
    for (const char16_t* key : {u"FLD::", u"HDR::", u"DSC::"})
      if (text.find(key) != std::u16string::npos) return true;
    return false;
  }

  // Every field of every type of the list (each type once), at its first four locations.
  void Walk(const TKyClassList& classes, const IKyObjectDataModel* model) {
    for (const TKyObjectClass* cls : classes) {
      if (!cls || !walked_.insert(cls).second) continue;
      for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
        const auto type = static_cast<std::uint16_t>(ft);
        int highest = 0;
        for (int loc = 0; loc <= highest && loc < 4; ++loc) {
          const std::u16string caption = cls->SGGetFieldAvail(type, loc, highest, model);
          if (caption.empty()) break;
          const std::u16string header = cls->SGGetColHeader(type, loc, model);
          if (HasStandIn(cls->sgGetFieldDescription(type, loc)))
            Bad.push_back(cls->objectName() + " " + KyObjectFieldVariableName(type, loc) + ": a description stand-in");
          Check(*cls, type, loc, caption, header, cls->objectName());
        }
      }
    }
  }

  // The headers a grid shows, column by column, checked as the type's own; Name tells the
  // grid in the lists.
  template <class TGrid>
  void WalkGrid(const TGrid& grid, const std::string& name) {
    const TKyObjectClass* cls = grid.GetRecordClass();
    if (!cls) return;
    for (int col = 0; col < grid.ColCount(); ++col) {
      const std::uint16_t type = grid.FieldTypeOfColumn(col);
      if (type == 0 || type == KyFieldTypeCustomExpression) continue;
      Check(*cls, type, grid.GetColumnLocation(col), {}, grid.GetColHeader(col), name);
    }
  }
  std::string Summary() const {
    std::string summary;
    for (const auto& [name, count] : PerType) summary += name + " " + std::to_string(count) + "; ";
    return summary;
  }

 private:
  // A stand-in or a secondary text glued to a caption is bad, and so is a location suffix
  // ("Mon. Dir:1") on a header the caption files hold a text for; a header the files hold no
  // text for is listed.
  void Check(const TKyObjectClass& cls, std::uint16_t type, int loc, const std::u16string& caption,
             const std::u16string& header, const std::string& name) {
    ++Fields;
    const std::string var = KyObjectFieldVariableName(type, loc);
    const std::string where = name + " " + var + ": \"" + WideToUTF8(caption) + "\" / \"" + WideToUTF8(header) + "\"";
    const std::u16string glued = FieldTypeCaption(type) + u":1";
    if (HasStandIn(caption) || HasStandIn(header) || (caption.find(glued) != std::u16string::npos && loc != 1))
      Bad.push_back(where);
    const TKyObjectClass* declaring = cls.FieldDeclaringClass(type);
    const std::u16string stored = declaring ? GetFieldHeader(declaring->objectName(), var) : std::u16string(u"HDR::");
    if (stored.rfind(u"HDR::", 0) == 0) {
      Uncaptioned.push_back(where);
      ++PerType[name];
      return;
    }
    const std::u16string suffix = u":" + UTF8ToWide(std::to_string(loc));
    const auto endsWith = [&suffix](const std::u16string& text) {
      return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (loc > 0 && endsWith(header) && !endsWith(stored)) Bad.push_back(where + ", the caption files say \"" + WideToUTF8(stored) + "\"");
  }

  std::set<const TKyObjectClass*> walked_;
};

}  // namespace ky::test
