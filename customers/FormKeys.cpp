/*
 * Puts one key filter, owned by the dialog, on the widgets that exist when install runs, so a
 * dialog calls it after building its controls; refused keys stop here, the rest go on to their
 * widget.
 */
#include "customers/FormKeys.h"

#include "platform/ui/FieldKeys.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

FormKeys::FormKeys(QDialog *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
}

void FormKeys::install(QDialog *dialog)
{
    auto *keys = new FormKeys(dialog);
    for (QWidget *child : dialog->findChildren<QWidget *>())
        child->installEventFilter(keys);
    // Enter belongs to the fields here: no button presses itself on it.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

bool FormKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (IsRefusedFieldKey(key))
        return true;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !qobject_cast<QPushButton *>(watched)) {
        // The field has the key first; then it gets a Tab, which moves on.
        QPointer<QWidget> widget = qobject_cast<QWidget *>(watched);
        // Queued, so the Tab is sent after the widget has handled this Enter. By then the widget
        // may be deleted or the focus may have moved on; in both cases no Tab is sent, as it would
        // skip a control.
        QMetaObject::invokeMethod(
            m_dialog,
            [widget] {
                if (!widget || widget->window()->focusWidget() != widget)
                    return;
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, u"\t"_s);
                QCoreApplication::sendEvent(widget, &tab);
            },
            Qt::QueuedConnection);
    }
    return false;
}
