#include "Processos.Telas.h"

#include "Frm.ImportaErro.h"
#include "Frm.Exporta.h"
#include "Frm.ImportaArqConferencia.h"
#include "Frm.ImportaArquivoRPX.h"
#include "Frm.ImportaBeneficiario.h"
#include "Frm.ImportaMovimento.h"
#include "Frm.ImportaPlano.h"
#include "Frm.RetornoANS.Detalhes.h"
#include "Frm.RetornoANS.h"
#include "Frm.RpxFazerApontamento.h"
#include "KV.View.Router.h"

void TProcessosTelas::Registrar()
{
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaErro"),
                                    [](QWidget* owner) { return new TfrmImportaErro(owner); });

    // Imports, exports and returns.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaMovimento"),
                                    [](QWidget* owner) { return new TfrmImportaMovimento(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaBeneficiario"),
                                    [](QWidget* owner) { return new TfrmImportaBeneficiario(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaPlano"),
                                    [](QWidget* owner) { return new TfrmImportaPlano(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaArqConferencia"),
                                    [](QWidget* owner) { return new TfrmImportaArqConferencia(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaArquivoRPX"),
                                    [](QWidget* owner) { return new TfrmImportaArquivoRPX(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRetornoANS"),
                                    [](QWidget* owner) -> QWidget* { return TfrmRetornoANS::Criar(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRetornoANSIncluidos"),
                                    [](QWidget* owner) { return new TfrmRetornoANSIncluidos(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRetornoANSRejeitado"),
                                    [](QWidget* owner) { return new TfrmRetornoANSRejeitado(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRetornoANSErro"),
                                    [](QWidget* owner) { return new TfrmRetornoANSErro(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRpxFazerApontamento"),
                                    [](QWidget* owner) { return new TfrmRpxFazerApontamento(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExportaRPXCCO"),
                                    [](QWidget* owner) { return new TfrmExportaRPXCCO(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExportaBeneficiario"),
                                    [](QWidget* owner) { return new TfrmExportaBeneficiario(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExportaPlano"),
                                    [](QWidget* owner) { return new TfrmExportaPlano(owner); });
}
