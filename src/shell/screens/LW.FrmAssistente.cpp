#include "LW.FrmAssistente.h"

#include "KV.Patterns.h"
#include "KV.ScreenImages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const QString& texto, const char* nome, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumSize(85, 25);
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

TLWFrmAssistente::TLWFrmAssistente(QWidget* parent)
    : TKVfrmForm(parent), FPHeader(new QFrame(this)), FlblTitulo(new QLabel(FPHeader)),
      FlblDescricao(new QLabel(FPHeader)), FimgHeader(new QLabel(FPHeader)), FPaginas(new QStackedWidget(this)),
      FbtnVoltar(botao(QStringLiteral("< &Voltar"), "btnVoltar", this)),
      FbtnProximo(botao(QStringLiteral("&Próximo >"), "btnProximo", this)),
      FbtnConcluir(botao(QStringLiteral("&Concluir"), "btnConcluir", this)),
      FbtnCancelar(botao(QStringLiteral("&Cancelar"), "btnCancelar", this))
{
    setObjectName(QStringLiteral("LWFrmAssistente"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FPHeader->setObjectName(QStringLiteral("PHeader"));
    FPHeader->setFixedHeight(60);
    FPHeader->setAutoFillBackground(true);
    QPalette white = FPHeader->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    FPHeader->setPalette(white);
    auto* header = new QHBoxLayout(FPHeader);
    header->setContentsMargins(12, 6, 8, 6);
    auto* textos = new QVBoxLayout();
    textos->setSpacing(2);
    FlblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = FlblTitulo->font();
    bold.setBold(true);
    FlblTitulo->setFont(bold);
    FlblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    FlblDescricao->setWordWrap(true);
    FlblDescricao->setContentsMargins(12, 0, 0, 0);
    textos->addWidget(FlblTitulo);
    textos->addWidget(FlblDescricao);
    textos->addStretch(1);
    header->addLayout(textos, 1);
    FimgHeader->setObjectName(QStringLiteral("imgHeader"));
    FimgHeader->setFixedSize(40, 40);
    FimgHeader->setAlignment(Qt::AlignCenter);
    header->addWidget(FimgHeader);
    layout->addWidget(FPHeader);
    layout->addWidget(linha(this));

    FPaginas->setObjectName(QStringLiteral("Paginas"));
    FPaginas->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(FPaginas, 1);
    layout->addWidget(linha(this));

    auto* barra = new QHBoxLayout();
    barra->setContentsMargins(8, 8, 8, 8);
    barra->addStretch(1);
    barra->addWidget(FbtnVoltar);
    barra->addWidget(FbtnProximo);
    barra->addSpacing(6);
    barra->addWidget(FbtnConcluir);
    barra->addSpacing(6);
    barra->addWidget(FbtnCancelar);
    layout->addLayout(barra);

    connect(FbtnVoltar, &QPushButton::clicked, this, [this] { Voltar(); });
    connect(FbtnProximo, &QPushButton::clicked, this, [this] { Proximo(); });
    connect(FbtnConcluir, &QPushButton::clicked, this, [this] {
        if (!Trabalhando())
            Concluir();
    });
    connect(FbtnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    resize(520, 300);
}

TLWFrmAssistente::~TLWFrmAssistente() = default;

int TLWFrmAssistente::AddPage(QWidget* page, const QString& titulo, const QString& descricao)
{
    const int index = FPaginas->addWidget(page);
    FTitulos << titulo;
    FDescricoes << descricao;
    SetCurrentPage(FPaginas->currentIndex());
    return index;
}

int TLWFrmAssistente::CurrentPage() const { return FPaginas->currentIndex(); }

void TLWFrmAssistente::SetCurrentPage(int index)
{
    if (index < 0 || index >= FPaginas->count())
        return;
    FPaginas->setCurrentIndex(index);
    FlblTitulo->setText(FTitulos.value(index));
    FlblDescricao->setText(FDescricoes.value(index));
    AtualizarBotoes();
}

void TLWFrmAssistente::SetImageHeader(const QString& imageName) { FimgHeader->setPixmap(KVScreenImage(imageName, 32)); }

bool TLWFrmAssistente::ValidarPagina(int /*index*/) { return true; }

void TLWFrmAssistente::AtualizarBotoes()
{
    const int index = CurrentPage();
    const int ultima = FPaginas->count() - 1;
    const bool livre = !Trabalhando();
    FbtnVoltar->setEnabled(livre && index > 0);
    FbtnProximo->setEnabled(livre && index < ultima);
    FbtnConcluir->setEnabled(livre && index == ultima);
    FbtnCancelar->setEnabled(livre || !FTarefa->Canceled());
}

void TLWFrmAssistente::Proximo()
{
    if (Trabalhando() || CurrentPage() >= FPaginas->count() - 1)
        return;
    if (ValidarPagina(CurrentPage()))
        SetCurrentPage(CurrentPage() + 1);
}

void TLWFrmAssistente::Voltar()
{
    if (!Trabalhando())
        SetCurrentPage(CurrentPage() - 1);
}

void TLWFrmAssistente::Cancelar()
{
    if (!Trabalhando()) {
        reject();
        return;
    }
    // The job stops at its next check and undoes what it began; the window waits for it.
    FTarefa->Cancel();
    AtualizarBotoes();
}

QProgressBar* TLWFrmAssistente::CriarProgresso(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("cxProgressBar"));
    bar->setRange(0, 0);
    bar->setTextVisible(true);
    bar->setFormat(QStringLiteral("Aguarde..."));
    bar->setAlignment(Qt::AlignCenter);
    bar->setVisible(false);
    return bar;
}

TKVWorkerTask::TResult TLWFrmAssistente::ExecutarTrabalho(TKVWorkerTask::TJob job)
{
    QEventLoop loop;
    TKVWorkerTask task(std::move(job));
    FTarefa = &task;
    AtualizarBotoes();
    {
        // Closing the window (Esc, the title bar) is refused while the worker runs.
        const TKVProcessRun run;
        task.Start([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        while (!task.Finished())
            loop.exec();
        task.Join();
    }
    // The worker's wake-up must not reach the loop once it is gone.
    QCoreApplication::removePostedEvents(&loop);
    FTarefa = nullptr;
    AtualizarBotoes();
    return task.Result();
}
