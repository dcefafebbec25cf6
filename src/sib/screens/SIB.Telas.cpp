/*
 * Registers one factory per window class name, each returning a new window for the owner it is
 * given. The factories keep par itself and not its result: it is called each time a window is
 * made, so a window opened after the working pair changed gets the new pair. Registering therefore
 * needs no pair to be chosen yet.
 */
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

void TSIBTelas::Registrar(const TParEmVigor& par)
{
    // The one factory here that captures no par, as this window's constructor takes just the
    // owner.
    TKVClassRegistry::RegisterClass(QStringLiteral("TFrmTabelaRestricaoCampos"),
                                    [](QWidget* owner) { return new TFrmTabelaRestricaoCampos(owner); });
    // The capture is by value because the factory runs after Registrar has returned, when a
    // reference to its parameter might dangle.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmErroMovimento"),
                                    [par](QWidget* owner) { return new TfrmErroMovimento({par()}, owner); });
    // A factory receives only the owner, so the other arguments are fixed here: made by this name,
    // the list starts on obOPS.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmErroBeneficiario"), [par](QWidget* owner) {
        return new TfrmErroBeneficiario({par(), obOPS, 0, QString()}, owner);
    });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmResumoProcess"),
                                    [par](QWidget* owner) { return new TfrmResumoProcess(par(), owner); });

    // The monthly road: validation of movements and registers, generation, comparison.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmValidaMovimento"),
                                    [par](QWidget* owner) { return new TfrmValidaMovimento(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TFrmValidaBeneficiario"),
                                    [par](QWidget* owner) { return new TFrmValidaBeneficiario(par(), obOPS, owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmGeraEnviaXML"),
                                    [par](QWidget* owner) { return new TfrmGeraEnviaXML(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TFrmValidaCampoDivergenteParcial"),
                                    [par](QWidget* owner) { return new TFrmValidaCampoDivergenteParcial({par()}, owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmCompara"),
                                    [par](QWidget* owner) { return new TfrmCompara(par(), owner); });
}
