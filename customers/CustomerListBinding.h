#pragma once

#include "contracts/list/frame/ListFrame.h"

// What the customer list binds into the list-window frame.
ListBinding CustomerListBinding();

// Loads tab `button` (from 1) of the customer list for the customer `id`:
// related contracts, goods lines, projects, contact records, documents.
// False when the customer's row is gone (documents tab).
bool LoadCustomerTab(ListFrame &frame, int button, qint64 id);
