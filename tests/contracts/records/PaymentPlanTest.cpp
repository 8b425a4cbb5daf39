/*
 * Checks the payment plan commands by calling them directly and comparing their Outcome with the
 * rows they leave in T_ContractSZ. Amounts cross the interface as whole cents while the table
 * holds plain numbers, so many checks convert with cents() first. Merge, delete and split are
 * given the state the operator last saw, and must return Changed without writing when the row has
 * moved on. Tests on refusals and failures take allLines() beforehand and expect the identical
 * text afterwards.
 */
#include "contracts/records/PaymentPlan.h"
#include "tests/contracts/records/PaymentFixture.h"

using namespace Qt::StringLiterals;
using PaymentPlan::Outcome;

namespace {

// Passed in as the time of the command, so the stored AddTime can be compared to the second.
const QDateTime Moment(QDate(2024, 3, 5), QTime(9, 30, 15));

class PaymentPlanTest : public PaymentFixture { };

TEST_F(PaymentPlanTest, AmountsAreReadAndShownInWholeCents)
{
    struct Case {
        const char16_t *text;
        bool number;
        qint64 cents;
    };
    // Blanks around a number are accepted, and so are a sign and an exponent: "1e3" is 1000, hence
    // 100000 cents. Text that is empty, only a dot, or followed by a stray sign is no number,
    // which differs from a valid zero such as "0.00" or "-0".
    const Case cases[] = {{u" 12.5 ", true, 1250}, {u"", false, 0}, {u".", false, 0},
        {u"1.2.3", false, 0}, {u"-0", true, 0}, {u"0.00", true, 0}, {u"-150", true, -15000},
        {u"0.1", true, 10}, {u"1e3", true, 100000}, {u"12-", false, 0}};
    for (const Case &c : cases) {
        // Starts at -1 so that a zero result has to be written by the call; an untouched variable
        // would fail the "0.00" case.
        qint64 cents = -1;
        EXPECT_EQ(PaymentPlan::ParseAmount(QString::fromUtf16(c.text), &cents), c.number)
            << QString::fromUtf16(c.text).toStdString();
        if (c.number)
            EXPECT_EQ(cents, c.cents) << QString::fromUtf16(c.text).toStdString();
    }
    // Trailing zeros and a bare decimal point are dropped, while the leading zero stays: 1250
    // becomes 12.5, 50000 becomes 500 and 5 becomes 0.05.
    EXPECT_EQ(PaymentPlan::CentsText(50000), u"500"_s);
    EXPECT_EQ(PaymentPlan::CentsText(1250), u"12.5"_s);
    EXPECT_EQ(PaymentPlan::CentsText(-30), u"-0.3"_s);
    EXPECT_EQ(PaymentPlan::CentsText(5), u"0.05"_s);
}

TEST_F(PaymentPlanTest, RemainderIsTotalLessEveryPlannedAmount)
{
    struct Case {
        std::optional<double> total;
        std::vector<Line> lines;
        const char16_t *remainder;
    };
    // In the second case 10000 less 4000 and 3500 leaves 2500. A NULL total without lines counts
    // as 0, and a plan above the total goes negative, 100 less 150 being -50. The 0.3 case needs
    // cents: 30 less 10 less 20 is exactly 0, where subtracting the doubles leaves a tiny rest.
    const Case cases[] = {
        {1000, {{300}, {200}}, u"500"},
        {10000, {{4000}, {3500, 3500, true}}, u"2500"}, // approved lines count as well
        {std::nullopt, {}, u"0"},
        {0.3, {{0.1}, {0.2}}, u"0"},
        {100, {{150}}, u"-50"},
        {1000.5, {{0.25}}, u"1000.25"},
    };
    // Raised before each use, so the contracts get IDs from 11 up and never meet contract 1 of the
    // fixture.
    int id = 10;
    for (const Case &c : cases) {
        addContract(++id, c.total);
        for (const Line &l : c.lines)
            addLine(id, l);
        EXPECT_EQ(PaymentPlan::CentsText(PaymentPlan::RemainingCents(id)),
            QString::fromUtf16(c.remainder))
            << "contract " << id;
    }
}

// The due amount goes from 400 to 450 while the settled 400 and the approval stay, so an edited
// line may be approved with unequal amounts. Blanks around the note and the name are trimmed, and
// AddTime moves to the moment of the change.
TEST_F(PaymentPlanTest, ModifyingAPlanLineKeepsItsSettlementAndApproval)
{
    const qint64 line = addLine(1, {.due = 400, .settled = 400, .approved = true});
    ASSERT_TRUE(PaymentPlan::UpdatePlanLine(
        line, {QDate(2024, 4, 1), 45000, QDate(2024, 5, 1), u" 改 "_s, u" wang "_s}, Moment));
    EXPECT_EQ(cents(line, u"Ysyfje"), 45000);
    EXPECT_EQ(cents(line, u"Sssfje"), 40000);
    EXPECT_EQ(column(line, u"ISSP").toInt(), 1);
    EXPECT_EQ(column(line, u"Zffs").toInt(), 118);
    EXPECT_EQ(column(line, u"Ysdh").toString(), u"V1"_s);
    EXPECT_EQ(column(line, u"Bz").toString(), u"改"_s);
    EXPECT_EQ(column(line, u"AddRen").toString(), u"wang"_s);
    EXPECT_EQ(column(line, u"Txrq").toString(), u"2024-04-01 00:00:00"_s);
    EXPECT_EQ(column(line, u"AddTime").toString(), u"2024-03-05 09:30:15"_s);
    // The line just added has the highest ID, so the next number has no row and the update reports
    // false.
    EXPECT_FALSE(PaymentPlan::UpdatePlanLine(line + 1, {}, Moment));
}

TEST_F(PaymentPlanTest, MergeReplacesTheUnapprovedLinesOfTheSelection)
{
    // The two lines differ in every merged column, so each check below shows which of them a value
    // came from: the dates and the adder are those of b, which is later in date and in the
    // selection.
    const qint64 a = addLine(
        1, {.due = 100, .bz = u"X", .addren = u"li", .txrq = {2024, 1, 1}, .ysyfrq = {2024, 2, 1}});
    const qint64 b = addLine(1,
        {.due = 50, .bz = u"Y", .addren = u"wang", .txrq = {2024, 1, 7}, .ysyfrq = {2024, 2, 7}});
    // Selected together with the others, this line must be passed over: it keeps its row and its
    // 70 is not in the merged 150.
    const qint64 approved = addLine(1, {.due = 70, .settled = 70, .approved = true});

    qint64 merged = 0;
    ASSERT_EQ(PaymentPlan::MergeLines({{a, false}, {b, false}, {approved, true}}, Moment, &merged),
        Outcome::Done);
    EXPECT_FALSE(column(a, u"ID").isValid());
    EXPECT_FALSE(column(b, u"ID").isValid());
    EXPECT_TRUE(column(approved, u"ID").isValid());
    EXPECT_EQ(cents(merged, u"Ysyfje"), 15000);
    EXPECT_EQ(column(merged, u"Txrq").toString(), u"2024-01-07 00:00:00"_s);
    EXPECT_EQ(column(merged, u"Ysyfrq").toString(), u"2024-02-07 00:00:00"_s);
    EXPECT_EQ(column(merged, u"AddRen").toString(), u"wang"_s);
    // Each note is put in front of the text gathered so far with a line break before it, giving Y
    // ahead of X and a break at the very start.
    EXPECT_EQ(column(merged, u"Bz").toString(), u"\r\nY\r\nX"_s);
    // Settlement data is not carried over: the merged line starts without receipt number, settled
    // amount or payment method, and unapproved.
    EXPECT_EQ(column(merged, u"Ysdh").toString(), u""_s);
    EXPECT_EQ(column(merged, u"ISSP").toInt(), 0);
    EXPECT_EQ(cents(merged, u"Sssfje"), 0);
    EXPECT_TRUE(column(merged, u"Zffs").isNull());
    EXPECT_EQ(column(merged, u"Contract_ID").toInt(), 1);

    // Amounts are summed in cents.
    const qint64 p = addLine(1, {.due = 0.1}), q = addLine(1, {.due = 0.2});
    // 10 and 20 cents make 30, stored as 0.3. Adding the doubles would give 0.30000000000000004,
    // and the exact comparison below would fail.
    ASSERT_EQ(PaymentPlan::MergeLines({{p, false}, {q, false}}, Moment, &merged), Outcome::Done);
    EXPECT_EQ(column(merged, u"Ysyfje").toDouble(), 0.3);

    // Nothing unapproved: nothing written.
    const QStringList before = allLines();
    EXPECT_EQ(PaymentPlan::MergeLines({{approved, true}}, Moment), Outcome::Nothing);
    EXPECT_EQ(allLines(), before);
}

TEST_F(PaymentPlanTest, DeleteLeavesApprovedLines)
{
    const qint64 a = addLine(1, {.due = 100});
    const qint64 b = addLine(1, {.due = 200, .settled = 200, .approved = true});
    const qint64 c = addLine(1, {.due = 300});
    // Approved lines in a mixed selection are skipped without stopping the rest, so Done does not
    // mean that every selected line is gone. Nothing is returned only when no unapproved line is
    // selected.
    EXPECT_EQ(PaymentPlan::DeleteLines({{a, false}, {b, true}, {c, false}}), Outcome::Done);
    EXPECT_EQ(lineCount(), 1);
    EXPECT_TRUE(column(b, u"ID").isValid());
    EXPECT_EQ(PaymentPlan::DeleteLines({{b, true}}), Outcome::Nothing);
    EXPECT_EQ(lineCount(), 1);
}

// Another workstation approved, withdrew or deleted a line after the grid was
// loaded: the command writes nothing.
TEST_F(PaymentPlanTest, LinesChangedMeanwhileStopTheCommand)
{
    const qint64 a = addLine(1, {.due = 100});
    const qint64 b = addLine(1, {.due = 200, .settled = 200});
    const qint64 c = addLine(1, {.due = 300, .settled = 300, .approved = true});
    // Approves b behind the back of the commands below, which still pass it as unapproved.
    gConn.execute(u"update T_ContractSZ set ISSP=1 where ID=?"_s, {b});
    const QStringList before = allLines();
    struct Case {
        const char *name;
        std::function<Outcome()> run;
    };
    // Each entry contradicts the table in one way: b is approved by now, c was approved from the
    // start but is passed as unapproved, c + 9 does not exist, and the split expects 9900 cents
    // due where the row holds 10000. Line a is sound in the merge and delete cases, so a command
    // that handled it before noticing the other line would show up as a changed table.
    const Case cases[] = {
        {"merge",
            [&] {
                return PaymentPlan::MergeLines({{a, false}, {b, false}}, Moment);
            }},
        {"delete",
            [&] {
                return PaymentPlan::DeleteLines({{a, false}, {b, false}});
            }},
        {"delete gone",
            [&] {
                return PaymentPlan::DeleteLines({{a, false}, {c + 9, false}});
            }},
        {"merge shown approved",
            [&] {
                return PaymentPlan::MergeLines({{a, false}, {c, false}}, Moment);
            }},
        {"approve twice", [&] { return PaymentPlan::SetApproval(b, true); }},
        {"withdraw unapproved", [&] { return PaymentPlan::SetApproval(a, false); }},
        {"approve unequal", [&] { return PaymentPlan::SetApproval(a, true); }},
        {"split after a change of the due amount",
            [&] { return PaymentPlan::SettleSplit(a, 9900, {.actualCents = 5000}, Moment); }},
    };
    // The cases share one set of rows and one snapshot, which works because none of them may write
    // anything.
    for (const Case &k : cases) {
        EXPECT_EQ(k.run(), Outcome::Changed) << k.name;
        EXPECT_EQ(allLines(), before) << k.name;
    }
}

// A trigger breaks a command in the middle of its work. The DbError must reach the caller, and
// everything the command had written by then must be undone.
TEST_F(PaymentPlanTest, AFailureHalfWayLeavesTheLinesAsBefore)
{
    const qint64 a = addLine(1, {.due = 100});
    const qint64 b = addLine(1, {.due = 200});
    const qint64 c = addLine(1, {.due = 300});
    struct Case {
        const char *name;
        const char16_t *failing;
        QString when;
        std::function<void()> run;
    };
    // The delete case fails for line c alone, so the deletion of a can succeed first and has to be
    // rolled back. In the split case the insert of the remainder fails, which must also undo the
    // cut already made to line c, if any.
    const Case cases[] = {
        {"merge", u"delete", {},
            [&] {
                PaymentPlan::MergeLines({{a, false}, {b, false}}, Moment);
            }},
        {"delete", u"delete", u"when old.ID=%1"_s.arg(c),
            [&] {
                PaymentPlan::DeleteLines({{a, false}, {c, false}});
            }},
        {"split", u"insert", {},
            [&] {
                PaymentPlan::SettleSplit(c, 30000,
                    {.actualCents = 10000, .invoiceCents = 0, .date = {2024, 3, 5}, .zffs = 118},
                    Moment);
            }},
    };
    for (const Case &k : cases) {
        const QStringList before = allLines();
        failOn(k.failing, k.when);
        EXPECT_THROW(k.run(), DbError) << k.name;
        EXPECT_EQ(allLines(), before) << k.name;
        // A transaction left open would swallow the work of the next command on the same
        // connection.
        EXPECT_FALSE(gConn.inTransaction());
        // Merge and delete both use the name fail_delete, so the trigger has to go before the next
        // case creates its own.
        gConn.execute(u"drop trigger fail_%1"_s.arg(QString::fromUtf16(k.failing)));
    }
}

TEST_F(PaymentPlanTest, SettlementPlainAndSplit)
{
    // 1200 paid with 500 invoiced. The blanks around spbz are there to show trimming, and ysdh is
    // to be stored exactly as given.
    const PaymentPlan::Settlement paid {.actualCents = 120000,
        .invoiceCents = 50000,
        .date = {2024, 3, 5},
        .ysdh = u"2024-3-5"_s,
        .zffs = 119,
        .spbz = u"  现金  "_s};
    // More than due: plain settlement, the approval stays as it was.
    const qint64 approved = addLine(1, {.due = 1000, .settled = 1000, .approved = true});
    // Plain settlement writes the 1200 next to the unchanged 1000 due and does not touch the
    // approval, even though the amounts no longer agree.
    EXPECT_EQ(PaymentPlan::SettlePlain(approved, paid), Outcome::Done);
    EXPECT_EQ(cents(approved, u"Sssfje"), 120000);
    EXPECT_EQ(cents(approved, u"Ysyfje"), 100000);
    EXPECT_EQ(cents(approved, u"Kpje"), 50000);
    EXPECT_EQ(column(approved, u"ISSP").toInt(), 1);
    EXPECT_EQ(column(approved, u"Ysdh").toString(), u"2024-3-5"_s); // as typed
    EXPECT_EQ(column(approved, u"Spbz").toString(), u"现金"_s);
    EXPECT_EQ(column(approved, u"Sssfrq").toString(), u"2024-03-05 00:00:00"_s);
    EXPECT_EQ(PaymentPlan::SettlePlain(approved + 50, paid), Outcome::Missing);

    // Less than due: the line is cut down and approved, the rest planned anew.
    const qint64 line = addLine(1,
        {.due = 1000,
            .bz = u"首付",
            .addren = u"li",
            .txrq = {2024, 1, 2},
            .ysyfrq = {2024, 4, 2}});
    qint64 contract = 0;
    PaymentPlan::Settlement part = paid;
    part.actualCents = 30000;
    // The 100000 is the due amount the operator saw. 300 of the 1000 is paid, so this line becomes
    // 300 due, 300 settled and approved, and a new line takes the remaining 700; the two due
    // amounts still add up to 1000.
    EXPECT_EQ(PaymentPlan::SettleSplit(line, 100000, part, Moment, &contract), Outcome::Done);
    EXPECT_EQ(contract, 1);
    EXPECT_EQ(cents(line, u"Ysyfje"), 30000);
    EXPECT_EQ(cents(line, u"Sssfje"), 30000);
    EXPECT_EQ(column(line, u"ISSP").toInt(), 1);
    // The remainder is the newest row, so the highest ID finds it.
    const qint64 rest = gConn.scalar(u"select max(ID) from T_ContractSZ"_s).toLongLong();
    EXPECT_EQ(cents(rest, u"Ysyfje"), 70000);
    EXPECT_EQ(column(rest, u"ISSP").toInt(), 0);
    // The remainder inherits the note, adder and both dates of the line it came from, but has no
    // receipt number or settled amount. Only AddTime is that of the split.
    EXPECT_EQ(column(rest, u"Bz").toString(), u"首付"_s);
    EXPECT_EQ(column(rest, u"AddRen").toString(), u"li"_s);
    EXPECT_EQ(column(rest, u"Txrq").toString(), u"2024-01-02 00:00:00"_s);
    EXPECT_EQ(column(rest, u"Ysyfrq").toString(), u"2024-04-02 00:00:00"_s);
    EXPECT_EQ(column(rest, u"Ysdh").toString(), u""_s);
    EXPECT_EQ(column(rest, u"AddTime").toString(), u"2024-03-05 09:30:15"_s);
    EXPECT_EQ(cents(rest, u"Sssfje"), 0);

    // A negative amount splits too, leaving more than was due.
    const qint64 other = addLine(1, {.due = 100});
    // 100 less -50 leaves 150 to be planned, so the remainder may exceed the original due amount.
    part.actualCents = -5000;
    EXPECT_EQ(PaymentPlan::SettleSplit(other, 10000, part, Moment), Outcome::Done);
    const qint64 rest2 = gConn.scalar(u"select max(ID) from T_ContractSZ"_s).toLongLong();
    EXPECT_EQ(cents(rest2, u"Ysyfje"), 15000);
    // No row has this ID. Missing is told apart from Changed, which means that a row exists but
    // differs from what was expected.
    EXPECT_EQ(PaymentPlan::SettleSplit(rest2 + 1, 100, part, Moment), Outcome::Missing);
}

TEST_F(PaymentPlanTest, ApprovalNeedsEqualAmountsInCents)
{
    // As doubles 0.1 + 0.2 is not equal to 0.3; both round to 30 cents, so the line counts as
    // settled in full and can be approved.
    const qint64 equal = addLine(1, {.due = 0.3, .settled = 0.1 + 0.2});
    const qint64 unsettled = addLine(1, {.due = 100});
    PaymentPlan::LineState s;
    ASSERT_TRUE(PaymentPlan::ReadLine(equal, &s));
    EXPECT_TRUE(s.amountsEqual());
    // Reads into the same LineState again, so the result must come from this line and not be left
    // over from the first.
    ASSERT_TRUE(PaymentPlan::ReadLine(unsettled, &s));
    EXPECT_FALSE(s.amountsEqual());
    EXPECT_EQ(PaymentPlan::SetApproval(equal, true), Outcome::Done);
    EXPECT_EQ(column(equal, u"ISSP").toInt(), 1);
    // Withdrawing needs an approved line, so this call depends on the approval just above.
    EXPECT_EQ(PaymentPlan::SetApproval(equal, false), Outcome::Done);
    EXPECT_EQ(column(equal, u"ISSP").toInt(), 0);
    EXPECT_EQ(PaymentPlan::SetApproval(unsettled + 5, true), Outcome::Missing);
}

} // namespace
