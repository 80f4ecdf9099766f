#include "foundation/CaptionLookup.h"

#include "foundation/CaptionList.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

using TListOf = const TKyGeneralEntryCaptionList& (*)(const TKyCaptionList&);

const char* const kModelExplorerSection = "ModelExplorerGUINodes";

bool EnglishTexts() { return CaptionFileSettings().CaptionLanguage == 1; }

const TKyGeneralEntryCaption* FindEntry(TListOf listOf, std::string_view section,
                                        std::string_view key) {
  const TKyCaptionList* store = CaptionStore();
  return store ? listOf(*store).Find(section, key) : nullptr;
}

// The requested text of an entry in the chosen language: the English form, or the
// translated form with the English one standing in for an empty translation.
std::u16string ChosenText(const TKyGeneralEntryCaption& entry, int number) {
  if (EnglishTexts()) return entry.GetText(number, false);
  const std::u16string& translated = entry.GetText(number, true);
  return translated.empty() ? entry.GetText(number, false) : translated;
}

std::u16string Fallback(std::string_view prefix, std::string_view first,
                        std::string_view separator = {}, std::string_view second = {}) {
  std::string text(prefix);
  text += first;
  text += separator;
  text += second;
  return UTF8ToWide(text);
}

std::u16string Finish(std::u16string text) { return ExpandCaptionPlaceholders(text); }

std::u16string Lookup(TListOf listOf, int number, std::string_view section,
                      std::string_view key, std::string_view fallbackPrefix) {
  const TKyGeneralEntryCaption* entry = FindEntry(listOf, section, key);
  std::u16string text = entry ? ChosenText(*entry, number) : std::u16string();
  return text.empty() ? Fallback(fallbackPrefix, key) : Finish(std::move(text));
}

std::u16string FieldLookup(TListOf listOf, int number, std::string_view objectType,
                           std::string_view field, std::string_view fallbackPrefix) {
  const TKyGeneralEntryCaption* entry = FindEntry(listOf, objectType, field);
  std::u16string text = entry ? ChosenText(*entry, number) : std::u16string();
  return text.empty() ? Fallback(fallbackPrefix, objectType, "_", field)
                      : Finish(std::move(text));
}

// A filter-link caption: the entry's text, preceded by the text of the same number of
// the object type's "PREFIX" entry (no English stand-in for the prefix).
std::u16string FilterLinkLookup(int number, std::string_view filterType,
                                std::string_view objectType, std::string_view fallbackPrefix) {
  const TKyCaptionList* store = CaptionStore();
  const TKyGeneralEntryCaption* entry = store ? store->COPList.Find(filterType, objectType) : nullptr;
  std::u16string text;
  if (entry) {
    text = ChosenText(*entry, number);
    if (const TKyGeneralEntryCaption* prefix = store->COPList.Find("PREFIX", objectType)) {
      text.insert(0, prefix->GetText(number, !EnglishTexts()));
    }
  }
  return text.empty() ? Fallback(fallbackPrefix, filterType, "/", objectType)
                      : Finish(std::move(text));
}

const TKyGeneralEntryCaptionList& MSG(const TKyCaptionList& s) { return s.MSGList; }
const TKyGeneralEntryCaptionList& LOG(const TKyCaptionList& s) { return s.LOGList; }
const TKyGeneralEntryCaptionList& PMI(const TKyCaptionList& s) { return s.PMIList; }
const TKyGeneralEntryCaptionList& BMC(const TKyCaptionList& s) { return s.BMCList; }
const TKyGeneralEntryCaptionList& VAR(const TKyCaptionList& s) { return s.VARList; }
const TKyGeneralEntryCaptionList& DIS(const TKyCaptionList& s) { return s.DISList; }
const TKyGeneralEntryCaptionList& MEX(const TKyCaptionList& s) { return s.MEXList; }

}  // namespace

std::u16string GetMsgText(std::string_view section, std::string_view key) {
  return Lookup(MSG, 1, section, key, "MSG::");
}

std::u16string GetLogText(std::string_view section, std::string_view key) {
  return Lookup(LOG, 1, section, key, "LOG::");
}

std::u16string GetPmiText(std::string_view section, std::string_view key) {
  return Lookup(PMI, 1, section, key, "PMI::");
}

std::u16string GetBmcText(std::string_view section, std::string_view key) {
  return Lookup(BMC, 1, section, key, "BMC::");
}

std::u16string GetFieldCaption(std::string_view objectType, std::string_view field) {
  return FieldLookup(VAR, 1, objectType, field, "FLD::");
}

std::u16string GetFieldHeader(std::string_view objectType, std::string_view field) {
  return FieldLookup(VAR, 2, objectType, field, "HDR::");
}

std::u16string GetFieldDescription(std::string_view objectType, std::string_view field) {
  return FieldLookup(VAR, 3, objectType, field, "DSC::");
}

std::u16string GetDisplayFieldCaption(std::string_view objectType, std::string_view field) {
  return FieldLookup(DIS, 1, objectType, field, "DFL::");
}

std::u16string GetDisplayFieldHeader(std::string_view objectType, std::string_view field) {
  return FieldLookup(DIS, 2, objectType, field, "DHD::");
}

std::u16string GetDisplayFieldDescription(std::string_view objectType, std::string_view field) {
  return FieldLookup(DIS, 3, objectType, field, "DDS::");
}

std::u16string GetModelExplorerFieldCaption(std::string_view key) {
  return Lookup(MEX, 1, kModelExplorerSection, key, "MEX_FLD::");
}

std::u16string GetModelExplorerTabCaption(std::string_view key) {
  return Lookup(MEX, 2, kModelExplorerSection, key, "MEX_TAB::");
}

std::u16string GetAdvancedFilterLinkCaption(std::string_view filterType,
                                            std::string_view objectType) {
  return FilterLinkLookup(1, filterType, objectType, "FILADV_EXP::");
}

std::u16string GetDeviceFilterLinkCaption(std::string_view filterType,
                                          std::string_view objectType) {
  return FilterLinkLookup(2, filterType, objectType, "FILDEV_EXP::");
}

std::u16string GetObjectNameCaption(std::string_view) { return {}; }
std::u16string GetDisplayObjectNameCaption(std::string_view) { return {}; }
std::u16string GetObjectPathCaption(std::string_view) { return {}; }
std::u16string GetDisplayObjectPathCaption(std::string_view) { return {}; }

}  // namespace ky
