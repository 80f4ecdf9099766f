// Edge cases as the rows of a table: each row names one check of a fixture (a member
// function) or one free check, and the table's test runs the check of each row.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace ky::test {

template <class TFixture>
struct TEdgeCase {
  const char* Name;
  void (TFixture::*Check)();
};

struct TEdgeCheck {
  const char* Name;
  void (*Check)();
};

// Rows print as their names.
template <class TFixture>
void PrintTo(const TEdgeCase<TFixture>& row, std::ostream* os) {
  *os << row.Name;
}
inline void PrintTo(const TEdgeCheck& row, std::ostream* os) { *os << row.Name; }

template <class TRow>
std::string EdgeCaseName(const ::testing::TestParamInfo<TRow>& info) {
  return info.param.Name;
}

// The table of checks without a fixture.
class EdgeCheckTable : public ::testing::TestWithParam<TEdgeCheck> {};

}  // namespace ky::test
