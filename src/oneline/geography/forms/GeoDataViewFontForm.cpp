/*
 * Two widgets: a colour box that shows a colour as a swatch and opens the colour dialog, and a
 * modal font dialog that uses one beside a family list and four style boxes. The font dialog loads
 * its controls from the constructor arguments, and every change of a control redraws the sample
 * from the controls, not from the stored members. The members take the controls' values only on
 * OK, so after Cancel they still hold what the caller passed in.
 */
#include "oneline/geography/forms/GeoDataViewFontForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "oneline/forms/CustomColorDialog.h"

namespace ky {

namespace {

// The lowest byte is red, then green, then blue; the top byte is ignored. For example 0xFF8000
// gives red 0, green 128, blue 255.
QColor GeoDataViewFontFormQColor(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

TGeoColorBox::TGeoColorBox(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  swatch_ = new QLineEdit;
  swatch_->setReadOnly(true);
  swatch_->setFixedWidth(48);
  swatch_->setFocusPolicy(Qt::NoFocus);
  // A press on the read-only line edit goes to that child, so the box has to filter its events to
  // act on it.
  swatch_->installEventFilter(this);
  change_ = new QPushButton(tr("Change"));
  layout->addWidget(swatch_);
  layout->addWidget(change_);
  connect(change_, &QPushButton::clicked, this, [this] {
    // Emitted before the dialog opens, so directly connected slots run first, even when the user
    // then cancels.
    emit Clicked();
    Choose();
  });
  SetColor(0);
}

// Sets the colour silently; ColorChanged comes only from Choose, after a colour was picked.
void TGeoColorBox::SetColor(std::int32_t color) {
  color_ = color;
  swatch_->setStyleSheet(QString("background-color: %1").arg(GeoDataViewFontFormQColor(color).name()));
}

bool TGeoColorBox::Choose() {
  const std::optional<std::int32_t> chosen = KyExecuteColorDialog(this, color_);
  if (!chosen) return false;
  SetColor(*chosen);
  emit ColorChanged(*chosen);
  return true;
}

bool TGeoColorBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == swatch_ && event->type() == QEvent::MouseButtonPress && isEnabled()) {
    emit Clicked();
    Choose();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

TfrmGeoDataViewStyleFont::TfrmGeoDataViewStyleFont(QWidget* owner, const QString& name, std::uint8_t styles,
                                                   std::int32_t color)
    : TRootDialogNonKyForm(owner), name_(name), styles_(styles), color_(color) {
  setWindowTitle(tr("Select Font Options"));
  setObjectName("TfrmGeoDataViewStyleFont");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("Font")), 0, 0);
  names_ = new QComboBox;
  names_->addItems(QFontDatabase::families());
  // The match ignores case. An unknown family gives -1, which leaves nothing selected, and
  // UpdatePreview then clears the sample.
  names_->setCurrentIndex(names_->findText(name, Qt::MatchFixedString));
  grid->addWidget(names_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Color")), 1, 0);
  colorBox_ = new TGeoColorBox;
  colorBox_->SetColor(color);
  grid->addWidget(colorBox_, 1, 1, 1, 3);
  bold_ = new QCheckBox(tr("Bold"));
  italic_ = new QCheckBox(tr("Italic"));
  underline_ = new QCheckBox(tr("Underline"));
  strikeout_ = new QCheckBox(tr("Strikeout"));
  int column = 0;
  for (QCheckBox* box : {bold_, italic_, underline_, strikeout_}) {
    // Box order is bit order: columns 0 to 3 test 1, 2, 4 and 8, so styles 5 ticks Bold and
    // Underline. Ticking comes before connecting, because UpdatePreview needs the label created
    // further down.
    box->setChecked((styles & (1u << column)) != 0);
    grid->addWidget(box, 2, column++);
    connect(box, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
  }
  layout->addLayout(grid);
  preview_ = new QLabel;
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setMinimumSize(260, 60);
  preview_->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(preview_, 1);
  connect(names_, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(colorBox_, &TGeoColorBox::ColorChanged, this, [this] { UpdatePreview(); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Must run before accept, so that the members are current when the dialog closes.
    TakeControls();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  UpdatePreview();
}

// Takes the bit's value, not its position; a combination such as 3 yields null.
QCheckBox* TfrmGeoDataViewStyleFont::Style(int bit) const {
  switch (bit) {
    case 1: return bold_;
    case 2: return italic_;
    case 4: return underline_;
    case 8: return strikeout_;
    default: return nullptr;
  }
}

void TfrmGeoDataViewStyleFont::TakeControls() {
  color_ = colorBox_->Color();
  name_ = names_->currentText();
  // Packs the boxes with the bits the constructor reads: Bold with Strikeout gives 1 | 8 = 9.
  // Higher bits of the incoming styles are not kept.
  styles_ = static_cast<std::uint8_t>((bold_->isChecked() ? 1 : 0) | (italic_->isChecked() ? 2 : 0) |
                                      (underline_->isChecked() ? 4 : 0) | (strikeout_->isChecked() ? 8 : 0));
}

void TfrmGeoDataViewStyleFont::UpdatePreview() {
  // A font that is not among the screen's shows no sample.
  if (names_->currentIndex() < 0) {
    preview_->clear();
    return;
  }
  QFont font(names_->currentText(), 10);
  font.setBold(bold_->isChecked());
  font.setItalic(italic_->isChecked());
  font.setUnderline(underline_->isChecked());
  font.setStrikeOut(strikeout_->isChecked());
  preview_->setFont(font);
  QPalette palette = preview_->palette();
  palette.setColor(QPalette::WindowText, GeoDataViewFontFormQColor(colorBox_->Color()));
  preview_->setPalette(palette);
  preview_->setText("AaBbCcDd");
}

}  // namespace ky
