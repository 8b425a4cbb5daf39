#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<Desktop> &installed()
{
    static std::unique_ptr<Desktop> desktop = std::make_unique<SystemDesktop>();
    return desktop;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int result;
    const char16_t *text;
};

QList<ButtonSpec> buttonsOf(int style)
{
    switch (style & MsgBoxButtonsMask) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK, u"确定"}, {QMessageBox::Cancel, vbCancel, u"取消"}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort, u"中止(&A)"},
            {QMessageBox::Retry, vbRetry, u"重试(&R)"},
            {QMessageBox::Ignore, vbIgnore, u"忽略(&I)"}};
    case vbYesNoCancel:
        return {{QMessageBox::Yes, vbYes, u"是(&Y)"}, {QMessageBox::No, vbNo, u"否(&N)"},
            {QMessageBox::Cancel, vbCancel, u"取消"}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes, u"是(&Y)"}, {QMessageBox::No, vbNo, u"否(&N)"}};
    case vbRetryCancel:
        return {
            {QMessageBox::Retry, vbRetry, u"重试(&R)"}, {QMessageBox::Cancel, vbCancel, u"取消"}};
    default:
        return {{QMessageBox::Ok, vbOK, u"确定"}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & MsgBoxIconMask) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

Desktop::~Desktop() = default;

Desktop &Desktop::current()
{
    return *installed();
}

std::unique_ptr<Desktop> Desktop::install(std::unique_ptr<Desktop> desktop)
{
    std::unique_ptr<Desktop> previous = std::move(installed());
    installed() = desktop ? std::move(desktop) : std::make_unique<SystemDesktop>();
    return previous;
}

int SystemDesktop::messageBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(
        iconOf(style), title, prompt, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<ButtonSpec> choices = buttonsOf(style);
    const int defaultIndex = (style & MsgBoxDefaultMask) / vbDefaultButton2;
    QHash<QAbstractButton *, int> results;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        QPushButton *b = box.addButton(choices.at(i).button);
        b->setText(QString::fromUtf16(choices.at(i).text));
        results.insert(b, choices.at(i).result);
        if (i == defaultIndex)
            box.setDefaultButton(b);
    }
    box.exec();
    // Closing the box with its title bar answers Cancel where there is one, else the only button.
    if (QAbstractButton *clicked = box.clickedButton())
        return results.value(clicked, vbCancel);
    return choices.size() == 1 ? choices.first().result : vbCancel;
}

int SystemDesktop::showModal(QDialog *dialog)
{
    return dialog->exec();
}

QString SystemDesktop::inputBox(const QString &prompt, const QString &title, const QString &preset)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        QApplication::activeWindow(), title, prompt, QLineEdit::Normal, preset, &ok);
    return ok ? (text.isNull() ? u""_s : text) : QString();
}

bool SystemDesktop::startProgram(
    const QString &program, const QStringList &arguments, bool minimized)
{
    Q_UNUSED(minimized) // window placement belongs to the started program here
    return QProcess::startDetached(program, arguments);
}

bool SystemDesktop::openWithAssociated(const QString &pathOrUrl)
{
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl)
                                                  : QUrl(pathOrUrl, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void SystemDesktop::endProgram(int exitCode)
{
    std::exit(exitCode);
}

QDateTime SystemDesktop::now()
{
    return QDateTime::currentDateTime();
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    return Desktop::current().messageBox(prompt, style, title);
}

int ShowModal(QDialog *dialog)
{
    return Desktop::current().showModal(dialog);
}

QString InputBox(const QString &prompt, const QString &title, const QString &preset)
{
    return Desktop::current().inputBox(prompt, title, preset);
}

bool StartProgram(const QString &program, const QStringList &arguments, bool minimized)
{
    return Desktop::current().startProgram(program, arguments, minimized);
}

bool OpenWithAssociated(const QString &pathOrUrl)
{
    return Desktop::current().openWithAssociated(pathOrUrl);
}

QString Desktop::openFileName(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
}

QString OpenFileName(const QString &title, const QString &filter)
{
    return Desktop::current().openFileName(title, filter);
}

void EndProgram(int exitCode)
{
    Desktop::current().endProgram(exitCode);
    std::_Exit(exitCode);
}

QDateTime Now()
{
    return Desktop::current().now();
}
