/*
 * Checks which stored templates the chooser lists, how it fetches the chosen one and hands it to
 * the merge, and what it refuses. storeTemplate() puts files into the document store, open()
 * builds the chooser on top of them with a recording printer in place of the real merge, and
 * choose() selects a row by a click. Each print or preview then appears as an entry in calls,
 * while refusals appear in desktop->messages. Templates have to be stored before open(), because
 * the list is filled there; importing through the chooser refills it.
 */
#include "documents/frmHtmb.h"

#include "documents/frmWddy.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/ComboBox.h"
#include "tests/documents/LibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ChooserTest : public LibraryTest {
protected:
    // One run of the recording printer, with the arguments it was given.
    struct Call {
        QString path;
        QList<qint64> contracts;
        MergeOutput output;
        QByteArray bytes; // the template as the merge found it
    };
    QList<Call> calls;
    // Declared after calls, so the chooser, whose printer writes into calls, is destroyed first.
    std::unique_ptr<frmHtmb> chooser;

    // Stores a file with these bytes as a template of the category.
    qint64 storeTemplate(const QString &name, const QByteArray &bytes, int classId = SalesTemplates)
    {
        QDir().mkpath(ws.file(u"files"_s));
        const QString path = ws.file(u"files/"_s + name);
        QFile f(path);
        // EXPECT and not ASSERT: a fatal gtest assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes to disk before StoreDocument is given the path.
        f.close();
        const auto parts = DocumentStore::SplitName(name);
        const DocumentStore::StoreResult stored = DocumentStore::StoreDocument(path,
            {parts->fileName, parts->extName, u"zhang"_s, QDate(2024, 3, 5), classId, u"000"_s},
            48);
        EXPECT_TRUE(stored.ok) << stored.error.toStdString();
        return stored.id;
    }

    // The chooser as the contract list opens it, shown.
    void open(const QList<qint64> &contracts)
    {
        // The printer is set before the window is shown, so no click can reach the real merge.
        chooser = std::make_unique<frmHtmb>();
        chooser->setPrinter(
            [this](QWidget *, const QString &path, const QList<qint64> &ids, MergeOutput output) {
                // The file is read during the call, because a later print may replace the copy at
                // the same path. A copy that cannot be opened is recorded as empty bytes.
                QFile f(path);
                calls << Call {
                    path, ids, output, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
                return true;
            });
        // A failed ASSERT leaves open() but not the test that called it.
        ASSERT_TRUE(chooser->Prepare(contracts));
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
    }

    QTreeWidgetItem *row(qint64 id) const
    {
        // Rows are keyed by the file's id followed by FileID, so id 12 is found under 12FileID.
        return chooser->LSV1->item(QString::number(id) + u"FileID"_s);
    }
    void choose(qint64 id) const
    {
        QTreeWidgetItem *item = row(id);
        ASSERT_NE(item, nullptr);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(chooser->LSV1->viewport(), Qt::LeftButton, {},
            chooser->LSV1->visualItemRect(item).center());
    }
    QString downloaded(const QString &name) const { return ws.file(u"download/"_s + name); }
};

TEST_F(ChooserTest, ListsEveryTemplateBelowRow83NewestFirst)
{
    storeTemplate(u"总模板.docx"_s, "x", 83); // the branch row itself holds no templates
    const qint64 sales = storeTemplate(u"销售.docx"_s, "x");
    // This category lies more than one level below 83: the import test, which is offered the
    // direct children, sees 销售模板 alone. Listing it needs a walk down the whole branch.
    const qint64 steel = storeTemplate(u"钢材.doc"_s, "x", SteelTemplates);
    const qint64 pdf = storeTemplate(u"说明.pdf"_s, "x");
    storeTemplate(u"制度.docx"_s, "x", Rules);
    addDocument(u"合同"_s, ContractScans, guidOf(u"T_Contract", u"A"));
    open({7});
    EXPECT_EQ(chooser->windowTitle(), u"请选定合同模板"_s);
    EXPECT_EQ(chooser->Tag, QList<qint64> {7});
    EXPECT_EQ(names(chooser->LSV1), (QStringList {u"说明.pdf"_s, u"钢材.doc"_s, u"销售.docx"_s}));
    // itemAt counts from 1, so this is the top row, the file stored last.
    EXPECT_EQ(ListView::keyOf(chooser->LSV1->itemAt(1)), QString::number(pdf) + u"FileID"_s);
    EXPECT_EQ(chooser->LSV1->itemAt(2)->text(2), u"钢材模板"_s);
    EXPECT_EQ(chooser->LSV1->selectionMode(), QAbstractItemView::SingleSelection);
    Q_UNUSED(sales);
    Q_UNUSED(steel);
}

// At the window's own size every column shows within the list, each text
// whole: the date was cut at the list's right edge.
TEST_F(ChooserTest, EveryColumnShowsWholeAtTheDefaultSize)
{
    const qint64 id = storeTemplate(u"钢材采购合同模板.docx"_s, QByteArray(1536, 'x'), SteelTemplates);
    open({7});
    // Saves a picture when the variable names a directory; the checks below don't depend on it.
    const QString shots = qEnvironmentVariable("ZENTARO_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        chooser->grab().save(shots + u"/template-chooser.png"_s);
    }
    QTreeWidgetItem *item = row(id);
    ASSERT_NE(item, nullptr);
    QHeaderView *header = chooser->LSV1->header();
    const QFontMetrics metrics(chooser->LSV1->font());
    for (int c = 0; c < chooser->LSV1->columnCount(); ++c) {
        SCOPED_TRACE(c);
        // A column's right edge is its position plus its width. If that passes the viewport's
        // width, the column is partly hidden.
        EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c),
            chooser->LSV1->viewport()->width());
        // Column 0 is exempt from the text check. For the others 6 pixels are kept free: a column
        // 80 wide takes a text of at most 73.
        if (c > 0) {
            EXPECT_LT(metrics.horizontalAdvance(item->text(c)), header->sectionSize(c) - 6);
        }
    }
    // The widest date of all, not only this one's.
    EXPECT_LT(metrics.horizontalAdvance(u"2026-12-28"_s), header->sectionSize(4) - 6);
}

TEST_F(ChooserTest, NoTemplateCategoriesListNothingWithoutAnError)
{
    // With no category left below 83, the chooser has an empty set to search. That must give an
    // empty list and no message, and the document filed at 83 itself must stay out.
    gConn.execute(u"DELETE FROM T_DataDictionary WHERE UpID=83 OR UpID=2101"_s);
    addDocument(u"总模板"_s, 83);
    open({7});
    EXPECT_EQ(chooser->LSV1->itemCount(), 0);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ChooserTest, DoubleClickPreviewsTheFetchedTemplateForEveryChosenContract)
{
    // The upper-case extension must pass as a Word document too. The size makes the content span
    // more than one stored chunk.
    const qint64 id = storeTemplate(u"销售合同.DOCX"_s, QByteArray(700000, 'w'));
    storeTemplate(u"其他.docx"_s, "other");
    open({5, 9, 12});
    QTreeWidgetItem *item = row(id);
    const QPoint at = chooser->LSV1->visualItemRect(item).center();
    QTest::mouseClick(chooser->LSV1->viewport(), Qt::LeftButton, {}, at);
    // The single click before it selects the row without printing, so exactly one call is expected
    // after both.
    QTest::mouseDClick(chooser->LSV1->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].path, downloaded(u"销售合同.DOCX"_s));
    EXPECT_EQ(calls[0].contracts, (QList<qint64> {5, 9, 12}));
    EXPECT_EQ(calls[0].output, MergeOutput::Preview);
    EXPECT_EQ(calls[0].bytes, QByteArray(700000, 'w')); // both chunks, in order

    // The print button prints; a copy not in use is replaced.
    QFile::remove(downloaded(u"销售合同.DOCX"_s));
    // Three bytes of old content stand where the fetched copy goes; a reused copy would show up as
    // 3 bytes instead of 700000.
    QFile stale(downloaded(u"销售合同.DOCX"_s));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    // The row is still selected from the double click, so no new choice is needed.
    QTest::mouseClick(chooser->Command2, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].output, MergeOutput::Print);
    EXPECT_EQ(calls[1].bytes.size(), 700000);
    EXPECT_TRUE(chooser->isVisible()); // stays open for another print
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ChooserTest, RefusalsPrintNothing)
{
    const qint64 docx = storeTemplate(u"合同.docx"_s, "docx");
    // Stored now so that it is listed, and deleted from the table later, while its row is still on
    // screen.
    const qint64 gone = storeTemplate(u"已删除.docx"_s, "x");
    QList<qint64> others;
    for (const QString &name : {u"模板.dotx"_s, u"模板.wps"_s, u"模板.pdf"_s})
        others << storeTemplate(name, "x");
    open({3});

    // Print, preview and double-click with nothing selected do nothing.
    chooser->Command4_Click();
    chooser->Command2_Click();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(desktop->messages.isEmpty());

    for (const qint64 id : others) {
        // Cleared on each round, so the count of 1 below belongs to this template alone.
        desktop->messages.clear();
        choose(id);
        QTest::mouseClick(chooser->Command4, Qt::LeftButton);
        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].prompt, u"合同套打模板仅支持WORD文档。"_s);
        EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    }

    // The list is not refilled after the delete, so the chosen row points at a record that no
    // longer exists.
    gConn.execute(u"DELETE FROM T_FileInfo WHERE ID=?"_s, {gone});
    desktop->messages.clear();
    choose(gone);
    QTest::mouseClick(chooser->Command2, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"未找到此合同模板。"_s});

    // A copy still open in the office suite is not overwritten.
    choose(docx);
    // This first preview succeeds and leaves a copy in the download folder, the one the lock file
    // below stands for.
    QTest::mouseClick(chooser->Command4, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1);
    // LibreOffice puts a file of this name beside a document it has open. It can stay empty, since
    // its presence alone brings the refusal.
    QFile lock(downloaded(u".~lock.合同.docx#"_s));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    desktop->messages.clear();
    QTest::mouseClick(chooser->Command4, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"此文档已经打开,请先关闭。"_s});
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(ChooserTest, ImportAsksTheLibrarysPermissionAndRefillsTheList)
{
    storeTemplate(u"旧模板.docx"_s, "x");
    const QString file = ws.file(u"新模板.docx"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("new");
    f.close();
    open({3});
    QStringList offered;
    desktop->onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<frmWddy *>(d);
        EXPECT_NE(dialog, nullptr);
        // The lambda returns a value, so ASSERT is not possible; the explicit return keeps a null
        // dialog from being used.
        if (!dialog)
            return 0;
        for (int i = 0; i < dialog->Combo2->count(); ++i)
            offered << dialog->Combo2->itemText(i);
        EXPECT_EQ(dialog->Tag, u"000"_s);
        EXPECT_EQ(dialog->objFlag->text(), u"-1"_s);
        dialog->Combo2->setCurrentIndex(0);
        dialog->AddFiles({file});
        dialog->Command2_Click();
        return 0;
    };

    // These rights lack 48, which the import asks for, so the refusal comes before the import
    // window opens. The second user has 48 and gets through.
    addClerk(u"clerk"_s, u",34,50,"_s);
    QTest::mouseClick(chooser->Command5, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    EXPECT_TRUE(desktop->modalsShown.isEmpty());

    addClerk(u"typist"_s, u",48,"_s);
    desktop->messages.clear();
    QTest::mouseClick(chooser->Command5, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList {u"销售模板"_s}); // direct children of 83 only
    EXPECT_EQ(names(chooser->LSV1), (QStringList {u"新模板.docx"_s, u"旧模板.docx"_s}));
}

TEST_F(ChooserTest, AFailingDatabaseShowsOneErrorAndPrintsNothing)
{
    const qint64 id = storeTemplate(u"合同.docx"_s, "x");
    open({3});
    choose(id);
    // The list is already filled and T_FileInfo is intact, so the error arises when the content is
    // fetched.
    gConn.execute(u"DROP TABLE T_FileData"_s);
    QTest::mouseClick(chooser->Command4, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_TRUE(calls.isEmpty());

    // Now the listing itself fails, and Open has to stop after its one message without showing an
    // empty window.
    gConn.execute(u"DROP TABLE T_FileInfo"_s);
    desktop->messages.clear();
    frmHtmb::Open(nullptr, {3});
    EXPECT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
}

} // namespace
