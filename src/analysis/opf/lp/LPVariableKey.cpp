// Variable keys. Key record: int32 index, byte kind, byte element code, int32 first, int32
// second, the text (16-bit length and bytes). A key list is an int32 count and the records.
#include "analysis/opf/lp/LPVariableKey.h"

#include <map>
#include <tuple>

#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPVariables.h"
#include "foundation/DateTime.h"
#include "foundation/KyStream.h"
#include "foundation/KyVector.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"

namespace ky {

namespace {

// The bytes of the shortest key record.
constexpr std::int64_t kKeyBytes = 16;

using TKeyTuple = std::tuple<int, int, int, int, std::string>;

}  // namespace

// Kind and code must fit 0..255, because the key, like its record, holds one byte for each; a code
// of 300 would be kept as 44.
TLPVariableKey::TLPVariableKey(TLPVariableKeyList* owner, int index, int kind, int code,
                               int first, int second, std::string text)
    : kind_(static_cast<std::uint8_t>(kind)), code_(static_cast<std::uint8_t>(code)),
      first_(first), second_(second), text_(std::move(text)), index_(index), owner_(owner) {}

const TKyObjectClass& TLPVariableKey::StaticClass() {
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TLPVariableKey";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = {ElementFieldRow(KyFieldOPFCNAin, TKyFieldValueType::Real, 0, KyAuthorityNever),
                   ElementFieldRow(KyFieldLPKeyWhoAmI, TKyFieldValueType::Text, 0, KyAuthorityNever)};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TLPVariableKey::Class() const { return StaticClass(); }

// Value and description both come from the owning list, asked with the key's zero-based index. A
// list that overrides KeyValue or KeyDescription therefore changes what its keys show, and a key
// without an owner shows 0 or an empty text.
std::string TLPVariableKey::SGGetFieldText(std::uint16_t fieldType, int location,
                                           std::uint8_t width, std::uint8_t decimals,
                                           int reserved) const {
  if (fieldType == KyFieldOPFCNAin)
    return FormatRealWithDecimalsDot(width, decimals, owner_ ? owner_->KeyValue(index_) : 0.0);
  if (fieldType == KyFieldLPKeyWhoAmI) return owner_ ? owner_->KeyDescription(index_) : std::string();
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

long double TLPVariableKey::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                       bool& valid) const {
  if (fieldType == KyFieldOPFCNAin) {
    // The value counts as valid even without an owner or a display vector; it is then 0.
    valid = true;
    return owner_ ? owner_->KeyValue(index_) : 0.0;
  }
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

// The order and widths here must stay in step with CreateFromStream. The fixed part is 4 + 1 + 1 +
// 4 + 4 + 2 = 16 bytes, the bound used for key counts, so a two-byte text makes an 18-byte record.
// Owner and matched variable are not written.
void TLPVariableKey::SaveToStream(TKyStream& stream) const {
  TElementRecordWriter out(stream, nullptr, "LP variable key");
  out.Put(index_);
  out.PutByte(kind_);
  out.PutByte(code_);
  out.Put(first_);
  out.Put(second_);
  out.PutText16(text_);
}

std::unique_ptr<TLPVariableKey> TLPVariableKey::CreateFromStream(TKyStream& stream,
                                                                 TLPVariableKeyList* owner,
                                                                 std::string* errorText) {
  TElementRecordReader in(stream, errorText, "LP variable key", TElementRecordReader::TRealRule::Any);
  std::int32_t index = 0;
  std::uint8_t kind = 0;
  std::uint8_t code = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::string text;
  // The chain stops at the first field that can't be read, so no key is built from a partly read
  // record.
  if (!in.Get(index, "index") || !in.Get(kind, "kind") || !in.Get(code, "code") ||
      !in.Get(first, "first integer") || !in.Get(second, "second integer") ||
      !in.GetText16(text, "text"))
    return nullptr;
  return std::make_unique<TLPVariableKey>(owner, index, kind, code, first, second, std::move(text));
}

// ---------------------------------------------------------------------------------------
// Key list

TLPVariableKeyList::TLPVariableKeyList(const void* owner, const TLPVariables* variables,
                                       bool onlyBasic)
    : owner_(owner) {
  if (variables) Rebuild(*variables, onlyBasic);
}

TLPVariableKeyList::~TLPVariableKeyList() = default;

void TLPVariableKeyList::SaveToStream(TKyStream& stream, int /*version*/) const {
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& key : items_) key->SaveToStream(stream);
}

std::string TLPVariableKeyList::KeyDescription(int /*index*/) const { return {}; }

// Index is zero-based while the display vector is read from 1, so index 0 takes entry 1. The cast
// rounds to single precision: 0.1 comes back as about 0.1000000015.
double TLPVariableKeyList::KeyValue(int index) const {
  if (!display_) return 0.0;
  return static_cast<float>(display_->Get(index + 1));
}

void TLPVariableKeyList::Add(std::unique_ptr<TLPVariableKey> key) {
  // Ignoring null lets Rebuild pass on the result of CreateKey unchecked.
  if (!key) return;
  key->SetOwner(this);
  items_.push_back(std::move(key));
}

void TLPVariableKeyList::Rebuild(const TLPVariables& variables, bool onlyBasic) {
  items_.clear();
  // The list takes over the variables' change time, so the two times agree until one of them is
  // changed.
  changedAt_ = variables.ChangedAt();
  // CreateKey is given the position among all variables, not among the keys kept. If only
  // variables 2 and 5 are basic, they are passed 1 and 4 although their keys stand first and
  // second here.
  for (int i = 1; i <= variables.Count(); ++i) {
    const TLPVariable* v = variables.Get(i);
    if (onlyBasic && v->BasisPosition() == 0) continue;
    // A variable that makes no key leaves no entry.
    Add(v->CreateKey(*this, i - 1));
  }
}

// The match pointers refer to variables owned by the other list. They hold only while those
// variables live, so match again after that list is cleared, reloaded or has variables removed.
void TLPVariableKeyList::MatchKeys(const TLPVariables& variables) {
  std::map<TKeyTuple, TLPVariable*> byKey;
  for (int i = 1; i <= variables.Count(); ++i) {
    TLPVariable* v = variables.Get(i);
    int code = 0;
    int first = 0;
    int second = 0;
    std::string text;
    v->GetKey(code, first, second, text);
    // The text is upper-cased here and in the lookup below, so "Bus1" and "BUS1" are equal. An
    // emplace on a key already in the map changes nothing, which is why the lowest-numbered
    // variable wins among equals.
    byKey.emplace(TKeyTuple{v->Kind(), code, first, second, AsciiUpperText(text)}, v);
  }
  for (const auto& key : items_) {
    const auto it = byKey.find(
        TKeyTuple{key->Kind(), key->Code(), key->First(), key->Second(), AsciiUpperText(key->Text())});
    // Null is stored for a key without a partner too, which wipes a pointer left by an earlier
    // match.
    key->SetMatched(it == byKey.end() ? nullptr : it->second);
  }
}

std::unique_ptr<TLPVariableKeyList> TLPVariableKeyList::CreateFromStream(TKyStream& stream,
                                                                         int /*version*/,
                                                                         const void* owner,
                                                                         std::string* errorText) {
  TElementRecordReader in(stream, errorText, "LP variable key list", TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!in.Get(count, "key count")) return nullptr;
  // The count is held against the bytes left before any key is read: 1000 keys need at least 16000
  // bytes.
  if (count < 0 || !in.Room(count, kKeyBytes, "key count")) {
    in.Fail("the key count is damaged");
    return nullptr;
  }
  auto list = std::make_unique<TLPVariableKeyList>(owner);
  for (std::int32_t k = 0; k < count; ++k) {
    auto key = TLPVariableKey::CreateFromStream(stream, list.get(), errorText);
    // One bad record rejects the whole list; the keys read so far are freed with it.
    if (!key) return nullptr;
    list->Add(std::move(key));
  }
  return list;
}

// Source and target must be different lists, since an existing target is emptied before the source
// is read. Such a target keeps its own owner and display vector; the owner argument counts only
// for a new one.
void TLPVariableKeyList::CopyKeyList(const TLPVariableKeyList& source, const void* owner,
                                     std::unique_ptr<TLPVariableKeyList>& target) {
  if (!target) {
    target = std::make_unique<TLPVariableKeyList>(owner);
  } else {
    target->Clear();
  }
  target->changedAt_ = source.changedAt_;
  for (int i = 1; i <= source.Count(); ++i) {
    const TLPVariableKey& key = *source.Get(i);
    // Keys are numbered afresh, so source indices 1 and 4 become 0 and 1. Matches aren't carried
    // over; the copy needs its own MatchKeys.
    target->Add(std::make_unique<TLPVariableKey>(target.get(), i - 1, key.Kind(), key.Code(),
                                                 key.First(), key.Second(), key.Text()));
  }
}

}  // namespace ky
