#include "reports/ReportFrame.h"

#include "core/Globals.h"
#include "core/Mod_Main.h"
#include "core/common/TextRoutines.h"
#include "core/loaders/Aside.h"
#include "core/loaders/CellText.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

ReportFrame::ReportFrame(VSFlexGrid &grid, std::span<const ReportColumn> columns)
    : m_grid(grid)
    , m_guard(&grid, TurnInterval)
{
    // Cleared before any statement runs, so that a failure leaves no old rows.
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setCols(int(columns.size()));
    grid.setRowHeight(0, RowHeight);
    for (int c = 0; c < int(columns.size()); ++c) {
        grid.setColHidden(c, false);
        grid.setColDataType(c, GridDataType::Text);
        grid.setColWidth(c, columns[size_t(c)].width);
        grid.setTextMatrix(0, c, QString());
    }
    writeHeaders(columns);
}

void ReportFrame::writeHeaders(std::span<const ReportColumn> columns)
{
    for (int c = 0; c < int(columns.size()); ++c) {
        const QString title = QString::fromUtf16(columns[size_t(c)].title);
        const qsizetype dollar = title.indexOf(u'$');
        if (dollar < 0) {
            m_grid.setTextMatrix(0, c, title);
            continue;
        }
        // The settings rows spell the code as the table does ("Bh"); the
        // embedded engine compares it with its letter case.
        const QString table = title.mid(dollar + 1);
        QString code = title.left(dollar);
        if (const Schema::Column *column = Schema::findColumn(table, code))
            code = QString::fromLatin1(column->name);
        m_grid.setTextMatrix(0, c, Pub_Common::GetFieldCaption(code + u'$' + table));
    }
}

void ReportFrame::clearToHeader()
{
    if (!m_guard.superseded())
        m_grid.setRows(1);
}

namespace {

// How long one range of a sliced statement should read: short enough that
// a checkpoint waiting for the reads in the log to end finds its moment
// within its own short wait, long enough that the ranges' own cost (a
// statement each) stays small beside the rows.
constexpr qint64 SliceNs = 2'000'000;
// The first range, in ids: short even where an id stands for many rows (a
// project and its contracts); the next ones are sized by the time it took.
constexpr qint64 FirstSliceIds = 64;
constexpr qint64 LeastSliceIds = 1;

QStringList planOf(Database &db, const QString &sql, const QVariantList &binds)
{
    QStringList steps;
    QSqlQuery q = db.query(u"EXPLAIN QUERY PLAN "_s + sql, binds);
    while (q.next())
        steps << q.value(3).toString();
    return steps;
}

// Whether reading the statement in ranges of its id bounds each read: the
// whole statement walks a table from end to end (or an index of it), while a
// range finds its rows through the id itself. A statement that finds
// its rows through another index reads no more than they are, and stays
// whole: a range would make each read look them all up again.
bool readsInSlices(Database &db, const ReportStatement &statement, const QString &sliced,
    const QVariantList &slicedBinds)
{
    const QString table = statement.sliceTable();
    const QString column = statement.sliceColumn();
    bool walks = statement.sliceAlways;
    for (const QString &step : planOf(db, statement.sql(), statement.where.binds)) {
        // The program's tables are named T_…; a grouping's own rows are not.
        if (step.startsWith(u"SCAN T_"_s))
            walks = true;
    }
    if (!walks)
        return false;
    const QString search = u"SEARCH "_s + table + u' ';
    for (const QString &step : planOf(db, sliced, slicedBinds)) {
        if (step.startsWith(search)
            && (step.contains(u"(rowid>? AND rowid<?)"_s)
                || step.contains(u'(' + column + u">? AND "_s + column + u"<?)"_s)))
            return true;
    }
    return false;
}

} // namespace

void ReportFrame::read(const ReportStatement &statement, const RowReader &row)
{
    auto drain = [&row](Database &db, QSqlQuery &q) {
        while (q.next())
            row(q);
        if (q.lastError().isValid())
            throw db.failure(q.lastError());
    };
    auto readAll = [&drain](Database &db, const QString &sql, const QVariantList &binds) {
        QSqlQuery q = db.query(sql, binds);
        drain(db, q);
    };
    const bool opened
        = Mod_DataManager::RunAside(Mod_DataManager::Readers::Reports, [&](Database &db) {
              if (statement.sliceBy.isEmpty() || db.engine() != SqlDialect::Engine::SQLite) {
                  readAll(db, statement.sql(), statement.where.binds);
                  return;
              }
              const SqlFilter range
                  = statement.where && SqlFilter {statement.sliceBy + u" BETWEEN ? AND ?"_s, {}};
              const QString sliced = statement.head + range.whereClause() + statement.tail;
              const QVariantList binds = range.binds;
              auto rangeBinds = [&binds](qint64 low, qint64 high) {
                  return binds + QVariantList {low, high};
              };
              if (!readsInSlices(db, statement, sliced, rangeBinds(0, 0))) {
                  readAll(db, statement.sql(), statement.where.binds);
                  return;
              }
              const QString column = statement.sliceColumn();
              qint64 lowest = 0, highest = -1;
              {
                  QSqlQuery ends = db.query(u"SELECT MIN("_s + column + u"), MAX("_s + column
                      + u") FROM "_s + statement.sliceTable());
                  if (ends.next() && !ends.value(0).isNull()) {
                      lowest = ends.value(0).toLongLong();
                      highest = ends.value(1).toLongLong();
                  }
              }
              db.endReads();
              qint64 step = FirstSliceIds;
              QElapsedTimer clock;
              // Prepared once: a statement of a report that looks much up for
              // each of its rows costs about as long to prepare as a short
              // range takes to read.
              QSqlQuery ranged = db.prepare(sliced);
              for (qint64 top = highest; top >= lowest;) {
                  const qint64 low = std::max(lowest, top - step + 1);
                  clock.start();
                  db.run(ranged, rangeBinds(low, top));
                  drain(db, ranged);
                  // The read ends here, so that the log may start again
                  // before the next range.
                  db.endReads();
                  // The next range as long as this one would have had to
                  // be, growing at most twofold.
                  const qint64 took = std::max<qint64>(clock.nsecsElapsed(), 1);
                  step = std::clamp(qint64(double(step) * double(SliceNs) / double(took)),
                      LeastSliceIds, step * 2);
                  top = low - 1;
              }
          });
    if (!opened)
        throw DbError(QString::fromUtf16(Mod_Main::OpenFailedText));
}

std::vector<Mod_DataManager::TextRows> ReportFrame::fetch(
    const ReportStatement &statement, const RowCells &cells)
{
    // The making of the cells runs beside the window too; the row function
    // reads only the record and what its builder made beforehand.
    constexpr qsizetype BatchRows = 4096;
    const int columns = m_grid.Cols();
    std::vector<Mod_DataManager::TextRows> fetched;
    QStringList row;
    read(statement, [&](const QSqlQuery &q) {
        if (fetched.empty() || fetched.back().rows() == BatchRows) {
            const qsizetype chars = fetched.empty() ? 0 : fetched.back().chars();
            fetched.emplace_back(columns);
            fetched.back().reserve(BatchRows, chars + chars / 8);
        }
        row.clear();
        cells(q, row);
        fetched.back().append(row);
    });
    return fetched;
}

void ReportFrame::fill(const ReportStatement &statement, const RowCells &cells)
{
    std::vector<Mod_DataManager::TextRows> fetched;
    try {
        fetched = fetch(statement, cells);
    } catch (...) {
        clearToHeader();
        throw;
    }
    show(fetched);
}

void ReportFrame::show(const std::vector<Mod_DataManager::TextRows> &fetched)
{
    try {
        // A newer build of the grid, or the grid's end, while the statement ran.
        if (m_guard.superseded())
            return;
        // The grid's storage grows once for all the rows: a hundred thousand
        // rows otherwise cost a stall of their own at each growth.
        qsizetype rows = 0, chars = 0;
        for (const Mod_DataManager::TextRows &batch : fetched) {
            rows += batch.rows();
            chars += batch.chars();
        }
        m_grid.gridModel()->reserveRows(rows, chars);
        // The rows are at hand: a small report goes in without a turn (and
        // a repaint) of its own, a large one gives the event loop its turns.
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        Mod_DataManager::TextRows::Cells row;
        for (const Mod_DataManager::TextRows &batch : fetched) {
            for (qsizetype r = 0; r < batch.rows(); ++r) {
                batch.row(r, row);
                m_grid.gridModel()->appendRow(Mod_DataManager::TextRows::span(row));
                if (sinceTurn.elapsed() < TurnInterval)
                    continue;
                if (!m_guard.turn())
                    return;
                sinceTurn.start();
            }
        }
    } catch (...) {
        clearToHeader();
        throw;
    }
}

namespace ReportCells {

namespace {

bool missing(const QVariant &v)
{
    return !v.isValid() || v.isNull()
        || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

Stored::Stored(const char16_t *table, const char16_t *column)
    : m_column(Schema::findColumn(QStringView(table), QStringView(column)))
{
}

QString Stored::operator()(const QVariant &value) const
{
    return CellText::value(value, m_column);
}

QString amount(const QVariant &value)
{
    return missing(value) ? QString() : CellText::amount(value);
}

QString receivePay(const QVariant &sflx)
{
    return !missing(sflx) && sflx.toLongLong() == 10 ? u"收款"_s : u"付款"_s;
}

QString month(const QVariant &date)
{
    if (missing(date))
        return {};
    // The embedded engine keeps "yyyy-MM-dd HH:mm:ss"; read it without a time zone.
    if (date.typeId() == QMetaType::QString) {
        const QString s = date.toString();
        if (s.size() >= 10 && s.at(4) == u'-' && s.at(7) == u'-')
            return s.left(4) + s.mid(5, 2);
    }
    const QDateTime dt = Database::toDateTime(date);
    return dt.isValid() ? dt.toString(u"yyyyMM"_s) : QString();
}

QString plainCents(qint64 cents)
{
    return CellText::plainNumber(double(cents) / 100.0);
}

} // namespace ReportCells

TreePaths::TreePaths(const QString &table)
{
    // The table name is one of the program's own tree tables.
    QSqlQuery q = gConn.query(u"SELECT ID, UpID, MC FROM "_s + table);
    while (q.next())
        m_rows.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toString()});
}

QString TreePaths::path(const QVariant &id)
{
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        return {};
    return pathOf(id.toInt());
}

QString TreePaths::pathOf(qint32 id)
{
    if (const auto known = m_paths.constFind(id); known != m_paths.cend())
        return *known;
    const auto row = m_rows.constFind(id);
    if (row == m_rows.cend())
        return {};
    // Noted before the parent is asked, so that a cycle in the parent links
    // ends at the first row seen twice.
    m_paths.insert(id, QString());
    const QString text = pathOf(row->first) + u"\\\\"_s + row->second;
    m_paths.insert(id, text);
    return text;
}
