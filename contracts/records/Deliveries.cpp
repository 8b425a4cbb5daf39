/*
 * Reads a delivery's approval flag and later writes a new one only if the stored flag still equals
 * the one read.
 */
#include "contracts/records/Deliveries.h"

#include "core/Globals.h"
#include "core/common/Purview.h"

using namespace Qt::StringLiterals;

namespace Deliveries {

bool ReadDelivery(qint64 id, Delivery *delivery)
{
    const QVariant issp
        = gConn.scalar(u"select coalesce(ISSP,0) from T_ContractFHXX where ID=?"_s, {id});
    if (!issp.isValid())
        return false;
    delivery->id = id;
    delivery->issp = issp.toInt();
    return true;
}

bool SetDeliveryApproval(const Delivery &seen, bool approve)
{
    Transaction tx(gConn);
    Pub_Common::RequirePurview(100);
    // Null counts as 0 here as in ReadDelivery; if another workstation has set ISSP to 1 since, a
    // seen.issp of 0 matches no row.
    const bool written
        = gConn.execute(u"update T_ContractFHXX set ISSP=? where ID=? and coalesce(ISSP,0)=?"_s,
              {approve ? 1 : 0, seen.id, seen.issp})
        > 0;
    tx.commit();
    return written;
}

} // namespace Deliveries
