#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class VSFlexGrid;
class VSFlexGroup;

// One box of the group bar (an element of picGroup): a grouped column.
class GroupBox : public QWidget {
    Q_OBJECT

public:
    GroupBox(VSFlexGroup *owner, int index);
    int index() const { return m_index; }
    // The entry's position in the group list, kept as the box's tag.
    int tag = 0;
    QString caption;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    VSFlexGroup *m_owner;
    int m_index;
};

// A grid with a group bar above it. Dragging a column header into the bar
// groups the rows by that column; the groups nest in the order of their boxes.
class VSFlexGroup : public QWidget {
    Q_OBJECT

public:
    explicit VSFlexGroup(QWidget *parent = nullptr);
    ~VSFlexGroup() override;

    VSFlexGrid *FlexGrid() const { return fg; }
    // Lays the bar out and applies the grouping to the grid's current content.
    void Update();
    QString Caption() const;
    void setCaption(const QString &caption);

    VSFlexGrid *fg;
    QLabel *Label1;

    int groupCount() const { return int(m_groups.size()); }
    QString groupCaption(int position) const;
    GroupBox *groupBox(int position) const;
    int barHeight() const;

    int FindColumnByCaption(const QString &caption) const;
    // The grid's press notice; true cancels the grid's own handling.
    bool fg_BeforeMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos);
    void picGroup_MouseDown(GroupBox *box, Qt::MouseButton button, const QPoint &pos);
    void picGroup_MouseMove(GroupBox *box, const QPoint &pos);
    void picGroup_MouseUp(GroupBox *box, const QPoint &pos);
    void picGroup_Click(GroupBox *box);
    void picGroup_KeyPress(GroupBox *box, int keyCode);
    void picGroup_Paint(GroupBox *box, QPainter &painter);
    void LayoutGroups(bool applyGrouping);
    void ApplyGrouping();
    void RemoveGroup(int position);

    // Whether the press on this box ends in a click when released.
    bool pendingClick(const GroupBox *box) const;

signals:
    void DblClick();
    void SelChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<GroupBox> box;
        QString caption;
    };
    struct Drag {
        bool pressed = false;
        bool moved = false;
        bool cancelled = false;
        QPoint grab;
        QPoint start {-1, -1};
    };
    int positionOf(const GroupBox *box) const;

    QList<Entry> m_groups;
    Drag m_drag;
    int m_boxCounter = 0;
    GroupBox *m_template;
};
