/*
 * Runs the detail panes below a master list: three grids that can be exported or printed, and a
 * document list with import, download and delete. RecordPaneTabs describes the tabs, the frame
 * builds controls from such a description, and RecordPanes then fetches them by name and position
 * and connects their toolbars. Commands that concern the master record look it up afresh through
 * the current row of the frame's grid. A double-click on the document list ends in the same
 * handler as the download button.
 */
#include "projects/RecordPanes.h"

#include "contracts/list/frame/DocumentListSeam.h"
#include "contracts/list/frame/ListFrame.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "documents/frmWddy.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/SqlDialect.h"
#include "platform/office/GridExport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "projects/RecordListCommon.h"

#include <QEvent>
#include <QSqlQuery>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Initialized at program start, so RecordPaneTabs must not be called from the static initializers
// of other source files.
const QList<PanelButton> GridButtons {{u"dc", u"导出"}, {u"dy", u"打印"}};

} // namespace

QList<TabBinding> RecordPaneTabs(const char16_t *thirdKey, const char16_t *thirdCaption)
{
    // The order matters: the constructor takes Toolbar3, Toolbar4, Toolbar5 and Toolbar7 as panel
    // toolbars 0 to 3, and it finds the contents by the names given here.
    return {{u"glht", u"关联合同", u"Toolbar3", u"VS2", PanelContent::Grid, GridButtons},
        {u"glks", u"关联客商", u"Toolbar4", u"VsFwjl", PanelContent::Grid, GridButtons},
        {thirdKey, thirdCaption, u"Toolbar5", u"VSFlexGrid1", PanelContent::Grid, GridButtons},
        {u"xgwd", u"相关文档", u"Toolbar7", u"LSV1", PanelContent::Documents,
            {{u"dr", u"导入"}, {u"xz", u"下载"}, {u"sc", u"删除"}}}};
}

// The frame must already have its panels, with the control types that RecordPaneTabs names: the
// casts are unchecked. As a child of the frame this object is deleted with it, which keeps m_frame
// usable for its lifetime.
RecordPanes::RecordPanes(ListFrame &frame, const PaneBinding &binding)
    : QObject(&frame)
    , VS2(static_cast<VSFlexGrid *>(frame.content(u"VS2"_s)))
    , VsFwjl(static_cast<VSFlexGrid *>(frame.content(u"VsFwjl"_s)))
    , VSFlexGrid1(static_cast<VSFlexGrid *>(frame.content(u"VSFlexGrid1"_s)))
    , LSV1(static_cast<DocumentListWidget *>(frame.content(u"LSV1"_s)))
    , Toolbar3(frame.PanelToolbars.at(0))
    , Toolbar4(frame.PanelToolbars.at(1))
    , Toolbar5(frame.PanelToolbars.at(2))
    , Toolbar7(frame.PanelToolbars.at(3))
    , m_frame(frame)
    , m_binding(binding)
{
    const std::array<ToolBar *, 3> gridBars {Toolbar3, Toolbar4, Toolbar5};
    for (int pane = 0; pane < 3; ++pane) {
        // pane is captured by value, so each toolbar keeps its own index for choosing the grid and
        // the print title.
        connect(gridBars[pane], &ToolBar::ButtonClick, this,
            [this, pane](const QString &key) { GridToolbarClick(pane, key); });
    }
    connect(Toolbar7, &ToolBar::ButtonClick, this, &RecordPanes::Toolbar7_ButtonClick);
    // The list's double-click, also on its empty area below the items.
    LSV1->viewport()->installEventFilter(this);
}

// Gives nullopt without a current row or when the row is gone from the table. A record with a
// blank key still gives a string, so the delete command tests for that itself. Errors are left to
// the RunCommand of the caller.
std::optional<QString> RecordPanes::CurrentGuid() const
{
    const std::optional<qint64> id = CurrentRecordId(m_frame.grid());
    if (!id)
        return std::nullopt;
    QSqlQuery row = gConn.query(
        u"SELECT GUID FROM "_s + QString::fromUtf16(m_binding.ownerTable) + u" WHERE ID=?"_s,
        {*id});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toString();
}

void RecordPanes::GridToolbarClick(int pane, const QString &key)
{
    VSFlexGrid *grid = pane == 0 ? VS2 : pane == 1 ? VsFwjl : VSFlexGrid1;
    if (key == u"dc"_s) {
        ExportGrid(grid, &m_frame, gSysTitle);
    } else if (key == u"dy"_s) {
        const QString title1 = QString::fromUtf16(m_binding.printTitles.at(pane));
        // A grid with only its header is printed without a subtitle, so neither a current record
        // nor a database read is needed.
        if (grid->Rows() < 2) {
            RecordList::PrintGrid(grid, title1, QString());
            return;
        }
        const std::optional<qint64> id = CurrentRecordId(m_frame.grid());
        if (!id)
            return;
        QString name;
        if (!RunCommand([&] {
                name = gConn
                           .scalar(u"SELECT "_s + QString::fromUtf16(m_binding.nameColumn)
                                   + u" FROM "_s + QString::fromUtf16(m_binding.ownerTable)
                                   + u" WHERE ID=?"_s,
                               {*id})
                           .toString();
            }))
            return;
        // If the query finds no name, the subtitle text is printed alone; a failed read has
        // already ended the command.
        RecordList::PrintGrid(grid, title1, QString::fromUtf16(m_binding.subtitle) + name);
    }
}

void RecordPanes::Toolbar7_ButtonClick(const QString &key)
{
    // One permission item covers import, download and delete alike, and it is tested before the
    // key is looked at.
    if (!RecordList::Granted(m_binding.documentPurview))
        return;
    if (key == u"dr"_s) {
        std::optional<QString> guid;
        if (!RunCommand([&] { guid = CurrentGuid(); }) || !guid)
            return;
        frmWddy dialog(&m_frame);
        connect(&dialog, &frmWddy::imported, this, [this] { m_frame.Toolbar2_ButtonClick(4); });
        // When Prepare returns false the dialog is never shown. It lives on the stack, which works
        // because ShowModal is modal.
        if (dialog.Prepare(*guid, m_binding.importOpener, m_binding.categoryRoot))
            ShowModal(&dialog);
    } else if (key == u"xz"_s) {
        m_frame.DownloadDocuments(LSV1);
    } else if (key == u"sc"_s) {
        const QList<qint64> ids = m_frame.DocumentsToDelete(LSV1);
        if (ids.isEmpty())
            return;
        int removedCount = 0;
        if (!RunCommand([&] {
                // Only documents of the record shown are deleted, whatever
                // the list held when the operator chose them.
                const std::optional<QString> guid = CurrentGuid();
                // Returning from inside the lambda is not a failure: RunCommand succeeds,
                // removedCount stays 0, no success message appears and the toolbar call at the end
                // still runs.
                if (!guid || guid->trimmed().isEmpty())
                    return;
                // The key is bound first because its placeholder stands before the id list in the
                // statement.
                QVariantList binds {*guid};
                for (qint64 id : ids)
                    binds << id;
                QList<qint64> owned;
                QSqlQuery q = gConn.query(u"SELECT ID FROM T_FileInfo WHERE GUID=? AND "_s
                        + SqlDialect::inList(u"ID"_s, ids.size()),
                    binds);
                // If 7, 8 and 9 were chosen and only 7 and 9 carry this record's key, only 7 and 9
                // are passed on for deletion.
                while (q.next())
                    owned << q.value(0).toLongLong();
                if (owned.isEmpty())
                    return;
                const DocumentStore::DeleteResult removed = DocumentStore::DeleteDocuments(owned, m_binding.documentPurview);
                // Throwing turns the returned error into a failed command, so the code after
                // RunCommand neither reports success nor goes on.
                if (!removed.ok)
                    throw std::runtime_error(removed.error.toStdString());
                removedCount = removed.documents;
            }))
            return;
        if (removedCount > 0)
            MsgBox(u"删除成功。"_s, vbInformation | vbOKOnly, gSysTitle);
        m_frame.Toolbar2_ButtonClick(4);
    }
}

bool RecordPanes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == LSV1->viewport())
        LSV1_DblClick();
    // The double-click is not consumed; the list still gets it after the command has run.
    return QObject::eventFilter(watched, event);
}

void RecordPanes::LSV1_DblClick()
{
    // The order decides what happens on an empty list: with emptyListFirst it ends silently,
    // otherwise an operator without the permission sees the refusal first.
    if (m_binding.emptyListFirst) {
        if (LSV1->itemCount() == 0 || !RecordList::Granted(m_binding.documentPurview))
            return;
    } else {
        if (!RecordList::Granted(m_binding.documentPurview) || LSV1->itemCount() == 0)
            return;
    }
    // The toolbar handler tests the same permission once more before it downloads.
    Toolbar7_ButtonClick(u"xz"_s);
}
