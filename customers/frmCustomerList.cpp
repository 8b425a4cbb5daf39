/*
 * Runs the customer list window on top of ListFrame, whose grids and toolbars the members point
 * to. A toolbar button arrives in Toolbar1_ButtonClick as a short key; keys other than sx and gb
 * ask Granted first, then open a dialog or work on the grid's records. Adding and deleting send
 * the key sx back into the same handler, which refreshes the list.
 */
#include "customers/frmCustomerList.h"

#include "contracts/list/ContractListCommands.h"
#include "contracts/list/frame/DocumentListSeam.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/SingleWindow.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerListBinding.h"
#include "customers/frmCustomer.h"
#include "platform/office/GridExport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"

#include <QIcon>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// The static is created at the first call, and instance and isLoaded share this one holder.
SingleWindow<frmCustomerList> &holder()
{
    static SingleWindow<frmCustomerList> window;
    return window;
}

} // namespace

// ListFrame is constructed first, so its content can be looked up here. The panel toolbars are
// taken by position, 0 for Toolbar3 up to 4 for Toolbar7, so a change in their order would shift
// these members.
frmCustomerList::frmCustomerList(QWidget *parent)
    : ListFrame(CustomerListBinding(), parent)
    , VS3(content<VSFlexGrid>(u"VS3"))
    , VS1(content<VSFlexGrid>(u"VS1"))
    , VS2(content<VSFlexGrid>(u"VS2"))
    , VS4(content<VSFlexGrid>(u"VS4"))
    , LSV1(content<DocumentListWidget>(u"LSV1"))
    , Toolbar3(PanelToolbars.at(0))
    , Toolbar4(PanelToolbars.at(1))
    , Toolbar5(PanelToolbars.at(2))
    , Toolbar6(PanelToolbars.at(3))
    , Toolbar7(PanelToolbars.at(4))
{
    setObjectName(u"frmCustomerList"_s);
    buildToolbar();
    connectTabs();
}

frmCustomerList::~frmCustomerList() = default;

frmCustomerList &frmCustomerList::instance()
{
    return holder().get();
}

bool frmCustomerList::isLoaded()
{
    return holder().exists();
}

void frmCustomerList::buildToolbar()
{
    AddRecordListButtons(true);
    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmCustomerList::Toolbar1_ButtonClick);
}

void frmCustomerList::Toolbar1_ButtonClick(const QString &key)
{
    VSFlexGrid *list = grid();
    // The callback runs after each save while the dialog is still open, so the list keeps up when
    // several records are added in a row.
    if (key == u"tj"_s) {
        if (Granted(19))
            frmCustomer::OpenNew(this, frmCustomer::Origin::CustomerList,
                Seam::current().selectedNodeKey(binding().tree),
                [this] { Toolbar1_ButtonClick(u"sx"_s); });
    } else if (key == u"sc"_s) {
        if (!Granted(20))
            return;
        const QList<qint64> ids = ContractListCommands::SelectedIds(list);
        if (ids.isEmpty())
            return;
        if (MsgBox(u"确定删除此记录吗?"_s, vbQuestion | vbYesNo, gSysTitle) != vbYes)
            return;
        // Declared outside the lambda because the report below needs it. The list is refreshed
        // before that report, so it is up to date behind the message.
        CustomerCommands::DeleteOutcome outcome;
        if (!RunCommand([&] { outcome = CustomerCommands::DeleteCustomers(ids); }))
            return;
        Toolbar1_ButtonClick(u"sx"_s);
        const QString kept = CustomerCommands::KeptReport(outcome);
        if (!kept.isEmpty())
            MsgBox(kept, vbInformation | vbOKOnly, gSysTitle);
    } else if (key == u"xg"_s) {
        if (Granted(25))
            CustomerMdy(0);
    } else if (key == u"fz"_s) {
        if (Granted(19))
            CustomerMdy(1);
    } else if (key == u"dy"_s) {
        if (!Granted(21))
            return;
        PrintGrid(list, u"客商资料清单"_s, gReportSubtitle);
    } else if (key == u"dc"_s) {
        if (Granted(22))
            ExportGrid(list, this, gSysTitle);
    } else if (key == u"dr"_s) {
        if (Granted(24))
            RunCommand([] { Seam::current().openDataInput(0); });
    } else if (key == u"sx"_s) {
        Refresh();
    } else if (key == u"bg"_s) {
        if (Granted(98))
            RunCommand([] { Seam::current().openColumnSettings(u"Customer_list"_s); });
    } else if (key == u"gb"_s) {
        // The window lives in the work area's tab; closing the tab unloads it.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            deleteLater();
    }
}

// A failed command counts as a refusal: the flag matters once RunCommand has returned true.
bool frmCustomerList::Granted(qint32 item)
{
    bool allowed = false;
    return RunCommand([&] { allowed = Pub_Common::CheckPurview(item); }) && allowed;
}

// Prints with no fixed rows, so the heading row reaches frmVSPrintReport as an ordinary row. The
// current row and the end of the selection are noted first and put back last. Fixed rows end at 1
// whatever they were before, so the grid passed in must have one heading row.
void frmCustomerList::PrintGrid(VSFlexGrid *grid, const QString &title1, const QString &title2)
{
    const int row = grid->Row(), rowSel = grid->RowSel();
    grid->setFixedRows(0);
    frmVSPrintReport::PrintGrid(grid, title1, title2, Now().date(), 1);
    grid->setFixedRows(1);
    grid->setRow(row);
    grid->setRowSel(rowSel);
}

// Flag 0 modifies the current row, any other value copies it; without a current record nothing
// happens.
void frmCustomerList::CustomerMdy(int flag)
{
    const std::optional<qint64> id = CurrentRecordId(grid());
    if (!id)
        return;
    frmCustomer::OpenRow(this, *id, flag != 0);
}
