/*
 * Keeps a case's sensitivity choices in its tool tables. Each function fetches the tables from the
 * case, holds their one lock while it assigns or copies a single member, and lets go on return.
 * Readers get a copy made under the lock, so a later setter cannot change what they hold.
 */
#include "case/LODFChoice.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "case/CaseToolTables.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"

namespace ky {

void SetCaseLODFChoice(const TPowerSystem& ps, TTRLine* branch, bool toEnd) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  // A null branch stores ToEnd as false whatever was passed, so a forgotten choice equals a fresh
  // TCaseLODFChoice.
  c.LODF = TCaseLODFChoice{branch, branch && toEnd};
}

TCaseLODFChoice CaseLODFChoice(const TPowerSystem& ps) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  return c.LODF;
}

TCaseFlowSenseChoice CaseFlowSenseChoice(const TPowerSystem& ps) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  return c.Flow;
}

void SetCaseFlowSenseChoice(const TPowerSystem& ps, const TCaseFlowSenseChoice& choice) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.Flow = choice;
}

TCaseTLRChoice CaseTLRChoice(const TPowerSystem& ps) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  return c.TLR;
}

void SetCaseTLRChoice(const TPowerSystem& ps, const TCaseTLRChoice& choice) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.TLR = choice;
}

std::vector<std::string> CaseTLRFlowgates(const TPowerSystem& ps) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  return c.TLRFlowgates;
}

void SetCaseTLRFlowgates(const TPowerSystem& ps, std::vector<std::string> flowgates) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.TLRFlowgates = std::move(flowgates);
}

void LODFChoiceObjectDeleted(const TPowerSystem& ps, const TKyObject* object) {
  TCaseToolTables& c = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(c.Lock);
  // The cast brings both pointers to the same base type, and only the address is compared. The
  // other choices hold no object pointers, so a deletion leaves them alone.
  if (static_cast<const TKyObject*>(c.LODF.Branch) == object) c.LODF = TCaseLODFChoice{};
}

}  // namespace ky
