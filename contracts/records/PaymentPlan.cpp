/*
 * Adds, changes, deletes, merges, settles and approves the payment plan lines of a contract in
 * T_ContractSZ. Each writing routine opens a transaction on gConn, tests the permission item,
 * reads existing lines again where it works on them, tests the archive flag, and only then writes
 * and commits. Leaving before the commit, by a return or a thrown refusal, abandons what was done
 * so far. Amounts are compared and summed as whole cents and become decimals only when they are
 * bound to a statement.
 */
#include "contracts/records/PaymentPlan.h"

#include "contracts/records/ContractRules.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/common/TextRoutines.h"
#include "core/loaders/CellText.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace PaymentPlan {

namespace {

// Used only at the point of binding: 1250 cents are stored as 12.5. Sums and differences are
// worked out before this, because whole cents add up exactly and doubles may not.
QVariant money(qint64 cents)
{
    return static_cast<double>(cents) / 100.0;
}

// An unset date is bound as null, not as an empty text.
QVariant orNull(const QDate &date)
{
    return date.isValid() ? QVariant(Pub_Common::DateText(date)) : QVariant();
}

// Ysyfrq is bound as a date with the time 0:00, whereas Txrq and Sssfrq go through orNull as date
// text.
QVariant midnight(const QDate &date)
{
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

// Drops the milliseconds, so 10:15:30.750 is stored as 10:15:30.
QDateTime toSecond(const QDateTime &now)
{
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

// readAsSeen fills this by position, so the order of the fields must follow the column list of its
// select.
struct StoredLine {
    qint64 id;
    qint64 contractID;
    QVariant txrq, ysyfrq, addren, bz;
    qint64 dueCents;
    bool approved;
};

// Permission items of the plan commands.
constexpr qint32 AddPurview = 60;
constexpr qint32 EditPurview = 61;
constexpr qint32 DeletePurview = 62;
constexpr qint32 MergePurview = 63;
constexpr qint32 SettlePurview = 65;
constexpr qint32 ApprovePurview = 96;

// The contracts of the lines, each tested once.
void requireNotArchived(const QList<StoredLine> &lines)
{
    QList<qint64> seen;
    for (const StoredLine &line : lines) {
        if (!seen.contains(line.contractID)) {
            seen << line.contractID;
            ContractRules::RequireNotArchived(line.contractID);
        }
    }
}

// The selected lines as stored now, inside the caller's transaction; false
// when one of them is gone or its approval differs from what the grid showed.
bool readAsSeen(const QList<SeenLine> &seen, QList<StoredLine> *stored)
{
    // The first mismatch ends the loop and may leave *stored partly filled, so the callers return
    // without using it. An empty selection succeeds with no lines.
    for (const SeenLine &s : seen) {
        QSqlQuery q = gConn.query(
            u"select ID, Contract_ID, Txrq, Ysyfrq, AddRen, Bz, Ysyfje, ISSP from T_ContractSZ "
            u"where ID=?"_s,
            {s.id});
        if (!q.next())
            return false;
        StoredLine line {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2), q.value(3),
            q.value(4), q.value(5), CellText::cents(q.value(6)), CellText::isSet(q.value(7))};
        if (line.approved != s.approved)
            return false;
        stored->append(line);
    }
    return true;
}

// Text made of blanks counts as empty too, so a merge passes over it and takes the value from an
// older line.
bool isEmpty(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

bool ParseAmount(const QString &text, qint64 *cents)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The bound keeps the multiplication below in range: 9.0e15 times 100 is 9.0e17, under the
    // qint64 limit of about 9.2e18. On failure *cents keeps its old value.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9.0e15)
        return false;
    *cents = qRound64(value * 100.0);
    return true;
}

QString CentsText(qint64 cents)
{
    // The sign is set aside first, because -30 / 100 is 0 and would lose the minus.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    QString text = QString::number(magnitude / 100);
    const qint64 fraction = magnitude % 100;
    if (fraction != 0) {
        // Padding keeps 1205 cents from reading as 12.5: the fraction 5 becomes "05", giving
        // "12.05". For 1250 the fraction "50" loses its last zero and gives "12.5".
        text += u'.' + QString::number(fraction).rightJustified(2, u'0');
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return cents < 0 ? u'-' + text : text;
}

// Approved and unapproved lines both count, and the result may be negative: a total of 100000
// cents with lines of 60000 and 50000 leaves -10000.
qint64 RemainingCents(qint64 contractID)
{
    const qint64 total
        = CellText::cents(gConn.scalar(u"select ZJE from T_Contract where ID=?"_s, {contractID}));
    qint64 planned = 0;
    QSqlQuery q
        = gConn.query(u"select Ysyfje from T_ContractSZ where Contract_ID=?"_s, {contractID});
    while (q.next())
        planned += CellText::cents(q.value(0));
    return total - planned;
}

qint64 InsertPlanLine(qint64 contractID, const PlanValues &v, const QDateTime &now)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(AddPurview);
    ContractRules::RequireNotArchived(contractID);
    // The values match the column names by position, so a column added to one list needs its value
    // at the same place in the other.
    const qint64 id = gConn.insert(u"T_ContractSZ"_s,
        {u"Contract_ID"_s, u"Txrq"_s, u"Ysyfje"_s, u"Ysyfrq"_s, u"Bz"_s, u"AddRen"_s, u"Sssfje"_s,
            u"Kpje"_s, u"ISSP"_s, u"AddTime"_s},
        {contractID, orNull(v.txrq), money(v.ysyfjeCents), midnight(v.ysyfrq),
            Database::verbatim(v.bz.trimmed()), Database::verbatim(v.addren.trimmed()), 0, 0, 0,
            toSecond(now)});
    tx.commit();
    return id;
}

bool UpdatePlanLine(qint64 lineID, const PlanValues &v, const QDateTime &now)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(EditPurview);
    // The contract and the approval tested below come from the stored line, not from the caller,
    // so a stale window cannot get round either test.
    LineState line;
    if (!ReadLine(lineID, &line))
        return false;
    // An approved line is changed only by those who may settle.
    if (line.approved)
        Pub_Common::RequirePurview(SettlePurview);
    ContractRules::RequireNotArchived(line.contractID);
    const bool updated
        = gConn.execute(u"update T_ContractSZ set Txrq=?, Ysyfje=?, Ysyfrq=?, Bz=?, AddRen=?, "
                        u"AddTime=? where ID=?"_s,
              {orNull(v.txrq), money(v.ysyfjeCents), midnight(v.ysyfrq),
                  Database::verbatim(v.bz.trimmed()), Database::verbatim(v.addren.trimmed()),
                  toSecond(now), lineID})
        > 0;
    tx.commit();
    return updated;
}

Outcome DeleteLines(const QList<SeenLine> &lines)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(DeletePurview);
    QList<StoredLine> stored;
    if (!readAsSeen(lines, &stored))
        return Outcome::Changed;
    requireNotArchived(stored);
    int deleted = 0;
    // Approved lines in the selection are passed over without a message: two unapproved lines and
    // one approved give two deletions and Done, approved lines alone give Nothing.
    for (const StoredLine &line : stored) {
        if (!line.approved)
            deleted
                += gConn.execute(u"delete from T_ContractSZ where ID=? and ISSP=0"_s, {line.id});
    }
    tx.commit();
    return deleted > 0 ? Outcome::Done : Outcome::Nothing;
}

Outcome MergeLines(const QList<SeenLine> &lines, const QDateTime &now, qint64 *newID)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(MergePurview);
    QList<StoredLine> stored;
    if (!readAsSeen(lines, &stored))
        return Outcome::Changed;
    requireNotArchived(stored);
    // Approved lines stay in the table and add nothing to the new line's sum or note.
    stored.removeIf([](const StoredLine &l) { return l.approved; });
    if (stored.isEmpty())
        return Outcome::Nothing;
    // The id stands for age: the highest comes first, so firstSet and the notes below start from
    // the newest line.
    std::sort(stored.begin(), stored.end(),
        [](const StoredLine &a, const StoredLine &b) { return a.id > b.id; });

    // Each of these comes from the newest line that has one.
    auto firstSet = [&](QVariant StoredLine::*member) {
        // Each column is searched by itself, so the new line can take AddRen from the newest line
        // and Txrq from an older one. Null results when no line has a value.
        for (const StoredLine &l : stored) {
            if (!isEmpty(l.*member))
                return l.*member;
        }
        return QVariant();
    };
    qint64 sum = 0;
    QString note;
    for (const StoredLine &l : stored) {
        sum += l.dueCents;
        // The break goes before each note, so notes A (newest) and B become a text that starts
        // with a line break, then A, a break and B.
        note += u"\r\n"_s + l.bz.toString();
    }
    const qint64 id = gConn.insert(u"T_ContractSZ"_s,
        {u"Contract_ID"_s, u"Txrq"_s, u"Ysyfrq"_s, u"AddRen"_s, u"Ysyfje"_s, u"Bz"_s, u"Ysdh"_s,
            u"ISSP"_s, u"AddTime"_s},
        {stored.first().contractID, firstSet(&StoredLine::txrq), firstSet(&StoredLine::ysyfrq),
            firstSet(&StoredLine::addren), money(sum), Database::verbatim(note), QString(u""_s), 0,
            toSecond(now)});
    // The new line is already inserted here. If a source line cannot be deleted, returning without
    // the commit drops the new line as well, so no amount is counted twice.
    for (const StoredLine &l : stored) {
        if (gConn.execute(u"delete from T_ContractSZ where ID=? and ISSP=0"_s, {l.id}) != 1)
            return Outcome::Changed;
    }
    tx.commit();
    if (newID)
        *newID = id;
    return Outcome::Done;
}

Outcome SettlePlain(qint64 lineID, const Settlement &s)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(SettlePurview);
    LineState line;
    if (!ReadLine(lineID, &line))
        return Outcome::Missing;
    ContractRules::RequireNotArchived(line.contractID);
    // Ysyfje and ISSP are left out on purpose: the due amount may differ from the actual one here,
    // and SetApproval compares the two later.
    gConn.execute(
        u"update T_ContractSZ set Sssfje=?, Kpje=?, Sssfrq=?, Ysdh=?, Zffs=?, Spbz=? where ID=?"_s,
        {money(s.actualCents), money(s.invoiceCents), orNull(s.date), Database::verbatim(s.ysdh),
            s.zffs, Database::verbatim(s.spbz.trimmed()), lineID});
    tx.commit();
    return Outcome::Done;
}

Outcome SettleSplit(
    qint64 lineID, qint64 dueCents, const Settlement &s, const QDateTime &now, qint64 *contractID)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(SettlePurview);
    QSqlQuery q = gConn.query(
        u"select Contract_ID, Txrq, Ysyfrq, AddRen, Bz, Ysyfje from T_ContractSZ where ID=?"_s,
        {lineID});
    if (!q.next())
        return Outcome::Missing;
    const QVariant contract = q.value(0), txrq = q.value(1), ysyfrq = q.value(2),
                   addren = q.value(3), bz = q.value(4);
    // The remainder is worked out from the due amount the operator saw.
    if (CellText::cents(q.value(5)) != dueCents)
        return Outcome::Changed;
    // The values were copied above, so the query is closed before the statements that follow on
    // the same connection.
    q.finish();
    ContractRules::RequireNotArchived(contract.toLongLong());

    // With 100000 cents due and 60000 paid, this line becomes due 600, settled 600 and approved,
    // and the insert below adds an unapproved line due 400. The two due amounts always add up to
    // the old one, so RemainingCents does not change.
    gConn.execute(u"update T_ContractSZ set Ysyfje=?, Sssfje=?, Kpje=?, ISSP=1, Sssfrq=?, Ysdh=?, "
                  u"Zffs=?, Spbz=? where ID=?"_s,
        {money(s.actualCents), money(s.actualCents), money(s.invoiceCents), orNull(s.date),
            Database::verbatim(s.ysdh), s.zffs, Database::verbatim(s.spbz.trimmed()), lineID});
    gConn.insert(u"T_ContractSZ"_s,
        {u"Contract_ID"_s, u"Txrq"_s, u"Ysyfrq"_s, u"Ysdh"_s, u"Ysyfje"_s, u"AddRen"_s, u"ISSP"_s,
            u"Bz"_s, u"AddTime"_s},
        {contract, txrq, ysyfrq, QString(u""_s), money(dueCents - s.actualCents), addren, 0, bz,
            toSecond(now)});
    tx.commit();
    if (contractID)
        *contractID = contract.toLongLong();
    return Outcome::Done;
}

bool ReadLine(qint64 lineID, LineState *state)
{
    QSqlQuery q = gConn.query(
        u"select Contract_ID, ISSP, Ysyfje, Sssfje from T_ContractSZ where ID=?"_s, {lineID});
    if (!q.next())
        return false;
    state->contractID = q.value(0).toLongLong();
    state->approved = CellText::isSet(q.value(1));
    state->dueCents = CellText::cents(q.value(2));
    // Null is kept apart from a stored 0, so that amountsEqual() does not take a line due 0 that
    // was never settled for a matching one.
    state->settled = !q.value(3).isNull();
    state->settledCents = CellText::cents(q.value(3));
    return true;
}

Outcome SetApproval(qint64 lineID, bool approve)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(ApprovePurview);
    LineState now;
    if (!ReadLine(lineID, &now))
        return Outcome::Missing;
    ContractRules::RequireNotArchived(now.contractID);
    // Approving needs equal amounts: due 50000 and settled 40000 gives Changed. Withdrawing needs
    // only that the line is still approved.
    if (now.approved == approve || (approve && !now.amountsEqual()))
        return Outcome::Changed;
    gConn.execute(u"update T_ContractSZ set ISSP=? where ID=?"_s, {approve ? 1 : 0, lineID});
    tx.commit();
    return Outcome::Done;
}

} // namespace PaymentPlan
