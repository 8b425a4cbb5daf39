/*
 * Runs the import dialog frmWddy against a SQLite database in a test workspace. The usual path is
 * Prepare, which loads the categories and notes the opener's flag, then AddFiles, which fills the
 * grid, then a click on Command2, which stores the files one by one. The outcome is read from four
 * places: the marks in grid column 4, the prompts, the imported signal and the tables T_FileInfo
 * and T_FileData. Failures are set up between those steps, since a table dropped or a file removed
 * too early would stop the case before the import starts.
 */
#include "core/common/Purview.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "tests/documents/ImportFixture.h"
#include "tests/support/OtherWorkstation.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class WddyTest : public ImportTest {
protected:
    const QString owner = QString::fromUtf16(Owner);

    // Managers pass the import right without a T_User entry. The fixture is built anew for each
    // case, so a case that turns this off does not affect the next.
    WddyTest() { gIsManager = true; }
};

TEST_F(WddyTest, PrepareFillsTheOpenersBranchAndStartsEmptyWithToday)
{
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList, 0, 2002));
    EXPECT_EQ(d.Tag, owner);
    // The flag is kept as text in a hidden label; ContractList is 2.
    EXPECT_EQ(d.objFlag->text(), u"2"_s);
    EXPECT_FALSE(d.objFlag->isVisibleTo(&d));
    ASSERT_EQ(d.Combo2->count(), 2);
    EXPECT_EQ(d.Combo2->itemText(0), u"合同正本"_s);
    // The fourth argument of Prepare picks the category by its item data, not by its position in
    // the list.
    EXPECT_EQ(d.Combo2->selectedItemData(), 2002);
    EXPECT_EQ(d.DTPicker1->date(), QDate(2024, 3, 5));
    EXPECT_EQ(d.VSFlexGrid1->Rows(), 1);
    QStringList header;
    for (int c = 0; c < 5; ++c)
        header << d.VSFlexGrid1->TextMatrix(0, c);
    EXPECT_EQ(
        header, (QStringList {u"序号"_s, u"文件名"_s, u"文件路径"_s, u"文件大小"_s, u"导入"_s}));

    // The flags 1 to 5 and -1 each have a dictionary node under which their categories hang;
    // others, such as 0 and 7, give 0.
    const struct {
        int flag;
        qint32 root;
    } roots[] = {{1, 59}, {2, 67}, {3, 63}, {4, 71}, {5, 103}, {-1, 83}, {0, 0}, {7, 0}};
    for (const auto &c : roots)
        EXPECT_EQ(frmWddy::CategoryRootOf(c.flag), c.root) << c.flag;
}

TEST_F(WddyTest, SizeTextIsKilobytesToTwoDecimalsHalvesToEven)
{
    // Bytes are divided by 1024, rounded to two decimals and shown without trailing zeros: 1029 is
    // 1.0049 and becomes "1", 10291 is 10.0498 and becomes "10.05", and a single byte rounds down
    // to "0".
    const struct {
        qint64 bytes;
        const char16_t *text;
    } cases[] = {{0, u"0"}, {1, u"0"}, {100, u"0.1"}, {512, u"0.5"}, {1536, u"1.5"}, {2048, u"2"},
        {1049088, u"1024.5"}, {1029, u"1"}, {1034, u"1.01"}, {10291, u"10.05"},
        // 0.125 KB and 0.375 KB exactly: the halves go to the even digit
        {128, u"0.12"}, {384, u"0.38"}};
    for (const auto &c : cases)
        EXPECT_EQ(frmWddy::SizeText(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
}

TEST_F(WddyTest, AddingListsFilesRefusesShortcutsAndRemovingKeepsNumbers)
{
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList));
    show(d);
    const QString a = makeFile(u"合同.docx"_s, 100);
    const QString b = makeFile(u"b.txt"_s, 1049088);
    const QString c = makeFile(u"c.pdf"_s, 1);
    const QString lnk = makeFile(u"快捷方式.lnk"_s, 10);
    const QString upper = makeFile(u"SHORT.LNK"_s, 10);
    // The refused shortcut takes no number, so the three files around it are listed as 1, 2 and 3.
    d.AddFiles({a, lnk, b, c});
    EXPECT_EQ(prompts(), QStringList {u"不允许导入.lnk文件。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    EXPECT_EQ(column(d, 0), (QStringList {u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(column(d, 1), (QStringList {u"合同.docx"_s, u"b.txt"_s, u"c.pdf"_s}));
    EXPECT_EQ(column(d, 2), (QStringList {a, b, c}));
    EXPECT_EQ(column(d, 3), (QStringList {u"0.1KB"_s, u"1024.5KB"_s, u"0KB"_s}));
    EXPECT_EQ(d.Label1->text(), u"本次共导入3个文件。"_s);

    // The second row chosen with the mouse and removed with the button.
    const QRect cell = d.VSFlexGrid1->visualRect(d.VSFlexGrid1->model()->index(1, 1));
    // The model does not count the header, so its row 1 is grid row 2. visualRect() is in viewport
    // coordinates, so the click goes to the viewport and not to the grid itself.
    QTest::mouseClick(d.VSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(d.VSFlexGrid1->Row(), 2);
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    // The remaining rows are not renumbered after a removal.
    EXPECT_EQ(column(d, 0), (QStringList {u"1"_s, u"3"_s}));
    EXPECT_EQ(d.Label1->text(), u"本次共导入2个文件。"_s);
    d.AddFiles({upper});
    // A new row is numbered by its place in the grid: two files are left, so the next is 3, even
    // though a 3 is already there. The upper-case .LNK is listed without a prompt, because the
    // refusal matches the lower-case suffix.
    EXPECT_EQ(column(d, 0), (QStringList {u"1"_s, u"3"_s, u"3"_s}));
    EXPECT_EQ(column(d, 1).last(), u"SHORT.LNK"_s);
    EXPECT_EQ(prompts().size(), 1);
}

TEST_F(WddyTest, StartChecksComeInOrderAndStoreNothing)
{
    const QString file = makeFile(u"a.txt"_s, 10);
    // The last case lacks all three and still gets the GUID message alone, so that check comes
    // before the other two.
    const struct {
        const char16_t *tag;
        bool category;
        bool files;
        const char16_t *message;
    } cases[] = {
        {u"", true, true, u"未指定相关对象GUID。"},
        {Owner, false, true, u"文档分类不能为空。"},
        {Owner, true, false, u"需添加要上传的文档。"},
        {u"", false, false, u"未指定相关对象GUID。"},
    };
    for (const auto &c : cases) {
        frmWddy d;
        ASSERT_TRUE(d.Prepare(QString::fromUtf16(c.tag), frmWddy::ContractList));
        // Index -1 leaves no category selected.
        if (!c.category)
            d.Combo2->setCurrentIndex(-1);
        else
            d.Combo2->setCurrentIndex(0);
        if (c.files)
            d.AddFiles({file});
        QSignalSpy spy(&d, &frmWddy::imported);
        show(d);
        // Drops anything said during the set-up, so the one prompt expected below can only come
        // from the click.
        desktop->messages.clear();
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        ASSERT_EQ(prompts(), QStringList {QString::fromUtf16(c.message)});
        EXPECT_EQ(desktop->messages[0].style, vbOKOnly | vbCritical);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.Command2->isEnabled());
        EXPECT_TRUE(spy.isEmpty());
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
    }
}

TEST_F(WddyTest, ImportStoresEachFileMarksItAndTellsTheOpener)
{
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList, 0, 2001));
    // Larger than one chunk but not than two, which is why each stored copy has two T_FileData
    // rows at the end.
    const QString big = makeFile(u"report.final.docx"_s, 700000);
    const QString readme = makeFile(u"README"_s, 20);
    const QString empty = makeFile(u"empty.txt"_s, 0);
    const QString gone = makeFile(u"gone.txt"_s, 5);
    const QString held = makeFile(u"held.xlsx"_s, 30);
    d.AddFiles({big, readme, empty, gone, held, big});
    // Removed after it was listed, so the import meets a row whose file no longer exists.
    QFile::remove(gone);
    // Another program holds this one with a lock of its own.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A lock of the open-file-description kind belongs to this descriptor, so it conflicts with
    // another opening of the file even inside this process; a classic fcntl lock would not. The
    // zeroed l_len stretches it to the end of the file.
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

    d.DTPicker1->setDate(QDate(2025, 1, 9));
    QSignalSpy spy(&d, &frmWddy::imported);
    show(d);
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    ::close(fd);

    EXPECT_EQ(prompts(), QStringList {u"文档导入完成。"_s});
    EXPECT_EQ(desktop->messages[0].style, vbOKOnly);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    // README has no extension and is passed over with an empty mark, neither stored nor failed.
    // The empty, the missing and the locked file are marked failed, and the import still ends with
    // the ordinary completion message.
    EXPECT_EQ(column(d, 4),
        (QStringList {u"成功"_s, QString(), u"失败"_s, u"失败"_s, u"失败"_s, u"成功"_s}));
    for (int row : {3, 4, 5})
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(d.VSFlexGrid1->CellForeColor(row, col), QColor(255, 0, 0)) << row << col;
    EXPECT_NE(d.VSFlexGrid1->CellForeColor(2, 1), QColor(255, 0, 0));
    EXPECT_FALSE(d.ProgressBar1->isVisible());
    ASSERT_EQ(spy.size(), 1);
    // This is the ContractList flag, not the number of files stored, which happens to be 2 as
    // well.
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());

    // The same file listed twice is two documents.
    QSqlQuery q = gConn.query(
        u"SELECT ID, FileName, FileExtName, FileSize, Creator, Addtime, ClassID, GUID "
        "FROM T_FileInfo ORDER BY ID"_s);
    int documents = 0;
    while (q.next()) {
        ++documents;
        // The name is split at its last dot, so "report.final.docx" gives "report.final" and
        // "docx".
        EXPECT_EQ(q.value(1).toString(), u"report.final"_s);
        EXPECT_EQ(q.value(2).toString(), u"docx"_s);
        EXPECT_EQ(q.value(3).toLongLong(), 700000);
        EXPECT_EQ(q.value(4).toString(), u"zhangsan"_s);
        EXPECT_EQ(q.value(5).toDate(), QDate(2025, 1, 9));
        EXPECT_EQ(q.value(6).toInt(), 2001);
        EXPECT_EQ(q.value(7).toString(), owner);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData WHERE FileID = ?"_s, {q.value(0)}), 2);
    }
    EXPECT_EQ(documents, 2);
}

// A failure of the database while one file is stored marks that file alone,
// keeps nothing of it, says why once and lets the others through.
TEST_F(WddyTest, AFileTheDatabaseRefusesIsMarkedFailedAndLeavesNoRows)
{
    // The trigger refuses the data rows, not the T_FileInfo row, so the counts of 0 below show
    // that whatever was written for the file is undone as a whole.
    gConn.execute(u"CREATE TRIGGER refuse_bad BEFORE INSERT ON T_FileData "
                  "WHEN NEW.FileName LIKE 'bad.%' BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"_s);
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::CustomerList));
    ASSERT_EQ(d.Combo2->count(), 0);
    // CustomerList has flag 1 and so root 59. The new category hangs under that node, and Prepare
    // has to run again to load it.
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {2101, 59, u"营业执照"_s});
    ASSERT_TRUE(d.Prepare(owner, frmWddy::CustomerList, 0, 2101));
    const QString good = makeFile(u"good.txt"_s, 10);
    const QString bad = makeFile(u"bad.pdf"_s, 1400000);
    // The good file stands on both sides of the bad one, so the second success shows that the
    // import went on after the failure.
    d.AddFiles({good, bad, good});
    QSignalSpy spy(&d, &frmWddy::imported);
    show(d);
    QTest::mouseClick(d.Command2, Qt::LeftButton);

    EXPECT_EQ(column(d, 4), (QStringList {u"成功"_s, u"失败"_s, u"成功"_s}));
    // Why, and no word of a complete import after it.
    ASSERT_EQ(desktop->messages.size(), 1) << prompts().join(u'|').toStdString();
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"磁盘已满"_s));
    EXPECT_EQ(desktop->messages[0].style, vbOKOnly | vbCritical);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE FileName = 'bad'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData WHERE FileName LIKE 'bad.%'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE ClassID = 2101"_s), 2);
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 1);
}

TEST_F(WddyTest, EachOpenerIsToldWithItsOwnFlagAndOthersAreNot)
{
    const QString file = makeFile(u"a.txt"_s, 3);
    const struct {
        int flag;
        bool told;
    } cases[] = {
        {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {-1, true}, {0, false}, {6, false}};
    for (const auto &c : cases) {
        frmWddy d;
        // The root is passed in because flags such as 0 have none of their own. 67 is the contract
        // node, which holds category 2001, so the file can be stored whatever the flag.
        ASSERT_TRUE(d.Prepare(u"000"_s, c.flag, 67, 2001));
        d.AddFiles({file});
        QSignalSpy spy(&d, &frmWddy::imported);
        show(d);
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        EXPECT_EQ(column(d, 4), QStringList {u"成功"_s}) << c.flag;
        // Flags 0 and 6 store the file like the others but emit no signal.
        ASSERT_EQ(spy.size(), c.told ? 1 : 0) << c.flag;
        if (c.told) {
            EXPECT_EQ(spy[0][0].toInt(), c.flag);
        }
    }
}

TEST_F(WddyTest, CancelClosesUnlessAnImportRuns)
{
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList, 0, 2001));
    // Three full chunks give the progress bar a maximum of 3, so at value 1 the import still has
    // work to do.
    d.AddFiles({makeFile(u"big.bin"_s, 3 * DocumentStore::ChunkSize)});
    show(d);
    // Pressed in the middle of the import, Cancel and the title bar do nothing.
    bool triedDuring = false;
    QObject::connect(d.ProgressBar1, &QProgressBar::valueChanged, &d, [&](int value) {
        // Acts once only, at the first step. The slot runs inside the import, which is what lets
        // it try to close the dialog half-way.
        if (value != 1 || triedDuring)
            return;
        triedDuring = true;
        // Called directly because the button is disabled by now and would swallow a mouse click.
        d.Command3_Click();
        d.close();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Command1->isEnabled());
        EXPECT_FALSE(d.Command4->isEnabled());
        EXPECT_FALSE(d.Command5->isEnabled());
        EXPECT_FALSE(d.Command3->isEnabled());
        EXPECT_TRUE(d.ProgressBar1->isVisible());
        EXPECT_EQ(d.ProgressBar1->maximum(), 3);
        EXPECT_EQ(d.Label1->text(), u"正在导入文件：big.bin"_s);
    });
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    // Without this, a progress bar that never reached 1 would leave the checks in the slot unrun
    // and the case would still pass.
    EXPECT_TRUE(triedDuring);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(column(d, 4), QStringList {u"成功"_s});

    frmWddy again;
    ASSERT_TRUE(again.Prepare(owner, frmWddy::ContractList));
    show(again);
    QTest::mouseClick(again.Command3, Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(WddyTest, AFailingDatabaseGivesOneMessageAndNoDialog)
{
    gConn.execute(u"DROP TABLE T_DataDictionary"_s);
    frmWddy d;
    // Prepare reads the categories from the dropped table, so it reports the error itself and
    // returns false; the opener then has nothing to show.
    EXPECT_FALSE(d.Prepare(owner, frmWddy::ContractList));
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
}

// The right is tested again as each file is stored: an operator who lost it
// after the dialog opened stores nothing and is not told the import is done.
TEST_F(WddyTest, AnOperatorWithoutTheOpenersImportItemStoresNothing)
{
    gIsManager = false;
    // The user holds items 67 and 83 but not 82, the one that lets the import through further
    // down.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"BmID"_s, u"UserQX"_s},
        {gUserAccount, -1, Pub_Common::WriteList({u"67"_s, u"83"_s})});
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList, 0, 2001));
    d.AddFiles({makeFile(u"a.txt"_s, 3), makeFile(u"b.txt"_s, 4)});
    QSignalSpy spy(&d, &frmWddy::imported);
    show(d);
    QTest::mouseClick(d.Command2, Qt::LeftButton);

    // Two files were listed, yet the refusal is told once.
    EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)});
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_NE(column(d, 4).value(0), u"成功"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 0);

    // With the item the same list goes in.
    desktop->messages.clear();
    // Replaces the whole list of items, so 82 alone is enough for this import.
    gConn.execute(u"UPDATE T_User SET UserQX=?"_s, {Pub_Common::WriteList({u"82"_s})});
    frmWddy again;
    ASSERT_TRUE(again.Prepare(owner, frmWddy::ContractList, 0, 2001));
    again.AddFiles({makeFile(u"a.txt"_s, 3)});
    show(again);
    QTest::mouseClick(again.Command2, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"文档导入完成。"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 1);
}

TEST_F(WddyTest, AFailingDatabaseDuringTheImportFailsEveryFileWithOneMessage)
{
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList, 0, 2001));
    d.AddFiles({makeFile(u"a.txt"_s, 3), makeFile(u"b.txt"_s, 4)});
    show(d);
    // Dropped only now, after Prepare and AddFiles have succeeded. T_FileInfo still exists, so its
    // count of 0 shows that no entry is left behind without its data.
    gConn.execute(u"DROP TABLE T_FileData"_s);
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    EXPECT_EQ(column(d, 4), (QStringList {u"失败"_s, u"失败"_s}));
    ASSERT_EQ(desktop->messages.size(), 1) << prompts().join(u'|').toStdString();
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
}

// Another workstation writing for longer than a save waits: the import says
// so in the operator's words, once, and does not call itself complete.
TEST_F(WddyTest, ABusyDatabaseIsToldAsBusyAndTheImportIsNotComplete)
{
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList, 0, 2001));
    d.AddFiles({makeFile(u"a.txt"_s, 3), makeFile(u"b.txt"_s, 4)});
    show(d);
    // Shortens this connection's wait for a lock to 100 ms, so the import gives up while the other
    // writer is still holding the database.
    gConn.query(u"PRAGMA busy_timeout = 100"_s);
    {
        OtherWorkstationWriting other(ws.databaseFile());
        // If the other side held no lock, the import would simply succeed and the case would test
        // nothing.
        ASSERT_TRUE(other.holding());
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    }

    EXPECT_EQ(column(d, 4), (QStringList {u"失败"_s, u"失败"_s}));
    EXPECT_EQ(prompts(), QStringList {u"数据库正忙，请稍后再试。"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
}

// The database's own files are never read past the engine: picked as
// documents they are refused by name, and the engine's locks stay.
TEST_F(WddyTest, TheDatabasesOwnFilesAreRefusedAndItsLocksStay)
{
    const QString db = ws.databaseFile();
    // The -wal file exists while the database is in write-ahead mode; it must be there to be
    // offered as a document below.
    ASSERT_TRUE(QFile::exists(db + u"-wal"_s));
    frmWddy d;
    ASSERT_TRUE(d.Prepare(owner, frmWddy::ContractList, 0, 2001));
    const QString good = makeFile(u"good.txt"_s, 10);
    // Each refused file gets its own prompt, and the ordinary file in the same call is still
    // listed.
    d.AddFiles({db, db + u"-wal"_s, good});
    const QString refused = u"是本系统正在使用的数据库文件，不能作为文件打开或写入。"_s;
    EXPECT_EQ(prompts(),
        (QStringList {u"’"_s + db + u"’"_s + refused, u"’"_s + db + u"-wal’"_s + refused}));
    EXPECT_EQ(column(d, 1), QStringList {u"good.txt"_s});

    // The store refuses them too, whoever asks.
    for (const QString &path : QStringList {db, db + u"-wal"_s, db + u"-shm"_s}) {
        EXPECT_FALSE(DocumentStore::IsOpen(path));
        // Asked directly with the import item 82, as a manager, so the refusal comes from the path
        // and not from a missing right.
        const DocumentStore::StoreResult r = DocumentStore::StoreDocument(
            path, {u"zentaroht"_s, u"db"_s, gUserAccount, QDate(2024, 3, 5), 2001, owner}, 82);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, u"’"_s + path + u"’"_s + refused);
    }
    // POSIX locks on a file are lost when the process closes any descriptor of it, so reading the
    // database as a plain file would drop the engine's locks. A process is not shown its own locks
    // either, so a separate program asks, and this process's id is expected twice.
    QProcess peer;
    peer.start(QStringLiteral(DB_PEER), {u"locks"_s, db});
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_EQ(QString::fromLatin1(peer.readAllStandardOutput()).trimmed(),
        u"%1 %1"_s.arg(::getpid()));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
}

} // namespace
