#include "case/LODFChoice.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <unordered_map>

#include "network/branches/TRLine.h"

namespace ky {

namespace {

struct TCaseChoices {
  TCaseLODFChoice LODF;
  TCaseFlowSenseChoice Flow;
  TCaseTLRChoice TLR;
  std::vector<std::string> TLRFlowgates;
};

struct TChoices {
  std::mutex Lock;
  std::unordered_map<const TPowerSystem*, TCaseChoices> Table;
};

TChoices& Choices() {
  static TChoices choices;
  return choices;
}

}  // namespace

void SetCaseLODFChoice(const TPowerSystem& ps, TTRLine* branch, bool toEnd) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.Table[&ps].LODF = TCaseLODFChoice{branch, branch && toEnd};
}

TCaseLODFChoice CaseLODFChoice(const TPowerSystem& ps) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  const auto found = c.Table.find(&ps);
  return found == c.Table.end() ? TCaseLODFChoice{} : found->second.LODF;
}

TCaseFlowSenseChoice CaseFlowSenseChoice(const TPowerSystem& ps) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  const auto found = c.Table.find(&ps);
  return found == c.Table.end() ? TCaseFlowSenseChoice{} : found->second.Flow;
}

void SetCaseFlowSenseChoice(const TPowerSystem& ps, const TCaseFlowSenseChoice& choice) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.Table[&ps].Flow = choice;
}

TCaseTLRChoice CaseTLRChoice(const TPowerSystem& ps) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  const auto found = c.Table.find(&ps);
  return found == c.Table.end() ? TCaseTLRChoice{} : found->second.TLR;
}

void SetCaseTLRChoice(const TPowerSystem& ps, const TCaseTLRChoice& choice) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.Table[&ps].TLR = choice;
}

std::vector<std::string> CaseTLRFlowgates(const TPowerSystem& ps) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  const auto found = c.Table.find(&ps);
  return found == c.Table.end() ? std::vector<std::string>{} : found->second.TLRFlowgates;
}

void SetCaseTLRFlowgates(const TPowerSystem& ps, std::vector<std::string> flowgates) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.Table[&ps].TLRFlowgates = std::move(flowgates);
}

void LODFChoiceObjectDeleted(const TPowerSystem& ps, const TKyObject* object) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  const auto found = c.Table.find(&ps);
  if (found != c.Table.end() && static_cast<const TKyObject*>(found->second.LODF.Branch) == object)
    found->second.LODF = TCaseLODFChoice{};
}

void LODFChoiceCaseDestroyed(const TPowerSystem* ps) {
  TChoices& c = Choices();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.Table.erase(ps);
}

}  // namespace ky
