#pragma once

#include <QPushButton>

// A flat push button drawn by a style sheet, as the system's toolbars and
// dialogs show their command buttons. Click arrives as clicked().
class StyledButton : public QPushButton {
    Q_OBJECT

public:
    explicit StyledButton(const QString &caption = QString(), QWidget *parent = nullptr);
};
