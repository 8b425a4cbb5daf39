// The customer list's detail tabs: export, print and the contract dialog of
// the related records, the contact log's commands and the documents tab.

#include "customers/frmCustomerList.h"

#include "contracts/list/ContractListCommands.h"
#include "contracts/records/frmPactMdy.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "customers/CustomerCommands.h"
#include "customers/frmCustomerJL.h"
#include "documents/DocumentList.h"
#include "documents/frmWddy.h"
#include "documents/store/DocumentStore.h"
#include "platform/office/GridExport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"

#include <QSqlQuery>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// "客商名称:" and the customer's name; the name is empty for a customer gone meanwhile.
QString customerTitle(qint64 id)
{
    // A missing row gives an invalid value, whose toString() is empty, so the heading is still
    // printed without a name.
    return u"客商名称:"_s
        + gConn.scalar(u"select Customer_Name from T_Customer where ID=?"_s, {id}).toString();
}

// Prints a tab's grid under the current customer's name.
void printForCustomer(VSFlexGrid *master, VSFlexGrid *grid, const QString &title)
{
    // The heading row counts in Rows(), so fewer than 2 means there is no record to print.
    if (grid->Rows() < 2) {
        MsgBox(u"没有要输出的内容。"_s, vbQuestion | vbOKOnly, gSysTitle);
        return;
    }
    const std::optional<qint64> customer = CurrentRecordId(master);
    if (!customer)
        return;
    QString title2;
    // The name is read inside RunCommand so that a failed query ends the print here, before
    // PrintGrid is reached.
    if (!RunCommand([&] { title2 = customerTitle(*customer); }))
        return;
    frmCustomerList::PrintGrid(grid, title, title2);
}

} // namespace

// Connects each tab's toolbar and the double clicks of VS4 and LSV1 to their handlers. It must run
// once the widgets exist, and once per window: a second call would make each click act twice.
void frmCustomerList::connectTabs()
{
    connect(Toolbar3, &ToolBar::ButtonClick, this, &frmCustomerList::Toolbar3_ButtonClick);
    connect(Toolbar4, &ToolBar::ButtonClick, this, &frmCustomerList::Toolbar4_ButtonClick);
    connect(Toolbar5, &ToolBar::ButtonClick, this, &frmCustomerList::Toolbar5_ButtonClick);
    connect(Toolbar6, &ToolBar::ButtonClick, this, &frmCustomerList::Toolbar6_ButtonClick);
    connect(Toolbar7, &ToolBar::ButtonClick, this, &frmCustomerList::Toolbar7_ButtonClick);
    connect(VS4, &VSFlexGrid::DblClick, this, &frmCustomerList::VS4_DblClick);
    OnViewportDoubleClick(LSV1, [this] { LSV1_DblClick(); });
}

// Shared by the contract, goods and project tabs: item 22 is needed to export and item 21 to
// print. Keys other than these two do nothing.
void frmCustomerList::relatedCommand(VSFlexGrid *tabGrid, const QString &key, const QString &title)
{
    // The related records leave the window as the list does, under its rights.
    if (key == u"dc"_s) {
        if (Granted(22))
            ExportGrid(tabGrid, this, gSysTitle);
    } else if (key == u"dy"_s) {
        if (Granted(21))
            printForCustomer(grid(), tabGrid, title);
    }
}

void frmCustomerList::Toolbar3_ButtonClick(const QString &key)
{
    // Modify exists on this tab alone among the three related ones, so it is dealt with before the
    // shared commands. It needs item 16, and without a current contract it does nothing.
    if (key == u"xg"_s) {
        if (!Granted(16))
            return;
        if (const std::optional<qint64> contract = CurrentRecordId(VS3))
            RunCommand([&] { frmPactMdy::OpenModify(this, *contract); });
        return;
    }
    relatedCommand(VS3, key, u"客商关联合同列表"_s);
}

void frmCustomerList::Toolbar4_ButtonClick(const QString &key)
{
    relatedCommand(VS1, key, u"客商关联货品列表"_s);
}

void frmCustomerList::Toolbar5_ButtonClick(const QString &key)
{
    relatedCommand(VS2, key, u"客商关联项目列表"_s);
}

void frmCustomerList::Toolbar6_ButtonClick(const QString &key)
{
    // One item covers this whole toolbar, printing and export included, unlike the related tabs
    // with their separate items 21 and 22.
    if (!Granted(35))
        return;
    if (key == u"xz"_s) {
        // The callback goes through tab 4, the number LoadCustomerTab() gives the contact records,
        // so that a saved record shows up in the grid.
        frmCustomerJL::OpenNew(this, grid(), [this] { Toolbar2_ButtonClick(4); });
    } else if (key == u"xg"_s) {
        // Modify and double click share one routine, so both open the current record in the same
        // way.
        VS4_DblClick();
    } else if (key == u"sc"_s) {
        const QList<qint64> ids = ContractListCommands::SelectedIds(VS4);
        if (ids.isEmpty())
            return;
        if (MsgBox(u"确定删除此记录吗?"_s, vbQuestion | vbYesNo, gSysTitle) != vbYes)
            return;
        // The tab is loaded again after a successful delete only; after a failure the grid stays
        // as it was.
        if (RunCommand([&] { CustomerCommands::DeleteContacts(ids); }))
            Toolbar2_ButtonClick(4);
    } else if (key == u"dy"_s) {
        printForCustomer(grid(), VS4, u"客商联系信息表"_s);
    } else if (key == u"dc"_s) {
        ExportGrid(VS4, this, gSysTitle);
    }
}

void frmCustomerList::VS4_DblClick()
{
    // Tested here as well because a double click arrives without passing through the toolbar
    // handler.
    if (!Granted(35))
        return;
    const std::optional<qint64> id = CurrentRecordId(VS4);
    if (!id)
        return;
    frmCustomerJL::OpenModify(this, *id, [this] { Toolbar2_ButtonClick(4); });
}

void frmCustomerList::LSV1_DblClick()
{
    // Comes before the permission test, so a double click in an empty list does nothing at all.
    if (LSV1->itemCount() == 0)
        return;
    if (!Granted(36))
        return;
    // A double click is the same as the download button, so it follows the toolbar's path with
    // that button's key.
    Toolbar7_ButtonClick(u"xz"_s);
}

void frmCustomerList::Toolbar7_ButtonClick(const QString &key)
{
    if (!Granted(36))
        return;
    if (key == u"dr"_s) {
        ImportDocuments(u"T_Customer"_s, frmWddy::CustomerList, 5);
    } else if (key == u"xz"_s) {
        DownloadDocuments(LSV1);
    } else if (key == u"sc"_s) {
        // An empty list ends the command before the store is called or any success message
        // appears.
        const QList<qint64> ids = DocumentsToDelete(LSV1);
        if (ids.isEmpty())
            return;
        // DeleteDocuments() reports failure in its result, while RunCommand deals with exceptions.
        // Throwing the error text turns one into the other, so that a failed delete returns here
        // and skips both the success message and the reload of tab 5.
        if (!RunCommand([&] {
                const DocumentStore::DeleteResult removed = DocumentStore::DeleteDocuments(ids, 36);
                if (!removed.ok)
                    throw std::runtime_error(removed.error.toStdString());
            }))
            return;
        MsgBox(u"删除成功。"_s, vbInformation | vbOKOnly, gSysTitle);
        Toolbar2_ButtonClick(5);
    }
}
