#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <cstdlib>
#include <optional>
#include <utility>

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

namespace {

// How long the desktop's opener may take to say that it has no program for a
// file. An opener still running after that has started the program itself,
// in its own foreground, and counts as a success.
constexpr int OpenerVerdictMs = 3000;

// Runs the desktop's file opener and waits for its verdict. QDesktopServices
// only tells whether the opener could be started, not whether it found a
// program: xdg-open ends with a non-zero code when there is none.
std::optional<bool> openWithXdgOpen(const QString &path)
{
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (opener.isEmpty())
        return std::nullopt;
    // Owned by the application, so an opener that goes on running (it runs a
    // program without a window of its own in its foreground) is reaped when
    // it ends.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({QDir::cleanPath(QFileInfo(path).absoluteFilePath())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &wait, [&wait](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            wait.quit();
    });
    process->start();
    if (process->state() != QProcess::NotRunning) {
        limit.start(OpenerVerdictMs);
        // The operator's clicks wait until the verdict is in; painting goes on.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->error() != QProcess::FailedToStart
        && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    return opened;
}

} // namespace

bool SystemDesktop::openWithAssociated(const QString &pathOrUrl)
{
    if (QFileInfo::exists(pathOrUrl)) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        if (const std::optional<bool> opened = openWithXdgOpen(pathOrUrl))
            return *opened;
#endif
        return QDesktopServices::openUrl(QUrl::fromLocalFile(pathOrUrl));
    }
    const QUrl url(pathOrUrl, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

namespace {

std::function<void()> &programEndRoutine()
{
    static std::function<void()> routine;
    return routine;
}

} // namespace

void SetProgramEndRoutine(std::function<void()> routine)
{
    programEndRoutine() = std::move(routine);
}

void RunProgramEndRoutine()
{
    // Once: whatever ends the program after it finds it done.
    if (std::function<void()> routine = std::exchange(programEndRoutine(), {}))
        routine();
}

void SystemDesktop::endProgram(int exitCode)
{
    RunProgramEndRoutine();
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

bool OpenOrShowPath(const QString &path, const QString &title)
{
    const QFileInfo info(path);
    if (info.exists() && OpenWithAssociated(path))
        return true;
    QString prompt = u"无法打开 ’"_s + path + u"’"_s;
    // A path that is there failed for want of a program that opens it: the
    // operator is told so, or would look for what is wrong with the file.
    if (info.exists())
        prompt += info.isDir() ? u"\n系统中没有设置打开文件夹的程序。"_s
                               : u"\n系统中没有设置打开这类文件的程序。"_s;
    MsgBox(prompt, vbInformation | vbOKOnly, title);
    return false;
}

namespace {

// Types and icons by the file's name alone. Qt's own provider reads the first
// bytes of every file whose name says nothing (a database's "-wal" and "-shm",
// a ".db"), and closing that descriptor drops every lock the process holds on
// the file: a chooser open on the workstation folder would leave the database
// unguarded.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info.isDir() ? Folder : File);
        const QMimeType mime = byName(info);
        QIcon icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(mime.genericIconName());
        return icon.isNull() ? QFileIconProvider::icon(File) : icon;
    }
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType byName(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase m_types;
};

QStringList runChooser(QFileDialog &dialog)
{
    // Qt's own chooser, whose provider we choose: the desktop's may read the
    // files it lists inside this process.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Never freed: the chooser's listing thread may still ask it after the
    // dialog has gone.
    static NameOnlyIconProvider *const icons = new NameOnlyIconProvider;
    dialog.setIconProvider(icons);
    // Qt's own chooser lists its details in columns that would otherwise be
    // squeezed to a few letters: the name takes the room left by the others.
    dialog.resize(std::max(dialog.sizeHint().width(), 860), std::max(dialog.sizeHint().height(), 500));
    if (auto *details = dialog.findChild<QTreeView *>(u"treeView"_s)) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

QStringList ChooseFiles(QWidget *parent, const QString &title, const QString &folder,
    const QString &filter, bool several)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return runChooser(dialog);
}

QString ChooseFolder(QWidget *parent, const QString &title, const QString &folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runChooser(dialog).value(0);
}

QString Desktop::openFileName(const QString &title, const QString &filter)
{
    return ChooseFiles(QApplication::activeWindow(), title, QString(), filter, false).value(0);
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
