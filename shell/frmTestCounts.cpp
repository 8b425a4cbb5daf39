/*
 * Puts together the desktop's counts, sums and chart figures as SQL with bound values, and runs
 * them on the connection it is given. Conditions are SqlFilter values joined with &&, which carry
 * their binds along, and the counts and sums include the operator's contract or customer scope.
 * Amounts are summed as whole cents, and the indicator texts are made from those integers without
 * floating point. The functions that build conditions read global scopes, while those that take a
 * Database also run statements and suit a worker thread with a reader of its own.
 */
#include "shell/frmTestCounts.h"

#include "core/Globals.h"

#include <QSqlQuery>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace Dashboard {

namespace {

// For clauses without values: the clause must hold no placeholder, as no bind goes with it.
SqlFilter term(const QString &clause)
{
    return {clause, {}};
}

// Approved contracts the operator may see.
SqlFilter approvedContracts()
{
    return gContractScope && term(u"T_Contract.ISSP=1"_s);
}

// Amounts are compared to the cent, never as doubles.
const QString SettledDiffers = u"ROUND(T_ContractSZ.Sssfje,2)<>ROUND(T_ContractSZ.Ysyfje,2)"_s;
// Not the full opposite of SettledDiffers: if either amount is NULL, both comparisons give NULL
// and the line meets neither.
const QString SettledEqual = u"ROUND(T_ContractSZ.Sssfje,2)=ROUND(T_ContractSZ.Ysyfje,2)"_s;

QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// An aggregate per receive/pay direction (receiving, paying) in one statement
// of one row: aggregate is made of the value each row adds, 0 for the rows of
// the other direction. The paying half is the receiving one's complement, so
// the two add up. A grouping would sort every row it reads.
QString byDirectionSelect(const std::function<QString(const QString &)> &aggregate,
    const QString &value, const QString &tables)
{
    // One of the two columns gets the value and the other 0, so a row counts for exactly one
    // direction. A row whose SFLX is NULL falls to ELSE, hence to paying.
    const QString receiving = u"CASE WHEN "_s + ReceivingTerm() + u" THEN "_s + value
        + u" ELSE 0 END"_s;
    const QString paying = u"CASE WHEN "_s + ReceivingTerm() + u" THEN 0 ELSE "_s + value
        + u" END"_s;
    return u"SELECT "_s + aggregate(receiving) + u", "_s + aggregate(paying) + u" FROM "_s + tables;
}

// Returns receiving first, then paying. An aggregate without grouping gives one row even when
// nothing matches, and a NULL in it converts to 0.
std::pair<qint64, qint64> byDirection(const Database &db,
    const std::function<QString(const QString &)> &aggregate, const QString &value,
    const QString &tables, const SqlFilter &where)
{
    QSqlQuery q
        = db.query(byDirectionSelect(aggregate, value, tables) + where.whereClause(), where.binds);
    if (!q.next())
        return {0, 0};
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

// Sums the ones and zeros of byDirectionSelect, which counts the rows of a direction. SUM over no
// rows is NULL, so COALESCE makes it 0.
QString countOf(const QString &v)
{
    return u"COALESCE(SUM("_s + v + u"),0)"_s;
}

// Sums in cents per direction.
std::pair<qint64, qint64> sumsByDirection(
    const Database &db, const QString &tables, const QString &amount, const SqlFilter &where)
{
    return byDirection(
        db, [&](const QString &v) -> QString { return db.dialect().sumCents(v); }, amount, tables,
        where);
}

// A NULL sum, as over no rows, converts to 0.
qint64 sumCents(
    const Database &db, const QString &tables, const QString &amount, const SqlFilter &where)
{
    return db
        .scalar(u"SELECT "_s + db.dialect().sumCents(amount) + u" FROM "_s + tables
                + where.whereClause(),
            where.binds)
        .toLongLong();
}

// The sums of an amount per month of the list, over the rows of the condition
// whose date column lies in the month; empty for a month without rows. One
// statement for the whole range.
QList<std::optional<double>> monthlySums(const Database &db, const QStringList &months,
    const QString &amount, const QString &dateColumn, const SqlFilter &where)
{
    QList<std::optional<double>> out;
    // Without months there would be no column to select and no first month to read below.
    if (months.isEmpty())
        return out;
    QStringList columns;
    QVariantList binds;
    for (const QString &month : months) {
        const QDate first = QDate::fromString(month + u"-01"_s, u"yyyy-MM-dd"_s);
        const QString inMonth = dateColumn + u">=? AND "_s + dateColumn + u"<?"_s;
        // Two columns per month: the number of rows and the sum in cents. The number tells a month
        // without rows from one whose amounts add up to 0.
        columns << u"SUM(CASE WHEN "_s + inMonth + u" THEN 1 ELSE 0 END)"_s
                << db.dialect().sumCents(
                       u"(CASE WHEN "_s + inMonth + u" THEN "_s + amount + u" ELSE 0 END)"_s);
        // inMonth stands in both columns, with two placeholders each, so a month takes four binds.
        // Twelve months make 24 columns and 48 binds.
        binds << dayStart(first) << dayStart(first.addMonths(1)) << dayStart(first)
              << dayStart(first.addMonths(1));
    }
    // The whole range limits the rows read; months therefore has to be in ascending order, as
    // PeriodList gives it. For 2024-01 to 2024-03 it runs to 31 March, and Within adds the day
    // that makes the upper bound 1 April.
    const QDate from = QDate::fromString(months.first() + u"-01"_s, u"yyyy-MM-dd"_s);
    const QDate to
        = QDate::fromString(months.last() + u"-01"_s, u"yyyy-MM-dd"_s).addMonths(1).addDays(-1);
    const SqlFilter all = where && Within(dateColumn, from, to);
    // The binds of the columns come before those of the condition, in the order of the
    // placeholders in the text.
    QSqlQuery q = db.query(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s
            + QString::fromUtf16(PlanLines) + all.whereClause(),
        binds + all.binds);
    const bool found = q.next();
    for (qsizetype i = 0; i < months.size(); ++i) {
        // Month i has its row count in column 2i and its cents in column 2i + 1.
        if (found && q.value(int(2 * i)).toLongLong() > 0)
            out << q.value(int(2 * i + 1)).toLongLong() / 100.0;
        else
            out << std::nullopt;
    }
    return out;
}

// Counts contracts per status (kind 0) or per class (other kinds; ChartStatistic passes 1) within
// the exact days of the range, not whole months.
ChartData distribution(const Database &db, int kind, const QDate &from, const QDate &to)
{
    const bool byStatus = kind == 0;
    const QString group = byStatus ? u"T_Contract.HTZT"_s : u"T_Contract.ClassID"_s;
    const QString names = byStatus ? u"T_DataDictionary"_s : u"T_PactKind"_s;
    const SqlFilter where = approvedContracts() && Within(u"T_Contract.ADDTIME"_s, from, to);
    ChartData data;
    data.counts = true;
    data.title = byStatus ? u"合同状态分布图"_s : u"合同类别分布图"_s;
    data.columns << (byStatus ? u"合同数量"_s : u"合同类别"_s);
    data.values.resize(1);
    // The left join keeps contracts whose code has no entry in the names table. MAX only picks the
    // name of a group, since the grouping is by code alone.
    QSqlQuery q = db.query(u"SELECT "_s + group + u", COUNT(*), MAX(n.MC) FROM T_Contract"_s
            + u" LEFT JOIN "_s + names + u" n ON n.ID="_s + group + where.whereClause()
            + u" GROUP BY "_s + group + u" ORDER BY "_s + group,
        where.binds);
    while (q.next()) {
        const qint64 count = q.value(1).toLongLong();
        // The label carries the count, as in "name(12)"; a code without a name gives "(12)".
        data.rows << q.value(2).toString() + u'(' + QString::number(count) + u')';
        data.values[0] << double(count);
    }
    return data;
}

} // namespace

// Takes in the whole last day by comparing with the start of the day after: 1 to 31 May becomes
// from 1 May 0:00 to before 1 June 0:00, so a time of 23:59 on the 31st still counts. A NULL date
// does not match.
SqlFilter Within(const QString &column, const QDate &from, const QDate &to)
{
    return {column + u">=? AND "_s + column + u"<?"_s, {dayStart(from), dayStart(to.addDays(1))}};
}

QString ReceivingTerm()
{
    return u"T_Contract.SFLX=10"_s;
}

// The NULL test makes this the full complement of ReceivingTerm, since a comparison with NULL is
// not true.
QString PayingTerm()
{
    return u"(T_Contract.SFLX<>10 OR T_Contract.SFLX IS NULL)"_s;
}

namespace {

// Lines not approved whose settled amount differs from the planned one. The period is left out, so
// callers can add it or let the report do so.
SqlFilter dueTerms()
{
    return approvedContracts() && term(u"T_ContractSZ.ISSP=0"_s) && term(SettledDiffers);
}

// The lines still due have an index of their own, in contract order; the
// embedded engine's planner would rather take the due dates' index, whose
// usual range (years up to today) holds nearly every line, each then read
// at random. A unary plus keeps it off that index.
QString DueDate()
{
    return gConn.engine() == SqlDialect::Engine::SQLite ? u"+T_ContractSZ.Ysyfrq"_s
                                                        : u"T_ContractSZ.Ysyfrq"_s;
}

} // namespace

// Both directions together, for CountByDirection or the split sum to tell apart.
CountQuery DueLines(const QDate &from, const QDate &to)
{
    return {QString::fromUtf16(PlanLines), dueTerms() && Within(DueDate(), from, to)};
}

// The terms of one direction without the period, for the report behind a button.
SqlFilter DueLineTerms(bool receiving)
{
    return dueTerms() && term(receiving ? ReceivingTerm() : PayingTerm());
}

CountQuery DueLines(const QDate &from, const QDate &to, bool receiving)
{
    return {QString::fromUtf16(PlanLines), DueLineTerms(receiving) && Within(DueDate(), from, to)};
}

// Unapproved lines settled in full with an amount other than 0. Since dueTerms asks for differing
// amounts, no line is in both counts.
CountQuery PendingSettlements()
{
    return {QString::fromUtf16(PlanLines),
        term(u"ROUND(T_ContractSZ.Sssfje,2)<>0"_s) && approvedContracts()
            && term(u"T_ContractSZ.ISSP=0"_s) && term(SettledEqual)};
}

CountQuery PendingDeliveries()
{
    return {
        QString::fromUtf16(Deliveries), approvedContracts() && term(u"T_ContractFHXX.ISSP=0"_s)};
}

CountQuery EndingContracts(const QDate &from, const QDate &to)
{
    return {u"T_Contract"_s,
        approvedContracts() && Within(u"T_Contract.JSRQ"_s, from, to)
            && term(u"T_Contract.ISGD=0"_s)};
}

SqlFilter ContractReminderTerms()
{
    return approvedContracts();
}

CountQuery ContractReminders(const QDate &from, const QDate &to)
{
    return {QString::fromUtf16(Reminders),
        ContractReminderTerms() && Within(u"T_ContractTx.Txrq"_s, from, to)};
}

// Rests on the customer scope and not the contract scope, as these records belong to customers.
SqlFilter CustomerFollowUpTerms()
{
    return gCustomerScope && term(u"T_CustomerJL.IsTx=1"_s);
}

CountQuery CustomerFollowUps(const QDate &from, const QDate &to)
{
    return {QString::fromUtf16(FollowUps),
        CustomerFollowUpTerms() && Within(u"T_CustomerJL.DayTx"_s, from, to)};
}

qint64 Count(const CountQuery &query, const Database &db)
{
    return db
        .scalar(u"SELECT COUNT(*) FROM "_s + query.tables + query.where.whereClause(),
            query.where.binds)
        .toLongLong();
}

// Each row adds 1 to its direction, so one pass over the rows gives both counts.
std::pair<qint64, qint64> CountByDirection(const CountQuery &query, const Database &db)
{
    return byDirection(db, countOf, u"1"_s, query.tables, query.where);
}

// Recognises only the plain condition 1=1 without binds as unlimited. Any other scope takes the
// single statement, which gives the same counts.
bool CountDueLinesInParts()
{
    return gContractScope.clause.trimmed() == u"1=1"_s && gContractScope.binds.isEmpty();
}

// The statement goes without its condition, which is passed beside it along with the column to
// split by and a query for the lowest and highest contract ID. A part without lines yields 0
// through countOf, so the parts can be added.
Mod_DataManager::SplitSumQuery DueLinesInParts(const CountQuery &due)
{
    return {byDirectionSelect(countOf, u"1"_s, due.tables), due.where,
        u"T_ContractSZ.Contract_ID"_s, u"SELECT MIN(ID), MAX(ID) FROM T_Contract"_s};
}

// Drops trailing zeros: 123456 gives 1234.56, 1250 gives 12.5, 1205 gives 12.05, 1200 gives 12 and
// -5 gives -0.05.
QString AmountText(qint64 cents)
{
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    QString text = QString::number(magnitude / 100);
    if (const quint64 fraction = magnitude % 100; fraction != 0) {
        text += u'.';
        text += fraction % 10 == 0 ? QString::number(fraction / 10)
                                   : QString::number(fraction).rightJustified(2, u'0');
    }
    return cents < 0 ? u'-' + text : text;
}

QString PercentText(qint64 a, qint64 b)
{
    // a*100/b rounded half to even, in whole numbers so that 1/8 stays 12.5 exactly.
    const __int128 n = __int128(a) * 100 * (b < 0 ? -1 : 1);
    // The sign of b has moved into n, so the divisor is positive for the steps below.
    const __int128 d = b < 0 ? -__int128(b) : __int128(b);
    __int128 q = n / d;
    __int128 r = n % d;
    // Division truncates towards zero; this turns it into rounding down with a remainder of 0 or
    // more. For -1 of 8, q = -12 and r = -4 become -13 and 4; the tie then moves the odd -13 up to
    // -12.
    if (r < 0) {
        q -= 1;
        r += d;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0))
        q += 1;
    return QString::number(qint64(q)) + u'%';
}

// 300000 and 200000 cents give a difference of 1000 and a ratio of 150%. Without expense the ratio
// is shown as 0%, which avoids a division by zero.
IndicatorTexts BusinessTexts(qint64 income, qint64 expense)
{
    return {u"收入合同累计: "_s + AmountText(income) + u"\n 支出合同累计: "_s + AmountText(expense),
        u"差额: "_s + AmountText(income - expense) + u"\n 收支合同额比: "_s
            + (expense != 0 ? PercentText(income, expense) : u"0%"_s)};
}

IndicatorTexts OutputTexts(qint64 output, qint64 settled)
{
    const QString totals
        = u"产值累计: "_s + AmountText(output) + u"\n 结算累计: "_s + AmountText(settled);
    // A settled total over no output has no ratio: the ratio label keeps its
    // first text, while the totals still show what was settled.
    if (settled != 0 && output <= 0)
        return {totals, u"差额: 0  \n完成比: 0"_s};
    // Here output is above 0 whenever settled is not 0, so the division is defined. An output of
    // 200000 cents with 50000 settled gives 1500 and 25%.
    return {totals,
        u"差额: "_s + AmountText(output - settled) + u"\n 完成比: "_s
            + (settled != 0 ? PercentText(settled, output) : u"0%"_s)};
}

IndicatorTexts FundsTexts(qint64 receipts, qint64 payments)
{
    return {u"合同收款: "_s + AmountText(receipts) + u"\n 合同付款: "_s + AmountText(payments),
        u"差额: "_s + AmountText(receipts - payments) + u"\n 收支比: "_s
            + (payments != 0 ? PercentText(receipts, payments) : u"0%"_s)};
}

IndicatorTexts BusinessIndicator(const QDate &from, const QDate &to, const Database &db)
{
    const auto [income, expense] = sumsByDirection(db, u"T_Contract"_s, u"T_Contract.ZJE"_s,
        approvedContracts() && Within(u"T_Contract.QDRQ"_s, from, to));
    return BusinessTexts(income, expense);
}

// Both sums select by the contract's QDRQ, so the settled total belongs to the same contracts as
// the output, whenever it was settled.
IndicatorTexts OutputIndicator(const QDate &from, const QDate &to, const Database &db)
{
    const SqlFilter where
        = approvedContracts() && term(ReceivingTerm()) && Within(u"T_Contract.QDRQ"_s, from, to);
    // Summed over T_Contract alone: over the plan lines a contract's amount would be added once
    // per line.
    const qint64 output = sumCents(db, u"T_Contract"_s, u"T_Contract.ZJE"_s, where);
    const qint64 settled
        = sumCents(db, QString::fromUtf16(PlanLines), u"T_ContractSZ.Sssfje"_s, where);
    return OutputTexts(output, settled);
}

// Unlike the output indicator, this goes by the line's own date Sssfrq and takes approved lines
// only.
IndicatorTexts FundsIndicator(const QDate &from, const QDate &to, const Database &db)
{
    const auto [receipts, payments]
        = sumsByDirection(db, QString::fromUtf16(PlanLines), u"T_ContractSZ.Sssfje"_s,
            approvedContracts() && Within(u"T_ContractSZ.Sssfrq"_s, from, to)
                && term(u"T_ContractSZ.ISSP=1"_s));
    return FundsTexts(receipts, payments);
}

// Leaves a tenth of room above the largest count, then picks the smallest step that needs no more
// than ten. For 37, wanted is 41; steps of 1 and 2 are too small and 5 fits, giving nine steps, a
// top of 45 and ten ticks. The small amount subtracted keeps 100 * 1.1, slightly above 110 as a
// double, from becoming 111. A largest count of 0 gives an axis from 0 to 1.
CountAxisScale CountAxis(double largest)
{
    // Steps of 1, 2 or 5 times a power of ten, at most ten of them.
    const double wanted = std::max(1.0, std::ceil(largest * 1.1 - 1e-9));
    qint64 step = 1;
    for (qint64 decade = 1;; decade *= 10) {
        const auto fits = [&](qint64 s) { return wanted / double(s) <= 10.0; };
        if (fits(decade)) {
            step = decade;
            break;
        }
        if (fits(2 * decade)) {
            step = 2 * decade;
            break;
        }
        if (fits(5 * decade)) {
            step = 5 * decade;
            break;
        }
    }
    const qint64 steps = std::max<qint64>(1, qint64(std::ceil(wanted / double(step))));
    // One tick more than steps, as both ends of the axis have one.
    return {steps * step, int(steps) + 1};
}

// Lists the months touched by the range, days ignored: 15 November 2024 to 3 January 2025 gives
// 2024-11, 2024-12 and 2025-01. The monthly charts thus cover whole months even if a picker stands
// in mid-month. An invalid date or a start in a later month than the end gives an empty list.
QStringList PeriodList(const QDate &from, const QDate &to)
{
    QStringList months;
    if (!from.isValid() || !to.isValid())
        return months;
    const QDate last(to.year(), to.month(), 1);
    for (QDate d(from.year(), from.month(), 1); d <= last; d = d.addMonths(1))
        months << d.toString(u"yyyy-MM"_s);
    return months;
}

// Kinds 0 and 1 count contracts; 2 to 5 sum plan lines per month. An unknown kind returns empty
// data. The order of values has to follow that of columns, since drawChart pairs them by index.
ChartData ChartStatistic(int kind, const QDate &from, const QDate &to, const Database &db)
{
    if (kind == 0 || kind == 1)
        return distribution(db, kind, from, to);
    if (kind < 0 || kind >= ChartKinds)
        return {};
    const QStringList months = PeriodList(from, to);
    const SqlFilter contracts = approvedContracts();
    const SqlFilter approvedLines = contracts && term(u"T_ContractSZ.ISSP=1"_s);
    const QString settled = u"T_ContractSZ.Sssfje"_s;
    const QString settledOn = u"T_ContractSZ.Sssfrq"_s;
    // The charts' payments are those of paying contracts only: a contract of
    // neither kind pays nothing here, though the desktop's counts take it as paying.
    const QString paying = u"T_Contract.SFLX=11"_s;
    ChartData data;
    if (kind == 2 || kind == 3) {
        const bool receiving = kind == 2;
        data.title = receiving ? u"合同收款月度分布图"_s : u"合同付款月度分布图"_s;
        data.columns << u"月度"_s;
        QList<std::optional<double>> sums = monthlySums(db, months, settled, settledOn,
            approvedLines && term(receiving ? ReceivingTerm() : paying));
        // Months without lines become 0 here, so a line chart runs through them; kinds 4 and 5
        // keep them empty.
        for (std::optional<double> &v : sums)
            v = v.value_or(0.0);
        data.values << sums;
        // Labels without the dash, 202405 for 2024-05.
        for (const QString &m : months)
            data.rows << QString(m).remove(u'-');
        return data;
    }
    data.rows = months;
    if (kind == 4) {
        data.title = u"合同实际收款与付款月度对比图"_s;
        data.columns << u"收款"_s << u"付款"_s;
        data.values << monthlySums(
            db, months, settled, settledOn, approvedLines && term(ReceivingTerm()))
                    << monthlySums(
                           db, months, settled, settledOn, approvedLines && term(paying));
        return data;
    }
    data.title = u"合同收款安排与实际结算月度对比图"_s;
    data.columns << u"应收"_s << u"实收"_s;
    // Leaves out the approval of the lines, so planned and settled amounts cover the same lines,
    // approved or not.
    const SqlFilter receivingLines = contracts && term(ReceivingTerm());
    // Planned amounts go by the planned date and settled ones by the settlement date, so one line
    // may count in two different months.
    data.values << monthlySums(
        db, months, u"T_ContractSZ.Ysyfje"_s, u"T_ContractSZ.Ysyfrq"_s, receivingLines)
                << monthlySums(db, months, settled, settledOn, receivingLines);
    return data;
}

} // namespace Dashboard
