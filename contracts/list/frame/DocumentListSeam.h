#pragma once

#include "platform/ui/ListView.h"

#include <QString>

// The documents tab's list. A plain list stands in for the document list
// widget until that exists; swapping it in is this header's business alone.
using DocumentListWidget = ListView;

inline DocumentListWidget *NewDocumentList(QWidget *parent)
{
    auto *list = new DocumentListWidget(parent);
    list->setColumnHeaders(
        {QStringLiteral(u"文件名"), QStringLiteral(u"大小"), QStringLiteral(u"文档分类"),
            QStringLiteral(u"创建者"), QStringLiteral(u"创建时间")},
        {3500, 1000, 2800, 1000, 2000});
    return list;
}

// Lists the documents of the record with the GUID.
inline void FillDocumentList(DocumentListWidget *list, const QString &)
{
    list->clearItems();
}
