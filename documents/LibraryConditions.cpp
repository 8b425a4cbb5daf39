/*
 * Builds the SQL conditions that decide which T_FileInfo rows are listed, and parses the numbers
 * typed for paging. A category id is first placed in a branch by its path in the dictionary; the
 * branch then decides which owner table and visibility scope join the category's own ids. Values
 * travel as binds next to their clause, so each helper that joins clauses must join the binds in
 * the same order. The visibility scopes are shared globals read on each call, so a condition
 * reflects them as they were when it was built.
 */
#include "documents/LibraryConditions.h"

#include "core/Globals.h"
#include "core/common/CategoryTree.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace LibraryConditions {

namespace {

const QString Dictionary = u"T_DataDictionary"_s;

// The documents owned by rows of the table that meet the condition.
SqlFilter OwnedBy(const char16_t *table, const SqlFilter &scope)
{
    // The scope's placeholders are the only ones in this clause, so its binds pass through
    // unchanged. T_ShopList is used with an empty scope, which lets the documents of any of its
    // rows through.
    return {
        u"GUID in (select GUID from "_s + QString::fromUtf16(table) + scope.whereClause() + u')',
        scope.binds};
}

SqlFilter Either(const QList<SqlFilter> &terms)
{
    QStringList clauses;
    QVariantList binds;
    for (const SqlFilter &t : terms) {
        // Each term gets its own parentheses, so an "and" or "or" inside it cannot regroup with
        // the "or" between terms.
        clauses << u'(' + t.clause + u')';
        binds += t.binds;
    }
    return {clauses.join(u" or "_s), binds};
}

QList<qint32> ParseIds(const QString &text)
{
    QList<qint32> ids;
    for (const QString &id : text.split(u',', Qt::SkipEmptyParts))
        ids << id.toInt();
    return ids;
}

// A decimal text read as a whole number, halves to the even one (the
// program keeps the default rounding mode).
std::optional<double> WholeNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(value);
}

} // namespace

Branch BranchOf(qint32 categoryId)
{
    const QString path = Pub_Common::GetIDPath(categoryId, Dictionary) + u',';
    // The commas on both sides make the match a whole id: looking for 59 does not find 159 or 590.
    // The comma added to the path above lets its last id match too.
    auto onPath = [&](Branch b) { return path.contains(u',' + QString::number(b) + u','); };
    for (Branch b : {Templates, Important, ContractDocuments, CustomerDocuments, ProjectDocuments,
             GoodsDocuments}) {
        if (onPath(b))
            return b;
    }
    return NoBranch;
}

QList<qint32> DescendantIds(qint32 categoryId)
{
    return ParseIds(Pub_Common::GetChildIDs(categoryId, Dictionary));
}

QList<qint32> CategoryIds(qint32 categoryId)
{
    return QList<qint32> {categoryId} + DescendantIds(categoryId);
}

SqlFilter ClassIn(const QList<qint32> &ids)
{
    QVariantList binds;
    for (const qint32 id : ids)
        binds << id;
    return {SqlDialect::inList(u"ClassID"_s, ids.size()), binds};
}

SqlFilter SearchScope()
{
    QList<SqlFilter> terms {OwnedBy(u"T_Contract", gContractScope),
        OwnedBy(u"T_Project", gProjectScope), OwnedBy(u"T_Customer", gCustomerScope),
        OwnedBy(u"T_ShopList", {})};
    for (Branch b : {Important, Templates}) {
        const QList<qint32> ids = DescendantIds(b);
        // An empty id list would match nothing, so leaving its term out of the "or" changes no
        // result.
        if (!ids.isEmpty())
            terms << ClassIn(ids);
    }
    return Either(terms);
}

NodeCondition CategoryCondition(qint32 categoryId)
{
    const Branch branch = BranchOf(categoryId);
    // A condition that is never true keeps a category outside the known branches from listing any
    // documents.
    if (branch == NoBranch)
        return {{u"1=0"_s, {}}, NoBranch};
    const SqlFilter classes = ClassIn(CategoryIds(categoryId));
    switch (branch) {
    case ContractDocuments:
        return {OwnedBy(u"T_Contract", gContractScope) && classes, branch};
    case CustomerDocuments:
        return {OwnedBy(u"T_Customer", gCustomerScope) && classes, branch};
    case ProjectDocuments:
        return {OwnedBy(u"T_Project", gProjectScope) && classes, branch};
    case GoodsDocuments:
        return {OwnedBy(u"T_ShopList", {}) && classes, branch};
    // Only the two library branches get here; their documents have no owner record, so the
    // category alone decides.
    default:
        return {classes, branch};
    }
}

SqlFilter SearchCondition(const QString &text)
{
    const QString pattern = SqlDialect::likeContains(text);
    // The escape clause must follow both "like" operators, because the pattern escapes wildcard
    // characters in the typed text.
    const QString escape = gConn.dialect().likeEscape();
    const SqlFilter name {
        u"FileName like ?"_s + escape + u" or FileExtName like ?"_s + escape, {pattern, pattern}};
    return name && SearchScope();
}

SqlFilter TemplatesCondition()
{
    return ClassIn(DescendantIds(Templates));
}

std::optional<qint32> CategoryOfKey(const QString &key)
{
    if (!key.startsWith(u"Child"_s))
        return std::nullopt;
    bool ok = false;
    // 5 is the length of "Child": "Child67" gives 67, while "Child" alone fails the conversion and
    // gives nothing.
    const qint32 id = key.mid(5).toInt(&ok);
    return ok ? std::optional<qint32>(id) : std::nullopt;
}

int PageSize(const QString &text, QString *boxText)
{
    constexpr int Default = 20;
    if (text.isEmpty()) {
        if (boxText)
            *boxText = QString::number(Default);
        return Default;
    }
    const std::optional<double> value = WholeNumber(text);
    // "0.4" rounds to 0 and "40000" is too large, so both give 1 and rewrite the box. "2.5" is
    // accepted as 2 and the box keeps its text.
    if (value && *value >= 1 && *value <= 32767)
        return static_cast<int>(*value);
    if (boxText)
        *boxText = u"1"_s;
    return 1;
}

std::optional<qint32> JumpPage(const QString &answer)
{
    // Negative numbers pass; frmContractTemplate::CreateTmpFileList reads -1 as the last page. The
    // range test must come before the cast, which is undefined for a double outside the 32-bit
    // range.
    const std::optional<double> value = WholeNumber(answer);
    if (!value || *value == 0 || *value < std::numeric_limits<qint32>::min()
        || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*value);
}

} // namespace LibraryConditions

#include "core/CommandGuard.h"
#include "core/common/Purview.h"

bool LibraryConditions::Granted(qint32 purviewId)
{
    bool granted = false;
    // A database failure makes RunCommand return false, so it counts as a refusal.
    return RunCommand([&] { granted = Pub_Common::CheckPurview(purviewId); }) && granted;
}
