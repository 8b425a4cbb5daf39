#pragma once

#include "platform/db/SqlFilter.h"

#include <QList>
#include <QString>

#include <optional>

// Which stored documents (T_FileInfo rows) the document library and the
// template chooser list: the conditions of the documents tree's categories,
// the library's search scope and its search, and its page arithmetic.
namespace LibraryConditions {

// The rows of T_DataDictionary that head the branches of the documents tree.
enum Branch : qint32 {
    NoBranch = 0,
    Templates = 83, // library documents, owner "000"
    Important = 103, // library documents, owner "000"
    ContractDocuments = 67,
    CustomerDocuments = 59,
    ProjectDocuments = 63,
    GoodsDocuments = 71,
};

// The branch the category lies in: the first of 83/103, 67, 59, 63, 71 that
// is the category itself or one of its ancestors; NoBranch for none.
Branch BranchOf(qint32 categoryId);
// Templates and important documents belong to no record.
inline bool IsLibraryBranch(Branch branch)
{
    return branch == Templates || branch == Important;
}

// The category with all of its descendants.
QList<qint32> CategoryIds(qint32 categoryId);
// The descendants of a category, without the category itself.
QList<qint32> DescendantIds(qint32 categoryId);

// "ClassID in (…)" with the ids bound; no id matches no document.
SqlFilter ClassIn(const QList<qint32> &ids);

// Every document the operator may see in the library as a whole: those of
// the contracts, projects and customers the row-visibility conditions let
// through, those of any goods item, and the templates and important documents.
SqlFilter SearchScope();

// The documents of a category node with the owner's row-visibility condition
// of its branch; a category in no branch matches no document.
struct NodeCondition {
    SqlFilter condition;
    Branch branch = NoBranch;
};
NodeCondition CategoryCondition(qint32 categoryId);

// Documents of the search scope whose name or extension contains the text,
// character for character; an empty text matches every name.
SqlFilter SearchCondition(const QString &text);

// The stored templates: documents of the descendants of row 83.
SqlFilter TemplatesCondition();

// The category id of a documents-tree key "Child<id>"; nothing for "Root",
// an empty key or anything else.
std::optional<qint32> CategoryOfKey(const QString &key);

// The page size the box asks for: 20 for an empty box; a whole number from 1
// to 32767 (a decimal rounded halves to even), else 1. *boxText gets the text
// the box must show instead, or stays untouched.
int PageSize(const QString &text, QString *boxText);

// The page the jump box asks for: nothing when cancelled, empty, 0 or not a
// whole 32-bit number (a decimal rounded halves to even).
std::optional<qint32> JumpPage(const QString &answer);

} // namespace LibraryConditions

namespace LibraryConditions {

// Tests the permission item for the logged-in operator; a refusal or a
// failing database is shown here.
bool Granted(qint32 purviewId);

} // namespace LibraryConditions
