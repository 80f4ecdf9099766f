// The SUBDATA blocks of a dynamic formatting set in auxiliary files: its contexts and its
// lookup maps.
#include <cmath>
#include <functional>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/ScreenObject.h"
#include "ui/LogSink.h"
#include "ui/PiecedLog.h"

namespace ky {

namespace {

constexpr std::string_view kContextKind = "DynamicFormattingContextObject";
constexpr std::string_view kSection = "ConditionalFormat";

// A null pointer or a class that is not a screen object class gives false, because the
// dynamic_cast then yields null. The writer and the reader both use this test to decide whether
// the class name on a context line is followed by a field part, so they stay in step.
bool ShowsFields(const TKyObjectClass* cls) {
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(cls);
  return screen && screen->SupportsKind(KyFormatVariableName);
}

std::string VariableText(const TKyFieldAddress& field) { return KyObjectFieldVariableName(field.FieldType, field.Location); }

// The warning of the key: its parts 1, 2, ... with the values between them (after the last
// value one more part, unless it ends with the value).
void Warn(IKyLogSink* log, std::string_view key, const std::vector<std::string>& values,
          bool closingPart = true) {
  AddPiecedLogWarning(log, kSection, key, values, closingPart);
}

constexpr std::string_view kUnknownClass = "KYS_Log_WarningforSUBDATAThescreenobjectclasswasnotrecogni";
constexpr std::string_view kTooFew = "KYS_Log_WarningforSUBDATAThereareonlyentriesforobjectonlin";
constexpr std::string_view kAllOrSpecified = "KYS_Log_WarningforSUBDATAThethirdentryonlineshouldbeALLorS";
constexpr std::string_view kInvalidField = "KYS_Log_WarningforSUBDATAThefieldisnotvalidfor";
constexpr std::string_view kFieldNone = "KYS_Log_WarningFieldforbeingsettoNone";
constexpr std::string_view kInvalidSyntax = "KYS_Log_WarningInthelinehasaninvalidsyntax";
constexpr std::string_view kDuplicate = "KYS_Log_WarningInthefieldvaluespecifiedonlinealreadyexists";

// The entries of a line: quoted entries kept whole, "//" ends the line, quotes removed.
std::vector<std::string> Entries(std::string_view line, char delimiter) {
  // A line that cannot be split comes back as an empty list. ReadContextBlock passes over such a
  // line silently, while ReadMapBlock warns because it wants exactly two entries.
  const auto values = KyParseDelimitedValues(TKyObject::StaticClass(), line, delimiter);
  return values ? *values : std::vector<std::string>{};
}

std::string ContextName(const TCDFContextObject& context) {
  return context.ScreenObjectClass ? context.ScreenObjectClass->objectName() : std::string("case information");
}

// Texts that differ can still be one value: if DFPointValue reads both, they match when the
// numbers are less than 0.000001 apart. So 1 and 1.0000005 are the same value, 1 and 1.00001 are
// not. The tolerance is absolute and does not grow with the size of the numbers.
bool SameValueText(std::string_view a, std::string_view b) {
  if (UpperTrim(a) == UpperTrim(b)) return true;
  double x = 0, y = 0;
  return DFPointValue(a, x) && DFPointValue(b, y) && std::fabs(x - y) < 1e-6;
}


// A field variable name with its optional ":" location: as the class reads it, else any
// field of the program's table (which the caller then checks against what is offered).
TKyParsedFieldVariable ParseVariable(const TKyObjectClass& cls, std::string_view text) {
  TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(cls, text);
  if (parsed.Ok) return parsed;
  const std::string trimmed = TrimCopy(text);
  // Without a colon, find gives npos, so substr takes the whole text as the name and the location
  // is 0. With "Name:2" the name is "Name" and the location 2. If either half cannot be read,
  // parsed goes back with Ok still false.
  const std::size_t colon = trimmed.find(':');
  const std::optional<std::uint16_t> fieldType = FindFieldTypeByVariableName(trimmed.substr(0, colon));
  const std::optional<std::int32_t> location =
      colon == std::string::npos ? std::optional<std::int32_t>(0) : WholeTextToInt(TrimCopy(trimmed.substr(colon + 1)));
  if (!fieldType || !location) return parsed;
  parsed.Ok = true;
  parsed.FieldType = *fieldType;
  parsed.Location = *location;
  return parsed;
}

// Kinds are compared in their UpperTrim form against the type name of each lookup, and the first
// match wins. An unknown kind gives nullopt, which makes the writer return no lines and the reader
// return false.
std::optional<TDFLookup> LookupOfKind(std::string_view kind) {
  for (TDFLookup lookup : DFSubDataLookupOrder())
    if (UpperTrim(DFLookupMapTypeName(lookup)) == UpperTrim(kind)) return lookup;
  return std::nullopt;
}

}  // namespace

// The context kind gets its opening and closing lines even when there are no contexts. A lookup
// kind without a map, or with a map that has no points, gives an empty result, so its field line
// is not written either.
std::vector<std::string> WriteDFSubData(const TConditionalDynamicFormatting& set, std::string_view kind,
                                        char delimiter, int indent) {
  // A negative indent counts as 0; cast to size_t unclamped it would ask for a huge string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string inner = pad + "  ";
  const std::string d(1, delimiter);
  std::vector<std::string> lines;
  if (UpperTrim(kind) == UpperTrim(kContextKind)) {
    lines.push_back(pad + "<SUBDATA " + std::string(kContextKind) + ">");
    for (int i = 0; i < set.Contexts.Count(); ++i) {
      const TCDFContextObject& context = *set.Contexts.GetItem(i);
      // A context with neither a class nor the case information flag has no name to write and is
      // left out.
      std::string line;
      if (context.ScreenObjectClass)
        line = context.ScreenObjectClass->objectName();
      else if (context.IsCaseInfo)
        line = "CaseInfo";
      else
        continue;
      // A class that shows no fields gets its name alone, and ReadContextBlock accepts that
      // because it stops before asking for a second entry. With a comma as delimiter, case
      // information that shows all fields becomes CaseInfo,"ALL".
      if (context.IsCaseInfo || ShowsFields(context.ScreenObjectClass)) {
        if (context.WhichFields == KyDFSpecifiedFields) {
          line += d + "\"SPECIFIED\"";
          for (const TSGFieldTypeBusLoc& field : context.Fields.Items()) line += d + VariableText(field.Address());
        } else {
          line += d + "\"ALL\"";
        }
      }
      lines.push_back(inner + line);
    }
    lines.push_back(pad + "</SUBDATA>");
    return lines;
  }
  const std::optional<TDFLookup> lookup = LookupOfKind(kind);
  if (!lookup) return lines;
  const TDFValueMap* map = set.GetMap(*lookup);
  if (!map || map->Count() == 0) return lines;
  lines.push_back(pad + "<SUBDATA " + std::string(DFLookupMapTypeName(*lookup)) + ">");
  // The two heading lines start with "//", so ForEachBlockLine skips them when the block is read
  // back.
  lines.push_back(inner + "// FieldName UseDiscrete");
  // This has to be the first data line, since ReadMapBlock takes the first line with two entries
  // as field and discrete flag and the later ones as points.
  lines.push_back(inner + VariableText(set.GetLookupField(*lookup)) + d + KyBooleanToYesNo(map->GetUseDiscrete()));
  if (map->IsColorMap()) {
    lines.push_back(inner + "// FieldValue Color");
    const auto& points = dynamic_cast<const TDFValueColorMap*>(map)->Points();
    // Color points go out from last to first, unlike the integer points below.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
      lines.push_back(inner + it->FieldValue + d + std::to_string(it->Color()));
  } else {
    lines.push_back(inner + "// FieldValue CharacteristicValue");
    for (const TValuePoint& point : dynamic_cast<const TDFIntegerValueMap*>(map)->Points()) {
      // The value is rounded to a whole number, with halves going to even in the default rounding
      // mode, then padded on the left to 8 characters: 2.5 becomes seven blanks and a 2. Longer
      // numbers are not cut. The reader trims the padding before it converts the number.
      std::string number = std::to_string(static_cast<long long>(std::nearbyint(point.MapValue)));
      if (number.size() < 8) number.insert(0, 8 - number.size(), ' ');
      lines.push_back(inner + point.FieldValue + d + number);
    }
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

namespace {

// Calls Line for every data line of a block (trimmed, with its entries) up to the closing
// line; false when the source ends first.
bool ForEachBlockLine(TSubDataLineSource& source, char delimiter,
                      const std::function<void(const std::string&, const std::vector<std::string>&)>& line) {
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string trimmed = TrimCopy(raw);
    if (IsSubDataEndLine(trimmed)) return true;
    if (trimmed.empty() || trimmed.rfind("//", 0) == 0) continue;
    line(trimmed, Entries(trimmed, delimiter));
  }
  return false;
}

// The old contexts are dropped before the first line is read, so an empty or cut-off block still
// replaces them. The result tells only whether the closing line was found; a bad line leads to a
// warning or is skipped, and reading goes on.
bool ReadContextBlock(TConditionalDynamicFormatting& set, TSubDataLineSource& source, char delimiter,
                      IKyLogSink* log) {
  set.Contexts.Clear();
  const std::string kind(kContextKind);
  const TKyObjectClass& fieldClass = set.ObjectType ? *set.ObjectType : TKyObject::StaticClass();
  return ForEachBlockLine(source, delimiter, [&](const std::string& line, const std::vector<std::string>& entries) {
    if (entries.empty()) return;
    TCDFContextObject* context = nullptr;
    if (const TKyObjectClass* cls = FindScreenObjectClassOfType(entries[0], set.ObjectType, set.WindowClass)) {
      // A class named on a second line reuses its context instead of adding another. As the field
      // choice is reset below, the later line wins: "SPECIFIED" followed by "ALL" ends as all
      // fields.
      context = set.Contexts.FindByClass(cls);
      if (!context) {
        context = set.Contexts.Add();
        context->ScreenObjectClass = cls;
        context->FillCommonFields(nullptr);
      }
    } else if (UpperTrim(entries[0]) == "CASEINFO") {
      context = set.Contexts.FindCaseInfo();
      if (!context) {
        context = set.Contexts.Add();
        context->IsCaseInfo = true;
        context->FillCommonFields(set.ObjectType);
      }
    } else {
      Warn(log, kUnknownClass, {kind, TrimCopy(entries[0])});
      return;
    }
    // For a class without fields the name is enough, and further entries on the line are ignored.
    if (!context->IsCaseInfo && !ShowsFields(context->ScreenObjectClass)) return;
    if (entries.size() < 2) {
      // The warning reads the context, so it must come before the deletion. The loop finds the
      // context by its address and also removes one that an earlier line had set up.
      Warn(log, kTooFew, {kind, std::to_string(entries.size()), ContextName(*context), line});
      for (int i = set.Contexts.Count() - 1; i >= 0; --i)
        if (set.Contexts.GetItem(i) == context) set.Contexts.Delete(i);
      return;
    }
    const std::string which = UpperTrim(entries[1]);
    // This drops the common fields filled in for a new context as well as those from an earlier
    // line for the same context.
    context->Fields.Clear();
    if (which == "ALL") {
      context->WhichFields = KyDFAllFields;
    } else if (which == "SPECIFIED") {
      context->WhichFields = KyDFSpecifiedFields;
      for (std::size_t i = 2; i < entries.size(); ++i) {
        const TKyParsedFieldVariable field = ParseVariable(fieldClass, entries[i]);
        if (!field.Ok) {
          Warn(log, kInvalidField, {kind, entries[i], "", ContextName(*context)}, false);
          continue;
        }
        int highest = 0;
        // ParseVariable may accept any field of the program's table, so the field is checked here
        // against the class that supplies the data: the set's object type for case information,
        // otherwise the class linked to the screen object. A field that this class does not offer,
        // or that has no such class, is left out without a warning.
        const TKyObjectClass* offering = context->IsCaseInfo ? set.ObjectType : nullptr;
        if (!offering) {
          const auto* screen = dynamic_cast<const TScreenObjectClass*>(context->ScreenObjectClass);
          offering = screen ? screen->LinkClass() : nullptr;
        }
        if (offering && !offering->SGGetFieldAvail(field.FieldType, field.Location, highest, nullptr).empty())
          context->Fields.AddField(field.FieldType, field.Location);
      }
    } else {
      // An unknown second entry does not cost the context its place: it stays in the list and
      // shows all fields.
      context->WhichFields = KyDFAllFields;
      Warn(log, kAllOrSpecified, {kind, line, ContextName(*context)});
    }
  });
}

// The first line with two entries sets the field and the discrete flag, and each later one adds a
// point. Both flags outlive the single call of the lambda, which captures them by reference.
// Existing points are replaced only at the first readable point, so a block that has none leaves
// them in place.
bool ReadMapBlock(TConditionalDynamicFormatting& set, TDFLookup lookup, TSubDataLineSource& source,
                  char delimiter, IKyLogSink* log) {
  const std::string kind(DFLookupMapTypeName(lookup));
  const TKyObjectClass& fieldClass = set.ObjectType ? *set.ObjectType : TKyObject::StaticClass();
  bool fieldLineRead = false;
  bool pointsCleared = false;
  return ForEachBlockLine(source, delimiter, [&](const std::string& line, const std::vector<std::string>& entries) {
    // A malformed line does not set fieldLineRead, so the next line with two entries is then taken
    // as the field line.
    if (entries.size() != 2) {
      Warn(log, kInvalidSyntax, {kind, line});
      return;
    }
    TDFValueMap* map = set.GetMap(lookup);
    if (!map) map = &set.MakeMap(lookup);
    if (!fieldLineRead) {
      fieldLineRead = true;
      const TKyParsedFieldVariable field = ParseVariable(fieldClass, entries[0]);
      // An unreadable field is stored as a default address and does not end the block; the points
      // that follow are still read.
      set.GetLookupField(lookup) = field.Ok ? TKyFieldAddress{field.FieldType, field.Location} : TKyFieldAddress{};
      if (set.GetLookupField(lookup).FieldType == 0) Warn(log, kFieldNone, {kind});
      map->SetUseDiscrete(TextToBoolean(entries[1]));
      return;
    }
    // The number only proves that the key can be read. The point itself keeps the text of the
    // first entry.
    double value = 0;
    if (!DFPointValue(entries[0], value)) {
      Warn(log, kInvalidSyntax, {kind, line});
      return;
    }
    const std::optional<std::int32_t> read = WholeTextToInt(TrimCopy(entries[1]));
    if (!read) {
      Warn(log, kInvalidSyntax, {kind, line});
      return;
    }
    const std::int32_t number = *read;
    // This waits until a line has passed both checks, so unreadable lines do not replace the map.
    // The field line set the discrete flag on the previous map, hence the flag is carried over to
    // the new one.
    if (!pointsCleared) {
      pointsCleared = true;
      const bool discrete = map->GetUseDiscrete();
      map = &set.MakeMap(lookup);
      map->SetUseDiscrete(discrete);
    }
    // The first point for a value wins, and a later one is skipped with a warning. SameValueText
    // compares the keys, so a different spelling of the same number counts as a duplicate too.
    bool duplicate = false;
    if (map->IsColorMap()) {
      for (const TValueColorPoint& p : dynamic_cast<TDFValueColorMap*>(map)->Points())
        duplicate = duplicate || SameValueText(p.FieldValue, entries[0]);
    } else {
      for (const TValuePoint& p : dynamic_cast<TDFIntegerValueMap*>(map)->Points())
        duplicate = duplicate || SameValueText(p.FieldValue, entries[0]);
    }
    if (duplicate) {
      Warn(log, kDuplicate, {kind, line});
      return;
    }
    if (map->IsColorMap())
      dynamic_cast<TDFValueColorMap*>(map)->AddPoint(entries[0], number);
    else
      dynamic_cast<TDFIntegerValueMap*>(map)->AddPoint(entries[0], number);
  });
}

}  // namespace

// False means that the source ended before the closing line, or that the kind is unknown; in the
// second case nothing has been read from the source.
bool ReadDFSubData(TConditionalDynamicFormatting& set, std::string_view kind, TSubDataLineSource& source,
                   char delimiter, IKyLogSink* log) {
  if (UpperTrim(kind) == UpperTrim(kContextKind)) return ReadContextBlock(set, source, delimiter, log);
  if (const std::optional<TDFLookup> lookup = LookupOfKind(kind))
    return ReadMapBlock(set, *lookup, source, delimiter, log);
  return false;
}

}  // namespace ky
