// INSERT statements of the default drawing values.
#include "case/tools/DefaultDrawingSQL.h"

#include <cctype>

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

// What a column writes: a field's text, a flag (Y or N as a text), a stored code, or
// nothing (a place the kind has no value for).
enum class TColumn { Field, Flag, Code, Empty };
struct TColumnDef {
  TColumn Kind;
  const char* Name;
};

using TColumns = std::vector<TColumnDef>;

const TColumns& HighlightColumns() {
  static const TColumns c{{TColumn::Flag, "LimitHighlightingUsed"},
                          {TColumn::Field, "LimitHighlightColor"},
                          {TColumn::Field, "LimitHighlightMagnification"}};
  return c;
}

TColumns With(TColumns columns) {
  columns.insert(columns.end(), HighlightColumns().begin(), HighlightColumns().end());
  return columns;
}

struct TTable {
  TDDClass Kind;
  const char* Name;
  bool FirstOnly;
  TColumns Columns;
};

const std::vector<TTable>& Tables() {
  using C = TColumn;
  static const TColumns group = With({{C::Code, "SOData"},
                                      {C::Field, "SOColor"},
                                      {C::Flag, "SOUseFillColor"},
                                      {C::Field, "SOFillColor"},
                                      {C::Field, "SOHeight"},
                                      {C::Field, "SOWidth"},
                                      {C::Field, "SOFontSize"},
                                      {C::Field, "SOThickness"},
                                      {C::Code, "SOOrientation"}});
  static const std::vector<TTable> tables{
      {KyDDArea, "DefDrawArea", true, group},
      {KyDDZone, "DefDrawZone", true, group},
      {KyDDSuperArea, "DefDrawSuperArea", true, group},
      {KyDDBackground, "DefDrawBackground", true,
       With({{C::Field, "SOColor"},
             {C::Flag, "SOUseFillColor"},
             {C::Field, "SOFillColor"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"},
             {C::Empty, ""}})},
      {KyDDBus, "DefDrawBus", false,
       With({{C::Field, "BusNomVolt"},
             {C::Field, "SOColor"},
             {C::Flag, "SOUseFillColor"},
             {C::Field, "SOFillColor"},
             {C::Field, "SOSize"},
             {C::Field, "SOWidth"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"},
             {C::Code, "SOShape"},
             {C::Code, "SOOrientation"},
             {C::Field, "VoltGaugeColor"},
             {C::Field, "VoltGaugeMaxPU"},
             {C::Field, "VoltGaugeMinPU"},
             {C::Field, "VoltGaugeTargetPU"}})},
      {KyDDGenerator, "DefDrawGen", false,
       With({{C::Field, "BusNomVolt"},
             {C::Field, "SOColor"},
             {C::Flag, "SOUseFillColor"},
             {C::Field, "SOFillColor"},
             {C::Field, "SOSize"},
             {C::Field, "SOWidth"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"},
             {C::Code, "SOOrientation"}})},
      {KyDDInterface, "DefDrawInterface", true,
       With({{C::Field, "SOColor"},
             {C::Flag, "SOUseFillColor"},
             {C::Field, "SOFillColor"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOPieSize"},
             {C::Field, "SOThickness"}})},
      {KyDDLineXFMR, "DefDrawLineTransformer", false,
       With({{C::Field, "BusNomVolt"},
             {C::Field, "SOColor"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"},
             {C::Field, "SOCBSize"},
             {C::Field, "SOPieSize"},
             {C::Field, "SOXFMRSize"},
             {C::Field, "LineGaugeColor"},
             {C::Field, "SOStubSize"},
             {C::Field, "SOStubSpace"}})},
      {KyDDMSLine, "DefDrawMSLine", false,
       With({{C::Field, "BusNomVolt"},
             {C::Field, "SOColor"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"},
             {C::Field, "SOPieSize"},
             {C::Field, "SOStubSize"},
             {C::Field, "SOStubSpace"},
             {C::Field, "SOPercent"}})},
      {KyDDLoad, "DefDrawLoad", false,
       With({{C::Field, "BusNomVolt"},
             {C::Field, "SOColor"},
             {C::Field, "SOSize"},
             {C::Field, "SOWidth"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"},
             {C::Code, "SOOrientation"}})},
      {KyDDShunt, "DefDrawShunt", false,
       With({{C::Field, "BusNomVolt"},
             {C::Field, "SOColor"},
             {C::Field, "SOSize"},
             {C::Field, "SOWidth"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"}})},
      {KyDDSubstation, "DefDrawSubstation", false,
       With({{C::Field, "BusNomVolt"},
             {C::Field, "SOColor"},
             {C::Flag, "SOUseFillColor"},
             {C::Field, "SOHeight"},
             {C::Field, "SOWidth"},
             {C::Field, "SOFontSize"},
             {C::Field, "SOThickness"}})},
  };
  return tables;
}

// The factory option of every kind: black lines, white fill off, sizes in the drawing's
// units.
TDDOption FactoryOption() {
  TDDOption o;
  o.Fields = {{"BusNomVolt", "0.00"},
              {"SOColor", "0"},
              {"SOUseFillColor", "NO"},
              {"SOFillColor", "16777215"},
              {"SOHeight", "10.00"},
              {"SOWidth", "10.00"},
              {"SOSize", "1.00"},
              {"SOFontSize", "8.00"},
              {"SOThickness", "1.00"},
              {"SOPieSize", "1.00"},
              {"SOCBSize", "1.00"},
              {"SOXFMRSize", "1.00"},
              {"SOStubSize", "0.50"},
              {"SOStubSpace", "0.25"},
              {"SOPercent", "50.00"},
              {"LineGaugeColor", "255"},
              {"VoltGaugeColor", "255"},
              {"VoltGaugeMaxPU", "1.10"},
              {"VoltGaugeMinPU", "0.90"},
              {"VoltGaugeTargetPU", "1.00"},
              {"LimitHighlightingUsed", "NO"},
              {"LimitHighlightColor", "255"},
              {"LimitHighlightMagnification", "1.50"}};
  o.Codes = {{"SOData", 0}, {"SOOrientation", 0}, {"SOShape", 0}};
  return o;
}

}  // namespace

std::string TDDOption::FieldText(std::string_view variable) const {
  const auto it = Fields.find(variable);
  return it == Fields.end() ? std::string() : std::string(TrimBlankView(it->second));
}

int TDDOption::Code(std::string_view name) const {
  const auto it = Codes.find(name);
  return it == Codes.end() ? 0 : it->second;
}

TDefaultDrawingSQLValues::TDefaultDrawingSQLValues() {
  for (auto& list : lists_) list.push_back(FactoryOption());
}

TDDOption& TDefaultDrawingSQLValues::AddEntry(TDDClass kind, double nominalKV) {
  std::vector<TDDOption>& list = GetClassList(kind);
  TDDOption option = list.front();
  option.Fields["BusNomVolt"] = FormatRealWithDecimalsDot(0, 2, nominalKV);
  list.push_back(std::move(option));
  return list.back();
}

TDefaultDrawingSQLValues& KyDefaultDrawingSQLValues() {
  static TDefaultDrawingSQLValues values;
  return values;
}

namespace {

TDefaultDrawingSQLSource& SQLSource() {
  static TDefaultDrawingSQLSource source;
  return source;
}

}  // namespace

void SetDefaultDrawingSQLSource(TDefaultDrawingSQLSource source) { SQLSource() = std::move(source); }

std::string SQLTextLiteral(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::vector<std::string> GetDefaultDrawingSQLInsert(const TDefaultDrawingSQLValues& values, std::string_view keyText) {
  std::vector<std::string> out;
  for (const TTable& table : Tables()) {
    const std::vector<TDDOption>& list = values.GetClassList(table.Kind);
    // The list as the case lists it: newest first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      std::string line = "INSERT INTO " + std::string(table.Name) + " VALUES (" + SQLTextLiteral(keyText);
      for (const TColumnDef& column : table.Columns) {
        line += ',';
        switch (column.Kind) {
          case TColumn::Field: line += it->FieldText(column.Name); break;
          case TColumn::Flag: {
            const std::string text = it->FieldText(column.Name);
            line += SQLTextLiteral(text.empty() ? "" : std::string(1, static_cast<char>(std::toupper(
                                                                      static_cast<unsigned char>(text[0])))));
            break;
          }
          case TColumn::Code: line += std::to_string(it->Code(column.Name)); break;
          case TColumn::Empty: line += "NULL"; break;
        }
      }
      out.push_back(line + ");");
      if (table.FirstOnly) break;
    }
  }
  return out;
}

std::vector<std::string> TPowerSystem::GetSQLInsert(const std::string& keyText) const {
  // The case information object is made on first use, also for a case only read from.
  std::vector<std::string> out = const_cast<TPowerSystem*>(this)->CaseInformation().GetSQLInsert(keyText);
  const std::vector<std::string> drawing =
      SQLSource() ? GetDefaultDrawingSQLInsert(SQLSource()(), keyText)
                  : GetDefaultDrawingSQLInsert(KyDefaultDrawingSQLValues(), keyText);
  out.insert(out.end(), drawing.begin(), drawing.end());
  return out;
}

}  // namespace ky
