/*
 * Gives the CSV import wizard its beneficiary texts, adds a checkbox to the file page and a
 * warning to the last page, and runs the import. ValidarArquivo holds the user on the file page
 * until the name leads to a file. Concluir then takes the header choice from the preview and the
 * error choice from the checkbox, runs the process and reads its counts afterwards. The result and
 * the number of rejected lines together decide the message, whether the rejected lines are listed
 * and whether the wizard closes.
 */
#include "Frm.ImportaBeneficiario.h"

#include "Frm.Processos.Comum.h"
#include "KV.Gravador.Modelo.h"
#include "KV.FrmPreview.h"
#include "KV.Windows.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TTextosImportaCSV Textos()
{
    TTextosImportaCSV t;
    t.Caption = QStringLiteral("Importar Beneficiários");
    t.DescricaoInicial = QStringLiteral(
        "Através desta opção, você pode importar os dados dos beneficiários constantes no ERP da operadora. Deverá ser "
        "gerado um arquivo CSV (Texto delimitado) conforme modelo padrão.");
    t.TextoLink = QStringLiteral("Exibir Layout do arquivo de Importação ");
    t.UrlLayout = 304;
    t.RotuloArquivo = QStringLiteral("Nome do Arquivo");
    t.Filtro = QStringLiteral("Arquivo CSV (*.csv)|*.csv|Todos os Arquivos (*.*)|*.*");
    // The base class adds the page under this name and finds its index by the same string, so both
    // uses follow a change made here.
    t.NomePaginaPreview = QStringLiteral("pgPreeview");
    t.TituloPreview = QStringLiteral("Pré-Visualização");
    t.DescricaoPreview =
        QStringLiteral("Essa página contém uma pré visualização do arquivo escolhido para ser importado");
    t.LayoutPreview = TfrmImportaBeneficiario::LayoutPreview();
    return t;
}

} // namespace

QString TfrmImportaBeneficiario::LayoutPreview()
{
    // The compiler joins these pieces with nothing between them, so a caption split across two
    // needs its space at the end of the first: "Número " and "Endereço" give "Número Endereço".
    return QStringLiteral(
        "Linha;CCO;CPF;Declaração Nascido Vivo;PIS/PASEP;CNS;Nome;Sexo;Data Nascimento; Nome da Mãe;Endereço;Número "
        "Endereço;Complemento Endereço;Bairro;Municipio;Municipio Residência;CEP;Tipo Endereço;Reside Exterior;Código "
        "Beneficiário;Relação Dependência;CCO Beneficiario Titular;Data Adesão;Data Reativação;Data Cancelamento;Motivo "
        "Cancelamento;RPS;RPS Origem;SCPA;Cobertura Parcial;Itens Excluídos;CNPJ Plano COletivo;CEI Plano "
        "Coletivo;CAEPF;situação");
}

TfrmImportaBeneficiario::TfrmImportaBeneficiario(TParTrabalho par, QWidget* parent,
                                                 TImportaBeneficiario::TFabricaMotor fabrica)
    : TfrmImportaCSV(Textos(), parent), FPar(std::move(par)), FFabrica(std::move(fabrica))
{
    setObjectName(QStringLiteral("frmImportaBeneficiario"));
    FchkImportarComErro =
        new QCheckBox(QStringLiteral("Importar os beneficiários com erros,  a correção será manual"), Pagina(PaginaArquivo()));
    FchkImportarComErro->setObjectName(QStringLiteral("chkImportarComErro"));
    LayoutArquivo()->addSpacing(8);
    LayoutArquivo()->addWidget(FchkImportarComErro);
    LayoutArquivo()->addStretch(1);

    // Looked up by name because TfrmImportaCSV keeps indexes just for the file and preview pages.
    QWidget* concluir = Pagina(IndiceDe(QStringLiteral("pgConcluir")));
    FlblExcluidos = new QLabel(QStringLiteral("Todos os Beneficiários serão excluídos"), concluir);
    FlblExcluidos->setObjectName(QStringLiteral("lblExcluidos"));
    QFont negrito = FlblExcluidos->font();
    negrito.setBold(true);
    FlblExcluidos->setFont(negrito);
    FlblExcluidos->setStyleSheet(QStringLiteral("color: red;"));
    LayoutConcluir()->addWidget(FlblExcluidos);
    LayoutConcluir()->addWidget(new QLabel(QStringLiteral("Clique em Concluir"), concluir));
    LayoutConcluir()->addStretch(1);
}

// The text ends by announcing a list, so it fits only a run after which Concluir opens that list.
QString TfrmImportaBeneficiario::MensagemParcial(int importados, int rejeitados)
{
    return QStringLiteral("Importação dos Beneficiários concluída com linhas rejeitadas.\n\n")
           + KVFormatarContagem(importados) + QStringLiteral(" beneficiário(s) importado(s)\n")
           + KVFormatarContagem(rejeitados)
           + QStringLiteral(" linha(s) rejeitada(s), que não foram importadas e são listadas a seguir.");
}

bool TfrmImportaBeneficiario::ValidarArquivo()
{
    // A folder's path exists but is no file, so it is refused as well.
    if (!Arquivo().isEmpty() && QFileInfo(Arquivo()).isFile())
        return true;
    KVWindows::MessageBox(QStringLiteral("O arquivo não foi encontrado."), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
    return false;
}

void TfrmImportaBeneficiario::Concluir()
{
    TImportaBeneficiario processo(FPar, FFabrica);
    processo.FPrimeiraLinhaCabecalho = Preview()->PrimeiraLinhaCabecalho();
    processo.FImportarComErro = FchkImportarComErro->isChecked();
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Importando Beneficiários");
    opcoes.Texto = QStringLiteral("Beneficiários Importados:");
    // The outcome is reported below, where the error text gives way to the list when lines were
    // rejected.
    opcoes.MostrarErro = false;
    const QString arquivo = Arquivo();
    opcoes.BytesAGravar = QFileInfo(arquivo).size();
    // The lambda refers to processo, which must live until the run returns; its counts are read
    // right after.
    const TKVExecucao r = ExecutarProcesso(processo, opcoes, [&processo, arquivo] { return processo.Execute(arquivo); });
    // With 3 rejected lines, a successful run shows the partial message, then the list, and
    // closes; a failed one skips the error text, shows the list and stays. A cancelled run lists
    // nothing, whatever it had counted.
    const bool rejeitados = !r.Cancelado() && processo.QtdRejeitados() > 0;
    if (r.Ok() && rejeitados)
        KVWindows::MessageBox(MensagemParcial(processo.QtdImportados(), processo.QtdRejeitados()),
                              QStringLiteral("Importação Concluída"), KVMB::MB_ICONWARNING);
    else if (r.Ok())
        KVWindows::MessageBox(MensagemSucesso(), QStringLiteral("Importação Concluída"), KVMB::MB_ICONINFORMATION);
    else if (r.Erro() && !r.Excecao && !rejeitados)
        KVWindows::MessageBox(r.Mensagem, QStringLiteral("Erro"), KVMB::MB_ICONERROR);
    // Opened before accept, while the wizard is still there to own the list.
    if (rejeitados)
        KVTelaProcesso::MostrarRejeitados(this, FPar, etBeneficiario, tiCSV);
    if (r.Ok())
        accept();
    else
        FicarNaPagina();
}
