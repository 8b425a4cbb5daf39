#pragma once

#include <QHash>
#include <QTreeWidget>

// A list of items known by their keys, shown as icons or as report rows with
// columns (the first column is the item's text, the others its sub-items).
class ListView : public QTreeWidget {
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);

    // Column headers of the report view; widths in twips.
    void setColumnHeaders(const QStringList &captions, const QList<int> &widthsTwips = {});

    // Adds an item; null when the key is taken. An empty key adds an item without one.
    QTreeWidgetItem *addItem(const QString &key, const QString &text, const QIcon &icon = QIcon());
    void setSubItem(QTreeWidgetItem *item, int column, const QString &text);
    QTreeWidgetItem *item(const QString &key) const;
    QTreeWidgetItem *itemAt(int index) const; // from 1
    static QString keyOf(const QTreeWidgetItem *item);
    int itemCount() const { return topLevelItemCount(); }
    void clearItems();

    // The keys of the selected items, in list order.
    QStringList selectedKeys() const;

signals:
    void ItemClick(QTreeWidgetItem *item);
    void ItemDblClick(QTreeWidgetItem *item);

private:
    QHash<QString, QTreeWidgetItem *> m_items;
};
