#pragma once

#include <span>

// One shipped row of T_DataFiled. The rows are inserted in array order, so
// their ids follow the order given here; the record dialogs read their caption
// rows without a sort order and rely on that.
struct DataFiledSeed
{
    const char16_t *gettable; // u"Contract_list", u"Customer_list", u"Project_list", or u"" for a row of no list
    const char16_t *table;    // u"T_Contract", u"T_Customer", u"T_Project", or u"0" for a computed column
    const char16_t *code;     // column name in that table, or the code of a computed column
    const char16_t *name;     // caption
    int width;                // twips
    int show;                 // 1 = shown in the list
    int order;                // position in the list, ascending
    const char16_t *memo;     // explanation shown in the column settings
    int getvalue;             // 0 = the loader converts the value by its code
    int find;                 // 1 = offered in the list's search
    int edit;                 // 1 = offered in the column settings dialog
    int objid;                // -1 = no caption label in the record dialog
};

std::span<const DataFiledSeed> dataFiledSeed();
