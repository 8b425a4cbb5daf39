#pragma once

#include "core/loaders/ListLoaders.h"
#include "platform/db/SqlFilter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class DocumentList;
class ListFrame;
class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class StyledButton;
class ToolBar;
class VSFlexGrid;
class VSFlexGroup;

// One rule of a navigation tree: the node key (or, with byPrefix, the key's
// start followed by a category id) and the condition it stands for. With a
// category table, "%1" in the clause becomes the id and all its descendants.
struct NodeRule {
    const char16_t *key;
    bool byPrefix;
    const char16_t *clause; // empty: the row-visibility condition alone
    const char16_t *categoryTable;
};

// What the quick search of a list does with the typed text.
struct QuickSearchRules {
    const char16_t *removed; // characters taken out of the text
    bool writeBack; // the shortened text goes back into the box
    bool blankAsTypedIsEmpty; // false: empty once the characters are removed
    const char16_t *emptyClause; // the condition of an empty search
    QStringList matched; // columns compared with the pattern
    bool firstPage; // false: the current page is loaded again
    bool disablePager;
    bool statusDone; // "完成" in the status bar afterwards
    // With firstPage: page 1 is shown while the list's page stays where it
    // was, so the pager goes on from there.
    bool keepPage = false;
    // The table of the matched columns, named where its substring index
    // answers the match; unnamed, the columns stand alone in the condition.
    const char16_t *table = nullptr;
};

enum class PanelContent { Grid, Documents };

struct PanelButton {
    const char16_t *key;
    const char16_t *caption;
};

// A tab of the detail strip and its panel: toolbar along the bottom edge, the
// grid or the document list above it.
struct TabBinding {
    const char16_t *key;
    const char16_t *caption;
    const char16_t *toolbar;
    const char16_t *content;
    PanelContent kind;
    QList<PanelButton> buttons;
};

// What a list window binds into the frame. Everything else of the frame is
// the same for the four main lists.
struct ListBinding {
    const char16_t *caption;
    int tree; // navigation tree of the main window
    Mod_DataManager::ListWindow window;
    void (*loader)(const SqlFilter &, VSFlexGrid *, int, qint32 &, bool);
    qint32 *page;
    SqlFilter *filter;
    const SqlFilter *scope; // null: every row is visible
    QList<NodeRule> nodes; // the first rule also serves a tree without a selection
    QuickSearchRules search;
    // Search area: widths and places in twips, the tooltip of box and button.
    int searchWidth;
    int searchBoxWidth;
    int searchButtonLeft;
    int advancedButtonLeft;
    const char16_t *searchTip;
    // The window's own search window, given the frame.
    std::function<void(ListFrame &)> openAdvancedSearch;
    // Double-click on the list grid: the permission item, then the opener.
    qint32 dblClickPurview;
    std::function<void(ListFrame &)> openRecord;
    QList<TabBinding> tabs;
    // Loads tab `button` (from 1) for the record `id`; false leaves the tab
    // strip as it was.
    std::function<bool(ListFrame &, int button, qint64 id)> loadTab;
};

// The condition a node of the list's tree stands for, with the row-visibility
// condition joined in brackets. Category ids enter as numbers.
SqlFilter NodeCondition(const ListBinding &binding, const QString &key);

// The id of the grid's current record: the grid has rows below its "ID"
// header and the current row's id cell holds a whole number. The header row
// is never taken for a record.
std::optional<qint64> CurrentRecordId(const VSFlexGrid *grid);

// A typed page number: a whole number, a fraction rounded half to even; none
// for an empty, non-numeric, zero, negative or out-of-range answer.
std::optional<qint32> PageFromText(const QString &text);

// Runs the handler on every double-click inside the view's viewport, on its
// free area below the items too (the documents tab's list).
void OnViewportDoubleClick(QAbstractScrollArea *view, std::function<void()> handler);

// The list-window frame: command toolbar with the quick search, the list grid
// with its pager, a splitter, the detail tab strip and its panels.
class ListFrame : public QWidget {
    Q_OBJECT

public:
    ListFrame(const ListBinding &binding, QWidget *parent = nullptr);
    ~ListFrame() override;

    const ListBinding &binding() const { return m_binding; }

    ToolBar *Toolbar1;
    QWidget *Picture2;
    QLabel *Picture5;
    QLineEdit *Text1;
    StyledButton *CurtButton1;
    StyledButton *CurtButton4;
    VSFlexGroup *VSFlexGroup1;
    QWidget *picPageList;
    QLabel *Label2;
    QLineEdit *txtPageSize;
    QLabel *Label3;
    StyledButton *CurtButton45;
    StyledButton *CurtButton47;
    StyledButton *CurtButton49;
    StyledButton *CurtButton2;
    StyledButton *CurtButton3;
    QLabel *Label1;
    QSplitter *imgSplitter;
    ToolBar *Toolbar2;
    QStackedWidget *PanelStack;
    QList<QWidget *> Picture1; // the panels, one per tab
    QList<ToolBar *> PanelToolbars;
    QList<QWidget *> PanelContents;

    VSFlexGrid *grid() const;

    void ClosePagelist();
    void OpenPagelist();

    // Loads a page of the condition into the list grid, the pager disabled
    // meanwhile; a failure is shown and leaves the grid visibly incomplete.
    bool LoadPage(const SqlFilter &condition, qint32 &page, bool disablePager = true);
    // The stored filter, or the selected node's condition stored as the filter.
    SqlFilter StoredOrNodeFilter();
    // Reloads the current page of the stored filter.
    bool Refresh();

    void CurtButton45_Click(); // 首页
    void CurtButton47_Click(); // 上一页
    void CurtButton49_Click(); // 下一页
    void CurtButton2_Click(); // 尾页
    void CurtButton3_Click(); // 跳转
    void CurtButton1_Click(); // quick search
    void CurtButton4_Click(); // advanced search
    void VSFlexGroup1_DblClick();

    // Presses tab `button` (from 1): loads it for the current record, brings
    // its panel forward and shows the button pressed. Other windows call it
    // after they changed the record's sub-records.
    void Toolbar2_ButtonClick(int button);
    // The pressed tab (from 1), or 0 before the first completed press.
    int PressedTab() const { return m_pressed; }
    void VSFlexGroup1_SelChange();

    // The documents tab's 导入 for the record of the current row, whose GUID
    // is read from `table`; the import dialog's opener flag names this list
    // and tab `button` is pressed again once it has imported.
    void ImportDocuments(const QString &table, int objFlag, int button);
    // The documents tab's 下载: the list's selected documents, opened or saved.
    void DownloadDocuments(DocumentList *list);
    // The documents tab's 删除 up to the delete itself: the list's selected
    // documents once the operator has confirmed; none when nothing is
    // selected or the operator declines.
    QList<qint64> DocumentsToDelete(DocumentList *list);

    // The tab's content, by the control's name.
    QWidget *content(const QString &name) const;
    template <class T> T *content(const char16_t *name) const
    {
        return static_cast<T *>(content(QString::fromUtf16(name)));
    }
    // The record lists' toolbar, 新增 to 关闭; 表格 only for a list that has
    // column settings.
    void AddRecordListButtons(bool columnSettings);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSearchArea();
    void buildPager();
    void buildTabs();
    void showPressed();
    void centreSplitter();
    void runLoad(qint32 &page);

    ListBinding m_binding;
    int m_pressed = 0;
    int m_loads = 0;
    int m_searches = 0;
};
