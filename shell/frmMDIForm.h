#pragma once

#include "core/SingleWindow.h"

#include <QMainWindow>

#include <array>

class ListView;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QToolBox;
class QTreeWidgetItem;
class StatusBar;
class ToolBar;
class TreeView;
class frmWnl;

// The one main window: toolbar, menus, status bar, the navigation pane with
// its group bar of six trees and the settings list, and the work area that
// hosts every work window as a tab.
class frmMDIForm : public QMainWindow {
    Q_OBJECT

public:
    // The main window is made and loaded the first time anybody touches it.
    static frmMDIForm &instance();
    static bool isLoaded();
    // Makes the window's frame (menus, toolbar, group bar, their pictures)
    // ahead of its load, while the login checks the password: none of it
    // depends on who logs in, and the first touch then only loads it.
    static void prepareFrame();
    // Closes and forgets the main window (the program's end; tests start afresh).
    static void unload();
    // The program's end once its event loop has returned: the main window
    // goes, then every connection to the database closes (see
    // Pub_Common::CloseConnection).
    static void endOfProgram();

    ToolBar *Toolbar1;
    StatusBar *StatusBar1;
    QMdiArea *MDIClient; // the work area; its tabs are the tab strip
    QWidget *Picture1; // the navigation pane
    QSplitter *Splitter; // the pane's splitter bar
    QToolBox *PanelControl1;
    std::array<TreeView *, 6> TreeView1 {};
    ListView *ListView1;

    QAction *gsxx, *tcxt, *ztl, *dhs, *gjl, *mrys, *zyys, *ysys, *wnl, *jsb, *jsj, *spjc, *rhsy,
        *gywm;

    int PanelControl1Style = 0;
    int jcMDITabs1Style = 4;

    void MDIForm_Load();

    // Navigation pane width in twips; never below 500.
    int NavigationWidth() const;
    void SetNavigationWidth(int twips);

    // Shows a work window as a tab of the work area, or brings it forward.
    QMdiSubWindow *ShowWorkWindow(QWidget *window);

    // The interface styles: 0 default, 1 professional, 2 rounded.
    void ApplyStyle(int style);
    void mrys_Click();
    void zyys_Click();
    void ysys_Click();
    void ztl_Click();
    void dhs_Click();
    void gjl_Click();

    void Toolbar1_ButtonClick(const QString &key);
    // A click on a node of navigation tree `index`.
    void TreeView1_NodeClick(int index, QTreeWidgetItem *node);
    void ListView1_ItemClick(QTreeWidgetItem *item);

    void gsxx_Click();
    void tcxt_Click();
    void wnl_Click();
    void jsb_Click();
    void jsj_Click();
    void spjc_Click();
    void rhsy_Click();
    void gywm_Click();

    void FillNavigationTrees();
    void FillStatisticsTree();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmMDIForm();
    ~frmMDIForm() override;
    void buildMenus();
    void buildToolbar();
    void buildNavigationPane();
    void setStyleMarks(int style);
    bool allowed(qint32 purviewId) const;
    // The exit question of the toolbar and the menu.
    void askExit();

    bool m_treesExpanded = false;
    QString m_iniFile;
    SingleWindow<frmWnl> m_calendar;
};
