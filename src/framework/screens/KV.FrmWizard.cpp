/*
 * Leads the user through pages held in a stacked widget, with FAtual as the current index and
 * FCaminho as the stack of pages left on the way forward. AdicionarPagina fills FPaginas and
 * FStack in step, so one index serves both. Avancar and Voltar first check that a move is possible
 * and then go through Mostrar, which updates the header and buttons before it tells the derived
 * wizard and emits the signal. Derived wizards steer the flow through the virtual methods and
 * start their work with ExecutarProcesso, which keeps the buttons disabled until the run ends.
 */
#include "KV.FrmWizard.h"

#include "KV.FrmDialogWH.h"
#include "KV.ScreenImages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const QString& texto, const QString& nome, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setFixedSize(85, 25);
    // Keeps Enter in a page's field from clicking whichever of these buttons the dialog would
    // otherwise pick as its default.
    b->setAutoDefault(false);
    return b;
}

QFrame* linha(QWidget* parent)
{
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}
} // namespace

TKVfrmWizard::TKVfrmWizard(QWidget* parent)
    : TKVfrmForm(parent), FPHeader(KVBuildHeaderBand(this, 58)), FlblTitulo(new QLabel(FPHeader)),
      FlblDescricao(new QLabel(FPHeader)), FimgHeader(new QLabel(FPHeader)), FStack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("KVfrmWizard"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout(FPHeader);
    header->setContentsMargins(12, 6, 8, 6);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(3);
    FlblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = FlblTitulo->font();
    negrito.setBold(true);
    FlblTitulo->setFont(negrito);
    FlblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    FlblDescricao->setWordWrap(true);
    FlblDescricao->setContentsMargins(14, 0, 0, 0);
    textos->addWidget(FlblTitulo);
    textos->addWidget(FlblDescricao, 1);
    header->addLayout(textos, 1);
    FimgHeader->setObjectName(QStringLiteral("imgHeader"));
    FimgHeader->setFixedSize(40, 40);
    FimgHeader->setAlignment(Qt::AlignCenter);
    header->addWidget(FimgHeader, 0, Qt::AlignVCenter);
    layout->addWidget(FPHeader);
    layout->addWidget(linha(this));

    FStack->setObjectName(QStringLiteral("Paginas"));
    layout->addWidget(FStack, 1);
    layout->addWidget(linha(this));

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("pnBotoes"));
    auto* botoes = new QHBoxLayout(barra);
    botoes->setContentsMargins(8, 6, 8, 6);
    botoes->setSpacing(4);
    botoes->addStretch(1);
    FbtnVoltar = botao(QStringLiteral("< &Voltar"), QStringLiteral("btnVoltar"), barra);
    FbtnProximo = botao(QStringLiteral("&Próximo >"), QStringLiteral("btnProximo"), barra);
    FbtnConcluir = botao(QStringLiteral("&Concluir"), QStringLiteral("btnConcluir"), barra);
    FbtnCancelar = botao(QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"), barra);
    botoes->addWidget(FbtnVoltar);
    botoes->addWidget(FbtnProximo);
    botoes->addSpacing(10);
    botoes->addWidget(FbtnConcluir);
    botoes->addWidget(FbtnCancelar);
    layout->addWidget(barra);

    // A click queued before the buttons were disabled must not act during a run either.
    connect(FbtnVoltar, &QPushButton::clicked, this, [this] {
        if (!EmExecucao())
            Voltar();
    });
    connect(FbtnProximo, &QPushButton::clicked, this, [this] {
        if (!EmExecucao())
            Avancar();
    });
    connect(FbtnConcluir, &QPushButton::clicked, this, [this] {
        if (!EmExecucao())
            Concluir();
    });
    connect(FbtnCancelar, &QPushButton::clicked, this, [this] {
        if (!EmExecucao())
            Cancelar();
        else
            CancelarExecucao();
    });
    resize(560, 420);
}

QWidget* TKVfrmWizard::AdicionarPagina(const QString& nome, const QString& titulo, const QString& descricao,
                                       const QString& imagem)
{
    // The page is split in two: cliente takes all the spare height and goes to the caller, while
    // painel below it is only as tall as what is embedded in it. The caller's layout therefore
    // never has to make room for the progress window.
    auto* pagina = new QWidget(FStack);
    pagina->setObjectName(nome);
    auto* coluna = new QVBoxLayout(pagina);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    auto* cliente = new QWidget(pagina);
    cliente->setObjectName(nome + QStringLiteral("Cliente"));
    coluna->addWidget(cliente, 1);
    auto* painel = new QWidget(pagina);
    painel->setObjectName(nome + QStringLiteral("Progresso"));
    coluna->addWidget(painel, 0, Qt::AlignHCenter);
    FStack->addWidget(pagina);
    // Must stay paired with the addWidget above. A widget put into FStack by another route would
    // shift the indexes, and the header would show another page's title.
    FPaginas.append(TPagina{titulo, descricao, imagem, true, cliente, painel});
    // The first page is entered (PaginaMostrada) when the wizard is first shown: the derived
    // wizard is still being built now.
    if (FAtual < 0) {
        FAtual = 0;
        MostrarCabecalho();
    }
    // A new page can change the buttons of the current one: with one page Concluir is enabled, and
    // adding a second enables Próximo instead. An override of ProximaPagina can thus be called
    // before all pages have been added.
    AtualizarBotoes();
    return cliente;
}

QWidget* TKVfrmWizard::Pagina(int pagina) const
{
    return pagina >= 0 && pagina < FPaginas.size() ? FPaginas.at(pagina).Cliente : nullptr;
}

// When two pages share a name, the one added first is found.
int TKVfrmWizard::IndiceDe(const QString& nome) const
{
    for (int i = 0; i < FStack->count(); ++i)
        if (FStack->widget(i)->objectName() == nome)
            return i;
    return -1;
}

// Affects only the way forward. Hiding the current page does not leave it, and a page already in
// FCaminho is still shown by Voltar.
void TKVfrmWizard::SetPaginaVisivel(int pagina, bool visivel)
{
    if (pagina < 0 || pagina >= FPaginas.size())
        return;
    FPaginas[pagina].Visivel = visivel;
    AtualizarBotoes();
}

bool TKVfrmWizard::PaginaVisivel(int pagina) const
{
    return pagina >= 0 && pagina < FPaginas.size() && FPaginas.at(pagina).Visivel;
}

QWidget* TKVfrmWizard::PainelProgresso(int pagina) const
{
    return pagina >= 0 && pagina < FPaginas.size() ? FPaginas.at(pagina).Painel : nullptr;
}

bool TKVfrmWizard::Avancar()
{
    if (FAtual < 0 || EmExecucao())
        return false;
    // The target is worked out before PodeAvancar runs, so a page that nothing follows does not
    // run its checks or show their messages.
    const int proxima = ProximaPagina(FAtual);
    if (proxima < 0 || proxima >= FPaginas.size() || !PodeAvancar(FAtual))
        return false;
    // Pushed only when the move is certain. With page 1 hidden, going forward from 0 shows 2 and
    // leaves [0] here, so Voltar returns straight to 0.
    FCaminho.append(FAtual);
    Mostrar(proxima);
    return true;
}

bool TKVfrmWizard::Voltar()
{
    if (FCaminho.isEmpty() || EmExecucao())
        return false;
    // takeLast shortens the path before Mostrar updates the buttons, so Voltar is already disabled
    // on arrival at the first page.
    Mostrar(FCaminho.takeLast());
    return true;
}

// Kept apart from Mostrar so that AdicionarPagina can put the first page in place without calling
// PaginaMostrada or emitting the signal. FAtual must be a valid index here.
void TKVfrmWizard::MostrarCabecalho()
{
    const TPagina& p = FPaginas.at(FAtual);
    FStack->setCurrentIndex(FAtual);
    FlblTitulo->setText(p.Titulo);
    FlblDescricao->setText(p.Descricao);
    QPixmap figura = p.Imagem.isEmpty() ? QPixmap() : KVScreenImage(p.Imagem, 32);
    if (figura.isNull())
        figura = KVScreenImage(QStringLiteral("KV_NOIMAGE32"), 32);
    FimgHeader->setPixmap(figura);
}

// The order matters: the header and the buttons are worked out from FAtual, so it is set first.
// PaginaMostrada comes after AtualizarBotoes, so button changes made in an override are not undone
// here.
void TKVfrmWizard::Mostrar(int pagina)
{
    FAtual = pagina;
    FIniciado = true;
    MostrarCabecalho();
    AtualizarBotoes();
    PaginaMostrada(pagina);
    emit PaginaAlterada(pagina);
}

void TKVfrmWizard::AtualizarBotoes()
{
    if (FAtual < 0)
        return;
    // Próximo and Concluir exclude each other. With three visible pages, page 0 gives proxima = 1
    // and enables Próximo; page 2 gives -1 and enables Concluir.
    const int proxima = ProximaPagina(FAtual);
    FbtnVoltar->setEnabled(!FCaminho.isEmpty());
    FbtnProximo->setEnabled(proxima >= 0);
    FbtnConcluir->setEnabled(proxima < 0);
    FbtnCancelar->setEnabled(true);
}

void TKVfrmWizard::DesabilitarBotoes()
{
    for (QPushButton* b : {FbtnVoltar, FbtnProximo, FbtnConcluir, FbtnCancelar})
        b->setEnabled(false);
}

// Has to stand above ExecutarProcesso, because its return type is deduced from this body.
template <class F>
auto TKVfrmWizard::ComBotoesDesabilitados(F&& corpo)
{
    // The buttons as they were, back on every path (the run catches, but a guard costs nothing).
    struct TRestaurar
    {
        QList<QPair<QPushButton*, bool>> estados;
        ~TRestaurar()
        {
            for (const auto& [b, habilitado] : estados)
                b->setEnabled(habilitado);
        }
    } restaurar;
    // Recorded before the buttons are disabled; afterwards every state would be false and the
    // buttons would stay disabled after the run.
    for (QPushButton* b : {FbtnVoltar, FbtnProximo, FbtnConcluir, FbtnCancelar})
        restaurar.estados.append({b, b->isEnabled()});
    DesabilitarBotoes();
    // The destructor of restaurar runs once corpo has returned or thrown, and overwrites any
    // button changes made during the run.
    return corpo();
}

TKVExecucao TKVfrmWizard::ExecutarProcesso(TSubject& processo, TKVOpcoesExecucao opcoes,
                                           const std::function<bool()>& executar)
{
    // opcoes is a copy, so the caller's options keep their own Painel; the value passed in is
    // replaced for this run.
    opcoes.Painel = PainelProgresso(FAtual);
    return ComBotoesDesabilitados([&] { return KVExecutarProcesso(processo, opcoes, executar); });
}

bool TKVfrmWizard::PodeAvancar(int) { return true; }

// With pages 1 and 2 of four hidden, page 0 leads to 3, and page 3 gives -1.
int TKVfrmWizard::ProximaPagina(int pagina) const
{
    for (int i = pagina + 1; i < FPaginas.size(); ++i)
        if (FPaginas.at(i).Visivel)
            return i;
    return -1;
}

void TKVfrmWizard::PaginaMostrada(int) {}

void TKVfrmWizard::Concluir() {}

void TKVfrmWizard::Cancelar() { reject(); }

void TKVfrmWizard::CancelarExecucao() {}

void TKVfrmWizard::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    // FIniciado keeps a wizard that is hidden and shown again from entering its page twice, and
    // also covers a move made before the first showing. A wizard without pages skips this step.
    if (!FIniciado && FAtual >= 0)
        Mostrar(FAtual);
}

QWidget* TKVfrmWizard::ScrollBody() const { return FStack; }
