/*
 * Drives the wizard that imports a movement file, from choosing its format to running the import
 * and reporting the outcome. The constructor builds five pages in the order they are walked and
 * keeps the indexes of the three that PodeAvancar and PaginaMostrada treat specially. The widgets
 * are the only store of the user's choices: Formato and Arquivo read them on demand, and Concluir
 * copies them into a CSV or SBX importer. That importer runs through ExecutarProcesso, whose
 * result decides between closing the wizard and leaving it open.
 */
#include "Frm.ImportaMovimento.h"

#include "Frm.Processos.Comum.h"
#include "Frm.ValidaInformacoesXML.h"
#include "ImportaMovimentoCSV.h"
#include "ImportaMovimentoXML.h"
#include "KV.Gravador.Modelo.h"
#include "Processo.Comum.h"

#include "KV.Windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using KVProcessoOpcao::TFormatoMovimento;

namespace {

const QString kAtencao = QStringLiteral("Atenção");

} // namespace

// The pages are built first, then the signals are connected, and the remembered file and format
// are loaded last, so a restored SBX choice already goes through FormatoAlterado. par and fabrica
// are moved from here, so the body must use FPar and FFabrica.
TfrmImportaMovimento::TfrmImportaMovimento(TParTrabalho par, QWidget* parent, TImportaMovimento::TFabricaMotor fabrica)
    : TKVfrmWizard(parent), FPar(std::move(par)), FFabrica(std::move(fabrica))
{
    setObjectName(QStringLiteral("frmImportaMovimento"));
    setWindowTitle(QStringLiteral("Importar Movimento"));
    resize(560, 420);

    // Bem Vindo: the kind of file.
    QWidget* inicial = AdicionarPagina(
        QStringLiteral("pagInicial"), QStringLiteral("Bem Vindo"),
        QStringLiteral("Este assistente permite a importação do arquivo de movimento em formato Texto Delimitado "
                       "(Layout pré-definido) ou XML padrão do SIB"),
        QStringLiteral("KV_WIZARD32"));
    QVBoxLayout* l = KVTelaProcesso::LayoutPagina(inicial);
    auto* tipos = new QButtonGroup(inicial);
    const auto tipo = [&](const QString& texto, const char* nome, int id) {
        auto* rb = new QRadioButton(texto, inicial);
        rb->setObjectName(QString::fromLatin1(nome));
        tipos->addButton(rb, id);
        return rb;
    };
    FrbCSV = tipo(QStringLiteral("Arquivo Texto Delimitado (.CSV)"), "rbCSV", int(TFormatoMovimento::CSV));
    FlnkLayoutCSV = KVTelaProcesso::LinkLayout(inicial, QStringLiteral("Exibir Layout"), 302,
                                               QStringLiteral("lnkLayoutCSV"));
    FrbSBX = tipo(QStringLiteral("Arquivo XML (.SBX)"), "rbSBX", int(TFormatoMovimento::SBX));
    FlnkLayoutSBX = KVTelaProcesso::LinkLayout(inicial, QStringLiteral("Exibir Layout"), 303,
                                               QStringLiteral("lnkLayoutSBX"));
    // The old text format has no importer: never offered, never checked.
    FrbSIB = new QRadioButton(QStringLiteral(".SIB (Formato Antigo)"), inicial);
    FrbSIB->setObjectName(QStringLiteral("rbSIB"));
    FrbSIB->setVisible(false);
    FrbSIB->setEnabled(false);
    // Ticked before the signals are connected, so this default does not call FormatoAlterado; the
    // call at the end of the constructor covers it.
    FrbCSV->setChecked(true);
    l->addSpacing(8);
    l->addWidget(FrbCSV);
    l->addWidget(FlnkLayoutCSV);
    l->addSpacing(12);
    l->addWidget(FrbSBX);
    l->addWidget(FlnkLayoutSBX);
    l->addWidget(FrbSIB);
    l->addStretch(1);
    for (QLabel* link : {FlnkLayoutCSV, FlnkLayoutSBX})
        link->setContentsMargins(22, 0, 0, 0);

    // Selecionar Arquivo.
    QWidget* escolher = AdicionarPagina(QStringLiteral("pagEscolherArquivo"), QStringLiteral("Selecionar Arquivo"),
                                        QStringLiteral("Selecione o nome e o local onde encontra-se o arquivo"),
                                        QStringLiteral("KV_FOLDEROPEN32"));
    FpagEscolherArquivo = IndiceDe(QStringLiteral("pagEscolherArquivo"));
    l = KVTelaProcesso::LayoutPagina(escolher);
    FedtNomeArquivo = KVTelaProcesso::CampoArquivo(l, QStringLiteral("Nome e local do arquivo"),
                                                   QStringLiteral("edtNomeArquivo"), [this] { Procurar(); });
    FchkPrimeiraLinha = new QCheckBox(QStringLiteral("Primeira linha Cabeçalho"), escolher);
    FchkPrimeiraLinha->setObjectName(QStringLiteral("chkPrimeiraLinhaCabecalho"));
    l->addWidget(FchkPrimeiraLinha);
    l->addStretch(1);

    // Opções de Importação.
    QWidget* opcoes = AdicionarPagina(QStringLiteral("pagOpcoes"), QStringLiteral("Opções de Importação"),
                                      QStringLiteral("Informe as opções adicionais para a importação do arquivo"),
                                      QStringLiteral("KV_OPTIONS32"));
    l = KVTelaProcesso::LayoutPagina(opcoes);
    auto* grupo = new QGroupBox(QStringLiteral("O que fazer quando ocorrer erros"), opcoes);
    grupo->setObjectName(QStringLiteral("grpErros"));
    auto* gl = new QVBoxLayout(grupo);
    // The policy buttons share grupo as parent, which makes Qt keep them mutually exclusive
    // without a QButtonGroup; Concluir relies on at most one being ticked.
    const auto politica = [&](const QString& texto, const char* nome) {
        auto* rb = new QRadioButton(texto, grupo);
        rb->setObjectName(QString::fromLatin1(nome));
        gl->addWidget(rb);
        return rb;
    };
    FrbDesconsiderar = politica(
        QStringLiteral("Desconsiderar os procedimentos com erros e importar somente os corretos"), "rbDesconsiderarComErro");
    FrbImportarComErro = politica(
        QStringLiteral("Importar os procedimentos inclusive com erros, a correção será manual"), "rbImportarComErro");
    FrbNaoImportar = politica(QStringLiteral("Reportar os erros e não importar nenhum procedimento"), "rbNaoImportar");
    FrbNaoImportar->setChecked(true);
    l->addWidget(grupo);
    FchkNaoExcluir = new QCheckBox(
        QStringLiteral("Não excluir lançamentos existentes, importação é continuação do movimento"), opcoes);
    FchkNaoExcluir->setObjectName(QStringLiteral("chkNaoExcluir"));
    l->addSpacing(8);
    l->addWidget(FchkNaoExcluir);
    l->addStretch(1);

    // Confirmar informações (SBX only).
    QWidget* confirmar = AdicionarPagina(QStringLiteral("pgValidaXML"), QStringLiteral("Confirmar informações"),
                                         QStringLiteral("Confirme se o arquivo contém as informações desejadas"),
                                         QStringLiteral("KV_PREVIEW32"));
    FpgValidaXML = IndiceDe(QStringLiteral("pgValidaXML"));
    l = KVTelaProcesso::LayoutPagina(confirmar);
    FValidaXML = new TFrmValidaInformacoesXML(confirmar);
    l->addWidget(FValidaXML);

    // Concluir.
    QWidget* concluir = AdicionarPagina(QStringLiteral("pagConcluir"), QStringLiteral("Concluir"),
                                        QStringLiteral("Clique no botão Concluir para inciar o processo"),
                                        QStringLiteral("KV_FINISH32"));
    FpagConcluir = IndiceDe(QStringLiteral("pagConcluir"));
    l = KVTelaProcesso::LayoutPagina(concluir);
    FlblExcluidos = new QLabel(QStringLiteral("Todos os Movimentos serão excluídos"), concluir);
    FlblExcluidos->setObjectName(QStringLiteral("lblExcluidos"));
    QFont negrito = FlblExcluidos->font();
    negrito.setBold(true);
    FlblExcluidos->setFont(negrito);
    FlblExcluidos->setStyleSheet(QStringLiteral("color: red;"));
    auto* clique = new QLabel(QStringLiteral("Clique em Concluir"), concluir);
    clique->setObjectName(QStringLiteral("lblCliqueConcluir"));
    l->addWidget(FlblExcluidos);
    l->addWidget(clique);
    l->addStretch(1);

    // A switch from CSV to SBX emits idToggled twice, false for rbCSV and true for rbSBX. Acting
    // only on the ticked one runs FormatoAlterado once per switch.
    connect(tipos, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            FormatoAlterado();
    });
    connect(FchkNaoExcluir, &QCheckBox::toggled, FlblExcluidos, [this](bool manter) { FlblExcluidos->setVisible(!manter); });

    // The last file and format of the working pair; a settings row that cannot be read only
    // leaves the defaults.
    try {
        // Read in full before any widget is touched, so an exception here leaves the empty file
        // name and the CSV choice as they are.
        const KVProcessoOpcao::TUltimoMovimento ultimo = KVProcessoOpcao::LerUltimoMovimento(FPar);
        FedtNomeArquivo->setText(ultimo.Arquivo);
        (ultimo.Formato == TFormatoMovimento::SBX ? FrbSBX : FrbCSV)->setChecked(true);
    } catch (const std::exception& e) {
        qWarning() << "Importar Movimento: opções" << e.what();
    }
    // Needed even after a successful load: when the remembered format is CSV, rbCSV is already
    // ticked, no signal fires, and the confirmation page would not have been hidden.
    FormatoAlterado();
}

QString TfrmImportaMovimento::MensagemParcial(int importados, int rejeitados)
{
    return QStringLiteral("Importação do movimento concluída com movimentos rejeitados.\n\n")
           + KVFormatarContagem(importados) + QStringLiteral(" movimento(s) importado(s)\n")
           + KVFormatarContagem(rejeitados)
           + QStringLiteral(" movimento(s) rejeitado(s), que não foram importados e são listados a seguir.");
}

TFormatoMovimento TfrmImportaMovimento::Formato() const
{
    return FrbSBX->isChecked() ? TFormatoMovimento::SBX : TFormatoMovimento::CSV;
}

// Trimmed on each read, so a name of blanks alone counts as empty in PodeAvancar, and the importer
// gets the same path that was checked.
QString TfrmImportaMovimento::Arquivo() const
{
    return FedtNomeArquivo->text().trimmed();
}

// The header-line box applies only to CSV and the confirmation page only to SBX. Hiding the box
// does not clear it, so its tick is back when the user returns to CSV; Concluir reads it only in
// the CSV branch.
void TfrmImportaMovimento::FormatoAlterado()
{
    const bool sbx = Formato() == TFormatoMovimento::SBX;
    FchkPrimeiraLinha->setVisible(!sbx);
    SetPaginaVisivel(FpgValidaXML, sbx);
}

// The dialog starts from the current name, with the extension of the chosen format as the first
// filter. An empty answer leaves the field as it was.
void TfrmImportaMovimento::Procurar()
{
    const QString filtro = Formato() == TFormatoMovimento::SBX
                               ? QStringLiteral("SIB XML (*.sbx)|*.sbx|Todos os Arquivos (*.*)|*.*")
                               : QStringLiteral("Aquivo Texto (*.csv;*txt)|*.csv;*txt|Todos os Arquivos (*.*)|*.*");
    const QString escolhido = KVWindows::OpenDialog(filtro, QString(), KVTelaProcesso::PastaInicial(Arquivo()),
                                                    QString(), QFileInfo(Arquivo()).fileName());
    if (!escolhido.isEmpty())
        FedtNomeArquivo->setText(escolhido);
}

// The file page lets the user on only with a name that isFile accepts, so a folder path is refused
// like a missing file. The confirmation page asks FValidaXML, and the other pages always pass.
bool TfrmImportaMovimento::PodeAvancar(int pagina)
{
    if (pagina == FpagEscolherArquivo) {
        if (Arquivo().isEmpty()) {
            KVWindows::MessageBox(QStringLiteral("Informe o nome do arquivo a ser importado"), kAtencao,
                                  KVMB::MB_ICONWARNING);
            FedtNomeArquivo->setFocus();
            return false;
        }
        if (!QFileInfo(Arquivo()).isFile()) {
            KVWindows::MessageBox(QStringLiteral("O arquivo \"") + Arquivo() + QStringLiteral("\" não foi encontrado"),
                                  kAtencao, KVMB::MB_ICONWARNING);
            FedtNomeArquivo->setFocus();
            return false;
        }
    }
    if (pagina == FpgValidaXML)
        return FValidaXML->ArquivoValido();
    return true;
}

void TfrmImportaMovimento::PaginaMostrada(int pagina)
{
    if (pagina == FpgValidaXML) {
        // Loaded each time the page is shown, since the user can go back and pick another file.
        // The button is set afterwards because its state depends on what was just loaded.
        FValidaXML->Carregar(Arquivo(), FPar.Operadora);
        btnProximo()->setEnabled(FValidaXML->ArquivoValido());
    } else if (pagina == FpagConcluir) {
        FlblExcluidos->setVisible(!FchkNaoExcluir->isChecked());
    }
}

// Sets up the importer of the chosen format, executes it, then reports. Success closes the wizard
// with accept; any other result leaves it open with the Concluir button disabled.
void TfrmImportaMovimento::Concluir()
{
    const TFormatoMovimento formato = Formato();
    const QString arquivo = Arquivo();
    // A setting that cannot be stored never stops the import.
    KVProcessoOpcao::GravarUltimoMovimento(FPar, formato, arquivo);

    // processo owns the importer while executar keeps a raw pointer to it. Moving xml or csv into
    // processo hands over ownership without relocating the object, so p stays valid for the whole
    // run.
    std::unique_ptr<TImportaMovimento> processo;
    std::function<bool()> executar;
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Importando Movimento");
    if (formato == TFormatoMovimento::SBX) {
        auto xml = std::make_unique<TImportaMovimentoXML>(FPar, FFabrica);
        // Only the SBX importer is given this flag; for CSV the same choice shows as both policy
        // flags below being false.
        xml->FNaoImportarComErro = FrbNaoImportar->isChecked();
        executar = [p = xml.get(), arquivo] { return p->Executar(arquivo); };
        processo = std::move(xml);
        opcoes.Texto = QStringLiteral("Apontamentos Importados:");
    } else {
        auto csv = std::make_unique<TImportaMovimentoCSV>(FPar, FFabrica);
        csv->FPrimeiraLinhaCabecalho = FchkPrimeiraLinha->isChecked();
        executar = [p = csv.get(), arquivo] { return p->Executar(arquivo); };
        processo = std::move(csv);
        opcoes.Texto = QStringLiteral("Movimentos Importados:");
    }
    // With the default choices the run gets FImportarComErro false, FDesconsiderarComErro false
    // and FExcluirExistentes true. The keep box is worded in the negative, hence the inversion.
    processo->FImportarComErro = FrbImportarComErro->isChecked();
    processo->FDesconsiderarComErro = FrbDesconsiderar->isChecked();
    processo->FExcluirExistentes = !FchkNaoExcluir->isChecked();
    // An expected fault is shown below, unless the rejected lines tell it themselves.
    opcoes.MostrarErro = false;
    opcoes.LegendaErro = QStringLiteral("Erro ao tentar importar arquivo");
    opcoes.PrefixoErro = QStringLiteral("Ocorreu um erro ao tentar importar o arquivo de movimento.");

    opcoes.BytesAGravar = QFileInfo(arquivo).size();
    const TKVExecucao r = ExecutarProcesso(*processo, opcoes, executar);
    // A cancelled run is never treated as having rejected lines, whatever the counter holds, so no
    // list opens after a cancel.
    const bool rejeitados = !r.Cancelado() && processo->QtdRejeitados() > 0;
    const auto mostrarRejeitados = [&] {
        if (rejeitados)
            KVTelaProcesso::MostrarRejeitados(this, FPar, etMovimento, formato == TFormatoMovimento::SBX ? tiXML : tiCSV);
    };
    // Ok does not mean that every line was stored: a run that went on despite errors, say with 120
    // stored and 3 rejected, gets a warning with both counts instead of the plain success message.
    if (r.Ok()) {
        btnCancelar()->setText(QStringLiteral("Concluir"));
        if (rejeitados)
            KVWindows::MessageBox(MensagemParcial(processo->QtdImportados(), processo->QtdRejeitados()),
                                  QStringLiteral("Importação Concluída"), KVMB::MB_ICONWARNING);
        else
            KVWindows::MessageBox(MensagemSucesso(), QStringLiteral("Importação Concluída"), KVMB::MB_ICONINFORMATION);
        mostrarRejeitados();
        accept();
        return;
    }
    // Shown only for an error without r.Excecao and without rejected lines; when there are
    // rejected lines, the list opened next gives the reasons.
    if (r.Erro() && !r.Excecao && !rejeitados)
        KVWindows::MessageBox(opcoes.PrefixoErro + QStringLiteral("\r\n\r\n") + r.Mensagem, opcoes.LegendaErro,
                              KVMB::MB_ICONERROR);
    mostrarRejeitados();
    AtualizarBotoes();
    // Done after AtualizarBotoes so that the refresh cannot enable the button again.
    btnConcluir()->setEnabled(false);
}
