/*
 * Three dialogs that each ask for a file name and export data of one working pair to it. The
 * constructors build the form; the work happens in each btnOKClick, which trims and checks the
 * name, makes it absolute, builds an export object from FPar and runs it through
 * KVExecutarProcesso, whose result decides what follows. A refused name, or a run that ends in
 * error, returns early and leaves the dialog open with its fields as they were. The helpers in the
 * unnamed namespace hold what the forms share: the file filter, the margins and the folder check.
 */
#include "Frm.Exporta.h"

#include "Exporta.Comum.h"
#include "ExportaBeneficiario.h"
#include "ExportaCCORPX.h"
#include "ExportaPlano.h"
#include "Frm.Processos.Comum.h"
#include "KV.ExecutarProcesso.h"
#include "KV.IO.h"
#include "KV.Windows.h"
#include "Processo.Comum.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Labels and patterns alternate, split by a bar, and a semicolon separates the patterns of one
// label. Shared by the beneficiary and plan dialogs; the CCO dialog passes a filter of its own.
const QString kFiltroCsv = QStringLiteral("Aquivo Texto(*.csv;*txt)|*.csv;*txt|Todos os Arquivos(*.*)|*.*");

// Built on the client area, so that widget owns the layout and callers must not delete it. A
// widget takes one layout, so call this once per dialog.
QVBoxLayout* Layout(TKVfrmDialogWH* dialogo)
{
    auto* l = new QVBoxLayout(dialogo->ClientArea());
    l->setContentsMargins(16, 12, 16, 12);
    return l;
}

// Looks at the folder and not at the file, which may not exist before the export. The answer is
// false for a missing path and also when the path names a plain file.
bool PastaExiste(const QString& arquivo)
{
    return QFileInfo(KVTelaProcesso::PastaDoArquivo(arquivo)).isDir();
}

} // namespace

// Beneficiaries.

TfrmExportaBeneficiario::TfrmExportaBeneficiario(TParTrabalho par, TOrigemBeneficiario origem, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par)), FOrigem(origem == obANS ? obANS : obOPS)
{
    // The initialiser above turns each origin other than obANS into obOPS, so the rest of the
    // class has just two cases to handle.
    setObjectName(QStringLiteral("frmExportaBeneficiario"));
    setWindowTitle(QStringLiteral("Exportar Beneficiários"));
    SetTextHeader(QStringLiteral(
        "Através desta opção, você pode exportar os beneficiários para manipulação no Excel ou no sistema de Gestão da "
        "Operadora. Será gerado um arquivo CSV (texto separado por ponto e vírgula) contendo todos os campos."));
    SetImageHeader(QStringLiteral("KV_FILEEXPORT32"));
    resize(560, 300);
    QVBoxLayout* l = Layout(this);
    // The lambda reads FedtArquivo through this when the user browses, not now; the member gets
    // its value only once CampoArquivo returns.
    FedtArquivo = KVTelaProcesso::CampoArquivo(l, QStringLiteral("Arquivo"), QStringLiteral("edtArquivo"), [this] {
        KVTelaProcesso::EscolherParaSalvar(FedtArquivo, kFiltroCsv, KVExportacao::ComExtensaoCsv);
    });
    // The proposed name carries the operator's code: for operator 123456 it is
    // beneficiarios-123456.csv in the default folder, so exports of different operators do not
    // propose the same file.
    FedtArquivo->setText(QDir(KVExportacao::PastaPadrao())
                             .filePath(QStringLiteral("beneficiarios-") + FPar.Operadora
                                       + QStringLiteral(".csv")));
    auto* grupo = new QGroupBox(QStringLiteral("Situação"), ClientArea());
    grupo->setObjectName(QStringLiteral("grpSituacao"));
    auto* gl = new QHBoxLayout(grupo);
    // The buttons share the group box as parent, and Qt makes radio buttons with one parent
    // exclusive, so checking one clears the others without a QButtonGroup.
    const auto radio = [&](const QString& texto, const char* nome) {
        auto* rb = new QRadioButton(texto, grupo);
        rb->setObjectName(QString::fromLatin1(nome));
        gl->addWidget(rb);
        return rb;
    };
    FrbTodos = radio(QStringLiteral("Todos"), "rbTodos");
    FrbAtivos = radio(QStringLiteral("Ativos"), "rbAtivos");
    FrbInativos = radio(QStringLiteral("Inativos"), "rbInativos");
    // One button has to start checked. Exclusive buttons cannot be cleared by clicking them, so
    // from here on the user leaves exactly one of the three on, which btnOKClick relies on when it
    // copies them.
    FrbTodos->setChecked(true);
    l->addSpacing(8);
    l->addWidget(grupo);
    l->addStretch(1);
    CenterForm();
}

// Blocks in exec() until the dialog closes. btnOKClick accepts only after a run that ended Ok, so
// a cancelled or failed export does not by itself give true.
bool TfrmExportaBeneficiario::Executar(QWidget* dono, const TParTrabalho& par, TOrigemBeneficiario origem)
{
    auto* dialogo = new TfrmExportaBeneficiario(par, origem, dono);
    return dialogo->exec() == QDialog::Accepted;
}

QString TfrmExportaBeneficiario::Origem() const
{
    return FOrigem == obANS ? QStringLiteral("ANS") : QStringLiteral("OPS");
}

// The path is made absolute once, at the start, so the folder check, the export and the closing
// message all speak of the same file.
void TfrmExportaBeneficiario::btnOKClick()
{
    const QString arquivo = KVExportacao::Absoluto(FedtArquivo->text().trimmed());
    if (arquivo.isEmpty() || !PastaExiste(arquivo)) {
        KVWindows::MessageBox(QStringLiteral("A pasta \"") + KVTelaProcesso::PastaDoArquivo(arquivo)
                                  + QStringLiteral("\" não existe."),
                              QStringLiteral("Erro"), KVMB::MB_ICONERROR);
        return;
    }
    // Lives on the stack and is captured by reference in the lambda below, so it must stay in
    // scope until KVExecutarProcesso has returned its result.
    TExportaBeneficiario processo(FPar);
    // Every flag from its own radio: the engine's "all" would win over the others.
    processo.SetTodos(FrbTodos->isChecked());
    processo.SetAtivos(FrbAtivos->isChecked());
    processo.SetInativos(FrbInativos->isChecked());
    processo.SetOrigemBeneficiario(Origem());
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Exportando Beneficiários");
    opcoes.Texto = QStringLiteral("Beneficiários exportados:");
    // An outcome other than Ok ends here without accept(), so the user can change the file or the
    // filter and try again.
    if (!KVExecutarProcesso(processo, opcoes, [&] { return processo.Execute(arquivo); }).Ok())
        return;
    KVWindows::MessageBox(QStringLiteral("Beneficiários exportados com sucesso\n") + arquivo,
                          QStringLiteral("Exportação concluída"), KVMB::MB_ICONINFORMATION);
    accept();
}

// Plans.

TfrmExportaPlano::TfrmExportaPlano(TParTrabalho par, QWidget* parent) : TKVfrmDialogWH(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmExportaPlano"));
    setWindowTitle(QStringLiteral("Exportar Planos"));
    SetTextHeader(QStringLiteral("Esta opção permite exportar os planos cadastrados para um arquivo texto (CSV)"));
    SetImageHeader(QStringLiteral("KV_FILEEXPORT32"));
    resize(520, 220);
    QVBoxLayout* l = Layout(this);
    FedtNomeArquivo = KVTelaProcesso::CampoArquivo(l, QStringLiteral("Nome do arquivo"), QStringLiteral("edtNomeArquivo"), [this] {
        KVTelaProcesso::EscolherParaSalvar(FedtNomeArquivo, kFiltroCsv, KVExportacao::ComExtensaoCsv);
    });
    // editingFinished comes on Enter or when the field loses focus, so the user sees the completed
    // name before confirming. Setting the text from code does not emit it again, so the slot
    // cannot call itself.
    connect(FedtNomeArquivo, &QLineEdit::editingFinished, this,
            [this] { FedtNomeArquivo->setText(KVExportacao::ComExtensaoCsv(FedtNomeArquivo->text())); });
    l->addStretch(1);
    CenterForm();
}

void TfrmExportaPlano::btnOKClick()
{
    // The extension is applied here again, so the result does not depend on the field's signal
    // having fired. The test below sees the completed name, so it relies on ComExtensaoCsv leaving
    // an empty text empty.
    const QString digitado = KVExportacao::ComExtensaoCsv(FedtNomeArquivo->text().trimmed());
    if (digitado.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Informe o nome do arquivo."), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    // The field gets the completed name as typed, still relative if it was; only the local below
    // holds the absolute path. After a refusal the user sees the name that was tried.
    FedtNomeArquivo->setText(digitado);
    const QString arquivo = KVExportacao::Absoluto(digitado);
    if (!PastaExiste(arquivo)) {
        KVWindows::MessageBox(QStringLiteral("O diretório informado para salvar o arquivo não foi encontrado\n\n")
                                  + KVTelaProcesso::PastaDoArquivo(arquivo),
                              QStringLiteral("Erro"), KVMB::MB_ICONERROR);
        return;
    }
    TExportaPlano processo(FPar);
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Exportando Planos");
    opcoes.Texto = QStringLiteral("Planos Exportados:");
    // The export has no cancel of its own.
    opcoes.PodeCancelar = false;
    if (!KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(arquivo); }).Ok())
        return;
    KVWindows::MessageBox(QStringLiteral("A Exportação de planos foi concluída com sucesso\n\nArquivo Gerado:\n") + arquivo,
                          QStringLiteral("Exportação Concluída"), KVMB::MB_ICONINFORMATION);
    accept();
}

// CCO codes of the returns.

TfrmExportaRPXCCO::TfrmExportaRPXCCO(TParTrabalho par, QWidget* parent) : TKVfrmDialogWH(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmExportaRPXCCO"));
    setWindowTitle(QStringLiteral("Exportar Arquivo Texto"));
    SetTextHeader(QStringLiteral("Esta opção permite exportar os códigos  de CCO vinculados pela ANS para os registros de "
                                 "inclusão que não apresentaram incorreções."));
    SetImageHeader(QStringLiteral("KV_FILEEXPORT32"));
    resize(520, 220);
    QVBoxLayout* l = Layout(this);
    FedtNomeArquivo = KVTelaProcesso::CampoArquivo(l, QStringLiteral("Nome do arquivo"), QStringLiteral("edtNomeArquivo"),
                                                   [this] {
                                                       // No extension function is passed here, unlike in
                                                       // the other two dialogs, and btnOKClick adds none to
                                                       // the name. The final one comes from
                                                       // TExportaCCORPX::NomeArquivoFinal.
                                                       KVTelaProcesso::EscolherParaSalvar(
                                                           FedtNomeArquivo, QStringLiteral("Arquivo Exportado|*.csv"));
                                                   });
    l->addStretch(1);
    CenterForm();
}

// A spontaneous show comes from the window system, for instance on restoring a minimised window.
// Skipping it keeps the focus where the user left it; only a show made by the program moves it to
// the name.
void TfrmExportaRPXCCO::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    if (!event->spontaneous())
        FedtNomeArquivo->setFocus();
}

QString TfrmExportaRPXCCO::MensagemSucesso(const QString& arquivo)
{
    return QStringLiteral("Exportação do Arquivo \r\n") + arquivo + QStringLiteral(" realizada com Sucesso !");
}

void TfrmExportaRPXCCO::btnOKClick()
{
    const QString nome = FedtNomeArquivo->text().trimmed();
    if (nome.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Informe o nome do arquivo."), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    // Only the last part of the path is tested: for C:/saida/cco.csv that is cco.csv. The folder
    // gets no check of its own before the run, unlike in the other two dialogs.
    if (!TKVFile::IsValidName(QFileInfo(nome).fileName())) {
        KVWindows::MessageBox(QStringLiteral("Nome do Arquivo informado não existe !\r\n\r\n") + nome,
                              QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    // A relative name is written where the user can find it, and the message says where.
    const QString arquivo = KVExportacao::Absoluto(nome);
    TExportaCCORPX processo(FPar);
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Exportando RPX");
    opcoes.Texto = QStringLiteral("RPX Exportados:");
    const TKVExecucao r = KVExecutarProcesso(processo, opcoes, [&] { return processo.Execute(arquivo); });
    // A file that cannot be written keeps the dialog open, to choose another name.
    if (r.Erro())
        return;
    // The message asks the export class for the name, since the file written may be named
    // differently from the path passed to Execute.
    if (r.Ok())
        KVWindows::MessageBox(MensagemSucesso(TExportaCCORPX::NomeArquivoFinal(arquivo)), QStringLiteral("Dovrin"),
                              KVMB::MB_ICONINFORMATION);
    // Reached after a success and also after a run that was neither Ok nor an error, which closes
    // the dialog without a message. Accepted alone therefore does not prove that a file was
    // written.
    accept();
}
