// The load throw-over grid (see CTGLoadThrowOverGrid.h).
#include "analysis/contingency/CTGLoadThrowOverGrid.h"

#include "analysis/contingency/CTGPTIFiles.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/FieldTypeTable.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Lists the case's buses with the bus each one's load is thrown over to, and reads those
// assignments from a file. The local menu item leads to ReadThrowOverFile, which passes the grid's
// case to ChooseAndReadPTILoadThrowOverFile and then reloads the rows. The file goes into the case
// and not into the grid, so the new assignments show only after that reload.
constexpr std::string_view kReadItem = "KYS_PMI_PTILoadThrowOverRecords";
constexpr const char* kThrowOverFilter =
    "PTI Load Throw Over Records (*.thr;*.dat)|*.thr;*.dat|Other Files (*.*)|*.*";

}  // namespace

bool ChooseAndReadPTILoadThrowOverFile(TPowerSystem& ps) {
  const std::optional<std::string> file = KyGridFrontEnd().ChooseOpenFile(kThrowOverFilter, "thr");
  // Cancel ends here without a message; the message below is for a file that was chosen but gave
  // no record.
  if (!file) return false;
  const bool read = ReadPTILoadThrowOverFile(ps, *file);
  if (!read) KyShowMessageOK(GetMsgText("CTGAna", "KYS_Msg_NoLoadThrowOverRecordswerereadPleaseseethelogforde"));
  return read;
}

TCTGBusLoadThrowOverGrid::TCTGBusLoadThrowOverGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyBusStringGrid(ps, 80, layout, false) {}

void TCTGBusLoadThrowOverGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.SetUseDisplayFilter(false);
  KyAddDefaultColumns(layout,
                      // The throw-over number column is wider than its number needs so that its header is not cut.
      {{"BusNum"}, {"BusName"}, {"BusNomVolt", 0, 50}, {"BusNum", 1, 80}, {"BusName_NomVolt", 1, 120}},
                      defaultColumnWidth_, true);
}

std::u16string TCTGBusLoadThrowOverGrid::GetColHeader(int col) const {
  // Location 0 is the row's own bus and location 1 its throw-over bus, so both can use the field
  // BusNum and only the location tells their headers apart.
  if (col >= 1 && GetColumnLocation(col) == 1) {
    // The field types are looked up once, at the first such header. A name that is not found
    // leaves its optional empty, and the column falls through to the inherited header.
    static const std::optional<std::uint16_t> number = FindFieldTypeByVariableName("BusNum");
    static const std::optional<std::uint16_t> name = FindFieldTypeByVariableName("BusName_NomVolt");
    const std::uint16_t field = FieldTypeOfColumn(col);
    if (number && field == *number) return u"Throw-Over Number";
    if (name && field == *name) return u"Throw-Over Bus";
  }
  return TKyBusStringGrid::GetColHeader(col);
}

void TCTGBusLoadThrowOverGrid::AddLocalMenuItems() {
  TKyBusStringGrid::AddLocalMenuItems();
  AddLocalMenuItem(std::string(kReadItem), GetPmiText("CTGAna", kReadItem), [this] { ReadThrowOverFile(); });
}

void TCTGBusLoadThrowOverGrid::ReadThrowOverFile() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  ChooseAndReadPTILoadThrowOverFile(*ps);
  // Runs whatever the read answered, Cancel included; RefreshData comes after the mark so that it
  // finds the rows out of date.
  MarkRecordsChanged();
  RefreshData();
}

}  // namespace ky
