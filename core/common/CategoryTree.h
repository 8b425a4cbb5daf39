#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class TreeView;

namespace Pub_Common {

// The ids from the top category down to the row, each after a ",": ",2,5,7";
// "" when the row does not exist. A cycle in the parent links ends the walk at
// the first id seen twice.
QString GetIDPath(qint32 id, const QString &table);

// The ids of every descendant of a row of a tree table, each child followed
// by its own subtree, joined by ","; "" when it has none. A cycle in the
// parent links ends the walk at the first id seen twice.
QString GetChildIDs(qint32 id, const QString &table);

// The names from the top category down to the row, each after "\\":
// "\\A\\B\\C"; "" when the row does not exist. Ends on a cycle like GetIDPath.
QString GetClassPath(qint32 id, const QString &table);

// The MC of the row of a table with an ID column; "" when there is no row.
QString GetMC(qint32 id, const QString &table);

// The value of one column of the row as text; "" when there is no row.
QString GetFieldByID(qint32 id, const QString &table, const QString &column);

// Refills the main window's contract tree: the root with the groups by
// category ("htlb"), by department ("htbm") and by archive state ("gdht").
void FillContractTree(TreeView *tree);
// Adds the subtree below parentId, keyed prefix + id, under the node keyed
// prefix + parentId.
void AddTreeChildren(qint32 parentId, TreeView *tree, const QString &table, const QString &prefix);

// Refills a category tree: the root "Root" stands for topParent (0 for the
// whole table), its rows are keyed "Child" + id.
void FillKindTree(TreeView *tree, const QString &table, const QString &rootText, qint32 topParent);
void AddKindChildren(qint32 parentId, TreeView *tree, const QString &table);

// The name paths of many rows of one tree table, as GetClassPath gives them,
// reading each row of the table once: for the loaders, whose rows share
// their categories and departments.
class ClassPathCache {
public:
    explicit ClassPathCache(const QString &table);
    QString path(qint32 id);

private:
    QString m_sql;
    QHash<qint32, std::pair<qint32, QString>> m_rows; // id -> (parent, name)
    QSet<qint32> m_missing;
    QHash<qint32, QString> m_paths;
};

} // namespace Pub_Common
