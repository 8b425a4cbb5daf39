// Placeholder until the report builders land: a header row and no data.
#include "reports/ReportKinds.h"

#include "platform/ui/VSFlexGrid.h"

using namespace Qt::StringLiterals;

SqlFilter ReportCondition(const ReportRequest &request)
{
    return request.openerTerms;
}

void BuildReport(VSFlexGrid &grid, const ReportRequest &)
{
    grid.setRows(1);
    grid.setCols(1);
    grid.setTextMatrix(0, 0, u"ID"_s);
}
