#pragma once

#include "contracts/list/frame/ListFrame.h"

class QAction;
class ContractPaymentsTab;
class ContractRecordTab;
class DocumentList;

// The contract list: the list-window frame bound to the contracts, with its
// command toolbar and seven detail tabs. One window at a time.
class frmContractList : public ListFrame {
    Q_OBJECT

public:
    explicit frmContractList(QWidget *parent = nullptr);
    ~frmContractList() override;

    // The one window, made on first use; other windows reach the list here.
    static frmContractList &instance();
    static bool isLoaded();

    // The panels' contents and toolbars under their own names.
    VSFlexGrid *VS1, *VS2, *VS3, *VS4, *VS5, *VS6;
    DocumentList *LSV1;
    ToolBar *Toolbar3, *Toolbar4, *Toolbar5, *Toolbar6, *Toolbar7, *Toolbar8, *Toolbar9;

    // The command toolbar's handlers live with the commands (ContractListCommands.cpp).
    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar1_ButtonMenuClick(const QString &buttonKey, const QString &itemKey);
    void Toolbar3_ButtonClick(const QString &key);
    void VS1_DblClick();

    // The documents tab's toolbar and double-click (ContractDocumentsTab.cpp).
    void Toolbar7_ButtonClick(const QString &key);
    void LSV1_DblClick();

    // The execution, reminder and change tabs (ContractRecordTab.cpp).
    void Toolbar4_ButtonClick(const QString &key);
    void Toolbar5_ButtonClick(const QString &key);
    void Toolbar6_ButtonClick(const QString &key);
    void VS2_DblClick();
    void VS3_DblClick();
    void VS4_DblClick();

    // Opens the contract dialog for the contract of the grid's current row:
    // mode 0 modifies it, any other copies it; number source 0 keeps its number.
    void ContractKindMdy(qint16 mode, VSFlexGrid *grid, qint16 numberSource);

private:
    void buildToolbar();
    void connectDocumentsTab();

    ContractPaymentsTab *m_payments;
    ContractRecordTab *m_exec, *m_reminders, *m_changes;
};
