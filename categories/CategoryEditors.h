#pragma once

#include <QList>
#include <QString>

#include <optional>

// The six tree editors over the tables of one row layout (ID, UpID, MC,
// MemoValue, Isowner, addtime): five category trees and the parameter tree.
enum class CategoryKind { PactKind, PactDeptKind, CustomerKind, ProjectKind, ShopKind, Parameter };

// A column of another table whose rows keep a row of the editor's table.
struct CategoryReference {
    const char *table;
    const char *column;
};

// Everything in which the six editors differ: texts, the delete guards and
// the small differences in behaviour. One editor class reads it.
struct CategoryEditorInfo {
    CategoryKind kind;
    const char16_t *window; // the window's system name, its objectName
    const char16_t *caption; // window caption
    const char *table; // also the name given to NextID
    const char16_t *settingsKey; // key of the main window's settings list
    const char16_t *frame1; // caption of the tree's frame
    const char16_t *rootText; // text of the tree's root node
    const char16_t *frame3Opening; // edit frame's caption when the window opens
    const char16_t *frame3New; // edit frame's caption in new-row mode
    const char16_t *frame3Edit; // edit frame's caption in edit mode
    const char16_t *label1;
    const char16_t *label4;
    const char16_t *label2;
    bool tallText3; // 3180 twips high with a scroll bar, else one line
    const char16_t *emptyName;
    const char16_t *deleteQuestion;
    const char16_t *hasChildren;
    QList<CategoryReference> references;
    bool newRefillsParents; // 新增 refills Combo1 and selects the top level
    bool clearNameAfterAdd;
    bool writesIsowner; // an add writes Isowner 0 itself
    bool numberingHelp; // has Label3 and shows the numbering help
};

const CategoryEditorInfo &CategoryEditor(CategoryKind kind);
const QList<CategoryEditorInfo> &CategoryEditors();
// The editor opened by an entry of the main window's settings list.
std::optional<CategoryKind> CategoryKindForSettingsKey(const QString &key);

// The numbering rules' parent row and the help the parameter editor shows for it.
inline constexpr char16_t NumberingParentName[] = u"编号设置";
extern const char16_t NumberingHelpText[];

// The editors keep ids as 16-bit numbers: no row is given an id above this.
inline constexpr int LargestCategoryId = 32767;
