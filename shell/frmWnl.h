#pragma once

#include <QWidget>

class QCalendarWidget;
class ToolBar;

// The calendar work window: a perpetual calendar with a close button.
class frmWnl : public QWidget {
    Q_OBJECT

public:
    explicit frmWnl(QWidget *parent = nullptr);

    ToolBar *Toolbar1;
    QCalendarWidget *Calendar1;

    // Shows today's month again, as reopening the calendar does.
    void Navigate();
    void Toolbar1_ButtonClick(const QString &key);
};
