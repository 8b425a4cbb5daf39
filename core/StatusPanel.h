#pragma once

#include <QString>

// Panel 1 of the main window's status bar, where loads report progress. The
// texts reach the main window through the seam.
namespace StatusPanel {

inline constexpr char16_t Loading[] = u"正在加载数据，请稍候.....";
inline constexpr char16_t Done[] = u"完成";

void Set(const QString &text);
// The last text set.
QString Text();

} // namespace StatusPanel
