// Every exciter model of the engine on a GENROU machine at two operating points starts in
// equilibrium: after initialisation every derivative is zero, the field voltage is the
// machine's initial one, no limit is noted, and an undisturbed run of 5 s keeps every state.
// The AC types run with rectifier loadings in each of the three segments of the rectifier
// regulation; each family runs as its records give it and with the time constants and
// gains given as 0 that change its structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stability/engine/ExciterHarness.h"

namespace ky {
namespace exciter_steady_state_test {

using test::TTxExciterCase;
using test::TTxExciterEngine;

struct TRow {
  const char* Name;
  std::int16_t Id;
  std::vector<float> Values;
  std::vector<std::int32_t> Integers = {};
  // The positions (0-based) of KC for the AC types, to set per rectifier segment; -1 none.
  int KcAt = -1;
};

const std::vector<float> kSat = {2.8F, 0.04F, 3.73F, 0.33F};

std::vector<float> With(std::vector<float> v, const std::vector<float>& tail) {
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {"SEXS", 2005, {0.1F, 10, 200, 0.05F, 0, 6}},
      {"SEXS with TB and TE 0", 2005, {0.1F, 0, 200, 0, 0, 6}},
      {"SEXSGE", 2006, {0.1F, 10, 100, 0.05F, -5, 5, 0.08F, 1, -5, 5, 0.02F}},
      {"SEXSGE without PI", 2006, {0.1F, 10, 100, 0.05F, -5, 5, 0, 0, -5, 5, 0}},
      {"SCRX bus-fed", 2007, {0.1F, 10, 200, 0.05F, 0, 6, 0, 0}},
      {"SCRX solid-fed", 2007, {0.1F, 10, 200, 0, 0, 6, 1, 0}},
      {"IEEET1", 2010, With({0.02F, 50, 0.02F, 5, -5, -0.06F, 0.6F, 0.09F, 1.46F, 0}, kSat)},
      {"IEEET1 with VRMAX and KE 0", 2010, With({0, 50, 0, 0, 0, 0, 0.6F, 0.09F, 1.46F, 0}, kSat)},
      {"IEET1A", 2011, {200, 0.02F, 5.2F, -5.2F, 1, 0.75F, 0.03F, 1, 0, 2.6F, 0.25F, 3.45F, 0.5F}},
      {"IEEET2", 2020, With({0, 50, 0.02F, 5, -5, -0.06F, 0.6F, 0.09F, 1.46F, 1.46F}, kSat)},
      {"IEEET3", 2030, {0, 120, 0.15F, 3, -3, 0.5F, 0.02F, 0.5F, 1.19F, 0, 4, 1}},
      {"IEEET3 with KI", 2030, {0.02F, 120, 0.15F, 3, -3, 0.5F, 0.02F, 0.5F, 1.19F, 1.5F, 8, 1}},
      {"IEEET4", 2040, With({0.01F, 20, 0.05F, 5, 0, 1.83F, 1}, kSat)},
      {"IEEET5", 2050, {20, 0.05F, 8.3F, -1.7F, 0.76F, 1, 1.7F, 0.22F, 4.28F, 0.45F}},
      {"IEET5A", 2051, {0.228F, 20, 0.06F, 5.7F, 0, 1.85F, 0, 2.5F, 0.02F, 3.22F, 0.049F, 3.227F, 0}},
      {"IEEEX1", 2110, With({0, 40, 0.1F, 1, 0.5F, 5, -5, 0.1F, 0.5F, 0.05F, 0.7F, 0}, kSat)},
      {"IEEEX2", 2120, With({0.02F, 200, 0.1F, 0, 0, 8, -8, 1, 0.5F, 0.05F, 0.7F, 0.3F}, kSat)},
      {"IEEX2A", 2121, With({0, 400, 0.04F, 0, 0, 3.5F, -3.5F, 0.4F, 0.3F, 0.08F, 1}, kSat)},
      {"IEEEX3", 2130, {0, 120, 0.15F, 4, -1.2F, 0.5F, 0.02F, 0.65F, 1.19F, 0, 3.8F, 1}},
      {"IEEEX4", 2140, {0, 20, 0.05F, 4, 0, 1.9F, 1, 2.54F, 0.09F, 3.38F, 0.36F}},
      {"EXAC1", 2210, {0, 1, 1, 200, 0.1F, 30, -30, 1, 0.03F, 1, 0.2F, 0.3F, 1, 3, 0.03F, 4, 0.1F, 30, -30}, {}, 10},
      {"EXAC1A", 2211, {0.02F, 0, 0, 200, 0.01F, 30, -30, 0.8F, 0.03F, 1, 0.2F, 0.38F, 1, 3, 0.03F, 4, 0.1F}, {}, 10},
      {"EXAC2", 2220, {0, 0, 0,   300,  0.02F, 40,  -40,  20, 300, -85,  0.3F, 10, 1, 0.03F, 1.2F, 0.3F, 0.4F, 1,
                       40, 3.3F, 0.01F, 4.4F, 0.08F}, {}, 15},
      {"EXAC3", 2230, {0, 0, 0, 70, 0.02F, 1, -0.95F, 3.2F, 0.185F, 6.77F, 0.143F, 1, 0.05F, 1.63F, 0.148F, 0.95F,
                       1, 0.47F, 4.5F, 0.09F, 6, 0.88F, 999}, {}, 14},
      {"EXAC3A", 2231, {0.02F, 1, 1, 70, 0.02F, 1, -0.95F, 3.2F, 0, 6.7F, 0.143F, 1, 0.05F, 1.63F, 0.148F, 0.95F,
                        1, 0.47F, 4.5F, 0.11F, 5.96F, 1.06F, 0.6F, 0.1F}, {}, 14},
      {"EXAC4", 2240, {0, 999, -999, 1, 10, 100, 0.1F, 8, 0, 0.1F}},
      {"EXAC6A", 2260, {0, 536, 0.086F, 0.18F, 9, 3, 150, -75, 60, -36, 1, 1, 0.02F, 0.08F, 2, 75, 0.173F, 1.91F,
                        1.6F, 5.55F, 0.044F, 7.4F, 0.214F}, {}, 16},
      {"EXBAS", 2265, {0, 1, 0.1429F, 102, 0.05F, 0.025F, 0.15F, 30, -10.1F, 0.05F, 1, 1, 1, 1, 0.25F, 0.1F, 0.6F,
                       3, 0.001F, 4, 0.01F}, {}, 15},
      {"EX2000", 2270,
       {7.34F, 7.34F, 20, -5.56F, 30, 14.7F, 1, -0.95F, 25, 10, 4.4F, 20, 1, 0.14F, 0.3F, 0.367F, 0.1F, 3.25F,
        0.205F, 4, 0.35F, 0, 0, 0.02F, 3.25F, 2, 2.25F, 3.25F, 2.5F, 60, 3, 30, 4.25F, 15, 5, 7, 1.5F, 0.25F, 2.5F,
        5.25F, 1, -1, 0.75F, -9.9F, 1.5F},
       {0, 0},
       13},
      {"EXAC8B", 2280, {0.02F, 4, 4, 20, 0.05F, 0.1F, 0.02F, 30, -10, 1, 0.2F, 0.1F, 1, 5, 0.001F, 7, 0.01F, 0, 0},
       {}, 11},
      // ---- the DC commutator types ----
      {"EXDC1", 2410, With({0, 40, 0.1F, 1, 0.5F, 5, -5, 0.1F, 0.5F, 0.05F, 0.7F, 0}, kSat)},
      {"EXDC2 as the four-machine case gives it", 2420,
       {0.02F, 20, 0.02F, 1, 1, 5.2F, -4.16F, 1, 0.83F, 0.0754F, 1.246F, 0, 0, 0, 1, 1}},
      {"EXDC2 with VRMAX and KE 0", 2420, With({0.02F, 400, 0.02F, 1, 1, 0, 0, 0, 0.83F, 0.0754F, 1.246F, 0}, kSat)},
      {"EXDC2A", 2421, {0.01F, 420, 0.03F, 1, 1, 10, -10, 1, 0.3F, 0.1F, 0.8F, 0.3F, 3.4F, 1.07F, 4.6F, 1.2F}},
      {"EXDC2GE", 2422, {0.01F, 420, 0.03F, 1, 1, 10, -10, 1, 0.3F, 0.1F, 0.8F, 0.3F, 3.4F, 1.07F, 4.6F, 1.2F}},
      {"EXDC4", 2430, With({0.01F, 20, 0.05F, 5, 0, 1.83F, 1}, kSat)},
      {"ESDC", 2500, With(With({0, 40, 0.1F, 1, 0.5F, 5, -5, 0.1F, 0.5F, 0.05F, 0.7F, 0}, kSat), {0, 0})},
      {"ESDC1A", 2505, With(With({0.02F, 40, 0.1F, 1, 0.5F, 5, -5, 0.1F, 0.5F, 0.05F, 0.7F, 0}, kSat), {0, 0})},
      {"ESDC2A", 2510, With(With({0, 40, 0, 0, 0, 5, -5, 0.1F, 0.5F, 0.05F, 0.7F, 0}, kSat), {0, 0})},
      // ---- the static types ----
      {"EXST1", 2310, {0.02F, 0.1F, -0.1F, 1, 10, 200, 0.02F, 5, -5, 0.05F, 0.01F, 1, 1, 1, 5, -5, 0.04F, 2.8F, 5}},
      {"EXST1 with TA 0", 2310, {0, 0.1F, -0.1F, 1, 10, 200, 0, 5, -5, 0.05F, 0, 0, 1, 1, 5, -5, 0.04F, 2.8F, 5}},
      {"EXST2", 2320, {0, 120, 0.15F, 4, -4, 1, 0.5F, 0.05F, 0.7F, 1.19F, 0, 0.1F, 99, 0.1F, 1}},
      {"EXST2 without a source", 2320, {0.02F, 120, 0, 4, -4, 1, 0.5F, 0.05F, 0.7F, 0, 0, 0, 99, 0, 0}},
      {"EXST2A", 2321, {0, 120, 0.15F, 4, -4, 1, 0.5F, 0.05F, 0.7F, 4, 0.5F, 0.1F, 99, 0.1F, 1}},
      {"EXST3", 2330, {0, 0.2F, -0.2F, 200, 1, 10, 7.24F, 0.4F, 1, 0, 1, 5.1F, 0, 6.35F, 0.14F, 0, 6.25F, 0}},
      {"EXST3 with VG at its limit", 2330,
       {0.02F, 0.2F, -0.2F, 200, 1, 10, 7.24F, 0.4F, 1, 0, 1, 5.1F, 0.5F, 6.35F, 0.14F, 0.1F, 0.5F, 10}},
      {"EXST3 with TA 0: VM algebraic in the loop of VG", 2330,
       {0.02F, 0.2F, -0.2F, 200, 1, 10, 7.24F, 0, 1, 0, 1, 5.1F, 0.5F, 6.35F, 0.14F, 0.1F, 6.25F, 10}},
      {"EXST3A", 2331, {0.02F, 0.2F, -0.2F, 200, 1, 10, 7.24F, 0.4F, 1, 0, 1, 5.1F, 0.5F, 6.35F, 0.14F, 0.1F, 6.25F, 10}},
      {"EXST4B", 2342,
       {0.02F, 3.15F, 3.15F, 0.02F, 1, -0.87F, 1, 0.5F, 1, -0.87F, 0.1F, 6.5F, 10, 0.5F, 0.08F, 0.1F, 8}},
      {"EXST4B with proportional regulators", 2342,
       {0, 3.15F, 0, 0, 1, -0.87F, 1, 0, 1, -0.87F, 0.1F, 6.5F, 0, 0, 0.08F, 0, 8}},
      {"ESST1A", 2360, {0.02F, 0.1F, -0.1F, 1, 10, 1, 5, 200, 0.02F, 5, -5, 5, -5, 0.05F, 0.05F, 1, 5, 2.8F}, {0, 1}},
      {"ESST1A above its field current limit", 2360,
       {0, 0.1F, -0.1F, 1, 10, 0, 0, 200, 0, 8, -5, 8, -5, 0.05F, 0, 0, 1, 1}, {0, 2}},
      {"ESST2A", 2365, {0, 120, 0.15F, 1.2F, -1.2F, 1, 0.5F, 0.05F, 0.7F, 4, 0.5F, 0.1F, 99, 0, 0, 0}},
      {"ESST3A as the IEEE 14-bus case gives it", 2370,
       {0.02F, 0.2F, -0.2F, 8, 1, 5, 20, 0, 99, -99, 1, 3.67F, 0.435F, 5.48F, 0.01F, 0.0098F, 3.86F, 3.33F, 0.4F, 99,
        0}},
      {"ESST3A with TA and TM", 2370,
       {0, 0.2F, -0.2F, 8, 1, 5, 20, 0.01F, 99, -99, 1, 3.67F, 0.435F, 5.48F, 0.01F, 0.0098F, 1, 3.33F, 0, 99, 0}},
      {"ESST3A with TM and TA 0", 2370,
       {0.02F, 0.2F, -0.2F, 8, 1, 5, 20, 0, 99, -99, 1, 3.67F, 0.435F, 5.48F, 0.01F, 0.0098F, 3.86F, 3.33F, 0, 99, 0}},
      {"ESST4B", 2375,
       {0.02F, 10.75F, 10.75F, 1, -0.87F, 0.02F, 1, 0.5F, 99, -99, 0.1F, 9.3F, 0, 11.63F, 0.113F, 0.124F, 0, 999}},
      {"URST5T", 2380, {0, 0.8F, 6, 0.08F, 0.02F, 200, 5, -4, 0.004F, 0.004F}},
      {"URST5T without lags", 2380, {0.02F, 0, 0, 0, 0, 200, 5, -4, 0, 0.004F}},
      // ---- the rotating-rectifier types and TEXS ----
      {"REXS", 2490,
       {0, 4.41F, 4.41F, 0.1F, 0, 0, 0, 0, 0, 6, -6, 0.05F, 1, 0, 0, 2, 382, 310, 0.02F, 10, -10, 0, 1, 1.2F, 0.1F,
        0.01F, 4.76F, 0.1F, 6.35F, 1, 0, 0, 0.97F, 2, 1, 0, 0, 0},
       {}, 24},
      {"REXS with feedback from VR, lead-lags and a field-voltage feedback", 2490,
       {0.02F, 4.41F, 0, 2, 0.02F, 0.1F, 0.5F, 0.05F, 0.2F, 6, -6, 0.05F, 1, 0.5F, 1, 0, 382, 310, 0, 10, -10, 0.2F,
        1, 1.2F, 0.1F, 0.01F, 4.76F, 0.1F, 6.35F, 1, 0, 0, 0, 0, 0, 0, 0, 0.5F},
       {}, 24},
      {"REXSYS", 2491,
       {0, 4.41F, 4.41F, 0.1F, 0, 0, 0, 0, 0, 6, -6, 0.05F, 1, 0, 0, 1, 382, 310, 0.02F, 10, -10, 0, 1, 1.2F, 0.1F,
        0.01F, 4.76F, 0.1F, 6.35F, 1, 1},
       {}, 24},
      {"REXSY1 with exciter-current compensation", 2492,
       {0, 12, 21, 0.05F, 0, 0, 0, 0, 0, 6, -6, 0, 0.7F, 0, 0, 2, 1, 0, 0, 99, -99, 0, 1, 0.17F, 0, 0, 2.4F, 0.1F,
        3.2F, 0.3F, 1, 0.5F, 5}},
      {"TEXS", 2493, {0, 20, 20, 0, 1, 0.1F, 0, 1, 5, -5, 0, 1, 1, 1, 10, 0.05F, 1}},
      {"TEXS with derivative, feed-forward and field-current feedback", 2493,
       {0.02F, 20, 0, 2, 0.1F, 0, 0.5F, 1, 0, 0, 0.1F, 0.5F, 1, 2, 10, 0.05F, 1}},
      // ---- the IEEE 421.5 AC types ----
      {"ESAC1A", 2610, {0, 0, 0, 400, 0.02F, 7.5F, -7.5F, 0.8F, 0.03F, 1, 0.2F, 0.38F, 1, 3, 0.03F, 4, 0.1F, 14, -14, 0},
       {}, 10},
      {"ESAC2A", 2620,
       {0, 0, 0, 400, 0.02F, 115, -115, 25, 47.9F, -38.8F, 0.8F, 28.5F, 0.1F, 0.03F, 1, 0.64F, 2.48F, 1, 4.4F, 0.037F,
        3.3F, 0.012F, 1},
       {}, 15},
      {"ESAC3A", 2630,
       {0, 0, 0, 45.62F, 0.013F, 2, -0.95F, 1.17F, 0.1F, 3.77F, 0.143F, 1, 0.05F, 2.36F, 0.104F, 0.499F, 1, 26, 6.24F,
        1.143F, 4.68F, 0.1F, 1},
       {}, 14},
      {"ESAC4A", 2640, {0, 999, -999, 1, 10, 100, 0.1F, 8, 0, 0.1F}},
      {"ESAC5A", 2650, {0, 400, 0.02F, 7.3F, -7.3F, 1, 0.8F, 0.03F, 1, 0.5F, 0.2F, 5.6F, 0.86F, 4.2F, 0.5F, 0}},
      {"ESAC5A with VRMAX and KE 0", 2650, {0.02F, 400, 0.02F, 0, 0, 0, 0.8F, 0.03F, 1, 0, 0, 5.6F, 0.86F, 4.2F, 0.5F, 0}},
      {"ESAC6A", 2660,
       {0, 536, 0.086F, 0.18F, 9, 3, 75, -75, 44, -36, 1, 19, 92, 75, 0.08F, 0.02F, 0.173F, 1.91F, 1.6F, 5.55F, 0.044F,
        7.4F, 0.214F, 0},
       {}, 16},
      {"ESAC7B", 2670,
       {0, 3.89F, 3.89F, 0, 0, 6.74F, -6.74F, 117.7F, 26.8F, 2, -0.95F, 12.08F, 10, 3, 15.2F, 0, 1, 0.03F, 1.14F,
        0.194F, 0, 0, 1, 6.67F, 1.951F, 5, 0.156F, 1},
       {}, 17},
      {"ESAC7B with a filtered derivative and rate feedback", 2670,
       {0.02F, 3.89F, 3.89F, 1, 0.1F, 6.74F, -6.74F, 117.7F, 0, 2, -0.95F, 12.08F, 10, 3, 0, 0, 1, 0.03F, 1.14F,
        0.194F, 0.1F, 0.05F, 1, 6.67F, 1.951F, 5, 0.156F, 1}},
      {"AC7B", 2671,
       {0, 3.89F, 0, 1, 0.1F, 6.74F, -6.74F, 117.7F, 26.8F, 2, -0.95F, 12.08F, 10, 0.194F, 0.1F, 0.05F, 1, 0.03F,
        1.14F, 1, 3, 15.2F, 0, 6.67F, 1.951F, 5, 0.156F},
       {}, 17},
      {"ESAC8B", 2680, {0, 80, 5, 10, 0.1F, 1, 0, 35, 0, 1.2F, 1, 6.5F, 0.3F, 9, 3}},
      {"ESAC8B without an integral", 2680, {0.02F, 80, 0, 10, 0, 1, 0.02F, 35, 0, 1.2F, 1, 6.5F, 0.3F, 9, 3}},
      {"ESAC8BGE", 2686, {0, 80, 5, 10, 0.1F, 35, 0, 1, 0, 1.2F, 0, 0, 1, 0.55F, 1.1F, 6.5F, 0.3F, 9, 3, 0, 0},
       {}, 13},
      {"ESAC8BGE with its limits following the voltage", 2686,
       {0.02F, 80, 0, 10, 0.1F, 35, 0, 1, 0.02F, 1.2F, 30, 0, 1, 0.55F, 1.1F, 6.5F, 0.3F, 9, 3, 1, 0},
       {}, 13},
      {"AC8B", 2685, {0, 80, 5, 10, 0.1F, 35, -35, 1, 0, 35, 0, 0.55F, 1.1F, 1, 1.2F, 0, 0, 6.5F, 0.3F, 9, 3}, {}, 11},
      // ---- EXELI and EXPIC1 ----
      {"EXELI", 2295, {0.01F, 0, 2, 34.5F, 12.45F, 2, 0, -5, 5, 0.06F, 3, 0.1F, 0.2F, 1, 1, 0.1F}},
      {"EXELI without follow-up gain, with transducers", 2295,
       {0, 0.02F, 2, 34.5F, 12.45F, 0, 0, -5, 5, 0.06F, 0, 0, 0, 0, 0, 0.1F}},
      {"EXPIC1", 2298,
       {0, 3, 1, 1, -0.87F, 0.02F, 0, 0, 10, -10, 0, 1, 0, 8.35F, -8.35F, 0, 0, 3.3F, 0.07F, 4.4F, 0.27F, 6.68F, 0,
        0.19F}},
      {"EXPIC1 with exciter stage, lags and rate feedback", 2298,
       {0.02F, 3, 1, 1, -0.87F, 0.02F, 0.1F, 0.05F, 10, -10, 0.05F, 1, 0.5F, 8.35F, -8.35F, 1, 0.5F, 3.3F, 0.07F, 4.4F,
        0.27F, 6.68F, 0.5F, 0.19F}},
  };
  return rows;
}

// KC values that put the initial rectifier loading IN = KC IFD/VE in the three segments.
constexpr float kKcBySegment[] = {0.1F, 0.9F, 2.0F};

int Segment(double in) { return in <= 0.433 ? 0 : (in <= 0.75 ? 1 : 2); }

TEST(TxExciterSteadyStateTest, EveryModelStartsAndStaysInEquilibrium) {
  struct TPoint {
    float P, Q;
  };
  const TPoint points[] = {{0.5F, 0.1F}, {0.9F, 0.3F}};
  for (const TRow& row : Rows()) {
    const int variants = row.KcAt >= 0 ? 3 : 1;
    for (int segment = 0; segment < variants; ++segment)
      for (const TPoint& point : points) {
        SCOPED_TRACE(std::string(row.Name) + " at P " + std::to_string(point.P) +
                     (row.KcAt >= 0 ? ", rectifier segment " + std::to_string(segment + 1) : std::string()));
        TTxExciterCase c;
        c.ExciterId = row.Id;
        c.Values = row.Values;
        c.Integers = row.Integers;
        if (row.KcAt >= 0) c.Values[static_cast<std::size_t>(row.KcAt)] = kKcBySegment[segment];
        c.P = point.P;
        c.Q = point.Q;
        TTxExciterEngine e(c);
        ASSERT_TRUE(e.Ok);
        ASSERT_FALSE(e.Logged("bytes of a record"));
        TTxGenericExciterModel* exciter = e.Exciter();
        ASSERT_NE(exciter, nullptr);
        ASSERT_EQ(exciter->ModelID(), row.Id);
        EXPECT_FALSE(exciter->Refused());
        EXPECT_EQ(exciter->InitialNote(), "");
        const double efd0 = e.Efd0();
        EXPECT_NEAR(exciter->FieldVoltage(), efd0, 1e-12);
        EXPECT_LT(e.LargestDerivative(), 1e-9);
        if (const auto* ac = dynamic_cast<const TTxEXACGenericExciterModel*>(exciter); ac && row.KcAt >= 0) {
          EXPECT_EQ(Segment(ac->KC * exciter->Ifd0 / ac->Ve0), segment);
        }
        TTxIntegrationObject& in = e.Integrator();
        std::vector<double> start;
        for (int i = 1; i <= in.StateCount(); ++i) start.push_back(in.GetState(i));
        e.RunTo(5.0);
        EXPECT_EQ(e.Engine.LastErrorCode(), 0);
        double drift = 0.0;
        for (int i = 1; i <= in.StateCount(); ++i)
          drift = std::max(drift, std::fabs(in.GetState(i) - start[static_cast<std::size_t>(i - 1)]));
        EXPECT_LT(drift, 1e-8);
        EXPECT_NEAR(e.Gen().FieldVoltage(), efd0, 1e-8);
      }
  }
}

}  // namespace exciter_steady_state_test
}  // namespace ky
