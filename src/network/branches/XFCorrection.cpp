/*
 * Keeps a case's transformer correction tables, each a curve of position against factor, and
 * answers what factor applies at a given phase or tap. A table holds two parallel vectors, and
 * only indexes present in both count as points; GetFactor chooses the axis, finds the segment and
 * interpolates. The list owns the tables and keeps them in ascending order of number, which its
 * binary searches rely on. Transformers hold both a table number and a plain pointer, so loading
 * or changing tables calls for Relink to bring the pointers into line with the numbers, while
 * Delete detaches the pointers before it frees a table.
 */
#include "network/branches/XFCorrection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/ElementKeyFields.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "ui/MessageSink.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// Returned for the points and the name. The table number is not among the cases of
// EnterAuthorityLevel, so the base class decides its level.
constexpr int KyXFCorrectionAuthority = 10;

// Callers may pass a null errorText when they need only the result.
void SetError(std::string* errorText, const char* text) {
  if (errorText) *errorText = text;
}

}  // namespace

// ---- Class ----

std::string TXFCorrectionClass::objectName() const { return "XFCorrection"; }

// The caption looked up for the object name wins; the English text is used only when the lookup
// gives nothing.
std::u16string TXFCorrectionClass::objectNamePretty() const {
  std::u16string name = GetObjectNameCaption(objectName());
  return name.empty() ? std::u16string(u"Transformer Correction") : name;
}

std::u16string TXFCorrectionClass::objectPathPretty() const {
  std::u16string path = GetObjectPathCaption(objectName());
  return path.empty() ? std::u16string(u"Network") : path;
}

// The number identifies a table: Add refuses a second table with the same one. The name is only
// the secondary key and may repeat.
std::vector<TKyFieldAddress> TXFCorrectionClass::GetPrimaryKeyFields() const {
  return {TKyFieldAddress{KyFieldXFCorTableNum, 0}};
}

std::vector<TKyFieldAddress> TXFCorrectionClass::GetSecondaryKeyFields() const {
  return {TKyFieldAddress{KyFieldXFCorTableName, 0}};
}

void TXFCorrectionClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::XFCorrection, list);
}

// The class object is built on the first call and shared by every table from then on.
const TXFCorrectionClass& TXFCorrection::StaticClass() {
  static const TXFCorrectionClass cls(TKyObjectClassSpec{"TXFCorrection", nullptr, {}, {}, {}});
  return cls;
}

const TKyObjectClass& TXFCorrection::Class() const { return StaticClass(); }

// ---- Life ----

TXFCorrection::TXFCorrection(TPowerSystem* ownerCase, std::string_view name, std::int32_t number)
    : case_(ownerCase), number_(number), name_(name) {}

TXFCorrection::~TXFCorrection() = default;

// Null for a table that belongs to no case, such as the resampled copy made in SaveToStream.
IKyObjectDataModel* TXFCorrection::GetDataModel() const { return case_; }

// ---- Points ----

int TXFCorrection::PointCount() const { return std::min(PositionCount(), FactorCount()); }

// The index counts from 1, while the field locations count from 0; SGGetValue and SGGetFieldText
// add 1 for that reason. The bound is the count of positions, not of points, so a position that
// still lacks its factor can be read.
std::optional<float> TXFCorrection::GetPointPosition(int index) const {
  if (index < 1 || index > PositionCount()) return std::nullopt;
  return positions_[static_cast<std::size_t>(index - 1)];
}

std::optional<float> TXFCorrection::GetPointFactor(int index) const {
  if (index < 1 || index > FactorCount()) return std::nullopt;
  return factors_[static_cast<std::size_t>(index - 1)];
}

// Replaces the whole curve. If either vector is null, the table ends up empty.
void TXFCorrection::SetPoints(const std::vector<float>* positions,
                              const std::vector<float>* factors) {
  positions_.clear();
  factors_.clear();
  if (positions && factors) {
    // A position without a factor of the same index is not a point: it is dropped rather
    // than given a factor of 0.
    const std::size_t n = std::min(positions->size(), factors->size());
    positions_.assign(positions->begin(), positions->begin() + static_cast<std::ptrdiff_t>(n));
    factors_.assign(factors->begin(), factors->begin() + static_cast<std::ptrdiff_t>(n));
  }
  RemoveZeroFactorPoints();
}

// Runs from the last point to the first, so that erasing one does not shift the indexes still to
// be visited. Both vectors lose the same index, which keeps positions and factors paired.
void TXFCorrection::RemoveZeroFactorPoints() {
  for (int i = PointCount() - 1; i >= 0; --i) {
    if (factors_[static_cast<std::size_t>(i)] == 0.0F) {
      positions_.erase(positions_.begin() + i);
      factors_.erase(factors_.begin() + i);
    }
  }
}

// Location counts from 0. A location at or past the end appends one value instead of leaving a
// gap: with 3 positions stored, location 7 fills index 3. The matching factor is set separately,
// and until then PointCount does not count the new position.
bool TXFCorrection::SetPositionAt(int location, float value) {
  if (location < 0 || location > KyXFCorrectionMaxLocation) return false;
  if (location < PositionCount())
    positions_[static_cast<std::size_t>(location)] = value;
  else
    positions_.push_back(value);
  return true;
}

// The counterpart of SetPositionAt for factors. A factor of 0 is stored as given here; only
// SetPoints goes on to remove such points.
bool TXFCorrection::SetFactorAt(int location, float value) {
  if (location < 0 || location > KyXFCorrectionMaxLocation) return false;
  if (location < FactorCount())
    factors_[static_cast<std::size_t>(location)] = value;
  else
    factors_.push_back(value);
  return true;
}

// ---- Look-up ----

bool TXFCorrection::IsTapTable() const {
  // The positions themselves tell the kind of table: if the first is at least 0.49 and the last
  // paired one at most 1.51, they are read as tap ratios, otherwise as phase angles. Positions 0.9
  // to 1.1 make a tap table, -30 to 30 a phase table. Only the two ends are tested, so the
  // positions must ascend.
  const int n = PointCount();
  if (n == 0) return false;
  return positions_.front() >= 0.49F && positions_[static_cast<std::size_t>(n - 1)] <= 1.51F;
}

// Finds the two points around the operating value, numbered from 1. Outside the table, or exactly
// on an end point, Lower and Upper are the same end point and Clamped is set, so the curve is held
// flat rather than extrapolated. For an empty table Lower and Upper are not set here; callers must
// test the point count first, as GetFactor does.
TXFCorrectionSegment TXFCorrection::FindSegment(float phase, float tap) const {
  TXFCorrectionSegment s;
  const int n = PointCount();
  s.X = IsTapTable() ? tap : phase;
  if (n == 0) {
    s.Clamped = true;
    return s;
  }
  const auto pos = [this](int i) { return static_cast<double>(positions_[static_cast<std::size_t>(i - 1)]); };
  if (s.X <= pos(1)) {
    s.Lower = s.Upper = 1;
    s.Clamped = true;
  } else if (s.X >= pos(n)) {
    s.Lower = s.Upper = n;
    s.Clamped = true;
  } else {
    // Stops at the first position not below X. With positions 0.9, 1.0 and 1.1 and a tap of 1.05,
    // upper moves from 2 to 3 and the segment is 2 to 3. The test against pos(1) above ensures
    // that X lies beyond point 1, so starting at 2 skips nothing.
    int upper = 2;
    while (upper < n && pos(upper) < s.X) ++upper;
    s.Upper = upper;
    s.Lower = upper - 1;
  }
  return s;
}

float TXFCorrection::GetFactor(float phase, float tap) const {
  // Only points that have both a position and a factor take part.
  const int n = PointCount();
  // Without points the factor is 1, which leaves the value it multiplies unchanged; a single point
  // gives its factor at every position.
  if (n == 0) return 1.0F;
  if (n == 1) return factors_.front();
  const TXFCorrectionSegment s = FindSegment(phase, tap);
  const float pl = positions_[static_cast<std::size_t>(s.Lower - 1)];
  const float pu = positions_[static_cast<std::size_t>(s.Upper - 1)];
  const double fl = factors_[static_cast<std::size_t>(s.Lower - 1)];
  const double fu = factors_[static_cast<std::size_t>(s.Upper - 1)];
  // Linear between the two points: positions 0.9 and 1.1 with factors 1.2 and 1.0 give 0.05 / 0.2
  // * -0.2 + 1.2 = 1.15 at a tap of 0.95. A clamped segment has equal ends, which would divide by
  // zero, so it takes the factor of its point directly.
  if (!s.Clamped && pl != pu)
    return static_cast<float>((s.X - pl) / (static_cast<double>(pu) - pl) * (fu - fl) + fl);
  return static_cast<float>(fl);
}

// Replaces the points by 11 evenly spaced ones over the same range, with factors read off the old
// curve. Positions 0.9 to 1.1 give a step of 0.02. Corners of the curve that fall between the new
// positions are lost.
void TXFCorrection::ResampleTo11Points() {
  const int n = PointCount();
  if (n == 0) return;
  const double first = positions_.front();
  const double last = positions_[static_cast<std::size_t>(n - 1)];
  const double d = (last - first) / 10.0;
  std::vector<float> positions;
  std::vector<float> factors;
  for (int i = 0; i <= 10; ++i) {
    const auto x = static_cast<float>(first + i * d);
    positions.push_back(x);
    // x is passed as both phase and tap, so the right axis is used whichever kind of table this
    // is. GetFactor reads the old points, hence the new ones are gathered in local vectors and
    // moved in after the loop.
    factors.push_back(GetFactor(x, x));
  }
  positions_ = std::move(positions);
  factors_ = std::move(factors);
}

// ---- Case file ----

bool TXFCorrection::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // The two record forms differ in three ways: the older one stores the number in a single byte,
  // holds few points and has no name. The number is checked first, since a cast to one byte would
  // silently turn 300 into 44.
  const bool current = version >= KyXFCorrectionVersionNumberAndName;
  if (!current && (number_ < 0 || number_ > 255)) {
    if (errorText)
      *errorText = "Transformer correction table " + std::to_string(number_) +
                   " cannot be written in a version " + std::to_string(version) +
                   " file (numbers up to 255)";
    return false;
  }
  // An old version holds at most 11 points: a resampled copy goes to the file, the table
  // keeps its own points.
  const TXFCorrection* source = this;
  // Has no owner case, so nothing done to this copy can mark the case as modified.
  TXFCorrection resampled(nullptr, name_, number_);
  if (!current && PointCount() > KyXFCorrectionOldMaxPoints) {
    resampled.positions_ = positions_;
    resampled.factors_ = factors_;
    resampled.ResampleTo11Points();
    source = &resampled;
  }
  // Counted after resampling, because the count must match the points actually written. It goes
  // out as one byte, hence the limit of 255.
  const int n = source->PointCount();
  if (n > 255) {
    SetError(errorText, "Transformer correction table has more than 255 points");
    return false;
  }
  std::string name;
  if (current) {
    // Converted before it is cut, since the stored length counts Windows-1252 bytes and not UTF-8
    // bytes. 32767 is the largest length its 16-bit signed field can hold.
    name = Utf8ToWindows1252(name_);
    if (name.size() > 32767) name.resize(32767);
  }
  std::vector<std::uint8_t> bytes;
  // Appends the value's bytes as they lie in memory, so the width of each field is that of the
  // type passed in. The casts below therefore fix the file layout: an old record of 3 points takes
  // 1 + 1 + 3 * 8 = 26 bytes.
  auto put = [&bytes](const auto& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(value));
  };
  if (current)
    put(number_);
  else
    put(static_cast<std::uint8_t>(number_));
  put(static_cast<std::uint8_t>(n));
  for (int i = 0; i < n; ++i) {
    put(source->positions_[static_cast<std::size_t>(i)]);
    put(source->factors_[static_cast<std::size_t>(i)]);
  }
  if (current) {
    put(static_cast<std::int16_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
  }
  const bool ok = stream.WriteExact(bytes.data(), bytes.size());
  if (!ok) SetError(errorText, "Could not write a transformer correction table");
  return ok;
}

// Reads into a local record and hands it over only at the end, so a failure leaves the caller's
// record as it was. The stream is not moved back. The version must be the one the record was
// written with, since nothing in the record tells its form.
bool TXFCorrection::ReadRecord(TKyStream& stream, int version, TXFCorrectionRecord& record,
                               std::string* errorText) {
  TXFCorrectionRecord r;
  const bool current = version >= KyXFCorrectionVersionNumberAndName;
  if (current) {
    if (!stream.ReadValue(r.Number)) {
      SetError(errorText, "Transformer correction table record ends early");
      return false;
    }
  } else {
    std::uint8_t number = 0;
    if (!stream.ReadValue(number)) {
      SetError(errorText, "Transformer correction table record ends early");
      return false;
    }
    r.Number = number;
  }
  std::uint8_t n = 0;
  // Each point takes 8 bytes, two singles. Testing the remaining length first stops a truncated
  // record before its points are read. A count of 0 is accepted and gives an empty table.
  if (!stream.ReadValue(n) || stream.Remaining() < static_cast<std::int64_t>(n) * 8) {
    SetError(errorText, "Transformer correction table record ends early");
    return false;
  }
  r.Positions.resize(n);
  r.Factors.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!stream.ReadValue(r.Positions[i]) || !stream.ReadValue(r.Factors[i])) {
      SetError(errorText, "Transformer correction table record ends early");
      return false;
    }
    // A NaN would make every comparison in FindSegment false, and an infinite value would spoil
    // the interpolation, so either rejects the whole record.
    if (!std::isfinite(r.Positions[i]) || !std::isfinite(r.Factors[i])) {
      SetError(errorText, "A point of a transformer correction table is not a finite number");
      return false;
    }
  }
  if (current) {
    std::int16_t length = 0;
    // The negative test has to come before the cast to size_t, which would turn -1 into an
    // enormous size.
    if (!stream.ReadValue(length) || length < 0 || stream.Remaining() < length) {
      SetError(errorText, "Transformer correction table name is malformed");
      return false;
    }
    std::string name(static_cast<std::size_t>(length), '\0');
    if (length > 0 && !stream.ReadExact(name.data(), name.size())) {
      SetError(errorText, "Transformer correction table record ends early");
      return false;
    }
    r.Name = Windows1252ToUtf8(name);
  } else {
    // Old records carry no name, so all tables read from them receive this same one.
    r.Name = KyXFCorrectionOldName;
  }
  record = std::move(r);
  return true;
}

// ---- Fields ----

int TXFCorrection::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldXFCorTap:
    case KyFieldXFCorFactor:
      return location >= 0 && location <= KyXFCorrectionMaxLocation ? KyXFCorrectionAuthority
                                                                     : TKyObject::EnterAuthorityLevel(fieldType, location);
    case KyFieldXFCorTableName: return KyXFCorrectionAuthority;
    default: return TKyObject::EnterAuthorityLevel(fieldType, location);
  }
}

// valid tells a real 0 from no value: it is cleared first and set only when a number is found. The
// name is text, so it gives 0 with valid left false.
long double TXFCorrection::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                      bool& valid) const {
  valid = false;
  switch (fieldType) {
    case KyFieldXFCorTableNum:
      valid = true;
      return number_;
    case KyFieldXFCorTap:
    case KyFieldXFCorFactor: {
      if (location < 0 || location > KyXFCorrectionMaxLocation) return 0;
      const std::optional<float> v =
          fieldType == KyFieldXFCorTap ? GetPointPosition(location + 1) : GetPointFactor(location + 1);
      if (!v) return 0;
      valid = true;
      return *v;
    }
    case KyFieldXFCorTableName: return 0;
    default: return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TXFCorrection::SGGetFieldText(std::uint16_t fieldType, int location,
                                          std::uint8_t width, std::uint8_t decimals,
                                          int reserved) const {
  switch (fieldType) {
    case KyFieldXFCorTableNum: return std::to_string(number_);
    case KyFieldXFCorTableName: return name_;
    case KyFieldXFCorTap:
    case KyFieldXFCorFactor: {
      if (location < 0 || location > KyXFCorrectionMaxLocation) return {};
      const std::optional<float> v =
          fieldType == KyFieldXFCorTap ? GetPointPosition(location + 1) : GetPointFactor(location + 1);
      if (!v) return {};
      if (decimals == KyRoundTripDecimals) return FormatSingleRoundTripInWidth(*v, width);
      int places = decimals;
      const int n = PointCount();
      // Tables whose positions reach outside 0.5 to 1.5 are shown with three places fewer, for
      // positions and factors alike: 5 decimals become 2, and 2 become 0 rather than -1. The
      // round-trip format above is not affected.
      if (n > 0 && (positions_.front() < 0.5F || positions_[static_cast<std::size_t>(n - 1)] > 1.5F))
        places = std::max(0, places - 3);
      return FormatRealWithDecimalsDot(width, places, *v);
    }
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// For a point, empty text, text that is no number and a location out of range all leave the table
// alone yet return true, so the result does not tell whether a value was stored. The case is
// marked modified only when one was.
bool TXFCorrection::PutDataText(std::uint16_t fieldType, const std::string& value,
                                const std::string& extraText, int location) {
  switch (fieldType) {
    case KyFieldXFCorTap:
    case KyFieldXFCorFactor: {
      const std::string text = TrimCopy(value);
      if (text.empty()) return true;
      bool ok = false;
      const double number = DotOrLocaleStrToRealCheck(text, ok, 0.0);
      if (!ok) return true;
      const bool changed = fieldType == KyFieldXFCorTap
                               ? SetPositionAt(location, static_cast<float>(number))
                               : SetFactorAt(location, static_cast<float>(number));
      if (changed && case_) case_->MarkCaseModified();
      return true;
    }
    case KyFieldXFCorTableName:
      name_ = value;
      if (case_) case_->MarkCaseModified();
      return true;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

// ---- The case's list ----

TXFCorrectionList& TPowerSystem::XFCorrections() {
  // The list is created on first use, so callers get a valid reference even in a case without
  // tables.
  if (!xfCorrections_) xfCorrections_ = std::make_shared<TXFCorrectionList>(this);
  return *xfCorrections_;
}

TXFCorrectionList::~TXFCorrectionList() = default;

TXFCorrection* TXFCorrectionList::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return tables_[static_cast<std::size_t>(index)].get();
}

// Binary search, valid only while the tables are in ascending order of number. A caller that asks
// for the index gets -1 when there is no such table.
TXFCorrection* TXFCorrectionList::FindByNumber(std::int32_t number, int* index) const {
  const auto it = std::lower_bound(
      tables_.begin(), tables_.end(), number,
      [](const std::unique_ptr<TXFCorrection>& t, std::int32_t n) { return t->GetNumber() < n; });
  const bool found = it != tables_.end() && (*it)->GetNumber() == number;
  if (index) *index = found ? static_cast<int>(it - tables_.begin()) : -1;
  return found ? it->get() : nullptr;
}

// Compares trimmed names one by one. Names need not be unique; the first match in list order is
// returned.
TXFCorrection* TXFCorrectionList::FindByName(std::string_view name) const {
  const std::string key = TrimCopy(name);
  for (const auto& table : tables_)
    if (AsciiSameText(TrimCopy(table->GetName()), key)) return table.get();
  return nullptr;
}

// Takes ownership in every case: a refused table is destroyed on return. A null table is refused
// without an error text.
TXFCorrection* TXFCorrectionList::Add(std::unique_ptr<TXFCorrection> table,
                                      std::string* errorText) {
  if (!table) return nullptr;
  // Tested before the limit, so a duplicate offered to a full list is reported as a duplicate and
  // raises no message box.
  if (FindByNumber(table->GetNumber())) {
    if (errorText)
      *errorText = "The case already has transformer correction table " +
                   std::to_string(table->GetNumber());
    return nullptr;
  }
  if (Count() >= KyMaxXFCorrections) {
    MessageBeep();
    KyMessageDlg(GetMsgText("PwrSys", "KYS_Msg_ToomanytransformercorrectionrecordsindatafileIncre"),
                 KyDlgError, KyBtnOK, 0, KyResultOK, true);
    if (errorText)
      *errorText = "The case holds " + std::to_string(KyMaxXFCorrections) +
                   " transformer correction tables, the most it can hold";
    return nullptr;
  }
  // Inserting at the first number not below the new one keeps the ascending order that
  // FindByNumber depends on. The vector may move its elements, but the returned pointer stays good
  // because the table itself is held by a unique_ptr.
  const auto it = std::lower_bound(tables_.begin(), tables_.end(), table->GetNumber(),
                                   [](const std::unique_ptr<TXFCorrection>& t, std::int32_t n) {
                                     return t->GetNumber() < n;
                                   });
  return tables_.insert(it, std::move(table))->get();
}

bool TXFCorrectionList::Delete(int index, bool clearReferences) {
  TXFCorrection* table = Get(index);
  if (!table) return false;
  // No transformer may keep a link to a freed table, whether or not it keeps the number.
  if (case_) {
    // With clearReferences, transformers that carry the number without a link are reset to 0 as
    // well. Without it they keep the number and lose only the pointer, so Relink can attach a
    // table added later under that number. The loop must run before the erase, which frees the
    // table it compares with.
    for (TTRLine* branch = case_->FirstBranch(); branch; branch = branch->NextBranch()) {
      TXFormer* xf = branch->XFData();
      if (!xf || (xf->GetCorrectionTable() != table &&
                  !(clearReferences && xf->GetCorrectionTableNumber() == table->GetNumber())))
        continue;
      xf->SetCorrectionTable(clearReferences ? 0 : xf->GetCorrectionTableNumber(), nullptr);
    }
  }
  tables_.erase(tables_.begin() + index);
  return true;
}

void TXFCorrectionList::Clear() { tables_.clear(); }

// Matches by address, so the answer does not depend on the numbers or their order.
int TXFCorrectionList::IndexOf(const TXFCorrection* table) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (tables_[static_cast<std::size_t>(i)].get() == table) return i;
  return -1;
}

// Counts linked pointers, not numbers: a transformer that names the table but has not been through
// Relink is not counted.
int TXFCorrectionList::CountUsers(const TXFCorrection* table) const {
  int users = 0;
  if (!case_ || !table) return 0;
  for (TTRLine* branch = case_->FirstBranch(); branch; branch = branch->NextBranch())
    if (const TXFormer* xf = branch->XFData(); xf && xf->GetCorrectionTable() == table) ++users;
  return users;
}

void TXFCorrectionList::Relink() const {
  if (!case_) return;
  for (TTRLine* branch = case_->FirstBranch(); branch; branch = branch->NextBranch())
    if (TXFormer* xf = branch->XFData()) {
      // The number is what counts and the pointer follows from it. Below 1 means no table; a
      // number not in the list is kept with a null pointer, so it is not lost.
      const std::int32_t number = xf->GetCorrectionTableNumber();
      xf->SetCorrectionTable(number, number < 1 ? nullptr : FindByNumber(number));
    }
}

void TXFCorrectionList::MarkInUse(int mode) const {
  // All flags are cleared first, so a mode of 0 or less leaves every table marked as not in use.
  for (const auto& table : tables_) table->SetInUse(false);
  if (mode <= 0 || !case_) return;
  for (TTRLine* branch = case_->FirstBranch(); branch; branch = branch->NextBranch()) {
    const TXFormer* xf = branch->XFData();
    if (xf && xf->GetCorrectionTable() && branch->IsInExternalSystem(mode))
      xf->GetCorrectionTable()->SetInUse(true);
  }
}

// Looks for 1, 2, 3 and so on, and returns the first number no table has: numbers 1, 2 and 4 give
// 3, an empty list gives 1. Each search resumes where the last number was found, which relies on
// the ascending order.
std::int32_t TXFCorrectionList::LowestFreeNumber() const {
  std::int32_t wanted = 1;
  std::size_t from = 0;
  for (;;) {
    std::size_t i = from;
    while (i < tables_.size() && tables_[i]->GetNumber() != wanted) ++i;
    if (i == tables_.size()) return wanted;
    from = i;
    ++wanted;
  }
}

void TXFCorrectionList::SaveAndRenumber(std::vector<TXFCorrection*>& tables,
                                        std::vector<std::int32_t>& numbers) {
  // Both vectors are appended to, not cleared, so the caller should pass them empty. The numbers
  // are recorded before any changes, and entry i of one belongs to entry i of the other.
  for (const auto& table : tables_) {
    tables.push_back(table.get());
    numbers.push_back(table->GetNumber());
  }
  constexpr std::int32_t kFirstTooHigh = 128;
  for (int i = Count() - 1; i >= 0; --i) {
    TXFCorrection* table = tables_[static_cast<std::size_t>(i)].get();
    if (table->GetNumber() >= kFirstTooHigh) table->SetNumber(LowestFreeNumber());
  }
}

// Takes the pairs filled by SaveAndRenumber. The pointers are used directly, so no table may be
// deleted between the two calls. Renumbering does not move tables within the list, so putting the
// old numbers back also brings back the ascending order.
void TXFCorrectionList::RestoreNumbers(const std::vector<TXFCorrection*>& tables,
                                       const std::vector<std::int32_t>& numbers) {
  for (std::size_t i = 0; i < tables.size() && i < numbers.size(); ++i)
    if (tables[i]) tables[i]->SetNumber(numbers[i]);
}

}  // namespace ky
