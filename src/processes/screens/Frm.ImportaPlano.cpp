/*
 * Imports plans from a CSV file by filling in what the shared CSV wizard leaves to its derived
 * classes. Textos supplies the wording and the preview's columns when the base is constructed,
 * ValidarArquivo checks the chosen file, and Concluir runs TImportaPlano over it. The run either
 * succeeds and closes the window or leaves it open, listing the rejected lines if there are any.
 */
#include "Frm.ImportaPlano.h"

#include "Frm.Processos.Comum.h"
#include "ImportaPlano.h"
#include "KV.FrmPreview.h"
#include "KV.Gravador.Modelo.h"
#include "KV.Windows.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Must not depend on the window: its result goes to the base constructor, before FPar is
// initialised.
TTextosImportaCSV Textos()
{
    TTextosImportaCSV t;
    t.Caption = QStringLiteral("Importar Planos");
    t.DescricaoInicial = QStringLiteral("Esta opção permite importar os Planos a partir de um arquivo texto.");
    t.TextoLink = QStringLiteral("Exibir Layout de Importação");
    t.UrlLayout = 305;
    t.RotuloArquivo = QStringLiteral("Nome do Arquivo");
    t.Filtro = QStringLiteral("Aquivo Texto (*.csv;*txt)|*.csv;*txt|Todos os Arquivos (*.*)|*.*");
    t.NomePaginaPreview = QStringLiteral("pgPreview");
    // Headed as the other imports' previews are, not an empty band.
    t.TituloPreview = QStringLiteral("Pré-Visualização");
    t.DescricaoPreview =
        QStringLiteral("Essa página contém uma pré visualização do arquivo escolhido para ser importado");
    t.LayoutPreview = QStringLiteral("Linha;Tipo Plano;Código Plano;Tipo Contratação");
    return t;
}

} // namespace

TfrmImportaPlano::TfrmImportaPlano(TParTrabalho par, QWidget* parent)
    : TfrmImportaCSV(Textos(), parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmImportaPlano"));
    LayoutArquivo()->addStretch(1);
    // The label's parent is found by the page name pgConcluir, so the base class must already have
    // created that page.
    LayoutConcluir()->addWidget(new QLabel(QStringLiteral("Clique em Concluir"), Pagina(IndiceDe(QStringLiteral("pgConcluir")))));
    LayoutConcluir()->addStretch(1);
}

// A count of 1 gets the fixed singular text; any other, 0 included, gets the formatted number with
// the plural, so 25 gives "25 planos importados".
QString TfrmImportaPlano::MensagemSucesso(int importados)
{
    return QStringLiteral("A importação do arquivo de planos foi concluída com sucesso\n\n")
           + (importados == 1 ? QStringLiteral("1 plano importado")
                              : KVFormatarContagem(importados) + QStringLiteral(" planos importados"));
}

bool TfrmImportaPlano::ValidarArquivo()
{
    if (Arquivo().isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Informe o nome do arquivo"), QStringLiteral("Informe o nome"),
                              KVMB::MB_ICONWARNING);
        return false;
    }
    if (!QFileInfo(Arquivo()).isFile()) {
        KVWindows::MessageBox(QStringLiteral("O arquivo informado não existe.\n\nInformado: ") + Arquivo(),
                              QStringLiteral("Arquivo Inválido"), KVMB::MB_ICONWARNING);
        return false;
    }
    return true;
}

void TfrmImportaPlano::Concluir()
{
    TImportaPlano processo(FPar);
    // The header-line choice lives in the preview, not in this window, and has to be copied before
    // the run.
    processo.FPrimeiraLinhaCabecalho = Preview()->PrimeiraLinhaCabecalho();
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Importando Plano");
    opcoes.Texto = QStringLiteral("Planos Importados:");
    const QString arquivo = Arquivo();
    // The lambda captures processo and arquivo by reference; both are locals that outlive this
    // call, and processo is read again afterwards for its counts.
    const TKVExecucao r = ExecutarProcesso(processo, opcoes, [&] { return processo.Execute(arquivo); });
    if (!r.Ok()) {
        // The old plans stay; the lines that kept the file out, each with its reasons, read
        // from the store a part at a time.
        if (!r.Cancelado() && processo.QtdRejeitados() > 0)
            KVTelaProcesso::MostrarRejeitados(this, FPar, etPlano, tiCSV);
        // Leaves without accept, so the window stays open after a cancel or an error.
        FicarNaPagina();
        return;
    }
    KVWindows::MessageBox(MensagemSucesso(processo.QtdImportados()), QStringLiteral("Importação Concluída"),
                          KVMB::MB_ICONINFORMATION);
    accept();
}
