#pragma once

#include <QString>

#include <functional>

// Panel 1 of the main window's status bar, where loads report progress. The
// main window connects itself; before it exists the texts go nowhere.
namespace StatusPanel {

inline constexpr char16_t Loading[] = u"正在加载数据，请稍候.....";
inline constexpr char16_t Done[] = u"完成";

void Set(const QString &text);
QString Text();
void Connect(std::function<void(const QString &)> sink);

} // namespace StatusPanel
