#include "Processos.Telas.h"

#include "Frm.ImportaErro.h"
#include "KV.View.Router.h"

void TProcessosTelas::Registrar()
{
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaErro"),
                                    [](QWidget* owner) { return new TfrmImportaErro(owner); });
}
