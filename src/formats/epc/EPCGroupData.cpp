// The small sections: area, zone, z table (impedance correction tables), gcd (passed over,
// written empty), qtable (reactive capability curves), owner and transaction data.
#include <cmath>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCContext.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

// Moves the smaller sections between the file and the case. Apart from gcd, each reader hands
// ReadEPCRecords a callback that turns one record into a case object, and each writer is split
// into a function that selects objects and one that formats a given list. Buses and generators
// must be loaded before areas and capability curves, which look them up. Areas must come before
// transactions, because the transaction reader finds both ends by area number and adjusts their
// interchange.
std::string NameText(std::string_view name) { return EPCFit(EPCStripQuotes(name), 32); }

}  // namespace

// ---- Areas ----

void ReadEPCAreaData(TEPCReadContext& c, std::string& keyword) {
  // An area already in the case is updated in place, otherwise a new one is added. Numbers below 1
  // and areas outside the filter are passed over.
  ReadEPCRecords(c, keyword, false, 2, false, [&](const TEPCRecord& r) {
    const std::int32_t number = *EPCInt(r[0]);
    if (number < 1) return;
    if (c.Options.FilterOn && !c.MeetsFilter(number, 0, 0)) return;
    const std::string name(TrimBlankView(c.Text(r, 1, 255)));
    TBus* swing = c.Case.GetBusByNumber(c.Int(r, 2, 0));
    // Area control by the slack bus needs that bus, so an area whose swing bus is not in the case
    // gets AGC off.
    const std::uint8_t agc = swing ? KyAGCAreaSlack : KyAGCOff;
    // Interchange and tolerance are stored per unit: 250 MW on a base of 100 becomes 2.5.
    const double desired = c.Real(r, 3, 0) / c.SBase;
    const double tolerance = c.Real(r, 4, 0) / c.SBase;
    TArea* area = c.Case.GetAreaByNumber(number);
    if (area) {
      area->SetName(name);
      area->SetSlackBus(swing);
      area->SetAGCStatus(agc);
      area->SetUnspecifiedInterchange(desired);
      area->SetACETolerance(tolerance);
    } else {
      // Tolerance goes before the desired interchange here. Both are doubles, so the compiler
      // would not notice a swap.
      area = c.Case.AddArea(nullptr, number, tolerance, desired, swing, agc, name);
    }
    if (area && c.Options.Append) area->SetExternal(true);
  });
  // Relinking and indexing run once after the whole section, when all its areas are in the case.
  c.Case.RelinkAreasAndZones(true, false, false);
  c.Case.IndexAreas();
}

void WriteEPCAreaData(TEPCWriteContext& c) {
  std::vector<TArea*> areas;
  for (TArea* area : c.Case.Areas()) {
    // While a subset is written, an area that counts no buses is left out. The count is asked for
    // with that same condition.
    const int count = area->CountBuses(c.Options.Subset > 0);
    if (c.Options.FilterActive && !area->MeetsAreaZoneFilter()) continue;
    if (c.Options.Subset > 0 && count == 0) continue;
    areas.push_back(area);
  }
  WriteEPCAreaRecords(c, areas);
}

// Writes the given areas as they come. The last two columns are computed from the tie lines, and
// the reader does not take them back.
void WriteEPCAreaRecords(TEPCWriteContext& c, const std::vector<TArea*>& areas) {
  c.Line("area data  [" + EPCI(static_cast<std::int64_t>(areas.size()), 3) +
         "]                            swing  desired    tol      pnet     qnet");
  for (const TArea* area : areas) {
    // The scheduled interchange as the reader takes it back: the unspecified part and the
    // enabled transactions.
    double scheduled = area->GetUnspecifiedInterchange();
    // With 1.0 per unit unspecified, an enabled transaction of 0.5 and a disabled one of 0.2, the
    // area is written with 1.5. The transaction reader later takes the 0.5 out again.
    for (const TStudyTrans* t : area->StudyTransactions())
      if (t->GetEnabled()) scheduled += t->GetStoredMW();
    const TBus* swing = area->GetSlackBus();
    c.Line(EPCI(area->GetNumber(), 5) + " \"" + NameText(area->GetName()) + "\" " +
           EPCI(swing ? swing->GetBusNum() : 0, 7) + " " + EPCS(scheduled, 8, 1) + " " +
           EPCS(area->GetACETolerance(), 8, 1) + " " +
           EPCS(area->GetTieLineInterchange(1, true), 8, 1) + " " +
           EPCS(area->GetTieLineInterchange(2, true), 8, 1));
  }
}

// ---- Zones ----

void ReadEPCZoneData(TEPCReadContext& c, std::string& keyword) {
  // Zone number 0 is accepted, while areas start at 1.
  ReadEPCRecords(c, keyword, false, 2, false, [&](const TEPCRecord& r) {
    const std::int32_t number = *EPCInt(r[0]);
    if (number < 0) return;
    if (c.Options.FilterOn && !c.MeetsFilter(0, number, 0)) return;
    c.Case.AddZone(nullptr, number, true, TrimBlankView(c.Text(r, 1, 255)));
  });
  // The second flag asks for the zones, as the first did for the areas.
  c.Case.RelinkAreasAndZones(false, true, false);
}

// Selects zones by the same rules as areas: the area and zone filter, then at least one counted
// bus when a subset is written.
void WriteEPCZoneData(TEPCWriteContext& c) {
  std::vector<TZone*> zones;
  for (TZone* zone : c.Case.Zones()) {
    const int count = zone->CountBuses(c.Options.Subset > 0);
    if (c.Options.FilterActive && !zone->MeetsAreaZoneFilter()) continue;
    if (c.Options.Subset > 0 && count == 0) continue;
    zones.push_back(zone);
  }
  WriteEPCZoneRecords(c, zones);
}

void WriteEPCZoneRecords(TEPCWriteContext& c, const std::vector<TZone*>& zones) {
  c.Line("zone data  [" + EPCI(static_cast<std::int64_t>(zones.size()), 4) + "]                            pnet     qnet");
  for (const TZone* zone : zones)
    c.Line(EPCI(zone->GetNumber(), 5) + " \"" + NameText(zone->GetName()) + "\" " +
           EPCS(zone->GetTieLineInterchange(1, true), 8, 3) + " " +
           EPCS(zone->GetTieLineInterchange(2, true), 8, 3));
}

// ---- Impedance correction tables ----

void ReadEPCZTableData(TEPCReadContext& c, std::string& keyword) {
  // Position and factor pairs start at token 2, and the type in token 1 is not used. The loop
  // needs both tokens of a pair, so a lone position at the end is dropped.
  ReadEPCRecords(c, keyword, true, 1, false, [&](const TEPCRecord& r) {
    const std::int32_t number = *EPCInt(r[0]);
    std::vector<float> positions;
    std::vector<float> factors;
    for (int i = 2; i + 1 < r.Count(); i += 2) {
      // The rising test also removes the writer's filling of 1.0 pairs: after positions 0.9, 1.0
      // and 1.1 the next 1.0 does not rise, and the table keeps three points.
      const auto position = static_cast<float>(c.Real(r, i, 0));
      // A point that does not rise ends the table.
      if (!positions.empty() && !(position > positions.back())) break;
      positions.push_back(position);
      factors.push_back(static_cast<float>(c.Real(r, i + 1, 0)));
    }
    // The first table with a number wins. A record whose number is already in the case is ignored
    // and the existing table stays as it is.
    if (number < 1 || c.Case.XFCorrections().FindByNumber(number)) return;
    auto table = std::make_unique<TXFCorrection>(&c.Case, "New Table", number);
    table->SetPoints(&positions, &factors);
    std::string error;
    // Ownership moves into the list with the call, so the table must have its points by then. A
    // refusal is logged when it comes with a reason.
    if (!c.Case.XFCorrections().Add(std::move(table), &error) && !error.empty()) c.LogRed(UTF8ToWide(error));
  });
}

void WriteEPCZTableData(TEPCWriteContext& c) {
  std::vector<TXFCorrection*> list;
  TXFCorrectionList& tables = c.Case.XFCorrections();
  for (int i = 0; i < tables.Count(); ++i)
    if (TXFCorrection* table = tables.Get(i)) list.push_back(table);
  WriteEPCZTableRecords(c, list);
}

// Writes each table as a row of exactly eleven pairs. The type column tells tap ratios (0) from
// phase angles (1), which the case does not store with the table.
void WriteEPCZTableRecords(TEPCWriteContext& c, const std::vector<TXFCorrection*>& tables) {
  c.Line("z table data  [" + EPCI(static_cast<std::int64_t>(tables.size()), 2) +
         "]  -tap2 fact2 -tap3 fact3 -tap4 fact4 -tap5 fact5 -tap6 fact6 -tap7 fact7 -tap8 fact8 -tap9 fact9 "
         "tap10 fac10 tap11 fac11");
  for (TXFCorrection* table : tables) {
    // Resampling changes the case's own table, which is why the list holds pointers that are not
    // const.
    if (table->PointCount() > 11) table->ResampleTo11Points();
    const int count = table->PointCount();
    double sum = 0;
    // Absolute values keep symmetrical angles from cancelling out. Positions -30, 0 and 30 average
    // 20 and give type 1, while ratios 0.9, 1.0 and 1.1 average 1.0 and give type 0.
    for (int k = 1; k <= count; ++k) sum += std::fabs(table->GetPointPosition(k).value_or(0));
    const double mean = count > 0 ? sum / count : 0;
    // The type follows the first transformer that uses the table, else the abscissas.
    int type = mean >= 2 ? 1 : 0;
    // The first transformer found decides and ends the search. Type 1 then needs both a
    // transformer type of 4 and a large mean, so a table of angles first used by another kind is
    // written as 0.
    for (TTRLine* b = c.Case.FirstBranch(); b; b = b->NextBranch())
      if (const TXFormer* xf = b->XFData(); xf && xf->GetCorrectionTable() == table) {
        type = b->GetXFType() == 4 && mean > 2 ? 1 : 0;
        break;
      }
    std::string line = EPCI(table->GetNumber(), 6) + " " + EPCI(type, 3) + "  ";
    // Points are counted from 1. Slots past the last point are filled with 1.0 for both values to
    // complete the row.
    for (int k = 1; k <= 11; ++k) {
      const double position = k <= count ? table->GetPointPosition(k).value_or(1) : 1.0;
      const double factor = k <= count ? table->GetPointFactor(k).value_or(1) : 1.0;
      line += EPCF(position, 8, 3) + " " + EPCF(factor, 5, 3) + (k < 11 ? " " : "");
    }
    c.Line(line);
  }
}

// ---- Gcd data: passed over ----

void ReadEPCGcdData(TEPCReadContext& c, std::string& keyword) {
  // Cleared first, so the caller gets an empty keyword when no record follows.
  keyword.clear();
  const TEPCRecord r = c.Next(true);
  // The first record comes back as a keyword the frame does not know: the frame passes
  // over the section's lines up to the next known header.
  if (!r.Tokens.empty()) keyword = EPCKeywordFromTokens(r.Tokens);
}

// The header is written with a count of zero and no records after it.
void WriteEPCGcdData(TEPCWriteContext& c) { c.Line("gcd data  [" + EPCI(0, 4) + "]"); }

// ---- Reactive capability curves ----

void ReadEPCQTableData(TEPCReadContext& c, std::string& keyword) {
  // Attaches a curve to a generator found by bus number and ID. A record without a complete point,
  // or without a matching generator, changes nothing.
  ReadEPCRecords(c, keyword, true, 1, false, [&](const TEPCRecord& r) {
    const std::string id = c.Text(r, 3, 2);
    // The writer puts a ":" after the ID; the points follow it.
    int first = 4;
    if (r.Has(4) && r[4] == ":") first = 5;
    std::vector<std::array<double, 3>> points;
    // Takes whole triples only. With first = 5 and 12 tokens, points start at 5 and 8, and token
    // 11 is dropped because its triple is incomplete.
    for (int i = first; i + 2 < r.Count(); i += 3) points.push_back({c.Real(r, i, 0), c.Real(r, i + 1, 0), c.Real(r, i + 2, 0)});
    if (points.empty()) return;
    TBus* bus = c.Case.GetBusByNumber(*EPCInt(r[0]));
    TGen* gen = bus ? bus->FindGen(id) : nullptr;
    if (!gen) return;
    // The record carries no area or owners, so the filter uses those of the generator and the zone
    // of its bus.
    if (c.Options.FilterOn) {
      std::vector<std::int32_t> owners;
      for (int k = 1; k <= gen->OwnerCount(); ++k)
        if (gen->GetOwnerNumber(k) > 0) owners.push_back(gen->GetOwnerNumber(k));
      if (!c.MeetsListFilter(gen->GetAreaNumber(), bus->GetZoneNum(), owners)) return;
    }
    // The record replaces the curve. Without this the new points would be added to the ones
    // already there.
    gen->ClearCapabilityCurve();
    // The file order is MW, maximum, minimum, but the call takes maximum, minimum, MW. A triple of
    // 50, 30 and -20 on a base of 100 is passed as 0.3, -0.2 and 0.5.
    for (const auto& point : points)
      gen->AddCapabilityPoint(static_cast<float>(point[1] / c.SBase), static_cast<float>(point[2] / c.SBase),
                              static_cast<float>(point[0] / c.SBase));
  });
}

// Goes through the buses and keeps generators with at least one curve point that pass the filter.
// When a subset is written, the bus must also be marked external.
void WriteEPCQTableData(TEPCWriteContext& c) {
  std::vector<const TGen*> gens;
  for (const TBus* bus : c.Case.Buses())
    for (const TGen* gen : bus->Generators()) {
      if (gen->CapabilityPointCount() < 1) continue;
      if (c.Options.FilterActive && !gen->MeetsFilter(nullptr, true)) continue;
      if (c.Options.Subset != 0 && !bus->IsExternal()) continue;
      gens.push_back(gen);
    }
  WriteEPCQTableRecords(c, gens);
}

void WriteEPCQTableRecords(TEPCWriteContext& c, const std::vector<const TGen*>& gens) {
  c.Line("qtable data     [" + EPCI(static_cast<std::int64_t>(gens.size()), 4) + "]   id     p[0]   qmx[0]  qmn[0]  ....");
  for (const TGen* gen : gens) {
    const TBus* bus = gen->GetBus();
    std::string line = EPCI(bus->GetBusNum(), 7) + " " + c.QuotedName(bus->GetName()) + " " +
                       EPCF(bus->GetNomVolt(), 6, 2) + " \"" + EPCFit(gen->GetID(), 2) + "\" :";
    const TGenVarLimList* curve = gen->GetCapabilityCurve();
    // A generator without a curve gives a row that ends at the colon, which the reader passes over
    // as having no points.
    for (int k = 0; curve && k < curve->Count(); ++k) {
      const TGenVarLim* point = curve->GetItem(k);
      line += " " + EPCS(point->GetMW(), 6, 1) + " " + EPCS(point->GetMvarMax(), 6, 1) + " " +
              EPCS(point->GetMvarMin(), 6, 1);
    }
    c.Line(line);
  }
}

// ---- Owners ----

void ReadEPCOwnerData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, false, 2, false, [&](const TEPCRecord& r) {
    const std::int32_t number = *EPCInt(r[0]);
    // A number outside the range is logged and its record dropped, so no owner is created for it.
    if (number < 1 || number > 65535) {
      // The case's owner numbers run from 1 to 65535.
      c.LogRed(TEPCReadContext::Text("KYS_Log_Ownernumbersnotallowedremovingowner") +
               UTF8ToWide(std::to_string(number)));
      return;
    }
    if (c.Options.FilterOn && !c.MeetsFilter(0, 0, number)) return;
    const std::string name = c.Text(r, 1, 32);
    TOwnerObject* owner = c.Case.FindOrAddOwner(number);
    if (!owner) return;
    // A blank name in the file leaves the name the owner already has.
    if (!TrimBlankView(name).empty()) owner->SetName(std::string(TrimBlankView(name)));
    // The writer's colon is token 3, so the amounts start at 4. They are kept as read and not
    // divided by the system base, and the writer prints them back directly.
    TGEOwner& ge = owner->EnsureGERecord();
    ge.ShortName.Set(c.Text(r, 2, 4));
    ge.NetMWActual = static_cast<float>(c.Real(r, 4, 0));
    ge.NetMvarActual = static_cast<float>(c.Real(r, 5, 0));
    ge.NetMWScheduled = static_cast<float>(c.Real(r, 6, 0));
    ge.NetMvarScheduled = static_cast<float>(c.Real(r, 7, 0));
    ge.Area = c.NonNegativeInt(r, 8, 0);
  });
}

// Selection depends on the shown state while a filter is active. The subset option plays no part
// for owners.
void WriteEPCOwnerData(TEPCWriteContext& c) {
  std::vector<const TOwnerObject*> owners;
  const TOwnersList& list = c.Case.Owners();
  for (int i = 0; i < list.Count(); ++i) {
    const TOwnerObject* owner = list.GetOwner(i);
    if (!owner || (c.Options.FilterActive && !owner->GetShown())) continue;
    owners.push_back(owner);
  }
  WriteEPCOwnerRecords(c, owners);
}

// An owner without a GE record is written with a blank short name and zero amounts, so the row
// keeps its full set of columns.
void WriteEPCOwnerRecords(TEPCWriteContext& c, const std::vector<const TOwnerObject*>& owners) {
  c.Line("owner data  [" + EPCI(static_cast<std::int64_t>(owners.size()), 5) +
         "]    owner name           s name       net_mw   net_mvar     sch_mw   sch_mvar  ar");
  for (const TOwnerObject* owner : owners) {
    const TGEOwner* ge = owner->GetGERecord();
    c.Line(EPCI(owner->GetNumber(), 8) + " \"" + NameText(owner->GetName()) + "\" \"" +
           EPCFit(ge ? EPCStripQuotes(ge->ShortName.Text()) : std::string(), 4) + "\" :" +
           EPCF(ge ? ge->NetMWActual : 0, 10, 2) + " " + EPCF(ge ? ge->NetMvarActual : 0, 10, 2) + " " +
           EPCF(ge ? ge->NetMWScheduled : 0, 10, 2) + " " + EPCF(ge ? ge->NetMvarScheduled : 0, 10, 2) + " " +
           EPCI(ge ? ge->Area : 0, 3));
  }
}

// ---- Transactions ----

namespace {

// Reduces a two-character ID to one character, the first that is not blank: "AB" gives "A", " 2"
// gives "2", and a blank or empty ID gives "1".
std::string TransactionName(std::string_view id) {
  if (!id.empty() && id[0] != ' ') return std::string(1, id[0]);
  if (id.size() > 1 && id[1] != ' ') return std::string(1, id[1]);
  return "1";
}

// Blanks and letter case do not matter, so both "a " and "A" count as an area.
bool IsAreaType(std::string_view type) { return AsciiUpperText(TrimBlankView(type)) == "A"; }

}  // namespace

void ReadEPCTransactionData(TEPCReadContext& c, std::string& keyword) {
  // Takes transactions between two different areas of the case. Other end types are skipped
  // without a message, while an unknown area or the same area at both ends is logged.
  ReadEPCRecords(c, keyword, false, 6, false, [&](const TEPCRecord& r) {
    const std::int32_t fromNumber = *EPCInt(r[0]);
    const std::int32_t toNumber = c.Int(r, 3, 0);
    const std::string fromID = c.Text(r, 1, 2);
    const std::string name = TransactionName(fromID);
    const std::string fromType = c.Text(r, 2, 4);
    const std::string toType = c.Text(r, 5, 4);
    if (!IsAreaType(fromType) || !IsAreaType(toType)) return;
    if (c.Options.FilterOn) {
      const bool a = c.MeetsFilter(fromNumber, 0, 0);
      const bool b = c.MeetsFilter(toNumber, 0, 0);
      // With tie lines included, one end inside the filter is enough. Otherwise both ends must be
      // inside.
      if (c.Options.IncludeTieLines ? !(a || b) : !(a && b)) return;
    }
    TArea* from = c.Case.GetAreaByNumber(fromNumber);
    TArea* to = c.Case.GetAreaByNumber(toNumber);
    if (!from || !to || from == to) {
      c.LogRed(TEPCReadContext::Text("KYS_Log_Transactionfromtoinvalidignored:1") +
               UTF8ToWide(std::to_string(fromNumber)) +
               TEPCReadContext::Text("KYS_Log_Transactionfromtoinvalidignored:2") +
               UTF8ToWide(std::to_string(toNumber)) +
               TEPCReadContext::Text("KYS_Log_Transactionfromtoinvalidignored:3"));
      return;
    }
    const double mw = c.Real(r, 8, 0) / c.SBase;
    // When appending, a transaction with the same areas and name is removed so that the new one
    // replaces it, and the unspecified interchange is left alone.
    if (c.Options.Append) {
      if (c.Case.FindStudyTransaction(from, to, name)) from->DeleteStudyTransaction(name, to);
    } else {
      // The areas' total scheduled interchange stays as the area data gave it.
      to->SetUnspecifiedInterchange(to->GetUnspecifiedInterchange() + mw);
      from->SetUnspecifiedInterchange(from->GetUnspecifiedInterchange() - mw);
    }
    // The transaction's own name has a single character, so the full IDs and types are kept here
    // for the writer.
    auto ge = std::make_unique<TGETransaction>();
    ge->TypeFrom.Set(fromType.substr(0, 2));
    ge->TypeTo.Set(toType.substr(0, 2));
    ge->IDFrom.Set(fromID);
    ge->IDTo.Set(c.Text(r, 4, 2));
    ge->Flag.Set(c.Text(r, 10, 4));
    ge->NormalStatus = static_cast<std::uint8_t>(c.Int(r, 11, 1));
    ge->ProjectID = c.Int(r, 12, 0);
    ge->Name.Set(c.Text(r, 13, 32));
    TStudyTrans* t = from->AddStudyTransaction(to, name, mw, true);
    // The record can be attached only once the transaction exists. If none was returned, the
    // record is freed at the end of the callback.
    if (t) t->SetGERecord(std::move(ge));
  });
}

namespace {

// The amount a transaction is written with: its stored MW while enabled.
double TransactionAmount(const TStudyTrans* t) { return t->GetEnabled() ? t->GetStoredMW() : 0.0; }

}  // namespace

void WriteEPCTransactionData(TEPCWriteContext& c) {
  // Leaves before the header, so a case without areas gets no transaction section at all.
  if (c.Case.Areas().empty()) return;
  std::vector<TArea*> areas(c.Case.Areas().begin(), c.Case.Areas().end());
  // Sorts a copy of the list, so records come out by area number while the case keeps its own
  // order.
  std::sort(areas.begin(), areas.end(), [](const TArea* a, const TArea* b) { return a->GetNumber() < b->GetNumber(); });
  std::vector<const TStudyTrans*> listed;
  for (TArea* area : areas) {
    const int count = area->CountBuses(c.Options.Subset > 0);
    if (c.Options.FilterActive && !area->MeetsAreaZoneFilter()) continue;
    if (c.Options.Subset != 0 && count == 0) continue;
    for (const TStudyTrans* t : area->StudyTransactions()) {
      const double mw = TransactionAmount(t);
      // A transaction is held by both areas with opposite signs. A sale of 50 from area 1 to area
      // 2 is +50 in one and -50 in the other, and only the positive side is listed.
      if (mw < 0) continue;
      // A zero amount, which includes any disabled transaction, has no sign to choose a side by.
      // The second side is skipped when its mirror is already listed.
      if (mw == 0 && std::find(listed.begin(), listed.end(), t->GetMirror()) != listed.end()) continue;
      listed.push_back(t);
    }
  }
  WriteEPCTransactionRecords(c, listed);
}

void WriteEPCTransactionRecords(TEPCWriteContext& c, const std::vector<const TStudyTrans*>& listed) {
  c.Line("transaction data  [" + EPCI(static_cast<std::int64_t>(listed.size()), 5) +
         "]              st    sch_mw   sch_mvar  flag stn pid         transaction name");
  // IDs are right-justified, so "1" is written as " 1", and TransactionName accepts that leading
  // blank when reading. The area types are left-justified instead.
  auto rj2 = [](std::string_view text) { return RightJustifyText(EPCFit(text, 2), 2); };
  auto lj2 = [](std::string_view text) { return EPCFit(text, 2); };
  for (const TStudyTrans* t : listed) {
    const TGETransaction* ge = t->GetGERecord();
    // Without a GE record the transaction's own ID names it.
    const std::string id = ge ? ge->IDFrom.Text() : t->GetID().substr(0, 2);
    const std::string idTo = ge ? ge->IDTo.Text() : t->GetID().substr(0, 2);
    std::string line = EPCI(t->GetExportingArea()->GetNumber(), 8) + " \"" + rj2(id) + "\" \"" +
                       lj2(ge ? ge->TypeFrom.Text() : "a") + "\" " + EPCI(t->GetImportingArea()->GetNumber(), 8) +
                       " \"" + rj2(idTo) + "\" \"" + lj2(ge ? ge->TypeTo.Text() : "a") + "\" : " + EPCI(0, 1) + " " +
                       EPCS(TransactionAmount(t), 10, 2) + " " + EPCF(0, 10, 2) + " \"" +
                       (ge ? EPCStripQuotes(ge->Flag.Text()) : std::string("ok  ")) + "\" " +
                       EPCI(ge ? ge->NormalStatus : 0, 1) + " " + EPCI(ge ? ge->ProjectID : 0, 4) + " \"" +
                       EPCFit(ge ? EPCStripQuotes(ge->Name.Text()) : std::string(), 32) + "\"";
    c.Line(line);
  }
}

}  // namespace ky
