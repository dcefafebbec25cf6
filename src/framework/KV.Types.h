#pragma once

// The database engines a connection profile can name.
enum class TKVDataDriver {
    ddAccess,
    ddPostgreSQL,
    ddMSSQL,
    ddFirebird,
    ddMySQL,
    ddOracle,
    ddDB2,
    ddSQLite,
};
