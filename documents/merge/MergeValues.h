#pragma once

#include "documents/merge/DocxMerge.h"

#include <QList>
#include <QVariant>

// The texts that fill a template for each contract: the contract's own
// columns, its project, its party A and party B customers and its goods.
// Database failures are thrown as DbError.
namespace MergeValues {

struct ContractTexts {
    qint64 id = 0;
    DocxMerge::MergeData data;
};

// One entry per contract row found, in the order the database gives them;
// ids without a row are left out.
QList<ContractTexts> Read(const QList<qint64> &contractIds);

// A value as the template shows it: numbers without group separators or
// fixed decimals, dates as the short date with the time when there is one,
// everything else as stored; Null gives an empty text.
QString PlainText(const QVariant &value);
QString DateTimeText(const QVariant &value);

} // namespace MergeValues
