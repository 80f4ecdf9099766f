// The 21 predefined colour maps: their names, level flags, discrete flags and points in list
// order (the maps rely on that order for their jumps at equal percents).
#include <cmath>

#include "objects/ColorMap.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// The table fills this by position, so the member order is part of its meaning: percent, then red,
// green and blue, each from 0 to 255.
struct TPointDef {
  float Percent;
  int Red, Green, Blue;
};

// The name is a view of a string literal, which lives as long as the program. The five flags
// follow the order of the levels: minimum, break low, nominal, break high, maximum.
struct TPreDefined {
  std::string_view Name;
  std::array<bool, 5> UseLevel;
  bool Discrete;
  std::vector<TPointDef> Points;
};

// In spite of its name this also uses the nominal level, so 50 % always falls on nominal even if
// the minimum and maximum lie unevenly around it. With kAll the break levels are anchors too,
// which puts 25 and 75 % exactly on the limits.
constexpr std::array<bool, 5> kEnds{true, false, true, false, true};
constexpr std::array<bool, 5> kAll{true, true, true, true, true};

// Shared by the ten-colour map and the hundred-colour map below, so a change here alters both. In
// a discrete map a point's colour holds from its percent up to the next point: 90 covers
// everything from 90 upwards, and 80 covers 80 up to just below 90.
const std::vector<TPointDef>& Discrete10Color() {
  static const std::vector<TPointDef> points{
      {90, 255, 128, 255}, {80, 200, 64, 64}, {70, 255, 0, 0},     {60, 255, 128, 0},
      {50, 255, 255, 128}, {40, 128, 255, 0}, {30, 128, 255, 255}, {20, 128, 128, 255},
      {10, 0, 0, 255},     {0, 0, 0, 128}};
  return points;
}

// A point at every whole percent from 100 down to 0: white at 100, the colours of the
// ten-colour map at each tenth, and the points between interpolated.
std::vector<TPointDef> Discrete100Color() {
  // The ten-colour list ends at 90, so white at 100 is put in front to give the topmost stretch an
  // upper anchor.
  std::vector<TPointDef> anchors{{100, 255, 255, 255}};
  for (const TPointDef& p : Discrete10Color()) anchors.push_back(p);
  std::vector<TPointDef> points;
  // Each neighbouring pair adds its upper anchor and nine points between. The eleven anchors make
  // ten pairs and so 100 points; the last anchor is still to come.
  for (std::size_t k = 0; k + 1 < anchors.size(); ++k) {
    const TPointDef& upper = anchors[k];
    const TPointDef& lower = anchors[k + 1];
    points.push_back(upper);
    // Counting i in whole percents and dividing by 10 works because the anchors lie exactly 10 %
    // apart. Anchors with another spacing would need another step count and divisor.
    for (int i = 1; i <= 9; ++i) {
      auto channel = [i](int u, int l) {
        // Dividing by 10.0 keeps the fraction until the rounding. Green from 255 at 100 % to 128
        // at 90 % gives 242.3 and so 242 at 99 %, and 191.5 and so 192 at 95 %.
        return static_cast<int>(std::nearbyint(u + (l - u) * i / 10.0));
      };
      points.push_back({upper.Percent - static_cast<float>(i), channel(upper.Red, lower.Red),
                        channel(upper.Green, lower.Green), channel(upper.Blue, lower.Blue)});
    }
  }
  // The loop adds the upper anchor of each pair, so the point at 0 % has to be added by itself;
  // the list then has 101 points.
  points.push_back(anchors.back());
  return points;
}

// A map's position in this list is its index for the functions below, so inserting or moving an
// entry renumbers the ones after it. The list needs at least KyPreDefinedColorMapCount entries,
// because the name table reads that many without a check.
const std::vector<TPreDefined>& PreDefined() {
  // Where two points share a percent, the first is the colour reached from above and the second
  // the one from which the lower stretch starts. In the highlight map the pair at 75 turns from
  // dark red above the limit to bright red below it. In the nominal to high map the pair at 50
  // separates light green, just above nominal, from white: a value at or below nominal gets -1 %,
  // which lies under every point and takes the last one's colour.
  static const std::vector<TPreDefined> maps{
      {"Blue=low, Red=High", kEnds, false,
       {{100, 255, 0, 0}, {75, 255, 255, 0}, {50, 127, 255, 127}, {25, 0, 255, 255}, {0, 0, 0, 255}}},
      {"Dark Blue=low, Dark Red=High", kEnds, false,
       {{100, 127, 0, 0}, {87.5F, 255, 0, 0}, {62.5F, 255, 255, 0}, {50, 127, 255, 127},
        {37.5F, 0, 255, 255}, {12.5F, 0, 0, 255}, {0, 0, 0, 127}}},
      {"Blue to Red. Highlight Limit", kAll, false,
       {{100, 38, 0, 0}, {75, 127, 0, 0}, {75, 255, 0, 0}, {62.5F, 255, 255, 0}, {50, 127, 255, 127},
        {37.5F, 0, 255, 255}, {25, 0, 0, 255}, {25, 0, 0, 127}, {0, 0, 0, 38}}},
      {"Weather Radar. Nominal to High", {false, false, true, true, true}, false,
       {{100, 255, 0, 178}, {87.5F, 178, 0, 0}, {75, 255, 255, 0}, {75, 0, 51, 0},
        {56.25F, 95, 204, 0}, {50, 127, 255, 127}, {50, 255, 255, 255}}},
      {"Weather Radar. Nominal to Low", {true, true, true, false, false}, false,
       {{50, 255, 255, 255}, {50, 127, 255, 127}, {43.75F, 95, 204, 0}, {25, 0, 51, 0},
        {25, 255, 255, 0}, {12.5F, 178, 0, 0}, {0, 255, 0, 178}}},
      {"Blue=low, Red=High. Only Show Limit", kAll, false,
       {{100, 76, 0, 0}, {75, 255, 0, 0}, {75, 127, 255, 127}, {25, 127, 255, 127}, {25, 0, 0, 255},
        {0, 0, 0, 76}}},
      {"Black=low, White=high", kEnds, false,
       {{100, 255, 255, 255}, {50, 127, 127, 127}, {0, 0, 0, 0}}},
      {"Black=low, White=high. Highlight Limit", kAll, false,
       {{100, 255, 255, 255}, {75, 224, 224, 224}, {75, 192, 192, 192}, {50, 127, 127, 127},
        {25, 64, 64, 64}, {25, 31, 31, 31}, {0, 0, 0, 0}}},
      {"Discrete 10 color", kEnds, true, Discrete10Color()},
      {"Discrete 20 color", kEnds, true,
       {{95, 255, 160, 255}, {90, 240, 128, 220}, {85, 228, 96, 160}, {80, 200, 64, 64},
        {75, 228, 32, 32},   {70, 255, 0, 0},     {65, 255, 64, 32},  {60, 255, 128, 0},
        {55, 255, 192, 64},  {50, 255, 255, 128}, {45, 64, 255, 128}, {40, 0, 160, 0},
        {35, 0, 192, 128},   {30, 96, 255, 255},  {25, 96, 192, 255}, {20, 96, 128, 255},
        {15, 64, 64, 255},   {10, 0, 0, 255},     {5, 0, 0, 155},     {0, 0, 0, 55}}},
      {"Discrete 10 Black & White", kEnds, true,
       {{90, 0, 0, 0}, {80, 60, 60, 60}, {70, 95, 95, 95}, {60, 130, 130, 130},
        {50, 164, 164, 164}, {40, 194, 194, 194}, {30, 216, 216, 216}, {20, 232, 232, 232},
        {10, 245, 245, 245}, {0, 255, 255, 255}}},
      {"Discrete 20 Black & White", kEnds, true,
       {{95, 0, 0, 0},       {90, 20, 20, 20},    {85, 40, 40, 40},    {80, 62, 62, 62},
        {75, 85, 85, 85},    {70, 100, 100, 100}, {65, 115, 115, 115}, {60, 130, 130, 130},
        {55, 147, 147, 147}, {50, 164, 164, 164}, {45, 179, 179, 179}, {40, 194, 194, 194},
        {35, 206, 206, 206}, {30, 216, 216, 216}, {25, 223, 223, 223}, {20, 231, 231, 231},
        {15, 238, 238, 238}, {10, 245, 245, 245}, {5, 250, 250, 250},  {0, 255, 255, 255}}},
      {"Discrete 10 Red/Blue", kEnds, true,
       {{90, 0, 0, 200}, {80, 50, 50, 255}, {70, 110, 110, 255}, {60, 170, 170, 255},
        {50, 230, 230, 255}, {40, 255, 230, 230}, {30, 255, 170, 170}, {20, 255, 110, 110},
        {10, 255, 50, 50}, {0, 200, 0, 0}}},
      {"Discrete 14 Red/Blue", kEnds, true,
       {{92.86F, 0, 0, 170},     {85.71F, 0, 0, 235},     {78.57F, 65, 65, 255},
        {71.43F, 115, 115, 255}, {64.29F, 165, 165, 255}, {57.14F, 205, 205, 255},
        {50.5F, 235, 235, 255},  {49.5F, 255, 255, 255},  {42.86F, 255, 235, 235},
        {35.71F, 255, 205, 205}, {28.57F, 255, 165, 165}, {21.43F, 255, 115, 115},
        {14.29F, 255, 65, 65},   {7.143F, 235, 0, 0},     {0, 170, 0, 0}}},
      {"Discrete 20 Red/Blue", kEnds, true,
       {{95, 0, 0, 180},     {90, 10, 10, 210},    {85, 35, 35, 230},    {80, 60, 60, 255},
        {75, 90, 90, 255},   {70, 120, 120, 255},  {65, 150, 150, 255},  {60, 175, 175, 255},
        {55, 200, 200, 255}, {50, 225, 225, 255},  {45, 255, 235, 235},  {40, 255, 220, 220},
        {35, 255, 195, 195}, {30, 255, 165, 165},  {25, 255, 135, 135},  {20, 255, 105, 105},
        {15, 255, 75, 75},   {10, 240, 45, 45},    {5, 210, 20, 20},     {0, 175, 0, 0}}},
      {"Discrete 100 color", kEnds, true, Discrete100Color()},
      {"Discrete 10 Brown/Purple", kEnds, true,
       {{90, 179, 88, 6}, {80, 215, 122, 17}, {70, 236, 152, 52}, {60, 253, 192, 116},
        {50, 254, 224, 182}, {40, 216, 218, 235}, {30, 186, 180, 215}, {20, 158, 149, 195},
        {10, 120, 100, 165}, {0, 84, 39, 136}}},
      {"Discrete 10 Purple", kEnds, true,
       {{100, 122, 1, 119}, {90, 160, 14, 129}, {80, 197, 27, 138}, {70, 222, 66, 150},
        {60, 247, 104, 161}, {50, 249, 132, 171}, {40, 250, 159, 181}, {30, 251, 178, 186},
        {20, 252, 197, 192}, {10, 253, 216, 209}, {0, 254, 235, 226}}},
      {"Discrete 10 Yellow/Blue", kEnds, true,
       {{100, 37, 52, 148}, {90, 40, 90, 166}, {80, 44, 127, 184}, {70, 55, 155, 190},
        {60, 65, 182, 196}, {50, 96, 193, 192}, {40, 127, 205, 187}, {30, 163, 219, 183},
        {20, 199, 233, 180}, {10, 226, 244, 192}, {0, 255, 255, 204}}},
      {"Discrete 10 Brown", kEnds, true,
       {{100, 153, 52, 4}, {90, 185, 73, 9}, {80, 217, 95, 14}, {70, 235, 124, 28},
        {60, 254, 153, 41}, {50, 254, 174, 60}, {40, 254, 196, 79}, {30, 254, 211, 112},
        {20, 254, 227, 145}, {10, 255, 241, 178}, {0, 255, 255, 212}}},
      {"Discrete 10 Green", kEnds, true,
       {{100, 0, 109, 44}, {90, 22, 135, 70}, {80, 44, 162, 95}, {70, 73, 178, 130},
        {60, 102, 194, 164}, {50, 127, 205, 182}, {40, 153, 216, 201}, {30, 178, 226, 215},
        {20, 204, 236, 230}, {10, 220, 242, 240}, {0, 237, 248, 251}}},
  };
  // The table is built once, at the first call, and handed out by reference, so names and points
  // taken from it stay valid.
  return maps;
}

}  // namespace

const std::array<std::string_view, KyPreDefinedColorMapCount>& PreDefinedColorMapNames() {
  // Built once from the table itself, so names and indexes cannot drift apart. The views need no
  // copies because the table is static.
  static const std::array<std::string_view, KyPreDefinedColorMapCount> names = [] {
    std::array<std::string_view, KyPreDefinedColorMapCount> n{};
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = PreDefined()[i].Name;
    return n;
  }();
  return names;
}

int PreDefinedColorMapIndex(std::string_view name) {
  // Blanks around the name are ignored, but upper and lower case must match. An unknown name gives
  // -1, which the two functions below take as an instruction to do nothing.
  const std::string trimmed = TrimCopy(name);
  const auto& names = PreDefinedColorMapNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == trimmed) return static_cast<int>(i);
  return -1;
}

void TColorMap::SetPreDefinedProperties(int index) {
  // An index outside the list leaves the map as it was, without any message.
  if (index < 0 || index >= KyPreDefinedColorMapCount) return;
  const TPreDefined& map = PreDefined()[static_cast<std::size_t>(index)];
  // Sets the name, brightness and flags and leaves the points alone, so a map can take over these
  // properties and keep its own points.
  brightness_ = 0;
  name_ = std::string(map.Name);
  useLevel_ = map.UseLevel;
  useDiscrete_ = map.Discrete;
  reverseColors_ = false;
}

void TColorMap::LoadPreDefined(int index) {
  // The index is tested before Clear, so a wrong one does not cost the map its points.
  if (index < 0 || index >= KyPreDefinedColorMapCount) return;
  Clear();
  // The points are added in table order, from the highest percent down; adding them in another
  // order could swap the two colours of a jump.
  for (const TPointDef& p : PreDefined()[static_cast<std::size_t>(index)].Points)
    AddPointRGB(p.Percent, p.Red, p.Green, p.Blue);
  // Comes last, so the name, brightness and flags of the table hold whatever clearing and adding
  // points may have done to them.
  SetPreDefinedProperties(index);
}

}  // namespace ky
