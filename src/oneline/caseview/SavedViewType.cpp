/*
 * Connects the saved views of case diagrams with contour types and screen layers. Codes, captions
 * and classes are translated through the case contour type class when there is one, with a
 * built-in table behind it. Registration hands the saved views a translator and installs the
 * functions that pass layer blocks to a view's own reading and writing; until it has run, neither
 * is in place.
 */
#include "oneline/caseview/SavedViewType.h"

#include <array>
#include <string>
#include <utility>

#include "contour/Contour.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/options/SavedViews.h"

namespace ky {

namespace {

// Used by ContourDisplayClass only when there is no case contour type class, while CodeOfCaption
// also tries it after that class. A name FindCaseOnelineClass does not know is passed over in the
// caption search.
constexpr std::array<std::pair<std::int32_t, const char*>, 8> kContourTypes{{
    {5010, "TBusObject"},
    {5020, "TACTransmissionLineObject"},
    {5030, "TInterfaceObject"},
    {5040, "TAreaObject"},
    {5050, "TGenObject"},
    {5060, "TSubstationObject"},
    {5070, "TZoneObject"},
    {5080, "TInjectionGroupObject"},
}};

std::string CaptionOf(const TKyObjectClass& cls) { return WideToUTF8(cls.objectNamePretty()); }

class TCaseContourTypes final : public ISavedViewContourTypes {
 public:
  std::string Caption(std::int32_t code) const override {
    const TKyObjectClass* cls = ContourDisplayClass(code);
    return cls ? CaptionOf(*cls) : std::string();
  }
  // The coded types first, then every other display type of the case diagram.
  std::int32_t CodeOfCaption(std::string_view caption) const override {
    const std::string wanted = UpperTrim(caption);
    // Caption gives empty text for a code without a class, and empty text comes back as 0, no
    // type.
    if (wanted.empty()) return 0;
    // A match here wins over the table, so ClassToCode decides the code whenever the class is
    // listed as contourable.
    if (const TContourTypeClass* types = CaseContourTypeClass())
      for (const TKyObjectClass* cls : types->GetContourableClasses())
        if (UpperTrim(CaptionOf(*cls)) == wanted) return types->ClassToCode(cls);
    for (const auto& [code, name] : kContourTypes)
      if (const TKyObjectClass* cls = FindCaseOnelineClass(name); cls && UpperTrim(CaptionOf(*cls)) == wanted)
        return code;
    // The remaining display classes share one code, so the code alone does not tell which of them
    // the caption named.
    for (const std::string& name : KyFormDisplayClassNames())
      if (const TKyObjectClass* cls = FindCaseOnelineClass(name); cls && UpperTrim(CaptionOf(*cls)) == wanted)
        return KyContourCodeOther;
    return 0;
  }
  // The element class of the type, or of its nearest ancestor that names one.
  const TKyObjectClass* ElementClass(std::int32_t code) const override {
    if (const TContourTypeClass* types = CaseContourTypeClass()) return types->GetElementClass(types->CodeToClass(code));
    // A class that is no screen object class, or has no link class, passes the question on to its
    // parent; null when the chain ends.
    for (const TKyObjectClass* cls = ContourDisplayClass(code); cls; cls = cls->Parent())
      if (const auto* screen = dynamic_cast<const TScreenObjectClass*>(cls); screen && screen->LinkClass())
        return screen->LinkClass();
    return nullptr;
  }
};

}  // namespace

const TKyObjectClass* ContourDisplayClass(std::int32_t code) {
  // The case diagrams' contour types name the classes of their codes.
  if (const TContourTypeClass* types = CaseContourTypeClass()) return types->CodeToClass(code);
  for (const auto& [known, name] : kContourTypes)
    if (known == code) return FindCaseOnelineClass(name);
  return nullptr;
}

void RegisterSavedViewType() {
  // Static because its address is handed over below and has to stay valid after this function
  // returns.
  static const TCaseContourTypes types;
  static bool registered = false;
  if (registered) return;
  registered = true;
  SetSavedViewContourTypes(&types);
  TAuxSubDataHandler layers;
  layers.OwnerClass = &TSaveViewListElem::StaticClass();
  layers.SubDataClass = &TScreenLayer::StaticClass();
  // The casts here and in Read rely on OwnerClass: the handler is registered for TSaveViewListElem
  // owners.
  layers.Write = [](const TKyObject& owner, char, int indent) {
    return static_cast<const TSaveViewListElem&>(owner).WriteSubData(indent);
  };
  layers.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
    static_cast<TSaveViewListElem&>(owner).ReadSubData(ReadSubDataStatements(source), delimiter, log);
    // Answers true whatever the statements held; the log is what ReadSubData is given for
    // messages.
    return true;
  };
  RegisterAuxSubDataHandler(std::move(layers));
}

}  // namespace ky
