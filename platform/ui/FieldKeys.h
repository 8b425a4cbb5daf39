#pragma once

#include <QKeyEvent>

// An apostrophe or "|" never gets into a field: both break the statements and
// exports of the older workstations that share the database.
inline bool IsRefusedFieldKey(const QKeyEvent *key)
{
    const QString text = key->text();
    return text == u"'" || text == u"|";
}
