#pragma once

#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

// A text bound exactly as given: for a text column that keeps a date in the
// form the operator reads (a change log's before and after values), which the
// data layer would otherwise store in sortable form.
struct VerbatimText {
    QString text;
};
Q_DECLARE_METATYPE(VerbatimText)

// The one connection of a program. Every statement runs through it with its
// values bound as parameters; failures are thrown as DbError.
//
// The engine comes from the connection string's data source: "sqlite" opens
// the embedded database whose file the catalog names (relative to the
// workstation folder), anything else is an SQL Server host reached through
// ODBC and FreeTDS ("host", "host,port" or "host\instance").
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the connection the string describes, closing any open one first.
    // On failure *error gets the engine's description, never the password,
    // *busy tells whether another connection held the database locked, and
    // *readOnly whether the embedded file or its folder cannot be written.
    bool open(const QString &connectionString, const QString &workstationFolder, QString *error,
        bool *busy = nullptr, bool *readOnly = nullptr);
    void close();
    bool isOpen() const;
    // What another connection to the same database needs, taken on the
    // connection's own thread; openCopy() opens such a connection, read-only on
    // the embedded engine, on any thread: for statements that run beside the
    // window on a worker thread, which never touch this connection itself.
    struct CopySettings {
        QString driver, databaseName, user, password, host, options;
        int port = -1;
        SqlDialect::Engine engine = SqlDialect::Engine::SQLite;
        // Whether an embedded copy maps the file into memory, where the file
        // lies on a local disk (see DiskSettings::applyToReader).
        bool mapFile = true;
        // A copy opened to write, on the embedded engine: for the log's
        // checkpoint, which writes the file. Readers never do.
        bool readOnly = true;
    };
    CopySettings copySettings() const;
    bool openCopy(const CopySettings &settings);

    SqlDialect::Engine engine() const;
    const SqlDialect &dialect() const;
    QSqlDatabase handle() const;

    // Switches this connection's triggers off or on again, on the embedded
    // engine; other connections keep theirs. Statements prepared before are
    // prepared again. False, changing nothing, on any other engine.
    bool setTriggersEnabled(bool enabled) const;

    // Runs a statement with positional "?" values. Dates are bound so that the
    // embedded engine stores them as sortable "yyyy-MM-dd HH:mm:ss" text; so is
    // a text that is exactly the program's own date text ("2024-3-9", also with
    // a time such as "2024-3-9 8:05:00"), wherever it goes. Wrap a text in
    // verbatim() to bind it unchanged.
    QSqlQuery query(const QString &sql, const QVariantList &binds = {}) const;
    // A statement prepared once for many runs (bulk work); run() binds the
    // values as query() does and executes it again.
    QSqlQuery prepare(const QString &sql) const;
    void run(QSqlQuery &statement, const QVariantList &binds) const;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const;
    // Rows changed by the statement.
    int execute(const QString &sql, const QVariantList &binds = {}) const;
    // Inserts one row and returns the id the database gave it.
    qint64 insert(
        const QString &table, const QStringList &columns, const QVariantList &values) const;

    bool inTransaction() const { return m_depth > 0; }

    // Resets every statement of this connection still stepping through its
    // rows, on the embedded engine, so that outside a transaction it holds no
    // snapshot of the file any more; returns how many were.
    int endReads() const;

    // The error to throw for a failed step of a statement of this connection
    // (a row that could not be read): the operator's words for the faults of
    // the disk, the file and the locks, as the statements' own failures get.
    DbError failure(const QSqlError &error) const;

    // Called on the connection's thread after a statement that may have
    // changed the database has ended outside a transaction, or a transaction
    // has ended, committed or rolled back: when the file or its log may hold
    // new pages, or work that held them back is over.
    void setWriteObserver(std::function<void()> observer) { m_onWrite = std::move(observer); }
    const std::function<void()> &writeObserver() const { return m_onWrite; }

    // Changes whenever what this connection reads may have changed through it:
    // it was opened or closed, a statement other than a read ran, a
    // transaction was rolled back. Never the same for two connections, so
    // that what is kept of a database is read again after any of these;
    // changes made by other connections are not seen here.
    quint64 changeStamp() const { return m_changeStamp; }

    // A stored date and time (text on the embedded engine) as a QDateTime.
    static QDateTime toDateTime(const QVariant &value);
    static QVariant verbatim(const QString &text);

    // How long a statement waits for a lock another connection holds before
    // it fails as busy; applies to connections opened afterwards.
    static void setBusyTimeout(int milliseconds) { s_busyTimeoutMs = milliseconds; }
    static int busyTimeout() { return s_busyTimeoutMs; }

private:
    friend class Transaction;
    void begin(bool immediate);
    void commit();
    void rollback();

    static inline int s_busyTimeoutMs = 10000;

    void changed() const;
    void wrote() const;

    QString m_name;
    // The embedded database file this connection has open, else empty.
    QString m_file;
    std::optional<SqlDialect> m_dialect;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    mutable quint64 m_changeStamp = 0;
    std::function<void()> m_onWrite;
};

// Runs the statements of one change as a whole: committed by commit(), rolled
// back when the guard goes out of scope first. A guard opened while another is
// active joins it; the outermost one decides.
class Transaction {
public:
    enum class Mode { Deferred, Immediate };
    explicit Transaction(Database &db, Mode mode = Mode::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_done = false;
};
