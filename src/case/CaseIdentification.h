// The identification a case may carry: the user names allowed to open it, one password
// kept only as its SHA-1 digest and an optional valid-until date. It identifies users; it
// does not protect the file. The native case file of the edition's form stores it (the
// reader asks for a name and password before opening a case that has a password, the
// writer asks for one when the case has none). Asking goes through the identification
// prompt the front end installs; without one (headless and automation runs) a case with a
// password is refused with a message. Neither a password nor its digest is ever logged,
// shown or kept in the clear; digests are compared in constant time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/Sha1.h"

namespace ky {

class TKyStream;

inline constexpr int KyIdentificationNameMin = 4;
inline constexpr int KyIdentificationNameMax = 32;
inline constexpr int KyIdentificationPasswordMin = 4;
inline constexpr int KyIdentificationPasswordMax = 64;
// The record versions of the stream form: 1 names and digest, 2 also the date.
inline constexpr int KyIdentificationRecordVersion = 2;

class TUserNameAndPW {
 public:
  TUserNameAndPW();

  bool HasNoPassword() const { return Sha1IsEmptyDigest(digest_); }
  // Anything to store: names, a password or a used date.
  bool IsSet() const { return !names_.empty() || !HasNoPassword() || useValidUntil_; }

  const std::string& GetUserName() const { return userName_; }
  void SetUserName(std::string_view name) { userName_ = name; }
  // Exact and case-sensitive.
  bool IsUserName(std::string_view name) const;
  const std::vector<std::string>& UserNames() const { return names_; }
  void SetUserNames(std::vector<std::string> names) { names_ = std::move(names); }

  const TSha1Digest& GetDigest() const { return digest_; }
  void SetDigest(const TSha1Digest& digest) { digest_ = digest; }
  // The digest of the password's bytes; an empty password clears it.
  void SetPassword(std::string_view password);
  // Constant-time comparison with the stored digest.
  bool DigestMatches(const TSha1Digest& digest) const { return Sha1Equal(digest, digest_); }

  TDateTime GetValidUntil() const { return validUntil_; }
  void SetValidUntil(TDateTime date) { validUntil_ = date; }
  bool GetUseValidUntil() const { return useValidUntil_; }
  void SetUseValidUntil(bool value) { useValidUntil_ = value; }

  // Replaces the names and the digest, and with record version 2 the date and its flag.
  // Counts and lengths are checked against the bytes left; false (the record unchanged)
  // for a damaged or truncated record. Version 0 reads nothing.
  bool ReadFromStream(TKyStream& stream, int version);
  // Writes the record (digest length 20); version 2 adds the date and its flag.
  bool WriteToStream(TKyStream& stream, int version) const;

 private:
  std::string userName_;
  std::vector<std::string> names_;
  TSha1Digest digest_{};
  TDateTime validUntil_ = 0;
  bool useValidUntil_ = false;
};

// Reads the bytes of a record and keeps nothing.
bool SkipUserNameAndPW(TKyStream& stream, int version);

// Yes when today's date is on or before Date (Now: the present time, for tests).
bool IdentificationDateValid(TDateTime date, TDateTime now = NowAsDateTime());

// What the front end shows: the dialog in its entering form (a name and the digest of the
// typed password) and in its setting form (on the record itself). Both answer false on
// Cancel.
class IKyIdentificationPrompt {
 public:
  virtual ~IKyIdentificationPrompt() = default;
  virtual bool AskForIdentification(std::string& name, TSha1Digest& digest) = 0;
  virtual bool EditCaseIdentification(TUserNameAndPW& record) = 0;
};

// Installs the prompt (null removes it); answers the previous one.
IKyIdentificationPrompt* SetIdentificationPrompt(IKyIdentificationPrompt* prompt);
// Whether a user can be asked: a prompt is installed and no automation client is served.
bool CanAskForIdentification();

// Yes when the case may be opened: no password, or a listed name with the password (asked
// again after each wrong answer until Cancel). Refused without asking when no one can be
// asked; Reason then says why.
bool CheckCaseIdentification(TUserNameAndPW& record, std::string* reason = nullptr);
// The setting form on the record; Yes when closed with OK.
bool EditCaseIdentification(TUserNameAndPW& record);

}  // namespace ky
