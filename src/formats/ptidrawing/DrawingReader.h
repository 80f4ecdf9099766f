// The reader's state over one drawing file and the record readers (internal to the library).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/ptidrawing/PtiDrawing.h"

namespace ky {

class TKyForm;
class TLine;
class TMultiLineGenericObject;
class TPowerSystem;

struct TDrawingPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TDrawingPoint&) const = default;
};

// Moves the position past a comma that stands there; the same only after a code token of one
// character.
void SkipDrawingComma(std::string_view line, int& position);
void SkipCommaAfterOneCharacter(const std::string& code, std::string_view line, int& position);

// The stub point of a branch end: "R" +x, "L" -x, "U" +y, "D" -y by the length; none for a
// length of 0 or another code.
std::optional<TDrawingPoint> DrawingStubPoint(std::string_view code, double length, TDrawingPoint end);

// One branch record's points: its ends S and E and their stub points.
struct TDrawingSegment {
  TDrawingPoint S;
  TDrawingPoint E;
  std::optional<TDrawingPoint> StubS;
  std::optional<TDrawingPoint> StubE;
};
// The vertices of a new branch symbol: S, its stub point, E's stub point (when it differs
// from S's) and E (when it differs from the stub points made).
void BuildDrawingSegment(TLine& body, const TDrawingSegment& record);
// Adds a further record to the vertices of an existing branch symbol, joined where one of
// its ends is a vertex already, else at the end nearest to the record.
void MergeDrawingSegment(TLine& body, const TDrawingSegment& record);

class TDrawingReader {
 public:
  TDrawingReader(TKyForm& form, const std::string& fileName, TPtiDrawingReadResult& result);

  // One record: the line and the position after its keyword.
  void ReadDrawingRecord(std::string_view line, TDrawingRecordType type, int position);
  // The branch symbols relinked; flow fields, pies and breakers of the AC lines.
  void Finish();

 private:
  // ---- Options and set-up records ----
  void ReadHeader(std::string_view line, int position);
  void ReadViewOptions(std::string_view line, int position);
  void ReadColourOptions(std::string_view line, int position);
  void ReadRating(std::string_view line, int position);
  void ReadVoltageLimits(std::string_view line, int position);
  void ReadAnnotation(std::string_view line, int position);
  // ---- Objects ----
  void ReadBus(std::string_view line, int position);
  void ReadLine(std::string_view line, int position, bool transformer);
  void ReadDCLine(std::string_view line, int position);
  void ReadMultiTerminalDC(std::string_view line, int position);
  void ReadDevice(std::string_view line, int position, TDrawingRecordType type);
  void ReadStraightLine(std::string_view line, int position);
  void ReadText(std::string_view line, int position);
  // ---- Finishing pass ----
  void AddDrawingLineFlowFields();
  void AddDrawingLinePieCharts();
  void AddDrawingLineBreakers();

  // The bus number of a bus token (a number, or a name and kV looked up; 0 when none).
  std::int32_t BusOfToken(std::string_view token) const;
  // The next token read as a coordinate or length: its number times 10.
  double Scaled(std::string_view line, int& position) const;
  // A branch record's two points, from-end code and stub length, to-end code and stub
  // length (the from-end stub's length is answered too).
  TDrawingSegment ReadSegment(std::string_view line, int& position, double& fromStub) const;
  // The font height of a text of the size: the window's scaled client height x (size / H)
  // x 2 + 0.5, rounded (the window's font height without a drawing height).
  int FontHeightOfSize(double size) const;
  // The bus of the first bus symbol whose box holds the point (0 when none).
  std::int32_t BusAtPoint(TDrawingPoint point) const;

  TKyForm& form_;
  TPowerSystem* case_;
  const std::string& fileName_;
  TPtiDrawingReadResult& result_;
  double w_ = 0;
  double h_ = 0;
  double c_ = 0;
  double m_ = 0;
};

}  // namespace ky
