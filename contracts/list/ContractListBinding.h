#pragma once

#include "contracts/list/frame/ListFrame.h"

// What the contract list binds into the list-window frame.
ListBinding ContractListBinding();
