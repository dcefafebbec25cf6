#include "SIB.Telas.h"

#include "Frm.ErroBeneficiario.h"
#include "Frm.ErroMovimento.h"
#include "Frm.ResumoProcess.h"
#include "Frm.TabelaRestricaoCampos.h"
#include "KV.View.Router.h"

#include "Frm.Compara.h"
#include "Frm.GeraEnviaXML.h"
#include "Frm.ValidaBeneficiario.h"
#include "Frm.ValidaCampoDivergenteParcial.h"
#include "Frm.ValidaMovimento.h"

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

    // The monthly road: validation of movements and registers, generation, comparison.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmValidaMovimento"),
                                    [](QWidget* owner) { return new TfrmValidaMovimento(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TFrmValidaBeneficiario"),
                                    [](QWidget* owner) { return new TFrmValidaBeneficiario(obOPS, owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmGeraEnviaXML"),
                                    [](QWidget* owner) { return new TfrmGeraEnviaXML(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TFrmValidaCampoDivergenteParcial"),
                                    [](QWidget* owner) { return new TFrmValidaCampoDivergenteParcial(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmCompara"), [](QWidget* owner) { return new TfrmCompara(owner); });
}
