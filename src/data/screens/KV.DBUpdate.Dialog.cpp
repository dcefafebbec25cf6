#include "KV.DBUpdate.Dialog.h"

#include "KV.DBUpdate.h"
#include "KV.FrmGlobalError.h"

void KVInstallDBUpdateErrorDialog()
{
    TKVDBUpdate::SetScriptErrorHandler([](const QString& message) {
        // the dialog frees itself when it closes
        auto* dialog = new TKVFrmGlobalError;
        dialog->SetMSGErro(message);
        dialog->exec();
    });
}
