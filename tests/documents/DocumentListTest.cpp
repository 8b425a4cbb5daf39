/*
 * Fills a DocumentList from rows put into a database and checks what the widget shows, sorts,
 * selects and reports. The tests insert T_FileInfo rows through gConn, let CreateTmpFileList build
 * the items for one owner's GUID, and read the items back by position or by key. A key is the
 * row's ID followed by "FileID", so the id that addDocument returns is enough to find its item.
 * Messages the list raises are collected in desktop->messages, which tests must clear themselves
 * before they count again.
 */
#include "documents/DocumentList.h"

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "platform/db/DbError.h"
#include "platform/ui/Twips.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto Owner = u"0123456789ABCDEF0123456789ABCDEF";
constexpr int ScanCategory = 5000; // a dictionary row the test adds under row 67
// No row with this ID is ever inserted, so a document that carries it has a category that can't be
// looked up.
constexpr int MissingCategory = 5001;

class DocumentListTest : public ::testing::Test {
protected:
    // Built before the constructor body runs, because the insert there already needs an open
    // gConn.
    Workstation ws;
    ScriptedDesktopGuard desktop;

    DocumentListTest()
    {
        // Message titles are compared with gSysTitle later, so it has to hold a real title first.
        gSysTitle = QString::fromUtf16(SysTitleText);
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s},
            {ScanCategory, 67, u"合同扫描件"_s});
    }

    // Returns the new row's ID. The size is a QVariant so that a test can store NULL by passing
    // QVariant(). Rows made here share one Addtime, so the time alone can't give the newest-first
    // order that the tests expect.
    qint64 addDocument(const QString &name, const QString &ext, const QVariant &size = 100,
        int classId = ScanCategory, const QString &guid = QString::fromUtf16(Owner))
    {
        return gConn.insert(u"T_FileInfo"_s,
            {u"FileName"_s, u"FileExtName"_s, u"FileSize"_s, u"Creator"_s, u"Addtime"_s,
                u"ClassID"_s, u"GUID"_s},
            {name, ext, size, u"zhang"_s, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5)), classId,
                guid});
    }

    // Items are numbered from 1 but columns from 0: column(list, 0) reads the file names of items
    // 1 to itemCount().
    static QStringList column(const DocumentList &list, int c)
    {
        QStringList out;
        for (int i = 1; i <= list.itemCount(); ++i)
            out << list.itemAt(i)->text(c);
        return out;
    }
    static QStringList keys(const DocumentList &list)
    {
        QStringList out;
        for (int i = 1; i <= list.itemCount(); ++i)
            out << ListView::keyOf(list.itemAt(i));
        return out;
    }
};

TEST_F(DocumentListTest, ColumnsAndOneItemPerDocumentOfTheOwnerNewestFirst)
{
    DocumentList list;
    EXPECT_EQ(list.objectName(), u"LSV1"_s);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    // The widths are in twips and pass through twipsToPixels before the comparison, so the
    // expectation follows the pixel scale that the list itself uses.
    const struct {
        QString key, caption;
        int twips;
    } columns[] = {
        {u"a"_s, u"文件名"_s, 3500},
        {u"d"_s, u"大小"_s, 1000},
        {u"e"_s, u"文档分类"_s, 2800},
        {u"i"_s, u"创建者"_s, 1000},
        {u"j"_s, u"创建时间"_s, 2000},
    };
    ASSERT_EQ(list.columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(list.columnKey(c), columns[c].key);
        EXPECT_EQ(list.headerItem()->text(c), columns[c].caption);
        EXPECT_EQ(list.columnWidth(c), twipsToPixels(columns[c].twips));
    }

    // The sizes sit at the changes of unit: 1023 is still bytes, 1536 / 1024 gives 1.5KB, 1048576
    // is 1024 * 1024 and gives 1MB, and NULL counts as 0B. A class of 0 and one without a
    // dictionary row both leave the category text empty.
    const struct {
        QString name, ext;
        QVariant size;
        int classId;
        QString sizeText, category;
    } docs[] = {
        {u"合同正文"_s, u"docx"_s, 1023, ScanCategory, u"1023B"_s, u"合同扫描件"_s},
        {u"附件"_s, u"pdf"_s, 1536, MissingCategory, u"1.5KB"_s, u""_s},
        {u"图纸"_s, u"dwg"_s, 1048576, ScanCategory, u"1MB"_s, u"合同扫描件"_s},
        {u"空"_s, u"txt"_s, QVariant(), 0, u"0B"_s, u""_s},
    };
    QList<qint64> ids;
    for (const auto &d : docs)
        ids << addDocument(d.name, d.ext, d.size, d.classId);
    // Stored last, so it would be the first of five items if the list didn't filter by owner.
    addDocument(u"别人的"_s, u"txt"_s, 1, ScanCategory, u"FEDCBA9876543210FEDCBA9876543210"_s);

    list.CreateTmpFileList(QString::fromUtf16(Owner));
    // Fatal on a wrong count, because the loop below dereferences items 1 to 4.
    ASSERT_EQ(list.itemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto &d = docs[3 - i]; // newest first
        // With i = 0 this is item 1, paired with docs[3], the row inserted last.
        QTreeWidgetItem *item = list.itemAt(i + 1);
        SCOPED_TRACE(d.name.toStdString());
        EXPECT_EQ(ListView::keyOf(item), QString::number(ids[3 - i]) + u"FileID"_s);
        EXPECT_EQ(item->text(0), d.name + u'.' + d.ext);
        EXPECT_EQ(item->toolTip(0), item->text(0));
        EXPECT_EQ(item->text(1), d.sizeText);
        EXPECT_EQ(item->text(2), d.category);
        EXPECT_EQ(item->text(3), u"zhang"_s);
        EXPECT_EQ(item->text(4), u"2024-3-5"_s); // the day, without its time
    }
    // A missing category and a NULL size are ordinary data and raise no message.
    EXPECT_TRUE(desktop->messages.isEmpty());

    // The owner's GUID is a value, never part of the statement.
    const SqlFilter where = DocumentList::CreateStrWhereSQL(u"X' OR '1'='1"_s);
    // The GUID travels whole and unescaped as the one bound value. Spliced into the text, its OR
    // would match the rows of both owners; bound, it matches none, and the refill below empties a
    // list that held four items.
    EXPECT_EQ(where.binds, QVariantList {u"X' OR '1'='1"_s});
    EXPECT_FALSE(where.clause.contains(u"X'"_s));
    list.CreateTmpFileList(u"X' OR '1'='1"_s);
    EXPECT_EQ(list.itemCount(), 0);
}

// Every file and folder below root with its size, one a line, to see that nothing was written.
std::string tree(const QString &root)
{
    // Directory iteration has no fixed order, so the lines are sorted to make two snapshots
    // comparable as plain strings. Hidden and system entries are included so that a dot file or a
    // dangling link would show up too.
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << QDir(root).relativeFilePath(it.filePath()) + u' '
                + QString::number(it.fileInfo().size());
    }
    out.sort();
    return out.join(u'\n').toStdString();
}

TEST_F(DocumentListTest, StoredNamesThatLookLikePathsAreOnlyShown)
{
    // Carries the name of this run's own folder, so a file left in /tmp by something else isn't
    // mistaken for one written here.
    const QString outsider = u"zentaro-doclist-outside-"_s + QFileInfo(ws.path()).fileName();
    // Relative climbs, a subfolder, an absolute path and backslashes: the ways a stored name could
    // be read as a place on disk.
    const QStringList names {u"../../evil"_s, u"../../../"_s + outsider, u"sub/dir"_s,
        u"/tmp/"_s + outsider, u"..\\..\\win"_s};
    for (const QString &name : names)
        addDocument(name, u"txt"_s);

    // The fill runs once before the work folders are made and once after, since a relative name
    // could lead somewhere different when they exist.
    for (bool workFolders : {false, true}) {
        SCOPED_TRACE(workFolders);
        if (workFolders)
            AppFolder::ensureWorkFolders();
        // Taken after ensureWorkFolders, so the folders made by that call don't count as a change.
        const std::string before = tree(ws.path());
        DocumentList list;
        list.CreateTmpFileList(QString::fromUtf16(Owner));
        QStringList shown = column(list, 0);
        // The list is newest first; reversed, it lines up with the order of the inserts.
        std::reverse(shown.begin(), shown.end());
        QStringList expected;
        for (const QString &name : names)
            expected << name + u".txt"_s;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(tree(ws.path()), before);
        // The snapshot covers only what lies below ws.path(), so the folder above it and /tmp are
        // looked at separately.
        EXPECT_FALSE(QFileInfo::exists(QDir(ws.path()).filePath(u"../"_s + outsider + u".txt"_s)));
        EXPECT_FALSE(QFileInfo::exists(u"/tmp/"_s + outsider + u".txt"_s));
        EXPECT_TRUE(desktop->messages.isEmpty());
    }
}

// GetListViewSelectID returns the ids joined by commas and, as a side effect, puts the matching
// file names into selectFileNames.
TEST_F(DocumentListTest, SelectedIdsInListOrderWithTheirNames)
{
    const qint64 a = addDocument(u"a"_s, u"txt"_s);
    const qint64 b = addDocument(u"b"_s, u"pdf"_s);
    const qint64 c = addDocument(u"c"_s, u"doc"_s);
    DocumentList list;
    list.CreateTmpFileList(QString::fromUtf16(Owner)); // c, b, a

    // A marker value: with nothing selected the call returns an empty string and must leave the
    // earlier names alone.
    list.selectFileNames = u"earlier"_s;
    EXPECT_EQ(list.GetListViewSelectID(), u""_s);
    EXPECT_EQ(list.selectFileNames, u"earlier"_s);

    // The oldest is selected before the newest, yet the result follows the rows on screen. With
    // ids 1, 2 and 3 for a, b and c, it is "3,1".
    list.item(QString::number(a) + u"FileID"_s)->setSelected(true);
    list.item(QString::number(c) + u"FileID"_s)->setSelected(true);
    EXPECT_EQ(list.GetListViewSelectID(), QString::number(c) + u',' + QString::number(a));
    EXPECT_EQ(list.selectFileNames, u"c.doc,a.txt"_s);

    // Moves the selection to b alone, to show that ids and names are replaced and not added to the
    // previous ones.
    list.item(QString::number(b) + u"FileID"_s)->setSelected(true);
    list.item(QString::number(a) + u"FileID"_s)->setSelected(false);
    list.item(QString::number(c) + u"FileID"_s)->setSelected(false);
    EXPECT_EQ(list.GetListViewSelectID(), QString::number(b));
    EXPECT_EQ(list.selectFileNames, u"b.pdf"_s);

    // Names survive an empty selection here as well, so a caller has to test the returned ids, not
    // selectFileNames.
    list.clearSelection();
    EXPECT_EQ(list.GetListViewSelectID(), u""_s);
    EXPECT_EQ(list.selectFileNames, u"b.pdf"_s);
}

TEST_F(DocumentListTest, ColumnClicksReverseTheDirectionAndTheSortOutlivesARefill)
{
    // The sizes are chosen so that text and number order differ. As text, "1.5KB" comes before
    // "1023B" because '.' sorts before '0', and "2KB" comes last; as numbers, 1023 would come
    // before 1536.
    addDocument(u"b"_s, u"txt"_s, 1536); // 1.5KB
    addDocument(u"a"_s, u"txt"_s, 1023); // 1023B
    addDocument(u"c"_s, u"txt"_s, 2048); // 2KB
    DocumentList list;
    list.CreateTmpFileList(QString::fromUtf16(Owner));
    // Before the first click no sort applies: this is the insert order b, a, c reversed.
    EXPECT_EQ(column(list, 0), (QStringList {u"c.txt"_s, u"a.txt"_s, u"b.txt"_s}));

    // One direction is shared by the columns and flips with every click, also when the column
    // changes. From ascending it runs descending, ascending, descending, ascending, descending,
    // which is why the first click on column 1 sorts descending.
    const struct {
        int column;
        QStringList names;
    } clicks[] = {
        {0, {u"c.txt"_s, u"b.txt"_s, u"a.txt"_s}}, // from the initial ascending: descending
        {0, {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}},
        {1, {u"c.txt"_s, u"a.txt"_s, u"b.txt"_s}}, // by the size text, descending
        {1, {u"b.txt"_s, u"a.txt"_s, u"c.txt"_s}},
        {0, {u"c.txt"_s, u"b.txt"_s, u"a.txt"_s}},
    };
    for (const auto &click : clicks) {
        list.LSV1_ColumnClick(click.column);
        EXPECT_EQ(column(list, 0), click.names);
    }

    // Unsorted, the refill would give d, c, a, b. Having b before a shows that the descending name
    // sort is still in force.
    addDocument(u"d"_s, u"txt"_s, 10);
    list.CreateTmpFileList(QString::fromUtf16(Owner));
    EXPECT_EQ(column(list, 0), (QStringList {u"d.txt"_s, u"c.txt"_s, u"b.txt"_s, u"a.txt"_s}));
    // A single item added outside a fill is sorted into place too. The id needs no row in the
    // database.
    list.AddFileShow(99, u"e.txt"_s, 1, u"li"_s, QDateTime(), 0);
    EXPECT_EQ(column(list, 0).first(), u"e.txt"_s);
}

TEST_F(DocumentListTest, AFailedItemIsShownAndTheFillGoesOn)
{
    DocumentList list;
    // The second call repeats the key 37FileID. It must end in a message, not an exception, and
    // leave one item in the list.
    list.AddFileShow(37, u"合同.doc"_s, 10, u"zhang"_s, QDateTime(), ScanCategory);
    list.AddFileShow(37, u"合同.doc"_s, 10, u"zhang"_s, QDateTime(), ScanCategory);
    EXPECT_EQ(keys(list), QStringList {u"37FileID"_s});
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"此文件已经添加。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), int(vbCritical));
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    // Cleared so that the count after the fill covers just the messages of that fill.
    desktop->messages.clear();

    // The category cannot be read: each document says so and still appears.
    addDocument(u"a"_s, u"txt"_s, 1023);
    addDocument(u"b"_s, u"txt"_s, 1536);
    // Without the table the category lookup fails once per document, so two documents give two
    // messages. The item for id 37 is gone afterwards because a fill starts from an empty list.
    gConn.execute(u"DROP TABLE T_DataDictionary"_s);
    list.CreateTmpFileList(QString::fromUtf16(Owner));
    EXPECT_EQ(column(list, 0), (QStringList {u"b.txt"_s, u"a.txt"_s}));
    EXPECT_EQ(column(list, 1), (QStringList {u"1.5KB"_s, u"1023B"_s}));
    ASSERT_EQ(desktop->messages.size(), 2);
    for (const auto &m : desktop->messages) {
        EXPECT_TRUE(m.prompt.contains(u"T_DataDictionary"_s)) << m.prompt.toStdString();
        EXPECT_EQ(m.icon(), int(vbCritical));
        EXPECT_EQ(m.title, gSysTitle);
    }

    // Documents that cannot be read leave no other record's documents listed.
    gConn.execute(u"DROP TABLE T_FileInfo"_s);
    // Unlike a failed item, a failed read of the documents reaches the caller as an exception. The
    // list held two items before this call, so a count of 0 proves that it was emptied before the
    // throw.
    EXPECT_THROW(list.CreateTmpFileList(QString::fromUtf16(Owner)), DbError);
    EXPECT_EQ(list.itemCount(), 0);
}

TEST_F(DocumentListTest, FileTypesHaveTheirOwnPictures)
{
    addDocument(u"报告"_s, u"pdf"_s);
    addDocument(u"合同"_s, u"docx"_s);
    // An extension with no known type must still get a picture. Being the newest, this is item 1,
    // ahead of the .docx and the .pdf.
    addDocument(u"无名"_s, u"zzqq"_s);
    DocumentList list;
    list.CreateTmpFileList(QString::fromUtf16(Owner));
    EXPECT_EQ(QIcon::themeName(), u"Adwaita"_s);
    const QIcon generic = DocumentList::GenericIcon();
    EXPECT_FALSE(generic.isNull());
    for (int i = 1; i <= list.itemCount(); ++i) {
        const QIcon icon = list.itemAt(i)->icon(0);
        SCOPED_TRACE(list.itemAt(i)->text(0).toStdString());
        EXPECT_FALSE(icon.isNull());
        // A QIcon can be non-null and still have nothing to draw, so a pixmap is asked for as
        // well.
        EXPECT_FALSE(icon.pixmap(32).isNull());
    }
    // Where the theme has a picture for the type, the item shows it, not the generic one.
    for (int i : {1, 2}) { // the .docx and the .pdf
        // i + 1 gives items 2 and 3, which skips the unknown type in item 1.
        const QIcon icon = list.itemAt(i + 1)->icon(0);
        SCOPED_TRACE(list.itemAt(i + 1)->text(0).toStdString());
        EXPECT_TRUE(QIcon::hasThemeIcon(icon.name()));
        EXPECT_NE(icon.name(), generic.name());
    }
}

TEST_F(DocumentListTest, HeaderClickSortsAndCtrlClickSelectsSeveral)
{
    const qint64 b = addDocument(u"b"_s, u"txt"_s);
    addDocument(u"a"_s, u"txt"_s);
    const qint64 c = addDocument(u"c"_s, u"txt"_s);
    DocumentList list;
    list.resize(600, 300);
    list.CreateTmpFileList(QString::fromUtf16(Owner));
    list.show();
    // The click positions come from the laid-out window, so it has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    QHeaderView *header = list.header();
    // Ten pixels inside the section, clear of its edge, where a press would resize the column
    // instead of sorting.
    const QPoint nameHeader(header->sectionViewportPosition(0) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    // The fill order was c, a, b, so c, b, a can come only from the sort.
    EXPECT_EQ(column(list, 0), (QStringList {u"c.txt"_s, u"b.txt"_s, u"a.txt"_s}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    EXPECT_EQ(column(list, 0), (QStringList {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}));

    // Looks the rectangle up at the time of the click, because sorting moves the items.
    auto centre = [&](qint64 id) {
        return list.visualItemRect(list.item(QString::number(id) + u"FileID"_s)).center();
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(c));
    // Control adds b to the selection that the plain click on c began. The list is now ascending,
    // so b is reported first although it was clicked second.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(b));
    EXPECT_EQ(list.GetListViewSelectID(), QString::number(b) + u',' + QString::number(c));
    EXPECT_EQ(list.selectFileNames, u"b.txt,c.txt"_s);
}

} // namespace
