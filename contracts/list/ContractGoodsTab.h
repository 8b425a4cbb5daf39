#pragma once

#include "contracts/list/ContractRecordTab.h"

// The goods tab of the contract list: the goods lines of the contract on the
// record tab class, with the goods line dialog.
ContractRecordTabConfig GoodsTabConfig(frmContractList &list);
