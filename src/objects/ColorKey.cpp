/*
 * Turns a colour map, a number format and a client size into bar lines and labels with ticks.
 * SetKeyData has to come first; Draw reads what it stored and returns an empty picture without a
 * map. The label font decides the bar's offset and height, so each way through Draw first collects
 * the label texts, fits the font to them, computes the measures and then places labels and lines.
 * Labels have to go from top to bottom, as a label is checked only against the last one placed.
 */
#include "objects/ColorKey.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr TKyColor kBlack = 0;
constexpr int kMeasureHeight = 144;
// The font never grows past this while it is fitted (a text that never gets wide enough).
constexpr int kLargestFont = 2000;

int Trunc(double x) { return static_cast<int>(std::trunc(x)); }
int ColorKeyRound(double x) { return static_cast<int>(std::lround(x)); }

// The values of the levels the map uses, from the top: maximum, break high, nominal, break
// low, minimum.
std::vector<double> UsedLevelsFromTop(const TColorMap& map, const TKyColorLevels& levels) {
  std::vector<double> values;
  for (int k = 4; k >= 0; --k)
    if (map.GetUseLevel(k)) values.push_back(levels[static_cast<std::size_t>(k)]);
  return values;
}

// The measures of one drawing.
struct TKeyMeasures {
  // The width of the bar without its left margin: the users of this value add the margin
  // themselves. A client 120 wide at scale 1 gives (120 - 20) / 2 = 50, and the bar runs from 10
  // to 60.
  double BarRight = 0;
  double TopOffset = 0;
  double BarHeight = 0;
  int Lines = 0;  // Trunc(BarHeight), at least 0
};

TKeyMeasures Measures(int w, int h, double s, int fontHeight) {
  TKeyMeasures m;
  m.BarRight = (w - 2.0 * KyColorKeyMargin) * s / 2;
  // Half a font height keeps a label centred on the first bar line below the top margin.
  m.TopOffset = fontHeight / 2.0 + KyColorKeyMargin * s;
  m.BarHeight = s * h - 2 * m.TopOffset;
  m.Lines = std::max(Trunc(m.BarHeight), 0);
  return m;
}

// Places labels from top to bottom, leaving out one that overlaps the previous.
class TLabelPlacer {
 public:
  TLabelPlacer(const TColorKey& key, double top, double bottom, const TKeyMeasures& m, double s, int fontHeight,
               const TColorKeyTextMeasure& measure, TColorKeyPicture& picture)
      : key_(key), top_(top), bottom_(bottom), m_(m), s_(s), font_(fontHeight), measure_(measure),
        picture_(picture) {}

  // P is the label's place in percent of the bar from the bottom, or (below 0 or above 100)
  // the value itself places it.
  void Draw(double p, double value) {
    // With top equal to bottom there is no span to divide by, so the label goes one pixel below
    // the bar's top.
    double f = 1;
    if (top_ != bottom_) {
      // For a bar 200 high from 10 down to 0, the value 7.5 lands at 200 * 2.5 / 10 = 50; a place
      // of 75 percent gives the same 50.
      if (p < 0 || p > 100) f = m_.BarHeight * (top_ - value) / (top_ - bottom_);
      else f = m_.BarHeight * (100 - p) / 100;
    }
    const std::string text = key_.LabelText(value);
    const auto [textWidth, textHeight] = measure_(text, font_);
    const int x = Trunc(m_.BarRight + s_ * (KyColorKeyMargin + KyColorKeyGap));
    const int y = Trunc(m_.TopOffset + f - textHeight / 2.0);
    // A label left out does not move the remembered edges, so the next one is compared with the
    // last label that was really placed.
    if (x < lastRight_ && y < lastBottom_) return;
    TColorKeyLabel label;
    label.X = x;
    label.Y = y;
    label.Text = text;
    label.Tick = {Trunc(m_.BarRight + s_ * KyColorKeyMargin), Trunc(m_.BarRight + s_ * (KyColorKeyMargin + KyColorKeyGap)),
                  Trunc(f + m_.TopOffset), kBlack};
    picture_.Labels.push_back(std::move(label));
    lastRight_ = x + textWidth;
    lastBottom_ = y + textHeight;
  }

 private:
  const TColorKey& key_;
  double top_;
  double bottom_;
  const TKeyMeasures& m_;
  double s_;
  int font_;
  const TColorKeyTextMeasure& measure_;
  TColorKeyPicture& picture_;
  int lastRight_ = 0;
  int lastBottom_ = 0;
};

}  // namespace

void TColorKey::SetKeyData(const TColorMap& map, const std::string& caption, const TKyColorLevels& levels,
                           const std::string& unitText, int precision, int digits, double scale, bool equalBands) {
  map_ = std::make_unique<TColorMap>();
  map_->Assign(map);
  // Draw takes the first point as the top and the last as the bottom.
  SortColorMapPoints(*map_);
  caption_ = caption;
  levels_ = levels;
  unit_ = unitText;
  precision_ = precision;
  digits_ = digits;
  scale_ = scale;
  equalBands_ = equalBands;
  const std::vector<double> used = UsedLevelsFromTop(map, levels);
  // A map that uses no level gets a span of zero at the lowest level.
  top_ = bottom_ = levels[0];
  if (!used.empty()) {
    top_ = used.front();
    bottom_ = used.back();
  }
}

std::string TColorKey::LabelText(double value) const {
  const std::string number(
      TrimBlankView(FormatRealFixedPrecision(std::max(precision_, 1), std::max(digits_, 0), value * scale_)));
  // An empty unit still leaves the blank after the number.
  return number + " " + unit_;
}

int FitColorKeyLabelFont(const std::vector<std::string>& texts, int clientWidth, double s,
                         const TColorKeyTextMeasure& measure) {
  std::string widest;
  int widestWidth = -1;
  for (const std::string& t : texts)
    if (const int w = measure(t, kMeasureHeight).first; w > widestWidth) {
      widestWidth = w;
      widest = t;
    }
  // A client 120 wide at scale 1 wants 45; a text four times as wide as its font height stops the
  // loop at 12 (48 wide), and the answer is 11.
  const int wanted = Trunc((clientWidth - (2 * KyColorKeyMargin + KyColorKeyGap)) * s / 2);
  int height = 4;
  while (height < kLargestFont && measure(widest, height).first < wanted) ++height;
  return std::max(height - 1, 1);
}

TColorKeyPicture TColorKey::Draw(int clientWidth, int clientHeight, double s, const TColorKeyTextMeasure& measure,
                                 int defaultFontHeight) const {
  TColorKeyPicture picture;
  if (!map_) return picture;
  picture.Empty = false;
  picture.Width = std::max(Trunc(clientWidth * s), 0);
  picture.Height = std::max(Trunc(clientHeight * s), 0);
  const TColorMap& map = *map_;
  const std::vector<TColorPoint>& points = map.Points();
  const bool direct = map.GetUseDirectValues();
  // A key of direct values spans its points (a discrete map one band more at the top).
  double top = top_;
  double bottom = bottom_;
  if (direct && !points.empty()) {
    top = points.front().Percent + (map.GetUseDiscrete() ? ColorMapAverageSpacing(map) : 0);
    bottom = points.back().Percent;
  }

  const auto labelTexts = [&](const std::vector<double>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (double v : values) texts.push_back(LabelText(v));
    return texts;
  };
  const auto barLine = [&](const TKeyMeasures& m, int i, double value) {
    picture.Bar.push_back({Trunc(s * KyColorKeyMargin), Trunc(m.BarRight + s * KyColorKeyMargin),
                           Trunc(m.TopOffset + i), ColorMapColor(map, value, levels_)});
  };

  if (equalBands_) {
    std::vector<double> values;
    if (direct)
      for (const TColorPoint& p : points) values.push_back(p.Percent);
    else
      values = UsedLevelsFromTop(map, levels_);
    if (values.empty()) values.push_back(top);
    const int n = static_cast<int>(values.size()) - 1;
    picture.FontHeight = FitColorKeyLabelFont(labelTexts(values), clientWidth, s, measure);
    const TKeyMeasures m = Measures(clientWidth, clientHeight, s, picture.FontHeight);
    TLabelPlacer placer(*this, top, bottom, m, s, picture.FontHeight, measure, picture);
    // Three bands put their labels at 100, 67, 33 and 0 percent, whatever the distances between
    // the values.
    for (int j = 0; j <= n; ++j) placer.Draw(n == 0 ? 100 : ColorKeyRound((n - j) * 100.0 / n), values[static_cast<std::size_t>(j)]);
    // Each band between neighbouring label values gets an equal share of the lines left.
    double value = values[0];
    double step = 0;
    int j = 0;
    for (int i = 0; i <= m.Lines; ++i) {
      if (j < n && (i == 0 || value < values[static_cast<std::size_t>(j)])) {
        const double linesLeft = static_cast<double>(m.Lines - i) / (n - j);
        step = linesLeft > 0 ? (values[static_cast<std::size_t>(j)] - values[static_cast<std::size_t>(j) + 1]) / linesLeft : 0;
        ++j;
      }
      barLine(m, i, value);
      value -= step;
    }
    return picture;
  }

  if (!direct) {
    const std::vector<double> values = UsedLevelsFromTop(map, levels_);
    picture.FontHeight = FitColorKeyLabelFont(labelTexts(values), clientWidth, s, measure);
    const TKeyMeasures m = Measures(clientWidth, clientHeight, s, picture.FontHeight);
    TLabelPlacer placer(*this, top, bottom, m, s, picture.FontHeight, measure, picture);
    // A place of -1 makes the placer go by the value.
    for (double v : values) placer.Draw(-1, v);
    const double step = m.Lines > 0 ? (top - bottom) / m.Lines : 0;
    double value = top;
    for (int i = 0; i <= m.Lines; ++i) {
      barLine(m, i, value);
      value -= step;
    }
    return picture;
  }

  // Direct values: a label at the first line of every band the bar passes, and the bottom.
  const auto walk = [&](const TKeyMeasures& m, const std::function<void(int, double, bool, double)>& line) {
    const double step = m.Lines > 0 ? (top - bottom) / m.Lines : 0;
    // Bands are numbered from 1, hence the extra element.
    std::vector<bool> labelled(points.size() + 1, false);
    double value = top;
    for (int i = 0; i <= m.Lines; ++i) {
      double upper = 0;
      const int band = ColorMapBandAtValue(map, value, upper);
      const bool last = i == m.Lines;
      const bool fresh = band > 0 && !labelled[static_cast<std::size_t>(band)];
      if (fresh) labelled[static_cast<std::size_t>(band)] = true;
      // The last line gets the bottom value as its label even when its band already has one.
      line(i, value, fresh || last, last ? bottom : upper);
      value -= step;
    }
  };
  std::vector<double> sizing;
  // The first walk draws nothing: it finds which values get labels at the default font height,
  // since the fitted height depends on their texts. The second walk repeats the choice with the
  // final number of lines.
  walk(Measures(clientWidth, clientHeight, s, defaultFontHeight), [&](int, double, bool label, double labelValue) {
    if (label) sizing.push_back(labelValue);
  });
  picture.FontHeight = FitColorKeyLabelFont(labelTexts(sizing), clientWidth, s, measure);
  const TKeyMeasures m = Measures(clientWidth, clientHeight, s, picture.FontHeight);
  TLabelPlacer placer(*this, top, bottom, m, s, picture.FontHeight, measure, picture);
  walk(m, [&](int i, double value, bool label, double labelValue) {
    barLine(m, i, value);
    if (label) placer.Draw(-1, labelValue);
  });
  return picture;
}

void KeepColorKeyInsideOwner(int& left, int& top, int width, int height, int ownerWidth, int ownerHeight,
                             int extraWidth, int extraHeight) {
  // In an owner 500 wide, a key 100 wide with a frame of 16 at left 450 moves to 384. A key too
  // wide for its owner stays where it is.
  if (left < 0) left = 0;
  else if (ownerWidth < extraWidth + width + left && ownerWidth >= extraWidth + width)
    left = ownerWidth - extraWidth - width;
  if (top < 0) top = 0;
  else if (ownerHeight < extraHeight + height + top && ownerHeight >= extraHeight + height)
    top = ownerHeight - extraHeight - height;
}

}  // namespace ky
