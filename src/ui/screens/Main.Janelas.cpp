#include "Main.Janelas.h"

#include "Frm.Compara.h"
#include "Frm.ExcluiBeneficiario.h"
#include "Frm.ExcluiTodoMovimento.h"
#include "Frm.GeraEnviaXML.h"
#include "Frm.ImportaArqConferencia.h"
#include "Frm.ImportaBeneficiario.h"
#include "Frm.ImportaMovimento.h"
#include "Frm.ImportaPlano.h"
#include "Frm.Opcao.h"
#include "Frm.ValidaBeneficiario.h"
#include "Frm.ValidaMovimento.h"
#include "LW.FrmManutencaoDB.h"

const QList<TMainJanela>& TMainJanelas::Lista()
{
    using C = TMainComando;
    using R = TMainReleitura;
    static const QList<TMainJanela> janelas = {
        {C::ValidarDados, [](QWidget* d) { return KVExecutarModal<TfrmValidaMovimento>(d); }, R::Sempre},
        {C::GerarXML, [](QWidget* d) { return KVExecutarModal<TfrmGeraEnviaXML>(d); }, R::Sempre},
        {C::ValidarBeneficiario, [](QWidget* d) { return TFrmValidaBeneficiario::Executar(d, obOPS); }, R::Sempre},
        {C::ValidarArquivoConferencia, [](QWidget* d) { return TFrmValidaBeneficiario::Executar(d, obANS); }, R::Sempre},
        {C::ValidarDivergencia, [](QWidget* d) { return TfrmCompara::Executar(d, {tvTotal, obOPS, 0}).has_value(); },
         R::Sempre},
        {C::ImportarMovimento, [](QWidget* d) { return KVExecutarModal<TfrmImportaMovimento>(d); },
         R::MovimentoAoConfirmar, true},
        {C::ImportarBeneficiario, [](QWidget* d) { return KVExecutarModal<TfrmImportaBeneficiario>(d); }, R::Nenhuma},
        {C::ImportarArquivoConferencia, [](QWidget* d) { return KVExecutarModal<TfrmImportaArqConferencia>(d); },
         R::AoConfirmar},
        {C::ImportaPlano, [](QWidget* d) { return KVExecutarModal<TfrmImportaPlano>(d); }, R::Nenhuma},
        {C::ExcluirMovimento, [](QWidget* d) { return KVExecutarModal<TfrmExcluiTodoMovimento>(d); }, R::AoConfirmar},
        // The page shows the register as it is now.
        {C::ExcluirBeneficiario, [](QWidget* d) { return TfrmExcluiBeneficiario::Executar(d, obOPS); }, R::Sempre},
        {C::ExcluirBeneficiarioANS, [](QWidget* d) { return TfrmExcluiBeneficiario::Executar(d, obANS); }, R::Sempre},
        {C::ManutencaoBD, [](QWidget* d) { return KVExecutarModal<TLWFrmManutencaoDB>(d); }, R::Nenhuma},
        {C::Opcao, [](QWidget* d) { return TfrmOpcao::Executar(d); }, R::AoConfirmar},
    };
    return janelas;
}

const TMainJanela* TMainJanelas::Janela(TMainComando comando)
{
    for (const TMainJanela& j : Lista())
        if (j.Comando == comando)
            return &j;
    return nullptr;
}
