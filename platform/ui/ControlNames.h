#pragma once

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

// Gives each control its system name, the name tests and screenshots find it by.
inline void NameControls(std::initializer_list<std::pair<QWidget *, const char16_t *>> controls)
{
    for (const auto &[widget, name] : controls)
        widget->setObjectName(QString::fromUtf16(name));
}
