// The other workstation of the tests that need a process of their own:
//   workstation_worker ids HOME COUNT   takes ids from the workstation's
//       database as fast as it can, printing each (two workstations never
//       get the same id);
//   workstation_worker end HOME NAME    saves a parameter named NAME, reads
//       beside the window and ends the program as a failed start does,
//       through EndProgram (every end leaves the saves in the file).
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/loaders/Aside.h"
#include "platform/ui/Desktop.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int takeIds(int count)
{
    for (int i = 0; i < count; ++i) {
        const qint32 id = Pub_Common::InsertWithNextID(
            u"T_ShopKind"_s, {u"UpID"_s, u"MC"_s}, {0, QString(u"分类"_s + QString::number(i))});
        std::printf("%d\n", id);
    }
    std::fflush(stdout);
    gConn.close();
    return 0;
}

int saveAndEnd(const QString &name)
{
    Pub_Common::InsertWithNextID(u"T_DataDictionary"_s, {u"MC"_s, u"UpID"_s}, {name, 0});
    for (const auto kind : {Mod_DataManager::Readers::DesktopCounts,
             Mod_DataManager::Readers::Reports, Mod_DataManager::Readers::ListCounts})
        Mod_DataManager::RunAside(
            kind, [](Database &db) { db.scalar(u"SELECT COUNT(*) FROM T_DataDictionary"_s); });
    EndProgram(4);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    qputenv("ZENTARO_HOME", argv[2]);
    if (!Pub_Common::OpenConnection())
        return 3;
    const QString verb = QString::fromLocal8Bit(argv[1]);
    const QString value = QString::fromLocal8Bit(argv[3]);
    try {
        if (verb == u"ids"_s)
            return takeIds(value.toInt());
        if (verb == u"end"_s)
            return saveAndEnd(value);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
