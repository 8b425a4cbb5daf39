#pragma once

#include "projects/frmRecordSearch.h"

// The advanced goods search over one of the goods columns.
class frmSearchShop : public frmRecordSearch {
    Q_OBJECT

public:
    explicit frmSearchShop(VSFlexGrid *listGrid, QWidget *parent = nullptr);
};
