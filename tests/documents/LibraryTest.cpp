/*
 * Drives the library window through its toolbar, page buttons, search box and jump box, and
 * compares what it shows with rows put in the database beforehand. A test stores documents, names
 * the chosen tree node in seam->selected, calls ShowNode or clicks a button, then reads the list,
 * the page label, SelPar, Flag and the recorded messages. Replies to questions and to the jump box
 * come from queues on desktop, so they must be queued before the click that uses them. A refresh
 * request to the documents tree arrives as an entry in seam->clicked, and a test that needs a
 * newly filled list afterwards calls ShowNode again.
 */
#include "documents/frmContractTemplate.h"

#include "documents/frmOpenFile.h"
#include "documents/frmWddy.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "tests/documents/LibraryFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class LibraryWindowTest : public LibraryTest {
protected:
    // The base fixture is constructed before this member and destroyed after it, so the window
    // lives entirely inside the environment that LibraryTest sets up.
    frmContractTemplate library;

    LibraryWindowTest()
    {
        // The window must really be on screen: isVisible() on a toolbar button stays false while
        // its window is hidden, and mouse events need laid-out widgets. The check is an EXPECT
        // because ASSERT macros return from the function, which a constructor does not allow.
        library.resize(1000, 600);
        library.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&library));
    }

    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Selects the listed documents with these names, as a click and
    // control-clicks would.
    void select(const QStringList &wanted)
    {
        // setSelected adds to the selection, so an earlier choice has to go first. Rows are
        // numbered from 1, names include the extension ("制度.docx"), a wanted name that is not
        // listed is passed over silently, and rows sharing a name are selected together.
        library.LSV1->clearSelection();
        for (int i = 1; i <= library.LSV1->itemCount(); ++i) {
            QTreeWidgetItem *item = library.LSV1->itemAt(i);
            if (wanted.contains(item->text(0)))
                item->setSelected(true);
        }
    }
    // True only when the button and the window around it are both shown, so it relies on the
    // constructor having shown the window.
    bool deleteShown() const { return library.Toolbar7->button(u"sc"_s)->isVisible(); }
    qint64 count(const QString &sql) const { return gConn.scalar(sql).toLongLong(); }
};

// Each branch's documents under the three forms of row visibility: all rows,
// the operator's own rows, the rows of a department.
TEST_F(LibraryWindowTest, EachBranchListsItsDocumentsWithinTheOperatorsScope)
{
    // The third argument ties a scanned document to the contract, customer, project or goods item
    // that owns it, and that owner decides who may see the row. Templates and rules are stored
    // without one and are expected in all three scopes below.
    addDocument(u"模板甲"_s, SalesTemplates);
    addDocument(u"模板乙"_s, SteelTemplates);
    addDocument(u"制度"_s, Rules);
    addDocument(u"合同A"_s, ContractScans, guidOf(u"T_Contract", u"A"));
    addDocument(u"合同B"_s, ContractScans, guidOf(u"T_Contract", u"B"));
    addDocument(u"客商A"_s, CustomerScans, guidOf(u"T_Customer", u"A"));
    addDocument(u"客商B"_s, CustomerScans, guidOf(u"T_Customer", u"B"));
    addDocument(u"项目A"_s, ProjectScans, guidOf(u"T_Project", u"A"));
    addDocument(u"项目B"_s, ProjectScans, guidOf(u"T_Project", u"B"));
    addDocument(u"货品A"_s, GoodsScans, guidOf(u"T_ShopList", u"A"));
    addDocument(u"孤儿"_s, GoodsScans, u"NOBODY"_s); // its goods item is gone
    addDocument(u"散件"_s, Loose);

    // Ten of the twelve stored documents. 孤儿 has lost its goods item and 散件 is loose, so neither
    // is expected under Root, even for the manager.
    const QStringList all {u"模板甲.docx"_s, u"模板乙.docx"_s, u"制度.docx"_s, u"合同A.docx"_s,
        u"合同B.docx"_s, u"客商A.docx"_s, u"客商B.docx"_s, u"项目A.docx"_s, u"项目B.docx"_s,
        u"货品A.docx"_s};
    // The same list less the three documents owned by the B records, which leaves seven. The
    // operator with own rows and the one with department 5 must arrive at the same set by
    // different conditions.
    const QStringList onlyA {u"模板甲.docx"_s, u"模板乙.docx"_s, u"制度.docx"_s, u"合同A.docx"_s,
        u"客商A.docx"_s, u"项目A.docx"_s, u"货品A.docx"_s};
    const struct Scope {
        const char *name;
        bool manager;
        QString dept, account;
        QStringList root;
    } scopes[] = {
        {"manager", true, u"-1"_s, u"Admin"_s, all},
        {"own rows", false, u"0"_s, u"zhang"_s, onlyA},
        {"department", false, u"5"_s, u"wang"_s, onlyA},
    };
    // One window serves all three logins, so each ShowNode has to apply the login in force at that
    // moment and not the one the window was created under.
    for (const Scope &scope : scopes) {
        SCOPED_TRACE(scope.name);
        loginAs(scope.manager, scope.dept, scope.account);
        // Derived from the scope's own root list, so the record branches below cannot contradict
        // it. It is true for the manager alone.
        const bool seesB = scope.root.contains(u"合同B.docx"_s);
        // Child83 and Child2101 are both expected to list the two templates, Child2102 only the
        // steel one. Child2701 and Child102 stay empty in every scope, which also shows that the
        // loose document and the orphan do not surface there.
        const struct Node {
            QString key;
            QStringList listed;
        } nodes[] = {
            {u"Root"_s, scope.root},
            {u"Child83"_s, {u"模板甲.docx"_s, u"模板乙.docx"_s}},
            {u"Child2101"_s, {u"模板甲.docx"_s, u"模板乙.docx"_s}},
            {u"Child2102"_s, {u"模板乙.docx"_s}},
            {u"Child103"_s, {u"制度.docx"_s}},
            {u"Child2301"_s,
                seesB ? QStringList {u"合同A.docx"_s, u"合同B.docx"_s}
                      : QStringList {u"合同A.docx"_s}},
            {u"Child59"_s,
                seesB ? QStringList {u"客商A.docx"_s, u"客商B.docx"_s}
                      : QStringList {u"客商A.docx"_s}},
            {u"Child2501"_s,
                seesB ? QStringList {u"项目A.docx"_s, u"项目B.docx"_s}
                      : QStringList {u"项目A.docx"_s}},
            {u"Child71"_s, {u"货品A.docx"_s}},
            {u"Child2701"_s, {}},
            {u"Child102"_s, {}},
        };
        for (const Node &node : nodes) {
            SCOPED_TRACE(node.key.toStdString());
            // A failed fill ends the test here, because the list would then say nothing about this
            // node.
            ASSERT_TRUE(library.ShowNode(node.key, u"节点"_s));
            QStringList listed = names(library.LSV1);
            // Both sides are sorted, so this test is about which documents appear. Their order is
            // checked by the paging and search tests.
            listed.sort();
            QStringList expected = node.listed;
            expected.sort();
            EXPECT_EQ(listed, expected);
            EXPECT_EQ(library.NodeKey1, node.key);
        }
    }
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(LibraryWindowTest, NodeClickMarksLibraryCategoriesAndLeavesTheDeleteButton)
{
    // Hidden beforehand so that a ShowNode call which turned the button on would be noticed. The
    // same button is hidden again before ShowTemplates in a later test, where it is expected to
    // come back.
    library.Toolbar7->button(u"sc"_s)->setVisible(false);
    ASSERT_TRUE(library.ShowNode(u"Child2102"_s, u"钢材模板"_s));
    EXPECT_EQ(library.windowTitle(), u"钢材模板"_s);
    // A library node sets two values: SelPar becomes the category itself and Flag the number of
    // its branch as text, "83" for 2102 and "103" for 2201.
    EXPECT_EQ(library.SelPar, SteelTemplates);
    EXPECT_EQ(library.Flag, u"83"_s);
    EXPECT_FALSE(deleteShown());
    ASSERT_TRUE(library.ShowNode(u"Child2201"_s, u"规章制度"_s));
    EXPECT_EQ(library.SelPar, Rules);
    EXPECT_EQ(library.Flag, u"103"_s);
    ASSERT_TRUE(library.ShowNode(u"Child2301"_s, u"合同扫描件"_s));
    EXPECT_EQ(library.SelPar, Rules); // record categories keep the last library one
    EXPECT_EQ(library.Flag, u"103"_s);

    // The page buttons show the delete button for library categories only.
    seam->selected = u"Child2301"_s;
    // The page button takes its category from seam->selected, not from the last ShowNode.
    // Assigning Child2101 and clicking again is therefore enough to change SelPar and bring the
    // delete button back.
    click(library.CurtButton45);
    EXPECT_FALSE(deleteShown());
    seam->selected = u"Child2101"_s;
    click(library.CurtButton45);
    EXPECT_TRUE(deleteShown());
    EXPECT_EQ(library.SelPar, SalesTemplates);
}

TEST_F(LibraryWindowTest, PagesAndTheJumpBox)
{
    // Each new id goes to the front, so ids[0] belongs to 模板45 and the list runs newest first,
    // exactly as the window shows it. A row's position can then be used directly as an index.
    QList<qint64> ids;
    for (int i = 1; i <= 45; ++i)
        ids.prepend(addDocument(u"模板%1"_s.arg(i, 2, 10, QChar(u'0')), SalesTemplates));
    seam->selected = u"Child2101"_s;
    ASSERT_TRUE(library.ShowNode(u"Child2101"_s, u"销售模板"_s));
    EXPECT_EQ(library.LSV1->itemCount(), 20);
    EXPECT_EQ(names(library.LSV1).first(), u"模板45.docx"_s); // newest first
    EXPECT_EQ(library.Label1->text(), u"当前第1页，共3页,45条记录。"_s);

    // Each step: a button (or a jump answer) and the page it shows.
    const struct Step {
        // The steps build on each other, each starting from the page the one before left. From
        // page 1 the first two lead to 2 and 3, and a further step forward stays on 3. The jump to
        // 99 is held to the last page, -4 gives page 1, and -1 gives the last page.
        QPushButton *button;
        QString answer;
        qint32 page;
    } steps[] = {
        {library.CurtButton49, QString(), 2},
        {library.CurtButton2, QString(), 3},
        {library.CurtButton49, QString(), 3},
        {library.CurtButton45, QString(), 1},
        {library.CurtButton47, QString(), 1},
        {library.CurtButton3, u"99"_s, 3},
        {library.CurtButton3, u"0"_s, 3},
        {library.CurtButton3, u""_s, 3},
        {library.CurtButton3, u"abc"_s, 3},
        {library.CurtButton3, QString(), 3}, // cancelled
        {library.CurtButton3, u"-4"_s, 1},
        {library.CurtButton3, u"-1"_s, 3},
        {library.CurtButton3, u"2.5"_s, 2}, // halves to the even page
        {library.CurtButton3, u"2.6"_s, 3},
        {library.CurtButton47, QString(), 2},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button->text().toStdString() + ' ' + s.answer.toStdString());
        // Only the jump button asks for input. An answer queued for any other step would stay in
        // the queue and be taken by the next jump. A null QString stands for a cancelled box,
        // while u""_s is an empty answer that was confirmed.
        if (s.button == library.CurtButton3)
            desktop->inputs.enqueue(s.answer);
        click(s.button);
        EXPECT_EQ(gDocListPage, s.page);
        // 45 documents in pages of 20 make 20, 20 and 5 rows.
        const int rows = s.page == 3 ? 5 : 20;
        ASSERT_EQ(library.LSV1->itemCount(), rows);
        // A row's key is the document id followed by "FileID". Page 3 must start at ids[(3 - 1) *
        // 20] = ids[40], which is 模板05, so a page that is off by even one row fails here.
        EXPECT_EQ(ListView::keyOf(library.LSV1->itemAt(1)),
            QString::number(ids[(s.page - 1) * 20]) + u"FileID"_s);
        EXPECT_EQ(library.Label1->text(), u"当前第%1页，共3页,45条记录。"_s.arg(s.page));
    }
    EXPECT_EQ(desktop->messages.size(), 0);

    // The page size box: what it asks for and what it shows afterwards.
    const struct Size {
        // An empty box falls back to 20, while 0, negative numbers, plain text and 40000 all
        // become 1. 7.5 stays in the box as typed but yields 8 rows, and 50 shows all 45 documents
        // on a single page.
        QString typed, shown;
        int rows;
    } sizes[] = {
        {u""_s, u"20"_s, 20},
        {u"0"_s, u"1"_s, 1},
        {u"-3"_s, u"1"_s, 1},
        {u"abc"_s, u"1"_s, 1},
        {u"40000"_s, u"1"_s, 1},
        {u"7.5"_s, u"7.5"_s, 8},
        {u"50"_s, u"50"_s, 45},
    };
    for (const Size &s : sizes) {
        SCOPED_TRACE(s.typed.toStdString());
        // Typing alone changes nothing here; the size is read when a page button is clicked, and
        // the box is then rewritten with the value in use.
        library.txtPageSize->setText(s.typed);
        click(library.CurtButton45);
        EXPECT_EQ(library.txtPageSize->text(), s.shown);
        EXPECT_EQ(library.LSV1->itemCount(), s.rows);
    }

    // The label speaks of the empty category, not of the previous fill; the
    // root node pages nothing.
    library.txtPageSize->setText(u"20"_s);
    seam->selected = u"Child2102"_s;
    // All 45 documents are sales templates, so the steel category has none, and the page number
    // drops to 0 instead of staying at 1.
    click(library.CurtButton45);
    EXPECT_EQ(library.LSV1->itemCount(), 0);
    EXPECT_EQ(gDocListPage, 0);
    EXPECT_EQ(library.Label1->text(), u"当前第0页，共0页,0条记录。"_s);
    seam->selected = u"Root"_s;
    // ShowNode does list documents for Root, but a page button with Root selected leaves the list
    // as it was. It is empty from the step before, although 45 documents are stored.
    click(library.CurtButton49);
    EXPECT_EQ(library.LSV1->itemCount(), 0);
}

TEST_F(LibraryWindowTest, SearchFindsNamesLiterallyWithinTheScopeAndPagesWhileTyped)
{
    // Two documents share a name and differ in extension and owner, so the .pdf turning up in a
    // result would mean that the search ignored the operator's scope.
    addDocument(u"O'Brien合同"_s, ContractScans, guidOf(u"T_Contract", u"A"));
    addDocument(u"O'Brien合同"_s, ContractScans, guidOf(u"T_Contract", u"B"), u"pdf"_s);
    // If the percent sign acted as a wildcard, searching for "100%" would also find 折扣1000.
    addDocument(u"折扣100%"_s, Rules);
    addDocument(u"折扣1000"_s, Rules);
    addDocument(u"报价"_s, SalesTemplates, u"000"_s, u"xls"_s);
    loginAs(false, u"5"_s, u"wang"_s);

    // "xls" occurs only in an extension, so the search has to cover that too. The text with quotes
    // would match every row if it were pasted into the SQL, and is expected to match none. Empty
    // text finds all that the operator may see.
    const struct {
        QString text;
        QStringList found;
    } searches[] = {
        {u"O'Brien"_s, {u"O'Brien合同.docx"_s}}, // department 6's contract stays hidden
        {u"100%"_s, {u"折扣100%.docx"_s}},
        {u"xls"_s, {u"报价.xls"_s}},
        {u"x' OR '1'='1"_s, {}},
        {u""_s, {u"报价.xls"_s, u"折扣1000.docx"_s, u"折扣100%.docx"_s, u"O'Brien合同.docx"_s}},
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(s.text.toStdString());
        library.Text1->setText(s.text);
        click(library.CurtButton1);
        // Compared without sorting, so the results must also come newest first.
        EXPECT_EQ(names(library.LSV1), s.found);
    }

    // With text in the box the page buttons page the search, with the box
    // emptied the selected category again; the root node still pages nothing.
    seam->selected = u"Child2201"_s;
    library.txtPageSize->setText(u"1"_s);
    library.Text1->setText(u"折扣"_s);
    // With one row per page, the two discounts found make two pages. The category selected in the
    // tree holds the same two documents, so the label keeps its totals when the box is emptied and
    // only the page goes back to 1.
    click(library.CurtButton2);
    EXPECT_EQ(library.Label1->text(), u"当前第2页，共2页,2条记录。"_s);
    library.Text1->clear();
    click(library.CurtButton45);
    EXPECT_EQ(library.Label1->text(), u"当前第1页，共2页,2条记录。"_s);
    seam->selected = u"Root"_s;
    library.Text1->setText(u"报价"_s);
    // Return in the box starts the search just as the button does, and it finds the document even
    // though Root is selected.
    QTest::keyClick(library.Text1, Qt::Key_Return);
    EXPECT_EQ(names(library.LSV1), QStringList {u"报价.xls"_s});
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(LibraryWindowTest, DeleteRemovesOnlyLibraryDocumentsAndRefreshes)
{
    const qint64 steel = addDocument(u"钢材合同模板"_s, SteelTemplates);
    const qint64 rule = addDocument(u"制度"_s, Rules);
    const qint64 scan = addDocument(u"合同扫描"_s, ContractScans, guidOf(u"T_Contract", u"A"));
    // Gives the template a content row, so that the later count of 0 in T_FileData proves that the
    // content goes together with the T_FileInfo row.
    gConn.insert(u"T_FileData"_s, {u"FileID"_s, u"FileName"_s, u"FileData"_s},
        {steel, u"钢材合同模板.docx.0000000000"_s, QByteArray("PK")});
    seam->selected = u"Root"_s;
    ASSERT_TRUE(library.ShowNode(u"Root"_s, u"文档分类目录"_s));

    // Nothing selected: not even the question.
    library.Toolbar7->click(u"sc"_s);
    EXPECT_TRUE(desktop->messages.isEmpty());

    // No, then Yes on a template and a contract document.
    select({u"钢材合同模板.docx"_s, u"合同扫描.docx"_s});
    // The selection mixes a template with a contract document. No must leave all three rows in
    // place, and the question itself has No as its default button.
    desktop->answers.enqueue(vbNo);
    library.Toolbar7->click(u"sc"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    const auto question = desktop->messages.first();
    EXPECT_EQ(
        question.prompt, u"确定删除吗？删除后将不可恢复。(仅能删除合同模板文档与重要文档。)"_s);
    EXPECT_EQ(question.style, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_EQ(question.title, gSysTitle);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 3);

    desktop->messages.clear();
    desktop->answers.enqueue(vbYes);
    library.Toolbar7->click(u"sc"_s);
    // The question and the success notice. Of the two selected documents only the template is
    // gone; the contract document stays although the answer was Yes.
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[1].prompt, u"删除成功。"_s);
    EXPECT_EQ(desktop->messages[1].icon(), vbInformation);
    EXPECT_EQ(gConn.scalar(u"SELECT COUNT(*) FROM T_FileInfo WHERE ID=?"_s, {steel}).toInt(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 0);
    EXPECT_EQ(
        gConn.scalar(u"SELECT COUNT(*) FROM T_FileInfo WHERE ID IN (?,?)"_s, {rule, scan}).toInt(),
        2);
    // A single entry, so the earlier No did not ask for a refresh.
    EXPECT_EQ(seam->clicked, QStringList {u"5:Root"_s}); // the refresh

    // Only record documents selected: the success notice, nothing deleted.
    ASSERT_TRUE(library.ShowNode(u"Root"_s, u"文档分类目录"_s));
    select({u"合同扫描.docx"_s});
    desktop->messages.clear();
    desktop->answers.enqueue(vbYes);
    library.Toolbar7->click(u"sc"_s);
    EXPECT_EQ(prompts().last(), u"删除成功。"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 2);

    // A clerk without permission 50 is refused before the question.
    addClerk(u"clerk"_s, u",48,"_s);
    desktop->messages.clear();
    select({u"制度.docx"_s});
    library.Toolbar7->click(u"sc"_s);
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    EXPECT_EQ(desktop->messages.first().icon(), vbCritical);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 2);
}

TEST_F(LibraryWindowTest, RefreshAsksTheDocumentsTreeToClickItsSelectedNode)
{
    library.Toolbar7->click(u"sx"_s);
    EXPECT_TRUE(seam->clicked.isEmpty());
    seam->selected = u"Child2301"_s;
    library.Toolbar7->click(u"sx"_s);
    // The entry is "5:" followed by the key of the node selected at that moment.
    EXPECT_EQ(seam->clicked, QStringList {u"5:Child2301"_s});
}

TEST_F(LibraryWindowTest, ImportAsksPermission48AndOffersTheBranchOfTheButton)
{
    QList<QStringList> offered;
    QList<int> preselected;
    QStringList flags;
    // Runs in place of the modal loop and notes what the import dialog offers. Returning 0, the
    // value of QDialog::Rejected, ends it as a cancel, so nothing is imported. EXPECT and an early
    // return are used because ASSERT cannot return from a lambda that yields a value.
    desktop->onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<frmWddy *>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return 0;
        QStringList items;
        for (int i = 0; i < dialog->Combo2->count(); ++i)
            items << dialog->Combo2->itemText(i);
        offered << items;
        preselected << dialog->Combo2->currentIndex();
        flags << dialog->objFlag->text() + u'/' + dialog->Tag;
        return 0;
    };
    ASSERT_TRUE(library.ShowNode(u"Child2201"_s, u"规章制度"_s));
    library.Toolbar7->click(u"dr"_s); // the face: templates, 2201 is none of them
    // Only this menu entry offers the category on display, 2201, so only here is an entry
    // preselected. The two template lists start with -1, no choice.
    library.Toolbar7_ButtonMenuClick(u"zywd"_s);
    library.Toolbar7_ButtonMenuClick(u"htmb"_s);
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0], QStringList {u"销售模板"_s});
    EXPECT_EQ(preselected[0], -1);
    EXPECT_EQ(offered[1], QStringList {u"规章制度"_s});
    EXPECT_EQ(preselected[1], 0);
    EXPECT_EQ(offered[2], QStringList {u"销售模板"_s});
    EXPECT_EQ(flags, QStringList(3, u"5/000"_s));

    addClerk(u"clerk"_s, u",50,"_s);
    library.Toolbar7->click(u"dr"_s);
    // Still three: the refused clerk never got as far as the dialog.
    EXPECT_EQ(offered.size(), 3);
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
}

TEST_F(LibraryWindowTest, DownloadHandsTheSelectedDocumentsToTheDownloadDialog)
{
    const qint64 a = addDocument(u"甲,乙"_s, Rules);
    const qint64 b = addDocument(u"丙"_s, Rules);
    ASSERT_TRUE(library.ShowNode(u"Child103"_s, u"重要文档"_s));
    struct Shown {
        QList<qint64> ids;
        QString text;
        bool openOffered;
    };
    QList<Shown> shown;
    // The ids, text and button state are copied while the dialog is up, so the checks after the
    // click do not touch the dialog itself.
    desktop->onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<frmOpenFile *>(d);
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            shown << Shown {
                dialog->Tag, dialog->Text1->toPlainText(), dialog->Option1->isEnabled()};
        return 0;
    };
    library.Toolbar7->click(u"xz"_s); // nothing selected
    EXPECT_TRUE(shown.isEmpty());

    // A double-click on a row selects it and downloads it alone.
    QTreeWidgetItem *row = library.LSV1->item(QString::number(b) + u"FileID"_s);
    // visualItemRect gives viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list widget.
    const QPoint at = library.LSV1->visualItemRect(row).center();
    QTest::mouseClick(library.LSV1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(library.LSV1->viewport(), Qt::LeftButton, {}, at);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().ids, QList<qint64> {b});
    EXPECT_TRUE(shown.last().openOffered);

    shown.clear();
    select({u"甲,乙.docx"_s, u"丙.docx"_s});
    library.Toolbar7->click(u"xz"_s);
    ASSERT_EQ(shown.size(), 1);
    // The ids follow the order of the list, newest first, and not the order of the names given to
    // select. The comma in 甲,乙 appears as a line break in the text, so two documents fill three
    // lines; the ids are what identifies them.
    EXPECT_EQ(shown[0].ids, (QList<qint64> {b, a}));
    EXPECT_EQ(shown[0].text, u"丙.docx\n甲\n乙.docx"_s);
    EXPECT_FALSE(shown[0].openOffered);
}

TEST_F(LibraryWindowTest, AFailingDatabaseShowsOneErrorAndKeepsThePageLabel)
{
    addDocument(u"模板"_s, SalesTemplates);
    seam->selected = u"Child2101"_s;
    ASSERT_TRUE(library.ShowNode(u"Child2101"_s, u"销售模板"_s));
    const QString label = library.Label1->text();
    select({u"模板.docx"_s});
    // The row is selected while both tables exist. With the content table gone the delete fails
    // after the Yes, and the document's T_FileInfo row must survive, with no refresh requested.
    gConn.execute(u"DROP TABLE T_FileData"_s);
    desktop->answers.enqueue(vbYes);
    library.Toolbar7->click(u"sc"_s);
    ASSERT_EQ(desktop->messages.size(), 2); // the question, then the failure
    EXPECT_EQ(desktop->messages[1].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[1].title, gSysTitle);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 1); // nothing half deleted
    EXPECT_TRUE(seam->clicked.isEmpty());

    gConn.execute(u"DROP TABLE T_FileInfo"_s);
    // Paging and searching fail alike: one error each, an emptied list, and the label still
    // holding the text of the last successful fill.
    for (QPushButton *b : {library.CurtButton45, library.CurtButton1}) {
        desktop->messages.clear();
        click(b);
        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(library.LSV1->itemCount(), 0);
        EXPECT_EQ(library.Label1->text(), label);
    }
    desktop->messages.clear();
    // The caller learns of the failure from the false result, and the operator has already seen
    // the one message.
    EXPECT_FALSE(library.ShowNode(u"Child2101"_s, u"x"_s));
    EXPECT_EQ(desktop->messages.size(), 1);
}

TEST_F(LibraryWindowTest, TemplatesButtonAndSplitter)
{
    addDocument(u"模板"_s, SteelTemplates);
    addDocument(u"制度"_s, Rules);
    addDocument(u"分支行"_s, 83); // the branch row itself is no template category
    library.Toolbar7->button(u"sc"_s)->setVisible(false);
    // Unlike ShowNode, this brings the hidden delete button back, and SelPar takes the number of
    // the whole branch, 83, instead of one category.
    ASSERT_TRUE(library.ShowTemplates());
    EXPECT_EQ(names(library.LSV1), QStringList {u"模板.docx"_s});
    EXPECT_EQ(library.windowTitle(), u"合同模板"_s);
    EXPECT_EQ(library.SelPar, 83);
    EXPECT_TRUE(deleteShown());

    // With no template left the pager no longer counts the list shown before.
    ASSERT_TRUE(library.ShowNode(u"Root"_s, u"文档库"_s));
    EXPECT_EQ(library.Label1->text(), u"当前第1页，共1页,2条记录。"_s);
    gConn.execute(u"DELETE FROM T_FileInfo WHERE FileName = ?"_s, {u"模板"_s});
    // An empty result is still a success, so true is returned and the label is rewritten with
    // zeros.
    ASSERT_TRUE(library.ShowTemplates());
    EXPECT_EQ(library.LSV1->itemCount(), 0);
    EXPECT_EQ(library.Label1->text(), u"当前第0页，共0页,0条记录。"_s);

    seam->width = 3000;
    // Dragging over the list only records the position. Dropping adds the offset to the current
    // width, 3000 + 1000 = 4000, and stores that sum as the new split.
    library.LSV1_DragOver(700);
    EXPECT_EQ(gSplitX, 700);
    library.LSV1_DragDrop(1000);
    EXPECT_EQ(seam->width, 4000);
    EXPECT_EQ(gSplitX, 4000);
}

} // namespace
