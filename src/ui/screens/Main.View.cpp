#include "Main.View.h"

#include "Beneficiario.List.View.h"
#include "DOVRIN.Lib.h"
#include "DOVRIN.Menu.h"
#include "Frm.ExcluiBeneficiario.h"
#include "Frm.NovaCompetencia.h"
#include "Frm.NovoBancoDados.h"
#include "Frm.OperadoraView.h"
#include "Frm.PaginaSimples.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.AppInfo.h"
#include "LW.FrmManutencaoDB.h"
#include "LW.Icones.h"
#include "LW.Lib.h"
#include "LW.Main.h"
#include "LW.MainUI.h"
#include "LW.TreeView.h"
#include "LW.URLMethod.h"
#include "Main.Acoes.h"
#include "Main.Regras.h"
#include "Opcao.Entity.h"
#include "Operadora.Entity.h"
#include "dovrin.model.dao.h"
#include "uDmDb.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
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
#include <QUrl>
#include <QVBoxLayout>

TMainView* MainView = nullptr;

namespace {
QString varText(const char* name) { return TKVApplication::GetInstance()->GetVar(QString::fromLatin1(name)).toString(); }
void setVar(const char* name, const QString& value) { TKVApplication::GetInstance()->SetVar(QString::fromLatin1(name), value); }
QString productName() { return KVApp ? KVApp->ProductName() : QString(); }

QString messageOf(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

bool defaultConnected()
{
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    return conn && conn->Connected();
}

// A read-only field of the operator bar with its caption.
QLabel* barField(QHBoxLayout* row, QWidget* parent, const QString& caption, const char* name, int width)
{
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, parent);
        row->addWidget(label);
    }
    auto* field = new QLabel(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFrameShape(QFrame::StyledPanel);
    field->setFrameShadow(QFrame::Sunken);
    field->setAutoFillBackground(true);
    QPalette p = field->palette();
    p.setColor(QPalette::Window, Qt::white);
    field->setPalette(p);
    field->setContentsMargins(4, 0, 4, 0);
    field->setFixedHeight(22);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (width > 0)
        field->setMinimumWidth(width);
    row->addWidget(field);
    row->addSpacing(10);
    return field;
}
} // namespace

TMainView::TMainView(QWidget* parent)
    : TLWFrmMain(parent), FLWMain(std::make_unique<TLWMain>(this)), FUserPanel(new QLabel(this)),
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

void TMainView::CriarAcoes()
{
    for (const TMainAcao& a : TMainAcoes::Lista()) {
        auto* action = new QAction(a.Caption, this);
        action->setObjectName(a.Nome);
        action->setProperty("categoria", a.Categoria);
        if (!a.Atalho.isEmpty())
            action->setShortcut(QKeySequence(a.Atalho));
        if (!a.Imagem.isEmpty())
            action->setIcon(TLWIcones::Icone(a.Imagem));
        FAcoes.insert(a.Nome, action);
    }
    // The menu captions that differ from their actions' captions.
    FAcoes.value(QStringLiteral("alExcluirMovimento"))->setText(QStringLiteral("Excluir o Movimento..."));
    FAcoes.value(QStringLiteral("alExcluirBeneficiarioANS"))->setText(QStringLiteral("Excluir Arquivo de Conferência..."));
    FAcoes.value(QStringLiteral("alValidarBeneficiario"))->setText(QStringLiteral("Validar Beneficiários..."));
    FAcoes.value(QStringLiteral("alValidarArquivoConferencia"))->setText(QStringLiteral("Validar Arquivo de Conferência..."));
}

void TMainView::CriarMenus()
{
    auto add = [this](QMenu* menu, const QStringList& names) {
        for (const QString& n : names) {
            if (n == QStringLiteral("-"))
                menu->addSeparator();
            else
                menu->addAction(FAcoes.value(n));
        }
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* arquivo = bar->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("mnuArquivo"));
    add(arquivo, {"alNovo", "alAbrir", "alFechar", "-", "alSalvarComo", "-", "alSair"});
    QMenu* movimento = bar->addMenu(QStringLiteral("M&ovimento"));
    movimento->setObjectName(QStringLiteral("mnuMovimento"));
    add(movimento, {"alSelecionarCompetencia", "-", "alValidarDados", "alGerarXML", "-", "alValidarBeneficiario",
                    "alValidarArquivoConferencia", "-", "alValidarDivergencia"});
    QMenu* dados = bar->addMenu(QStringLiteral("&Dados"));
    dados->setObjectName(QStringLiteral("mnuDados"));
    add(dados, {"alImportarMovimento", "alImportarBeneficiario", "alImportarArquivoConferencia", "alImportaPlano", "-",
                "alExcluirMovimento", "alExcluirBeneficiario", "alExcluirBeneficiarioANS"});
    QMenu* relatorios = bar->addMenu(QStringLiteral("&Relatórios"));
    relatorios->setObjectName(QStringLiteral("mnuRelatorios"));
    add(relatorios, {"alRelDemonstrativoPeriodo"});
    QMenu* ferramentas = bar->addMenu(QStringLiteral("Ferra&mentas"));
    ferramentas->setObjectName(QStringLiteral("mnuFerramentas"));
    auto* backup = new QMenu(QStringLiteral("Backup"), ferramentas);
    backup->setObjectName(QStringLiteral("mnuBackup"));
    add(backup, {"alBackupFazer", "alBackupRestaurar", "-", "alBackupConfigurar"});
    QAction* alBackup = FAcoes.value(QStringLiteral("alBackup"));
    alBackup->setMenu(backup);
    ferramentas->addAction(alBackup);
    add(ferramentas, {"-", "alManutencaoBD", "-", "alCalculadora", "-", "alOpcao"});
    QMenu* ajuda = bar->addMenu(QStringLiteral("Aj&uda"));
    ajuda->setObjectName(QStringLiteral("mnuAjuda"));
    add(ajuda, {"alAjuda", "-", "alFaleConosco", "-", "alSuporteRemoto", "-", "alSobre"});
}

void TMainView::CriarToolbar()
{
    FToolBar = addToolBar(QStringLiteral("Principal"));
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    KVWindows::SetDefaultBarManagerConfigure(FToolBar);
    FToolBar->setMovable(false);
    FToolBar->setFloatable(false);
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QStringList items = {"alNovo", "alAbrir", "alFechar", "-", "alSelecionarCompetencia", "alValidarDados",
                               "alGerarXML", "-", "alImportarMovimento", "alExcluirMovimento", "-", "alCalculadora",
                               "-", "alSuporteRemoto", "alAjuda", "-", "alSair"};
    for (const QString& n : items) {
        if (n == QStringLiteral("-"))
            FToolBar->addSeparator();
        else
            FToolBar->addAction(FAcoes.value(n));
    }
    // Short captions on the buttons; the menus keep the full ones.
    const QHash<QString, QString> shortText = {{"alNovo", "Novo"},
                                                {"alAbrir", "Abrir"},
                                                {"alFechar", "Fechar"},
                                                {"alSelecionarCompetencia", "Operadora/Competência"},
                                                {"alValidarDados", "Validar"},
                                                {"alGerarXML", "Gerar XML"},
                                                {"alImportarMovimento", "Importar"},
                                                {"alExcluirMovimento", "Excluir"},
                                                {"alCalculadora", "Calculadora"},
                                                {"alSuporteRemoto", "Suporte"},
                                                {"alAjuda", "Ajuda"},
                                                {"alSair", "Sair"}};
    // Tool buttons show the icon text; the menus keep the full captions.
    for (auto it = shortText.cbegin(); it != shortText.cend(); ++it) {
        QAction* a = FAcoes.value(it.key());
        a->setIconText(it.value());
        a->setToolTip(QString(a->text()).remove(QLatin1Char('&')));
    }
}

void TMainView::CriarOperadorBar()
{
    FpnlTop = new QFrame(this);
    FpnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* outer = new QHBoxLayout(FpnlTop);
    outer->setContentsMargins(6, 4, 6, 4);
    auto* bar = new QFrame(FpnlTop);
    bar->setObjectName(QStringLiteral("dcInformacaoOperadora"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    FcxOperadora = barField(row, bar, QStringLiteral("Registro ANS:"), "cxOperadora", 53);
    FcxNomeOperadora = barField(row, bar, QString(), "cxNomeOperadora", 330);
    FcxCNPJ = barField(row, bar, QStringLiteral("CNPJ:"), "cxCNPJ", 120);
    FcxCompetencia = barField(row, bar, QStringLiteral("Competência:"), "cxCompetencia", 55);
    auto* select = new QToolButton(bar);
    select->setObjectName(QStringLiteral("btnSelecionarCompetencia"));
    select->setDefaultAction(FAcoes.value(QStringLiteral("alSelecionarCompetencia")));
    select->setToolButtonStyle(Qt::ToolButtonIconOnly);
    row->addWidget(select);
    row->addStretch(1);
    outer->addWidget(bar, 1);
    FimgLOGO = new QLabel(FpnlTop);
    FimgLOGO->setObjectName(QStringLiteral("imgLOGO"));
    TLWMainUI::ConfigureLogoVORTALE(FimgLOGO);
    FimgLOGO->setFixedHeight(40);
    outer->addWidget(FimgLOGO);
}

void TMainView::CriarAreaTrabalho()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CriarOperadorBar();
    layout->addWidget(FpnlTop);

    FPMain = new QWidget(central);
    FPMain->setObjectName(QStringLiteral("PMain"));
    auto* main = new QHBoxLayout(FPMain);
    main->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, FPMain);
    auto* pnlTreeView = new QWidget(splitter);
    pnlTreeView->setObjectName(QStringLiteral("pnlTreeView"));
    auto* treeLayout = new QVBoxLayout(pnlTreeView);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    FTreeView = new QTreeWidget(pnlTreeView);
    FTreeView->setObjectName(QStringLiteral("TreeView"));
    FTreeView->setHeaderHidden(true);
    treeLayout->addWidget(FTreeView);
    auto* pContent = new QWidget(splitter);
    pContent->setObjectName(QStringLiteral("PContent"));
    auto* contentLayout = new QVBoxLayout(pContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    auto* header = new QFrame(pContent);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#pnlHeader { background: #dfe8f5; border-bottom: 1px solid #a9bcd6; }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(6, 0, 6, 0);
    headerRow->setSpacing(2);
    FcxHeaderImagem = new QLabel(header);
    FcxHeaderImagem->setObjectName(QStringLiteral("cxHeaderImagem"));
    FcxHeaderImagem->setFixedSize(18, 18);
    headerRow->addWidget(FcxHeaderImagem);
    FcxHeader = new QLabel(header);
    FcxHeader->setObjectName(QStringLiteral("cxHeader"));
    QFont bold = FcxHeader->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    FcxHeader->setFont(bold);
    header->setFixedHeight(26);
    headerRow->addWidget(FcxHeader, 1);
    contentLayout->addWidget(header);
    FPform = new QWidget(pContent);
    FPform->setObjectName(QStringLiteral("Pform"));
    auto* formLayout = new QVBoxLayout(FPform);
    formLayout->setContentsMargins(0, 0, 0, 0);
    FPform->setAutoFillBackground(true);
    QPalette white = FPform->palette();
    white.setColor(QPalette::Window, Qt::white);
    FPform->setPalette(white);
    contentLayout->addWidget(FPform, 1);
    splitter->addWidget(pnlTreeView);
    splitter->addWidget(pContent);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 800});
    main->addWidget(splitter);
    layout->addWidget(FPMain, 1);
    // Below the bars when nothing is selected.
    auto* vazio = new QWidget(central);
    vazio->setObjectName(QStringLiteral("PVazio"));
    layout->addWidget(vazio, 1);
    connect(FTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        try {
            MostrarFormularioNo(current);
        } catch (const std::exception&) {
            // A page that fails to build leaves the panel empty.
            KVWindows::FreeFormsPanel(FPform);
        }
    });
    setCentralWidget(central);
}

void TMainView::LigarAcoes()
{
    auto on = [this](const char* name, auto&& slot) {
        connect(FAcoes.value(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("alNovo", [this] { NovoBancoDados(); });
    on("alAbrir", [this] {
        if (AbrirArquivoBanco())
            MostrarFormularioNo(FTreeView->currentItem());
    });
    on("alFechar", [this] { DesconectarBancoDados(); });
    on("alSalvarComo", [this] { SalvarComo(); });
    on("alSair", [this] { close(); });
    on("alSelecionarCompetencia", [this] {
        if (SelecionarOperadoraCompetencia())
            CarregarCompetencia();
    });
    on("alManutencaoBD", [this] {
        auto* form = new TLWFrmManutencaoDB(this);
        form->exec();
    });
    const auto excluirBeneficiarios = [this](TOrigemBeneficiario origem) {
        auto* form = new TfrmExcluiBeneficiario(origem, this);
        form->exec();
        // The page shows the register as it is now.
        MostrarFormularioNo(FTreeView->currentItem());
    };
    on("alExcluirBeneficiario", [excluirBeneficiarios] { excluirBeneficiarios(obOPS); });
    on("alExcluirBeneficiarioANS", [excluirBeneficiarios] { excluirBeneficiarios(obANS); });
    on("alCalculadora", [] { KVWindows::ShowCalculator(); });
    on("alAjuda", [] { QDesktopServices::openUrl(QUrl(TURLMethod().GetURL(301))); });
    on("alFaleConosco", [] { QDesktopServices::openUrl(QUrl(TURLMethod().GetURL(2))); });
    on("alSobre", [] { KVWindows::ShowAbout(); });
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
    FAcoes.value(QStringLiteral("alAjuda"))->setText(QStringLiteral("Ajuda do ") + productName());
    FAcoes.value(QStringLiteral("alSobre"))->setText(QStringLiteral("&Sobre o ") + productName());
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
    QString name = varText("nome_banco_dados");
    if (FPrimeiroAcesso && !QFileInfo::exists(name)) {
        // The first run on this machine makes the default database from the template.
        if (CriarBancoDados(name)) {
            try {
                FLWMain->SalvarINI();
                FLWMain->LerINI(FArgumentsSet ? FArguments : TLWMain::ArgumentosBancoDados());
            } catch (const EKVException& e) {
                KVWindows::MessageBox(e.message(), productName(), KVMB::MB_ICONWARNING);
            }
            name = varText("nome_banco_dados");
        }
    }
    if (!FBancoValido) {
        KVWindows::MessageBox(FLWMain->Erro(), QStringLiteral("Banco de Dados inválido"), KVMB::MB_ICONWARNING);
        return;
    }
    if (!QFileInfo::exists(name)) {
        KVWindows::MessageBox(TMainRegras::MensagemBancoNaoEncontrado(productName(), name), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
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

void TMainView::NovoBancoDados()
{
    if (dmdb && dmdb->ConnScript())
        dmdb->ConnScript()->Disconnect();
    const QString anterior = varText("nome_banco_dados");
    if (!TLWMainUI::NovoArquivo(*FLWMain, TLWAppKey::lwkSIB))
        return;
    if (!CriarBancoDados(varText("nome_banco_dados"))) {
        // The file was not made: the name of the open database stays in force.
        setVar("nome_banco_dados", anterior);
        if (!defaultConnected())
            HabilitarAcoes(false, false);
        return;
    }
    if (!ConectarBancoDados())
        return;
    try {
        FLWMain->SalvarINI();
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), productName(), KVMB::MB_ICONWARNING);
    }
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
    bool moved = false;
    const QString name = TMainRegras::RenomearExtensaoLegada(varText("nome_banco_dados"), &moved);
    if (moved) {
        setVar("nome_banco_dados", name);
        try {
            FLWMain->SalvarINI();
        } catch (const EKVException& e) {
            KVWindows::MessageBox(e.message(), productName(), KVMB::MB_ICONWARNING);
        }
    }
    try {
        FLWMain->AbrirBancoDados(TLWAppKey::lwkSIB);
        SizeDatabasePanel();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(messageOf(e), QStringLiteral("Erro ao tentar abrir o banco de dados"),
                              KVMB::MB_ICONWARNING);
        DesconectarBancoDados();
        return false;
    }
    const TLWAppInfo appInfo(TLWAppKey::lwkSIB);
    if (!TLWMainUI::BancoPertenceAPP(appInfo.AppKeySTR(), name)) {
        // Nothing of a refused database is used: it is closed again.
        DesconectarBancoDados();
        return false;
    }
    try {
        if (dmdb)
            dmdb->DatabaseUpdate();
        TLWMainUI::ConfigurarTema();
        if (dmdb)
            dmdb->ConfigurarCopiaConexaoDBConnection();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(messageOf(e), QStringLiteral("Erro ao tentar abrir o banco de dados"),
                              KVMB::MB_ICONWARNING);
        DesconectarBancoDados();
        return false;
    }
    return true;
}

void TMainView::DesconectarBancoDados()
{
    if (dmdb && dmdb->ConnScript())
        dmdb->ConnScript()->Disconnect();
    FLWMain->FecharBancoDados();
    HabilitarAcoes(false, false);
}

void TMainView::HabilitarAcoes(bool aberto, bool selecionado)
{
    FPMain->setVisible(selecionado);
    if (QWidget* vazio = centralWidget() ? centralWidget()->findChild<QWidget*>(QStringLiteral("PVazio")) : nullptr)
        vazio->setVisible(!selecionado);
    const QMap<QString, bool> enabled = TMainAcoes::HabilitarDisponiveis(aberto, selecionado, defaultConnected());
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        if (QAction* a = FAcoes.value(it.key()))
            a->setEnabled(it.value());
    if (!aberto) {
        FDatabasePanel->setText(QStringLiteral("Não selecionado"));
        LimparOperadorBar();
    }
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
    try {
        TOpcaoDAL().CarregarUltimaOperadoraTrimestre();
        TOperadoraDAL operadoras;
        QString text;
        if (operadoras.TabelaVazia())
            text = TMainRegras::MensagemSemOperadora();
        else if (!operadoras.OperadoraExists(varText("id_operadora"), varText("id_trimestre")))
            text = TMainRegras::MensagemCompetenciaNaoEncontrada(varText("id_operadora"), varText("id_trimestre"));
        if (!text.isEmpty()) {
            KVWindows::MessageBox(text, productName(), KVMB::MB_ICONWARNING);
            if (!SelecionarOperadoraCompetencia())
                return false;
        }
        MostrarDadosOperadora();
        HabilitarAcoes(true, true);
        TModelDAO().RecalcularTotaisCorrecao();
        if (FTreeView->topLevelItemCount() == 0)
            CarregarMenu();
        MostrarFormularioNo(nullptr);
        TLWLib::UpdateBackupConfigDadosDefault(KVData::DefaultConnection(), varText("ID_Operadora"));
    } catch (const std::exception& e) {
        KVWindows::MessageBox(messageOf(e), productName(), KVMB::MB_ICONWARNING);
        return false;
    }
    return true;
}

bool TMainView::SelecionarOperadoraCompetencia()
{
    const QString operadora = varText("id_operadora");
    const QString trimestre = varText("id_trimestre");
    const TLWFormFactory novo = [](QWidget* parent) -> QDialog* {
        auto* form = new TfrmNovaCompetencia(parent);
        form->FAction = TfrmNovaCompetencia::acInsert;
        return form;
    };
    const int result = TLWMainUI::SelOperadoraCompetencia(*FLWMain, novo, this);
    if (FLWMain->ExcluiuAtual())
        HabilitarAcoes(true, false);
    if (result == QDialog::Accepted)
        return true;
    // Enter in the list makes a pair the working one even when the dialog is then cancelled.
    const bool mudou = operadora != varText("id_operadora") || trimestre != varText("id_trimestre");
    if (mudou && !FLWMain->ExcluiuAtual() && FTreeView->topLevelItemCount() > 0) {
        TOperadoraDAL operadoras;
        if (operadoras.OperadoraExists(varText("id_operadora"), varText("id_trimestre"))) {
            MostrarDadosOperadora();
            HabilitarAcoes(true, true);
            MostrarFormularioNo(FTreeView->currentItem());
        }
    }
    return false;
}

void TMainView::MostrarDadosOperadora()
{
    TOperadoraModel model;
    if (!TOperadoraDAL().CarregarOperadora(model))
        return;
    setVar("nome_operadora", model.NOME);
    setVar("cnpj_operadora", model.CNPJ);
    FcxOperadora->setText(TMainRegras::FormatarRegistroANS(model.ID_OPERADORA));
    FcxNomeOperadora->setText(model.NOME);
    FcxCompetencia->setText(TMainRegras::FormatarCompetencia(model.ID_TRIMESTRE));
    FcxCNPJ->setText(TMainRegras::FormatarCNPJ(model.CNPJ));
}

void TMainView::CarregarMenu()
{
    TLWTreeView::Clear(FTreeView);
    const QSignalBlocker block(FTreeView);
    TDOVRINMenu menu(varText("id_trimestre"));
    menu.CarregarTreeView(FTreeView, false, QString());
}

QWidget* TMainView::PaginaAtual() const
{
    const QList<QDialog*> forms = FPform->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
    // Closed pages are released at the next event-loop pass; the shown one is not hidden.
    for (QDialog* f : forms)
        if (!f->isHidden())
            return f;
    return nullptr;
}

void TMainView::MostrarFormularioNo(QTreeWidgetItem* node)
{
    try {
        FInexistenciaBeneficiarioAtiva = TDOVRINLib::MarcouSemMovimento();
    } catch (const std::exception&) {
        FInexistenciaBeneficiarioAtiva = false;
    }
    if (!node)
        node = FTreeView->topLevelItemCount() > 0 ? FTreeView->topLevelItem(0) : nullptr;
    if (!node)
        return;
    const QString text = node->text(0);
    FcxHeader->setText(QStringLiteral(" ") + text);
    FcxHeaderImagem->setPixmap(node->icon(0).pixmap(16, 16));
    FPMain->setEnabled(false);
    struct TReenable
    {
        QWidget* w;
        ~TReenable() { w->setEnabled(true); }
    } reenable{FPMain};

    const bool hasParent = node->parent() != nullptr;
    IdTipoMovimentoSelecionado = hasParent ? TMainRegras::TipoMovimentoDoTexto(text) : QString();
    QWidget* page = nullptr;
    switch (TMainRegras::PaginaDoNo(text, hasParent, FInexistenciaBeneficiarioAtiva)) {
    case TMainPagina::Operadora: {
        auto* view = new TfrmOperadoraView(nullptr);
        connect(view, &TfrmOperadoraView::OperadoraAlterada, this, [this] { MostrarDadosOperadora(); });
        page = view;
        break;
    }
    case TMainPagina::Inicial:
        page = new TfrmPaginaSimples(
            QStringLiteral("Bem-vindo ao ") + productName(),
            QStringLiteral("Escolha na árvore à esquerda o cadastro, o movimento ou a informação da ANS com que deseja "
                           "trabalhar."),
            nullptr);
        break;
    case TMainPagina::BeneficiariosOPS:
    case TMainPagina::BeneficiariosANS: {
        const TOrigemBeneficiario origem =
            TMainRegras::PaginaDoNo(text, hasParent, FInexistenciaBeneficiarioAtiva) == TMainPagina::BeneficiariosANS
                ? obANS
                : obOPS;
        try {
            auto lista = std::make_unique<TBeneficiarioListView>(origem, nullptr);
            lista->Carregar();
            page = lista.release();
        } catch (const std::exception& e) {
            // The panel tells why the page could not be shown.
            page = new TfrmPaginaSimples(text, messageOf(e), nullptr);
        }
        break;
    }
    case TMainPagina::AvisoSemMovimento:
        page = new TfrmPaginaSimples(text, TDOVRINLib::GetMsgInexistenciaBeneficiario(), nullptr);
        break;
    default:
        page = new TfrmPaginaSimples(text, QStringLiteral("Esta página estará disponível em uma próxima versão do ")
                                               + productName() + QLatin1Char('.'),
                                     nullptr);
        break;
    }
    KVWindows::ShowFormInPanel(page, FPform, true);
}

void TMainView::SalvarComo()
{
    QString novo;
    try {
        if (!TLWMainUI::SalvarComo(*FLWMain, novo))
            return;
    } catch (const std::exception& e) {
        KVWindows::MessageBox(messageOf(e), QStringLiteral("Salvar Como"), KVMB::MB_ICONWARNING);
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

void TMainView::closeEvent(QCloseEvent* event)
{
    // The title bar's close and "Sair" end the same way: the database is closed first.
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
