// The NERC book of flowgates: a table of eleven columns, read from a CSV file or an .xlsx
// worksheet into interfaces with monitored and contingent elements, and written from the
// case's interfaces to an .xlsx workbook.
#include "foundation/ArchiveLibraries.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "formats/CaseFormats.h"
#include "formats/flowgates/Flowgates.h"
#include "formats/flowgates/XlsxSheets.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "ui/MessageSink.h"
#include "ui/ProgressWindow.h"

namespace ky {

namespace {

constexpr std::string_view kSection = "FileIO";
// Columns (0-based) of the book.
constexpr std::size_t kID = 0, kDescription = 4, kMonitored = 7, kContingent = 8, kOpenClose = 9, kColumns = 11;

// Captions are looked up as wide text and turned into UTF-8 here, because the log lines and error
// texts are joined as std::string.
std::string LogText(std::string_view key) { return WideToUTF8(GetLogText(kSection, key)); }
std::string MsgText(std::string_view key) { return WideToUTF8(GetMsgText(kSection, key)); }

// A row shorter than the book reads as blank cells past its end, so callers need not check the
// length of a row.
std::string Cell(const std::vector<std::string>& row, std::size_t column) {
  return column < row.size() ? std::string(TrimBlankView(row[column])) : std::string();
}

// Gives 17 for "17", "17." and "17.0", but nothing for "17.5", where the point stays in the text
// and stops the parse early.
std::optional<std::int32_t> FlowgateID(std::string_view text) {
  text = TrimBlankView(text);
  // A whole number written as a real ("17.0", as worksheets store numbers) is that number.
  if (const std::size_t point = text.find('.'); point != std::string_view::npos &&
                                                text.find_first_not_of('0', point + 1) == std::string_view::npos)
    text = text.substr(0, point);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12A" is refused, as are a blank cell and a number too
  // large for 32 bits.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Buses by their trimmed, upper-cased name.
using TBusNameIndex = std::multimap<std::string, TBus*>;

// A multimap, because several buses may share a name; those keep the order of Buses(). It holds
// bare pointers and is built once per read, so no bus may be removed or renamed while it is in
// use.
TBusNameIndex BuildNameIndex(const TPowerSystem& ownerCase) {
  TBusNameIndex index;
  for (TBus* bus : ownerCase.Buses()) index.emplace(AsciiUpperText(TrimBlankView(bus->GetName())), bus);
  return index;
}

// The buses of a name, the one whose nominal kV equals the text's to two decimals first (the
// last such in the index).
std::vector<TBus*> Candidates(const TBusNameIndex& index, std::string_view name, std::string_view kVText) {
  std::vector<TBus*> buses;
  const auto [from, to] = index.equal_range(AsciiUpperText(TrimBlankView(name)));
  for (auto it = from; it != to; ++it) buses.push_back(it->second);
  double kV = 0;
  // The kV does no more than set the order. A single bus of that name is returned whatever its
  // voltage, and with no match the index order stands.
  if (buses.size() > 1 && StringClass::TryValToDouble(TrimBlankView(kVText), kV)) {
    for (auto it = buses.rbegin(); it != buses.rend(); ++it)
      if (std::lround((*it)->GetNomVolt() * 100) == std::lround(kV * 100)) {
        // Moves the match to the front and keeps the others in order: buses of 138, 345 and 345 kV
        // asked for "345" come back as the third, the first and the second.
        std::rotate(buses.begin(), it.base() - 1, it.base());
        break;
      }
  }
  return buses;
}

// Columns are counted from 1 and both ends are included; b = 0 means to the end of the text. In
// "ABCDEFGH 138", columns 9 to 12 are " 138". The first column must be at least 1, since a - 1 is
// unsigned.
std::string_view Columns(std::string_view text, std::size_t a, std::size_t b) {
  // substr throws when it starts past the end, so a text too short for the layout yields an empty
  // piece, which then finds no bus.
  if (a > text.size()) return {};
  return text.substr(a - 1, b == 0 ? std::string_view::npos : b - a + 1);
}

// Element is a branch, or the first area when AreaPair is set, and OtherArea is used with area
// pairs alone. AreaPair is set even if the areas are not found, so the caller can word its error.
// Direction is true when the text names the branch's from bus first.
struct TParsedElement {
  TKyObject* Element = nullptr;
  bool Direction = true;
  bool AreaPair = false;
  TArea* OtherArea = nullptr;
};

// A branch text in the layout: names of 8 (wide 12) characters and kVs of 4 (6), single
// blanks between, with or without a third bus before the circuit.
bool ParseBranchText(std::string_view text, const TPowerSystem& ownerCase, const TBusNameIndex& index, bool wide,
                     bool third, TParsedElement& parsed) {
  const std::size_t name = wide ? 12 : 8, kv = wide ? 6 : 4;
  // In the narrow layout the second bus starts at column 2 + 8 + 4 = 14, and the circuit or third
  // bus at 2 * 13 + 1 = 27. In the wide one these are columns 20 and 39.
  const std::size_t to = name + kv + 2, thirdAt = 2 * (name + kv + 1) + 1;
  const auto from1 = Candidates(index, Columns(text, 1, name), Columns(text, name + 1, name + kv));
  const auto from2 = Candidates(index, Columns(text, to, to + name - 1), Columns(text, to + name, to + name + kv - 1));
  if (from1.empty() || from2.empty()) return false;
  if (third) {
    const auto from3 = Candidates(index, Columns(text, thirdAt, thirdAt + name - 1),
                                  Columns(text, thirdAt + name, thirdAt + name + kv - 1));
    if (from3.empty()) return false;
    // After a third bus the circuit starts one such block further on, at column 40 in the narrow
    // layout and 58 in the wide one. The transformer is looked up by the first candidate of each
    // name, not by all combinations as for a branch below.
    const std::string circuit(TrimBlankView(Columns(text, thirdAt + name + kv + 1, 0)));
    const T3WXFormer* xf = ownerCase.Find3WXFormer(from1[0]->GetBusNum(), from2[0]->GetBusNum(), from3[0]->GetBusNum(), circuit);
    if (!xf || !xf->GetWinding(0)) return false;
    // Winding 0 stands for the whole transformer, and the direction is judged by that winding's
    // from bus.
    parsed.Element = xf->GetWinding(0);
    parsed.Direction = xf->GetWinding(0)->GetFromBus() == from1[0];
    return true;
  }
  const std::string circuit(TrimBlankView(Columns(text, thirdAt, 0)));
  // Names may be shared, so each pair is tried until one has a branch with this circuit. As the kV
  // matches come first in both lists, the pair that fits the voltages is tried before the others.
  for (TBus* a : from1)
    for (TBus* b : from2)
      if (TTRLine* branch = a->FindBranch(b, circuit)) {
        parsed.Element = branch;
        parsed.Direction = branch->GetFromBus() == a;
        return true;
      }
  return false;
}

// An element text: an area pair "CA name name", or a branch in fixed columns (the wide layout
// for texts longer than 28 characters, a third bus for texts longer than 40).
bool ParseFlowgateElement(std::string_view text, const TPowerSystem& ownerCase, const TBusNameIndex& index,
                          TParsedElement& parsed) {
  // Cleared first, because the caller uses the same object for the monitored and then the
  // contingent text of a row.
  parsed = {};
  if (text.size() >= 3 && AsciiUpperText(text.substr(0, 3)) == "CA ") {
    parsed.AreaPair = true;
    const std::string_view rest = TrimBlankView(text.substr(3));
    // The names part at the first blank, so the first area's name cannot hold one while the
    // second's can: "CA NORTH SOUTH EAST" gives "NORTH" and "SOUTH EAST".
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return false;
    TArea* first = ownerCase.GetAreaByName(rest.substr(0, blank));
    TArea* second = ownerCase.GetAreaByName(TrimBlankView(rest.substr(blank + 1)));
    if (!first || !second) return false;
    parsed.Element = first;
    parsed.OtherArea = second;
    return true;
  }
  // The layout the length gives first (wide above 28 characters, a third bus above 40); as a
  // narrow text with a third bus is longer than 28 too, the other layouts are tried after it.
  const bool wide = text.size() > 28;
  // A text of 41 characters is tried first as wide with two buses, then as narrow with two, narrow
  // with three and wide with three. The first layout that leads to an existing branch or
  // transformer wins, so a wrong guess from the length costs no more than time.
  std::vector<std::pair<bool, bool>> layouts{{wide, text.size() > (wide ? 57U : 40U)}};
  for (const auto& layout : {std::pair{false, false}, std::pair{false, true}, std::pair{true, false}, std::pair{true, true}})
    if (layout != layouts.front()) layouts.push_back(layout);
  for (const auto& [w, third] : layouts)
    if (ParseBranchText(text, ownerCase, index, w, third, parsed)) return true;
  return false;
}

int AskKeep(const std::string& errors) {
  const int answer = KyMessageDlg(UTF8ToWide(errors + "\n\n" + MsgText("KYS_Msg_Wouldyouliketokeepthisinterfaceifatleastsomeelemen")),
                                  KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnYesToAll | KyBtnNoToAll, 0, KyResultYes, false);
  if (answer == KyResultYesToAll) return 2;
  if (answer == KyResultNoToAll) return 3;
  // A result other than the three buttons tested counts as a plain yes.
  return answer == KyResultNo ? 0 : 1;
}

// The name of a new flowgate: the description, with " #" and the ID when taken, then "_1",
// "_2" ... while that is taken too.
std::string UniqueName(const TPowerSystem& ownerCase, const std::string& name, std::int32_t id) {
  // With ID 17, a taken "Tie" becomes "Tie #17", then "Tie #17_1". Flowgates added earlier in the
  // same read count as taken too, since each is added to the case before the next is named.
  if (!ownerCase.FindInterfaceByName(name)) return name;
  const std::string withID = name + " #" + std::to_string(id);
  if (!ownerCase.FindInterfaceByName(withID)) return withID;
  for (int counter = 1;; ++counter)
    if (!ownerCase.FindInterfaceByName(withID + "_" + std::to_string(counter)) || counter > 1000000)
      return withID + "_" + std::to_string(counter);
}

// A branch text in the narrow layout (names of 8 characters, kV of 4), or in the wide one
// (12 and 6) when a name is longer than 8, so that the text reads back.
std::string BranchText(const TTRLine& branch, bool direction) {
  // The order of the two buses carries the direction: with direction false the to bus is named
  // first, and ParseBranchText turns that order back into Direction.
  const TBus* first = direction ? branch.GetFromBus() : branch.GetToBus();
  const TBus* second = direction ? branch.GetToBus() : branch.GetFromBus();
  const auto name = [](const TBus* bus) { return bus ? std::string(TrimBlankView(bus->GetName())) : std::string(); };
  // One long name makes both buses wide, because the reader applies one layout to the whole text.
  const bool wide = name(first).size() > 8 || name(second).size() > 8;
  const auto part = [&](const TBus* bus) {
    std::string text = name(bus);
    // In the narrow layout "NORTH" at 138 kV fills columns 1 to 12, a blank follows, the second
    // bus takes 14 to 25, and the circuit lands in column 27, where the reader looks for it.
    text.resize(wide ? 12 : std::max<std::size_t>(text.size(), 8), ' ');
    std::string kV = bus ? FormatRealWithDecimalsDot(0, 0, bus->GetNomVolt()) : std::string("0");
    const std::size_t width = wide ? 6 : 4;
    if (kV.size() < width) kV.insert(0, width - kV.size(), ' ');
    return text + kV;
  };
  return part(first) + " " + part(second) + " " + std::string(TrimBlankView(branch.GetCircuit()));
}

}  // namespace

// Serves both ways: as the first row of each table built here and as the text that a worksheet's
// headers are checked against. The order must agree with the column constants above.
const std::vector<std::string>& NERCBookHeaders() {
  static const std::vector<std::string> headers = {"ID", "Control Areas", "Security Coord.", "Trans. Provider",
                                                   "Description", "No of Elem.", "Type of Flowgate", "Monitored Element",
                                                   "Contingent Element", "O/C", "Rationale for Flowgate"};
  return headers;
}

bool ReadNERCFlowgateRows(const std::vector<std::vector<std::string>>& rows, const std::string& fileName,
                          TPowerSystem& ownerCase, IKyLogSink* log, TNERCReadResult& result,
                          const TFlowgateKeepQuestion& keep, TKyProgress* progress) {
  result = TNERCReadResult{};
  // Every ID must be a whole number: checked before anything is made.
  for (std::size_t r = 1; r < rows.size(); ++r)
    if (!FlowgateID(Cell(rows[r], kID))) {
      // r counts from 0 with the header at 0, so r + 1 is the row number with the header as row 1.
      result.ErrorText = fileName + ", row " + std::to_string(r + 1) + ": the flowgate ID \"" + Cell(rows[r], kID) +
                         "\" is not a whole number; nothing was read.";
      LogFormatLine(log, result.ErrorText);
      return false;
    }
  const TBusNameIndex index = BuildNameIndex(ownerCase);
  const TFlowgateKeepQuestion ask = keep ? keep : TFlowgateKeepQuestion(AskKeep);
  // Becomes 2 or 3 after a "to all" answer and then settles the later flowgates without asking.
  int answerState = -1;  // ask
  TKyProgressShare share(progress, static_cast<int>(rows.size()) - 1);
  // There is no ++r here because the inner loop moves r over the rows of one flowgate. It takes at
  // least the row it starts on, as that row has the ID just read, so the outer loop always
  // advances.
  for (std::size_t r = 1; r < rows.size(); share.Done(static_cast<int>(r) - 1)) {
    const std::int32_t id = *FlowgateID(Cell(rows[r], kID));
    // The name comes from the first row of the group; descriptions on its later rows are not read.
    const std::string name = UniqueName(ownerCase, Cell(rows[r], kDescription), id);
    auto interface = std::make_unique<TInterface>(&ownerCase, id, name);
    interface->SetReadFromFlowgateFile(true);
    std::vector<std::string> errors;
    // Neighbouring rows with the same ID make one flowgate, so IDs 5, 5, 7, 5 give three. The
    // optional can be dereferenced without a test because the pass above has refused tables with
    // an unreadable ID.
    for (; r < rows.size() && *FlowgateID(Cell(rows[r], kID)) == id; ++r) {
      const std::vector<std::string>& row = rows[r];
      TParsedElement parsed;
      // A row can hold a monitored and a contingent element at once; both cells are read, and an
      // error in one does not stop the other.
      if (const std::string text = Cell(row, kMonitored); !text.empty()) {
        if (ParseFlowgateElement(text, ownerCase, index, parsed))
          interface->AddElement(parsed.AreaPair ? KyIntElemArea : KyIntElemBranch, parsed.Element, parsed.OtherArea, false,
                                parsed.Direction, 1);
        else
          errors.push_back(std::string(parsed.AreaPair ? "Area to Area" : "Branch") + " \"" + text + "\" Not Found.");
      }
      if (const std::string text = Cell(row, kContingent); !text.empty()) {
        const bool found = ParseFlowgateElement(text, ownerCase, index, parsed);
        if (!found) {
          errors.push_back(std::string(parsed.AreaPair ? "Cont Area to Area" : "Cont Branch") + " \"" + text + "\" Not Found");
        } else if (parsed.AreaPair) {
          errors.push_back("Area to Area Contingencies are not supported yet.");
        } else {
          // "C" in either case means the branch closes in the contingency; anything else, a blank
          // included, means it opens.
          const std::uint8_t type = StringClass::RemoveBlanks(AsciiUpperText(Cell(row, kOpenClose))) == "C"
                                        ? KyIntElemBranchClose
                                        : KyIntElemBranchOpen;
          // Area pairs were turned away just above, so the element found is a branch and the
          // static cast holds.
          auto* branch = static_cast<TTRLine*>(parsed.Element);
          // A contingency on a three-winding transformer acts on all its windings, although the
          // text was resolved to winding 0 alone. A monitored transformer keeps that one winding.
          if (const T3WXFormer* xf = branch->GetThreeWindingXF()) {
            for (int w = 0; w < xf->WindingCount(); ++w)
              if (TTRLine* winding = xf->GetWinding(w)) interface->AddElement(type, winding, nullptr, false, true, 1);
          } else {
            interface->AddElement(type, branch, nullptr, false, parsed.Direction, 1);
          }
        }
      }
    }
    // Stays true when nothing went wrong: the question is put only for flowgates with errors.
    bool kept = true;
    if (!errors.empty()) {
      std::string line = LogText("KYS_Log_NERCInputErrorFlowgate") + std::to_string(id) + "-" + name;
      LogFormatLine(log, line);
      std::string joined;
      for (const std::string& error : errors) {
        LogFormatLine(log, " " + error);
        joined += (joined.empty() ? "" : "\n") + error;
      }
      if (answerState == 3) {
        kept = false;
      } else if (answerState != 2) {
        // All errors of the flowgate go into one question. Answers 2 and 3 are remembered for the
        // rest of the read, while 0 and 1 hold for this flowgate alone.
        const int answer = ask(joined);
        kept = answer == 1 || answer == 2;
        if (answer >= 2) answerState = answer;
      }
    }
    // Even a flowgate to be kept is dropped when it has no element. If its cells were blank there
    // are no errors either, and no log line is written. What is not added is freed with the
    // unique_ptr.
    if (kept && !interface->Elements().empty()) {
      ownerCase.AddInterface(std::move(interface));
      ++result.Added;
      if (!errors.empty()) LogFormatLine(log, " " + LogText("KYS_Log_PartialInterfacereadin"));
    } else if (!errors.empty()) {
      LogFormatLine(log, " " + LogText(kept ? "KYS_Log_InterfacewithnoelementsNOTreadin" : "KYS_Log_PartialInterfaceNOTreadin"));
    }
  }
  // Interfaces left without elements go.
  for (int i = ownerCase.InterfaceCount() - 1; i >= 0; --i) {
    // Goes from the last to the first so that a deletion does not shift the indexes still to come.
    // It covers all interfaces of the case, so empty ones that were there before the read are
    // deleted as well.
    TInterface* interface = ownerCase.GetInterfaceByIndex(i);
    if (interface && interface->Elements().empty()) ownerCase.DeleteInterface(interface, true);
  }
  NotifyInterfaceListChanged(ownerCase);
  return true;
}

bool ReadNERCFlowgatesFromCSV(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                              TNERCReadResult& result, const TFlowgateKeepQuestion& keep, TKyProgress* progress) {
  result = TNERCReadResult{};
  TFileStringList lines;
  if (!lines.LoadFromFile(fileName, &result.ErrorText)) return false;
  // The standard headers take the place of the file's first line, which is skipped without being
  // checked.
  std::vector<std::vector<std::string>> rows{NERCBookHeaders()};
  for (std::int32_t i = 1; i < lines.Count(); ++i) {
    const std::string_view line = lines.Strings(i);
    if (TrimBlankView(line).empty()) continue;
    // Commas separate; a field in double quotes keeps its commas, two quotes stand for one.
    std::vector<std::string> row(1);
    // The quote state starts afresh on each line, so a quoted field cannot run over a line break.
    // The field "A, ""B""" reads as A, "B" with its comma kept.
    bool quoted = false;
    for (std::size_t c = 0; c < line.size(); ++c) {
      const char ch = line[c];
      if (ch == '"') {
        if (quoted && c + 1 < line.size() && line[c + 1] == '"') {
          row.back() += '"';
          ++c;
        } else {
          quoted = !quoted;
        }
      } else if (ch == ',' && !quoted) {
        // Splitting stops at the comma after the 44th field. ReadNERCFlowgateRows looks at no
        // column past kOpenClose, so extra fields have no effect.
        if (row.size() == kColumns * 4) break;  // a row has eleven columns: the rest is dropped
        row.emplace_back();
      } else {
        row.back() += ch;
      }
    }
    // A line without an ID is passed over and reading goes on, whereas in a worksheet such a row
    // ends the table.
    if (Cell(row, kID).empty()) continue;
    rows.push_back(std::move(row));
  }
  // The header row is always present, so a size of 1 means that no data row was found.
  if (rows.size() == 1) {
    KyMessageDlg(GetMsgText(kSection, "KYS_MSG_NERCBookofflowgatescsvempty"), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    result.ErrorText = fileName + ": " + MsgText("KYS_MSG_NERCBookofflowgatescsvempty");
    return false;
  }
  return ReadNERCFlowgateRows(rows, fileName, ownerCase, log, result, keep, progress);
}

bool ReadNERCFlowgatesFromWorkbook(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                                   TNERCReadResult& result, const TFlowgateKeepQuestion& keep,
                                   TKyProgress* progress) {
  result = TNERCReadResult{};
  std::vector<TXlsxSheet> sheets;
  if (!ReadXlsxSheets(fileName, sheets, result.ErrorText)) return false;
  const TXlsxSheet* sheet = nullptr;
  // The first worksheet with either name wins. The pointer refers into sheets, which must stay
  // unchanged until the rows have been copied.
  for (const TXlsxSheet& s : sheets) {
    const std::string lower = AsciiLowerText(s.Name);
    if (lower == "flowgates" || lower == "flowgate") {
      sheet = &s;
      break;
    }
  }
  if (!sheet && sheets.size() == 1) sheet = &sheets.front();
  // Shows the reason and puts it, with the file name in front, into the result; it returns false
  // so that callers can return its value directly.
  const auto refuse = [&](const std::string& text) {
    KyMessageDlg(UTF8ToWide(text), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    result.ErrorText = fileName + ": " + text;
    return false;
  };
  if (!sheet) {
    std::string text;
    for (int piece = 1; piece <= 4; ++piece)
      text += (piece > 1 ? "\n" : "") + MsgText("KYS_Msg_TessarineassumesthereisaworksheetinthisExcelWorkbo:" + std::to_string(piece));
    return refuse(text);
  }
  // Each header cell, blanks removed, must stand within its column's header.
  const std::vector<std::string> header = sheet->Rows.empty() ? std::vector<std::string>() : sheet->Rows.front();
  for (std::size_t c = 0; c < kColumns; ++c) {
    const std::string cell = StringClass::RemoveBlanks(Cell(header, c));
    // Part of a header is enough, so "Monitored" passes for "Monitored Element", but the case of
    // letters counts and a blank cell is refused. Columns past the eleventh are not looked at.
    if (cell.empty() || StringClass::RemoveBlanks(NERCBookHeaders()[c]).find(cell) == std::string::npos)
      return refuse(MsgText("KYS_Msg_Theheadersoftheflowgateworksheetarenotconsistentwi"));
  }
  std::vector<std::vector<std::string>> rows{NERCBookHeaders()};
  // The table ends at the first row without an ID; rows below a gap are not read.
  for (std::size_t r = 1; r < sheet->Rows.size() && !Cell(sheet->Rows[r], kID).empty(); ++r) rows.push_back(sheet->Rows[r]);
  return ReadNERCFlowgateRows(rows, fileName, ownerCase, log, result, keep, progress);
}

std::vector<std::vector<std::string>> NERCFlowgateRows(TPowerSystem& ownerCase) {
  std::vector<std::vector<std::string>> rows{NERCBookHeaders()};
  for (int i = 0; i < ownerCase.InterfaceCount(); ++i) {
    const TInterface* interface = ownerCase.GetInterfaceByIndex(i);
    if (!interface) continue;
    std::vector<std::string> row(kColumns);
    row[kID] = std::to_string(interface->GetNumber());
    row[kDescription] = interface->GetName();
    // True until a row of this interface has been written. The reader takes the name from the
    // first row of a group, so the description must go there.
    bool first = true;
    for (const auto& element : interface->Elements()) {
      std::vector<std::string> line(kColumns);
      line[kID] = row[kID];
      const std::uint8_t type = element->GetElementType();
      TKyObject* object = element->GetElement();
      if (type == KyIntElemArea || type == KyIntElemZone) {
        const auto* group = dynamic_cast<const TBusGroup*>(object);
        const TBusGroup* other = element->GetOtherGroup();
        // A pair that lacks one of its groups is left out, as the text needs both names.
        if (!group || !other) continue;
        // Zone pairs are written with a note in the cell, since ParseFlowgateElement knows the "CA
        // " form but none for zones.
        line[kMonitored] = (type == KyIntElemArea ? "CA " : "CZ ") + group->GetName() + " " + other->GetName() +
                           (type == KyIntElemZone ? " (not supported by format)" : "");
      } else if (type == KyIntElemBranch || type == KyIntElemBranchOpen || type == KyIntElemBranchClose) {
        const auto* branch = dynamic_cast<const TTRLine*>(object);
        if (!branch) continue;
        const std::string text = BranchText(*branch, element->GetDirection());
        if (type == KyIntElemBranch) {
          line[kMonitored] = text;
        } else {
          line[kContingent] = text;
          // A blank stands for open, which is how the reader takes anything but "C".
          line[kOpenClose] = type == KyIntElemBranchClose ? "C" : "";
        }
      } else {
        continue;  // other kinds have no place in the book
      }
      if (first) {
        // Set here and not at the top of the loop, because elements skipped by continue write no
        // row and must not use up the description.
        line[kDescription] = row[kDescription];
        first = false;
      }
      rows.push_back(std::move(line));
    }
    if (first) rows.push_back(row);  // an interface that writes no element keeps its own row
  }
  return rows;
}

namespace {
bool WriteNERCRows(const std::string& fileName, const std::vector<std::vector<std::string>>& rows,
                   std::string& errorText, TKyProgress* progress);
}  // namespace

bool WriteNERCFlowgatesToWorkbook(const std::string& fileName, TPowerSystem& ownerCase, std::string& errorText,
                                  TKyProgress* progress) {
  errorText.clear();
  // The rows are built before the file is touched, and the lambda refers to them, so they have to
  // outlive the call below.
  const std::vector<std::vector<std::string>> rows = NERCFlowgateRows(ownerCase);
  // The workbook goes to a temporary file that replaces the file once it is whole.
  return WriteFileSafelyByName(
      fileName, [&](const std::string& temporaryName, std::string& reason) {
        return WriteNERCRows(temporaryName, rows, reason, progress);
      },
      errorText);
}

namespace {

bool WriteNERCRows(const std::string& fileName, const std::vector<std::vector<std::string>>& rows,
                   std::string& errorText, TKyProgress* progress) {
  lxw_workbook* book = xlsxapi::workbook_new(fileName.c_str());
  if (!book) {
    errorText = "the workbook could not be made.";
    return false;
  }
  // Without a worksheet the loop below does nothing, but the workbook is still closed, which also
  // frees it.
  lxw_worksheet* sheet = xlsxapi::workbook_add_worksheet(book, "FLOWGATES");
  TKyProgressShare share(progress, static_cast<int>(rows.size()));
  // The increment sits inside the progress call: ++r moves to the next row and reports the number
  // of rows written so far.
  for (std::size_t r = 0; r < rows.size() && sheet; share.Done(static_cast<int>(++r)))
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& text = rows[r][c];
      const auto row = static_cast<lxw_row_t>(r);
      const auto column = static_cast<lxw_col_t>(c);
      // IDs go in as numbers, and a reader that gets them back as "17.0" is served by FlowgateID.
      // std::stod throws on text that is not a number, so each row after the header must have an
      // ID, as those from NERCFlowgateRows do.
      if (c == kID && r > 0)
        xlsxapi::worksheet_write_number(sheet, row, column, std::stod(text), nullptr);
      else if (!text.empty())
        xlsxapi::worksheet_write_string(sheet, row, column, text.c_str(), nullptr);
    }
  // The library writes the file at the close, so failures to write show up here and not at the
  // cell calls. The workbook is freed by it and must not be used afterwards.
  if (xlsxapi::workbook_close(book) != LXW_NO_ERROR) {
    errorText = "the workbook could not be written.";
    return false;
  }
  return true;
}

}  // namespace

}  // namespace ky
