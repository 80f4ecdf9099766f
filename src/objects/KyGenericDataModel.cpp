/*
 * Resolves class names, key values, identifier texts and labels to the objects of a case, and
 * creates formatting and plot records when a lookup fails and the creation mode permits it. Text
 * lookups are split into tokens, the first names the class, and the rest pass through a key layout
 * to FindOrCreateObject, with labels as the fallback. The record services are taken once at
 * construction; the record lists and the class comparisons depend on them. BeginClassLoad clears
 * the authority level that CanCreateObject remembers, and EndChanges rebuilds the plot windows if
 * plot records were loaded since the outermost BeginChanges.
 */
#include "objects/KyGenericDataModel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/FormerObjectNames.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Record services

namespace {
// Plain pointers that are not owned here. The setters exchange them atomically and hand back the
// previous one, so a caller can put it back later. A model copies the record services pointer when
// it is built, so exchanging it afterwards does not reach models that already exist.
std::atomic<IKyModelRecordServices*> gRecordServices{nullptr};
std::atomic<IKyFilterRecords*> gFilterRecords{nullptr};
}  // namespace

IKyModelRecordServices* KyModelRecordServices() { return gRecordServices.load(); }

IKyModelRecordServices* SetKyModelRecordServices(IKyModelRecordServices* services) {
  return gRecordServices.exchange(services);
}

IKyFilterRecords* KyFilterRecords() { return gFilterRecords.load(); }

IKyFilterRecords* SetKyFilterRecords(IKyFilterRecords* records) {
  return gFilterRecords.exchange(records);
}

// ---------------------------------------------------------------------------------------
// Helpers

namespace {

constexpr std::string_view kKyGenericDataModelCaptionSection = "KyDataModel";
constexpr std::size_t kMaxModelIdentifier = 255;

std::string KyGenericDataModelLogCaption(std::string_view key) {
  return WideToUTF8(GetLogText(kKyGenericDataModelCaptionSection, key));
}

// The integer of a whole trimmed text.
std::optional<int> IntegerValue(std::string_view text) {
  int32_t value = 0;
  const std::string t = TrimCopy(text);
  // A blank text gives no value, so a caller can tell a missing number from 0.
  if (t.empty() || !StringClass::TryValToInt(t, value)) return std::nullopt;
  return value;
}

// Blanks, tabs, CR and LF come before a token; a token ends at a blank, CR or LF outside
// quotes. A single or double quote opens a stretch that ends at the next quote of its kind;
// two of them in a row stand for one and do not end it. Tokens keep their quotes. Closed
// tells whether every quote that opened a stretch was closed.
std::vector<std::string> SplitIdentifierTokens(std::string_view text, bool& closed) {
  closed = true;
  std::vector<std::string> tokens;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
      ++i;
    std::string token;
    char quote = 0;
    while (i < n) {
      const char c = text[i];
      if (quote != 0) {
        token += c;
        ++i;
        if (c == quote) {
          // A quote followed by its twin is taken as a pair and the stretch stays open: 'a''b c'
          // remains one token with all its quotes, and the blank inside does not split it.
          if (i < n && text[i] == quote) {
            token += c;
            ++i;
          } else {
            quote = 0;
          }
        }
        continue;
      }
      // A tab is skipped ahead of a token but does not end one, so a tab between two unquoted
      // words keeps them in a single token.
      if (c == ' ' || c == '\r' || c == '\n') break;
      if (c == '\'' || c == '"') quote = c;
      token += c;
      ++i;
    }
    // The text ran out inside a quoted stretch. The token is still kept, with everything up to the
    // end of the text, and only the flag tells the caller.
    if (quote != 0) closed = false;
    // Empty only when trailing blanks ended the text; an empty quoted value still carries its two
    // quotes here and so keeps its place among the tokens.
    if (!token.empty()) tokens.push_back(std::move(token));
  }
  return tokens;
}

// The enclosing quotes removed and doubled quotes inside reduced to one.
std::string StripEnclosingQuotes(const std::string& token, char quote) {
  // A lone quote character is too short to hold an opening and a closing quote, so it comes back
  // as it is.
  if (token.size() < 2 || token.front() != quote || token.back() != quote) return token;
  std::string inner = token.substr(1, token.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (std::size_t k = 0; k < inner.size(); ++k) {
    out += inner[k];
    // Skips the second quote of a pair: 'O''Brien' loses its outer quotes and then becomes
    // O'Brien.
    if (inner[k] == quote && k + 1 < inner.size() && inner[k + 1] == quote) ++k;
  }
  return out;
}

std::string UnquoteIdentifierToken(const std::string& token) {
  // Only one layer is removed. Single quotes are tried just when the double ones changed nothing,
  // so "'a'" becomes 'a' and keeps its inner quotes.
  std::string s = StripEnclosingQuotes(token, '"');
  if (s == token) s = StripEnclosingQuotes(token, '\'');
  return s;
}

// Items of a text split at the delimiters honouring single quotes, trimmed, empty ones
// dropped, enclosing quotes removed and doubled quotes reduced.
std::vector<std::string> CleanSplit(std::string_view text, std::string_view delimiters,
                                    std::string_view stopMarker) {
  std::vector<std::string> items =
      stopMarker.empty() ? StringClass::SplitQuoted(text, delimiters, '\'')
                         : StringClass::SplitQuotedStopAt(text, delimiters, stopMarker, '\'');
  StringClass::CleanQuotedItems(items, '\'');
  return items;
}

// A key layout for looking up by Keys key fields whose values start at First (a position of
// Values), followed by every further value as an extra key value.
TKyKeyLayout LookupLayout(const TKyObjectClass& cls, std::uint8_t kind, std::size_t keys,
                          int first, int extraCount, std::size_t valueCount) {
  // Positions past the end of the values become -1, which KyRecordValue reads as an empty text.
  // With three values, First 1, two keys and one extra, the key positions are 1 and 2 and the
  // extra one is -1, because position 3 does not exist. At most three keys are used.
  TKyKeyLayout layout;
  layout.Class = &cls;
  layout.LookupKind = kind;
  layout.KeyCount = static_cast<int>(std::min<std::size_t>(keys, 3));
  auto position = [&](int p) {
    return (p >= 0 && static_cast<std::size_t>(p) < valueCount) ? p : -1;
  };
  for (int k = 0; k < layout.KeyCount; ++k) layout.KeyPositions[k] = position(first + k);
  for (int e = 0; e < extraCount; ++e)
    layout.ExtraKeyPositions.push_back(position(first + layout.KeyCount + e));
  return layout;
}

void AddBaseClasses(TKyClassList& list, const IKyModelRecordServices* services) {
  // The formatting and colour classes come as pointers and may be absent, so they are tested; the
  // four plot record classes come as references and are added as they are. Without services the
  // list stays untouched.
  if (!services) return;
  for (const TKyObjectClass* cls : {services->DynamicFormattingClass(), services->CustomColorsClass()})
    if (cls) list.push_back(cls);
  for (TKyPlotRecordKind kind : {TKyPlotRecordKind::Series, TKyPlotRecordKind::VertAxisGroup,
                                 TKyPlotRecordKind::SubPlot, TKyPlotRecordKind::Plot})
    list.push_back(&services->PlotRecordClass(kind));
}

}  // namespace

// Identifier texts as objects write them (quoted values, doubled quotes) are read by the
// object protocol's own reader; anything else (unquoted values, double quotes) by the
// general tokenizer.
std::vector<std::string> IdentifierTokens(std::string_view text, bool* quotesClosed) {
  // On both paths the first token is the type name and the key values follow it, which is what
  // FindObjectByIdentifier counts on. When the protocol's reader accepts the text, the quotes are
  // reported as closed.
  TKyIdentifierParts parts = KyParseIdentifierText(text);
  if (quotesClosed) *quotesClosed = true;
  if (parts.Ok) {
    std::vector<std::string> tokens;
    tokens.reserve(parts.KeyValues.size() + 1);
    tokens.push_back(std::move(parts.TypeName));
    for (std::string& v : parts.KeyValues) tokens.push_back(std::move(v));
    return tokens;
  }
  bool closed = true;
  std::vector<std::string> tokens = SplitIdentifierTokens(text, closed);
  if (quotesClosed) *quotesClosed = closed;
  // The general tokenizer leaves the quotes on its tokens. They are removed here so that both
  // paths return bare values.
  for (std::string& t : tokens) t = UnquoteIdentifierToken(t);
  return tokens;
}

const std::string& KyRecordValue(const std::vector<std::string>& values, int position) {
  // One shared empty text stands in for a missing value, so a reference can be returned in that
  // case too. Position -1, the mark of an absent field in a key layout, ends up here. A reference
  // to a real value lasts only as long as the vector is left unchanged.
  static const std::string empty;
  if (position < 0 || static_cast<std::size_t>(position) >= values.size()) return empty;
  return values[static_cast<std::size_t>(position)];
}

// ---------------------------------------------------------------------------------------
// Life

TKyGenericDataModel::TKyGenericDataModel()
    : services_(KyModelRecordServices()),
      labelManager_(std::make_unique<TKyLabelObjectManager>()) {
  // Without services both lists stay null, and the methods that use them test for that. The lists
  // receive this model while it is still under construction, so a virtual call they make on it now
  // reaches the version of this class, not that of a derived model.
  if (services_) {
    dynamicFormats_ = services_->NewDynamicFormatList(*this);
    plots_ = services_->NewPlotList(*this);
  }
}

TKyGenericDataModel::~TKyGenericDataModel() {
  // The explicit order does not depend on how the members are declared. Labels refer to objects
  // they do not own, so they go first, while the formats and plot records still exist. The lists
  // are freed in the body, when the model's members are still alive.
  labelManager_.reset();
  dynamicFormats_.reset();
  registry_.reset();
  plots_.reset();
}

// ---------------------------------------------------------------------------------------
// Object types

void TKyGenericDataModel::AddBaseObjectClasses(TKyClassList& list) {
  // Uses the services set at the time of the call, which can differ from those that a model took
  // at its construction.
  AddBaseClasses(list, KyModelRecordServices());
}

void TKyGenericDataModel::GetObjectClasses(TKyClassList& list) const {
  // The model's own services, which made its lists.
  AddBaseClasses(list, services_);
}

void TKyGenericDataModel::GetAuxObjectClasses(TKyClassList& /*list*/) const {}

void TKyGenericDataModel::GetDisplayObjectClasses(TKyClassList& list) const {
  if (!services_) return;
  for (const TKyObjectClass* cls : {services_->CustomColorsClass(), services_->DynamicFormattingClass()})
    if (cls) list.push_back(cls);
}

namespace {

// The classes in the order of their upper-cased names (ties in the order given). The order
// depends on the names alone, and the order of the last classes sorted on this thread is
// kept: every case made asks for the same few hundred classes, and sorting them again (a
// name made and upper-cased for each, a stable sort of the pairs) cost more than the rest of
// making an empty case.
void SortClassesByName(TKyClassList& list) {
  struct TLastSort {
    TKyClassList Classes;
    std::vector<std::uint32_t> Order;
  };
  thread_local TLastSort last;
  // A class keeps its name for the life of the program, so the same classes in the same order
  // sort as they did last time, without their names made again.
  if (list != last.Classes) {
    std::vector<std::string> upper;
    upper.reserve(list.size());
    for (const TKyObjectClass* cls : list) upper.push_back(AsciiUpperText(cls->objectName()));
    std::vector<std::uint32_t> order(list.size());
    // Positions are sorted instead of the classes, so the resulting permutation can be kept and
    // applied again to an equal list.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&upper](std::uint32_t a, std::uint32_t b) {
      const int c = upper[a].compare(upper[b]);
      // Equal names fall back to the given position, which makes the result of the unstable
      // std::sort the same on each run.
      return c != 0 ? c < 0 : a < b;
    });
    // The list must be stored before it is rearranged below, because the next call brings its
    // classes in the given order and is compared with this copy.
    last.Classes = list;
    last.Order = std::move(order);
  }
  // Order[i] is the given position of the class that belongs at i: for the names C, A, B it is 1,
  // 2, 0. The copy is needed because list is overwritten while it is still being read from.
  const TKyClassList given = list;
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = given[last.Order[i]];
}

}  // namespace

const TKyClassList& TKyGenericDataModel::RegisteredClasses() const {
  // Built on the first call and then kept, so classes that GetObjectClasses would add later do not
  // show up. The bisection in FindObjectClass depends on the name order made here.
  if (!registry_) {
    auto list = std::make_unique<TKyClassList>();
    GetObjectClasses(*list);
    // The null entries must go before the sort, which asks each class for its name.
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    SortClassesByName(*list);
    registry_ = std::move(list);
  }
  return *registry_;
}

const TKyObjectClass* TKyGenericDataModel::FindObjectClass(std::string_view name,
                                                           bool alsoSubData) const {
  const TKyClassList& classes = RegisteredClasses();
  const std::string key = UpperTrim(name);
  // Repeated lookups of one class, as for the records of a section, skip the search. Only classes
  // found in the registry are remembered; a hit among the sub data is not.
  if (lastFoundClass_ && AsciiUpperText(lastFoundClass_->objectName()) == key)
    return lastFoundClass_;

  const TKyObjectClass* found = nullptr;
  if (!classes.empty()) {
    auto nameAt = [&](std::size_t i) { return UpperTrim(classes[i]->objectName()); };
    // Both ends are tested first because the loop below treats lo and hi as already ruled out.
    // This also covers a registry with a single class, where lo and hi are equal and the loop
    // stops at once.
    std::size_t hi = classes.size() - 1;
    if (nameAt(hi) == key) {
      found = classes[hi];
    } else if (nameAt(0) == key) {
      found = classes[0];
    } else {
      // The key lies strictly between lo and hi.
      std::size_t lo = 0;
      for (;;) {
        const std::size_t mid = (lo + hi) / 2;
        // No class is left between the bounds, so the name is not registered. With classes A to E
        // and the key D, mid is 2 (C), lo moves up to 2, and the next mid is 3, which matches.
        if (mid == hi || mid == lo) break;
        const std::string at = nameAt(mid);
        if (at == key) {
          found = classes[mid];
          break;
        }
        if (at > key)
          hi = mid;
        else
          lo = mid;
      }
    }
  }
  if (found) {
    lastFoundClass_ = found;
    return found;
  }
  // A name without a replacement comes back unchanged, so the recursion starts only for a former
  // name. It also follows a chain in which the present name is itself a former one. From here on
  // the present name alone is searched, among the sub data too.
  if (const std::string present = PresentObjectName(name); UpperTrim(present) != key)
    return FindObjectClass(present, alsoSubData);
  // Sub data comes last, so a registered class wins over sub data of the same name. Among several
  // owners the first in name order decides.
  if (alsoSubData)
    for (const TKyObjectClass* cls : classes)
      if (const TKyObjectClass* sub = TKyObject::FindSubDataClassByName(*cls, name)) return sub;
  return nullptr;
}

const TKyObjectClass* TKyGenericDataModel::FindObjectClassByName(const TKyClassList& classes,
                                                                 std::string_view name,
                                                                 bool alsoSubData) {
  // This list comes from the caller and may be unsorted and hold nulls, hence the scan from the
  // front instead of a bisection. The name is compared without trimming, unlike in
  // FindObjectClass.
  const std::string key = AsciiUpperText(name);
  for (const TKyObjectClass* cls : classes)
    if (cls && AsciiUpperText(cls->objectName()) == key) return cls;
  if (const std::string present = PresentObjectName(name); AsciiUpperText(present) != key)
    return FindObjectClassByName(classes, present, alsoSubData);
  if (alsoSubData)
    for (const TKyObjectClass* cls : classes)
      if (cls)
        if (const TKyObjectClass* sub = TKyObject::FindSubDataClassByName(*cls, name)) return sub;
  return nullptr;
}

namespace {

// Upper-cased, trimmed former names and the present names they stand for.
std::vector<std::pair<std::string, std::string>>& FormerObjectNames() {
  // A local static is made on first use, so names can be registered while other static objects are
  // still being initialised. The one table serves all models.
  static std::vector<std::pair<std::string, std::string>> names;
  return names;
}

}  // namespace

void RegisterFormerObjectName(std::string_view former, std::string_view present) {
  auto& names = FormerObjectNames();
  const std::string key = UpperTrim(former);
  // The first registration of a former name stands; a later one for the same name is ignored.
  // Former names are kept upper-cased and trimmed, present names as given.
  if (std::none_of(names.begin(), names.end(), [&](const auto& entry) { return entry.first == key; }))
    names.emplace_back(key, std::string(present));
}

std::string PresentObjectName(std::string_view name) {
  const std::string key = UpperTrim(name);
  // A name that is not in the table is returned exactly as it came, which is how the class lookups
  // recognise that there is nothing to replace.
  for (const auto& [former, present] : FormerObjectNames())
    if (former == key) return present;
  return std::string(name);
}

void TKyGenericDataModel::AddClassesRelatedTo(const TKyObjectClass& target,
                                              TKyClassList& list) const {
  // Works in the reverse direction of AddRelatedObjects: it collects the registered classes that
  // name the target as related to them. Classes are compared by address. Entries already in the
  // list are kept and not checked, so calls for several targets can add the same class more than
  // once.
  for (const TKyObjectClass* cls : RegisteredClasses()) {
    TKyClassList related;
    cls->AddRelatedObjects(related);
    if (std::find(related.begin(), related.end(), &target) != related.end()) list.push_back(cls);
  }
}

TKyClassList TKyGenericDataModel::GetAllRelatedClasses() const {
  TKyClassList all;
  for (const TKyObjectClass* cls : RegisteredClasses()) {
    TKyClassList related;
    cls->AddRelatedObjects(related);
    for (const TKyObjectClass* r : related)
      if (r && std::find(all.begin(), all.end(), r) == all.end()) all.push_back(r);
  }
  // Sorted by the name shown to the user. Classes with equal names stay in the order in which the
  // registered classes brought them in.
  std::stable_sort(all.begin(), all.end(), [](const TKyObjectClass* a, const TKyObjectClass* b) {
    return a->objectNamePretty() < b->objectNamePretty();
  });
  return all;
}

std::string TKyGenericDataModel::GetSubDataOwnerNames(const TKyObjectClass& subDataClass) const {
  const std::string wanted = UpperTrim(subDataClass.objectName());
  std::string names;
  for (const TKyObjectClass* cls : RegisteredClasses()) {
    const std::vector<const TKyObjectClass*> subs = cls->GetSubDataClasses();
    // Sub data classes are matched by name and not by address. The owners are listed in registry
    // order, as in "A, B", and the text is empty when no class carries the sub data.
    const bool carries = std::any_of(subs.begin(), subs.end(), [&](const TKyObjectClass* s) {
      return s && UpperTrim(s->objectName()) == wanted;
    });
    if (!carries) continue;
    if (!names.empty()) names += ", ";
    names += cls->objectName();
  }
  return names;
}

const TKyObjectClass* TKyGenericDataModel::GetDefaultObjectClass() const { return nullptr; }

// ---------------------------------------------------------------------------------------
// Authority

int TKyGenericDataModel::GetMaxAuthorityLevel() const { return 10000; }

int TKyGenericDataModel::GetClassAuthorityLevel(const TKyObjectClass& cls) const {
  // The level that CanCreateObject found for this class is reused until another class is checked
  // or BeginClassLoad clears it. Otherwise only the formatting, colour and plot record classes of
  // the services are editable.
  if (&cls == checkedClass_) return checkedLevel_;
  if (services_ && (&cls == services_->DynamicFormattingClass() ||
                    &cls == services_->CustomColorsClass() || PlotRecordKindOf(cls)))
    return KyAuthorityEditable;
  return KyAuthorityNever;
}

bool TKyGenericDataModel::HasDeletionAuthority(const TKyObjectClass& cls) const {
  // The class must reach the full maximum here; the cap that lowers the requirement in
  // CanCreateObject does not apply to deletion.
  return GetClassAuthorityLevel(cls) >= GetMaxAuthorityLevel();
}

bool TKyGenericDataModel::CanCreateObject(const TKyKeyLayout& keys,
                                          const std::vector<std::string>& values,
                                          std::string& errorText, std::uint8_t& creationMode) {
  if (!keys.Class) return false;
  const TKyObjectClass& cls = *keys.Class;
  // The level required is the smaller of the model's maximum and KyAuxAuthorityCap, so raising the
  // maximum above the cap does not make creation any harder.
  const int cap = std::min(GetMaxAuthorityLevel(), KyAuxAuthorityCap);
  const int level = GetClassAuthorityLevel(cls);
  // Remembered so that the following records of the same class get their level from
  // GetClassAuthorityLevel without a new search.
  checkedClass_ = &cls;
  checkedLevel_ = level;
  if (cap > level) {
    // The mode is the caller's variable, so the refusal also holds for what the caller does with
    // it next.
    creationMode = KyCreateNever;
    errorText = KyGenericDataModelLogCaption("KYS_Log_RecordsCanNotBeCreatedInRunMode");
    return false;
  }
  // With KyCreateNever the refusal leaves errorText alone. FindObjectByKeyValues passes that mode
  // to search without creating.
  if (creationMode != KyCreateWithoutAsking && creationMode != KyCreateAsk) return false;

  // Checked before the question, so the user is not asked about a record that could not be made
  // anyway. A required position of -1 reads as empty and is refused as well.
  for (int position : keys.RequiredPositions)
    if (KyRecordValue(values, position).empty()) {
      errorText = KyGenericDataModelLogCaption("KYS_Log_Therequiredfieldscannotbeblank");
      return false;
    }
  if (creationMode == KyCreateWithoutAsking) return true;

  // Joins the key values and the extra ones with blanks for the question: keys 1 and 2 with the
  // extra value A read "1 2 A". Extra positions of -1 are left out, while a missing later key
  // still adds its blank.
  std::string description = KyRecordValue(values, keys.KeyPositions[0]);
  const int keyCount = std::clamp(keys.KeyCount, 0, 3);
  for (int k = 1; k < keyCount; ++k) {
    description += ' ';
    description += KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]);
  }
  for (int position : keys.ExtraKeyPositions)
    if (position >= 0) {
      description += ' ';
      description += KyRecordValue(values, position);
    }
  constexpr std::string_view key = "KYS_Msg_ThedescribedbyisnotdefinedWouldyouliketocreateanew";
  // The question's fixed wording is stored as five numbered texts under one key, with ":1" to ":5"
  // appended. The class name goes in twice, after pieces 1 and 4, and the description once, after
  // piece 2.
  auto piece = [&](int n) {
    return GetMsgText(kKyGenericDataModelCaptionSection, std::string(key) + ":" + std::to_string(n));
  };
  const std::u16string pretty = cls.objectNamePretty();
  const std::u16string question = piece(1) + pretty + piece(2) + UTF8ToWide(description) +
                                  piece(3) + u"\n\n" + piece(4) + pretty + piece(5);
  const int answer =
      KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll,
                   0, KyResultYesToAll, false);
  // Only the two answers for all change the mode. After "no to all" later records are refused
  // without a question, and after "yes to all" they are created without one. Any unlisted answer
  // refuses this record and sets no error text.
  switch (answer) {
    case KyResultYes:
      return true;
    case KyResultNo:
      errorText = KyGenericDataModelLogCaption("KYS_Log_Pastecanceledbyuser");
      return false;
    case KyResultNoToAll:
      creationMode = KyCreateNever;
      errorText = KyGenericDataModelLogCaption("KYS_Log_Pastecanceledbyuser");
      return false;
    case KyResultYesToAll:
      creationMode = KyCreateWithoutAsking;
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Finding objects

TKyObject* TKyGenericDataModel::FindOrCreateObject(const TKyKeyLayout& keys,
                                                   const std::vector<std::string>& values,
                                                   std::string& errorText, bool& created,
                                                   std::uint8_t& creationMode) {
  // Cleared first, so each way out that does not make an object reports false.
  created = false;
  if (!keys.Class) return nullptr;
  // A label lookup only finds: it returns null for an unknown label and does not go on to create a
  // record.
  if (keys.LookupKind == KyLookupLabel && labelManager_) return FindByLabelValue(keys, values);
  if (!services_) return nullptr;
  const TKyObjectClass& cls = *keys.Class;
  if (&cls == services_->DynamicFormattingClass())
    return FindOrCreateDynamicFormat(keys, values, errorText, created, creationMode);
  // The services hold a single colours object, so the key values are not looked at and nothing is
  // created.
  if (&cls == services_->CustomColorsClass()) return services_->CustomColors();
  if (std::optional<TKyPlotRecordKind> kind = PlotRecordKindOf(cls))
    return FindOrCreatePlotRecord(*kind, keys, values, errorText, created, creationMode);
  return nullptr;
}

TKyObject* TKyGenericDataModel::FindByLabelValue(const TKyKeyLayout& keys,
                                                 const std::vector<std::string>& values) {
  const std::string label = TrimCopy(KyRecordValue(values, keys.KeyPositions[0]));
  if (label.empty()) return nullptr;
  // The whole text is tried before it is split, because a label may itself contain a comma.
  // "North, South" is looked up as it stands, then as North, then as South, and the first hit
  // wins.
  if (TKyObject* found = FindObjectByLabel(label, keys.Class)) return found;
  if (label.find(',') == std::string::npos) return nullptr;
  for (const std::string& item : CleanSplit(label, ",", {}))
    if (TKyObject* found = FindObjectByLabel(item, keys.Class)) return found;
  return nullptr;
}

TKyObject* TKyGenericDataModel::FindOrCreateDynamicFormat(const TKyKeyLayout& keys,
                                                          const std::vector<std::string>& values,
                                                          std::string& errorText, bool& created,
                                                          std::uint8_t creationMode) {
  if (!dynamicFormats_) return nullptr;
  const std::string name = TrimCopy(KyRecordValue(values, keys.KeyPositions[0]));
  // An existing format is returned before the authority is checked, so finding one works even
  // where creating is not allowed.
  if (TKyObject* found = dynamicFormats_->FindByName(name)) return found;
  // Never asks: a copy of the section's mode in which asking counts as creating.
  std::uint8_t mode = creationMode == KyCreateAsk ? KyCreateWithoutAsking : creationMode;
  if (!CanCreateObject(keys, values, errorText, mode)) return nullptr;
  TKyObject* format = dynamicFormats_->Add(name);
  created = format != nullptr;
  return format;
}

TKyObject* TKyGenericDataModel::FindOrCreatePlotRecord(TKyPlotRecordKind kind,
                                                       const TKyKeyLayout& keys,
                                                       const std::vector<std::string>& values,
                                                       std::string& errorText, bool& created,
                                                       std::uint8_t& creationMode) {
  if (!plots_) return nullptr;
  const std::string plot = TrimCopy(KyRecordValue(values, keys.KeyPositions[0]));
  std::optional<int> subPlot;
  std::optional<int> group;
  // A plot is identified by its name alone, a subplot also by its number, and an axis group or
  // series by the group number as well. A number that is missing or not an integer ends the lookup
  // with null and no error text, so the optionals are filled wherever they are read below.
  if (kind != TKyPlotRecordKind::Plot) {
    subPlot = IntegerValue(KyRecordValue(values, keys.KeyPositions[1]));
    if (!subPlot) return nullptr;
  }
  if (kind == TKyPlotRecordKind::Series || kind == TKyPlotRecordKind::VertAxisGroup) {
    group = IntegerValue(KyRecordValue(values, keys.KeyPositions[2]));
    if (!group) return nullptr;
  }

  TKyObject* found = nullptr;
  std::uint16_t fieldType = 0;
  int location = 0;
  std::string variable;
  switch (kind) {
    case TKyPlotRecordKind::Plot:
      found = plots_->FindPlot(plot);
      break;
    case TKyPlotRecordKind::SubPlot:
      found = plots_->FindSubPlot(plot, *subPlot);
      break;
    case TKyPlotRecordKind::VertAxisGroup:
      found = plots_->FindAxisGroup(plot, *subPlot, *group);
      break;
    case TKyPlotRecordKind::Series: {
      // A series needs a fourth value, its plotted variable, in the first extra position. The
      // position is tested here and not left to KyRecordValue, so that an absent variable stops
      // the lookup instead of passing for an empty name.
      const int position = keys.ExtraKeyPositions.empty() ? -1 : keys.ExtraKeyPositions[0];
      if (position < 0 || static_cast<std::size_t>(position) >= values.size()) return nullptr;
      variable = TrimCopy(values[static_cast<std::size_t>(position)]);
      const TKyParsedFieldVariable field =
          TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), variable);
      // A variable that cannot be resolved leaves field type and location at 0, and the lookup
      // goes on with them; CanPlot then decides.
      if (field.Ok) {
        fieldType = field.FieldType;
        location = field.Location;
      }
      found = plots_->FindSeries(plot, *subPlot, *group, fieldType, location);
      // Asked only when no series was found, so an existing one is returned without this test. It
      // comes before CanCreateObject, so the user is not asked about a series that cannot be
      // plotted.
      if (!found && !plots_->CanPlot(fieldType, location)) {
        errorText = variable + " can not be plotted.";
        return nullptr;
      }
      break;
    }
  }
  if (found) return found;
  // The caller's own mode is passed, unlike for the dynamic formats, so this may ask the user, and
  // an answer for all carries over to the following records.
  if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
  TKyObject* made = nullptr;
  switch (kind) {
    case TKyPlotRecordKind::Plot:
      made = plots_->MakePlot(plot);
      break;
    case TKyPlotRecordKind::SubPlot:
      made = plots_->MakeSubPlot(plot, *subPlot);
      break;
    case TKyPlotRecordKind::VertAxisGroup:
      made = plots_->MakeAxisGroup(plot, *subPlot, *group);
      break;
    case TKyPlotRecordKind::Series:
      made = plots_->MakeSeries(plot, *subPlot, *group, fieldType, location);
      break;
  }
  // A list that makes nothing returns null, and then no creation is reported.
  created = made != nullptr;
  return made;
}

TKyObject* TKyGenericDataModel::FindObjectByKeyValues(const TKyKeyLayout& keys,
                                                      const std::vector<std::string>& values,
                                                      std::string& errorText) {
  // Turns the find-or-create path into a pure search: the mode forbids creation, and a copy of the
  // layout without required fields keeps the caller's layout as it was. errorText may still be
  // filled, for example for a variable that cannot be plotted.
  TKyKeyLayout lookup = keys;
  lookup.RequiredPositions.clear();
  std::uint8_t mode = KyCreateNever;
  bool created = false;
  // The earlier value is put back afterwards, so a lookup made inside another one does not clear
  // the flag for the outer one.
  const bool outer = lookingUpOnly_;
  lookingUpOnly_ = true;
  TKyObject* found = FindOrCreateObject(lookup, values, errorText, created, mode);
  lookingUpOnly_ = outer;
  return found;
}

TKyObject* TKyGenericDataModel::FindObjectByLabel(std::string_view label,
                                                  const TKyObjectClass* cls) {
  if (!cls || !labelManager_ || cls->ExcludedFromLabels()) return nullptr;
  return labelManager_->FindObjectByLabel(label, cls->objectName());
}

TKyObject* TKyGenericDataModel::TryKeyLookups(const TKyObjectClass& cls,
                                              const std::vector<std::string>& values,
                                              int firstPosition) {
  // The caller must pass a first position no greater than the number of values, since the
  // subtraction is unsigned. For the tokens of a type name and two keys with first position 1, two
  // values are given.
  const std::size_t given = values.size() - static_cast<std::size_t>(firstPosition);
  const std::size_t primary = std::min<std::size_t>(cls.GetPrimaryKeyFields().size(), 3);
  const std::size_t secondary = std::min<std::size_t>(cls.GetSecondaryKeyFields().size(), 3);
  const std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList();
  const int extraCount = extra ? extra->Count() : 0;
  std::string error;
  // The primary key is tried first and the secondary only when that finds nothing. Each attempt
  // needs a value for every one of its key fields; missing extra values do not prevent it. Error
  // texts from the attempts are dropped, since a miss is an ordinary result here.
  if (given >= primary) {
    const TKyKeyLayout keys = LookupLayout(cls, KyLookupPrimaryKey, primary, firstPosition,
                                           extraCount, values.size());
    if (TKyObject* found = FindObjectByKeyValues(keys, values, error)) return found;
  }
  if (given >= secondary) {
    const TKyKeyLayout keys = LookupLayout(cls, KyLookupSecondaryKey, secondary, firstPosition,
                                           extraCount, values.size());
    if (TKyObject* found = FindObjectByKeyValues(keys, values, error)) return found;
  }
  return nullptr;
}

TKyObject* TKyGenericDataModel::FindObjectByIdentifier(std::string_view text) {
  const std::vector<std::string> tokens = IdentifierTokens(text);
  if (tokens.empty()) return nullptr;
  const TKyObjectClass* cls = FindObjectClass(TrimCopy(tokens[0]), false);
  if (!cls) return nullptr;
  if (TKyObject* found = TryKeyLookups(*cls, tokens, 1)) return found;
  // The keys found nothing, so the token after the type name is tried as a label of that class;
  // any further tokens are ignored.
  if (tokens.size() > 1 && labelManager_)
    return labelManager_->FindObjectByLabel(tokens[1], cls->objectName());
  return nullptr;
}

TKyObject* TKyGenericDataModel::FindObjectByTaggedKey(const TKyObjectClass* cls,
                                                      std::string_view text) {
  if (!cls || text.empty()) return nullptr;
  std::vector<std::string> values;
  // Tags are numbered from 1 and the first missing number ends the list: with KEY1 and KEY3 only
  // the first value is read. Each search starts at the beginning of the text, so the tags may
  // stand in any order.
  for (int k = 1;; ++k) {
    const std::string tag = "KEY" + std::to_string(k);
    const std::string open = StringClass::TagName(tag, true);
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos) break;
    const std::size_t from = start + open.size();
    const std::size_t end = text.find(StringClass::TagName(tag, false), from);
    // Without a closing tag the value runs to the end of the text.
    values.push_back(TrimCopy(
        text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from)));
  }
  if (values.empty()) return nullptr;
  // Values beyond the key fields are extra key values.
  std::string error;
  for (std::uint8_t kind : {KyLookupPrimaryKey, KyLookupSecondaryKey}) {
    // Four values against three key fields leave one extra value; against a single key field they
    // leave three. With fewer values than key fields the layout marks the missing ones with -1 and
    // the lookup is still made, unlike in TryKeyLookups.
    const std::size_t keyCount = std::min<std::size_t>(
        kind == KyLookupPrimaryKey ? cls->GetPrimaryKeyFields().size()
                                   : cls->GetSecondaryKeyFields().size(),
        3);
    const int extraCount =
        values.size() > keyCount ? static_cast<int>(values.size() - keyCount) : 0;
    const TKyKeyLayout keys = LookupLayout(*cls, kind, keyCount, 0, extraCount, values.size());
    if (TKyObject* found = FindObjectByKeyValues(keys, values, error)) return found;
  }
  return nullptr;
}

TKyObject* TKyGenericDataModel::FindObjectByNameAndLabel(std::string_view text) {
  const std::vector<std::string> items = CleanSplit(text, " ", "//");
  // Exactly a type name and a label are accepted. A label that contains blanks must be in single
  // quotes, otherwise it splits into several items and the text is refused.
  if (items.size() != 2 || !labelManager_) return nullptr;
  const TKyObjectClass* cls = FindObjectClass(items[0], false);
  if (!cls) return nullptr;
  return labelManager_->FindObjectByLabel(items[1], cls->objectName());
}

TKyObject* TKyGenericDataModel::FindObjectByLabelText(std::string_view text) {
  // The part before the first '<' is the type name and the part from there on holds the tagged
  // keys. Without a '<' the type name is empty, the tagged lookup finds nothing, and the whole
  // text is read as a type name and a label.
  const std::size_t lt = text.find('<');
  const std::string typeName = lt == std::string_view::npos ? std::string()
                                                            : TrimCopy(text.substr(0, lt));
  const std::string rest =
      TrimCopy(lt == std::string_view::npos ? text : text.substr(lt));
  if (TKyObject* found = FindObjectByTaggedKey(FindObjectClass(typeName, false), rest))
    return found;
  return FindObjectByNameAndLabel(rest);
}

// ---------------------------------------------------------------------------------------
// Lists

bool TKyGenericDataModel::PassesFilterKind(const TKyObject& object, std::uint8_t filterKind,
                                           const TKyObject* filter) {
  // A null filter reaches MeetsFilter for KyFilterKindFilter, while KyFilterKindFilterIfGiven lets
  // each object through when there is none. An unknown kind lets nothing through.
  switch (filterKind) {
    case KyFilterKindAll:
      return true;
    case KyFilterKindSelected:
      return object.GetSelected();
    case KyFilterKindFilter:
      return object.MeetsFilter(filter, true);
    case KyFilterKindFilterIfGiven:
      return !filter || object.MeetsFilter(filter, true);
    default:
      return false;
  }
}

std::optional<std::vector<TKyObject*>> TKyGenericDataModel::GetFilteredObjectList(
    const TKyObjectClass& cls, std::uint8_t filterKind, const TKyObject* filter) {
  // No value means that this model has no list for the class; an empty list means that it has one
  // without matching objects. Callers such as SetSelectedForAll skip the first case.
  if (!services_) return std::nullopt;
  if (&cls == services_->DynamicFormattingClass()) {
    if (!dynamicFormats_) return std::nullopt;
    std::vector<TKyObject*> list;
    for (int i = 0; i < dynamicFormats_->Count(); ++i)
      if (TKyObject* format = dynamicFormats_->Item(i))
        if (PassesFilterKind(*format, filterKind, filter)) list.push_back(format);
    return list;
  }
  if (&cls == services_->CustomColorsClass()) {
    std::vector<TKyObject*> list;
    if (TKyObject* colors = services_->CustomColors()) list.push_back(colors);
    return list;
  }
  if (std::optional<TKyPlotRecordKind> kind = PlotRecordKindOf(cls)) {
    if (!plots_) return std::nullopt;
    std::vector<TKyObject*> list = plots_->Records(*kind);
    // Goes from the back, so an erased entry only shifts those already checked. The test comes
    // before the decrement, which lets the unsigned index stop after 0; for an empty list the loop
    // does not run.
    for (std::size_t i = list.size(); i-- > 0;)
      if (!list[i] || !PassesFilterKind(*list[i], filterKind, filter))
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return list;
  }
  return std::nullopt;
}

std::optional<std::vector<TKyObject*>> TKyGenericDataModel::GetObjectList(
    const TKyObjectClass& cls) {
  return GetFilteredObjectList(cls, KyFilterKindAll, nullptr);
}

void TKyGenericDataModel::SetSelectedForAll(bool flag) {
  // Reaches only objects whose class is registered and has a list; GetObjectList gives no value
  // for the others.
  for (const TKyObjectClass* cls : RegisteredClasses())
    if (std::optional<std::vector<TKyObject*>> list = GetObjectList(*cls))
      for (TKyObject* object : *list)
        if (object) object->SetSelected(flag);
}

// ---------------------------------------------------------------------------------------
// Loading

void TKyGenericDataModel::BeginLoad() { BeginChanges(); }

void TKyGenericDataModel::EndLoad() { EndChanges(); }

void TKyGenericDataModel::BeginChanges() {
  // Only the outermost call clears the flags, so a nested one does not lose changes already noted
  // by the outer one.
  if (changeDepth_++ == 0) ResetChangeFlags();
}

void TKyGenericDataModel::EndChanges() {
  // The depth does not fall below 0 when there was no matching begin. Processing is not held back
  // for the outermost end: after two begins and a plot change, the first end rebuilds the windows
  // and the second finds nothing left to do.
  if (changeDepth_ > 0) --changeDepth_;
  ProcessChangedObjects();
}

void TKyGenericDataModel::ResetChangeFlags() { plotsChanged_ = false; }

void TKyGenericDataModel::ProcessChangedObjects() {
  if (!plotsChanged_) return;
  // Cleared before the rebuild, so a change noted while the windows are being rebuilt is kept for
  // the next time.
  plotsChanged_ = false;
  if (plots_) plots_->RebuildPlotWindows();
}

void TKyGenericDataModel::BeginClassLoad(const TKyObjectClass& /*cls*/) {
  classLoadChangedNothing_ = false;
  // Forgets the level remembered by CanCreateObject, so the first check for the new class works it
  // out afresh even if the same class is loaded twice.
  checkedClass_ = nullptr;
  checkedLevel_ = KyAuthorityNever;
}

void TKyGenericDataModel::EndClassLoad(const TKyObjectClass& cls, IKyLogSink* /*log*/) {
  // Only notes the change. The rebuild waits for EndChanges, so loading several plot classes in a
  // row leads to one rebuild and not one for each class.
  if (PlotRecordKindOf(cls)) plotsChanged_ = true;
}

// ---------------------------------------------------------------------------------------
// Deletion and references

bool TKyGenericDataModel::DeleteObject(TKyObject* object) {
  // Only plot records can be deleted through this method; dynamic formats, the colours object and
  // foreign types are refused with false.
  if (!object || !plots_ || !PlotRecordKindOf(object->Class())) return false;
  return plots_->Remove(object);
}

bool TKyGenericDataModel::HasDependentObjects(const TKyObject* /*object*/) const { return false; }

void TKyGenericDataModel::MarkObjectsForDeletion(std::vector<TKyObject*>& /*objects*/) {}

void TKyGenericDataModel::ObjectDeleted(TKyObject* object) {
  // The grid layouts and the labels keep pointers to objects they do not own, so both must let go
  // of this one, or they would still point to it after it is gone. Each is skipped when the model
  // does not have it.
  if (!object) return;
  if (services_)
    if (IKyGridLayouts* layouts = services_->GridLayouts()) layouts->ClearBoundObject(object);
  if (labelManager_) labelManager_->RemoveLabels(object);
}

bool TKyGenericDataModel::IsObjectReferenced(const TKyObject* /*object*/) const { return false; }

void TKyGenericDataModel::RemoveReferencesTo(const TKyObject* /*object*/,
                                             const TKyObjectClass* /*cls*/) {}

bool TKyGenericDataModel::HasReferences(const TKyObjectClass* /*cls*/) const { return false; }

bool TKyGenericDataModel::AnyObjectFailsCheck() const { return false; }

void TKyGenericDataModel::RemoveCaseSpecificFields(TSGFieldList& /*list*/) {}

// ---------------------------------------------------------------------------------------
// Mode, tools, forms, records

void TKyGenericDataModel::SetModelMode(int /*mode*/, bool /*notify*/) {}

int TKyGenericDataModel::GetModelMode() const { return 0; }

TKyObject* TKyGenericDataModel::GetToolApplication(int /*toolNumber*/) { return nullptr; }

std::string_view TKyGenericDataModel::GetChooserFormClass() const { return "TfrmReturnKyObject"; }

std::string_view TKyGenericDataModel::GetDisplayFormClass() const { return "TNWin"; }

void TKyGenericDataModel::UpdateDynamicFormats() {
  if (dynamicFormats_) dynamicFormats_->UpdateAll();
}

std::optional<TKyPlotRecordKind> TKyGenericDataModel::PlotRecordKindOf(
    const TKyObjectClass& cls) const {
  if (!services_) return std::nullopt;
  // The types themselves: another family's plot types derive from them (the stability
  // plots) and belong to their own lists.
  for (TKyPlotRecordKind kind : {TKyPlotRecordKind::Series, TKyPlotRecordKind::VertAxisGroup,
                                 TKyPlotRecordKind::SubPlot, TKyPlotRecordKind::Plot})
    if (&cls == &services_->PlotRecordClass(kind)) return kind;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Labels and identity

void TKyGenericDataModel::CreateLabelManager() {
  // Freed before the new one is made, so the two do not exist side by side. All labels of the old
  // manager are lost, and pointers to it become invalid.
  labelManager_.reset();
  labelManager_ = std::make_unique<TKyLabelObjectManager>();
}

// Label lookups return null from here on, and ObjectDeleted and CopyLabelsTo skip the labels,
// until CreateLabelManager is called.
void TKyGenericDataModel::FreeLabelManager() { labelManager_.reset(); }

void TKyGenericDataModel::CopyLabelsTo(TKyGenericDataModel& other) {
  // Copying onto itself is refused because the loop would add to the very list it is going
  // through.
  if (&other == this || !labelManager_ || !other.labelManager_) return;
  for (int i = 0; i < labelManager_->Count(); ++i) {
    const TKyLabelObject* label = labelManager_->GetLabelItem(i);
    if (!label || !label->GetDataObject()) continue;
    // The other model has its own objects, so the counterpart is found through the key text and
    // not through the pointer. A label whose object has no counterpart there is left out.
    if (TKyObject* target =
            other.FindObjectByLabelText(label->GetDataObject()->GetTaggedKeyTextWithName()))
      other.labelManager_->AddLabel(label->GetLabelText(), target, label->GetPrimary());
  }
  // The other list is in the order of this one's objects, not of its own: it may take this
  // manager's state only when that claims no order.
  if (!labelManager_->IsSorted()) labelManager_->CopySortedStateTo(*other.labelManager_);
}

void TKyGenericDataModel::SetModelIdentifier(std::string_view identifier) {
  std::size_t n = std::min(identifier.size(), kMaxModelIdentifier);
  // Not inside a UTF-8 sequence.
  if (n < identifier.size())
    while (n > 0 && (static_cast<unsigned char>(identifier[n]) & 0xC0) == 0x80) --n;
  modelIdentifier_.assign(identifier.substr(0, n));
}

bool TKyGenericDataModel::PrimaryLabelQuoted(const TKyObject& object, std::string& quoted) const {
  if (!labelManager_) return false;
  std::string text = labelManager_->GetLabelText(&object, '\'', false);
  // An object without label text gives false, and quoted keeps the value the caller put in it.
  if (text.empty()) return false;
  quoted = std::move(text);
  return true;
}

}  // namespace ky
