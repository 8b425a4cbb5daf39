#pragma once

#include "platform/ui/Twips.h"

#include <QObject>
#include <QString>

class QDialog;

// The typing rules of the customer dialogs: an apostrophe or "|" never gets
// into a field, and Enter moves on to the next control like Tab while still
// reaching the field it was typed in (a note box takes the line break).
class FormKeys : public QObject {
public:
    // Watches every child of the dialog; the dialog's buttons stop taking Enter.
    static void install(QDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FormKeys(QDialog *dialog);
    QDialog *m_dialog;
};

// Names a control and places it in twips (left, top, width, height).
template <class W>
W *PlaceTwips(W *widget, const char16_t *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromUtf16(name));
    widget->setGeometry(
        twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return widget;
}
