/*
 * Checks the window that lists the lines rejected by an import: its grid, the text and critiques
 * of the focused line, its totals, its printed report and its loading in the background. The tests
 * fill the store through GravarRejeitados, TImportaErro or direct SQL, then open a TfrmImportaErro
 * for an entity and a kind of import and read its widgets and models. Printing is caught by
 * handlers, which keep the request or the laid-out lines in variables of the test. Those handlers,
 * the loading hook and the delay of the wait window are set through static calls and outlast a
 * window, so the fixture resets them after each test.
 */
#include "Frm.ImportaErro.h"

#include "../../sib/RptTestSupport.h"
#include "../ImportaErroTestSupport.h"
#include "KV.Espera.h"
#include "KV.FrmProgress.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.TabelaModel.h"
#include "KVScreenTestSupport.h"
#include "Rpt.Erro.Impressao.h"
#include "Rpt.Imprimir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

// Holds what the tests share: the clean-up of settings made through static calls, and a helper
// that reads the titles of a grid.
class FrmImportaErroTest : public ImportaErroLeituraDatabase
{
protected:
    void TearDown() override
    {
        TKVEspera::SetAtrasoJanela(2000);
        // The hook and the print handlers capture local variables of the tests by reference, so
        // they must not stay registered once the test has returned.
        TfrmImportaErro::SetAntesDeCarregar({});
        TKVImpressao::Remover(TfrmImportaErro::Relatorio());
        for (const QString& nome : TRptErroImpressao::Relatorios())
            TKVImpressao::Remover(nome);
        TRptImpressao::SetHandler({});
        // Windows waiting for a deferred delete go now, before the base fixture is taken down.
        kvtest::FlushDeletes();
        ImportaErroLeituraDatabase::TearDown();
    }
    // Hidden columns are left out, so the result is what the user sees, in the order of the
    // model's columns.
    static QStringList titulos(const QTableView* grade)
    {
        QStringList t;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            if (!grade->isColumnHidden(c))
                t << grade->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
};

} // namespace

// The store holds two lines. The first has two errors and one warning, the second one error, so
// the window's totals are 3 and 1 while the focused line's own counts are 2 and 1.
TEST_F(FrmImportaErroTest, RejectedLinesWithTheTextAndCritiquesOfTheFocusedOne)
{
    GravarRejeitados();
    TfrmImportaErro form(kPar, etMovimento, tiCSV);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Erros de Importação - Movimento"));
    EXPECT_EQ(titulos(form.grdLinhas()),
              (QStringList{"Linha", "Procedimento", "Código Beneficiário", "CCO", "Nome ", "CPF"}));
    ASSERT_EQ(form.ModeloLinhas()->rowCount(), 2);
    EXPECT_EQ(form.ModeloLinhas()->data(form.ModeloLinhas()->index(0, 5)).toString(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(form.lblTotalLinhas()->text(), QStringLiteral("2"));
    EXPECT_EQ(form.lblTotalErros()->text(), QStringLiteral("3"));
    EXPECT_EQ(form.lblTotalAvisos()->text(), QStringLiteral("1"));

    EXPECT_TRUE(form.pnConteudo()->isVisible());
    EXPECT_EQ(form.mmConteudo()->toPlainText(), QStringLiteral("ANA;B1;31/02/1990;x"));
    // Taken once and read again after the focus moves, so the window has to refill this same model
    // for the new line.
    const TKVMemTableModel* c = form.ModeloCriticas();
    ASSERT_EQ(c->rowCount(), 3);
    EXPECT_EQ(c->Valor(0, QStringLiteral("DescricaoErro")).toString(), QStringLiteral("Linha com colunas a mais"));
    EXPECT_EQ(c->data(c->index(1, 1)).toString(), QStringLiteral("02.01"));
    EXPECT_EQ(c->Valor(2, QStringLiteral("DescricaoErro")).toString(), QStringLiteral("valor lido"));
    EXPECT_EQ(form.lblErros()->text(), QStringLiteral("2"));
    EXPECT_EQ(form.lblAvisos()->text(), QStringLiteral("1"));

    // Moving the current row is all it takes: the text, the critiques and both counts must follow
    // with no other call.
    form.grdLinhas()->setCurrentIndex(form.ModeloLinhas()->index(1, 0));
    EXPECT_EQ(form.mmConteudo()->toPlainText(), QStringLiteral(";B2;01/01/2000"));
    EXPECT_EQ(c->rowCount(), 1);
    EXPECT_EQ(form.lblErros()->text(), QStringLiteral("1"));
    EXPECT_EQ(form.lblAvisos()->text(), QStringLiteral("0"));
}

// The stored rows are the same for every case. Only the entity and kind given to the window
// change, so the differences in title, columns and text panel come from those two values.
TEST_F(FrmImportaErroTest, ColumnsFollowTheKindOfImport)
{
    GravarRejeitados();
    struct TCaso
    {
        const char* Nome;
        TEntidade Entidade;
        TTipoImportacao Tipo;
        QString Titulo;
        QStringList Colunas;
        bool Conteudo;
    };
    // The kind tiXML shows neither the line number nor the line's text, and tiCSV shows both.
    const QList<TCaso> casos{
        {"movimentos SBX", etMovimento, tiXML, QStringLiteral("Erros de Importação - Movimento"),
         {"Procedimento", "Código Beneficiário", "CCO", "Nome ", "CPF"}, false},
        {"beneficiários CSV", etBeneficiario, tiCSV, QStringLiteral("Erros de Importação - Beneficiários"),
         {"Linha", "Código Beneficiário", "CCO", "Nome ", "CPF"}, true},
        // A plan's line names no beneficiary.
        {"planos CSV", etPlano, tiCSV, QStringLiteral("Erros de Importação - Planos"), {"Linha"}, true},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TfrmImportaErro form(kPar, caso.Entidade, caso.Tipo);
        form.show();
        EXPECT_EQ(form.windowTitle(), caso.Titulo);
        EXPECT_EQ(titulos(form.grdLinhas()), caso.Colunas);
        EXPECT_EQ(form.pnConteudo()->isVisible(), caso.Conteudo);
        EXPECT_EQ(form.ModeloCriticas()->rowCount(), 3);
    }
}

TEST_F(FrmImportaErroTest, PrintSaysSoWhenThereIsNothing)
{
    kvtest::TMessageRecorder caixas;
    QList<TKVPedidoImpressao> pedidos;
    {
        // Opened before any report is registered. The later windows are created after Registrar,
        // and there the command must be enabled.
        TfrmImportaErro form(kPar, etMovimento, tiCSV);
        form.show();
        // Without its report the command waits for it.
        EXPECT_FALSE(form.actImprimir()->isEnabled());
    }
    TKVImpressao::Registrar(TfrmImportaErro::Relatorio(), [&pedidos](const TKVPedidoImpressao& p) { pedidos << p; });
    {
        TfrmImportaErro form(kPar, etMovimento, tiCSV);
        form.show();
        EXPECT_EQ(form.ModeloLinhas()->rowCount(), 0);
        EXPECT_EQ(form.ModeloCriticas()->rowCount(), 0);
        ASSERT_TRUE(form.actImprimir()->isEnabled());
        // With an empty store the command is enabled, yet it answers with a box and sends no
        // request to the report.
        form.actImprimir()->trigger();
        ASSERT_EQ(caixas.requests.size(), 1);
        EXPECT_EQ(caixas.requests.at(0).text, QStringLiteral("Não existem informações a serem impressas"));
        EXPECT_EQ(caixas.requests.at(0).caption, QStringLiteral("Atenção"));
        EXPECT_TRUE(pedidos.isEmpty());
    }
    GravarRejeitados();
    // The entity and kind differ from those of the windows above, so the parameters checked below
    // can only come from this one.
    TfrmImportaErro form(kPar, etBeneficiario, tiXML);
    form.show();
    form.actImprimir()->trigger();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.at(0).Parametros.value(QStringLiteral("Entidade")).toInt(), int(etBeneficiario));
    EXPECT_EQ(pedidos.at(0).Parametros.value(QStringLiteral("TipoImportacao")).toInt(), int(tiXML));
    // Still the one box from the empty store: printing with rows asks and says nothing.
    EXPECT_EQ(caixas.requests.size(), 1);
}

// Goes through the real report up to its laid-out lines: the handler takes the finished
// definition, so the text is compared without a preview or a printer.
TEST_F(FrmImportaErroTest, PrintsTheRejectedLinesReportOfItsKindOfImport)
{
    GravarRejeitados();
    kvrpt::SetOperadora(QStringLiteral("Operadora"), QStringLiteral("12345678000190"));
    QList<QStringList> impressos;
    // The definition arrives by reference, so it is laid out inside the handler and only the
    // resulting text lines are kept.
    TRptImpressao::SetHandler([&impressos](TKVReportDefinition& def, const QString& nomeArquivo, bool comConta) {
        EXPECT_EQ(nomeArquivo, QStringLiteral("Relatório de erros de Importação"));
        EXPECT_TRUE(comConta);
        impressos << kvrpt::Preparar(def).Linhas();
    });
    // Registers the reports that the print command depends on, so it comes before the windows are
    // created.
    TRptErroImpressao::Registrar();
    struct TCaso
    {
        const char* Nome;
        TEntidade Entidade;
        TTipoImportacao Tipo;
        QString Titulo;
        bool Movimento;
        bool Beneficiario = true;   // the line's name and codes are printed
    };
    const QList<TCaso> casos{
        {"movimentos CSV", etMovimento, tiCSV, QStringLiteral("Erros de Importação - Movimento"), true},
        {"movimentos SBX", etMovimento, tiXML, QStringLiteral("Erros de Importação - Movimento"), true},
        {"beneficiários", etBeneficiario, tiCSV, QStringLiteral("Erros de Importação - Beneficiários"), false},
        {"planos", etPlano, tiCSV, QStringLiteral("Erros de Importação - Planos"), false, false},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // The list is shared by all cases. Emptied here, its size of 1 below means one print by
        // this window.
        impressos.clear();
        TfrmImportaErro form(kPar, caso.Entidade, caso.Tipo);
        form.show();
        ASSERT_TRUE(form.actImprimir()->isEnabled());
        form.actImprimir()->trigger();
        ASSERT_EQ(impressos.size(), 1);
        const QStringList& linhas = impressos.at(0);
        EXPECT_TRUE(linhas.contains(caso.Titulo));
        // contains() on a string list compares whole entries. "Linha: | 3" is therefore not found
        // inside "Nome: | ANA | Linha: | 3", and exactly one of the two forms must be present.
        EXPECT_EQ(linhas.contains(QStringLiteral("Nome: | ANA | Linha: | 3")), caso.Beneficiario);
        EXPECT_EQ(linhas.contains(QStringLiteral("Linha: | 3")), !caso.Beneficiario);
        EXPECT_TRUE(linhas.contains(QStringLiteral("02.01 | Data de nascimento é obrigatória")));
        EXPECT_EQ(linhas.contains(QStringLiteral("Movimento: | Inclusão")), caso.Movimento);
    }
}

// The list and its report show one run: the latest whose rows committed, whatever a kill left of
// the runs before (their rows still there or not), and the next run then shows alone.
TEST_F(FrmImportaErroTest, ShowsTheLatestRunOnlyWhateverAKillLeft)
{
    kvrpt::SetOperadora(QStringLiteral("Operadora"), QStringLiteral("12345678000190"));
    QStringList impresso;
    TRptImpressao::SetHandler([&impresso](TKVReportDefinition& def, const QString&, bool) {
        impresso = kvrpt::Preparar(def).Linhas();
    });
    TRptErroImpressao::Registrar();
    // Plays one complete run: a store of its own, one line with one error, and the commit that
    // makes it the latest run.
    const auto rodar = [](int linha, const char* nome) {
        TImportaErro store;
        TMovimentoModel m;
        m.NOME = QString::fromLatin1(nome);
        m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
        store.SalvarErro(linha, QStringLiteral("x"), m);
        store.SalvarErroLancamento(QStringLiteral("0101"), QString(), 0, 0, QStringLiteral("Erro"));
        store.CommitUpdates();
    };
    // What the list and its report show: the names of the lines printed, and the totals.
    const auto mostrado = [&impresso] {
        // A new window each time, so that it reads the store as it stands at the call.
        TfrmImportaErro form(kPar, etMovimento, tiCSV);
        form.show();
        // Cleared before printing, so a print that never happens leaves no names from the report
        // before.
        impresso.clear();
        form.actImprimir()->trigger();
        QStringList nomes;
        // A printed line "Nome: | ANA | Linha: | 3" is cut at " | " and part 1, ANA, is kept.
        for (const QString& l : impresso)
            if (l.startsWith(QLatin1String("Nome: | ")))
                nomes << l.section(QStringLiteral(" | "), 1, 1);
        // Gives, for example, "2 linhas 2 erros 3: ANA,BIA": rows in the list, the total of lines,
        // the total of errors and the names printed.
        return QStringLiteral("%1 linhas %2 erros %3: ")
                   .arg(form.ModeloLinhas()->rowCount())
                   .arg(form.lblTotalLinhas()->text(), form.lblTotalErros()->text())
               + nomes.join(QLatin1Char(','));
    };
    // Each state is applied on top of the two lines of GravarRejeitados, and the text is what the
    // window and its report must then show.
    const struct
    {
        const char* Nome;
        std::function<void()> Estado;
        QString Mostra;
    } casos[] = {
        {"a run after another", [&] { rodar(9, "ZECA"); }, QStringLiteral("1 linhas 1 erros 1: ZECA")},
        {"killed after the new run's first rows, the older still there",
         [this] {
             // As the new run's first commit leaves it: its row, and the marker moved to it.
             const int id = Scalar(QStringLiteral("select PROXIMOID from ImportaExecucao")).toInt();
             Insert(QStringLiteral("Importa"), {{"IMPORTAID", id}, {"LINHA", 9}, {"NOME", "ZECA"}, {"ERROID", "0101"},
                                                {"TIPOALERTA", "Erro"}});
             // PRIMEIROID marks where the run to be shown begins. Moved to the new row's id, it
             // hides the older rows with lower ids although they are still in the table.
             Exec(QStringLiteral("update ImportaExecucao set PRIMEIROID = ?, PROXIMOID = ?"), {id, id + 1});
             // Two older rows plus the new one. This makes sure the case really has leftovers,
             // without which showing one line would prove nothing.
             ASSERT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 3);
         },
         QStringLiteral("1 linhas 1 erros 1: ZECA")},
        {"killed before the new run's first rows", [] {}, QStringLiteral("2 linhas 2 erros 3: ANA,BIA")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // The critiques go before the lines they refer to by IMPORTAID. PROXIMOID is not reset.
        Exec(QStringLiteral("delete from ImportaErro"));
        Exec(QStringLiteral("delete from Importa"));
        Exec(QStringLiteral("update ImportaExecucao set PRIMEIROID = 0"));
        GravarRejeitados();
        caso.Estado();
        EXPECT_EQ(mostrado(), caso.Mostra);
        // Whatever the state left behind, one more run must show alone.
        rodar(11, "LIA");
        EXPECT_EQ(mostrado(), QStringLiteral("1 linhas 1 erros 1: LIA"));
        // The earlier rows are now deleted, not just hidden.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 1);
        // The run's only critique adds no row here: the code and kind of a line's first one are
        // kept in its Importa row, like the ERROID and TIPOALERTA inserted above.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 0);
    }
}

// The window reads what it opens with as a job: its thread goes on handling events (a timer's
// ticks counted while the reads are held on the job's thread), the wait says what it does, and
// then the totals, the first part of the list and the first line's panels are those of the
// store. A cancel in the wait closes the window with nothing read; a window closed while it reads
// closes once the reads are over (its modal loop ends).
TEST_F(FrmImportaErroTest, TheWindowsThreadGoesOnWhileTheWindowLoadsAndThenShowsWhatItRead)
{
    // The list is read in parts of 1000, so 2500 lines leave more to fetch after the first part
    // and again after the second.
    constexpr int kLinhas = 2500;
    {
        TImportaErro store;
        TMovimentoModel m;
        m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
        // Every line gets an error and every fifth also a warning: 2500 errors and 2500 / 5 = 500
        // warnings.
        for (int i = 1; i <= kLinhas; ++i) {
            m.NOME = QStringLiteral("NOME %1").arg(i, 4, 10, QLatin1Char('0'));
            store.SalvarErro(i, QStringLiteral("texto;%1").arg(i), m);
            store.SalvarErroLancamento(QStringLiteral("0101"), QString(), 0, 0, QStringLiteral("Erro"));
            if (i % 5 == 0)
                store.SalvarErroLancamento(QStringLiteral("0201"), QStringLiteral("31/02/1990"), 0, 0,
                                           QStringLiteral("Aviso"));
        }
        // One commit for all the lines, so they belong to a single run and are shown together.
        store.CommitUpdates();
    }
    // The reads wait on the job's thread until the test lets them go (or the job is cancelled).
    struct TRetencao
    {
        // Guards Liberada, which the window's thread sets and the job's thread reads.
        std::mutex Trava;
        std::condition_variable Sinal;
        bool Liberada = false;
        // Atomic because the timer reads it on the window's thread without taking the lock.
        std::atomic_bool Retida{false};
    };
    // With no delay the wait window appears at once. The timer below needs to see it before it
    // lets the reads go.
    TKVEspera::SetAtrasoJanela(0);
    // How each round ends: the reads are let go, the user cancels in the wait, or the window is
    // closed while it is reading.
    enum TFim { Liberada, Cancelada, Fechada };
    for (const TFim caso : {Liberada, Cancelada, Fechada}) {
        SCOPED_TRACE(caso == Liberada ? "released" : caso == Cancelada ? "cancelled" : "closed");
        const bool cancelar = caso == Cancelada;
        TRetencao retencao;
        // Runs on the job's thread ahead of the reads and holds them there. It is set before the
        // window is created, and again in each round because it captures that round's own state.
        TfrmImportaErro::SetAntesDeCarregar([&retencao](TKVTarefa::TExecucao& execucao) {
            retencao.Retida = true;
            // Bounded: reads held on the window's own thread would never be let go.
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            std::unique_lock<std::mutex> trava(retencao.Trava);
            // The wait is cut into steps of 10 ms because a cancel does not signal the condition:
            // the loop has to look at Cancelada() by itself.
            while (!retencao.Liberada && !execucao.Cancelada() && std::chrono::steady_clock::now() < limite)
                retencao.Sinal.wait_for(trava, std::chrono::milliseconds(10));
            execucao.PararSeCancelada();
        });
        // Answers yes to the question that a cancel brings up, and records the boxes shown.
        kvtest::TMessageRecorder respostas(KVMB::IDYES);
        // Deleted once closed, as the program's windows are.
        QPointer<TfrmImportaErro> janelaAlerta = new TfrmImportaErro(kPar, etMovimento, tiCSV);
        TfrmImportaErro& form = *janelaAlerta;
        int batidas = 0;           // ticks while the reads were held
        QString textoDaEspera;
        QString totalDuranteAEspera;
        bool visivelDuranteAEspera = false;
        QTimer relogio;
        relogio.setInterval(10);
        // Runs on the window's thread, so each tick counted while the reads are held shows that
        // its events are still being handled.
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (!retencao.Retida)
                return;
            // Taken at the first tick, with the reads held: the window is already visible and its
            // total still says 0.
            if (++batidas == 1) {
                totalDuranteAEspera = form.lblTotalLinhas()->text();
                visivelDuranteAEspera = form.isVisible();
            }
            // Looked up at each tick, since the wait window may not be there at the first ones.
            TKVFrmProgress* janela = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TKVFrmProgress*>(w); p && p->isVisible())
                    janela = p;
            if (janela && janela->lblAguarde()->isVisible())
                textoDaEspera = janela->lblAguarde()->text();
            // Twenty ticks of 10 ms hold the reads for about 200 ms. Without a visible wait window
            // nothing is let go, however many ticks pass.
            if (batidas < 20 || !janela)
                return;
            // Stopped before acting, so that no later tick can cancel, close or release a second
            // time.
            relogio.stop();
            if (cancelar) {
                // Returns without setting Liberada: in this round the hook must get out through
                // the cancel.
                janela->btnCancel()->click();
                return;
            }
            // The close is asked for while the reads are still held, and they are released only
            // afterwards. The window therefore has to remember it and end its loop once the reads
            // are over.
            if (caso == Fechada)
                form.reject();
            const std::lock_guard<std::mutex> trava(retencao.Trava);
            retencao.Liberada = true;
            retencao.Sinal.notify_all();
        });
        // Started before the window opens, because neither exec() nor show() returns until the
        // loading has ended.
        relogio.start();
        // Shown as the program shows it: exec ends once the window closes.
        int resultado = -1;
        // The starting -1 is no dialog code, so a Rejected below can only have come from exec().
        // The released round uses show(), since the window must stay open for the checks that
        // follow.
        if (caso != Liberada)
            resultado = form.exec();
        else
            form.show();
        relogio.stop();
        EXPECT_GE(batidas, 20);
        EXPECT_TRUE(visivelDuranteAEspera);
        EXPECT_EQ(totalDuranteAEspera, QStringLiteral("0"));
        EXPECT_EQ(textoDaEspera, TfrmImportaErro::TextoCarregando());
        if (cancelar) {
            // The question, then the notice of the cancel.
            ASSERT_EQ(respostas.requests.size(), 2);
            EXPECT_EQ(resultado, int(QDialog::Rejected));
            EXPECT_EQ(form.ModeloLinhas()->rowCount(), 0);
            EXPECT_EQ(form.lblTotalLinhas()->text(), QStringLiteral("0"));
            // Runs the deferred delete of the closed window. The reference form is invalid from
            // here on, so its checks come first.
            kvtest::FlushDeletes();
            EXPECT_TRUE(janelaAlerta.isNull());
            continue;
        }
        // Shows that the test let the reads go and they did not merely run into the 60-second
        // limit.
        EXPECT_TRUE(retencao.Liberada);
        if (caso == Fechada) {
            EXPECT_EQ(resultado, int(QDialog::Rejected));
            EXPECT_TRUE(respostas.requests.isEmpty());
            kvtest::FlushDeletes();
            EXPECT_TRUE(janelaAlerta.isNull());
            continue;
        }
        EXPECT_TRUE(respostas.requests.isEmpty());
        EXPECT_EQ(form.lblTotalLinhas()->text(), QStringLiteral("2.500"));
        EXPECT_EQ(form.lblTotalErros()->text(), QStringLiteral("2.500"));
        EXPECT_EQ(form.lblTotalAvisos()->text(), QStringLiteral("500"));
        // The list has its first part only, while the totals above already count all 2500 lines.
        ASSERT_EQ(form.ModeloLinhas()->rowCount(), 1000);
        EXPECT_EQ(form.ModeloLinhas()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 0001"));
        EXPECT_EQ(form.ModeloLinhas()->Valor(999, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 1000"));
        EXPECT_EQ(form.grdLinhas()->currentIndex().row(), 0);
        EXPECT_EQ(form.mmConteudo()->toPlainText(), QStringLiteral("texto;1"));
        ASSERT_EQ(form.ModeloCriticas()->rowCount(), 1);
        EXPECT_EQ(form.lblErros()->text(), QStringLiteral("1"));
        EXPECT_EQ(form.lblAvisos()->text(), QStringLiteral("0"));
        // The rest of the list and the other lines' panels as before.
        form.grdLinhas()->setCurrentIndex(form.ModeloLinhas()->index(4, 0));
        EXPECT_EQ(form.mmConteudo()->toPlainText(), QStringLiteral("texto;5"));
        EXPECT_EQ(form.ModeloCriticas()->rowCount(), 2);
        EXPECT_EQ(form.lblAvisos()->text(), QStringLiteral("1"));
        ASSERT_TRUE(form.ModeloLinhas()->canFetchMore(QModelIndex()));
        // Adds the second thousand; 500 lines are still to come.
        form.ModeloLinhas()->fetchMore(QModelIndex());
        EXPECT_EQ(form.ModeloLinhas()->rowCount(), 2000);
        // This window was shown and never closed, so nothing else deletes it before the next
        // round.
        delete janelaAlerta;
    }
}
