#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The writes on a contract's payment plan lines (T_ContractSZ), without
// widgets. Amounts travel in whole cents. Every change of several statements
// runs in one locking transaction and acts only on lines that are still in the
// state the operator saw; otherwise nothing is written. Each routine tests the
// operator's permission item and the contract's archive flag itself and
// throws Pub_Common::Refusal, writing nothing, when either forbids the change.
namespace PaymentPlan {

enum class Outcome {
    Done,
    Nothing, // no line qualified; nothing written
    Missing, // the line is gone
    Changed, // another workstation changed a line meanwhile; nothing written
};

// Shown when a line changed under the operator's eyes.
inline constexpr char16_t ChangedText[]
    = u"所选的收付款计划已被其他用户修改，本次操作未执行。请刷新后重试。";

// A number typed into an amount box: blanks around it allowed, empty is not a
// number. The value in whole cents, rounded half away from zero.
bool ParseAmount(const QString &text, qint64 *cents);
// Cents as plain number text: 500, 12.5, -0.3.
QString CentsText(qint64 cents);
// The contract's total less the due amounts of all its lines; 0 without a total.
qint64 RemainingCents(qint64 contractID);

struct PlanValues {
    QDate txrq;
    qint64 ysyfjeCents = 0;
    QDate ysyfrq;
    QString bz;
    QString addren;
};

// A new plan line, unsettled and unapproved; returns its id.
qint64 InsertPlanLine(qint64 contractID, const PlanValues &values, const QDateTime &now);
// Writes the plan's own columns of the line; its settlement and approval stay.
// False when the line is gone.
bool UpdatePlanLine(qint64 lineID, const PlanValues &values, const QDateTime &now);

// A selected line as the grid showed it.
struct SeenLine {
    qint64 id;
    bool approved;
};

// Deletes the unapproved lines of the selection.
Outcome DeleteLines(const QList<SeenLine> &lines);
// Replaces the unapproved lines of the selection by one new line: the newest
// line's dates and registrar, the sum of the amounts, the notes each after a
// line break, newest first. *newID gets the new line's id.
Outcome MergeLines(const QList<SeenLine> &lines, const QDateTime &now, qint64 *newID = nullptr);

struct Settlement {
    qint64 actualCents = 0;
    qint64 invoiceCents = 0;
    QDate date;
    QString ysdh;
    qint64 zffs = 0;
    QString spbz;
};

// Writes the settlement into the line; its approval stays.
Outcome SettlePlain(qint64 lineID, const Settlement &settlement);
// Cuts the line (still due dueCents) down to the actual amount, approved, and
// adds the rest as a new unapproved line. *contractID gets the line's contract.
Outcome SettleSplit(qint64 lineID, qint64 dueCents, const Settlement &settlement,
    const QDateTime &now, qint64 *contractID = nullptr);

// The line as the approval command reads it.
struct LineState {
    qint64 contractID = 0;
    bool approved = false;
    qint64 dueCents = 0;
    bool settled = false; // Sssfje not null
    qint64 settledCents = 0;
    bool amountsEqual() const { return settled && dueCents == settledCents; }
};
bool ReadLine(qint64 lineID, LineState *state);
// Approves (an unapproved line whose amounts are equal) or withdraws the
// approval (of an approved line); Changed when the line is no longer so.
Outcome SetApproval(qint64 lineID, bool approve);

} // namespace PaymentPlan
