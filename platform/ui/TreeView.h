#pragma once

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

// A tree whose nodes carry keys ("Root", "Child12", "htlb_Child3") and are
// found by them, with pictures chosen by number from the tree's image list.
class TreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit TreeView(QWidget *parent = nullptr);

    // Adds a node under the node keyed parentKey (at the top for an empty
    // key). Returns null and adds nothing when the key is taken or the parent
    // is missing.
    QTreeWidgetItem *addNode(const QString &parentKey, const QString &key, const QString &text,
        int image = 0, int selectedImage = 0);
    // Adds a node under an item (at the top for null). The key may be empty
    // for a node nobody looks up; a taken key adds nothing.
    QTreeWidgetItem *addItemUnder(QTreeWidgetItem *parent, const QString &key, const QString &text,
        int image = 0, int selectedImage = 0);
    QTreeWidgetItem *node(const QString &key) const;
    static QString keyOf(const QTreeWidgetItem *item);
    void clearNodes();
    // Every node, keyed or not, from the first to the last as the tree shows them.
    QList<QTreeWidgetItem *> allNodes() const;
    int nodeCount() const { return static_cast<int>(allNodes().size()); }

    QString selectedKey() const;
    // Selects the node (and makes it current); false when there is none.
    bool selectNode(const QString &key);
    void setExpandedNode(const QString &key, bool expanded);

    // Pictures by their number (from 1) in the image list.
    void setImageList(const QHash<int, QIcon> &images);

signals:
    void NodeClick(QTreeWidgetItem *node);

private:
    void updateIcon(QTreeWidgetItem *item, bool selected) const;

    QHash<QString, QTreeWidgetItem *> m_nodes;
    QHash<int, QIcon> m_images;
};
