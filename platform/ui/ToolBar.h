#pragma once

#include <QHash>
#include <QToolBar>

class QAction;
class QMenu;

// A toolbar whose buttons and button-menu items are known by their keys.
// Clicks arrive as ButtonClick(key) and ButtonMenuClick(buttonKey, itemKey).
class ToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit ToolBar(QWidget *parent = nullptr);

    QAction *addButton(const QString &key, const QString &caption, const QIcon &icon = QIcon());
    void addSeparatorButton();
    // A button with a drop-down menu: the button itself also clicks.
    QAction *addMenuButton(const QString &key, const QString &caption, const QIcon &icon = QIcon());
    QAction *addButtonMenuItem(
        const QString &buttonKey, const QString &itemKey, const QString &caption);

    QAction *button(const QString &key) const;
    // The key of the button at a position counted from 1, separators included.
    QString keyAt(int index) const;
    int buttonCount() const;

    // A pressed button stays down (tab-like toolbars).
    void setPressed(const QString &key, bool pressed);
    bool isPressed(const QString &key) const;

    // Clicks a button as the operator would.
    void click(const QString &key);

signals:
    void ButtonClick(const QString &key);
    void ButtonMenuClick(const QString &buttonKey, const QString &itemKey);

private:
    QHash<QString, QAction *> m_buttons;
    QList<QAction *> m_order;
};
