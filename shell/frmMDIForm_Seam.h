/*
 * Lets code that knows only the Seam interface reach the main window and its dialogs; while that
 * window is not loaded, status text and width changes are dropped.
 */
#pragma once

#include "core/Seam.h"

// The main window's side of the seam, installed by main() before start-up.
class MainWindowSeam : public Seam {
public:
    void openLoginWindow() override;
    void setStatusText(const QString &text) override;
    // A tree number outside the six trees, or no main window, gives an empty key.
    QString selectedNodeKey(int tree) const override;
    void nodeClick(int tree, const QString &key) override;
    int navigationWidth() const override;
    void setNavigationWidth(int twips) override;
    void newCustomer() override;
    void newProject() override;
    void newGoods() override;
    void openDataInput(int kind) override;
    void openColumnSettings(const QString &listTable) override;
    void showWorkWindow(QWidget *window) override;
};
