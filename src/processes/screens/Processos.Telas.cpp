/*
 * Ties window class names to functions that build the windows, so a caller can open one knowing
 * only its name. Registrar builds no window and does not call par: it only hands over the lambdas.
 * Each lambda calls par when it runs, so a window opened after the working pair changes gets the
 * new pair, while one already open keeps what it was given.
 */
#include "Processos.Telas.h"

#include "Frm.ImportaErro.h"
#include "Frm.Exporta.h"
#include "Frm.ImportaArqConferencia.h"
#include "Frm.ImportaArquivoRPX.h"
#include "Frm.ImportaBeneficiario.h"
#include "Frm.ImportaMovimento.h"
#include "Frm.ImportaPlano.h"
#include "Frm.RetornoANS.h"
#include "Frm.RpxFazerApontamento.h"
#include "KV.View.Router.h"

// Each lambda copies par because it outlives this call; a captured reference could dangle by the
// time a window is opened.
void TProcessosTelas::Registrar(const TParEmVigor& par)
{
    // A class name carries no arguments, so the kind and format are fixed here: opened by name,
    // this window starts with etMovimento and tiCSV.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaErro"),
                                    [par](QWidget* owner) { return new TfrmImportaErro(par(), etMovimento, tiCSV, owner); });

    // Imports, exports and returns.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaMovimento"),
                                    [par](QWidget* owner) { return new TfrmImportaMovimento(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaBeneficiario"),
                                    [par](QWidget* owner) { return new TfrmImportaBeneficiario(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaPlano"),
                                    [par](QWidget* owner) { return new TfrmImportaPlano(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaArqConferencia"),
                                    [par](QWidget* owner) { return new TfrmImportaArqConferencia(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaArquivoRPX"),
                                    [par](QWidget* owner) { return new TfrmImportaArquivoRPX(par(), owner); });
    // Built by its own factory, which takes the owner before the pair; the declared return type
    // makes the lambda yield a plain QWidget* whatever type Criar returns.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRetornoANS"),
                                    [par](QWidget* owner) -> QWidget* { return TfrmRetornoANS::Criar(owner, par()); });
    // A return's detail lists are of one of its protocols: only its window opens them, with it.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRpxFazerApontamento"),
                                    [par](QWidget* owner) { return new TfrmRpxFazerApontamento(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExportaRPXCCO"),
                                    [par](QWidget* owner) { return new TfrmExportaRPXCCO(par(), owner); });
    // As with the error import, the extra argument is fixed: by name, this export opens with
    // obOPS.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExportaBeneficiario"),
                                    [par](QWidget* owner) { return new TfrmExportaBeneficiario(par(), obOPS, owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExportaPlano"),
                                    [par](QWidget* owner) { return new TfrmExportaPlano(par(), owner); });
}
