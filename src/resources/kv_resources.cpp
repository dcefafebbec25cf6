/*
 * Registers five Qt resource collections, once however often it is called.
 */
#include "kv_resources.h"

#include <QtCore/qglobal.h>
#include <QtCore/QDir>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initAll()
{
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(framework);
    Q_INIT_RESOURCE(dbtemplate);
    Q_INIT_RESOURCE(sib);
    Q_INIT_RESOURCE(icones);
}

void kvInitResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    initAll();
}
