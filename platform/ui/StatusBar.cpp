/*
 * Builds a row of sunken labels and reads or writes them by number. Both directions go through
 * panel(), so a number out of range reads as an empty text and is ignored on writing.
 */
#include "platform/ui/StatusBar.h"

#include <QLabel>

StatusBar::StatusBar(int panels, QWidget *parent)
    : QStatusBar(parent)
{
    for (int i = 0; i < panels; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        // Only the first panel stretches and takes up the spare width.
        addPermanentWidget(label, i == 0 ? 1 : 0);
        m_panels.append(label);
    }
}

QLabel *StatusBar::panel(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels.at(panel - 1) : nullptr;
}

QString StatusBar::panelText(int panel) const
{
    const QLabel *label = this->panel(panel);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    if (QLabel *label = this->panel(panel))
        label->setText(text);
}
