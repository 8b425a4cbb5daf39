#pragma once

#include <QObject>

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
