#include "case/CaseIdentification.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

IKyIdentificationPrompt* gPrompt = nullptr;

// The parts of a record as read; applied only when the whole record was read.
struct TRecordParts {
  std::vector<std::string> Names;
  TSha1Digest Digest{};
  TDateTime Date = 0;
  std::uint8_t UseDate = 0;
};

bool ReadParts(TKyStream& stream, int version, TRecordParts& parts) {
  std::int32_t count = 0;
  if (!stream.ReadValue(count)) return false;
  // Each name takes at least its length.
  if (count < 0 || count > stream.Remaining() / 2) return false;
  parts.Names.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int16_t length = 0;
    if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) return false;
    std::string name(static_cast<std::size_t>(length), '\0');
    if (length > 0 && !stream.ReadExact(name.data(), name.size())) return false;
    parts.Names.push_back(std::move(name));
  }
  std::int32_t digestLength = 0;
  if (!stream.ReadValue(digestLength) || digestLength < 0 || digestLength > stream.Remaining()) return false;
  const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(digestLength), parts.Digest.size());
  if (kept > 0 && !stream.ReadExact(parts.Digest.data(), kept)) return false;
  stream.SetPosition(stream.Position() + (digestLength - static_cast<std::int64_t>(kept)));
  if (version >= 2 && (!stream.ReadValue(parts.Date) || !stream.ReadValue(parts.UseDate))) return false;
  return true;
}

}  // namespace

TUserNameAndPW::TUserNameAndPW() : validUntil_(std::floor(NowAsDateTime())) {}

bool TUserNameAndPW::IsUserName(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void TUserNameAndPW::SetPassword(std::string_view password) {
  if (password.empty())
    Sha1ClearDigest(digest_);
  else
    digest_ = Sha1OfString(password);
}

bool TUserNameAndPW::ReadFromStream(TKyStream& stream, int version) {
  if (version <= 0) return true;
  TRecordParts parts;
  if (!ReadParts(stream, version, parts)) return false;
  names_ = std::move(parts.Names);
  digest_ = parts.Digest;
  Sha1ClearDigest(parts.Digest);
  if (version >= 2) {
    validUntil_ = parts.Date;
    useValidUntil_ = parts.UseDate != 0;
  }
  return true;
}

bool TUserNameAndPW::WriteToStream(TKyStream& stream, int version) const {
  bool ok = stream.WriteValue(static_cast<std::int32_t>(names_.size()));
  for (const std::string& name : names_) {
    const auto length = static_cast<std::int16_t>(std::min<std::size_t>(name.size(), 32767));
    ok = ok && stream.WriteValue(length) && stream.WriteExact(name.data(), static_cast<std::size_t>(length));
  }
  ok = ok && stream.WriteValue(static_cast<std::int32_t>(digest_.size())) &&
       stream.WriteExact(digest_.data(), digest_.size());
  if (version >= 2)
    ok = ok && stream.WriteValue(validUntil_) && stream.WriteValue(static_cast<std::uint8_t>(useValidUntil_ ? 1 : 0));
  return ok;
}

bool SkipUserNameAndPW(TKyStream& stream, int version) {
  if (version <= 0) return true;
  TRecordParts parts;
  const bool ok = ReadParts(stream, version, parts);
  Sha1ClearDigest(parts.Digest);
  return ok;
}

bool IdentificationDateValid(TDateTime date, TDateTime now) { return std::floor(now) <= date; }

IKyIdentificationPrompt* SetIdentificationPrompt(IKyIdentificationPrompt* prompt) {
  return std::exchange(gPrompt, prompt);
}

bool CanAskForIdentification() { return gPrompt != nullptr && !RemotixServerMode.load(); }

bool CheckCaseIdentification(TUserNameAndPW& record, std::string* reason) {
  if (record.HasNoPassword()) return true;
  if (!CanAskForIdentification()) {
    const std::string text =
        "The case is protected by user names and a password; it cannot be opened where no user can be asked.";
    if (reason) *reason = text;
    KyShowMessage(UTF8ToWide(text), true);
    return false;
  }
  for (;;) {
    std::string name;
    TSha1Digest digest{};
    if (!gPrompt->AskForIdentification(name, digest)) {
      if (reason) *reason = "The identification was cancelled.";
      return false;
    }
    if (!record.IsUserName(name)) {
      Sha1ClearDigest(digest);
      KyMessageDlg(u"User name does not match user names list in file. Try again or click Cancel to stop",
                   KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
      continue;
    }
    const bool match = record.DigestMatches(digest);
    Sha1ClearDigest(digest);
    if (match) {
      record.SetUserName(name);
      return true;
    }
    KyMessageDlg(u"Password does not match password in file. Try again or click Cancel to stop", KyDlgWarning,
                 KyBtnOK, 0, KyResultOK, false);
  }
}

bool EditCaseIdentification(TUserNameAndPW& record) {
  return CanAskForIdentification() && gPrompt->EditCaseIdentification(record);
}

}  // namespace ky
