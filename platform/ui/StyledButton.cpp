/*
 * Gives a push button its look for the normal, hovered, pressed and disabled states. The selectors
 * match the class name that Q_OBJECT records, so renaming the class means renaming them too.
 */
#include "platform/ui/StyledButton.h"

using namespace Qt::StringLiterals;

StyledButton::StyledButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setStyleSheet(
        u"StyledButton { border: 1px solid #7f9db9; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dde6f2);"
        " padding: 2px 6px; }"
        "StyledButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #fff8e6, stop:1 #ffd98c); }"
        "StyledButton:pressed { background: #ffc35a; }"
        "StyledButton:disabled { color: #8c8c8c; background: #f0f0f0; }"_s);
}
