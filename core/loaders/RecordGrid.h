#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QVarLengthArray>

#include <span>
#include <vector>

class VSFlexGrid;

namespace Mod_DataManager {

// One column of a record grid; a width below 0 leaves the width the grid has.
struct GridColumn {
    const char16_t *caption;
    int width;
};

// Appends one row in column order at the record grids' height; returns its row number.
int AppendGridRow(VSFlexGrid *grid, const QStringList &cells);
int AppendGridRow(VSFlexGrid *grid, std::span<const QStringView> cells);

// Rows of cell texts in one block, each row with the same number of cells,
// the texts of a row one after the other. Rows made on a thread beside the
// window and shown on the window's own cost a few allocations a batch
// instead of one per cell, each freed on the other thread, which stalled the
// window for the allocator's sake when a hundred thousand rows had gone in.
class TextRows {
public:
    using Cells = QVarLengthArray<QStringView, 32>;

    explicit TextRows(int columns = 0)
        : m_columns(columns)
    {
    }
    qsizetype rows() const { return m_columns > 0 ? qsizetype(m_ends.size()) / m_columns : 0; }
    qsizetype chars() const { return m_text.size(); }
    void reserve(qsizetype rows, qsizetype chars);
    // Cells beyond the column count are dropped, missing ones are empty.
    void append(const QStringList &cells);
    // The cells of one row, as views into the block.
    void row(qsizetype r, Cells &cells) const;
    static std::span<const QStringView> span(const Cells &cells)
    {
        return {cells.data(), size_t(cells.size())};
    }

private:
    int m_columns;
    QString m_text;
    std::vector<qsizetype> m_ends; // where each cell ends
};

// Keeps one fill of a grid honest across its event-loop turns: a fill that
// started later on the same grid (of any kind) wins, and one whose grid is
// gone stops. The newest fill's number is kept on the grid itself.
//
// While the fill runs, its rows reach the view in batches: at a turn of the
// event loop (which comes at most every turn interval) once ShowInterval has
// passed since the last batch, and when the fill ends (also by an error),
// never one repaint per row: a repaint of a shown grid costs as much as
// filling thousands of rows. Before the first turn is due, the calls queued
// for the event loop run once, without painting, so that a newer load or a
// closed grid still stops a short fill, which then paints once, at its end.
class FillGuard {
public:
    static constexpr int TurnInterval = 50; // ms
    static constexpr int ShowInterval = 200; // ms

    // turnIntervalMs: how often a turn comes at most; a fill whose rows are
    // at hand already can afford more frequent turns than one that reads them.
    explicit FillGuard(VSFlexGrid *grid, int turnIntervalMs = TurnInterval);
    ~FillGuard();
    FillGuard(const FillGuard &) = delete;
    FillGuard &operator=(const FillGuard &) = delete;
    // Gives the event loop a turn when one is due; false when this fill has to stop.
    bool turn();
    void setTurnInterval(int ms) { m_turnInterval = ms; }
    // Stopped: the grid is gone or a newer fill has started on it.
    bool superseded() const;
    // A newer fill has started on the grid, which is still there.
    bool takenOver() const;

private:
    QPointer<VSFlexGrid> m_grid;
    int m_generation;
    int m_turnInterval;
    QElapsedTimer m_sinceTurn; // since the fill started, then since the last turn
    QElapsedTimer m_sinceShown;
    bool m_queuedRun = false;
};

// One fill of a record grid: the grid is rebuilt from its header row (one
// fixed row, no fixed column, rows 280 twips high) and rows are appended below.
//
// Fills that give the event loop a turn per row stop when the grid is gone or
// a newer fill of the same grid has started meanwhile: the newer load wins.
class RecordGridFill {
public:
    static constexpr int RowHeight = 280;

    RecordGridFill(VSFlexGrid *grid, std::span<const GridColumn> columns);

    // Appends one row in column order; returns its row number.
    int addRow(const QStringList &cells);
    // Gives the event loop a turn; false when this fill has to stop.
    bool turn() { return m_guard.turn(); }

private:
    FillGuard m_guard;
    QPointer<VSFlexGrid> m_grid;
};

} // namespace Mod_DataManager
