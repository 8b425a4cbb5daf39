#pragma once

#include "core/SingleWindow.h"

#include <QMainWindow>

#include <array>

class ListView;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QTimer;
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
    // Starts making the window's frame (menus, toolbar, group bar, their
    // pictures, the navigation trees) ahead of its load, while the login
    // checks the password: a part at each turn of the event loop, so the
    // login window keeps painting. None of it depends on who logs in; the
    // first touch makes what is still missing and loads the window.
    static void prepareFrame();
    // Closes and forgets the main window (the program's end; tests start afresh).
    static void unload();
    // The program's end once its event loop has returned: the main window
    // goes, then every connection to the database closes (see
    // Pub_Common::CloseConnection).
    static void endOfProgram();

    ToolBar *Toolbar1 = nullptr;
    StatusBar *StatusBar1 = nullptr;
    QMdiArea *MDIClient = nullptr; // the work area; its tabs are the tab strip
    QWidget *Picture1 = nullptr; // the navigation pane
    QSplitter *Splitter = nullptr; // the pane's splitter bar
    QToolBox *PanelControl1 = nullptr;
    std::array<TreeView *, 6> TreeView1 {};
    ListView *ListView1 = nullptr;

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
    // Makes the next part of the frame; false when it was whole already.
    bool makeFramePart();
    // The frame ahead of the load: the next part, then the navigation trees
    // one by one, each at a turn of its own.
    void prepareNextPart();
    void buildMenus();
    void buildToolbar();
    void buildNavigationTrees();
    void buildGroupBar();
    void buildWorkArea();
    // Fills navigation tree number n in the load's order (the statistics
    // tree last).
    void fillTree(int n);
    void setStyleMarks(int style);
    bool allowed(qint32 purviewId) const;
    // The exit question of the toolbar and the menu.
    void askExit();

    bool m_treesExpanded = false;
    int m_framePart = 0;
    int m_treesFilled = 0;
    QString m_iniFile;
    QTimer *m_partTimer;
    SingleWindow<frmWnl> m_calendar;
};
