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

} // namespace OperatorRules
