/*
 * Lists the documents stored in T_FileInfo and hands the selected ones back as ids and names.
 * FillRows empties the list, runs the query and passes each row to AddFileShow, which builds the
 * item under a key made from the document's id. GetListViewSelectID takes that key apart again. A
 * header click records a column and direction that outlive a refill, and m_filling holds sorting
 * back until all rows are in.
 */
#include "documents/DocumentList.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/TextRoutines.h"
#include "core/loaders/CellText.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/MsgBox.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Column {
    const char16_t *key;
    const char16_t *caption;
    int widthTwips;
};

constexpr Column Columns[] = {
    {u"a", u"文件名", 3500},
    {u"d", u"大小", 1000},
    {u"e", u"文档分类", 2800},
    {u"i", u"创建者", 1000},
    {u"j", u"创建时间", 2000},
};

// The header item keeps each column's key under this role, and columnKey reads it back.
constexpr int ColumnKeyRole = Qt::UserRole + 2;
constexpr auto KeySuffix = u"FileID";

} // namespace

DocumentList::DocumentList(QWidget *parent)
    : ListView(parent)
{
    setObjectName(u"LSV1"_s);
    QStringList captions;
    QList<int> widths;
    for (const Column &c : Columns) {
        captions << QString::fromUtf16(c.caption);
        widths << c.widthTwips;
    }
    setColumnHeaders(captions, widths);
    // Columns is indexed by the header's column number, so setColumnHeaders must have made exactly
    // one column for each entry, in the same order.
    for (int i = 0; i < columnCount(); ++i)
        headerItem()->setData(i, ColumnKeyRole, QString::fromUtf16(Columns[i].key));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &DocumentList::LSV1_ColumnClick);
}

QString DocumentList::columnKey(int column) const
{
    return headerItem()->data(column, ColumnKeyRole).toString();
}

SqlFilter DocumentList::CreateStrWhereSQL(const QString &guid)
{
    return {u"GUID=?"_s, {guid}};
}

void DocumentList::CreateTmpFileList(const QString &guid)
{
    FillRows(CreateStrWhereSQL(guid));
}

void DocumentList::FillRows(const SqlFilter &where, qint64 page, qint64 pageSize)
{
    // Emptied before the query, so a query that fails never leaves the
    // documents of the previous record listed under the new one.
    clearItems();
    QString sql = u"SELECT ID, FileName, FileExtName, FileSize, Creator, Addtime, "
                  "ClassID FROM T_FileInfo"_s
        + where.whereClause() + u" ORDER BY ID DESC"_s;
    QVariantList binds = where.binds;
    // Without a page size, page is ignored and all matching rows are read. Page 3 of 20 skips (3 -
    // 1) * 20 = 40 rows; page 0 or a negative page counts as page 1. The paging values are bound
    // after those of the condition.
    if (pageSize > 0) {
        sql = gConn.dialect().paged(sql);
        for (const qint64 v :
            gConn.dialect().pagingBinds((std::max<qint64>(page, 1) - 1) * pageSize, pageSize))
            binds << v;
    }
    QSqlQuery q = gConn.query(sql, binds);
    m_filling = true;
    // The guard also runs when an exception leaves the loop, so the flag cannot stay set and the
    // rows already added still get sorted. Sorting once here replaces a sort after each row.
    const auto filled = qScopeGuard([this] {
        m_filling = false;
        sortIfSorted();
    });
    while (q.next()) {
        // The stored name is shown and typed by its extension, never used as
        // a path: no file is written for it.
        AddFileShow(q.value(0).toLongLong(), q.value(1).toString() + u'.' + q.value(2).toString(),
            q.value(3).toDouble(), q.value(4).toString(), Database::toDateTime(q.value(5)),
            q.value(6).toInt());
    }
}

void DocumentList::AddFileShow(qint64 FileID, const QString &fNameTitle, double FileSize,
    const QString &UserCode1, const QDateTime &ADDTIME, qint32 ClassID)
{
    QTreeWidgetItem *item
        = addItem(QString::number(FileID) + KeySuffix, fNameTitle, GetFileIcon(fNameTitle));
    // No item comes back when the key is already in the list; the item listed first is left as it
    // is.
    if (!item) {
        MsgBox(u"此文件已经添加。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    item->setToolTip(0, fNameTitle);
    // The cells are filled in order, so if the category lookup throws, the item keeps its name and
    // size while category, creator and date stay empty.
    RunCommand([&] {
        item->setText(1, Pub_Common::FormatFileSize(FileSize));
        item->setText(2, Pub_Common::GetMC(ClassID, u"T_DataDictionary"_s));
        item->setText(3, UserCode1);
        // The short date form: the day without its time.
        item->setText(4,
            ADDTIME.isValid() ? CellText::dateTime(QDateTime(ADDTIME.date(), QTime(0, 0)))
                              : QString());
    });
    // A document added on its own takes its sorted place at once; during a refill the guard in
    // FillRows does this.
    if (!m_filling)
        sortIfSorted();
}

QString DocumentList::GetListViewSelectID()
{
    QStringList ids;
    QStringList names;
    // Walking the items from the top gives the ids in the order shown, not the order of selection.
    // Selected keys "12FileID" and "15FileID" give "12,15".
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        if (!item->isSelected())
            continue;
        QString key = keyOf(item);
        if (key.endsWith(QStringView(KeySuffix)))
            key.chop(QStringView(KeySuffix).size());
        ids << key;
        names << item->text(0);
    }
    // With nothing selected, selectFileNames keeps its earlier value, so a caller that reads it
    // must clear it first or check the returned ids.
    if (!ids.isEmpty())
        selectFileNames = names.join(u',');
    return ids.join(u',');
}

QList<qint64> DocumentList::GetListViewSelectIDs()
{
    return IdsOf(GetListViewSelectID());
}

QList<qint64> DocumentList::IdsOf(const QString &ids)
{
    QList<qint64> list;
    // Empty parts and parts that are not numbers are dropped: "12,,x,15" gives 12 and 15.
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 value = id.trimmed().toLongLong(&ok);
        if (ok)
            list << value;
    }
    return list;
}

void DocumentList::LSV1_ColumnClick(int column)
{
    m_sorted = true;
    m_sortColumn = column;
    // The order starts as ascending and is reversed before use, so the first click sorts
    // descending and the second ascending, even on another column.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    header()->setSortIndicatorShown(true);
    sortIfSorted();
}

void DocumentList::sortIfSorted()
{
    // Items compare by their text, sizes included ("1.5KB" before "1023B").
    if (m_sorted)
        sortItems(m_sortColumn, m_sortOrder);
}

QIcon DocumentList::GetFileIcon(const QString &fileName)
{
    UseIconTheme();
    // MatchExtension decides from the name alone and opens no file, which is needed because the
    // name is not a path on this machine.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // The icon of the exact type is tried before the one for its wider family; GenericIcon serves
    // when the theme has neither.
    for (const QString &name : {mime.iconName(), mime.genericIconName()}) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return GenericIcon();
}

QIcon DocumentList::GenericIcon()
{
    UseIconTheme();
    return QFileIconProvider().icon(QAbstractFileIconProvider::File);
}
