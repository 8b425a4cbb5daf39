/*
 * Finds the record behind a grid row and reads or changes a payment line's approval. What
 * ReadPaymentLine returned goes back into SetPaymentLineApproval, whose update repeats those
 * values as conditions, so a line changed in between matches no row.
 */
#include "reports/ReportActions.h"

#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/loaders/CellText.h"
#include "platform/ui/VSFlexGrid.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace ReportActions {

namespace {

std::optional<qint64> amountCents(const QVariant &value)
{
    // Null stays apart from zero, because sameAmount needs a different SQL test for it.
    if (value.isNull())
        return std::nullopt;
    return CellText::cents(value);
}

// A term that holds while the amount column is still what was read, compared
// in whole cents; the expression is the same on both engines.
QString sameAmount(const QString &column, const std::optional<qint64> &cents, QVariantList &binds)
{
    if (!cents)
        return column + u" is null"_s;
    // An amount of 12.34 is bound as 1234, which the column's rounded product must equal.
    binds << *cents;
    return u"CAST(ROUND("_s + column + u"*100,0) AS bigint)=?"_s;
}

} // namespace

std::optional<qint64> SelectedRecordID(const VSFlexGrid &grid)
{
    const int row = grid.Row();
    // Row 0 holds the headings, so a grid of two rows accepts only row 1.
    if (grid.Rows() < 2 || grid.Cols() < 1 || row < 1 || row >= grid.Rows())
        return std::nullopt;
    if (grid.TextMatrix(0, 0) != u"ID"_s)
        return std::nullopt;
    bool ok = false;
    const qint64 id = grid.TextMatrix(row, 0).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

bool ReadPaymentLine(qint64 id, PaymentLine *line)
{
    QSqlQuery q = gConn.query(
        u"select Contract_ID, coalesce(ISSP,0), Ysyfje, Sssfje from T_ContractSZ where ID=?"_s,
        {id});
    if (!q.next())
        return false;
    line->id = id;
    line->contractID = q.value(0).toLongLong();
    line->issp = q.value(1).toInt();
    line->dueCents = amountCents(q.value(2));
    line->settledCents = amountCents(q.value(3));
    return true;
}

bool SetPaymentLineApproval(const PaymentLine &seen, bool approve)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(96);
    // Order follows the placeholders: new flag, id, old flag, then due before settled; a null
    // amount appends nothing. A null flag was read as 0 and still matches through coalesce.
    QVariantList binds {approve ? 1 : 0, seen.id, seen.issp};
    const QString due = sameAmount(u"Ysyfje"_s, seen.dueCents, binds);
    const QString settled = sameAmount(u"Sssfje"_s, seen.settledCents, binds);
    const bool written
        = gConn.execute(u"update T_ContractSZ set ISSP=? where ID=? and coalesce(ISSP,0)=? and "_s
                  + due + u" and "_s + settled,
              binds)
        > 0;
    tx.commit();
    return written;
}

} // namespace ReportActions
