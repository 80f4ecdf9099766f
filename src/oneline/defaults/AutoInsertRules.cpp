/*
 * Works out what automatically inserted oneline symbols look like and where they go, from numbers
 * and option texts. RunAutoInsertLevels walks the option sets of a kind, turns their field texts
 * into a TAutoInsertLevel and hands each to a callback, lending AIMinKV to the current level
 * meanwhile. The breaker, pie chart, ellipse and spacing functions are plain calculations on their
 * arguments. The settings are one process-wide object, and the stub reset part asks the user
 * before a large change.
 */
#include "oneline/defaults/AutoInsertRules.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "foundation/TextToNumber.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

TAutoInsertSettings& KyAutoInsertSettings() {
  static TAutoInsertSettings settings;
  return settings;
}

void ResetAutoInsertSettings() { KyAutoInsertSettings() = TAutoInsertSettings{}; }

namespace {

// The whole trimmed text must be a number; otherwise fallback is returned and found is false.
// found is written on each call.
float RealOr(const TDDBaseOption& option, std::uint16_t field, float fallback, bool& found) {
  const std::string text(TrimBlankView(option.SGGetField(field, 0, 20, 10)));
  const std::optional<double> value = WholeTextToReal(text);
  found = value.has_value();
  return found ? static_cast<float>(*value) : fallback;
}

// Puts the minimum back however the run ends.
class TMinKVRestore {
 public:
  explicit TMinKVRestore(TAutoInsertSettings& settings) : settings_(settings), saved_(settings.AIMinKV) {}
  ~TMinKVRestore() { settings_.AIMinKV = saved_; }
  TMinKVRestore(const TMinKVRestore&) = delete;
  TMinKVRestore& operator=(const TMinKVRestore&) = delete;
  float Saved() const { return saved_; }

 private:
  TAutoInsertSettings& settings_;
  float saved_;
};

}  // namespace

int RunAutoInsertLevels(const TDefaultDrawingValues& store, TDDKind kind, TAutoInsertSettings& settings,
                        const std::function<bool(const TAutoInsertLevel&)>& insert) {
  // Must stand before the loop, which overwrites AIMinKV; the comparison below therefore uses the
  // saved minimum.
  const TMinKVRestore restore(settings);
  const TDDObjectOptionList& list = store.GetList(kind);
  int run = 0;
  for (int i = list.Count() - 1; i >= 0; --i) {
    const TDDBaseOption& option = *list.GetOption(i);
    TAutoInsertLevel level;
    level.KV = option.Key();
    settings.AIMinKV = level.KV;
    // With a minimum of 100 and levels 500, 138, 69 and 13.8, the 69 level is the last and the
    // result is 3. A level equal to the minimum does not end the run.
    const bool last = level.KV < restore.Saved();
    bool found = false;
    level.StubSpace = RealOr(option, KyDDFieldStubSpace, 5, found);
    level.StubSize = RealOr(option, KyDDFieldStubSize, 0, found);
    // Relies on found from the StubSize call just above; the next call overwrites it.
    level.StubsOn = found && level.StubSize > 0;
    level.PieSize = RealOr(option, KyDDFieldPieSize, 10, found);
    level.CBSize = RealOr(option, KyDDFieldCBSize, 1, found);
    ++run;
    if (!insert(level) || last) break;
  }
  return run;
}

bool IsBusTie(bool transformer, bool seriesCapacitor, double r, double x, double maxImpedance) {
  return !transformer && !seriesCapacitor && r < maxImpedance && x > 0 && x < maxImpedance;
}

bool BranchGetsPieChart(const TAutoInsertSettings& settings, double lowestPositiveLimit, bool busTie) {
  return !settings.AINoPieIfLimitIsZero || (lowestPositiveLimit > 0 && !busTie);
}

std::vector<TBreakerPlace> BranchBreakerPlaces(const TAutoInsertSettings& settings, bool busTie, bool stubsOn,
                                               bool fromIsBus, bool toIsBus, int segmentCount) {
  const int lastSegment = std::max(segmentCount - 1, 0);
  // The index is clamped, so a tie with one segment gets its breaker on segment 0 even when stubs
  // are allowed.
  if (busTie && settings.BusTieOneCB)
    return {{std::min(settings.BusTieNoStubs ? 0 : 1, lastSegment), 0.5, true}};
  std::vector<TBreakerPlace> places;
  // Fraction 0.5 is the middle of the stub segment; without stubs the breaker sits 4 percent from
  // the end, and the other end mirrors it at 0.96.
  if (fromIsBus) places.push_back({0, stubsOn ? 0.5 : 0.04, true});
  if (toIsBus) places.push_back({std::min(2, lastSegment), stubsOn ? 0.5 : 0.96, false});
  return places;
}

TPoint2D EllipseExitPoint(TPoint2D centre, double width, double height, TPoint2D toward) {
  const double a = centre.X, b = centre.Y, c = toward.X, d = toward.Y;
  const double rx = width / 2, ry = height / 2;
  if (c == a) {
    const double up = b + ry;
    return up > b && up < d ? TPoint2D{a, up} : TPoint2D{a, b - ry};
  }
  if (rx == 0 || ry == 0) return centre;
  // y - b = m (x - a) on (x - a)^2 / rx^2 + (y - b)^2 / ry^2 = 1.
  const double m = (d - b) / (c - a);
  const double dx = 1 / std::sqrt(1 / (rx * rx) + m * m / (ry * ry));
  const double larger = a + dx;
  // The line cuts the ellipse at a + dx and a - dx; the one between the two centres is taken.
  // Width 4, centre x 0 and a target at the same height at x 10 give dx 2 and x 2.
  const double x = larger > std::min(a, c) && larger < std::max(a, c) ? larger : a - dx;
  return {x, b + m * (x - a)};
}

std::vector<double> SpreadDevicesAlongBus(double centreX, double width, int present) {
  std::vector<double> xs;
  const int n = std::max(present, 0);
  // Width 12 around 0 with one device present gives -2 and 2: the bus ends stay free.
  for (int k = 1; k <= n + 1; ++k) xs.push_back(centreX - width / 2 + k * width / (n + 2));
  return xs;
}

void SeparateInterfaceEnds(TPoint2D& end1, TPoint2D& end2, double minimumLength) {
  if (!(minimumLength > 0)) return;
  const double distance = std::hypot(end2.X - end1.X, end2.Y - end1.Y);
  if (distance >= minimumLength) return;
  const TPoint2D middle{(end1.X + end2.X) / 2, (end1.Y + end2.Y) / 2};
  // Coinciding ends have no direction to stretch along, and the factor below would divide by zero.
  if (distance == 0) {
    end1 = {middle.X - minimumLength / 2, middle.Y};
    end2 = {middle.X + minimumLength / 2, middle.Y};
    return;
  }
  // Ends at x 0 and 2 with a minimum of 10 give a factor of 5 about the middle 1, so they move to
  // -4 and 6.
  const double factor = minimumLength / distance;
  end1 = {middle.X + (end1.X - middle.X) * factor, middle.Y + (end1.Y - middle.Y) * factor};
  end2 = {middle.X + (end2.X - middle.X) * factor, middle.Y + (end2.Y - middle.Y) * factor};
}

std::u16string StubResetQuestion(int buses, int substations, bool onlySelected) {
  const std::string word = onlySelected ? " selected " : " ";
  std::string text =
      "You have chosen to Reset Stub Locations for large number of buses and substations on the oneline?\n";
  if (buses > 0) text += "   " + std::to_string(buses) + word + "buses are on the oneline.\n";
  if (substations > 0) text += "   " + std::to_string(substations) + word + "substations are on the oneline.\n";
  text += "This will permanently change the layout of your entire oneline.\n\nAre you certain you want to do this?";
  return UTF8ToWide(text);
}

bool ConfirmStubReset(int buses, int substations, bool onlySelected) {
  // 30 buses and 20 substations already ask; 49 symbols in total do not.
  if (buses + substations < KyStubResetConfirmCount) return true;
  const int answer = KyMessageDlg(StubResetQuestion(buses, substations, onlySelected), KyDlgConfirmation,
                                  KyBtnYes | KyBtnCancel, 0, KyResultCancel, false);
  if (answer == KyResultYes) return true;
  if (RemotixServerMode || !GetKyMessageSink())
    AddMessageToLog(u"The stub locations of " + UTF8ToWide(std::to_string(buses + substations)) +
                        u" bus and substation symbols were not reset: that many need a confirmation.",
                    false);
  return false;
}

float LevelValue(const TDefaultDrawingValues& store, TDDKind kind, std::uint16_t field, double kV, float fallback,
                 bool* found) {
  bool present = false;
  const float value = RealOr(*store.GetList(kind).OptionForLevel(kV), field, fallback, present);
  if (found) *found = present;
  return value;
}

float LineLevelValue(const TDefaultDrawingValues& store, std::uint16_t field, double kV, float fallback,
                     bool* found) {
  return LevelValue(store, TDDKind::LineXFMR, field, kV, fallback, found);
}

bool SymbolGetsStubReset(const TDefaultDrawingValues& store, double kV) {
  bool found = false;
  const float size = LineLevelValue(store, KyDDFieldStubSize, kV, 0, &found);
  return found && size > 0;
}

double DistancePointToRect(TPoint2D point, double xMin, double yMin, double xMax, double yMax) {
  // Each term is 0 within the rectangle's span. From (13, 14) to a rectangle of 0 to 10 both ways,
  // dx 3 and dy 4 give 5.
  const double dx = std::max({xMin - point.X, 0.0, point.X - xMax});
  const double dy = std::max({yMin - point.Y, 0.0, point.Y - yMax});
  return std::hypot(dx, dy);
}

}  // namespace ky
