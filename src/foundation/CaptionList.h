// The caption store: every user-visible text of the program, kept by section and key in
// nine hash lists (one per kind of text), each entry with an English and a translated
// form of its texts. The store is filled once at start-up from the binary caption file
// in the program's folder (each text made into its entry when first asked for) and read
// through the lookups of foundation/CaptionLookup.h.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/ObjectHashTable.h"

namespace ky {

// A section or key as the store keeps it: characters of code 32 and below removed at
// both ends, letters a-z upper-cased.
std::string NormalizeCaptionKeyPart(std::string_view part);

// ---- Entries ----

// The base of every caption entry: section, key and the first text in both forms.
// Entries with more texts override the Text2 and Text3 operations; in the base the
// getters give an empty text and the setters do nothing.
class TKyGeneralEntryCaption : public IKyHashKey {
 public:
  TKyGeneralEntryCaption() = default;

  // Character 1, the section, character 2 and the key.
  std::string GetHashKey() const override;

  const std::string& Section() const { return section_; }
  const std::string& Key() const { return key_; }
  // Stored trimmed and upper-cased.
  void SetSection(std::string_view section) { section_ = NormalizeCaptionKeyPart(section); }
  void SetKey(std::string_view key) { key_ = NormalizeCaptionKeyPart(key); }

  std::u16string Text1;
  std::u16string Text1Translated;

  virtual const std::u16string& GetText2() const;
  virtual void SetText2(std::u16string) {}
  virtual const std::u16string& GetText2Translated() const;
  virtual void SetText2Translated(std::u16string) {}
  virtual const std::u16string& GetText3() const;
  virtual void SetText3(std::u16string) {}
  virtual const std::u16string& GetText3Translated() const;
  virtual void SetText3Translated(std::u16string) {}

  // Text number 1 to 3 in its English or translated form (empty for other numbers).
  const std::u16string& GetText(int number, bool translated) const;
  void SetText(int number, bool translated, std::u16string text);

 private:
  std::string section_;
  std::string key_;
};

class TKyGeneralOneEntryCaption : public TKyGeneralEntryCaption {};

class TKyGeneralTwoEntryCaption : public TKyGeneralOneEntryCaption {
 public:
  std::u16string Text2;
  std::u16string Text2Translated;

  const std::u16string& GetText2() const override { return Text2; }
  void SetText2(std::u16string text) override { Text2 = std::move(text); }
  const std::u16string& GetText2Translated() const override { return Text2Translated; }
  void SetText2Translated(std::u16string text) override { Text2Translated = std::move(text); }
};

class TKyGeneralThreeEntryCaption : public TKyGeneralEntryCaption {
 public:
  std::u16string Text2;
  std::u16string Text2Translated;
  std::u16string Text3;
  std::u16string Text3Translated;

  const std::u16string& GetText2() const override { return Text2; }
  void SetText2(std::u16string text) override { Text2 = std::move(text); }
  const std::u16string& GetText2Translated() const override { return Text2Translated; }
  void SetText2Translated(std::u16string text) override { Text2Translated = std::move(text); }
  const std::u16string& GetText3() const override { return Text3; }
  void SetText3(std::u16string text) override { Text3 = std::move(text); }
  const std::u16string& GetText3Translated() const override { return Text3Translated; }
  void SetText3Translated(std::u16string text) override { Text3Translated = std::move(text); }
};

// Log lines, message-box texts, pop-up menu items, button and check-box captions.
class TKyLOGCaption final : public TKyGeneralOneEntryCaption {};
class TKyMSGCaption final : public TKyGeneralOneEntryCaption {};
class TKyPMICaption final : public TKyGeneralOneEntryCaption {};
class TKyBMCCaption final : public TKyGeneralOneEntryCaption {};
// Filter-link captions, their second list, and model explorer field and tab captions.
class TKyCOPCaption final : public TKyGeneralTwoEntryCaption {};
class TKyDOPCaption final : public TKyGeneralTwoEntryCaption {};
class TKyMEXCaption final : public TKyGeneralTwoEntryCaption {};
// Caption, column header and description of object fields and of display fields.
class TKyVARCaption final : public TKyGeneralThreeEntryCaption {};
class TKyDISCaption final : public TKyGeneralThreeEntryCaption {};

// ---- Lists ----

// The records of a caption file a list holds but has not made into entries yet, in the
// file's bytes (shared by the lists of one file).
struct TCaptionFileRecords;

// A hash list of entries (512 buckets, owning, maximum load factor 0.75) found by
// section and key without regard to case or surrounding blanks. A list filled from a
// caption file keeps the file's records and makes an entry of a record when it is first
// found (or visited): its count and what it finds are those of a list holding every entry.
// Finding is safe from several threads at once.
class TKyGeneralEntryCaptionList : public TObjectHashTable {
 public:
  TKyGeneralEntryCaptionList();
  ~TKyGeneralEntryCaptionList() override;

  TKyGeneralEntryCaption* Find(std::string_view section, std::string_view key) const;
  // Refuses (false, the entry is freed) an entry whose section and key are present.
  bool Add(std::unique_ptr<TKyGeneralEntryCaption> entry);
  // The entries and the records not yet made into entries.
  int Count() const;
  // Removes every entry and record.
  void Clear();
  // Calls Visit with every entry (each record made into its entry first).
  template <class F>
  void ForEach(F&& visit) const {
    MakeAllEntries();
    TObjectHashTable::ForEach(std::forward<F>(visit));
  }

  // Takes the file's records (replacing what the list held); every record was read
  // through and no two have the same section and key.
  void TakeFileRecords(std::unique_ptr<TCaptionFileRecords> records);

 private:
  TKyGeneralEntryCaption* FindLocked(const std::string& hashKey) const;
  void MakeAllEntries() const;

  mutable std::mutex mutex_;
  mutable std::unique_ptr<TCaptionFileRecords> records_;
};

class TKyGeneralOneEntryCaptionList : public TKyGeneralEntryCaptionList {};
class TKyGeneralTwoEntryCaptionList : public TKyGeneralEntryCaptionList {};
class TKyGeneralThreeEntryCaptionList : public TKyGeneralEntryCaptionList {};

// Typed add and find over one of the three list bases.
template <class TBase, class TEntry>
class TKyTypedCaptionList : public TBase {
 public:
  TEntry* Find(std::string_view section, std::string_view key) const {
    return dynamic_cast<TEntry*>(TBase::Find(section, key));
  }
  bool Add(std::unique_ptr<TEntry> entry) { return TBase::Add(std::move(entry)); }
};

class TKyVARCaptionList : public TKyTypedCaptionList<TKyGeneralThreeEntryCaptionList, TKyVARCaption> {};
class TKyDISCaptionList : public TKyTypedCaptionList<TKyGeneralThreeEntryCaptionList, TKyDISCaption> {};
class TKyCOPCaptionList : public TKyTypedCaptionList<TKyGeneralTwoEntryCaptionList, TKyCOPCaption> {};
class TKyDOPCaptionList : public TKyTypedCaptionList<TKyGeneralTwoEntryCaptionList, TKyDOPCaption> {};
class TKyMEXCaptionList : public TKyTypedCaptionList<TKyGeneralTwoEntryCaptionList, TKyMEXCaption> {};
class TKyLOGCaptionList : public TKyTypedCaptionList<TKyGeneralOneEntryCaptionList, TKyLOGCaption> {};
class TKyMSGCaptionList : public TKyTypedCaptionList<TKyGeneralOneEntryCaptionList, TKyMSGCaption> {};
class TKyPMICaptionList : public TKyTypedCaptionList<TKyGeneralOneEntryCaptionList, TKyPMICaption> {};
class TKyBMCCaptionList : public TKyTypedCaptionList<TKyGeneralOneEntryCaptionList, TKyBMCCaption> {};

// ---- The store ----

class TKyCaptionList {
 public:
  TKyCaptionList() = default;
  TKyCaptionList(const TKyCaptionList&) = delete;
  TKyCaptionList& operator=(const TKyCaptionList&) = delete;

  // Empties all nine lists (freeing their entries).
  void ClearAll();
  // Number of entries of all nine lists together.
  int TotalCount() const;

  TKyVARCaptionList VARList;  // fields of objects: section = object type, key = variable name
  TKyDISCaptionList DISList;  // fields of display objects
  TKyCOPCaptionList COPList;  // filter-link captions and their "PREFIX" entries
  TKyDOPCaptionList DOPList;
  TKyLOGCaptionList LOGList;  // log lines (KYS_Log_...)
  TKyMSGCaptionList MSGList;  // message boxes (KYS_Msg_...)
  TKyPMICaptionList PMIList;  // pop-up menu items (KYS_PMI_...)
  TKyBMCCaptionList BMCList;  // buttons, check boxes and grid captions (KYS_BMC_...)
  TKyMEXCaptionList MEXList;  // model explorer: section "ModelExplorerGUINodes"
  std::string FirstLanguage = "English";
  std::string SecondLanguage;
  // Content kind of the last file read: 1 both forms, 2 English only, 3 translated only.
  std::uint8_t ContentKind = 1;
};

// The one store of the process; null before start-up and after shut-down.
TKyCaptionList* CaptionStore();
// Installs a store and returns the one it replaces (tests install their own).
std::unique_ptr<TKyCaptionList> SetCaptionStore(std::unique_ptr<TKyCaptionList> store);

// ---- Caption files ----

// The settings of the caption files. Folders end with '/'.
struct TCaptionFileSettings {
  std::string CaptionFolder;
  std::string DefaultCaptionFile;
  std::string SecondaryCaptionTextFile;
  std::string SecondaryCaptionBinaryFile;
  // 1 selects the English texts, any other value the translated texts with English as
  // fall-back.
  int CaptionLanguage = 1;
};
TCaptionFileSettings& CaptionFileSettings();

struct TCaptionFileLoadResult {
  bool Ok = false;
  // True when the file holds one form of its texts only (content kind 2 or 3).
  bool SingleForm = false;
  // The file's version; 0 when it was not read.
  int Version = 0;
  // The counts of the nine lists when Ok, else the reason; empty for a missing file.
  std::string Message;
};

// Replaces the store's content with the caption file. A missing file changes nothing.
// A wrong magic, a version above 7 and a damaged or truncated file are refused with
// their message and leave the store empty.
TCaptionFileLoadResult LoadCaptionFile(const std::string& fileName, TKyCaptionList& store);

// The folder of the running program, with a trailing '/'; empty when unknown.
std::string ProgramFolder();
// When the folder exists it becomes the caption folder (with a trailing '/').
void SetCaptionFolder(const std::string& folder);
// Caption folder = the program's folder, default file = folder + "KyLang_EN.BIN",
// secondary files none, English texts.
void InitTranslationFiles();
// Loads the default caption file into the global store (when there is one).
TCaptionFileLoadResult LoadDefaultCaptions();
// True when the default file exists and each named secondary file exists; otherwise
// Message tells the first file that is missing.
bool CheckTranslationFiles(std::string& message);

// Start-up: creates the global store, sets the file names and loads the default file.
TCaptionFileLoadResult InitializeCaptionStore();
// Shut-down: frees the global store and empties the file-name settings.
void FinalizeCaptionStore();

}  // namespace ky
