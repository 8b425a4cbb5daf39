#include "admin/OperatorRules.h"

#include "core/Globals.h"
#include "core/common/CategoryTree.h"

using namespace Qt::StringLiterals;

namespace OperatorRules {

Actor CurrentActor()
{
    Actor actor;
    actor.manager = gIsManager;
    actor.scope = u"0"_s;
    QSqlQuery q = gConn.query(u"SELECT UserQX, BmID FROM T_User WHERE Zh=?"_s, {gUserAccount});
    if (q.next()) {
        actor.list = q.value(0).toString();
        actor.scope = q.value(1).toString().trimmed();
    }
    return actor;
}

bool ScopeAllowed(const Actor &actor, const QString &newScope, const QString &storedScope)
{
    if (actor.manager || actor.scope == u"-1"_s)
        return true;
    if (newScope == storedScope || newScope == u"0"_s)
        return true;
    bool ok = false;
    const qint32 own = actor.scope.toInt(&ok);
    if (!ok || own <= 0)
        return false;
    if (newScope == actor.scope)
        return true;
    const QStringList below
        = Pub_Common::GetChildIDs(own, u"T_PactDeptKind"_s).split(u',', Qt::SkipEmptyParts);
    return below.contains(newScope);
}

} // namespace OperatorRules
