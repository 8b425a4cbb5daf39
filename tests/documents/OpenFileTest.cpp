// The download dialog driven through its buttons while it is shown, on
// documents stored in a fresh workstation database.
#include "documents/frmOpenFile.h"

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/Database.h"
#include "platform/ui/StyledButton.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own database, work folders, source folder and target folder. store() puts a
// document in the database, run() opens the dialog on the ids and hands it to the test's own
// function while it is shown, and the checks follow once the dialog has returned.
class OpenFileTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    QTemporaryDir sources;
    QTemporaryDir target;
    // The dialog's result after run(), or -1 when the test's function left it open. Rejected
    // therefore means that the dialog really closed.
    int result = -1;

    OpenFileTest()
    {
        // Runs after all the members are constructed, so the work folders are created inside the
        // fresh workstation. The title is set because the message checks compare against it.
        gSysTitle = QString::fromUtf16(SysTitleText);
        gUserAccount = u"Admin"_s;
        gIsManager = true;
        AppFolder::ensureWorkFolders();
    }

    // Stores a file of that name and content; returns its document id.
    qint64 store(const QString &name, const QByteArray &content)
    {
        // Storing a second document under the same name overwrites this source file. That does no
        // harm, as the content has been taken into the database by the time StoreDocument returns.
        const QString path = sources.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closed before storing, so that buffered bytes reach the disk and the whole content is
        // read.
        f.close();
        const auto parts = DocumentStore::SplitName(name);
        EXPECT_TRUE(parts.has_value());
        const DocumentStore::StoreResult r = DocumentStore::StoreDocument(path,
            {parts->fileName, parts->extName, u"Admin"_s, QDate(2024, 3, 5), 68,
                u"0123456789ABCDEF0123456789ABCDEF"_s},
            82);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.id;
    }

    // Shows the dialog as its openers do and drives it while it is shown.
    void run(const QList<qint64> &ids, const QStringList &names,
        const std::function<void(frmOpenFile &)> &drive)
    {
        // Takes the place of the dialog's modal loop. It may capture run()'s arguments by
        // reference because Open calls it and returns before run() ends.
        desktop->onModal = [&](QDialog *dialog) {
            auto *d = qobject_cast<frmOpenFile *>(dialog);
            EXPECT_NE(d, nullptr);
            if (!d)
                return int(QDialog::Rejected);
            // No modal loop shows the dialog here, so the hook does it and waits until the window
            // is exposed; the clicks in the test's function need that.
            d->show();
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            drive(*d);
            // Read as soon as the test's function is done, since a dialog that is still visible
            // has no outcome yet.
            result = d->isVisible() ? -1 : d->result();
            return d->result();
        };
        frmOpenFile::Open(nullptr, ids, names);
    }

    // Saves into the target folder with the browser answered by the test.
    void saveInto(frmOpenFile &d, const QString &folder)
    {
        // The chooser has to be replaced before the first click, which calls it. The second click
        // starts the transfer and returns only when that has ended, so the caller can check the
        // outcome on the next line.
        d.setFolderChooser([folder](QWidget *, const QString &) { return folder; });
        QTest::mouseClick(d.CurtButton1, Qt::LeftButton);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    }

    // A file that is missing or cannot be read gives empty bytes. Comparing with non-empty text
    // therefore also proves that the file exists.
    static QByteArray content(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden and system entries are included, so a leftover temporary file would show up too.
    // Sorting by name lets the result be compared with a fixed list.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString download(const QString &name) const { return ws.file(u"download/"_s + name); }
};

TEST_F(OpenFileTest, SavesIntoAFolderThatHoldsOneOfTheirNamesWithoutReplacingAnything)
{
    const qint64 a = store(u"合同.docx"_s, "first contract");
    const qint64 b = store(u"报价.xlsx"_s, "offer");
    const qint64 c = store(u"合同.docx"_s, "second contract");
    // The operator's own file occupies the name that two of the three documents want.
    QFile mine(target.filePath(u"合同.docx"_s));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the operator's own file");
    mine.close();

    run({a, b, c}, {u"合同.docx"_s, u"报价.xlsx"_s, u"合同.docx"_s}, [&](frmOpenFile &d) {
        // Opening is offered for a single document only. With three, saving is preselected, and
        // the folder starts as the workstation's download folder until another is chosen.
        EXPECT_FALSE(d.Option1->isEnabled());
        EXPECT_TRUE(d.Option2->isChecked());
        EXPECT_EQ(d.Text1->toPlainText(), u"合同.docx\n报价.xlsx\n合同.docx"_s);
        EXPECT_EQ(d.Text2->text(), ws.file(u"download"_s));
        EXPECT_FALSE(d.ProgressBar1->isVisible());
        saveInto(d, target.path());
    });

    EXPECT_EQ(result, QDialog::Accepted);
    // The first contract finds its plain name taken and becomes (2), the second finds (2) taken as
    // well and becomes (3). The offer meets no such clash and keeps its name.
    EXPECT_EQ(entries(target.path()),
        (QStringList {u"合同 (2).docx"_s, u"合同 (3).docx"_s, u"合同.docx"_s, u"报价.xlsx"_s}));
    EXPECT_EQ(content(target.filePath(u"合同.docx"_s)), "the operator's own file");
    EXPECT_EQ(content(target.filePath(u"合同 (2).docx"_s)), "first contract");
    EXPECT_EQ(content(target.filePath(u"报价.xlsx"_s)), "offer");
    EXPECT_EQ(content(target.filePath(u"合同 (3).docx"_s)), "second contract");
    for (const QString &name : entries(target.path())) {
        // Saved documents must not carry an execute bit for the owner, the group or others,
        // whatever they contain.
        const QFile::Permissions p = QFileInfo(target.filePath(name)).permissions();
        EXPECT_FALSE(p & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
            << name.toStdString();
    }
    EXPECT_EQ(desktop->opened, QStringList {target.path()}); // once, at the end
    EXPECT_TRUE(desktop->messages.isEmpty());
    // The work folder used while reading is empty again after the transfer.
    EXPECT_TRUE(entries(ws.file(u"temp/read"_s)).isEmpty());
}

// The saved documents stay in their folder; with no program that opens
// folders the operator learns where they are and why nothing opened.
TEST_F(OpenFileTest, FolderThatNoProgramOpensIsNamedWithTheReason)
{
    const qint64 a = store(u"合同.docx"_s, "contract");
    const qint64 b = store(u"报价.xlsx"_s, "offer");
    // The scripted desktop now reports that nothing could be opened. The saving itself is not
    // affected, so both files are expected and the message carries the information icon, not the
    // critical one.
    desktop->openSucceeds = false;
    run({a, b}, {u"合同.docx"_s, u"报价.xlsx"_s},
        [&](frmOpenFile &d) { saveInto(d, target.path()); });
    EXPECT_EQ(entries(target.path()), (QStringList {u"合同.docx"_s, u"报价.xlsx"_s}));
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"无法打开 ’"_s + target.path() + u"’\n系统中没有设置打开文件夹的程序。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbInformation);
}

TEST_F(OpenFileTest, CancelTakesEffectAtTheStartOfTheNextDocument)
{
    const QList<qint64> ids
        = {store(u"a.txt"_s, "A"), store(u"b.txt"_s, "B"), store(u"c.txt"_s, "C")};
    struct Case {
        const char *name;
        const char16_t *cancelDuring; // null: pressed while idle
        QStringList written;
        bool folderOpened;
        int result;
    };
    // A cancel during a.txt lets that file finish and stops before b.txt, so the dialog ends as
    // Rejected and no folder opens. During c.txt there is no next document to stop at, so the same
    // click leaves a complete, accepted transfer.
    const Case cases[] = {
        {"idle", nullptr, {}, false, QDialog::Rejected},
        {"first of three", u"a.txt", {u"a.txt"_s}, false, QDialog::Rejected},
        {"last of three", u"c.txt", {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}, true, QDialog::Accepted},
    };
    for (const Case &c : cases) {
        // A new folder for each case; files from the case before would otherwise force numbered
        // names and spoil the comparison.
        QTemporaryDir folder;
        desktop->opened.clear();
        run(ids, {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}, [&](frmOpenFile &d) {
            if (!c.cancelDuring) {
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return;
            }
            // Cancel is pressed from the event loop's turns during the transfer.
            const QString during = u"开始下载文档："_s + QString::fromUtf16(c.cancelDuring);
            QTimer poll;
            // With an interval of 0 the timer fires whenever the event loop gets a turn, and the
            // label tells which document is in hand at that moment.
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, &d, [&] {
                if (d.Label2->text() == during) {
                    // Stopped before the click, so that Cancel is pressed once even if handling
                    // the click lets the event loop run again.
                    poll.stop();
                    QTest::mouseClick(d.Command2, Qt::LeftButton);
                    EXPECT_TRUE(d.cancelRequested());
                    EXPECT_TRUE(d.isVisible()); // the document in hand is finished first
                }
            });
            poll.start();
            saveInto(d, folder.path());
            // The timer stops only when Cancel has been pressed. Without this check the last case
            // would pass even if the click had never happened, because its outcome equals an
            // undisturbed transfer.
            EXPECT_FALSE(poll.isActive()) << c.name;
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(entries(folder.path()), c.written) << c.name;
        EXPECT_EQ(desktop->opened, c.folderOpened ? QStringList {folder.path()} : QStringList {})
            << c.name;
    }
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(OpenFileTest, OpensOneDocumentFromTheDownloadFolder)
{
    const qint64 id = store(u"合同正本.pdf"_s, "%PDF-1.4 new");
    // Opening replaces a copy of the same name in the download folder, whereas saving into a
    // chosen folder picks a numbered name beside it.
    QFile older(download(u"合同正本.pdf"_s));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older copy");
    older.close();
    // What the last opening left in the work folder is emptied when it opens.
    QFile stale(ws.file(u"temp/read/left.pdf.0000000000"_s));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    run({id}, {u"合同正本.pdf"_s}, [&](frmOpenFile &d) {
        // Gone before any button is pressed, so the emptying belongs to opening the dialog and not
        // to the transfer.
        EXPECT_FALSE(QFileInfo::exists(stale.fileName()));
        EXPECT_TRUE(d.Option1->isEnabled());
        EXPECT_TRUE(d.Option1->isChecked());
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(content(download(u"合同正本.pdf"_s)), "%PDF-1.4 new");
    EXPECT_EQ(desktop->opened, QStringList {download(u"合同正本.pdf"_s)});
    EXPECT_TRUE(desktop->messages.isEmpty());

    // Held open by an office suite: the copy is left as it is and not opened again.
    QFile lock(download(u".~lock.合同正本.pdf#"_s));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    QFile::remove(download(u"合同正本.pdf"_s));
    // Content that differs from the stored document, so a replaced copy would be noticed.
    QFile held(download(u"合同正本.pdf"_s));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("being edited");
    held.close();
    desktop->opened.clear();
    run({id}, {u"合同正本.pdf"_s},
        [&](frmOpenFile &d) { QTest::mouseClick(d.Command1, Qt::LeftButton); });
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"此文档已经打开。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    EXPECT_EQ(content(download(u"合同正本.pdf"_s)), "being edited");
    EXPECT_TRUE(desktop->opened.isEmpty());
    // Rejected and not -1: the dialog closed itself after the message.
    EXPECT_EQ(result, QDialog::Rejected);
    // Without the lock the next run goes through the normal path again, and the "being edited"
    // copy is replaced by the stored content.
    QFile::remove(lock.fileName());

    // No program for the type: the file stays, the operator is told where.
    desktop->messages.clear();
    desktop->openSucceeds = false;
    run({id}, {u"合同正本.pdf"_s},
        [&](frmOpenFile &d) { QTest::mouseClick(d.Command1, Qt::LeftButton); });
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"无法打开 ’"_s + download(u"合同正本.pdf"_s) + u"’\n系统中没有设置打开这类文件的程序。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbInformation);
    EXPECT_EQ(content(download(u"合同正本.pdf"_s)), "%PDF-1.4 new");
}

TEST_F(OpenFileTest, ProgramsAndScriptsAreOpenedOnlyAfterAYes)
{
    struct Case {
        const char16_t *name;
        QByteArray content;
        bool asks;
    };
    // A real program from the system, stored below under an extension that says nothing, so only
    // its bytes can give it away.
    QFile program(u"/bin/true"_s);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray elf = program.readAll();
    // The names cover several kinds of script, program and launcher, one in capitals. The last
    // four are ordinary documents, which must open without a question.
    const Case cases[] = {
        {u"setup.sh", "#!/bin/sh\nrm -rf ~\n", true},
        {u"启动.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c evil\n", true},
        {u"tool.exe", "MZ", true},
        {u"run.BAT", "del *.*", true},
        {u"x.cmd", "echo", true},
        {u"app.AppImage", "x", true},
        {u"lib.jar", "PK", true},
        {u"script.py", "import os", true},
        {u"data.xyz", elf, true}, // known by its content alone
        {u"合同.pdf", "%PDF-1.4", false},
        {u"报价.xlsx", "PK", false},
        {u"说明.txt", "plain text", false},
        {u"扫描件.jpg", "\xff\xd8\xff\xe0", false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const qint64 id = store(name, c.content);
        // No comes first and then Yes for the same document, with messages and opened files
        // cleared in between so each answer is judged alone.
        for (const int answer : {vbNo, vbYes}) {
            desktop->messages.clear();
            desktop->opened.clear();
            desktop->answers.enqueue(answer);
            run({id}, {name},
                [&](frmOpenFile &d) { QTest::mouseClick(d.Command1, Qt::LeftButton); });
            const QString path = download(name);
            // A document that raises no question leaves its queued answer unused. It is removed so
            // that it cannot answer a later question, and the second answer is skipped because it
            // would change nothing.
            if (!c.asks) {
                desktop->answers.clear();
                EXPECT_TRUE(desktop->messages.isEmpty()) << name.toStdString();
                EXPECT_EQ(desktop->opened, QStringList {path}) << name.toStdString();
                break;
            }
            ASSERT_EQ(desktop->messages.size(), 1) << name.toStdString();
            const ScriptedDesktop::Message &m = desktop->messages[0];
            EXPECT_EQ(m.prompt,
                u"“%1”是程序、脚本或启动器，打开它会运行其中的内容。\n确定要打开吗？"_s.arg(name));
            EXPECT_EQ(m.style, vbYesNo | vbQuestion | vbDefaultButton2);
            EXPECT_EQ(m.title, gSysTitle);
            // After No nothing is handed to the desktop, and after Yes exactly the downloaded file
            // is.
            EXPECT_EQ(desktop->opened, answer == vbYes ? QStringList {path} : QStringList {})
                << name.toStdString();
            EXPECT_FALSE(QFileInfo(path).permissions()
                & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        }
    }
}

TEST_F(OpenFileTest, HostileNamesWriteOnlyInsideTheTargetFolder)
{
    // Rows as another program might have written them: names that would
    // climb out of the folder or name a path of their own.
    const QString names[][2] = {
        {u"../../escape"_s, u"txt"_s},
        {u"/tmp/zentaro-absolute"_s, u"txt"_s},
        {u".."_s, u"."_s},
        {u"sub\\..\\..\\back"_s, u"txt"_s},
        {u"a/b"_s, u"/../c"_s},
        {u"line\nbreak"_s, u"txt"_s},
        // Qt's own resource paths begin with ":".
        {u":报告"_s, u"docx"_s},
    };
    QList<qint64> ids;
    // The rows are written straight into both tables because StoreDocument would take its name
    // from a real file. The size of 3 matches the bytes "bad", and chunk number 0 is the whole
    // content.
    for (const auto &[fileName, ext] : names) {
        const qint64 id = gConn.insert(u"T_FileInfo"_s,
            {u"FileName"_s, u"FileExtName"_s, u"FileSize"_s, u"GUID"_s},
            {fileName, ext, 3, u"G"_s});
        gConn.execute(u"INSERT INTO T_FileData (FileID, FileName, FileData) VALUES (?, ?, ?)"_s,
            {id, DocumentStore::ChunkName(fileName, ext, 0), QByteArray("bad")});
        ids << id;
    }
    // The target sits one level down, so a file that climbed out of it would appear beside it in
    // outer.
    QTemporaryDir outer;
    const QString folder = outer.filePath(u"target"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Taken before the transfer, to show afterwards that nothing new has appeared at the top of
    // the workstation folder.
    const QStringList wsBefore = entries(ws.path());

    // The list of names is empty; the ids are enough to save the documents.
    run(ids, {}, [&](frmOpenFile &d) { saveInto(d, folder); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(desktop->messages.isEmpty());
    const QStringList written = entries(folder);
    // Seven rows must give seven files. A smaller number would mean that two cleaned names had met
    // and one had replaced the other, or that a document was skipped.
    EXPECT_EQ(written.size(), std::size(names));
    for (const QString &name : written) {
        const QString path = folder + u'/' + name;
        // A plain file directly in the folder, so a name with a slash must not have created a
        // subfolder.
        EXPECT_TRUE(QFileInfo(path).isFile()) << name.toStdString();
        EXPECT_EQ(content(path), "bad");
    }
    EXPECT_EQ(entries(outer.path()), QStringList {u"target"_s});
    EXPECT_EQ(entries(ws.path()), wsBefore);
    EXPECT_FALSE(QFileInfo::exists(u"/tmp/zentaro-absolute.txt"_s));

    // Opened one at a time, they stay inside the download folder.
    for (const qint64 id : ids) {
        run({id}, {}, [&](frmOpenFile &d) { QTest::mouseClick(d.Command1, Qt::LeftButton); });
        ASSERT_FALSE(desktop->opened.isEmpty());
        // The absolute folder of the opened file is compared, which a remaining "..", slash or
        // resource prefix in the name would change.
        EXPECT_EQ(QFileInfo(desktop->opened.last()).absolutePath(), ws.file(u"download"_s));
    }
    EXPECT_EQ(entries(ws.path()), wsBefore);
    EXPECT_EQ(entries(outer.path()), QStringList {u"target"_s});
}

TEST_F(OpenFileTest, DamagedDocumentLeavesNothingHalfMadeAndSaysSo)
{
    const qint64 good = store(u"good.txt"_s, "fine");
    // Ten bytes more than one chunk, so the document is stored as chunk 0, which is full, and
    // chunk 1 with 10 bytes. Deleting the row whose name ends in 0000000001 leaves a document that
    // starts correctly but cannot be completed.
    const QByteArray big(DocumentStore::ChunkSize + 10, 'x');
    const qint64 damaged = store(u"合同扫描.pdf"_s, big);
    gConn.execute(
        u"DELETE FROM T_FileData WHERE FileID = ? AND FileName LIKE '%0000000001'"_s, {damaged});
    const QString damagedText = u"文档“合同扫描.pdf”已损坏，无法还原。"_s;

    // The intact document comes first, to show that it stays saved when the next one fails. The
    // label still names the document at which the transfer stopped, and Cancel then closes the
    // idle dialog at once.
    run({good, damaged}, {u"good.txt"_s, u"合同扫描.pdf"_s}, [&](frmOpenFile &d) {
        saveInto(d, target.path());
        // Stopped, ready for another try.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.Command1->isEnabled());
        EXPECT_TRUE(d.ProgressBar1->isVisible());
        EXPECT_EQ(d.Label2->text(), u"开始下载文档：合同扫描.pdf"_s);
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, damagedText);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    // No trace of the damaged document, not even a partial or temporary file, and the folder is
    // not opened after a stopped transfer.
    EXPECT_EQ(entries(target.path()), QStringList {u"good.txt"_s});
    EXPECT_TRUE(desktop->opened.isEmpty());

    // Opening it alone: nothing appears in the download folder either.
    desktop->messages.clear();
    run({damaged}, {u"合同扫描.pdf"_s}, [&](frmOpenFile &d) {
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        // The failure leaves the dialog open, so it is closed here before the hook returns.
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, damagedText);
    EXPECT_TRUE(entries(ws.file(u"download"_s)).isEmpty());
    EXPECT_TRUE(desktop->opened.isEmpty());
}

TEST_F(OpenFileTest, FailingDatabaseShowsOneMessageAndTheDialogStaysUsable)
{
    const qint64 id = store(u"a.txt"_s, "A");
    // Only the content table goes. The document's own row remains, so the failure comes when its
    // content is read.
    gConn.execute(u"DROP TABLE T_FileData"_s);
    // Opening and saving both have to survive the failure: one message, the start button usable
    // again, the dialog still open, and no file left in either folder.
    for (const bool save : {false, true}) {
        desktop->messages.clear();
        run({id}, {u"a.txt"_s}, [&](frmOpenFile &d) {
            if (save)
                saveInto(d, target.path());
            else
                QTest::mouseClick(d.Command1, Qt::LeftButton);
            EXPECT_TRUE(d.Command1->isEnabled());
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(d.Command2, Qt::LeftButton);
        });
        ASSERT_EQ(desktop->messages.size(), 1) << save;
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        // The wording comes from the failure itself, so only its presence is checked.
        EXPECT_FALSE(desktop->messages[0].prompt.isEmpty());
    }
    EXPECT_TRUE(entries(target.path()).isEmpty());
    EXPECT_TRUE(entries(ws.file(u"download"_s)).isEmpty());
    EXPECT_TRUE(desktop->opened.isEmpty());
}

TEST_F(OpenFileTest, ChangeSelectsTheSaveEvenWhenTheBrowserIsCancelled)
{
    const qint64 id = store(u"a.txt"_s, "A");
    run({id}, {u"a.txt"_s}, [&](frmOpenFile &d) {
        QString askedTitle;
        // Returns a null string, as a cancelled folder browser would, and keeps the title it was
        // asked with.
        d.setFolderChooser([&](QWidget *, const QString &title) {
            askedTitle = title;
            return QString();
        });
        QTest::mouseClick(d.CurtButton1, Qt::LeftButton);
        EXPECT_EQ(askedTitle, u"请选择您希望保存的目录"_s);
        // For a single document, opening is preselected. Pressing the button moves the choice to
        // saving even though no folder came back, and the path stays at the download folder.
        EXPECT_TRUE(d.Option2->isChecked());
        EXPECT_EQ(d.Text2->text(), ws.file(u"download"_s));

        // The title bar's close during a transfer is a cancel, not a close.
        QTimer::singleShot(0, &d, [&] {
            d.close();
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.cancelRequested());
        });
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    // The close request counts as a cancel, and a cancel is only obeyed before the next document.
    // With a single one there is none, so the transfer completes.
    EXPECT_EQ(result, QDialog::Accepted); // the only document was finished
    EXPECT_EQ(entries(ws.file(u"download"_s)), QStringList {u"a.txt"_s});
}

// The dialog as the operator sees it, for one document and while saving
// several. With ZENTARO_SHOTS naming a folder the pictures are kept there.
TEST_F(OpenFileTest, Look)
{
    // Checks that each visible child lies fully inside its parent, which catches cut-off or
    // misplaced controls, then takes the picture. Without the environment variable nothing is
    // written and only the layout is tested.
    auto look = [&](frmOpenFile &d, const QString &name) {
        for (QWidget *w : d.findChildren<QWidget *>()) {
            if (!w->isVisible() || w->parentWidget() == nullptr)
                continue;
            // geometry() is given in the parent's coordinates, as is the parent's rect(), so the
            // two can be compared directly.
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
                << w->objectName().toStdString();
        }
        const QPixmap picture = d.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + u'/' + name + u".png"_s));
        }
    };
    const qint64 a = store(u"采购合同-华东区-2024年第三季度.docx"_s, "A");
    const qint64 b = store(u"报价单.xlsx"_s, QByteArray(3 * DocumentStore::ChunkSize, 'b'));
    run({a}, {u"采购合同-华东区-2024年第三季度.docx"_s}, [&](frmOpenFile &d) {
        look(d, u"frmOpenFile-single"_s);
        d.reject();
    });
    // The saving state is set by hand, at 2 of 3 steps, and no transfer runs. The picture is then
    // the same on each run and does not depend on catching the right moment.
    run({a, b}, {u"采购合同-华东区-2024年第三季度.docx"_s, u"报价单.xlsx"_s}, [&](frmOpenFile &d) {
        d.Text2->setText(target.path());
        d.ProgressBar1->show();
        d.Label2->show();
        d.Label2->setText(u"开始下载文档：报价单.xlsx"_s);
        d.ProgressBar1->setRange(0, 3);
        d.ProgressBar1->setValue(2);
        look(d, u"frmOpenFile-saving"_s);
        d.reject();
    });
}

} // namespace
