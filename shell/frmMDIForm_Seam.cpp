#include "shell/frmMDIForm_Seam.h"

#include "admin/frmDataField.h"
#include "admin/frmDataInput.h"
#include "categories/frmDataIndex.h"
#include "customers/frmCustomer.h"
#include "goods/frmShopKindMdy.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"
#include "projects/frmProjectMdy.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIForm.h"

namespace {

// The main window when it is loaded. Nothing here loads it: that is the
// login's first touch.
frmMDIForm *loadedMainWindow()
{
    return frmMDIForm::isLoaded() ? &frmMDIForm::instance() : nullptr;
}

TreeView *navigationTree(int tree)
{
    frmMDIForm *main = loadedMainWindow();
    return main && tree >= 0 && tree < int(main->TreeView1.size()) ? main->TreeView1[tree]
                                                                   : nullptr;
}

} // namespace

void MainWindowSeam::openLoginWindow()
{
    // The login window deletes itself when it closes.
    auto *login = new frmLogin;
    login->Form_Load();
    login->show();
}

void MainWindowSeam::setStatusText(const QString &text)
{
    if (frmMDIForm *main = loadedMainWindow())
        main->StatusBar1->setPanelText(1, text);
}

QString MainWindowSeam::selectedNodeKey(int tree) const
{
    TreeView *view = navigationTree(tree);
    return view ? view->selectedKey() : QString();
}

void MainWindowSeam::nodeClick(int tree, const QString &key)
{
    TreeView *view = navigationTree(tree);
    QTreeWidgetItem *node = view ? view->node(key) : nullptr;
    if (!node)
        return;
    view->setCurrentItem(node);
    loadedMainWindow()->TreeView1_NodeClick(tree, node);
}

int MainWindowSeam::navigationWidth() const
{
    frmMDIForm *main = loadedMainWindow();
    return main ? main->NavigationWidth() : 0;
}

void MainWindowSeam::setNavigationWidth(int twips)
{
    if (frmMDIForm *main = loadedMainWindow())
        main->SetNavigationWidth(twips);
}

// The record picker's 增加 when a picker is open, else the main toolbar's key.
void MainWindowSeam::newCustomer()
{
    if (frmDataIndex *picker = frmDataIndex::Current()) {
        frmCustomer::OpenNew(
            picker, frmCustomer::Origin::RecordPicker, picker->TreeView1->selectedKey());
        return;
    }
    frmCustomer::OpenNew(loadedMainWindow(), frmCustomer::Origin::MainWindow, selectedNodeKey(2));
}

// The new-record dialogs come with their lists; until then there is nothing to open.

// The record picker's 增加 while a picker is open, else the main toolbar's key.
void MainWindowSeam::newProject()
{
    frmProjectMdy::OpenNew(loadedMainWindow(),
        frmDataIndex::Current() ? frmProjectMdy::Origin::RecordPicker
                                : frmProjectMdy::Origin::MainWindow);
}

void MainWindowSeam::newGoods()
{
    frmShopKindMdy::OpenFromPicker();
}

void MainWindowSeam::openDataInput(int kind)
{
    frmDataInput::Open(kind, loadedMainWindow());
}

void MainWindowSeam::openColumnSettings(const QString &listTable)
{
    frmDataField::Open(loadedMainWindow(), listTable);
}

void MainWindowSeam::showWorkWindow(QWidget *window)
{
    if (frmMDIForm *main = loadedMainWindow()) {
        main->ShowWorkWindow(window);
        return;
    }
    QuietSeam().showWorkWindow(window);
}
