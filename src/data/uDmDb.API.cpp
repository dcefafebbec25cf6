/*
 * Sets up one API client in order: server, default port, request.
 */
#include "uDmDb.h"

void Tdmdb::ConfigureAPIClient()
{
    SiteClientLoadServer(FKVAPIClient);
    SiteClientSetDefaultPort(FKVAPIClient);
    SiteClientPrepareRequest(QString(), FKVAPIClient);
}
