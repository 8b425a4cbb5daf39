/*
 * Stands in for the real desktop: each call is noted or answered from queues and callbacks that
 * the test filled beforehand, so nothing waits for an operator. An empty queue falls back to a
 * fixed answer. The guard swaps this desktop in and later restores the former one.
 */
#include "tests/support/ScriptedDesktop.h"

#include <QDialog>

int ScriptedDesktop::messageBox(const QString &prompt, int style, const QString &title)
{
    // Recorded before the callback runs, so the callback already finds this message in the list.
    messages.append({prompt, style, title});
    if (onMessage)
        onMessage(messages.last());
    // A queued answer is returned as it stands, without a check against the buttons shown.
    if (!answers.isEmpty())
        return answers.dequeue();
    // The mask drops the icon bits, so vbYesNo with vbCritical still matches vbYesNo and answers
    // vbYes.
    switch (style & MsgBoxButtonsMask) {
    case vbYesNo:
    case vbYesNoCancel:
        return vbYes;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbRetryCancel:
        return vbRetry;
    default:
        return vbOK;
    }
}

int ScriptedDesktop::showModal(QDialog *dialog)
{
    modalsShown.append(dialog);
    // Without a callback the dialog counts as cancelled.
    return onModal ? onModal(dialog) : QDialog::Rejected;
}

QString ScriptedDesktop::inputBox(const QString &, const QString &, const QString &)
{
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

bool ScriptedDesktop::startProgram(
    const QString &program, const QStringList &arguments, bool minimized)
{
    started.append({program, arguments, minimized});
    return startSucceeds;
}

bool ScriptedDesktop::openWithAssociated(const QString &pathOrUrl)
{
    opened.append(pathOrUrl);
    return openSucceeds;
}

QString ScriptedDesktop::openFileName(const QString &title, const QString &)
{
    fileDialogs.append(title);
    return fileChoices.isEmpty() ? QString() : fileChoices.dequeue();
}

void ScriptedDesktop::endProgram(int exitCode)
{
    endedWith.append(exitCode);
    // Throwing keeps control from returning to code that expects the program to be over; the exit
    // code is recorded first.
    throw ProgramEnded {exitCode};
}

QDateTime ScriptedDesktop::now()
{
    return clock;
}

ScriptedDesktopGuard::ScriptedDesktopGuard()
{
    auto desktop = std::make_unique<ScriptedDesktop>();
    // The raw pointer is kept for the test's access, as ownership moves away in the next step.
    m_desktop = desktop.get();
    m_previous = Desktop::install(std::move(desktop));
}

ScriptedDesktopGuard::~ScriptedDesktopGuard()
{
    Desktop::install(std::move(m_previous));
}
