/*
 * Prepares a workstation, a scripted desktop and a database for tests of the document library. The
 * constructor installs a seam, logs in as a manager and inserts categories and records; a test
 * then switches the account with loginAs or addClerk, adds documents, and reads results through
 * names and prompts. The login and the seam are global state, so loginAs sets the account and its
 * scopes together, and the destructor puts the earlier seam back.
 */
#pragma once

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "documents/DocumentList.h"
#include "tests/support/RecordingSeam.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDateTime>

#include <gtest/gtest.h>

// The documents tree as the library sees it: categories in each branch, one
// outside all of them, and records of two departments that own documents.
class LibraryTest : public ::testing::Test {
protected:
    // A seam whose documents tree has a selected node the test chooses.
    class TreeSeam : public RecordingSeam {
    public:
        // Set by the test through the seam pointer; empty means that no node is selected.
        QString selected;
        QString selectedNodeKey(int tree) const override
        {
            // Only tree 5 reports the chosen node; other trees answer with an empty key.
            return tree == 5 ? selected : QString();
        }
    };

    // Declared first, so it is constructed before the other members and destroyed after them.
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // Does not own the seam. Ownership passes to Seam::install in the constructor, so the pointer
    // is good only while that seam stays installed.
    TreeSeam *seam;
    std::unique_ptr<Seam> previousSeam;

    // These are the ids of the rows in T_DataDictionary. The enum is unscoped so that its values
    // pass directly as the int classId of addDocument.
    enum Category : int {
        SalesTemplates = 2101, // under 83
        SteelTemplates = 2102, // under 2101
        Rules = 2201, // under 103
        ContractScans = 2301, // under 67
        CustomerScans = 2401, // under 59
        ProjectScans = 2501, // under 63
        GoodsScans = 2601, // under 71
        Loose = 2701, // under 102, in no branch
    };

    LibraryTest()
    {
        auto installed = std::make_unique<TreeSeam>();
        // Taken before the move, because installed is empty afterwards.
        seam = installed.get();
        previousSeam = Seam::install(std::move(installed));
        gSysTitle = QString::fromUtf16(SysTitleText);
        AppFolder::ensureWorkFolders();
        // Tests start with a manager's scopes; those about restricted users must log in again.
        loginAs(true, QStringLiteral("-1"), QStringLiteral("Admin"));
        // up is the id of the parent row. 钢材模板 hangs under 销售模板, so that branch has a second level
        // to search.
        const struct {
            int id, up;
            const char16_t *name;
        } categories[] = {
            {SalesTemplates, 83, u"销售模板"},
            {SteelTemplates, SalesTemplates, u"钢材模板"},
            {Rules, 103, u"规章制度"},
            {ContractScans, 67, u"合同扫描件"},
            {CustomerScans, 59, u"客商资料"},
            {ProjectScans, 63, u"项目资料"},
            {GoodsScans, 71, u"货品资料"},
            {Loose, 102, u"其他"},
        };
        for (const auto &c : categories)
            gConn.insert(QStringLiteral("T_DataDictionary"),
                {QStringLiteral("ID"), QStringLiteral("UpID"), QStringLiteral("MC")},
                {c.id, c.up, QString::fromUtf16(c.name)});
        // Department 5 and the operator zhang own the "A" records, department 6
        // and li the "B" ones; every record has a category of its own.
        for (const char16_t *table : {u"T_Contract", u"T_Project", u"T_Customer"}) {
            // Three tables with two owners give six records. The department and the owner always
            // change together, so a scope by department and one by person pick out the same
            // records.
            for (const auto &[guid, dept, owner] :
                {std::tuple {u"A", 5, u"zhang"}, std::tuple {u"B", 6, u"li"}}) {
                gConn.insert(QString::fromUtf16(table),
                    {QStringLiteral("GUID"), QStringLiteral("SSBM"), QStringLiteral("ClassID"),
                        QStringLiteral("AddRen")},
                    {guidOf(table, guid), dept, 1, QString::fromUtf16(owner)});
            }
        }
        // The goods record is inserted without a department or an owner, unlike the records above.
        gConn.insert(QStringLiteral("T_ShopList"), {QStringLiteral("GUID"), QStringLiteral("MC")},
            {guidOf(u"T_ShopList", u"A"), QStringLiteral("钢板")});
    }
    // Runs before the members are destroyed, so the earlier seam is back in place while the
    // workstation and the desktop still exist.
    ~LibraryTest() override { Seam::install(std::move(previousSeam)); }

    static QString guidOf(const char16_t *table, const char16_t *which)
    {
        // Skips "T_" and takes four letters: T_Contract with "A" gives "CONTA", T_ShopList gives
        // "SHOPA". A new table whose name starts with the same four letters would get the same
        // keys.
        return QString::fromUtf16(table).mid(2, 4).toUpper() + QString::fromUtf16(which);
    }

    static void loginAs(bool manager, const QString &dept, const QString &account)
    {
        gIsManager = manager;
        gUserAccount = account;
        // The scopes are built from the same arguments as the globals above. Setting gIsManager or
        // gUserAccount alone in a test would leave the scopes of the previous login in force.
        Pub_Common::SetScopes(Pub_Common::BuildScopes(manager, dept, account));
    }

    // Size, creator and time are fixed, so documents differ just in what the caller passes. The
    // default guid "000" equals none of the keys that guidOf makes for the records here.
    qint64 addDocument(const QString &name, int classId,
        const QString &guid = QStringLiteral("000"), const QString &ext = QStringLiteral("docx"))
    {
        return gConn.insert(QStringLiteral("T_FileInfo"),
            {QStringLiteral("FileName"), QStringLiteral("FileExtName"), QStringLiteral("FileSize"),
                QStringLiteral("Creator"), QStringLiteral("Addtime"), QStringLiteral("ClassID"),
                QStringLiteral("GUID")},
            {name, ext, 2048, QStringLiteral("zhang"), QDateTime(QDate(2024, 3, 5), QTime(14, 30)),
                classId, guid});
    }

    static QStringList names(const DocumentList *list)
    {
        QStringList out;
        // Items are counted from 1, so the last index is itemCount itself. The names come in the
        // order of the list, which lets a test check sorting too.
        for (int i = 1; i <= list->itemCount(); ++i)
            out << list->itemAt(i)->text(0);
        return out;
    }

    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : desktop->messages)
            out << m.prompt;
        return out;
    }

    // Permission items granted to a clerk of department -1.
    void addClerk(const QString &account, const QString &rights)
    {
        // The row goes in before the login, so the account is already in T_User when its scopes
        // are built. The department here and in loginAs must stay the same.
        gConn.insert(QStringLiteral("T_User"),
            {QStringLiteral("Zh"), QStringLiteral("Pwd"), QStringLiteral("IsUse"),
                QStringLiteral("IsManager"), QStringLiteral("BmID"), QStringLiteral("UserQX")},
            {account, QStringLiteral("x"), 0, 0, QStringLiteral("-1"), rights});
        loginAs(false, QStringLiteral("-1"), account);
    }
};
