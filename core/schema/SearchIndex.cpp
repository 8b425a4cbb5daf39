#include "core/schema/SearchIndex.h"

#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace SearchIndex {

namespace {

struct Index {
    const char16_t *table;
    const char16_t *name;
    std::array<const char16_t *, 2> columns;
};

const Index contractIndex {u"T_Contract", u"T_ContractSearch", {u"MC", u"Bh"}};

// The trigram tokenizer answers no run shorter than this.
constexpr qsizetype ShortestRun = 3;

// Beyond this many matches the like alone is the quicker way: a text that
// many contracts hold finds a page among the newest contracts at once, while
// the index would first hand over every contract that holds it.
constexpr int DenseMatches = 2000;

QString name(const char16_t *text)
{
    return QString::fromUtf16(text);
}

bool exists(const Database &db, const Index &index)
{
    return db.scalar(u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"_s,
                 {name(index.name)})
               .toInt()
        > 0;
}

// The index's own names of the columns, or none when it lacks one of them.
QStringList indexedColumns(const Index &index, const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns) {
        const auto found = std::find_if(index.columns.begin(), index.columns.end(),
            [&](const char16_t *c) { return column.compare(name(c), Qt::CaseInsensitive) == 0; });
        if (found == index.columns.end())
            return {};
        names << name(*found);
    }
    return names;
}

// The runs of a like pattern that match only themselves, between its
// wildcards, with the escapes taken out.
QStringList literalRuns(const QString &pattern)
{
    QStringList runs;
    QString run;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && i + 1 < pattern.size()) {
            run += pattern.at(++i);
        } else if (c == u'%' || c == u'_') {
            runs << run;
            run.clear();
        } else {
            run += c;
        }
    }
    runs << run;
    return runs;
}

// The run's trigrams side by side, the last one flush with its end. Each is
// one term of the index, and fewer terms are quicker to meet than the run's
// every overlapping trigram; where they stand apart, the like decides.
QStringList trigramsOf(const QString &run)
{
    const QList<uint> chars = run.toUcs4();
    QStringList terms;
    for (qsizetype at = 0; at < chars.size(); at += ShortestRun) {
        const qsizetype from = std::min(at, chars.size() - ShortestRun);
        terms << QString::fromUcs4(
            reinterpret_cast<const char32_t *>(chars.constData() + from), ShortestRun);
    }
    terms.removeDuplicates();
    return terms;
}

// The index's matches of a search, counted up to limit beside the window:
// for a rare text the index reads all of its trigrams' rows, which is too
// long a pause for the window.
int countMatches(const QString &subquery, const QString &match, int limit)
{
    const QString sql = u"SELECT count(*) FROM ("_s + subquery + u" LIMIT ?)"_s;
    const QVariantList binds {match, limit};
    int count = 0;
    if (!Mod_DataManager::RunAside(Mod_DataManager::Readers::SearchCounts,
            [&](Database &db) { count = db.scalar(sql, binds).toInt(); }))
        count = gConn.scalar(sql, binds).toInt();
    return count;
}

QString subqueryOf(const Index &index)
{
    const QString x = name(index.name);
    return u"SELECT rowid FROM "_s + x + u" WHERE "_s + x + u" MATCH ?"_s;
}

} // namespace

QStringList createStatements()
{
    const Index &x = contractIndex;
    const QString table = name(x.table);
    const QString index = name(x.name);
    QStringList columns;
    for (const char16_t *c : x.columns)
        columns << name(c);
    auto prefixed = [&](const QString &prefix) {
        QStringList values;
        for (const QString &c : columns)
            values << prefix + c;
        return values.join(u", "_s);
    };
    const QString list = columns.join(u", "_s);
    const QString insertNew = u"INSERT INTO "_s + index + u"(rowid, "_s + list
        + u") VALUES (new.ID, "_s + prefixed(u"new."_s) + u");"_s;
    // An external-content index forgets a row only when given the values it
    // was indexed with, which are the old row's.
    const QString removeOld = u"INSERT INTO "_s + index + u'(' + index + u", rowid, "_s + list
        + u") VALUES ('delete', old.ID, "_s + prefixed(u"old."_s) + u");"_s;
    return {
        u"CREATE VIRTUAL TABLE "_s + index + u" USING fts5("_s + list + u", content='"_s + table
            + u"', content_rowid='ID', tokenize='trigram')"_s,
        u"CREATE TRIGGER "_s + index + u"_Insert AFTER INSERT ON "_s + table + u" BEGIN "_s
            + insertNew + u" END"_s,
        u"CREATE TRIGGER "_s + index + u"_Delete AFTER DELETE ON "_s + table + u" BEGIN "_s
            + removeOld + u" END"_s,
        // Status, approval and archive changes leave the index alone.
        u"CREATE TRIGGER "_s + index + u"_Update AFTER UPDATE OF ID, "_s + list + u" ON "_s + table
            + u" BEGIN "_s + removeOld + u' ' + insertNew + u" END"_s,
    };
}

BulkInsert::BulkInsert(const Database &db, const QString &table)
    : m_db(db)
{
    if (!db.isOpen() || db.engine() != SqlDialect::Engine::SQLite
        || table.compare(name(contractIndex.table), Qt::CaseInsensitive) != 0
        || !exists(db, contractIndex))
        return;
    m_lastId = db.scalar(u"SELECT COALESCE(MAX(ID),0) FROM "_s + name(contractIndex.table))
                   .toLongLong();
    m_active = db.setTriggersEnabled(false);
}

BulkInsert::~BulkInsert()
{
    triggersOn();
}

void BulkInsert::triggersOn()
{
    if (m_active)
        m_db.setTriggersEnabled(true);
    m_active = false;
}

void BulkInsert::finish()
{
    if (!m_active)
        return;
    triggersOn();
    const Index &x = contractIndex;
    QStringList columns;
    for (const char16_t *c : x.columns)
        columns << name(c);
    const QString list = columns.join(u", "_s);
    m_db.execute(u"INSERT INTO "_s + name(x.name) + u"(rowid, "_s + list + u") SELECT ID, "_s
            + list + u" FROM "_s + name(x.table) + u" WHERE ID > ?"_s,
        {m_lastId});
}

void addIfMissing(Database &db)
{
    try {
        if (!db.isOpen() || db.engine() != SqlDialect::Engine::SQLite || exists(db, contractIndex))
            return;
        Transaction tx(db);
        // Another workstation may have added it while this one waited for the lock.
        if (exists(db, contractIndex))
            return;
        for (const QString &sql : createStatements())
            db.query(sql);
        const QString index = name(contractIndex.name);
        db.query(u"INSERT INTO "_s + index + u'(' + index + u") VALUES ('rebuild')"_s);
        // One segment instead of the many the build leaves: a search then
        // reads each trigram's rows in one place.
        db.query(u"INSERT INTO "_s + index + u'(' + index + u") VALUES ('optimize')"_s);
        tx.commit();
    } catch (const DbError &) {
        // Searched without the index until a later start adds it.
    }
}

SqlFilter likeAny(const QString &table, const QStringList &columns, const QString &typed)
{
    // A NUL pasted into the search text is dropped: the index's query parser
    // refuses a text holding one, and the like ends its pattern there.
    const QString pattern = QString(typed).remove(QChar(0));
    const QString escape = gConn.dialect().likeEscape();
    QStringList terms;
    QVariantList binds;
    for (const QString &column : columns) {
        terms << (table.isEmpty() ? column : table + u'.' + column) + u" like ?"_s + escape;
        binds << pattern;
    }
    const SqlFilter like {terms.join(u" or "_s), binds};

    const Index &index = contractIndex;
    if (gConn.engine() != SqlDialect::Engine::SQLite
        || table.compare(name(index.table), Qt::CaseInsensitive) != 0)
        return like;
    const QStringList indexed = indexedColumns(index, columns);
    if (indexed.isEmpty())
        return like;
    // Every run of the pattern stands somewhere in one of the columns. Each
    // trigram goes in as a quoted phrase, which nothing typed can turn into
    // query syntax.
    const QString columnSet = u'{' + indexed.join(u' ') + u"} : "_s;
    QStringList phrases;
    for (const QString &run : literalRuns(pattern)) {
        if (run.toUcs4().size() < ShortestRun)
            continue;
        for (QString term : trigramsOf(run))
            phrases << columnSet + u'"' + term.replace(u'"', u"\"\""_s) + u'"';
    }
    if (phrases.isEmpty())
        return like;
    const QString match = phrases.join(u" AND "_s);
    const QString subquery = subqueryOf(index);
    // The index may fold more letters together than like does (those outside
    // ASCII): it narrows, and the like decides.
    const SqlFilter narrowed = SqlFilter {table + u".ID IN ("_s + subquery + u')', {match}} && like;
    try {
        if (!exists(gConn, index))
            return like;
        if (countMatches(subquery, match, DenseMatches) >= DenseMatches) {
            // Counts and sums read every match, which the index still gathers
            // quicker than a scan of the whole table.
            SqlFilter dense = like;
            dense.wholeSet = std::make_shared<const SqlFilter>(narrowed);
            return dense;
        }
    } catch (const DbError &) {
        // The load that follows meets the failure and reports it.
        return like;
    }
    return narrowed;
}

bool narrows(const SqlFilter &filter)
{
    return filter.clause.contains(u"ID IN ("_s + subqueryOf(contractIndex) + u')');
}

} // namespace SearchIndex
