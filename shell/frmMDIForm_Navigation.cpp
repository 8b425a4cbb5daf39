// The navigation dispatch: a click on a node of any of the six trees.
#include "shell/frmMDIForm.h"

#include "contracts/list/frmContractList.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "goods/frmShopList.h"
#include "platform/ui/TreeView.h"
#include "projects/frmProjectList.h"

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

// The project and goods lists load the node's category and show the first pane.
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

void openProjectList(frmMDIForm &main, const QString &key)
{
    openMasterList(main, frmProjectList::instance(), key, gProjectPage, u"项目管理"_s);
}

void openShopList(frmMDIForm &main, const QString &key)
{
    openMasterList(main, frmShopList::instance(), key, gShopPage, u"货品管理"_s);
}

constexpr NodeKind NodeKinds[] = {
    {0, u"goods list", &openShopList},
    {1, u"contract list", &openContractList},
    {2, u"customer list", nullptr},
    {3, u"project list", &openProjectList},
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
