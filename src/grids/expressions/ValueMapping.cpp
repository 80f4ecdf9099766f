/*
 * Maps a text to a fixed word by trying regular expressions in the order they were added, and
 * keeps a shared table of which mapping serves which field type. KyMapStatusText fetches the
 * registry, whose construction adds the two status mappings, and runs MapText, which compiles a
 * pattern only when the search reaches it. Add fills a mapping before publishing it under the
 * registry's mutex. Matching takes no lock, so a mapping's pairs must not change after that.
 */
#include "grids/expressions/ValueMapping.h"

#include "grids/expressions/FormulaLibrary.h"
#include "objects/FieldTypeTable.h"

namespace ky {

// One pattern, compiled on its first use (by whichever thread comes first).
struct TSGMappingBase::TPattern {
  explicit TPattern(std::string text) : Text(std::move(text)) {}
  ~TPattern() {
    if (Code) Functions->pcre2_code_free_8(Code);
  }
  TPattern(const TPattern&) = delete;
  TPattern& operator=(const TPattern&) = delete;

  // The compiled pattern; null with the reason when it does not compile.
  const pcre2_code* Compiled(std::string& error) {
    // A failed compile uses up the once flag too: the pattern is not retried, and later calls get
    // the stored Error again.
    std::call_once(Once, [this] {
      Functions = PatternFunctions(Error);
      if (!Functions) return;
      int code = 0;
      PCRE2_SIZE offset = 0;
      Code = Functions->pcre2_compile_8(reinterpret_cast<PCRE2_SPTR>(Text.data()), Text.size(), 0, &code,
                           &offset, nullptr);
      if (!Code) {
        PCRE2_UCHAR message[256];
        Functions->pcre2_get_error_message_8(code, message, sizeof message);
        Error = "The pattern \"" + Text + "\" is invalid at offset " + std::to_string(offset) +
                ": " + reinterpret_cast<const char*>(message);
      }
    });
    error = Error;
    return Code;
  }

  std::string Text;
  std::once_flag Once;
  const TPatternFunctions* Functions = nullptr;
  pcre2_code* Code = nullptr;
  std::string Error;
};

// Defined here because destroying the pattern pointers needs the complete TPattern, which the
// header only declares.
TSGMappingBase::TSGMappingBase() = default;
TSGMappingBase::~TSGMappingBase() = default;

void TSGMappingBase::AddMapping(std::string pattern, std::string value) {
  // Both vectors grow together, since a pattern's index also selects its value.
  patterns_.push_back(std::make_unique<TPattern>(std::move(pattern)));
  values_.push_back(std::move(value));
}

const std::string& TSGMappingBase::Value(int index) const {
  static const std::string empty;
  return index >= 0 && index < PatternCount() ? values_[static_cast<std::size_t>(index)] : empty;
}

bool TSGMappingBase::MapText(std::string_view text, std::string& value,
                             std::string* errorText) const {
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    std::string error;
    const pcre2_code* code = patterns_[i]->Compiled(error);
    if (!code) {
      if (errorText) *errorText = error;
      return false;
    }
    const TPatternFunctions& pcre = *patterns_[i]->Functions;
    pcre2_match_data* match = pcre.pcre2_match_data_create_from_pattern_8(code, nullptr);
    if (!match) {
      if (errorText) *errorText = "No memory to match the pattern \"" + patterns_[i]->Text + "\".";
      return false;
    }
    // Without PCRE2_NOTEMPTY, ".*" would match an empty text and turn it into "Open". The match
    // data is made per call, so threads share only the compiled code.
    const int rc = pcre.pcre2_match_8(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                               PCRE2_NOTEMPTY, match, nullptr);
    pcre.pcre2_match_data_free_8(match);
    // A negative result, be it no match or a matching error, moves on to the next pattern.
    if (rc >= 0) {
      value = values_[i];
      return true;
    }
  }
  return true;
}

void TSGMappingBase::RegisterField(std::uint16_t fieldType) { claimed_.push_back(fieldType); }

// ---------------------------------------------------------------------------------------
// The status mappings

namespace {

void ClaimByName(std::vector<std::uint16_t>& claims, std::string_view name) {
  if (const auto t = FindFieldTypeByVariableName(name)) claims.push_back(*t);
}

}  // namespace

void TSGStatusMapping::DefineMappings() {
  // Order decides: "yes" stops here as "Closed", while "0" or " yes" with its leading blank falls
  // through to ".*" and becomes "Open".
  AddMapping("^[TtYyCc1].*$", std::string(KyStatusClosed));
  AddMapping(".*", std::string(KyStatusOpen));
}

void TSGStatusMapping::RegisterFields() {
  std::vector<std::uint16_t> fields;
  for (std::string_view name : {"LineStatus", "NormLineStatus", "GenStatus", "LoadStatus",
                                "SSStatus", "ConnStatusStatus"})
    ClaimByName(fields, name);
  for (std::uint16_t f : fields) RegisterField(f);
}

// Does not call the inherited version, so the two status mappings claim different fields and can
// both be registered.
void TSGBusStatusMapping::RegisterFields() {
  std::vector<std::uint16_t> fields;
  ClaimByName(fields, "BusStatus");
  for (std::uint16_t f : fields) RegisterField(f);
}

// ---------------------------------------------------------------------------------------
// The registry

TSGMappingRegistry::TSGMappingRegistry() : fields_(KyFieldTypeCount, nullptr) {
  // Add must succeed for both, as the accessors dereference these pointers unchecked. It runs
  // while the registry's static is still being initialised, so the mappings' hooks must not call
  // KyValueMappings.
  status_ = Add(std::make_unique<TSGStatusMapping>(), nullptr);
  busStatus_ = Add(std::make_unique<TSGBusStatusMapping>(), nullptr);
}

TSGMappingRegistry::~TSGMappingRegistry() = default;

const TSGMappingBase* TSGMappingRegistry::FieldMapping(std::uint16_t fieldType) const {
  std::lock_guard lock(mutex_);
  return fieldType < fields_.size() ? fields_[fieldType] : nullptr;
}

int TSGMappingRegistry::MappingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(all_.size());
}

TSGMappingBase* TSGMappingRegistry::Add(std::unique_ptr<TSGMappingBase> mapping,
                                        std::string* errorText) {
  if (!mapping) return nullptr;
  mapping->DefineMappings();
  mapping->RegisterFields();
  std::lock_guard lock(mutex_);
  // All claims are checked before the first is written, so a refusal leaves the table untouched;
  // the refused mapping is destroyed on return.
  for (std::uint16_t f : mapping->claimed_) {
    const TSGMappingBase* holder = f < fields_.size() ? fields_[f] : nullptr;
    if (!holder) continue;
    if (errorText)
      *errorText = "Registering mapping " + mapping->ClassName() + " to field " +
                   std::string(KyFieldCapRec(f).VariableName) + " when " + holder->ClassName() +
                   " is already registered.";
    return nullptr;
  }
  for (std::uint16_t f : mapping->claimed_)
    if (f < fields_.size()) fields_[f] = mapping.get();
  // The table keeps raw pointers, which stay valid when this vector grows because only the owning
  // pointers move.
  all_.push_back(std::move(mapping));
  return all_.back().get();
}

TSGMappingRegistry& KyValueMappings() {
  static TSGMappingRegistry registry;
  return registry;
}

std::string KyMapStatusText(std::string_view text) {
  std::string value;
  // The result is ignored: if mapping fails, value stays empty and the text reads as "Open".
  KyValueMappings().StatusMapping().MapText(text, value);
  return value == KyStatusClosed ? std::string(KyStatusClosed) : std::string(KyStatusOpen);
}

}  // namespace ky
