#include "grids/forms/KyStringGridView.h"
#include "ui/EditionCommands.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QFileInfo>
#include <QSlider>
#include <QImage>
#include <QHelpEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPaintEngine>
#include <QScrollBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/StringClass.h"
#include "grids/forms/ColumnMetrics.h"
#include "grids/forms/CopySendSpecial.h"
#include "grids/forms/GridOptionsDialog.h"
#include "ui/forms/EmfPicture.h"
#include "ui/forms/DiagramEmbedding.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/MenuItemHelpers.h"
#include "ui/forms/JpegOptions.h"
#include "ui/forms/PictureFiles.h"
#include "ui/forms/SearchText.h"
#include "objects/FieldTypeTable.h"
#include "options/CaseInfoOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont GridFont(const TKyStringGrid& grid) {
  QFont font(QString::fromStdString(grid.Font().Name));
  font.setPixelSize(std::max(grid.Font().Height, 1));
  const std::uint8_t styles = grid.Font().Styles;
  font.setBold(styles & 1);
  font.setItalic(styles & 2);
  font.setUnderline(styles & 4);
  font.setStrikeOut(styles & 8);
  return font;
}

QColor KyStringGridViewColour(TKyColor c) { return QColor::fromRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

Qt::Alignment CellAlignment(const TKyCellStyle& s) {
  Qt::Alignment align = Qt::AlignLeft;
  if (s.Align == KyAlignRight) align = Qt::AlignRight;
  else if (s.Align == KyAlignCentre) align = Qt::AlignHCenter;
  return align | Qt::AlignVCenter;
}

// A colour role of the model, or the fallback where the model answers none.
QColor RoleColour(const QModelIndex& index, int role, TKyColor fallback) {
  const QVariant value = index.data(role);
  return value.canConvert<QColor>() && value.value<QColor>().isValid() ? value.value<QColor>() : KyStringGridViewColour(fallback);
}

int Zoomed(double zoom, int pixels) { return static_cast<int>(std::lround(zoom * pixels)); }

// A line one pixel wide in the colour, across or down: as a rectangle fill where that sets
// the same pixels (no antialiasing, no scaling or turning, plain painting), which is far
// quicker than a line; otherwise with a pen of the colour.
void EdgeLine(QPainter& p, const QColor& colour, QPoint from, QPoint to) {
  if (!p.testRenderHint(QPainter::Antialiasing) && p.worldTransform().type() <= QTransform::TxTranslate &&
      p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1.0) {
    p.fillRect(QRect(from, to), colour);
    return;
  }
  p.setPen(colour);
  p.drawLine(from, to);
}

// The edges, markers and frame the drawing rules ask for.
void PaintEdges(QPainter& p, const QRect& r, const TKyCellStyle& s) {
  if (s.BottomEdge && !s.Current) EdgeLine(p, KyStringGridViewColour(s.EdgeColour), r.bottomLeft(), r.bottomRight());
  if (s.RightEdge && !s.Current) EdgeLine(p, KyStringGridViewColour(s.EdgeColour), r.topRight(), r.bottomRight());
  if (s.DropMarkers) {
    QPen pen(KyStringGridViewColour(s.MarkerColour));
    pen.setWidth(2);
    p.setPen(pen);
    if (s.DropMarkers & KyDropMarkerRight) p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (s.DropMarkers & KyDropMarkerLeft) p.drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
    if (s.DropMarkers & KyDropMarkerFrame) p.drawRect(r.adjusted(1, 1, -1, -1));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cell painting

// Qt lays a cell's text out line by line and shapes it (kerning, ligatures) at every paint,
// which is most of a page's time. Most cell texts are short runs of printable ASCII characters
// in the grid's one font that the font lays out glyph by glyph at each glyph's own advance and
// its pair kerning; those are drawn from the glyphs, advances and kerning kept here, found once
// per character and per neighbouring pair (a pair the font joins or places otherwise, or a
// character it does not hold, sends the text to Qt's layout), at the positions Qt's layout
// gives them.
struct TKyGridPlainText::TGlyphs {
  static constexpr int kFirst = 0x20;
  static constexpr int kCount = 0x7F - kFirst;

  explicit TGlyphs(const QFont& font) : Font(font), Metrics(font), Raw(QRawFont::fromFont(font)) {
    QTextLayout layout(QStringLiteral("0"), Font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Ascent = line.ascent();
    Height = line.ascent() + line.descent();
    Usable = Raw.isValid() && !Font.underline() && !Font.strikeOut() && !Font.overline();
    Run.setRawFont(Raw);
  }

  // The glyphs of the text and their places along the line when it is one run of the kept
  // font (none otherwise).
  std::vector<std::pair<quint32, QPointF>> Glyphs(const QString& text) const {
    QTextLayout layout(text, Font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    std::vector<std::pair<quint32, QPointF>> glyphs;
    if (runs.size() != 1 || !(runs.front().rawFont() == Raw)) return glyphs;
    const QList<quint32> indexes = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (indexes.size() != positions.size()) return glyphs;
    for (qsizetype i = 0; i < indexes.size(); ++i) glyphs.emplace_back(indexes[i], positions[i]);
    return glyphs;
  }

  bool CharacterKnown(int k) {
    if (Single[k] == 0) {
      const QString c(QChar(static_cast<char16_t>(kFirst + k)));
      const auto glyphs = Glyphs(c);
      Single[k] = glyphs.size() == 1 ? 1 : -1;
      if (Single[k] > 0) {
        Glyph[k] = glyphs.front().first;
        Advance[k] = Metrics.horizontalAdvance(c);
        Ink[k] = Raw.boundingRect(Glyph[k]);
      }
    }
    return Single[k] > 0;
  }

  // A pair laid out as its two glyphs on one baseline, neither joined nor placed off its
  // advance: the second glyph moved along by KERN (the font's kerning of the pair, 0 for most)
  // and the pair's advance the two glyphs' own and the kerning. A font kerns a pair the same
  // wherever it stands in a text, so a text's glyphs stand at the sums of these.
  bool PairKnown(int a, int b, double& kern) {
    const auto at = static_cast<std::size_t>(a * kCount + b);
    std::int8_t& known = Pair[at];
    if (known == 0) {
      QString pair;
      pair += QChar(static_cast<char16_t>(kFirst + a));
      pair += QChar(static_cast<char16_t>(kFirst + b));
      const auto glyphs = Glyphs(pair);
      known = -1;
      if (glyphs.size() == 2 && glyphs[0].first == Glyph[a] && glyphs[1].first == Glyph[b] &&
          glyphs[0].second.x() == 0 && glyphs[1].second.y() == glyphs[0].second.y()) {
        Kern[at] = glyphs[1].second.x() - Advance[a];
        if (Metrics.horizontalAdvance(pair) == Advance[a] + Kern[at] + Advance[b]) known = 1;
      }
    }
    kern = Kern[at];
    return known > 0;
  }

  QFont Font;
  QFontMetricsF Metrics;
  QRawFont Raw;
  double Ascent = 0;
  double Height = 0;
  bool Usable = false;
  std::array<std::int8_t, kCount> Single{};
  std::array<quint32, kCount> Glyph{};
  std::array<double, kCount> Advance{};
  // Each glyph's ink about its origin (on the baseline).
  std::array<QRectF, kCount> Ink{};
  std::vector<std::int8_t> Pair = std::vector<std::int8_t>(static_cast<std::size_t>(kCount * kCount), 0);
  std::vector<double> Kern = std::vector<double>(static_cast<std::size_t>(kCount * kCount), 0.0);
  std::vector<quint32> Indexes;
  std::vector<QPointF> Positions;
  std::vector<QRectF> Inks;
  QGlyphRun Run;
};

TKyGridPlainText::TKyGridPlainText() = default;
TKyGridPlainText::~TKyGridPlainText() = default;

namespace {

// A coordinate as Qt's text layout keeps it, in 64ths of a pixel cut toward zero.
double KyGridLayoutFixed(double v) { return std::trunc(v * 64) / 64; }

}  // namespace

bool TKyGridPlainText::Draw(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text) {
  return Draw(p, box, align, text, false);
}

bool TKyGridPlainText::DrawCutAtBox(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text) {
  return Draw(p, box, align, text, true);
}

bool TKyGridPlainText::Draw(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text, bool cut) {
  if (text.isEmpty()) return true;
  // A picture device of our own (a metafile, a drawing) records texts, not glyphs.
  if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::User) return false;
  const QFont& font = p.font();
  if (!glyphs_ || !(glyphs_->Font == font)) glyphs_ = std::make_unique<TGlyphs>(font);
  TGlyphs& g = *glyphs_;
  if (!g.Usable) return false;
  const auto n = static_cast<std::size_t>(text.size());
  g.Indexes.resize(n);
  g.Positions.resize(n);
  g.Inks.resize(n);
  double width = 0;
  QRectF ink;
  int previous = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const int k = static_cast<int>(text[static_cast<qsizetype>(i)].unicode()) - TGlyphs::kFirst;
    double kern = 0;
    if (k < 0 || k >= TGlyphs::kCount || !g.CharacterKnown(k) || (previous >= 0 && !g.PairKnown(previous, k, kern)))
      return false;
    width += kern;
    const auto at = static_cast<std::size_t>(k);
    g.Indexes[i] = g.Glyph[at];
    g.Positions[i] = QPointF(width, 0);
    g.Inks[i] = g.Ink[at].translated(width, 0);
    ink |= g.Inks[i];
    width += g.Advance[at];
    previous = k;
  }
  double x = box.x();
  if (align & Qt::AlignRight) x += box.width() - width;
  else if (align & Qt::AlignHCenter) x += (box.width() - width) / 2;
  const double top = box.y() + (box.height() - g.Height) / 2;
  const double lineX = x;
  x = KyGridLayoutFixed(x);
  const double y = KyGridLayoutFixed(top) + g.Ascent;
  // Ink on pixels outside the box is cut there by Qt's layout where the line's own box (its
  // advance by its height) does not fit in the cell's box, and drawn where it does.
  const QRectF inked = ink.translated(x, y);
  const bool inside = ink.isEmpty() || !(std::floor(inked.left()) < box.x() || std::ceil(inked.right()) > box.x() + box.width() ||
                                          std::floor(inked.top()) < box.y() || std::ceil(inked.bottom()) > box.y() + box.height());
  if (!inside && (!cut || QRectF(box).contains(QRectF(lineX, top, width, g.Height)))) return false;
  // Cut: the glyphs whose ink lies wholly beside the box (a pixel to spare) would set nothing.
  std::size_t first = 0;
  std::size_t last = n;
  if (!inside) {
    const double left = box.x() - x - 2;
    const double right = box.x() + box.width() - x + 2;
    while (first < last && (g.Inks[first].isEmpty() || g.Inks[first].right() < left)) ++first;
    while (last > first && (g.Inks[last - 1].isEmpty() || g.Inks[last - 1].left() > right)) --last;
    if (first == last) return true;
  }
  g.Run.setRawData(g.Indexes.data() + first, g.Positions.data() + first, static_cast<int>(last - first));
  if (inside) {
    p.drawGlyphRun(QPointF(x, y), g.Run);
    return true;
  }
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  p.drawGlyphRun(QPointF(x, y), g.Run);
  p.restore();
  return true;
}

void TKyGridCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row() + 1;
  const int col = index.column();
  const TKyCellStyle s = grid_.CellStyle(col, row);
  const QRect r = option.rect;
  const double zoom = grid_.Zoom();
  // The grid's own model answers its roles from this same style (its background role, when
  // it has one, is the style's background): the style once, not once a role.
  const auto* model = dynamic_cast<const TKyStringGridModel*>(index.model());
  const bool ownModel = model && &model->Grid() == &grid_;
  auto roleColour = [&](int role, TKyColor fallback, TKyColor own) {
    return ownModel ? KyStringGridViewColour(own) : RoleColour(index, role, fallback);
  };
  // A cell sets only the pen, the brush and the font, and gives them back as they came (a save
  // and restore of the painter's whole state at every cell cost as much as the cell's fills).
  const QPen enteredPen = p->pen();
  const QBrush enteredBrush = p->brush();
  const QFont enteredFont = p->font();
  p->fillRect(r, roleColour(Qt::BackgroundRole, s.Background, s.Background));
  // Room for text: a drawn edge takes one pixel.
  QRect text = r.adjusted(0, 0, s.RightEdge ? -1 : 0, s.BottomEdge ? -1 : 0);
  if (s.ColourCell && s.ColourValue >= 0) {
    p->fillRect(text, KyStringGridViewColour(static_cast<TKyColor>(s.ColourValue)));
  } else if (s.ColourCell) {
    p->setPen(KyStringGridViewColour(s.NoneColour));
    p->drawText(text.adjusted(Zoomed(zoom, 2), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("none"));
  } else if (!(s.ValueColoured && grid_.Font().Height < 4)) {
    const QString value = QString::fromUtf8(grid_.CellText(row, col).c_str());
    const int margin = Zoomed(zoom, 2);
    const QVariant align = ownModel ? QVariant::fromValue(CellAlignment(s)) : index.data(Qt::TextAlignmentRole);
    p->setPen(roleColour(Qt::ForegroundRole, s.Text, s.Text));
    if (s.FontStyle >= 0 || !s.FontName.empty()) {
      // A dynamic format's font name and style for this cell.
      QFont font = p->font();
      if (!s.FontName.empty()) font.setFamily(QString::fromStdString(s.FontName));
      if (s.FontStyle >= 0) {
        font.setBold(s.FontStyle & 1);
        font.setItalic(s.FontStyle & 2);
        font.setUnderline(s.FontStyle & 4);
        font.setStrikeOut(s.FontStyle & 8);
      }
      p->setFont(font);
    }
    const QRect box = text.adjusted(margin, 0, -margin, 0);
    const Qt::Alignment alignment = align.isValid() ? align.value<Qt::Alignment>() : CellAlignment(s);
    const QString shown = value.trimmed();
    // Texts in a font of their own go through Qt's layout (the kept glyphs are the view font's).
    const bool ownFont = s.FontStyle >= 0 || !s.FontName.empty();
    if (ownFont || !plainText_.DrawCutAtBox(*p, box, alignment, shown)) p->drawText(box, alignment, shown);
  }
  if (s.FillRange) {
    QPen pen(s.ColourCell && s.ColourValue >= 0 ? KyStringGridViewColour(ShiftLightness(static_cast<TKyColor>(s.ColourValue), 0.4))
                                                 : KyStringGridViewColour(grid_.Font().Color));
    pen.setStyle(Qt::DotLine);
    p->setPen(pen);
    for (int x : {r.left(), r.left() + 1, r.right() - 1, r.right()}) p->drawLine(x, r.top(), x, r.bottom());
  }
  PaintEdges(*p, r, s);
  if (s.Current) {
    QPen pen(KyStringGridViewColour(s.FrameColour));
    pen.setWidth(2);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.adjusted(1, 1, -1, -1));
    if (s.FillHandle)
      p->fillRect(QRect(r.right() - 4, r.bottom() - 4, 5, 5),
                  KyStringGridViewColour(KyResolveColor(TKyCaseInfoOptions::getCaseInfoBackgroundColor())));
  }
  p->setPen(enteredPen);
  p->setBrush(enteredBrush);
  p->setFont(enteredFont);
}

TKyGridHeaderView::TKyGridHeaderView(TKyStringGrid& grid, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), grid_(grid) {
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  autoScrollTimer_ = new QTimer(this);
  autoScrollTimer_->setInterval(250);
  connect(autoScrollTimer_, &QTimer::timeout, this, [this] { AutoScrollTick(); });
}

bool TKyGridHeaderView::AutoScrolling() const { return autoScrollTimer_->isActive(); }

int TKyGridHeaderView::LeftColumn() const {
  const int fixed = std::max(grid_.FixedCols(), 0);
  for (int col = fixed; col < count(); ++col)
    if (!isSectionHidden(col) && sectionViewportPosition(col) + sectionSize(col) > 0) return col;
  return fixed;
}

void TKyGridHeaderView::AutoScrollTick() {
  const int col = LeftColumn() + autoScrollStep_;
  auto* table = qobject_cast<QTableView*>(parentWidget());
  if (!table || autoScrollStep_ == 0 || col < grid_.FixedCols() || col >= count()) return;
  QScrollBar* bar = table->horizontalScrollBar();
  bar->setValue(table->horizontalScrollMode() == QAbstractItemView::ScrollPerItem ? visualIndex(col)
                                                                                   : sectionPosition(col));
  viewport()->update();
}

void TKyGridHeaderView::EndAutoScroll() {
  autoScrollTimer_->stop();
  autoScrollStep_ = 0;
}

int TKyGridHeaderView::DropColumnAt(int x) const {
  const int col = logicalIndexAt(x);
  if (col >= 0) return col;
  const int last = count() - 1;
  return last >= 0 && x > sectionViewportPosition(last) + sectionSize(last) ? grid_.ColCount() : -1;
}

void TKyGridHeaderView::dragEnterEvent(QDragEnterEvent* event) {
  if (TakesDrag(*event->mimeData()) && grid_.ColumnEditMode != 2) {
    event->acceptProposedAction();
    return;
  }
  QHeaderView::dragEnterEvent(event);
}

void TKyGridHeaderView::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakesDrag(*event->mimeData())) {
    QHeaderView::dragMoveEvent(event);
    return;
  }
  if (DragFieldsOver(event->position().toPoint().x())) event->acceptProposedAction();
  else event->ignore();
}

bool TKyGridHeaderView::DragFieldsOver(int x) {
  grid_.DropColumn = DropColumnAt(x);
  const int left = LeftColumn();
  const bool leftShown = left < count() && sectionSize(left) > 0;
  if (leftShown && x < std::max(sectionViewportPosition(left), 0) + 20)
    autoScrollStep_ = -1;
  else if (x > width() - 20)
    autoScrollStep_ = 1;
  else
    autoScrollStep_ = 0;
  if (autoScrollStep_ == 0) autoScrollTimer_->stop();
  else if (!autoScrollTimer_->isActive()) autoScrollTimer_->start();
  viewport()->update();
  return grid_.DropColumn >= grid_.FixedCols();
}

bool TKyGridHeaderView::DropFields(int x, const QMimeData& dropped) {
  const int col = DropColumnAt(x);
  const std::vector<std::pair<std::uint16_t, int>> fields = KyGridFieldListFromMimeData(dropped);
  const int before = grid_.ColCount();
  if (col >= grid_.FixedCols() && !fields.empty()) grid_.AddFieldsAtColumn(fields, col);
  EndAutoScroll();
  grid_.EndHeaderDrag();
  grid_.RefreshDisplay();
  return grid_.ColCount() > before;
}

void TKyGridHeaderView::dragLeaveEvent(QDragLeaveEvent* event) {
  EndAutoScroll();
  grid_.EndHeaderDrag();
  viewport()->update();
  QHeaderView::dragLeaveEvent(event);
}

void TKyGridHeaderView::dropEvent(QDropEvent* event) {
  if (!TakesDrag(*event->mimeData())) {
    QHeaderView::dropEvent(event);
    return;
  }
  if (ColumnDragSource(*event->mimeData()) == this) {
    // The column dragged out of this header moves to where it drops.
    const int to = DropColumnAt(event->position().toPoint().x());
    EndAutoScroll();
    if (grid_.DropDraggedColumn(grid_.DragColumn, to)) event->acceptProposedAction();
    viewport()->update();
    return;
  }
  if (DropFields(event->position().toPoint().x(), *event->mimeData())) event->acceptProposedAction();
}

QMimeData* KyGridFieldListMimeData(const std::vector<std::pair<std::uint16_t, int>>& fields) {
  QByteArray text;
  for (const auto& [fieldType, location] : fields) text += QByteArray::number(fieldType) + ':' + QByteArray::number(location) + '\n';
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(KyGridFieldListMimeType), text);
  return data;
}

std::vector<std::pair<std::uint16_t, int>> KyGridFieldListFromMimeData(const QMimeData& data) {
  std::vector<std::pair<std::uint16_t, int>> fields;
  // At most a few thousand lines: a drag holds one tree's fields.
  const QList<QByteArray> lines = data.data(QString::fromLatin1(KyGridFieldListMimeType)).split('\n');
  for (const QByteArray& line : lines) {
    if (fields.size() >= 4096) break;
    const QList<QByteArray> parts = line.trimmed().split(':');
    if (parts.size() != 2) continue;
    bool typeOk = false;
    bool locationOk = false;
    const uint fieldType = parts[0].toUInt(&typeOk);
    const int location = parts[1].toInt(&locationOk);
    if (typeOk && locationOk && fieldType > 0 && fieldType <= 0xFFFF && location >= 0)
      fields.push_back({static_cast<std::uint16_t>(fieldType), location});
  }
  return fields;
}

bool TKyGridHeaderView::viewportEvent(QEvent* event) {
  // At a border that may be dragged the header shows no hint.
  if (event->type() == QEvent::ToolTip) {
    const int x = static_cast<QHelpEvent*>(event)->pos().x();
    const int section = logicalIndexAt(x);
    if (section >= 0) {
      const int left = sectionViewportPosition(section);
      const int right = left + sectionSize(section);
      const bool nearBorder = (x - left <= 5 && section > 0) || right - x <= 5;
      if (nearBorder && grid_.CellHint(section, 0, true).empty()) {
        QToolTip::hideText();
        return true;
      }
    }
  }
  return QHeaderView::viewportEvent(event);
}

TKyGridHeaderView::THeading TKyGridHeaderView::Heading(int col, int width) const {
  const QFontMetrics metrics(font());
  const auto measure = [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromUtf8(t.c_str())); };
  THeading heading;
  for (const std::string& line : grid_.HeaderLines(col, measure)) heading.Lines.append(QString::fromUtf8(line.c_str()));
  heading.Room = grid_.HeadingRoom(col, width, measure);
  return heading;
}

void TKyGridHeaderView::paintSection(QPainter* p, const QRect& r, int col) const {
  const TKyCellStyle s = grid_.CellStyle(col, 0);
  p->save();
  // A text wider than its column stops at the column's edges instead of covering its neighbours.
  p->setClipRect(r);
  p->fillRect(r, KyStringGridViewColour(s.Background));
  int room = r.width();
  // Sort triangle at the right end.
  if (s.SortDirection >= 0) {
    const int w = grid_.SortMarkerWidth();
    const TKySortMarker m = KySortMarkerGeometry(r.left(), r.top(), r.right(), w, s.SortDirection, s.SortLevel);
    p->setPen(Qt::NoPen);
    p->setBrush(KyStringGridViewColour(grid_.Font().Color));
    const QPoint tri[3] = {{m.X1, m.Y1}, {m.X2, m.Y2}, {m.X3, m.Y1}};
    p->drawPolygon(tri, 3);
    if (m.Bars) {
      p->setPen(KyStringGridViewColour(grid_.Font().Color));
      p->drawLine(m.X1 - 1, m.Y1, m.X1 - 1, m.Y2);
      p->drawLine(m.X3 + 1, m.Y1, m.X3 + 1, m.Y2);
    }
    room -= w;
  }
  const QFontMetrics metrics(font());
  if (!s.KeyTag.empty()) {
    const QString tag = QString::fromStdString(s.KeyTag);
    const int w = metrics.horizontalAdvance(tag);
    if (w < room) {
      p->setPen(KyStringGridViewColour(s.MarkerColour));
      p->drawText(QRect(r.left() + room - w, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter, tag);
    }
  }
  const THeading heading = Heading(col, r.width());
  p->setPen(KyStringGridViewColour(s.Text));
  p->drawText(QRect(r.left() + 2, r.top(), heading.Room, r.height()), Qt::AlignHCenter | Qt::AlignVCenter,
              heading.Lines.join(QLatin1Char('\n')));
  PaintEdges(*p, r, s);
  p->restore();
}

// ---------------------------------------------------------------------------------------
// Model

TKyStringGridModel::TKyStringGridModel(TKyStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int TKyStringGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(grid_.RowCount() - 1, 0);
}

int TKyStringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TKyStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  const int col = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(grid_.CellText(row, col));
    case Qt::EditRole:
      // The editor starts from the cell's text without the padding of its width.
      return ToQString(std::string(TrimBlankView(std::string_view(grid_.CellText(row, col)))));
    // Colours and alignment are the drawing rules' (the delegate paints what these answer);
    // a cell on the grid's own background answers no background.
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(CellAlignment(grid_.CellStyle(col, row)));
    case Qt::ForegroundRole:
      return KyStringGridViewColour(grid_.CellStyle(col, row).Text);
    case Qt::BackgroundRole: {
      const TKyCellStyle s = grid_.CellStyle(col, row);
      return s.Background == s.PlainBackground ? QVariant() : QVariant(KyStringGridViewColour(s.Background));
    }
    case Qt::ToolTipRole: {
      const std::u16string hint = grid_.CellHint(col, row, false);
      return hint.empty() ? QVariant() : QVariant(QString::fromStdU16String(hint));
    }
    default:
      return {};
  }
}

QVariant TKyStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
    const std::u16string hint = grid_.CellHint(section, 0, false);
    return hint.empty() ? QVariant() : QVariant(QString::fromStdU16String(hint));
  }
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  const std::string& text = grid_.Cell(0, section);
  if (!text.empty() || grid_.FieldTypeOfColumn(section) == 0) return ToQString(text);
  return QString::fromStdU16String(grid_.GetColHeader(section));
}

Qt::ItemFlags TKyStringGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && grid_.ModelMode() == 0 && grid_.IsCellEditable(index.column(), index.row() + 1))
    f |= Qt::ItemIsEditable;
  return f;
}

bool TKyStringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int row = index.row() + 1;
  const int col = index.column();
  grid_.GridSetEditText(col, row, value.toString().toStdString());
  grid_.EnterKeyCommit();
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

void TKyStringGridModel::Rebuild() {
  beginResetModel();
  endResetModel();
}

// ---------------------------------------------------------------------------------------
// In-place editor

TKyInplaceEditor::TKyInplaceEditor(QWidget* parent, QAbstractScrollArea& grid) : QLineEdit(parent), grid_(grid) {
  setFrame(false);
  connect(this, &QLineEdit::textChanged, this, [this] { FitWidthToText(); });
}

void TKyInplaceEditor::FitWidthToText() {
  const int needed = fontMetrics().horizontalAdvance(text()) + 15;
  if (width() >= needed) return;
  const int available = grid_.viewport()->width() - x();
  int wanted = needed;
  if (needed > available) wanted = available < 2 ? 1 : available;
  if (wanted > width()) resize(wanted, height());
}

void TKyInplaceEditor::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  FitWidthToText();
  selectAll();
}

QWidget* TKyInplaceEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex&) const {
  return new TKyInplaceEditor(parent, grid_);
}

void TKyInplaceEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  QStyledItemDelegate::setEditorData(editor, index);
  if (auto* e = qobject_cast<TKyInplaceEditor*>(editor)) e->selectAll();
}

void TKyInplaceEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  editor->resize(editor->width(), std::max(editor->height() - 1, 1));
  if (auto* e = qobject_cast<TKyInplaceEditor*>(editor)) e->FitWidthToText();
}

// ---------------------------------------------------------------------------------------
// View

namespace {

// The view's vertical scroll bar: a step of its value repaints the bar only about the
// slider's old and new places. Qt repaints the whole bar at every step, and its raster engine
// hands a fill of about a hundred rows or more with a gradient (the style's groove down a tall
// bar) to pooled worker threads and waits for them, which cost a scrolled page nearly as much
// as its cells' texts. Away from the slider a bar looks the same at every value, so the pixels
// are a whole repaint's; a step to or from an end of the range (where a style may mark an
// arrow), a transient bar and every other change repaint all of it.
class TKyGridScrollBar final : public QScrollBar {
 public:
  TKyGridScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

 protected:
  void sliderChange(SliderChange change) override {
    const QRect was = paintedSlider_;
    if (change != SliderValueChange || was.isEmpty() || paintedAtEnd_ || AtEnd() ||
        style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
      QScrollBar::sliderChange(change);
      return;
    }
    // A style may draw a little past the slider (its edge lines).
    const int margin = std::max(std::min(width(), height()) / 4, 2);
    for (const QRect& slider : {was, Slider()}) update(slider.adjusted(-margin, -margin, margin, margin) & rect());
  }
  void paintEvent(QPaintEvent* event) override {
    QScrollBar::paintEvent(event);
    paintedSlider_ = Slider();
    paintedAtEnd_ = AtEnd();
  }

 private:
  bool AtEnd() const { return value() <= minimum() || value() >= maximum(); }
  QRect Slider() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  }

  QRect paintedSlider_;
  bool paintedAtEnd_ = true;
};

// The view's style: the application's, less the row panel Qt's table view has the style draw
// under each cell before the cell delegate paints it. The grid's delegate fills all of its
// cell with an opaque colour first, so the panel is never seen, and the style's drawing of it
// (its outline colours worked out anew at every call) took a tenth of a scrolled page.
class TKyGridViewStyle final : public QProxyStyle {
 public:
  explicit TKyGridViewStyle(QStyle* base) : QProxyStyle(base) {}
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const auto* view = qobject_cast<const TKyStringGridView*>(widget);
    if (element == PE_PanelItemViewRow && view && view->model() == &view->Model()) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

// One such style for every grid view (none where the application's style cannot be made again).
QStyle* KyGridViewStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base) return nullptr;
    style = new TKyGridViewStyle(base);
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

TKyStringGridView::TKyStringGridView(TKyStringGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new TKyStringGridModel(grid, this)) {
  setHorizontalHeader(new TKyGridHeaderView(grid, this));
  if (QStyle* style = KyGridViewStyle()) setStyle(style);
  // Qt's item view connects its own handlers to the bar it made; they follow the new one.
  setVerticalScrollBar(new TKyGridScrollBar(Qt::Vertical, this));
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TKyStringGridView::verticalScrollbarValueChanged);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TKyStringGridView::verticalScrollbarAction);
  setModel(model_);
  setShowGrid(false);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSortIndicatorShown(false);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  setItemDelegate(new TKyGridCellDelegate(*this, grid));
  // A border dragged: the grid keeps the width (at least 8 pixels) in its layout.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (applyingSizes_ || grid_.NoColumnResize) return;
    grid_.ResizeColumn(section, size);
    if (size < 8) {
      applyingSizes_ = true;
      setColumnWidth(section, grid_.ColWidth(section));
      applyingSizes_ = false;
    }
  });
  // A header dragged to another place moves the layout's column (the view's own order is
  // put back: the grid rebuilds its columns).
  horizontalHeader()->setSectionsMovable(grid.ColumnEditMode != 2);
  connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    if (applyingSizes_) return;
    applyingSizes_ = true;
    horizontalHeader()->moveSection(to, from);
    applyingSizes_ = false;
    grid_.DropDraggedColumn(from, to > from ? to + 1 : to);
  });
  // Moves without a button show the fill handle's cursor.
  setMouseTracking(true);
  setSelectionMode(grid.RangeSelect ? QAbstractItemView::ContiguousSelection
                                    : QAbstractItemView::SingleSelection);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TKyStringGridView::HeaderClicked);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!moving_ && current.isValid()) grid_.SetCurrentCell(current.column(), current.row() + 1);
          });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (moving_) return;
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) return;
    TKyGridRect rect{selection.first().left(), selection.first().top() + 1,
                     selection.first().right(), selection.first().bottom() + 1};
    for (const QItemSelectionRange& range : selection) {
      rect.Left = std::min(rect.Left, range.left());
      rect.Top = std::min(rect.Top, range.top() + 1);
      rect.Right = std::max(rect.Right, range.right());
      rect.Bottom = std::max(rect.Bottom, range.bottom() + 1);
    }
    grid_.SetSelection(rect);
  });
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
    OpenLocalMenu(horizontalHeader()->logicalIndexAt(at), 0, horizontalHeader()->mapToGlobal(at));
  });
  grid_.SetView(this);
  grid_.CopySendSpecialCommand = [this] { DoCopySendSpecial(grid_, this); };
  // Embed/Release acts on the form the grid belongs to; nothing while a modal dialog shows.
  grid_.EmbedCommand = [this] {
    if (QApplication::activeModalWidget()) return;
    if (TRootDialogNonKyForm* form = FindOwningForm(*this)) EmbedOrReleaseForm(*form);
  };
  grid_.FormEmbedded = [this] {
    const TRootDialogNonKyForm* form = FindOwningForm(*this);
    return form && EmbeddingDiagram(*form);
  };
  // The local-menu commands of this view.
  if (TKyMenuItem* item = grid_.MenuItem("KYS_PMI_SearchforText")) item->Command = [this] { DoSearchText(); };
  if (TKyMenuItem* item = grid_.MenuItem("KYS_PMI_GetColumnMetrics")) item->Command = [this] { DoColumnMetrics(); };
  if (TKyMenuItem* item = grid_.MenuItem("KYS_PMI_Bitmap")) item->Command = [this] { SaveAsImage(1); };
  if (TKyMenuItem* item = grid_.MenuItem("KYS_PMI_Jpeg")) item->Command = [this] { SaveAsImage(3); };
  if (TKyMenuItem* item = grid_.MenuItem("KYS_PMI_DisplayColumnOptions"))
    item->Command = [this] { ShowGridOptionsDialog(grid_, this); };
  ApplySizes();
}

TKyStringGridView::~TKyStringGridView() {
  grid_.CopySendSpecialCommand = nullptr;
  grid_.PrintCommand = nullptr;
  grid_.EmbedCommand = nullptr;
  grid_.FormEmbedded = nullptr;
  for (const char* key : {"KYS_PMI_SearchforText", "KYS_PMI_GetColumnMetrics", "KYS_PMI_Bitmap", "KYS_PMI_Jpeg",
                          "KYS_PMI_DisplayColumnOptions"})
    if (TKyMenuItem* item = grid_.MenuItem(key)) item->Command = nullptr;
  if (grid_.View() == this) grid_.SetView(nullptr);
}

TfrmSearchText& TKyStringGridView::DoSearchText() {
  if (!search_)
    search_ = new TfrmSearchText(this, [this](const std::string& text, int direction, bool matchCase,
                                              bool entireCells, bool ignoreFilters, bool allFields) {
      grid_.SearchText(text, direction == 1, allFields, ignoreFilters, entireCells, matchCase);
    });
  search_->show();
  return *search_;
}

void TKyStringGridView::DoColumnMetrics() { ky::DoColumnMetrics(grid_, this); }

// ---------------------------------------------------------------------------------------
// Keys, mouse and the local menu

int KyGridKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_F2: return 113;
    default: break;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  return 0;
}

int KyGridShiftState(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) shift |= KyGridShiftKey;
  if (modifiers.testFlag(Qt::AltModifier)) shift |= KyGridAltKey;
  if (modifiers.testFlag(Qt::ControlModifier)) shift |= KyGridCtrlKey;
  return shift;
}

void TKyStringGridView::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  // Shown the first time: the layout's factory widths fit numbers, the window's font may need
  // more for names ("Muskngum  V1"), so columns are widened to what the rows in view hold
  // (their headers may wrap). Widths the user set (a customised layout) stay as they are.
  if (fittedToContents_) return;
  fittedToContents_ = true;
  if (!grid_.Layout() || !grid_.Layout()->Customized()) grid_.WidenColumnsToContents(VisibleRowCount(), false);
}

void TKyStringGridView::keyPressEvent(QKeyEvent* event) {
  int key = KyGridKeyCode(event->key());
  const int shift = KyGridShiftState(event->modifiers());
  if (key != 0 || shift & KyGridCtrlKey) {
    if (key == 0) key = -1;  // Ctrl with a key the grid does not name: consumed all the same
    grid_.GridKeyDown(key, shift);
    // The grid skips the edit notice that follows Enter on other platforms; this editor sends
    // none after Enter.
    if (KyGridKeyCode(event->key()) == 13) grid_.SkipNextEditText = false;
    viewport()->update();
    if (key == 0 || shift & KyGridCtrlKey) {
      event->accept();
      return;
    }
    // Delete and Insert are the grid's commands, never the start of an edit.
    if (key == 45 || key == 46) {
      event->accept();
      return;
    }
  } else {
    int none = 0;
    grid_.GridKeyDown(none, shift);
  }
  QTableView::keyPressEvent(event);
}

void TKyStringGridView::keyReleaseEvent(QKeyEvent* event) {
  int key = KyGridKeyCode(event->key());
  grid_.GridKeyUp(key, KyGridShiftState(event->modifiers()));
  if (key >= 33 && key <= 40) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && !moving_) grid_.SetCurrentCell(current.column(), current.row() + 1);
  }
  QTableView::keyReleaseEvent(event);
}

bool TKyStringGridView::OnFillHandle(const QPoint& point) const {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !grid_.FillHandleOffered() || !grid_.IsCellEditable(current.column(), current.row() + 1))
    return false;
  const QRect r = visualRect(current);
  return std::abs(point.x() - r.right()) <= 5 && std::abs(point.y() - r.bottom()) <= 5;
}

void TKyStringGridView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    if (OnFillHandle(event->position().toPoint())) viewport()->setCursor(Qt::CrossCursor);
    else viewport()->unsetCursor();
  } else if (grid_.FillAnchorCol > 0) {
    // A fill drag selects from the anchor to the cell under the pointer (the anchor's
    // column only, unless the grid fills every selected column).
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid()) {
      const int anchorRow = grid_.FillAnchorRow - 1;
      const int anchorCol = grid_.FillAnchorCol;
      const int left = grid_.FillAllSelectedColumns ? std::min(anchorCol, under.column()) : anchorCol;
      const int right = grid_.FillAllSelectedColumns ? std::max(anchorCol, under.column()) : anchorCol;
      selectionModel()->select(QItemSelection(model_->index(std::min(anchorRow, under.row()), std::max(left, grid_.FixedCols())),
                                              model_->index(std::max(anchorRow, under.row()), right)),
                               QItemSelectionModel::ClearAndSelect);
    }
    event->accept();
    return;
  }
  QTableView::mouseMoveEvent(event);
}

void TKyStringGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnFillHandle(event->position().toPoint())) {
    // The fill starts at the current cell; dragging selects the cells it fills.
    const QModelIndex current = currentIndex();
    grid_.MouseIsDown = true;
    grid_.BeginFill(current.column(), current.row() + 1);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) grid_.MouseIsDown = true;
  grid_.MouseDownShift = KyGridShiftState(event->modifiers());
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && event->button() == Qt::LeftButton) {
    grid_.GridSelectCell(index.column(), index.row() + 1);
    grid_.SetEditingOn(false);
    // A left click on a row header: in matrix layout the matrix columns sort by the row,
    // otherwise whole rows are selected (from the current selection with Shift).
    if (index.column() < grid_.FixedCols()) {
      const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
      if (grid_.IsMatrixLayout()) {
        grid_.RowHeaderClick(index.row() + 1, shift);
      } else {
        const int row = index.row();
        const QItemSelection current = selectionModel()->selection();
        int top = row;
        int bottom = row;
        if (shift && !current.isEmpty()) {
          top = std::min(row, current.first().top());
          bottom = std::max(row, current.first().bottom());
        }
        selectionModel()->select(QItemSelection(model_->index(top, grid_.FixedCols()),
                                                model_->index(bottom, model_->columnCount() - 1)),
                                 QItemSelectionModel::ClearAndSelect);
      }
      event->accept();
      return;
    }
  }
  // A right press leaves the selection as it is; the context menu event that the platform
  // sends with it opens the menu (once: opened here too, it came again when it had closed).
  if (event->button() == Qt::RightButton && index.isValid()) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void TKyStringGridView::mouseReleaseEvent(QMouseEvent* event) {
  if (grid_.FillAnchorCol <= 0) QTableView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  grid_.MouseIsDown = false;
  if (grid_.FillAnchorCol > 0 && grid_.EndFill()) viewport()->update();
  grid_.FillAnchorCol = grid_.FillAnchorRow = -1;
}

void TKyStringGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || event->button() != Qt::LeftButton) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  moving_ = true;
  grid_.SetCurrentCell(index.column(), index.row() + 1);
  moving_ = false;
  grid_.MouseIsDown = true;
  const bool edit = grid_.DblClick();
  grid_.MouseIsDown = false;
  model_->Rebuild();
  setCurrentIndex(model_->index(index.row(), index.column()));
  if (edit) QTableView::edit(currentIndex());
  event->accept();
}

void TKyStringGridView::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (index.isValid()) OpenLocalMenu(index.column(), index.row() + 1, event->globalPos());
  event->accept();
}

void TKyStringGridView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  grid_.GridExit();
}

namespace {

void FillMenu(QMenu& menu, const TKyMenuItem& items) {
  for (const auto& item : items.Items()) {
    if (!item->Visible || !KyEditionCommands().OffersMenuItem(item->Key)) continue;
    if (item->IsSeparator() || item->Caption == u"-") {
      menu.addSeparator();
      continue;
    }
    const QString caption = QString::fromStdU16String(item->Caption);
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item->Enabled);
      FillMenu(*sub, *item);
      continue;
    }
    QAction* action = nullptr;
    TKyMenuItem* target = item.get();
    KyAddMenuItem(menu, action, caption, [target] {
      if (target->Command) target->Command();
    });
    action->setEnabled(item->Enabled);
    action->setObjectName(QString::fromStdString(item->Key));
    if (!item->Hint.empty()) {
      action->setToolTip(QString::fromStdU16String(item->Hint));
      action->setStatusTip(action->toolTip());
      menu.setToolTipsVisible(true);
    }
    if (!item->Shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(item->Shortcut)));
  }
}

}  // namespace

QMenu* TKyStringGridView::BuildLocalMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  FillMenu(*menu, grid_.LocalMenu());
  return menu;
}

bool TKyStringGridView::OpenLocalMenu(int col, int row, const QPoint& globalPos) {
  if (col < 0 || !grid_.RightMouseDown(col, row)) return false;
  // A grid in a form of its own prints.
  const bool ownForm = qobject_cast<TRootDialogNonKyForm*>(window()) != nullptr;
  for (const char* key : {"PrintSeparator", "KYS_PMI_Print"})
    if (TKyMenuItem* item = grid_.MenuItem(key)) item->Visible = ownForm;
  grid_.PrintCommand = [this] { DoPrintGrid(grid_, this); };
  ++MenusOpened;
  QPointer<QMenu> menu = BuildLocalMenu(this);
  // The menu closes with the grid's window (its form, or the window in the container area).
  QWidget* form = this;
  while (form->parentWidget() && !qobject_cast<TRootDialogNonKyForm*>(form) && !form->isWindow())
    form = form->parentWidget();
  KyTieMenuToWindow(*menu, *form);
  if (PopupWithoutWaiting) {
    menu->popup(globalPos);
    menu->close();
  } else {
    menu->exec(globalPos);
  }
  // The menu went with the view when the view's window was freed meanwhile.
  delete menu.data();
  return true;
}

void TKyStringGridView::HeaderClicked(int section) {
  const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_.HeaderClick(section, keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier));
  QApplication::restoreOverrideCursor();
}

void TKyStringGridView::ApplySizes() {
  applyingSizes_ = true;
  setFont(GridFont(grid_));
  horizontalHeader()->setFont(GridFont(grid_));
  verticalHeader()->setMinimumSectionSize(1);
  // The grid counts a row by its font's nominal height; a cell's text line takes the font's
  // full height (descenders and underscores below the baseline), and Qt cuts a line taller
  // than the cell's text box at the box: a row holds at least the line and the bottom edge.
  verticalHeader()->setDefaultSectionSize(std::max(grid_.RowHeight(), QFontMetrics(GridFont(grid_)).height() + 1));
  horizontalHeader()->setMinimumSectionSize(1);
  for (int c = 0; c < grid_.ColCount(); ++c) setColumnWidth(c, grid_.ColWidth(c));
  const QFontMetrics metrics(horizontalHeader()->font());
  const int height = grid_.UpdateHeaderRowHeight(
      [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromUtf8(t.c_str())); });
  // The grid counts lines by its font's nominal height; the painted lines take the font's
  // line spacing, which may be taller.
  horizontalHeader()->setFixedHeight(
      std::max({height, metrics.height() + 4, metrics.lineSpacing() * grid_.HeaderLineCount + 4}));
  applyingSizes_ = false;
}

void TKyStringGridView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // A paint that failed refreshes the grid afterwards, never inside the paint.
  if (grid_.RelinkPending()) QMetaObject::invokeMethod(this, [this] { grid_.RecoverAfterPaint(); }, Qt::QueuedConnection);
}

QRect TKyStringGridView::ShownGridRect() const {
  // The scroll bars stand outside the viewport (in a container of their own), the headings
  // in its margins: the grid ends where the viewport does.
  const QRect cells = viewport()->geometry();
  return QRect(QPoint(0, 0), cells.bottomRight() + QPoint(frameWidth(), frameWidth())).intersected(rect());
}

bool TKyStringGridView::SaveGridPicture(const std::string& fileName, int quality, std::string* errorText) {
  std::string error;
  const QImage picture = grab(ShownGridRect()).toImage().convertToFormat(QImage::Format_RGB888);
  const bool bitmap = QFileInfo(QString::fromStdString(fileName)).suffix().compare(QStringLiteral("bmp"),
                                                                                   Qt::CaseInsensitive) == 0;
  const bool ok = WriteImageFile(fileName, picture, bitmap ? "BMP" : "JPG", std::clamp(quality, 0, 100), error);
  if (errorText) *errorText = error;
  return ok;
}

bool TKyStringGridView::SaveGridAsMetafile(const std::string& fileName, std::string* errorText) {
  const QRect shown = ShownGridRect();
  std::string error;
  const bool ok = WriteEmfPicture(
      fileName, shown.size(), ProposedPictureName().empty() ? std::u16string() : UTF8ToWide(ProposedPictureName()),
      [&](QPainter& painter) { render(&painter, QPoint(), QRegion(shown), QWidget::DrawChildren); }, error);
  if (errorText) *errorText = error;
  return ok;
}

bool TKyStringGridView::SaveGridAsJpeg(const std::string& fileName) {
  const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
  if (suffix == QStringLiteral("emf") || suffix == QStringLiteral("wmf")) {
    std::string error;
    if (SaveGridAsMetafile(fileName, &error)) return true;
    KyMessageDlg(u"The picture could not be written to " + UTF8ToWide(fileName) + u": " + UTF8ToWide(error),
                 KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  int quality = 80;
  if (QFileInfo(QString::fromStdString(fileName)).suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) != 0) {
    TfrmJpegOptions options(this, ShownGridRect().width(), ShownGridRect().height(), 1);
    options.HideResolution();
    options.trkbarQuality()->setValue(80);
    if (options.exec() != QDialog::Accepted) return false;
    quality = options.trkbarQuality()->value();
  }
  std::string error;
  if (SaveGridPicture(fileName, quality, &error)) return true;
  KyMessageDlg(u"The picture could not be written to " + UTF8ToWide(fileName) + u": " + UTF8ToWide(error),
               KyDlgError, KyBtnOK, 0, KyResultOK, false);
  return false;
}

std::string TKyStringGridView::ProposedPictureName() const {
  if (const TKyStringGridCust* layout = grid_.Layout(); layout && !TrimBlankView(layout->Name()).empty())
    return std::string(TrimBlankView(layout->Name()));
  return objectName().toStdString();
}

void TKyStringGridView::SaveAsImage(int filterIndex) {
  static const char* const kExtensions[] = {".bmp", ".emf", ".jpg"};
  const auto extensionOf = [](int index) { return kExtensions[std::clamp(index, 1, 3) - 1]; };
  std::optional<TKyGridSaveChoice> choice = KyGridFrontEnd().ChooseGridSaveFileNamed(
      "Bitmap (*.bmp)|*.bmp|Metafile (*.emf, *.wmf)|*.emf;*.wmf|Jpeg (*.jpg)|*.jpg", extensionOf(filterIndex),
      std::clamp(filterIndex, 1, 3), ProposedPictureName());
  if (!choice) return;
  std::string name = choice->FileName;
  if (QFileInfo(QString::fromStdString(name)).suffix().isEmpty()) name += extensionOf(choice->FilterIndex);
  SaveGridAsJpeg(name);
}

void TKyStringGridView::GridStructureChanged() {
  model_->Rebuild();
  ApplySizes();
  // Once fitted, the columns grow with what the rows in view come to hold (a longer name
  // pasted or read); widening notifies again, and then nothing more grows.
  if (fittedToContents_ && !widening_ && (!grid_.Layout() || !grid_.Layout()->Customized())) {
    widening_ = true;
    grid_.WidenColumnsToContents(VisibleRowCount(), false);
    widening_ = false;
  }
}

void TKyStringGridView::GridInvalidated() { viewport()->update(); }

namespace {

// The window whose caption the grid writes: the form around the view (a window, a form in the
// main window's container, or a form embedded in another, such as the case explorer's display)
// when the view is its only grid. A window of several grids keeps a caption of its own.
QWidget* CaptionHolder(const TKyStringGridView* view) {
  QWidget* holder = nullptr;
  for (QWidget* w = view->parentWidget(); w && !holder; w = w->parentWidget())
    if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()) || qobject_cast<TRootDialogNonKyForm*>(w))
      holder = w;
  if (!holder || holder->findChildren<TKyStringGridView*>().size() != 1) return nullptr;
  return holder;
}

}  // namespace

std::u16string TKyStringGridView::HolderCaption() const {
  const QWidget* holder = CaptionHolder(this);
  return holder ? holder->windowTitle().toStdU16String() : std::u16string();
}

void TKyStringGridView::SetHolderCaption(const std::u16string& caption) {
  if (QWidget* holder = CaptionHolder(this)) holder->setWindowTitle(QString::fromStdU16String(caption));
}

int TKyStringGridView::TextWidth(const std::string& text) const {
  return fontMetrics().horizontalAdvance(ToQString(text));
}

int TKyStringGridView::VisibleRowCount() const {
  return std::max(viewport()->height() / std::max(verticalHeader()->defaultSectionSize(), 1), 1);
}

void TKyStringGridView::GridChanged() {
  // The nearest form that holds the view hears of it.
  for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget())
    if (auto* form = qobject_cast<TRootDialogNonKyForm*>(widget)) {
      TKyGridChangedEvent notice(this);
      QCoreApplication::sendEvent(form, &notice);
      return;
    }
}

void TKyStringGridView::PositionChanged() {
  const int row = grid_.CurrentRow() - 1;
  if (row < 0 || row >= model_->rowCount()) return;
  moving_ = true;
  setCurrentIndex(model_->index(row, std::clamp(grid_.CurrentCol(), 0, std::max(model_->columnCount() - 1, 0))));
  moving_ = false;
  scrollTo(currentIndex());
}

}  // namespace ky
