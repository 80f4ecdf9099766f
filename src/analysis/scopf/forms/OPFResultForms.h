// The windows of the OPF result grids: OPF areas, buses, zones, DC lines, loads and
// generators, each a grid container of its own. The area and generator windows open the
// cost curve windows from their grids' menus. RegisterOPFResultForms makes them case
// information displays.
#pragma once

#include "grids/forms/KyGridContainerForm.h"

namespace ky {

class TKyOPFAreaStringGrid;
class TKyOPFBusStringGrid;
class TKyOPFDCLStringGrid;
class TKyOPFGenStringGrid;
class TKyOPFLoadStringGrid;
class TKyOPFzoneStringGrid;
class TPowerSystem;

class TOPFAreaRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFAreaRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFAreaStringGrid& AreaGrid() const;
};

class TOPFBusRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFBusRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFBusStringGrid& BusGrid() const;
};

class TOPFZoneRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFZoneRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFzoneStringGrid& ZoneGrid() const;
};

class TOPFDCLRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFDCLRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFDCLStringGrid& DCLineGrid() const;
};

class TOPFLoadRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFLoadRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFLoadStringGrid& LoadGrid() const;
};

class TOPFGenRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFGenRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFGenStringGrid& GenGrid() const;
};

// Registers the displays AreaOPF, BusOPF, DCLineOPF, GenOPF, LoadOPF and ZoneOPF.
void RegisterOPFResultForms();

}  // namespace ky
