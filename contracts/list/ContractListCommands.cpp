/*
 * Carries out the commands of the contract list's main toolbar and its menus. A key arrives in one
 * of the two click handlers, which tests the command's permission item if it has one, collects the
 * selected ids with SelectedIds where needed, and asks before deleting or archiving.
 * DeleteContracts and ArchiveContracts then do the database work without any user interface, each
 * in one transaction that checks the permission again and reads the rows with the dialect's lock
 * hint before changing them. Modify and copy share ContractKindMdy, which also decides where the
 * contract number comes from.
 */
#include "contracts/list/ContractListCommands.h"

#include "contracts/list/frmContractList.h"
#include "contracts/records/frmContractSp.h"
#include "contracts/records/frmPactMdy.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Numbering.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "documents/frmHtmb.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/Database.h"
#include "platform/office/GridExport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/VSFlexGrid.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keeps every statement well below the engines' limits on bound values.
constexpr qsizetype IdsPerStatement = 500;

// Gives one mark per value: 3 becomes (?,?,?). For 0 it would give (), which not every engine
// accepts; the callers pass parts from chunks, and those are not empty.
QString placeholders(qsizetype n)
{
    QStringList marks(n, u"?"_s);
    return u'(' + marks.join(u',') + u')';
}

// Keeps the order of the values, so the binds line up with the marks.
template <class T> QVariantList bindsOf(const QList<T> &values)
{
    QVariantList binds;
    binds.reserve(values.size());
    for (const T &v : values)
        binds << QVariant::fromValue(v);
    return binds;
}

// 1200 ids give parts of 500, 500 and 200, because mid stops at the end of the list. An empty list
// gives no part, so loops over the result do not run.
template <class T> QList<QList<T>> chunks(const QList<T> &values)
{
    QList<QList<T>> parts;
    for (qsizetype from = 0; from < values.size(); from += IdsPerStatement)
        parts << values.mid(from, IdsPerStatement);
    return parts;
}

// Tests the permission item; a refusal is shown here.
bool granted(qint32 item)
{
    // The answer counts only after RunCommand has returned true, so a check that fails to run is
    // treated as a refusal.
    bool allowed = false;
    return RunCommand([&] { allowed = Pub_Common::CheckPurview(item); }) && allowed;
}

// The number box of a dialog the numbering rule fills: the raw template,
// disabled, when the rule is on; otherwise empty for the operator.
void applyNumberRule(frmPactMdy &dialog)
{
    // The box starts as an empty, editable one with Tag "0", which is the state both early returns
    // below leave behind.
    dialog.Text1->clear();
    dialog.Text1->setEnabled(true);
    dialog.Text1->setProperty("Tag", u"0"_s);
    const QVariant memo = gConn.scalar(
        u"SELECT MemoValue FROM T_DataDictionary WHERE MC=? ORDER BY ID"_s, {u"合同编号"_s});
    if (!memo.isValid())
        return;
    const Pub_Common::NumberRule rule = Pub_Common::ParseNumberRule(memo.toString());
    if (!rule.on)
        return;
    dialog.Text1->setText(rule.numberTemplate);
    // Tag "1" marks the text as the rule's template rather than a finished number.
    dialog.Text1->setProperty("Tag", u"1"_s);
    dialog.Text1->setEnabled(false);
}

} // namespace

namespace ContractListCommands {

QList<qint64> SelectedIds(const VSFlexGrid *grid)
{
    QList<qint64> ids;
    // A grid counts as a contract list only when its first header cell reads ID; no grid, another
    // layout or no data rows gives an empty result.
    if (!grid || grid->Rows() <= 1 || grid->TextMatrix(0, 0) != u"ID"_s)
        return ids;
    // Only the current row is tested for a blank id here; blank or non-numeric rows elsewhere in
    // the range are skipped one by one below.
    if (grid->Row() < 1 || grid->TextMatrix(grid->Row(), 0).trimmed().isEmpty())
        return ids;
    // Row and RowSel are the two ends of the selection in either order. Row 4 with RowSel 0 gives
    // rows 1 to 4, since row 0 is the header.
    const int first = std::max(1, std::min(grid->Row(), grid->RowSel()));
    const int last = std::min(grid->Rows() - 1, std::max(grid->Row(), grid->RowSel()));
    for (int r = first; r <= last; ++r) {
        bool ok = false;
        const qint64 id = grid->TextMatrix(r, 0).trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

DeleteOutcome DeleteContracts(const QList<qint64> &ids)
{
    DeleteOutcome outcome;
    Transaction transaction(gConn);
    // Stands before the test for an empty list, so an operator without item 17 is refused even
    // when there is nothing to delete.
    Pub_Common::RequirePurview(17);
    if (ids.isEmpty())
        return outcome;
    // The deletable set is taken once, under the lock, and every statement
    // below works on exactly these contracts.
    QList<qint64> deletable;
    QStringList guids;
    for (const QList<qint64> &part : chunks(ids)) {
        // Approved and archived contracts drop out here without an error; a caller can tell only
        // by their absence from outcome.deleted. A null in ISSP or ISGD fails the comparison too,
        // so such a contract stays.
        QSqlQuery q = gConn.query(u"SELECT ID, GUID FROM T_Contract"_s + gConn.dialect().lockHint()
                + u" WHERE ISSP=0 AND ISGD=0 AND ID IN "_s + placeholders(part.size()),
            bindsOf(part));
        while (q.next()) {
            deletable << q.value(0).toLongLong();
            // An empty owner key would take documents that belong to no contract.
            const QString guid = q.value(1).toString().trimmed();
            if (!guid.isEmpty())
                guids << guid;
        }
    }

    // Documents are found by GUID, so none of the deletes by Contract_ID below would reach them.
    DocumentStore::DeleteDocumentsOf(guids);
    for (const QList<qint64> &part : chunks(deletable)) {
        // One text of marks and one list of binds serve every statement for this part, because
        // each takes the ids exactly once.
        const QString in = placeholders(part.size());
        const QVariantList binds = bindsOf(part);
        for (const char16_t *table :
            {u"T_ContractSZ", u"T_ContractShop", u"T_ContractTx", u"T_ContractExec"})
            gConn.execute(
                u"DELETE FROM "_s + QString::fromUtf16(table) + u" WHERE Contract_ID IN "_s + in,
                binds);
        // The delivery goods lines are reached only through T_ContractFHXX, so they must go before
        // the deliveries. In the other order the subquery would find nothing and the lines would
        // stay behind.
        gConn.execute(
            u"DELETE FROM T_FhxxShop WHERE Fhxx_ID IN (SELECT ID FROM T_ContractFHXX WHERE Contract_ID IN "_s
                + in + u')',
            binds);
        gConn.execute(u"DELETE FROM T_ContractFHXX WHERE Contract_ID IN "_s + in, binds);
        gConn.execute(u"DELETE FROM T_ContractBG WHERE Contract_ID IN "_s + in, binds);
        // The contract goes last, after the rows that refer to it by Contract_ID.
        gConn.execute(u"DELETE FROM T_Contract WHERE ID IN "_s + in, binds);
    }
    transaction.commit();
    outcome.deleted = deletable;
    return outcome;
}

ArchiveOutcome ArchiveContracts(const QList<qint64> &ids)
{
    struct Row {
        qint64 id;
        QString number;
        bool archived;
        bool archivable;
    };
    ArchiveOutcome outcome;
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(14);
    // The rows are collected in full before the first update, so every decision rests on the state
    // that was read under the lock hint.
    QList<Row> rows;
    for (const QList<qint64> &part : chunks(ids)) {
        QSqlQuery q = gConn.query(u"SELECT ID, Bh, ISGD, ISSP, HTZT FROM T_Contract"_s
                + gConn.dialect().lockHint() + u" WHERE ID IN "_s + placeholders(part.size()),
            bindsOf(part));
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const QString bh = q.value(1).toString();
            // The report names contracts by number, and one with an empty Bh by its id. Archiving
            // needs both values: ISSP 1 with HTZT 116 is not archivable.
            rows.append({id, bh.isEmpty() ? QString::number(id) : bh, q.value(2).toInt() != 0,
                q.value(3).toInt() == 1 && q.value(4).toInt() == 115});
        }
    }
    for (const Row &row : rows) {
        // Works as a toggle per contract, so one mixed selection can go both ways. An archived
        // contract is taken out whatever its approval or status; another is archived only if
        // archivable, and the rest are listed as refused.
        if (row.archived) {
            gConn.execute(u"UPDATE T_Contract SET ISGD=0 WHERE ID=?"_s, {row.id});
            outcome.unarchived << row.number;
        } else if (row.archivable) {
            gConn.execute(
                u"UPDATE T_Contract SET ISGD=1 WHERE ID=? AND ISSP=1 AND HTZT=115"_s, {row.id});
            outcome.archived << row.number;
        } else {
            outcome.notArchivable << row.number;
        }
    }
    transaction.commit();
    return outcome;
}

QString ArchiveReport(const ArchiveOutcome &outcome)
{
    QString report = u"执行完成，请刷新。"_s;
    report += u"\n已归档%1份合同，已取消归档%2份合同。"_s.arg(outcome.archived.size())
                  .arg(outcome.unarchived.size());
    if (!outcome.notArchivable.isEmpty())
        report += u"\n以下合同未审批或未完成，不能归档："_s + outcome.notArchivable.join(u"、"_s);
    return report;
}

} // namespace ContractListCommands

using namespace ContractListCommands;

// Opens the contract dialog on the grid's current row. Mode 0 modifies and any other mode copies;
// numberSource 0 asks for the number stored with the contract, any other value for the numbering
// rule.
void frmContractList::ContractKindMdy(qint16 mode, VSFlexGrid *grid, qint16 numberSource)
{
    if (!grid || grid->Rows() <= 1 || grid->TextMatrix(0, 0) != u"ID"_s)
        return;
    bool ok = false;
    const qint64 id = grid->TextMatrix(grid->Row(), 0).trimmed().toLongLong(&ok);
    if (grid->Row() < 1 || !ok)
        return;

    frmPactMdy dialog(this);
    const bool modify = mode == 0;
    if (!(modify ? dialog.PrepareModify(id) : dialog.PrepareCopy(id)))
        return;
    // The dialog numbers a copy by the rule and keeps a modified contract's
    // own number; a caller may ask for the other.
    if (modify == (numberSource != 0)) {
        // Reached for a modify with numberSource 1, where the rule takes over the number box, and
        // for a copy with 0, where the source contract's number is put in. The toolbar's own
        // calls, modify with 0 and copy with 1, skip this.
        const bool ran = RunCommand([&] {
            if (numberSource != 0) {
                applyNumberRule(dialog);
            } else {
                dialog.Text1->setText(
                    gConn.scalar(u"SELECT Bh FROM T_Contract WHERE ID=?"_s, {id}).toString());
                dialog.Text1->setEnabled(true);
                dialog.Text1->setProperty("Tag", u"0"_s);
            }
        });
        // If the number cannot be set, the dialog is not shown at all.
        if (!ran)
            return;
    }
    ShowModal(&dialog);
}

void frmContractList::Toolbar1_ButtonClick(const QString &key)
{
    VSFlexGrid *list = grid();
    if (key == u"tj"_s) {
        if (granted(18))
            frmPactMdy::OpenNew(this, frmPactMdy::Origin::ContractList);
    } else if (key == u"sc"_s) {
        if (!granted(17))
            return;
        const QList<qint64> ids = SelectedIds(list);
        if (ids.isEmpty())
            return;
        if (MsgBox(u"确定删除此记录吗?(注：删除后不可恢复;已归档与已审批的合同不能删除。)"_s,
                vbQuestion | vbYesNo, gSysTitle)
            != vbYes)
            return;
        DeleteOutcome outcome;
        if (!RunCommand([&] { outcome = DeleteContracts(ids); }))
            return;
        // The outcome is not reported; the refreshed list still shows the contracts that were left
        // out as approved or archived.
        Toolbar1_ButtonClick(u"sx"_s);
    } else if (key == u"xg"_s) {
        if (granted(16))
            ContractKindMdy(0, list, 0);
    } else if (key == u"fz"_s) {
        if (granted(18))
            ContractKindMdy(1, list, 1);
    } else if (key == u"dy"_s) {
        if (!granted(51))
            return;
        // The preview prints the header as an ordinary first row.
        list->setFixedRows(0);
        frmVSPrintReport::PrintGrid(list, u"合同信息清单"_s, gReportSubtitle, Now().date(), 1);
        list->setFixedRows(1);
    } else if (key == u"sp"_s) {
        if (!granted(15))
            return;
        const QList<qint64> ids = SelectedIds(list);
        if (ids.isEmpty())
            return;
        // A withdrawn or never approved contract opens on 撤消审批.
        qint32 status = 0;
        // The status is looked up for a single contract only. For several it stays 0, and the
        // dialog keeps the option it has after Prepare.
        if (ids.size() == 1 && !RunCommand([&] {
                status = gConn.scalar(u"SELECT HTZT FROM T_Contract WHERE ID=?"_s, {ids.first()})
                             .toInt();
            }))
            return;
        frmContractSp dialog(this);
        dialog.Prepare(ids);
        if (status == 116)
            dialog.Option1[3]->setChecked(true);
        ShowModal(&dialog);
    } else if (key == u"sx"_s) {
        Refresh();
    } else if (key == u"gd"_s) {
        if (!granted(14) || list->Rows() <= 1)
            return;
        if (MsgBox(
                u"确定对选中的合同进行归档或取消归档吗？(注：仅能对已审批并已完成的合同进行归档。)"_s,
                vbInformation | vbYesNo, gSysTitle)
            != vbYes)
            return;
        const QList<qint64> ids = SelectedIds(list);
        if (ids.isEmpty())
            return;
        ArchiveOutcome outcome;
        if (!RunCommand([&] { outcome = ArchiveContracts(ids); }))
            return;
        // The exclamation icon appears only when at least one contract could not be archived.
        MsgBox(ArchiveReport(outcome),
            (outcome.notArchivable.isEmpty() ? 0 : vbExclamation) | vbOKOnly, gSysTitle);
    } else if (key == u"bg"_s) {
        if (granted(97))
            Seam::current().openColumnSettings(u"Contract_list"_s);
    } else if (key == u"gb"_s) {
        // The window lives in the work area's tab; closing the tab unloads it.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            deleteLater();
    }
}

void frmContractList::Toolbar1_ButtonMenuClick(const QString &, const QString &itemKey)
{
    // Only the item key decides; the first parameter is ignored, and an unknown key does nothing.
    if (itemKey == u"htmbtd"_s) {
        if (!granted(34))
            return;
        const QList<qint64> ids = SelectedIds(grid());
        if (!ids.isEmpty())
            frmHtmb::Open(this, ids);
    } else if (itemKey == u"htlbdy"_s) {
        // Printing goes through the dy branch of the toolbar, which tests item 51 once more.
        if (granted(51))
            Toolbar1_ButtonClick(u"dy"_s);
    } else if (itemKey == u"dc"_s) {
        if (granted(26))
            ExportGrid(grid(), this, gSysTitle);
    } else if (itemKey == u"dr"_s) {
        if (granted(13))
            Seam::current().openDataInput(2);
    }
}
