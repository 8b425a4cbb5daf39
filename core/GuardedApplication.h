#pragma once

#include <QApplication>
#include <QString>

// The application of both programs: a failure that a handler let through is
// shown like the guard's and the event loop goes on, so nothing crosses Qt's
// event delivery. The caption is gSysTitle unless one is given.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv, QString caption = {});
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString m_caption;
};
