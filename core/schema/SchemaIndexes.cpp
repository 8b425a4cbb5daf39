#include "core/schema/SchemaIndexes.h"

#include "core/schema/Schema.h"
#include "platform/db/Database.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace SchemaIndexes {

namespace {

// Indexes of earlier versions whose columns lead a wider index of the schema.
constexpr const char16_t *Replaced[] = {u"IX_Contract_ClassID", u"IX_Contract_SSBM"};

QSet<QString> indexNames(Database &db)
{
    QSet<QString> names;
    QSqlQuery q = db.query(u"SELECT name FROM sqlite_master WHERE type='index'"_s);
    while (q.next())
        names.insert(q.value(0).toString().toLower());
    return names;
}

QStringList upgradeStatements(Database &db)
{
    const QSet<QString> present = indexNames(db);
    QStringList statements;
    for (const Schema::Table &table : Schema::tables())
        for (const Schema::Index &index : table.indexes)
            if (!present.contains(QString::fromLatin1(index.name).toLower()))
                statements << Schema::indexStatement(table, index, SqlDialect::Engine::SQLite);
    for (const char16_t *name : Replaced)
        if (present.contains(QString::fromUtf16(name).toLower()))
            statements << u"DROP INDEX "_s + QString::fromUtf16(name);
    return statements;
}

} // namespace

void addIfMissing(Database &db)
{
    try {
        if (!db.isOpen() || db.engine() != SqlDialect::Engine::SQLite
            || upgradeStatements(db).isEmpty())
            return;
        Transaction tx(db, Transaction::Mode::Immediate);
        // Read again under the lock: another workstation may have done it meanwhile.
        for (const QString &sql : upgradeStatements(db))
            db.query(sql);
        tx.commit();
    } catch (const DbError &) {
        // Kept as it is until a later open can take the change.
    }
}

} // namespace SchemaIndexes
