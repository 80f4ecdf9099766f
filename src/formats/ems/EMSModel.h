// The network model that an energy management system exports as text (file type 47, read
// only). The file is a flat list of records, one per line: a keyword, then comma-separated
// columns (single quotes hold a text with its commas; a doubled quote stands for one).
// Reading is done in two steps: every line becomes a typed record in one list per kind (the
// record model), then the model is turned into case elements kind by kind. The model is
// node-breaker: every node becomes a bus and every breaker, disconnector and zero-impedance
// branch a branch, so the case is solved with topology consolidation on.
//
// Records point at each other by record number. Pointers are resolved by number, so a gap
// or a repeated number in one kind shifts nothing; the reader reports it with its line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;
class TFileStringList;
class TKyObject;
class TPowerSystem;

inline constexpr std::uint8_t KyFileTypeEMS = 47;

namespace ems {

// The record kinds, in the order of the keyword table.
enum class TKind : std::uint8_t {
  TAB, TABPT, TABVAL, NTITLE, ITEMS, AREA, DV, CO, ST, TR, MNL, MONGRP, VLIM, KV, VL, BS, ND, UN,
  LDAREA, LD, CP, AUX, DCCNV, LINE, LN, LN2, LNLIM, CBTYP, CB, PS, TAPTY, XFLIM, XF2, XF, ZBLIM,
  ZBR2, ZBR, LNSEG, XFSEG, ZBRSEG, INTRFC, Count
};
inline constexpr std::size_t KindCount = static_cast<std::size_t>(TKind::Count);

std::string_view KindName(TKind kind);

// One record: its fields by their 1-based index as the column texts stand (converted on use),
// its line in the file and the element the conversion made of it.
struct TRecord {
  std::vector<std::string> Fields;
  std::int32_t Line = 0;
  TKyObject* Element = nullptr;
  TKind Kind = TKind::TAB;
  // Where a field that is no number is noted (the first one; the model's), and the file's
  // name for that text. Null: nothing is noted.
  std::string* FieldError = nullptr;
  const std::string* FileName = nullptr;

  std::string_view Raw(int field) const;
  // Integer conversion of the whole text; 0 when it is blank. A text that is no integer
  // also gives 0 and is noted in FieldError.
  std::int32_t Int(int field) const;
  // A number ('.' as separator); Default when it is blank. A text that is no number also
  // gives Default and is noted in FieldError.
  double Real(int field, double def = 0) const;
  // Enclosing single quotes (a doubled one inside becomes one) or double quotes removed,
  // then blanks trimmed.
  std::string Text(int field) const;
  // True exactly for the text "T".
  bool Flag(int field) const;
  std::int32_t Number() const { return Int(1); }
};

class TModel {
 public:
  // Reads every line into its kind's list; false with the file's name, the line and the
  // reason when a column that must be an integer is not one (nothing is kept then).
  bool Load(TFileStringList& lines, IKyLogSink* log, std::string& errorText);

  const std::vector<TRecord>& List(TKind kind) const { return lists_[static_cast<std::size_t>(kind)]; }
  std::vector<TRecord>& List(TKind kind) { return lists_[static_cast<std::size_t>(kind)]; }
  // The record of the number; null for 0 or less and for a number no record has.
  TRecord* Find(TKind kind, std::int32_t number);
  // The child records of parent Index (0-based) of Parent, whose field Field counts the
  // children before its first one: positions Field+1 up to the next parent's count (or the
  // last child), bounded by the child list.
  std::pair<std::size_t, std::size_t> Children(TKind parent, std::size_t index, int field, TKind child) const;

  // Turns the records into elements of the case (which it expects empty); answers the
  // number of warnings logged.
  int BuildCase(TPowerSystem& ownerCase, IKyLogSink* log);

  // Gaps and repeated numbers found by Load.
  int Warnings = 0;
  // The first field read as a number that was none (the file, the line, the record kind and
  // the field): the read fails with it.
  std::string FieldError;
  std::string FileName;

 private:
  std::array<std::vector<TRecord>, KindCount> lists_;
};

}  // namespace ems

struct TEMSReadResult {
  std::string ErrorText;
  // Pointers that named no record, gaps and repeated record numbers (each logged).
  int Warnings = 0;
};

// Reads the model into the case and sets topology consolidation on. False (the case
// unchanged) with the file's name, the line and the reason when the file cannot be read.
bool ReadEMSModel(TFileStringList& lines, TPowerSystem& ownerCase, IKyLogSink* log, TEMSReadResult& result);

bool ReadEMSModelFile(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                      IKyLogSink* log, int& warnings, std::string& errorText);

// Plugs type 47 into the open dispatcher (once, through RegisterForeignCaseFormats).
void RegisterEMSFileTypes();

}  // namespace ky
