// Texts shown to the user, fetched from the caption store by section and key. The
// section is, as a rule, the calling unit's name and the key's prefix tells its use
// (KYS_Msg_ message boxes, KYS_Log_ log lines, KYS_PMI_ pop-up menu items, KYS_BMC_
// buttons and check boxes); object fields are found by object type and variable name.
// Sections and keys match without regard to case and surrounding blanks. A text with
// values is stored in pieces under the key followed by ":1", ":2" ... which the caller
// fetches one by one and joins around its values. Found texts have their power-unit and
// currency placeholders expanded; a missing or empty text gives its kind prefix and the
// key as given (for example "MSG::" + key), unexpanded.
#pragma once

#include <string>
#include <string_view>

namespace ky {

std::u16string GetMsgText(std::string_view section, std::string_view key);
std::u16string GetLogText(std::string_view section, std::string_view key);
std::u16string GetPmiText(std::string_view section, std::string_view key);
std::u16string GetBmcText(std::string_view section, std::string_view key);

// Caption, column header and description of an object field.
std::u16string GetFieldCaption(std::string_view objectType, std::string_view field);
std::u16string GetFieldHeader(std::string_view objectType, std::string_view field);
std::u16string GetFieldDescription(std::string_view objectType, std::string_view field);

// The same for display-object fields.
std::u16string GetDisplayFieldCaption(std::string_view objectType, std::string_view field);
std::u16string GetDisplayFieldHeader(std::string_view objectType, std::string_view field);
std::u16string GetDisplayFieldDescription(std::string_view objectType, std::string_view field);

// Field and tab captions of the model explorer's nodes.
std::u16string GetModelExplorerFieldCaption(std::string_view key);
std::u16string GetModelExplorerTabCaption(std::string_view key);

// Filter-link captions, each preceded by the object type's "PREFIX" text when there is one.
std::u16string GetAdvancedFilterLinkCaption(std::string_view filterType,
                                            std::string_view objectType);
std::u16string GetDeviceFilterLinkCaption(std::string_view filterType,
                                          std::string_view objectType);

// Pretty names and paths of objects have no captions: always empty, so the objects use
// their own names.
std::u16string GetObjectNameCaption(std::string_view objectName);
std::u16string GetDisplayObjectNameCaption(std::string_view objectName);
std::u16string GetObjectPathCaption(std::string_view objectName);
std::u16string GetDisplayObjectPathCaption(std::string_view objectName);

}  // namespace ky
