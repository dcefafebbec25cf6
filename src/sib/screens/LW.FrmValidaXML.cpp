/*
 * Lets the user pick one of the offered files and checks it against the schema entry chosen by its
 * extension. The opener adds files and schemas first; the radio buttons are built from them on the
 * first show. Checking and refetching follow one pattern: inputs are gathered on the window's
 * thread, a task works on copies and fills a shared result, and the window reads that result once
 * the task ended. The schema label shows the expected schema until a check reports the one it
 * used.
 */
#include "LW.FrmValidaXML.h"

#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgress.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "KV.Web.h"
#include "KV.Windows.h"
#include "KV.Tarefa.h"
#include "KV.XML.Valid.h"
#include "GeracaoXML.h"
#include "Opcao.Entity.h"
#include "Tela.Controles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Gives the last suffix with its dot, as the entries write it: "lote.xml.sbx" gives ".sbx", and a
// name without a suffix gives an empty string.
QString extensao(const QString& arquivo)
{
    const QString sufixo = QFileInfo(arquivo).suffix();
    return sufixo.isEmpty() ? QString() : QLatin1Char('.') + sufixo;
}
} // namespace

bool TLWValidaXMLModel::Serve(const QString& extensao) const
{
    // An empty Extension equals only that of a file without one; other files reach such an entry
    // through the fallback in SchemaDe.
    return Extension.trimmed().compare(extensao.trimmed(), Qt::CaseInsensitive) == 0;
}

TLWFrmValidaXML::TLWFrmValidaXML(QWidget* parent)
    : TKVfrmDialog(parent), FrbnArquivo(new QGroupBox(QStringLiteral(" Escolha o arquivo a ser validado "), ClientArea())),
      FGrupo(new QButtonGroup(this)),
      FcbxValidarTodoXML(new QCheckBox(QStringLiteral("Interromper a validação ao encontrar o primeiro erro "), ClientArea())),
      FlblEsquema(new QLabel(ClientArea())),
      FbtnAtualizarEsquema(new QPushButton(QStringLiteral("Atualizar o esquema da ANS"), ClientArea()))
{
    // Only a default: the field is public, and Validar reads it at each run, so the opener can
    // replace it beforehand.
    EsquemaReserva = TGeracaoXML::EsquemaCarregado();
    setObjectName(QStringLiteral("LWFrmValidaXML"));
    setWindowTitle(QStringLiteral("Validar arquivo XML gerado"));
    btnOK()->setText(QStringLiteral("&Validar"));
    FrbnArquivo->setObjectName(QStringLiteral("rbnArquivo"));
    FcbxValidarTodoXML->setObjectName(QStringLiteral("cbxValidarTodoXML"));
    FlblEsquema->setObjectName(QStringLiteral("lblEsquema"));
    FlblEsquema->setWordWrap(true);
    FlblEsquema->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FbtnAtualizarEsquema->setObjectName(QStringLiteral("btnAtualizarEsquema"));
    FbtnAtualizarEsquema->setToolTip(QStringLiteral("Obter de novo o esquema publicado pela ANS"));
    // Keeps Enter from pressing this button in the dialog when it has the focus.
    FbtnAtualizarEsquema->setAutoDefault(false);
    FbtnAtualizarEsquema->setVisible(false);
    new QVBoxLayout(FrbnArquivo);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 10, 10, 6);
    layout->addWidget(FrbnArquivo, 1);
    layout->addWidget(FcbxValidarTodoXML);
    auto* esquema = new QHBoxLayout;
    esquema->addWidget(FlblEsquema, 1);
    esquema->addWidget(FbtnAtualizarEsquema, 0, Qt::AlignVCenter);
    layout->addLayout(esquema);
    resize(540, 250);
    connect(FbtnAtualizarEsquema, &QPushButton::clicked, this, &TLWFrmValidaXML::AtualizarEsquema);
    // Changing the choice toggles two buttons, the one left and the one taken; only the latter
    // refreshes the label.
    connect(FGrupo, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool marcado) {
        if (marcado)
            MostrarEsquema();
    });
}

// Only stored here. The buttons are made once, on the first show that finds none, so a file added
// after that gets no button.
void TLWFrmValidaXML::AddArquivo(const QString& arquivo) { FArquivos << arquivo; }

void TLWFrmValidaXML::AddListaArquivo(const QStringList& arquivos) { FArquivos << arquivos; }

void TLWFrmValidaXML::AddSchema(const QString& xsd, const QString& Schema, const QString& Complement,
                                const QString& Extension)
{
    // The constructor takes complement, extension and schema in another order than this method.
    // All are strings, so a swap would still compile.
    FSchemas.append(TLWValidaXMLModel(xsd, Complement, Extension, Schema));
}

// Walks backwards so that a later entry overrides an earlier one: with A for ".sbx", B for ".xml"
// and C for ".sbx", a ".sbx" file gets C and a ".txt" file gets A. Null comes back only when there
// are no entries. The pointer leads into FSchemas, so it must not be kept across an AddSchema.
const TLWValidaXMLModel* TLWFrmValidaXML::SchemaDe(const QString& arquivo) const
{
    const QString ext = extensao(arquivo);
    for (auto it = FSchemas.crbegin(); it != FSchemas.crend(); ++it)
        if (it->Serve(ext))
            return &*it;
    return FSchemas.isEmpty() ? nullptr : &FSchemas.first();
}

void TLWFrmValidaXML::showEvent(QShowEvent* event)
{
    TKVfrmDialog::showEvent(event);
    if (FGrupo->buttons().isEmpty())
        MontarArquivos();
}

void TLWFrmValidaXML::MontarArquivos()
{
    for (const QString& arquivo : FArquivos) {
        QString legenda = QFileInfo(arquivo).fileName();
        // The caption collects the complement of each matching entry, even though the check uses
        // just the one from SchemaDe.
        for (const TLWValidaXMLModel& s : FSchemas)
            if (s.Serve(extensao(arquivo)))
                legenda += QLatin1Char(' ') + s.Complement;
        auto* item = new QRadioButton(legenda, FrbnArquivo);
        // The caption shows only the file name, so the full path travels in this property, where
        // ArquivoSelecionado reads it back.
        item->setProperty("Arquivo", arquivo);
        item->setToolTip(arquivo);
        FGrupo->addButton(item);
        FrbnArquivo->layout()->addWidget(item);
    }
    if (!FGrupo->buttons().isEmpty())
        FGrupo->buttons().first()->setChecked(true);
    // Checking the first button already refreshed the label through buttonToggled; this call
    // covers a dialog without files.
    MostrarEsquema();
}

void TLWFrmValidaXML::MostrarEsquema()
{
    const TLWValidaXMLModel* s = SchemaDe(ArquivoSelecionado());
    const QString xsd = s ? s->XSD : QString();
    FlblEsquema->setText(KVXMLEsquema::DescricaoPrevista(xsd, FConfigEsquema));
    FbtnAtualizarEsquema->setVisible(KVXMLEsquema::EnderecoRemoto(xsd));
}

TKVXMLEsquemaConfig TLWFrmValidaXML::ConfigRede() const
{
    // Works on a copy, so what is found now about the network and the proxy does not stick to
    // FConfigEsquema. A configuration set as not connected stays so without testing the
    // connection, and a proxy already enabled is kept over the one in the options.
    TKVXMLEsquemaConfig config = FConfigEsquema;
    config.Conectado = config.Conectado && TKVWeb::IsInternetConnected();
    if (!config.Proxy.EnableProxy) {
        try {
            TOpcaoDAL::ConfigurarProxy(config.Proxy);
        } catch (const std::exception&) {
            // Without options (no database open) there is no proxy.
        }
    }
    return config;
}

void TLWFrmValidaXML::AtualizarEsquema()
{
    const TLWValidaXMLModel* s = SchemaDe(ArquivoSelecionado());
    if (s == nullptr || !KVXMLEsquema::EnderecoRemoto(s->XSD))
        return;
    // The window keeps handling events while the task runs, so these controls are held disabled to
    // stop a second run or a change of file.
    const KVTela::TDesabilitados desabilitados({btnOK(), FcbxValidarTodoXML, FrbnArquivo, FbtnAtualizarEsquema});
    TKVXMLEsquemaConfig config = ConfigRede();
    config.Endereco = s->XSD.trimmed();
    // Shared with the task, which fills it on the worker; this method reads it only after
    // KVExecutarTarefa returned.
    auto resultado = std::make_shared<TKVXMLEsquemaObtido>();
    TKVTarefa tarefa([resultado, config](TKVTarefa::TExecucao& execucao) {
        // The captured configuration is const inside the lambda, so the cancel flag of this
        // execution goes into a copy.
        TKVXMLEsquemaConfig c = config;
        c.Cancel = &execucao.Cancelamento();
        *resultado = TKVXMLEsquemaRemoto(std::move(c)).Obter(true);
        // A fetch the cancel cut short is a cancel; one that got and kept the schema all the
        // same stands.
        if (!resultado->Falha.isEmpty())
            execucao.PararSeCancelada();
    });
    TKVOpcoesExecucao opcoes;
    opcoes.PerguntaCancelar = QStringLiteral("Deseja cancelar a obtenção do esquema da ANS?");
    opcoes.Preparar = [](TKVFrmProgress& janela) {
        janela.SetTextoAguarde(QStringLiteral("Obtendo o esquema da ANS..."));
    };
    const TKVExecucao r = KVExecutarTarefa(tarefa, opcoes);
    // Done before the outcome is looked at, so the label is current after a failure or a cancel
    // too, and the success box below can quote it.
    MostrarEsquema();
    // A failure of the fetch itself was shown; a cancel too, and one that came after the schema
    // was kept said so.
    if (!r.Ok())
        return;
    // A task that ended well can still carry a failed fetch: Falha tells the two apart, and
    // Esquema tells whether a kept copy remains to be used.
    const TKVXMLEsquemaObtido& obtido = *resultado;
    if (obtido.Falha.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("O esquema da ANS foi atualizado.") + KVEnvironment::NewLine(2)
                                  + FlblEsquema->text(),
                              QStringLiteral("Esquema da ANS"), KVMB::MB_ICONINFORMATION);
        return;
    }
    const QString depois = obtido.Esquema
                               ? QStringLiteral("A validação continuará a usar o esquema da ANS já guardado.")
                               : QStringLiteral("A validação usará o esquema incluído no programa.");
    KVWindows::MessageBox(obtido.Falha + KVEnvironment::NewLine(2) + depois, QStringLiteral("Esquema da ANS"),
                          KVMB::MB_ICONWARNING, obtido.Detalhes);
}

QString TLWFrmValidaXML::ArquivoSelecionado() const
{
    const QAbstractButton* item = FGrupo->checkedButton();
    return item ? item->property("Arquivo").toString() : QString();
}

void TLWFrmValidaXML::btnOKClick()
{
    const QString arquivo = ArquivoSelecionado();
    if (arquivo.trimmed().isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Informe o arquivo que deseja validar"), QStringLiteral("Arquivo não informado"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    // The list was given when the dialog opened, so the file may have gone since.
    if (!QFileInfo(arquivo).isFile()) {
        KVWindows::MessageBox(QStringLiteral("O arquivo informado não existe.") + KVEnvironment::NewLine(2)
                                  + QStringLiteral("Arquivo: ") + arquivo,
                              QStringLiteral("Arquivo não encontrado"), KVMB::MB_ICONWARNING);
        return;
    }
    {
        // The inner block ends this object's life before the dialog may close below.
        const KVTela::TDesabilitados desabilitados({btnOK(), FcbxValidarTodoXML, FrbnArquivo});
        Validar(arquivo);
    }
    // Reached after any run of Validar, including one that was cancelled or found errors.
    if (FecharFormTerminado)
        done(QDialog::Accepted);
}

void TLWFrmValidaXML::Validar(const QString& arquivo)
{
    // The list is a member that outlives the run; without this, errors of an earlier file would
    // mix with the new ones.
    FAlertas.Clear();
    // Everything the worker needs is read here, on this thread; it touches no control.
    TKVXMLVerificacao::TPedido pedido;
    pedido.Arquivo = arquivo;
    if (const TLWValidaXMLModel* s = SchemaDe(arquivo)) {
        pedido.XSD = s->XSD;
        pedido.Schema = s->Schema;
    }
    pedido.Reserva = EsquemaReserva;
    // Only an address needs the connection test and the proxy options, so a local schema is
    // checked without either.
    if (KVXMLEsquema::EnderecoRemoto(pedido.XSD))
        pedido.Rede = ConfigRede();
    // Ticked means stop at the first error.
    pedido.ValidarTodo = !FcbxValidarTodoXML->isChecked();
    auto verificado = std::make_shared<TKVXMLVerificacao::TResultado>();
    TKVTarefa tarefa([verificado, pedido](TKVTarefa::TExecucao& execucao) {
        *verificado = TKVXMLVerificacao::Executar(pedido, &execucao.Cancelamento());
        // A check stores nothing: whatever it found after a cancel counts for nothing.
        execucao.PararSeCancelada();
    });
    TKVOpcoesExecucao opcoes;
    opcoes.PerguntaCancelar = QStringLiteral("Deseja cancelar o processo de validação do XML?");
    opcoes.Preparar = [](TKVFrmProgress& janela) {
        janela.SetTextoAguarde(QStringLiteral("Validando o arquivo XML..."));
    };
    // The check's own words for its cancel, below.
    opcoes.MostrarCancelado = false;
    const TKVExecucao r = KVExecutarTarefa(tarefa, opcoes);
    // Both early returns leave before the result is read, as a task that was cut short may not
    // have filled it.
    if (r.Cancelado()) {
        KVWindows::MessageBox(QStringLiteral("O Processo foi cancelado pelo usuário"), QStringLiteral("Processo Cancelado"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    if (r.Erro())
        return;
    const TKVXMLVerificacao::TResultado& resultado = *verificado;
    // Replaces the forecast of MostrarEsquema with the schema this check really used.
    if (!resultado.Esquema.Descricao().isEmpty())
        FlblEsquema->setText(resultado.Esquema.Descricao());
    if (!resultado.AvisoEsquema.isEmpty())
        KVWindows::MessageBox(resultado.AvisoEsquema, QStringLiteral("Esquema da ANS"), KVMB::MB_ICONWARNING);
    if (!resultado.Mensagem.isEmpty())
        KVWindows::MessageBox(resultado.Mensagem, resultado.Titulo, KVMB::MB_ICONWARNING);
    // Blank lines are dropped so that they neither show as errors nor make the count below
    // positive.
    for (const QString& linha : resultado.LinhasErro)
        if (!linha.trimmed().isEmpty())
            FAlertas.AddError(linha);
    // A check that failed without error lines opens no list; Mensagem, when there is one, has
    // already been shown.
    if (resultado.Resultado)
        KVWindows::MessageBox(QStringLiteral("O XML foi validado com sucesso!"), QStringLiteral("XML Validado"),
                              KVMB::MB_ICONINFORMATION);
    else if (FAlertas.Count() > 0)
        KVWindows::AlertBox(&FAlertas, TituloAlertas,
                            QStringLiteral("Erros de validação do XML"),
                            QStringLiteral("Ao validar o XML foram encontrados erros que deverão ser corrigidos."));
}
