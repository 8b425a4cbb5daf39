/*
 * Turns a grid and its title lines into pages of positioned text boxes, and paints those pages one
 * at a time. The layout moves one running height down the page through titles, rows and footer,
 * and opens a new page when the next block would pass the bottom. Painting reads the stored boxes
 * and scales them from points to the device, so one layout serves the screen and the printer.
 */
#include "core/print/ReportDocument.h"

#include "platform/ui/VSFlexGrid.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr double ParagraphSpacing = 1.6; // line height as a multiple of the font size
// Grid widths and heights are in twips, so a width of 1800 becomes 90 points.
constexpr double TwipsPerPoint = 20.0;

QFont makeFont(const QString &family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

} // namespace

QFont ReportDocument::titleFont()
{
    return makeFont(u"黑体"_s, 14, true);
}

QFont ReportDocument::subtitleFont()
{
    return makeFont(u"宋体"_s, 11, false);
}

QFont ReportDocument::footerFont()
{
    return makeFont(u"宋体"_s, 9, false);
}

void ReportDocument::layout(const VSFlexGrid *grid, const QString &title1, const QString &title2,
    const QString &footer, const QSizeF &pageSize)
{
    m_pages.clear();
    m_pageSize = pageSize;
    // A page exists from the start, because m_pages.last() needs one even when there is no grid.
    m_pages.append(QList<Item>());
    double y = 0;
    auto paragraph = [&](const QString &text, const QFont &font) {
        const double h = font.pointSizeF() * ParagraphSpacing;
        // Without y > 0, a block taller than the page would leave an empty page ahead of it.
        if (y + h > pageSize.height() && y > 0) {
            m_pages.append(QList<Item>());
            y = 0;
        }
        Item item;
        item.rect = QRectF(0, y, pageSize.width(), h);
        item.text = text;
        item.font = font;
        item.fore = Qt::black;
        item.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        m_pages.last().append(item);
        y += h;
    };

    paragraph(title1, titleFont());
    // An empty paragraph leaves a gap of 14 * 1.6 = 22.4 points under the title.
    paragraph(QString(), titleFont());
    paragraph(title2, subtitleFont());

    if (grid && grid->Rows() > 0 && grid->Cols() > 0) {
        // Visible columns and their left edges; a grid wider than the page is scaled down.
        QList<int> cols;
        QList<double> lefts;
        double total = 0;
        // Ids, numbers, dates and amounts print whole, as the grid shows them:
        // their column is widened to the widest of them in the cell font.
        QFont measureFont = grid->font();
        measureFont.setPixelSize(900); // 100 units a point of the 9-point cell font
        const QFontMetricsF measure(measureFont);
        // Measuring stops after a fixed number of body rows, which bounds the cost for a long
        // grid.
        const int lastMeasured
            = std::min(grid->Rows(), grid->FixedRows() + VSFlexGrid::ReadWholeRows);
        const double cellMargins = 5; // points: the padding of both sides and one to spare
        // Small sizes drawn on a screen are hinted up to a tenth wider than measured.
        const double hinting = 1.1;
        for (int c = 0; c < grid->Cols(); ++c) {
            double w = grid->ColWidth(c) / TwipsPerPoint;
            if (grid->ColHidden(c) || w <= 0)
                continue;
            if (grid->ColDataType(c) != GridDataType::Boolean) {
                for (int r = grid->FixedRows(); r < lastMeasured; ++r) {
                    const QString t = grid->TextMatrix(r, c);
                    // Subtotal rows are left out, as their text spans the whole row. Text measured
                    // at 4000 units needs 4000 / 100 * 1.1 + 5 = 49 points: a 45-point column
                    // widens to 49, a 60-point one stays.
                    if (!grid->IsSubtotal(r) && VSFlexGrid::IsReadWhole(t))
                        w = std::max(
                            w, measure.horizontalAdvance(t) / 100.0 * hinting + cellMargins);
                }
            }
            cols.append(c);
            lefts.append(total);
            total += w;
        }
        // One edge more than there are columns, so that left(end) is the right edge of the last
        // column too.
        lefts.append(total);
        // A 600-point grid on a 480-point page gets the scale 0.8, and its font 7.2 points. A
        // narrower grid keeps its size and is centred by x0.
        const double scale = total > pageSize.width() ? pageSize.width() / total : 1.0;
        const double x0 = (pageSize.width() - total * scale) / 2;
        auto left = [&](int i) { return x0 + lefts[i] * scale; };
        QFont cellFont = grid->font();
        cellFont.setPointSizeF(9 * scale);

        // Adds one row's boxes at y and moves y below them. It makes no page break itself; the
        // caller checks for room first.
        auto emitRow = [&](int r) {
            const double h = grid->RowHeight(r) / TwipsPerPoint * scale;
            const bool fixed = r < grid->FixedRows();
            const bool outline = grid->IsSubtotal(r);
            const int textCol = grid->gridModel()->outlineCol();
            int i = 0;
            while (i < cols.size()) {
                const int c = cols[i];
                int end = i + 1;
                // A subtotal row becomes a single box over all visible columns, with its text
                // taken from the outline column.
                if (outline) {
                    end = int(cols.size());
                } else if (grid->MergeRow(r)) {
                    // Neighbours with equal text join into one box: A, A, B gives two boxes, the
                    // first two columns wide.
                    while (end < cols.size()
                        && grid->TextMatrix(r, cols[end]) == grid->TextMatrix(r, c))
                        ++end;
                }
                Item item;
                item.rect = QRectF(left(i), y, left(end) - left(i), h);
                item.text = outline ? grid->TextMatrix(r, textCol) : grid->TextMatrix(r, c);
                // Checkbox columns print a tick or nothing, while their heading and subtotal rows
                // keep their text.
                if (grid->ColDataType(c) == GridDataType::Boolean && !fixed && !outline)
                    item.text = grid->CellChecked(r, c) ? u"√"_s : QString();
                item.font = cellFont;
                item.font.setBold(outline || grid->CellBold(r, c));
                const QColor fore = grid->CellForeColor(r, c);
                item.fore = fore.isValid() ? fore : QColor(Qt::black);
                item.back = grid->CellBackColor(r, c);
                if (fixed && !item.back.isValid())
                    item.back = QColor(224, 224, 224);
                const Qt::Alignment a = grid->gridModel()->cellAlignment(r, c);
                // Alignment flags of zero mean that none was set, so the cell falls back to the
                // left.
                item.alignment = fixed ? Qt::AlignCenter
                                       : (a ? a : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
                item.border = true;
                m_pages.last().append(item);
                i = end;
            }
            y += h;
        };

        y += 6;
        const int fixedRows = std::min(grid->FixedRows(), grid->Rows());
        for (int r = 0; r < fixedRows; ++r)
            emitRow(r);
        for (int r = fixedRows; r < grid->Rows(); ++r) {
            const double h = grid->RowHeight(r) / TwipsPerPoint * scale;
            // The heading rows go first on the new page and move y down, so the row that did not
            // fit follows right below them.
            if (y + h > pageSize.height() && y > 0) {
                m_pages.append(QList<Item>());
                y = 0;
                for (int f = 0; f < fixedRows; ++f)
                    emitRow(f);
            }
            emitRow(r);
        }
        y += 6;
    }

    paragraph(footer, footerFont());
    // The footer is the box just added, wherever the page break put it; paragraph centres its
    // text, so the alignment is changed afterwards.
    m_pages.last().last().alignment = Qt::AlignRight | Qt::AlignVCenter;
}

void ReportDocument::paintPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= pageCount())
        return;
    // Items are in points; fonts in points already follow the device's resolution.
    const double k = painter.device()->logicalDpiY() / 72.0;
    // A pen of width 0 draws one device pixel at any resolution.
    const QPen grid(QColor(128, 128, 128), 0);
    for (const Item &item : m_pages[index]) {
        const QRectF r(
            item.rect.x() * k, item.rect.y() * k, item.rect.width() * k, item.rect.height() * k);
        if (item.back.isValid())
            painter.fillRect(r, item.back);
        if (item.border) {
            painter.setPen(grid);
            painter.drawRect(r);
        }
        if (item.text.isEmpty())
            continue;
        painter.save();
        // Cuts text that is too long at the cell's edge. The restore lifts the clip again, or the
        // next box's background and border would be cut as well.
        painter.setClipRect(r);
        painter.setFont(item.font);
        painter.setPen(item.fore);
        const double pad = 2 * k;
        painter.drawText(
            r.adjusted(pad, 0, -pad, 0), int(item.alignment) | Qt::TextSingleLine, item.text);
        painter.restore();
    }
}
