// The small dialogs of the diagram's text objects: "Text Object Dialog" (a text and its
// rotation) and "Document Link" (a URL or file path, the parameters of a program, a caption
// and the rotation). They present and check the entries; the caller fills them, shows the
// dialog and takes the values back after OK.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QLineEdit;
class QPushButton;

namespace ky {

class TKyLongUpDownEdit;
class TTextObject;
class THTMLLinkObject;

class TfrmTextdopt : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TfrmTextdopt(QWidget* owner);
  QLineEdit* eText = nullptr;
  TKyLongUpDownEdit* seRotationAngle = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

class TfrmHTMLLinkOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TfrmHTMLLinkOptions(QWidget* owner);
  // OK: the caption first, then the URL must not be blank; the box names the missing entry
  // and the dialog stays open.
  void accept() override;
  // "Browse...": the chosen file replaces the URL.
  void BrowseClick();

  QLineEdit* txtURL = nullptr;
  QLineEdit* edParams = nullptr;
  QLineEdit* txtCaption = nullptr;
  TKyLongUpDownEdit* seRotationAngle = nullptr;
  QPushButton* btnBrowse = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The dialogs over an object: filled from it, and on OK the values go back (the text; the
// link's trimmed URL and parameters, its caption as typed). False when cancelled (or, for
// the link, when the URL came back blank).
bool EditTextObject(QWidget* owner, TTextObject& text);
bool EditDocumentLink(QWidget* owner, THTMLLinkObject& link);
// Fills the dialogs from the objects and writes them back (the steps of the two above).
void LoadTextDialog(TfrmTextdopt& dialog, const TTextObject& text);
void SaveTextDialog(const TfrmTextdopt& dialog, TTextObject& text);
void LoadLinkDialog(TfrmHTMLLinkOptions& dialog, const THTMLLinkObject& link);
bool SaveLinkDialog(const TfrmHTMLLinkOptions& dialog, THTMLLinkObject& link);

}  // namespace ky
