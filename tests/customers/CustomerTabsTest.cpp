/*
 * Tests the tabs below the customer list, which show the contracts, goods, projects and documents
 * of the current customer. A test selects a customer in the upper grid, presses a tab and compares
 * the tab's rows with what the tables hold for that customer. Tabs depend on the current row, so
 * the list has to be loaded and a row made current before a tab can open. Printing, editing and
 * downloading are observed through the desktop's modal hook, which runs while the dialog is open.
 */
#include "tests/customers/CustomerFixture.h"

#include "contracts/records/frmPactMdy.h"
#include "core/print/frmVSPrintReport.h"
#include "documents/DocumentList.h"
#include "documents/frmOpenFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Adds the records that reach a customer only by way of a contract: goods lines through their
// contract, and projects through the contract's project ID.
class CustomerTabsTest : public CustomerFixture {
protected:
    qint64 shop(const QString &mc)
    {
        return gConn.insert(u"T_ShopList"_s, {u"Bh"_s, u"MC"_s}, {mc, mc});
    }
    qint64 project(const QString &name, int isUse = 0, int ssbm = 5)
    {
        return gConn.insert(u"T_Project"_s,
            {u"Bh"_s, u"XMMC"_s, u"IsUse"_s, u"SSBM"_s, u"ClassID"_s, u"AddRen"_s},
            {name, name, isUse, ssbm, 1, u"Admin"_s});
    }
    qint64 line(qint64 contract, qint64 goods)
    {
        return gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s},
            {contract, goods, 2, 3});
    }
};

// The contracts cover the customer as both parties, as one party, archived, without a project and
// not involved at all, so each tab's selection rule has a row that would expose a mistake.
TEST_F(CustomerTabsTest, RelatedTabsListWhatHangsOnTheCustomer)
{
    const qint64 me = addCustomer(u"甲公司"_s);
    const qint64 other = addCustomer(u"乙公司"_s);
    const qint64 p1 = project(u"一期"_s);
    const qint64 p2 = project(u"二期"_s, 1); // out of use, still listed
    const qint64 p3 = project(u"别家"_s);
    const qint64 both = addContract(u"HT1"_s, me, me, 0, p1); // both parties: listed once
    const qint64 asB = addContract(u"HT2"_s, other, me, 0, p1);
    const qint64 archived = addContract(u"HT3"_s, me, other, 1, p2);
    // Department 8 instead of the default 5, which matters for the restricted operator further
    // down.
    const qint64 noProject = addContract(u"HT4"_s, me, other, 0, 0, 8);
    const qint64 foreign = addContract(u"HT5"_s, other, other, 0, p3);
    const qint64 steel = shop(u"钢材"_s);
    // A braced list is evaluated from left to right, so the IDs rise with the index and lines[3]
    // is the newest.
    const QList<qint64> lines {line(both, steel), line(asB, steel), line(archived, steel),
        line(noProject, shop(u"水泥"_s))};
    line(foreign, steel);

    frmCustomerList &list = open();
    list.Refresh();
    clickRow(list.grid(), me);
    struct Tab {
        int button;
        VSFlexGrid *grid;
        QList<qint64> rows; // newest first
    };
    // The archived contract is missing from the contracts tab, yet its goods line (lines[2]) and
    // its project p2 still appear in the other two. Project p1 hangs on two contracts but is
    // listed once.
    const Tab tabs[] = {
        {1, list.VS3, {noProject, asB, both}},
        {2, list.VS1, {lines[3], lines[2], lines[1], lines[0]}},
        {3, list.VS2, {p2, p1}},
    };
    for (const Tab &tab : tabs) {
        clickButton(list.Toolbar2, list.Toolbar2->keyAt(tab.button));
        EXPECT_EQ(gridIds(tab.grid), tab.rows) << tab.button;
        EXPECT_EQ(list.PressedTab(), tab.button);
        EXPECT_TRUE(list.Toolbar2->isPressed(list.Toolbar2->keyAt(tab.button)));
    }

    // An operator of department 8 sees only that department's contracts (or those
    // without a category), never other contracts of it.
    gConn.execute(u"UPDATE T_Contract SET ClassID=0 WHERE ID=?"_s, {foreign});
    logIn(false, u"8"_s, u"zhang"_s);
    list.Toolbar2_ButtonClick(1);
    EXPECT_EQ(gridIds(list.VS3), QList<qint64> {noProject});
    list.Toolbar2_ButtonClick(3);
    EXPECT_TRUE(gridIds(list.VS2).isEmpty()); // the projects belong to department 5

    // Following the current row: the other customer's tab.
    logIn(true, u"-1"_s, u"Admin"_s);
    // The tab is already open when the other row is clicked, so its content has to follow the
    // change of current customer by itself. The archived contract stays out here too.
    list.Toolbar2_ButtonClick(1);
    clickRow(list.grid(), other);
    EXPECT_EQ(gridIds(list.VS3), (QList<qint64> {foreign, noProject, asB}));
}

// A tab press without a usable customer ID must neither switch the tab nor raise a message. The ID
// is accepted only when column 0 is headed "ID" and its text is a whole number.
TEST_F(CustomerTabsTest, NoCurrentCustomerChangesNothing)
{
    addCustomer(u"甲公司"_s);
    frmCustomerList &list = open();
    list.Toolbar2_ButtonClick(3); // empty grid
    EXPECT_EQ(list.PressedTab(), 0);
    list.Refresh();
    list.Toolbar2_ButtonClick(1);
    ASSERT_EQ(list.PressedTab(), 1);
    // A grouped grid no longer has the id in column 0.
    list.grid()->setTextMatrix(0, 0, u"客商名称"_s);
    list.Toolbar2_ButtonClick(4);
    EXPECT_EQ(list.PressedTab(), 1);
    list.grid()->setTextMatrix(0, 0, u"ID"_s);
    list.grid()->setTextMatrix(1, 0, u"1x"_s); // not a whole number
    list.Toolbar2_ButtonClick(4);
    EXPECT_EQ(list.PressedTab(), 1);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

// One hook records the titles of previews and the tag and ID of the contract dialog in a single
// list, so the final comparison also proves the order of events and that nothing else opened.
TEST_F(CustomerTabsTest, PrintCarriesTheCustomerAndModifyOpensTheContract)
{
    const qint64 me = addCustomer(u"甲公司"_s);
    const qint64 contract = addContract(u"HT1"_s, me, 0);
    frmCustomerList &list = open();
    list.Refresh();
    clickRow(list.grid(), me);
    list.Toolbar2_ButtonClick(2); // no goods: nothing to print
    clickButton(list.Toolbar4, u"dy"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"没有要输出的内容。"_s);

    list.Toolbar2_ButtonClick(1);
    QStringList seen;
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *preview = qobject_cast<frmVSPrintReport *>(dialog))
            seen << preview->strReportTitle1 << preview->strReportTitle2
                 << QString::number(list.VS3->FixedRows());
        if (auto *pact = qobject_cast<frmPactMdy *>(dialog))
            seen << pact->Tag << pact->SaveID->text();
        return 0;
    };
    clickButton(list.Toolbar3, u"dy"_s);
    // The customer deleted meanwhile: the title has no name.
    gConn.execute(u"DELETE FROM T_Customer"_s);
    clickButton(list.Toolbar3, u"dy"_s);
    clickButton(list.Toolbar3, u"xg"_s); // no current contract row: nothing opens
    clickRow(list.VS3, contract);
    clickButton(list.Toolbar3, u"xg"_s);
    // Eight entries: three for each of the two previews and two for the contract dialog. The first
    // press of xg adds none.
    EXPECT_EQ(seen,
        (QStringList {u"客商关联合同列表"_s, u"客商名称:甲公司"_s, u"0"_s, u"客商关联合同列表"_s,
            u"客商名称:"_s, u"0"_s, u"Mdy"_s, QString::number(contract)}));
    EXPECT_EQ(list.VS3->FixedRows(), 1);
}

TEST_F(CustomerTabsTest, DocumentsTabDownloadsAndDeletesTheSelected)
{
    const qint64 me = addCustomer(u"甲公司"_s);
    const qint64 first = addDocument(u"G-甲公司"_s, u"报价单"_s);
    const qint64 second = addDocument(u"G-甲公司"_s, u"营业执照"_s);
    const qint64 third = addDocument(u"G-甲公司"_s, u"合同"_s);
    // Belongs to another GUID, so it must neither be listed nor deleted along with the others.
    const qint64 foreign = addDocument(u"G-乙公司"_s, u"别家"_s);
    frmCustomerList &list = open();
    list.Refresh();
    clickRow(list.grid(), me);
    clickButton(list.Toolbar2, u"xgwd"_s);
    ASSERT_EQ(list.LSV1->itemCount(), 3);
    EXPECT_EQ(list.LSV1->itemAt(1)->text(0), u"合同.txt"_s); // newest first

    clickButton(list.Toolbar7, u"xz"_s); // nothing selected: nothing happens
    EXPECT_TRUE(desktop->modalsShown.isEmpty());

    // Items are numbered from 1 and run newest first: 1 is the third document and 3 the first,
    // leaving the second unselected.
    list.LSV1->itemAt(1)->setSelected(true);
    list.LSV1->itemAt(3)->setSelected(true);
    QStringList download;
    desktop->onModal = [&](QDialog *dialog) {
        // Booleans are recorded as "0" or "1". With two files selected, Option1 is disabled and
        // Option2 is checked.
        if (auto *d = qobject_cast<frmOpenFile *>(dialog))
            download << d->Text1->toPlainText() << QString::number(d->Option1->isEnabled())
                     << QString::number(d->Option2->isChecked());
        return 0;
    };
    clickButton(list.Toolbar7, u"xz"_s);
    EXPECT_EQ(download, (QStringList {u"合同.txt\n报价单.txt"_s, u"0"_s, u"1"_s}));

    desktop->answers.enqueue(vbNo);
    clickButton(list.Toolbar7, u"sc"_s);
    // After the answer no, the three documents of this customer and the foreign one are still
    // there.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 4);
    desktop->answers.enqueue(vbYes);
    clickButton(list.Toolbar7, u"sc"_s);
    // Two questions, one for each press, and then the success message. The question's default is
    // the second button, so a hasty Enter does not delete.
    ASSERT_EQ(desktop->messages.size(), 3);
    EXPECT_EQ(desktop->messages[1].style, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_EQ(desktop->messages[2].prompt, u"删除成功。"_s);
    EXPECT_EQ(desktop->messages[2].icon(), vbInformation);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE ID IN (?,?)"_s, {first, third}), 0);
    // The unselected document and the foreign one keep their data rows.
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM T_FileData WHERE FileID IN (?,?)"_s, {second, foreign}), 2);
    // The tab has been reloaded without being left: one document remains and tab 5 is still
    // pressed.
    ASSERT_EQ(list.LSV1->itemCount(), 1);
    EXPECT_EQ(list.PressedTab(), 5);
}

} // namespace
