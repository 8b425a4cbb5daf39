/*
 * Joins names to a base folder that path() works out afresh on each call; programFile() alone
 * bypasses it.
 */
#include "core/AppFolder.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace AppFolder {

QString path()
{
    const QString home = qEnvironmentVariable("ZENTARO_HOME");
    // An empty ZENTARO_HOME counts as unset, and a relative one is resolved against the current
    // directory.
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString file(const QString &name)
{
    return path() + u'/' + name;
}

QString sysIni()
{
    return file(u"sys.ini"_s);
}

QString programFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

void ensureWorkFolders()
{
    QDir dir(path());
    for (const QString &sub :
        {u"temp/list"_s, u"temp/read"_s, u"temp/write"_s, u"temp/scann"_s, u"download"_s})
        dir.mkpath(sub);
}

} // namespace AppFolder
