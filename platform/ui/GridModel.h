#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringView>

#include "platform/ui/PlainArray.h"

#include <span>
#include <vector>

// How a column's values compare when the grid sorts.
enum class GridDataType : quint8 { Text, Date, Boolean };
// A column's sort setting: none, ascending or descending.
enum class GridSort : quint8 { None = 0, Ascending = 1, Descending = 2 };

// The text and presentation of one grid, addressed as the grid addresses it:
// rows from 0 (the fixed header row first), columns from 0.
//
// Cell texts live in one character buffer with a span per cell; rows and
// columns are reached through order vectors, so sorting, inserting outline
// rows and moving columns never copy text. Styles are kept only for the
// cells and rows that have one. The view sees the rows below the fixed rows;
// the fixed row is its column header.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    int rows() const { return static_cast<int>(m_order.size()); }
    void setRows(int rows);
    int cols() const { return static_cast<int>(m_colOrder.size()); }
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int fixedRows);

    QStringView text(int row, int col) const;
    void setText(int row, int col, QStringView text);
    // Appends a row; cells beyond the column count are dropped, missing ones stay empty.
    void addRow(const QStringList &cells);
    // While deferred, appended rows are held back from the view until
    // showPendingRows(), so that a long fill reaches the view in batches and
    // not with one insertion (and one repaint) per row.
    void setDeferRows(bool defer);
    void showPendingRows();
    void addRow(std::initializer_list<QStringView> cells);
    // The same from views of the texts, which are copied in.
    void appendRow(std::span<const QStringView> cells);
    // Makes room for rows more rows holding chars characters in all, so that
    // a long fill grows its storage once and not by copies of all it holds,
    // each of which holds the event loop up for longer as the grid grows.
    void reserveRows(qsizetype rows, qsizetype chars);
    void removeRow(int row);
    // Removes the rows from `first` to the end (never a fixed row) with one
    // removal notice to the view, rows still held back included.
    void removeRowsFrom(int first);
    // Inserts an empty row before the given one.
    void insertRow(int row);
    void moveColumn(int from, int to);

    // Column settings; they move with the column.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    GridSort colSort(int col) const;
    void setColSort(int col, GridSort sort);
    GridDataType colDataType(int col) const;
    void setColDataType(int col, GridDataType type);
    QString colComboList(int col) const;
    void setColComboList(int col, const QString &list);

    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Whether any row has a height of its own.
    bool hasRowHeights() const { return !m_rowHeights.isEmpty(); }
    int defaultRowHeight() const { return m_defaultRowHeight; }

    // Styles of one cell, or of every cell of a row; a cell's own style wins.
    void setCellForeColor(int row, int col, const QColor &color);
    void setCellBackColor(int row, int col, const QColor &color);
    void setCellBold(int row, int col, bool bold);
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    void setRowForeColor(int row, const QColor &color);
    void setRowBackColor(int row, const QColor &color);
    void setRowBold(int row, bool bold);
    void setRowAlignment(int row, Qt::Alignment alignment);
    QColor cellForeColor(int row, int col) const; // invalid when not set
    QColor cellBackColor(int row, int col) const;
    bool cellBold(int row, int col) const;
    Qt::Alignment cellAlignment(int row, int col) const; // 0 when not set

    // A merged row shows runs of equal adjacent cells as one cell.
    bool mergeRow(int row) const;
    void setMergeRow(int row, bool merged);

    // Outline (group header) rows inserted by groupRows(); level from 0.
    bool isOutlineRow(int row) const;
    int outlineLevel(int row) const;
    int outlineCol() const { return m_outlineCol; }
    void setOutlineCol(int col) { m_outlineCol = col; }

    // Sorts the rows below the fixed rows by every column that has a sort
    // setting, columns from left to right as keys; equal rows keep their order.
    void sortRows();
    // Removes every outline row.
    void removeOutlineRows();
    // Inserts a header row above each run of equal values of columns 0..levels-1,
    // nested; the value goes into textCol, column 0 stays empty.
    void groupRows(int levels, int textCol, const QColor &background);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The private span() of a cell's text is an overload of its own; the
    // model's span() of merged cells stays visible beside it.
    using QAbstractTableModel::span;

    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    // Whether a text reads as a ticked check box.
    static bool isTicked(QStringView text);
    // Bytes held by the text, spans and order vectors; for the benchmarks.
    size_t memoryUsage() const;

    enum Roles { OutlineLevelRole = Qt::UserRole + 1, OutlineRowRole, MergeRowRole };

private:
    struct Span {
        quint32 offset = 0;
        quint32 length = 0;
    };
    struct ColInfo {
        int width = -1; // twips; -1 leaves the view's default
        bool hidden = false;
        GridSort sort = GridSort::None;
        GridDataType type = GridDataType::Text;
        QString comboList;
    };
    struct RowInfo {
        quint8 outline = 0; // 1 + level for an outline row
        bool merged = false;
    };
    struct Style {
        QRgb fore = 0;
        QRgb back = 0;
        bool hasFore = false;
        bool hasBack = false;
        qint8 bold = -1;
        Qt::Alignment alignment;
    };

    quint32 phys(int row) const { return m_order[static_cast<size_t>(row)]; }
    Span &span(quint32 physRow, int col);
    const Span &span(quint32 physRow, int col) const;
    quint32 appendPhysicalRow();
    void storeText(Span &target, QStringView text);
    Style *cellStyle(int row, int col, bool create);
    Style *rowStyle(int row, bool create);
    const Style *findCellStyle(quint32 physRow, int col) const;
    const Style *findRowStyle(quint32 physRow) const;
    void maybeCompact();
    void compact();
    void emitCellChanged(int row, int col);
    // Whether the view knows the row yet (not fixed, not held back).
    bool announced(int row) const { return row >= m_fixedRows && row - m_fixedRows < rowCount(); }

    PlainArray<char16_t> m_text;
    PlainArray<Span> m_cells; // physical row * m_physCols + physical column
    std::vector<RowInfo> m_rowInfo;
    std::vector<quint32> m_order; // grid row -> physical row
    std::vector<int> m_colOrder; // grid column -> physical column
    std::vector<ColInfo> m_colInfo; // by grid column
    int m_physCols = 0;
    int m_fixedRows = 1;
    int m_defaultRowHeight = 280;
    int m_outlineCol = -1;
    bool m_editable = false;
    bool m_deferRows = false;
    int m_pendingRows = 0; // appended rows at the end the view has not been told of
    size_t m_garbageText = 0;
    QHash<quint64, Style> m_cellStyles; // (physical row << 32) | physical column
    QHash<quint32, Style> m_rowStyles;
    QHash<quint32, int> m_rowHeights;
};
