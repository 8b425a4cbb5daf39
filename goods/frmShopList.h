#pragma once

#include "contracts/list/frame/ListFrame.h"

class DocumentList;
class RecordPanes;
class frmShopKindMdy;

// The goods list: the list-window frame bound to the goods, with its command
// toolbar and the panes of the related contracts, customers, projects and
// documents. Every operator sees every goods row. One window at a time.
class frmShopList : public ListFrame {
    Q_OBJECT

public:
    explicit frmShopList(QWidget *parent = nullptr);
    ~frmShopList() override;

    static frmShopList &instance();
    static bool isLoaded();

    VSFlexGrid *VS2;
    VSFlexGrid *VsFwjl;
    VSFlexGrid *VSFlexGrid1;
    DocumentList *LSV1;
    ToolBar *Toolbar3;
    ToolBar *Toolbar4;
    ToolBar *Toolbar5;
    ToolBar *Toolbar7;
    RecordPanes *Panes;

    void Toolbar1_ButtonClick(const QString &key);
    // Opens the goods dialog on the current row: flag 0 modifies the goods,
    // 1 copies it as new goods.
    void ShopKindMdy(int flag);

private:
    void buildToolbar();
    void showDialog(frmShopKindMdy &dialog);
};

ListBinding ShopListBinding();
