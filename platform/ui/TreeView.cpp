/*
 * Keeps a hash from keys to tree items beside the tree itself, so nodes are found without a
 * search. Each item carries its key and two picture numbers as data; updateIcon turns a number
 * into an icon from the current image list. Items without a key are in the tree but not in the
 * hash, so only allNodes reaches them here.
 */
#include "platform/ui/TreeView.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int ImageRole = Qt::UserRole + 2;
constexpr int SelectedImageRole = Qt::UserRole + 3;
} // namespace

TreeView::TreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // A name longer than the pane shows whole and the pane scrolls sideways,
    // instead of the name being cut short with no way to read the rest.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *item) { emit NodeClick(item); });
    // The selected picture follows the current item: the one left goes back to its plain picture,
    // the new one takes its selected picture. Either can be null, as with the first item made
    // current or a cleared tree.
    connect(this, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
            if (previous)
                updateIcon(previous, false);
            if (current)
                updateIcon(current, true);
        });
}

QTreeWidgetItem *TreeView::addNode(
    const QString &parentKey, const QString &key, const QString &text, int image, int selectedImage)
{
    if (key.isEmpty())
        return nullptr;
    QTreeWidgetItem *parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = m_nodes.value(parentKey);
        if (!parent)
            return nullptr;
    }
    return addItemUnder(parent, key, text, image, selectedImage);
}

QTreeWidgetItem *TreeView::addItemUnder(
    QTreeWidgetItem *parent, const QString &key, const QString &text, int image, int selectedImage)
{
    // Checked before the item is created, so a refused key leaves nothing to delete.
    if (!key.isEmpty() && m_nodes.contains(key))
        return nullptr;
    auto *item = new QTreeWidgetItem(QStringList {text});
    item->setData(0, KeyRole, key);
    item->setData(0, ImageRole, image);
    item->setData(0, SelectedImageRole, selectedImage);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    updateIcon(item, false);
    if (!key.isEmpty())
        m_nodes.insert(key, item);
    return item;
}

QTreeWidgetItem *TreeView::node(const QString &key) const
{
    return m_nodes.value(key);
}

QString TreeView::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QList<QTreeWidgetItem *> TreeView::allNodes() const
{
    QList<QTreeWidgetItem *> nodes;
    // The iterator takes only a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<TreeView *>(this)); *it; ++it)
        nodes.append(*it);
    return nodes;
}

void TreeView::clearNodes()
{
    // The hash is emptied before the items are deleted, so a slot that runs during clear() cannot
    // look up an item on its way out.
    m_nodes.clear();
    clear();
}

QString TreeView::selectedKey() const
{
    return keyOf(currentItem());
}

bool TreeView::selectNode(const QString &key)
{
    QTreeWidgetItem *item = node(key);
    if (!item)
        return false;
    setCurrentItem(item);
    item->setSelected(true);
    return true;
}

void TreeView::setExpandedNode(const QString &key, bool expanded)
{
    if (QTreeWidgetItem *item = node(key))
        item->setExpanded(expanded);
}

void TreeView::setImageList(const QHash<int, QIcon> &images)
{
    m_images = images;
    // Items hold picture numbers, so a new list means resolving each of them again, with the
    // selected number for the current item.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        updateIcon(*it, *it == currentItem());
}

void TreeView::updateIcon(QTreeWidgetItem *item, bool selected) const
{
    const int image = item->data(0, selected ? SelectedImageRole : ImageRole).toInt();
    // A number missing from the list gives an empty icon.
    item->setIcon(0, m_images.value(image));
}
