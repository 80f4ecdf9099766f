/*
 * Builds the branch, tie line, transformer and line shunt record windows and registers how the
 * program opens them. Each window class is thin: its constructor has a helper make the grid over a
 * power system and hands that grid and a caption to the container form. The registration routine
 * ties display ids and keys to factories, and a factory creates a window only when the model it
 * receives is a power system. Which grid, layout and caption a branch window gets follows from the
 * kind and device type stored with its registration.
 */
#include "grids/forms/BranchGridForms.h"

#include <memory>
#include <utility>

#include "grids/BranchGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/groups/Area.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

// Only the DeviceType case reads type; there it picks both the branches listed and the layout id.
// The other kinds ignore it, so callers may leave it 0.
std::unique_ptr<TKyStringGrid> MakeBranchGrid(TPowerSystem& ps, TBranchRecList::TKind kind, std::uint8_t type) {
  std::unique_ptr<TKyStringGrid> grid;
  switch (kind) {
    case TBranchRecList::TKind::State:
      grid = std::make_unique<TKyLineStringGrid>(&ps, 75, KyProgramLayout(KyGridBranchEdit));
      break;
    case TBranchRecList::TKind::Input:
      grid = std::make_unique<TKyLineInputStringGrid>(&ps, 75, KyProgramLayout(KyGridBranchRun));
      break;
    case TBranchRecList::TKind::DeviceType:
      grid = std::make_unique<TKySpecificBranchDeviceTypeStringGrid>(&ps, type,
                                                                     KyProgramLayout(KyBranchDeviceTypeGridID(type)));
      break;
    case TBranchRecList::TKind::FaultInput:
      grid = std::make_unique<TFaultBranchInputGrid>(&ps, KyProgramLayout(KyGridFaultBranchInput));
      break;
    case TBranchRecList::TKind::FaultOutput:
      grid = std::make_unique<TFaultBranchOutputGrid>(&ps, KyProgramLayout(KyGridFaultBranchOutput));
      break;
  }
  // This runs as a separate step once the grid's constructor has finished, so it acts on the
  // complete derived object. Every grid built here must get the call before a form receives it.
  grid->AfterConstruction();
  return grid;
}

// A kind not matched by the tests above the last line falls through to the device type caption, so
// a new kind needs its own test here as well as its own case in MakeBranchGrid.
QString Caption(TBranchRecList::TKind kind, std::uint8_t type) {
  if (kind == TBranchRecList::TKind::State) return QStringLiteral("Branches State");
  if (kind == TBranchRecList::TKind::Input) return QStringLiteral("Branches Input");
  if (kind == TBranchRecList::TKind::FaultInput)
    return QString::fromStdU16String(GetBmcText("LisRBran", "KYS_BMC_FaultAnalysisBranchesInput"));
  if (kind == TBranchRecList::TKind::FaultOutput)
    return QString::fromStdU16String(GetBmcText("LisRBran", "KYS_BMC_FaultAnalysisBranchesOutput"));
  return QStringLiteral("Branches: ") + QString::fromStdString(BranchDeviceTypeName(type));
}

}  // namespace

// The grid has to exist before the base class is constructed, which is why it and the caption come
// from free functions and not from members of the form.
TBranchRecList::TBranchRecList(QWidget* owner, TPowerSystem& ps, TKind kind, std::uint8_t deviceType)
    : TKyStringGridContainerForm(owner, MakeBranchGrid(ps, kind, deviceType), Caption(kind, deviceType)) {
  setObjectName(QStringLiteral("BranchRecList"));
}

namespace {

// Only an exact match with TZone gives the zone layout; any other class, null included, gets the
// area layout and the opposite flag.
std::unique_ptr<TKyStringGrid> MakeTieLineGrid(TPowerSystem& ps, const TKyObjectClass* groupClass) {
  const bool zones = groupClass == &TZone::StaticClass();
  auto grid = std::make_unique<TKyTieLineStringGrid>(&ps, groupClass, !zones, nullptr,
                                                     KyProgramLayout(zones ? KyGridZoneTieLine : KyGridAreaTieLine), 75);
  grid->AfterConstruction();
  return grid;
}

// A null class is allowed here and leaves just the word for the records, without a leading space.
QString TieLineCaption(const TKyObjectClass* groupClass) {
  const QString records = QString::fromStdU16String(GetBmcText("LisRBran", "KYS_BMC_TielineRecords"));
  return groupClass ? QString::fromStdU16String(groupClass->objectNamePretty()) + QStringLiteral(" ") + records : records;
}

}  // namespace

TKyTieLineStringGridForm::TKyTieLineStringGridForm(QWidget* owner, const TKyObjectClass* groupClass, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MakeTieLineGrid(ps, groupClass), TieLineCaption(groupClass)) {
  setObjectName(QStringLiteral("TieLineStringGridForm"));
}

namespace {

// Does for the grids below what MakeBranchGrid does by hand: builds the concrete grid, finishes it
// and returns it as the base type. Arguments are forwarded, so a null pointer must be written as
// nullptr; a plain 0 would arrive as an int and not convert to a pointer.
template <class TGrid, class... TArgs>
std::unique_ptr<TKyStringGrid> MadeGrid(TArgs&&... args) {
  auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
  grid->AfterConstruction();
  return grid;
}

}  // namespace

TXFRecList::TXFRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MadeGrid<TKyXFStringGrid>(&ps, false, false, KyProgramLayout(KyGridTransformer), 75),
                                 QStringLiteral("Transformer Control Records")) {
  setObjectName(QStringLiteral("XFRecList"));
}

// Null for both the branch and the working list makes this the list for the whole case; the line
// dialog's form below passes both.
TLineShuntRecList::TLineShuntRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner,
                                 MadeGrid<TKyLineShuntStringGrid>(&ps, nullptr, nullptr, KyProgramLayout(KyGridLineShunt)),
                                 QStringLiteral("Line Shunt Records")) {
  setObjectName(QStringLiteral("LineShuntRecList"));
}

// The grid receives the address of the caller's vector, so the caller must keep that vector, and
// the branch, alive while the window is in use. No program layout is passed.
TLineShuntRecListForLineDlg::TLineShuntRecListForLineDlg(QWidget* owner, TPowerSystem& ps, TTRLine* branch,
                                                         std::vector<std::unique_ptr<TLineShunts>>& workingList)
    : TKyStringGridContainerForm(owner, MadeGrid<TKyLineShuntStringGrid>(&ps, branch, &workingList, nullptr),
                                 QString::fromStdU16String(GetBmcText("LisrLineShunt", "KYS_BMC_LineShunts"))) {
  setObjectName(QStringLiteral("LineShuntRecListForLineDlg"));
  resize(450, 200);
}

void RegisterBranchGridForms() {
  // DeviceType matters only where Kind is DeviceType; the other rows carry 0.
  struct TEntry {
    int Id;
    const char* Key;
    TBranchRecList::TKind Kind;
    std::uint8_t DeviceType;
  };
  using K = TBranchRecList::TKind;
  const TEntry entries[] = {
      {3, "BranchInput", K::Input, 0},
      {4, "BranchState", K::State, 0},
      {6, "BranchOnlyBreaker", K::DeviceType, KyBranchDeviceBreaker},
      {7, "BranchOnlyDisconnect", K::DeviceType, KyBranchDeviceDisconnector},
      {8, "BranchOnlyLine", K::DeviceType, KyBranchDeviceLine},
      {9, "BranchOnlyTransformer", K::DeviceType, KyBranchDeviceTransformer},
      {10, "BranchOnlySeriesCap", K::DeviceType, KyBranchDeviceSeriesCap},
      {11, "BranchOnlyZBR", K::DeviceType, KyBranchDeviceZBR},
      {95, "FaultAnalysisInputBranch", K::FaultInput, 0},
      {99, "FaultAnalysisOutputBranch", K::FaultOutput, 0},
  };
  // GroupClass selects what the window shows, while TieClass is the record class the display is
  // registered under.
  struct TTieEntry {
    int Id;
    const char* Key;
    const TKyObjectClass* GroupClass;
    const TKyObjectClass* TieClass;
  };
  const TTieEntry ties[] = {{43, "TieLineArea", &TArea::StaticClass(), &TAreaTieLine::StaticClass()},
                            {44, "TieLineZone", &TZone::StaticClass(), &TZoneTieLine::StaticClass()}};
  for (const TTieEntry& t : ties) {
    // The class pointer is copied so that the factory captures it by value. The table is local and
    // gone by the time a factory runs, so capturing the row by reference would leave it dangling.
    const TKyObjectClass* cls = t.GroupClass;
    RegisterCaseInfoDisplay(t.Id, t.Key, t.TieClass,
                            [cls](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              // The owner arrives as void*, so the caller must have converted it
                              // from a QWidget pointer for this cast to be valid. A model that is
                              // null or not a power system yields null and no window.
                              return ps ? new TKyTieLineStringGridForm(static_cast<QWidget*>(owner), cls, *ps) : nullptr;
                            });
  }
  RegisterCaseInfoDisplay(18, "LineShunts", &TLineShunts::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TLineShuntRecList(static_cast<QWidget*>(owner), *ps) : nullptr;
                          });
  RegisterCaseInfoDisplay(27, "XFormer", &TXFormer::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TXFRecList(static_cast<QWidget*>(owner), *ps) : nullptr;
                          });
  for (const TEntry& e : entries) {
    // Kind and type are copied out for the same reason as the class above. For example, the row
    // with id 7 captures DeviceType and KyBranchDeviceDisconnector, and its factory later passes
    // both to TBranchRecList, which builds the device type grid for disconnectors.
    const K kind = e.Kind;
    const std::uint8_t type = e.DeviceType;
    RegisterCaseInfoDisplay(e.Id, e.Key, &TTRLine::StaticClass(),
                            [kind, type](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              return ps ? new TBranchRecList(static_cast<QWidget*>(owner), *ps, kind, type) : nullptr;
                            });
  }
}

}  // namespace ky
