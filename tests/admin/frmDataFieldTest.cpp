/*
 * Operates the column settings dialog and checks what reaches T_DataFiled and what the lists then
 * show. The dialog is modal, so whileShown first installs a handler on the scripted desktop and
 * then triggers the opening; the handler shows the dialog, runs the test's steps on it and returns
 * its result. Some steps go through real editors and mouse clicks, others set the grid's text
 * directly where only the save matters. Outcomes are read from the recorded messages, from the
 * table and from the headers of the lists.
 */
#include "admin/frmDataField.h"
#include "contracts/list/frmContractList.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "customers/frmCustomerList.h"
#include "platform/db/ConnectionString.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/shell/ShellFixture.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class frmDataFieldTest : public ShellTest {
protected:
    // Tests start as a manager with the matching scopes; those about rights switch to an ordinary
    // clerk afterwards.
    frmDataFieldTest()
    {
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
    }
    // The list windows are single instances that would carry their columns into the next test.
    // They are deleted here, before the base class is torn down, and isLoaded() is asked first so
    // that only an existing window is fetched.
    ~frmDataFieldTest() override
    {
        if (frmContractList::isLoaded())
            delete &frmContractList::instance();
        if (frmCustomerList::isLoaded())
            delete &frmCustomerList::instance();
    }

    // Runs `open` and then `drive` on the column settings while they are
    // shown; false when they did not open.
    bool whileShown(
        const std::function<void()> &open, const std::function<void(frmDataField &)> &drive)
    {
        bool opened = false;
        // The handler runs inside open(), so by the time open() returns the dialog has been shown,
        // driven and closed. It captures this call's locals by reference.
        desktop->onModal = [&](QDialog *dialog) {
            auto *w = qobject_cast<frmDataField *>(dialog);
            EXPECT_NE(w, nullptr);
            // EXPECT_NE records the failure but does not return, so the null pointer needs its own
            // way out.
            if (!w)
                return int(QDialog::Rejected);
            opened = true;
            w->show();
            // Mouse clicks and cell rectangles need a window that is really laid out and on the
            // screen.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            drive(*w);
            // Closing a dialog that is still visible rejects it, so the result is read first, as
            // the steps left it.
            const int result = w->result();
            w->close();
            return result;
        };
        open();
        // The handler refers to variables that end with this function and must not outlive them.
        desktop->onModal = nullptr;
        return opened;
    }
    // Opens the settings of one list through the seam, as a list's command does.
    bool openSettings(const QString &list, const std::function<void(frmDataField &)> &drive)
    {
        return whileShown([&] { Seam::current().openColumnSettings(list); }, drive);
    }

    // Row 0 holds the headings, so the search starts at 1. It goes by the caption currently in the
    // grid: once a caption has been typed over, its row is found only under the new one. A miss is
    // recorded as a failure and gives -1.
    static int rowOf(frmDataField &w, const QString &caption)
    {
        for (int r = 1; r < w.VS2->Rows(); ++r) {
            if (w.VS2->TextMatrix(r, 1) == caption)
                return r;
        }
        ADD_FAILURE() << caption.toStdString();
        return -1;
    }
    // The grid counts its fixed rows and the model does not: with one heading row, grid row 3 is
    // model row 2.
    static QModelIndex cell(frmDataField &w, int row, int col)
    {
        return w.VS2->model()->index(row - w.VS2->FixedRows(), col);
    }
    template <class Editor> static Editor *openEditor(frmDataField &w, int row, int col)
    {
        // Any change of the current cell opens its editor; a cell already current is edited anew.
        if (w.VS2->currentIndex() == cell(w, row, col))
            w.VS2->edit(cell(w, row, col));
        else
            w.VS2->setCurrentIndex(cell(w, row, col));
        // The view may still hold an editor that is closed but not yet deleted, so only a visible
        // one counts.
        for (Editor *editor : w.VS2->viewport()->findChildren<Editor *>()) {
            if (editor->isVisible())
                return editor;
        }
        ADD_FAILURE() << "no editor";
        return nullptr;
    }
    // Types over a cell and confirms it with Enter, as the operator does.
    static void typeInto(frmDataField &w, int row, int col, const QString &text)
    {
        auto *editor = openEditor<QLineEdit>(w, row, col);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // An input method event delivers the whole text at once, Chinese characters included,
        // which single key clicks could not do. The selection made before it is replaced by the
        // text.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Chooses an order value from the column's drop-down; moving on commits it.
    static void chooseOrder(frmDataField &w, int row, const QString &value)
    {
        auto *combo = openEditor<QComboBox>(w, row, 4);
        ASSERT_NE(combo, nullptr);
        // An unknown value gives index -1, which clears the choice instead of failing here.
        combo->setCurrentIndex(combo->findText(value));
        // Leaving the cell for the caption column of the same row is what commits the value.
        w.VS2->setCurrentIndex(cell(w, row, 1));
    }
    static void clickCheckBox(frmDataField &w, int row)
    {
        const QModelIndex index = cell(w, row, 3);
        QStyleOptionViewItem option;
        option.initFrom(w.VS2->viewport());
        option.rect = w.VS2->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        // The style is asked where it draws the box, and the click goes to its centre, since a
        // click elsewhere in the cell need not toggle it.
        const QRect box
            = w.VS2->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w.VS2);
        QTest::mouseClick(w.VS2->viewport(), Qt::LeftButton, {}, box.center());
    }
    // The captions of a list's first five columns.
    static QStringList firstHeaders(const VSFlexGrid *grid)
    {
        QStringList out;
        for (int c = 0; c < grid->Cols() && c < 5; ++c)
            out << grid->TextMatrix(0, c);
        return out;
    }
    // The values come back as name, width, shown, order and note. A missing row gives an empty
    // list, which fails a comparison with expected values.
    static QStringList stored(const QString &code)
    {
        QSqlQuery q = gConn.query(u"SELECT field_name, field_width, field_show, field_order, "
                                  u"field_memo FROM T_DataFiled WHERE field_gettable=? AND "
                                  u"field_code=?"_s,
            {u"Contract_list"_s, code});
        QStringList values;
        if (q.next()) {
            for (int c = 0; c < 5; ++c)
                values << q.value(c).toString();
        }
        return values;
    }
    // All lists' settings as one text in a fixed order, so two results are equal only if no row
    // was added, removed or altered.
    static QString settingsTable()
    {
        QSqlQuery q = gConn.query(u"SELECT * FROM T_DataFiled ORDER BY ID"_s);
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }
};

// The contract list's 表格 opens the settings of its columns; what the
// operator changes there shows in the list after its refresh.
TEST_F(frmDataFieldTest, EditedColumnsShowInTheContractListAfterItsRefresh)
{
    gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"MC"_s}, {u"HT-1"_s, u"钢材采购"_s});
    frmMDIForm &main = frmMDIForm::instance();
    main.resize(1280, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TreeView *contracts = main.TreeView1[1];
    // The click on the tree node opens the contract list, as it does for the operator.
    QTest::mouseClick(contracts->viewport(), Qt::LeftButton, {},
        contracts->visualItemRect(contracts->node(u"gdht"_s)).center());
    ASSERT_TRUE(frmContractList::isLoaded());
    frmContractList &list = frmContractList::instance();
    VSFlexGrid *grid = list.grid();
    const auto headers = [grid] { return firstHeaders(grid); };
    ASSERT_EQ(headers(),
        (QStringList {u"ID"_s, u"合同编号"_s, u"合同名称"_s, u"合同分类"_s, u"所属项目"_s}));

    QWidget *button = list.Toolbar1->widgetForAction(list.Toolbar1->button(u"bg"_s));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(whileShown([&] { QTest::mouseClick(button, Qt::LeftButton); },
        [&](frmDataField &w) {
            EXPECT_EQ(w.windowTitle(), u"表格设置"_s);
            // The apostrophe shows that a caption reaches the database intact even though it is
            // SQL's quote character.
            typeInto(w, rowOf(w, u"合同名称"_s), 1, u"合同'名称"_s);
            typeInto(w, rowOf(w, u"合同编号"_s), 2, u"2000"_s);
            clickCheckBox(w, rowOf(w, u"所属项目"_s));
            EXPECT_FALSE(w.VS2->CellChecked(rowOf(w, u"所属项目"_s), 3));
            // Order 4 moves the contract number behind the category. With the project column
            // switched off as well, the fifth place falls to the next column, 业务员.
            chooseOrder(w, rowOf(w, u"合同编号"_s), u"4"_s);
            QTest::mouseClick(w.Command1, Qt::LeftButton);
        }));
    ASSERT_EQ(prompts(), QStringList {u"保存成功，请刷新。"_s});
    EXPECT_EQ(desktop->messages[0].style, vbOKOnly);

    // The open list keeps its columns until it is refreshed.
    EXPECT_EQ(headers()[2], u"合同名称"_s);
    // The refresh is what reads the settings again.
    list.Toolbar1->click(u"sx"_s);
    EXPECT_EQ(headers(),
        (QStringList {u"ID"_s, u"合同'名称"_s, u"合同分类"_s, u"合同编号"_s, u"业务员"_s}));
    // The contract number is now column 3, and both its new width and its data have to move there
    // with the heading.
    EXPECT_EQ(grid->ColWidth(3), 2000);
    EXPECT_EQ(grid->TextMatrix(1, 3), u"HT-1"_s);
}

// The customer list's related contracts show the contract columns as they
// are set at each press of the tab: changed in place when as many columns
// are shown, rebuilt when fewer are. A change made at another workstation
// shows once the list is opened again from its tree.
TEST_F(frmDataFieldTest, ChangedColumnsShowInTheCustomersRelatedContracts)
{
    // The contract below names this customer in JFKHID, which is how it comes to be among the
    // related contracts.
    const qint64 customer
        = gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s, u"IsUse"_s}, {u"甲公司"_s, 0});
    gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"MC"_s, u"JFKHID"_s, u"ISGD"_s},
        {u"HT-1"_s, u"钢材采购"_s, customer, 0});
    frmMDIForm &main = frmMDIForm::instance();
    main.resize(1280, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TreeView *customers = main.TreeView1[2];
    // Kept as a function because the same click is repeated at the end to make the list read its
    // settings anew.
    const auto openList = [&] {
        QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
            customers->visualItemRect(customers->node(u"Root"_s)).center());
    };
    openList();
    ASSERT_TRUE(frmCustomerList::isLoaded());
    frmCustomerList &list = frmCustomerList::instance();
    VSFlexGrid *tab = list.VS3;
    const auto headers = [tab] { return firstHeaders(tab); };
    ASSERT_EQ(headers(),
        (QStringList {u"ID"_s, u"合同编号"_s, u"合同名称"_s, u"合同分类"_s, u"所属项目"_s}));
    // The column count tells the two paths apart: it stays the same after a change of caption and
    // width, and drops by one when a column is hidden.
    const int cols = tab->Cols();

    ASSERT_TRUE(openSettings(u"Contract_list"_s, [&](frmDataField &w) {
        typeInto(w, rowOf(w, u"合同名称"_s), 1, u"名称"_s);
        typeInto(w, rowOf(w, u"合同编号"_s), 2, u"2000"_s);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }));
    list.Toolbar2->click(u"glht"_s);
    EXPECT_EQ(tab->Cols(), cols);
    EXPECT_EQ(
        headers(), (QStringList {u"ID"_s, u"合同编号"_s, u"名称"_s, u"合同分类"_s, u"所属项目"_s}));
    // ColWidth answers in twips and columnWidth in pixels; checking both shows that the width
    // reached the view and was not merely remembered.
    EXPECT_EQ(tab->ColWidth(1), 2000);
    EXPECT_EQ(tab->columnWidth(1), twipsToPixels(2000));
    // One heading row and the one related contract.
    ASSERT_EQ(tab->Rows(), 2);
    EXPECT_EQ(tab->TextMatrix(1, 1), u"HT-1"_s);
    EXPECT_EQ(tab->TextMatrix(1, 2), u"钢材采购"_s);

    ASSERT_TRUE(openSettings(u"Contract_list"_s, [&](frmDataField &w) {
        // Hiding the category moves the project up, and 业务员 enters the first five.
        clickCheckBox(w, rowOf(w, u"合同分类"_s));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }));
    list.Toolbar2->click(u"glht"_s);
    EXPECT_EQ(tab->Cols(), cols - 1);
    EXPECT_EQ(
        headers(), (QStringList {u"ID"_s, u"合同编号"_s, u"名称"_s, u"所属项目"_s, u"业务员"_s}));

    {
        // A second connection to the same database file plays the other workstation: nothing in
        // this one is told of the change. The block ends it before the list is opened again.
        Database other;
        QString error;
        ASSERT_TRUE(other.open(
            ConnectionString::build({}, {}, ws.databaseFile(), u"sqlite"_s), ws.path(), &error))
            << error.toStdString();
        other.execute(
            u"UPDATE T_DataFiled SET field_name=? WHERE field_gettable=? AND field_code=?"_s,
            {u"编号"_s, u"Contract_list"_s, u"Bh"_s});
    }
    openList();
    EXPECT_EQ(headers()[1], u"编号"_s);
    EXPECT_EQ(tab->TextMatrix(1, 1), u"HT-1"_s);
    // Two saves were made through the dialog, so there are two messages; the change from the other
    // connection adds none.
    EXPECT_EQ(prompts(), (QStringList {u"保存成功，请刷新。"_s, u"保存成功，请刷新。"_s}));
}

// The fault is always in the last row. A save that wrote row by row would already have stored the
// first row's new caption by then, and the final comparison of the table would show it.
TEST_F(frmDataFieldTest, EveryRowIsTestedBeforeAnyIsWritten)
{
    struct Case {
        const char *name;
        int col;
        QString text;
        QString message;
    } cases[] = {
        {"no caption", 1, u"  "_s, u"【字段名、显示宽度、排序值】均不能为空,请调整。"_s},
        {"no width", 2, u""_s, u"【字段名、显示宽度、排序值】均不能为空,请调整。"_s},
        {"no order", 4, u""_s, u"【字段名、显示宽度、排序值】均不能为空,请调整。"_s},
        {"width of letters", 2, u"abc"_s,
            u"请检查所有字段的显示宽度与排序值，必须为数值,请调整。"_s},
        {"order of letters", 4, u"x"_s, u"请检查所有字段的显示宽度与排序值，必须为数值,请调整。"_s},
        {"width beyond its column", 2, u"1e12"_s,
            u"请检查所有字段的显示宽度与排序值，必须为数值,请调整。"_s},
    };
    const QString before = settingsTable();
    ASSERT_TRUE(openSettings(u"Contract_list"_s, [&](frmDataField &w) {
        // The first and the last data row must be different ones for the case to mean anything.
        ASSERT_GT(w.VS2->Rows(), 3);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // A good change in the first row, the fault in the last.
            w.VS2->setTextMatrix(1, 1, u"改过"_s);
            const int last = w.VS2->Rows() - 1;
            // The old text is put back after each case, so that each one meets only its own fault.
            // The changed caption in row 1 stays throughout.
            const QString kept = w.VS2->TextMatrix(last, c.col);
            w.VS2->setTextMatrix(last, c.col, c.text);
            desktop->messages.clear();
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            ASSERT_EQ(desktop->messages.size(), 1);
            EXPECT_EQ(desktop->messages[0].prompt, c.message);
            EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
            EXPECT_EQ(desktop->messages[0].title, gSysTitle);
            // A refused save leaves the dialog open, which the next case depends on.
            EXPECT_TRUE(w.isVisible());
            w.VS2->setTextMatrix(last, c.col, kept);
        }
        // Cancel after edits leaves everything as it was.
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(settingsTable(), before);
}

// The caption holds quotes, a semicolon and a comment mark, and must come back unchanged. The
// width " 2400.4 " loses its blanks and its fraction and is stored as 2400. The order was not
// touched and stays 2.
TEST_F(frmDataFieldTest, ValuesAreStoredAsTyped)
{
    ASSERT_TRUE(openSettings(u"Contract_list"_s, [&](frmDataField &w) {
        const int row = rowOf(w, u"合同名称"_s);
        w.VS2->setTextMatrix(row, 1, u"O'Brien \"名称\"; --"_s);
        w.VS2->setTextMatrix(row, 2, u" 2400.4 "_s);
        // Column 3 is the check box; the text 0 clears it.
        w.VS2->setTextMatrix(row, 3, u"0"_s);
        w.VS2->setTextMatrix(row, 5, u"2024-3-9"_s); // a note that looks like a date stays text
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }));
    EXPECT_EQ(stored(u"MC"_s),
        (QStringList {u"O'Brien \"名称\"; --"_s, u"2400"_s, u"0"_s, u"2"_s, u"2024-3-9"_s}));
    EXPECT_EQ(prompts(), QStringList {u"保存成功，请刷新。"_s});
}

// The clerk opens the dialog holding 97 and 98, and 97 is withdrawn before the save. The save
// therefore has to read the items afresh from the database, and 98 alone does not suffice.
TEST_F(frmDataFieldTest, TheSaveTestsTheListsItemItself)
{
    // The item was taken away while the settings were open.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"BmID"_s, u"UserQX"_s}, {u"clerk"_s, -1, u",97,98,"_s});
    gUserAccount = u"clerk"_s;
    gIsManager = false;
    const QString before = settingsTable();
    ASSERT_TRUE(openSettings(u"Contract_list"_s, [&](frmDataField &w) {
        w.VS2->setTextMatrix(rowOf(w, u"合同名称"_s), 1, u"改过"_s);
        gConn.execute(u"UPDATE T_User SET UserQX=',98,' WHERE Zh='clerk'"_s);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        // The refusal leaves the dialog and the operator's edits in place.
        EXPECT_TRUE(w.isVisible());
    }));
    EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)});
    EXPECT_EQ(settingsTable(), before);
}

// With no editable column left the grid has only its heading row. The save then has nothing to
// write but still reports success and closes the dialog.
TEST_F(frmDataFieldTest, AListWithoutEditableColumnsSavesNothingAndSaysSo)
{
    gConn.execute(u"UPDATE T_DataFiled SET field_edit=0 WHERE field_gettable='Project_list'"_s);
    const QString before = settingsTable();
    ASSERT_TRUE(openSettings(u"Project_list"_s, [&](frmDataField &w) {
        EXPECT_EQ(w.VS2->Rows(), 1);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(prompts(), QStringList {u"保存成功，请刷新。"_s});
    EXPECT_EQ(settingsTable(), before);
}

// A list the save does not know has no item to test: it is refused, and no
// row of any list is written, whatever ids the grid holds.
TEST_F(frmDataFieldTest, TheSaveRefusesAListItDoesNotKnow)
{
    // The empty item list does not prevent the opening, so the refusal tested here comes from the
    // save.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"BmID"_s, u"UserQX"_s}, {u"clerk"_s, -1, u""_s});
    gUserAccount = u"clerk"_s;
    gIsManager = false;
    const QString before = settingsTable();
    for (const QString &name : QStringList {QString(), u"Nothing_list"_s}) {
        SCOPED_TRACE(name.toStdString());
        desktop->messages.clear();
        ASSERT_TRUE(openSettings(u"Contract_list"_s, [&](frmDataField &w) {
            // The name is changed after the grid was filled, so its rows still carry the ids of
            // the contract list while the save is told of another one, first an empty name and
            // then an unknown one.
            w.TableName = name;
            w.VS2->setTextMatrix(rowOf(w, u"合同名称"_s), 1, u"改过"_s);
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            EXPECT_TRUE(w.isVisible());
        }));
        // The message quotes the name, and it is the only one: the messages are cleared at the
        // start of each round.
        EXPECT_EQ(prompts(), QStringList {u"没有列表“"_s + name + u"”的表格设置，没有保存。"_s});
        EXPECT_EQ(settingsTable(), before);
    }
}

// Two failures are covered: the table disappears while the dialog is open, so the save fails, and
// then the settings cannot be opened at all.
TEST_F(frmDataFieldTest, AFailingDatabaseEndsTheCommandWithItsDescription)
{
    ASSERT_TRUE(openSettings(u"Contract_list"_s, [&](frmDataField &w) {
        gConn.execute(u"DROP TABLE T_DataFiled"_s);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_EQ(desktop->messages.size(), 1);
        // The database's own description names the missing table, and it has to reach the
        // operator.
        EXPECT_TRUE(desktop->messages[0].prompt.contains(u"T_DataFiled"_s));
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_TRUE(w.isVisible()); // the dialog stays open
    }));

    desktop->messages.clear();
    // The steps are empty because they must not run: false means that the dialog was never shown.
    // The one message recorded comes from the failed opening.
    EXPECT_FALSE(openSettings(u"Contract_list"_s, [](frmDataField &) {}));
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
}

} // namespace
