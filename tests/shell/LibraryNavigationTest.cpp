/*
 * Drives the main window's documents tree, its toolbar and the contract list, and checks which
 * documents the library or the template chooser then offers. The fixture sets the signed-in user
 * directly in the globals and adds two document classes, which must be in the database before the
 * main window builds its tree. Tests add their rows, show the main window, call a handler and read
 * the result back from the library's list. The library and the contract list are shared single
 * instances, so the fixture deletes them after each test. Modal dialogs are answered by a handler
 * set on the desktop object.
 */
#include "contracts/list/frmContractList.h"
#include "core/common/Purview.h"
#include "documents/DocumentList.h"
#include "documents/frmContractTemplate.h"
#include "documents/frmHtmb.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/shell/ShellFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBox>

using namespace Qt::StringLiterals;

namespace {

// The documents tree, the main toolbar's templates button and the contract
// list's template print, each reaching its window.
class LibraryNavigationTest : public ShellTest {
protected:
    // Stands in for a login as manager: the globals and the scopes are set together, so that they
    // describe the same user.
    LibraryNavigationTest()
    {
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        // Class 3001 lies under 83 and class 3002 under 103. The tree keys are made from these
        // IDs, as in Child3002 and Child83.
        gConn.insert(
            u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3001, 83, u"销售模板"_s});
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3002, 103, u"制度"_s});
    }
    // A derived destructor runs before that of its base, so the windows go while everything
    // ShellTest holds still exists. Asking isLoaded first keeps a test that never opened a window
    // from making one here.
    ~LibraryNavigationTest() override
    {
        if (frmContractTemplate::isLoaded())
            delete &frmContractTemplate::instance();
        if (frmContractList::isLoaded())
            delete &frmContractList::instance();
    }
    // The extension is stored apart from the name, so "制度一" appears in the list as "制度一.docx".
    void addDocument(const QString &name, int classId)
    {
        gConn.insert(u"T_FileInfo"_s,
            {u"FileName"_s, u"FileExtName"_s, u"FileSize"_s, u"ClassID"_s, u"GUID"_s},
            {name, u"docx"_s, 10, classId, u"000"_s});
    }
    static QStringList listed()
    {
        DocumentList *list = frmContractTemplate::instance().LSV1;
        QStringList out;
        // Items count from 1, so the last index is itemCount itself, while the text columns count
        // from 0.
        for (int i = 1; i <= list->itemCount(); ++i)
            out << list->itemAt(i)->text(0);
        return out;
    }
    // The fixed size gives the layout checks the same room on every run.
    static frmMDIForm &shownMain()
    {
        frmMDIForm &main = frmMDIForm::instance();
        main.resize(1280, 800);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }
};

TEST_F(LibraryNavigationTest, DocumentsTreeOpensTheLibraryAndItsRefreshClicksAgain)
{
    addDocument(u"制度一"_s, 3002);
    frmMDIForm &main = shownMain();
    TreeView *tree = main.TreeView1[5];
    QTreeWidgetItem *node = tree->node(u"Child3002"_s);
    ASSERT_NE(node, nullptr);
    // The handler is called directly below, so the selection a real click would make is set by
    // hand.
    tree->setCurrentItem(node);
    // A page other than 1 is planted, so that the 1 expected afterwards can only come from the
    // click.
    gContractPage = 4;
    main.TreeView1_NodeClick(5, node);
    ASSERT_TRUE(frmContractTemplate::isLoaded());
    frmContractTemplate &library = frmContractTemplate::instance();
    EXPECT_EQ(listed(), QStringList {u"制度一.docx"_s});
    EXPECT_EQ(library.windowTitle(), u"制度"_s);
    EXPECT_EQ(library.NodeKey1, u"Child3002"_s);
    ASSERT_NE(main.MDIClient->activeSubWindow(), nullptr);
    EXPECT_EQ(main.MDIClient->activeSubWindow()->widget(), &library);
    EXPECT_EQ(gContractPage, 1);

    // The refresh goes through the same click: a new document, page 1, lists reset.
    addDocument(u"制度二"_s, 3002);
    gContractPage = 4;
    library.Toolbar7->click(u"sx"_s);
    // The document added last comes first in the list.
    EXPECT_EQ(listed(), (QStringList {u"制度二.docx"_s, u"制度一.docx"_s}));
    EXPECT_EQ(gContractPage, 1);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(LibraryNavigationTest, TemplatesButtonSelectsTheTemplatesNode)
{
    addDocument(u"模板"_s, 3001);
    addDocument(u"制度"_s, 3002);
    frmMDIForm &main = shownMain();
    main.Toolbar1_ButtonClick(u"htmb"_s);
    frmContractTemplate &library = frmContractTemplate::instance();
    // The button selects the parent node 83, not class 3001 itself. The list still shows the
    // document of 3001, so a node takes in the classes below it, while the one in 3002, under 103,
    // stays out.
    EXPECT_EQ(main.TreeView1[5]->selectedKey(), u"Child83"_s);
    EXPECT_EQ(library.windowTitle(), u"合同模板"_s);
    EXPECT_EQ(listed(), QStringList {u"模板.docx"_s});
    EXPECT_TRUE(library.isVisible());

    // Its close command unloads it; the next opener makes it again.
    library.Toolbar7->click(u"tc"_s);
    // The window may go only when the event loop runs, so it is given a moment before the check.
    QTest::qWait(20);
    EXPECT_FALSE(frmContractTemplate::isLoaded());
}

TEST_F(LibraryNavigationTest, ContractListPrintsThroughATemplateAfterPermission34)
{
    for (const char16_t *bh : {u"HT1", u"HT2", u"HT3"})
        gConn.insert(
            u"T_Contract"_s, {u"Bh"_s, u"ClassID"_s, u"ISGD"_s}, {QString::fromUtf16(bh), 1, 0});
    addDocument(u"模板"_s, 3001);
    frmMDIForm &main = shownMain();
    main.TreeView1_NodeClick(1, main.TreeView1[1]->node(u"Root"_s));
    frmContractList &list = frmContractList::instance();
    VSFlexGrid *grid = list.grid();
    // Three contracts and the title row make four rows.
    ASSERT_EQ(grid->Rows(), 4);
    grid->setRow(1);
    // Together with setRow this selects rows 1 and 2, that is two contracts.
    grid->setRowSel(2);

    QList<QList<qint64>> chosen;
    desktop->onModal = [&](QDialog *d) {
        auto *chooser = qobject_cast<frmHtmb *>(d);
        // An EXPECT with an if, because a gtest ASSERT returns nothing and cannot be used in a
        // lambda that returns a value.
        EXPECT_NE(chooser, nullptr);
        if (chooser) {
            chosen << chooser->Tag;
            EXPECT_EQ(chooser->LSV1->itemCount(), 1);
        }
        return 0;
    };
    list.Toolbar1_ButtonMenuClick(u"dy"_s, u"htmbtd"_s);
    ASSERT_EQ(chosen.size(), 1);
    // The newest contract stands first, so rows 1 and 2 are the contracts with IDs 3 and 2, passed
    // on in grid order.
    EXPECT_EQ(chosen[0], (QList<qint64> {3, 2}));

    // The clerk holds only right 48, so the same command must now be refused for want of 34.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"Pwd"_s, u"IsManager"_s, u"BmID"_s, u"UserQX"_s},
        {u"clerk"_s, u"x"_s, 0, u"-1"_s, u",48,"_s});
    gIsManager = false;
    gUserAccount = u"clerk"_s;
    list.Toolbar1_ButtonMenuClick(u"dy"_s, u"htmbtd"_s);
    // The count stays at the one from the manager's call, so the chooser was not opened again.
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
}

// The library inside the main window and the chooser over it: every control
// of the page bar and the chooser's buttons lie inside their window. With
// ZENTARO_SHOTS naming a folder, both are saved there as pictures.
TEST_F(LibraryNavigationTest, LibraryAndChooserLook)
{
    // Two documents in each class, so the root node has to gather all four.
    const struct {
        const char16_t *name, *ext;
        int classId;
    } docs[] = {
        {u"销售合同模板", u"docx", 3001},
        {u"采购合同模板", u"doc", 3001},
        {u"员工手册", u"pdf", 3002},
        {u"报价单", u"xlsx", 3002},
    };
    for (const auto &d : docs)
        gConn.insert(u"T_FileInfo"_s,
            {u"FileName"_s, u"FileExtName"_s, u"FileSize"_s, u"Creator"_s, u"Addtime"_s,
                u"ClassID"_s, u"GUID"_s},
            {QString::fromUtf16(d.name), QString::fromUtf16(d.ext), 52736, u"Admin"_s,
                QDateTime(QDate(2024, 3, 5), QTime(9, 0)), d.classId, u"000"_s});
    frmMDIForm &main = shownMain();
    for (int i = 0; i < main.PanelControl1->count(); ++i) {
        QWidget *page = main.PanelControl1->widget(i);
        // The tree may be a page of the tool box itself or lie somewhere inside one, so both cases
        // are tried.
        if (page == main.TreeView1[5] || page->isAncestorOf(main.TreeView1[5]))
            main.PanelControl1->setCurrentIndex(i);
    }
    main.TreeView1[5]->expandAll();
    main.TreeView1[5]->setCurrentItem(main.TreeView1[5]->node(u"Root"_s));
    main.TreeView1_NodeClick(5, main.TreeView1[5]->node(u"Root"_s));
    frmContractTemplate &library = frmContractTemplate::instance();
    // Lets pending layout work finish, since the geometry read below would otherwise be out of
    // date.
    QTest::qWait(50);
    for (QWidget *w : library.picPageList->findChildren<QWidget *>()) {
        EXPECT_TRUE(library.picPageList->rect().contains(w->geometry()))
            << w->objectName().toStdString();
    }
    EXPECT_TRUE(library.rect().contains(library.Picture2->geometry()));
    EXPECT_EQ(library.LSV1->itemCount(), 4);
    const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
    if (!folder.isEmpty()) {
        // Saving a picture does not create its folder. mkpath does, and also succeeds when the
        // folder is already there.
        QDir().mkpath(folder);
        EXPECT_TRUE(main.grab().save(folder + u"/library.png"_s));
    }

    desktop->onModal = [&](QDialog *d) {
        auto *chooser = qobject_cast<frmHtmb *>(d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return 0;
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chooser));
        // Selects the first template, so the picture shows the list with a chosen row.
        chooser->LSV1->itemAt(1)->setSelected(true);
        for (QPushButton *b : chooser->findChildren<QPushButton *>()) {
            EXPECT_TRUE(chooser->rect().contains(b->geometry())) << b->objectName().toStdString();
        }
        if (!folder.isEmpty()) {
            EXPECT_TRUE(chooser->grab().save(folder + u"/chooser.png"_s));
        }
        // Zero is QDialog's rejected result, so the chooser ends as if it had been cancelled.
        return 0;
    };
    frmHtmb::Open(&main, {1, 2});
    EXPECT_TRUE(desktop->messages.isEmpty());
}

} // namespace
