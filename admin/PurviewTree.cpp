/*
 * Turns the permission tree of T_Purview into ticks and back into a stored list. Build makes the
 * nodes and ticks them from a list; LockItemsNotHeld may follow it and marks the nodes that the
 * tick rules must leave alone. WriteList takes the ticks as they are, while LimitedList also
 * weighs them against what the operator holds.
 */
#include "admin/PurviewTree.h"

#include "core/common/CategoryTree.h"
#include "core/common/Purview.h"
#include "platform/ui/TreeView.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace PurviewTree {

namespace {

// The lock is kept as data on the node, so it lasts as long as the node; Build sets it to false on
// each node.
constexpr int LockedRole = Qt::UserRole + 10;

bool ticked(const QTreeWidgetItem *node)
{
    return node->checkState(0) == Qt::Checked;
}

void setTick(QTreeWidgetItem *node, bool tick)
{
    if (!IsLocked(node))
        node->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
}

void setChildren(QTreeWidgetItem *node, bool tick)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        setTick(child, tick);
        // The walk goes on below a locked child, whose own children may be open.
        setChildren(child, tick);
    }
}

} // namespace

void Build(TreeView *tree, const QString &list)
{
    // Ticks read from a list are no clicks: the tick rules must not see them.
    const QSignalBlocker quiet(tree);
    Pub_Common::FillKindTree(tree, u"T_Purview"_s, QString::fromUtf16(RootText), 0);
    for (QTreeWidgetItem *node : tree->allNodes()) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setData(0, LockedRole, false);
        node->setCheckState(
            0, Pub_Common::ListHolds(list, EntryOf(node)) ? Qt::Checked : Qt::Unchecked);
        node->setExpanded(true);
    }
}

QString EntryOf(const QTreeWidgetItem *node)
{
    return TreeView::keyOf(node).remove(u"Child"_s);
}

void SetChildrenChecked(QTreeWidgetItem *node)
{
    setChildren(node, ticked(node));
}

void UpdateParentChecked(QTreeWidgetItem *node)
{
    // The walk goes upwards because each parent is judged by its direct children alone, and those
    // must have settled first. A locked parent keeps its tick, and that kept tick is what its own
    // parent then counts.
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent()) {
        bool any = false;
        for (int i = 0; i < parent->childCount() && !any; ++i)
            any = ticked(parent->child(i));
        setTick(parent, any);
    }
}

QString WriteList(const TreeView *tree)
{
    QStringList entries;
    for (const QTreeWidgetItem *node : tree->allNodes()) {
        if (ticked(node))
            entries << EntryOf(node);
    }
    return Pub_Common::WriteList(entries);
}

void LockItemsNotHeld(TreeView *tree, const QString &heldList)
{
    const QSignalBlocker quiet(tree);
    for (QTreeWidgetItem *node : tree->allNodes()) {
        const QString entry = EntryOf(node);
        const bool locked = entry != u"Root"_s && !Pub_Common::ListHolds(heldList, entry);
        node->setData(0, LockedRole, locked);
        if (locked) {
            node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
            node->setForeground(0, tree->palette().brush(QPalette::Disabled, QPalette::Text));
        }
    }
}

bool IsLocked(const QTreeWidgetItem *node)
{
    return node->data(0, LockedRole).toBool();
}

QString LimitedList(const TreeView *tree, const QString &storedList, const QString &heldList)
{
    QStringList entries;
    for (const QTreeWidgetItem *node : tree->allNodes()) {
        const QString entry = EntryOf(node);
        const bool mayChange = entry == u"Root"_s || Pub_Common::ListHolds(heldList, entry);
        // The ticks of items not held are not read at all, so the result does not depend on the
        // locks. With stored items 5 and 6 and only 5 held, unticking 5 leaves 6 in the list.
        if (mayChange ? ticked(node) : Pub_Common::ListHolds(storedList, entry))
            entries << entry;
    }
    return Pub_Common::WriteList(entries);
}

} // namespace PurviewTree
