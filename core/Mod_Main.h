#pragma once

#include "platform/db/DbError.h"

namespace Mod_Main {

// The program's start: sets the caption, opens the database (or starts the
// connection setup tool and ends), seeds the numbering rows and shows the
// login window. Returns when the login window is up; the program then lives
// in the event loop.
void Main();

// Adds the numbering settings rows when the row "编号设置" is missing
// anywhere in the dictionary: all four rows or none. Takes the write lock
// only when the rows are missing.
void SeedNumberingRows();

// The message shown when the database cannot be opened.
inline constexpr char16_t OpenFailedText[] = u"数据库打开出错，请配置好连接参数!";
// The message shown when another workstation holds the database locked.
inline constexpr const char16_t *BusyText = DatabaseBusyText;
// File name of the connection setup tool in the program's own folder.
inline constexpr char16_t SetupToolName[] = u"Corvenix_DataSet";

} // namespace Mod_Main
