#pragma once

#include <QString>

#include <exception>

// A failed statement or connection. The message is the database's own
// description, which the command that started the work shows to the operator.
class DbError : public std::exception {
public:
    explicit DbError(QString message, bool busy = false)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
        , m_busy(busy)
    {
    }
    const QString &message() const noexcept { return m_message; }
    // The database was locked by another connection for longer than the wait
    // allows: nothing is wrong with the statement or the settings.
    bool isBusy() const noexcept { return m_busy; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    bool m_busy = false;
};
