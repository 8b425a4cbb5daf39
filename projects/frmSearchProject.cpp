/*
 * Configures the shared search dialog for projects with their table, visibility scope, loader and
 * stored filter, and adds a condition for three columns that store ids while the search text is a
 * name.
 */
#include "projects/frmSearchProject.h"

#include "core/Globals.h"
#include "core/loaders/ListLoaders.h"
#include "platform/db/Database.h"

using namespace Qt::StringLiterals;

namespace {

// A subquery turns the name pattern into ids; nullopt for a code outside these three leaves it a
// plain column test.
std::optional<SqlFilter> byName(const QString &code, const QString &pattern)
{
    const QString like = u" like ?"_s + gConn.dialect().likeEscape();
    if (code.compare(u"ClassID"_s, Qt::CaseInsensitive) == 0)
        return SqlFilter {
            u"ClassID in (select ID from T_ProjectKind where MC"_s + like + u')', {pattern}};
    if (code.compare(u"SSBM"_s, Qt::CaseInsensitive) == 0)
        return SqlFilter {
            u"SSBM in (select ID from T_PactDeptKind where MC"_s + like + u')', {pattern}};
    // Only entries under UpID 76 count, so a matching name elsewhere in the dictionary contributes
    // no ids.
    if (code.compare(u"GCXZ"_s, Qt::CaseInsensitive) == 0)
        return SqlFilter {
            u"GCXZ in (select ID from T_DataDictionary where UpID=76 and MC"_s + like + u')',
            {pattern}};
    return std::nullopt;
}

} // namespace

frmSearchProject::frmSearchProject(VSFlexGrid *listGrid, QWidget *parent)
    : frmRecordSearch({.allText = u"显示所有项目",
                          .stoppedText = u"包含停止使用的项目信息",
                          .table = u"T_Project",
                          .scope = &gProjectScope,
                          .loader = &Mod_DataManager::LoadProjectList,
                          .filter = &gProjectFilter,
                          .special = &byName},
        listGrid, parent)
{
    setObjectName(u"frmSearchProject"_s);
}
