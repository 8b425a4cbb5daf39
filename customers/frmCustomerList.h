#pragma once

#include "contracts/list/frame/ListFrame.h"

class DocumentList;

// The customer and supplier list: the list-window frame bound to the
// customers, with its command toolbar and five detail tabs. One window at a time.
class frmCustomerList : public ListFrame {
    Q_OBJECT

public:
    explicit frmCustomerList(QWidget *parent = nullptr);
    ~frmCustomerList() override;

    // The one window, made on first use; other windows reach the list here.
    static frmCustomerList &instance();
    static bool isLoaded();

    // The panels' contents and toolbars under their own names.
    VSFlexGrid *VS3, *VS1, *VS2, *VS4;
    DocumentList *LSV1;
    ToolBar *Toolbar3, *Toolbar4, *Toolbar5, *Toolbar6, *Toolbar7;

    // The command toolbar (CustomerListCommands in frmCustomerList.cpp).
    void Toolbar1_ButtonClick(const QString &key);
    // Opens the customer dialog for the current row: flag 0 modifies it, any
    // other value adds a copy of it. Tests no permission itself.
    void CustomerMdy(int flag);

    // The related contracts, goods and projects tabs (CustomerTabs.cpp).
    void Toolbar3_ButtonClick(const QString &key);
    void Toolbar4_ButtonClick(const QString &key);
    void Toolbar5_ButtonClick(const QString &key);
    // The contact log tab.
    void Toolbar6_ButtonClick(const QString &key);
    void VS4_DblClick();
    // The documents tab.
    void Toolbar7_ButtonClick(const QString &key);
    void LSV1_DblClick();

    // Tests the permission item for the operator; a refusal is shown here.
    static bool Granted(qint32 item);
    // Hands the grid to the print preview with its header printed as an
    // ordinary first row; the grid's current row is the same afterwards.
    static void PrintGrid(VSFlexGrid *grid, const QString &title1, const QString &title2);

private:
    void buildToolbar();
    void connectTabs();
    void relatedCommand(VSFlexGrid *grid, const QString &key, const QString &title);
    void contactModify();
};
