/*
 * Describes the goods tab to the shared record tab class as plain data: the toolbar and grid it
 * uses, the permission item of each command, and how the goods line dialog is made for a new or an
 * existing line.
 */
#include "contracts/list/ContractGoodsTab.h"

#include "contracts/list/frmContractList.h"
#include "contracts/records/frmContractShop.h"

ContractRecordTabConfig GoodsTabConfig(frmContractList &list)
{
    // tabButton 6 is the number under which loadContractTab fills VS5.
    return {
        .toolbar = list.Toolbar8,
        .grid = list.VS5,
        .tabButton = 6,
        .addPurview = 85,
        .modifyPurview = 86,
        .dblClickPurview = 32,
        .deletePurview = 87,
        .exportPurview = 88,
        .printPurview = 89,
        .rowsBeforeDblClickPurview = true,
        .recordTable = u"T_ContractShop",
        .printTitle = u"合同货品情况",
        .openNew = [](qint64 contractID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmContractShop::ForNewLine(contractID, parent);
        },
        .openRow = [](qint64 rowID, QWidget *parent) -> std::unique_ptr<SubRecordDialog> {
            return frmContractShop::ForLine(rowID, parent);
        },
    };
}
