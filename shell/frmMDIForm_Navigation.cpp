// The navigation dispatch: a click on a node of any of the six trees.
#include "shell/frmMDIForm.h"

#include "contracts/list/frmContractList.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/loaders/ListLoaders.h"
#include "customers/frmCustomerList.h"
#include "documents/frmContractTemplate.h"
#include "goods/frmShopList.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/TreeView.h"
#include "projects/frmProjectList.h"
#include "reports/frmReport.h"

using namespace Qt::StringLiterals;

namespace {

// What the nodes of one tree open.
struct NodeKind {
    int tree;
    const char16_t *opens;
    void (*open)(frmMDIForm &main, const QString &key);
};

// The main lists load the node's condition and show their first tab.
template <class List>
void openMasterList(
    frmMDIForm &main, List &list, const QString &key, qint32 &page, const QString &caption)
{
    SqlFilter condition;
    if (!RunCommand([&] { condition = NodeCondition(list.binding(), key); }))
        return;
    if (!list.LoadPage(condition, page))
        return;
    list.Toolbar2_ButtonClick(1);
    list.setWindowTitle(caption);
    main.ShowWorkWindow(&list);
    list.setFocus();
}

void openContractList(frmMDIForm &main, const QString &key)
{
    openMasterList(main, frmContractList::instance(), key, gContractPage, u"合同管理"_s);
}

// Every node of the statistics tree asks permission 39; a report code opens
// a new report window for the month so far. The goods-detail node opens the
// kind its window knows as "hpmx".
void openStatisticsReport(frmMDIForm &, const QString &key)
{
    const QString kind = key == u"hpmxcx"_s ? u"hpmx"_s : key;
    const ReportKind *report = key == u"hpmx"_s ? nullptr : FindReportKind(kind);
    const QDate today = Now().date();
    ReportRequest request;
    request.kind = report ? kind : QString();
    request.from = QDate(today.year(), today.month(), 1);
    request.to = today;
    OpenReport(request, report ? report->caption : QString());
}

void openDocumentLibrary(frmMDIForm &main, const QString &key)
{
    frmContractTemplate &library = frmContractTemplate::instance();
    const QTreeWidgetItem *node = main.TreeView1[5]->node(key);
    if (!library.ShowNode(key, node ? node->text(0) : QString()))
        return;
    main.ShowWorkWindow(&library);
    library.setFocus();
}

void openProjectList(frmMDIForm &main, const QString &key)
{
    openMasterList(main, frmProjectList::instance(), key, gProjectPage, u"项目管理"_s);
}

void openShopList(frmMDIForm &main, const QString &key)
{
    openMasterList(main, frmShopList::instance(), key, gShopPage, u"货品管理"_s);
}

void openCustomerList(frmMDIForm &main, const QString &key)
{
    frmCustomerList &list = frmCustomerList::instance();
    SqlFilter condition;
    if (!RunCommand([&] { condition = NodeCondition(list.binding(), key); }))
        return;
    if (!list.LoadPage(condition, gCustomerPage, false))
        return;
    list.setWindowTitle(u"客商管理"_s);
    list.Toolbar2_ButtonClick(1);
    main.ShowWorkWindow(&list);
    list.setFocus();
}

constexpr NodeKind NodeKinds[] = {
    {0, u"goods list", &openShopList},
    {1, u"contract list", &openContractList},
    {2, u"customer list", &openCustomerList},
    {3, u"project list", &openProjectList},
    {4, u"statistics report", &openStatisticsReport},
    {5, u"document library", &openDocumentLibrary},
};

} // namespace

void frmMDIForm::TreeView1_NodeClick(int index, QTreeWidgetItem *node)
{
    // Every click starts the lists afresh, whatever the tree and the node.
    gContractPage = gCustomerPage = gProjectPage = gShopPage = 1;
    gContractFilter = gCustomerFilter = gProjectFilter = gShopFilter = SqlFilter {};
    // Opening a list takes up column settings changed at another workstation.
    Mod_DataManager::ForgetListColumns();
    if (!node)
        return;
    const QString key = TreeView::keyOf(node);
    for (const NodeKind &kind : NodeKinds) {
        if (kind.tree == index && kind.open)
            kind.open(*this, key);
    }
}
