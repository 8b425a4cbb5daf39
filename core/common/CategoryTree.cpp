#include "CategoryTree.h"

#include "Globals.h"
#include "schema/Schema.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace Pub_Common {

namespace {

// Table names reach the statements as text; only the tree tables pass.
QString treeTable(const QString &table)
{
    const Schema::Table *t = Schema::findTable(table);
    if (!t || !Schema::hasColumn(table, u"UpID"))
        throw DbError(u"不是分类表: "_s + table);
    return QString::fromLatin1(t->name);
}

void appendChildren(qint32 id, const QString &sql, QSet<qint32> &seen, QString &out)
{
    QList<qint32> children;
    {
        QSqlQuery q = gConn.query(sql, {id});
        while (q.next())
            children << q.value(0).toInt();
    }
    for (const qint32 child : std::as_const(children)) {
        if (seen.contains(child))
            continue;
        seen.insert(child);
        if (!out.isEmpty())
            out += u',';
        out += QString::number(child);
        appendChildren(child, sql, seen, out);
    }
}

} // namespace

QString GetChildIDs(qint32 id, const QString &table)
{
    const QString sql = u"SELECT ID FROM "_s + treeTable(table) + u" WHERE UpID=?"_s;
    QSet<qint32> seen{id};
    QString out;
    appendChildren(id, sql, seen, out);
    return out;
}

} // namespace Pub_Common
