// Rows, elements and constraints. The field protocol and the SUBDATA block are in
// LPTabRowFields.cpp.
//
// The row record of stream version V:
//   name (16-bit length and bytes); int32 row number; double right-hand side; byte owner
//   flag 1; int32 basic variable; int32 slack index; byte flags (1 owner flag 1, 2 owner
//   flag 2, 4 a constraint is attached); int32 element count and per element int32 column
//   and double value;
//   V > 0: double marginal cost and, with flag 4, the constraint's key: byte kind, int32
//   first, int32 second, the text and the name (each 16-bit length and bytes).
#include "analysis/opf/lp/LPTabRow.h"

#include "analysis/opf/lp/LPTableau.h"
#include "foundation/KyStream.h"
#include "foundation/KyVector.h"
#include "foundation/NumberFormat.h"
#include "network/ElementRecordReader.h"

namespace ky {

// These 4 + 8 bytes are the 12 per element that TLPTabRow::LoadFromStream uses to check its count,
// so an override that writes more would break reading.
void TLPTabEle::SaveToStream(TKyStream& stream) const {
  stream.WriteValue(static_cast<std::int32_t>(Column));
  stream.WriteValue(Value);
}

// ---------------------------------------------------------------------------------------
// Constraints

void TLPConstraint::Describe(std::string& text) const { text.clear(); }

// Every output is set, so a caller never sees leftovers from an earlier key. The base class has
// only its kind to report.
void TLPConstraint::GetKey(int& kind, int& first, int& second, std::string& text,
                           std::string& name) const {
  kind = kind_;
  first = 0;
  second = 0;
  text.clear();
  name.clear();
}

double TLPConstraint::CoefficientThreshold(int /*variableKind*/) const { return 0.001; }

// ---------------------------------------------------------------------------------------
// Life

TLPTabRow::TLPTabRow(TLPTableau* tableau, bool flag1, double rightHandSide,
                     std::unique_ptr<TLPConstraint> constraint)
    : flag1_(flag1 ? 1 : 0), rhs_(rightHandSide), constraint_(std::move(constraint)),
      tableau_(tableau) {}

TLPTabRow::~TLPTabRow() { FreeElements(); }

// Deletes along the row chain only. Column links of other elements that point here are not
// repaired, so columns must be rebuilt before they are walked again.
void TLPTabRow::FreeElements() {
  TLPTabEle* e = first_;
  while (e) {
    // The successor is fetched before the delete, because the link lives inside the element.
    TLPTabEle* next = e->NextInRow;
    delete e;
    e = next;
  }
  first_ = last_ = nullptr;
  count_ = 0;
}

// LoadFromStream calls this to turn a stored key back into a constraint. Pointers cannot be
// stored, so the base version keeps the kind and leaves all references null.
std::unique_ptr<TLPConstraint> TLPTabRow::CreateConstraint(int kind, int /*first*/,
                                                           int /*second*/,
                                                           const std::string& /*text*/) {
  return std::make_unique<TLPConstraint>(kind, nullptr, nullptr, nullptr);
}

std::string TLPTabRow::GetName() const {
  if (!name_.empty()) return name_;
  return IntToStrWidth(rowNumber_, 5);
}

double TLPTabRow::Evaluate() { return 0.0; }

// ---------------------------------------------------------------------------------------
// Elements

void TLPTabRow::Link(TLPTabEle* element, TLPTabEle* after) {
  // Splices the element into the row chain; the column links stay untouched. In a row with columns
  // 2 and 7, linking 5 after 2 gives it the neighbours 2 and 7, then redirects both to it, while
  // first_ and last_ stay.
  element->Row = this;
  element->PrevInRow = after;
  // The old successor must be read before after->NextInRow is overwritten below, or the rest of
  // the row would be lost.
  element->NextInRow = after ? after->NextInRow : first_;
  if (element->NextInRow) {
    element->NextInRow->PrevInRow = element;
  } else {
    last_ = element;
  }
  if (after) {
    after->NextInRow = element;
  } else {
    first_ = element;
  }
  ++count_;
}

// The caller answers for the position: After must belong to this row, and neither column order nor
// duplicates are checked.
TLPTabEle* TLPTabRow::InsertAfter(TLPTabEle* after, int column, double value) {
  auto* element = new TLPTabEle(column, value, this);
  Link(element, after);
  return element;
}

// On an empty row last_ is null, so the element becomes the head. Columns must be appended in
// ascending order for InsertSorted to work later.
TLPTabEle* TLPTabRow::Append(int column, double value) { return InsertAfter(last_, column, value); }

// Scans the whole row instead of stopping at a larger column, so the result does not depend on the
// order of the elements. Missing tells an absent element from a stored zero.
double TLPTabRow::Coefficient(int column, bool& missing) const {
  for (const TLPTabEle* e = first_; e; e = e->NextInRow) {
    if (e->Column == column) {
      missing = false;
      return e->Value;
    }
  }
  missing = true;
  return 0.0;
}

// K is a row number, not a column. If the basic variable of row 3 is 8, BasisEntry(3) is this
// row's coefficient in column 8.
double TLPTabRow::BasisEntry(int k) const {
  if (!tableau_) return 0.0;
  const int j = tableau_->GetBasicVariable(k);
  return j > 0 ? Coefficient(j) : 0.0;
}

int TLPTabRow::InsertSorted(int column, double value) {
  TLPTabEle* after = nullptr;
  for (TLPTabEle* e = first_; e; e = e->NextInRow) {
    if (e->Column == column) {
      e->Value = value;
      return 0;
    }
    // Stopping here relies on ascending columns; in an unsorted row a later element of the same
    // column would be overlooked and duplicated. Inserting 5 into 2, 7 stops at 7 with After at 2.
    if (e->Column > column) break;
    after = e;
  }
  InsertAfter(after, column, value);
  return 0;
}

void TLPTabRow::FillDense(bool zero, TKyDVector* vec) const {
  if (!vec) return;
  // The row lists only its stored elements, so without zeroing the other entries keep what the
  // vector held before. Without a tableau the count is 0 and nothing is zeroed.
  if (zero) {
    const int n = tableau_ ? tableau_->VariableCount() : 0;
    for (int k = 1; k <= n && k <= vec->Count(); ++k) vec->Put(k, 0.0);
  }
  for (const TLPTabEle* e = first_; e; e = e->NextInRow) vec->Put(e->Column, e->Value);
}

// ---------------------------------------------------------------------------------------
// Basis and constraint state

TLPVariable* TLPTabRow::BasicVariableObject() const {
  return tableau_ ? tableau_->Variable(basicVariable_) : nullptr;
}

// Only a basic slack counts here; a nonbasic one is what IsBinding looks for, so the two
// conditions never hold together.
bool TLPTabRow::SlackViolating() const {
  if (slackIndex_ < 1 || !tableau_) return false;
  const TLPVariable* slack = tableau_->Variable(slackIndex_);
  return slack && slack->BasisPosition() != 0 && slack->IsViolating();
}

bool TLPTabRow::SlackViolatingAbove() const {
  // SlackViolating has already proved the tableau and the slack non-null, so it must stay first.
  // The sign of the slack's current cost gives the side; a cost of 0 counts as neither.
  return SlackViolating() && tableau_->Variable(slackIndex_)->CurrentCost() > 0;
}

bool TLPTabRow::SlackViolatingBelow() const {
  return SlackViolating() && tableau_->Variable(slackIndex_)->CurrentCost() < 0;
}

bool TLPTabRow::IsBinding(bool countViolating) const {
  if (countViolating && SlackViolating()) return true;
  if (slackIndex_ < 1 || !tableau_) return false;
  const TLPVariable* slack = tableau_->Variable(slackIndex_);
  return slack && slack->BasisPosition() == 0;
}

// ---------------------------------------------------------------------------------------
// Stream record

void TLPTabRow::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter out(stream, nullptr, "LP row");
  out.PutText16(name_);
  out.Put(static_cast<std::int32_t>(rowNumber_));
  out.Put(rhs_);
  out.PutByte(flag1_);
  out.Put(static_cast<std::int32_t>(basicVariable_));
  out.Put(static_cast<std::int32_t>(slackIndex_));
  // Flag 1 goes out a second time here, and loading takes it from this byte. Flag 1 with a
  // constraint but no flag 2 gives 1 + 4 = 5.
  out.PutByte((flag1_ ? 1U : 0U) | (flag2_ ? 2U : 0U) | (constraint_ ? 4U : 0U));
  // The reader expects exactly this many elements, so count_ must match the chain; Link and
  // FreeElements keep them in step.
  out.Put(static_cast<std::int32_t>(count_));
  for (const TLPTabEle* e = first_; e; e = e->NextInRow) e->SaveToStream(stream);
  // Version 0 may still set flag 4, but no key follows, so the reader must test the version before
  // the flag.
  if (version > 0) {
    out.Put(marginalCost_);
    if (constraint_) {
      int kind = 0;
      int first = 0;
      int second = 0;
      std::string text;
      std::string name;
      constraint_->GetKey(kind, first, second, text, name);
      out.PutByte(static_cast<std::uint8_t>(kind));
      out.Put(static_cast<std::int32_t>(first));
      out.Put(static_cast<std::int32_t>(second));
      out.PutText16(text);
      out.PutText16(name);
    }
  }
}

// Fields are overwritten while reading, so after False the row may be half filled and should be
// discarded.
bool TLPTabRow::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "LP row record", TElementRecordReader::TRealRule::Any);
  std::int32_t number = 0;
  std::int32_t basic = 0;
  std::int32_t slack = 0;
  std::int32_t count = 0;
  std::uint8_t ownerFlag = 0;
  std::uint8_t flags = 0;
  if (!in.GetText16(name_, "name") || !in.Get(number, "row number") ||
      !in.Get(rhs_, "right-hand side") || !in.Get(ownerFlag, "owner flag") ||
      !in.Get(basic, "basic variable") || !in.Get(slack, "slack index") ||
      !in.Get(flags, "flags") || !in.Get(count, "element count"))
    return false;
  // From here on, error messages name the row by its number.
  in.SetSubject("LP row record " + std::to_string(number));
  // An element takes 12 bytes.
  if (count < 0 || !in.Room(count, 12, "element count")) return in.Fail("the element count is damaged");
  rowNumber_ = number;
  basicVariable_ = basic;
  slackIndex_ = slack;
  flag1_ = (flags & 1U) != 0 ? 1 : 0;
  flag2_ = (flags & 2U) != 0 ? 1 : 0;
  // Existing elements are released only once the count has passed its check.
  FreeElements();
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t column = 0;
    double value = 0;
    if (!in.Get(column, "elements") || !in.Get(value, "elements")) return false;
    // Appending keeps the stored order, so a row saved in ascending columns comes back ascending
    // without a search per element.
    Append(column, value);
  }
  constraint_.reset();
  if (version > 0) {
    if (!in.Get(marginalCost_, "marginal cost")) return false;
    if ((flags & 4U) != 0) {
      std::uint8_t kind = 0;
      std::int32_t first = 0;
      std::int32_t second = 0;
      std::string text;
      std::string name;
      if (!in.Get(kind, "constraint key") || !in.Get(first, "constraint key") ||
          !in.Get(second, "constraint key") || !in.GetText16(text, "constraint text") ||
          !in.GetText16(name, "constraint name"))
        return false;
      // The whole key is read before this call, which leaves the stream at the start of the next
      // record.
      constraint_ = CreateConstraint(kind, first, second, text);
    }
  }
  return true;
}

}  // namespace ky
