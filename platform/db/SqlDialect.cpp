/*
 * Builds SQL text for one of two engines, chosen by the engine the object was made with, and never
 * runs it. Values stay as "?" marks for the caller to bind in order, while names and expressions
 * are spliced into the text. Some results work in pairs: a paged statement needs its matching
 * binds, and an escaped LIKE pattern needs the escape clause beside it.
 */
#include "platform/db/SqlDialect.h"

using namespace Qt::StringLiterals;

QString SqlDialect::beginImmediate() const
{
    return m_engine == Engine::SQLite ? u"BEGIN IMMEDIATE"_s : u"BEGIN TRANSACTION"_s;
}

QString SqlDialect::lockHint() const
{
    return m_engine == Engine::SQLite ? QString() : u" WITH (UPDLOCK, HOLDLOCK)"_s;
}

QString SqlDialect::paged(const QString &selectWithOrderBy) const
{
    if (m_engine == Engine::SQLite)
        return selectWithOrderBy + u" LIMIT ? OFFSET ?"_s;
    return selectWithOrderBy + u" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY"_s;
}

QList<qint64> SqlDialect::pagingBinds(qint64 offset, qint64 count) const
{
    // For offset 40 and count 20 SQLite gets 20, 40 and SQL Server 40, 20; both are integers, so a
    // swap would return the wrong rows without an error.
    if (m_engine == Engine::SQLite)
        return {count, offset};
    return {offset, count};
}

QString SqlDialect::insert(const QString &table, const QStringList &columns) const
{
    QStringList names;
    QStringList marks;
    for (const QString &c : columns) {
        names << quoteName(c);
        marks << u"?"_s;
    }
    // SQL Server accepts OUTPUT only between the column list and VALUES; the table's identity
    // column must be called ID.
    const QString output = m_engine == Engine::SqlServer ? u" OUTPUT INSERTED.ID"_s : QString();
    return u"INSERT INTO "_s + quoteName(table) + u" ("_s + names.join(u',') + u')' + output
        + u" VALUES ("_s + marks.join(u',') + u')';
}

QString SqlDialect::escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The bracket opens a character set in SQL Server patterns; "5%_a" becomes "5\%\_a".
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[')
            out += u'\\';
        out += c;
    }
    return out;
}

QString SqlDialect::likeContains(const QString &text)
{
    return u'%' + escapeLike(text) + u'%';
}

QString SqlDialect::likeStartsWith(const QString &text)
{
    return escapeLike(text) + u'%';
}

QString SqlDialect::sumCents(const QString &amount) const
{
    // ROUND comes before the cast because the cast truncates: a floating 1.15*100 can be 114.99…,
    // which would lose a cent. A compound amount needs its own parentheses, as *100 binds to its
    // last term.
    if (m_engine == Engine::SQLite)
        return u"COALESCE(SUM(CAST(ROUND("_s + amount + u"*100) AS INTEGER)),0)"_s;
    return u"COALESCE(SUM(CAST(ROUND("_s + amount + u"*100,0) AS bigint)),0)"_s;
}

QString SqlDialect::now() const
{
    return m_engine == Engine::SQLite ? u"strftime('%Y-%m-%d %H:%M:%S','now','localtime')"_s
                                      : u"GETDATE()"_s;
}

QString SqlDialect::inList(const QString &column, qsizetype count)
{
    // This term holds no marks, so nothing may be bound for it.
    if (count <= 0)
        return u"1=0"_s;
    QString marks;
    marks.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        marks += i ? u",?"_s : u"?"_s;
    return column + u" in (" + marks + u')';
}

QString SqlDialect::quoteName(const QString &name) const
{
    // Doubling the closing quote keeps it inside the name: a"b becomes "a""b".
    if (m_engine == Engine::SQLite)
        return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
    return u'[' + QString(name).replace(u']', u"]]"_s) + u']';
}

QString SqlDialect::lastIdentity() const
{
    return m_engine == Engine::SQLite ? u"SELECT last_insert_rowid()"_s
                                      : u"SELECT CAST(SCOPE_IDENTITY() AS int)"_s;
}
