#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class VSFlexGrid;

// The printed form of a grid: the two title lines, the grid as it shows itself
// (widths, hidden columns, bold, colours, merged and group rows) and the footer,
// broken into pages. Positions are in points from the top left of the
// printable area; the header row repeats at the top of every page.
class ReportDocument {
public:
    struct Item {
        QRectF rect;
        QString text;
        QFont font;
        QColor fore;
        QColor back; // invalid: none
        Qt::Alignment alignment;
        bool border = false;
    };

    void layout(const VSFlexGrid *grid, const QString &title1, const QString &title2,
        const QString &footer, const QSizeF &pageSizePoints);

    int pageCount() const { return int(m_pages.size()); }
    // The printable area, in points, of the last layout.
    QSizeF pageSize() const { return m_pageSize; }
    const QList<Item> &page(int index) const { return m_pages[index]; }
    // Paints one page; the painter's device sets the scale from points.
    void paintPage(QPainter &painter, int index) const;

    static QFont titleFont();
    static QFont subtitleFont();
    static QFont footerFont();

private:
    QList<QList<Item>> m_pages;
    QSizeF m_pageSize;
};
