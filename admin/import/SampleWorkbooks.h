#pragma once

#include <QString>

namespace ImportKinds {
struct KindInfo;
}

// The sample workbook of each kind: its heading row names the kind's columns
// in workbook order. Written by the program itself with libxlsxwriter.
namespace SampleWorkbooks {

// Writes the sample of a kind to path; false when it cannot be written.
bool Write(const ImportKinds::KindInfo &kind, const QString &path);

// The sample's place in the workstation folder's "sample" folder.
QString PathOf(const ImportKinds::KindInfo &kind);

// Writes the sample when it is missing (a workstation set up without them).
void EnsureExists(const ImportKinds::KindInfo &kind);

} // namespace SampleWorkbooks
