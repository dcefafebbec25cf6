#include "Main.View.h"

#include "Frm.NovaCompetencia.h"
#include "Frm.NovoBancoDados.h"
#include "Frm.RelatorioDemonstrativo.h"
#include "KV.Data.h"
#include "KV.FrmAppUpdate.h"
#include "KV.Patterns.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.AberturaBanco.h"
#include "LW.RecuperacaoBanco.h"
#include "LW.AppInfo.h"
#include "LW.Icones.h"
#include "LW.Lib.h"
#include "LW.Main.h"
#include "LW.MainUI.h"
#include "LW.UI.h"
#include "LW.URLMethod.h"
#include "Main.Acoes.h"
#include "Main.Janelas.h"
#include "Main.Regras.h"
#include "Opcao.Entity.h"
#include "uDmDb.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TMainView* MainView = nullptr;

namespace {
void setVar(const char* name, const QString& value) { TKVApplication::GetInstance()->SetVar(QString::fromLatin1(name), value); }
QString productName() { return KVApp ? KVApp->ProductName() : QString(); }

// A step's message for the user, when it has one; its technical text behind the details.
void mostrar(const TLWAviso& aviso)
{
    if (!aviso.Vazio())
        KVWindows::MessageBox(aviso.Texto, aviso.Titulo, KVMB::MB_ICONWARNING, aviso.Detalhes);
}

QString semParEmVigor()
{
    return QStringLiteral("Nenhuma operadora e competência em vigor: selecione uma antes.");
}

// The backups are of the pair the selection holds, also while no pair is in force; before any
// is chosen there is none.
std::optional<TParTrabalho> parDosBackups()
{
    if (KVApp && KVApp->HasVar(QStringLiteral("id_operadora")) && KVApp->HasVar(QStringLiteral("id_trimestre")))
        return TParTrabalho::DaSelecao();
    return std::nullopt;
}

// Their operator; before any pair is chosen an empty one, the operator of no settings row (so
// no backup is due).
QString operadoraDosBackups()
{
    const std::optional<TParTrabalho> par = parDosBackups();
    return par ? par->Operadora : QString();
}

bool defaultConnected()
{
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    return conn && conn->Connected();
}

} // namespace

TMainView::TMainView(QWidget* parent)
    : TLWFrmMain(parent), FLWMain(std::make_unique<TLWMain>(this)),
      FAbertura(std::make_unique<TLWAberturaBanco>(*FLWMain, nullptr)), FUserPanel(new QLabel(this)),
      FDatabasePanel(new QLabel(this))
{
    setObjectName(QStringLiteral("MainView"));
    FUserPanel->setObjectName(QStringLiteral("StatusUser"));
    FDatabasePanel->setObjectName(QStringLiteral("StatusDatabase"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    auto statusIcon = [this](const char* resource) {
        auto* icon = new QLabel(this);
        icon->setPixmap(TLWIcones::Icone(QString::fromLatin1(resource)).pixmap(16, 16));
        statusBar()->addWidget(icon);
    };
    statusIcon("KV_USER16");
    statusBar()->addWidget(FUserPanel);
    statusIcon("KV_DATABASE16");
    statusBar()->addWidget(FDatabasePanel, 1);
    FDatabasePanel->setText(QStringLiteral("Não selecionado"));
    FLWMain->SetStatusWriter([this](const QString& text) { FDatabasePanel->setText(text); });

    CriarAcoes();
    CriarMenus();
    CriarToolbar();
    CriarAreaTrabalho();
    LigarAcoes();
    HabilitarAcoes(false, false);
}

TMainView::~TMainView() = default;

void TMainView::LigarAcoes()
{
    // Every command runs through the table of handlers, so that the window can tell which
    // commands it answers.
    using C = TMainComando;
    auto on = [this](C comando, std::function<void()> executar) {
        FComandos.insert(comando, std::move(executar));
        connect(FAcoes[comando], &QAction::triggered, this, [this, comando] { FComandos.value(comando)(); });
    };
    on(C::Novo, [this] { NovoBancoDados(); });
    // A successful open shows the first entry's page, tree and page in step.
    on(C::Abrir, [this] { AbrirArquivoBanco(); });
    on(C::Fechar, [this] { DesconectarBancoDados(); });
    on(C::SalvarComo, [this] { SalvarComo(); });
    on(C::Sair, [this] { close(); });
    on(C::SelecionarCompetencia, [this] {
        if (SelecionarOperadoraCompetencia())
            CarregarCompetencia();
    });
    on(C::Calculadora, [] { TUI::MostrarCalculadora(); });
    // A second call brings the open dialog back instead of another one.
    on(C::RelDemonstrativoPeriodo, [this] { KVWindows::ShowForm<TfrmRelatorioDemonstrativo>(true, ParEmVigor()); });
    for (const TMainJanela& janela : TMainJanelas::Lista())
        on(janela.Comando, [this, &janela] { AbrirJanela(janela); });
    on(C::Ajuda, [] { KVWindows::OpenURL(TURLMethod().GetURL(301), QStringLiteral("Ajuda")); });
    on(C::FaleConosco, [] { KVWindows::OpenURL(TURLMethod().GetURL(2), QStringLiteral("Fale conosco")); });
    on(C::Sobre, [] { TUI::MostrarSobre(); });
    on(C::SuporteRemoto, [] { TUI::MostrarSuporteRemoto(); });
    on(C::BackupFazer, [this] { FazerBackup(); });
    on(C::BackupRestaurar, [this] { RestaurarBackup(); });
    on(C::BackupConfigurar, [this] { TUI::MostrarBackupConfig(this, operadoraDosBackups()); });
}

void TMainView::FazerBackup()
{
    if (dmdb && dmdb->ConnScript())
        dmdb->ConnScript()->Disconnect();
    TUI::MostrarGerarBackup(this, parDosBackups());
    // The wizard closed the database, whatever its end: it is opened again, and the page
    // shown reads it afresh.
    ReabrirAposBackup();
}

void TMainView::RestaurarBackup()
{
    if (dmdb && dmdb->ConnScript())
        dmdb->ConnScript()->Disconnect();
    // The restored file is opened before the wizard says it is done; a file that does not
    // open as this application's database gives way to the old one.
    const auto confirmar = [this](const QString& anterior, QString& motivo) {
        if (Abertura().ConcluirRestauracao(anterior))
            return true;
        motivo = Abertura().Aviso().Texto;
        return false;
    };
    const int result = TUI::MostrarRestaurarBackup(this, operadoraDosBackups(), confirmar);
    if (result == TUI::kOK && Abertura().Conectado()) {
        TLWMainUI::ConfigurarTema(Abertura().Tema());
        SizeDatabasePanel();
        CarregarCompetencia();
        return;
    }
    ReabrirAposBackup();
}

void TMainView::ReabrirAposBackup()
{
    if (!ConectarBancoDados())
        return;
    if (FPMain->isVisible())
        MostrarFormularioNo(FTreeView->currentItem());
}

void TMainView::FormShow()
{
    TLWFrmMain::FormShow();
    FPrimeiroAcesso = !QFileInfo::exists(FLWMain->GetNomeArquivoIni());
    const QStringList args = FArgumentsSet ? FArguments : TLWMain::ArgumentosBancoDados();
    try {
        FLWMain->LerINI(args);
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), productName(), KVMB::MB_ICONWARNING);
    }
    FBancoValido = !FLWMain->HasError();
    // The server's settings are read by now; the version check runs in the background.
    if (dmdb)
        dmdb->ConfigureAPIClient();
    TUI::AtualizarAplicativo(this);
    FAcoes[TMainComando::Ajuda]->setText(QStringLiteral("Ajuda do ") + productName());
    FAcoes[TMainComando::Sobre]->setText(QStringLiteral("&Sobre o ") + productName());
    const QString login = KVApp ? KVApp->UserLogin() : QString();
    FUserPanel->setText(login);
    FUserPanel->setFixedWidth(FUserPanel->fontMetrics().horizontalAdvance(login) + 35);
    FTreeView->expandAll();
    // The start-up road runs once the window is up, outside the show event.
    QTimer::singleShot(0, this, [this] { Iniciar(); });
}

void TMainView::Iniciar()
{
    if (FIniciado)
        return;
    FIniciado = true;
    HabilitarAcoes(false, false);
    DesconectarBancoDados();
    QString name = TKVApplication::GetInstance()->GetVarText(QStringLiteral("nome_banco_dados"));
    if (FPrimeiroAcesso && !QFileInfo::exists(name)) {
        // The first run on this machine makes the default database from the template, built and
        // upgraded beside its name as a new database is.
        const bool criado = Abertura().CriarNovoBanco(name, [this](const QString& p) { return CriarBancoDados(p); });
        mostrar(Abertura().Aviso());
        Abertura().Desconectar();
        if (criado) {
            try {
                FLWMain->SalvarINI();
                FLWMain->LerINI(FArgumentsSet ? FArguments : TLWMain::ArgumentosBancoDados());
            } catch (const EKVException& e) {
                KVWindows::MessageBox(e.message(), productName(), KVMB::MB_ICONWARNING);
            }
            name = TKVApplication::GetInstance()->GetVarText(QStringLiteral("nome_banco_dados"));
        }
    }
    if (!FBancoValido) {
        KVWindows::MessageBox(FLWMain->Erro(), QStringLiteral("Banco de Dados inválido"), KVMB::MB_ICONWARNING);
        return;
    }
    // What a killed run left beside the database goes before anything opens it.
    TLWRecuperacaoBanco::RemoverSobras(name);
    TLWRecuperacaoBanco::RemoverSobrasDoPrograma();
    if (!QFileInfo::exists(name) && !RecuperarCopiaAnterior(name)) {
        KVWindows::MessageBox(TLWAberturaBanco::MensagemBancoNaoEncontrado(productName(), name),
                              QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        // The chosen file is opened and its sequence run there, once.
        AbrirArquivoBanco();
        return;
    }
    if (ConectarBancoDados())
        CarregarCompetencia();
}

bool TMainView::CriarBancoDados(const QString& fileName)
{
    auto* form = new TfrmNovoBancoDados(this);
    form->FDatabaseName = fileName;
    form->exec();
    return form->FResult;
}

bool TMainView::RecuperarCopiaAnterior(const QString& fileName)
{
    const QString copia = TLWRecuperacaoBanco::CopiaAnterior(fileName);
    if (copia.isEmpty())
        return false;
    if (KVWindows::MessageBox(TLWRecuperacaoBanco::Pergunta(fileName, copia), TLWRecuperacaoBanco::Titulo(),
                              KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
        != KVMB::IDYES)
        return false;
    try {
        TLWRecuperacaoBanco::Recuperar(fileName, copia);
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), QStringLiteral("Erro ao restabelecer o banco de dados"), KVMB::MB_ICONWARNING);
        return false;
    }
    return true;
}

TLWAberturaBanco& TMainView::Abertura()
{
    // The data module is made after this window; the sequence takes the one in force.
    FAbertura->SetDataModule(dmdb);
    return *FAbertura;
}

void TMainView::NovoBancoDados()
{
    QString arquivo;
    if (!TLWMainUI::NovoArquivo(*FLWMain, TLWAppKey::lwkSIB, arquivo))
        return;
    Abertura().CriarNovoBanco(arquivo, [this](const QString& path) { return CriarBancoDados(path); });
    mostrar(Abertura().Aviso());
    if (!Abertura().Conectado()) {
        HabilitarAcoes(false, false);
        return;
    }
    // The new database, or the one that was open again: its skin, and its working pair.
    TLWMainUI::ConfigurarTema(Abertura().Tema());
    SizeDatabasePanel();
    CarregarCompetencia();
}

bool TMainView::AbrirArquivoBanco()
{
    if (!TLWMainUI::AbrirArquivo(*FLWMain, TLWAppKey::lwkSIB))
        return false;
    if (!ConectarBancoDados())
        return false;
    try {
        FLWMain->SalvarINI();
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), productName(), KVMB::MB_ICONWARNING);
    }
    CarregarCompetencia();
    return true;
}

void TMainView::SizeDatabasePanel()
{
    FDatabasePanel->setMinimumWidth(FDatabasePanel->fontMetrics().horizontalAdvance(FDatabasePanel->text()) + 35);
}

bool TMainView::ConectarBancoDados()
{
    const bool ok = Abertura().Conectar();
    mostrar(Abertura().Aviso());
    if (!ok) {
        HabilitarAcoes(false, false);
        return false;
    }
    TLWMainUI::ConfigurarTema(Abertura().Tema());
    SizeDatabasePanel();
    return true;
}

void TMainView::DesconectarBancoDados()
{
    Abertura().Desconectar();
    HabilitarAcoes(false, false);
}

void TMainView::HabilitarAcoes(bool aberto, bool selecionado)
{
    FPMain->setVisible(selecionado);
    if (QWidget* vazio = centralWidget() ? centralWidget()->findChild<QWidget*>(QStringLiteral("PVazio")) : nullptr)
        vazio->setVisible(!selecionado);
    const QMap<TMainComando, bool> enabled = TMainAcoes::Habilitar(aberto, selecionado, defaultConnected());
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        FAcoes[it.key()]->setEnabled(it.value());
    if (!aberto)
        FDatabasePanel->setText(QStringLiteral("Não selecionado"));
    // The bar shows the pair in force, or nothing; without one selected none is in force.
    if (!selecionado) {
        FPar.reset();
        LimparOperadorBar();
    }
}

const TParTrabalho& TMainView::ParEmVigor() const
{
    if (!FPar)
        throw EKVException(semParEmVigor());
    return *FPar;
}

TParTrabalho TMainView::ParDaJanelaPrincipal()
{
    if (!MainView)
        throw EKVException(semParEmVigor());
    return MainView->ParEmVigor();
}

void TMainView::LimparOperadorBar()
{
    for (QLabel* l : {FcxOperadora, FcxNomeOperadora, FcxCNPJ, FcxCompetencia})
        if (l)
            l->clear();
}

bool TMainView::CarregarCompetencia()
{
    HabilitarAcoes(true, false);
    switch (Abertura().RestaurarCompetencia()) {
    case TLWAberturaBanco::TRestauracao::Pronta:
        break;
    case TLWAberturaBanco::TRestauracao::Selecionar:
        mostrar(Abertura().Aviso());
        if (!SelecionarOperadoraCompetencia())
            return false;
        break;
    case TLWAberturaBanco::TRestauracao::Erro:
        mostrar(Abertura().Aviso());
        return false;
    }
    return AtivarCompetencia();
}

bool TMainView::AtivarCompetencia()
{
    TOperadoraModel operadora;
    if (!Abertura().AtivarCompetencia(operadora)) {
        mostrar(Abertura().Aviso());
        HabilitarAcoes(true, false);
        return false;
    }
    // From here on every page and window works on this pair, until another becomes the working one.
    FPar = TParTrabalho::DaSelecao();
    MostrarDadosOperadora(operadora);
    HabilitarAcoes(true, true);
    if (FTreeView->topLevelItemCount() == 0)
        CarregarMenu();
    MostrarFormularioNo(nullptr);
    return true;
}

bool TMainView::SelecionarOperadoraCompetencia()
{
    const TParTrabalho antes = TParTrabalho::DaSelecao();
    // A new competence starts from the operator of the pair in force when it is asked for.
    const TLWFormFactory novo = [](QWidget* parent) -> QDialog* {
        auto* form = new TfrmNovaCompetencia(TParTrabalho::DaSelecao(), parent);
        form->FAction = TfrmNovaCompetencia::acInsert;
        return form;
    };
    const int result = TLWMainUI::SelOperadoraCompetencia(*FLWMain, novo, this);
    if (FLWMain->ExcluiuAtual())
        HabilitarAcoes(true, false);
    if (result == QDialog::Accepted)
        return true;
    // Enter in the list makes a pair the working one even when the dialog is then cancelled:
    // that pair is in force and is shown.
    const bool mudou = antes != TParTrabalho::DaSelecao();
    return mudou && Abertura().CompetenciaExiste();
}

void TMainView::MostrarDadosOperadora()
{
    TOperadoraModel model;
    if (Abertura().CarregarOperadora(model))
        MostrarDadosOperadora(model);
    else
        LimparOperadorBar();
}

void TMainView::MostrarDadosOperadora(const TOperadoraModel& model)
{
    FcxOperadora->setText(TMainRegras::FormatarRegistroANS(model.ID_OPERADORA));
    FcxNomeOperadora->setText(model.NOME);
    FcxCompetencia->setText(TMainRegras::FormatarCompetencia(model.ID_TRIMESTRE));
    FcxCNPJ->setText(TMainRegras::FormatarCNPJ(model.CNPJ));
}

void TMainView::SalvarComo()
{
    QString novo;
    try {
        if (!TLWMainUI::SalvarComo(*FLWMain, novo))
            return;
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Salvar Como"), KVMB::MB_ICONWARNING);
        // The copy closes the database first; a failed copy reopens the file in use.
        if (!defaultConnected() && ConectarBancoDados())
            CarregarCompetencia();
        return;
    }
    DesconectarBancoDados();
    setVar("nome_banco_dados", novo);
    if (ConectarBancoDados())
        CarregarCompetencia();
}

void TMainView::EncerrarPeloSistema()
{
    FPeloSistema = true;
    close();
}

void TMainView::closeEvent(QCloseEvent* event)
{
    // The title bar's close and "Sair" end the same way: a backup due is offered, then the
    // database is closed. An end the system asked for asks nobody: the backup still due is
    // offered at the next "Sair".
    if (!FPeloSistema && !TKVProcessRun::IsActive() && defaultConnected()) {
        int resposta = TUI::kOK;
        try {
            resposta = TLWMainUI::VerificarAtualizacaoAutomatica(*FLWMain, operadoraDosBackups(), this);
        } catch (const std::exception& e) {
            // A failed check must not keep the user from leaving.
            KVWindows::MessageBox(QString::fromUtf8(e.what()), productName(), KVMB::MB_ICONWARNING);
        }
        if (resposta == TUI::kCancel) {
            event->ignore();
            // A backup begun from the question closed the database.
            if (!defaultConnected() || !dmdb || !dmdb->ConnScript() || !dmdb->ConnScript()->Connected())
                ConectarBancoDados();
            return;
        }
    }
    TLWFrmMain::closeEvent(event);
    if (event->isAccepted())
        DesconectarBancoDados();
}

void TMainView::BringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
