#pragma once

#include "core/CommandGuard.h"
#include "platform/ui/Desktop.h"

#include <QDialog>
#include <QScreen>

#include <utility>

// The administration dialogs: of a fixed size without minimize and maximize
// buttons, loaded afresh at each opening, shown modally and centred on the
// screen they are shown on.
class AdminDialog : public QDialog {
protected:
    explicit AdminDialog(QWidget *parent)
        : QDialog(parent)
    {
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint);
    }

    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }

    // Shows the dialog modally once its load ran through; a failing load is
    // shown by the command guard and the dialog stays closed.
    template <class Load> static void ShowLoaded(QDialog &dialog, Load &&load)
    {
        if (RunCommand(std::forward<Load>(load)))
            ShowModal(&dialog);
    }
};
