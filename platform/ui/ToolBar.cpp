/*
 * Wraps toolbar actions so that callers deal in string keys. Each button is held twice: in a hash
 * for lookup by key, and in a list that also takes separators for lookup by position. A triggered
 * action is passed on as a signal carrying its key.
 */
#include "platform/ui/ToolBar.h"

#include <QMenu>
#include <QToolButton>

ToolBar::ToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(false);
}

QAction *ToolBar::addButton(const QString &key, const QString &caption, const QIcon &icon)
{
    QAction *action = addAction(icon, caption);
    action->setObjectName(key);
    action->setData(key);
    m_buttons.insert(key, action);
    m_order.append(action);
    connect(action, &QAction::triggered, this, [this, key] { emit ButtonClick(key); });
    return action;
}

void ToolBar::addSeparatorButton()
{
    // A separator has no data, so with a button, a separator and a button, keyAt(2) is empty and
    // keyAt(3) is the second button's key.
    m_order.append(addSeparator());
}

QAction *ToolBar::addMenuButton(const QString &key, const QString &caption, const QIcon &icon)
{
    QAction *action = addButton(key, caption, icon);
    auto *menu = new QMenu(this);
    action->setMenu(menu);
    // This popup mode splits off an arrow for the menu, so the button's own face still sends
    // ButtonClick.
    if (auto *tb = qobject_cast<QToolButton *>(widgetForAction(action)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    return action;
}

QAction *ToolBar::addButtonMenuItem(
    const QString &buttonKey, const QString &itemKey, const QString &caption)
{
    QAction *owner = button(buttonKey);
    if (!owner || !owner->menu())
        return nullptr;
    QAction *item = owner->menu()->addAction(caption);
    item->setObjectName(itemKey);
    item->setData(itemKey);
    connect(item, &QAction::triggered, this,
        [this, buttonKey, itemKey] { emit ButtonMenuClick(buttonKey, itemKey); });
    return item;
}

QAction *ToolBar::button(const QString &key) const
{
    return m_buttons.value(key);
}

QString ToolBar::keyAt(int index) const
{
    if (index < 1 || index > m_order.size())
        return {};
    return m_order.at(index - 1)->data().toString();
}

int ToolBar::buttonCount() const
{
    return static_cast<int>(m_order.size());
}

void ToolBar::setPressed(const QString &key, bool pressed)
{
    if (QAction *a = button(key)) {
        // From here on the action is checkable, so a click also flips its state before ButtonClick
        // goes out.
        a->setCheckable(true);
        a->setChecked(pressed);
    }
}

bool ToolBar::isPressed(const QString &key) const
{
    const QAction *a = button(key);
    return a && a->isCheckable() && a->isChecked();
}

void ToolBar::click(const QString &key)
{
    if (QAction *a = button(key); a && a->isEnabled())
        a->trigger();
}
