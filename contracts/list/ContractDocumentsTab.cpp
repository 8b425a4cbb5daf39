// The contract list's documents tab: import documents for the current
// contract, download or open the selected ones, delete them.

#include "contracts/list/frmContractList.h"

#include "contracts/list/frame/DocumentListSeam.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "documents/frmWddy.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Tests the permission item; a refusal is shown here.
bool Granted(qint32 item)
{
    bool granted = false;
    // A check that fails to run ends here without NoPurviewText; only a completed check that says
    // no brings up that message.
    if (!RunCommand([&] { granted = Pub_Common::HasPurview(gUserAccount, item); }))
        return false;
    if (!granted)
        MsgBox(QString::fromUtf16(Pub_Common::NoPurviewText), vbCritical | vbOKOnly, gSysTitle);
    return granted;
}

} // namespace

void frmContractList::connectDocumentsTab()
{
    connect(Toolbar7, &ToolBar::ButtonClick, this, &frmContractList::Toolbar7_ButtonClick);
    OnViewportDoubleClick(LSV1, [this] { LSV1_DblClick(); });
}

void frmContractList::LSV1_DblClick()
{
    if (LSV1->itemCount() == 0)
        return;
    // A double-click needs item 31 and, since it goes on through the toolbar handler, item 83 as
    // well.
    if (!Granted(31))
        return;
    // Pressed even when the toolbar is disabled for an archived contract.
    Toolbar7_ButtonClick(u"xz"_s);
}

// Each key tests its own item, 82, 83 or 84, before it does anything else; an unknown key has no
// effect.
void frmContractList::Toolbar7_ButtonClick(const QString &key)
{
    if (key == u"dr"_s) {
        if (!Granted(82))
            return;
        ImportDocuments(u"T_Contract"_s, frmWddy::ContractList, 5);
    } else if (key == u"xz"_s) {
        if (!Granted(83))
            return;
        DownloadDocuments(LSV1);
    } else if (key == u"sc"_s) {
        if (!Granted(84))
            return;
        const QList<qint64> ids = DocumentsToDelete(LSV1);
        if (ids.isEmpty())
            return;
        DocumentStore::DeleteResult removed;
        if (!RunCommand([&] {
                // The store reports failure in its result. Throwing turns that into a failed
                // RunCommand, so the success text below is not reached.
                removed = DocumentStore::DeleteDocuments(ids, 84);
                if (!removed.ok)
                    throw std::runtime_error(removed.error.toStdString());
            }))
            return;
        QString report = u"删除成功。"_s;
        // The missing documents are the difference between the ids asked for and the documents
        // removed: 5 ids with 3 removed report 3 deleted and 2 no longer there.
        if (removed.documents == ids.size())
            report += u"\n共删除%1个文档。"_s.arg(removed.documents);
        else
            report += u"\n共删除%1个文档，另有%2个文档已不存在。"_s.arg(removed.documents)
                          .arg(ids.size() - removed.documents);
        MsgBox(report, vbInformation | vbOKOnly, gSysTitle);
        // 5 is the number under which loadContractTab fills LSV1.
        Toolbar2_ButtonClick(5);
    }
}
