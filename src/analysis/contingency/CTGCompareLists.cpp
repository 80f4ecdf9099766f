/*
 * Checks where two contingency lists are to come from, then loads and pairs them through loader
 * functions passed in by the caller. The check only looks at the file system and yields a message;
 * the set-up does not repeat it, so callers run the check first. The set-up stops at the first
 * failure, and its order of steps depends on which side uses the open list, because loading a
 * controlling file replaces that list.
 */
#include "analysis/contingency/CTGCompareLists.h"

#include <filesystem>
#include <system_error>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr std::string_view kCaptionSection = "CTGCompare";
constexpr std::string_view kNoComparisonFile = "KYS_Msg_NoComparisonlistfilehasbeenspecifiedComparisonList";
constexpr std::string_view kNoControllingFile = "KYS_Msg_NoControllinglistfilehasbeenspecifiedControllingLi";

bool IsExistingFile(const std::string& name) {
  std::error_code ec;
  // The error code overload reports a failed lookup as false instead of throwing; a folder is no
  // regular file and fails too.
  return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(name), ec);
}

// Empty when the list passes; else ":1" for a blank name, or ":2", the name and ":3" on
// lines of their own.
std::u16string CheckListSource(const TCTGListSource& source, std::string_view key) {
  if (source.FromOpenList || IsExistingFile(source.FileName)) return {};
  const std::string k(key);
  if (TrimCopy(source.FileName).empty()) return GetMsgText(kCaptionSection, k + ":1");
  return GetMsgText(kCaptionSection, k + ":2") + u"\r\n" + UTF8ToWide(source.FileName) + u"\r\n" +
         GetMsgText(kCaptionSection, k + ":3");
}

}  // namespace

TCTGComparisonChoice InitialComparisonChoice(bool hasOpenList) {
  TCTGComparisonChoice choice;
  choice.OpenListAvailable = hasOpenList;
  choice.Controlling.FromOpenList = hasOpenList;
  choice.Comparison.FromOpenList = false;
  return choice;
}

std::u16string CheckComparisonChoice(const TCTGComparisonChoice& choice) {
  std::u16string message = CheckListSource(choice.Comparison, kNoComparisonFile);
  if (message.empty()) message = CheckListSource(choice.Controlling, kNoControllingFile);
  return message;
}

bool SetUpContingencyComparison(TPowerSystem& ps, const TCTGComparisonChoice& choice,
                                const TCTGOpenListLoader& loadOpenList, const TCTGNewListLoader& loadNewList,
                                std::string& error) {
  error.clear();
  const auto loadControlling = [&]() {
    if (choice.Controlling.FromOpenList) return true;
    if (!loadOpenList) {
      error = "No loader for the controlling contingency list.";
      return false;
    }
    return loadOpenList(ps, choice.Controlling, error);
  };
  if (choice.Comparison.FromOpenList) {
    // The copy must be taken before the controlling file is loaded, or the open list it should
    // preserve would already be gone.
    ps.KeepContingencyComparisonCopy();
    if (!loadControlling()) return false;
    // The load put other contingencies in the open list, so the pairs made with the copy no longer
    // fit and are made again.
    if (!choice.Controlling.FromOpenList) ps.CTGSet().LinkComparisonSet(*ps.GetComparisonCTGSet());
    return true;
  }
  if (!loadControlling()) return false;
  if (!loadNewList) {
    error = "No loader for the comparison contingency list.";
    return false;
  }
  // Held locally until it is known to be loaded, so a failure returns before the case's comparison
  // set is touched.
  std::unique_ptr<TCTGSet> comparison = loadNewList(ps, choice.Comparison, error);
  if (!comparison) {
    if (error.empty()) error = "The comparison contingency list could not be loaded.";
    return false;
  }
  ps.SetComparisonCTGSet(std::move(comparison));
  ps.CTGSet().LinkComparisonSet(*ps.GetComparisonCTGSet());
  return true;
}

}  // namespace ky
