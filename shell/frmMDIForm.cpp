/*
 * Runs the main window: a navigation pane of trees beside a tabbed work area, with menus, toolbar
 * and status bar. The frame is built in numbered parts and its trees are filled in numbered steps,
 * with one counter for each, so the work can stop and go on anywhere. While the login checks a
 * password, a timer does one step per turn on a frame kept aside; instance() then takes that
 * frame, finishes its parts and loads it. The parts must run in order, because later ones place
 * widgets that earlier ones made. The pane's width is shared in twips through gSplitX.
 */
#include "shell/frmMDIForm.h"

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Settings.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "shell/ShellImages.h"
#include "shell/frmLoginFirst.h"
#include "shell/frmTest.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The QPointer empties itself when the window is deleted, so isLoaded() turns false and the next
// instance() makes a new window.
QPointer<frmMDIForm> &theMainWindow()
{
    static QPointer<frmMDIForm> window;
    return window;
}

// A frame made ahead and not loaded yet.
QPointer<frmMDIForm> &preparedFrame()
{
    static QPointer<frmMDIForm> frame;
    return frame;
}

// Used twice: as the pane's minimum width in the splitter and as the lower bound in
// SetNavigationWidth.
constexpr int MinimumPaneTwips = 500;
// Wide enough for the longest report's name in the statistics tree, at its
// depth, beside the tree's frame.
constexpr int InitialPaneTwips = 3600;
// The five category trees and the statistics tree.
constexpr int TreeFills = 6;

// One page of the group bar. The number is independent of the position: the statistics group
// stands sixth but carries 64.
struct Group {
    const char16_t *title;
    const char16_t *description;
    int icon;
    int number;
    int tree; // index into TreeView1, or -1 for the settings list
};

// The seven groups of the navigation pane, in their order.
constexpr Group groups[] = {
    {u"合同管理", u"管理合同的收付款项、货品、执行\n、变更、附件等信息", 48, 1, 1},
    {u"客商管理", u"管理客户与供应商信息", 117, 2, 2},
    {u"项目管理", u"管理工程项目资料信息", 118, 3, 3},
    {u"货品管理", u"管理货品资料信息", 45, 4, 0},
    {u"文档管理", u"管理文档资料", 56, 5, 5},
    {u"统计汇总", u"各项资料的统计分析信息", 60, 64, 4},
    {u"系统设置", u"用户权限、部门等信息管理", 101, 7, -1},
};

// Looks of the group bar for the three interface styles.
const char16_t *const groupBarSheets[] = {
    u"QToolBox { background: rgb(236,233,216); }"
    u"QToolBox::tab { background: rgb(236,233,216); border: 1px solid #b0aa90; font: bold 9pt; }"
    u"QToolBox::tab:selected { background: rgb(250,248,238); }",
    u"QToolBox { background: rgb(236,233,216); }"
    u"QToolBox::tab { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #5b7fb5, stop:1 "
    u"#2f4f82); color: white; border: 1px solid #203860; font: bold 9pt; }"
    u"QToolBox::tab:selected { background: #f0b44c; color: black; }",
    u"QToolBox { background: rgb(236,233,216); }"
    u"QToolBox::tab { background: rgb(222,228,240); border: 1px solid #8a9cc0; border-radius: "
    u"8px; font: bold 9pt; }"
    u"QToolBox::tab:selected { background: rgb(250,250,255); }",
};

} // namespace

// Gives the one main window, creating and loading it on the first call. The pointer is stored
// before MDIForm_Load runs, so a call made during the load, such as from its modal dialog, gets
// this window and not a second one.
frmMDIForm &frmMDIForm::instance()
{
    if (!theMainWindow()) {
        theMainWindow() = preparedFrame() ? preparedFrame().data() : new frmMDIForm;
        // From here a timer turn still pending finds that the frame is no longer the prepared one
        // and does nothing.
        preparedFrame() = nullptr;
        // Builds only what is left: a frame that stopped at part 3 gets parts 3 and 4, then
        // makeFramePart returns false.
        while (theMainWindow()->makeFramePart()) { }
        theMainWindow()->MDIForm_Load();
    }
    return *theMainWindow();
}

// Only starts the timer and returns. The steps run on the interface thread, where widgets must be
// made, so they advance only while an event loop turns, as it does in the login's wait.
void frmMDIForm::prepareFrame()
{
    if (theMainWindow())
        return;
    // m_framePart keeps its value, so widgets already built are not made twice.
    if (preparedFrame()) {
        // Made during an earlier check that failed, perhaps long ago: its
        // trees are read again now, so that the load shows today's.
        preparedFrame()->m_treesFilled = 0;
    } else {
        preparedFrame() = new frmMDIForm;
    }
    preparedFrame()->m_partTimer->start();
}

// One timer turn does one step and arms the next. A new frame takes five turns for its parts and
// six for its trees; the twelfth finds nothing left and lets the timer rest.
void frmMDIForm::prepareNextPart()
{
    if (preparedFrame() != this)
        return; // the load took the frame and made the rest
    if (!makeFramePart()) {
        if (m_treesFilled == TreeFills)
            return;
        // An exception must not leave a slot into Qt's event loop. The counter rises only after a
        // successful fill, so the load starts again at the tree that failed.
        try {
            fillTree(m_treesFilled);
            ++m_treesFilled;
        } catch (const std::exception &) {
            // The load fills the tree again and says what failed.
            return;
        }
    }
    m_partTimer->start();
}

// A frame that is only prepared does not count. The login's activation handler relies on this to
// choose between the main window and the login window.
bool frmMDIForm::isLoaded()
{
    return !theMainWindow().isNull();
}

// Deletes at once rather than at a later event turn; both pointers are null afterwards, so a
// second call does nothing.
void frmMDIForm::unload()
{
    if (theMainWindow())
        delete theMainWindow().data();
    if (preparedFrame())
        delete preparedFrame().data();
}

void frmMDIForm::endOfProgram()
{
    unload();
    RunProgramEndRoutine();
}

// Makes nothing but the timer. Menus, bars, trees and the work area exist only after makeFramePart
// has run for them, so a fresh object must not be used like a finished window.
frmMDIForm::frmMDIForm()
    : m_iniFile(AppFolder::sysIni())
    , m_partTimer(new QTimer(this))
{
    setObjectName(u"frmMDIForm"_s);
    resize(1200, 800);
    // A timer rather than a posted call: the parts then take turns with the
    // window's own timers and painting instead of running one after another.
    m_partTimer->setSingleShot(true);
    // Zero means the next turn of the event loop. As the timer is single-shot, preparation stops
    // simply by not starting it again.
    m_partTimer->setInterval(0);
    connect(m_partTimer, &QTimer::timeout, this, &frmMDIForm::prepareNextPart);
}

frmMDIForm::~frmMDIForm() = default;

// Builds the next part and returns true, or returns false once all exist. buildGroupBar puts the
// trees and the list of part 2 into its panes, and buildWorkArea places the group bar of part 3,
// so the cases cannot be reordered freely.
bool frmMDIForm::makeFramePart()
{
    switch (m_framePart) {
    case 0:
        buildMenus();
        break;
    case 1:
        buildToolbar();
        break;
    case 2:
        buildNavigationTrees();
        break;
    case 3:
        buildGroupBar();
        break;
    case 4:
        buildWorkArea();
        break;
    default:
        return false;
    }
    ++m_framePart;
    return true;
}

void frmMDIForm::buildMenus()
{
    auto item = [this](QMenu *menu, const char16_t *name, const char16_t *caption,
                    void (frmMDIForm::*handler)()) {
        QAction *a = menu->addAction(QString::fromUtf16(caption));
        a->setObjectName(QString::fromUtf16(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu *file = menuBar()->addMenu(u"文件(&F)"_s);
    file->setObjectName(u"file"_s);
    gsxx = item(file, u"gsxx", u"设置公司信息", &frmMDIForm::gsxx_Click);
    file->addSeparator()->setObjectName(u"sp3"_s);
    tcxt = item(file, u"tcxt", u"退出系统", &frmMDIForm::tcxt_Click);

    QMenu *view = menuBar()->addMenu(u"视图(&V)"_s);
    view->setObjectName(u"st"_s);
    ztl = item(view, u"ztl", u"状态栏", &frmMDIForm::ztl_Click);
    dhs = item(view, u"dhs", u"导航树", &frmMDIForm::dhs_Click);
    gjl = item(view, u"gjl", u"工具栏", &frmMDIForm::gjl_Click);
    QMenu *styles = view->addMenu(u"样式"_s);
    styles->setObjectName(u"styles"_s);
    mrys = item(styles, u"mrys", u"默认样式", &frmMDIForm::mrys_Click);
    zyys = item(styles, u"zyys", u"专业样式", &frmMDIForm::zyys_Click);
    ysys = item(styles, u"ysys", u"圆角样式", &frmMDIForm::ysys_Click);
    // A checked item toggles its mark before it reports the click; the
    // handlers set the marks themselves, so the toggle is taken back first.
    for (QAction *a : {ztl, dhs, gjl, mrys, zyys, ysys}) {
        a->setCheckable(true);
        // Removes the direct connection that item() made; otherwise the handler would run twice
        // for each click.
        disconnect(a, &QAction::triggered, this, nullptr);
    }
    // Wraps a handler so that it sees the mark as it was before the click. With the status bar
    // shown, a click clears the mark, the wrapper sets it again, and ztl_Click then clears it and
    // hides the bar. The action and the handler are captured by value because the locals are gone
    // by then.
    auto checked = [this](QAction *a, void (frmMDIForm::*handler)()) {
        connect(a, &QAction::triggered, this, [this, a, handler] {
            a->setChecked(!a->isChecked());
            (this->*handler)();
        });
    };
    checked(ztl, &frmMDIForm::ztl_Click);
    checked(dhs, &frmMDIForm::dhs_Click);
    checked(gjl, &frmMDIForm::gjl_Click);
    checked(mrys, &frmMDIForm::mrys_Click);
    checked(zyys, &frmMDIForm::zyys_Click);
    checked(ysys, &frmMDIForm::ysys_Click);
    ztl->setChecked(true);
    dhs->setChecked(true);
    gjl->setChecked(true);
    // Sets the marks only. ApplyStyle cannot be called yet, as it needs the group bar and the work
    // area of later parts.
    setStyleMarks(0);

    QMenu *tools = menuBar()->addMenu(u"工具(&T)"_s);
    tools->setObjectName(u"gj"_s);
    wnl = item(tools, u"wnl", u"万年历", &frmMDIForm::wnl_Click);
    jsb = item(tools, u"jsb", u"记事本", &frmMDIForm::jsb_Click);
    jsj = item(tools, u"jsj", u"计算器", &frmMDIForm::jsj_Click);

    QMenu *help = menuBar()->addMenu(u"帮助(&H)"_s);
    help->setObjectName(u"bz"_s);
    spjc = item(help, u"spjc", u"视频教程", &frmMDIForm::spjc_Click);
    rhsy = item(help, u"rhsy", u"如何使用", &frmMDIForm::rhsy_Click);
    gywm = item(help, u"gywm", u"关于我们", &frmMDIForm::gywm_Click);
}

void frmMDIForm::buildToolbar()
{
    Toolbar1 = new ToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    // Panels are numbered from 1: the load writes panels 1 and 2, and the login then writes 2 to
    // 4.
    StatusBar1 = new StatusBar(4, this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    setStatusBar(StatusBar1);

    struct Button {
        const char16_t *key;
        const char16_t *caption;
        int icon;
    };
    const Button buttons[] = {
        {u"showhidden", u"隐藏导航", 19},
        {u"zkfl", u"展开分类", 8},
        {u"sxfl", u"刷新分类", 67},
        {nullptr, nullptr, 0},
        {u"wdzm", u"我的桌面", 115},
        {nullptr, nullptr, 0},
        {u"htmb", u"合同模板", 74},
        {u"xzht", u"新增合同", 48},
        {u"xzxm", u"新增项目", 118},
        {u"xzkh", u"新增客户", 117},
        {u"xgmm", u"修改密码", 66},
        {u"exit", u"退出系统", 1},
    };
    for (const Button &b : buttons) {
        // An entry without a key is a separator, so the twelve entries give ten buttons.
        if (!b.key) {
            Toolbar1->addSeparatorButton();
            continue;
        }
        Toolbar1->addButton(
            QString::fromUtf16(b.key), QString::fromUtf16(b.caption), ShellImage(b.icon));
    }
    Toolbar1->button(u"showhidden"_s)->setToolTip(u"显示/隐藏"_s);
    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmMDIForm::Toolbar1_ButtonClick);
}

// Makes the trees and the settings list without a parent; buildGroupBar's layouts adopt them.
void frmMDIForm::buildNavigationTrees()
{
    const QHash<int, QIcon> images = TreeImages();
    for (int i = 0; i < 6; ++i) {
        TreeView1[i] = new TreeView;
        TreeView1[i]->setObjectName(u"TreeView1_%1"_s.arg(i));
        TreeView1[i]->setImageList(images);
        // The index is captured by value, so the one shared handler learns which tree was clicked.
        connect(TreeView1[i], &TreeView::NodeClick, this,
            [this, i](QTreeWidgetItem *node) { TreeView1_NodeClick(i, node); });
    }
    ListView1 = new ListView;
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setColumnHeaders({u"按钮名称"_s}, {1800});
    ListView1->setIconSize(QSize(24, 24));
    connect(ListView1, &ListView::ItemClick, this, &frmMDIForm::ListView1_ItemClick);
}

void frmMDIForm::buildGroupBar()
{
    PanelControl1 = new QToolBox;
    PanelControl1->setObjectName(u"PanelControl1"_s);
    // Matched to the groups by position, so a new group needs a name here too or the index runs
    // past the end.
    const char16_t *paneNames[] = {
        u"Picture5", u"Picture6", u"Picture7", u"Picture4", u"Picture9", u"Picture8", u"Picture3"};
    int index = 0;
    for (const Group &g : groups) {
        auto *pane = new QWidget;
        pane->setObjectName(QString::fromUtf16(paneNames[index++]));
        // Keeps the group's number with its pane, where it can be read without knowing the page's
        // position.
        pane->setProperty("groupNumber", g.number);
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(twipsToPixels(60), twipsToPixels(60), 0, 0);
        // Trees are chosen by the group's index and not by its place: the fourth group, 货品管理,
        // shows TreeView1[0]. The casts give both branches one common type.
        paneLayout->addWidget(g.tree >= 0 ? static_cast<QWidget *>(TreeView1[g.tree])
                                          : static_cast<QWidget *>(ListView1));
        const int item
            = PanelControl1->addItem(pane, ShellImage(g.icon), QString::fromUtf16(g.title));
        PanelControl1->setItemToolTip(item, QString::fromUtf16(g.description));
    }
    PanelControl1->setCurrentIndex(0);

    struct Setting {
        const char16_t *key;
        const char16_t *text;
    };
    // The key identifies the entry and also selects its picture.
    for (const Setting &s : {Setting {u"yhqx", u" 用户权限"}, {u"cssz", u" 参数设置"},
             {u"htbm", u" 部门分类"}, {u"htfl", u" 合同分类"}, {u"khfl", u" 客商分类"},
             {u"xmfl", u" 项目分类"}, {u"hpfl", u" 货品分类"}})
        ListView1->addItem(QString::fromUtf16(s.key), QString::fromUtf16(s.text),
            SettingImage(QString::fromUtf16(s.key)));
}

void frmMDIForm::buildWorkArea()
{
    // The same sheet that ApplyStyle(0) uses, so a login with the default style finds it in place
    // and skips the costly polish.
    PanelControl1->setStyleSheet(QString::fromUtf16(groupBarSheets[0]));
    Picture1 = new QWidget;
    Picture1->setObjectName(u"Picture1"_s);
    auto *layout = new QVBoxLayout(Picture1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelControl1);
    Picture1->setMinimumWidth(twipsToPixels(MinimumPaneTwips));

    MDIClient = new QMdiArea;
    MDIClient->setObjectName(u"MDIClient"_s);
    MDIClient->setViewMode(QMdiArea::TabbedView);
    MDIClient->setTabsClosable(true);
    MDIClient->setTabsMovable(true);
    MDIClient->setDocumentMode(true);
    MDIClient->setBackground(palette().brush(QPalette::Dark));

    Splitter = new QSplitter(Qt::Horizontal);
    Splitter->setObjectName(u"Picture2"_s);
    Splitter->addWidget(Picture1);
    Splitter->addWidget(MDIClient);
    Splitter->setStretchFactor(0, 0);
    // Extra width goes to the work area when the window grows; the pane keeps its size.
    Splitter->setStretchFactor(1, 1);
    // Dragging can narrow the pane to its minimum but not fold it away.
    Splitter->setChildrenCollapsible(false);
    Splitter->setHandleWidth(twipsToPixels(50));
    setCentralWidget(Splitter);
    // Reports only drags of the handle. Widths set by code do not raise this signal, which is why
    // SetNavigationWidth updates gSplitX itself.
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { gSplitX = NavigationWidth(); });
}

// Needs the whole frame, so instance() calls it after the last part. A failing tree is not caught
// here as it is in the timer's turn: the exception passes through instance() to the login, which
// shows it.
void frmMDIForm::MDIForm_Load()
{
    setWindowTitle(gSysTitle + u"v"_s + QString::fromUtf16(VersionText));
    SetNavigationWidth(InitialPaneTwips);
    StatusBar1->setPanelText(1, u"完成"_s);
    StatusBar1->setPanelText(2, u"当前用户"_s);
    // The desktop shows at once; its counts come in as they are made, so a
    // large database never holds the main window back.
    frmTest::Open();

    // The trees that the frame filled ahead are not filled again.
    for (; m_treesFilled < TreeFills; ++m_treesFilled)
        fillTree(m_treesFilled);

    // Any other value skips the dialog; a successful save in it writes "1". The call is modal, so
    // when the load returns the company name can be read from the file.
    const QString loginCount = Pub_Common::ReadIni(u"soft"_s, u"logincount"_s, m_iniFile);
    if (loginCount.isEmpty() || loginCount == u"0"_s) {
        frmLoginFirst::Open(this, true);
    }
}

// The step number is the filling order, not an index into TreeView1. Step 0 fills tree 1, steps 1
// to 4 take trees 0, 3, 2 and 5 from the table, and step 5 fills tree 4. Step 2, for example,
// reads T_ProjectKind into TreeView1[3]. TreeFills must match the number of steps.
void frmMDIForm::fillTree(int n)
{
    struct KindTree {
        int tree;
        const char16_t *table;
        const char16_t *rootText;
        qint32 topParent;
    };
    static constexpr KindTree kindTrees[] = {
        {0, u"T_ShopKind", u"货品分类目录", 0},
        {3, u"T_ProjectKind", u"项目分类目录", 0},
        {2, u"T_CustomerKind", u"客商分类目录", 0},
        {5, u"T_DataDictionary", u"文档分类目录", 102},
    };
    if (n == 0) {
        Pub_Common::FillContractTree(TreeView1[1]);
    } else if (n <= 4) {
        const KindTree &k = kindTrees[n - 1];
        Pub_Common::FillKindTree(TreeView1[k.tree], QString::fromUtf16(k.table),
            QString::fromUtf16(k.rootText), k.topParent);
    } else {
        FillStatisticsTree();
    }
}

// Runs steps 0 to 4 and leaves out the last, as the statistics tree is made from fixed texts and
// not from the database. It does not touch m_treesFilled.
void frmMDIForm::FillNavigationTrees()
{
    for (int n = 0; n < TreeFills - 1; ++n)
        fillTree(n);
}

void frmMDIForm::FillStatisticsTree()
{
    TreeView *tree = TreeView1[4];
    // Emptied first, so that a repeated fill does not double the entries.
    tree->clearNodes();
    QTreeWidgetItem *top = tree->addItemUnder(nullptr, {}, u"统计汇总"_s, 14, 14);
    struct Report {
        const char16_t *key;
        const char16_t *text;
    };
    struct ReportGroup {
        const char16_t *text;
        QList<Report> reports;
    };
    const ReportGroup reportGroups[] = {
        {u"待审汇总", {{u"dsjejs", u"待审金额结算汇总表"}, {u"dsfhjl", u"待审发货记录汇总表"}}},
        {u"合同统计汇总",
            {{u"sfkjsbb", u"已收(付)款按月汇总表"}, {u"sfkhz", u"合同差额汇总表"},
                {u"ysyf", u"未收(付)款汇总表"}, {u"zxqkmx", u"合同执行情况汇总表"},
                {u"httx", u"合同备忘汇总表"}, {u"bgqk", u"合同变更汇总表"},
                {u"hpmxcx", u"合同货品明细汇总表"}, {u"fhjlmx", u"合同发货记录汇总表"},
                {u"ywyhtsfktj", u"业务员收(付)款统计汇总表"}}},
        {u"项目统计汇总", {{u"xmsfktj", u"项目合同金额汇总表"}, {u"xmhtmx", u"项目合同明细表"}}},
        {u"客商统计汇总", {{u"kstx", u"客商备忘汇总表"}}},
    };
    for (const ReportGroup &g : reportGroups) {
        // The root and the groups get an empty key and only reports carry one, so the key tells a
        // report from a heading.
        QTreeWidgetItem *group = tree->addItemUnder(top, {}, QString::fromUtf16(g.text), 1, 1);
        for (const Report &r : g.reports)
            tree->addItemUnder(
                group, QString::fromUtf16(r.key), QString::fromUtf16(r.text), 26, 26);
    }
    // Only the root is expanded here, which brings the group headings into view.
    top->setExpanded(true);
}

// Converted from whole pixels, so the result can differ slightly from the twips that were asked
// for.
int frmMDIForm::NavigationWidth() const
{
    return pixelsToTwips(Picture1->width());
}

void frmMDIForm::SetNavigationWidth(int twips)
{
    const int width = twipsToPixels(std::max(twips, MinimumPaneTwips));
    QList<int> sizes = Splitter->sizes();
    // Keeps the combined width where it can: sizes 240 and 960 with a new width of 300 become 300
    // and 900. Before the first layout the sizes may be 0, and the work area then still gets a
    // share of 200.
    const int total = std::max(sizes.value(0) + sizes.value(1), width + 200);
    Splitter->setSizes({width, total - width});
    // Makes width() right even before the splitter has laid out its children, so NavigationWidth
    // agrees with gSplitX.
    Picture1->resize(width, Picture1->height());
    gSplitX = pixelsToTwips(width);
}

// Shows a widget as a tab, once per object: a second call with the same pointer brings its tab
// forward. The comparison is by object, so two windows of the same class get two tabs.
QMdiSubWindow *frmMDIForm::ShowWorkWindow(QWidget *window)
{
    for (QMdiSubWindow *sub : MDIClient->subWindowList()) {
        if (sub->widget() == window) {
            sub->showMaximized();
            MDIClient->setActiveSubWindow(sub);
            return sub;
        }
    }
    QMdiSubWindow *sub = MDIClient->addSubWindow(window);
    // The sub window owns the widget, so closing the tab deletes both; a caller must not keep a
    // plain pointer beyond that.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    MDIClient->setActiveSubWindow(sub);
    return sub;
}

// Keeps the three marks exclusive by hand. setChecked does not emit triggered, so no click handler
// runs from here.
void frmMDIForm::setStyleMarks(int style)
{
    mrys->setChecked(style == 0);
    zyys->setChecked(style == 1);
    ysys->setChecked(style == 2);
}

// Changes the look without saving it, so the login can apply the stored style without writing the
// file. Values outside 0 to 2 fall back to 0.
void frmMDIForm::ApplyStyle(int style)
{
    static constexpr int tabStyles[] = {4, 0, 4};
    style = style >= 0 && style <= 2 ? style : 0;
    setStyleMarks(style);
    PanelControl1Style = style;
    jcMDITabs1Style = tabStyles[style];
    // A sheet set again polishes the whole group bar again, on the login's way.
    if (const QString sheet = QString::fromUtf16(groupBarSheets[style]);
        PanelControl1->styleSheet() != sheet)
        PanelControl1->setStyleSheet(sheet);
    // Only tab style 0 gives triangular tabs, so style 1 has them while styles 0 and 2 get rounded
    // ones.
    MDIClient->setTabShape(jcMDITabs1Style == 0 ? QTabWidget::Triangular : QTabWidget::Rounded);
}

// The style handlers apply first and then store the number as text, which the next login compares
// with "1" and "2"; other text means the default.
void frmMDIForm::mrys_Click()
{
    ApplyStyle(0);
    Pub_Common::WriteIni(u"soft"_s, u"style"_s, u"0"_s, m_iniFile);
}

void frmMDIForm::zyys_Click()
{
    ApplyStyle(1);
    Pub_Common::WriteIni(u"soft"_s, u"style"_s, u"1"_s, m_iniFile);
}

void frmMDIForm::ysys_Click()
{
    ApplyStyle(2);
    Pub_Common::WriteIni(u"soft"_s, u"style"_s, u"2"_s, m_iniFile);
}

void frmMDIForm::ztl_Click()
{
    // isVisibleTo asks whether the bar would show along with the window, so the answer holds even
    // while the window itself is hidden.
    ztl->setChecked(!StatusBar1->isVisibleTo(this));
    StatusBar1->setVisible(ztl->isChecked());
}

// Unlike its two neighbours, this flips the mark instead of deriving it from the pane, so it
// depends on the wrapper in buildMenus having restored the mark. Pane and mark both start as on
// and have to change together.
void frmMDIForm::dhs_Click()
{
    Picture1->setVisible(!Picture1->isVisibleTo(this));
    dhs->setChecked(!dhs->isChecked());
}

void frmMDIForm::gjl_Click()
{
    // The mark follows the toolbar's real state. If the toolbar was hidden from the main window's
    // context menu while the mark stayed on, the next click shows it and leaves the mark on.
    gjl->setChecked(!Toolbar1->isVisibleTo(this));
    Toolbar1->setVisible(gjl->isChecked());
}
