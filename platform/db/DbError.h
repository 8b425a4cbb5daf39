#pragma once

#include <QString>

#include <exception>

// What the operator reads when another connection holds the database for
// longer than a statement may wait.
inline constexpr char16_t DatabaseBusyText[] = u"数据库正忙，请稍后再试。";
// What the operator reads when a statement of the program's own connection
// still holds the table another statement needs: no other workstation is the
// cause, and waiting for one never helps.
inline constexpr char16_t TableInUseText[]
    = u"数据表正被本程序的另一操作使用，这次的操作没有完成。请等那个操作结束后再试。";

// A failed statement or connection. The message is what the command that
// started the work shows to the operator: for a fault of the disk, the file
// or a lock, the program's own words naming the file; otherwise the
// database's own description.
class DbError : public std::exception {
public:
    enum class Cause {
        Other,
        // The database was locked by another connection for longer than the
        // wait allows: nothing is wrong with the statement or the settings.
        Busy,
        // The file or its folder cannot be written.
        ReadOnly,
        // A statement of the same connection holds the table: not busy, and
        // trying again at once meets the same statement.
        Locked,
    };

    explicit DbError(QString message, bool busy = false)
        : DbError(std::move(message), busy ? Cause::Busy : Cause::Other)
    {
    }
    DbError(QString message, Cause cause)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
        , m_cause(cause)
    {
    }
    const QString &message() const noexcept { return m_message; }
    Cause cause() const noexcept { return m_cause; }
    bool isBusy() const noexcept { return m_cause == Cause::Busy; }
    bool isReadOnly() const noexcept { return m_cause == Cause::ReadOnly; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    Cause m_cause = Cause::Other;
};
