/*
 * Describes the contract list to the list-window frame as one ListBinding value and loads the
 * detail tabs below the list. The value holds the loader and page state, the tree nodes with their
 * SQL conditions, the search rules and the tabs with their toolbars and widgets. The frame reaches
 * loadContractTab through it; the tab numbers there, 1 to 7, follow the order of the tab list, so
 * the two must be changed together.
 */
#include "contracts/list/ContractListBinding.h"

#include "contracts/list/frame/DocumentListSeam.h"
#include "contracts/list/frmContractList.h"
#include "contracts/list/frmSearchContract.h"
#include "core/Globals.h"
#include "core/loaders/DetailGrids.h"
#include "core/loaders/PaymentGrid.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Shared by the four tabs with the plain record commands; the other three list their own buttons.
const QList<PanelButton> RecordButtons {
    {u"xz", u"新增"}, {u"xg", u"修改"}, {u"sc", u"删除"}, {u"dc", u"导出"}, {u"dy", u"打印"}};

// Loads a detail tab for the contract. The panel toolbars follow the archive
// flag: an archived contract's sub-records are shown but not changed.
bool loadContractTab(ListFrame &frame, int button, qint64 id)
{
    // All toolbars are enabled first, so that the state left by an archived contract does not
    // carry over to the next one. They stay enabled when the row is missing or ISGD is null, which
    // reads as 0.
    for (ToolBar *toolbar : frame.PanelToolbars)
        toolbar->setEnabled(true);
    QSqlQuery row = gConn.query(u"select ISGD from T_Contract where ID=?"_s, {id});
    if (row.next() && row.value(0).toInt() != 0) {
        for (ToolBar *toolbar : frame.PanelToolbars)
            toolbar->setEnabled(false);
    }
    row.finish();

    // Serves five of the seven tabs. The goods tab needs its own condition because its column is
    // qualified with t1, and documents are not found by Contract_ID.
    const SqlFilter ofContract {u"Contract_ID=?"_s, {id}};
    auto grid = [&](const char16_t *name) {
        // The cast is unchecked, so a name passed here must be one the tab list declares as
        // PanelContent::Grid.
        return static_cast<VSFlexGrid *>(frame.content(QString::fromUtf16(name)));
    };
    switch (button) {
    case 1:
        Mod_DataManager::FillContractSzGrid(grid(u"VS1"), ofContract);
        break;
    case 2:
        Mod_DataManager::FillContractExecGrid(grid(u"VS2"), ofContract);
        break;
    case 3:
        Mod_DataManager::FillContractTxGrid(grid(u"VS3"), ofContract);
        break;
    case 4:
        Mod_DataManager::FillContractBgGrid(grid(u"VS4"), ofContract);
        break;
    case 5: {
        // Documents hang on the contract's GUID, not its ID, so the key is looked up first. If the
        // contract is gone, the result is false and the document list keeps its content.
        QSqlQuery guid = gConn.query(u"select GUID from T_Contract where ID=?"_s, {id});
        if (!guid.next())
            return false;
        FillDocumentList(
            static_cast<DocumentListWidget *>(frame.content(u"LSV1"_s)), guid.value(0).toString());
        break;
    }
    case 6:
        Mod_DataManager::FillContractShopSumGrid(grid(u"VS5"), {u"t1.Contract_ID=?"_s, {id}});
        break;
    case 7:
        Mod_DataManager::FillContractFhxxGrid(grid(u"VS6"), ofContract);
        break;
    // Another number fills nothing and still returns true; the toolbars have been set by then.
    default:
        break;
    }
    return true;
}

} // namespace

ListBinding ContractListBinding()
{
    // The node conditions turn on ISGD: all ask for 0, except gdht, which has no condition, and
    // gdht_Child0, which asks for 1.
    ListBinding b {
        .caption = u"合同管理",
        .tree = 1,
        .window = Mod_DataManager::ListWindow::Contract,
        .loader = &Mod_DataManager::LoadContractList,
        .page = &gContractPage,
        .filter = &gContractFilter,
        .scope = &gContractScope,
        .nodes = {{u"Root", false, u"ISGD=0", nullptr}, {u"htlb", false, u"ISGD=0", nullptr},
            {u"htbm", false, u"ISGD=0", nullptr}, {u"gdht", false, u"", nullptr},
            {u"gdht_Child0", false, u"ISGD=1", nullptr},
            {u"gdht_Child1", false, u"ISGD=0", nullptr},
            {u"htlb_Child", true, u"ISGD=0 and ClassID in(%1)", u"T_PactKind"},
            {u"htbm_Child", true, u"ISGD=0 and SSBM in(%1)", u"T_PactDeptKind"}},
        .search = {.removed = u",'.",
            .writeBack = true,
            .blankAsTypedIsEmpty = false,
            .emptyClause = u"ISGD=0",
            .matched = {u"MC"_s, u"Bh"_s},
            .firstPage = false,
            .disablePager = true,
            .statusDone = true,
            .table = u"T_Contract"},
        .searchWidth = 3375,
        .searchBoxWidth = 1695,
        .searchButtonLeft = 1935,
        .advancedButtonLeft = 2520,
        .searchTip = u"按合同编号或名称进行查询",
        .openAdvancedSearch
        = [](ListFrame &frame) { frmSearchContract::Open(&frame, frame.grid()); },
        .dblClickPurview = 16,
        .openRecord =
            [](ListFrame &frame) {
                // The first 0 opens the row for modifying, the last keeps the contract's own
                // number.
                if (auto *list = qobject_cast<frmContractList *>(&frame))
                    list->ContractKindMdy(0, frame.grid(), 0);
            },
        .tabs = {{u"sfkx", u"收付款项", u"Toolbar3", u"VS1", PanelContent::Grid,
                     {{u"xz", u"新增计划"}, {u"xg", u"修改计划"}, {u"sc", u"删除计划"},
                         {u"hb", u"合并计划"}, {u"js", u"结算金额"}, {u"sp", u"结算审批"},
                         {u"dc", u"导出列表"}, {u"dy", u"打印列表"}}},
            {u"zxqk", u"执行情况", u"Toolbar4", u"VS2", PanelContent::Grid, RecordButtons},
            {u"httx", u"合同提醒", u"Toolbar5", u"VS3", PanelContent::Grid, RecordButtons},
            {u"htbg", u"合同变更", u"Toolbar6", u"VS4", PanelContent::Grid, RecordButtons},
            {u"htwd", u"合同文档", u"Toolbar7", u"LSV1", PanelContent::Documents,
                {{u"dr", u"导入"}, {u"xz", u"下载"}, {u"sc", u"删除"}}},
            {u"hthp", u"合同货品", u"Toolbar8", u"VS5", PanelContent::Grid, RecordButtons},
            {u"fhjl", u"发货记录", u"Toolbar9", u"VS6", PanelContent::Grid,
                {{u"xz", u"新增"}, {u"xg", u"修改"}, {u"sc", u"删除"}, {u"dc", u"导出"},
                    {u"sp", u"审批"}, {u"dy", u"打印"}}}},
        .loadTab = &loadContractTab,
    };
    return b;
}
