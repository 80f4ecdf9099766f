// The data grids' share of the program and of every case: the layouts of the grid types and of
// user-defined displays are TKyStringGridCust objects that the program's containers
// (objects/GridLayoutContainer.h) make through the factory installed here, and each case owns
// its custom case information displays (sheets and rows, CustomCaseInfo.h). With them go the
// SUBDATA "ColumnInfo" handlers of auxiliary files and the two blocks of the native case file
// (the grid layouts with the user-defined displays, and from version 70 the sheets and rows).
//
// RegisterGridDisplayServices installs all of it once, before the first case is made.
#pragma once

namespace ky {

class IKyObjectDataModel;
class TCustomCaseInfo;

void RegisterGridDisplayServices();

// The custom displays of a case; null for a model made without the services.
TCustomCaseInfo* CustomCaseInfoOf(const IKyObjectDataModel* model);

}  // namespace ky
