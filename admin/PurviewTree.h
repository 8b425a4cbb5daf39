#pragma once

#include <QString>

class QTreeWidgetItem;
class TreeView;

// The permission item tree of T_Purview with a check box on each node: the
// root "Root", each item keyed "Child" + its id under its parent item, and
// the granted-permission list read into ticks and written back from them.
namespace PurviewTree {

inline constexpr char16_t RootText[] = u"功能权限结构";

// Clears the tree and builds the items under the root, siblings by id, each
// item followed at once by its own children; an item whose parent is not in
// the table is left out. Ticks the nodes whose entries the list holds and
// expands every node. No tick rule runs for these ticks.
void Build(TreeView *tree, const QString &list);

// The entry a node stands for in the list: its key without "Child" ("Root"
// for the root).
QString EntryOf(const QTreeWidgetItem *node);

// The tick rules after the operator turned a node's tick over: every
// descendant takes the node's state; then each parent up to the root is
// ticked when one of its children is, unticked when none is. A locked node
// keeps its tick; the rules go on past it.
void SetChildrenChecked(QTreeWidgetItem *node);
void UpdateParentChecked(QTreeWidgetItem *node);

// The list of the ticked nodes, in tree order.
QString WriteList(const TreeView *tree);

// Locks the check box of every item the list does not hold, so that an
// operator who is no manager can neither grant nor take away an item he
// does not hold himself. The root grants nothing and stays open.
void LockItemsNotHeld(TreeView *tree, const QString &heldList);
bool IsLocked(const QTreeWidgetItem *node);

// What an operator who is no manager stores from the tree: his ticks for the
// items he holds (and for the root), and for every other item in the tree
// what the stored list held before.
QString LimitedList(const TreeView *tree, const QString &storedList, const QString &heldList);

} // namespace PurviewTree
