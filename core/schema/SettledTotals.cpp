#include "core/schema/SettledTotals.h"

#include "platform/db/Database.h"

using namespace Qt::StringLiterals;

namespace SettledTotals {

namespace {

constexpr const char16_t *InsertTrigger = u"TR_ContractSZ_Settled_Insert";
constexpr const char16_t *DeleteTrigger = u"TR_ContractSZ_Settled_Delete";
constexpr const char16_t *UpdateTrigger = u"TR_ContractSZ_Settled_Update";

// One line's share of its contract's total, as the summary has always added it.
QString cents(const QString &row)
{
    return u"COALESCE(CAST(ROUND("_s + row + u".Sssfje*100) AS INTEGER),0)"_s;
}

// Only whole-number contract ids can name a contract; any other value never
// joins one, so it is not counted.
QString counted(const QString &row)
{
    return row + u".ISSP=1 AND typeof("_s + row + u".Contract_ID)='integer'"_s;
}

// Adds a line's share (taken away with sign -) to its contract's total.
QString add(const QString &row, const QString &sign)
{
    return u"INSERT INTO T_ContractSettled (Contract_ID, Cents) SELECT "_s + row
        + u".Contract_ID, "_s + sign + cents(row) + u" WHERE "_s + counted(row)
        + u" ON CONFLICT (Contract_ID) DO UPDATE SET Cents=Cents+excluded.Cents;"_s;
}

QString dropZero(const QString &ids)
{
    return u"DELETE FROM T_ContractSettled WHERE Contract_ID IN ("_s + ids + u") AND Cents=0;"_s;
}

} // namespace

QStringList createStatements()
{
    return {
        u"CREATE TABLE T_ContractSettled (Contract_ID INTEGER PRIMARY KEY, Cents INTEGER NOT "
        "NULL)"_s,
        u"CREATE TRIGGER "_s + QString::fromUtf16(InsertTrigger)
            + u" AFTER INSERT ON T_ContractSZ WHEN "_s + counted(u"NEW"_s) + u" BEGIN "_s
            + add(u"NEW"_s, {}) + dropZero(u"NEW.Contract_ID"_s) + u" END"_s,
        u"CREATE TRIGGER "_s + QString::fromUtf16(DeleteTrigger)
            + u" AFTER DELETE ON T_ContractSZ WHEN "_s + counted(u"OLD"_s) + u" BEGIN "_s
            + add(u"OLD"_s, u"-"_s) + dropZero(u"OLD.Contract_ID"_s) + u" END"_s,
        u"CREATE TRIGGER "_s + QString::fromUtf16(UpdateTrigger)
            + u" AFTER UPDATE OF Sssfje, ISSP, Contract_ID "
              "ON T_ContractSZ BEGIN "_s
            + add(u"OLD"_s, u"-"_s) + add(u"NEW"_s, {})
            + dropZero(u"OLD.Contract_ID, NEW.Contract_ID"_s) + u" END"_s,
    };
}

bool present(Database &db)
{
    if (db.engine() != SqlDialect::Engine::SQLite)
        return false;
    return db.scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?"_s,
                 {QString::fromUtf16(Table)})
               .toInt()
        > 0;
}

bool addIfMissing(Database &db)
{
    try {
        if (db.engine() != SqlDialect::Engine::SQLite || present(db))
            return true;
        // Two workstations that open an old database at once: the second
        // waits for the first's lock and then finds the totals made.
        Transaction tx(db);
        if (present(db))
            return true;
        // Triggers left without their table would refuse to be made again.
        for (const char16_t *name : {InsertTrigger, DeleteTrigger, UpdateTrigger})
            db.query(u"DROP TRIGGER IF EXISTS "_s + QString::fromUtf16(name));
        for (const QString &sql : createStatements())
            db.query(sql);
        db.query(u"INSERT INTO T_ContractSettled (Contract_ID, Cents) SELECT Contract_ID, total "
                 "FROM (SELECT Contract_ID, SUM("_s
            + cents(u"T_ContractSZ"_s) + u") AS total FROM T_ContractSZ WHERE "_s
            + counted(u"T_ContractSZ"_s) + u" GROUP BY Contract_ID) WHERE total<>0"_s);
        tx.commit();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace SettledTotals
