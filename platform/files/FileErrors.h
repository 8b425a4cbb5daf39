#pragma once

#include <QString>

class QFileDevice;

// The operator's words for a file that could not be read or written, naming
// the file and saying what can be done, in place of the system's English.
namespace FileErrors {

enum class Action { Read, Write };

// For the error that errno holds after a failed call on the path.
QString describe(const QString &path, Action action, int error);
// For a failed open, read or write of the file: its errno when it has one,
// else what the file and its folder show.
QString describe(const QFileDevice &file, Action action, int error);

} // namespace FileErrors
