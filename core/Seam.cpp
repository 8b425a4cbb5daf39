/*
 * Holds the installed Seam in a function-local static, so current() has a QuietSeam to return from
 * the first call.
 */
#include "core/Seam.h"

#include <QWidget>

namespace {

std::unique_ptr<Seam> &installed()
{
    static std::unique_ptr<Seam> seam = std::make_unique<QuietSeam>();
    return seam;
}

} // namespace

Seam::~Seam() = default;

Seam &Seam::current()
{
    return *installed();
}

std::unique_ptr<Seam> Seam::install(std::unique_ptr<Seam> seam)
{
    // Null brings back a quiet seam, so current() never dereferences null.
    if (!seam)
        seam = std::make_unique<QuietSeam>();
    std::swap(installed(), seam);
    return seam;
}

void QuietSeam::showWorkWindow(QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
