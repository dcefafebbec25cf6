#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.Acoes.h"
#include "LW.FrmMain.h"
#include "Main.Acoes.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TLWAberturaBanco;
class TLWMain;
class TOperadoraModel;
struct TMainJanela;

// The application's main window: menus, toolbar, operator bar, navigation tree and the content
// panel with one page at a time. It coordinates: the open sequence (TLWAberturaBanco) opens,
// upgrades and restores the database and says what to show, the selection dialog chooses the
// working pair, pages are their own classes, and which commands are enabled comes from the
// table of TMainAcoes. The window reads the pair in force when it becomes the working one and
// hands it to every page and window it opens.
class TMainView : public TLWFrmMain
{
    Q_OBJECT
public:
    explicit TMainView(QWidget* parent = nullptr);
    ~TMainView() override;

    QLabel* DatabasePanel() const { return FDatabasePanel; }
    QAction* Acao(TMainComando comando) const { return FAcoes[comando]; }
    // The window answers the command (every action of the menus and toolbar but the one that
    // only opens a submenu).
    bool TemComando(TMainComando comando) const { return FComandos.contains(comando); }
    QTreeWidget* TreeView() const { return FTreeView; }
    QWidget* PMain() const { return FPMain; }
    QWidget* Pform() const { return FPform; }
    QLabel* cxHeader() const { return FcxHeader; }
    QLabel* cxOperadora() const { return FcxOperadora; }
    QLabel* cxNomeOperadora() const { return FcxNomeOperadora; }
    QLabel* cxCNPJ() const { return FcxCNPJ; }
    QLabel* cxCompetencia() const { return FcxCompetencia; }
    TLWMain& Shell() const { return *FLWMain; }
    bool PrimeiroAcesso() const { return FPrimeiroAcesso; }
    // The working pair the pages and windows are opened on; none until one is in force, and
    // none again once the database is closed or the pair in force deleted.
    const std::optional<TParTrabalho>& Par() const { return FPar; }
    // The pair in force, for what needs one (its commands are disabled while there is none):
    // without one, throws EKVException saying a pair must be chosen first.
    const TParTrabalho& ParEmVigor() const;
    // The same of the program's main window (MainView); without the window, the same error.
    static TParTrabalho ParDaJanelaPrincipal();
    bool BancoValido() const { return FBancoValido; }
    // The page shown in the content panel; null when empty.
    QWidget* PaginaAtual() const;

    // The program's arguments (without the program itself); by default the command line's.
    void SetArguments(const QStringList& arguments)
    {
        FArguments = arguments;
        FArgumentsSet = true;
    }
    // The start-up road; runs once, when the window is first shown.
    void Iniciar();

    // Commands.
    void NovoBancoDados();
    bool AbrirArquivoBanco();
    bool ConectarBancoDados();
    void DesconectarBancoDados();
    bool CarregarCompetencia();
    bool SelecionarOperadoraCompetencia();
    void SalvarComo();
    void HabilitarAcoes(bool aberto, bool selecionado);
    // Reloads the operator bar from the pair in force; empty when there is none.
    void MostrarDadosOperadora();
    void MostrarFormularioNo(QTreeWidgetItem* node);
    // The end the system asked for (a logout, a shutdown): the window closes as "Sair" does and
    // the database with it, but nothing is asked (a backup due is offered at the next "Sair").
    void EncerrarPeloSistema();

public slots:
    // Brings the window to the front (asked by a second copy of the program).
    void BringToFront();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CriarAcoes();
    void CriarMenus();
    void CriarToolbar();
    void CriarOperadorBar();
    void CriarAreaTrabalho();
    void LigarAcoes();
    // Opens a command's window and reads the page again as the command asks.
    void AbrirJanela(const TMainJanela& janela);
    void LimparOperadorBar();
    bool CriarBancoDados(const QString& fileName);
    // A missing database whose kept previous copy lies beside it: the user is asked and the
    // copy brought back. True when the database is there again.
    bool RecuperarCopiaAnterior(const QString& fileName);
    // The backup wizards: the database is opened again whatever their end.
    void FazerBackup();
    void RestaurarBackup();
    void ReabrirAposBackup();
    TLWAberturaBanco& Abertura();
    // The pair in force becomes the working one: bar, actions, tree and the first page.
    bool AtivarCompetencia();
    void MostrarDadosOperadora(const TOperadoraModel& model);
    void CarregarMenu();
    void SizeDatabasePanel();

    std::unique_ptr<TLWMain> FLWMain;
    std::unique_ptr<TLWAberturaBanco> FAbertura;
    std::optional<TParTrabalho> FPar;
    QStringList FArguments;
    bool FArgumentsSet = false;
    bool FPrimeiroAcesso = false;
    bool FBancoValido = true;
    bool FInexistenciaBeneficiarioAtiva = false;
    bool FIniciado = false;
    bool FPeloSistema = false;
    QString IdTipoMovimentoSelecionado;
    TKVAcoes<TMainComando> FAcoes;
    QMap<TMainComando, std::function<void()>> FComandos;
    QLabel* FUserPanel;
    QLabel* FDatabasePanel;
    QToolBar* FToolBar = nullptr;
    QWidget* FpnlTop = nullptr;
    QLabel* FcxOperadora = nullptr;
    QLabel* FcxNomeOperadora = nullptr;
    QLabel* FcxCNPJ = nullptr;
    QLabel* FcxCompetencia = nullptr;
    QLabel* FimgLOGO = nullptr;
    QWidget* FPMain = nullptr;
    QTreeWidget* FTreeView = nullptr;
    QLabel* FcxHeader = nullptr;
    QLabel* FcxHeaderImagem = nullptr;
    QWidget* FPform = nullptr;
};

// The main window created at start-up; null before and after it lives.
extern TMainView* MainView;
