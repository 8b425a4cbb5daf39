#pragma once

#include <QString>

class QUuid;

namespace modUniCaption {

// A new GUID as 32 upper-case hexadecimal digits without braces or dashes;
// "" when the system cannot make one.
QString NewGuidString();

// The text NewGuidString writes for a GUID.
QString GuidText(const QUuid &guid);

} // namespace modUniCaption
