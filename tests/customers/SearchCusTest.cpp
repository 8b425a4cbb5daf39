/*
 * Drives the customer search window from the customer list with real clicks and compares the rows,
 * page number, prompts and filter that follow. The window is modal, so search() first puts a
 * handler into desktop->onModal and then clicks the list's button; the handler works the window's
 * fields inside that click. When search() returns, the outcome can be read from the grid and from
 * the globals gCustomerPage and gCustomerFilter.
 */
#include "tests/customers/CustomerFixture.h"

#include "customers/CustomerCommands.h"
#include "customers/frmSearchCus.h"
#include "platform/ui/StyledButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class SearchCusTest : public CustomerFixture {
protected:
    // Opens the search from the list's 高级 and lets `use` work the window.
    void search(frmCustomerList &list, std::function<void(frmSearchCus &)> use)
    {
        // The handler stays in desktop after search() returns, so it holds its own copy of `use`,
        // not a reference.
        desktop->onModal = [use](QDialog *dialog) {
            if (auto *s = qobject_cast<frmSearchCus *>(dialog))
                use(*s);
            return 0;
        };
        QTest::mouseClick(list.CurtButton4, Qt::LeftButton);
    }
    static void choose(frmSearchCus &s, const QString &caption, const QString &text)
    {
        // findText gives -1 for an unknown caption, which leaves no field selected.
        s.Combo1->setCurrentIndex(s.Combo1->findText(caption));
        s.Text1->setText(text);
    }
};

TEST_F(SearchCusTest, FieldsAndShowAllWithOrWithoutOutOfUse)
{
    const qint64 a = addCustomer(u"北京建材"_s, 2, 7);
    const qint64 b = addCustomer(u"上海建材"_s, 3, 8);
    const qint64 stopped = addCustomer(u"北京建材二厂"_s, 2, 7, 1);
    const qint64 noCategory = addCustomer(u"广州"_s, 0, 8);
    gConn.execute(u"UPDATE T_Customer SET CustomerXZ=21 WHERE ID=?"_s, {b});
    frmCustomerList &list = open();
    struct Case {
        const char *name;
        bool showAll;
        bool stopped;
        const char16_t *caption;
        const char16_t *text;
        QList<qint64> rows;
    };
    // Expected rows run from newest to oldest. The space in 京 建 is ignored, and a text of dots
    // alone filters nothing.
    const Case cases[] = {
        {"name", false, false, u"客商名称", u"京建", {a}},
        {"name with those out of use", false, true, u"客商名称", u"京 建", {stopped, a}},
        {"category by name", false, false, u"客商分类", u"华", {a}},
        {"department by name", false, true, u"所属部门", u"采购", {noCategory, b}},
        {"type by name", false, false, u"客商类型", u"供应", {b}},
        {"only removed characters", false, false, u"客商名称", u"..", {noCategory, b, a}},
        {"all in use", true, false, u"", u"", {noCategory, b, a}},
        {"all", true, true, u"", u"", {noCategory, stopped, b, a}},
    };
    for (const Case &c : cases) {
        // Starting from page 3 shows that a search goes back to page 1.
        gCustomerPage = 3;
        search(list, [&](frmSearchCus &s) {
            EXPECT_EQ(s.Combo1->currentIndex(), 0);
            EXPECT_TRUE(s.Option1[1]->isChecked());
            if (c.showAll)
                QTest::mouseClick(s.Option1[0], Qt::LeftButton);
            else
                choose(s, QString::fromUtf16(c.caption), QString::fromUtf16(c.text));
            s.Check1->setChecked(c.stopped);
            QTest::mouseClick(s.Command2, Qt::LeftButton);
        });
        EXPECT_EQ(gridIds(list.grid()), c.rows) << c.name;
        EXPECT_EQ(gCustomerPage, 1) << c.name;
        // The pager pages through the search's result.
        list.grid()->setRows(1);
        // The grid has just been cut to one row, so a longer result can come back only through a
        // refill under the search's filter.
        QTest::mouseClick(list.CurtButton45, Qt::LeftButton);
        EXPECT_EQ(gridIds(list.grid()), c.rows) << c.name;
    }
    EXPECT_TRUE(desktop->messages.isEmpty());

    // A department operator finds only what the department sees.
    logIn(false, u"8"_s, u"zhang"_s);
    // 建材 also matches two customers of department 7; of the matches, b alone belongs to department
    // 8.
    search(list, [](frmSearchCus &s) {
        choose(s, u"客商名称"_s, u"建材"_s);
        QTest::mouseClick(s.Command2, Qt::LeftButton);
    });
    EXPECT_EQ(gridIds(list.grid()), QList<qint64> {b});
}

TEST_F(SearchCusTest, RefusalsAndCancelLeaveTheListAlone)
{
    addCustomer(u"北京建材"_s);
    frmCustomerList &list = open();
    // A clause that matches no row serves as a marker: a refused search that stored its own filter
    // would overwrite it.
    gCustomerFilter = {u"1=0"_s, {}};
    // The first click has a field but no text, the second a text but no field. Both refusals keep
    // the window open, so Command3 can still be clicked.
    search(list, [](frmSearchCus &s) {
        s.Text1->clear();
        QTest::mouseClick(s.Command2, Qt::LeftButton);
        s.Combo1->setCurrentIndex(-1);
        s.Text1->setText(u"x"_s);
        QTest::mouseClick(s.Command2, Qt::LeftButton);
        QTest::mouseClick(s.Command3, Qt::LeftButton);
    });
    EXPECT_EQ(prompts(), (QStringList {u"查询内容不能为空。"_s, u"请选择查询字段。"_s}));
    EXPECT_EQ(gCustomerFilter.clause, u"1=0"_s);
    EXPECT_EQ(list.grid()->Rows(), 1);

    // A settings row naming no column of the table never reaches a statement.
    gConn.execute(u"UPDATE T_DataFiled SET field_code='Customer_Name) or (1=1' WHERE "
                  "field_gettable='Customer_list' AND field_code='Customer_Name'"_s);
    desktop->messages.clear();
    search(list, [](frmSearchCus &s) {
        choose(s, u"客商名称"_s, u"x"_s);
        QTest::mouseClick(s.Command2, Qt::LeftButton);
    });
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(gCustomerFilter.clause, u"1=0"_s);
}

} // namespace
