/*
 * Serves detail tabs that differ in their ContractRecordTabConfig alone: a toolbar key or a
 * double-click is tested against the configured permission item and led to adding, opening,
 * deleting, exporting or printing. The contract is the main list's current row, the record is the
 * id in column 0 of the tab's own grid. Dialogs come from the configured factories and are shown
 * through ShowRecordDialog, which the payments tab shares. Deletes run in one transaction, after
 * which the tab's button is pressed to load it again. The functions at the end supply the
 * configurations.
 */
#include "contracts/list/ContractRecordTab.h"

#include "contracts/list/frame/ListFrame.h"
#include "contracts/list/frmContractList.h"
#include "contracts/records/ContractRules.h"
#include "contracts/records/SubRecordDialog.h"
#include "contracts/records/frmContractHTBG.h"
#include "contracts/records/frmPactExec.h"
#include "contracts/records/frmPacthttx.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/db/Database.h"
#include "platform/office/GridExport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"

#include <QScopeGuard>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool hasDataRow(const VSFlexGrid *grid)
{
    return grid->Rows() > 1;
}

// The current row holds a record: neither missing, nor the header.
bool recordRowCurrent(const VSFlexGrid *grid)
{
    if (!hasDataRow(grid) || grid->Row() < 0 || grid->Row() >= grid->Rows())
        return false;
    // A row with an empty id cell, such as one that carries no record, is turned away here; other
    // text that is not a number is left for rowID() to reject.
    const QString text = grid->TextMatrix(grid->Row(), 0);
    return !text.isEmpty() && text != u"ID"_s;
}

std::optional<qint64> rowID(const VSFlexGrid *grid, int row)
{
    bool ok = false;
    const qint64 id = grid->TextMatrix(row, 0).trimmed().toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// The records of the selected rows, from the smaller to the larger of the
// current row and the selection end, in grid order.
QList<qint64> selectedRecords(const VSFlexGrid *grid)
{
    QList<qint64> ids;
    const int from = qMin(grid->Row(), grid->RowSel()), to = qMax(grid->Row(), grid->RowSel());
    // Row 0 is skipped even when the selection reaches it, so a selection of rows 0 to 3 yields
    // the ids of rows 1 to 3. Rows whose id does not parse are left out without ending the loop.
    for (int row = qMax(from, 1); row <= to && row < grid->Rows(); ++row) {
        if (const auto id = rowID(grid, row))
            ids.append(*id);
    }
    return ids;
}

} // namespace

ContractRecordTab::ContractRecordTab(frmContractList &list, ContractRecordTabConfig config)
    : QObject(&list)
    , m_list(list)
    , m_config(std::move(config))
{
    // The signals are connected through m_config because the parameter has been moved from by now.
    // Both widgets must exist before the tab is made.
    connect(m_config.toolbar, &ToolBar::ButtonClick, this, &ContractRecordTab::ButtonClick);
    connect(m_config.grid, &VSFlexGrid::DblClick, this, &ContractRecordTab::DblClick);
}

ContractRecordTab::~ContractRecordTab() = default;

void ContractRecordTab::ButtonClick(const QString &key)
{
    RunCommand([&] {
        // Without a current contract no key does anything, export and print included, although
        // those two read just the tab's grid.
        const auto contract = CurrentRecordId(m_list.grid());
        if (!contract)
            return;
        if (key == u"xz"_s) {
            if (Pub_Common::CheckPurview(m_config.addPurview))
                addRecord(*contract);
        } else if (key == u"xg"_s) {
            if (!Pub_Common::CheckPurview(m_config.modifyPurview))
                return;
            // With a double-click item, 修改 passes two tests: the execution tab asks for 69 here
            // and for 28 in DblClick(). With 0, DblClick() would return at once, so the record is
            // opened directly.
            if (m_config.dblClickPurview != 0)
                DblClick();
            else
                openCurrent();
        } else if (key == u"sc"_s) {
            if (Pub_Common::CheckPurview(m_config.deletePurview))
                deleteRecords();
        } else if (key == u"dc"_s) {
            if (Pub_Common::CheckPurview(m_config.exportPurview))
                ExportGrid(m_config.grid, &m_list, gSysTitle);
        } else if (key == u"dy"_s) {
            if (Pub_Common::CheckPurview(m_config.printPurview))
                printGrid();
        }
    });
}

void ContractRecordTab::DblClick()
{
    if (m_config.dblClickPurview == 0)
        return;
    RunCommand([&] {
        if (m_config.rowsBeforeDblClickPurview && !hasDataRow(m_config.grid))
            return;
        if (!Pub_Common::CheckPurview(m_config.dblClickPurview))
            return;
        openCurrent();
    });
}

void ContractRecordTab::ShowRecordDialog(frmContractList &list, SubRecordDialog &dialog)
{
    // Only ever locked here: a dialog may have locked itself for reasons of
    // its own (an approved delivery), which the archive flag must not undo.
    if (SubRecordDialog::ContractArchived(dialog.contractID()))
        dialog.SetReadOnly(true);
    // The signal brings the tab's button number, so a save presses that button while the dialog is
    // still open. The dialog stays the caller's and must live until ShowModal returns.
    connect(&dialog, &SubRecordDialog::saved, &list, &ListFrame::Toolbar2_ButtonClick);
    ShowModal(&dialog);
}

void ContractRecordTab::addRecord(qint64 contractID)
{
    // A configuration without this factory has no adding, and the key then does nothing; a null
    // dialog ends the command in the same quiet way.
    if (!m_config.openNew)
        return;
    if (auto dialog = m_config.openNew(contractID, &m_list))
        ShowRecordDialog(m_list, *dialog);
}

void ContractRecordTab::openCurrent()
{
    if (!m_config.openRow || !recordRowCurrent(m_config.grid))
        return;
    const auto id = rowID(m_config.grid, m_config.grid->Row());
    if (!id)
        return;
    if (auto dialog = m_config.openRow(*id, &m_list))
        ShowRecordDialog(m_list, *dialog);
}

void ContractRecordTab::deleteRecords()
{
    if (!recordRowCurrent(m_config.grid))
        return;
    const QList<qint64> ids = selectedRecords(m_config.grid);
    if (ids.isEmpty())
        return;
    if (MsgBox(QString::fromUtf16(DeleteQuestion), vbYesNo | vbQuestion, gSysTitle) != vbYes)
        return;
    // A refusal thrown here skips the reload below, so the grid keeps its rows and selection.
    DeleteRecords(ids);
    // No success message: the reloaded tab shows what is left.
    m_list.Toolbar2_ButtonClick(m_config.tabButton);
}

void ContractRecordTab::DeleteRecords(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    // One mark is made for each id, so ids 4, 7 and 9 give "?,?,?" with three bound values. The
    // same marks and values serve both statements below and must stay in step.
    QStringList marks;
    QVariantList binds;
    for (qint64 id : ids) {
        marks.append(u"?"_s);
        binds.append(id);
    }
    // A table name cannot be bound as a value, so it is joined into the statement as text; it has
    // to be a constant of the configuration.
    const QString table = QString::fromUtf16(m_config.recordTable);
    const QString in = marks.join(u',');
    Transaction transaction(gConn);
    // Tested again although ButtonClick() has done so: this method can be called directly, and the
    // operator's rights may change while the question is open.
    Pub_Common::RequirePurview(m_config.deletePurview);
    QList<qint64> contracts;
    // Several records of one contract yield that contract once, so it is checked once. Ids that
    // are no longer stored add no contract and delete nothing.
    QSqlQuery q = gConn.query(
        u"select distinct Contract_ID from %1 where ID in(%2)"_s.arg(table, in), binds);
    while (q.next())
        contracts << q.value(0).toLongLong();
    // Ends the read before the checks and the delete use the same connection.
    q.finish();
    // All contracts are checked before the delete, so one archived contract among them stops the
    // command for the whole selection.
    for (qint64 contract : std::as_const(contracts))
        ContractRules::RequireNotArchived(contract);
    gConn.execute(u"Delete from %1 where ID in(%2)"_s.arg(table, in), binds);
    transaction.commit();
}

void ContractRecordTab::printGrid()
{
    VSFlexGrid *grid = m_config.grid;
    if (grid->Rows() < 2) {
        MsgBox(u"没有要输出的内容。"_s, vbQuestion | vbOKOnly, gSysTitle);
        return;
    }
    // The header row prints as an ordinary row while the preview is open.
    grid->setFixedRows(0);
    // The guard gives the grid its fixed header back when PrintGrid returns or throws.
    const auto restore = qScopeGuard([grid] { grid->setFixedRows(1); });
    frmVSPrintReport::PrintGrid(
        grid, QString::fromUtf16(m_config.printTitle), QString(), Now().date(), 0);
}

ContractRecordTabConfig ExecutionTabConfig(frmContractList &list)
{
    // tabButton counts from 1 as Toolbar2_ButtonClick does, so 2 stands for the panel at index 1.
    // It has to follow the order of the window's tabs, or a delete would reload another tab.
    return {
        .toolbar = list.Toolbar4,
        .grid = list.VS2,
        .tabButton = 2,
        .addPurview = 68,
        .modifyPurview = 69,
        .dblClickPurview = 28,
        .deletePurview = 70,
        .exportPurview = 71,
        .printPurview = 72,
        .recordTable = u"T_ContractExec",
        .printTitle = u"合同执行情况",
        .openNew = [](qint64 contractID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmPactExec::ForNewRecord(contractID, parent);
        },
        .openRow = [](qint64 rowID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmPactExec::ForRecord(rowID, parent);
        },
    };
}

ContractRecordTabConfig ReminderTabConfig(frmContractList &list)
{
    return {
        .toolbar = list.Toolbar5,
        .grid = list.VS3,
        .tabButton = 3,
        .addPurview = 73,
        .modifyPurview = 74,
        .dblClickPurview = 29,
        .deletePurview = 75,
        .exportPurview = 76,
        .printPurview = 77,
        .recordTable = u"T_ContractTx",
        .printTitle = u"合同提醒列表",
        .openNew = [](qint64 contractID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmPacthttx::ForNewReminder(contractID, parent);
        },
        .openRow = [](qint64 rowID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmPacthttx::ForReminder(rowID, parent);
        },
    };
}

ContractRecordTabConfig ChangeTabConfig(frmContractList &list)
{
    // dblClickPurview is not given and stays 0, which turns the double-click off and leaves 修改
    // with item 95 alone.
    return {
        .toolbar = list.Toolbar6,
        .grid = list.VS4,
        .tabButton = 4,
        .addPurview = 78,
        .modifyPurview = 95,
        .deletePurview = 79,
        .exportPurview = 80,
        .printPurview = 81,
        .recordTable = u"T_ContractBG",
        .printTitle = u"合同变更情况",
        .openNew = [](qint64 contractID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmContractHTBG::ForNewEntry(contractID, parent);
        },
        // Change-log entries have no double-click; 修改 corrects the current
        // entry, so a mistyped manual entry need not be deleted and retyped.
        .openRow = [](qint64 rowID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmContractHTBG::ForEntry(rowID, parent);
        },
    };
}
