#pragma once

#include <QString>

// The workstation folder: sys.ini, the embedded database, the work folders and
// the notepad file live here. It is the folder of the program file unless
// ZENTARO_HOME names another.
namespace AppFolder {

QString path();
// A file or folder inside the workstation folder, joined with "/".
QString file(const QString &name);
QString sysIni();
// A file in the folder that holds the program file itself, whatever
// ZENTARO_HOME names: the programs delivered with this one live there.
QString programFile(const QString &name);
// Creates temp/list, temp/read, temp/write, temp/scann and download when missing.
void ensureWorkFolders();

} // namespace AppFolder
