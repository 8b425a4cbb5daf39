#pragma once

#include "core/Globals.h"
#include "core/loaders/SplitSum.h"
#include "platform/db/SqlFilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The statements behind the dashboard: one condition per count, so that a
// count and the records its button opens can never differ, the indicators'
// sums in whole cents and the chart's statistics. The statements run on the
// connection given, the window's own or one beside it on a worker thread.
namespace Dashboard {

// Rows whose column lies in the whole days from..to: from the first second
// of the start day up to the start of the day after the end day.
SqlFilter Within(const QString &column, const QDate &from, const QDate &to);

// What a count reads: the tables (with their join) and the condition.
struct CountQuery {
    QString tables;
    SqlFilter where;
};

inline constexpr char16_t PlanLines[]
    = u"T_Contract INNER JOIN T_ContractSZ ON T_Contract.ID=T_ContractSZ.Contract_ID";
inline constexpr char16_t Deliveries[]
    = u"T_Contract INNER JOIN T_ContractFHXX ON T_Contract.ID=T_ContractFHXX.Contract_ID";
inline constexpr char16_t Reminders[]
    = u"T_Contract INNER JOIN T_ContractTx ON T_Contract.ID=T_ContractTx.Contract_ID";
inline constexpr char16_t FollowUps[]
    = u"T_Customer INNER JOIN T_CustomerJL ON T_Customer.ID=T_CustomerJL.Customer_ID";

// Unapproved plan lines of approved contracts due in the period whose settled
// amount differs from the amount due. Whatever date of the panel changed, the
// condition is this one.
CountQuery DueLines(const QDate &from, const QDate &to);
// The same for receiving contracts (kind 10) or for all others.
CountQuery DueLines(const QDate &from, const QDate &to, bool receiving);
// The terms of those lines apart from their period. A report opened from a
// count keeps these terms and takes its period from its own date pickers,
// on the same date column as the count.
SqlFilter DueLineTerms(bool receiving);
// Fully settled, unapproved plan lines of approved contracts, whatever their date.
CountQuery PendingSettlements();
// Unapproved deliveries of approved contracts, whatever their date.
CountQuery PendingDeliveries();
// Approved, not archived contracts that end in the period.
CountQuery EndingContracts(const QDate &from, const QDate &to);
// Reminders of approved contracts due in the period.
CountQuery ContractReminders(const QDate &from, const QDate &to);
SqlFilter ContractReminderTerms();
// Customer follow-ups flagged for a reminder due in the period.
CountQuery CustomerFollowUps(const QDate &from, const QDate &to);
SqlFilter CustomerFollowUpTerms();

qint64 Count(const CountQuery &query, const Database &db = gConn);
// The count split by direction, in one statement: receiving, paying.
std::pair<qint64, qint64> CountByDirection(const CountQuery &query, const Database &db = gConn);
// The due lines' count by direction as CountByDirection() takes it, in parts
// by ranges of the lines' contracts, whose index of the lines still due runs
// in contract order: each part reads one stretch of it.
Mod_DataManager::SplitSumQuery DueLinesInParts(const CountQuery &due);
// Whether the operator's due lines are counted faster in parts: when the
// operator sees every contract. A narrower row visibility is found from the
// operator's own contracts, which one statement reads in a fraction of the
// time the parts take to walk their stretches of every line still due.
bool CountDueLinesInParts();

// A receiving contract is kind 10; every other kind, or none, pays.
QString ReceivingTerm();
QString PayingTerm();

// Plain decimal text of an amount in cents: 150000 -> "1500", -50 -> "-0.5".
QString AmountText(qint64 cents);
// The ratio a/b as a whole percentage, the quotient rounded to two decimals
// with halves to even: 2/3 -> "67%", 1/8 -> "12%". b must not be 0.
QString PercentText(qint64 a, qint64 b);

// The two labels of an indicator panel.
struct IndicatorTexts {
    QString totals;
    QString ratio;
};

// Income against expense contracts signed in the period.
IndicatorTexts BusinessIndicator(const QDate &from, const QDate &to, const Database &db = gConn);
// Income contracts signed in the period against what is settled on them.
IndicatorTexts OutputIndicator(const QDate &from, const QDate &to, const Database &db = gConn);
// Receipts against payments on approved plan lines settled in the period.
IndicatorTexts FundsIndicator(const QDate &from, const QDate &to, const Database &db = gConn);

// The texts from the figures, for the three indicators.
IndicatorTexts BusinessTexts(qint64 income, qint64 expense);
IndicatorTexts OutputTexts(qint64 output, qint64 settled);
IndicatorTexts FundsTexts(qint64 receipts, qint64 payments);

// "2025-11", "2025-12", ... from the month of from to the month of to; empty
// when from lies in a later month.
QStringList PeriodList(const QDate &from, const QDate &to);

inline constexpr int ChartKinds = 6;

// One statistic of the chart: a row per group or month, one or two columns.
// A value left empty is a month without lines, shown as no point at all.
struct ChartData {
    QString title;
    QStringList columns; // the column label or the legend texts
    QStringList rows;
    QList<QList<std::optional<double>>> values; // [column][row]
    // Values that count contracts, so their axis steps in whole numbers.
    bool counts = false;
};

// The top and the number of ticks of a value axis from 0 that counts up to
// largest: a little headroom, and every tick a whole number.
struct CountAxisScale {
    qint64 top;
    int tickCount;
};
CountAxisScale CountAxis(double largest);

// The statistic of kind 0..5 over the period; empty for another kind.
ChartData ChartStatistic(int kind, const QDate &from, const QDate &to, const Database &db = gConn);

} // namespace Dashboard
