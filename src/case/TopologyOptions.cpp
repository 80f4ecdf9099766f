// The real-time study options (see TopologyOptions.h).
#include "case/TopologyOptions.h"

#include <array>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "network/NamedElementClass.h"
#include "objects/FileTypeTable.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

namespace field {
// These numbers serve only as field types in the rows the class registers. The stored block never
// holds them; its layout rests on the order of the two tables below.
inline constexpr std::uint16_t ArchiveActive = 1312;
inline constexpr std::uint16_t UseVoltageTop = 1313;
inline constexpr std::uint16_t UseAngleTap = 1314;
inline constexpr std::uint16_t RunTPAfterRetrieval = 1421;
inline constexpr std::uint16_t RetainNodeVoltages = 1426;
inline constexpr std::uint16_t ArchivePopulate = 1603;
inline constexpr std::uint16_t StudyModeRunPF = 1606;
inline constexpr std::uint16_t ArchiveNumRetrievals = 1607;
inline constexpr std::uint16_t ArchiveRunPF = 1610;
inline constexpr std::uint16_t ArchiveSaveFullCase = 1612;
inline constexpr std::uint16_t CreateUPFRef = 1661;
inline constexpr std::uint16_t CheckTPError = 1762;
inline constexpr std::uint16_t CorrectCBStatus = 1763;
inline constexpr std::uint16_t EqualBranchVolt = 1764;
inline constexpr std::uint16_t CreateShuntBlocks = 1785;
inline constexpr std::uint16_t OpenDeadBranches = 1786;
inline constexpr std::uint16_t ArchiveSaveConsCase = 2708;
inline constexpr std::uint16_t ArchiveSaveConsType = 2709;
inline constexpr std::uint16_t SavePreservesCB = 2747;
inline constexpr std::uint16_t ArchiveUseSuffixFullSave = 2756;
inline constexpr std::uint16_t ArchiveFileNameFullCase = 2757;
inline constexpr std::uint16_t ArchiveFileNameConsCase = 2758;
inline constexpr std::uint16_t StudyCaseFileName = 2759;
inline constexpr std::uint16_t ProgramLocation = 2760;
}  // namespace field

using TFlag = bool TKyTPOptionValues::*;
using TTopologyOptionsText = std::string TKyTPOptionValues::*;

// The flags in declared order: their field and their place in the stored bytes.
constexpr std::array<std::pair<std::uint16_t, TFlag>, 18> kFlags{{
    {field::CreateShuntBlocks, &TKyTPOptionValues::RTCreateShuntBlocks},
    {field::OpenDeadBranches, &TKyTPOptionValues::RTOpenDeadBranches},
    {field::SavePreservesCB, &TKyTPOptionValues::SavePreservesCB},
    {field::ArchiveActive, &TKyTPOptionValues::ArchiveActive},
    {field::ArchivePopulate, &TKyTPOptionValues::ArchivePopulate},
    {field::ArchiveRunPF, &TKyTPOptionValues::ArchiveRunPF},
    {field::ArchiveSaveFullCase, &TKyTPOptionValues::ArchiveSaveFullCase},
    {field::ArchiveUseSuffixFullSave, &TKyTPOptionValues::ArchiveUseSuffixFullSave},
    {field::ArchiveSaveConsCase, &TKyTPOptionValues::ArchiveSaveConsCase},
    {field::StudyModeRunPF, &TKyTPOptionValues::StudyModeRunPF},
    {field::CreateUPFRef, &TKyTPOptionValues::PopulationCreateUPFRef},
    {field::UseVoltageTop, &TKyTPOptionValues::PopulationUseVoltageTop},
    {field::UseAngleTap, &TKyTPOptionValues::PopulationUseAngleTap},
    {field::RetainNodeVoltages, &TKyTPOptionValues::PopulationRetainNodeVoltages},
    {field::CheckTPError, &TKyTPOptionValues::PopulationCheckTPError},
    {field::CorrectCBStatus, &TKyTPOptionValues::PopulationCorrectCBStatus},
    {field::EqualBranchVolt, &TKyTPOptionValues::PopulationEqualBranchVolt},
    {field::RunTPAfterRetrieval, &TKyTPOptionValues::PopulationRunTPAfterRetrieval},
}};

// WriteValues and ReadValues walk this table in order with no tag before each text, so moving or
// inserting an entry makes blocks already written read into the wrong members.
constexpr std::array<std::pair<std::uint16_t, TTopologyOptionsText>, 4> kTexts{{
    {field::ArchiveFileNameFullCase, &TKyTPOptionValues::ArchiveFileNameFullCase},
    {field::ArchiveFileNameConsCase, &TKyTPOptionValues::ArchiveFileNameConsCase},
    {field::StudyCaseFileName, &TKyTPOptionValues::StudyModeFileNameStudyCase},
    {field::ProgramLocation, &TKyTPOptionValues::StudyModeFileNameProgram},
}};

// Rounds up to whole bytes: 18 flags give (18 + 7) / 8 = 3. A 25th flag would lengthen the block
// by a byte and shift everything after it.
constexpr std::size_t kFlagBytes = (kFlags.size() + 7) / 8;

// The cast is unchecked. It holds because the accessors that use it are registered on this class
// alone, so the object handed to them must be a TKyTPOptions.
TKyTPOptions& Self(TKyObject& o) { return static_cast<TKyTPOptions&>(o); }
const TKyTPOptions& Self(const TKyObject& o) { return static_cast<const TKyTPOptions&>(o); }

// Both accessors capture the member pointer by value, so they stay usable after this function
// returns and one function serves every flag.
TKyFieldDef FlagRow(std::uint16_t type, TFlag member) {
  TKyFieldDef d;
  d.FieldType = type;
  d.ValueType = TKyFieldValueType::Boolean;
  d.AuthorityLevel = KyAuthorityAlways;
  d.GetBoolean = [member](const TKyObject& o, int) { return Self(o).Values().*member; };
  // The copy must come from Values(), not from the stored member: that one holds SavePreservesCB
  // as false, and passing it on through SetValues would switch the case flag off whenever another
  // option changed.
  d.SetBoolean = [member](TKyObject& o, int, bool v) {
    TKyTPOptionValues values = Self(o).Values();
    values.*member = v;
    Self(o).SetValues(values);
  };
  return d;
}

// Setting a text takes the same copy, change and store path as a flag, and the text is kept as
// given, without trimming or checking.
TKyFieldDef TextRow(std::uint16_t type, TTopologyOptionsText member) {
  TKyFieldDef d;
  d.FieldType = type;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = KyAuthorityAlways;
  d.GetText = [member](const TKyObject& o, int) { return Self(o).Values().*member; };
  d.SetText = [member](TKyObject& o, int, const std::string& v) {
    TKyTPOptionValues values = Self(o).Values();
    values.*member = v;
    Self(o).SetValues(values);
  };
  return d;
}

class TTPOptionsClass final : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  // Files write the consolidation flags by default.
  void addFileFormatFields(TSGFieldList& list) const override {
    // The index test keeps a field the list already has from being added a second time.
    for (const std::uint16_t type : {field::CreateShuntBlocks, field::OpenDeadBranches, field::SavePreservesCB})
      if (list.IndexOfField(type, 0) < 0) list.AddField(type, 0);
  }
};

}  // namespace

const TKyObjectClass& TKyTPOptions::StaticClass() {
  // The lambda runs once, on the first call, and the descriptor then lives until the program ends.
  // The rows go in as flags, texts, retrieval count, file type.
  static const TTPOptionsClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TKyTPOptions";
    for (const auto& [type, member] : kFlags) spec.Fields.push_back(FlagRow(type, member));
    for (const auto& [type, member] : kTexts) spec.Fields.push_back(TextRow(type, member));
    TKyFieldDef count;
    count.FieldType = field::ArchiveNumRetrievals;
    count.ValueType = TKyFieldValueType::Integer;
    count.AuthorityLevel = KyAuthorityAlways;
    count.GetInteger = [](const TKyObject& o, int) { return Self(o).Values().ArchiveNumRetrievals; };
    count.SetInteger = [](TKyObject& o, int, std::int64_t v) {
      // The field interface carries 64 bits and the option 32. A value outside the range, such as
      // 3000000000, is dropped and the old count stays, where a plain cast would wrap it. Zero and
      // negative counts pass.
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return;
      TKyTPOptionValues values = Self(o).Values();
      values.ArchiveNumRetrievals = static_cast<std::int32_t>(v);
      Self(o).SetValues(values);
    };
    spec.Fields.push_back(std::move(count));
    TKyFieldDef type;
    type.FieldType = field::ArchiveSaveConsType;
    type.ValueType = TKyFieldValueType::Text;
    type.AuthorityLevel = KyAuthorityAlways;
    type.GetText = [](const TKyObject& o, int) { return Self(o).GetSaveConsTypeName(); };
    // The answer is dropped here, so an unknown name set through the field leaves the type as it
    // was without any report.
    type.SetText = [](TKyObject& o, int, const std::string& v) { Self(o).SetSaveConsTypeFromText(v); };
    spec.Fields.push_back(std::move(type));
    return spec;
  }(), "RT_Study_Options", u"RT_Study_Options", u"Options");
  return cls;
}

const TKyObjectClass& TKyTPOptions::Class() const { return StaticClass(); }

TKyTPOptionValues TKyTPOptions::Values() const {
  TKyTPOptionValues values = values_;
  values.SavePreservesCB = TPowerSystem::GetSavePreservesCB();
  return values;
}

// SavePreservesCB has one store, the flag the case copy reads; the object keeps no copy.
void TKyTPOptions::SetValues(const TKyTPOptionValues& values) {
  // The argument must not be the stored member itself: the next line clears the flag there before
  // the last line reads it from the argument.
  values_ = values;
  values_.SavePreservesCB = false;
  TPowerSystem::SetSavePreservesCB(values.SavePreservesCB);
}

bool TKyTPOptions::GetSavePreservesCB() const { return TPowerSystem::GetSavePreservesCB(); }
void TKyTPOptions::SetSavePreservesCB(bool value) { TPowerSystem::SetSavePreservesCB(value); }

// A code without a short name is shown as its decimal number, so the field still has a text.
std::string TKyTPOptions::GetSaveConsTypeName() const {
  const std::optional<std::string_view> name = KyFileTypeShortName(values_.ArchiveSaveConsType);
  return name ? std::string(*name) : std::to_string(values_.ArchiveSaveConsType);
}

bool TKyTPOptions::SetSaveConsTypeFromText(std::string_view text) {
  const std::optional<std::uint8_t> code = KyParseSaveFileType(text);
  if (!code) return false;
  // Written straight to the member, since the file type has no second store to keep in step as
  // SavePreservesCB has.
  values_.ArchiveSaveConsType = *code;
  return true;
}

std::string TKyTPOptions::GetConsCaseBaseName() const {
  const std::string& name = values_.ArchiveFileNameConsCase;
  // Without a period find gives npos and substr returns the whole name; "net.v2.aux" gives "net".
  return name.substr(0, name.find('.'));
}

// Going through SetValues also puts the case copy's SavePreservesCB flag back to false.
void TKyTPOptions::Reset() { SetValues(TKyTPOptionValues{}); }

// SavePreservesCB is taken from the argument, so a caller wanting the live flag passes Values().
// AskConsolidatedFileName is not written.
bool TKyTPOptions::WriteValues(const TKyTPOptionValues& values, TKyStream& stream) {
  std::array<std::uint8_t, kFlagBytes> flags{};
  // Flag i goes to byte i / 8, bit i % 8: CreateUPFRef, at index 10, is bit 2 of byte 1.
  for (std::size_t i = 0; i < kFlags.size(); ++i)
    if (values.*kFlags[i].second) flags[i / 8] = static_cast<std::uint8_t>(flags[i / 8] | (1U << (i % 8)));
  bool ok = stream.WriteExact(flags.data(), flags.size()) && stream.WriteValue(values.ArchiveSaveConsType) &&
            stream.WriteValue(values.ArchiveNumRetrievals) && stream.WriteValue(values.Reserved);
  // After the first failure nothing more is written, but what went out before it remains in the
  // stream.
  for (const auto& text : kTexts) ok = ok && WriteString16(values.*text.second, stream);
  return ok;
}

bool TKyTPOptions::ReadValues(TKyStream& stream, TKyTPOptionValues& values, std::string& errorText) {
  std::array<std::uint8_t, kFlagBytes> flags{};
  // Reading fills a copy, so a failure halfway leaves the caller's values whole. Starting from
  // those values also keeps AskConsolidatedFileName, which the block lacks. Nothing reaches the
  // options object until the caller passes the result to SetValues.
  TKyTPOptionValues read = values;
  if (!stream.ReadExact(flags.data(), flags.size()) || !stream.ReadValue(read.ArchiveSaveConsType) ||
      !stream.ReadValue(read.ArchiveNumRetrievals) || !stream.ReadValue(read.Reserved)) {
    errorText = "the real-time study options end early";
    return false;
  }
  // Checked before anything is taken over, so no code above KyMaxFileType gets into the values
  // this way; KyMaxFileType itself is accepted.
  if (read.ArchiveSaveConsType > KyMaxFileType) {
    errorText = "the real-time study options name file type " + std::to_string(read.ArchiveSaveConsType) +
                ", which does not exist";
    return false;
  }
  // Only the first 18 bits are looked at; the six left in the third byte are ignored.
  for (std::size_t i = 0; i < kFlags.size(); ++i) read.*kFlags[i].second = (flags[i / 8] >> (i % 8)) & 1U;
  for (const auto& text : kTexts)
    if (!ReadString16(stream, read.*text.second, &errorText)) {
      // ReadString16 has put its own reason in errorText, which is kept behind the prefix.
      errorText = "the real-time study options are damaged: " + errorText;
      return false;
    }
  values = std::move(read);
  return true;
}

TKyTPOptions& TopologyProcessingOptions() {
  // Built on the first call. Later reads and changes of the object take no lock.
  static TKyTPOptions options;
  return options;
}

// The stamp must be passed as a string or string_view: a bare character literal converts to bool
// first and would pick the other overload.
std::string MakeRealTimeFileName(std::string_view fileName, std::string_view stamp) {
  const std::size_t folderEnd = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.rfind('.');
  // A period counts only after the last separator: in "runs.d/net" it is at 4 and the slash at 6,
  // so there is no extension and the stamp goes at the end. The npos test is needed because npos
  // is the largest value and no position exceeds it.
  const bool hasExtension = dot != std::string_view::npos && (folderEnd == std::string_view::npos || dot > folderEnd);
  const std::string_view base = hasExtension ? fileName.substr(0, dot) : fileName;
  const std::string_view extension = hasExtension ? fileName.substr(dot) : std::string_view();
  std::string name(base);
  name += "_RT_";
  name += stamp;
  name += extension;
  return name;
}

std::string MakeRealTimeFileName(std::string_view fileName, bool withTime) {
  std::string stamp;
  // Without the time the stamp stays empty but "_RT_" is still added: "net.kyb" becomes
  // "net_RT_.kyb".
  if (withTime) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own structure, where localtime would share one buffer among
    // callers.
    localtime_r(&now, &local);
    char text[32];
    // The stamp takes 15 characters and a terminator. On 0 the buffer's contents are undefined, so
    // the text is used only after a positive count.
    if (std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local) > 0) stamp = text;
  }
  return MakeRealTimeFileName(fileName, std::string_view(stamp));
}

}  // namespace ky
