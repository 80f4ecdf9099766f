// The stabilizer records the engine tests run: every model with its usual values, the input
// codes put where its record has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky::test {

// Supplies a table of stabilizer records as plain data, one row per model, built afresh on each
// call, so a caller may alter its copy without touching another's. Integers and Values are kept in
// stream order: the driven stabilizer harness takes two such lists, writes the integers first and
// then the floats, and counts a record as read only when no byte is left over.
struct TTxStabilizerRecord {
  std::string Name;
  std::int16_t Id;
  std::vector<std::int32_t> Integers;
  std::vector<float> Values;
  // The integers that are input codes (their indexes).
  std::vector<int> Codes;
};

inline std::vector<TTxStabilizerRecord> TxStabilizerRecords() {
  std::vector<float> wsccst = {1, 0.05F, 6, 0.05F, 10, 0.1F, 1, 0.05F, 0.2F, 0.05F, 0.1F, 0.1F, 0.1F, 0};
  // The 14 values above are followed by 14 zeros, since resize fills only the new places.
  wsccst.resize(28, 0.0F);
  std::vector<float> ptist3 = {0.025F, 0.0125F, 0.025F, 0, 0, 0.2F, 0.2F, 5, 0.3F, 2, 0.3F, 0.05F};
  // Likewise 12 given values and 19 zeros; a value added to the list above takes the place of a
  // zero and leaves the length at 31.
  ptist3.resize(31, 0.0F);
  // Rows are filled by position, so reordering the struct's members would break them. Codes count
  // from 0: in IEE2ST, {0, 2} picks 1 and 3 out of {1, 0, 3, 0}.
  return {
      {"IEEEST", 4010, {1, 0}, {1.013F, 0.013F, 0, 0, 1.013F, 0.113F, 0, 0.02F, 0, 0, 1.65F, 1.65F, 3, 0.1F, -0.1F, 0, 0, 0},
       {0}},
      {"IEE2ST", 4020, {1, 0, 3, 0}, {5, 2, 0, 0, 15, 15, 0.05F, 0.02F, 0.05F, 0.02F, 0, 0, 0.1F, -0.1F, 0, 0}, {0, 2}},
      {"PSS2A", 4030, {1, 0, 3, 0, 5, 1},
       {10, 10, 0, 10, 0, 10, 1.47F, 1, 0.5F, 0.1F, 4, 0.16F, 0.02F, 0.16F, 0.02F, 0.1F, -0.1F, 1, 0, 0, 1}, {0, 2}},
      {"PSS2B", 4031, {1, 0, 3, 0, 5, 1},
       {10, 10, 0, 10, 0, 10, 1.47F, 1, 0.5F, 0.1F, 4, 0.16F, 0.02F, 0.16F, 0.02F, 0.02F, 0.02F, 2, -2, 2, -2, 0.1F,
        -0.1F, 1, 0, 0, 1},
       {0, 2}},
      {"PSSSB", 4040, {1, 0, 3, 0, 5, 1},
       {2, 2, 2, 0, 0, 2, 0.2F, 1, 1, 0.5F, 0.1F, 15, 0.2F, 0.2F, 0.2F, 0.2F, 0.1F, -0.1F, 0, 0, 0, 0, 0, 0}, {0, 2}},
      {"STAB1", 4050, {}, {5, 20, 7, 0.1F, 35, 0.02F, 0.1F}, {}},
      {"STAB2A", 4055, {}, {1, 10, 0.05F, 0.1F, 0.05F, 1, 0.5F, 0.1F}, {}},
      {"STAB3", 4060, {}, {0.1F, 0.02F, 0.5F, 1, 0.1F}, {}},
      {"STAB4", 4065, {}, {-1.6F, 0.1F, 0.25F, 2, 0.15F, 0.04F, 0.02F, 0.05F, 0.05F, -0.1F, 0.1F}, {}},
      {"WSCCST", 4070, {1}, wsccst, {0}},
      {"PTIST1", 4080, {}, {0.025F, 0.0125F, 0.025F, 0, 1, 0.2F, 0.2F, 5, 0.3F, 2, 0.3F, 0.05F}, {}},
      {"PTIST3", 4090, {0, 3, 1, 1}, ptist3, {}},
      {"ST2CUT", 4100, {1, 0, 3, 0},
       {34.2F, -1, 0, 0, 1, 0.2F, 0.8F, 0.2F, 0.2F, 0.8F, 0.045F, 0.025F, 0.1F, -0.1F, 0.15F, -0.2F}, {0, 2}},
      {"STBSVC", 4110, {3, 1, 1, 2, 1, 0}, {100, 0.5F, 5, 4, 10, 10, 1, 0.1F, 1, 0.1F, 0.2F, 0.1F}, {0, 1}},
  };
}

}  // namespace ky::test
