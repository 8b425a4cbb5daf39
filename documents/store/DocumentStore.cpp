#include "documents/store/DocumentStore.h"

#include "core/Globals.h"
#include "core/common/Purview.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/files/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace DocumentStore {

namespace {

// Well below the embedded engine's limit on bound values in one statement.
constexpr qsizetype IdsPerStatement = 500;

// Reads up to one chunk; short only at the end of the file.
bool readChunk(QFile &file, QByteArray &chunk, QString *error)
{
    chunk.resize(ChunkSize);
    qint64 got = 0;
    while (got < ChunkSize) {
        errno = 0;
        const qint64 n = file.read(chunk.data() + got, ChunkSize - got);
        if (n < 0) {
            *error = FileErrors::describe(file, FileErrors::Action::Read, errno);
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    chunk.resize(got);
    return true;
}

// FileSize is a number column; peers may hand it back as an integer, a
// decimal or text.
std::optional<qint64> storedSize(const QVariant &value)
{
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (ok && whole >= 0)
        return whole;
    const double d = value.toDouble(&ok);
    if (ok && d >= 0 && d < 9.0e18 && std::floor(d) == d)
        return static_cast<qint64>(d);
    return std::nullopt;
}

// The index of a chunk name of this document, or -1 when it is not one.
qint64 chunkIndex(const QString &name, const QString &prefix)
{
    if (name.size() != prefix.size() + 10 || !name.startsWith(prefix))
        return -1;
    qint64 index = 0;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        index = index * 10 + (c - u'0');
    }
    return index;
}

QString placeholders(qsizetype n)
{
    QString s;
    for (qsizetype i = 0; i < n; ++i)
        s += i ? u",?"_s : u"?"_s;
    return s;
}

// Hands the pages a delete frees back to the disk once it is committed, on an
// embedded database made with incremental auto-vacuum; older ones keep them
// for later writes.
//
// Giving them back in incremental mode looks up each page at the end of the
// file in the free list, which for a large document costs several times the
// delete itself. A commit in full auto-vacuum mode cuts the whole free list
// off the end of the file at once and only moves the pages still in use past
// the new end. The mode is kept in the file's header and an auto-vacuum
// database may switch between the two, so the file is switched to full for
// one empty commit of its own and then back. Full mode is never chosen for
// these databases otherwise: one found in it was left so by a delete that
// could not switch back, and is switched back after this one.
//
// Some builds of the engine also overwrite every freed page with zeros; as
// these pages are cut off the file anyway, that would write each deleted byte
// twice, so meanwhile only pages that stay are overwritten.
class FreedPagesCutOff {
public:
    FreedPagesCutOff()
    {
        // Inside a caller's transaction the pages are only free once it commits.
        if (gConn.engine() != SqlDialect::Engine::SQLite || gConn.inTransaction())
            return;
        const int mode = gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt();
        if (mode != 1 && mode != 2)
            return;
        m_active = true;
        m_secureDelete = gConn.scalar(u"PRAGMA secure_delete"_s).toInt();
        if (m_secureDelete == 1)
            gConn.query(u"PRAGMA secure_delete = FAST"_s);
    }
    ~FreedPagesCutOff()
    {
        if (m_switching)
            quietly(u"PRAGMA auto_vacuum = INCREMENTAL"_s);
        if (m_secureDelete == 1)
            quietly(u"PRAGMA secure_delete = 1"_s);
    }
    FreedPagesCutOff(const FreedPagesCutOff &) = delete;
    FreedPagesCutOff &operator=(const FreedPagesCutOff &) = delete;

    // After the delete's commit. When this fails the pages stay free inside
    // the file and later writes reuse them.
    void giveBack()
    {
        if (!m_active)
            return;
        try {
            if (gConn.scalar(u"PRAGMA freelist_count"_s).toLongLong() <= 0
                && gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt() == 2)
                return;
            // Set before the switch: a switch that fails half-way leaves the
            // connection in full mode until its next transaction.
            m_switching = true;
            gConn.query(u"PRAGMA auto_vacuum = FULL"_s);
        } catch (const DbError &) {
        }
    }

private:
    static void quietly(const QString &sql)
    {
        try {
            gConn.query(sql);
        } catch (const DbError &) {
        }
    }

    bool m_active = false;
    bool m_switching = false;
    int m_secureDelete = -1;
};

// Deletes chunk rows one at a time, the last stored first. When pages still
// in use are moved down before the file is cut short, the engine takes free
// pages from its list last freed first until one lies below the new end;
// freeing a document from its end leaves the pages nearest the start of the
// file to be taken first.
int deleteChunksNewestFirst(std::vector<qint64> &rowids)
{
    std::sort(rowids.begin(), rowids.end(), std::greater<>());
    if (rowids.empty())
        return 0;
    int deleted = 0;
    QSqlQuery statement = gConn.prepare(u"DELETE FROM T_FileData WHERE rowid = ?"_s);
    for (const qint64 rowid : rowids) {
        gConn.run(statement, {rowid});
        deleted += statement.numRowsAffected();
    }
    return deleted;
}

// A new file in the folder that takes its name only when it is complete, so
// a failure leaves no half-made file. It is created as a file of its own
// (never through a link that stands there) and renamed over the name, which
// replaces whatever entry has that name, a link too, and never what a link
// points to.
class NewFileInFolder {
public:
    NewFileInFolder(const QString &folder, const QString &path)
        : m_path(path)
    {
        for (int attempt = 0; attempt < 16 && !m_file.isOpen(); ++attempt) {
            m_file.setFileName(folder + u"/.zentaro-"_s
                + QString::number(QRandomGenerator::global()->generate64(), 16) + u".part"_s);
            errno = 0;
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return;
            m_errno = errno;
            if (!QFileInfo(m_file.fileName()).isSymLink() && !QFileInfo::exists(m_file.fileName()))
                break;
        }
    }
    ~NewFileInFolder()
    {
        if (!m_committed && m_file.isOpen())
            m_file.remove();
    }
    NewFileInFolder(const NewFileInFolder &) = delete;
    NewFileInFolder &operator=(const NewFileInFolder &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // Why the last step failed, in the operator's words.
    QString errorString() const
    {
        return FileErrors::describe(m_path, FileErrors::Action::Write, m_errno);
    }
    bool write(const QByteArray &bytes)
    {
        errno = 0;
        if (m_file.write(bytes) == bytes.size())
            return true;
        m_errno = errno;
        return false;
    }

    bool commit(QString *error)
    {
        errno = 0;
        if (!m_file.flush() || ::fsync(m_file.handle()) != 0) {
            m_errno = errno;
            *error = errorString();
            return false;
        }
        m_file.close();
        if (::rename(QFile::encodeName(m_file.fileName()).constData(),
                QFile::encodeName(m_path).constData())
            != 0) {
            m_errno = errno;
            *error = errorString();
            m_file.remove();
            return false;
        }
        m_committed = true;
        return true;
    }

private:
    QFile m_file;
    QString m_path;
    bool m_committed = false;
    int m_errno = 0;
};

} // namespace

QString PathInFolder(const QString &folder, const QString &name)
{
    return QDir(folder).absolutePath() + u'/' + PlainFileName(name);
}

std::optional<NameParts> SplitName(const QString &name)
{
    const QStringList pieces = name.split(u'.');
    if (pieces.size() < 2)
        return std::nullopt;
    NameParts parts;
    parts.extName = pieces.last();
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (parts.fileName.isEmpty())
            parts.fileName = pieces.at(i);
        else
            parts.fileName += u'.' + pieces.at(i);
    }
    if (parts.fileName.isEmpty() || parts.extName.isEmpty())
        return std::nullopt;
    return parts;
}

QString ChunkName(const QString &fileName, const QString &extName, qint64 index)
{
    return fileName + u'.' + extName + u'.' + u"%1"_s.arg(index, 10, 10, QChar(u'0'));
}

QString PlainFileName(const QString &name)
{
    QString plain;
    plain.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            plain += u'_';
        else if (c.category() != QChar::Other_Control)
            plain += c;
    }
    bool onlyDots = true;
    for (const QChar c : std::as_const(plain))
        onlyDots = onlyDots && c == u'.';
    return onlyDots ? u"_"_s : plain;
}

qint64 GetFileVolume(const QString &lpFileName)
{
    const QFileInfo info(lpFileName);
    return info.isFile() ? info.size() : 0;
}

bool IsOpen(const QString &sfile)
{
    const QFileInfo info(sfile);
    // Opening the database's own files for a look would drop its locks; the
    // store refuses them itself.
    if (!info.isFile() || DatabaseFiles::inUse(sfile))
        return false;
    // LibreOffice keeps ".~lock.<name>#" beside a document it has open.
    if (QFileInfo::exists(info.absolutePath() + u"/.~lock."_s + info.fileName() + u'#'))
        return true;
    const int fd
        = ::open(QFile::encodeName(info.absoluteFilePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // An open-file-description probe also sees locks taken by this process
    // through another open file.
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        held = true;
    if (!held) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            held = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return held;
}

StoreResult StoreDocument(
    const QString &sourceFile, const DocumentInfo &info, qint32 purviewId, const ChunkTurn &turn)
{
    StoreResult r;
    if (info.fileName.isEmpty() || info.extName.isEmpty()) {
        r.error = u"文件名无效: "_s + sourceFile;
        return r;
    }
    // Nothing but the engine opens the database's files: closing any
    // descriptor of them drops its locks.
    if (const QString refusal = DatabaseFiles::refusal(sourceFile); !refusal.isEmpty()) {
        r.error = refusal;
        return r;
    }
    QFile file(sourceFile);
    errno = 0;
    if (QFileInfo(sourceFile).isDir() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        r.error = FileErrors::describe(file, FileErrors::Action::Read, errno);
        return r;
    }
    const qint64 size = file.size();
    try {
        Transaction tx(gConn);
        Pub_Common::RequirePurview(purviewId);
        const qint64 id = gConn.insert(u"T_FileInfo"_s,
            {u"FileName"_s, u"FileExtName"_s, u"FileSize"_s, u"Creator"_s, u"Addtime"_s,
                u"ClassID"_s, u"GUID"_s},
            {info.fileName, info.extName, size, info.creator, info.addtime, info.classId,
                info.guid});
        const QString sql
            = u"INSERT INTO T_FileData (FileID, FileName, FileData) VALUES (?, ?, ?)"_s;
        qint64 total = 0;
        qint64 chunks = 0;
        QByteArray chunk;
        for (;;) {
            if (!readChunk(file, chunk, &r.error))
                return r;
            if (chunk.isEmpty())
                break;
            gConn.execute(sql, {id, ChunkName(info.fileName, info.extName, chunks), chunk});
            total += chunk.size();
            ++chunks;
            if (turn)
                turn();
        }
        // The info row already carries the size taken when the file was opened.
        if (total != size) {
            r.error = u"文件在存入时被修改: "_s + sourceFile;
            return r;
        }
        tx.commit();
        r.ok = true;
        r.id = id;
        r.size = total;
        r.chunks = chunks;
    } catch (const DbError &e) {
        r.error = e.message();
    }
    return r;
}

RestoreResult RestoreDocument(qint64 id, const QString &targetFolder, const ChunkTurn &turn)
{
    RestoreResult r;
    try {
        QSqlQuery info = gConn.query(
            u"SELECT FileName, FileExtName, FileSize FROM T_FileInfo WHERE ID = ?"_s, {id});
        if (!info.next()) {
            r.error = u"文档不存在。"_s;
            return r;
        }
        const QString fileName = info.value(0).toString();
        const QString extName = info.value(1).toString();
        const std::optional<qint64> size = storedSize(info.value(2));
        const QString damaged = u"文档“%1.%2”已损坏，无法还原。"_s.arg(fileName, extName);

        // Complete means one row for each index from 0 to the row count less
        // one, each named after the document, and nothing else.
        QSqlQuery names = gConn.query(u"SELECT FileName FROM T_FileData WHERE FileID = ?"_s, {id});
        const QString prefix = fileName + u'.' + extName + u'.';
        std::vector<qint64> indexes;
        while (names.next())
            indexes.push_back(chunkIndex(names.value(0).toString(), prefix));
        const qint64 count = static_cast<qint64>(indexes.size());
        std::vector<bool> seen(indexes.size(), false);
        bool complete = size.has_value() && (count > 0 || *size == 0);
        for (const qint64 index : indexes) {
            if (index < 0 || index >= count || seen[index]) {
                complete = false;
                break;
            }
            seen[index] = true;
        }
        if (!complete) {
            r.error = damaged;
            return r;
        }

        const QDir folder(targetFolder);
        if (!folder.exists()) {
            r.error = u"文件夹不存在: "_s + targetFolder;
            return r;
        }
        const QString path = PathInFolder(targetFolder, fileName + u'.' + extName);
        // A document named as the database or one of its companions, saved
        // into the workstation's folder, would take its place.
        if (const QString refusal = DatabaseFiles::refusal(path); !refusal.isEmpty()) {
            r.error = refusal;
            return r;
        }
        NewFileInFolder out(folder.absolutePath(), path);
        if (!out.isOpen()) {
            r.error = out.errorString();
            return r;
        }
        qint64 total = 0;
        for (qint64 index = 0; index < count; ++index) {
            QSqlQuery chunk = gConn.query(
                u"SELECT FileData FROM T_FileData WHERE FileID = ? AND FileName = ?"_s,
                {id, ChunkName(fileName, extName, index)});
            if (!chunk.next()) {
                r.error = damaged;
                return r;
            }
            const QByteArray bytes = chunk.value(0).toByteArray();
            total += bytes.size();
            if (total > *size) {
                r.error = damaged;
                return r;
            }
            if (!out.write(bytes)) {
                r.error = out.errorString();
                return r;
            }
            if (turn)
                turn();
        }
        if (total != *size) {
            r.error = damaged;
            return r;
        }
        if (!out.commit(&r.error))
            return r;
        r.ok = true;
        r.path = path;
    } catch (const DbError &e) {
        r.error = e.message();
    }
    return r;
}

int DeleteDocumentsOf(const QStringList &ownerGuids)
{
    QStringList guids;
    for (const QString &guid : ownerGuids)
        if (!guid.trimmed().isEmpty())
            guids << guid.trimmed();
    int documents = 0;
    Transaction tx(gConn);
    for (qsizetype from = 0; from < guids.size(); from += IdsPerStatement) {
        const QStringList part = guids.mid(from, IdsPerStatement);
        const QVariantList binds(part.cbegin(), part.cend());
        const QString in = u" IN ("_s + placeholders(part.size()) + u')';
        gConn.execute(
            u"DELETE FROM T_FileData WHERE FileID IN (SELECT ID FROM T_FileInfo WHERE GUID"_s + in
                + u')',
            binds);
        documents += gConn.execute(u"DELETE FROM T_FileInfo WHERE GUID"_s + in, binds);
    }
    tx.commit();
    return documents;
}

DeleteResult DeleteDocuments(const QList<qint64> &ids, qint32 purviewId)
{
    DeleteResult r;
    try {
        FreedPagesCutOff cutOff;
        const bool embedded = gConn.engine() == SqlDialect::Engine::SQLite;
        int chunks = 0;
        int documents = 0;
        {
            Transaction tx(gConn);
            Pub_Common::RequirePurview(purviewId);
            std::vector<qint64> rowids;
            for (qsizetype from = 0; from < ids.size(); from += IdsPerStatement) {
                const QList<qint64> part = ids.mid(from, IdsPerStatement);
                QVariantList binds;
                for (const qint64 id : part)
                    binds << id;
                const QString in = u" IN ("_s + placeholders(part.size()) + u')';
                if (embedded) {
                    QSqlQuery q
                        = gConn.query(u"SELECT rowid FROM T_FileData WHERE FileID"_s + in, binds);
                    while (q.next())
                        rowids.push_back(q.value(0).toLongLong());
                } else {
                    chunks += gConn.execute(u"DELETE FROM T_FileData WHERE FileID"_s + in, binds);
                }
                documents += gConn.execute(u"DELETE FROM T_FileInfo WHERE ID"_s + in, binds);
            }
            chunks += deleteChunksNewestFirst(rowids);
            tx.commit();
        }
        cutOff.giveBack();
        r.ok = true;
        r.chunks = chunks;
        r.documents = documents;
    } catch (const DbError &e) {
        r.error = e.message();
    }
    return r;
}

} // namespace DocumentStore
