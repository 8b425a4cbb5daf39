#pragma once

#include <QObject>

class frmContractList;

// The payments tab of the contract list: the commands of its toolbar and the
// plan line editor behind a double-click on its grid.
class ContractPaymentsTab : public QObject {
    Q_OBJECT

public:
    explicit ContractPaymentsTab(frmContractList &list);
    ~ContractPaymentsTab() override;

    void Toolbar3_ButtonClick(const QString &key);
    void VS1_DblClick();

private:
    void addLine(qint64 contractID);
    void deleteLines();
    void mergeLines();
    void settleLine(qint64 contractID);
    void approveLine();
    void printGrid();
    void reload();

    frmContractList &m_list;
};
