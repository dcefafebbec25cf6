#include "LW.FrmValidaXML.h"

#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgress.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KV.WorkerTask.h"
#include "KV.XML.Valid.h"
#include "Tela.Controles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString extensao(const QString& arquivo)
{
    const QString sufixo = QFileInfo(arquivo).suffix();
    return sufixo.isEmpty() ? QString() : QLatin1Char('.') + sufixo;
}
} // namespace

bool TLWValidaXMLModel::Serve(const QString& extensao) const
{
    return Extension.trimmed().compare(extensao.trimmed(), Qt::CaseInsensitive) == 0;
}

TLWFrmValidaXML::TLWFrmValidaXML(QWidget* parent)
    : TKVfrmDialog(parent), FrbnArquivo(new QGroupBox(QStringLiteral(" Escolha o arquivo a ser validado "), ClientArea())),
      FGrupo(new QButtonGroup(this)),
      FcbxValidarTodoXML(new QCheckBox(QStringLiteral("Interromper a validação ao encontrar o primeiro erro "), ClientArea()))
{
    setObjectName(QStringLiteral("LWFrmValidaXML"));
    setWindowTitle(QStringLiteral("Validar arquivo XML gerado"));
    btnOK()->setText(QStringLiteral("&Validar"));
    FrbnArquivo->setObjectName(QStringLiteral("rbnArquivo"));
    FcbxValidarTodoXML->setObjectName(QStringLiteral("cbxValidarTodoXML"));
    FcbxValidarTodoXML->setToolTip(QStringLiteral("O esquema do programa confere a estrutura, as datas e os números do "
                                                  "arquivo; as regras de conteúdo de cada campo são as da validação."));
    new QVBoxLayout(FrbnArquivo);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 10, 10, 6);
    layout->addWidget(FrbnArquivo, 1);
    layout->addWidget(FcbxValidarTodoXML);
    resize(430, 220);
}

void TLWFrmValidaXML::AddArquivo(const QString& arquivo) { FArquivos << arquivo; }

void TLWFrmValidaXML::AddListaArquivo(const QStringList& arquivos) { FArquivos << arquivos; }

void TLWFrmValidaXML::AddSchema(const QString& xsd, const QString& Schema, const QString& Complement,
                                const QString& Extension)
{
    FSchemas.append(TLWValidaXMLModel(xsd, Complement, Extension, Schema));
}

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
        for (const TLWValidaXMLModel& s : FSchemas)
            if (s.Serve(extensao(arquivo)))
                legenda += QLatin1Char(' ') + s.Complement;
        auto* item = new QRadioButton(legenda, FrbnArquivo);
        item->setProperty("Arquivo", arquivo);
        item->setToolTip(arquivo);
        FGrupo->addButton(item);
        FrbnArquivo->layout()->addWidget(item);
    }
    if (!FGrupo->buttons().isEmpty())
        FGrupo->buttons().first()->setChecked(true);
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
    if (!QFileInfo(arquivo).isFile()) {
        KVWindows::MessageBox(QStringLiteral("O arquivo informado não existe.") + KVEnvironment::NewLine(2)
                                  + QStringLiteral("Arquivo: ") + arquivo,
                              QStringLiteral("Arquivo não encontrado"), KVMB::MB_ICONWARNING);
        return;
    }
    {
        const KVTela::TDesabilitados desabilitados({btnOK(), FcbxValidarTodoXML, FrbnArquivo});
        Validar(arquivo);
    }
    if (FecharFormTerminado)
        done(QDialog::Accepted);
}

void TLWFrmValidaXML::Validar(const QString& arquivo)
{
    FAlertas.Clear();
    // Everything the worker needs is read here, on this thread; it touches no control.
    TKVXMLValidWorker::TPedido pedido;
    pedido.Arquivo = arquivo;
    if (const TLWValidaXMLModel* s = SchemaDe(arquivo)) {
        pedido.XSD = s->XSD;
        pedido.Schema = s->Schema;
    }
    // Ticked means stop at the first error.
    pedido.ValidarTodo = !FcbxValidarTodoXML->isChecked();
    TKVXMLValidWorker::TResultado resultado;
    TKVWorkerTask tarefa([&resultado, pedido](const std::atomic_bool& cancelado) -> TKVWorkerTask::TResult {
        resultado = TKVXMLValidWorker::Executar(pedido, &cancelado);
        return {resultado.Resultado, resultado.Mensagem};
    });
    TKVOpcoesExecucao opcoes;
    opcoes.PerguntaCancelar = QStringLiteral("Deseja cancelar o processo de validação do XML?");
    opcoes.MostrarErro = false;
    opcoes.Preparar = [](TKVFrmProgress& janela) {
        if (auto* aguarde = janela.PAnimate()->findChild<QLabel*>(QStringLiteral("lblAguarde")))
            aguarde->setText(QStringLiteral("Validando o arquivo XML..."));
    };
    const TKVExecucao r = KVExecutarTarefa(tarefa, opcoes);
    if (r.Excecao)
        return;
    // Whatever the check found after a cancel is not shown.
    if (tarefa.Canceled()) {
        KVWindows::MessageBox(QStringLiteral("O Processo foi cancelado pelo usuário"), QStringLiteral("Processo Cancelado"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    if (!resultado.Mensagem.isEmpty())
        KVWindows::MessageBox(resultado.Mensagem, resultado.Titulo, KVMB::MB_ICONWARNING);
    for (const QString& linha : resultado.LinhasErro)
        if (!linha.trimmed().isEmpty())
            FAlertas.AddError(linha);
    if (resultado.Resultado)
        KVWindows::MessageBox(QStringLiteral("O XML foi validado com sucesso!"), QStringLiteral("XML Validado"),
                              KVMB::MB_ICONINFORMATION);
    else if (FAlertas.Count() > 0)
        KVWindows::AlertBox(&FAlertas, KVApp->VarTextOrEmpty(QStringLiteral("nome_operadora")),
                            QStringLiteral("Erros de validação do XML"),
                            QStringLiteral("Ao validar o XML foram encontrados erros que deverão ser corrigidos."));
}
