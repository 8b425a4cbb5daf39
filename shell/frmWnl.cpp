/*
 * Shows a month calendar under a toolbar with a close button. The toolbar reports a click by the
 * button's key, and the slot closes the widget around the calendar, or the calendar itself when it
 * has no parent.
 */
#include "shell/frmWnl.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"

#include <QCalendarWidget>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmWnl::frmWnl(QWidget *parent)
    : QWidget(parent)
    , Toolbar1(new ToolBar(this))
    , Calendar1(new QCalendarWidget(this))
{
    setObjectName(u"frmWnl"_s);
    setWindowTitle(u"万年历"_s);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Calendar1->setObjectName(u"Calendar1"_s);
    Toolbar1->addButton(u"gb"_s, u"关闭"_s, style()->standardIcon(QStyle::SP_DialogCloseButton));
    Calendar1->setGridVisible(true);
    Calendar1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar1->setFirstDayOfWeek(Qt::Monday);
    QFont big = Calendar1->font();
    big.setPointSize(14);
    Calendar1->setFont(big);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    layout->addWidget(Calendar1, 1);
    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmWnl::Toolbar1_ButtonClick);
}

void frmWnl::Navigate()
{
    const QDate today = Now().date();
    Calendar1->setSelectedDate(today);
    // Selecting a date that is already selected leaves the page alone, so a month the operator has
    // leafed to is turned back here.
    Calendar1->setCurrentPage(today.year(), today.month());
}

void frmWnl::Toolbar1_ButtonClick(const QString &key)
{
    if (key == u"gb"_s) {
        // Closing only this widget would leave its container open.
        if (QWidget *sub = parentWidget())
            sub->close();
        else
            close();
    }
}
