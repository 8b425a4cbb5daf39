// Placeholder until the merge into Word templates lands.
#include "documents/merge/ContractMerge.h"

bool PrintDoc(QWidget *, const QString &, const QList<qint64> &, MergeOutput)
{
    return false;
}
