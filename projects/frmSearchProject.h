#pragma once

#include "projects/frmRecordSearch.h"

// The advanced project search: one column of the project list's searchable
// columns, a category, department or nature matched by its own name.
class frmSearchProject : public frmRecordSearch {
    Q_OBJECT

public:
    explicit frmSearchProject(VSFlexGrid *listGrid, QWidget *parent = nullptr);
};
