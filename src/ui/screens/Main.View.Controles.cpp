// The main window's controls: actions, menus, toolbar, operator bar and working area.
#include "Main.View.h"

#include "KV.Windows.h"
#include "LW.Icones.h"
#include "LW.MainUI.h"
#include "Main.Acoes.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A read-only field of the operator bar with its caption.
QLabel* barField(QHBoxLayout* row, QWidget* parent, const QString& caption, const char* name, int width)
{
    // A blank caption adds no label: the operator's name stands directly after its registration
    // number.
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, parent);
        row->addWidget(label);
    }
    auto* field = new QLabel(parent);
    field->setObjectName(QString::fromLatin1(name));
    // The operator's name may come from the application server: text, never markup.
    field->setTextFormat(Qt::PlainText);
    field->setFrameShape(QFrame::StyledPanel);
    field->setFrameShadow(QFrame::Sunken);
    // A label normally lets its parent show through; filling it with a white Window colour makes
    // it look like an input field.
    field->setAutoFillBackground(true);
    QPalette p = field->palette();
    p.setColor(QPalette::Window, Qt::white);
    field->setPalette(p);
    field->setContentsMargins(4, 0, 4, 0);
    field->setFixedHeight(22);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The value cannot be edited, but it can be selected with the mouse and copied.
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A minimum and not a fixed width, so a longer text can widen the field; zero leaves the width
    // to the layout.
    if (width > 0)
        field->setMinimumWidth(width);
    row->addWidget(field);
    row->addSpacing(10);
    return field;
}
} // namespace

// Makes one QAction per entry of the command list, owned by the window and filed in FAcoes by
// command. The menus, the toolbar and the operator bar take their actions from there, so this has
// to run before they are built. Because they share the action, enabling it or changing its text
// shows in all those places.
void TMainView::CriarAcoes()
{
    for (const TMainAcao& a : TMainAcoes::Lista()) {
        auto* action = new QAction(a.Caption, this);
        action->setObjectName(a.Nome);
        // Entries without a shortcut or a picture keep the action's defaults.
        if (!a.Atalho.isEmpty())
            action->setShortcut(QKeySequence(a.Atalho));
        if (!a.Imagem.isEmpty())
            action->setIcon(TLWIcones::Icone(a.Imagem));
        FAcoes.Definir(a.Id, action);
    }
    // The menu captions that differ from their actions' captions.
    using C = TMainComando;
    // Set before CriarToolbar runs, because the tooltips there are made from these texts.
    FAcoes[C::ExcluirMovimento]->setText(QStringLiteral("Excluir o Movimento..."));
    FAcoes[C::ExcluirBeneficiarioANS]->setText(QStringLiteral("Excluir Arquivo de Conferência..."));
    FAcoes[C::ValidarBeneficiario]->setText(QStringLiteral("Validar Beneficiários..."));
    FAcoes[C::ValidarArquivoConferencia]->setText(QStringLiteral("Validar Arquivo de Conferência..."));
}

// Builds the menu bar from lists of commands in display order, with S standing for a separator.
// The actions must already be in FAcoes.
void TMainView::CriarMenus()
{
    using C = TMainComando;
    auto add = [this](QMenu* menu, TKVItensAcao<C> itens) {
        for (const TKVItemAcao<C>& i : itens) {
            if (i.Separador)
                menu->addSeparator();
            else
                menu->addAction(FAcoes[i.Acao]);
        }
    };
    const TKVSeparador S = KVSeparador;
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The letter after "&" opens the menu together with Alt. The six menus use A, O, D, R, M and
    // U, so a new one needs a different letter.
    QMenu* arquivo = bar->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("mnuArquivo"));
    add(arquivo, {C::Novo, C::Abrir, C::Fechar, S, C::SalvarComo, S, C::Sair});
    QMenu* movimento = bar->addMenu(QStringLiteral("M&ovimento"));
    movimento->setObjectName(QStringLiteral("mnuMovimento"));
    add(movimento, {C::SelecionarCompetencia, S, C::ValidarDados, C::GerarXML, S, C::ValidarBeneficiario,
                    C::ValidarArquivoConferencia, S, C::ValidarDivergencia});
    QMenu* dados = bar->addMenu(QStringLiteral("&Dados"));
    dados->setObjectName(QStringLiteral("mnuDados"));
    add(dados, {C::ImportarMovimento, C::ImportarBeneficiario, C::ImportarArquivoConferencia, C::ImportaPlano, S,
                C::ExcluirMovimento, C::ExcluirBeneficiario, C::ExcluirBeneficiarioANS});
    QMenu* relatorios = bar->addMenu(QStringLiteral("&Relatórios"));
    relatorios->setObjectName(QStringLiteral("mnuRelatorios"));
    add(relatorios, {C::RelDemonstrativoPeriodo});
    QMenu* ferramentas = bar->addMenu(QStringLiteral("Ferra&mentas"));
    ferramentas->setObjectName(QStringLiteral("mnuFerramentas"));
    // The parent given here owns the submenu; setMenu below does not take ownership.
    auto* backup = new QMenu(QStringLiteral("Backup"), ferramentas);
    backup->setObjectName(QStringLiteral("mnuBackup"));
    add(backup, {C::BackupFazer, C::BackupRestaurar, S, C::BackupConfigurar});
    QAction* alBackup = FAcoes[C::Backup];
    // With a menu attached, the entry opens the submenu instead of running a command. It is still
    // the action filed under C::Backup, so disabling that command closes off the whole submenu.
    alBackup->setMenu(backup);
    ferramentas->addAction(alBackup);
    // Starts with a separator because the Backup entry was added just above, outside this list.
    add(ferramentas, {S, C::ManutencaoBD, S, C::Calculadora, S, C::Opcao});
    QMenu* ajuda = bar->addMenu(QStringLiteral("Aj&uda"));
    ajuda->setObjectName(QStringLiteral("mnuAjuda"));
    add(ajuda, {C::Ajuda, S, C::FaleConosco, S, C::SuporteRemoto, S, C::Sobre});
}

// Places a selection of the commands on a fixed bar and gives their actions short button captions.
// It changes the shared actions, so it belongs after CriarAcoes.
void TMainView::CriarToolbar()
{
    FToolBar = addToolBar(QStringLiteral("Principal"));
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    KVWindows::SetDefaultBarManagerConfigure(FToolBar);
    // These settings follow the shared bar configuration so that they have the last word.
    FToolBar->setMovable(false);
    FToolBar->setFloatable(false);
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    using C = TMainComando;
    const TKVSeparador S = KVSeparador;
    for (const TKVItemAcao<C>& i :
         TKVItensAcao<C>{C::Novo, C::Abrir, C::Fechar, S, C::SelecionarCompetencia, C::ValidarDados, C::GerarXML, S,
                         C::ImportarMovimento, C::ExcluirMovimento, S, C::Calculadora, S, C::SuporteRemoto, C::Ajuda, S,
                         C::Sair}) {
        // The same actions as in the menus, so a click here and a choice there trigger the same
        // command. A command added to this list without a short caption below would show one that
        // Qt derives from its full text.
        if (i.Separador)
            FToolBar->addSeparator();
        else
            FToolBar->addAction(FAcoes[i.Acao]);
    }
    // Short captions on the buttons; the menus keep the full ones.
    const QList<QPair<C, QString>> shortText = {{C::Novo, "Novo"},
                                                {C::Abrir, "Abrir"},
                                                {C::Fechar, "Fechar"},
                                                {C::SelecionarCompetencia, "Operadora/Competência"},
                                                {C::ValidarDados, "Validar"},
                                                {C::GerarXML, "Gerar XML"},
                                                {C::ImportarMovimento, "Importar"},
                                                {C::ExcluirMovimento, "Excluir"},
                                                {C::Calculadora, "Calculadora"},
                                                {C::SuporteRemoto, "Suporte"},
                                                {C::Ajuda, "Ajuda"},
                                                {C::Sair, "Sair"}};
    // Tool buttons show the icon text; the menus keep the full captions.
    for (const auto& [comando, texto] : shortText) {
        QAction* a = FAcoes[comando];
        // The icon text belongs to the action, but menus display text() and so are not shortened.
        a->setIconText(texto);
        // The tooltip restores what the short caption drops: "Excluir" on the button explains
        // itself as "Excluir o Movimento...". The "&" is a menu mnemonic and would otherwise
        // appear as a character.
        a->setToolTip(QString(a->text()).remove(QLatin1Char('&')));
    }
}

// Builds the strip with the operator's data, the button that changes the pair, and the logo. The
// four fields start empty and are kept as members to be filled later. The strip is not placed
// here; CriarAreaTrabalho puts it into the window's layout.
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
    // The button takes its picture, tooltip and enabled state from the action and triggers it when
    // clicked, so it needs no connection of its own. The action has to exist by now.
    select->setDefaultAction(FAcoes[TMainComando::SelecionarCompetencia]);
    select->setToolButtonStyle(Qt::ToolButtonIconOnly);
    row->addWidget(select);
    // Takes the spare width, which keeps the fields at the left and the logo at the right edge.
    row->addStretch(1);
    outer->addWidget(bar, 1);
    FimgLOGO = new QLabel(FpnlTop);
    FimgLOGO->setObjectName(QStringLiteral("imgLOGO"));
    TLWMainUI::ConfigureLogoVORTALE(FimgLOGO);
    outer->addWidget(FimgLOGO);
}

// Assembles the central widget: the operator strip on top, and under it a splitter with the
// navigation tree and the content side, a header line above the panel that holds the page. The
// tree's current item drives that panel. CriarAcoes must have run, because the operator strip uses
// an action.
void TMainView::CriarAreaTrabalho()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Called first because it creates the FpnlTop that the next line places; the layout then makes
    // it a child of the central widget.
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
    // The object name limits the style to this frame. QLabel is itself a QFrame, so a plain QFrame
    // rule would also draw the border under the picture and the title inside.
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
    // Left empty here; without margins, a page put into this layout covers the panel to its edges.
    auto* formLayout = new QVBoxLayout(FPform);
    formLayout->setContentsMargins(0, 0, 0, 0);
    FPform->setAutoFillBackground(true);
    QPalette white = FPform->palette();
    white.setColor(QPalette::Window, Qt::white);
    FPform->setPalette(white);
    contentLayout->addWidget(FPform, 1);
    // Both widgets already joined the splitter as its children; adding them again in this order
    // settles the tree as index 0 and the content as index 1, which the next two lines depend on.
    splitter->addWidget(pnlTreeView);
    splitter->addWidget(pContent);
    // When the window is resized the content side takes the extra width and the tree keeps its
    // own.
    splitter->setStretchFactor(1, 1);
    // Starting widths, scaled to the space there is: in a window twice as wide as their sum of
    // 1030 they act as proportions, not as pixels.
    splitter->setSizes({230, 800});
    main->addWidget(splitter);
    layout->addWidget(FPMain, 1);
    // Below the bars when nothing is selected.
    auto* vazio = new QWidget(central);
    vazio->setObjectName(QStringLiteral("PVazio"));
    // Has the same stretch as FPMain: with both visible they would share the height, and hiding
    // one gives it all to the other.
    layout->addWidget(vazio, 1);
    // Connected once the header and the page panel exist, since showing a page needs them. The
    // current item is null when the tree is cleared, so MostrarFormularioNo has to cope with null.
    connect(FTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        try {
            // Caught here because Qt does not support exceptions that pass through its signal
            // delivery. Pages may have been partly built by then, and the handler clears the panel
            // of them.
            MostrarFormularioNo(current);
        } catch (const std::exception&) {
            // A page that fails to build leaves the panel empty.
            KVWindows::FreeFormsPanel(FPform);
        }
    });
    setCentralWidget(central);
}

