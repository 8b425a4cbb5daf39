/*
 * Keeps the last text here as well, because the seam offers no way to read it.
 */
#include "core/StatusPanel.h"

#include "core/Seam.h"

namespace StatusPanel {

namespace {
QString &lastText()
{
    static QString text;
    return text;
}
} // namespace

void Set(const QString &text)
{
    lastText() = text;
    Seam::current().setStatusText(text);
}

QString Text()
{
    return lastText();
}

} // namespace StatusPanel
