#pragma once

#include <QString>

namespace Pub_Common {

// The ids of every descendant of a row of a tree table, each child followed
// by its own subtree, joined by ","; "" when it has none. A cycle in the
// parent links ends the walk at the first id seen twice.
QString GetChildIDs(qint32 id, const QString &table);

} // namespace Pub_Common
