#pragma once

#include <QStatusBar>

class QLabel;

// A status bar of numbered panels (from 1), each holding a text.
class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(int panels, QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QLabel *panel(int panel) const;

private:
    QList<QLabel *> m_panels;
};
