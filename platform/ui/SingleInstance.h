#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one copy of a program running per user and workstation folder. The
// first copy listens on a local socket; a later copy asks it to come forward
// and then ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another copy answered and was asked to come forward.
    bool activateRunningCopy(int timeoutMs = 1000) const;
    // Starts listening as the running copy; false when that is impossible.
    bool listen();

    // The socket name for a program in a workstation folder, per user.
    static QString nameFor(const QString &program, const QString &folder);

signals:
    // Another copy asked this one to come forward.
    void activationRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
