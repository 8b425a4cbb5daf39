/*
 * Describes the customer list to the general list window and fills the detail tabs below it.
 * CustomerListBinding() returns the settings, with LoadCustomerTab as the routine for the tabs;
 * that routine picks a loader by tab number and passes it a condition built from the customer's
 * id. Tab numbers, panel names and button keys are agreed by value between the two functions and
 * the window's toolbar handlers, so they must be changed together.
 */
#include "customers/CustomerListBinding.h"

#include "contracts/list/frame/DocumentListSeam.h"
#include "core/Globals.h"
#include "core/loaders/DetailGrids.h"
#include "core/loaders/ListLoaders.h"
#include "customers/frmCustomerList.h"
#include "customers/frmSearchCus.h"
#include "platform/ui/VSFlexGrid.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The cast is unchecked: the name must be that of a panel bound as a grid in the tabs of
// CustomerListBinding(), not the documents panel LSV1.
VSFlexGrid *gridNamed(ListFrame &frame, const char16_t *name)
{
    return static_cast<VSFlexGrid *>(frame.content(QString::fromUtf16(name)));
}

// The customer's contracts, as party A or party B, within the operator's
// visibility of contracts.
SqlFilter partyOf(qint64 id)
{
    // The id is bound twice, once for each placeholder, so a contract is found whichever side the
    // customer is on.
    return gContractScope && SqlFilter {u"JFKHID=? or YFKHID=?"_s, {id, id}};
}

} // namespace

// The numbers follow the order of .tabs in CustomerListBinding(), counted from 1: VS3 is case 1
// and LSV1 case 5. Moving a tab there means moving its case here.
bool LoadCustomerTab(ListFrame &frame, int button, qint64 id)
{
    switch (button) {
    case 1: {
        // A page variable of its own, so that filling the tab does not disturb gCustomerPage, the
        // page of the customer list itself.
        qint32 page = 1;
        Mod_DataManager::LoadContractList(
            SqlFilter {u"ISGD=0"_s, {}} && partyOf(id), gridNamed(frame, u"VS3"), 1, page, false);
        break;
    }
    case 2: {
        // The contract condition is placed as text inside a subquery, so its bound values have to
        // be passed along with it, in their own order.
        const SqlFilter contracts = partyOf(id);
        Mod_DataManager::FillContractShopGrid(gridNamed(frame, u"VS1"),
            {u"t1.Contract_ID in (select ID from T_Contract where "_s + contracts.clause + u')',
                contracts.binds});
        break;
    }
    case 3: {
        const SqlFilter contracts = partyOf(id);
        qint32 page = 1;
        // Two visibilities apply here: the project must be within gProjectScope, and it must
        // belong to a contract of this customer that the operator may see.
        Mod_DataManager::LoadProjectList(gProjectScope
                && SqlFilter {u"T_Project.ID in (select XmID from T_Contract where "_s
                        + contracts.clause + u')',
                    contracts.binds},
            gridNamed(frame, u"VS2"), 1, page, false);
        break;
    }
    case 4:
        Mod_DataManager::FillCustomerJlGrid(gridNamed(frame, u"VS4"), {u"Customer_ID=?"_s, {id}});
        break;
    case 5: {
        // Documents are tied to the customer's GUID rather than its ID, hence the extra lookup. A
        // missing row returns false before the list is touched.
        QSqlQuery guid = gConn.query(u"select GUID from T_Customer where ID=?"_s, {id});
        if (!guid.next())
            return false;
        FillDocumentList(
            static_cast<DocumentListWidget *>(frame.content(u"LSV1"_s)), guid.value(0).toString());
        break;
    }
    // An unknown tab number loads nothing and still returns true, since false is kept for a
    // customer that is gone.
    default:
        break;
    }
    return true;
}

ListBinding CustomerListBinding()
{
    const QList<PanelButton> exportPrint {{u"dc", u"导出"}, {u"dy", u"打印"}};
    // The designated initializers must stay in the order in which ListBinding declares its
    // members, or this does not compile. The first text of each button, such as "dc" or "xg", is
    // the key that the toolbar handlers of frmCustomerList compare with.
    ListBinding b {
        .caption = u"客商管理",
        .tree = 2,
        .window = Mod_DataManager::ListWindow::Customer,
        .loader = &Mod_DataManager::LoadCustomerList,
        .page = &gCustomerPage,
        .filter = &gCustomerFilter,
        .scope = &gCustomerScope,
        .nodes = {{u"Root", false, u"IsUse=0", nullptr},
            {u"Child", true, u"IsUse=0 and ClassID in(%1)", u"T_CustomerKind"}},
        .search = {.removed = u",'.% ",
            .writeBack = false,
            .blankAsTypedIsEmpty = true,
            .emptyClause = u"IsUse=0",
            .matched = {u"Customer_Name"_s, u"Customer_JC"_s},
            .firstPage = true,
            .disablePager = true,
            .statusDone = false},
        .searchWidth = 3375,
        .searchBoxWidth = 1695,
        .searchButtonLeft = 1935,
        .advancedButtonLeft = 2520,
        .searchTip = u"按客商名称或简称进行查询",
        .openAdvancedSearch = [](ListFrame &frame) { frmSearchCus::Open(frame); },
        .dblClickPurview = 25,
        .openRecord =
            [](ListFrame &frame) {
                // The frame passes itself as the general type; for a window of another class the
                // cast gives null and nothing opens.
                if (auto *list = qobject_cast<frmCustomerList *>(&frame))
                    list->CustomerMdy(0);
            },
        .tabs = {{u"glht", u"关联合同", u"Toolbar3", u"VS3", PanelContent::Grid,
                     {{u"dc", u"导出"}, {u"xg", u"修改"}, {u"dy", u"打印"}}},
            {u"glhp", u"关联货品", u"Toolbar4", u"VS1", PanelContent::Grid, exportPrint},
            {u"glxm", u"关联项目", u"Toolbar5", u"VS2", PanelContent::Grid, exportPrint},
            {u"lxxx", u"联系信息", u"Toolbar6", u"VS4", PanelContent::Grid,
                {{u"xz", u"新增"}, {u"sc", u"删除"}, {u"xg", u"修改"}, {u"dy", u"打印"},
                    {u"dc", u"导出"}}},
            {u"xgwd", u"客商文档", u"Toolbar7", u"LSV1", PanelContent::Documents,
                {{u"dr", u"导入"}, {u"xz", u"下载"}, {u"sc", u"删除"}}}},
        .loadTab = &LoadCustomerTab,
    };
    return b;
}
