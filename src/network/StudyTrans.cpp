/*
 * Builds a transaction and keeps the two halves of a pair in step. The setters write the mirror's
 * fields directly, because calling its setters would bounce back without end.
 */
#include "network/StudyTrans.h"

#include "network/Area.h"
#include "network/NamedElementClass.h"
#include "objects/KyObjectText.h"

namespace ky {

TStudyTrans::TStudyTrans(TArea* exporting, std::string_view id, double scheduledMW,
                         TArea* importing)
    : exporting_(exporting), importing_(importing), id_(TrimCopy(id)), scheduledMW_(scheduledMW) {}

TStudyTrans::~TStudyTrans() {
  BeforeDestruction();
  // Cuts the link back to this object, so the surviving half does not follow a dangling pointer.
  if (mirror_ && mirror_->mirror_ == this) mirror_->mirror_ = nullptr;
}

const TPSElementClass& TStudyTrans::StaticClass() {
  static const TNamedElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TStudyTrans";
    spec.Parent = &TPSElement::StaticClass();
    return spec;
  }(), "StudyMWTransactions", u"Study MW Transactions", u"Aggregations");
  return cls;
}

const TKyObjectClass& TStudyTrans::Class() const { return StaticClass(); }

void TStudyTrans::SetScheduledMW(double value) {
  scheduledMW_ = value;
  // Setting 50 here stores -50 there.
  if (mirror_) mirror_->scheduledMW_ = -value;
}

void TStudyTrans::SetEnabled(bool value) {
  enabled_ = value;
  if (mirror_) mirror_->enabled_ = value;
}

}  // namespace ky
