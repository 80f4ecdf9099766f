// The one-line edit of the program's own numeric boxes: a line edit with an Alignment that
// can be attached to spin buttons (it is their IKyUpDownAssociate).
#pragma once

#include <QLineEdit>

#include "ui/UpDownControls.h"

namespace ky {

class TKyEdit : public QLineEdit, public IKyUpDownAssociate {
  Q_OBJECT

 public:
  enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

  explicit TKyEdit(QWidget* parent = nullptr);

  // Left by default; right to left layouts exchange left and right.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // ---- IKyUpDownAssociate ----
  std::string Text() const override;
  void SetText(const std::string& text) override;
  bool Modified() const override { return isModified(); }
  void SetModified(bool modified) override { setModified(modified); }
  void NotifyChange() override { emit Change(); }
  bool ReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
  bool Enabled() const override { return isEnabled(); }
  void SetEnabled(bool enabled) override { setEnabled(enabled); }

 signals:
  // The edit's change event: the user changed the text, or NotifyChange was called.
  void Change();

 private:
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

}  // namespace ky
