#include "platform/db/DatabaseFiles.h"

#include "platform/files/FileIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace DatabaseFiles {

namespace {

constexpr const char16_t *Companions[] = {u"-wal", u"-shm", u"-journal"};

// The path with its folder's links resolved; the name itself as given.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + u'/'
        + info.fileName());
}

struct Entry {
    int count = 0;
    std::optional<FileIdentity> id;
};

struct Registry {
    QMutex mutex;
    QHash<QString, Entry> files; // resolved path of the database file
};

Registry &registry()
{
    static Registry r;
    return r;
}

// The database file a path would belong to: itself, or the file a
// companion's name is made from.
QStringList candidates(const QString &path)
{
    QStringList bases {path};
    for (const char16_t *suffix : Companions) {
        const QString s = QString::fromUtf16(suffix);
        if (path.endsWith(s))
            bases << path.left(path.size() - s.size());
    }
    return bases;
}

} // namespace

void opened(const QString &databaseFile)
{
    const QString key = resolved(databaseFile);
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    Entry &e = r.files[key];
    ++e.count;
    if (!e.id)
        e.id = FileIdentity::of(key);
}

void closed(const QString &databaseFile)
{
    const QString key = resolved(databaseFile);
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    const auto it = r.files.find(key);
    if (it != r.files.end() && --it->count <= 0)
        r.files.erase(it);
}

bool inUse(const QString &path)
{
    if (path.isEmpty())
        return false;
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    if (r.files.isEmpty())
        return false;
    // A link to a companion, or the real path of a linked name.
    QStringList names {resolved(path)};
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.isEmpty() && !names.contains(target))
        names << target;
    for (const QString &name : std::as_const(names)) {
        for (const QString &base : candidates(name)) {
            if (r.files.contains(base))
                return true;
            // Another name of the same file: a hard link, or a folder reached
            // another way.
            const std::optional<FileIdentity> id = FileIdentity::of(base);
            if (!id)
                continue;
            for (const Entry &e : std::as_const(r.files)) {
                if (e.id && *e.id == *id)
                    return true;
            }
        }
    }
    // A companion that exists under another name of its folder.
    if (const std::optional<FileIdentity> id = FileIdentity::of(path)) {
        for (auto it = r.files.cbegin(); it != r.files.cend(); ++it) {
            for (const char16_t *suffix : Companions) {
                if (FileIdentity::of(it.key() + QString::fromUtf16(suffix)) == id)
                    return true;
            }
        }
    }
    return false;
}

QString refusal(const QString &path)
{
    if (!inUse(path))
        return {};
    return u"’"_s + QDir::toNativeSeparators(path)
        + u"’是本系统正在使用的数据库文件，不能作为文件打开或写入。"_s;
}

} // namespace DatabaseFiles
