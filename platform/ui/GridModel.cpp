/*
 * Holds a table's texts in one character buffer, with a flat array of offset and length pairs for
 * the cells, and serves them to Qt views. Callers use logical rows and columns; m_order and
 * m_colOrder turn these into physical positions, by which styles, heights and row flags are keyed,
 * so sorting and column moves shift no text. Deleted rows and outgrown texts stay behind as
 * garbage until maybeCompact finds enough to rebuild the storage. A fixed row serves as the view's
 * header, so model rows are logical rows less m_fixedRows. Appended rows can be held back and
 * announced together.
 */
#include "platform/ui/GridModel.h"

#include <QFont>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Reads "yyyy-M-d" with an optional "H:mm[:ss]" after a blank, the system's
// date texts; anything else is no date.
bool parseDateText(QStringView s, qint64 *key)
{
    // Year, month, day, hour, minute and second; those the text leaves out stay 0, so a bare date
    // sorts as midnight.
    int fields[6] = {0, 0, 0, 0, 0, 0};
    int field = 0;
    bool digits = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t ch = s[i].unicode();
        if (ch >= u'0' && ch <= u'9') {
            fields[field] = fields[field] * 10 + (ch - u'0');
            // The cap keeps the next multiplication by ten within int: at most 100000 * 10 + 9 is
            // computed.
            if (fields[field] > 100000)
                return false;
            digits = true;
        } else if ((ch == u'-' || ch == u'/') && field < 2 && digits) {
            // A separator counts only after a digit, so "2024--3" is refused; the bounds on field
            // keep it from passing 5.
            ++field;
            digits = false;
        } else if (ch == u' ' && field == 2 && digits) {
            ++field;
            digits = false;
        } else if (ch == u':' && field >= 3 && field < 5 && digits) {
            ++field;
            digits = false;
        } else {
            return false;
        }
    }
    // The text must reach the day and end in a digit: "2024-3" and "2024-3-" both fail.
    if (field < 2 || !digits)
        return false;
    // Month and day stay below the factors 13 and 32 of the key, so keys compare as the dates do.
    // 2024-3-5 gives ((2024 * 13 + 3) * 32 + 5) * 86400 = 72756144000, which is good for ordering
    // but is no count of elapsed seconds.
    if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31)
        return false;
    *key = ((((qint64(fields[0]) * 13 + fields[1]) * 32 + fields[2]) * 24 + fields[3]) * 60
               + fields[4])
            * 60
        + fields[5];
    return true;
}

} // namespace

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // A reset tells the view of every row, held back or not.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_pendingRows = 0; });
}

GridModel::~GridModel() = default;

// Takes a physical row but a logical column; m_colOrder supplies the physical column and
// m_physCols the stride. The reference does not outlast a growth of m_cells, as in
// appendPhysicalRow.
GridModel::Span &GridModel::span(quint32 physRow, int col)
{
    return m_cells[size_t(physRow) * size_t(m_physCols) + size_t(m_colOrder[size_t(col)])];
}

const GridModel::Span &GridModel::span(quint32 physRow, int col) const
{
    return m_cells[size_t(physRow) * size_t(m_physCols) + size_t(m_colOrder[size_t(col)])];
}

// Adds a row to the storage only. It has no logical position until the caller puts the returned
// number into m_order.
quint32 GridModel::appendPhysicalRow()
{
    const auto physRow = static_cast<quint32>(m_rowInfo.size());
    m_rowInfo.push_back({});
    m_cells.resize(m_cells.size() + size_t(m_physCols));
    return physRow;
}

// Writes in place when the new text fits, else appends it to m_text; abandoned characters are
// counted in m_garbageText. A cell holding "abc" set to "ab" adds 1 to the count; set to "abcd" it
// adds 3 and gets a new offset.
void GridModel::storeText(Span &target, QStringView text)
{
    if (!m_text.empty() && text.utf16() >= m_text.data()
        && text.utf16() < m_text.data() + m_text.size()) {
        // The text may be a view of this same buffer, such as text() returns. Appending could
        // reallocate the buffer under it, so it is copied out first and the call repeated with the
        // copy.
        const QString copy = text.toString();
        storeText(target, copy);
        return;
    }
    const auto length = static_cast<quint32>(text.size());
    if (length <= target.length) {
        std::copy(text.utf16(), text.utf16() + length, m_text.data() + target.offset);
        m_garbageText += target.length - length;
    } else {
        m_garbageText += target.length;
        target.offset = static_cast<quint32>(m_text.size());
        m_text.append(text.utf16(), length);
    }
    target.length = length;
}

// Shrinking cuts only the tail of m_order and leaves the physical rows as garbage; growing appends
// new physical rows. A negative count is taken as 0.
void GridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == this->rows())
        return;
    beginResetModel();
    if (rows < this->rows()) {
        m_order.resize(size_t(rows));
    } else {
        m_order.reserve(size_t(rows));
        while (this->rows() < rows)
            m_order.push_back(appendPhysicalRow());
    }
    maybeCompact();
    endResetModel();
}

void GridModel::setCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == this->cols())
        return;
    beginResetModel();
    // Rebuild the cells with the new stride, keeping what fits.
    const size_t physRows = m_rowInfo.size();
    PlainArray<Span> cells(physRows * size_t(cols));
    const int keep = std::min(cols, this->cols());
    // Reads through the old stride and column order, so moved columns land where they are shown.
    // m_physCols and m_colOrder may be replaced only after this loop.
    for (size_t r = 0; r < physRows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[r * size_t(cols) + size_t(c)]
                = m_cells[r * size_t(m_physCols) + size_t(m_colOrder[size_t(c)])];
    m_cells = std::move(cells);
    m_physCols = cols;
    m_colOrder.resize(size_t(cols));
    // The cells now lie in logical order, so the mapping starts again as the identity.
    for (int c = 0; c < cols; ++c)
        m_colOrder[size_t(c)] = c;
    m_colInfo.resize(size_t(cols));
    m_cellStyles.clear(); // keyed by physical column, which just changed
    if (m_outlineCol >= cols)
        m_outlineCol = -1;
    endResetModel();
}

void GridModel::setFixedRows(int fixedRows)
{
    // The view shows one fixed row as its header; more are not used.
    fixedRows = std::clamp(fixedRows, 0, 1);
    if (fixedRows == m_fixedRows)
        return;
    beginResetModel();
    m_fixedRows = fixedRows;
    endResetModel();
}

// The view points into m_text and does not outlast a later write or compaction; a caller that
// keeps the text must copy it. Positions out of range give an empty view.
QStringView GridModel::text(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return {};
    const Span &s = span(phys(row), col);
    return QStringView(m_text.data() + s.offset, qsizetype(s.length));
}

// May compact the storage at the end, so views taken earlier from text() are no longer good
// afterwards.
void GridModel::setText(int row, int col, QStringView text)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return;
    storeText(span(phys(row), col), text);
    emitCellChanged(row, col);
    maybeCompact();
}

// A fixed row belongs to the header and has no model index, so it needs the header's signal. Rows
// held back are passed over, as the view learns their contents when they are inserted.
void GridModel::emitCellChanged(int row, int col)
{
    if (row < m_fixedRows) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else if (announced(row)) {
        const QModelIndex i = index(row - m_fixedRows, col);
        emit dataChanged(i, i);
    }
}

// Turning deferral off announces at once whatever has been held back.
void GridModel::setDeferRows(bool defer)
{
    m_deferRows = defer;
    if (!defer)
        showPendingRows();
}

void GridModel::showPendingRows()
{
    if (m_pendingRows == 0)
        return;
    const int first = rowCount();
    // rowCount still leaves the pending rows out here, so it gives the first new position. With
    // 100 rows, 1 fixed and 20 pending it is 79, and rows 79 to 98 are announced. Clearing the
    // counter between begin and end is what makes rowCount grow.
    beginInsertRows({}, first, first + m_pendingRows - 1);
    m_pendingRows = 0;
    endInsertRows();
}

void GridModel::addRow(const QStringList &cells)
{
    // The views borrow the list's strings, which outlive the call. Up to 32 cells need no heap
    // allocation for the views.
    QVarLengthArray<QStringView, 32> views;
    views.reserve(cells.size());
    for (const QString &cell : cells)
        views.append(cell);
    appendRow(std::span<const QStringView>(views.data(), size_t(views.size())));
}

void GridModel::addRow(std::initializer_list<QStringView> cells)
{
    appendRow(std::span<const QStringView>(cells.begin(), cells.size()));
}

// Both addRow forms end here. Surplus cells are dropped, and a short list fills only the leading
// columns.
void GridModel::appendRow(std::span<const QStringView> cells)
{
    const int row = rows();
    const bool visible = row >= m_fixedRows;
    const bool announce = visible && !m_deferRows;
    if (announce) {
        // Rows held back earlier stand before this one, so the view must hear of them first or the
        // position announced next would be beyond its end.
        showPendingRows();
        beginInsertRows({}, row - m_fixedRows, row - m_fixedRows);
    }
    const quint32 p = appendPhysicalRow();
    const int n = std::min(int(cells.size()), cols());
    for (int c = 0; c < n; ++c)
        storeText(span(p, c), cells[size_t(c)]);
    m_order.push_back(p);
    // A held-back row is only counted, and rowCount leaves it out until showPendingRows. A row
    // that fills the fixed part changes the header instead.
    if (announce)
        endInsertRows();
    else if (visible)
        ++m_pendingRows;
    else
        emit headerDataChanged(Qt::Horizontal, 0, cols() - 1);
}

// Both amounts are additions to what is stored already, not totals. Only capacity changes, so the
// view need not be told.
void GridModel::reserveRows(qsizetype rows, qsizetype chars)
{
    if (rows <= 0)
        return;
    m_rowInfo.reserve(m_rowInfo.size() + size_t(rows));
    m_order.reserve(m_order.size() + size_t(rows));
    m_cells.reserve(m_cells.size() + size_t(rows) * size_t(m_physCols));
    m_text.reserve(m_text.size() + size_t(std::max<qsizetype>(chars, 0)));
}

void GridModel::removeRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    // After this the view knows every row, so the position announced below exists for it.
    showPendingRows();
    if (row < m_fixedRows) {
        // Taking out the header row makes the next row the header and shifts the fixed boundary,
        // which a single row removal cannot express.
        beginResetModel();
        m_order.erase(m_order.begin() + row);
        endResetModel();
        return;
    }
    beginRemoveRows({}, row - m_fixedRows, row - m_fixedRows);
    m_order.erase(m_order.begin() + row);
    endRemoveRows();
    maybeCompact();
}

// Cuts the table from a logical row to its end; the fixed row is kept even when first is 0.
void GridModel::removeRowsFrom(int first)
{
    first = std::max(first, m_fixedRows);
    if (first >= rows())
        return;
    const int known = m_fixedRows + rowCount(); // the rows the view has been told of
    // The view may be told only of rows it knows. With 10 rows, 1 fixed and 3 pending, known is 7;
    // cutting from 5 announces model rows 4 to 5, and the pending rows vanish unannounced.
    if (first < known) {
        beginRemoveRows({}, first - m_fixedRows, known - m_fixedRows - 1);
        m_order.resize(size_t(first));
        m_pendingRows = 0;
        endRemoveRows();
    } else {
        // The cut lies wholly among the held-back rows, so rowCount stays the same and no signal
        // is due. Cutting from 8 in that example leaves 1 pending.
        m_pendingRows -= rows() - first;
        m_order.resize(size_t(first));
    }
    maybeCompact();
}

void GridModel::insertRow(int row)
{
    showPendingRows();
    // A position past the end appends. One inside the fixed part makes the new row the header and
    // pushes the old header down among the data, hence the reset.
    row = std::clamp(row, 0, rows());
    if (row < m_fixedRows) {
        beginResetModel();
        m_order.insert(m_order.begin() + row, appendPhysicalRow());
        endResetModel();
        return;
    }
    beginInsertRows({}, row - m_fixedRows, row - m_fixedRows);
    m_order.insert(m_order.begin() + row, appendPhysicalRow());
    endInsertRows();
}

// Moves only the column's mapping and its settings. The cells stay where they are, and cell styles
// follow because their keys hold physical columns.
void GridModel::moveColumn(int from, int to)
{
    if (from < 0 || from >= cols() || to < 0 || to >= cols() || from == to)
        return;
    beginResetModel();
    // Inserting after the erase makes "to" the column's final position: moving A from 0 to 2 in A
    // B C D gives B C A D.
    auto moveOne = [from, to](auto &v) {
        auto item = std::move(v[size_t(from)]);
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, std::move(item));
    };
    moveOne(m_colOrder);
    moveOne(m_colInfo);
    endResetModel();
}

int GridModel::colWidth(int col) const
{
    return col >= 0 && col < cols() ? m_colInfo[size_t(col)].width : -1;
}

// Only stores the width; the model sends no signal for it.
void GridModel::setColWidth(int col, int twips)
{
    if (col >= 0 && col < cols())
        m_colInfo[size_t(col)].width = twips;
}

bool GridModel::colHidden(int col) const
{
    return col >= 0 && col < cols() && m_colInfo[size_t(col)].hidden;
}

void GridModel::setColHidden(int col, bool hidden)
{
    if (col >= 0 && col < cols())
        m_colInfo[size_t(col)].hidden = hidden;
}

GridSort GridModel::colSort(int col) const
{
    return col >= 0 && col < cols() ? m_colInfo[size_t(col)].sort : GridSort::None;
}

void GridModel::setColSort(int col, GridSort sort)
{
    if (col >= 0 && col < cols())
        m_colInfo[size_t(col)].sort = sort;
}

GridDataType GridModel::colDataType(int col) const
{
    return col >= 0 && col < cols() ? m_colInfo[size_t(col)].type : GridDataType::Text;
}

void GridModel::setColDataType(int col, GridDataType type)
{
    if (col >= 0 && col < cols()) {
        m_colInfo[size_t(col)].type = type;
        // The type decides whether cells show text or a tick, so the whole column has to be drawn
        // again.
        if (rowCount() > 0)
            emit dataChanged(index(0, col), index(rowCount() - 1, col));
    }
}

QString GridModel::colComboList(int col) const
{
    return col >= 0 && col < cols() ? m_colInfo[size_t(col)].comboList : QString();
}

void GridModel::setColComboList(int col, const QString &list)
{
    if (col >= 0 && col < cols())
        m_colInfo[size_t(col)].comboList = list;
}

int GridModel::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    return m_rowHeights.value(phys(row), m_defaultRowHeight);
}

void GridModel::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    // A height equal to the default is not stored, so the row goes on following
    // m_defaultRowHeight.
    if (twips == m_defaultRowHeight)
        m_rowHeights.remove(phys(row));
    else
        m_rowHeights.insert(phys(row), twips);
}

// Gives null for a cell out of range, or for one without a style unless create is set. The pointer
// is for immediate use, since a later insertion can move the hash's entries.
GridModel::Style *GridModel::cellStyle(int row, int col, bool create)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return nullptr;
    // The physical row fills the upper 32 bits and the physical column the lower, so a style stays
    // with its text through sorting and column moves.
    const quint64 key = (quint64(phys(row)) << 32) | quint32(m_colOrder[size_t(col)]);
    if (!create) {
        auto it = m_cellStyles.find(key);
        return it == m_cellStyles.end() ? nullptr : &*it;
    }
    return &m_cellStyles[key];
}

GridModel::Style *GridModel::rowStyle(int row, bool create)
{
    if (row < 0 || row >= rows())
        return nullptr;
    if (!create) {
        auto it = m_rowStyles.find(phys(row));
        return it == m_rowStyles.end() ? nullptr : &*it;
    }
    return &m_rowStyles[phys(row)];
}

// Takes a physical row and a logical column, like span. The early return spares the hash lookup in
// a table without cell styles.
const GridModel::Style *GridModel::findCellStyle(quint32 physRow, int col) const
{
    if (m_cellStyles.isEmpty())
        return nullptr;
    auto it = m_cellStyles.constFind((quint64(physRow) << 32) | quint32(m_colOrder[size_t(col)]));
    return it == m_cellStyles.cend() ? nullptr : &*it;
}

const GridModel::Style *GridModel::findRowStyle(quint32 physRow) const
{
    if (m_rowStyles.isEmpty())
        return nullptr;
    auto it = m_rowStyles.constFind(physRow);
    return it == m_rowStyles.cend() ? nullptr : &*it;
}

// An invalid colour clears the cell's own, and the row's colour shows again.
void GridModel::setCellForeColor(int row, int col, const QColor &color)
{
    if (Style *s = cellStyle(row, col, true)) {
        s->fore = color.rgb();
        s->hasFore = color.isValid();
        emitCellChanged(row, col);
    }
}

void GridModel::setCellBackColor(int row, int col, const QColor &color)
{
    if (Style *s = cellStyle(row, col, true)) {
        s->back = color.rgb();
        s->hasBack = color.isValid();
        emitCellChanged(row, col);
    }
}

void GridModel::setCellBold(int row, int col, bool bold)
{
    if (Style *s = cellStyle(row, col, true)) {
        // Both values are explicit: 0 keeps this cell plain even in a bold row, while a negative
        // value leaves the choice to the row.
        s->bold = bold ? 1 : 0;
        emitCellChanged(row, col);
    }
}

void GridModel::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    if (Style *s = cellStyle(row, col, true)) {
        // An empty alignment hands the choice back to the row.
        s->alignment = alignment;
        emitCellChanged(row, col);
    }
}

void GridModel::setRowForeColor(int row, const QColor &color)
{
    if (Style *s = rowStyle(row, true)) {
        s->fore = color.rgb();
        s->hasFore = color.isValid();
        // Cell colours win when read, so the row's cells give up theirs here; otherwise the new
        // row colour would not show on them. A cell coloured after this call stands out again.
        for (int c = 0; c < cols(); ++c)
            if (Style *cs = cellStyle(row, c, false))
                cs->hasFore = false;
        emitCellChanged(row, 0);
        if (announced(row) && cols() > 0)
            emit dataChanged(index(row - m_fixedRows, 0), index(row - m_fixedRows, cols() - 1));
    }
}

void GridModel::setRowBackColor(int row, const QColor &color)
{
    if (Style *s = rowStyle(row, true)) {
        s->back = color.rgb();
        s->hasBack = color.isValid();
        for (int c = 0; c < cols(); ++c)
            if (Style *cs = cellStyle(row, c, false))
                cs->hasBack = false;
        if (announced(row) && cols() > 0)
            emit dataChanged(index(row - m_fixedRows, 0), index(row - m_fixedRows, cols() - 1));
    }
}

void GridModel::setRowBold(int row, bool bold)
{
    if (Style *s = rowStyle(row, true)) {
        s->bold = bold ? 1 : 0;
        // Back to -1, undecided, so that the cells follow the row's new setting.
        for (int c = 0; c < cols(); ++c)
            if (Style *cs = cellStyle(row, c, false))
                cs->bold = -1;
        if (announced(row) && cols() > 0)
            emit dataChanged(index(row - m_fixedRows, 0), index(row - m_fixedRows, cols() - 1));
    }
}

void GridModel::setRowAlignment(int row, Qt::Alignment alignment)
{
    if (Style *s = rowStyle(row, true)) {
        s->alignment = alignment;
        // An empty alignment makes each styled cell fall back to the row's.
        for (int c = 0; c < cols(); ++c)
            if (Style *cs = cellStyle(row, c, false))
                cs->alignment = {};
        if (announced(row) && cols() > 0)
            emit dataChanged(index(row - m_fixedRows, 0), index(row - m_fixedRows, cols() - 1));
    }
}

// The cell's own colour comes first, then the row's; an invalid colour means that neither is set.
QColor GridModel::cellForeColor(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return {};
    if (const Style *s = findCellStyle(phys(row), col); s && s->hasFore)
        return QColor::fromRgb(s->fore);
    if (const Style *s = findRowStyle(phys(row)); s && s->hasFore)
        return QColor::fromRgb(s->fore);
    return {};
}

QColor GridModel::cellBackColor(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return {};
    if (const Style *s = findCellStyle(phys(row), col); s && s->hasBack)
        return QColor::fromRgb(s->back);
    if (const Style *s = findRowStyle(phys(row)); s && s->hasBack)
        return QColor::fromRgb(s->back);
    return {};
}

bool GridModel::cellBold(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return false;
    // A decided cell ends the search even when it is plain, so 0 is not mistaken for undecided.
    if (const Style *s = findCellStyle(phys(row), col); s && s->bold >= 0)
        return s->bold == 1;
    const Style *s = findRowStyle(phys(row));
    return s && s->bold == 1;
}

Qt::Alignment GridModel::cellAlignment(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return {};
    if (const Style *s = findCellStyle(phys(row), col); s && s->alignment)
        return s->alignment;
    const Style *s = findRowStyle(phys(row));
    return s ? s->alignment : Qt::Alignment();
}

bool GridModel::mergeRow(int row) const
{
    return row >= 0 && row < rows() && m_rowInfo[phys(row)].merged;
}

// The flag is kept by physical row and moves with it when the rows are sorted. No signal is sent.
void GridModel::setMergeRow(int row, bool merged)
{
    if (row >= 0 && row < rows())
        m_rowInfo[phys(row)].merged = merged;
}

bool GridModel::isOutlineRow(int row) const
{
    return row >= 0 && row < rows() && m_rowInfo[phys(row)].outline > 0;
}

// The level is stored plus one, leaving 0 for data rows: a stored 1 is level 0, and a data row
// gives -1.
int GridModel::outlineLevel(int row) const
{
    return isOutlineRow(row) ? m_rowInfo[phys(row)].outline - 1 : -1;
}

// Sorts the data rows by the columns that have a sort set, the leftmost weighing most. Keys are
// worked out once per row beforehand, so the comparisons do not parse texts again.
void GridModel::sortRows()
{
    struct Key {
        int col;
        bool descending;
        bool text; // compare the texts themselves
        std::vector<double> n; // by data row position otherwise
    };
    const int first = std::min(m_fixedRows, rows());
    const size_t count = size_t(rows() - first);
    std::vector<Key> keys;
    for (int c = 0; c < cols(); ++c) {
        const GridSort sort = m_colInfo[size_t(c)].sort;
        if (sort == GridSort::None)
            continue;
        Key key {c, sort == GridSort::Descending, false, {}};
        key.n.resize(count);
        const GridDataType type = m_colInfo[size_t(c)].type;
        // Stands for an empty cell or an unreadable date, and so comes first in ascending order
        // and last in descending.
        constexpr double none = -std::numeric_limits<double>::infinity();
        // The first text that is no number ends the loop and turns the whole column to text
        // comparison. "10" and "9" sort as 9, 10 by themselves, but with "abc" among them "10"
        // comes before "9".
        for (size_t i = 0; i < count && !key.text; ++i) {
            const QStringView t = text(first + int(i), c);
            if (type == GridDataType::Boolean) {
                key.n[i] = isTicked(t) ? 1 : 0;
            } else if (type == GridDataType::Date) {
                qint64 k = 0;
                // The largest key the parser can give is far below 2^53, so the double holds it
                // exactly.
                key.n[i] = parseDateText(t.trimmed(), &k) ? double(k) : none;
            } else if (t.isEmpty()) {
                key.n[i] = none;
            } else {
                // Numbers sort as numbers while every text of the column reads as one.
                bool ok = false;
                key.n[i] = t.toDouble(&ok);
                if (!ok)
                    key.text = true;
            }
        }
        if (key.text)
            key.n.clear();
        keys.push_back(std::move(key));
    }
    if (keys.empty() || count < 2)
        return;
    std::vector<quint32> positions(count);
    for (size_t i = 0; i < count; ++i)
        positions[i] = quint32(i);
    // Positions index this copy, which lets m_order be overwritten from it at the end without
    // losing entries.
    std::vector<quint32> physRows(m_order.begin() + first, m_order.end());
    auto textAt = [this, &physRows](quint32 pos, int col) {
        const Span &s = span(physRows[pos], col);
        return QStringView(m_text.data() + s.offset, qsizetype(s.length));
    };
    // The stable sort leaves rows that are equal in every key in their present order.
    std::stable_sort(positions.begin(), positions.end(), [&](quint32 a, quint32 b) {
        for (const Key &k : keys) {
            int cmp;
            if (k.text) {
                cmp = textAt(a, k.col).compare(textAt(b, k.col));
            } else {
                const double x = k.n[a], y = k.n[b];
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            }
            // Descending turns the test round but still answers false for equal values, as the
            // sort requires; a tie goes on to the next column.
            if (cmp != 0)
                return k.descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    // Rows held back need no announcement of their own: the reset clears their count and the view
    // reads everything afresh.
    beginResetModel();
    for (size_t i = 0; i < count; ++i)
        m_order[size_t(first) + i] = physRows[positions[i]];
    endResetModel();
}

void GridModel::removeOutlineRows()
{
    const auto it = std::remove_if(
        m_order.begin(), m_order.end(), [this](quint32 p) { return m_rowInfo[p].outline > 0; });
    // Without outline rows nothing has moved, and the view is spared a reset.
    if (it == m_order.end())
        return;
    beginResetModel();
    m_order.erase(it, m_order.end());
    maybeCompact();
    endResetModel();
}

// Puts outline rows above each run of equal values in the first "levels" columns. Only
// neighbouring rows are compared, so the rows should be sorted by those columns beforehand, and
// earlier outline rows removed, since they would be compared like data.
void GridModel::groupRows(int levels, int textCol, const QColor &background)
{
    levels = std::min(levels, cols());
    if (levels <= 0 || textCol < 0 || textCol >= cols())
        return;
    beginResetModel();
    const int first = std::min(m_fixedRows, rows());
    // The new order is built aside, starting with the fixed rows, because m_order is still being
    // walked.
    std::vector<quint32> order(m_order.begin(), m_order.begin() + first);
    order.reserve(m_order.size() + 16);
    auto cellText = [this](quint32 p, int col) {
        const Span &s = span(p, col);
        return QStringView(m_text.data() + s.offset, qsizetype(s.length));
    };
    bool firstRow = true;
    quint32 previous = 0;
    for (size_t i = size_t(first); i < m_order.size(); ++i) {
        const quint32 p = m_order[i];
        int from = 0;
        if (!firstRow) {
            // Starting from "levels" means no header unless some column differs from the row
            // before.
            from = levels;
            for (int l = 0; l < levels; ++l)
                if (cellText(p, l) != cellText(previous, l)) {
                    from = l;
                    break;
                }
        }
        // A change at one level opens new headers at every deeper level too. With 2 levels, rows
        // (A,x), (A,y), (B,y) get headers A and x, then y, then B and y, although y itself did not
        // change the last time.
        for (int l = from; l < levels; ++l) {
            const QString value = cellText(p, l).toString();
            const quint32 header = appendPhysicalRow();
            m_rowInfo[header].outline = quint8(l + 1);
            // Only textCol is filled, with the value of the grouping column, so all levels show in
            // one column.
            storeText(span(header, textCol), value);
            if (background.isValid()) {
                Style &s = m_rowStyles[header];
                s.back = background.rgb();
                s.hasBack = true;
            }
            order.push_back(header);
        }
        order.push_back(p);
        previous = p;
        firstRow = false;
    }
    m_order = std::move(order);
    m_outlineCol = textCol;
    endResetModel();
}

// Both limits have a floor and a share, so small tables are left alone and the cost of a rebuild
// is spread over many changes. With 100 live rows it takes more than 4096 dead ones, with 10000
// more than 10000; dead text must exceed both 65536 characters and half the buffer.
void GridModel::maybeCompact()
{
    const size_t physRows = m_rowInfo.size();
    const size_t garbageRows = physRows - std::min(physRows, m_order.size());
    if (garbageRows > std::max<size_t>(4096, m_order.size())
        || m_garbageText > std::max<size_t>(1 << 16, m_text.size() / 2))
        compact();
}

// Copies the live rows into new storage in logical order, leaving behind dead rows with their
// styles and heights. As no logical position changes, no model signal is needed, but views and
// references into the old storage end here.
void GridModel::compact()
{
    // Logical positions stay as they are; only the storage behind them is rebuilt.
    PlainArray<char16_t> text;
    PlainArray<Span> cells(m_order.size() * size_t(cols()));
    std::vector<RowInfo> rowInfo(m_order.size());
    QHash<quint64, Style> cellStyles;
    QHash<quint32, Style> rowStyles;
    QHash<quint32, int> rowHeights;
    // An estimate only: texts of removed rows are not in m_garbageText, so more may be reserved
    // than is used.
    text.reserve(m_text.size() - std::min(m_text.size(), m_garbageText));
    for (size_t r = 0; r < m_order.size(); ++r) {
        const quint32 p = m_order[r];
        for (int c = 0; c < cols(); ++c) {
            const Span &s = span(p, c);
            Span &t = cells[r * size_t(cols()) + size_t(c)];
            // The offset is taken before the append, while the size still marks where this text
            // will begin.
            t.offset = quint32(text.size());
            t.length = s.length;
            text.append(m_text.data() + s.offset, s.length);
            if (const Style *cs = findCellStyle(p, c))
                cellStyles.insert((quint64(r) << 32) | quint32(c), *cs);
        }
        rowInfo[r] = m_rowInfo[p];
        if (const Style *rs = findRowStyle(p))
            rowStyles.insert(quint32(r), *rs);
        if (auto it = m_rowHeights.constFind(p); it != m_rowHeights.cend())
            rowHeights.insert(quint32(r), *it);
    }
    m_text = std::move(text);
    m_cells = std::move(cells);
    m_rowInfo = std::move(rowInfo);
    m_cellStyles = std::move(cellStyles);
    m_rowStyles = std::move(rowStyles);
    m_rowHeights = std::move(rowHeights);
    // The old stride and mappings were needed by span throughout the loop. Now the storage matches
    // the logical order, and both mappings become the identity.
    m_physCols = cols();
    for (int c = 0; c < cols(); ++c)
        m_colOrder[size_t(c)] = c;
    for (size_t r = 0; r < m_order.size(); ++r)
        m_order[r] = quint32(r);
    m_garbageText = 0;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // Held-back rows are left out, so the count agrees with what the view has been told. The floor
    // of 0 covers a table that has a fixed row set but no rows yet.
    return parent.isValid() ? 0 : std::max(0, rows() - m_fixedRows - m_pendingRows);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : cols();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Model row 0 is the first row below the header.
    const int row = index.row() + m_fixedRows;
    const int col = index.column();
    const bool boolean = m_colInfo[size_t(col)].type == GridDataType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // A tick replaces the text in a Boolean column, but an outline row there still shows its
        // heading and gets no check box.
        if (boolean && !isOutlineRow(row))
            return {};
        return text(row, col).toString();
    case Qt::EditRole:
        return text(row, col).toString();
    case Qt::CheckStateRole:
        if (boolean && !isOutlineRow(row))
            return isTicked(text(row, col)) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole: {
        const QColor c = cellForeColor(row, col);
        // An empty value, unlike an invalid colour, leaves the view to its own palette.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor c = cellBackColor(row, col);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        // Outline rows are bold whatever their style says.
        if (cellBold(row, col) || isOutlineRow(row)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = cellAlignment(row, col);
        return QVariant::fromValue(a ? a : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    case OutlineLevelRole:
        return outlineLevel(row);
    case OutlineRowRole:
        return isOutlineRow(row);
    case MergeRowRole:
        return mergeRow(row);
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int row = index.row() + m_fixedRows;
    if (role == Qt::EditRole) {
        // setText sends the change signal, so none is sent here.
        setText(row, index.column(), value.toString());
        return true;
    }
    if (role == Qt::CheckStateRole) {
        // Written as "1" or "0", which isTicked reads back; a partly checked state counts as
        // unticked.
        const bool ticked = value.toInt() == Qt::Checked;
        setText(row, index.column(), ticked ? u"1" : u"0");
        return true;
    }
    return false;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the columns have headings, and they come from the fixed row; without one the header
    // stays empty.
    if (orientation != Qt::Horizontal || m_fixedRows == 0 || rows() == 0)
        return {};
    if (role == Qt::DisplayRole)
        return text(0, section).toString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = index.row() + m_fixedRows;
    // Outline rows refuse edits. Boolean cells can be ticked but offer no text editor, so their
    // text changes only by way of the check state.
    if (m_editable && !isOutlineRow(row)) {
        if (m_colInfo[size_t(index.column())].type == GridDataType::Boolean)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

// "1", "-1", "0.5" and "True" are ticked; "0", an empty text and words such as "yes" are not.
bool GridModel::isTicked(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && n != 0;
}

// Counts bytes reserved, not bytes in use, for the four large arrays; styles, heights and column
// settings are left out.
size_t GridModel::memoryUsage() const
{
    return m_text.capacity() * sizeof(char16_t) + m_cells.capacity() * sizeof(Span)
        + m_rowInfo.capacity() * sizeof(RowInfo) + m_order.capacity() * sizeof(quint32);
}
