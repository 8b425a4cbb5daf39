/*
 * Carries out the commands on a contract's plan lines. A toolbar key is tested against its
 * permission item, the contract is taken from the main list's current row, and the plan line from
 * column 0 of VS1. Deleting, merging and approving go through PaymentPlan, whose outcome decides
 * whether the operator is told that something changed; the tab is then loaded again either way.
 * The add, modify and settle dialogs are shown through ContractRecordTab::ShowRecordDialog, which
 * locks them for an archived contract.
 */
#include "contracts/list/ContractPaymentsTab.h"

#include "contracts/list/ContractRecordTab.h"
#include "contracts/list/frame/ListFrame.h"
#include "contracts/list/frmContractList.h"
#include "contracts/records/PaymentPlan.h"
#include "contracts/records/frmContractSZSPJS.h"
#include "contracts/records/frmPactSZ.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/loaders/CellText.h"
#include "core/loaders/PaymentGrid.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/office/GridExport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"

#include <QScopeGuard>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The plan line of a grid row: its column 0 holds the line's id.
std::optional<qint64> lineOfRow(const VSFlexGrid *grid, int row)
{
    // " 12 " gives 12; an empty cell or the "ID" title does not parse and gives nothing, so
    // callers can pass a row that holds no plan line.
    bool ok = false;
    const qint64 id = grid->TextMatrix(row, 0).trimmed().toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// The current row is neither missing, nor the header, nor a totals row.
bool lineRowCurrent(const VSFlexGrid *grid)
{
    if (grid->Rows() <= 1 || grid->Row() < 0)
        return false;
    // Text that is not a number still passes here; currentLine() drops it when lineOfRow() fails
    // to parse it.
    const QString text = grid->TextMatrix(grid->Row(), 0);
    return !text.isEmpty() && text != u"ID"_s;
}

std::optional<qint64> currentLine(const VSFlexGrid *grid)
{
    if (!lineRowCurrent(grid))
        return std::nullopt;
    return lineOfRow(grid, grid->Row());
}

// The plan lines among the selected rows, each with the approval the grid shows.
QList<PaymentPlan::SeenLine> selectedLines(const VSFlexGrid *grid)
{
    QList<PaymentPlan::SeenLine> lines;
    // A selection dragged upwards has its end above the current row, so the two are put in order:
    // current row 5 and end 2 give rows 2 to 5. The loop starts at row 1 at the earliest, which
    // keeps the header out.
    const int from = qMin(grid->Row(), grid->RowSel()), to = qMax(grid->Row(), grid->RowSel());
    for (int row = qMax(from, 1); row <= to && row < grid->Rows(); ++row) {
        // The approval comes from the grid and not from the database, so PaymentPlan is handed
        // what the operator saw when choosing the rows.
        if (const auto id = lineOfRow(grid, row))
            lines.append({*id, grid->TextMatrix(row, 8) == u"是"_s});
    }
    return lines;
}

void tellChanged()
{
    MsgBox(QString::fromUtf16(PaymentPlan::ChangedText), vbCritical | vbOKOnly, gSysTitle);
}

} // namespace

ContractPaymentsTab::ContractPaymentsTab(frmContractList &list)
    : QObject(&list)
    , m_list(list)
{
    connect(list.Toolbar3, &ToolBar::ButtonClick, this, &ContractPaymentsTab::Toolbar3_ButtonClick);
    connect(list.VS1, &VSFlexGrid::DblClick, this, &ContractPaymentsTab::VS1_DblClick);
}

ContractPaymentsTab::~ContractPaymentsTab() = default;

void ContractPaymentsTab::reload()
{
    // Goes through the list's own tab button, so the lines are read for whichever contract is
    // current at this moment.
    m_list.Toolbar2_ButtonClick(1);
}

void ContractPaymentsTab::Toolbar3_ButtonClick(const QString &key)
{
    RunCommand([&] {
        // Item 27 stands before the whole toolbar and each key has an item of its own behind it:
        // deleting needs both 27 and 62.
        if (!Pub_Common::CheckPurview(27))
            return;
        const auto contract = CurrentRecordId(m_list.grid());
        if (!contract)
            return;
        if (key == u"xz"_s) {
            if (Pub_Common::CheckPurview(60))
                addLine(*contract);
        } else if (key == u"xg"_s) {
            // No item is tested here because the double-click routine tests 61 itself.
            VS1_DblClick();
        } else if (key == u"sc"_s) {
            if (Pub_Common::CheckPurview(62))
                deleteLines();
        } else if (key == u"hb"_s) {
            if (Pub_Common::CheckPurview(63))
                mergeLines();
        } else if (key == u"js"_s) {
            if (Pub_Common::CheckPurview(65))
                settleLine(*contract);
        } else if (key == u"sp"_s) {
            if (Pub_Common::CheckPurview(96))
                approveLine();
        } else if (key == u"dc"_s) {
            if (Pub_Common::CheckPurview(66))
                ExportGrid(m_list.VS1, &m_list, gSysTitle);
        } else if (key == u"dy"_s) {
            if (Pub_Common::CheckPurview(67))
                printGrid();
        }
    });
}

void ContractPaymentsTab::addLine(qint64 contractID)
{
    // The contract was deleted meanwhile: there is nothing to plan for.
    if (!gConn.scalar(u"select ID from T_Contract where ID=?"_s, {contractID}).isValid())
        return;
    auto dialog = frmPactSZ::ForNewLine(contractID, &m_list);
    ContractRecordTab::ShowRecordDialog(m_list, *dialog);
}

void ContractPaymentsTab::VS1_DblClick()
{
    RunCommand([&] {
        if (!Pub_Common::CheckPurview(61))
            return;
        const auto line = currentLine(m_list.VS1);
        if (!line)
            return;
        if (auto dialog = frmPactSZ::ForLine(*line, &m_list))
            ContractRecordTab::ShowRecordDialog(m_list, *dialog);
    });
}

void ContractPaymentsTab::deleteLines()
{
    // The current row decides first: when it is a totals row the command ends, even if the
    // selection covers plan lines.
    if (!lineRowCurrent(m_list.VS1))
        return;
    const auto lines = selectedLines(m_list.VS1);
    if (lines.isEmpty())
        return;
    if (MsgBox(u"确定删除此记录吗?(注：已审批的不能删除)"_s, vbYesNo | vbQuestion, gSysTitle)
        != vbYes)
        return;
    if (PaymentPlan::DeleteLines(lines) == PaymentPlan::Outcome::Changed)
        tellChanged();
    reload();
}

void ContractPaymentsTab::mergeLines()
{
    if (!lineRowCurrent(m_list.VS1))
        return;
    if (MsgBox(
            u"确定执行计划合并吗?(注：已审批的计划不能合并。)"_s, vbYesNo | vbQuestion, gSysTitle)
        != vbYes)
        return;
    const auto lines = selectedLines(m_list.VS1);
    // With fewer than two lines MergeLines is not called, yet the tab is still loaded again after
    // the question.
    if (lines.size() >= 2 && PaymentPlan::MergeLines(lines, Now()) == PaymentPlan::Outcome::Changed)
        tellChanged();
    reload();
}

void ContractPaymentsTab::settleLine(qint64 contractID)
{
    const auto line = currentLine(m_list.VS1);
    if (!line)
        return;
    const QVariant approved
        = gConn.scalar(u"select ISSP from T_Contract where ID=?"_s, {contractID});
    // The refusal is for a stored contract without approval. A contract that is gone gives an
    // invalid value, passes this test and leaves the decision to ForLine.
    if (approved.isValid() && !CellText::isSet(approved)) {
        MsgBox(
            u"对不起，该合同还未经审批，不允许执行审批结算。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (auto dialog = frmContractSZSPJS::ForLine(*line, &m_list))
        ContractRecordTab::ShowRecordDialog(m_list, *dialog);
}

void ContractPaymentsTab::approveLine()
{
    const auto line = currentLine(m_list.VS1);
    if (!line)
        return;
    PaymentPlan::LineState state;
    // The stored state, not the grid, chooses between approving and taking an approval back, so a
    // grid that is out of date cannot turn the command round.
    if (!PaymentPlan::ReadLine(*line, &state))
        return;
    if (state.approved) {
        if (MsgBox(u"确定撤消审批吗？"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
            return;
        if (PaymentPlan::SetApproval(*line, false) != PaymentPlan::Outcome::Done)
            tellChanged();
        reload();
        return;
    }
    // Approval needs the due and the settled amount to agree; taking an approval back, handled
    // above, has no such condition.
    if (!state.amountsEqual()) {
        MsgBox(u"应收(付)金额不等于实收(付)金额，不允许执行结算审批。请先填写好结算金额。"_s,
            vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (MsgBox(u"确定审批吗？"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
        return;
    // Approving a line may have been the last step its contract was waiting for, so completion is
    // checked after a successful approval and not after a withdrawal.
    if (PaymentPlan::SetApproval(*line, true) == PaymentPlan::Outcome::Done)
        Mod_DataManager::CheckContractComplete(static_cast<qint32>(state.contractID));
    else
        tellChanged();
    reload();
}

void ContractPaymentsTab::printGrid()
{
    VSFlexGrid *grid = m_list.VS1;
    if (grid->Rows() <= 1) {
        MsgBox(u"没有要输出的内容。"_s, vbQuestion | vbOKOnly, gSysTitle);
        return;
    }
    // The header row prints as an ordinary row while the preview is open.
    grid->setFixedRows(0);
    // Restores the fixed header however PrintGrid is left, by an exception too; without it row 0
    // would stay an ordinary row.
    const auto restore = qScopeGuard([grid] { grid->setFixedRows(1); });
    frmVSPrintReport::PrintGrid(grid, u"合同收付情况列表"_s, gReportSubtitle, Now().date(), 0);
}
