/*
 * Reads the contract's ISGD flag and throws a refusal when it is set, so the calling routine never
 * reaches its commit.
 */
#include "contracts/records/ContractRules.h"

#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/loaders/CellText.h"

using namespace Qt::StringLiterals;

namespace ContractRules {

void RequireNotArchived(qint64 contractID)
{
    if (CellText::isSet(gConn.scalar(u"select ISGD from T_Contract where ID=?"_s, {contractID})))
        throw Pub_Common::Refusal(QString::fromUtf16(ArchivedText));
}

} // namespace ContractRules
