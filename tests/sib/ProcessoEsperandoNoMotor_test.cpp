// Processes run as jobs whose statement waits inside the engine for a row another attachment holds
// (a lock it resolves by waiting): the step goes on telling, under its own name, how long the
// statement has waited, counting up; once the other attachment lets the row go, the run ends as
// it would have, and its count never went back. Cancelled while it waits, the engine's cancel
// stops the statement and the database stays as it was.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "Beneficiario.Exclusao.h"
#include "BeneficiarioValidaSituacaoDivergente.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Tarefa.h"
#include "KVTestFases.h"
#include "MotorRoteiroTestSupport.h"
#include "SIBDatabaseTest.h"
#include "ValidaMovimento.h"
#include "ValidarBeneficiario.h"

namespace {

// Another attachment of the same database, with a transaction that holds the rows it updates
// until it is rolled back.
class TOutroAnexo
{
public:
    explicit TOutroAnexo(const QSqlDatabase& modelo)
        : FDb(QSqlDatabase::cloneDatabase(modelo, QStringLiteral("outro_anexo")))
    {
        Aberto = FDb.open() && FDb.transaction();
    }
    ~TOutroAnexo()
    {
        Soltar();
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("outro_anexo"));
    }
    TOutroAnexo(const TOutroAnexo&) = delete;
    TOutroAnexo& operator=(const TOutroAnexo&) = delete;

    QString Executar(const QString& sql)
    {
        QSqlQuery q(FDb);
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    void Soltar()
    {
        if (FDb.isOpen())
            FDb.rollback();
    }
    bool Aberto = false;

private:
    QSqlDatabase FDb;
};

// Movement 150 is the one with an error.
void erroNo150(const TMovimentoModel& m, TKVAlertList& l)
{
    if (m.MovimentoID == 150)
        alerta(l, TAlertType::atError, QStringLiteral("0101"), m.NOME);
}

template <class F>
TValidarBeneficiario::TFabricaMotor motor(F regra)
{
    return [regra] { return std::make_unique<TMotorRoteiro>(regra); };
}

// Rows 1 to n of a table, the values expressions of N (SIBDatabaseTest::InserirNumerados).
struct TNumerados
{
    QString tabela;
    QString colunas;
    QString valores;
    int n;
};

struct TCasoEspera
{
    const char* name;
    std::vector<TNumerados> dados;   // the register
    QString preso;              // what the other attachment updates and holds
    QString fase;               // the step in which the run waits for it
    // Runs the process with the observer, on the job's thread; true when it succeeded.
    std::function<bool(IObserver&)> executar;
    QString depois;             // a query of what the run stored
    QVariantList esperado;
    bool cancelar = false;      // the run is cancelled while it waits, instead of the row let go
};

class ProcessoEsperandoNoMotorTest : public SIBDatabaseTest, public ::testing::WithParamInterface<TCasoEspera>
{
};

const QString kBeneficiarios = QStringLiteral("BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, SITUACAO, TEMERRO");

// The operator's register of 120 beneficiaries, each with a critique, deleted; the rows' range
// waits for beneficiary 60. Cancelled, every row and critique stays.
TCasoEspera CasoExclusao(const char* nome, bool cancelar)
{
    return {nome,
            {{QStringLiteral("Beneficiario"), kBeneficiarios, QStringLiteral("N, '005711', 'E' || N, 'NOME ' || N, '1', 'S'"), 120},
             {QStringLiteral("BeneficiarioErro"), QStringLiteral("BENEFICIARIOERROID, BENEFICIARIOID, ERROID"),
              QStringLiteral("N, N, '9833'"), 120}},
            QStringLiteral("update Beneficiario set NOME = 'PRESO' where BENEFICIARIOID = 60"),
            QStringLiteral("Excluindo os beneficiários: 120"),
            [](IObserver& o) {
                TExclusaoBeneficiario e(obOPS);
                e.AddObserver(&o);
                return e.Executar(kPar.Operadora) && e.Resultado() == TKVResultadoProcesso::rpSucesso
                       && e.Excluidos() == 120;
            },
            QStringLiteral("select count(*) from Beneficiario union all select count(*) from BeneficiarioErro"),
            cancelar ? QVariantList{120, 120} : QVariantList{0, 0},
            cancelar};
}

TEST_P(ProcessoEsperandoNoMotorTest, TellsHowLongItsStatementWaitsForARowAnotherAttachmentHolds)
{
    const TCasoEspera& caso = GetParam();
    for (const TNumerados& d : caso.dados) {
        InserirNumerados(d.tabela, d.colunas, d.valores, d.n);
        ASSERT_EQ(Scalar(QStringLiteral("select count(*) from ") + d.tabela).toInt(), d.n) << d.tabela.toStdString();
    }
    TOutroAnexo outro(KVData::DefaultConnection()->Database());
    ASSERT_TRUE(outro.Aberto);
    ASSERT_EQ(outro.Executar(caso.preso), QString());

    kvtest::TFasesVistas vistas;
    const QRegularExpression espera(QStringLiteral("^") + QRegularExpression::escape(caso.fase)
                                    + QStringLiteral("(: \\d+,\\d MB gravados)? \\(aguardando o banco de dados há (\\d+) s\\)$"));
    bool ok = false;
    TKVTarefa tarefa(TKVTarefa::NoAnexo([&](TKVTarefa::TExecucao&) { ok = caso.executar(vistas); }));
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    // The row is let go only once the wait was told twice, its seconds growing.
    const bool esperou = vistas.EsperarTextos(2, espera);
    std::vector<int> segundos;
    {
        const std::lock_guard<std::mutex> trava(vistas.Mutex);
        for (const QString& texto : vistas.Textos.filter(espera))
            segundos.push_back(espera.match(texto).captured(2).toInt());
    }
    if (caso.cancelar)
        tarefa.Cancelar();
    else
        outro.Soltar();
    ASSERT_TRUE(terminou.wait(180000));
    outro.Soltar();
    EXPECT_TRUE(esperou) << vistas.Textos.join(u'\n').toStdString();
    if (caso.cancelar) {
        EXPECT_TRUE(tarefa.Fim().Cancelada) << tarefa.Fim().Erro.toStdString();
        EXPECT_FALSE(ok);
    } else {
        EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
        EXPECT_TRUE(ok);
    }
    ASSERT_GE(segundos.size(), size_t(2)) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_GE(segundos.front(), 1);
    EXPECT_TRUE(std::is_sorted(segundos.begin(), segundos.end()));
    EXPECT_GT(segundos.back(), segundos.front());
    EXPECT_TRUE(std::is_sorted(vistas.Posicoes.begin(), vistas.Posicoes.end()));
    EXPECT_TRUE(vistas.ForaDaJanela);
    EXPECT_TRUE(vistas.NaTarefa);
    EXPECT_EQ(Column(caso.depois), caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Processos, ProcessoEsperandoNoMotorTest,
    ::testing::Values(
        // A lot's marks of the beneficiaries' validation.
        TCasoEspera{"ValidacaoDosBeneficiarios",
                    {{QStringLiteral("Beneficiario"), kBeneficiarios,
                      QStringLiteral("N, '005711', 'B' || N, 'NOME ' || N, '1', 'X'"), 120}},
                    QStringLiteral("update Beneficiario set NOME = 'PRESO' where BENEFICIARIOID = 60"),
                    QStringLiteral("Validando os beneficiários"),
                    [](IObserver& o) {
                        TValidarBeneficiario v(kPar, obOPS, motor(erroNo150));
                        v.AddObserver(&o);
                        return v.ValidarTodos() && v.Resultado() == TKVResultadoProcesso::rpSucesso;
                    },
                    QStringLiteral("select count(*) from Beneficiario where TEMERRO = 'N' and NOME <> 'PRESO'"),
                    {120}},
        // The mark of a movement with an error.
        TCasoEspera{"ValidacaoDosMovimentos",
                    {{QStringLiteral("Movimento"),
                      QStringLiteral("MOVIMENTOID, ID_TIPO_MOVIMENTO, ID_OPERADORA, ID_TRIMESTRE, NOME, TEMERRO"),
                      QStringLiteral("N, '1', '005711', '202401', 'MOV ' || N, 'N'"), 250}},
                    QStringLiteral("update Movimento set NOME = 'PRESO' where MOVIMENTOID = 150"),
                    QStringLiteral("Validando os movimentos"),
                    [](IObserver& o) {
                        TValidaMovimento v(kPar, motor(erroNo150));
                        v.Inclusao = true;
                        v.AddObserver(&o);
                        return v.Validar() && v.Resultado() == TKVResultadoProcesso::rpSucesso;
                    },
                    QStringLiteral("select MOVIMENTOID || TEMERRO || NOME from Movimento where TEMERRO <> 'N' union all "
                                   "select 'E' || MOVIMENTOID from MovimentoErro"),
                    {"150SMOV 150", "E150"}},
        // The mark of a divergent beneficiary of the comparison of situations.
        TCasoEspera{"SituacaoDivergente",
                    {{QStringLiteral("Beneficiario"), kBeneficiarios,
                      QStringLiteral("N, '005711', 'C' || N, 'NOME ' || N, '1', 'N'"), 80},
                     {QStringLiteral("Beneficiario_ANS"), kBeneficiarios,
                      QStringLiteral("N + 1000, '005711', 'C' || N, 'NOME ' || N, case when N = 40 then '3' else '1' "
                                     "end, 'N'"),
                      80}},
                    QStringLiteral("update Beneficiario set NOME = 'PRESO' where BENEFICIARIOID = 40"),
                    QStringLiteral("Comparando os beneficiários"),
                    [](IObserver& o) {
                        TBeneficiarioValidaSituacaoDivergente v(kPar, obOPS);
                        v.campoChave = ccID_Beneficiario;
                        v.AddObserver(&o);
                        return v.Validar() && v.Resultado() == TKVResultadoProcesso::rpSucesso && v.HasError();
                    },
                    QStringLiteral("select BENEFICIARIOID || TEMERRO || NOME from Beneficiario where TEMERRO <> 'N' "
                                   "union all select 'E' || BENEFICIARIOID || ERROID from BeneficiarioErro"),
                    {"40SNOME 40", "E409833"}},
        // A range of the register's delete, with the count of the critiques deleted before it.
        CasoExclusao("ExclusaoDoRegistro", false), CasoExclusao("ExclusaoDoRegistroCancelada", true)),
    [](const ::testing::TestParamInfo<TCasoEspera>& info) { return std::string(info.param.name); });

} // namespace
