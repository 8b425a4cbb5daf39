#pragma once

#include <QString>
#include <QStringList>

// The SQL that differs between the embedded engine (SQLite) and SQL Server.
// Everything else the program writes is common to both.
class SqlDialect {
public:
    enum class Engine { SQLite, SqlServer };

    explicit SqlDialect(Engine engine)
        : m_engine(engine)
    {
    }
    Engine engine() const { return m_engine; }

    // Statement that starts a transaction which takes the write lock at once,
    // so the read that follows sees what no other workstation can change.
    QString beginImmediate() const;

    // Table hint that keeps the rows read until the transaction ends.
    QString lockHint() const;

    // "select …" limited to count rows after skipping offset; the statement
    // must already end in an order by. Binds: append offset, count (SQLite:
    // count, offset) as paging binds() says.
    QString paged(const QString &selectWithOrderBy) const;
    // The bind values of paged(), in the order the statement expects them.
    QList<qint64> pagingBinds(qint64 offset, qint64 count) const;

    // insert … returning the identity id of the new row in the result's first column
    // on SQL Server; plain insert on SQLite (the id is read back afterwards).
    QString insert(const QString &table, const QStringList &columns) const;

    // "escape '\'" clause for LIKE patterns built by likePattern().
    QString likeEscape() const { return QStringLiteral(" escape '\\'"); }

    // A LIKE pattern that finds text anywhere: %, _, [ and \ are escaped.
    static QString likeContains(const QString &text);
    static QString likeStartsWith(const QString &text);
    static QString escapeLike(const QString &text);

    // The sum of an amount column in whole cents, added as integers so that
    // no rounding builds up over many rows; 0 for no rows.
    QString sumCents(const QString &amount) const;

    // The current date and time as an expression.
    QString now() const;

    // "x in (?,?,?)" for count values, or a term that is always false for none.
    static QString inList(const QString &column, qsizetype count);

    // A quoted identifier of a table or column.
    QString quoteName(const QString &name) const;

    // Read the ids of the last insert on this connection (SQLite).
    QString lastIdentity() const;

private:
    Engine m_engine;
};
