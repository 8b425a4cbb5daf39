#pragma once

#include "platform/ui/Desktop.h"

#include <QList>
#include <QQueue>

#include <functional>

class QDialog;

// Thrown where the program would end, so a test can see that it did and stop there.
struct ProgramEnded {
    int exitCode;
};

// A desktop that answers from a script and records everything that was shown.
class ScriptedDesktop : public Desktop {
public:
    struct Message {
        QString prompt;
        int style;
        QString title;
        int buttons() const { return style & MsgBoxButtonsMask; }
        int icon() const { return style & MsgBoxIconMask; }
    };
    struct Started {
        QString program;
        QStringList arguments;
        bool minimized;
    };

    QList<Message> messages;
    QList<Started> started;
    QStringList opened;
    QList<QDialog *> modalsShown;
    QList<int> endedWith;

    // Answers for the next message boxes, in order; without one a box answers
    // its first button.
    QQueue<int> answers;
    // Runs while a message box is shown, before it is answered: what happens
    // elsewhere while the operator reads it.
    std::function<void(const Message &)> onMessage;
    // What a modal dialog does while it is "shown"; returns its result code.
    std::function<int(QDialog *)> onModal;
    QQueue<QString> inputs;
    // The files the next file dialogs choose, in order; without one a dialog
    // is cancelled. Each dialog's title is recorded.
    QQueue<QString> fileChoices;
    QStringList fileDialogs;
    bool startSucceeds = true;
    bool openSucceeds = true;
    QDateTime clock = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15));

    int messageBox(const QString &prompt, int style, const QString &title) override;
    int showModal(QDialog *dialog) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override;
    bool startProgram(
        const QString &program, const QStringList &arguments, bool minimized) override;
    bool openWithAssociated(const QString &pathOrUrl) override;
    QString openFileName(const QString &title, const QString &filter) override;
    void endProgram(int exitCode) override;
    QDateTime now() override;
};

// Installs a scripted desktop for the lifetime of the guard.
class ScriptedDesktopGuard {
public:
    ScriptedDesktopGuard();
    ~ScriptedDesktopGuard();
    ScriptedDesktop *operator->() const { return m_desktop; }
    ScriptedDesktop &operator*() const { return *m_desktop; }

private:
    ScriptedDesktop *m_desktop;
    std::unique_ptr<Desktop> m_previous;
};
