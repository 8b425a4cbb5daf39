/*
 * Lists the payment lines of a contract with their totals, and moves a contract to its completed
 * status once it is settled. Both functions read through gConn and compare sums in whole cents
 * with the contract's ZJE. They share no state: the fill only reads the database, while the check
 * sums its lines afresh from T_ContractSZ, needs no filled grid and may write HTZT.
 */
#include "core/loaders/PaymentGrid.h"

#include "core/Globals.h"
#include "core/loaders/CellText.h"
#include "core/loaders/RecordGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/VSFlexGrid.h"

#include <QColor>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace Mod_DataManager {

namespace {

constexpr qint32 CompletedStatus = 115;

// The cells given to addRow below follow this order, so a column moved here has to move in the
// data row and the totals row too.
constexpr GridColumn PaymentColumns[] = {
    {u"ID", 600},
    {u"日期", 1000},
    {u"原始单号", 1500},
    {u"应收(付)金额", 1500},
    {u"应收(付)日期", 1500},
    {u"实收(付)金额", 1500},
    {u"实收(付)日期", 1500},
    {u"开票金额", 2000},
    {u"审批", 1000},
    {u"计划备注", 4000},
    {u"结算备注", 4000},
};

// The division happens only for display, after the adding is done: 12345 cents become 123.45.
QString amountOfCents(qint64 cents)
{
    return CellText::amount(double(cents) / 100.0);
}

} // namespace

void FillContractSzGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    // Its guard holds the new rows back from the view until this object is destroyed, which covers
    // the early returns below as well.
    RecordGridFill fill(grid, PaymentColumns);
    const QString table = u"T_ContractSZ"_s;

    QSqlQuery q = gConn.query(
        u"select * from T_ContractSZ"_s + condition.whereClause() + u" order by ID desc"_s,
        condition.binds);
    const QSqlRecord rec = q.record();
    // Looked up by name because "select *" leaves the order of the fields to the table.
    const auto col = [&rec](const char16_t *name) { return rec.indexOf(QString::fromUtf16(name)); };
    const int id = col(u"ID"), contract = col(u"Contract_ID"), txrq = col(u"Txrq"),
              ysdh = col(u"Ysdh"), ysyfje = col(u"Ysyfje"), ysyfrq = col(u"Ysyfrq"),
              sssfje = col(u"Sssfje"), sssfrq = col(u"Sssfrq"), kpje = col(u"Kpje"),
              issp = col(u"ISSP"), bz = col(u"Bz"), spbz = col(u"Spbz");

    // Sums are kept in whole cents so that the checks below are exact to the cent.
    qint64 dueCents = 0, settledCents = 0, invoicedCents = 0;
    bool anyLine = false;
    qint32 contractID = 0;
    while (q.next()) {
        const auto text
            = [&](int i) { return CellText::value(q.value(i), table, rec.fieldName(i)); };
        fill.addRow({
            text(id),
            text(txrq),
            text(ysdh),
            CellText::amount(q.value(ysyfje)),
            text(ysyfrq),
            CellText::amount(q.value(sssfje)),
            text(sssfrq),
            CellText::plainNumber(q.value(kpje)),
            CellText::flag(q.value(issp)),
            text(bz),
            text(spbz),
        });
        // Every line counts here, approved or not, whereas CheckContractComplete adds up only
        // lines with ISSP=1.
        dueCents += CellText::cents(q.value(ysyfje));
        settledCents += CellText::cents(q.value(sssfje));
        invoicedCents += CellText::cents(q.value(kpje));
        // The last line read decides, so the condition must select a single contract for the
        // checks below to mean anything.
        contractID = q.value(contract).toInt();
        anyLine = true;
    }
    q.finish();

    // Each label sits in the column left of its sum. Without lines the row still appears, with
    // zero sums.
    const int totals = fill.addRow({
        QString(),
        QString(),
        u"应收(付)合计："_s,
        amountOfCents(dueCents),
        u"实收(付)合计:"_s,
        amountOfCents(settledCents),
        u"开票金额:"_s,
        amountOfCents(invoicedCents),
    });
    grid->setRowBold(totals, true);

    if (!anyLine)
        return;
    QSqlQuery c = gConn.query(u"select ZJE from T_Contract where ID=?"_s, {contractID});
    if (!c.next())
        return;
    const qint64 contractCents = CellText::cents(c.value(0));
    c.finish();

    QString failed;
    // The checks are independent and equality passes: with a contract of 100000 cents, 120000 due,
    // 50000 settled and 60000 invoiced, the first and third messages are joined.
    if (dueCents > contractCents)
        failed += u"应收(付)金额大于合同总金额  "_s;
    if (settledCents > contractCents)
        failed += u"实收(付)金额大于合同总金额  "_s;
    if (invoicedCents > settledCents)
        failed += u"开票金额大于实收(付)金额  "_s;
    if (failed.isEmpty())
        return;

    const int warning = fill.addRow({});
    grid->setRowBackColor(warning, QColor(255, 215, 0));
    grid->setRow(warning);
    grid->setRowSel(warning);
    const QString text = u"设置错误:"_s + failed;
    for (int col = 0; col < grid->Cols(); ++col)
        grid->setTextMatrix(warning, col, text);
    grid->setRowAlignment(warning, Qt::AlignCenter);
    // The grid merges equal adjacent cells of a marked row into one cell.
    grid->setMergeRow(warning, true);
}

void CheckContractComplete(qint32 contractID)
{
    qint64 contractCents = 0;
    bool automatic = false;
    {
        QSqlQuery c = gConn.query(u"select ZJE, ATHTZT from T_Contract where ID=?"_s, {contractID});
        if (c.next()) {
            contractCents = CellText::cents(c.value(0));
            automatic = CellText::isSet(c.value(1));
        }
    }
    // Summed line by line in whole cents: a sum of stored amounts in floating
    // point can miss the contract amount by a fraction of a cent.
    qint64 settledCents = 0;
    {
        QSqlQuery s = gConn.query(
            u"select Sssfje from T_ContractSZ where Contract_ID=? and ISSP=1"_s, {contractID});
        while (s.next())
            settledCents += CellText::cents(s.value(0));
    }
    // Only an exact match goes on: 60000 + 40000 meets 100000, while one cent more or less leaves
    // the status alone.
    if (settledCents != contractCents)
        return;

    const auto complete = [contractID] {
        gConn.execute(u"update T_Contract set HTZT=? where ID=?"_s, {CompletedStatus, contractID});
    };
    if (automatic) {
        // The status is written before the message appears, and the answer to it is ignored.
        complete();
        MsgBox(u"该合同金额与实收（付）金额之和相等，已自动将该合同状态修改为【完成】状态。"_s,
            vbOKCancel, gSysTitle);
    } else if (MsgBox(u"合同金额与实收（付）金额之和相等，是否将合同状态修改为【完成】状态？"_s,
                   vbYesNo | vbQuestion, gSysTitle)
        == vbYes) {
        complete();
    }
}

} // namespace Mod_DataManager
