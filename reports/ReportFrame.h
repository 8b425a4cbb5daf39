#pragma once

#include "core/loaders/RecordGrid.h"
#include "platform/db/SqlFilter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <span>
#include <vector>

class QSqlQuery;
class VSFlexGrid;
namespace Schema {
struct Column;
}

// One column of a report grid: a fixed title, or a caption key ("Bh$T_Contract")
// whose caption the operator sets in the list-column settings.
struct ReportColumn {
    const char16_t *title;
    int width; // twips
};

// A report's statement in its three parts, so that the condition can take
// one more term: the head up to its joins, the condition, and the tail (its
// grouping and order).
struct ReportStatement {
    QString head;
    SqlFilter where;
    QString tail;
    // The id (Table.ID, the table by its own name) in whose descending order
    // the rows come, all rows of one id together; empty when they do not.
    // Such a statement is read in ranges of that id where that bounds each
    // read (see ReportFrame::read).
    QString sliceBy {};
    // Read in ranges even where the whole statement finds its rows through
    // another index than the id's, since that index holds nearly all of
    // them (a grouping over every approved contract).
    bool sliceAlways = false;

    QString sql() const { return head + where.whereClause() + tail; }
    QString sliceTable() const { return sliceBy.section(u'.', 0, 0); }
    QString sliceColumn() const { return sliceBy.section(u'.', 1); }
};

// One build of a report grid. Making it resets the grid to its header row
// with the report's titles and widths; fill() then runs the report's one
// statement beside the window and appends a row per record.
//
// The event loop keeps its turns while the statement runs and the rows reach
// the shown grid in batches; a newer build of the same grid, or the grid's
// end, stops this one.
// When a statement fails the grid is left with its header row alone, so that
// a partial report never passes for a complete one, and the error goes on.
class ReportFrame {
public:
    static constexpr int RowHeight = 280;

    ReportFrame(VSFlexGrid &grid, std::span<const ReportColumn> columns);
    ReportFrame(const ReportFrame &) = delete;
    ReportFrame &operator=(const ReportFrame &) = delete;

    using RowCells = std::function<void(const QSqlQuery &, QStringList &)>;
    void fill(const ReportStatement &statement, const RowCells &cells);

    // Reads the statement's rows on a connection of its own beside the
    // window, which keeps its turns meanwhile, handing each record to row
    // on that connection's thread, in the statement's order.
    //
    // A statement that walks a large table from end to end would hold its
    // read for seconds, and with it every save that other workstations make
    // meanwhile in the file's log, which can only start again once no read
    // stands in it. Where the rows come in the descending order of an id,
    // and a range of that id finds its rows through the id, the statement is
    // read range by range, from the newest down, each range a read of its
    // own of a few milliseconds. Each row is then as it stood when its range
    // was read; a row added above the newest id meanwhile is not listed.
    using RowReader = std::function<void(const QSqlQuery &)>;
    void read(const ReportStatement &statement, const RowReader &row);

    // Shows rows made by the caller (read through read()) as fill() does.
    void show(const std::vector<Mod_DataManager::TextRows> &rows);

private:
    // The rows' cells in batches of a few thousand rows, none of which grows
    // by copying all the others' texts.
    std::vector<Mod_DataManager::TextRows> fetch(
        const ReportStatement &statement, const RowCells &cells);
    void writeHeaders(std::span<const ReportColumn> columns);
    // How often the event loop turns while the rows go in: more often than a
    // list's, since the rows are at hand, so a turn's share of the time stays
    // small, and each stretch without one within what the operator does not
    // notice on a busy machine. The rows a turn shows are fitted and painted
    // in turns of their own, after the stretch that appended them.
    static constexpr int TurnInterval = 10; // ms
    void clearToHeader();

    VSFlexGrid &m_grid;
    Mod_DataManager::FillGuard m_guard;
};

namespace ReportCells {

// A stored value as the grids show it, by the kind of the column it comes from.
class Stored {
public:
    Stored(const char16_t *table, const char16_t *column);
    QString operator()(const QVariant &value) const;

private:
    const Schema::Column *m_column;
};

// The amount text ("Standard": 1,234.50, -5.00), exact to the cent; "" for
// a missing value.
QString amount(const QVariant &value);
// "收款" for 10, "付款" for any other value (a missing one too).
QString receivePay(const QVariant &sflx);
// The year and the two-digit month of a date: 202403; "" for a missing date.
QString month(const QVariant &date);
// A sum in whole cents as a plain number: 1234.5, 1500.
QString plainCents(qint64 cents);

} // namespace ReportCells

// The name paths of a whole category or department table ("\\A\\B"), read
// with one statement, so that a report's paths cost no statement per row.
class TreePaths {
public:
    explicit TreePaths(const QString &table);
    // "" for a missing id or an id with no row.
    QString path(const QVariant &id);

private:
    QString pathOf(qint32 id);

    QHash<qint32, std::pair<qint32, QString>> m_rows; // id -> (parent, name)
    QHash<qint32, QString> m_paths;
};
