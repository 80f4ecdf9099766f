// The vertices of the branch symbols of a drawing: a record's ends with their stubs, a new
// symbol's body and the joining of further records of the same branch.
#include <cmath>
#include <optional>
#include <utility>

#include "formats/ptidrawing/DrawingReader.h"
#include "oneline/Polyline.h"

namespace ky {

std::optional<TDrawingPoint> DrawingStubPoint(std::string_view code, double length, TDrawingPoint end) {
  if (length == 0) return std::nullopt;
  if (code == "R") return TDrawingPoint{end.X + length, end.Y};
  if (code == "L") return TDrawingPoint{end.X - length, end.Y};
  if (code == "U") return TDrawingPoint{end.X, end.Y + length};
  if (code == "D") return TDrawingPoint{end.X, end.Y - length};
  return std::nullopt;
}

namespace {

// The vertex index of the point (the first with exactly those coordinates); -1 when none.
int VertexIndexOf(const TLine& body, TDrawingPoint point) {
  for (int i = 0; i < body.VertexCount(); ++i) {
    double x = 0, y = 0;
    body.GetVertex(i, x, y);
    if (x == point.X && y == point.Y) return i;
  }
  return -1;
}

// Puts points in at an index that counts on by one per point (appended past the end).
class TVertexInserter {
 public:
  TVertexInserter(TLine& body, int index, bool append) : body_(body), index_(index), append_(append) {}
  void Add(TDrawingPoint point) {
    if (append_ || index_ < 0 || index_ >= body_.VertexCount())
      body_.AddPoint(point.X, point.Y);
    else
      body_.InsertPoint(index_, point.X, point.Y);
    ++index_;
  }

 private:
  TLine& body_;
  int index_;
  bool append_;
};

// The stub points and then the far end, each only when it is there and new: the second stub
// point when it differs from the first, the far end when it differs from the stub points made.
void AddStubsAndEnd(TVertexInserter& at, const std::optional<TDrawingPoint>& first,
                    const std::optional<TDrawingPoint>& second, std::optional<TDrawingPoint> end) {
  std::optional<TDrawingPoint> madeFirst, madeSecond;
  if (first) at.Add(*(madeFirst = first));
  if (second && second != first) at.Add(*(madeSecond = second));
  if (end && end != madeFirst && end != madeSecond) at.Add(*end);
}

double Distance(TDrawingPoint a, double x, double y) { return std::hypot(a.X - x, a.Y - y); }

}  // namespace

void BuildDrawingSegment(TLine& body, const TDrawingSegment& record) {
  body.AddPoint(record.S.X, record.S.Y);
  TVertexInserter at(body, 0, true);
  AddStubsAndEnd(at, record.StubS, record.StubE, record.E);
}

void MergeDrawingSegment(TLine& body, const TDrawingSegment& record) {
  const int i = VertexIndexOf(body, record.S);
  const int j = VertexIndexOf(body, record.E);
  if (i >= 0 && j < 0) {
    TVertexInserter at(body, i + 1, false);
    AddStubsAndEnd(at, record.StubS, record.StubE, record.E);
    return;
  }
  if (j >= 0 && i < 0) {
    TVertexInserter at(body, j + 1, false);
    AddStubsAndEnd(at, record.StubS, record.StubE, record.S);
    return;
  }
  if (i >= 0 && j >= 0) {
    TVertexInserter at(body, i + 1, false);
    AddStubsAndEnd(at, record.StubS, record.StubE, std::nullopt);
    return;
  }
  // Neither end is a vertex: the record joins the end of the line that one of its ends lies
  // nearest to (the first such distance of S and E to the first vertex, then to the last).
  if (body.VertexCount() == 0) {
    BuildDrawingSegment(body, record);
    return;
  }
  double fx = 0, fy = 0, lx = 0, ly = 0;
  body.GetVertex(0, fx, fy);
  body.GetVertex(body.VertexCount() - 1, lx, ly);
  const double d[4] = {Distance(record.S, fx, fy), Distance(record.E, fx, fy), Distance(record.S, lx, ly),
                       Distance(record.E, lx, ly)};
  int nearest = 0;
  for (int k = 1; k < 4; ++k)
    if (d[k] < d[nearest]) nearest = k;
  const bool reversed = nearest == 1 || nearest == 3;
  TDrawingSegment joined = record;
  if (reversed) {
    std::swap(joined.S, joined.E);
    std::swap(joined.StubS, joined.StubE);
  }
  TVertexInserter at(body, nearest == 0 ? 0 : body.VertexCount(), reversed || nearest == 2);
  AddStubsAndEnd(at, joined.StubS, joined.StubE, joined.E);
}

}  // namespace ky
