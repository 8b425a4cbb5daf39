/*
 * Shows a date editor with an optional check box laid over its left edge, so that an unticked box
 * reads as a null date. Edits of the date and ticks of the box both end in the Change signal. The
 * box is created and deleted on demand, and while it is absent the date counts as ticked.
 */
#include "platform/ui/DatePicker.h"

#include "platform/ui/Desktop.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

DatePicker::DatePicker(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(u"yyyy-MM-dd"_s);
    setDate(Now().date());
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::Change);
}

void DatePicker::setCheckBox(bool withCheckBox)
{
    if (withCheckBox == checkBox())
        return;
    if (!withCheckBox) {
        delete m_checkBox;
        m_checkBox = nullptr;
        lineEdit()->setTextMargins(0, 0, 0, 0);
        lineEdit()->setEnabled(true);
        return;
    }
    m_checkBox = new QCheckBox(this);
    // Ticked before the connection below is made, so adding the box emits no Change.
    m_checkBox->setChecked(true);
    m_checkBox->setFocusPolicy(Qt::NoFocus);
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) {
        lineEdit()->setEnabled(on);
        emit Change();
    });
    placeCheckBox();
    m_checkBox->show();
}

bool DatePicker::isChecked() const
{
    return !m_checkBox || m_checkBox->isChecked();
}

void DatePicker::setChecked(bool checked)
{
    if (m_checkBox)
        m_checkBox->setChecked(checked);
}

QDate DatePicker::value() const
{
    return isChecked() ? date() : QDate();
}

void DatePicker::setValue(const QDate &value)
{
    if (value.isValid()) {
        // Change can come twice here, once for a new date and once for the tick.
        setDate(value);
        setChecked(true);
    } else {
        setChecked(false);
    }
}

void DatePicker::resizeEvent(QResizeEvent *event)
{
    QDateEdit::resizeEvent(event);
    placeCheckBox();
}

void DatePicker::placeCheckBox()
{
    if (!m_checkBox)
        return;
    const QSize hint = m_checkBox->sizeHint();
    m_checkBox->setGeometry(3, (height() - hint.height()) / 2, hint.width(), hint.height());
    lineEdit()->setTextMargins(hint.width() + 2, 0, 0, 0);
}
