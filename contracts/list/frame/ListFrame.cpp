/*
 * Builds the list window from a ListBinding: commands and search on top, a grid with its pager,
 * and detail tabs below a splitter. Searches, page buttons and Refresh settle a filter that
 * LoadPage hands to the binding's loader with a page number. Filter and page are kept behind the
 * binding's pointers, so paging continues the last search; an empty filter is replaced by the tree
 * node's condition. A selection change loads the pressed tab again for the new record. Loads and
 * index lookups let the event loop run, which is why m_loads and m_searches count overlapping
 * ones.
 */
#include "contracts/list/frame/ListFrame.h"

#include "contracts/list/frame/DocumentListSeam.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/StatusPanel.h"
#include "core/common/CategoryTree.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/schema/SearchIndex.h"
#include "documents/frmOpenFile.h"
#include "documents/frmWddy.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cfenv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Sizes of the frame, in twips.
constexpr int SearchHeight = 255;
constexpr int PagerHeight = 400;
constexpr int PagerButtonWidth = 945;
constexpr int PagerButtonHeight = 300;
// The splitter settles no closer than this to the window's top or bottom.
constexpr int SplitterMargin = 1500;

const QString PagerButtonSheet = u"QPushButton { font-family: \"宋体\"; font-size: 9pt; "
                                 "background: palette(mid); color: black; border: 1px solid "
                                 "palette(dark); } QPushButton:hover { background: rgb(243, 213, "
                                 "161); } QPushButton:pressed { background: rgb(255, 128, 0); } "
                                 "QPushButton:disabled { color: palette(dark); }"_s;

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// A LIKE pattern around the text in which a percent sign still matches any
// run of characters; the other wildcard and escape characters match themselves.
QString searchPattern(const QString &text)
{
    // "A_1" becomes "%A\_1%", so the underscore is matched as itself, while "A%1" becomes "%A%1%"
    // and keeps its wildcard.
    QString escaped;
    for (QChar c : text) {
        if (c == u'\\' || c == u'_' || c == u'[')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

} // namespace

SqlFilter NodeCondition(const ListBinding &binding, const QString &key)
{
    // Exact keys are looked for in the whole list before any prefix is tried, so a fixed key that
    // also begins with some prefix wins wherever its rule stands.
    const NodeRule *rule = nullptr;
    qint32 id = 0;
    for (const NodeRule &r : binding.nodes) {
        if (!r.byPrefix && key == QString::fromUtf16(r.key)) {
            rule = &r;
            break;
        }
    }
    if (!rule) {
        for (const NodeRule &r : binding.nodes) {
            const QString prefix = QString::fromUtf16(r.key);
            bool ok = false;
            if (r.byPrefix && key.startsWith(prefix)) {
                // With the prefix "K", the key "K12" gives id 12; "Kx" does not parse, and the
                // search goes on with the next rule.
                id = key.mid(prefix.size()).toInt(&ok);
                if (ok) {
                    rule = &r;
                    break;
                }
            }
        }
    }
    // A key that fits no rule falls back to the first one. The id is 0 in that case, as a failed
    // toInt also returns 0. Without any rules just the scope is left, or an empty filter.
    if (!rule && !binding.nodes.isEmpty())
        rule = &binding.nodes.first();
    if (!rule)
        return binding.scope ? *binding.scope : SqlFilter {};

    QString clause = QString::fromUtf16(rule->clause);
    if (rule->categoryTable) {
        // The descendants come from the category table; each is checked to be
        // a number before it joins the clause.
        QStringList ids {QString::number(id)};
        const QString children
            = Pub_Common::GetChildIDs(id, QString::fromUtf16(rule->categoryTable));
        for (const QString &part : children.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint32 child = part.trimmed().toInt(&ok);
            if (ok)
                ids << QString::number(child);
        }
        clause = clause.arg(ids.join(u','));
    }
    const SqlFilter node {clause, {}};
    // The scope is added to whichever rule was chosen, so no tree node can lead out of it.
    return binding.scope ? node && *binding.scope : node;
}

namespace {

// Calls a handler for a double-click on the watched widget and lets the event travel on, so the
// widget's own handling still takes place.
class ViewportDoubleClick : public QObject {
public:
    ViewportDoubleClick(QObject *parent, std::function<void()> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void OnViewportDoubleClick(QAbstractScrollArea *view, std::function<void()> handler)
{
    // A scroll area receives its mouse events on the viewport, so the filter has to sit there. It
    // is a child of the view and is destroyed with it; what the handler captures must live as
    // long. A second call adds a second handler and does not replace the first.
    view->viewport()->installEventFilter(new ViewportDoubleClick(view, std::move(handler)));
}

std::optional<qint64> CurrentRecordId(const VSFlexGrid *grid)
{
    // A grid whose first title is not "ID" holds no record list, and its column 0 must not be read
    // as ids.
    if (!grid || grid->Rows() <= 1 || grid->TextMatrix(0, 0) != u"ID"_s)
        return std::nullopt;
    const int row = grid->Row();
    // Row 0 is refused separately, because with FixedRows() at 0 the header would otherwise count
    // as a record.
    if (row < 1 || row < grid->FixedRows() || row >= grid->Rows())
        return std::nullopt;
    bool ok = false;
    const qint64 id = grid->TextMatrix(row, 0).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

std::optional<qint32> PageFromText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4, and "0.5" gives 0, which is
    // refused below. The rounding mode belongs to the whole thread, so the former one is put back
    // at once.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    // The range is tested while the value is still a double, since converting one that does not
    // fit into qint32 is undefined.
    if (rounded < 1 || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

// Search widgets are created inside Picture2 and pager widgets inside picPageList, so those two
// must be declared ahead of them in the class: members are initialised in declaration order.
// Widgets created without a parent get one when the layouts and the splitter take them in.
ListFrame::ListFrame(const ListBinding &binding, QWidget *parent)
    : QWidget(parent)
    , Toolbar1(new ToolBar)
    , Picture2(new QWidget)
    , Picture5(new QLabel(Picture2))
    , Text1(new QLineEdit(Picture2))
    , CurtButton1(new StyledButton(u"查找"_s, Picture2))
    , CurtButton4(new StyledButton(u"高级"_s, Picture2))
    , VSFlexGroup1(new VSFlexGroup)
    , picPageList(new QWidget)
    , Label2(new QLabel(u"单页显示"_s, picPageList))
    , txtPageSize(new QLineEdit(u"20"_s, picPageList))
    , Label3(new QLabel(u"条记录"_s, picPageList))
    , CurtButton45(new StyledButton(u"首页"_s, picPageList))
    , CurtButton47(new StyledButton(u"上一页"_s, picPageList))
    , CurtButton49(new StyledButton(u"下一页"_s, picPageList))
    , CurtButton2(new StyledButton(u"尾页"_s, picPageList))
    , CurtButton3(new StyledButton(u"跳转"_s, picPageList))
    , Label1(new QLabel(picPageList))
    , imgSplitter(new QSplitter(Qt::Vertical))
    , Toolbar2(new ToolBar)
    , PanelStack(new QStackedWidget)
    , m_binding(binding)
{
    setWindowTitle(QString::fromUtf16(binding.caption));
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Small pictures keep all of the commands beside the search area.
    Toolbar1->setIconSize(QSize(16, 16));
    Picture2->setObjectName(u"Picture2"_s);
    VSFlexGroup1->setObjectName(u"VSFlexGroup1"_s);
    picPageList->setObjectName(u"picPageList"_s);
    imgSplitter->setObjectName(u"imgSplitter"_s);
    Toolbar2->setObjectName(u"Toolbar2"_s);
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PanelStack->setObjectName(u"PanelStack"_s);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(Toolbar1, 1);
    top->addWidget(Picture2, 0, Qt::AlignVCenter);

    buildSearchArea();
    buildPager();

    auto *listPart = new QWidget;
    auto *listLayout = new QVBoxLayout(listPart);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(VSFlexGroup1, 1);
    listLayout->addWidget(picPageList);

    auto *tabPart = new QWidget;
    auto *tabLayout = new QVBoxLayout(tabPart);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    tabLayout->addWidget(Toolbar2);
    tabLayout->addWidget(PanelStack, 1);
    buildTabs();

    // Dragging shows a ghost bar and moves the splitter on release; it never
    // settles closer than SplitterMargin to the window's top or bottom.
    imgSplitter->addWidget(listPart);
    imgSplitter->addWidget(tabPart);
    imgSplitter->setOpaqueResize(false);
    imgSplitter->setChildrenCollapsible(false);
    imgSplitter->setHandleWidth(twipsToPixels(100));
    // Handle 0 of a QSplitter is hidden; the bar between the two parts is handle 1.
    imgSplitter->handle(1)->setObjectName(u"imgSplitterHandle"_s);
    // This minimum keeps the bar away from the bottom. The one for the top depends on where the
    // splitter begins and is set in centreSplitter().
    tabPart->setMinimumHeight(twipsToPixels(SplitterMargin));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(imgSplitter, 1);

    // LoadPage() passes neither the page size nor the page label to the loader; the widgets for
    // them are made known here under the window's id.
    Mod_DataManager::RegisterListWindow(binding.window, {txtPageSize, Label1, VSFlexGroup1});

    connect(CurtButton45, &QPushButton::clicked, this, &ListFrame::CurtButton45_Click);
    connect(CurtButton47, &QPushButton::clicked, this, &ListFrame::CurtButton47_Click);
    connect(CurtButton49, &QPushButton::clicked, this, &ListFrame::CurtButton49_Click);
    connect(CurtButton2, &QPushButton::clicked, this, &ListFrame::CurtButton2_Click);
    connect(CurtButton3, &QPushButton::clicked, this, &ListFrame::CurtButton3_Click);
    connect(CurtButton1, &QPushButton::clicked, this, &ListFrame::CurtButton1_Click);
    connect(CurtButton4, &QPushButton::clicked, this, &ListFrame::CurtButton4_Click);
    connect(VSFlexGroup1, &VSFlexGroup::DblClick, this, &ListFrame::VSFlexGroup1_DblClick);
    connect(VSFlexGroup1, &VSFlexGroup::SelChange, this, &ListFrame::VSFlexGroup1_SelChange);
    connect(Toolbar2, &ToolBar::ButtonClick, this, [this](const QString &key) {
        // A tab's number is its place in the binding plus one, so the third tab is button 3. A key
        // that belongs to no tab is ignored.
        for (int i = 0; i < m_binding.tabs.size(); ++i) {
            if (key == QString::fromUtf16(m_binding.tabs[i].key)) {
                Toolbar2_ButtonClick(i + 1);
                return;
            }
        }
    });
    Text1->installEventFilter(this);
    txtPageSize->installEventFilter(this);
}

ListFrame::~ListFrame() = default;

void ListFrame::buildSearchArea()
{
    const QString tip = QString::fromUtf16(m_binding.searchTip);
    Picture5->setObjectName(u"Picture5"_s);
    Picture5->setPixmap(QIcon::fromTheme(u"edit-find"_s).pixmap(twipsToPixels(SearchHeight)));
    Picture5->setGeometry(twipsRect(0, 0, 255, SearchHeight + 60));
    Text1->setObjectName(u"Text1"_s);
    Text1->setStyleSheet(u"background: white;"_s);
    Text1->setToolTip(tip);
    CurtButton1->setObjectName(u"CurtButton1"_s);
    CurtButton1->setToolTip(tip);
    CurtButton4->setObjectName(u"CurtButton4"_s);
    // The system's boxes are a little taller than their design height on a
    // desktop with larger fonts; all of the area keeps one height.
    const int h = SearchHeight + 60;
    // The box starts where the picture's 255 twips end. The binding's positions must allow for
    // that: with a box 2000 wide, a search button placed left of 2255 would cover its end.
    Text1->setGeometry(twipsRect(255, 0, m_binding.searchBoxWidth, h));
    CurtButton1->setGeometry(twipsRect(m_binding.searchButtonLeft, 0, 615, h));
    CurtButton4->setGeometry(twipsRect(m_binding.advancedButtonLeft, 0, 615, h));
    Picture2->setFixedSize(twipsToPixels(m_binding.searchWidth + 60), twipsToPixels(h));
}

void ListFrame::buildPager()
{
    picPageList->setFixedHeight(twipsToPixels(PagerHeight));
    // A child widget does not paint its palette's window colour unless it is told to, and the bar
    // would keep its parent's look. The labels are transparent so that this colour shows behind
    // them.
    picPageList->setAutoFillBackground(true);
    QPalette palette = picPageList->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
    picPageList->setPalette(palette);

    for (QLabel *label : {Label2, Label3, Label1}) {
        label->setStyleSheet(u"color: rgb(64, 64, 64); background: transparent;"_s);
    }
    Label2->setObjectName(u"Label2"_s);
    Label3->setObjectName(u"Label3"_s);
    Label1->setObjectName(u"Label1"_s);
    txtPageSize->setObjectName(u"txtPageSize"_s);
    Label2->setGeometry(twipsRect(10, 75, 780, 270));
    txtPageSize->setGeometry(twipsRect(800, 15, 495, 330));
    Label3->setGeometry(twipsRect(1320, 75, 700, 270));
    Label1->setGeometry(twipsRect(7080, 75, 8415, 270));

    struct Place {
        StyledButton *button;
        const char16_t *name;
        int left;
    };
    // Each left edge is the one before plus PagerButtonWidth: 2040 + 945 = 2985, and so on to
    // 5820, whose button ends at 6765, ahead of Label1 at 7080. A new width means new positions.
    // The first entry names Place so that the type of the list can be deduced.
    for (const Place &p : {Place {CurtButton45, u"CurtButton45", 2040},
             {CurtButton47, u"CurtButton47", 2985}, {CurtButton49, u"CurtButton49", 3930},
             {CurtButton2, u"CurtButton2", 4875}, {CurtButton3, u"CurtButton3", 5820}}) {
        p.button->setObjectName(QString::fromUtf16(p.name));
        p.button->setStyleSheet(PagerButtonSheet);
        p.button->setGeometry(twipsRect(p.left, 15, PagerButtonWidth, PagerButtonHeight + 45));
    }
}

void ListFrame::buildTabs()
{
    // The index i is shared: tab i of the binding has page i of PanelStack and entry i of
    // Picture1, PanelToolbars and PanelContents. They are filled together in one pass and must not
    // be reordered singly.
    for (int i = 0; i < m_binding.tabs.size(); ++i) {
        const TabBinding &tab = m_binding.tabs[i];
        QAction *button
            = Toolbar2->addButton(QString::fromUtf16(tab.key), QString::fromUtf16(tab.caption));
        button->setCheckable(true);

        auto *panel = new QWidget;
        panel->setObjectName(u"Picture1_%1"_s.arg(i));
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, twipsToPixels(100), twipsToPixels(30));
        panelLayout->setSpacing(0);

        QWidget *content = nullptr;
        if (tab.kind == PanelContent::Documents) {
            content = NewDocumentList(panel);
        } else {
            auto *grid = new VSFlexGrid(panel);
            // A new grid has its header row alone, which the rest of the code reads as an empty
            // list.
            grid->setRows(1);
            grid->setFixedRows(1);
            content = grid;
        }
        content->setObjectName(QString::fromUtf16(tab.content));
        auto *toolbar = new ToolBar(panel);
        toolbar->setObjectName(QString::fromUtf16(tab.toolbar));
        toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const PanelButton &b : tab.buttons)
            toolbar->addButton(QString::fromUtf16(b.key), QString::fromUtf16(b.caption));
        panelLayout->addWidget(content, 1);
        panelLayout->addWidget(toolbar);

        PanelStack->addWidget(panel);
        Picture1.append(panel);
        PanelToolbars.append(toolbar);
        PanelContents.append(content);
    }
}

VSFlexGrid *ListFrame::grid() const
{
    return VSFlexGroup1->FlexGrid();
}

QWidget *ListFrame::content(const QString &name) const
{
    // Looks for the exact object name that buildTabs() took from the binding and gives null when
    // no panel has it, so a caller must be sure of the name or test the result.
    for (QWidget *w : PanelContents) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

void ListFrame::ClosePagelist()
{
    // The page size box is left enabled, so Enter in it can start another load while the buttons
    // are off.
    for (StyledButton *b : {CurtButton2, CurtButton3, CurtButton49, CurtButton47, CurtButton45})
        b->setEnabled(false);
    Label1->hide();
}

void ListFrame::OpenPagelist()
{
    for (StyledButton *b : {CurtButton2, CurtButton3, CurtButton49, CurtButton47, CurtButton45})
        b->setEnabled(true);
    Label1->show();
}

bool ListFrame::LoadPage(const SqlFilter &condition, qint32 &page, bool disablePager)
{
    // Loads give the event loop turns, so another may start meanwhile; the
    // pager opens again when the last of them has ended.
    if (disablePager) {
        ClosePagelist();
        // Two overlapping loads take the count to 2; the first to end leaves 1 and the pager
        // closed, the second reaches 0 and opens it.
        ++m_loads;
    }
    // A failure comes back as false and does not unwind past this point, so the count is taken
    // down after a failed load too.
    const bool ok = RunCommand([&] { m_binding.loader(condition, grid(), 0, page, true); });
    if (!ok) {
        // What the failed load left behind is not a page of the list.
        if (grid()->Rows() > 1)
            grid()->setRows(1);
        Label1->setText(QString());
        VSFlexGroup1->setCaption(QString());
    } else if (grid()->Rows() > 1 && grid()->Row() < 1) {
        // The first record is the current one, so the tabs have a contract.
        grid()->setRow(1);
    }
    if (disablePager && --m_loads == 0)
        OpenPagelist();
    return ok;
}

SqlFilter ListFrame::StoredOrNodeFilter()
{
    // A stored filter is used as it stands. While it is empty the selected tree node is asked, and
    // its condition is stored, so the following page changes keep to it even if another node is
    // selected without a new filter being set.
    if (m_binding.filter->isEmpty())
        *m_binding.filter
            = NodeCondition(m_binding, Seam::current().selectedNodeKey(m_binding.tree));
    return *m_binding.filter;
}

void ListFrame::runLoad(qint32 &page)
{
    SqlFilter filter;
    // Forming the condition may read the category table and fail; the list then stays as it was
    // and no load is started.
    if (!RunCommand([&] { filter = StoredOrNodeFilter(); }))
        return;
    LoadPage(filter, page);
}

bool ListFrame::Refresh()
{
    // Differs from runLoad() in telling the caller the result: false when either the filter could
    // not be formed or the load failed.
    SqlFilter filter;
    if (!RunCommand([&] { filter = StoredOrNodeFilter(); }))
        return false;
    return LoadPage(filter, *m_binding.page);
}

void ListFrame::CurtButton45_Click()
{
    *m_binding.page = 1;
    runLoad(*m_binding.page);
}

void ListFrame::CurtButton47_Click()
{
    // On the first page there is nothing before, so the list is not even loaded again.
    if (*m_binding.page < 2)
        return;
    --*m_binding.page;
    runLoad(*m_binding.page);
}

void ListFrame::CurtButton49_Click()
{
    // The bound keeps the page number from overflowing. How many pages there are is not known
    // here.
    if (*m_binding.page < std::numeric_limits<qint32>::max())
        ++*m_binding.page;
    runLoad(*m_binding.page);
}

void ListFrame::CurtButton2_Click()
{
    // The number of the last page is not known here, so -1 asks for it. A local variable carries
    // it, because runLoad() takes a reference.
    qint32 last = -1;
    runLoad(last);
}

void ListFrame::CurtButton3_Click()
{
    const std::optional<qint32> page
        = PageFromText(InputBox(u"请输入您要跳转到的页数"_s, gSysTitle));
    // Text that gives no page, such as "0" or "abc", leaves both the stored page and the list
    // alone.
    if (!page)
        return;
    *m_binding.page = *page;
    runLoad(*m_binding.page);
}

void ListFrame::CurtButton1_Click()
{
    const QuickSearchRules &rules = m_binding.search;
    QString text = Text1->text();
    // Takes out every occurrence of each listed character before the text is judged empty or made
    // into a pattern.
    for (QChar c : QStringView(rules.removed))
        text.remove(c);
    if (rules.writeBack)
        Text1->setText(text);
    // blankAsTypedIsEmpty looks at the box, which holds the stripped text if it was written back
    // above. Two blanks count as empty under that rule; without it they are a text to search for,
    // unless blanks are among the removed characters.
    const bool empty
        = rules.blankAsTypedIsEmpty ? Text1->text().trimmed().isEmpty() : text.isEmpty();

    // The binding's clause for an empty search is the base in both cases; a typed text narrows it
    // further.
    SqlFilter condition {QString::fromUtf16(rules.emptyClause), {}};
    if (m_binding.scope)
        condition = condition && *m_binding.scope;
    // The index is asked while the event loop turns: a search started
    // meanwhile is the newer one, and this one gives way to it.
    const int search = ++m_searches;
    if (!empty) {
        condition = condition
            && SearchIndex::likeAny(
                QString::fromUtf16(rules.table), rules.matched, searchPattern(text));
        // If search 4 is waiting for the index when search 5 begins, the counter reads 5 on its
        // return, and search 4 leaves the stored filter and the list untouched.
        if (search != m_searches)
            return;
        *m_binding.filter = condition;
    }
    qint32 firstPage = 1;
    // With keepPage the first page is loaded through a local, and the window's stored page
    // survives the search; otherwise the stored page itself becomes 1. Without firstPage the
    // search opens at the page the list was on.
    qint32 &page = rules.firstPage && rules.keepPage ? firstPage : *m_binding.page;
    if (rules.firstPage)
        page = 1;
    // A typed search has stored its filter before loading. An empty one stores it after a
    // successful load, so if it fails the page buttons go on with the former filter.
    if (LoadPage(condition, page, rules.disablePager) && empty)
        *m_binding.filter = condition;
    if (rules.statusDone)
        StatusPanel::Set(QString::fromUtf16(StatusPanel::Done));
}

void ListFrame::CurtButton4_Click()
{
    if (m_binding.openAdvancedSearch)
        RunCommand([this] { m_binding.openAdvancedSearch(*this); });
}

void ListFrame::VSFlexGroup1_DblClick()
{
    bool granted = false;
    // A failed permission lookup and a missing permission are kept apart: the first ends here, the
    // second goes on to the message below.
    if (!RunCommand(
            [&] { granted = Pub_Common::HasPurview(gUserAccount, m_binding.dblClickPurview); }))
        return;
    if (!granted) {
        MsgBox(QString::fromUtf16(Pub_Common::NoPurviewText), vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (m_binding.openRecord)
        RunCommand([this] { m_binding.openRecord(*this); });
}

void ListFrame::Toolbar2_ButtonClick(int button)
{
    if (button < 1 || button > m_binding.tabs.size()) {
        // A click toggles a checkable button by itself, so the marks are set again from m_pressed
        // even when nothing is loaded.
        showPressed();
        return;
    }
    const std::optional<qint64> id = CurrentRecordId(grid());
    bool switched = false;
    if (id) {
        // A binding without loadTab counts as loaded. When loadTab returns false or fails,
        // m_pressed and the visible panel stay with the former tab. Pressing the current tab again
        // takes the same path and serves as its reload.
        RunCommand([&] { switched = !m_binding.loadTab || m_binding.loadTab(*this, button, *id); });
    }
    if (switched) {
        m_pressed = button;
        PanelStack->setCurrentIndex(button - 1);
    }
    showPressed();
}

void ListFrame::ImportDocuments(const QString &table, int objFlag, int button)
{
    const std::optional<qint64> record = CurrentRecordId(grid());
    if (!record)
        return;
    // Tells a missing row from a row without a GUID: the first leaves this unset and ends the
    // command, the second gives an empty string and goes on.
    std::optional<QString> guid;
    if (!RunCommand([&] {
            // The table name is joined in as text, so callers have to pass a fixed name; the
            // record's id is bound.
            QSqlQuery row
                = gConn.query(u"select GUID from "_s + table + u" where ID=?"_s, {*record});
            if (row.next())
                guid = row.value(0).toString();
        }))
        return;
    if (!guid)
        return; // deleted meanwhile
    frmWddy dialog(this);
    connect(&dialog, &frmWddy::imported, this, [this, button] { Toolbar2_ButtonClick(button); });
    // The dialog is shown when Prepare accepts the record. The tab is loaded again at each
    // imported signal, not when the dialog closes.
    if (dialog.Prepare(*guid, objFlag))
        ShowModal(&dialog);
}

void ListFrame::DownloadDocuments(DocumentList *list)
{
    // The list gathers the file names while it collects the ids, so the order matters: clear,
    // collect, then read. Without the clearing, names from an earlier call could remain.
    list->selectFileNames.clear();
    const QList<qint64> ids = list->GetListViewSelectIDs();
    if (ids.isEmpty())
        return;
    frmOpenFile::Open(this, ids, list->selectFileNames.split(u','));
}

QList<qint64> ListFrame::DocumentsToDelete(DocumentList *list)
{
    const QList<qint64> ids = list->GetListViewSelectIDs();
    if (ids.isEmpty())
        return {};
    // Deletes nothing itself. The caller gets the ids after a yes and an empty list otherwise, the
    // same as for no selection; the default button is the second one, so a hasty Enter answers no.
    if (MsgBox(
            u"确定删除吗？删除后将不可恢复。"_s, vbYesNo | vbQuestion | vbDefaultButton2, gSysTitle)
        != vbYes)
        return {};
    return ids;
}

void ListFrame::showPressed()
{
    // Exactly the tab numbered m_pressed is shown as down; with 0 no tab is.
    for (int i = 0; i < m_binding.tabs.size(); ++i)
        Toolbar2->setPressed(QString::fromUtf16(m_binding.tabs[i].key), i + 1 == m_pressed);
}

void ListFrame::VSFlexGroup1_SelChange()
{
    // Until a tab has been opened, moving through the list loads no details.
    if (m_pressed > 0)
        Toolbar2_ButtonClick(m_pressed);
}

void ListFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreSplitter();
}

void ListFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    centreSplitter();
}

void ListFrame::centreSplitter()
{
    // A new size puts the splitter back at half the window's height.
    if (layout())
        layout()->activate();
    const int margin = twipsToPixels(SplitterMargin);
    // The margin counts from the window's top while the splitter begins lower down: a margin of
    // 100 pixels and a splitter at 40 leave the list part a minimum of 60.
    imgSplitter->widget(0)->setMinimumHeight(std::max(0, margin - imgSplitter->y()));
    const QList<int> sizes = imgSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Before the first layout the parts may have no height yet, and there is nothing to divide.
    if (total <= 0)
        return;
    // In a window 800 high with the splitter at 40, the list part gets 400 - 40 = 360 pixels, so
    // the bar lies in the middle of the window and not of the splitter. Clamping keeps the lower
    // part from a negative size.
    const int top = std::clamp(height() / 2 - imgSplitter->y(), 0, total);
    imgSplitter->setSizes({top, total - top});
}

bool ListFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == Text1) {
        // Enter on an empty box does not search, unlike the search button. The key is passed on to
        // the box in either case.
        if (enter && !Text1->text().isEmpty())
            CurtButton1_Click();
        return false;
    }
    if (watched == txtPageSize) {
        if (enter) {
            // Enter applies a new page size from the first page, as the old page number would
            // point at other records. The key is used up here.
            CurtButton45_Click();
            QApplication::beep();
            return true;
        }
        const QString text = key->text();
        if (text.isEmpty())
            return false; // a key without a character (arrows, Delete)
        const QChar c = text.at(0);
        // isDigit() also accepts digits of other scripts and full-width ones, so the range is
        // narrowed to 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            return false;
        // Character 8 is Backspace, which carries a text and would otherwise be refused with the
        // letters.
        if (c == u'.' || c == QChar(8))
            return false;
        QApplication::beep();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListFrame::AddRecordListButtons(bool columnSettings)
{
    struct Button {
        const char16_t *key;
        const char16_t *caption;
        const char16_t *icon;
    };
    static constexpr Button buttons[] = {
        {u"tj", u"新增", u"document-new"},
        {u"sc", u"删除", u"edit-delete"},
        {u"xg", u"修改", u"document-properties"},
        {u"fz", u"复制", u"edit-copy"},
        {u"dy", u"打印", u"document-print"},
        {u"dc", u"导出", u"document-save-as"},
        {u"dr", u"导入", u"document-open"},
        {u"sx", u"刷新", u"view-refresh"},
        {u"bg", u"表格", u"preferences-system"},
        {u"gb", u"关闭", u"window-close"},
    };
    // The pictures come from the program's theme, whoever shows a window first.
    UseIconTheme();
    for (const Button &b : buttons) {
        // The string view makes this compare characters; two plain char16_t pointers would be
        // compared by address.
        if (b.key == std::u16string_view(u"bg") && !columnSettings)
            continue;
        Toolbar1->addButton(QString::fromUtf16(b.key), QString::fromUtf16(b.caption),
            QIcon::fromTheme(QString::fromUtf16(b.icon)));
    }
}
