#include "platform/db/Database.h"

#include "platform/db/BusyWait.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/DiskSettings.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QAtomicInt connectionCounter;
// One sequence for every connection: a stamp is never given twice.
QAtomicInteger<quint64> changeCounter;

const QString DateTimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;

QString describe(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

QString freeTdsDriver()
{
    for (const char *path : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so",
             "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/odbc/libtdsodbc.so",
             "/usr/local/lib/libtdsodbc.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return u"{FreeTDS}"_s;
}

// The operator's words for the embedded engine's faults of the disk, the file
// and its locks, which its own English would leave him to guess at; the
// others (a constraint, a trigger's refusal) keep the engine's text.
std::optional<DbError> embeddedFault(const QSqlError &error, const QString &file)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QString path = u"’"_s + QDir::toNativeSeparators(file) + u"’"_s;
    const QString folder
        = u"’"_s + QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + u"’"_s;
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
        return DbError(QString::fromUtf16(DatabaseBusyText), DbError::Cause::Busy);
    case 6: // SQLITE_LOCKED
        return DbError(QString::fromUtf16(TableInUseText), DbError::Cause::Locked);
    case 13: // SQLITE_FULL
        return DbError(u"磁盘空间不足，数据库文件"_s + path
            + u"无法写入，这次的修改没有保存。请腾出磁盘空间后再试。"_s);
    case 8: // SQLITE_READONLY
        return DbError(u"数据库文件"_s + path + u"或其所在的文件夹"_s + folder
                + u"是只读的，不能保存修改。请让系统管理员给予写入权限。"_s,
            DbError::Cause::ReadOnly);
    case 10: // SQLITE_IOERR
        return DbError(u"读写数据库文件"_s + path
            + u"时出错（磁盘或网络故障），这次的操作没有完成。请检查磁盘或网络后再试。"_s);
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return DbError(u"数据库文件"_s + path + u"已损坏，或不是本系统的数据库。"_s);
    case 14: // SQLITE_CANTOPEN
        return DbError(u"无法打开数据库文件"_s + path + u"或它在文件夹"_s + folder
            + u"中的日志文件。请检查文件和文件夹是否存在、能否读写。"_s);
    case 7: // SQLITE_NOMEM
        return DbError(u"内存不足，这次的操作没有完成。"_s);
    default:
        return std::nullopt;
    }
}

// Why the file cannot be written, in the operator's words, or nothing. Its
// folder must take the log and the journal beside it.
QString notWritable(const QFileInfo &file)
{
    const auto denied = [](const QString &path) {
        return ::access(QFile::encodeName(path).constData(), W_OK) != 0
            && (errno == EROFS || errno == EACCES || errno == EPERM);
    };
    const QString advice = u"，不能保存任何修改。请让系统管理员给予写入权限后再启动本系统。"_s;
    if (denied(file.absoluteFilePath()))
        return u"数据库文件’"_s + QDir::toNativeSeparators(file.absoluteFilePath()) + u"’是只读的"_s
            + advice;
    if (denied(file.absolutePath()))
        return u"数据库文件所在的文件夹’"_s + QDir::toNativeSeparators(file.absolutePath())
            + u"’是只读的"_s + advice;
    return {};
}

bool isBusy(const QSqlError &error, SqlDialect::Engine engine)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return false;
    if (engine == SqlDialect::Engine::SQLite) {
        // Extended codes keep the primary one in the low byte.
        return (code & 0xff) == 5 /* SQLITE_BUSY */;
    }
    return code == 1222; // lock request time-out
}

// The date text the program writes ("2024-3-9", "2024-3-9 8:05:00") in the
// sortable form the embedded engine compares; nothing for any other text.
std::optional<QString> sortableDateText(const QString &text)
{
    static const QRegularExpression pattern(
        u"^([1-9]\\d{3})-(\\d{1,2})-(\\d{1,2})(?: (\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"_s);
    if (text.size() > 19 || text.size() < 8)
        return std::nullopt;
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0, 0);
    if (m.hasCaptured(4))
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
            m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time).toString(DateTimeFormat);
}

QVariant bindable(const QVariant &value, SqlDialect::Engine engine)
{
    if (value.metaType() == QMetaType::fromType<VerbatimText>())
        return value.value<VerbatimText>().text;
    if (engine != SqlDialect::Engine::SQLite)
        return value;
    switch (value.typeId()) {
    case QMetaType::QString:
        if (const auto sortable = sortableDateText(value.toString()))
            return *sortable;
        return value;
    case QMetaType::QDateTime:
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(value.toDateTime().toString(DateTimeFormat));
    case QMetaType::QDate:
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(value.toDate().toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

} // namespace

Database::Database()
    : m_name(u"zentaro-"_s + QString::number(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
}

DbError Database::failure(const QSqlError &error) const
{
    const SqlDialect::Engine eng = m_dialect ? m_dialect->engine() : SqlDialect::Engine::SQLite;
    if (eng == SqlDialect::Engine::SQLite) {
        if (std::optional<DbError> fault = embeddedFault(error, m_file))
            return *fault;
    }
    return DbError(describe(error), isBusy(error, eng));
}

void Database::changed() const
{
    m_changeStamp = changeCounter.fetchAndAddRelaxed(1) + 1;
}

void Database::wrote() const
{
    if (m_depth == 0 && m_onWrite)
        m_onWrite();
}

bool Database::open(const QString &connectionString, const QString &workstationFolder,
    QString *error, bool *busy, bool *readOnly)
{
    close();
    if (busy)
        *busy = false;
    if (readOnly)
        *readOnly = false;
    const auto parts = ConnectionString::parse(connectionString);
    const QString server = parts.value(u"data source"_s);
    const QString catalog = parts.value(u"initial catalog"_s);
    const QString login = parts.value(u"user id"_s);
    const QString password = parts.value(u"pwd"_s, parts.value(u"password"_s));

    // Called with no QSqlDatabase or QSqlQuery of this connection alive, so
    // that close() can remove the connection cleanly.
    auto fail = [&](QString message, DbError::Cause cause = DbError::Cause::Other) {
        // Drivers sometimes echo what they were given; the password stays out of it.
        if (!password.isEmpty())
            message.replace(password, u"***"_s);
        if (error)
            *error = message;
        if (busy)
            *busy = cause == DbError::Cause::Busy;
        if (readOnly)
            *readOnly = cause == DbError::Cause::ReadOnly;
        close();
        return false;
    };
    const QString unknownFailure = u"无法打开数据库。"_s;

    if (server.trimmed().isEmpty())
        return fail(u"没有指定数据库服务器。"_s);
    if (catalog.trimmed().isEmpty())
        return fail(u"没有指定数据库名称。"_s);

    if (server.trimmed().compare(u"sqlite"_s, Qt::CaseInsensitive) == 0) {
        QString file = catalog;
        if (QDir::isRelativePath(file))
            file = QDir(workstationFolder).filePath(file);
        const QFileInfo info(file);
        if (!info.exists() || !info.isFile())
            return fail(u"数据库文件不存在: "_s + QDir::toNativeSeparators(file));
        // The engine would open such a file for reading and fail at the first
        // save, or at its log; nothing can be kept in it.
        if (const QString refusal = notWritable(info); !refusal.isEmpty())
            return fail(refusal, DbError::Cause::ReadOnly);
        std::optional<QString> openError;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
            db.setDatabaseName(info.absoluteFilePath());
            db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(s_busyTimeoutMs));
            if (!db.open())
                openError = describe(db.lastError());
        }
        if (openError)
            return fail(openError->isEmpty() ? unknownFailure : *openError);
        m_file = info.absoluteFilePath();
        DatabaseFiles::opened(m_file);
        BusyWait::install(handle(), s_busyTimeoutMs);
        m_dialect.emplace(SqlDialect::Engine::SQLite);
        // Opening alone does not read the file; a file that is not a database
        // shows itself here, before anything is written to it.
        try {
            query(u"SELECT count(*) FROM sqlite_master"_s);
            query(u"PRAGMA foreign_keys = OFF"_s);
            DiskSettings::applyToConnection(*this);
        } catch (const DbError &e) {
            return fail(e.message(), e.cause());
        }
        return true;
    }

    std::optional<QString> openError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QODBC"_s, m_name);
        db.setDatabaseName(
            ConnectionString::odbc(freeTdsDriver(), server, catalog, login, password));
        db.setConnectOptions(u"SQL_ATTR_LOGIN_TIMEOUT=15;SQL_ATTR_CONNECTION_TIMEOUT=15"_s);
        if (!db.open())
            openError = describe(db.lastError());
    }
    if (openError)
        return fail(openError->isEmpty() ? unknownFailure : *openError);
    m_dialect.emplace(SqlDialect::Engine::SqlServer);
    return true;
}

Database::CopySettings Database::copySettings() const
{
    const QSqlDatabase db = handle();
    CopySettings c;
    c.driver = db.driverName();
    c.databaseName = db.databaseName();
    c.user = db.userName();
    c.password = db.password();
    c.host = db.hostName();
    c.port = db.port();
    c.options = db.connectOptions();
    c.engine = engine();
    return c;
}

bool Database::openCopy(const CopySettings &c)
{
    close();
    const bool embedded = c.engine == SqlDialect::Engine::SQLite;
    // A file that is gone is not made again as an empty database.
    if (embedded && !QFileInfo(c.databaseName).isFile())
        return false;
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(c.driver, m_name);
        db.setDatabaseName(c.databaseName);
        db.setUserName(c.user);
        db.setPassword(c.password);
        db.setHostName(c.host);
        db.setPort(c.port);
        QString options = c.options;
        if (embedded && c.readOnly)
            options += (options.isEmpty() ? u""_s : u";"_s) + u"QSQLITE_OPEN_READONLY"_s;
        db.setConnectOptions(options);
        opened = db.open();
    }
    if (!opened) {
        close();
        return false;
    }
    if (embedded) {
        m_file = c.databaseName;
        DatabaseFiles::opened(m_file);
    }
    m_dialect.emplace(c.engine);
    // The journal mode is the file's own. A reader serves its worker thread
    // for many statements; one that looks rows up all over the file reads it
    // through a mapping of its own, which the system's cache fills for every
    // connection at once.
    if (embedded && c.mapFile) {
        try {
            DiskSettings::applyToReader(*this, c.databaseName);
        } catch (const DbError &) {
            close();
            return false;
        }
    }
    return true;
}

void Database::close()
{
    changed();
    m_dialect.reset();
    m_depth = 0;
    m_rollbackOnly = false;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    if (!m_file.isEmpty()) {
        DatabaseFiles::closed(m_file);
        m_file.clear();
    }
}

bool Database::isOpen() const
{
    return m_dialect.has_value() && QSqlDatabase::contains(m_name)
        && QSqlDatabase::database(m_name, false).isOpen();
}

SqlDialect::Engine Database::engine() const
{
    return dialect().engine();
}

const SqlDialect &Database::dialect() const
{
    if (!m_dialect)
        throw DbError(u"数据库连接没有打开。"_s);
    return *m_dialect;
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

namespace {

// The engine's own handle of an open embedded connection, else null.
sqlite3 *embeddedHandle(const Database &db)
{
    if (!db.isOpen() || db.engine() != SqlDialect::Engine::SQLite)
        return nullptr;
    const QVariant driverHandle = db.handle().driver()->handle();
    if (!driverHandle.isValid() || qstrcmp(driverHandle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(driverHandle.constData());
}

} // namespace

bool Database::setTriggersEnabled(bool enabled) const
{
    sqlite3 *connection = embeddedHandle(*this);
    int now = -1;
    return connection
        && sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, enabled ? 1 : 0, &now)
        == SQLITE_OK
        && now == (enabled ? 1 : 0);
}

int Database::endReads() const
{
    sqlite3 *connection = embeddedHandle(*this);
    int reset = 0;
    for (sqlite3_stmt *st = connection ? sqlite3_next_stmt(connection, nullptr) : nullptr; st;
         st = sqlite3_next_stmt(connection, st)) {
        if (sqlite3_stmt_busy(st)) {
            sqlite3_reset(st);
            ++reset;
        }
    }
    return reset;
}

QSqlQuery Database::query(const QString &sql, const QVariantList &binds) const
{
    const SqlDialect::Engine eng = engine();
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError());
    for (const QVariant &v : binds)
        q.addBindValue(bindable(v, eng));
    const bool ok = q.exec();
    if (!ok || !q.isSelect())
        changed();
    if (!ok)
        throw failure(q.lastError());
    if (!q.isSelect())
        wrote();
    return q;
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError());
    return q;
}

void Database::run(QSqlQuery &statement, const QVariantList &binds) const
{
    const SqlDialect::Engine eng = engine();
    statement.finish();
    for (qsizetype i = 0; i < binds.size(); ++i)
        statement.bindValue(int(i), bindable(binds[i], eng));
    const bool ok = statement.exec();
    if (!ok || !statement.isSelect())
        changed();
    if (!ok)
        throw failure(statement.lastError());
    if (!statement.isSelect())
        wrote();
}

QVariant Database::scalar(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q = query(sql, binds);
    if (!q.next())
        return {};
    return q.value(0);
}

int Database::execute(const QString &sql, const QVariantList &binds) const
{
    return query(sql, binds).numRowsAffected();
}

qint64 Database::insert(
    const QString &table, const QStringList &columns, const QVariantList &values) const
{
    const SqlDialect &d = dialect();
    // The server's insert reads its new id back, so it passes for a read.
    changed();
    QSqlQuery q = query(d.insert(table, columns), values);
    if (d.engine() == SqlDialect::Engine::SqlServer) {
        if (!q.next())
            throw DbError(u"新增记录没有返回编号。"_s);
        return q.value(0).toLongLong();
    }
    const QVariant id = q.lastInsertId();
    if (!id.isValid())
        throw DbError(u"新增记录没有返回编号。"_s);
    return id.toLongLong();
}

QDateTime Database::toDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // The last two read rows that older versions stored in the unpadded form.
    for (const QString &format : {DateTimeFormat, u"yyyy-MM-dd HH:mm:ss.zzz"_s,
             u"yyyy-MM-ddTHH:mm:ss"_s, u"yyyy-MM-dd"_s, u"yyyy-M-d H:m:s"_s, u"yyyy-M-d"_s}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid())
            return dt;
    }
    return {};
}

QVariant Database::verbatim(const QString &text)
{
    return QVariant::fromValue(VerbatimText {text});
}

void Database::begin(bool immediate)
{
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    // Counted only once the engine has begun: a begin refused because another
    // connection holds the lock leaves this connection as it was.
    const SqlDialect &d = dialect();
    if (d.engine() == SqlDialect::Engine::SQLite) {
        query(immediate ? d.beginImmediate() : u"BEGIN"_s);
    } else if (!handle().transaction()) {
        throw failure(handle().lastError());
    }
    m_depth = 1;
    m_rollbackOnly = false;
}

void Database::commit()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0)
        return;
    const bool sqlite = engine() == SqlDialect::Engine::SQLite;
    // A commit that waited in vain for another connection's readers is busy,
    // not broken: the caller may say so in its own words.
    std::optional<DbError> failed;
    if (m_rollbackOnly) {
        failed.emplace(u"事务中有语句失败，全部修改已撤销。"_s);
    } else if (sqlite) {
        try {
            query(u"COMMIT"_s);
            return;
        } catch (const DbError &e) {
            failed = e;
        }
    } else {
        if (handle().commit())
            return;
        failed = failure(handle().lastError());
    }
    // A commit that did not happen must not leave the transaction open.
    changed();
    m_rollbackOnly = false;
    if (sqlite) {
        QSqlQuery q(handle());
        q.exec(u"ROLLBACK"_s);
    } else {
        handle().rollback();
    }
    wrote();
    throw *failed;
}

void Database::rollback()
{
    changed();
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    if (!isOpen())
        return;
    if (engine() == SqlDialect::Engine::SQLite) {
        QSqlQuery q(handle());
        q.exec(u"ROLLBACK"_s);
    } else {
        handle().rollback();
    }
    // The end of work as much as a commit: what was saved before it is
    // still to be checkpointed.
    wrote();
}

Transaction::Transaction(Database &db, Mode mode)
    : m_db(db)
{
    m_db.begin(mode == Mode::Immediate);
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_db.commit();
}
