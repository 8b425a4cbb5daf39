/*
 * Puts the goods list together from a ListBinding, which says how rows are loaded, filtered by
 * tree node and opened, and from the window and deletion settings handed to MasterListWindow.
 * Choosing a tab leads to loadGoodsPane, which finds the contracts holding the goods and derives
 * the customers and projects from them. New, modify and copy each run a frmShopKindMdy dialog that
 * lives only for that call. The single window is kept by holder(), while page and filter are the
 * globals gShopPage and gShopFilter.
 */
#include "goods/frmShopList.h"

#include "contracts/list/frame/DocumentListSeam.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/SingleWindow.h"
#include "goods/frmSearchShop.h"
#include "goods/frmShopKindMdy.h"
#include "platform/db/Database.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/VSFlexGrid.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

SingleWindow<frmShopList> &holder()
{
    static SingleWindow<frmShopList> window;
    return window;
}

// The contracts that hold a line of the goods, within the operator's contracts.
SqlFilter contractsHolding(qint64 id)
{
    return SqlFilter {u"ID in (select Contract_ID from T_ContractShop where Shop_ID=?)"_s, {id}}
    && gContractScope;
}

// Fills the pane behind a tab: 1 contracts, 2 customers, 3 projects, 4 documents. False means the
// goods row was gone when its documents were asked for; an unknown button loads nothing and still
// returns true.
bool loadGoodsPane(ListFrame &frame, int button, qint64 id)
{
    // The cast is unchecked, so each name passed here must belong to a VSFlexGrid of the frame.
    auto grid = [&](const char16_t *name) {
        return static_cast<VSFlexGrid *>(frame.content(QString::fromUtf16(name)));
    };
    qint32 page = 1;
    const SqlFilter contracts = contractsHolding(id);
    switch (button) {
    case 1:
        Mod_DataManager::LoadContractList(contracts, grid(u"VS2"), 1, page, false);
        break;
    case 2: {
        // The contract clause stands twice in the union, once for each party column, so its binds
        // are given twice in the same order. With the goods id and one scope value, four binds
        // must match four placeholders.
        const SqlFilter parties {u"ID in (select JFKHID from T_Contract where "_s + contracts.clause
                + u" union select YFKHID from T_Contract where "_s + contracts.clause + u')',
            contracts.binds + contracts.binds};
        Mod_DataManager::LoadCustomerList(
            parties && gCustomerScope, grid(u"VsFwjl"), 1, page, false);
        break;
    }
    case 3:
        Mod_DataManager::LoadProjectList(
            SqlFilter {u"ID in (select XmID from T_Contract where "_s + contracts.clause + u')',
                contracts.binds}
                && gProjectScope,
            grid(u"VSFlexGrid1"), 1, page, false);
        break;
    case 4: {
        // Documents hang on the row's GUID, not on its ID, so it is read first.
        QSqlQuery row = gConn.query(u"select GUID from T_ShopList where ID=?"_s, {id});
        if (!row.next())
            return false;
        FillDocumentList(
            static_cast<DocumentListWidget *>(frame.content(u"LSV1"_s)), row.value(0).toString());
        break;
    }
    default:
        break;
    }
    return true;
}

void openSearch(ListFrame &frame)
{
    frmSearchShop dialog(frame.grid(), &frame);
    dialog.AddField(u"货品名称"_s, u"MC"_s);
    dialog.AddField(u"货品编号"_s, u"Bh"_s);
    dialog.AddField(u"备注"_s, u"BZ"_s);
    ShowModal(&dialog);
}

} // namespace

ListBinding ShopListBinding()
{
    ListBinding b = MasterListBinding(u"MC"_s, u"按货品编号或名称进行查询");
    b.caption = u"货品管理";
    b.tree = 0;
    b.window = Mod_DataManager::ListWindow::Shop;
    b.loader = &Mod_DataManager::LoadShopList;
    b.page = &gShopPage;
    b.filter = &gShopFilter;
    // Goods have no operator scope, unlike the contracts, customers and projects in the panes.
    b.scope = nullptr;
    b.nodes = {{u"Root", false, u"IsUse=0", nullptr},
        {u"Child", true, u"IsUse=0 and ClassID in(%1)", u"T_ShopKind"}};
    b.openAdvancedSearch = &openSearch;
    // The same number as modifyPurview in the constructor, since a double click opens the goods to
    // modify them; change both together.
    b.dblClickPurview = 55;
    b.openRecord = [](ListFrame &frame) {
        if (auto *list = qobject_cast<frmShopList *>(&frame))
            list->ShopKindMdy(0);
    };
    b.tabs = RecordPaneTabs(u"glxm", u"关联项目");
    b.loadTab = &loadGoodsPane;
    return b;
}

// usedTerm is true for goods with at least one row in T_ContractShop or T_FhxxShop. It names
// T_ShopList from outside its subqueries, so it fits only a statement over that table.
frmShopList::frmShopList(QWidget *parent)
    : MasterListWindow(ShopListBinding(),
        {.ownerTable = u"T_ShopList",
            .nameColumn = u"MC",
            .subtitle = u"货品名称:",
            .printTitles
            = {u"货品关联合同信息列表", u"货品关联客商信息列表", u"货品关联项目信息列表"},
            .documentPurview = 58,
            .importOpener = 4,
            .categoryRoot = 71,
            .emptyListFirst = true},
        {.addPurview = 53,
            .deletePurview = 54,
            .modifyPurview = 55,
            .printPurview = 59,
            .exportPurview = 56,
            .importPurview = 57,
            .importKind = 3,
            .deletePermissionFirst = true,
            .table = u"T_ShopList",
            .usedTerm = u"(EXISTS (SELECT 1 FROM T_ContractShop WHERE "
                        u"T_ContractShop.Shop_ID=T_ShopList.ID) OR EXISTS (SELECT 1 FROM "
                        u"T_FhxxShop WHERE T_FhxxShop.Shop_ID=T_ShopList.ID))",
            .keptText = u"已删除%1个货品；%2个货品已被合同货品或发货记录引用，未删除。",
            .printTitle = u"货品资料清单",
            .columnSettings = nullptr,
            .columnSettingsPurview = 0},
        parent)
{
    setObjectName(u"frmShopList"_s);
}

frmShopList::~frmShopList() = default;

frmShopList &frmShopList::instance()
{
    return holder().get();
}

bool frmShopList::isLoaded()
{
    return holder().exists();
}

void frmShopList::newRecord()
{
    frmShopKindMdy dialog(this);
    // The dialog is shown only if its preparation succeeded.
    if (!RunCommand([&] { dialog.PrepareNew(Seam::current().selectedNodeKey(0)); }))
        return;
    showDialog(dialog);
}

void frmShopList::openRecord(bool copy)
{
    ShopKindMdy(copy ? 1 : 0);
}

void frmShopList::refresh()
{
    // The refresh shows the selected category, whatever search is stored.
    SqlFilter condition;
    // The condition is built inside RunCommand; if that fails, no page is loaded.
    if (RunCommand(
            [&] { condition = NodeCondition(binding(), Seam::current().selectedNodeKey(0)); }))
        LoadPage(condition, gShopPage, false);
}

void frmShopList::ShopKindMdy(int flag)
{
    frmShopKindMdy dialog(this);
    // Only flag 1 copies; any other value modifies the current row.
    showForCurrentRow(dialog, flag == 1);
}
