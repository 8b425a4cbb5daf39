// Saves one row on the workstation's database, reads it beside the window
// and ends the program as a failed start does, through EndProgram: the other
// half of the test that every end of the program leaves the saves in the file.
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/loaders/Aside.h"
#include "platform/ui/Desktop.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    qputenv("ZENTARO_HOME", argv[1]);
    if (!Pub_Common::OpenConnection())
        return 3;
    try {
        Pub_Common::InsertWithNextID(
            u"T_DataDictionary"_s, {u"MC"_s, u"UpID"_s}, {QString::fromLocal8Bit(argv[2]), 0});
        for (const auto kind : {Mod_DataManager::Readers::DesktopCounts,
                 Mod_DataManager::Readers::Reports, Mod_DataManager::Readers::ListCounts})
            Mod_DataManager::RunAside(
                kind, [](Database &db) { db.scalar(u"SELECT COUNT(*) FROM T_DataDictionary"_s); });
    } catch (const DbError &) {
        return 1;
    }
    EndProgram(4);
}
