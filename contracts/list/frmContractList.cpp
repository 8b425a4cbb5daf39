/*
 * Builds the contract list window on the list frame and passes its panel events on to helper
 * objects. The base constructor makes the toolbars and panel contents from the binding, the member
 * initialisers then look them up by name or position, and the constructor body fills the command
 * toolbar and attaches the tab helpers. The toolbar and double-click handlers below only forward
 * to the helper of their tab.
 */
#include "contracts/list/frmContractList.h"

#include "contracts/list/ContractDeliveriesTab.h"
#include "contracts/list/ContractGoodsTab.h"
#include "contracts/list/ContractListBinding.h"
#include "contracts/list/ContractPaymentsTab.h"
#include "contracts/list/ContractRecordTab.h"
#include "contracts/list/frame/DocumentListSeam.h"
#include "core/SingleWindow.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"

#include <QAction>
#include <QIcon>

using namespace Qt::StringLiterals;

namespace {

SingleWindow<frmContractList> &holder()
{
    // Constructed on the first call, not during static initialisation, when no application object
    // exists yet.
    static SingleWindow<frmContractList> window;
    return window;
}

} // namespace

// The order matters: content() and PanelToolbars are filled by the base constructor, and the
// helpers come last because they are handed *this and may use the pointers set before them.
// content() casts without checking, so each name must belong to a control of the stated type.
// Toolbar3 to Toolbar9 take positions 0 to 6, so the binding needs at least seven tabs and
// reordering them shifts these members.
frmContractList::frmContractList(QWidget *parent)
    : ListFrame(ContractListBinding(), parent)
    , VS1(content<VSFlexGrid>(u"VS1"))
    , VS2(content<VSFlexGrid>(u"VS2"))
    , VS3(content<VSFlexGrid>(u"VS3"))
    , VS4(content<VSFlexGrid>(u"VS4"))
    , VS5(content<VSFlexGrid>(u"VS5"))
    , VS6(content<VSFlexGrid>(u"VS6"))
    , LSV1(content<DocumentListWidget>(u"LSV1"))
    , Toolbar3(PanelToolbars.at(0))
    , Toolbar4(PanelToolbars.at(1))
    , Toolbar5(PanelToolbars.at(2))
    , Toolbar6(PanelToolbars.at(3))
    , Toolbar7(PanelToolbars.at(4))
    , Toolbar8(PanelToolbars.at(5))
    , Toolbar9(PanelToolbars.at(6))
    , m_payments(new ContractPaymentsTab(*this))
    , m_exec(new ContractRecordTab(*this, ExecutionTabConfig(*this)))
    , m_reminders(new ContractRecordTab(*this, ReminderTabConfig(*this)))
    , m_changes(new ContractRecordTab(*this, ChangeTabConfig(*this)))
{
    setObjectName(u"frmContractList"_s);
    buildToolbar();
    connectDocumentsTab();
    // No handler of this class forwards to these two helpers, so no member keeps them.
    new ContractRecordTab(*this, GoodsTabConfig(*this));
    new ContractDeliveriesTab(*this);
}

frmContractList::~frmContractList() = default;

frmContractList &frmContractList::instance()
{
    return holder().get();
}

bool frmContractList::isLoaded()
{
    return holder().exists();
}

void frmContractList::buildToolbar()
{
    struct Button {
        const char16_t *key;
        const char16_t *caption;
        const char16_t *icon;
        // Chooses addMenuButton() over addButton(); the keys that get menu items below are the
        // ones that set it.
        bool menu;
    };
    const Button buttons[] = {
        {u"tj", u"新增", u"document-new", false},
        {u"sc", u"删除", u"edit-delete", false},
        {u"xg", u"修改", u"document-properties", false},
        {u"fz", u"复制", u"edit-copy", false},
        {u"dy", u"打印", u"document-print", true},
        {u"sj", u"数据", u"document-save-as", true},
        {u"sp", u"审批", u"emblem-default", false},
        {u"sx", u"刷新", u"view-refresh", false},
        {u"gd", u"归档", u"folder", false},
        {u"bg", u"表格", u"preferences-system", false},
        {u"gb", u"关闭", u"window-close", false},
    };
    for (const Button &b : buttons) {
        const QString key = QString::fromUtf16(b.key);
        const QString caption = QString::fromUtf16(b.caption);
        const QIcon icon = QIcon::fromTheme(QString::fromUtf16(b.icon));
        if (b.menu)
            Toolbar1->addMenuButton(key, caption, icon);
        else
            Toolbar1->addButton(key, caption, icon);
    }
    // Menu items and tooltips find their button by key, so this has to follow the loop and use the
    // keys of the table.
    Toolbar1->addButtonMenuItem(u"dy"_s, u"htmbtd"_s, u"合同模板套打"_s);
    Toolbar1->addButtonMenuItem(u"dy"_s, u"htlbdy"_s, u"合同列表打印"_s);
    Toolbar1->addButtonMenuItem(u"sj"_s, u"dc"_s, u"导出"_s);
    Toolbar1->addButtonMenuItem(u"sj"_s, u"dr"_s, u"导入"_s);
    Toolbar1->button(u"sp"_s)->setToolTip(u"审批/撤审"_s);
    Toolbar1->button(u"gd"_s)->setToolTip(u"合同归档或撤销"_s);
    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmContractList::Toolbar1_ButtonClick);
    connect(Toolbar1, &ToolBar::ButtonMenuClick, this, &frmContractList::Toolbar1_ButtonMenuClick);
}

void frmContractList::Toolbar3_ButtonClick(const QString &key)
{
    m_payments->Toolbar3_ButtonClick(key);
}

void frmContractList::VS1_DblClick()
{
    m_payments->VS1_DblClick();
}

// Grid and toolbar numbers differ by two within a tab: Toolbar4 and VS2 both end in m_exec,
// Toolbar5 and VS3 in m_reminders, Toolbar6 and VS4 in m_changes.
void frmContractList::Toolbar4_ButtonClick(const QString &key)
{
    m_exec->ButtonClick(key);
}

void frmContractList::Toolbar5_ButtonClick(const QString &key)
{
    m_reminders->ButtonClick(key);
}

void frmContractList::Toolbar6_ButtonClick(const QString &key)
{
    m_changes->ButtonClick(key);
}

void frmContractList::VS2_DblClick()
{
    m_exec->DblClick();
}

void frmContractList::VS3_DblClick()
{
    m_reminders->DblClick();
}

void frmContractList::VS4_DblClick()
{
    m_changes->DblClick();
}
