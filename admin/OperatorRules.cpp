/*
 * Settles what an operator who is no manager may do to the rows of T_User. CurrentActor reads his
 * own row afresh, and the caller passes the result to ScopeAllowed or MayTakeOver, so a verdict is
 * only as fresh as that read. Both fall back on the same department test, which asks the category
 * tree which departments lie below his.
 */
#include "admin/OperatorRules.h"

#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Purview.h"

using namespace Qt::StringLiterals;

namespace {

// Whether `scope` is the department `ownScope` or one below it.
bool withinDepartment(const QString &ownScope, const QString &scope)
{
    bool ok = false;
    const qint32 own = ownScope.toInt(&ok);
    // "-1", "0" and text that is no number stop here, so an operator of own rows covers no other
    // scope.
    if (!ok || own <= 0)
        return false;
    if (scope == ownScope)
        return true;
    const QStringList below
        = Pub_Common::GetChildIDs(own, u"T_PactDeptKind"_s).split(u',', Qt::SkipEmptyParts);
    // Whole entries are compared: with "7,12" below, "12" is found and "1" is not.
    return below.contains(scope);
}

} // namespace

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
    return withinDepartment(actor.scope, newScope);
}

bool MayTakeOver(
    const Actor &actor, const QString &account, const QString &list, const QString &scope)
{
    if (actor.manager || account == gUserAccount)
        return true;
    for (const QString &entry : list.split(u',', Qt::SkipEmptyParts)) {
        if (entry != u"Root"_s && !Pub_Common::ListHolds(actor.list, entry))
            return false;
    }
    if (actor.scope == u"-1"_s)
        return true;
    // A row without a scope sees everything.
    return withinDepartment(actor.scope, scope.trimmed().isEmpty() ? u"-1"_s : scope.trimmed());
}

} // namespace OperatorRules
