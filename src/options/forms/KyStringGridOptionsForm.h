// The list display options page ("List Display Options"): the colours, font, row height,
// copy, heading, save-format and key-field choices of the case information displays. The
// main options dialog embeds it (EmbedInto) and applies it when the user confirms; shown on
// its own it has OK, Cancel and Save. The rules are those of options/ListDisplayOptions.h:
// the page loads that state, its buttons change it, Apply writes it through the setters.
#pragma once

#include <QFont>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "options/ListDisplayOptions.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TKyCaseInfoOptions;
class TKyLongUpDownEdit;

// The system's font families and general font, given to the case information options (the
// core cannot ask the platform). The program calls it once at start-up.
void InstallSystemFontList();

// A colour value of the options (0x00BBGGRR, or a system colour) as the screen shows it.
QColor KyColourToQColor(std::int32_t colour);
std::int32_t QColorToKyColour(const QColor& colour);

class TTfrmKyStringGridOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Asked for a new colour, starting from the present one; none when cancelled.
  using TColourChooser = std::function<std::optional<std::int32_t>(std::int32_t current)>;
  // Asked for a new font, starting from the present one; none when cancelled.
  using TFontChooser = std::function<std::optional<QFont>(const QFont& current)>;

  // Options: the object edited (not owned); the page loads its controls from it.
  TTfrmKyStringGridOptions(QWidget* owner, TKyCaseInfoOptions* options);
  ~TTfrmKyStringGridOptions() override;

  static constexpr int HelpContext() { return 1911; }

  // Writes every control through the option setters (OK, Save and the main options dialog).
  void Apply();
  // Puts the page into the panel, filling it, without frame, caption and own buttons.
  void EmbedInto(QWidget* panel);

  // The dialogs the page opens; the platform's colour and font dialogs unless set.
  void SetColourChooser(TColourChooser chooser) { colourChooser_ = std::move(chooser); }
  void SetFontChooser(TFontChooser chooser) { fontChooser_ = std::move(chooser); }

  // The controls' values as they stand.
  TListDisplayOptionsState State() const;
  // The font the font dialog starts from (pixel size = -FontHeight).
  QFont DialogFont() const;
  int FontHeight() const { return fontHeight_; }
  // The colour a colour box shows.
  std::int32_t BoxColour(const QLineEdit* box) const;

  // ---- Controls ----
  QCheckBox* DisableCaseRefresh() const { return disableCaseRefresh_; }
  QLineEdit* EnterColor() const { return enterColor_; }
  QLineEdit* ToggleColor() const { return toggleColor_; }
  QLineEdit* LimitColor() const { return limitColor_; }
  QLineEdit* edNotUsedColor() const { return notUsedColor_; }
  QLineEdit* NormalColor() const { return normalColor_; }
  QLineEdit* SpecialExternalColor() const { return specialExternalColor_; }
  QLineEdit* edBackgroundColor() const { return backgroundColor_; }
  QLineEdit* edHeadingBackgroundColor() const { return headingBackgroundColor_; }
  QLineEdit* edDataFillColor() const { return dataFillColor_; }
  QLineEdit* edHighlightSelectedColor() const { return highlightSelectedColor_; }
  QPushButton* btnChangeDataFill() const { return btnChangeDataFill_; }
  QPushButton* btnChangeHighlightSelectedColor() const { return btnChangeHighlightSelected_; }
  QPushButton* btnLightColors() const { return btnLightColors_; }
  QPushButton* btnDarkColors() const { return btnDarkColors_; }
  QCheckBox* chkHighlightSelected() const { return chkHighlightSelected_; }
  TKyLongUpDownEdit* RowHeight() const { return rowHeight_; }
  QPushButton* DefaultFont() const { return defaultFont_; }
  QCheckBox* cbIncludeObjectName() const { return cbIncludeObjectName_; }
  QCheckBox* cbIncludeColumnHeadings() const { return cbIncludeColumnHeadings_; }
  QButtonGroup* rgColumnHeadings() const { return rgColumnHeadings_; }
  QCheckBox* cbHighlightKeyFields() const { return cbHighlightKeyFields_; }
  QLabel* lblFieldColumnHeadings() const { return lblFieldColumnHeadings_; }
  QCheckBox* cbWordWrap() const { return cbWordWrap_; }
  QCheckBox* cbShowHeaderHints() const { return cbShowHeaderHints_; }
  QButtonGroup* rgSaveToAuxDataFormat() const { return rgSaveToAuxDataFormat_; }
  QButtonGroup* rgSubdataKeyFields() const { return rgSubdataKeyFields_; }
  QCheckBox* cbShowGridLines() const { return cbShowGridLines_; }
  QPushButton* btnCaseInfoFactoryDefault() const { return btnCaseInfoFactoryDefault_; }
  QPushButton* btnOK() const { return btnOK_; }
  QPushButton* btnCancel() const { return btnCancel_; }
  QPushButton* btnSave() const { return btnSave_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* AddColourRow(QWidget* parent, QGridLayout* grid, int row, const char* name,
                          const char* label, QPushButton** change);
  void SetBoxColour(QLineEdit* box, std::int32_t colour);
  void ShowState(const TListDisplayOptionsState& state);
  void ShowColours(const TListDisplayOptionsState& state);
  void ChangeColour(QLineEdit* box);
  void ChooseFont();

  TKyCaseInfoOptions* options_;
  TColourChooser colourChooser_;
  TFontChooser fontChooser_;
  // The font of the font dialog.
  std::string fontName_;
  std::uint8_t fontStyles_ = 0;
  int fontHeight_ = -11;

  QCheckBox* disableCaseRefresh_ = nullptr;
  QLineEdit* enterColor_ = nullptr;
  QLineEdit* toggleColor_ = nullptr;
  QLineEdit* limitColor_ = nullptr;
  QLineEdit* notUsedColor_ = nullptr;
  QLineEdit* normalColor_ = nullptr;
  QLineEdit* specialExternalColor_ = nullptr;
  QLineEdit* backgroundColor_ = nullptr;
  QLineEdit* headingBackgroundColor_ = nullptr;
  QLineEdit* dataFillColor_ = nullptr;
  QLineEdit* highlightSelectedColor_ = nullptr;
  QPushButton* btnChangeDataFill_ = nullptr;
  QPushButton* btnChangeHighlightSelected_ = nullptr;
  QPushButton* btnLightColors_ = nullptr;
  QPushButton* btnDarkColors_ = nullptr;
  QCheckBox* chkHighlightSelected_ = nullptr;
  TKyLongUpDownEdit* rowHeight_ = nullptr;
  QPushButton* defaultFont_ = nullptr;
  QCheckBox* cbIncludeObjectName_ = nullptr;
  QCheckBox* cbIncludeColumnHeadings_ = nullptr;
  QButtonGroup* rgColumnHeadings_ = nullptr;
  QCheckBox* cbHighlightKeyFields_ = nullptr;
  QLabel* lblFieldColumnHeadings_ = nullptr;
  QCheckBox* cbWordWrap_ = nullptr;
  QCheckBox* cbShowHeaderHints_ = nullptr;
  QButtonGroup* rgSaveToAuxDataFormat_ = nullptr;
  QButtonGroup* rgSubdataKeyFields_ = nullptr;
  QCheckBox* cbShowGridLines_ = nullptr;
  QPushButton* btnCaseInfoFactoryDefault_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QWidget* buttonRow_ = nullptr;
  // Each colour box with the colour it shows.
  std::vector<std::pair<QLineEdit*, std::int32_t>> boxes_;
};

}  // namespace ky
