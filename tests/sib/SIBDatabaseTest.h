#pragma once

#include "KVWorkingDatabaseTest.h"

using SIBDatabaseTest = KVWorkingDatabaseTest;
