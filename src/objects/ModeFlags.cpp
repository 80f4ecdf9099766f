/*
 * Keeps the process-wide mode state in file-local atomics behind plain functions, beside stateless
 * look-ups in the submode table and letter helpers. The atomics are loaded and stored one by one,
 * so two flags read in a row may come from different moments. A submode is stored as given; the
 * row look-up does the range check.
 */
#include "objects/ModeFlags.h"

#include <atomic>

#include "objects/KyObjectText.h"

namespace ky {

namespace {

std::atomic<bool> gRunMode{false};
std::atomic<std::uint8_t> gAppSubMode{0};
std::atomic<std::uint8_t> gSavedAppSubMode{0};
std::atomic<std::uint8_t> gSubDataKeyIdentifier{0};
std::atomic<bool> gBulkRecordChange{false};

}  // namespace

bool IsRunMode() { return gRunMode.load(); }

bool SetRunMode(bool flag) {
  gRunMode.store(flag);
  return true;
}

std::uint8_t GetAppSubMode() { return gAppSubMode.load(); }

std::uint8_t GetSubDataKeyIdentifier() { return gSubDataKeyIdentifier.load(); }

void SetSubDataKeyIdentifier(std::uint8_t value) { gSubDataKeyIdentifier.store(value); }

bool KyBulkRecordChangeActive() { return gBulkRecordChange.load(); }

// exchange reads the earlier state and sets the flag in one step. An inner guard thus saves true
// and leaves the flag on for the outer one.
TKyBulkRecordChange::TKyBulkRecordChange() : saved_(gBulkRecordChange.exchange(true)) {}

TKyBulkRecordChange::~TKyBulkRecordChange() { gBulkRecordChange.store(saved_); }

int SetAppSubMode(std::uint8_t index) {
  gAppSubMode.store(index);
  return 1;
}

// There is one slot, so a second save replaces the first.
void SaveAppSubMode() { gSavedAppSubMode.store(gAppSubMode.load()); }

void RestoreAppSubMode() { SetAppSubMode(gSavedAppSubMode.load()); }

const TAppSubModeRecord* KyAppSubModeRecord(int index) {
  // 129 (0x81) reads row 1, as 1 does; masked values from 9 up give null.
  const int row = index & 0x7F;
  if (row >= KyAppSubModeCount) return nullptr;
  return &KyAppSubModeTable[static_cast<std::size_t>(row)];
}

const TAppSubModeRecord* KyCurrentAppSubModeRecord() { return KyAppSubModeRecord(GetAppSubMode()); }

std::optional<std::uint8_t> KyFindAppSubMode(std::string_view name) {
  const std::string key = UpperTrim(name);
  for (int i = 0; i < KyAppSubModeCount; ++i)
    if (KyAppSubModeTable[static_cast<std::size_t>(i)].Name == key) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

void KyClearSet256(TKySet256& set) { set.reset(); }

std::string KyIndexToLetter(int index, int count) {
  // The last test keeps 64 + index within one byte: 191 gives code 255.
  if (index < 1 || index > count || index > 255 - 64) return {};
  return std::string(1, static_cast<char>(64 + index));
}

int KyLetterToIndex(std::string_view text, int defaultIndex, int count) {
  const std::string key = UpperTrim(text);
  if (key.empty()) return defaultIndex;
  // Just the first character counts: "B2" gives 2.
  const int c = static_cast<unsigned char>(key.front());
  if (c > 64 && c - 64 <= count) return c - 64;
  return defaultIndex;
}

int KyNextIndexWrapped(int index, int count) {
  // An index below 1 is no position in 1..count: start again at 1.
  return (index >= 1 && index < count) ? index + 1 : 1;
}

}  // namespace ky
