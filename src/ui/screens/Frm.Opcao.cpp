/*
 * Builds and runs the options dialog for one pair. Criar constructs it and calls Carregar, which
 * must set the relations and the import folder before a page is shown, because page constructors
 * read both. Pages then write their edits back into the dialog, and btnOKClick validates the
 * settings before the base class finishes the OK. The import folder takes a separate route,
 * through KVApp and TLWSettings instead of the pair's rows.
 */
#include "Frm.Opcao.h"

#include "Frm.OpcaoDadosPadrao.h"
#include "Frm.OpcaoGeral.h"
#include "Frm.OpcaoImportacao.h"
#include "KV.View.Router.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Settings.h"
#include "Opcao.Edicao.h"
#include "Opcao.Entity.h"
#include "Operadora.Entity.h"
#include "OperadoraOpcao.Entity.h"
#include "TB_RELACAO_DEPENDENCIA.Entity.h"

#include <memory>

TfrmOpcao::TfrmOpcao(TParTrabalho par, QWidget* parent) : TLWFrmOpcao(std::move(par), parent)
{
    setObjectName(QStringLiteral("frmOpcao"));
    using P = TLWOpcaoPagina;
    CarregarNavBar({{QStringLiteral("Geral"), P::Geral},
                    {QStringLiteral("Validação"), P::Validacao},
                    {QStringLiteral("Importação"), P::Importacao},
                    {QStringLiteral("Dados Padrão"), P::DadosPadrao},
                    {QStringLiteral("Tema Visual"), P::Tema},
                    {QStringLiteral("Servidor Proxy"), P::Proxy},
                    {QStringLiteral("Servidor SMTP"), P::SMTP}});
}

void TfrmOpcao::Carregar()
{
    const TOpcaoModel opcao = TOpcaoEdicao::Carregar(Par());
    const bool verificar = TOperadoraOpcaoDAL(Par()).GetVerificarBaseANS();
    TKVItensCombo relacoes;
    TTB_RELACAO_DEPENDENCIADAL().CarregarComboBox(relacoes);
    FRelacoes = relacoes;
    FPastaImportacao = KVApp->VarTextOrEmpty(QStringLiteral("PastaImportacao"));
    DefinirOpcao(opcao, verificar);
    MostrarPagina(TLWOpcaoPagina::Geral);
}

TLWFrmOpcaoPagina* TfrmOpcao::CriarPagina(TLWOpcaoPagina pagina)
{
    // Validacao, Tema, Proxy and SMTP have no case here, so the base class builds them.
    switch (pagina) {
    case TLWOpcaoPagina::Geral:
        return new TFrmOpcaoGeral(*this, PForm());
    case TLWOpcaoPagina::Importacao:
        return new TfrmOpcaoImportacao(*this, PForm());
    case TLWOpcaoPagina::DadosPadrao:
        return new TFrmOpcaoDadosPadrao(*this, PForm());
    default:
        return TLWFrmOpcao::CriarPagina(pagina);
    }
}

QStringList TfrmOpcao::ColunasEditadas() const
{
    return TLWFrmOpcao::ColunasEditadas() << TFrmOpcaoGeral::Colunas() << TfrmOpcaoImportacao::Colunas()
                                          << TFrmOpcaoDadosPadrao::Colunas();
}

void TfrmOpcao::btnOKClick()
{
    TOpcaoBLL bll;
    // A failed check returns before the base handler runs, so the edits stay in the open dialog
    // for correction.
    if (!bll.IsValid(Opcao())) {
        KVWindows::AlertBox(&bll.GetAlertList(), TOperadoraDAL(Par()).NomeOperadora());
        return;
    }
    const bool pastaAlterada = FPastaImportacao != KVApp->VarTextOrEmpty(QStringLiteral("PastaImportacao"));
    TLWFrmOpcao::btnOKClick();
    // Calling the base handler does not by itself mean success: the folder is saved only if the
    // dialog was accepted, and only if it differs from the value KVApp held.
    if (result() == QDialog::Accepted && pastaAlterada)
        TLWSettings::SalvarPastaImportacao(FPastaImportacao);
}

TfrmOpcao* TfrmOpcao::Criar(QWidget* dono, const TParTrabalho& par)
{
    auto dialogo = std::make_unique<TfrmOpcao>(par, dono);
    // Until release, the unique_ptr owns the dialog, so a failed Carregar destroys it at once
    // instead of leaving it attached to dono.
    try {
        dialogo->Carregar();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Opções"), KVMB::MB_ICONWARNING);
        return nullptr;
    }
    return dialogo.release();
}

bool TfrmOpcao::Executar(QWidget* dono, const TParTrabalho& par)
{
    TfrmOpcao* dialogo = Criar(dono, par);
    return dialogo && dialogo->exec() == QDialog::Accepted;
}

void TfrmOpcao::Registrar(const TParEmVigor& par)
{
    // The lambda keeps a copy of par and calls it when a dialog is requested, so the dialog opens
    // on the pair given at that moment, not at registration.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmOpcao"),
                                    [par](QWidget* owner) -> QWidget* { return Criar(owner, par()); });
}
