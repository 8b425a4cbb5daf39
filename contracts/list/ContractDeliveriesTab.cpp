/*
 * Runs the commands on the delivery records that VS6 shows for one contract: add, open, delete,
 * approve, export and print. Button keys from Toolbar9 and double-clicks on the grid come in
 * through two slots, and both take the contract from the current row of the main list. The
 * delivery is read from column 0 of VS6. Deleting and approving end in reload(), which has the
 * list window load the tab again so that the grid shows what the database now holds.
 */
#include "contracts/list/ContractDeliveriesTab.h"

#include "contracts/list/ContractRecordTab.h"
#include "contracts/list/frame/ListFrame.h"
#include "contracts/list/frmContractList.h"
#include "contracts/records/ContractRules.h"
#include "contracts/records/Deliveries.h"
#include "contracts/records/frmContractFhxx.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/office/GridExport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"

#include <QScopeGuard>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Row 0 is the header, so a grid with a single row holds no delivery. The text test also turns
// away a row whose first cell is blank or reads ID.
bool deliveryRowCurrent(const VSFlexGrid *grid)
{
    if (grid->Rows() <= 1 || grid->Row() < 1)
        return false;
    const QString text = grid->TextMatrix(grid->Row(), 0);
    return !text.isEmpty() && text != u"ID"_s;
}

std::optional<qint64> currentDelivery(const VSFlexGrid *grid)
{
    if (!deliveryRowCurrent(grid))
        return std::nullopt;
    bool ok = false;
    // Text that is not a whole number sets ok to false, so such a cell gives no delivery rather
    // than id 0.
    const qint64 id = grid->TextMatrix(grid->Row(), 0).trimmed().toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

} // namespace

ContractDeliveriesTab::ContractDeliveriesTab(frmContractList &list)
    : QObject(&list)
    , m_list(list)
{
    setObjectName(u"ContractDeliveriesTab"_s);
    connect(
        list.Toolbar9, &ToolBar::ButtonClick, this, &ContractDeliveriesTab::Toolbar9_ButtonClick);
    connect(list.VS6, &VSFlexGrid::DblClick, this, &ContractDeliveriesTab::VS6_DblClick);
}

ContractDeliveriesTab::~ContractDeliveriesTab() = default;

void ContractDeliveriesTab::reload()
{
    // 7 is the number under which loadContractTab fills VS6.
    m_list.Toolbar2_ButtonClick(7);
}

int ContractDeliveriesTab::DeleteDeliveries(const QList<qint64> &ids)
{
    int deleted = 0;
    Transaction tx(gConn);
    // Checked here as well as in the toolbar, because this static function can be called without
    // going through the tab.
    Pub_Common::RequirePurview(92);
    for (const qint64 id : ids) {
        // The approval is read inside the transaction, so one given on
        // another workstation meanwhile still keeps the delivery.
        QSqlQuery q = gConn.query(
            u"select coalesce(ISSP,0), Contract_ID from T_ContractFHXX where ID=?"_s, {id});
        // An id whose row is gone or whose ISSP is not 0 is passed over without an error and does
        // not count in the result.
        if (!q.next() || q.value(0).toInt() != 0)
            continue;
        const qint64 contract = q.value(1).toLongLong();
        // The contract id is taken out first, because the query's values can no longer be read
        // after finish().
        q.finish();
        ContractRules::RequireNotArchived(contract);
        gConn.execute(u"delete from T_FhxxShop where Fhxx_ID=?"_s, {id});
        // The affected rows are summed up: three ids, one of them approved, give 2.
        deleted += gConn.execute(
            u"delete from T_ContractFHXX where ID=? and coalesce(ISSP,0)=0"_s, {id});
    }
    tx.commit();
    return deleted;
}

void ContractDeliveriesTab::Toolbar9_ButtonClick(const QString &key)
{
    // xg goes on before RunCommand because VS6_DblClick brings its own RunCommand and its own
    // permission item, 91.
    if (key == u"xg"_s) {
        VS6_DblClick();
        return;
    }
    RunCommand([&] {
        // Without a current contract none of the keys below does anything, export and print
        // included.
        const auto contract = CurrentRecordId(m_list.grid());
        if (!contract)
            return;
        if (key == u"xz"_s) {
            if (Pub_Common::CheckPurview(90))
                addDelivery(*contract);
        } else if (key == u"sc"_s) {
            if (Pub_Common::CheckPurview(92))
                deleteDeliveries();
        } else if (key == u"dc"_s) {
            if (Pub_Common::CheckPurview(93))
                ExportGrid(m_list.VS6, &m_list, gSysTitle);
        } else if (key == u"sp"_s) {
            if (Pub_Common::CheckPurview(100))
                approveDelivery();
        } else if (key == u"dy"_s) {
            if (Pub_Common::CheckPurview(94))
                printGrid();
        }
    });
}

void ContractDeliveriesTab::addDelivery(qint64 contractID)
{
    frmContractFhxx::DeleteLeftoverLines();
    auto dialog = frmContractFhxx::ForNewDelivery(contractID, &m_list);
    ContractRecordTab::ShowRecordDialog(m_list, *dialog);
}

void ContractDeliveriesTab::VS6_DblClick()
{
    RunCommand([&] {
        if (!Pub_Common::CheckPurview(91))
            return;
        const auto contract = CurrentRecordId(m_list.grid());
        if (!contract)
            return;
        const auto delivery = currentDelivery(m_list.VS6);
        if (!delivery)
            return;
        if (auto dialog = frmContractFhxx::ForDelivery(*delivery, *contract, &m_list))
            ContractRecordTab::ShowRecordDialog(m_list, *dialog);
    });
}

void ContractDeliveriesTab::deleteDeliveries()
{
    VSFlexGrid *grid = m_list.VS6;
    if (!deliveryRowCurrent(grid))
        return;
    QList<qint64> ids;
    // Row can lie above or below RowSel, depending on the direction of the selection. Row 5 with
    // RowSel 2 gives rows 2 to 5; a lower end of 0 is raised to 1 in the loop so that the header
    // is not read.
    const int from = qMin(grid->Row(), grid->RowSel()), to = qMax(grid->Row(), grid->RowSel());
    for (int row = qMax(from, 1); row <= to && row < grid->Rows(); ++row) {
        bool ok = false;
        const qint64 id = grid->TextMatrix(row, 0).trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    if (ids.isEmpty())
        return;
    if (MsgBox(u"确定删除此记录吗?"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
        return;
    DeleteDeliveries(ids);
    reload();
}

void ContractDeliveriesTab::approveDelivery()
{
    if (!deliveryRowCurrent(m_list.VS6))
        return;
    const auto delivery = currentDelivery(m_list.VS6);
    if (!delivery)
        return;
    Deliveries::Delivery seen;
    if (!Deliveries::ReadDelivery(*delivery, &seen))
        return;
    // One button serves both directions: the target is the opposite of the state just read, so an
    // approved delivery brings up the question about withdrawing.
    const bool approve = !seen.approved();
    if (MsgBox(approve ? u"确定审批吗？"_s : u"确定撤消审批吗？"_s, vbYesNo | vbQuestion, gSysTitle)
        != vbYes)
        return;
    // The record goes in as it was read before the question. When the call returns false the
    // operator is told so, and the grid is reloaded in either case.
    if (!Deliveries::SetDeliveryApproval(seen, approve))
        MsgBox(QString::fromUtf16(Deliveries::DeliveryChangedText), vbCritical | vbOKOnly,
            gSysTitle);
    reload();
}

void ContractDeliveriesTab::printGrid()
{
    VSFlexGrid *grid = m_list.VS6;
    if (grid->Rows() <= 1) {
        MsgBox(u"没有要输出的内容。"_s, vbQuestion | vbOKOnly, gSysTitle);
        return;
    }
    // The header row prints as an ordinary row while the preview is open.
    grid->setFixedRows(0);
    // The guard puts the header row back on every way out, including an exception from PrintGrid.
    const auto restore = qScopeGuard([grid] { grid->setFixedRows(1); });
    frmVSPrintReport::PrintGrid(grid, u"合同发货记录"_s, gReportSubtitle, Now().date(), 0);
}
