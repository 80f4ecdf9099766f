// The column headers and field captions of object types, as the grids and the field chooser
// show them: the texts that show a caption store's stand-in key ("FLD::Gen_GenID",
// "HDR::Load_LoadID") or a secondary text's stand-in glued to a caption ("Own Percent 1Own
// Percent:1"), and the headers the caption files give no text for (listed, per type).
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
  std::vector<std::string> Bad;          // a stand-in or a glued suffix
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
          ++Fields;
          const std::u16string header = cls->SGGetColHeader(type, loc, model);
          const std::string var = KyObjectFieldVariableName(type, loc);
          const std::string where = cls->objectName() + " " + var + ": \"" + WideToUTF8(caption) + "\" / \"" +
                                    WideToUTF8(header) + "\"";
          if (HasStandIn(caption) || HasStandIn(header) || HasStandIn(cls->sgGetFieldDescription(type, loc)))
            Bad.push_back(where);
          if (caption.find(FieldTypeCaption(type) + u":1") != std::u16string::npos && loc != 1) Bad.push_back(where);
          const TKyObjectClass* declaring = cls->FieldDeclaringClass(type);
          if (!declaring || GetFieldHeader(declaring->objectName(), var).rfind(u"HDR::", 0) == 0) {
            Uncaptioned.push_back(where);
            ++PerType[cls->objectName()];
          }
        }
      }
    }
  }

  std::string Summary() const {
    std::string summary;
    for (const auto& [name, count] : PerType) summary += name + " " + std::to_string(count) + "; ";
    return summary;
  }

 private:
  std::set<const TKyObjectClass*> walked_;
};

}  // namespace ky::test
