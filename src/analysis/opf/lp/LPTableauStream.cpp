// The tableau stream (all integers little-endian):
//   int32 19601962, int32 19959799, int32 version, int32 maximum iterations, double
//   tolerance, byte flags (1 logging enabled, 2 variables included, 4 variable key list
//   present, the last only for version 3 and up), byte objective flags;
//   flag 2: int32 variable count and each variable's record;
//   int32 row count and each row's record;
//   version 3 and up: the nonbasic list (int32 count, one int32 each), int32 iteration
//   count, int32 log decimals, int32 log width, byte objective flags, byte logging flag,
//   double initial cost, double final cost and, with flag 4, the variable key list.
//
// A stream is read whole into new objects and checked (magic numbers, version, every count
// against the bytes left, every index against the rows and variables, the basis partition)
// before the tableau takes it over, so a damaged stream changes nothing.
#include <algorithm>

#include "analysis/opf/lp/LPTableau.h"
#include "foundation/KyStream.h"
#include "network/ElementRecordReader.h"

namespace ky {

namespace {

// The fewest bytes a row record of the version takes.
std::int64_t MinRowBytes(int version) { return 28 + (version > 0 ? 8 : 0); }
// The fewest bytes a variable record of the version takes.
std::int64_t MinVariableBytes(int version) {
  return 2 + 1 + 8 + 4 + 1 + 4 + 1 + 1 + (version > 5 ? 1 : 0) + (version > 0 ? 38 : 0);
}

}  // namespace

void TLPTableau::SaveToStream(TKyStream& stream, int version, bool includeVariables) const {
  TElementRecordWriter out(stream, nullptr, "LP tableau");
  const bool withVariables = includeVariables && variables_ != nullptr;
  const bool withKeys = version >= 3 && keyList_ != nullptr;
  out.Put(KyLPStreamMagic1);
  out.Put(KyLPStreamMagic2);
  out.Put(static_cast<std::int32_t>(version));
  out.Put(static_cast<std::int32_t>(maxIterations_));
  out.Put(tolerance_);
  out.PutByte((logEnabled_ ? 1U : 0U) | (withVariables ? 2U : 0U) | (withKeys ? 4U : 0U));
  out.PutByte(objectiveFlags_);
  if (withVariables) {
    out.Put(static_cast<std::int32_t>(variables_->Count()));
    for (int j = 1; j <= variables_->Count(); ++j) variables_->Get(j)->SaveToStream(stream, version, 0);
  }
  out.Put(static_cast<std::int32_t>(RowCount()));
  for (const auto& row : rows_) row->SaveToStream(stream, version);
  if (version >= 3) {
    out.Put(static_cast<std::int32_t>(nonBasic_.size()));
    for (int j : nonBasic_) out.Put(static_cast<std::int32_t>(j));
    out.Put(static_cast<std::int32_t>(iterationCount_));
    out.Put(static_cast<std::int32_t>(logDecimals_));
    out.Put(static_cast<std::int32_t>(logWidth_));
    out.PutByte(objectiveFlags_);
    out.PutByte(logEnabled_ ? 1 : 0);
    out.Put(initialCost_);
    out.Put(finalCost_);
    if (withKeys) keyList_->SaveToStream(stream, version);
  }
}

bool TLPTableau::ReadRows(TKyStream& stream, int count, int version,
                          std::vector<std::unique_ptr<TLPTabRow>>& rows, std::string* errorText) {
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<TLPTabRow> row = NewStreamRow();
    if (!row->LoadFromStream(stream, version, errorText)) return false;
    rows.push_back(std::move(row));
  }
  return true;
}

std::unique_ptr<TLPTabRow> TLPTableau::NewStreamRow() { return std::make_unique<TLPTabRow>(this, false, 0.0, nullptr); }

bool TLPTableau::ReadKeyList(TKyStream& stream, int version,
                             std::unique_ptr<TLPVariableKeyList>& list, std::string* errorText) {
  list = TLPVariableKeyList::CreateFromStream(stream, version, this, errorText);
  return list != nullptr;
}

bool TLPTableau::LoadFromStream(TKyStream& stream, bool resetFirst, int& version,
                                std::unique_ptr<TLPVariables>& variables,
                                std::string* errorText) {
  TElementRecordReader in(stream, errorText, "LP tableau stream", TElementRecordReader::TRealRule::Any);
  std::int32_t magic1 = 0;
  std::int32_t magic2 = 0;
  std::int32_t storedVersion = 0;
  std::int32_t maxIterations = 0;
  double tolerance = 0;
  std::uint8_t flags = 0;
  std::uint8_t objective = 0;
  if (!in.Get(magic1, "header") || !in.Get(magic2, "header")) return false;
  if (magic1 != KyLPStreamMagic1 || magic2 != KyLPStreamMagic2)
    return in.Fail("this is no LP tableau (wrong magic numbers " + std::to_string(magic1) + ", " +
                   std::to_string(magic2) + ")");
  if (!in.Get(storedVersion, "header")) return false;
  if (storedVersion < 0 || storedVersion > KyLPStreamVersion)
    return in.Fail("unknown version " + std::to_string(storedVersion));
  const int v = storedVersion;
  if (!in.Get(maxIterations, "header") || !in.Get(tolerance, "header") ||
      !in.Get(flags, "header") || !in.Get(objective, "header"))
    return false;

  // The variables: a new list from the stream, or the caller's.
  std::unique_ptr<TLPVariables> newVariables;
  TLPVariables* list = variables ? variables.get() : variables_;
  if ((flags & 2U) != 0) {
    std::int32_t count = 0;
    if (!in.Get(count, "variable count")) return false;
    if (count < 0 || !in.Room(count, MinVariableBytes(v), "variable count"))
      return in.Fail("the variable count is damaged");
    newVariables = std::make_unique<TLPVariables>(true);
    for (std::int32_t k = 0; k < count; ++k) {
      auto variable = std::make_unique<TLPVariable>(newVariables.get(), 0, 0, nullptr, 0, 0.0);
      if (!variable->LoadFromStream(stream, v, nullptr, errorText)) return false;
      newVariables->Add(std::move(variable));
    }
    newVariables->RelinkSlaves();
    list = newVariables.get();
  }
  const int n = list ? list->Count() : 0;

  std::int32_t rowCount = 0;
  if (!in.Get(rowCount, "row count")) return false;
  if (rowCount < 0 || rowCount > KyLPMaxRows)
    return in.Fail("the row count " + std::to_string(rowCount) + " is outside 0.." +
                   std::to_string(KyLPMaxRows));
  if (!in.Room(rowCount, MinRowBytes(v), "row count")) return false;
  std::vector<std::unique_ptr<TLPTabRow>> rows;
  if (!ReadRows(stream, rowCount, v, rows, errorText)) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TLPTabRow& row = *rows[i];
    const std::string which = "row " + std::to_string(i + 1);
    if (row.SlackIndex() < 0 || row.SlackIndex() > n || row.BasicVariable() < 0 || row.BasicVariable() > n)
      return in.Fail(which + " names a variable outside 1.." + std::to_string(n));
    for (const TLPTabEle* e = row.FirstElement(); e; e = e->NextInRow)
      if (e->Column < 1 || e->Column > n)
        return in.Fail(which + " holds a coefficient of variable " + std::to_string(e->Column) +
                       ", outside 1.." + std::to_string(n));
  }

  std::vector<int> nonBasic;
  std::int32_t iterations = 0;
  std::int32_t logDecimals = 4;
  std::int32_t logWidth = 8;
  std::uint8_t logFlag = (flags & 1U) != 0 ? 1 : 0;
  double initialCost = 0;
  double finalCost = 0;
  std::unique_ptr<TLPVariableKeyList> keys;
  if (v >= 3) {
    std::int32_t count = 0;
    if (!in.Get(count, "nonbasic list")) return false;
    if (count < 0 || count > n || !in.Room(count, 4, "nonbasic list"))
      return in.Fail("the nonbasic list (" + std::to_string(count) + " entries) is damaged");
    nonBasic.resize(static_cast<std::size_t>(count));
    for (int& j : nonBasic) {
      std::int32_t index = 0;
      if (!in.Get(index, "nonbasic list")) return false;
      if (index < 1 || index > n) return in.Fail("the nonbasic list names variable " + std::to_string(index));
      j = index;
    }
    if (!in.Get(iterations, "solver state") || !in.Get(logDecimals, "solver state") ||
        !in.Get(logWidth, "solver state") || !in.Get(objective, "solver state") ||
        !in.Get(logFlag, "solver state") || !in.Get(initialCost, "solver state") ||
        !in.Get(finalCost, "solver state"))
      return false;
    if ((flags & 4U) != 0 && !ReadKeyList(stream, v, keys, errorText)) return false;
    // Every variable is basic in one row or in the nonbasic list, never both.
    std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
    for (const auto& row : rows)
      if (row->BasicVariable() > 0) ++seen[static_cast<std::size_t>(row->BasicVariable())];
    for (int j : nonBasic) ++seen[static_cast<std::size_t>(j)];
    for (int j = 1; j <= n; ++j)
      if (seen[static_cast<std::size_t>(j)] != 1 && (!rows.empty() || !nonBasic.empty()))
        return in.Fail("the basis in the stream does not account for variable " + std::to_string(j) +
                       " exactly once");
  }

  // The stream is sound: the tableau takes it over.
  if (resetFirst) Reset(false);
  for (int j = 1; variables_ && j <= variables_->Count(); ++j)
    variables_->Get(j)->columnHead_ = variables_->Get(j)->columnTail_ = nullptr;
  rows_.clear();
  logDecimals_ = 4;
  logWidth_ = 8;
  version = v;
  maxIterations_ = maxIterations;
  tolerance_ = tolerance;
  objectiveFlags_ = objective;
  logEnabled_ = (flags & 1U) != 0;
  if (newVariables) {
    variables = std::move(newVariables);
    variables_ = variables.get();
  } else if (variables) {
    variables_ = variables.get();
  }
  for (auto& row : rows) {
    row->tableau_ = this;
    row->rowNumber_ = RowCount() + 1;
    rows_.push_back(std::move(row));
  }
  RebuildColumns();
  factor_.Invalidate();
  inverseRowIndex_ = 0;
  if (v >= 3) {
    nonBasic_ = std::move(nonBasic);
    for (int j = 1; j <= n; ++j) {
      variables_->Get(j)->basisPosition_ = 0;
      variables_->Get(j)->nonBasicPosition_ = 0;
    }
    for (int i = 1; i <= RowCount(); ++i)
      if (TLPVariable* b = Variable(GetRow(i)->BasicVariable())) b->basisPosition_ = i;
    for (std::size_t k = 0; k < nonBasic_.size(); ++k)
      variables_->Get(nonBasic_[k])->nonBasicPosition_ = static_cast<int>(k) + 1;
    iterationCount_ = iterations;
    logDecimals_ = logDecimals;
    logWidth_ = logWidth;
    logEnabled_ = logFlag != 0;
    initialCost_ = initialCost;
    finalCost_ = finalCost;
  } else {
    iterationCount_ = 0;
    InitialBasis();
    int status = 0;
    initialCost_ = TotalCost(status);
  }
  if (keys) keyList_ = std::move(keys);
  if (variables_ && variables_->Count() > 0) warmStart_->Rebuild(*variables_, true);
  Touch();
  return true;
}

}  // namespace ky
