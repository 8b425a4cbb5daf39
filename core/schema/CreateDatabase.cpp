#include "core/schema/CreateDatabase.h"

#include "core/common/TextRoutines.h"
#include "core/schema/DataFiledSeed.h"
#include "core/schema/Schema.h"
#include "core/schema/SearchIndex.h"
#include "core/schema/SettledTotals.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "platform/db/DiskSettings.h"
#include "platform/protect/PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace CreateDatabase {

namespace {

struct TreeRow {
    int id;
    int upId;
    const char16_t *name;
};

// The fixed rows of the parameter dictionary: the value lists the program
// names by id, the document categories and the labels of the contract's
// user-defined fields.
constexpr TreeRow dictionaryRows[] = {
    {2, 0, u"客商类型"},
    {4, 0, u"币种"},
    {6, 0, u"合同状态"},
    {47, 6, u"执行"},
    {48, 6, u"中止"},
    {115, 6, u"完成"},
    {116, 6, u"未执行"},
    {7, 0, u"收付类型"},
    {10, 7, u"收款"},
    {11, 7, u"付款"},
    {32, 0, u"联系方式"},
    {37, 0, u"重要程度"},
    {76, 0, u"工程性质"},
    {80, 0, u"业务员"},
    {104, 0, u"事务主题"},
    {108, 0, u"发货人"},
    {117, 0, u"付款方式"},
    {102, 0, u"文档分类"},
    {67, 102, u"合同文档"},
    {59, 102, u"客商文档"},
    {63, 102, u"项目文档"},
    {71, 102, u"货品文档"},
    {83, 102, u"合同模板"},
    {103, 102, u"重要文档"},
    {89, 0, u"合同自定义字段"},
    {90, 89, u"字段一"},
    {91, 89, u"字段二"},
    {92, 89, u"字段三"},
    {93, 89, u"字段四"},
    {94, 89, u"字段五"},
    {95, 89, u"字段六"},
    {96, 89, u"字段七"},
    {97, 89, u"字段八"},
    {98, 89, u"字段九"},
    {99, 89, u"字段十"},
    {100, 89, u"字段十一"},
};

// Permission items, grouped by the window whose commands they guard. The
// group rows use ids that no command tests.
constexpr TreeRow purviewRows[] = {
    {1, 0, u"合同管理"},
    {18, 1, u"新增合同"},
    {16, 1, u"修改合同"},
    {17, 1, u"删除合同"},
    {15, 1, u"审批合同"},
    {14, 1, u"合同归档"},
    {51, 1, u"打印合同列表"},
    {97, 1, u"合同列表字段设置"},
    {13, 1, u"导入合同"},
    {26, 1, u"导出合同"},
    {34, 1, u"套打合同模板"},
    {2, 0, u"合同收付款"},
    {27, 2, u"收付款管理"},
    {60, 2, u"新增收付款计划"},
    {61, 2, u"修改收付款计划"},
    {62, 2, u"删除收付款计划"},
    {63, 2, u"合并收付款计划"},
    {65, 2, u"收付款结算"},
    {66, 2, u"导出收付款"},
    {67, 2, u"打印收付款"},
    {96, 2, u"审批收付款"},
    {3, 0, u"合同执行"},
    {68, 3, u"新增执行记录"},
    {69, 3, u"修改执行记录"},
    {70, 3, u"删除执行记录"},
    {71, 3, u"导出执行记录"},
    {72, 3, u"打印执行记录"},
    {28, 3, u"双击修改执行记录"},
    {4, 0, u"合同提醒"},
    {73, 4, u"新增合同提醒"},
    {74, 4, u"修改合同提醒"},
    {75, 4, u"删除合同提醒"},
    {76, 4, u"导出合同提醒"},
    {77, 4, u"打印合同提醒"},
    {29, 4, u"双击修改合同提醒"},
    {5, 0, u"合同变更"},
    {78, 5, u"新增合同变更"},
    {95, 5, u"修改合同变更"},
    {79, 5, u"删除合同变更"},
    {80, 5, u"导出合同变更"},
    {81, 5, u"打印合同变更"},
    {6, 0, u"合同文档"},
    {82, 6, u"导入合同文档"},
    {83, 6, u"下载合同文档"},
    {84, 6, u"删除合同文档"},
    {31, 6, u"双击打开合同文档"},
    {7, 0, u"合同货品"},
    {85, 7, u"新增合同货品"},
    {86, 7, u"修改合同货品"},
    {87, 7, u"删除合同货品"},
    {88, 7, u"导出合同货品"},
    {89, 7, u"打印合同货品"},
    {32, 7, u"双击修改合同货品"},
    {8, 0, u"合同发货"},
    {90, 8, u"新增发货信息"},
    {91, 8, u"修改发货信息"},
    {92, 8, u"删除发货信息"},
    {93, 8, u"导出发货信息"},
    {94, 8, u"打印发货信息"},
    {100, 8, u"审批发货信息"},
    {9, 0, u"客商管理"},
    {19, 9, u"新增客商"},
    {25, 9, u"修改客商"},
    {20, 9, u"删除客商"},
    {21, 9, u"打印客商列表"},
    {22, 9, u"导出客商"},
    {24, 9, u"导入客商"},
    {98, 9, u"客商列表字段设置"},
    {35, 9, u"客商联系记录"},
    {36, 9, u"客商文档"},
    {10, 0, u"项目管理"},
    {41, 10, u"新增项目"},
    {43, 10, u"修改项目"},
    {42, 10, u"删除项目"},
    {47, 10, u"打印项目列表"},
    {46, 10, u"导出项目"},
    {45, 10, u"导入项目"},
    {99, 10, u"项目列表字段设置"},
    {44, 10, u"项目文档"},
    {11, 0, u"货品管理"},
    {53, 11, u"新增货品"},
    {55, 11, u"修改货品"},
    {54, 11, u"删除货品"},
    {59, 11, u"打印货品列表"},
    {56, 11, u"导出货品"},
    {57, 11, u"导入货品"},
    {58, 11, u"货品文档"},
    {12, 0, u"系统与统计"},
    {40, 12, u"系统设置"},
    {39, 12, u"统计报表"},
    {23, 0, u"文档库"},
    {48, 23, u"导入文档"},
    {50, 23, u"删除文档"},
};

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QStringList existingTables(Database &db)
{
    QStringList names;
    const QString sql = db.engine() == SqlDialect::Engine::SQLite
        ? u"SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"_s
        : u"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES"_s;
    QSqlQuery q = db.query(sql);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void insertRows(Database &db, const QDateTime &now, const QString &adminHash)
{
    const QDate today = now.date();
    const QDateTime stamp(
        today, QTime(now.time().hour(), now.time().minute(), now.time().second()));

    db.insert(u"T_User"_s,
        {u"Zh"_s, u"Pwd"_s, u"Bz"_s, u"BmID"_s, u"IsUse"_s, u"IsManager"_s, u"UserQX"_s,
            u"AddTime"_s, u"xm"_s},
        {u"Admin"_s, adminHash, u"系统管理员"_s, -1, 0, 1, u""_s, today.startOfDay(),
            u"系统管理员"_s});

    for (const TreeRow &r : dictionaryRows)
        db.insert(u"T_DataDictionary"_s,
            {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s},
            {r.id, r.upId, QString::fromUtf16(r.name), u""_s, 1, stamp});

    int px = static_cast<int>(std::size(purviewRows));
    for (const TreeRow &r : purviewRows)
        db.insert(u"T_Purview"_s,
            {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"addtime"_s, u"Px"_s},
            {r.id, r.upId, QString::fromUtf16(r.name), u""_s, stamp, px--});

    const QStringList filedColumns {u"field_gettable"_s, u"field_table"_s, u"field_code"_s,
        u"field_name"_s, u"field_width"_s, u"field_show"_s, u"field_order"_s, u"field_memo"_s,
        u"field_getvalue"_s, u"field_find"_s, u"field_edit"_s, u"field_objid"_s};
    for (const DataFiledSeed &f : dataFiledSeed())
        db.insert(u"T_DataFiled"_s, filedColumns,
            {QString::fromUtf16(f.gettable), QString::fromUtf16(f.table),
                QString::fromUtf16(f.code), QString::fromUtf16(f.name), f.width, f.show, f.order,
                QString::fromUtf16(f.memo), f.getvalue, f.find, f.edit, f.objid});
}

} // namespace

QStringList missingTables(Database &db)
{
    const QStringList present = existingTables(db);
    QStringList missing;
    for (const Schema::Table &t : Schema::tables()) {
        const QString name = QString::fromLatin1(t.name);
        if (!present.contains(name, Qt::CaseInsensitive))
            missing << name;
    }
    return missing;
}

void restoreIncrementalVacuum(Database &db)
{
    try {
        // Full mode (1) is never chosen for these files; a file made without
        // auto-vacuum (0) keeps its mode.
        if (db.isOpen() && db.engine() == SqlDialect::Engine::SQLite
            && db.scalar(u"PRAGMA auto_vacuum"_s).toInt() == 1)
            db.query(u"PRAGMA auto_vacuum = INCREMENTAL"_s);
    } catch (const DbError &) {
    }
}

void addMissingIndexes(Database &db)
{
    try {
        if (!db.isOpen() || db.engine() != SqlDialect::Engine::SQLite)
            return;
        auto missing = [&] {
            QStringList present;
            QSqlQuery q = db.query(u"SELECT lower(name) FROM sqlite_master WHERE type='index'"_s);
            while (q.next())
                present << q.value(0).toString();
            QList<std::pair<QString, QString>> statements; // name, statement
            for (const Schema::Table &t : Schema::tables()) {
                for (const Schema::Index &ix : t.indexes) {
                    const QString name = QString::fromLatin1(ix.name);
                    if (Schema::appliesTo(ix, SqlDialect::Engine::SQLite)
                        && !present.contains(name.toLower()))
                        statements.append(
                            {name, Schema::indexStatement(t, ix, SqlDialect::Engine::SQLite)});
                }
            }
            return statements;
        };
        if (missing().isEmpty())
            return;
        Transaction tx(db);
        // Another workstation may have added them while this one waited for the lock.
        for (const auto &[name, sql] : missing()) {
            db.query(sql);
            // The planner weighs a new index by its statistics; the others' stay.
            db.query(u"ANALYZE "_s + name);
        }
        tx.commit();
    } catch (const DbError &) {
        // Read without them until a later start adds them.
    }
}

bool isUsablePassword(const QString &password)
{
    return !password.isEmpty() && Pub_Common::KeepAlphaNum(password) == password;
}

bool createOnOpenDatabase(Database &db, const QString &adminPassword, QString *error)
{
    if (!isUsablePassword(adminPassword))
        return fail(error, u"管理员密码只能由字母和数字组成。"_s);
    try {
        if (!existingTables(db).isEmpty())
            return fail(error, u"数据库中已有数据表，没有做任何修改。"_s);
        const QString adminHash = PasswordHash::hash(adminPassword);
        if (adminHash.isEmpty())
            return fail(error, u"无法生成密码散列。"_s);

        // Deleted documents give their pages back to the disk. Stored
        // documents make up most of the file in chunks of 640 KiB, which
        // pages of 16 KiB store and read about as fast as the largest ones
        // of 64 KiB, where the usual 4 KiB take half as long again to store;
        // and every save writes whole pages into the log, a contract's about
        // 300 KiB of them at 16 KiB against 1.2 MB at 64 KiB. Both can only
        // be chosen before the first table exists.
        if (db.engine() == SqlDialect::Engine::SQLite) {
            db.query(u"PRAGMA page_size = 16384"_s);
            db.query(u"PRAGMA auto_vacuum = INCREMENTAL"_s);
        }
        Transaction tx(db);
        for (const Schema::Table &t : Schema::tables()) {
            for (const QString &sql : Schema::createStatements(t, db.engine()))
                db.query(sql);
        }
        if (db.engine() == SqlDialect::Engine::SQLite) {
            for (const QString &sql : SettledTotals::createStatements())
                db.query(sql);
            for (const QString &sql : SearchIndex::createStatements())
                db.query(sql);
        }
        insertRows(db, QDateTime::currentDateTime(), adminHash);
        tx.commit();
        // The page size is fixed now; the journal may follow the disk.
        if (db.engine() == SqlDialect::Engine::SQLite)
            DiskSettings::applyJournal(db, db.handle().databaseName());
        return true;
    } catch (const DbError &e) {
        return fail(error, e.message());
    }
}

bool createSqliteFile(const QString &path, const QString &adminPassword, QString *error)
{
    if (!isUsablePassword(adminPassword))
        return fail(error, u"管理员密码只能由字母和数字组成。"_s);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(error, u"不是数据库文件: "_s + path);

    // An existing file (empty, or a database without tables) is filled in
    // place, in the one transaction of the creation.
    const bool fresh = !info.exists();
    const QString target = fresh ? path + u".part"_s : path;
    if (fresh) {
        // Left by a creation that was interrupted; never a finished database.
        QFile::remove(target);
        for (const char16_t *left : {u"-journal", u"-wal", u"-shm"})
            QFile::remove(target + QString::fromUtf16(left));
        QFile file(target);
        if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            return fail(error, u"无法创建数据库文件: "_s + path);
    }

    bool ok = false;
    {
        Database db;
        QString openError;
        if (!db.open(
                ConnectionString::build({}, {}, QFileInfo(target).absoluteFilePath(), u"sqlite"_s),
                {}, &openError))
            fail(error, openError);
        else
            ok = createOnOpenDatabase(db, adminPassword, error);
    }
    if (fresh) {
        // The rename refuses to replace a file that appeared meanwhile.
        if (ok && !QFile::rename(target, path))
            ok = fail(error, u"无法创建数据库文件: "_s + path);
        if (!ok)
            QFile::remove(target);
    }
    return ok;
}

bool createSqlServerDatabase(const QString &server, const QString &login, const QString &password,
    const QString &database, const QString &adminPassword, QString *error)
{
    if (!isUsablePassword(adminPassword))
        return fail(error, u"管理员密码只能由字母和数字组成。"_s);
    try {
        Database master;
        QString openError;
        if (!master.open(
                ConnectionString::build(login, password, u"master"_s, server), {}, &openError))
            return fail(error, openError);
        const QVariant id = master.scalar(u"SELECT DB_ID(?)"_s, {database});
        if (id.isNull() || !id.isValid())
            master.query(u"CREATE DATABASE "_s + master.dialect().quoteName(database));
    } catch (const DbError &e) {
        return fail(error, e.message());
    }
    Database db;
    QString openError;
    if (!db.open(ConnectionString::build(login, password, database, server), {}, &openError))
        return fail(error, openError);
    return createOnOpenDatabase(db, adminPassword, error);
}

} // namespace CreateDatabase
