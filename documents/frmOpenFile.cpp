/*
 * Downloads stored documents either to open a single one on the desktop or to save a batch into a
 * chosen folder. Open fills the dialog, and Command1_Click runs transfer under the command guard,
 * which handles the ids in Tag one after another. The restore calls back into restoreTurn, which
 * moves the progress bar and runs the event loop, so clicks can arrive in the middle of a
 * transfer. Two flags deal with that: m_transferring blocks a second start, and m_cancel asks the
 * loop to stop before its next document.
 */
#include "documents/frmOpenFile.h"

#include "core/AppFolder.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/TextRoutines.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/files/FileErrors.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlQuery>

#include <cerrno>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// A failure of the transfer, shown through the command guard like a database error.
struct TransferError : std::runtime_error {
    explicit TransferError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

// Types the desktop may run rather than show: programs, libraries, scripts,
// launchers and installers. Scripts of most languages are sub-types of
// application/x-executable in the MIME database.
constexpr const char16_t *RunnableTypes[] = {
    u"application/x-executable",
    u"application/x-sharedlib",
    u"application/x-shellscript",
    u"application/x-desktop",
    u"application/x-ms-dos-executable",
    u"application/x-msdownload",
    u"application/x-msi",
    u"application/x-ms-shortcut",
    u"application/x-java-archive",
    u"application/java-archive",
    u"application/vnd.appimage",
    u"text/vbscript",
};

// Extensions that run on one desktop or another even where the MIME database
// takes them for plain text.
constexpr const char16_t *RunnableSuffixes[] = {
    u"exe",
    u"com",
    u"scr",
    u"pif",
    u"bat",
    u"cmd",
    u"ps1",
    u"vbs",
    u"vbe",
    u"js",
    u"jse",
    u"wsf",
    u"wsh",
    u"hta",
    u"cpl",
    u"msi",
    u"msp",
    u"lnk",
    u"jar",
    u"sh",
    u"bash",
    u"zsh",
    u"csh",
    u"ksh",
    u"run",
    u"bin",
    u"appimage",
    u"desktop",
    u"py",
    u"pl",
    u"rb",
};

// exists() follows links and is false for a link whose target is gone, so the link itself is
// tested too; its name is occupied all the same.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves the rebuilt file into the folder under a name nobody uses there yet.
// The rename itself refuses an existing target, so a file that appears
// meanwhile is never replaced either.
QString moveInto(const QString &file, const QString &folder)
{
    const QString plain = QFileInfo(file).fileName();
    // Each round asks for a fresh free name. Another round is needed only when someone took that
    // name between the check and the rename; the limit keeps a steady loser from looping forever.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target
            = DocumentStore::PathInFolder(folder, frmOpenFile::FreeName(folder, plain));
        // A companion of the database's file that is not there at the moment
        // would be taken for its own by the engine.
        if (const QString refusal = DatabaseFiles::refusal(target); !refusal.isEmpty())
            throw TransferError(refusal);
        // QFile::rename falls back to copy and remove when a plain rename is impossible, so the
        // work folder and the target may lie on different drives.
        QFile source(file);
        // Cleared because rename can fail without setting errno, for instance when Qt itself
        // refuses an existing target; an old value would then be reported as the cause.
        errno = 0;
        if (source.rename(target))
            return target;
        // Saved before taken() runs, since its file system calls may overwrite errno.
        const int error = errno;
        // If nothing stands at the target, the name was not the obstacle and another name would
        // not help, so the error is reported. Otherwise the next round tries a new name.
        if (!taken(target))
            throw TransferError(FileErrors::describe(target, FileErrors::Action::Write, error));
    }
    throw TransferError(u"无法保存文件: "_s + DocumentStore::PathInFolder(folder, plain));
}

} // namespace

frmOpenFile::frmOpenFile(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(u"您想打开或保存以下文件吗？"_s, this))
    , Text1(new QPlainTextEdit(this))
    , Frame1(new QFrame(this))
    , Option1(new QRadioButton(u"直接打开(仅支持单个文件)"_s, Frame1))
    , Option2(new QRadioButton(u"另存至目录"_s, Frame1))
    , Text2(new QLineEdit(Frame1))
    , CurtButton1(new StyledButton(u"更改"_s, Frame1))
    , ProgressBar1(new QProgressBar(Frame1))
    , Label2(new QLabel(u"正在下载...."_s, Frame1))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
{
    NameControls({{Label1, u"Label1"}, {Text1, u"Text1"}, {Frame1, u"Frame1"},
        {Option1, u"Option1"}, {Option2, u"Option2"}, {Text2, u"Text2"},
        {CurtButton1, u"CurtButton1"}, {ProgressBar1, u"ProgressBar1"}, {Label2, u"Label2"},
        {Command1, u"Command1"}, {Command2, u"Command2"}});
    setObjectName(u"frmOpenFile"_s);
    setWindowTitle(u"下载文档"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(5835), twipsToPixels(4200));

    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(9);
    Label1->setFont(bold);
    Label1->setGeometry(twipsRect(240, 120, 3015, 375));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The top moves down by 60 twips and the height shrinks by the same 60, so the bottom edge
    // stays at 1575.
    Text1->setGeometry(twipsRect(240, 360 + 60, 5415, 1215 - 60));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette face = Text1->palette();
    // Giving the text area the button colour makes the read-only list of names look like part of
    // the dialog rather than an input field.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Text1->setPalette(face);

    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(twipsRect(240, 1560, 5415, 1815));
    Option1->setGeometry(twipsRect(0, 120, 3135, 300));
    // Both radio buttons have Frame1 as parent, which makes them exclude each other without a
    // button group.
    Option1->setChecked(true);
    Option2->setGeometry(twipsRect(0, 480, 1215 + 300, 300));
    Text2->setGeometry(twipsRect(0, 800, 4660, 300));
    // The operator cannot type a path here; the folder comes from Form_Load or from the folder
    // chooser.
    Text2->setReadOnly(true);
    Text2->setStyleSheet(u"background: white;"_s);
    CurtButton1->setGeometry(twipsRect(4635 + 60, 800, 615, 300));
    ProgressBar1->setGeometry(twipsRect(0, 1200, 5055, 195));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    Label2->setGeometry(twipsRect(0, 1440, 5415, 375));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->hide();

    Command1->setGeometry(twipsRect(3000, 3480, 1215, 495));
    Command2->setGeometry(twipsRect(4440, 3480, 1215, 495));
    Command1->setDefault(true);

    connect(CurtButton1, &QPushButton::clicked, this, &frmOpenFile::CurtButton1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmOpenFile::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOpenFile::Command2_Click);

    // rect() already has the fixed size set above, so subtracting its centre from the screen's
    // puts the window in the middle: on a 1000 pixel wide area a 400 pixel wide dialog starts near
    // 300. Without a screen the position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmOpenFile::~frmOpenFile() = default;

// The names are for display alone; transfer reads the file names from the database by id. With
// more than one id the direct opening is disabled and saving to a folder is preselected, because
// transfer's opening branch ends after one document.
void frmOpenFile::Open(QWidget *parent, const QList<qint64> &ids, const QStringList &names)
{
    frmOpenFile dialog(parent);
    dialog.Form_Load();
    dialog.Tag = ids;
    dialog.Text1->setPlainText(names.join(u'\n'));
    if (ids.size() > 1) {
        dialog.Option1->setEnabled(false);
        dialog.Option2->setChecked(true);
    }
    ShowModal(&dialog);
}

// Has to run before a transfer: it supplies the default target folder, resets the work folder in
// which batch documents are rebuilt, and clears the cancel flag.
void frmOpenFile::Form_Load()
{
    Text2->setText(AppFolder::file(u"download"_s));
    Pub_Common::ResetFolder(AppFolder::file(u"temp/read"_s));
    m_cancel = false;
}

void frmOpenFile::CurtButton1_Click()
{
    // Asking for a folder implies saving, so the option switches first and stays switched even
    // when the chooser is cancelled. An empty answer keeps the previous folder.
    Option2->setChecked(true);
    const QString folder = GetFolderName(u"请选择您希望保存的目录"_s);
    if (!folder.isEmpty())
        Text2->setText(folder);
}

// A chooser set through setFolderChooser takes precedence; without one, the platform dialog is
// given the current folder as well.
QString frmOpenFile::GetFolderName(const QString &title)
{
    if (m_chooser)
        return m_chooser(this, title);
    return ChooseFolder(this, title, Text2->text());
}

void frmOpenFile::setFolderChooser(FolderChooser chooser)
{
    m_chooser = std::move(chooser);
}

bool frmOpenFile::IsFileRun(const QString &pFile)
{
    return DocumentStore::IsOpen(pFile);
}

// Looks at the extension first and then at the MIME type, so either is enough: "Setup.PS1" becomes
// "ps1" and matches the first table. False means just that neither table matched. Call it once the
// file exists, since the MIME lookup can then read its content as well as its name.
bool frmOpenFile::MayRunCode(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    for (const char16_t *s : RunnableSuffixes) {
        if (suffix == QStringView(s))
            return true;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    for (const char16_t *type : RunnableTypes) {
        // inherits() also accepts descendants, so a script type derived from a listed type matches
        // without an entry of its own.
        if (mime.inherits(QString::fromUtf16(type)))
            return true;
    }
    return false;
}

// Returns the name unchanged when it is free, otherwise counts up from 2: with "a.pdf" and "a
// (2).pdf" present the result is "a (3).pdf". Nothing is reserved, so the name can be taken before
// the caller uses it; moveInto handles that case.
QString frmOpenFile::FreeName(const QString &folder, const QString &fileName)
{
    if (!taken(DocumentStore::PathInFolder(folder, fileName)))
        return fileName;
    // The number goes before the extension so the copy still opens as its type.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot in first place is not treated as the start of an extension, so a taken ".profile"
    // becomes ".profile (2)". With several dots the last one counts: "a.tar.gz" becomes "a.tar
    // (2).gz".
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString ext = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = u"%1 (%2)%3"_s.arg(stem).arg(n).arg(ext);
        if (!taken(DocumentStore::PathInFolder(folder, candidate)))
            return candidate;
    }
}

void frmOpenFile::Command1_Click()
{
    // The event loop turns during a transfer, so this slot could be entered again before the first
    // call has returned.
    if (m_transferring)
        return;
    Command1->setEnabled(false);
    m_transferring = true;
    // Starts as Failed because an exception inside transfer skips the assignment; RunCommand shows
    // the error and this value remains.
    Outcome outcome = Outcome::Failed;
    RunCommand([&] { outcome = transfer(); });
    m_transferring = false;
    if (outcome == Outcome::Failed) {
        // After a failure the dialog stays up with the button usable again, so the operator can
        // choose another folder and retry.
        Command1->setEnabled(true);
        return;
    }
    done(outcome == Outcome::Done ? QDialog::Accepted : QDialog::Rejected);
}

// The state of Command1 tells whether a transfer is running. If so, just the flag is set, and
// transfer reads it between documents: a cancel during the second of three lets the second finish
// and leaves the third unstarted. It must close through done() and not reject(), which is
// overridden to call this method and would recurse.
void frmOpenFile::Command2_Click()
{
    if (Command1->isEnabled())
        done(QDialog::Rejected);
    else
        m_cancel = true;
}

void frmOpenFile::closeEvent(QCloseEvent *event)
{
    // The title bar's close acts as Cancel: a transfer stops at its next document.
    if (m_transferring) {
        m_cancel = true;
        // The window has to survive here, because transfer is still on the call stack and goes on
        // using its widgets.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here too, and without the override QDialog would close the window in the middle
// of a transfer.
void frmOpenFile::reject()
{
    Command2_Click();
}

void frmOpenFile::restoreTurn()
{
    // Capped because QProgressBar ignores values outside its range, and the callback may come more
    // often than the chunk count taken beforehand.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    // A turn of the event loop costs a repaint; chunks come faster than that.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // At most about twenty turns a second: with chunks 10 ms apart, roughly every fifth one runs
    // the event loop. User input is let through on purpose, otherwise a click on Cancel would wait
    // until the whole transfer was over.
    if (now - m_lastTurn >= 50) {
        m_lastTurn = now;
        QApplication::processEvents();
    }
}

// Returns Done when finished and Closed when the operator stopped it or the document is already
// open; other failures are thrown for the guard in Command1_Click to show.
frmOpenFile::Outcome frmOpenFile::transfer()
{
    // Mode and folder are read once, before the event loop turns, so changing the options during a
    // transfer does not affect the one under way.
    const bool openSingle = Option1->isChecked();
    const QString folder = openSingle ? AppFolder::file(u"download"_s) : Text2->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw TransferError(u"文件夹不存在: "_s + folder);
    const QString readFolder = AppFolder::file(u"temp/read"_s);
    const auto turn = [this] { restoreTurn(); };

    for (const qint64 id : std::as_const(Tag)) {
        if (m_cancel)
            return Outcome::Closed;
        QSqlQuery info
            = gConn.query(u"SELECT FileName, FileExtName FROM T_FileInfo WHERE ID = ?"_s, {id});
        if (!info.next()) {
            if (openSingle)
                throw TransferError(u"文档不存在。"_s);
            continue; // deleted meanwhile on another workstation
        }
        const QString name = info.value(0).toString() + u'.' + info.value(1).toString();
        // Releases the result set before the next statements run on the same connection.
        info.finish();
        ProgressBar1->show();
        Label2->show();
        Label2->setText(u"开始下载文档："_s + name);
        const qint64 chunks
            = gConn.scalar(u"SELECT COUNT(*) FROM T_FileData WHERE FileID = ?"_s, {id})
                  .toLongLong();
        // At least 1, because a range of 0 to 0 turns QProgressBar into a busy indicator; at most
        // INT_MAX, so the cast cannot overflow.
        ProgressBar1->setRange(0, static_cast<int>(std::clamp<qint64>(chunks, 1, INT_MAX)));
        ProgressBar1->setValue(0);

        if (openSingle) {
            const QString target = DocumentStore::PathInFolder(folder, name);
            if (QFileInfo::exists(target) && IsFileRun(target)) {
                MsgBox(u"此文档已经打开。"_s, vbCritical | vbOKOnly, gSysTitle);
                return Outcome::Closed;
            }
            const DocumentStore::RestoreResult r = DocumentStore::RestoreDocument(id, folder, turn);
            if (!r.ok)
                throw TransferError(r.error);
            ProgressBar1->setValue(ProgressBar1->maximum());
            // The question comes after the restore because MayRunCode examines the rebuilt file.
            // No is the default button, so a hasty Enter does not start a program; declining
            // leaves the file in the download folder and closes the dialog.
            if (MayRunCode(r.path)
                && MsgBox(
                       u"“%1”是程序、脚本或启动器，打开它会运行其中的内容。\n确定要打开吗？"_s.arg(
                           QFileInfo(r.path).fileName()),
                       vbYesNo | vbQuestion | vbDefaultButton2, gSysTitle)
                    != vbYes)
                return Outcome::Closed;
            OpenOrShowPath(r.path, gSysTitle);
            return Outcome::Done;
        }

        // Rebuilt in the work folder first and moved in whole, so the target
        // folder never holds a half-made file or loses one of its own.
        const DocumentStore::RestoreResult r = DocumentStore::RestoreDocument(id, readFolder, turn);
        if (!r.ok)
            throw TransferError(r.error);
        // The final name may differ from the stored one, but it is not needed here, since the
        // folder and not the file is opened at the end.
        moveInto(r.path, folder);
        ProgressBar1->setValue(ProgressBar1->maximum());
        // restoreTurn may have skipped its last turns, so this one lets a waiting Cancel click set
        // the flag before the next round tests it.
        QApplication::processEvents();
    }
    // Reached once all ids are handled, so a batch opens its folder a single time; a cancel
    // noticed at the top of the loop returns without opening it.
    OpenOrShowPath(folder, gSysTitle);
    return Outcome::Done;
}
