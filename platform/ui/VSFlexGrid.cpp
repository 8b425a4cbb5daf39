/*
 * Shows a GridModel in a table view and translates between two ways of counting. Callers use grid
 * rows, header row included, and twips; the view uses rows without the header, and pixels, so code
 * here adds or subtracts FixedRows() and converts units at each crossing. The model holds the
 * lasting widths, heights and flags, and syncView puts them back on the view after a reset.
 * Changed texts schedule a fit that may widen columns on screen only. While m_syncing is set,
 * width changes made by the code are not stored as if the operator had dragged them.
 */
#include "platform/ui/VSFlexGrid.h"

#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

// A column header whose height is the grid's header row height.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }
    // 280 twips come to (280 + 7) / 15 = 19 pixels.
    int fixedHeight = twipsToPixels(280);
    // The view asks for this hint when it lays out its header, so a new fixedHeight shows only
    // after updateGeometries().
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(fixedHeight);
        return s;
    }
};

namespace {

// Paints group header rows with their value running across the whole row,
// and offers a drop-down editor for columns with a choice list.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(VSFlexGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        if (!index.data(GridModel::OutlineRowRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Each cell of the row paints its own slice of the one text.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QVariant back = index.data(Qt::BackgroundRole);
        painter->save();
        painter->fillRect(option.rect,
            back.isValid() ? back.value<QColor>() : option.palette.color(QPalette::Button));
        // The highlight is drawn over the row's own background, so a selected group row looks
        // selected whatever its colour.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        const int textCol = m_grid->gridModel()->outlineCol();
        if (textCol >= 0) {
            const QString text = index.siblingAtColumn(textCol).data().toString();
            const int level = index.data(GridModel::OutlineLevelRole).toInt();
            // Measured from the text column, not from the cell being painted, so all cells of the
            // row agree on where the text starts. At level 2 with the column at 0 it is 0 + 4 + 24
            // = 28.
            const int x = m_grid->columnViewportPosition(textCol) + 4 + level * 12;
            painter->setClipRect(option.rect);
            painter->setFont(opt.font);
            painter->setPen(option.state & QStyle::State_Selected
                    ? option.palette.color(QPalette::HighlightedText)
                    : option.palette.color(QPalette::Text));
            // The rectangle is far wider than a cell so the text is not cut at the column's edge;
            // the clip set above limits each cell to its slice.
            const QRect r(x, option.rect.top(), 100000, option.rect.height());
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const QString list = m_grid->ColComboList(index.column());
        if (list.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->addItems(list.split(u'|'));
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // A value that is not among the choices gives index -1, which leaves the box blank.
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    VSFlexGrid *m_grid;
};

} // namespace

VSFlexGrid::VSFlexGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
    , m_header(new GridHeader(this))
{
    setHorizontalHeader(m_header);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    // Without this the style's minimum would keep narrow columns from getting their stored width;
    // the rows need the same below.
    m_header->setMinimumSectionSize(0);
    m_header->setDefaultSectionSize(twipsToPixels(1000));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(twipsToPixels(m_model->defaultRowHeight()));
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_model->setRows(1);
    m_model->setCols(2);

    connect(m_model, &QAbstractItemModel::modelReset, this, &VSFlexGrid::syncView);
    // Rows held back during a fill bring their heights along when they are shown.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) {
            if (!m_model->hasRowHeights())
                return;
            // The signal counts rows without the header, while RowHeight counts it, hence the
            // shift by the fixed rows.
            const int fixed = FixedRows();
            for (int r = first; r <= last; ++r) {
                const int h = RowHeight(r + fixed);
                if (h != m_model->defaultRowHeight())
                    verticalHeader()->resizeSection(r, twipsToPixels(h));
            }
        });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
    // Has to follow setModel(), which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { emit SelChange(); });
    // A width dragged by the operator is stored in twips, 80 pixels as 1200. Hiding a column
    // reports size 0, which is skipped so that the stored width survives.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (!m_syncing && size > 0)
            m_model->setColWidth(col, pixelsToTwips(size));
    });
    // Texts arrive by reset, by appended rows and cell by cell; the columns
    // are fitted once the burst is over. Rows below the measured ones change
    // nothing of it: a long fill that shows its rows in batches is measured
    // once, not at every batch.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int) {
            if (first < ReadWholeRows)
                scheduleFit();
        });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &) {
            if (topLeft.row() < ReadWholeRows)
                scheduleFit();
        });
    syncView();
}

VSFlexGrid::~VSFlexGrid() = default;

void VSFlexGrid::setRows(int rows)
{
    m_model->setRows(rows);
}

void VSFlexGrid::clearRows()
{
    // Reset before the rows go: removing rows that are still selected would send SelChange.
    selectionModel()->reset();
    m_model->removeRowsFrom(FixedRows());
}

void VSFlexGrid::setCols(int cols)
{
    m_model->setCols(cols);
}

void VSFlexGrid::setFixedRows(int fixedRows)
{
    m_model->setFixedRows(fixedRows);
}

int VSFlexGrid::ColWidth(int col) const
{
    const int w = m_model->colWidth(col);
    // A negative stored width means none was set. The default of 1000 twips was rounded to 67
    // pixels, so such a column reports 1005.
    return w >= 0 ? w : pixelsToTwips(m_header->defaultSectionSize());
}

void VSFlexGrid::setColWidth(int col, int twips)
{
    m_model->setColWidth(col, twips);
    // Without the flag the resize would write the rounded pixels back over the stored width: 100
    // twips become 7 pixels, which would return as 105.
    m_syncing = true;
    setColumnWidth(col, twipsToPixels(twips));
    m_syncing = false;
    scheduleFit();
}

// An empty text, one over 40 characters or one with any other character fails: "2024-01-15"
// passes, "A_1" does not because of the underscore.
bool VSFlexGrid::IsReadWhole(QStringView text)
{
    if (text.isEmpty() || text.size() > 40)
        return false;
    static const QString signs = u"-+.,:/%()# ¥$"_s;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool latin
            = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!latin && !signs.contains(ch))
            return false;
    }
    return true;
}

// Many changes in one burst lead to one fit, which runs from the event loop after the current code
// returns. The flag is cleared before fitting, so a change made during the fit can schedule
// another.
void VSFlexGrid::scheduleFit()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitPending = false;
            fitReadWholeColumns();
        },
        Qt::QueuedConnection);
}

void VSFlexGrid::fitReadWholeColumns()
{
    const int fixed = FixedRows();
    // Rows() counts the header too: with one fixed row and a long grid, rows 1 to 300 are
    // measured.
    const int last = std::min(Rows(), fixed + ReadWholeRows);
    const QFontMetrics plain(font());
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    // The delegate's margins on both sides of the text, the grid line and a
    // few pixels for rounding, so the text is never elided.
    const int margins
        = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    // Dates, months and amounts repeat down a column and across columns:
    // each text is measured once a fit. The texts stay in the model meanwhile.
    QHash<QStringView, int> plainWidths, boldWidths;
    const auto widthOf = [&](QStringView t, bool isBold) {
        QHash<QStringView, int> &widths = isBold ? boldWidths : plainWidths;
        auto known = widths.constFind(t);
        if (known == widths.cend())
            known = widths.insert(t, (isBold ? bold : plain).horizontalAdvance(t.toString()));
        return *known;
    };
    m_syncing = true;
    for (int c = 0; c < Cols(); ++c) {
        const int stored = m_model->colWidth(c);
        // A width of 0 hides a column on purpose.
        if (stored == 0 || m_model->colHidden(c) || ColDataType(c) == GridDataType::Boolean)
            continue;
        int needed = 0;
        for (int r = fixed; r < last; ++r) {
            // A group row's text runs across the whole row, so it need not fit its column.
            if (IsSubtotal(r))
                continue;
            const QStringView t = m_model->text(r, c);
            if (IsReadWhole(t))
                needed = std::max(needed, widthOf(t, CellBold(r, c)) + margins);
        }
        // Starts from the stored width, not the one on screen, so a column can shrink back. Stored
        // at 600 twips it is 40 pixels; a text needing 72 widens it to 72, and once that text is
        // gone the next fit returns it to 40.
        const int width = std::max(twipsToPixels(ColWidth(c)), needed);
        if (columnWidth(c) != width)
            setColumnWidth(c, width);
    }
    m_syncing = false;
}

void VSFlexGrid::setRowHeight(int row, int twips)
{
    m_model->setRowHeight(row, twips);
    // The fixed row is not a section of the vertical header; its height goes through the column
    // header's size hint. With one fixed row, grid row 3 is section 2.
    if (row < FixedRows()) {
        m_header->fixedHeight = twipsToPixels(twips);
        updateGeometries();
    } else if (row < Rows()) {
        verticalHeader()->resizeSection(row - FixedRows(), twipsToPixels(twips));
    }
}

void VSFlexGrid::setColHidden(int col, bool hidden)
{
    m_model->setColHidden(col, hidden);
    setColumnHidden(col, hidden);
}

void VSFlexGrid::setColPosition(int col, int position)
{
    m_model->moveColumn(col, position);
}

void VSFlexGrid::AutoSize(int col)
{
    if (col < 0 || col >= Cols())
        return;
    const QFontMetrics plain(font());
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    int width = plain.horizontalAdvance(TextMatrix(0, col));
    // Long grids are measured on their first rows, as the view itself does.
    const int last = std::min(Rows(), 2000);
    for (int r = FixedRows(); r < last; ++r) {
        const QString t = TextMatrix(r, col);
        width = std::max(
            width, (IsSubtotal(r) || CellBold(r, col) ? bold : plain).horizontalAdvance(t));
    }
    // Unlike the fit, this replaces the stored width. A widest text of 88 pixels plus 12 for
    // padding is stored as 1500 twips.
    setColWidth(col, pixelsToTwips(width + 12));
}

void VSFlexGrid::setMergeRow(int row, bool merged)
{
    // Rows still held back have no row in the view yet, so they are shown before spans are laid
    // over them.
    m_model->showPendingRows();
    m_model->setMergeRow(row, merged);
    applyMergedSpans();
}

int VSFlexGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + FixedRows() : -1;
}

void VSFlexGrid::setRow(int row)
{
    m_model->showPendingRows();
    // A row outside the data rows, the header included, clears the selection and the current cell,
    // after which Row() gives -1.
    if (row < FixedRows() || row >= Rows()) {
        selectionModel()->clear();
        return;
    }
    // Keeps the current column, or takes column 0 when there is no current cell.
    const QModelIndex i = m_model->index(row - FixedRows(), std::max(currentIndex().column(), 0));
    selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int VSFlexGrid::RowSel() const
{
    const int row = Row();
    if (row < 0)
        return -1;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        const int top = range.top() + FixedRows(), bottom = range.bottom() + FixedRows();
        if (row >= top && row <= bottom)
            return row == top ? bottom : top;
    }
    return row;
}

void VSFlexGrid::setRowSel(int rowSel)
{
    m_model->showPendingRows();
    const int row = Row();
    if (row < 0 || rowSel < FixedRows() || rowSel >= Rows())
        return;
    const int top = std::min(row, rowSel) - FixedRows(),
              bottom = std::max(row, rowSel) - FixedRows();
    // Only the selection changes; the current cell stays, so Row() keeps its value. With one fixed
    // row, current row 7 and rowSel 4 select view rows 3 to 6, and RowSel() then gives 4.
    const QItemSelection selection(m_model->index(top, 0), m_model->index(bottom, Cols() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

int VSFlexGrid::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void VSFlexGrid::setEditable(bool editable)
{
    m_model->setEditable(editable);
    setEditTriggers(
        editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    // Editing works on single cells, so whole-row selection applies only while the grid is
    // read-only.
    setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

int VSFlexGrid::rowAtPoint(const QPoint &pos) const
{
    const QPoint p = viewport()->mapFrom(this, pos);
    // The viewport starts below the column header, so a negative y lies on the header, which is
    // row 0, or above it, which is outside.
    if (p.y() < 0)
        return FixedRows() > 0 && pos.y() >= m_header->y() ? 0 : -1;
    const int r = rowAt(p.y());
    return r < 0 ? -1 : r + FixedRows();
}

int VSFlexGrid::colAtPoint(const QPoint &pos) const
{
    return columnAt(viewport()->mapFrom(this, pos).x());
}

int VSFlexGrid::colLeftPixels(int col) const
{
    return viewport()->mapTo(this, QPoint(columnViewportPosition(col), 0)).x();
}

int VSFlexGrid::headerHeightPixels() const
{
    // Before the grid is on screen the header counts as not visible, so the height it is meant to
    // get is returned.
    return m_header->isVisible() ? m_header->height() : m_header->fixedHeight;
}

// Puts the model's widths, hidden columns, row heights and merged cells back on the view, which
// loses its section sizes in a reset. Columns without a stored width keep the default size.
void VSFlexGrid::syncView()
{
    m_syncing = true;
    m_header->setVisible(FixedRows() > 0);
    for (int c = 0; c < Cols(); ++c) {
        const int w = m_model->colWidth(c);
        if (w >= 0)
            setColumnWidth(c, twipsToPixels(w));
        setColumnHidden(c, m_model->colHidden(c));
    }
    const int fixed = FixedRows();
    const int defaultHeight = m_model->defaultRowHeight();
    if (fixed > 0)
        m_header->fixedHeight = twipsToPixels(RowHeight(0));
    for (int r = fixed; r < Rows(); ++r) {
        const int h = RowHeight(r);
        // Only rows that differ from the default are resized, which saves a call per row in long
        // grids.
        if (h != defaultHeight)
            verticalHeader()->resizeSection(r - fixed, twipsToPixels(h));
    }
    applyMergedSpans();
    m_syncing = false;
    updateGeometries();
    scheduleFit();
}

// Rebuilds all spans from the present texts. It runs only from setMergeRow and syncView, so a
// row's texts should be in place before setMergeRow is called.
void VSFlexGrid::applyMergedSpans()
{
    clearSpans();
    const int fixed = FixedRows();
    for (int r = fixed; r < Rows(); ++r) {
        if (!MergeRow(r))
            continue;
        int c = 0;
        while (c < Cols()) {
            int end = c + 1;
            // Extends the run while the text equals that of its first cell: A, A, B, B, B gives a
            // span of 2 at column 0 and one of 3 at column 2. Adjacent empty cells merge as well.
            while (end < Cols() && m_model->text(r, end) == m_model->text(r, c))
                ++end;
            if (end - c > 1)
                setSpan(r - fixed, c, 1, end - c);
            c = end;
        }
    }
}
