/*
 * Writes GUIDs as bare hexadecimal text; a null GUID becomes an empty string, not 32 zeros.
 */
#include "core/common/UniCaption.h"

#include <QUuid>

namespace modUniCaption {

QString NewGuidString()
{
    return GuidText(QUuid::createUuid());
}

QString GuidText(const QUuid &guid)
{
    if (guid.isNull())
        return QString();
    return QString::fromLatin1(guid.toByteArray(QUuid::Id128)).toUpper();
}

} // namespace modUniCaption
