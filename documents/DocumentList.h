#pragma once

#include "platform/db/SqlFilter.h"
#include "platform/ui/ListView.h"

#include <QIcon>

class QDateTime;

// The document list of a list window's documents panel (LSV1): the documents
// attached to one owner record, one item per document with its file-type
// icon, name, size, category, creator and date, keyed "<id>FileID". Several
// items can be selected at once; a click on a column header sorts by it.
class DocumentList : public ListView {
    Q_OBJECT

public:
    explicit DocumentList(QWidget *parent = nullptr);

    // Refills the list with the documents whose owner GUID is guid, newest
    // first unless a column click chose a sort. Throws DbError when the
    // documents cannot be read; run it inside RunCommand.
    void CreateTmpFileList(const QString &guid);
    // Refills the list with the documents that meet the condition, newest
    // first unless a column click chose a sort; with a page size, only that
    // page (counted from 1) of them. Throws DbError like CreateTmpFileList.
    void FillRows(const SqlFilter &where, qint64 page = 0, qint64 pageSize = 0);

    // Adds one document. A failure (an id already listed, a category that
    // cannot be read) is shown with the error icon; what was added stays.
    void AddFileShow(qint64 FileID, const QString &fNameTitle, double FileSize,
        const QString &UserCode1, const QDateTime &ADDTIME, qint32 ClassID);

    // The documents of the owner with this GUID.
    static SqlFilter CreateStrWhereSQL(const QString &guid);

    // The ids of the selected documents in list order, joined by ","; ""
    // when none is selected. When some are, selectFileNames gets their texts
    // joined the same way.
    QString GetListViewSelectID();
    // The same ids as numbers; a key that is not a whole number is left out.
    QList<qint64> GetListViewSelectIDs();
    static QList<qint64> IdsOf(const QString &ids);

    // Sorts by the column (0 = the file name), reversing the direction of
    // the previous sort whichever column that was.
    void LSV1_ColumnClick(int column);

    // The picture of a file's type, by the extension of its name alone.
    static QIcon GetFileIcon(const QString &fileName);
    // The picture of a document whose type has none of its own.
    static QIcon GenericIcon();

    // The key of a column: a, d, e, i, j.
    QString columnKey(int column) const;

    QString selectFileNames;

private:
    void sortIfSorted();

    bool m_sorted = false;
    bool m_filling = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
