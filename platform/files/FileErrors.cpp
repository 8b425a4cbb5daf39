/*
 * Turns an errno value and a path into one Chinese sentence for the operator, worded by whether
 * the file was being read or written. The overload taking a file only supplies its name.
 */
#include "platform/files/FileErrors.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace FileErrors {

QString describe(const QString &path, Action action, int error)
{
    const QString name = u"’"_s + QDir::toNativeSeparators(path) + u"’"_s;
    const bool reading = action == Action::Read;
    const QFileInfo info(path);
    // Tested before the switch, so reading a folder that failed with EACCES gives the folder
    // message, not the permission one; a write relies on EISDIR alone.
    if (error == EISDIR || (reading && info.isDir()))
        return name + u"是文件夹，不是文件。请选择其中的文件。"_s;
    switch (error) {
    case ENOENT:
        // A write normally creates a missing file, so ENOENT there is put down to the folder.
        return reading ? u"文件"_s + name + u"不存在，可能已被移走或删除。"_s
                       : u"文件夹不存在，无法写入"_s + name + u"。"_s;
    case EACCES:
    case EPERM:
        return (reading ? u"没有读取文件"_s : u"没有写入"_s) + name
            + u"的权限。请让系统管理员给予权限，或选择其他位置。"_s;
    case EROFS:
        return name + u"所在的磁盘是只读的，无法写入。请选择其他位置。"_s;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return u"磁盘空间不足，无法写入"_s + name + u"。请腾出磁盘空间后再试。"_s;
    case EIO:
        return (reading ? u"读取文件"_s : u"写入文件"_s) + name
            + u"时出错（磁盘故障或文件已损坏）。请检查磁盘，或换一份文件再试。"_s;
    case ENAMETOOLONG:
        return u"文件名太长："_s + name + u"。"_s;
    case EBUSY:
    case ETXTBSY:
        return name + u"正被其他程序使用。请关闭该程序后再试。"_s;
    // Zero and unlisted errors end here, so the text is never empty.
    default:
        return (reading ? u"无法读取文件"_s : u"无法写入文件"_s) + name
            + u"。请检查文件是否完好、能否打开。"_s;
    }
}

QString describe(const QFileDevice &file, Action action, int error)
{
    return describe(file.fileName(), action, error);
}

} // namespace FileErrors
