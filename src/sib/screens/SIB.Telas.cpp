#include "SIB.Telas.h"

#include "Frm.ErroBeneficiario.h"
#include "Frm.ErroMovimento.h"
#include "Frm.ResumoProcess.h"
#include "Frm.TabelaRestricaoCampos.h"
#include "KV.View.Router.h"

void TSIBTelas::Registrar()
{
    TKVClassRegistry::RegisterClass(QStringLiteral("TFrmTabelaRestricaoCampos"),
                                    [](QWidget* owner) { return new TFrmTabelaRestricaoCampos(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmErroMovimento"),
                                    [](QWidget* owner) { return new TfrmErroMovimento(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmErroBeneficiario"),
                                    [](QWidget* owner) { return new TfrmErroBeneficiario(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmResumoProcess"),
                                    [](QWidget* owner) { return new TfrmResumoProcess(owner); });
}
