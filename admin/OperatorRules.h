#pragma once

#include <QString>

// What an operator who is no manager may do in the operators window: nobody
// leaves it with more than the operator who saved him.
namespace OperatorRules {

// The logged-in operator as his row reads at this moment: the items he
// holds and his data scope. A row that is gone holds nothing and sees his
// own rows only.
struct Actor {
    bool manager = false;
    QString list;
    QString scope;
};
Actor CurrentActor();

// Whether the actor may store newScope ("-1", "0" or a department id) in a
// row whose stored scope is storedScope (empty for a new row): a manager or
// an operator who sees everything may store any scope; anyone may keep the
// stored one or choose own rows; an operator of a department may choose that
// department or one below it.
bool ScopeAllowed(const Actor &actor, const QString &newScope, const QString &storedScope);

// Whether the actor may change the password or the frozen state of, or
// delete, the operator `account` whose row holds `list` and `scope`: a
// manager may; anyone else only his own row, or the row of an operator who
// holds no item he lacks and sees no row he cannot see. An operator of own
// rows sees rows that may lie anywhere, so only one who sees everything
// reaches him.
bool MayTakeOver(
    const Actor &actor, const QString &account, const QString &list, const QString &scope);

// Shown when MayTakeOver refuses.
inline constexpr char16_t StrongerOperatorText[]
    = u"对不起，该用户拥有你没有的权限或更大的数据范围，你不能修改其密码、禁用状态或删除该用户。";

} // namespace OperatorRules
