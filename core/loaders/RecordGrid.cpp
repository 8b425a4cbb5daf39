#include "core/loaders/RecordGrid.h"

#include "platform/ui/VSFlexGrid.h"

#include <QCoreApplication>

namespace Mod_DataManager {

namespace {

constexpr char GenerationProperty[] = "fillGeneration";

} // namespace

FillGuard::FillGuard(VSFlexGrid *grid, int turnIntervalMs)
    : m_grid(grid)
    , m_generation(grid->property(GenerationProperty).toInt() + 1)
    , m_turnInterval(turnIntervalMs)
{
    grid->setProperty(GenerationProperty, m_generation);
    grid->gridModel()->setDeferRows(true);
    m_sinceTurn.start();
}

FillGuard::~FillGuard()
{
    // A newer fill of the grid has its own guard, which ends the batching.
    if (!superseded())
        m_grid->gridModel()->setDeferRows(false);
}

bool FillGuard::superseded() const
{
    return !m_grid || m_grid->property(GenerationProperty).toInt() != m_generation;
}

bool FillGuard::takenOver() const
{
    return m_grid && superseded();
}

bool FillGuard::turn()
{
    if (m_sinceTurn.elapsed() < m_turnInterval) {
        // Early in the fill the calls queued for the event loop run once (a
        // newer load, a closed window), but nothing is painted: a repaint
        // would show a row or two and cost more than a short fill itself,
        // which then paints once, at its end.
        if (!m_queuedRun) {
            m_queuedRun = true;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            return !superseded();
        }
        // Only the event loop's turns start other fills or close the grid.
        return !m_grid.isNull();
    }
    if (superseded())
        return false;
    // What came in while the rows went in (input, timers) goes first. The
    // rows shown now are then fitted and laid out, and painted, each in a
    // turn of its own: after a stretch of rows, in the same turn, they held
    // the window for twice as long.
    QCoreApplication::processEvents();
    if (superseded())
        return false;
    if (!m_sinceShown.isValid() || m_sinceShown.elapsed() >= ShowInterval) {
        m_grid->gridModel()->showPendingRows();
        m_sinceShown.start();
        for (int i = 0; i < 2 && !superseded(); ++i)
            QCoreApplication::processEvents();
    }
    m_sinceTurn.start();
    return !superseded();
}

RecordGridFill::RecordGridFill(VSFlexGrid *grid, std::span<const GridColumn> columns)
    : m_guard(grid)
    , m_grid(grid)
{
    const int cols = static_cast<int>(columns.size());
    grid->setRows(1);
    grid->setCols(cols);
    grid->setFixedRows(1);
    grid->setRowHeight(0, RowHeight);
    for (int c = 0; c < cols; ++c) {
        grid->setColHidden(c, false);
        grid->setTextMatrix(0, c, QString::fromUtf16(columns[size_t(c)].caption));
        if (columns[size_t(c)].width >= 0)
            grid->setColWidth(c, columns[size_t(c)].width);
    }
}

void TextRows::reserve(qsizetype rows, qsizetype chars)
{
    m_ends.reserve(size_t(rows) * size_t(m_columns));
    m_text.reserve(chars);
}

void TextRows::append(const QStringList &cells)
{
    for (int c = 0; c < m_columns; ++c) {
        if (c < cells.size())
            m_text += cells[c];
        m_ends.push_back(m_text.size());
    }
}

void TextRows::row(qsizetype r, Cells &cells) const
{
    cells.resize(m_columns);
    const size_t first = size_t(r) * size_t(m_columns);
    qsizetype start = first > 0 ? m_ends[first - 1] : 0;
    for (int c = 0; c < m_columns; ++c) {
        const qsizetype end = m_ends[first + size_t(c)];
        cells[c] = QStringView(m_text).mid(start, end - start);
        start = end;
    }
}

int AppendGridRow(VSFlexGrid *grid, const QStringList &cells)
{
    grid->AddItem(cells);
    const int row = grid->Rows() - 1;
    grid->setRowHeight(row, RecordGridFill::RowHeight);
    return row;
}

int AppendGridRow(VSFlexGrid *grid, std::span<const QStringView> cells)
{
    grid->gridModel()->appendRow(cells);
    const int row = grid->Rows() - 1;
    grid->setRowHeight(row, RecordGridFill::RowHeight);
    return row;
}

int RecordGridFill::addRow(const QStringList &cells)
{
    return AppendGridRow(m_grid, cells);
}

} // namespace Mod_DataManager
