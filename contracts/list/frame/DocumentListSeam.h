#pragma once

#include "documents/DocumentList.h"

#include <QString>

// The documents tab's list of every list window.
using DocumentListWidget = DocumentList;

inline DocumentListWidget *NewDocumentList(QWidget *parent)
{
    return new DocumentListWidget(parent);
}

// Lists the documents of the record with the GUID.
inline void FillDocumentList(DocumentListWidget *list, const QString &guid)
{
    list->CreateTmpFileList(guid);
}
