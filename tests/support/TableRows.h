#pragma once

#include "core/Globals.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <initializer_list>

// Every row of the tables as text, each led by its table's name and sorted,
// for "nothing was written" comparisons.
inline QStringList TableRows(std::initializer_list<const char16_t *> tables)
{
    QStringList rows;
    for (const char16_t *table : tables) {
        QSqlQuery q = gConn.query(QStringLiteral("SELECT * FROM ") + QString::fromUtf16(table));
        while (q.next()) {
            QStringList cells {QString::fromUtf16(table)};
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(u'|');
        }
    }
    rows.sort();
    return rows;
}
