// Takes ids from the workstation's database as fast as it can, printing each:
// the other half of the test that two workstations never get the same id.
#include "core/Globals.h"
#include "core/common/Connection.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    qputenv("ZENTARO_HOME", argv[1]);
    if (!Pub_Common::OpenConnection())
        return 3;
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    try {
        for (int i = 0; i < count; ++i) {
            const qint32 id = Pub_Common::InsertWithNextID(u"T_ShopKind"_s, {u"UpID"_s, u"MC"_s},
                {0, QString(u"分类"_s + QString::number(i))});
            std::printf("%d\n", id);
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    gConn.close();
    return 0;
}
