#pragma once

#include <QList>
#include <QObject>

class frmContractList;

// The deliveries tab of the contract list: its toolbar, the approval toggle
// and the delivery dialog behind a double-click on its grid.
class ContractDeliveriesTab : public QObject {
    Q_OBJECT

public:
    explicit ContractDeliveriesTab(frmContractList &list);
    ~ContractDeliveriesTab() override;

    void Toolbar9_ButtonClick(const QString &key);
    void VS6_DblClick();

    // Deletes each delivery that is not approved at the moment of the delete,
    // its goods lines first, all in one transaction. Returns how many went.
    // Throws Pub_Common::Refusal, deleting nothing, for an operator without
    // the item or a delivery of an archived contract.
    static int DeleteDeliveries(const QList<qint64> &ids);

private:
    void addDelivery(qint64 contractID);
    void deleteDeliveries();
    void approveDelivery();
    void printGrid();
    void reload();

    frmContractList &m_list;
};
