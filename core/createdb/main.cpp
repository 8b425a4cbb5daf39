// Makes a new database for the program: an SQLite file, or a database on an
// SQL Server, as section "database" of the workstation's sys.ini names it.
//
//   zentaroht_createdb                 the database sys.ini names; a workstation
//                                      without sys.ini gets one for the embedded
//                                      database "zentaroht.db"
//   zentaroht_createdb --sqlite FILE   a new SQLite file
//   zentaroht_createdb --check         exit status 0 when the database sys.ini
//                                      names opens and holds the system's tables
//
// The Admin password comes from ZENTARO_ADMIN_PASSWORD or is generated and
// printed once; only its salted hash is stored.

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/common/Settings.h"
#include "core/schema/CreateDatabase.h"
#include "platform/protect/PasswordHash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (app.arguments().mid(1) == QStringList {u"--check"_s}) {
        // The same test the program makes when it starts.
        const bool ready = Pub_Common::OpenConnection();
        gConn.close();
        return ready ? 0 : 1;
    }

    QString adminPassword = qEnvironmentVariable("ZENTARO_ADMIN_PASSWORD");
    const bool generated = adminPassword.isEmpty();
    if (generated)
        adminPassword = PasswordHash::generate();
    if (!CreateDatabase::isUsablePassword(adminPassword)) {
        err << u"ZENTARO_ADMIN_PASSWORD 只能由字母和数字组成。"_s << Qt::endl;
        return 2;
    }

    const QStringList args = app.arguments().mid(1);
    QString error;
    bool ok = false;
    QString what;
    if (args.size() == 2 && args.at(0) == u"--sqlite"_s) {
        what = QFileInfo(args.at(1)).absoluteFilePath();
        ok = CreateDatabase::createSqliteFile(what, adminPassword, &error);
    } else if (args.isEmpty()) {
        const QString ini = AppFolder::sysIni();
        QDir().mkpath(AppFolder::path());
        // The work folders belong to the prepared workstation, so they are
        // there before the program first fills or writes into them.
        AppFolder::ensureWorkFolders();
        if (!QFileInfo::exists(ini)) {
            Pub_Common::WriteIni(u"database"_s, u"server"_s, u"sqlite"_s, ini);
            Pub_Common::WriteIni(u"database"_s, u"DatabaseName"_s, u"zentaroht.db"_s, ini);
        }
        const QString section = u"database"_s;
        const QString server = Pub_Common::ReadIni(section, u"server"_s, ini);
        const QString name = Pub_Common::ReadIni(section, u"DatabaseName"_s, ini);
        if (server.compare(u"sqlite"_s, Qt::CaseInsensitive) == 0) {
            what = QDir::isRelativePath(name) ? AppFolder::file(name) : name;
            ok = CreateDatabase::createSqliteFile(what, adminPassword, &error);
        } else {
            what = server + u'/' + name;
            ok = CreateDatabase::createSqlServerDatabase(server,
                Pub_Common::ReadIni(section, u"login"_s, ini),
                Pub_Common::ReadProtectedIni(section, u"pwd"_s, ini), name, adminPassword, &error);
        }
    } else {
        err << u"用法: zentaroht_createdb [--sqlite 文件]"_s << Qt::endl;
        return 2;
    }

    if (!ok) {
        err << u"没有创建数据库 "_s << what << u": "_s << error << Qt::endl;
        return 1;
    }
    out << u"已创建数据库: "_s << what << Qt::endl;
    if (generated)
        out << u"管理员帐号 Admin 的初始密码(只显示这一次): "_s << adminPassword << Qt::endl;
    return 0;
}
