#pragma once

#include "platform/db/SqlFilter.h"

#include <QString>
#include <QWidget>

class DocumentList;
class QLabel;
class QLineEdit;
class StyledButton;
class ToolBar;

// The document library: a work window of the main window that lists the
// stored documents of one category of the documents tree (or a search over
// all the operator may see), a page at a time, newest first. It imports
// templates and important documents, downloads any document and deletes
// library documents. One window at a time.
class frmContractTemplate : public QWidget {
    Q_OBJECT

public:
    explicit frmContractTemplate(QWidget *parent = nullptr);
    ~frmContractTemplate() override;

    // The one window, made on first use.
    static frmContractTemplate &instance();
    static bool isLoaded();

    ToolBar *Toolbar7;
    QWidget *Picture2; // the search panel
    QLabel *Picture5;
    QLineEdit *Text1;
    StyledButton *CurtButton1; // 查找
    DocumentList *LSV1;
    QWidget *picPageList;
    QLabel *Label2;
    QLineEdit *txtPageSize;
    QLabel *Label3;
    StyledButton *CurtButton45; // 首页
    StyledButton *CurtButton47; // 上一页
    StyledButton *CurtButton49; // 下一页
    StyledButton *CurtButton2; // 尾页
    StyledButton *CurtButton3; // 跳转
    QLabel *Label1; // the page label

    // The template or important-document category shown last; the import
    // preselects it.
    qint32 SelPar = 0;
    // "83" or "103": the library branch of the category shown last.
    QString Flag;
    // The key of the documents-tree node the window shows.
    QString NodeKey1;

    // Fills the list with page `page` of the documents that meet the
    // condition (-1: the last page) and hands back the page shown, also in
    // gDocListPage. Throws DbError; the list is then empty and the page label
    // as it was.
    void CreateTmpFileList(const SqlFilter &strSearch, qint32 &lCurrentPageFile_m);

    // The documents tree's node click: shows the node's documents ("Root":
    // the search scope) from page 1 under the node's text. False after the
    // failure was shown.
    bool ShowNode(const QString &key, const QString &text);
    // The main toolbar's templates button: the templates from page 1, with the
    // import and delete buttons shown. False after the failure was shown.
    bool ShowTemplates();

    void Toolbar7_ButtonClick(const QString &key);
    void Toolbar7_ButtonMenuClick(const QString &itemKey);
    void LSV1_DblClick();
    void LSV1_ColumnClick(int column);
    void CurtButton1_Click();
    void CurtButton45_Click();
    void CurtButton47_Click();
    void CurtButton49_Click();
    void CurtButton2_Click();
    void CurtButton3_Click();

    // The main window's splitter bar dragged over and dropped on the list or
    // the toolbar, x in twips from the window's left.
    void LSV1_DragOver(int x);
    void LSV1_DragDrop(int x);

private:
    void buildToolbar();
    void buildSearchPanel();
    void buildPageBar();
    // Fills the list for the documents tree's selected category (the search
    // when the box holds text) at the page asked.
    void pageTo(qint32 page);
    void importInto(qint32 branch);
    void download();
    void deleteSelected();
};
