#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QDateTime;

// One row of a contract's change log: the field's label with its text before
// and after the change.
struct ContractChange {
    QString label;
    QString before;
    QString after;
};

namespace ContractChangeLog {

// The text of a stored or chosen date in a log row: the system's date text,
// followed by the time of day when it is not midnight.
QString DateText(const QDateTime &value);
// A stored amount or number in its plain decimal form ("1500", "12.5").
QString NumberText(const QVariant &stored);

// Inserts the rows for the contract, in their order, as the operator.
void Insert(qint64 contractId, const QList<ContractChange> &rows, const QString &account);

} // namespace ContractChangeLog
