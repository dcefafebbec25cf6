/*
 * A dialog that imports one RPX return file for the working pair. The constructor proposes the
 * last file used, Procurar lets the user pick another, and btnOKClick runs the import, shows what
 * went wrong and stores the name for next time. Only a successful run closes it.
 */
#include "Frm.ImportaArquivoRPX.h"

#include "Frm.Processos.Comum.h"
#include "ImportaArquivoRPX.h"
#include "KV.ExecutarProcesso.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.h"
#include "Processo.Opcao.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmImportaArquivoRPX::TfrmImportaArquivoRPX(TParTrabalho par, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmImportaArquivoRPX"));
    setWindowTitle(QStringLiteral("Importar Arquivo de Resultado"));
    SetTextHeader(QStringLiteral(
        "O download do arquivo RPX será realizado pela operadora por meio do aplicativo Protocolo de Transmissão de "
        "Arquivos (PTA) em até 5 (cinco) dias após a recepção do arquivo de atualização de dados pela ANS."));
    SetImageHeader(QStringLiteral("KV_FILEIMPORT32"));
    resize(560, 250);
    auto* l = new QVBoxLayout(ClientArea());
    l->setContentsMargins(16, 12, 16, 12);
    auto* titulo = new QLabel(
        QStringLiteral("Esta opção permite importar o Arquivo RPX contendo o retorno do processamento do SIB pela  ANS."),
        ClientArea());
    titulo->setWordWrap(true);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    l->addWidget(titulo);
    l->addSpacing(8);
    FedtNomeArquivo = KVTelaProcesso::CampoArquivo(l, QStringLiteral("Informe o nome do arquivo (.RPX)"),
                                                   QStringLiteral("edtNomeArquivo"), [this] { Procurar(); });
    l->addStretch(1);
    // The last name is a convenience: if reading it throws, the failure is logged, the field stays
    // empty and the dialog still opens.
    try {
        FedtNomeArquivo->setText(KVProcessoOpcao::LerUltimoArquivoRPX(FPar));
    } catch (const std::exception& e) {
        qWarning() << "Importar Arquivo de Resultado: opções" << e.what();
    }
    CenterForm();
}

// Opens at the folder of the name now in the field and proposes that name. An empty answer leaves
// the field unchanged.
void TfrmImportaArquivoRPX::Procurar()
{
    const QString atual = FedtNomeArquivo->text().trimmed();
    const QString escolhido =
        KVWindows::OpenDialog(QStringLiteral("Arquivo RPX (*.rpx)|*.rpx|Todos os Arquivos (*.*)|*.*"), QString(),
                              KVTelaProcesso::PastaInicial(atual), QString(), QFileInfo(atual).fileName());
    if (!escolhido.isEmpty())
        FedtNomeArquivo->setText(escolhido);
}

void TfrmImportaArquivoRPX::btnOKClick()
{
    const QString nome = FedtNomeArquivo->text().trimmed();
    if (nome.isEmpty()) {
        KVWindows::MessageBox(MensagemSemNome(), QStringLiteral("Erro"), KVMB::MB_ICONERROR);
        FedtNomeArquivo->setFocus();
        return;
    }
    // Must outlive the run: the alert list shown after a failure belongs to this object and is
    // passed on by pointer.
    TImportaArquivoRPX processo(FPar);
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Importando Arquivo RPX");
    // The reasons are shown below, once the progress window is gone.
    opcoes.MostrarErro = false;
    const TKVExecucao r = KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(nome); });
    // An error that came as an exception gets no message here. For the others, the import's own
    // list of reasons is preferred, and the single message serves when that list is empty.
    if (r.Erro() && !r.Excecao) {
        if (processo.AlertList().Count() > 0)
            KVWindows::AlertBox(&processo.AlertList());
        else
            KVWindows::MessageBox(r.Mensagem, QStringLiteral("Erro"), KVMB::MB_ICONERROR);
    }
    // Remembered whatever the outcome, so the user can correct it; a failed store is only logged.
    KVProcessoOpcao::GravarUltimoArquivoRPX(FPar, nome);
    // Stands after the store, so the name is kept on failure too, and the dialog stays open for
    // another try.
    if (!r.Ok())
        return;
    KVWindows::MessageBox(MensagemSucesso(), QStringLiteral("Importação Concluída"), KVMB::MB_ICONINFORMATION);
    accept();
}
