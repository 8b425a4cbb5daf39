#pragma once

#include "platform/db/SqlFilter.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class VSFlexGrid;
class VSFlexGroup;

namespace Mod_DataManager {

// What a main list window lends its loader: the page-size box, the page
// label and the grouping grid whose caption carries the list's summary. The
// windows register these when they are made.
struct ListWindowParts {
    QPointer<QLineEdit> txtPageSize;
    QPointer<QLabel> Label1;
    QPointer<VSFlexGroup> VSFlexGroup1;
};

enum class ListWindow { Contract, Customer, Project, Shop };

void RegisterListWindow(ListWindow window, const ListWindowParts &parts);

// The page size a list window's box asks for: a whole number from 1 to 32767.
// An empty box or a number below 1 gives 20, a larger number 32767, and the
// size used is written back into the box whenever it differs from its text.
int PageSizeFromBox(QLineEdit *box);

// The main lists. filter is a condition on the list's own table (or empty);
// hostMode 0 is the list's own window, any other value another host; page is
// the page to show (0 the first, -1 the last) and receives the page shown;
// paged false loads every row. A load that starts on a grid while an earlier
// one still fills it takes over: the earlier one stops where it is.
//
// In host mode 0 a page is shown before the whole filter is counted: the
// count follows beside the window and completes the page label (and the goods
// list's caption) when it arrives. The contract list's summary of the whole
// filter is computed beside the window too and written into the caption when
// it arrives. A newer load of the list replaces figures still on their way.
void LoadContractList(
    const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged);
void LoadCustomerList(
    const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged);
void LoadProjectList(
    const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged);
void LoadShopList(
    const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged);

// The lists' column settings are read once and kept until anything is
// written through the connection. A change made at another workstation is
// taken up once they are forgotten, which opening a list from its tree does.
void ForgetListColumns();

// Waits for the list counts and contract list summaries still being computed
// and shows the newest; for tests and benchmarks, which need the label and the
// caption at a known moment.
void FinishListSummaries();

} // namespace Mod_DataManager
