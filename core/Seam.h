#pragma once

#include <QString>

#include <memory>

class QWidget;

// What the lower folders need of the main window, which they cannot include:
// the shell installs its implementation at start-up; before that (and in
// tests that install their own) a quiet one answers.
class Seam {
public:
    virtual ~Seam();

    // Shows the login window; start-up knows no window.
    virtual void openLoginWindow() = 0;
    // Panel 1 of the status bar.
    virtual void setStatusText(const QString &text) = 0;
    // The key of the selected node of navigation tree `tree` (0 to 5), or empty.
    virtual QString selectedNodeKey(int tree) const = 0;
    // Clicks the node `key` of navigation tree `tree`, as the operator would.
    virtual void nodeClick(int tree, const QString &key) = 0;
    // The navigation pane's width in twips, and setting it (never below 500).
    virtual int navigationWidth() const = 0;
    virtual void setNavigationWidth(int twips) = 0;
    // Open the new-record dialogs of the customer, project and goods lists.
    virtual void newCustomer() = 0;
    virtual void newProject() = 0;
    virtual void newGoods() = 0;
    // The Excel import of one kind (0 customers, 1 projects, 2 contracts,
    // 3 goods), after the opener's own permission test.
    virtual void openDataInput(int kind) = 0;
    // The column settings of one list ("Contract_list", "Customer_list",
    // "Project_list"), after the opener's own permission test.
    virtual void openColumnSettings(const QString &listTable) = 0;
    // Shows a new work window as a tab of the main window's work area; the
    // window is deleted when it closes.
    virtual void showWorkWindow(QWidget *window) = 0;

    static Seam &current();
    // Installs another implementation and returns the one it replaces.
    static std::unique_ptr<Seam> install(std::unique_ptr<Seam> seam);
};

// The seam while no main window exists: it remembers the status text and the
// pane width and does nothing else.
class QuietSeam : public Seam {
public:
    void openLoginWindow() override { }
    void setStatusText(const QString &text) override { statusText = text; }
    QString selectedNodeKey(int) const override { return {}; }
    void nodeClick(int, const QString &) override { }
    int navigationWidth() const override { return width; }
    void setNavigationWidth(int twips) override { width = twips; }
    void newCustomer() override { }
    void newProject() override { }
    void newGoods() override { }
    void openDataInput(int) override { }
    void openColumnSettings(const QString &) override { }
    // Without a main window the work window stands on its own.
    void showWorkWindow(QWidget *window) override;

    QString statusText;
    int width = 0;
};
