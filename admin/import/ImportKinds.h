#pragma once

#include <QString>

#include <span>

// The four kinds of rows the Excel import adds, each a table and the list of
// its workbook columns, column 1 first.
namespace ImportKinds {

enum class Kind { Customers = 0, Projects = 1, Contracts = 2, Goods = 3 };

// What a column writes when its cell is empty (and, for the lenient ones,
// when the cell does not read as the column's type).
enum class Empty {
    Required, // an empty number or date cell stops the first pass
    Zero,
    Text, // empty text
    Today,
    Initials, // the pinyin initials of column 1
};

// The columns whose value the operator's rights decide.
enum class Role { None, Department, Approval, Status, Adder };

struct Column {
    const char16_t *name; // the table's column
    const char16_t *heading; // the heading of the sample workbook
    Empty empty = Empty::Text;
    // A cell that does not read as a number or date takes the empty value
    // instead of stopping the first pass.
    bool lenient = false;
    Role role = Role::None;
};

struct KindInfo {
    Kind kind;
    const char16_t *table;
    std::span<const Column> columns;
    // The word of the duplicate-number notice ("合同"), or null when numbers
    // are not checked.
    const char16_t *numberedThing;
    const char16_t *caption; // the window's caption
    const char16_t *sampleFile; // under the workstation's sample folder
    int purview; // the permission item the opener tests
};

// The kind of Flag "0" to "3"; null for anything else.
const KindInfo *Find(int kind);
std::span<const KindInfo> All();

} // namespace ImportKinds
