/*
 * Turns coordinates from a file, from the records or from substations into linked symbols on a
 * diagram, and can also write coordinates back to the records. An insertion runs in steps: gather
 * candidates, sort them so that equal positions lie together, project each group, spread its
 * members, then create, link and place the symbols. The random draws come from one shared
 * generator, so the seed calls and the order of the draws decide where symbols land. The undo
 * group and the key index opened at the start are closed on every later return.
 */
#include "oneline/insert/GeoInsertion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "objects/KyObjectText.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/layout/SystemGraph.h"

namespace ky {

namespace {

// Fixed seeds make a repeated run draw the same numbers; changing one moves the symbols placed
// with it.
constexpr std::uint32_t kGeoInsertionSortSeed = 30425896;
constexpr std::uint32_t kGeoInsertionLayoutSeed = 8398923;
constexpr std::uint32_t kGeoInsertionLargeSeed = 12378;

// The next real in [0, 1) of the sequence.
double GeoInsertionRandom(TKyRandom& random) {
  // The call is made for its effect on the seed, and its result is dropped. Dividing the 32-bit
  // seed by 2^32 keeps the value below 1: a seed of 2147483648 gives 0.5.
  random.Next(0);
  return random.Seed() / 4294967296.0;
}

// The edges of the buses' graph: each connected pair once, transformers pulling hardest.
void GeoInsertionAddEdges(TGraph& graph, const std::unordered_map<const TBus*, TVertex*>& vertexOf) {
  // The wanted edge length is the side of the square each vertex would get if the area were shared
  // evenly: a 4 by 4 box with 4 vertices gives 2. An empty graph skips the division.
  const float length = graph.VertexCount() > 0
                           ? static_cast<float>(std::sqrt(static_cast<double>(graph.GetWidth()) * graph.GetHeight() /
                                                          graph.VertexCount()))
                           : 0.0f;
  std::unordered_set<const void*> seen;
  // The outer loop goes by vertex index, so the edges are added in a fixed order although the
  // map's own order is arbitrary. Finding the bus by scanning the map makes the work grow with the
  // square of the bus count.
  for (int i = 0; i < graph.VertexCount(); ++i) {
    TVertex& vertex = graph.Vertex(i);
    for (const auto& [bus, v] : vertexOf) {
      if (v != &vertex) continue;
      for (const TConnection& c : bus->Connections()) {
        const auto far = vertexOf.find(c.FarBus);
        // Connections to buses outside the graph and loops back to the same vertex are passed
        // over. The element is the key, so a branch met again from its far end adds no second
        // edge.
        if (far == vertexOf.end() || far->second == v || !seen.insert(c.Element).second) continue;
        const TTRLine* branch = c.GetBranch();
        graph.AddEdge(*v, *far->second, branch && branch->IsTransformer() ? 0.0f : length);
      }
    }
  }
  // This has to follow the last added edge and come before the layout.
  graph.BuildVertexEdges();
}

// A graph of the buses over the box, in the order given (vertices start at random points).
TGraph GeoInsertionGraph(const std::vector<TBus*>& buses, double xMin, double xMax, double yMin, double yMax,
                         std::unordered_map<const TBus*, TVertex*>& vertexOf) {
  // The graph draws from the shared generator, so the seed set by the caller and the order of the
  // buses fix the starting points.
  TGraph graph(xMin, xMax, yMin, yMax, 0, 0, &KySharedRandom());
  vertexOf.clear();
  // The map holds pointers to the graph's own vertices, so it must not be used after the graph is
  // gone.
  for (TBus* bus : buses) vertexOf[bus] = &graph.AddVertex(bus->GetBusNum());
  return graph;
}

// A place in map units once projected. X comes before Y here, while TObjectWithGeo has Y first, so
// brace initialisers for the two are not interchangeable.
struct TGeoInsertionPlace {
  std::int32_t Number = 0;
  double X = 0;
  double Y = 0;
};

// Spreads the buses that share the first one's position inside a box of 2d around it.
void SpreadBuses(std::vector<TGeoInsertionPlace>& group, TPowerSystem& ps) {
  TKyRandom& random = KySharedRandom();
  // Reseeding for each group makes its spread independent of the groups handled before it.
  random.SetSeed(kGeoInsertionLayoutSeed);
  const TDefaultDrawingValues& store = KyDefaultDrawingValues();
  double sum = 0;
  int counted = 0;
  std::vector<TBus*> buses;
  for (const TGeoInsertionPlace& member : group) {
    TBus* bus = ps.GetBusByNumber(member.Number);
    if (!bus) continue;
    buses.push_back(bus);
    // The default symbol size depends on the nominal voltage; buses without a stored size of type
    // double stay out of the mean.
    if (const auto size = store.GetDefaultValue("TBusObject", KyFieldTypeSOSize, bus->GetNomVolt()))
      if (const double* value = std::get_if<double>(&*size)) sum += *value, ++counted;
  }
  const double mean = counted > 0 ? sum / counted : 2.0;
  // The half side grows with the square root of the count, so the room per bus stays about the
  // same: 9 buses of mean size 2 give d = 2, a box 4 wide.
  const double d = std::sqrt(static_cast<double>(group.size())) / 3 * mean;
  // The centre is copied before the loops below overwrite the first member's position.
  const double x0 = group.front().X;
  const double y0 = group.front().Y;
  if (group.size() <= 400) {
    std::unordered_map<const TBus*, TVertex*> vertexOf;
    TGraph graph = GeoInsertionGraph(buses, x0 - d, x0 + d, y0 - d, y0 + d, vertexOf);
    GeoInsertionAddEdges(graph, vertexOf);
    graph.Layout();
    for (TGeoInsertionPlace& member : group) {
      TBus* bus = ps.GetBusByNumber(member.Number);
      const auto found = bus ? vertexOf.find(bus) : vertexOf.end();
      // A member whose number has no bus in the case keeps the shared position.
      if (found != vertexOf.end()) member.X = found->second->X, member.Y = found->second->Y;
    }
    return;
  }
  for (TGeoInsertionPlace& member : group) {
    const double a = 2 * std::numbers::pi * GeoInsertionRandom(random);
    const double r2 = GeoInsertionRandom(random);
    // Squaring the draw pushes points toward the rim: a draw of 0 gives the full radius d, 0.5
    // gives 0.75 d, and values near 1 end close to the centre.
    const double rho = (1 - r2 * r2) * d;
    member.X = x0 + std::cos(a) * rho;
    member.Y = y0 + std::sin(a) * rho;
  }
}

void GeoInsertionAddDefaultFields(TBasicPwrflowObject& symbol, double kV) {
  const TDDAnaTypeList* list =
      KyDefaultDrawingValues().GetFieldPositions(TDefaultDrawingValues::DefaultDrawClassOf(symbol), kV);
  // Without a list for this symbol class and voltage the symbol simply gets no fields.
  if (list) symbol.AddFields(*list, true);
}

// The whole trimmed text must be a number; on failure the output value is left untouched.
bool GeoInsertionParseField(std::string_view text, double& value) {
  const std::string trimmed = TrimCopy(text);
  const std::optional<double> parsed = WholeTextToReal(trimmed);
  if (!parsed) return false;
  value = *parsed;
  return true;
}

}  // namespace

// Reads line by line and stops at the first line it refuses. The list then still holds the entries
// before that line, so a caller must look at the result before using it.
bool ReadGeoLocationFile(const std::string& fileName, std::vector<TObjectWithGeo>& locations, std::string& errorText) {
  locations.clear();
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    errorText = "Cannot read file " + fileName;
    return false;
  }
  SkipByteOrderMark(in);
  std::string line;
  int lineNumber = 0;
  const auto refuse = [&](const char* field, const std::string& text) {
    errorText = fileName + ", line " + std::to_string(lineNumber) + ": the " + field + " \"" + text +
                "\" is not a number";
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    // The first line is skipped whatever it contains, yet it is counted, as blank lines are, so
    // the number in an error text is the line's place in the file.
    if (lineNumber == 1) continue;
    // The file is opened in binary mode, so a carriage return from a Windows line ending is still
    // there and must go.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (TrimCopy(line).empty()) continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 3) {
      const std::size_t comma = line.find(',', start);
      fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // A line with fewer than three fields is filled up with empty ones, so the indexes below stay
    // in range.
    fields.resize(3);
    TObjectWithGeo entry;
    const std::string number = TrimCopy(fields[0]);
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), entry.Number);
    // The end check refuses trailing characters such as the "a" in "12a", and the error code also
    // catches numbers too large for 32 bits.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size())
      return refuse("number", number);
    if (!GeoInsertionParseField(fields[1], entry.X)) return refuse("first value", TrimCopy(fields[1]));
    if (!GeoInsertionParseField(fields[2], entry.Y)) return refuse("second value", TrimCopy(fields[2]));
    locations.push_back(entry);
  }
  return true;
}

void CalcBusCoordinatesFromSubstations(TPowerSystem& ps, int projection) {
  TSubstationList& list = ps.Substations();
  struct TMapPlace {
    bool Valid = false;
    double X = 0;
    double Y = 0;
  };
  // All substations are projected before any bus is placed, because a substation needs the
  // positions of neighbours that may come later in the list.
  std::unordered_map<const TSubstation*, TMapPlace> places;
  for (int i = 0; i < list.Count(); ++i) {
    TSubstation* sub = list.GetSubstation(i);
    TMapPlace place;
    if (sub->HasPosition())
      place.Valid = LatLonToMapXY(place.X, place.Y, projection, sub->GetLatitude(), sub->GetLongitude());
    places[sub] = place;
  }
  TKyRandom& random = KySharedRandom();
  random.SetSeed(kGeoInsertionLayoutSeed);
  for (int i = 0; i < list.Count(); ++i) {
    TSubstation* sub = list.GetSubstation(i);
    const TMapPlace& here = places[sub];
    if (!here.Valid) continue;
    const std::vector<TBus*> members = sub->GetBusList();
    // The neighbours: the far buses of the ties to other substations.
    std::vector<TBus*> neighbours;
    // Starting with the members and adding each far bus as it is found keeps a bus from being
    // listed twice, even when several ties lead to it.
    std::unordered_set<const TBus*> taken(members.begin(), members.end());
    for (TBus* bus : members)
      for (const TConnection& c : bus->Connections())
        if (c.FarBus && c.FarBus->GetSubstation() && c.FarBus->GetSubstation() != sub && taken.insert(c.FarBus).second)
          neighbours.push_back(c.FarBus);
    // Starting at 30 caps the radius at 10 when no neighbour is closer.
    double nearest = 30;
    std::unordered_map<const TBus*, std::pair<double, double>> direction;
    for (TBus* neighbour : neighbours) {
      // A substation missing from the map gets a new entry that is not valid; the reference held
      // in here survives that, since unordered_map does not move its elements.
      const TMapPlace& there = places[neighbour->GetSubstation()];
      if (!there.Valid) continue;
      const double d = std::hypot(there.X - here.X, there.Y - here.Y);
      nearest = std::min(nearest, d);
      // Substations at practically the same spot have no direction, so a fixed one is used instead
      // of dividing by a distance near zero.
      direction[neighbour] = d <= 1e-6 ? std::make_pair(0.0, 1.0)
                                       : std::make_pair((there.X - here.X) / d, (there.Y - here.Y) / d);
    }
    // A nearest neighbour at 12 units gives a radius of 4; one at 3 units would give 1 and is
    // raised to 2.
    const double r = std::max(nearest / 3, 2.0);
    const auto place = [projection](TBus& bus, double x, double y) {
      double lat = 0;
      double lon = 0;
      // When the map position cannot be turned back, the bus keeps the coordinates it had.
      if (MapXYToLatLon(lat, lon, projection, x, y)) bus.SetLatitude(lat), bus.SetLongitude(lon);
    };
    if (members.size() <= 400) {
      std::vector<TBus*> graphBuses = members;
      graphBuses.insert(graphBuses.end(), neighbours.begin(), neighbours.end());
      // Sorting by number fixes which bus gets which random starting point, whatever order the
      // lists came in.
      std::sort(graphBuses.begin(), graphBuses.end(),
                [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
      std::unordered_map<const TBus*, TVertex*> vertexOf;
      TGraph graph = GeoInsertionGraph(graphBuses, here.X - r, here.X + r, here.Y - r, here.Y + r, vertexOf);
      GeoInsertionAddEdges(graph, vertexOf);
      for (const auto& [bus, dir] : direction) {
        TVertex& v = *vertexOf[bus];
        // The neighbour's random start is shifted toward its substation and then held there, so
        // the layout draws the connected members to that side. With r = 4 and a neighbour due east
        // the shift is 6 to the right. Neighbours without a valid position stay free.
        v.X += 1.5 * r * dir.first;
        v.Y += 1.5 * r * dir.second;
        v.Fixed = true;
      }
      graph.Layout();
      // Only the members are written back; the neighbours were in the graph just to influence it.
      for (TBus* bus : members) place(*bus, vertexOf[bus]->X, vertexOf[bus]->Y);
    } else {
      // Each large substation starts again from its own seed, so its scatter does not depend on
      // the substations before it.
      random.SetSeed(kGeoInsertionLargeSeed);
      for (TBus* bus : members) {
        const double a = GeoInsertionRandom(random) * 2 * std::numbers::pi;
        const double f = GeoInsertionRandom(random);
        const double rho = (1 - f * f) * r;
        place(*bus, here.X + std::cos(a) * rho, here.Y + std::sin(a) * rho);
      }
    }
  }
}

TGeoInsertionResult InsertObjectsFromGeography(TKyForm& window, bool substations, const TGeoInsertionRequest& request) {
  TGeoInsertionResult result;
  TPowerSystem* ps = window.GetPowerSystem();
  if (!ps) return result;
  window.BeginUndoGroup();
  window.BuildKeyIndex();
  // The destructor does the closing work on each way out below, including the early returns for a
  // bad file or an empty candidate list.
  struct TClose {
    TKyForm& Window;
    ~TClose() {
      Window.EndUndoGroup();
      Window.FreeKeyIndex();
      Window.RepaintView();
    }
  } closer{window};

  const bool xyFile = request.Source == TGeoInsertionRequest::TSource::File && !request.FileHasLonLat;
  // A request for anything but 2 is treated as 0.
  const int projection = request.Projection == 2 ? 2 : 0;
  window.MapProjection = static_cast<std::uint8_t>(xyFile ? 3 : projection);
  if (!xyFile) window.MapProjectionUsed = true;

  // What the window shows already.
  std::unordered_set<const void*> shown;
  // Without this option the set stays empty and the test in take lets everything through that the
  // case contains.
  if (request.OnlyNotShown)
    window.Objects().ForEach([&shown, substations](TScreenObject* o) {
      if (substations) {
        if (auto* symbol = dynamic_cast<TSubstationObject*>(o); symbol && symbol->LinkedSubstation())
          shown.insert(symbol->LinkedSubstation());
      } else if (auto* symbol = dynamic_cast<TBusObject*>(o); symbol && symbol->LinkedBus()) {
        shown.insert(symbol->LinkedBus());
      }
    });
  // Both kinds come back as plain addresses, so one set serves buses and substations alike.
  const auto element = [&](std::int32_t number) -> const void* {
    int index = 0;
    if (substations) return ps->GetSubstationByNumber(number, index);
    return ps->GetBusByNumber(number);
  };

  std::vector<TObjectWithGeo> candidates;
  // The arguments go latitude or y first. Numbers the case does not know are dropped without an
  // error.
  const auto take = [&](std::int32_t number, double y, double x) {
    const void* e = element(number);
    if (e && !shown.count(e)) candidates.push_back({number, y, x});
  };
  switch (request.Source) {
    case TGeoInsertionRequest::TSource::File: {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(request.FileName, ec)) {
        result.Failed = true;
        result.ErrorText = (substations ? "substation" : "bus") +
                           WideToUTF8(GetMsgText("KyBuildAuto", "KYS_Msg_locationsfiledoesnotexist:1")) +
                           request.FileName + WideToUTF8(GetMsgText("KyBuildAuto", "KYS_Msg_locationsfiledoesnotexist:2"));
        return result;
      }
      std::vector<TObjectWithGeo> lines;
      if (!ReadGeoLocationFile(request.FileName, lines, result.ErrorText)) {
        result.Failed = true;
        return result;
      }
      for (const TObjectWithGeo& line : lines) take(line.Number, line.Y, line.X);
      break;
    }
    case TGeoInsertionRequest::TSource::Records:
      if (substations) {
        for (int i = 0; i < ps->Substations().Count(); ++i) {
          const TSubstation* sub = ps->Substations().GetSubstation(i);
          if (IsValidLatitude(sub->GetLatitude()) && IsValidLongitude(sub->GetLongitude()))
            take(sub->GetNumber(), sub->GetLatitude(), sub->GetLongitude());
        }
      } else {
        for (const TBus* bus : ps->Buses())
          if (IsValidLatitude(bus->GetLatitude()) && IsValidLongitude(bus->GetLongitude()))
            take(bus->GetBusNum(), bus->GetLatitude(), bus->GetLongitude());
      }
      break;
    case TGeoInsertionRequest::TSource::SubstationRecords: {
      // Substations cannot be placed from themselves here, so this source leaves the candidate
      // list empty.
      if (substations) break;
      // The calculation writes into the bus records themselves, so their coordinates are saved
      // first and put back once the candidates have copied the results.
      std::vector<std::pair<double, double>> saved;
      for (const TBus* bus : ps->Buses()) saved.emplace_back(bus->GetLatitude(), bus->GetLongitude());
      CalcBusCoordinatesFromSubstations(*ps, projection);
      for (const TBus* bus : ps->Buses())
        if (bus->GetSubstation() && IsValidLatitude(bus->GetLatitude()) && IsValidLongitude(bus->GetLongitude()))
          take(bus->GetBusNum(), bus->GetLatitude(), bus->GetLongitude());
      std::size_t k = 0;
      // The values are matched by position, so the bus list must keep its order between saving and
      // this loop. The index moves on only after both values of a bus are read.
      for (TBus* bus : ps->Buses()) bus->SetLatitude(saved[k].first), bus->SetLongitude(saved[k++].second);
      break;
    }
  }
  // Nothing to place is not a failure: the counts stay 0 and the window is not marked as modified.
  if (candidates.empty()) return result;

  KySharedRandom().SetSeed(kGeoInsertionSortSeed);
  // Grouping below compares only adjacent entries, so equal coordinates must be brought together
  // first. The stable sort keeps the source order within a group, which decides who gets the
  // centre of the substation pattern.
  std::stable_sort(candidates.begin(), candidates.end(), [](const TObjectWithGeo& a, const TObjectWithGeo& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
  });
  const TDefaultDrawingValues& store = KyDefaultDrawingValues();
  for (std::size_t first = 0; first < candidates.size();) {
    std::size_t last = first + 1;
    while (last < candidates.size() && candidates[last].Y == candidates[first].Y &&
           candidates[last].X == candidates[first].X)
      ++last;
    std::vector<TGeoInsertionPlace> group;
    for (std::size_t i = first; i < last; ++i) {
      TGeoInsertionPlace place{candidates[i].Number, candidates[i].X, candidates[i].Y};
      // The projection reads the untouched candidate and writes into place; a point it cannot map
      // is left out of the group.
      if (!xyFile && !LatLonToMapXY(place.X, place.Y, projection, candidates[i].Y, candidates[i].X)) continue;
      group.push_back(place);
    }
    first = last;
    if (group.empty()) continue;
    if (!substations && group.size() > 1) SpreadBuses(group, *ps);
    const std::size_t n = group.size();
    TKyRandom& random = KySharedRandom();
    for (std::size_t i = 0; i < n; ++i) {
      const TGeoInsertionPlace& member = group[i];
      if (substations) {
        auto* symbol = new TSubstationObject(&window, member.Number, member.X, member.Y, 10.0, 20.0);
        window.Objects().Add(symbol, false);
        // Linking finds the record by number. A symbol that stays without one is removed through
        // the window and not counted, though its slot in the pattern stays empty.
        if (!symbol->LinkObject() || !symbol->LinkedSubstation()) {
          window.DeleteObject(symbol, true, false);
          continue;
        }
        const double kV = symbol->LinkedSubstation()->GetMaxNomKV();
        store.ApplyDefaults(*symbol, kV);
        // The size is read after the defaults are applied, since they may change it and the
        // spacing follows from it.
        const double s = std::max(symbol->GetScaledWidth(), symbol->GetScaledHeight());
        double dx = 0;
        double dy = 0;
        // The tables have nine entries, so i stays inside them. The first symbol keeps the exact
        // spot; with s = 5 the fourth (i = 3) moves 5 to the left.
        if (n <= 9) {
          static constexpr int kX[] = {0, 0, 0, -1, -1, -1, 1, 1, 1};
          static constexpr int kY[] = {0, 1, -1, 0, 1, -1, 0, 1, -1};
          dx = kX[i] * s, dy = kY[i] * s;
        } else {
          // The distance and angle are drawn in separate statements, which fixes their order in
          // the sequence. The offset reaches up to three symbol sizes.
          const double r = 3 * s * GeoInsertionRandom(random);
          const double a = 2 * std::numbers::pi * GeoInsertionRandom(random);
          dx = r * std::cos(a), dy = r * std::sin(a);
        }
        symbol->X = member.X + dx;
        symbol->Y = member.Y + dy;
        // The region is set after the final position, and the same order holds for buses below.
        symbol->SetPokeRegion();
        GeoInsertionAddDefaultFields(*symbol, kV);
      } else {
        auto* symbol = new TBusObject(&window, KyObjectModeIdle, member.Number, member.X, member.Y, 0.2, 10.0, 1, 1, 0);
        window.Objects().Add(symbol, false);
        if (!symbol->LinkObject() || !symbol->LinkedBus()) {
          window.DeleteObject(symbol, true, false);
          continue;
        }
        const double kV = symbol->LinkedBus()->GetNomVolt();
        store.ApplyDefaults(*symbol, kV);
        // The place is written again after the defaults, so the symbol ends up there whatever they
        // changed.
        symbol->X = member.X;
        symbol->Y = member.Y;
        symbol->SetPokeRegion();
        GeoInsertionAddDefaultFields(*symbol, kV);
      }
      ++result.Symbols;
    }
  }
  window.Modified = true;
  if (request.InsertLines) {
    // The key index makes every new symbol's link search the whole window for a clash of
    // its identifier; the new lines' records are all different, so the run goes without it.
    window.FreeKeyIndex();
    // The line run's own settings: the user's stay as they are.
    TAutoInsertSettings settings = KyAutoInsertSettings();
    settings.BusTieMaxImp = 0.001;
    settings.BusTieNoStubs = true;
    settings.BusTieOneCB = false;
    settings.AIUseOnlySelected = false;
    TAutoInsertKinds kinds;
    // Branches are the kind asked for here, and multi-section lines are counted along with them in
    // the result.
    kinds.Branches = true;
    const TAutoInsertCounts counts = AutoInsertOnWindow(window, kinds, settings, store);
    result.Lines = counts.Branches + counts.MSLines;
  }
  return result;
}

std::string GreatCircleDistanceText(const std::string& lat1, const std::string& lon1, const std::string& lat2,
                                    const std::string& lon2, bool miles) {
  // All four texts are parsed before any range is checked, and one bad text is enough for the
  // error answer. The distance itself takes each longitude before its latitude.
  double phi1 = 0, lambda1 = 0, phi2 = 0, lambda2 = 0;
  if (!ParseLatitudeText(lat1, false, phi1) || !ParseLongitudeText(lon1, false, lambda1) ||
      !ParseLatitudeText(lat2, false, phi2) || !ParseLongitudeText(lon2, false, lambda2) || !IsValidLatitude(phi1) ||
      !IsValidLatitude(phi2) || !IsValidLongitude(lambda1) || !IsValidLongitude(lambda2))
    return "Error in input data";
  const double d = GreatCircleDistance(miles, lambda1, phi1, lambda2, phi2);
  return FormatRealWithDecimals(15, 2, d) + (miles ? " mi" : " km");
}

int PopulateLonLatFromDisplay(TKyForm& window, int projection) {
  // Both checks come before the window is touched, so a refused call leaves its projection as it
  // was.
  if (projection != 0 && projection != 2) return 0;
  if (!window.GetPowerSystem()) return 0;
  const std::string datum = projection == 0 ? "Simple Conic" : "Mercator";
  window.MapProjection = static_cast<std::uint8_t>(projection);
  window.MapProjectionUsed = true;
  int count = 0;
  window.Objects().ForEach([&](TScreenObject* o) {
    double lat = 0;
    double lon = 0;
    if (auto* bus = dynamic_cast<TBusObject*>(o); bus && bus->LinkedBus()) {
      // A symbol whose position has no latitude and longitude in this projection is skipped, its
      // record unchanged and not counted.
      if (!MapXYToLatLon(lat, lon, projection, bus->X, bus->Y)) return;
      bus->LinkedBus()->SetLatitude(lat);
      bus->LinkedBus()->SetLongitude(lon);
      bus->LinkedBus()->SetDatum(datum);
      // The count goes up per symbol: a bus drawn twice adds 2 and keeps the position of the
      // symbol visited last.
      ++count;
    } else if (auto* sub = dynamic_cast<TSubstationObject*>(o); sub && sub->LinkedSubstation()) {
      if (!MapXYToLatLon(lat, lon, projection, sub->X, sub->Y)) return;
      sub->LinkedSubstation()->SetLatitude(lat);
      sub->LinkedSubstation()->SetLongitude(lon);
      sub->LinkedSubstation()->SetDatum(datum);
      ++count;
    }
  });
  return count;
}

}  // namespace ky
