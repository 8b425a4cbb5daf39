#pragma once

#include "projects/MasterListWindow.h"

class frmShopKindMdy;

// The goods list, with the panes of the related contracts, customers,
// projects and documents. Every operator sees every goods row. One window at
// a time.
class frmShopList : public MasterListWindow {
    Q_OBJECT

public:
    explicit frmShopList(QWidget *parent = nullptr);
    ~frmShopList() override;

    static frmShopList &instance();
    static bool isLoaded();

    // Opens the goods dialog on the current row: flag 0 modifies the goods,
    // 1 copies it as new goods.
    void ShopKindMdy(int flag);

protected:
    void newRecord() override;
    void openRecord(bool copy) override;
    void refresh() override;
};

ListBinding ShopListBinding();
