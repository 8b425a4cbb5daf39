/*
 * Exercises the contract search dialog against five small contracts, lettered A to E, whose dates,
 * names and owners sit on the edges of the criteria. Criteria set in the dialog become a filter
 * with bound values; the search loads the grid and leaves the filter and page number in
 * gContractFilter and gContractPage, from which the list pages on. Some tests call the dialog's
 * handlers directly, in the order load, fill the field list, set criteria, search. The others open
 * it modally and work it with mouse and keys. A refused, cancelled or failed search must leave the
 * former filter and page untouched.
 */
#include "contracts/list/frmSearchContract.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/ListLoaders.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Mod_DataManager;

namespace {

// Without a time the result is midnight, the very start of the day, which matters for contracts
// signed on the first or last day of a range.
QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

class SearchContractTest : public ::testing::Test {
protected:
    // Declared before the widgets, so it is built before them and destroyed after them.
    Workstation ws;
    ScriptedDesktopGuard desktop; // its clock reads 2024-03-05
    QLineEdit pageSize {u"20"_s};
    QLabel pageLabel;
    VSFlexGroup group;
    QHash<QString, qint64> ids; // contract by its key letter

    VSFlexGrid *grid() const { return group.FlexGrid(); }

    // Registers the fixture's own page size box, page label and grid group as the contract list
    // window, so that searches load into them, and then stores the departments, salesmen,
    // customers and contracts. The cases below depend on these exact values; changing one contract
    // can shift several expected results.
    SearchContractTest()
    {
        RegisterListWindow(ListWindow::Contract, {&pageSize, &pageLabel, &group});
        gSysTitle = QString::fromUtf16(SysTitleText);
        gContractScope = {u" 1=1"_s, {}};

        // Department 7 lies under 5 while 9 stands apart, so a scope on department 5 has a child
        // to include and a stranger to leave out.
        for (const auto &[id, up, mc] :
            {std::tuple {5, 0, u"销售部"_s}, {7, 5, u"华东区"_s}, {9, 0, u"采购部"_s}})
            gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
        // One salesman's name is the beginning of another's: 张三 finds both, 三丰 only the second.
        for (const auto &[id, mc] :
            {std::pair {801, u"张三"_s}, {802, u"张三丰"_s}, {803, u"李四"_s}})
            gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, 80, mc});
        // The first two names differ only in the third place of the pattern, underscore against X.
        // If the underscore worked as a LIKE wildcard, a search for 甲_ would find both.
        const qint64 a = customer(u"甲_公司"_s), b = customer(u"甲X公司"_s),
                     c = customer(u"乙方集团"_s);

        // key, Bh, MC, signed, start, end, status, receive/pay, archived, salesman,
        // party A, party B, adder, department, category, F1
        const QVariant none;
        // Signed at midnight on 1 March and running from 1 March to 30 June, A lies exactly on the
        // lower edge of the March range and on both edges of the period case.
        contract(u"A"_s,
            {u"HT_01"_s, u"设备采购"_s, at(2024, 3, 1), at(2024, 3, 1), at(2024, 6, 30), 47, 10, 0,
                801, a, c, u"li4"_s, 5, 4, u"甲"_s});
        // Signed at 23:30 on 31 March, so B is found only if the whole last day counts. Its number
        // HTX01 is the counterpart of HT_01 for the underscore case.
        contract(u"B"_s,
            {u"HTX01"_s, u"设备维修"_s, at(2024, 3, 31, 23, 30), at(2024, 2, 15), at(2024, 6, 30),
                116, 11, 0, 802, b, c, u"wang5"_s, 7, 4, none});
        // Signed at midnight on 1 April, just past March. C ends on 30 June at 18:00, so a period
        // up to 30 June must reach beyond midnight of that day.
        contract(u"C"_s,
            {u"HT-02"_s, u"办公用品"_s, at(2024, 4, 1), at(2024, 3, 10), at(2024, 6, 30, 18, 0), 47,
                10, 0, 803, c, a, u"li4"_s, 9, 4, none});
        // The one archived contract. It belongs to department 9 but has ClassID 0, which the
        // department scope also admits.
        contract(u"D"_s,
            {u"HT-03"_s, u"旧设备"_s, at(2024, 3, 15), at(2024, 3, 15), at(2024, 4, 15), 115, 10, 1,
                801, a, b, u"li4"_s, 9, 0, none});
        // Signed one second before March begins and ending a day after the period. E has neither
        // salesman nor party B, so both columns are null.
        contract(u"E"_s,
            {u"HT-04"_s, u"软件许可"_s, at(2024, 2, 29, 23, 59, 59), at(2024, 3, 1), at(2024, 7, 1),
                48, 11, 0, none, b, none, u"wang5"_s, 5, 4, u"乙"_s});
    }
    // The registered widgets are members and die right after this body, so the registration is
    // emptied first to leave no pointers to them behind.
    ~SearchContractTest() override { RegisterListWindow(ListWindow::Contract, {}); }

    static qint64 customer(const QString &name)
    {
        return gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s}, {name});
    }
    // The values must follow the order of cols, all fifteen of them. Contracts are inserted from A
    // to E, and the order "newest first" in the expected results builds on that.
    void contract(const QString &key, const QVariantList &values)
    {
        static const QStringList cols {u"Bh"_s, u"MC"_s, u"QDRQ"_s, u"KSRQ"_s, u"JSRQ"_s, u"HTZT"_s,
            u"SFLX"_s, u"ISGD"_s, u"YWY"_s, u"JFKHID"_s, u"YFKHID"_s, u"ADDREN"_s, u"SSBM"_s,
            u"ClassID"_s, u"F1"_s};
        ids.insert(key, gConn.insert(u"T_Contract"_s, cols, values));
    }

    // The ids the list grid shows, in the list's order (newest first).
    QStringList shownIds() const
    {
        QStringList shown;
        // Row 0 is the heading, so an empty result gives an empty list.
        for (int r = 1; r < grid()->Rows(); ++r)
            shown << grid()->TextMatrix(r, 0);
        return shown;
    }
    QStringList idsOf(const QString &keys) const
    {
        QList<qint64> list;
        for (const QChar k : keys)
            list << ids.value(QString(k));
        // Sorted as numbers and only then turned into text: as text, 9 would come before 10. The
        // letters of a case may therefore stand in any order.
        std::sort(list.begin(), list.end(), std::greater<>());
        QStringList out;
        for (qint64 id : list)
            out << QString::number(id);
        return out;
    }

    // Switches to the search by field and picks it by its caption, so the field list must be
    // filled first. A caption that is missing gives index -1 and fails here. setText() sends no
    // key presses, so characters that the keyboard handling would swallow still reach the search.
    static void chooseField(frmSearchContract &s, const QString &caption, const QString &text)
    {
        s.Option1[1]->setChecked(true);
        s.Combo1->setCurrentIndex(s.Combo1->findText(caption));
        ASSERT_GE(s.Combo1->currentIndex(), 0) << caption.toStdString();
        s.Text1->setText(text);
    }
    static void noField(frmSearchContract &s) { s.Option1[0]->setChecked(true); }
    // Ticks the signing date and sets both ends as given, even when they are reversed.
    static void signedBetween(frmSearchContract &s, QDate from, QDate to)
    {
        s.Check2->setChecked(true);
        s.DTPicker1->setDate(from);
        s.DTPicker2->setDate(to);
    }
};

TEST_F(SearchContractTest, CriteriaFindTheirContracts)
{
    using Set = std::function<void(frmSearchContract &)>;
    const SqlFilter manager {u" 1=1"_s, {}};
    // Limits the list to contracts added by li4, which are A, C and D.
    const SqlFilter own = Pub_Common::BuildScopes(false, u"0"_s, u"li4"_s).contract;
    // Department 5 with its sub-department 7, "or ClassID=0" kept inside its brackets.
    const SqlFilter department = Pub_Common::BuildScopes(false, u"5"_s, u"zhao6"_s).contract;
    // One search: the scope it runs under, the criteria to set and the letters of the contracts it
    // must find, with no letters meaning no rows.
    struct Case {
        const char *name;
        SqlFilter scope;
        Set set;
        QString expected;
        QString typed {}; // never part of the stored clause
    };
    // Every case starts from a fresh dialog. In the text cases, H%T_0 loses its percent sign and
    // becomes HT_0, which finds HT_01 but not HTX01 because the underscore stands for itself.
    const Case cases[] = {
        {"nothing chosen", manager, noField, u"ABCE"_s},
        {"archived included", manager,
            [](auto &s) {
                noField(s);
                s.Check1->setChecked(true);
            },
            u"ABCDE"_s},
        {"signed within March, both ends", manager,
            [](auto &s) {
                noField(s);
                // A (1 March, 00:00) and B (31 March, 23:30) are inside; E misses by one second
                // and C by half an hour. D fits but is archived.
                signedBetween(s, QDate(2024, 3, 1), QDate(2024, 3, 31));
            },
            u"AB"_s},
        {"signed within March, archived too", manager,
            [](auto &s) {
                noField(s);
                s.Check1->setChecked(true);
                signedBetween(s, QDate(2024, 3, 1), QDate(2024, 3, 31));
            },
            u"ABD"_s},
        {"signing range reversed", manager,
            [](auto &s) {
                noField(s);
                // A reversed range is neither swapped nor refused: the search succeeds and finds
                // nothing.
                signedBetween(s, QDate(2024, 3, 31), QDate(2024, 3, 1));
            },
            u""_s},
        {"period", manager,
            [](auto &s) {
                noField(s);
                // The contract must lie wholly within the period. B starts on 15 February and E
                // ends on 1 July, so both drop out.
                s.Check3->setChecked(true);
                s.DTPicker3->setDate(QDate(2024, 3, 1));
                s.DTPicker4->setDate(QDate(2024, 6, 30));
            },
            u"AC"_s},
        {"status chosen", manager,
            [](auto &s) {
                noField(s);
                s.Check4->setChecked(true);
                ASSERT_TRUE(s.Combo2->selectItemData(116));
            },
            u"B"_s},
        {"status ticked without a choice", manager,
            [](auto &s) {
                noField(s);
                // Nothing is selected in the status list, so the tick alone adds no condition.
                s.Check4->setChecked(true);
            },
            u"ABCE"_s},
        {"receive", manager,
            [](auto &s) {
                noField(s);
                s.Check5->setChecked(true);
            },
            u"AC"_s},
        {"pay", manager,
            [](auto &s) {
                noField(s);
                s.Check6->setChecked(true);
            },
            u"BE"_s},
        {"receive and pay", manager,
            [](auto &s) {
                noField(s);
                s.Check5->setChecked(true);
                // Both conditions apply together, and no contract is of both kinds.
                s.Check6->setChecked(true);
            },
            u""_s},
        {"plain column", manager, [](auto &s) { chooseField(s, u"合同名称"_s, u"设备"_s); },
            u"AB"_s, u"设备"_s},
        {"underscore is literal, percent sign removed", manager,
            [](auto &s) { chooseField(s, u"合同编号"_s, u"H%T_0"_s); }, u"A"_s, u"T_0"_s},
        {"separators removed", manager,
            [](auto &s) { chooseField(s, u"合同编号"_s, u"H,T'. _0"_s); }, u"A"_s},
        {"salesman", manager, [](auto &s) { chooseField(s, u"业务员"_s, u"张%三"_s); }, u"AB"_s,
            u"张三"_s},
        {"salesman, part of one name", manager,
            [](auto &s) { chooseField(s, u"业务员"_s, u"三丰"_s); }, u"B"_s},
        {"party A with an underscore", manager,
            [](auto &s) { chooseField(s, u"甲方单位"_s, u"甲_"_s); }, u"A"_s, u"甲"_s},
        {"party B", manager, [](auto &s) { chooseField(s, u"乙方单位"_s, u"集团"_s); }, u"AB"_s,
            u"集团"_s},
        {"empty text leaves out empty fields", manager,
            [](auto &s) { chooseField(s, u"字段一"_s, u""_s); }, u"AE"_s},
        {"own contracts", own, noField, u"AC"_s},
        {"own contracts, archived too", own,
            [](auto &s) {
                noField(s);
                s.Check1->setChecked(true);
            },
            u"ACD"_s},
        {"own contracts by salesman", own, [](auto &s) { chooseField(s, u"业务员"_s, u"张"_s); },
            u"A"_s},
        {"department", department, noField, u"ABE"_s},
        {"department, archived too", department,
            [](auto &s) {
                // D joins A, B and E through its ClassID 0 although its department is 9. In the
                // case before, the archive condition still removes it, which holds only while the
                // "or" stays inside its brackets.
                noField(s);
                s.Check1->setChecked(true);
            },
            u"ABDE"_s},
        {"department, paying", department,
            [](auto &s) {
                noField(s);
                s.Check6->setChecked(true);
            },
            u"BE"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gContractScope = c.scope;
        gContractFilter = {};
        // 7 is neither of the page numbers a search may leave, so the check below proves that the
        // search set it.
        gContractPage = 7;
        grid()->setRows(1);
        frmSearchContract s(grid());
        s.Form_Load();
        s.FillFieldList();
        // The criteria come last, since choosing a field needs the filled list and Form_Load()
        // prepares the controls.
        c.set(s);
        int searched = 0;
        QObject::connect(&s, &frmSearchContract::searched, [&] { ++searched; });
        s.Command2_Click();
        EXPECT_TRUE(desktop->messages.isEmpty());
        EXPECT_EQ(shownIds(), idsOf(c.expected));
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(searched, 1);
        // An empty result has no first page, so the page number becomes 0.
        EXPECT_EQ(gContractPage, c.expected.isEmpty() ? 0 : 1);
        // The stored filter finds the same rows again, with its values bound.
        qint32 page = 1;
        // Uses its own page variable, so this second load does not depend on the number the search
        // left behind.
        LoadContractList(gContractFilter, grid(), 0, page, true);
        EXPECT_EQ(shownIds(), idsOf(c.expected));
        // Dates and typed text must travel as bound values; finding them in the clause would mean
        // they had been pasted into the SQL.
        EXPECT_FALSE(gContractFilter.clause.contains(u"2024"_s));
        if (!c.typed.isEmpty()) {
            EXPECT_FALSE(gContractFilter.clause.contains(c.typed));
        }
    }
}

TEST_F(SearchContractTest, RefusedFieldsLoadNothing)
{
    // A settings row whose code is no column: its text never reaches a statement.
    gConn.insert(u"T_DataFiled"_s,
        {u"field_gettable"_s, u"field_table"_s, u"field_code"_s, u"field_name"_s, u"field_find"_s},
        {u"Contract_list"_s, u"T_Contract"_s, u"MC like '%' or 1=1 --"_s, u"备用字段"_s, 1});
    struct Case {
        const char *name;
        std::function<void(frmSearchContract &)> set;
        QString message;
    } cases[] = {
        {"no field caption", [](auto &s) { s.Combo1->setCurrentIndex(-1); }, u"请选择查询字段。"_s},
        {"unknown column code", [](auto &s) { chooseField(s, u"备用字段"_s, u"x"_s); },
            u"查询字段无效。"_s},
    };
    // Filter, page and grid heading are given recognisable values, so that a refusal which still
    // changed any of them would show up.
    const SqlFilter former {u"T_Contract.ID=?"_s, {ids[u"C"_s]}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one desktop, so the first message has to go before the second is
        // counted.
        desktop->messages.clear();
        gContractFilter = former;
        gContractPage = 3;
        grid()->setRows(1);
        grid()->setCols(1);
        grid()->setTextMatrix(0, 0, u"(former)"_s);
        frmSearchContract s(grid());
        s.Form_Load();
        s.FillFieldList();
        c.set(s);
        s.Command2_Click();
        // Ends the test if no message came, because the next lines read the first entry.
        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].prompt, c.message);
        EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        EXPECT_EQ(grid()->TextMatrix(0, 0), u"(former)"_s);
        EXPECT_EQ(gContractFilter.clause, former.clause);
        EXPECT_EQ(gContractFilter.binds, former.binds);
        EXPECT_EQ(gContractPage, 3);
        EXPECT_NE(s.result(), QDialog::Accepted);
    }
}

// The dialog as the contract list opens it, driven through its widgets.
class SearchWindowTest : public SearchContractTest {
protected:
    // Opens the dialog and lets drive() work it while it is shown; returns what Open returned.
    bool open(const std::function<void(frmSearchContract &)> &drive)
    {
        // Stands in for the modal loop: the dialog is shown and driven here, and its result is
        // handed back as if the operator had closed it.
        desktop->onModal = [&](QDialog *dialog) {
            auto *s = qobject_cast<frmSearchContract *>(dialog);
            EXPECT_NE(s, nullptr);
            // EXPECT only records the failure, so the null pointer has to be caught separately.
            if (!s)
                return int(QDialog::Rejected);
            s->show();
            s->activateWindow();
            // Focus and key presses are reliable only in an active window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(s));
            drive(*s);
            return s->result();
        };
        return frmSearchContract::Open(nullptr, grid());
    }
};

TEST_F(SearchWindowTest, LoadsItsControlsAndSearchesFromTheKeyboard)
{
    // One contract per page, so that two hits are enough to test paging.
    pageSize.setText(u"1"_s);
    const bool searched = open([&](frmSearchContract &s) {
        EXPECT_EQ(s.windowTitle(), u"高级查找"_s);
        EXPECT_FALSE(s.windowFlags() & Qt::WindowMinMaxButtonsHint);
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        EXPECT_EQ(s.minimumSize(), s.maximumSize());
        const std::pair<QAbstractButton *, QString> captions[] = {{s.Option1[0], u"显示所有合同"_s},
            {s.Option1[1], u"输入查询条件(支持模糊查询)"_s}, {s.Check4, u"合同状态"_s},
            {s.Check2, u"签订日期"_s}, {s.Check3, u"按合同起止时间"_s},
            {s.Check1, u"包含已归档的合同"_s}, {s.Check5, u"收款合同"_s}, {s.Check6, u"付款合同"_s},
            {s.Command2, u"确定(&O)"_s}, {s.Command3, u"取消(&C)"_s}};
        for (const auto &[button, caption] : captions) {
            EXPECT_EQ(button->text(), caption);
            EXPECT_EQ(s.findChild<QAbstractButton *>(button->objectName()), button);
        }
        EXPECT_EQ(s.Option1[1]->objectName(), u"Option1_1"_s);
        EXPECT_EQ(s.Label1->text(), u"="_s);
        EXPECT_TRUE(s.Option1[1]->isChecked());
        for (QCheckBox *box : {s.Check1, s.Check2, s.Check3, s.Check4, s.Check5, s.Check6})
            EXPECT_FALSE(box->isChecked());
        for (QWidget *picture : {s.Picture1, s.Picture2, s.Picture3})
            EXPECT_FALSE(picture->isVisible());
        // The ranges start on the first of the current month and end today, by the desktop clock's
        // 5 March.
        EXPECT_EQ(s.DTPicker1->date(), QDate(2024, 3, 1));
        EXPECT_EQ(s.DTPicker3->date(), QDate(2024, 3, 1));
        EXPECT_EQ(s.DTPicker2->date(), QDate(2024, 3, 5));
        EXPECT_EQ(s.DTPicker4->date(), QDate(2024, 3, 5));
        EXPECT_EQ(s.DTPicker1->displayFormat(), u"yyyy-MM-dd"_s);
        EXPECT_EQ(s.Combo2->findText(u"未执行"_s) >= 0, true);
        EXPECT_EQ(s.Combo2->currentIndex(), -1);
        EXPECT_EQ(s.Combo1->currentText(), u"合同编号"_s);
        // List1 holds the column codes in the order of the captions in Combo1, so index 0 stands
        // for 合同编号 in one and Bh in the other.
        EXPECT_EQ(s.List1.value(0), u"Bh"_s);

        // 显示所有合同 takes the field out of the search, and back.
        // On the caption: the button spans the window, its caption does not.
        const QPoint onCaption(10, s.Option1[0]->height() / 2);
        QTest::mouseClick(s.Option1[0], Qt::LeftButton, {}, onCaption);
        EXPECT_FALSE(s.Combo1->isEnabled());
        EXPECT_FALSE(s.Text1->isEnabled());
        QTest::mouseClick(s.Option1[1], Qt::LeftButton, {}, onCaption);
        EXPECT_TRUE(s.Text1->isEnabled());

        // Apostrophe and "|" are swallowed; Enter moves on as Tab does.
        s.Text1->setFocus();
        QTest::keyClicks(s.Text1, u"H'T|-0"_s);
        EXPECT_EQ(s.Text1->text(), u"HT-0"_s);
        // Return and the keypad's Enter are separate keys in Qt, so each is tried once.
        QTest::keyClick(s.Text1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), s.Check4);
        QTest::keyClick(s.Check4, Qt::Key_Enter);
        EXPECT_EQ(QApplication::focusWidget(), s.Check2);

        QTest::mouseClick(s.Check2, Qt::LeftButton);
        EXPECT_TRUE(s.Picture1->isVisible());
        QTest::mouseClick(s.Check2, Qt::LeftButton);
        EXPECT_FALSE(s.Picture1->isVisible());
        QTest::mouseClick(s.Check4, Qt::LeftButton);
        EXPECT_TRUE(s.Picture3->isVisible());
        EXPECT_FALSE(s.Picture2->isVisible());
        // Both boxes are unticked again, so the search below depends on the number HT-0 alone.
        QTest::mouseClick(s.Check4, Qt::LeftButton);

        QTest::mouseClick(s.Command2, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !s.isVisible(); }));
    });
    EXPECT_TRUE(searched);
    EXPECT_TRUE(desktop->messages.isEmpty());
    // HT-02, HT-04 (HT-03 is archived), one a page, newest first.
    EXPECT_EQ(shownIds(), idsOf(u"E"_s));
    EXPECT_EQ(gContractPage, 1);
    // The label is read only after the summaries are finished, here and after the next page.
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(pageLabel.text(), u"当前第1页，共2页,2条记录。"_s);

    // The list's next page goes on through the search result.
    LoadContractList(gContractFilter, grid(), 0, ++gContractPage, true);
    EXPECT_EQ(shownIds(), idsOf(u"C"_s));
    EXPECT_EQ(gContractPage, 2);
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(pageLabel.text(), u"当前第2页，共2页,2条记录。"_s);
}

TEST_F(SearchWindowTest, CancelAndAFailingLoadKeepTheFormerFilter)
{
    const SqlFilter former {u"T_Contract.ID=?"_s, {ids[u"A"_s]}};
    gContractFilter = former;
    gContractPage = 3;
    // Run after the cancelled and after the failed search, since both must leave the same state.
    auto keptFormer = [&] {
        EXPECT_EQ(gContractFilter.clause, former.clause);
        EXPECT_EQ(gContractFilter.binds, former.binds);
        EXPECT_EQ(gContractPage, 3);
    };

    const int rowsBefore = grid()->Rows();
    EXPECT_FALSE(open([](frmSearchContract &s) {
        s.Text1->setText(u"HT"_s);
        QTest::mouseClick(s.Command3, Qt::LeftButton);
    }));
    keptFormer();
    EXPECT_EQ(grid()->Rows(), rowsBefore);

    // Makes the search itself fail, with the dialog still able to open.
    gConn.execute(u"DROP TABLE T_Contract"_s);
    int searched = 0;
    EXPECT_FALSE(open([&](frmSearchContract &s) {
        QObject::connect(&s, &frmSearchContract::searched, [&] { ++searched; });
        QTest::mouseClick(s.Command2, Qt::LeftButton);
        EXPECT_TRUE(s.isVisible()); // the dialog stays open with its inputs
        // The failed search left the dialog open, so Cancel has to close it, and Open() returns
        // false.
        QTest::mouseClick(s.Command3, Qt::LeftButton);
    }));
    // The single message comes from the failed load, so cancelling raised none.
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"T_Contract"_s));
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    EXPECT_EQ(searched, 0);
    keptFormer();
}

TEST_F(SearchWindowTest, EachOpeningListsEachSearchableFieldOnce)
{
    const int searchable = gConn
                               .scalar(u"SELECT COUNT(*) FROM T_DataFiled WHERE "
                                       "field_gettable='Contract_list' AND "
                                       "field_table='T_Contract' AND field_find=1"_s)
                               .toInt();
    // With no searchable fields the comparisons below would pass on empty lists.
    ASSERT_GT(searchable, 0);
    // The second round would show doubled entries if one opening added to the lists of the one
    // before.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        open([&](frmSearchContract &s) {
            EXPECT_EQ(s.Combo1->count(), searchable);
            EXPECT_EQ(s.List1.size(), searchable);
            EXPECT_EQ(s.List1.count(u"YWY"_s), 1);
            EXPECT_EQ(s.Combo1->currentIndex(), 0);
            QTest::mouseClick(s.Command3, Qt::LeftButton);
        });
    }
    // The checks sit inside the callback, so this proves that both openings really reached it.
    EXPECT_EQ(desktop->modalsShown.size(), 2);
}

} // namespace
