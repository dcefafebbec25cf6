/*
 * A three-page wizard that imports the conference files of a folder: choose the folder, tick the
 * files, confirm. PodeAvancar guards the way forward, and PaginaMostrada builds the file list,
 * which keeps the ticked paths in FslSelected through a pointer. Concluir takes a copy of that
 * selection, checks each file again and imports them one after another in a single run.
 * FPastaListada records which folder the list was built for, so going back and forth without
 * changing the folder keeps the user's ticks.
 */
#include "Frm.ImportaArqConferencia.h"

#include "CabecalhoSIB.h"
#include "Frm.Processos.Comum.h"
#include "ImportaSIBConferencia.h"
#include "KV.FrmListFilesByExt.h"
#include "KV.FrmProgress.h"
#include "KV.Windows.h"
#include "Processo.Comum.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The order of the pages matters: PodeAvancar knows the folder page as number 0, so PagInicial
// must be added first. The list page is found by name and may move.
TfrmImportaArqConferencia::TfrmImportaArqConferencia(TParTrabalho par, QWidget* parent)
    : TKVfrmWizard(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmImportaArqConferencia"));
    setWindowTitle(QStringLiteral("Importar Arquivo de Conferência"));
    resize(640, 460);

    QWidget* inicial = AdicionarPagina(
        QStringLiteral("PagInicial"), QStringLiteral("Bem Vindo"),
        QStringLiteral("Este assistente permite a importação do(s) arquivo(s) de Conferência disponibilizado pela ANS "
                       "com a massa total de Beneficiários"),
        QStringLiteral("KV_WIZARD32"));
    auto* l = new QVBoxLayout(inicial);
    l->setContentsMargins(24, 12, 24, 12);
    FedtPasta = KVTelaProcesso::CampoArquivo(l, QStringLiteral("Pasta que contém o(s) arquivo(s) para importação (.cnx)"),
                                             QStringLiteral("edtPasta"), [this] {
                                                 const QString escolhida = KVWindows::SelectDirectory(
                                                     QStringLiteral("Selecione a Pasta"), KVTelaProcesso::PastaInicial(Pasta()));
                                                 // An empty answer means no folder was chosen, and
                                                 // the one already typed stays.
                                                 if (!escolhida.isEmpty())
                                                     FedtPasta->setText(escolhida);
                                             });
    FchkNaoExcluir = new QCheckBox(
        QStringLiteral("Não excluir Beneficiários existentes (Importação é continuação de um recebimento)"), inicial);
    FchkNaoExcluir->setObjectName(QStringLiteral("chkNaoExcluir"));
    l->addSpacing(8);
    l->addWidget(FchkNaoExcluir);
    l->addStretch(1);

    QWidget* validar = AdicionarPagina(QStringLiteral("pagValidarInformacoes"), QStringLiteral("Confirmar informações"),
                                       QStringLiteral("Confirme se o arquivo contém as informações desejadas"),
                                       QStringLiteral("KV_PREVIEW32"));
    // Can only be looked up after the page was added. Until then the field holds -1, which matches
    // no page.
    FpagValidar = IndiceDe(QStringLiteral("pagValidarInformacoes"));
    // Stays empty for now; PaginaMostrada puts the list here once the folder is known.
    FLayoutLista = new QVBoxLayout(validar);
    FLayoutLista->setContentsMargins(6, 6, 6, 6);

    QWidget* concluir = AdicionarPagina(QStringLiteral("pagConcluir"), QStringLiteral("Concluir"),
                                        QStringLiteral("Clique no botão concluir para importar os dados"),
                                        QStringLiteral("KV_FINISH32"));
    auto* lc = new QVBoxLayout(concluir);
    lc->setContentsMargins(24, 12, 24, 12);
    lc->addWidget(new QLabel(QStringLiteral("Clique em Concluir"), concluir));
    lc->addStretch(1);
}

void TfrmImportaArqConferencia::showEvent(QShowEvent* event)
{
    TKVfrmWizard::showEvent(event);
    if (!event->spontaneous())
        FedtPasta->setFocus();
}

// The one place the folder is read, so blanks around it neither fail the folder check nor make
// PaginaMostrada rebuild the list.
QString TfrmImportaArqConferencia::Pasta() const
{
    return FedtPasta->text().trimmed();
}

// Counts from 1: for i = 2, n = 3 and C:/x/b.cnx the text is "(2 de 3) - b.cnx". The name is
// appended after both arg() calls, so a percent mark followed by a digit in it is not replaced.
QString TfrmImportaArqConferencia::TextoArquivo(int i, int n, const QString& arquivo)
{
    return QStringLiteral("(%1 de %2) - ").arg(i).arg(n) + QFileInfo(arquivo).fileName();
}

// The folder page needs an existing folder and the list page at least one ticked file. The second
// refusal gives no message, because PaginaMostrada already keeps the button disabled while nothing
// is ticked.
bool TfrmImportaArqConferencia::PodeAvancar(int pagina)
{
    if (pagina == 0 && (Pasta().isEmpty() || !QFileInfo(Pasta()).isDir())) {
        KVWindows::MessageBox(QStringLiteral("A pasta informado não foi encontrado."), QStringLiteral("Arquivo não encontrado"),
                              KVMB::MB_ICONWARNING);
        FedtPasta->setFocus();
        return false;
    }
    if (pagina == FpagValidar)
        return !FslSelected.isEmpty();
    return true;
}

void TfrmImportaArqConferencia::PaginaMostrada(int pagina)
{
    if (pagina != FpagValidar)
        return;
    // The folder's files are listed again whenever the folder changed.
    if (!FLista || FPastaListada != Pasta()) {
        // Deleting null does nothing on the first visit. Later, the deletion takes the old list
        // out of the layout and drops its connection, so only one list at a time reports changes.
        delete FLista;
        FLista = new TKVFrmListFilesByExt(Pasta(), QStringLiteral("cnx"), &FslSelected, Pagina(FpagValidar));
        FLista->setObjectName(QStringLiteral("ListaArquivos"));
        FLayoutLista->addWidget(FLista);
        FPastaListada = Pasta();
        const TCabecalhoConferencia referencia(FPar.Operadora);
        FLista->ValidFiles(&referencia, [](const QString& arquivo) -> std::unique_ptr<TKVReflectable> {
            return TCabecalhoSIB::Ler(arquivo);
        });
        // The operator's files come ticked; the user unticks what is not wanted.
        FLista->MarcarTodos(true);
        // Connected after the ticking above, so that first change does not run the slot; the line
        // after this block sets the button instead. The page test keeps a change in the list from
        // touching the button while another page is showing.
        connect(FLista, &TKVFrmListFilesByExt::SelecaoAlterada, this, [this] {
            if (PaginaAtual() == FpagValidar)
                btnProximo()->setEnabled(!FslSelected.isEmpty());
        });
    }
    // Outside the block because it is also needed when the user returns to an unchanged folder:
    // the list and its ticks are kept, but the button has to be set again for this page.
    btnProximo()->setEnabled(!FslSelected.isEmpty());
}

void TfrmImportaArqConferencia::Concluir()
{
    // A copy, so the checks and the job work through one fixed list.
    const QStringList arquivos = FslSelected;
    const QString operadora = FPar.Operadora;
    // Every file is the operator's before anything is deleted or read.
    const TCabecalhoConferencia referencia(operadora);
    for (const QString& arquivo : arquivos) {
        // An empty reason means the file fits. The first refusal stops everything with the wizard
        // still open, even if the other files are good.
        const QString motivo = referencia.Motivo(arquivo);
        if (!motivo.isEmpty()) {
            KVWindows::MessageBox(QStringLiteral("O arquivo \"") + QFileInfo(arquivo).fileName()
                                      + QStringLiteral("\" não pode ser importado:\n\n") + motivo,
                                  QStringLiteral("Erro"), KVMB::MB_ICONERROR);
            return;
        }
    }

    TImportaSIBConferencia processo(FPar);
    // The box is worded as "do not delete", so its state is inverted: unticked gives true.
    const bool excluir = !FchkNaoExcluir->isChecked();
    processo.SetExcluirBeneficiario(excluir);
    // The overall bar counts files, not records: with three files it moves to 1, 2 and 3 as each
    // one finishes.
    processo.SetGlobalMAX(int(arquivos.size()));
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Importando Arquivo de Conferência");
    opcoes.Texto = QStringLiteral("Beneficiários Importados:");
    opcoes.BarraGlobal = true;
    opcoes.TextoGlobal = QStringLiteral("Arquivo:");
    // The error is told at the end of this method, together with the files already stored.
    opcoes.MostrarErro = false;
    // Read and written on the window's thread only.
    QPointer<TKVFrmProgress> janela;
    // The QPointer turns null when the progress window is destroyed, so a text delivered after
    // that is dropped.
    opcoes.Preparar = [&janela](TKVFrmProgress& j) { janela = &j; };
    // The run is a job: it hands each file's text to this object, which lives on the window's
    // thread, and the window's label is set there. Its events die with it, before janela.
    QObject rotulo;
    QStringList importados;
    const TKVExecucao r = ExecutarProcesso(processo, opcoes, [&processo, &arquivos, &importados, &rotulo, &janela] {
        for (int i = 0; i < arquivos.size(); ++i) {
            const QString texto = TextoArquivo(i + 1, int(arquivos.size()), arquivos.at(i));
            // Queued, so the job does not wait for the window. The text is captured by value
            // because the loop's own variable is gone by the time the call is delivered.
            QMetaObject::invokeMethod(&rotulo, [&janela, texto] {
                if (janela)
                    janela->SetVarGlobalText(texto);
            }, Qt::QueuedConnection);
            // The first file that fails ends the run, and only finished files enter importados. If
            // the second of three fails, the list holds just "(1 de 3) - ..." and the overall
            // position stays at 1.
            if (!processo.Execute(arquivos.at(i)))
                return false;
            importados << texto;
            processo.SetGlobalPosition(i + 1);
        }
        return true;
    });
    if (r.Ok()) {
        KVWindows::MessageBox(MensagemSucesso(), QStringLiteral("Importação Concluída"), KVMB::MB_ICONINFORMATION);
        accept();
        return;
    }
    // Only an error reported without an exception is told here. Other outcomes short of success, a
    // cancel among them, go straight to reject() below.
    if (r.Erro() && !r.Excecao) {
        QString texto = r.Mensagem;
        if (!importados.isEmpty()) {
            // Each file is stored on its own: what came before the failure stays.
            texto += QStringLiteral("\n\nArquivos já importados:\n") + importados.join(QLatin1Char('\n'));
            // Asked only inside the test for imported files, because the deletion is tied to the
            // first file's import.
            if (excluir)
                texto += QStringLiteral("\n\nOs beneficiários existentes foram excluídos com a importação do primeiro "
                                        "arquivo.");
        }
        KVWindows::MessageBox(texto, QStringLiteral("Erro"), KVMB::MB_ICONERROR);
    }
    // Closes the wizard after a run without success, but undoes nothing: files imported before
    // that point stay.
    reject();
}
