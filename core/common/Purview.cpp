/*
 * Decides what an operator may do and which rows they may see. Granted items are kept as one
 * comma-delimited text, which WriteList builds and ListHolds searches; for anyone but a manager
 * HasPurview reads it from T_User on each call, and CheckPurview and RequirePurview turn a no into
 * a message box or an exception. Row visibility is separate: BuildScopes only returns three SQL
 * conditions, which reach the scope globals when SetScopes stores them.
 */
#include "core/common/Purview.h"

#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "platform/ui/Desktop.h"

using namespace Qt::StringLiterals;

namespace Pub_Common {

bool ListHolds(const QString &list, const QString &entry)
{
    return !entry.isEmpty() && list.contains(u',' + entry + u',');
}

bool ListGrants(const QString &list, qint32 purviewId)
{
    return ListHolds(list, QString::number(purviewId));
}

QString WriteList(const QStringList &entries)
{
    QString list;
    for (const QString &entry : entries)
        list += u',' + entry;
    return list + u',';
}

bool HasPurview(const QString &account, qint32 purviewId)
{
    // The flag is global, not looked up for the account passed in, so while it is set the answer
    // is yes whichever account is asked about.
    if (gIsManager)
        return true;
    QSqlQuery q = gConn.query(u"SELECT UserQX FROM T_User WHERE Zh=?"_s, {account});
    if (!q.next())
        EndProgram(0);
    return ListGrants(q.value(0).toString(), purviewId);
}

bool CheckPurview(qint32 purviewId)
{
    if (HasPurview(gUserAccount, purviewId))
        return true;
    MsgBox(QString::fromUtf16(NoPurviewText), vbCritical | vbOKOnly, gSysTitle);
    return false;
}

void RequirePurview(qint32 purviewId)
{
    if (!HasPurview(gUserAccount, purviewId))
        throw Refusal(QString::fromUtf16(NoPurviewText));
}

ScopeConditions BuildScopes(bool isManager, const QString &bmID, const QString &account)
{
    bool isNumber = false;
    const qint64 dept = bmID.trimmed().toLongLong(&isNumber);
    if (isManager || (isNumber && dept == -1)) {
        const SqlFilter everything {u" 1=1"_s, {}};
        return {everything, everything, everything};
    }

    // Text that is no number, blank included, falls to the operator's own rows rather than to a
    // wider scope.
    if (!isNumber || dept == 0) {
        auto own = [&](const char16_t *table) -> SqlFilter {
            return {QString::fromUtf16(table) + u".ADDREN=?"_s, {account}};
        };
        return {own(u"T_Contract"), own(u"T_Project"), own(u"T_Customer")};
    }

    // The ids come from the department table itself, never from the operator.
    QString list = QString::number(dept);
    const QString children = GetChildIDs(static_cast<qint32>(dept), u"T_PactDeptKind"_s);
    if (!children.isEmpty())
        list += u',' + children;
    // Department 5 with children 7,9 gives T_Project.SSBM in(5,7,9) or T_Project.ClassID=0, so
    // rows of ClassID 0 match whatever their department.
    auto department = [&](const char16_t *table) -> SqlFilter {
        return {QString::fromUtf16(table) + u".SSBM in("_s + list + u") or "_s
                + QString::fromUtf16(table) + u".ClassID=0"_s,
            {}};
    };
    return {department(u"T_Contract"), department(u"T_Project"), department(u"T_Customer")};
}

void SetScopes(const ScopeConditions &scopes)
{
    gContractScope = scopes.contract;
    gProjectScope = scopes.project;
    gCustomerScope = scopes.customer;
}

} // namespace Pub_Common
