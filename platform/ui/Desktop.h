#pragma once

#include "platform/ui/MsgBox.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

// What the program asks of the desktop: message boxes, modal dialogs, input
// boxes, starting programs, opening files with their associated program,
// ending the program and reading the clock. The program uses the system's
// own; tests install one that answers from a script and records what was
// shown.
class Desktop {
public:
    virtual ~Desktop();

    virtual int messageBox(const QString &prompt, int style, const QString &title) = 0;
    // Runs the dialog modally and returns its result code.
    virtual int showModal(QDialog *dialog) = 0;
    // The text typed, or a null string when the operator cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &preset)
        = 0;
    // Starts a program by its absolute path with an argument list, never through a shell.
    virtual bool startProgram(const QString &program, const QStringList &arguments, bool minimized)
        = 0;
    // Opens a file or an address with the program the desktop associates
    // with it; false when the desktop has no program for it or the program
    // could not be started.
    virtual bool openWithAssociated(const QString &pathOrUrl) = 0;
    // Asks for one existing file to open; empty when the operator cancelled.
    virtual QString openFileName(const QString &title, const QString &filter);
    // Ends the program at once; does not return.
    virtual void endProgram(int exitCode) = 0;
    virtual QDateTime now() = 0;

    static Desktop &current();
    // Installs another desktop and returns the one it replaces.
    static std::unique_ptr<Desktop> install(std::unique_ptr<Desktop> desktop);
};

// The real desktop of the running program.
class SystemDesktop : public Desktop {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override;
    int showModal(QDialog *dialog) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override;
    bool startProgram(
        const QString &program, const QStringList &arguments, bool minimized) override;
    bool openWithAssociated(const QString &pathOrUrl) override;
    void endProgram(int exitCode) override;
    QDateTime now() override;
};

int ShowModal(QDialog *dialog);
QString InputBox(
    const QString &prompt, const QString &title = QString(), const QString &preset = QString());
bool StartProgram(
    const QString &program, const QStringList &arguments = {}, bool minimized = false);
bool OpenWithAssociated(const QString &pathOrUrl);
// Opens a file or folder with its associated program; when it is missing or
// the desktop cannot open it, tells the operator so with its full path ("无法打开 ’…’", information icon)
// under the caption given, so a file made for the operator is never lost from
// sight; for a file or folder that is there the message adds that no program
// is set up to open it. Returns whether it opened.
bool OpenOrShowPath(const QString &path, const QString &title);
QString OpenFileName(const QString &title, const QString &filter);
// The file chooser: Qt's own, which tells the files' types by their names
// (never by their bytes: see DatabaseFiles), opened
// wide enough that each file's size, type and date show whole. Empty when the
// operator cancelled.
QStringList ChooseFiles(QWidget *parent, const QString &title, const QString &folder,
    const QString &filter, bool several);
QString ChooseFolder(QWidget *parent, const QString &title, const QString &folder);
[[noreturn]] void EndProgram(int exitCode = 0);
// What has to be closed in its order while the application still runs (the
// database's connections), set by the program once: the real desktop's end
// runs it before the process goes, and main runs it after its event loop.
void SetProgramEndRoutine(std::function<void()> routine);
void RunProgramEndRoutine();
QDateTime Now();
