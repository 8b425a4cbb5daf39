#pragma once

// Counts what keeps the library in use: live objects, server locks and open
// windows. The library may be unloaded when the count is zero.

namespace Module {

void Lock();
void Unlock();
int Count();

} // namespace Module
