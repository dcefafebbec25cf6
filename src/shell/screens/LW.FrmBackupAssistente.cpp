/*
 * Builds the two pages from the texts a descendant supplies and runs the descendant's file work
 * behind the busy bar. ExecutarArquivo swaps the hint for the marquee, closes the database
 * connections, hands the work to ExecutarTrabalho and comes back when the job has ended. It then
 * restores the page and passes on how the job ended.
 */
#include "LW.FrmBackupAssistente.h"

#include "KV.Backup.h"
#include "LW.Icones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

TLWFrmBackupAssistente::TLWFrmBackupAssistente(QWidget* parent, const QString& appKey, const QString& operadora,
                                               const TTextos& textos)
    : TLWFrmAssistente(parent), FAppKey(appKey), FOperadora(operadora), FedtArquivo(new QLineEdit(this)), FbtnProcurar(new QToolButton(this)),
      FlblConcluir(new QLabel(QStringLiteral("Clique em concluir"), this)),
      FlblAguarde(new QLabel(QStringLiteral("Aguarde..."), this)), FProgresso(CriarProgresso(this))
{
    setWindowTitle(textos.Caption);

    QWidget* arquivo = AdicionarPagina(QStringLiteral("pagArquivo"), textos.Titulo, textos.Descricao, textos.Imagem);
    auto* l1 = new QVBoxLayout(arquivo);
    auto* rotulo = new QLabel(textos.Rotulo, arquivo);
    rotulo->setBuddy(FedtArquivo);
    l1->addWidget(rotulo);
    auto* linha = new QHBoxLayout();
    FedtArquivo->setObjectName(textos.NomeEdit);
    FbtnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    FbtnProcurar->setIcon(TLWIcones::Icone(QStringLiteral("KV_FILEOPEN16")));
    FbtnProcurar->setToolTip(QStringLiteral("Procurar"));
    linha->addWidget(FedtArquivo, 1);
    linha->addWidget(FbtnProcurar);
    l1->addLayout(linha);
    l1->addStretch(1);

    QWidget* concluir = AdicionarPagina(QStringLiteral("pagConcluir"), QStringLiteral("Concluir"),
                                        textos.DescricaoConcluir, textos.Imagem);
    auto* l2 = new QVBoxLayout(concluir);
    FlblConcluir->setObjectName(QStringLiteral("lblConcluir"));
    l2->addWidget(FlblConcluir);
    // The busy bar of some styles shows no text: the words stand above it.
    FlblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    FlblAguarde->setVisible(false);
    l2->addWidget(FlblAguarde);
    l2->addWidget(FProgresso);
    l2->addStretch(1);

    // The lambda makes a virtual call at click time, so the descendant's Procurar runs although it
    // is pure in this class.
    connect(FbtnProcurar, &QToolButton::clicked, this, [this] { Procurar(); });
}

TKVTarefa::TFim TLWFrmBackupAssistente::ExecutarArquivo(std::function<bool(const std::atomic_bool&)> trabalho)
{
    FlblConcluir->setVisible(false);
    FlblAguarde->setVisible(true);
    FProgresso->setVisible(true);
    // This must come before the job starts: the file work expects no attachment of this program to
    // be open.
    TKVBackup::FecharConexoes();
    // False from the work: it stopped on the cancel, and undid what it began.
    const TKVTarefa::TFim fim = ExecutarTrabalho([trabalho = std::move(trabalho)](TKVTarefa::TExecucao& execucao) {
        if (!trabalho(execucao.Cancelamento()))
            execucao.Parar();
    });
    // Reached after a finished, cancelled or failed job alike, since exceptions of the work come
    // back inside fim. The page is thus ready for another try.
    FProgresso->setVisible(false);
    FlblAguarde->setVisible(false);
    FlblConcluir->setVisible(true);
    return fim;
}
