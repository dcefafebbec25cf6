/*
 * Tests running a database job while the user waits: Executar hands the job a connection, keeps
 * the window's event loop alive and returns true when the job ends or false when it is cancelled.
 * The busy cursor is shown during the job, and a progress window joins it only after the delay set
 * with SetAtrasoJanela. An exception in the job reaches the caller, and the cursor is put back on
 * each of these ways out.
 */
#include "KV.Espera.h"

#include "KV.Data.h"
#include "KV.FrmProgress.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

class EsperaTest : public KVWorkingDatabaseTest
{
protected:
    void TearDown() override
    {
        // The delay outlives a single test, so the 100 ms used for the long job must not carry
        // over to the next one.
        KVEspera::SetAtrasoJanela(2000);
        KVWorkingDatabaseTest::TearDown();
    }

    static TKVFrmProgress* Janela()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TKVFrmProgress*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

    // Runs for minutes: the catalogue's fields crossed with themselves.
    static void SemFim(TKVConnection& conexao)
    {
        // Four copies without a join condition multiply: 200 fields would already give 1.6 billion
        // combinations. The query thus cannot end before the cancel does.
        KVData::CreateQuery(QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d"),
                            true, &conexao);
    }
};

} // namespace

TEST_F(EsperaTest, AQuickJobShowsTheBusyCursorAndNoWindow)
{
    Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("ANA")}});
    int lidos = 0;
    // Both start with values that fail the checks below, so the test cannot pass if the timer
    // never fires during the job.
    bool janela = true;
    int cursor = -1;
    // Seen from the window's thread while the job runs.
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        janela = Janela() != nullptr;
        cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
    });
    olhar.start(0);
    EXPECT_TRUE(KVEspera::Executar(QStringLiteral("Lendo"), [&](TKVConnection& conexao) {
        // Long enough for the timer to look several times, yet far below the 2000 ms delay that
        // TearDown sets.
        QThread::msleep(100);
        lidos = KVData::CreateQuery(QStringLiteral("select count(*) as qtd from Beneficiario"), true, &conexao)
                    ->FieldAsInteger(QStringLiteral("qtd"));
    }));
    olhar.stop();
    EXPECT_EQ(lidos, 1);
    EXPECT_FALSE(janela);
    EXPECT_EQ(cursor, int(Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EsperaTest, ALongJobGetsTheProgressWindowWhoseCancelStopsIt)
{
    KVEspera::SetAtrasoJanela(100);
    kvtest::TMessageRecorder respostas(KVMB::IDYES);
    QString titulo;
    QTimer cancelar;
    // The window does not exist yet when Executar is called and that call blocks, so a timer looks
    // for it every 20 ms.
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        if (TKVFrmProgress* p = Janela()) {
            titulo = p->windowTitle();
            // Stopped before the click, because the click opens a question with the window still
            // visible, and another tick could press the button again.
            cancelar.stop();
            p->btnCancel()->click();
        }
    });
    cancelar.start(20);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(KVEspera::Executar(QStringLiteral("Beneficiários na OPS"), SemFim));
    // A generous limit: it only has to show that the query was broken off, not left to finish.
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(titulo, QStringLiteral("Beneficiários na OPS"));
    // The question, and the progress window's own notice once the user said yes.
    ASSERT_EQ(respostas.requests.size(), 2);
    EXPECT_EQ(respostas.requests.first().text, QStringLiteral("Deseja cancelar a operação?"));
    EXPECT_EQ(respostas.requests.at(1).text, QStringLiteral("Processo cancelado pelo usuário."));
    EXPECT_EQ(Janela(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EsperaTest, AFailureOfTheJobReachesTheCaller)
{
    try {
        KVEspera::Executar(QStringLiteral("Lendo"), [](TKVConnection& conexao) {
            KVData::CreateQuery(QStringLiteral("select * from SemTabela"), true, &conexao);
        });
        // Reached only if Executar returns normally, which would mean the job's exception was
        // swallowed.
        ADD_FAILURE() << "no exception";
    } catch (const EKVDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("SEMTABELA"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
