#pragma once

#include "platform/ui/GridModel.h"

#include <QTableView>

class GridHeader;

// The grid every list, detail tab and report fills: a table view over a
// compact GridModel, addressed as the system's windows address their grids.
// Row 0 is the fixed header row (shown as the column header); rows and
// columns count from 0; widths and heights are in twips.
class VSFlexGrid : public QTableView {
    Q_OBJECT

public:
    explicit VSFlexGrid(QWidget *parent = nullptr);
    ~VSFlexGrid() override;

    GridModel *gridModel() const { return m_model; }

    int Rows() const { return m_model->rows(); }
    void setRows(int rows);
    int Cols() const { return m_model->cols(); }
    void setCols(int cols);
    // 0 or 1: with 0 the header row is an ordinary row.
    int FixedRows() const { return m_model->fixedRows(); }
    void setFixedRows(int fixedRows);

    QString TextMatrix(int row, int col) const { return m_model->text(row, col).toString(); }
    void setTextMatrix(int row, int col, const QString &text) { m_model->setText(row, col, text); }
    // Appends a row with the texts in column order.
    void AddItem(const QStringList &cells) { m_model->addRow(cells); }
    void RemoveItem(int row) { m_model->removeRow(row); }
    // Empties the grid down to its fixed rows, keeping the columns and their
    // settings. The view is told which rows went instead of being reset, so
    // that its header and column sizes stay; the selection goes without a
    // notice, as with a reset.
    void clearRows();

    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const { return m_model->rowHeight(row); }
    void setRowHeight(int row, int twips);
    bool ColHidden(int col) const { return m_model->colHidden(col); }
    void setColHidden(int col, bool hidden);
    // Moves a column with its settings to another position.
    void setColPosition(int col, int position);
    GridSort ColSort(int col) const { return m_model->colSort(col); }
    void setColSort(int col, GridSort sort) { m_model->setColSort(col, sort); }
    GridDataType ColDataType(int col) const { return m_model->colDataType(col); }
    void setColDataType(int col, GridDataType type) { m_model->setColDataType(col, type); }
    // Choices of a column's drop-down editor, joined by "|".
    QString ColComboList(int col) const { return m_model->colComboList(col); }
    void setColComboList(int col, const QString &list) { m_model->setColComboList(col, list); }
    // Sizes a column to the texts it shows.
    void AutoSize(int col);
    // Ids, numbers, dates and amounts: short texts of Latin letters, digits
    // and signs, which are only of use when read whole. The widths in twips
    // were made for a narrower font, so a column widens at display to show
    // such texts whole; its stored width stays as it is.
    static bool IsReadWhole(QStringView text);
    // The data rows measured for that, from the first.
    static constexpr int ReadWholeRows = 300;

    void setCellForeColor(int row, int col, const QColor &c)
    {
        m_model->setCellForeColor(row, col, c);
    }
    void setCellBackColor(int row, int col, const QColor &c)
    {
        m_model->setCellBackColor(row, col, c);
    }
    void setCellBold(int row, int col, bool bold) { m_model->setCellBold(row, col, bold); }
    void setCellAlignment(int row, int col, Qt::Alignment a)
    {
        m_model->setCellAlignment(row, col, a);
    }
    void setRowForeColor(int row, const QColor &c) { m_model->setRowForeColor(row, c); }
    void setRowBackColor(int row, const QColor &c) { m_model->setRowBackColor(row, c); }
    void setRowBold(int row, bool bold) { m_model->setRowBold(row, bold); }
    void setRowAlignment(int row, Qt::Alignment a) { m_model->setRowAlignment(row, a); }
    QColor CellForeColor(int row, int col) const { return m_model->cellForeColor(row, col); }
    QColor CellBackColor(int row, int col) const { return m_model->cellBackColor(row, col); }
    bool CellBold(int row, int col) const { return m_model->cellBold(row, col); }
    // Whether the check box of a true/false cell is ticked.
    bool CellChecked(int row, int col) const
    {
        return GridModel::isTicked(m_model->text(row, col));
    }

    // A merged row shows runs of equal adjacent cells as one cell.
    bool MergeRow(int row) const { return m_model->mergeRow(row); }
    void setMergeRow(int row, bool merged);

    // The current row and the other end of the selected rows; -1 for none.
    int Row() const;
    void setRow(int row);
    int RowSel() const;
    void setRowSel(int row);
    int Col() const;

    // Sorts the rows below the header by the columns' sort settings.
    void Sort() { m_model->sortRows(); }
    // Group header rows for the first `levels` columns; their value shows in textCol.
    void GroupRows(int levels, int textCol, const QColor &background)
    {
        m_model->groupRows(levels, textCol, background);
    }
    void RemoveGroupRows() { m_model->removeOutlineRows(); }
    bool IsSubtotal(int row) const { return m_model->isOutlineRow(row); }
    int RowOutlineLevel(int row) const { return m_model->outlineLevel(row); }

    // Painting off while a change of many steps runs.
    bool Redraw() const { return updatesEnabled(); }
    void setRedraw(bool redraw) { setUpdatesEnabled(redraw); }

    // Editing by keyboard and mouse.
    bool Editable() const { return m_model->editable(); }
    void setEditable(bool editable);

    // The grid row and column at a point of the grid widget; -1 outside.
    int rowAtPoint(const QPoint &pos) const;
    int colAtPoint(const QPoint &pos) const;
    // Left edge of a column and height of the header row, in pixels of the grid widget.
    int colLeftPixels(int col) const;
    int headerHeightPixels() const;

signals:
    void DblClick();
    void SelChange();

private:
    void syncView();
    void applyMergedSpans();
    void scheduleFit();
    void fitReadWholeColumns();

    GridModel *m_model;
    GridHeader *m_header;
    bool m_syncing = false;
    bool m_fitPending = false;
};
