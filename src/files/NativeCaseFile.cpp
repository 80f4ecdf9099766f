// The frame of the native case file: the header, the block registry, writing and reading a
// whole case, and the file and header services around them.
#include "files/NativeCaseFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "case/CaseIdentification.h"
#include "case/PowerSystem.h"
#include "files/CustomFieldDescriptionsSnapshot.h"
#include "foundation/KyStream.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/Windows1252Text.h"
#include "network/branches/XFCorrection.h"
#include "objects/KyLabels.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const auto& kStandardSignature = KyNativeCaseStandardSignature;
constexpr const auto& kEditionSignature = KyNativeCaseEditionSignature;
// Before this version a table of impedance correction is numbered by one byte.
constexpr int kVersionWideTableNumbers = 146;
// From this version labels are unique per object type; before it one namespace held them all.
constexpr int kVersionLabelsPerType = 149;

std::vector<TNativeCaseBlock>& Registry() {
  static std::vector<TNativeCaseBlock> blocks;
  return blocks;
}

IKyLogSink* NativeCaseFileLogOf(IKyLogSink* log) { return log ? log : GetKyLogSink(); }

void LogLine(IKyLogSink* log, const std::string& text) {
  if (IKyLogSink* sink = NativeCaseFileLogOf(log)) sink->AddLine(UTF8ToWide(text), false);
}

// ---- Writing ----

// Writes values and remembers the first refusal of the stream.
class TFrameWriter {
 public:
  explicit TFrameWriter(TKyStream& stream) : stream_(stream) {}
  template <class T>
  void Put(const T& value) {
    if (ok_ && !stream_.WriteValue(value)) ok_ = false;
  }
  void Bytes(const void* data, std::size_t count) {
    if (ok_ && count > 0 && !stream_.WriteExact(data, count)) ok_ = false;
  }
  // A 16-bit length and the Windows-1252 bytes; false for a text longer than that holds.
  bool Text16(const std::string& utf8) {
    const std::string raw = Utf8ToWindows1252(utf8);
    if (raw.size() > kMaxString16Length) return false;
    Put(static_cast<std::uint16_t>(raw.size()));
    Bytes(raw.data(), raw.size());
    return true;
  }
  bool Ok() const { return ok_; }
  TKyStream& Stream() { return stream_; }

 private:
  TKyStream& stream_;
  bool ok_ = true;
};

// Gives tables numbered 128 or more free numbers below 128 for a file of an old version
// and their own numbers back when it goes.
class TOldTableNumbers {
 public:
  TOldTableNumbers(TPowerSystem& ownerCase, int version) {
    if (version < kVersionWideTableNumbers) ownerCase.XFCorrections().SaveAndRenumber(tables_, numbers_);
  }
  ~TOldTableNumbers() { TXFCorrectionList::RestoreNumbers(tables_, numbers_); }
  TOldTableNumbers(const TOldTableNumbers&) = delete;
  TOldTableNumbers& operator=(const TOldTableNumbers&) = delete;

 private:
  std::vector<TXFCorrection*> tables_;
  std::vector<std::int32_t> numbers_;
};

// Gives labels that an older file's single label namespace would read as one the prefix of
// their object's type while the file is written, and their own texts back when it goes.
class TOldLabelNamespace {
 public:
  TOldLabelNamespace(TPowerSystem& ownerCase, int version)
      : labels_(version < kVersionLabelsPerType ? ownerCase.LabelManager() : nullptr) {
    if (labels_) labels_->PrefixDuplicateLabels(&saved_);
  }
  ~TOldLabelNamespace() {
    if (labels_) labels_->RestoreLabelTexts(saved_);
  }
  TOldLabelNamespace(const TOldLabelNamespace&) = delete;
  TOldLabelNamespace& operator=(const TOldLabelNamespace&) = delete;

 private:
  TKyLabelObjectManager* labels_;
  TKyStringList saved_{true, true};
};

bool WriteHeader(TFrameWriter& out, const TPowerSystem& ownerCase, int version,
                 TNativeCaseForm form, std::string& errorText) {
  const auto& signature = form == TNativeCaseForm::Edition ? kEditionSignature : kStandardSignature;
  out.Bytes(signature.data(), signature.size());
  out.Put(static_cast<std::int32_t>(version));
  if (!out.Text16(ownerCase.GetCreatorVersion()) || !out.Text16(ownerCase.GetBuildDateText())) {
    errorText = "The case's version texts are too long for the file.";
    return false;
  }
  out.Put(static_cast<std::int64_t>(ownerCase.GetLastModifiedTime()));
  out.Put(static_cast<std::int32_t>(ownerCase.Description().size()));
  for (const std::string& line : ownerCase.Description()) {
    if (!out.Text16(line)) {
      errorText = "A line of the case description is too long for the file.";
      return false;
    }
  }
  // The user-record slot: the version of the identification record that follows (0: none).
  if (form == TNativeCaseForm::Edition) {
    const TUserNameAndPW& identification = ownerCase.Identification();
    const int recordVersion = identification.IsSet() ? KyIdentificationRecordVersion : 0;
    out.Put(static_cast<std::int32_t>(recordVersion));
    if (!out.Ok() || (recordVersion > 0 && !identification.WriteToStream(out.Stream(), recordVersion))) {
      errorText = "The stream did not take the case's identification.";
      return false;
    }
  }
  return true;
}

bool WriteBlock(TKyStream& stream, const TNativeCaseBlock& block, TPowerSystem& ownerCase,
                int version, IKyLogSink* log, std::string& errorText) {
  TFrameWriter out(stream);
  out.Put(block.Id);
  const std::int64_t lengthAt = stream.Position();
  out.Put(static_cast<std::int64_t>(0));
  if (!out.Ok()) return false;
  const std::int64_t start = stream.Position();
  if (block.Write) {
    TNativeCaseWriteContext context{stream, ownerCase, version, log, {}};
    if (!block.Write(context)) {
      errorText = context.ErrorText.empty() ? "The " + block.Name + " could not be written."
                                            : context.ErrorText;
      return false;
    }
  }
  const std::int64_t end = stream.Position();
  stream.SetPosition(lengthAt);
  out.Put(static_cast<std::int64_t>(end - start));
  stream.SetPosition(end);
  return out.Ok() && stream.Position() == end;
}

// ---- Reading ----

class TFrameReader {
 public:
  explicit TFrameReader(TKyStream& stream) : stream_(stream) {}
  template <class T>
  bool Get(T& value) {
    return stream_.ReadValue(value);
  }
  bool Text16(std::string& utf8) {
    std::string raw;
    if (!ReadString16(stream_, raw)) return false;
    utf8 = Windows1252ToUtf8(raw);
    return true;
  }
  std::int64_t Remaining() const { return stream_.Remaining(); }

 private:
  TKyStream& stream_;
};

bool Refuse(TNativeCaseReadResult& result, int code, std::string text) {
  result.Code = code;
  result.ErrorText = std::move(text);
  return false;
}

std::optional<TNativeCaseForm> FormOfSignature(const std::uint8_t* bytes) {
  if (std::memcmp(bytes, kStandardSignature.data(), kStandardSignature.size()) == 0)
    return TNativeCaseForm::Standard;
  if (std::memcmp(bytes, kEditionSignature.data(), kEditionSignature.size()) == 0)
    return TNativeCaseForm::Edition;
  return std::nullopt;
}

struct THeader {
  TNativeCaseForm Form = TNativeCaseForm::Standard;
  int Version = 0;
  std::string CreatorVersion;
  std::string BuildDate;
  std::int64_t Modified = 0;
  std::vector<std::string> Description;
  // The version of the identification record (0: none) and the record.
  std::int32_t UserRecords = 0;
  TUserNameAndPW Identification;
};

// Reads the header; false with the code and the reason.
bool ReadHeader(TKyStream& stream, THeader& header, TNativeCaseReadResult& result) {
  std::array<std::uint8_t, 4> signature{};
  if (!stream.ReadExact(signature.data(), signature.size()))
    return Refuse(result, KyCaseReadFailed, "The file is too short to be a case file.");
  const std::optional<TNativeCaseForm> form = FormOfSignature(signature.data());
  if (!form) return Refuse(result, KyCaseReadFailed, "The file is not a native case file.");
  header.Form = *form;
  TFrameReader in(stream);
  std::int32_t version = 0;
  if (!in.Get(version)) return Refuse(result, KyCaseReadFailed, "The file ends in its header.");
  header.Version = version;
  if (version > KyCaseFileVersion)
    return Refuse(result, KyCaseReadNewerVersion,
                  "The case was saved by a newer version of the program (file version " +
                      std::to_string(version) + ", this version reads up to " +
                      std::to_string(KyCaseFileVersion) + ").");
  if (version < KyCaseFileOldestVersion)
    return Refuse(result, KyCaseReadFailed,
                  "The file's version (" + std::to_string(version) + ") is not valid.");
  std::int32_t lines = 0;
  if (!in.Text16(header.CreatorVersion) || !in.Text16(header.BuildDate) ||
      !in.Get(header.Modified) || !in.Get(lines))
    return Refuse(result, KyCaseReadFailed, "The file ends in its header.");
  // Each line takes at least its length.
  if (lines < 0 || lines > in.Remaining() / 2)
    return Refuse(result, KyCaseReadFailed,
                  "The header's description line count (" + std::to_string(lines) +
                      ") is not possible.");
  header.Description.resize(static_cast<std::size_t>(lines));
  for (std::string& line : header.Description)
    if (!in.Text16(line)) return Refuse(result, KyCaseReadFailed, "The file ends in its header.");
  if (header.Form == TNativeCaseForm::Edition && !in.Get(header.UserRecords))
    return Refuse(result, KyCaseReadFailed, "The file ends in its header.");
  if (header.UserRecords < 0 || header.UserRecords > KyIdentificationRecordVersion)
    return Refuse(result, KyCaseReadFailed, "The file's user records are damaged.");
  if (!header.Identification.ReadFromStream(stream, header.UserRecords))
    return Refuse(result, KyCaseReadFailed, "The file's user records are damaged.");
  return true;
}

// The payload of the file: the stream's bytes from its position, kept in memory (the
// memory of a memory stream itself).
class TPayload {
 public:
  bool Load(TKyStream& stream) {
    const std::int64_t left = stream.Remaining();
    if (auto* memory = dynamic_cast<TKyMemoryStream*>(&stream)) {
      data_ = memory->Memory() + memory->Position();
      size_ = static_cast<std::size_t>(left);
      return true;
    }
    try {
      own_.resize(static_cast<std::size_t>(left));
    } catch (const std::exception&) {
      return false;
    }
    if (left > 0 && !stream.ReadExact(own_.data(), own_.size())) return false;
    data_ = own_.data();
    size_ = own_.size();
    return true;
  }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  std::vector<std::uint8_t> own_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

const TNativeCaseBlock* FindBlock(std::int32_t id) {
  for (const TNativeCaseBlock& block : Registry())
    if (block.Id == id) return &block;
  return nullptr;
}

bool ReadBlocks(TKyMemoryViewStream& file, TNativeCaseReadContext& context,
                TNativeCaseReadResult& result) {
  TFrameReader in(file);
  for (;;) {
    std::int32_t id = 0;
    std::int64_t length = 0;
    if (!in.Get(id) || !in.Get(length))
      return Refuse(result, KyCaseReadFailed, "The file ends before its last block.");
    if (id == native_case_block::End) {
      if (length != 0) break;
      return true;
    }
    if (length < 0 || length > in.Remaining()) break;
    const std::int64_t start = file.Position();
    file.SetPosition(start + length);
    const TNativeCaseBlock* block = FindBlock(id);
    if (!block || !block->Read) continue;
    TKyMemoryViewStream payload(file.Memory() + start, static_cast<std::size_t>(length));
    TNativeCaseReadContext blockContext(payload, context.Case, context.Version, context.Log);
    blockContext.GensInFileOrder = context.GensInFileOrder;
    const bool ok = block->Read(blockContext);
    if (blockContext.GensInFileOrder) context.GensInFileOrder = std::move(blockContext.GensInFileOrder);
    for (auto& action : blockContext.AfterReadActions()) context.AfterRead(std::move(action));
    for (auto& action : blockContext.SuccessActions()) context.OnSuccess(std::move(action));
    result.Warnings += blockContext.Warnings();
    if (!ok)
      return Refuse(result, blockContext.Code,
                    "The " + block->Name + " cannot be read: " + blockContext.ErrorText);
    if (payload.Remaining() > 0)
      return Refuse(result, KyCaseReadFailed,
                    "The " + block->Name + " holds " + std::to_string(payload.Remaining()) +
                        " bytes after its records.");
  }
  return Refuse(result, KyCaseReadFailed, "A block of the file has an impossible length.");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Registry

void TNativeCaseReadContext::Warn(const std::string& text) {
  ++warnings_;
  LogLine(Log, text);
}

bool ReadProgramListBlock(TNativeCaseReadContext& c, const std::function<bool(TKyStream&)>& check,
                          std::function<void(TKyStream&)> apply) {
  const std::int64_t start = c.Stream.Position();
  if (!check(c.Stream)) return false;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(c.Stream.Position() - start));
  c.Stream.SetPosition(start);
  if (!c.Stream.ReadExact(bytes->data(), bytes->size())) {
    c.ErrorText = "The block could not be read again.";
    return false;
  }
  c.OnSuccess([bytes, apply = std::move(apply)] {
    TKyMemoryViewStream again(bytes->data(), bytes->size());
    apply(again);
  });
  return true;
}

void RegisterNativeCaseBlock(TNativeCaseBlock block) {
  std::vector<TNativeCaseBlock>& blocks = Registry();
  auto at = std::lower_bound(blocks.begin(), blocks.end(), block.Id,
                             [](const TNativeCaseBlock& b, std::int32_t id) { return b.Id < id; });
  if (at != blocks.end() && at->Id == block.Id)
    *at = std::move(block);
  else
    blocks.insert(at, std::move(block));
}

const std::vector<TNativeCaseBlock>& NativeCaseBlocks() { return Registry(); }

// ---------------------------------------------------------------------------------------
// Writing and reading

bool WriteBinaryCase(TKyStream& stream, TPowerSystem& ownerCase, int version,
                     TNativeCaseForm form, std::string& errorText, IKyLogSink* log) {
  errorText.clear();
  if (version < KyCaseFileOldestVersion || version > KyCaseFileVersion) {
    errorText = "Case files of version " + std::to_string(version) + " cannot be written.";
    return false;
  }
  // The edition's form asks for an identification when the case has no password yet;
  // Cancel fails the save. Where no user can be asked the record is written as it is.
  if (form == TNativeCaseForm::Edition && ownerCase.Identification().HasNoPassword() && CanAskForIdentification() &&
      !EditCaseIdentification(ownerCase.Identification())) {
    errorText = "The case was not saved: its identification was not set.";
    return false;
  }
  RegisterNativeCaseFileBlocks();
  TOldTableNumbers tableNumbers(ownerCase, version);
  TOldLabelNamespace labelNamespace(ownerCase, version);
  TFrameWriter out(stream);
  if (!WriteHeader(out, ownerCase, version, form, errorText)) return false;
  for (const TNativeCaseBlock& block : Registry()) {
    if (version < block.FirstVersion) continue;
    if (!WriteBlock(stream, block, ownerCase, version, log, errorText)) {
      if (errorText.empty()) errorText = "The stream did not take the " + block.Name + ".";
      return false;
    }
  }
  out.Put(native_case_block::End);
  out.Put(static_cast<std::int64_t>(0));
  if (!out.Ok()) {
    errorText = "The stream did not take the whole case.";
    return false;
  }
  return true;
}

bool ReadBinaryCase(TKyStream& stream, TPowerSystem& ownerCase,
                    const TNativeCaseReadOptions& options, TNativeCaseReadResult& result) {
  result = TNativeCaseReadResult{};
  RegisterNativeCaseFileBlocks();
  THeader header;
  if (!ReadHeader(stream, header, result)) return false;
  result.Version = header.Version;
  result.Form = header.Form;
  if (options.ExpectedForm && *options.ExpectedForm != header.Form) {
    return header.Form == TNativeCaseForm::Edition
               ? Refuse(result, KyCaseReadEditionForm,
                        "The file holds a case of the edition's form (.kyo).")
               : Refuse(result, KyCaseReadStandardForm,
                        "The file holds a case of the standard form (.kyb).");
  }
  if (header.Identification.GetUseValidUntil() && !IdentificationDateValid(header.Identification.GetValidUntil()))
    return Refuse(result, KyCaseReadDateNotValid, "The case is no longer valid.");
  if (std::string reason; !CheckCaseIdentification(header.Identification, &reason))
    return Refuse(result, KyCaseReadPasswordMismatch, reason);

  const std::int64_t payloadAt = stream.Position();
  TPayload payload;
  if (!payload.Load(stream))
    return Refuse(result, KyCaseReadFailed, "The case file cannot be read into memory.");
  TKyMemoryViewStream file(payload.Data(), payload.Size());
  TNativeCaseReadContext context(file, ownerCase, header.Version, options.Log);
  // Reading records with custom values widens the program's descriptions as it goes: a read
  // that fails puts them back.
  TCustomFieldDescriptionsSnapshot descriptions;
  const bool ok = ReadBlocks(file, context, result);
  stream.SetPosition(payloadAt + file.Position());
  if (!ok) {
    descriptions.Restore();
    return false;
  }

  ownerCase.SetCreatorVersion(header.CreatorVersion);
  ownerCase.SetBuildDateText(header.BuildDate);
  ownerCase.Description() = std::move(header.Description);
  ownerCase.Identification() = header.Identification;
  // Records that name an object read after them (participation points, interface elements,
  // contingency actions) find it now.
  ownerCase.LinkPendingReferences(nullptr, nullptr);
  for (auto& action : context.AfterReadActions()) action();
  ownerCase.SetLastModifiedTime(static_cast<std::time_t>(header.Modified));
  result.PendingSettings = std::move(context.SuccessActions());
  if (options.ApplySettings) ApplyPendingSettings(result);
  return true;
}

void ApplyPendingSettings(TNativeCaseReadResult& result) {
  for (auto& action : result.PendingSettings) action();
  result.PendingSettings.clear();
}

namespace {

struct TLeftOutRegistry {
  std::mutex Lock;
  std::map<std::int32_t, std::function<std::string(TPowerSystem&)>> Items;
};

TLeftOutRegistry& LeftOutRegistry() {
  static TLeftOutRegistry registry;
  return registry;
}

}  // namespace

void RegisterNativeCaseLeftOut(std::int32_t blockId, std::function<std::string(TPowerSystem&)> leftOut) {
  TLeftOutRegistry& r = LeftOutRegistry();
  const std::lock_guard lock(r.Lock);
  r.Items[blockId] = std::move(leftOut);
}

std::vector<std::string> NativeCaseLeftOut(TPowerSystem& ownerCase, int version) {
  RegisterNativeCaseFileBlocks();
  std::map<std::int32_t, std::function<std::string(TPowerSystem&)>> items;
  {
    TLeftOutRegistry& r = LeftOutRegistry();
    const std::lock_guard lock(r.Lock);
    items = r.Items;
  }
  std::vector<std::string> out;
  for (const TNativeCaseBlock& block : Registry()) {
    if (block.Write && version >= block.FirstVersion) continue;
    const auto found = items.find(block.Id);
    if (found == items.end() || !found->second) continue;
    std::string what = found->second(ownerCase);
    if (!what.empty()) out.push_back(std::move(what));
  }
  return out;
}

bool WriteBinaryCaseFile(const std::string& fileName, TPowerSystem& ownerCase, int version,
                         TNativeCaseForm form, std::string& errorText, IKyLogSink* log) {
  // What the file cannot keep is said once, before the file is written.
  const std::vector<std::string> leftOut = NativeCaseLeftOut(ownerCase, version);
  if (!leftOut.empty())
    if (IKyLogSink* sink = log ? log : GetKyLogSink()) {
      std::string text = "The case file " + fileName + " leaves out what it cannot hold: ";
      for (std::size_t i = 0; i < leftOut.size(); ++i) text += (i ? "; " : "") + leftOut[i];
      sink->AddLine(UTF8ToWide(text + "."), false);
    }
  return WriteFileSafely(
      fileName,
      [&](TKyStream& stream, std::string& reason) {
        return WriteBinaryCase(stream, ownerCase, version, form, reason, log);
      },
      errorText);
}

bool ReadBinaryCaseFile(const std::string& fileName, TPowerSystem& ownerCase,
                        const TNativeCaseReadOptions& options, TNativeCaseReadResult& result) {
  result = TNativeCaseReadResult{};
  TKyMemoryStream file;
  std::string error;
  if (!file.LoadFromFile(fileName, &error)) return Refuse(result, KyCaseReadFailed, error);
  return ReadBinaryCase(file, ownerCase, options, result);
}

// ---------------------------------------------------------------------------------------
// Headers

bool ReadCaseDescription(const std::string& fileName, std::vector<std::string>& lines) {
  lines.clear();
  TKyFileStream file;
  if (!file.Open(fileName, TKyFileStream::TMode::Read)) return false;
  THeader header;
  TNativeCaseReadResult result;
  if (!ReadHeader(file, header, result)) return false;
  lines = std::move(header.Description);
  return true;
}

void BrowseCaseFileHeaders(const std::string& folder, IKyLogSink* log) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".kyb") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  const std::string stars(77, '*');
  for (const fs::path& path : files) {
    std::vector<std::string> lines;
    if (!ReadCaseDescription(path.string(), lines)) continue;
    LogLine(log, stars);
    LogLine(log, "CASE HEADER: " + path.string());
    LogLine(log, stars);
    for (const std::string& line : lines) LogLine(log, line);
    LogLine(log, "");
  }
}

}  // namespace ky
