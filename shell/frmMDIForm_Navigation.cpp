// The navigation dispatch: a click on a node of any of the six trees.
#include "shell/frmMDIForm.h"

#include "contracts/list/frmContractList.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "customers/frmCustomerList.h"
#include "platform/ui/TreeView.h"

using namespace Qt::StringLiterals;

namespace {

// What the nodes of one tree open. The customer, project and goods lists, the
// statistics reports (permission 39, then a new report window) and the
// document library open nothing until their windows exist.
struct NodeKind {
    int tree;
    const char16_t *opens;
    void (*open)(frmMDIForm &main, const QString &key);
};

void openContractList(frmMDIForm &main, const QString &key)
{
    frmContractList &list = frmContractList::instance();
    SqlFilter condition;
    if (!RunCommand([&] { condition = NodeCondition(list.binding(), key); }))
        return;
    if (!list.LoadPage(condition, gContractPage))
        return;
    list.Toolbar2_ButtonClick(1);
    list.setWindowTitle(u"合同管理"_s);
    main.ShowWorkWindow(&list);
    list.setFocus();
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
    {0, u"goods list", nullptr},
    {1, u"contract list", &openContractList},
    {2, u"customer list", &openCustomerList},
    {3, u"project list", nullptr},
    {4, u"statistics report", nullptr},
    {5, u"document library", nullptr},
};

} // namespace

void frmMDIForm::TreeView1_NodeClick(int index, QTreeWidgetItem *node)
{
    // Every click starts the lists afresh, whatever the tree and the node.
    gContractPage = gCustomerPage = gProjectPage = gShopPage = 1;
    gContractFilter = gCustomerFilter = gProjectFilter = gShopFilter = SqlFilter {};
    if (!node)
        return;
    const QString key = TreeView::keyOf(node);
    for (const NodeKind &kind : NodeKinds) {
        if (kind.tree == index && kind.open)
            kind.open(*this, key);
    }
}
