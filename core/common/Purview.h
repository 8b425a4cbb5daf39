#pragma once

#include "platform/db/SqlFilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

namespace Pub_Common {

// The granted-permission list of an operator (T_User.UserQX): a comma, then
// each granted item id in decimal, or "Root" for the root of the item tree,
// each followed by a comma; "," when nothing is granted.
//
// Whether the list holds the entry: the entry enclosed in commas occurs in it,
// compared exactly, so 3 never matches inside 13 and "Root" matches no id.
bool ListHolds(const QString &list, const QString &entry);
bool ListGrants(const QString &list, qint32 purviewId);
// The list of the entries in the order given.
QString WriteList(const QStringList &entries);

// Whether the operator may run the command guarded by the permission item.
// A manager always may. Anyone else's row is read afresh; when it is gone the
// program ends.
bool HasPurview(const QString &account, qint32 purviewId);

struct ScopeConditions {
    SqlFilter contract;
    SqlFilter project;
    SqlFilter customer;
};

// The row-visibility conditions of an operator: everything for a manager or
// department -1, the operator's own rows for department 0 (the account bound,
// never quoted into the text), otherwise the rows of the department and all
// its sub-departments.
ScopeConditions BuildScopes(bool isManager, const QString &bmID, const QString &account);

// Sets gContractScope, gProjectScope and gCustomerScope.
void SetScopes(const ScopeConditions &scopes);

// The test of a guarded command for the logged-in operator: a refusal shows
// the message below. A database error reaches the caller's command guard.
bool CheckPurview(qint32 purviewId);

// The refusal every guarded command shows when the test fails.
inline constexpr char16_t NoPurviewText[] = u"对不起，你没有权限(请与系统管理员联系)。";

// A writing routine that will not do its work for this operator or this
// record. Thrown inside the routine's transaction, so nothing it began is
// kept; the command guard shows the text with the error icon, as a button
// shows its own refusal.
class Refusal : public std::exception {
public:
    explicit Refusal(QString text)
        : m_text(std::move(text))
        , m_utf8(m_text.toUtf8())
    {
    }
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// The test a writing routine makes itself, inside its transaction, whoever
// called it: the button's test may be stale, or there may be no button at
// all. Throws Refusal with the refusal above when the logged-in operator
// lacks the item.
void RequirePurview(qint32 purviewId);

} // namespace Pub_Common
