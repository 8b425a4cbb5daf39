/*
 * Fills a grid with the payment lines of a contract and checks its cells, totals and warning row,
 * then checks when a fully settled contract changes its status. Small helpers insert contracts and
 * lines and hand back the new ids, which select the rows to load or to complete. Both parts
 * compare sums of money with the contract amount, so both include cents that binary fractions
 * cannot hold exactly. The completion check may put a question to the user, and its answer has to
 * be queued on the scripted desktop before the call.
 */
#include "core/loaders/PaymentGrid.h"
#include "core/Globals.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the id of the new row, which the lines refer to through Contract_ID. The automatic flag
// goes into ATHTZT and decides whether completion is announced or asked for.
qint32 addContract(const QVariant &amount, int automatic = 0, int status = 47)
{
    // Contract numbers are unique.
    static int number = 0;
    // The counter is static and raised before use, so numbers stay unique across all tests of one
    // process run.
    return qint32(gConn.insert(u"T_Contract"_s,
        {u"Bh"_s, u"MC"_s, u"ZJE"_s, u"HTZT"_s, u"ISSP"_s, u"ISGD"_s, u"ATHTZT"_s},
        {QString(u"HT-"_s + QString::number(++number)), u"合同"_s, amount, status, 1, 0,
            automatic}));
}

struct Line {
    QVariant due, settled, invoiced;
    int approved = 0;
};

// Dates, document number and remarks are not set, and the grid shows them as empty cells.
qint32 addLine(qint32 contract, const Line &l)
{
    return qint32(gConn.insert(u"T_ContractSZ"_s,
        {u"Contract_ID"_s, u"Ysyfje"_s, u"Sssfje"_s, u"Kpje"_s, u"ISSP"_s},
        {contract, l.due, l.settled, l.invoiced, l.approved}));
}

// Reads the cells as displayed, so a comparison covers date and money formats as well as values.
QStringList rowTexts(const VSFlexGrid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

SqlFilter linesOf(qint32 contract)
{
    return {u"Contract_ID=?"_s, {contract}};
}

TEST(FillContractSzGridTest, LayoutLinesAndTotals)
{
    Workstation ws;
    const qint32 contract = addContract(100000);
    // The line of this second contract holds 9 in each amount; if the filter let it through, the
    // totals would read 20,009.00 instead of 20,000.00.
    const qint32 other = addContract(5);
    gConn.insert(u"T_ContractSZ"_s,
        {u"Contract_ID"_s, u"Txrq"_s, u"Ysdh"_s, u"Ysyfje"_s, u"Ysyfrq"_s, u"Sssfje"_s, u"Sssfrq"_s,
            u"Kpje"_s, u"ISSP"_s, u"Bz"_s, u"Spbz"_s},
        {contract, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), u"YS-01"_s, 12345.6,
            QDateTime(QDate(2024, 4, 1), QTime(14, 30, 5)), 12345.6,
            QDateTime(QDate(2024, 4, 2), QTime(0, 0)), 1500, 1, u"首付"_s, u"已到账"_s});
    // This line has the higher id and is expected in row 1, above the earlier one. The expected id
    // newer - 1 below relies on the two lines being inserted one directly after the other.
    const qint32 newer = addLine(contract, {7654.4, 0, 0});
    addLine(other, {9, 9, 9});

    VSFlexGrid grid;
    Mod_DataManager::FillContractSzGrid(&grid, linesOf(contract));

    ASSERT_EQ(grid.Rows(), 4); // header, two lines, totals; 20,000 is within 100,000
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(rowTexts(grid, 0),
        (QStringList {u"ID"_s, u"日期"_s, u"原始单号"_s, u"应收(付)金额"_s, u"应收(付)日期"_s,
            u"实收(付)金额"_s, u"实收(付)日期"_s, u"开票金额"_s, u"审批"_s, u"计划备注"_s,
            u"结算备注"_s}));
    const int widths[] = {600, 1000, 1500, 1500, 1500, 1500, 1500, 2000, 1000, 4000, 4000};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
    for (int r = 0; r < grid.Rows(); ++r)
        EXPECT_EQ(grid.RowHeight(r), 280) << r;

    EXPECT_EQ(rowTexts(grid, 1),
        (QStringList {QString::number(newer), u""_s, u""_s, u"7,654.40"_s, u""_s, u"0.00"_s, u""_s,
            u"0"_s, u"否"_s, u""_s, u""_s}));
    // A time of midnight is dropped, leaving 2024-3-5, while 14:30:05 is shown after its date. The
    // invoiced amount stays a plain 1500 in a line but becomes 1,500.00 in the totals.
    EXPECT_EQ(rowTexts(grid, 2),
        (QStringList {QString::number(newer - 1), u"2024-3-5"_s, u"YS-01"_s, u"12,345.60"_s,
            u"2024-4-1 14:30:05"_s, u"12,345.60"_s, u"2024-4-2"_s, u"1500"_s, u"是"_s, u"首付"_s,
            u"已到账"_s}));
    EXPECT_EQ(rowTexts(grid, 3),
        (QStringList {u""_s, u""_s, u"应收(付)合计："_s, u"20,000.00"_s, u"实收(付)合计:"_s,
            u"12,345.60"_s, u"开票金额:"_s, u"1,500.00"_s, u""_s, u""_s, u""_s}));
    for (int c = 0; c < grid.Cols(); ++c) {
        EXPECT_TRUE(grid.CellBold(3, c)) << c;
        EXPECT_FALSE(grid.CellBold(2, c)) << c;
    }
}

TEST(FillContractSzGridTest, TotalsAndTheWarningRow)
{
    Workstation ws;
    const QString due = u"应收(付)金额大于合同总金额  "_s;
    const QString settled = u"实收(付)金额大于合同总金额  "_s;
    const QString invoiced = u"开票金额大于实收(付)金额  "_s;
    // Due and settled are each checked against the contract amount, invoiced against settled, and
    // the texts join in that order. Sums count in whole cents: 10000.004 is taken as 10,000.00 and
    // gives no warning, and neither does 0.1 + 0.2 against 0.3, although the sum of the doubles is
    // slightly larger. 0.1 + 0.21 is a real cent over and does warn.
    struct Case {
        const char *name;
        QVariant amount;
        QList<Line> lines;
        QStringList totals; // columns 3, 5 and 7
        QString warning; // empty: no warning row
    } cases[] = {
        {"no lines", 10000, {}, {u"0.00"_s, u"0.00"_s, u"0.00"_s}, {}},
        {"due over the amount", 10000, {{6000, 0, 0}, {5000, 0, 0}},
            {u"11,000.00"_s, u"0.00"_s, u"0.00"_s}, due},
        {"settled fraction of a cent", 10000, {{10000, 10000.004, 0}},
            {u"10,000.00"_s, u"10,000.00"_s, u"0.00"_s}, {}},
        {"invoiced over settled", 10000, {{4000, 4000, 5000}},
            {u"4,000.00"_s, u"4,000.00"_s, u"5,000.00"_s}, invoiced},
        {"all three", 10000, {{12000, 11000, 11500}},
            {u"12,000.00"_s, u"11,000.00"_s, u"11,500.00"_s}, due + settled + invoiced},
        {"cents that do not add up in floating point", 0.3, {{0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}},
            {u"0.30"_s, u"0.30"_s, u"0.30"_s}, {}},
        {"one cent over", 0.3, {{0.1, 0, 0}, {0.21, 0, 0}}, {u"0.31"_s, u"0.00"_s, u"0.00"_s}, due},
    };

    // One grid for every case: each fill rebuilds it, so no earlier warning stays.
    VSFlexGrid grid;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 contract = addContract(c.amount);
        for (const Line &l : c.lines)
            addLine(contract, l);
        Mod_DataManager::FillContractSzGrid(&grid, linesOf(contract));

        // The header is row 0 and the lines start at 1, so two lines put the totals in row 3. The
        // grid then has 4 rows, or 5 with a warning.
        const int totals = 1 + int(c.lines.size());
        ASSERT_EQ(grid.Rows(), totals + (c.warning.isEmpty() ? 1 : 2));
        EXPECT_EQ((QStringList {grid.TextMatrix(totals, 3), grid.TextMatrix(totals, 5),
                      grid.TextMatrix(totals, 7)}),
            c.totals);
        // Catches merging or colour left over from the previous fill. The case with all three
        // warnings has its gold row at 3, which is the totals row of the case after it.
        for (int r = 1; r <= totals; ++r) {
            EXPECT_FALSE(grid.MergeRow(r)) << r;
            EXPECT_FALSE(grid.CellBackColor(r, 0).isValid()) << r;
        }
        if (c.warning.isEmpty())
            continue;

        const int w = totals + 1;
        // Each column carries the whole text, since cells of a merged row join where their texts
        // are equal.
        for (int col = 0; col < grid.Cols(); ++col) {
            EXPECT_EQ(grid.TextMatrix(w, col), u"设置错误:"_s + c.warning);
            EXPECT_EQ(grid.CellBackColor(w, col), QColor(255, 215, 0));
            EXPECT_EQ(grid.gridModel()->cellAlignment(w, col), Qt::AlignCenter);
        }
        EXPECT_TRUE(grid.MergeRow(w));
        // columnSpan numbers the rows without the header, so grid row w is w - 1 there.
        EXPECT_EQ(grid.columnSpan(w - 1, 0), grid.Cols()); // one cell across the row
        EXPECT_EQ(grid.RowHeight(w), 280);
        // The fill leaves the warning row selected.
        EXPECT_EQ(grid.Row(), w);
        EXPECT_EQ(grid.RowSel(), w);
    }

    // Lines of a contract that no longer exists get totals but no checks.
    addLine(99999, {5000, 5000, 9000});
    // Invoiced 9000 exceeds settled 5000, which would bring a warning if the contract were found.
    // The three rows are header, line and totals.
    Mod_DataManager::FillContractSzGrid(&grid, linesOf(99999));
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 7), u"9,000.00"_s);
}

// The answer has two uses: it is queued as the user's reply, and 0 means that no message may
// appear at all.
struct CompletionCase {
    const char *name;
    int automatic;
    int status;
    QVariant amount;
    QList<Line> lines;
    int answer; // 0: no message expected
    int expectedStatus;
};

TEST(CheckContractCompleteTest, AutomaticQuestionAndNothing)
{
    Workstation ws;
    gSysTitle = QString::fromUtf16(SysTitleText);
    const QString notice
        = u"该合同金额与实收（付）金额之和相等，已自动将该合同状态修改为【完成】状态。"_s;
    const QString question
        = u"合同金额与实收（付）金额之和相等，是否将合同状态修改为【完成】状态？"_s;
    // Completion needs settled amounts equal to the contract amount to the cent and every line
    // approved. 4000 + 5999.99 falls a cent short, and one unapproved line blocks an otherwise
    // exact 10000. A contract already at 115 is still asked about when its flag is 0.
    const CompletionCase cases[] = {
        {"automatic", 1, 47, 10000, {{4000, 4000, 0, 1}, {6000, 6000, 0, 1}}, vbOK, 115},
        {"asked, yes", 0, 47, 10000, {{4000, 4000, 0, 1}, {6000, 6000, 0, 1}}, vbYes, 115},
        {"asked, no", 0, 47, 10000, {{4000, 4000, 0, 1}, {6000, 6000, 0, 1}}, vbNo, 47},
        {"a cent short", 1, 47, 10000, {{4000, 4000, 0, 1}, {6000, 5999.99, 0, 1}}, 0, 47},
        {"unapproved line", 1, 47, 10000, {{4000, 4000, 0, 1}, {6000, 6000, 0, 0}}, 0, 47},
        {"already completed", 0, 115, 10000, {{10000, 10000, 0, 1}}, vbNo, 115},
        {"cents exact", 0, 47, 0.3, {{0.1, 0.1, 0, 1}, {0.2, 0.2, 0, 1}}, vbYes, 115},
    };
    for (const CompletionCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDesktopGuard desktop;
        const qint32 contract = addContract(c.amount, c.automatic, c.status);
        // Has the same amount and status but no lines; its status is read back at the end to prove
        // that the update touches one contract only.
        const qint32 bystander = addContract(c.amount, c.automatic, c.status);
        for (const Line &l : c.lines)
            addLine(contract, l);
        if (c.answer)
            desktop->answers.enqueue(c.answer);

        Mod_DataManager::CheckContractComplete(contract);

        if (c.answer == 0) {
            EXPECT_TRUE(desktop->messages.isEmpty());
        } else {
            ASSERT_EQ(desktop->messages.size(), 1);
            const ScriptedDesktop::Message &m = desktop->messages[0];
            EXPECT_EQ(m.title, gSysTitle);
            // The automatic variant only informs, although its box has OK and Cancel and no icon.
            // The other variant asks, and only Yes changes the status.
            if (c.automatic) {
                EXPECT_EQ(m.prompt, notice);
                EXPECT_EQ(m.buttons(), vbOKCancel);
                EXPECT_EQ(m.icon(), 0);
            } else {
                EXPECT_EQ(m.prompt, question);
                EXPECT_EQ(m.buttons(), vbYesNo);
                EXPECT_EQ(m.icon(), vbQuestion);
            }
        }
        // Reads the neighbouring columns too, because completion may change HTZT and nothing else
        // in the row.
        QSqlQuery q = gConn.query(
            u"select HTZT, ISSP, ISGD, ATHTZT from T_Contract where ID=?"_s, {contract});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.expectedStatus);
        EXPECT_EQ(q.value(1).toInt(), 1);
        EXPECT_EQ(q.value(2).toInt(), 0);
        EXPECT_EQ(q.value(3).toInt(), c.automatic);
        EXPECT_EQ(gConn.scalar(u"select HTZT from T_Contract where ID=?"_s, {bystander}).toInt(),
            c.status);
    }
    // Status changes made by completion leave no row in T_ContractBG, whichever way they came
    // about.
    EXPECT_EQ(gConn.scalar(u"select count(*) from T_ContractBG"_s).toInt(), 0);
}

} // namespace
