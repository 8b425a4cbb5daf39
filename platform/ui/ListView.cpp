/*
 * Keeps a flat tree widget and a hash from key to item in step, so that rows can be found by key.
 * Each item also carries its key as data, which leads back from a clicked or selected item to its
 * key.
 */
#include "platform/ui/ListView.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
}

ListView::ListView(QWidget *parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setHeaderHidden(true);
    connect(
        this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { emit ItemClick(i); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *i) { emit ItemDblClick(i); });
}

void ListView::setColumnHeaders(const QStringList &captions, const QList<int> &widthsTwips)
{
    setColumnCount(static_cast<int>(captions.size()));
    setHeaderLabels(captions);
    setHeaderHidden(false);
    // The shorter list ends the loop: with three captions and two widths, the third column keeps
    // its width.
    for (int i = 0; i < widthsTwips.size() && i < captions.size(); ++i)
        setColumnWidth(i, twipsToPixels(widthsTwips.at(i)));
}

QTreeWidgetItem *ListView::addItem(const QString &key, const QString &text, const QIcon &icon)
{
    // Empty keys skip this check and the hash, so any number of keyless items can coexist.
    if (!key.isEmpty() && m_items.contains(key))
        return nullptr;
    auto *it = new QTreeWidgetItem(QStringList {text});
    it->setIcon(0, icon);
    it->setData(0, KeyRole, key);
    addTopLevelItem(it);
    if (!key.isEmpty())
        m_items.insert(key, it);
    return it;
}

void ListView::setSubItem(QTreeWidgetItem *item, int column, const QString &text)
{
    if (item)
        item->setText(column, text);
}

QTreeWidgetItem *ListView::item(const QString &key) const
{
    return m_items.value(key);
}

QTreeWidgetItem *ListView::itemAt(int index) const
{
    // Index 1 is row 0; 0 or an index past the end gives null.
    return topLevelItem(index - 1);
}

QString ListView::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

void ListView::clearItems()
{
    // clear() deletes the items, so the hash must not keep its pointers to them.
    m_items.clear();
    clear();
}

QStringList ListView::selectedKeys() const
{
    QStringList keys;
    // Walking the rows gives list order; a selected keyless item adds an empty string.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isSelected())
            keys << keyOf(topLevelItem(i));
    }
    return keys;
}
