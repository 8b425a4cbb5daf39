// The contract list's documents tab driven as the operator does: toolbar
// buttons and double-clicks on the document list of the current contract.
#include "contracts/list/frmContractList.h"
#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "documents/DocumentList.h"
#include "documents/frmOpenFile.h"
#include "documents/frmWddy.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives tree 1 a fixed chosen key and other trees an empty one, so the contract list has a node to
// go by although the tests open it alone.
class AllContractsSeam : public QuietSeam {
public:
    QString selectedNodeKey(int tree) const override { return tree == 1 ? u"gdht"_s : QString(); }
};

// Permission numbers of the operator li, each with a comma on both sides. The refusal test takes
// them out one at a time: importing asks for 82, downloading for 83, deleting for 84, and a
// double-click for 31 as well as 83.
constexpr auto AllRights = u",31,82,83,84,";

// Opens a real contract list over three contracts and four stored documents. A test calls open
// once, acts through the toolbar or the document list, then reads the scripted desktop and the
// database. ws and desktop are declared first and so are destroyed last, after the list has gone.
class ContractDocumentsTabTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    std::unique_ptr<Seam> previousSeam;
    QTemporaryDir sources;
    frmContractList *list = nullptr;
    QList<qint64> docs; // of contract 1, in the order stored

    ContractDocumentsTabTest()
    {
        previousSeam = Seam::install(std::make_unique<AllContractsSeam>());
        gSysTitle = QString::fromUtf16(SysTitleText);
        gIsManager = false;
        gUserAccount = u"li"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"li"_s));
        // These globals outlive a single test, so they are set again here and not left at the
        // value the test before gave them.
        gContractPage = 1;
        gContractFilter = {};
        AppFolder::ensureWorkFolders();
        gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s, u"IsUse"_s},
            {u"li"_s, QString::fromUtf16(AllRights), 0});
        // Contract 1 is being worked on, 2 is archived, 3 has no documents.
        for (const auto &[id, archived] : {std::pair {1, 0}, {2, 1}, {3, 0}})
            gConn.insert(u"T_Contract"_s,
                {u"ID"_s, u"Bh"_s, u"MC"_s, u"ISGD"_s, u"ISSP"_s, u"GUID"_s},
                {id, u"HT00%1"_s.arg(id), u"合同%1"_s.arg(id), archived, archived,
                    u"G%1"_s.arg(id)});
        // In a chain of << the left store runs before the right one, so docs[0], docs[1] and
        // docs[2] are the pdf, the xlsx and the docx, with the docx the newest.
        docs << store(u"合同正本.pdf"_s, "%PDF contract", u"G1"_s)
             << store(u"报价单.xlsx"_s, "offer", u"G1"_s)
             << store(u"验收单.docx"_s, "acceptance", u"G1"_s);
        // With this one T_FileInfo holds four rows, the number the tests expect wherever nothing
        // was deleted.
        store(u"归档扫描.pdf"_s, "%PDF archived", u"G2"_s);
    }
    ~ContractDocumentsTabTest() override
    {
        // The window goes first, while the seam and the desktop are still in place. Deleting a
        // null list does nothing, so a test that never called open is fine too.
        delete list;
        Seam::install(std::move(previousSeam));
    }

    // Writes a source file and stores it under the contract with that guid. The checks are EXPECT
    // because gtest's ASSERT macros return without a value and do not compile in a function that
    // returns the id.
    qint64 store(const QString &name, const QByteArray &content, const QString &guid)
    {
        QFile f(sources.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const auto parts = DocumentStore::SplitName(name);
        const DocumentStore::StoreResult r = DocumentStore::StoreDocument(
            f.fileName(), {parts->fileName, parts->extName, u"li"_s, QDate(2024, 3, 5), 68, guid},
            82);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.id;
    }
    // Replaces the whole permission list. The commands read it from T_User when they run, so a
    // change works on a window that is already open.
    static void grantOnly(const QString &rights)
    {
        gConn.execute(u"UPDATE T_User SET UserQX=? WHERE Zh=?"_s, {rights, u"li"_s});
    }
    static qint64 count(const QString &sql) { return gConn.scalar(sql).toLongLong(); }

    // Opens the list on the documents tab of the contract.
    frmContractList &open(int contract)
    {
        list = new frmContractList;
        list->resize(1000, 700);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        QTest::mouseClick(list->CurtButton45, Qt::LeftButton);
        showContract(contract);
        clickButton(list->Toolbar2, u"htwd"_s);
        EXPECT_TRUE(list->Toolbar2->isPressed(u"htwd"_s));
        return *list;
    }
    void showContract(int contract)
    {
        VSFlexGrid *grid = list->grid();
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, 0).toInt() == contract) {
                // The grid counts its fixed rows and the model does not: with one header row, the
                // contract in grid row 1 is model row 0.
                const QModelIndex index = grid->model()->index(r - grid->FixedRows(), 1);
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "contract " << contract << " is not listed";
    }
    static void clickButton(ToolBar *toolbar, const QString &key)
    {
        QTest::mouseClick(toolbar->widgetForAction(toolbar->button(key)), Qt::LeftButton);
    }
    QTreeWidgetItem *item(const QString &text) const
    {
        for (int i = 0; i < list->LSV1->topLevelItemCount(); ++i) {
            if (list->LSV1->topLevelItem(i)->text(0) == text)
                return list->LSV1->topLevelItem(i);
        }
        ADD_FAILURE() << text.toStdString() << " is not listed";
        return nullptr;
    }
    // Clicks the documents, the later ones with Ctrl held.
    void select(const QStringList &texts)
    {
        Qt::KeyboardModifiers modifiers;
        for (const QString &text : texts) {
            QTreeWidgetItem *i = item(text);
            if (!i)
                return;
            QTest::mouseClick(list->LSV1->viewport(), Qt::LeftButton, modifiers,
                list->LSV1->visualItemRect(i).center());
            // The first click has no modifier and drops an earlier selection; from the second
            // document on, Ctrl adds to it.
            modifiers = Qt::ControlModifier;
        }
    }
    // A press and release, then the second press that makes the double-click.
    void doubleClickAt(const QPoint &at)
    {
        QWidget *viewport = list->LSV1->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    void doubleClick(const QString &text)
    {
        doubleClickAt(list->LSV1->visualItemRect(item(text)).center());
    }
    void doubleClickBelowTheItems()
    {
        doubleClickAt(QPoint(20, list->LSV1->viewport()->height() - 5));
    }
    QStringList listed() const
    {
        QStringList texts;
        for (int i = 0; i < list->LSV1->topLevelItemCount(); ++i)
            texts << list->LSV1->topLevelItem(i)->text(0);
        // Sorted, so that a check does not depend on the order of display. Expected lists have to
        // be in code point order as well: 合, 报, 补, 验.
        texts.sort();
        return texts;
    }
    // The messages must be empty before the action, as the refusal is expected to be the first and
    // only one. The ASSERT leaves this helper before messages[0] is read from an empty list, but
    // the calling test goes on.
    void expectOneRefusal(const char *what)
    {
        ASSERT_EQ(desktop->messages.size(), 1) << what;
        EXPECT_EQ(desktop->messages[0].prompt, u"对不起，你没有权限(请与系统管理员联系)。"_s);
        EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    }
};

TEST_F(ContractDocumentsTabTest, EachCommandRefusesWithoutItsPermission)
{
    frmContractList &w = open(1);
    ASSERT_EQ(w.LSV1->topLevelItemCount(), 3);
    struct Case {
        const char *name;
        const char16_t *rights;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"导入 without 82", u",31,83,84,", [&] { clickButton(w.Toolbar7, u"dr"_s); }},
        {"下载 without 83", u",31,82,84,",
            [&] {
                select({u"报价单.xlsx"_s});
                clickButton(w.Toolbar7, u"xz"_s);
            }},
        {"删除 without 84", u",31,82,83,",
            [&] {
                select({u"报价单.xlsx"_s});
                clickButton(w.Toolbar7, u"sc"_s);
            }},
        {"double-click without 31", u",82,83,84,", [&] { doubleClick(u"报价单.xlsx"_s); }},
        {"double-click without 83", u",31,82,84,", [&] { doubleClick(u"报价单.xlsx"_s); }},
    };
    for (const Case &c : cases) {
        grantOnly(QString::fromUtf16(c.rights));
        desktop->messages.clear();
        c.act();
        expectOneRefusal(c.name);
        EXPECT_TRUE(desktop->modalsShown.isEmpty()) << c.name;
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 4) << c.name;
    }
}

TEST_F(ContractDocumentsTabTest, DoubleClickOnAnEmptyListOrWithoutASelection)
{
    grantOnly(u",1,"_s);
    frmContractList &w = open(3);
    ASSERT_EQ(w.LSV1->topLevelItemCount(), 0);
    doubleClickBelowTheItems();
    EXPECT_TRUE(desktop->messages.isEmpty()); // no permission is asked of an empty list

    // Items but none selected: both tests run, nothing else happens.
    showContract(1);
    ASSERT_EQ(w.LSV1->topLevelItemCount(), 3);
    // With both 31 and 83 missing there is still one message, so the first refusal ends the
    // double-click. Granting 31 alone then brings the refusal for 83, and with full rights there
    // is no document to download.
    w.LSV1->clearSelection();
    doubleClickBelowTheItems();
    expectOneRefusal("without 31");
    grantOnly(u",31,"_s);
    desktop->messages.clear();
    doubleClickBelowTheItems();
    expectOneRefusal("without 83");
    grantOnly(QString::fromUtf16(AllRights));
    desktop->messages.clear();
    doubleClickBelowTheItems();
    EXPECT_TRUE(desktop->messages.isEmpty());
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
}

TEST_F(ContractDocumentsTabTest, DownloadPreparesTheDialogForOneOrSeveralDocuments)
{
    frmContractList &w = open(1);
    struct Seen {
        QList<qint64> ids;
        QString names;
        bool openEnabled = false;
        bool saveChosen = false;
    } seen;
    // Called when a dialog would be run modally. What it shows is copied into seen at that moment,
    // as the dialog may be gone when the test checks it, and Rejected ends it without a download.
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmOpenFile *>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        seen = {d->Tag, d->Text1->toPlainText(), d->Option1->isEnabled(), d->Option2->isChecked()};
        return int(QDialog::Rejected);
    };
    select({u"报价单.xlsx"_s});
    clickButton(w.Toolbar7, u"xz"_s);
    ASSERT_EQ(desktop->modalsShown.size(), 1);
    EXPECT_EQ(seen.ids, QList<qint64> {docs[1]});
    EXPECT_EQ(seen.names, u"报价单.xlsx"_s);
    EXPECT_TRUE(seen.openEnabled);
    EXPECT_FALSE(seen.saveChosen);

    // The list is newest first.
    select({u"验收单.docx"_s, u"合同正本.pdf"_s});
    clickButton(w.Toolbar7, u"xz"_s);
    ASSERT_EQ(desktop->modalsShown.size(), 2);
    EXPECT_EQ(seen.ids, (QList<qint64> {docs[2], docs[0]}));
    EXPECT_EQ(seen.names, u"验收单.docx\n合同正本.pdf"_s);
    // A single document can be opened or saved, several can only be saved: Option1 is disabled and
    // Option2 is chosen beforehand.
    EXPECT_FALSE(seen.openEnabled);
    EXPECT_TRUE(seen.saveChosen);

    // A double-click downloads the document under the pointer.
    doubleClick(u"合同正本.pdf"_s);
    ASSERT_EQ(desktop->modalsShown.size(), 3);
    // Two documents were selected before; the first click of the double-click narrows the
    // selection, so one id arrives.
    EXPECT_EQ(seen.ids, QList<qint64> {docs[0]});

    // Nothing selected: nothing happens.
    w.LSV1->clearSelection();
    clickButton(w.Toolbar7, u"xz"_s);
    clickButton(w.Toolbar7, u"sc"_s);
    EXPECT_EQ(desktop->modalsShown.size(), 3);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ContractDocumentsTabTest, DownloadedDocumentsArriveInTheChosenFolder)
{
    frmContractList &w = open(1);
    QTemporaryDir folder;
    QFile own(folder.filePath(u"报价单.xlsx"_s));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    // A file of the same name is already in the folder. The download must go beside it as 报价单
    // (2).xlsx, so three files are expected from two documents.
    own.write("kept");
    own.close();
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = static_cast<frmOpenFile *>(dialog);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        d->setFolderChooser([&](QWidget *, const QString &) { return folder.path(); });
        QTest::mouseClick(d->CurtButton1, Qt::LeftButton);
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        return d->result();
    };
    select({u"报价单.xlsx"_s, u"验收单.docx"_s});
    clickButton(w.Toolbar7, u"xz"_s);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
        (QStringList {u"报价单 (2).xlsx"_s, u"报价单.xlsx"_s, u"验收单.docx"_s}));
    QFile copy(folder.filePath(u"报价单 (2).xlsx"_s));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "offer");
    EXPECT_EQ(desktop->opened, QStringList {folder.path()});
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ContractDocumentsTabTest, DeleteAsksThenRemovesReportsAndReloads)
{
    frmContractList &w = open(1);
    select({u"报价单.xlsx"_s, u"验收单.docx"_s});
    // This answer is used up by the first question; with nothing queued the desktop answers Yes.
    // The selection survives the No, so the second click deletes the same two documents without a
    // new selection.
    desktop->answers.enqueue(vbNo);
    clickButton(w.Toolbar7, u"sc"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"确定删除吗？删除后将不可恢复。"_s);
    // vbDefaultButton2 makes No the default button, so a hasty Enter deletes nothing.
    EXPECT_EQ(desktop->messages[0].style, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 4);

    desktop->messages.clear();
    clickButton(w.Toolbar7, u"sc"_s); // answered Yes
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[1].prompt, u"删除成功。\n共删除2个文档。"_s);
    EXPECT_EQ(desktop->messages[1].style, vbInformation | vbOKOnly);
    EXPECT_EQ(desktop->messages[1].title, gSysTitle);
    const QString removed = u"(%1,%2)"_s.arg(docs[1]).arg(docs[2]);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE ID IN "_s + removed), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData WHERE FileID IN "_s + removed), 0);
    // Each stored document has one row of data here: four less two leaves the contract's pdf and
    // the archived scan.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 2);
    EXPECT_EQ(listed(), QStringList {u"合同正本.pdf"_s});

    // Already deleted on another workstation: said, and the list follows.
    select({u"合同正本.pdf"_s});
    // The rows are removed behind the window's back, so the list still offers the document; the
    // delete then counts 0 removed and 1 missing.
    gConn.execute(u"DELETE FROM T_FileData WHERE FileID=?"_s, {docs[0]});
    gConn.execute(u"DELETE FROM T_FileInfo WHERE ID=?"_s, {docs[0]});
    desktop->messages.clear();
    clickButton(w.Toolbar7, u"sc"_s);
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[1].prompt, u"删除成功。\n共删除0个文档，另有1个文档已不存在。"_s);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(ContractDocumentsTabTest, FailingDatabaseShowsOneMessageAndKeepsEverything)
{
    frmContractList &w = open(1);
    // The delete gets past the question and fails at the database. T_FileInfo must keep its four
    // rows, so that no document is left with half of its records gone.
    gConn.execute(u"DROP TABLE T_FileData"_s);
    select({u"报价单.xlsx"_s});
    clickButton(w.Toolbar7, u"sc"_s); // answered Yes
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[1].style, vbCritical | vbOKOnly);
    EXPECT_EQ(desktop->messages[1].title, gSysTitle);
    EXPECT_FALSE(desktop->messages[1].prompt.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 4);
    EXPECT_EQ(w.LSV1->topLevelItemCount(), 3);

    // The permission test itself cannot read the operator: one message, nothing more.
    desktop->messages.clear();
    gConn.execute(u"DROP TABLE T_User"_s);
    for (const QString &key : {u"dr"_s, u"xz"_s, u"sc"_s}) {
        clickButton(w.Toolbar7, key);
        ASSERT_EQ(desktop->messages.size(), 1) << key.toStdString();
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        desktop->messages.clear();
    }
    // A double-click asks for two permissions, but the first failing read ends it, so there is one
    // message here too.
    doubleClick(u"报价单.xlsx"_s);
    EXPECT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
}

TEST_F(ContractDocumentsTabTest, ArchivedContractDisablesTheToolbarButStillDownloads)
{
    frmContractList &w = open(2);
    ASSERT_EQ(listed(), QStringList {u"归档扫描.pdf"_s});
    // The download button sits on this toolbar, so for an archived contract the double-click is
    // the way left to download.
    EXPECT_FALSE(w.Toolbar7->isEnabled());
    doubleClick(u"归档扫描.pdf"_s);
    EXPECT_EQ(desktop->modalsShown.size(), 1);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ContractDocumentsTabTest, ImportStoresForTheCurrentContractAndReloadsTheTab)
{
    // Two entries have UpID 67 and one has 59; the dialog offers just the first two as categories.
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {2001, 67, u"合同正本"_s});
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {2002, 67, u"补充协议"_s});
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {2003, 59, u"客户资料"_s});
    QFile file(sources.filePath(u"补充协议一.docx"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("supplement");
    file.close();
    frmContractList &w = open(1);
    struct Seen {
        QString tag;
        QString objFlag;
        QStringList categories;
        int selected = 0;
    } seen;
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmWddy *>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        // The opening state is recorded before the dialog is used: no category is chosen yet,
        // hence -1. Index 1 then picks 补充协议, whose id 2002 is looked for in ClassID after the
        // import.
        seen.tag = d->Tag;
        seen.objFlag = d->objFlag->text();
        for (int i = 0; i < d->Combo2->count(); ++i)
            seen.categories << d->Combo2->itemText(i);
        seen.selected = d->Combo2->currentIndex();
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        d->AddFiles({file.fileName()});
        d->Combo2->setCurrentIndex(1);
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        return d->result();
    };
    clickButton(w.Toolbar7, u"dr"_s);
    ASSERT_EQ(desktop->modalsShown.size(), 1);
    EXPECT_EQ(seen.tag, u"G1"_s);
    EXPECT_EQ(seen.objFlag, u"2"_s);
    EXPECT_EQ(seen.categories, (QStringList {u"合同正本"_s, u"补充协议"_s}));
    EXPECT_EQ(seen.selected, -1);
    EXPECT_EQ(listed(),
        (QStringList {
            u"合同正本.pdf"_s, u"报价单.xlsx"_s, u"补充协议一.docx"_s, u"验收单.docx"_s}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE GUID='G1' AND ClassID=2002"_s), 1);

    // Without a contract in the grid, or with one deleted meanwhile, nothing opens.
    showContract(3);
    // Contract 3 stays current in the grid after its row is gone from the database; setRows(1)
    // then leaves just the header, so there is no contract at all. The count of 1 is the dialog of
    // the import before.
    gConn.execute(u"DELETE FROM T_Contract WHERE ID=3"_s);
    clickButton(w.Toolbar7, u"dr"_s);
    w.grid()->setRows(1);
    clickButton(w.Toolbar7, u"dr"_s);
    EXPECT_EQ(desktop->modalsShown.size(), 1);
}

// The documents tab as the operator sees it. With ZENTARO_SHOTS naming a
// folder the picture is kept there.
TEST_F(ContractDocumentsTabTest, Look)
{
    frmContractList &w = open(1);
    select({u"报价单.xlsx"_s});
    QApplication::processEvents();
    for (int i = 0; i < w.Toolbar7->buttonCount(); ++i) {
        // keyAt counts from 1 while i starts at 0. The button's rectangle is mapped into the
        // window's coordinates, so one that is cut off at the edge fails the check.
        QWidget *button = w.Toolbar7->widgetForAction(w.Toolbar7->button(w.Toolbar7->keyAt(i + 1)));
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(w.rect().contains(QRect(button->mapTo(&w, QPoint()), button->size())));
    }
    const QPixmap picture = w.grab();
    const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + u"/frmContractList-documents.png"_s));
    }
}

} // namespace
