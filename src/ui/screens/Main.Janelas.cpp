/*
 * Maps main-window commands to the calls that open their windows and to the re-reading that
 * follows. Lista holds the table and Janela searches it by command, so adding such a window means
 * adding one entry. The entries bring different ways of opening to one signature: a modal run of a
 * window class, a static Executar with its own arguments, or a result reduced to true or false.
 */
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
    // Each window works on the pair the main window hands it.
    using P = const TParTrabalho&;
    // Built on the first call and kept until the program ends, which keeps the pointers given out
    // by Janela valid. Abrir is a plain function pointer, so the lambdas must not capture; what a
    // window needs has to arrive through the owner and the pair. ExigeMovimento is left at false
    // except for ImportarMovimento, the one entry that sets it.
    static const QList<TMainJanela> janelas = {
        {C::ValidarDados, [](QWidget* d, P p) { return KVExecutarModal<TfrmValidaMovimento>(d, p); }, R::Sempre},
        {C::GerarXML, [](QWidget* d, P p) { return KVExecutarModal<TfrmGeraEnviaXML>(d, p); }, R::Sempre},
        {C::ValidarBeneficiario, [](QWidget* d, P p) { return TFrmValidaBeneficiario::Executar(d, p, obOPS); }, R::Sempre},
        {C::ValidarArquivoConferencia, [](QWidget* d, P p) { return TFrmValidaBeneficiario::Executar(d, p, obANS); },
         R::Sempre},
        {C::ValidarDivergencia, [](QWidget* d, P p) { return TfrmCompara::Executar(d, {p, tvTotal, obOPS, 0}).has_value(); },
         R::Sempre},
        {C::ImportarMovimento, [](QWidget* d, P p) { return KVExecutarModal<TfrmImportaMovimento>(d, p); },
         R::MovimentoAoConfirmar, true},
        {C::ImportarBeneficiario, [](QWidget* d, P p) { return KVExecutarModal<TfrmImportaBeneficiario>(d, p); }, R::Nenhuma},
        {C::ImportarArquivoConferencia, [](QWidget* d, P p) { return KVExecutarModal<TfrmImportaArqConferencia>(d, p); },
         R::AoConfirmar},
        {C::ImportaPlano, [](QWidget* d, P p) { return KVExecutarModal<TfrmImportaPlano>(d, p); }, R::Nenhuma},
        {C::ExcluirMovimento, [](QWidget* d, P p) { return KVExecutarModal<TfrmExcluiTodoMovimento>(d, p); }, R::AoConfirmar},
        // The page shows the register as it is now.
        {C::ExcluirBeneficiario, [](QWidget* d, P p) { return TfrmExcluiBeneficiario::Executar(d, p, obOPS); }, R::Sempre},
        {C::ExcluirBeneficiarioANS, [](QWidget* d, P p) { return TfrmExcluiBeneficiario::Executar(d, p, obANS); }, R::Sempre},
        {C::ManutencaoBD, [](QWidget* d, P) { return KVExecutarModal<TLWFrmManutencaoDB>(d); }, R::Nenhuma},
        {C::Opcao, [](QWidget* d, P p) { return TfrmOpcao::Executar(d, p); }, R::AoConfirmar},
    };
    return janelas;
}

const TMainJanela* TMainJanelas::Janela(TMainComando comando)
{
    // The loop variable is a reference, so the address returned is that of the table's entry and
    // not of a local copy. The first match wins, so a second entry for the same command would have
    // no effect.
    for (const TMainJanela& j : Lista())
        if (j.Comando == comando)
            return &j;
    return nullptr;
}
