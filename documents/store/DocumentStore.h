#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Documents kept inside the database: one T_FileInfo row describing the file
// and one T_FileData row per chunk of its bytes, named
// "<FileName>.<FileExtName>.<ten-digit index>". Peers on other workstations
// read and write the same rows, so the names, sizes and order are fixed.
//
// Files are streamed a chunk at a time in both directions; no file has to fit
// in memory and no chunk file is written to disk.
namespace DocumentStore {

// 10 buffers of 65,536 bytes.
inline constexpr qint64 ChunkSize = 655360;

struct NameParts {
    QString fileName; // before the last ".", leading dots dropped
    QString extName; // after the last ".", case kept
};

// The stored name and extension of a file name, or nothing when either comes
// out empty (no dot, only dots before the extension, nothing after the last dot).
std::optional<NameParts> SplitName(const QString &name);

// "<fileName>.<extName>.0000000007"
QString ChunkName(const QString &fileName, const QString &extName, qint64 index);

// A name that came from the database reduced to a plain file name: no
// separators, no control characters and never "." or "..".
QString PlainFileName(const QString &name);

// The name, reduced to a plain file name, inside the folder. Joined by hand:
// QDir would take a name such as ":报告.docx" for a path of its own.
QString PathInFolder(const QString &folder, const QString &name);

// The file's size in bytes, 0 when it does not exist.
qint64 GetFileVolume(const QString &lpFileName);

// True when another program holds the file: a lock on it held through
// another open file, or the lock file an office suite keeps beside it.
bool IsOpen(const QString &sfile);

// Given a turn after each chunk, e.g. to let the event loop run. The store's
// transaction is open meanwhile: whatever runs then must not reach the database.
using ChunkTurn = std::function<void()>;

struct DocumentInfo {
    QString fileName;
    QString extName;
    QString creator; // gUserAccount
    QDate addtime;
    int classId = 0;
    QString guid; // the owner's GUID, "000" for the library
};

struct StoreResult {
    bool ok = false;
    QString error;
    qint64 id = 0;
    qint64 size = 0;
    qint64 chunks = 0;
};

// Stores the file as one document in one transaction: either the info row and
// all of its chunk rows are stored, or nothing is. `purviewId` is the item of
// the import command of the documents' owner (a contract's, a customer's, the
// library's ...); it is tested inside the transaction, and an operator without
// it gets Pub_Common::Refusal thrown and nothing stored.
StoreResult StoreDocument(const QString &sourceFile, const DocumentInfo &info, qint32 purviewId,
    const ChunkTurn &turn = {});

struct RestoreResult {
    bool ok = false;
    QString error;
    QString path; // the file written
};

// Rebuilds document `id` as "<FileName>.<FileExtName>" (reduced to a plain file
// name) inside targetFolder, replacing a file of that name; a link of that
// name is replaced by the file, and what it points to is left alone. The chunks are
// checked first and their sizes must add up to the stored size; a damaged
// document leaves nothing in the folder.
RestoreResult RestoreDocument(qint64 id, const QString &targetFolder, const ChunkTurn &turn = {});

struct DeleteResult {
    bool ok = false;
    QString error;
    int documents = 0; // T_FileInfo rows removed
    int chunks = 0; // T_FileData rows removed
};

// Deletes the documents with their chunks in one transaction. On the embedded
// engine the freed pages are given back to the disk once the change is
// committed. `purviewId` is the item of the delete command that owns the
// documents (a contract's, a customer's, the library's ...); it is tested
// inside the transaction, and an operator without it gets Pub_Common::Refusal
// thrown and nothing deleted.
DeleteResult DeleteDocuments(const QList<qint64> &ids, qint32 purviewId);

// Removes every document of the records with these owner keys (GUIDs) inside
// the caller's transaction, which the records themselves go with; a blank key
// is passed over, since it would take documents that belong to nobody.
// Returns how many documents went; a failure throws DbError.
int DeleteDocumentsOf(const QStringList &ownerGuids);

} // namespace DocumentStore
