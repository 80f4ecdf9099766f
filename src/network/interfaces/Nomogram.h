// TNomogram, a joint operating limit on the flows of two interfaces, A and B: the permitted
// region of the (A flow, B flow) plane is bounded by a piecewise-linear curve through an
// ordered list of breakpoints, walked clockwise around the region. The nomogram enforces
// the region through ordinary interface limits: for every segment between two consecutive
// breakpoints it puts one segment interface (NomogramInterface.h) into the case, whose
// elements are those of A and B weighted by the segment's normal vector and whose limit is
// the segment's offset. Contingency analysis, limit monitoring, transfer capability and the
// OPF then see the nomogram as a set of interfaces.
//
// Breakpoints are per unit of the system MVA base. The breakpoint grid and the plot of the
// nomogram dialog are front-end code (network/interfaces/forms); what they show and check is
// decided here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class IKyLogSink;
class TDEGridData;
class TInterface;
class TKyStream;
class TNomogramInterface;
class TPowerSystem;
class TSubDataLineSource;

// Native record versions of nomograms: the record is the same in every version that has it.
inline constexpr int KyNomogramVersion = 1;

class TNomogramBreakPoint : public TKyObject {
 public:
  TNomogramBreakPoint(float a, float b) : A(a), B(b) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  float A;
  float B;
};

// A present operating point (per unit from a nomogram, display units on a plot).
struct TNomogramOperatingPoint {
  double A = 0;
  double B = 0;
};

// The plot window the nomogram dialog shows (network/interfaces/forms implements it).
class INomogramPlotTarget {
 public:
  virtual ~INomogramPlotTarget() = default;
  virtual void ClearPoints() = 0;
  // A negative colour leaves that colour unchanged.
  virtual void SetColors(int boundaryColor, int pointColor) = 0;
  virtual void SetOperatingPoint(double a, double b) = 0;
  virtual void ClearOperatingPoint() = 0;
  // Display units.
  virtual void AddPoint(double a, double b) = 0;
  virtual void SetLegend(const std::string& regionText, const std::string& pointText,
                         int pointColor, int regionColor) = 0;
  virtual void RefreshPlot() = 0;
};

// Colours of the plot in the platform's blue-green-red order.
inline constexpr int KyNomogramBoundaryColor = 0xFF0000;
inline constexpr int KyNomogramPointColor = 0x0000FF;
inline constexpr int KyNomogramExampleBoundaryColor = 0xFFFF00;
inline constexpr int KyNomogramExamplePointColor = 0xFF00FF;

// The outcome of a breakpoint validation: the 1-based number of the offending breakpoint
// (-1 when none) and the message.
struct TNomogramValidation {
  bool Valid = true;
  int Offending = -1;
  std::string Message;
};

class TBCKeptValues;

class TNomogram : public TPSElement {
 public:
  // Interfaces A and B named "Nomogram A " and "Nomogram B " with the name, no breakpoints,
  // limit group 1.
  TNomogram(std::string_view name, TPowerSystem* ownerCase);
  // Frees A, B and the breakpoints and takes the segment interfaces out of the case.
  ~TNomogram() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;
  TPowerSystem* GetCase() const { return case_; }

  // ---- Data ----

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  int BreakPointCount() const { return static_cast<int>(breakpoints_.size()); }
  // Null outside 0 .. count - 1.
  TNomogramBreakPoint* GetBreakPoint(int index) const;
  void AddBreakPoint(double a, double b);
  void ClearBreakPoints();
  TInterface& InterfaceA() { return *interfaceA_; }
  TInterface& InterfaceB() { return *interfaceB_; }
  const TInterface& InterfaceA() const { return *interfaceA_; }
  const TInterface& InterfaceB() const { return *interfaceB_; }
  // Copies through the interfaces' own copy.
  void CopyInterfaceTo(bool a, TInterface& target) const;
  void CopyInterfaceFrom(bool a, const TInterface& source);
  std::int16_t GetLimitGroup() const { return limitGroup_; }
  // Refused (false) outside -128..127 (one signed byte in the case file); the segment
  // interfaces there are take the group too.
  bool SetLimitGroup(std::int16_t group);
  // The present flows of A and B in per unit.
  TNomogramOperatingPoint GetOperatingPoint() const;
  // Every breakpoint x old base / new base.
  void ScaleBreakPoints(double newBase, double oldBase);
  std::string whoAmI(int style, int width) const override;

  // ---- Segment interfaces ----

  // Replaces the nomogram's segment interfaces in the case: one per pair of consecutive
  // breakpoints. Each carries the nomogram's limit group.
  void BuildSegmentInterfaces();
  // The nomogram's segment interfaces in the case's list order.
  std::vector<TNomogramInterface*> SegmentInterfaces() const;
  void RemoveSegmentInterfaces();

  // ---- Breakpoint checks, grid and plot ----

  // Breakpoints of a polygon walked clockwise with right turns only (display units).
  static TNomogramValidation ValidateBreakPoints(const std::vector<TNomogramOperatingPoint>* points);
  // The grid's rows without the blank ones; each must hold two numbers (display units).
  // On failure the offending row's second column is selected.
  static TNomogramValidation ValidateGrid(TDEGridData* grid);
  // A header row and one row per breakpoint (two rows without a nomogram).
  static void FillGrid(const TNomogram* nomogram, TDEGridData& grid);
  // The breakpoints from the grid's rows (display units).
  void ReadGrid(const TDEGridData& grid);
  // What the plot shows: the nomogram with its operating point, a grid with a given
  // operating point, or the fixed example.
  static void ShowNomogram(const TNomogram* nomogram, INomogramPlotTarget* plot);
  static void ShowGrid(const TDEGridData& grid, const TNomogramOperatingPoint* point,
                       INomogramPlotTarget* plot);
  static void ShowExample(INomogramPlotTarget* plot);

  // ---- SUBDATA ----

  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  int SubDataWriteMode(const TKyObjectClass& cls) const;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;

  // ---- Native case file ----

  // The record (labels included), then the segment interfaces are built. Null with the
  // reason for a short or damaged record.
  static std::unique_ptr<TNomogram> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                     int version, std::string* errorText);
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Base case: the record keeps the flows of A and B, which FGMW answers by mode ----
  const TBCKyDataObject* GetBaseCaseRecord() const override;
  void SetBaseCaseRecord(const TBCKeptValues* record) { baseCase_ = record; }

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  void Rename(std::string_view name);
  void MarkModified() const;
  bool ReadBreakPoints(TSubDataLineSource& source, char delimiter, IKyLogSink* log);
  double FlowOf(bool a) const;

  std::string name_;
  std::int16_t limitGroup_ = 1;
  std::unique_ptr<TInterface> interfaceA_;
  std::unique_ptr<TInterface> interfaceB_;
  std::vector<std::unique_ptr<TNomogramBreakPoint>> breakpoints_;
  TPowerSystem* case_ = nullptr;
  const TBCKeptValues* baseCase_ = nullptr;
};

}  // namespace ky
