#pragma once

#include "platform/ui/Desktop.h"

#include <QDateTime>

#include <cstdio>

// A desktop that never blocks a benchmark: every box is answered at once. A
// message box means the work being timed failed: it is printed and counted,
// or ends the run where the benchmark cannot go on after one.
class BenchDesktop : public Desktop {
public:
    enum class OnMessage { Count, EndTheRun };

    explicit BenchDesktop(OnMessage onMessage = OnMessage::Count)
        : m_onMessage(onMessage)
    {
    }

    int messages = 0;

    int messageBox(const QString &prompt, int, const QString &) override
    {
        if (m_onMessage == OnMessage::EndTheRun)
            qFatal("message box: %s", qPrintable(prompt));
        ++messages;
        std::fprintf(stderr, "message box: %s\n", qPrintable(prompt));
        return 1;
    }
    int showModal(QDialog *) override { return 0; }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    bool startProgram(const QString &, const QStringList &, bool) override { return false; }
    bool openWithAssociated(const QString &) override { return false; }
    void endProgram(int exitCode) override { qFatal("the program was ended (%d)", exitCode); }
    QDateTime now() override { return QDateTime::currentDateTime(); }

private:
    OnMessage m_onMessage;
};
