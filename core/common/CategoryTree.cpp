/*
 * Walks category tables whose rows name their parent in UpID: upwards for id and name paths,
 * downwards for descendant lists and tree nodes. Table and column names are checked against the
 * schema before they enter a statement, while ids are bound as parameters. Looping parent links
 * are stopped by a set of seen ids or, when nodes are added, by the tree refusing a key it already
 * holds. The free functions query gConn on every call; ClassPathCache keeps the rows it has read.
 */
#include "core/common/CategoryTree.h"

#include "core/Globals.h"
#include "core/schema/Schema.h"
#include "platform/ui/TreeView.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace Pub_Common {

namespace {

// Picture numbers of the tree's image list.
constexpr int RootImage = 14;
constexpr int GroupImage = 18;
constexpr int RowImage = 1;
constexpr int RowSelectedImage = 3;

// Table names reach the statements as text; only the tree tables pass.
QString treeTable(const QString &table)
{
    const Schema::Table *t = Schema::findTable(table);
    if (!t || !Schema::hasColumn(table, u"UpID"))
        throw DbError(u"不是分类表: "_s + table);
    return QString::fromLatin1(t->name);
}

// The schema's spelling of a column, so nothing but a real column name is written into a statement.
QString schemaColumn(const Schema::Table &t, const QString &column)
{
    for (const Schema::Column &c : t.columns) {
        if (column.compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(c.name);
    }
    throw DbError(u"表 "_s + QString::fromLatin1(t.name) + u" 没有列: "_s + column);
}

const Schema::Table &tableWithId(const QString &table)
{
    const Schema::Table *t = Schema::findTable(table);
    if (!t || !Schema::hasColumn(table, u"ID"))
        throw DbError(u"没有ID列的表: "_s + table);
    return *t;
}

// Goes depth first: with 2 and 3 below 1, and 5 below 2, the list for 1 is "2,5,3". The whole
// recursion shares seen, so a row is listed once even if the links loop.
void appendChildren(qint32 id, const QString &sql, QSet<qint32> &seen, QString &out)
{
    // The ids are read out first so that this query is gone before the recursion runs the next;
    // otherwise one would stay open per level.
    QList<qint32> children;
    {
        QSqlQuery q = gConn.query(sql, {id});
        while (q.next())
            children << q.value(0).toInt();
    }
    for (const qint32 child : std::as_const(children)) {
        if (seen.contains(child))
            continue;
        seen.insert(child);
        if (!out.isEmpty())
            out += u',';
        out += QString::number(child);
        appendChildren(child, sql, seen, out);
    }
}

// The rows from the top down to the row (the row last), as (id, name) pairs.
QList<std::pair<qint32, QString>> upwardRows(qint32 id, const QString &table)
{
    const QString sql = u"SELECT ID, UpID, MC FROM "_s + treeTable(table) + u" WHERE ID=?"_s;
    QList<std::pair<qint32, QString>> rows;
    QSet<qint32> seen;
    qint32 current = id;
    // The usual end is a parent id without a row. With 5 under 2 and 2 under 0, the rows grow from
    // 5 to 2, 5, and the lookup of 0 then finds nothing. A NULL UpID also reads as 0.
    while (!seen.contains(current)) {
        seen.insert(current);
        QSqlQuery q = gConn.query(sql, {current});
        if (!q.next())
            break;
        rows.prepend({q.value(0).toInt(), q.value(2).toString()});
        current = q.value(1).toInt();
    }
    return rows;
}

// Returns a finished list, so callers can run further queries while looping over it. Siblings come
// in the order the database gives them.
QList<std::pair<qint32, QString>> childRows(qint32 parentId, const QString &table)
{
    QList<std::pair<qint32, QString>> rows;
    QSqlQuery q
        = gConn.query(u"SELECT ID, MC FROM "_s + treeTable(table) + u" WHERE UpID=?"_s, {parentId});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

} // namespace

QString GetIDPath(qint32 id, const QString &table)
{
    QString out;
    for (const auto &row : upwardRows(id, table))
        out += u',' + QString::number(row.first);
    return out;
}

QString GetChildIDs(qint32 id, const QString &table)
{
    const QString sql = u"SELECT ID FROM "_s + treeTable(table) + u" WHERE UpID=?"_s;
    // The starting id counts as seen, so a loop back to it does not list the row as its own
    // descendant.
    QSet<qint32> seen {id};
    QString out;
    appendChildren(id, sql, seen, out);
    return out;
}

QString GetClassPath(qint32 id, const QString &table)
{
    QString out;
    // The escaped literal is two backslash characters in front of each name.
    for (const auto &row : upwardRows(id, table))
        out += u"\\\\"_s + row.second;
    return out;
}

QString GetMC(qint32 id, const QString &table)
{
    return GetFieldByID(id, table, u"MC"_s);
}

// A missing row and a NULL value both give an empty string; an unknown table or column throws
// DbError instead.
QString GetFieldByID(qint32 id, const QString &table, const QString &column)
{
    const Schema::Table &t = tableWithId(table);
    QSqlQuery q = gConn.query(u"SELECT "_s + schemaColumn(t, column) + u" AS MC FROM "_s
            + QString::fromLatin1(t.name) + u" WHERE ID=?"_s,
        {id});
    return q.next() ? q.value(0).toString() : QString();
}

void FillContractTree(TreeView *tree)
{
    tree->clearNodes();
    tree->addNode(QString(), u"Root"_s, u"合同分类目录"_s, RootImage, RootImage);
    tree->addNode(u"Root"_s, u"htlb"_s, u"按合同类别"_s, GroupImage, GroupImage);
    tree->addNode(u"Root"_s, u"htbm"_s, u"按合同部门"_s, GroupImage, GroupImage);
    tree->addNode(u"Root"_s, u"gdht"_s, u"按合同归档"_s, GroupImage, GroupImage);

    for (const auto &[id, name] : childRows(0, u"T_PactKind"_s)) {
        // The prefix keeps the ids of the two tables apart: id 7 is htlb_Child7 here and
        // htbm_Child7 in the department group.
        tree->addNode(
            u"htlb"_s, u"htlb_Child"_s + QString::number(id), name, RowImage, RowSelectedImage);
        AddTreeChildren(id, tree, u"T_PactKind"_s, u"htlb_Child"_s);
    }
    tree->selectNode(u"Root"_s);
    tree->setExpandedNode(u"Root"_s, true);

    for (const auto &[id, name] : childRows(0, u"T_PactDeptKind"_s)) {
        tree->addNode(
            u"htbm"_s, u"htbm_Child"_s + QString::number(id), name, RowImage, RowSelectedImage);
        AddTreeChildren(id, tree, u"T_PactDeptKind"_s, u"htbm_Child"_s);
    }
    // The archive states are fixed nodes, not table rows: 0 stands for archived, 1 for not
    // archived.
    tree->addNode(u"gdht"_s, u"gdht_Child0"_s, u"已归档"_s, RowImage, RowSelectedImage);
    tree->addNode(u"gdht"_s, u"gdht_Child1"_s, u"未归档"_s, RowImage, RowSelectedImage);
}

void AddTreeChildren(qint32 parentId, TreeView *tree, const QString &table, const QString &prefix)
{
    const QString parentKey = prefix + QString::number(parentId);
    for (const auto &[id, name] : childRows(parentId, table)) {
        // A key already in the tree means the parent links loop back; going on would never end.
        if (tree->addNode(
                parentKey, prefix + QString::number(id), name, RowImage, RowSelectedImage))
            AddTreeChildren(id, tree, table, prefix);
    }
}

void FillKindTree(TreeView *tree, const QString &table, const QString &rootText, qint32 topParent)
{
    tree->clearNodes();
    tree->addNode(QString(), u"Root"_s, rootText, RootImage, RootImage);
    // With topParent 4, the children of row 4 hang directly under Root and row 4 itself gets no
    // node.
    for (const auto &[id, name] : childRows(topParent, table)) {
        if (tree->addNode(
                u"Root"_s, u"Child"_s + QString::number(id), name, RowImage, RowSelectedImage))
            AddKindChildren(id, tree, table);
    }
    tree->selectNode(u"Root"_s);
    tree->setExpandedNode(u"Root"_s, true);
}

void AddKindChildren(qint32 parentId, TreeView *tree, const QString &table)
{
    // The prefix must match the one FillKindTree uses, since the parent's key is rebuilt from it.
    AddTreeChildren(parentId, tree, table, u"Child"_s);
}

// The table is checked here once, so a wrong one throws on construction and path() can reuse the
// statement.
ClassPathCache::ClassPathCache(const QString &table)
    : m_sql(u"SELECT UpID, MC FROM "_s + treeTable(table) + u" WHERE ID=?"_s)
{
}

QString ClassPathCache::path(qint32 id)
{
    if (const auto known = m_paths.constFind(id); known != m_paths.cend())
        return *known;
    QStringList names;
    QSet<qint32> seen;
    qint32 current = id;
    // Rows and missing ids are shared between paths. After path(5) with 5 under 2 and 2 under 0,
    // path(6) with 6 also under 2 queries row 6 alone: 2 is in m_rows and 0 in m_missing.
    while (!seen.contains(current) && !m_missing.contains(current)) {
        seen.insert(current);
        auto it = m_rows.constFind(current);
        if (it == m_rows.cend()) {
            QSqlQuery q = gConn.query(m_sql, {current});
            if (!q.next()) {
                m_missing.insert(current);
                break;
            }
            it = m_rows.insert(current, {q.value(0).toInt(), q.value(1).toString()});
        }
        names.prepend(it->second);
        current = it->first;
    }
    QString out;
    for (const QString &name : std::as_const(names))
        out += u"\\\\"_s + name;
    // The empty path of a missing id is kept too. Nothing clears these maps, so later changes to
    // the table stay unseen by this object.
    m_paths.insert(id, out);
    return out;
}

} // namespace Pub_Common
