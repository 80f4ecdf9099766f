// The line-shunt set of an AC branch: the operations on the branch's owned list of
// TLineShunts (TTRLine::LineShunts), with at most one line shunt per (ID, end), and the
// per-end sums of their admittance that the admittance model, flows and record use.
//
// An empty list stands for "no line shunts". G and B are per unit of the system MVA base.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ky {

class TLineShunts;
class TTRLine;

// Kinds of the per-end sums.
inline constexpr int KyLineShuntTotalMagnitude = 0;
inline constexpr int KyLineShuntTotalG = 1;
inline constexpr int KyLineShuntTotalB = 2;

bool HasLineShunts(const TTRLine& branch);
// Sums over the closed line shunts of the end: kind 1 G, 2 B, 0 the magnitude of the
// (G, B) sums, any other kind 0. Without PerUnit the sum is multiplied by the square of
// that end's bus voltage magnitude.
double GetFromLineShuntTotal(const TTRLine& branch, int kind, bool perUnit);
double GetToLineShuntTotal(const TTRLine& branch, int kind, bool perUnit);
double GetFromLineShuntG(const TTRLine& branch);
double GetFromLineShuntB(const TTRLine& branch);
double GetToLineShuntG(const TTRLine& branch);
double GetToLineShuntB(const TTRLine& branch);

// The line shunt with exactly that ID and end; null for an empty ID.
TLineShunts* FindLineShunt(const TTRLine& branch, std::string_view id, bool atFromEnd);
// Sets the line shunt (ID cut to two characters, end): G and B both 0 delete an existing
// one and create nothing; otherwise an existing one takes the values and a missing one is
// appended. Created tells whether one was made. Answers the line shunt set, null when
// deleted or not made.
TLineShunts* SetLineShuntEx(TTRLine& branch, std::string_view id, bool atFromEnd,
                            std::uint8_t status, float b, float g, bool& created);
TLineShunts* SetLineShunt(TTRLine& branch, std::string_view id, bool atFromEnd,
                          std::uint8_t status, float b, float g);
// Removes the line shunts of the ends flagged; an end not flagged keeps its own (neither
// flag removes nothing).
void RemoveLineShunts(TTRLine& branch, bool fromEnd, bool toEnd);
// Replaces the branch's line shunts of the flagged ends by copies of the source's of those
// ends (a source without line shunts leaves those ends empty); the line shunts of an end
// not flagged stay. Nothing without a source.
void CopyLineShunts(TTRLine& branch, const TTRLine* source, bool fromEnd, bool toEnd);
// Moves every line shunt to the opposite end (the branch's direction was reversed).
void SwapLineShuntEnds(TTRLine& branch);
// The lowest numeric ID ("1", "2" ...) not used at the end.
std::string GetUniqueLineShuntID(const TTRLine& branch, bool atFromEnd);
// Every line shunt's G and B times old / new.
void ChangeLineShuntsMVABase(TTRLine& branch, double oldBase, double newBase);

}  // namespace ky
