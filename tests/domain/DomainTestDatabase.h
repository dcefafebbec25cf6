#pragma once

#include "KVWorkingDatabaseTest.h"

// The domain tests run on a copy of the shared upgraded database and store their own rows.
using DomainDatabaseTest = KVUpgradedDatabaseTest;
