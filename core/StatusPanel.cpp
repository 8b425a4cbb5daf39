#include "core/StatusPanel.h"

namespace StatusPanel {

namespace {
struct State {
    QString text;
    std::function<void(const QString &)> sink;
};
State &state()
{
    static State s;
    return s;
}
} // namespace

void Set(const QString &text)
{
    state().text = text;
    if (state().sink)
        state().sink(text);
}

QString Text()
{
    return state().text;
}

void Connect(std::function<void(const QString &)> sink)
{
    state().sink = std::move(sink);
}

} // namespace StatusPanel
