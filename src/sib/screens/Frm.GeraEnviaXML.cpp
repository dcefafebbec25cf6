/*
 * Collects the choices for generating the SIB's XML, runs the generation and shows its outcome.
 * The first showing loads the stored options, the next sequence number and, unless the competence
 * is marked as having no movement, the grid of movement types. OK normalises the folder, disables
 * the controls and calls Gerar, which packs the choices into a request, runs it with a progress
 * window for each step and branches on the result. When files were generated they are kept in
 * FArquivos, which the optional structure check and the opening of SIB Client read afterwards.
 */
#include "Frm.GeraEnviaXML.h"

#include "DOVRIN.Lib.h"
#include "Frm.ErroMovimento.h"
#include "Grade.TiposMovimento.h"
#include "KV.ExecutarProcesso.h"
#include "KV.ScreenImages.h"
#include "KV.System.Environment.h"
#include "KV.System.Strings.h"
#include "KV.Windows.h"
#include "LW.FrmValidaXML.h"
#include "Opcao.Entity.h"
#include "Operadora.Entity.h"
#include "Tela.Controles.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the controls and connections without reading stored data; Carregar fills them at the
// first showing.
TfrmGeraEnviaXML::TfrmGeraEnviaXML(TParTrabalho par, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par)), FTipos(new TGradeTiposMovimento(ClientArea())),
      FlblSemMovimento(new QLabel(QStringLiteral("Inexistência de movimento na competência"), ClientArea())),
      FdbePasta(new QLineEdit(ClientArea())), FbtnPasta(new QToolButton(ClientArea())),
      FedtSequencial(new QSpinBox(ClientArea())), FbtnUltimo(new QToolButton(ClientArea())),
      FcbxValidarXML(new QCheckBox(QStringLiteral("Validar estrutura do XML gerado"), ClientArea())),
      FchkSIBClient(new QCheckBox(QStringLiteral("Carregar o SIB Client após a geração do arquivo"), ClientArea()))
{
    setObjectName(QStringLiteral("frmGeraEnviaXML"));
    setWindowTitle(QStringLiteral("Gerar o arquivo XML"));
    SetTextHeader(QStringLiteral("Através desta opção você pode gerar o XML do SIB."));
    SetTextHeader(QStringLiteral("O arquivo gerado poderá ter no máximo 100.000 (cem mil) registros, caso este número "
                                 "ultrapasse, serão gerados arquivos adicionais."));
    SetImageHeader(QStringLiteral("KV_EXPORTXMLFILE32"));

    FlblSemMovimento->setObjectName(QStringLiteral("lblSemMovimento"));
    FlblSemMovimento->setAlignment(Qt::AlignCenter);
    QFont negrito = FlblSemMovimento->font();
    negrito.setBold(true);
    FlblSemMovimento->setFont(negrito);
    // Shares its place with the grid of types: both have stretch 1 in the layout, and Carregar
    // shows one and hides the other.
    FlblSemMovimento->setVisible(false);
    FdbePasta->setObjectName(QStringLiteral("dbePasta_xml"));
    FbtnPasta->setObjectName(QStringLiteral("btnPasta"));
    FbtnPasta->setIcon(KVScreenIcon(QStringLiteral("KV_FOLDER16"), 16));
    FbtnPasta->setToolTip(QStringLiteral("Selecione uma pasta"));
    FedtSequencial->setObjectName(QStringLiteral("edtSequencial"));
    // QSpinBox clamps what setValue gets: 1000000000 would become 999999999.
    FedtSequencial->setRange(0, 999999999);
    FedtSequencial->setMinimumWidth(110);
    FbtnUltimo->setObjectName(QStringLiteral("btnGetUltimoSequencial"));
    FbtnUltimo->setIcon(KVScreenIcon(QStringLiteral("KV_REFRESH16"), 16));
    FbtnUltimo->setToolTip(QStringLiteral("Recarregar o último sequencial"));
    FcbxValidarXML->setObjectName(QStringLiteral("cbxValidarXML"));
    FcbxValidarXML->setToolTip(QStringLiteral("Confere o arquivo gerado com o esquema XML publicado pela ANS; sem acesso "
                                              "a ele, com o esquema incluído no programa."));
    FchkSIBClient->setObjectName(QStringLiteral("chkCarregarSIBClient"));
    // Starts checked and is not touched by Carregar, unlike the validation box, which follows the
    // stored option.
    FchkSIBClient->setChecked(true);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    layout->addWidget(FTipos, 1);
    layout->addWidget(FlblSemMovimento, 1);
    layout->addWidget(new QLabel(QStringLiteral("Informe a pasta onde o arquivo deve ser gerado"), ClientArea()));
    auto* pasta = new QHBoxLayout;
    pasta->setSpacing(2);
    pasta->addWidget(FdbePasta, 1);
    pasta->addWidget(FbtnPasta);
    layout->addLayout(pasta);
    auto* sequencial = new QHBoxLayout;
    sequencial->setSpacing(4);
    sequencial->addWidget(new QLabel(QStringLiteral("Sequencial Transação:"), ClientArea()));
    sequencial->addWidget(FedtSequencial);
    sequencial->addWidget(FbtnUltimo);
    sequencial->addStretch(1);
    layout->addLayout(sequencial);
    layout->addWidget(FcbxValidarXML);
    layout->addWidget(FchkSIBClient);
    resize(540, 470);

    connect(FbtnPasta, &QToolButton::clicked, this, [this] {
        const QString escolhida = KVWindows::SelectDirectory(QStringLiteral("Selecione uma pasta"), FdbePasta->text());
        // An empty result means no folder was chosen, so the present text stays.
        if (!escolhida.isEmpty())
            FdbePasta->setText(NormalizarPasta(escolhida));
    });
    // Covers a folder typed by hand. Setting the text from code does not fire editingFinished, so
    // this does not call itself.
    connect(FdbePasta, &QLineEdit::editingFinished, this, [this] { FdbePasta->setText(NormalizarPasta(FdbePasta->text())); });
    connect(FbtnUltimo, &QToolButton::clicked, this, [this] { RecarregarSequencial(); });
}

// Trims blanks and then drops one trailing slash or backslash, so the stored, chosen and typed
// forms of a folder end up alike: " /dados/xml/ " becomes "/dados/xml". The size test keeps a lone
// "/" from turning into an empty text.
QString TfrmGeraEnviaXML::NormalizarPasta(const QString& pasta)
{
    QString p = pasta.trimmed();
    if (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p;
}

void TfrmGeraEnviaXML::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    if (!FCarregado) {
        // Set before loading, so showing the window again does not overwrite the user's choices
        // with the stored ones.
        FCarregado = true;
        Carregar();
    }
}

// The reads share one KVTentar, so a failure skips those after it. RecarregarSequencial has its
// own, so a failure it catches does not keep the grid of types from loading.
void TfrmGeraEnviaXML::Carregar()
{
    KVTentar(windowTitle(), [this] {
        // Read first because it decides which of the two widgets is visible, whether the types are
        // loaded and, later, what Gerar puts in the request.
        FSemMovimento = TDOVRINLib::MarcouSemMovimento(FPar);
        FTipos->setVisible(!FSemMovimento);
        FlblSemMovimento->setVisible(FSemMovimento);
        TOpcaoModel opcao;
        // Without stored options for this operator and competence, the fields and members keep the
        // values they had.
        if (TOpcaoDAL(FPar).Find(FPar.Operadora, FPar.Competencia, opcao)) {
            FdbePasta->setText(NormalizarPasta(opcao.PASTA_XML));
            FExecutavelSIBClient = opcao.EXECUTAVEL_SIBCLIENTE.trimmed();
            FEnviarSemValidar = KVString::ToBoolean(opcao.ENVIAR_XML_SEM_VALIDAR);
            FcbxValidarXML->setChecked(KVString::ToBoolean(opcao.ValidaXMLGeracao));
        }
        RecarregarSequencial();
        if (!FSemMovimento)
            FTipos->Carregar(FPar);
    });
    FdbePasta->setFocus();
}

// Replaces whatever is in the field, a number typed by the user included. On failure the field
// stays as it was.
void TfrmGeraEnviaXML::RecarregarSequencial()
{
    KVTentar(windowTitle(), [this] { FedtSequencial->setValue(TGeracaoXML::ProximoSequencialArmazenado(FPar)); });
}

void TfrmGeraEnviaXML::btnOKClick()
{
    // Done again here because OK can be triggered while the folder field still has the focus,
    // before editingFinished has fired.
    FdbePasta->setText(NormalizarPasta(FdbePasta->text()));
    // OK stays off for the run, so a queued second click cannot start another one.
    const KVTela::TDesabilitados desabilitados({btnOK(), btnCancel(), FTipos, FdbePasta, FbtnPasta, FedtSequencial,
                                                FbtnUltimo, FcbxValidarXML, FchkSIBClient});
    // Runs while the local object above is alive, so the controls stay disabled through the
    // messages and windows that Gerar opens as well.
    Gerar();
}

// Goes from request to run to outcome. Every outcome but dgGerado returns from the switch, so the
// code after it can count on a successful run.
void TfrmGeraEnviaXML::Gerar()
{
    TPedidoGeracaoXML pedido{.Par = FPar};
    pedido.Pasta = FdbePasta->text();
    pedido.SemMovimento = FSemMovimento;
    pedido.EnviarSemValidar = FEnviarSemValidar;
    pedido.Sequencial = FedtSequencial->value();
    // Without movement the grid was never loaded, so the types and their quantity keep the
    // request's defaults.
    if (!FSemMovimento) {
        pedido.Tipos = TResumoMovimento::Tipos(FTipos->CodigosMarcados());
        pedido.QuantidadeMarcada = FTipos->QuantidadeMarcada();
    }
    // The run's road takes copies of what it reads; the window keeps nothing of it but the outcome.
    TGeracaoXML geracao;
    geracao.FabricaMotor = FFabricaMotor;
    geracao.PrepararGerador = FPrepararGerador;
    geracao.ValidarEstrutura = FcbxValidarXML->isChecked();
    // Forgets the files of an earlier run, so an outcome without files cannot leave old ones
    // behind.
    FArquivos.clear();

    // The generation calls this for its steps, passing the process to watch and the work to run.
    // It picks the texts by step and returns false when the run ends with CancelamentoNaoAtendido
    // set, true otherwise.
    const auto executor = [](TSubject& processo, TEtapaGeracaoXML etapa, const std::function<bool()>& executar) {
        TKVOpcoesExecucao opcoes;
        // The road reports its own failures with the files already written.
        opcoes.MostrarErro = false;
        if (etapa == TEtapaGeracaoXML::egValidacao) {
            opcoes.Titulo = QStringLiteral("Validando Movimento");
            opcoes.Texto = QStringLiteral("Movimentos validados:");
        } else {
            opcoes.Titulo = QStringLiteral("Gerando XML");
            opcoes.Texto = QStringLiteral("Movimentos Gerados");
            // The writer cannot stop halfway.
            opcoes.PodeCancelar = false;
        }
        return !KVExecutarProcesso(processo, opcoes, executar).CancelamentoNaoAtendido;
    };
    // Starts as failed, so an exception that KVTentar catches before the assignment leads to the
    // failure branch and not to a success message.
    TDesfechoGeracaoXML desfecho = TDesfechoGeracaoXML::dgFalhou;
    KVTentar(windowTitle(), [&] { desfecho = geracao.Executar(pedido, executor); });
    // Done for every outcome, so the field holds the next number to use even after a refusal or a
    // cancellation.
    FedtSequencial->setValue(geracao.ProximoSequencial());
    // Said once the run's own outcome is: the choices that could not be kept.
    const auto avisarOpcoes = [this, &geracao] {
        if (!geracao.AvisoOpcoes().isEmpty())
            KVWindows::MessageBox(geracao.AvisoOpcoes(), windowTitle(), KVMB::MB_ICONWARNING);
    };

    switch (desfecho) {
    case TDesfechoGeracaoXML::dgRecusado: {
        // Relies on Recusa() holding a value whenever the outcome is dgRecusado. The refusal
        // itself says whether it is shown as an alert or as a box with its own caption.
        const TRecusaGeracaoXML& recusa = *geracao.Recusa();
        if (recusa.Alerta)
            KVWindows::AlertBox(recusa.Texto);
        else
            KVWindows::MessageBox(recusa.Texto, recusa.Legenda, KVMB::MB_ICONWARNING);
        return;
    }
    case TDesfechoGeracaoXML::dgCancelado:
        avisarOpcoes();
        return;
    case TDesfechoGeracaoXML::dgBloqueado:
        KVWindows::MessageBox(QStringLiteral("Existem erros que impedem a geração do XML do SIB.") + KVEnvironment::NewLine()
                                  + QStringLiteral("Você deverá corrigir estes erros antes."),
                              QStringLiteral("Erro"), KVMB::MB_ICONERROR);
        avisarOpcoes();
        // Opens the list of errors over this window so the user can see what to correct. When it
        // closes, this window is still open with the choices as they were.
        KVTentar(windowTitle(), [this] {
            TfrmErroMovimento lista({FPar}, this);
            lista.exec();
        });
        return;
    case TDesfechoGeracaoXML::dgFalhou:
        KVWindows::MessageBox(geracao.MensagemFalha(), QStringLiteral("Erro"), KVMB::MB_ICONERROR, geracao.DetalhesFalha());
        avisarOpcoes();
        return;
    case TDesfechoGeracaoXML::dgGerado:
        break;
    }

    // Copied into the member because geracao ends with this method, while the two steps below read
    // FArquivos.
    FArquivos = geracao.Arquivos();
    KVWindows::MessageBox((FArquivos.size() > 1 ? QStringLiteral("Os arquivos foram gerados com sucesso.")
                                                : QStringLiteral("O arquivo foi gerado com sucesso"))
                              + KVEnvironment::NewLine(2) + FArquivos.join(KVEnvironment::NewLine()),
                          QStringLiteral("Arquivo Gerado"), KVMB::MB_ICONINFORMATION);
    avisarOpcoes();
    if (FcbxValidarXML->isChecked())
        ValidarArquivos();
    if (FchkSIBClient->isChecked())
        CarregarSIBClient();
}

// Shows the check in a window of its own. The files and the schema must be added before exec,
// which blocks until the user closes it.
void TfrmGeraEnviaXML::ValidarArquivos()
{
    TLWFrmValidaXML validacao(this);
    validacao.TituloAlertas = TOperadoraDAL(FPar).NomeOperadora();
    validacao.AddListaArquivo(FArquivos);
    // One entry without extension: it serves every file.
    validacao.AddSchema(TGeracaoXML::ArquivoEsquema());
    validacao.exec();
}

// Offers to start the external program with the file's path ready to paste. A missing program, a
// refusal or a failed start ends the method and leaves the generated files as they are.
void TfrmGeraEnviaXML::CarregarSIBClient()
{
    if (FArquivos.isEmpty())
        return;
    // Copied before the program is looked for, so the path can be pasted even if it is not found
    // or the user declines. Of several files, the first one's path is copied: with three, the
    // other two must be picked by hand.
    QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(FArquivos.first()));
    // Catches an option left blank as well as a path that is missing or names a folder.
    if (FExecutavelSIBClient.isEmpty() || !QFileInfo(FExecutavelSIBClient).isFile()) {
        KVWindows::MessageBox(QStringLiteral("O executável do SIBClient não foi encontrado.") + KVEnvironment::NewLine()
                                  + FExecutavelSIBClient + KVEnvironment::NewLine()
                                  + QStringLiteral("Acesse Ferramentas / Opções e informe o local onde encontra-se "
                                                   "instalado o aplicativo."),
                              QStringLiteral("SIBClient não encontrado"), KVMB::MB_ICONWARNING);
        return;
    }
    const int resposta = KVWindows::MessageBox(
        QStringLiteral("O Aplicativo SIB Client para envio do arquivo gerado, será aberta automaticamente.")
            + KVEnvironment::NewLine()
            + QStringLiteral("O nome do arquivo já está na área de transferência, use Ctrl+V ou Colar")
            + KVEnvironment::NewLine(2) + QStringLiteral("no campo onde o nome do mesmo é solicitado.")
            + KVEnvironment::NewLine(2) + QStringLiteral("Abrir SIB Client ?"),
        QStringLiteral("Carregar SIB Client"), KVMB::MB_YESNO | KVMB::MB_ICONQUESTION);
    // Closing the box without an answer counts as a no.
    if (resposta != KVMB::IDYES)
        return;
    if (!KVWindows::StartProgram(FExecutavelSIBClient))
        KVWindows::MessageBox(QStringLiteral("Não foi possível iniciar o SIB Client:") + KVEnvironment::NewLine()
                                  + FExecutavelSIBClient,
                              QStringLiteral("Carregar SIB Client"), KVMB::MB_ICONWARNING);
}
