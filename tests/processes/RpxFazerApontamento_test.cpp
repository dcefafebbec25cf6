#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <algorithm>
#include <mutex>
#include <vector>

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Tarefa.h"
#include "KVTestFases.h"
#include "RetornoTestDatabase.h"
#include "RpxFazerApontamento.h"

namespace {

// Keeps the texts and maximums the task shows; cancels at the n-th notification when asked to.
class TTextos : public IObserver
{
public:
    explicit TTextos(int cancelarNa = -1) : m_cancelarNa(cancelarNa) {}
    void Update(TSubject* s) override
    {
        ++chamadas;
        if (!s->SubjectInfo().VarText.isEmpty())
            textos << s->SubjectInfo().VarText;
        if (maximos.isEmpty() || maximos.back() != s->SubjectInfo().Max)
            maximos << s->SubjectInfo().Max;
    }
    bool UserCanceled() const override { return m_cancelarNa >= 0 && chamadas >= m_cancelarNa; }
    QStringList textos;
    QList<int> maximos;
    int chamadas = 0;

private:
    int m_cancelarNa;
};

// Every text the task tells, with its bar as it stood then, on whichever thread told it; a cancel
// is the job's (as the window's observer answers it), or asked from the step `cancelarEm` on.
class TPassos : public kvtest::TFasesVistas
{
public:
    struct TVisto
    {
        QString texto;
        int posicao;
        int maximo;
    };
    explicit TPassos(QString cancelarEm = QString()) : m_cancelarEm(std::move(cancelarEm)) {}
    void UpdateFase(TSubject* s) override
    {
        {
            const std::lock_guard<std::mutex> trava(Mutex);
            const TSubjectInfo& i = s->SubjectInfo();
            vistos.push_back({i.Fase, i.Position, i.Max});
            if (!m_cancelarEm.isEmpty() && i.Fase.startsWith(m_cancelarEm))
                m_cancelou = true;
        }
        TFasesVistas::UpdateFase(s);
    }
    bool UserCanceled() const override
    {
        const TKVTarefa::TExecucao* t = TKVTarefa::TExecucao::Atual();
        return m_cancelou || (t && t->Cancelada());
    }
    // The step a text tells: its name, without its count or what the watch adds.
    static QString Passo(const QString& texto) { return texto.section(QStringLiteral(": "), 0, 0).section(QStringLiteral(" ("), 0, 0); }
    // The steps told, in order, each once however often it came in a row.
    QStringList Passos()
    {
        const std::lock_guard<std::mutex> trava(Mutex);
        QStringList passos;
        for (const TVisto& v : vistos)
            if (passos.isEmpty() || passos.back() != Passo(v.texto))
                passos << Passo(v.texto);
        return passos;
    }
    // What one step told, in order.
    std::vector<TVisto> Do(const QString& passo)
    {
        const std::lock_guard<std::mutex> trava(Mutex);
        std::vector<TVisto> dele;
        for (const TVisto& v : vistos)
            if (Passo(v.texto) == passo)
                dele.push_back(v);
        return dele;
    }
    std::vector<TVisto> vistos;

private:
    QString m_cancelarEm;
    bool m_cancelou = false;
};

// The counts a step's texts carry ("Passo: 1.500" or "Passo: 500 de 1.234"), in order.
std::vector<int> Contagens(const std::vector<TPassos::TVisto>& vistos)
{
    static const QRegularExpression contagem(QStringLiteral("^[^:]+: (\\d+(?:\\.\\d{3})*)(?: de \\d+(?:\\.\\d{3})*)?(?:$|:| \\()"));
    std::vector<int> n;
    for (const TPassos::TVisto& v : vistos) {
        const QRegularExpressionMatch m = contagem.match(v.texto);
        if (m.hasMatch())
            n.push_back(m.captured(1).remove(u'.').toInt());
    }
    return n;
}

class RpxFazerApontamentoTest : public RetornoDatabaseTest
{
protected:
    void Protocolo(const QString& protocolo, const QString& trimestre = QStringLiteral("202401"))
    {
        Exec(QStringLiteral("insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) values ('005711', ?, ?)"),
             {trimestre, protocolo});
    }
    void Incluido(const QString& protocolo, const QString& codigo, const QString& cco,
                  const QString& trimestre = QStringLiteral("202401"))
    {
        Exec(QStringLiteral("insert into RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO) "
                            "values ('005711', ?, ?, ?, ?)"),
             {trimestre, protocolo, codigo, cco});
    }
    void Beneficiario(int id, const QString& codigo, const QString& operadora = QStringLiteral("005711"))
    {
        Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO) values (?, ?, ?)"),
             {id, operadora, codigo});
    }
    void Movimento(int id, const QString& codigo, const QString& tipo, const QString& trimestre = QStringLiteral("202401"))
    {
        Exec(QStringLiteral("insert into Movimento (MovimentoID, ID_OPERADORA, ID_TRIMESTRE, ID_BENEFICIARIO, "
                            "ID_TIPO_MOVIMENTO, PROCESSADO) values (?, '005711', ?, ?, ?, 'S')"),
             {id, trimestre, codigo, tipo});
    }
    // n included records C0..C(n-1), each with its register row; movements 1..n whose codes
    // begin at C`primeiroMovimento`.
    void Competencia(int n, int primeiroMovimento)
    {
        Protocolo(QStringLiteral("P1"));
        for (int i = 0; i < n; ++i) {
            Incluido(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')));
            Beneficiario(i + 1, QStringLiteral("C%1").arg(i));
            Movimento(i + 1, QStringLiteral("C%1").arg(i + primeiroMovimento), QStringLiteral("1"));
        }
    }
    // Runs the task as the window does: a job on an attachment of its own.
    static bool ComoTarefa(TRpxFazerApontamento& ap, bool vincular, TKVTarefa::TFim* fim = nullptr,
                           const std::function<void(TKVTarefa&)>& durante = {})
    {
        bool feito = false;
        TKVTarefa tarefa(TKVTarefa::NoAnexo([&](TKVTarefa::TExecucao&) { feito = vincular ? ap.VincularCCO() : ap.MarcarProcessados(); }));
        QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
        tarefa.Iniciar(qApp);
        if (durante)
            durante(tarefa);
        EXPECT_TRUE(terminou.wait(180000));
        if (fim)
            *fim = tarefa.Fim();
        return feito;
    }
};

TEST_F(RpxFazerApontamentoTest, VincularCCOMatchesCodesExactly)
{
    Protocolo(QStringLiteral("P1"));
    Protocolo(QStringLiteral("P2"));
    Incluido(QStringLiteral("P1"), QStringLiteral("X"), QStringLiteral("000000000001"));
    Incluido(QStringLiteral("P2"), QStringLiteral("D"), QStringLiteral("000000000002"));
    Beneficiario(1, QStringLiteral("x"));    // other case
    Beneficiario(2, QStringLiteral("X "));   // trailing blank
    Beneficiario(3, QStringLiteral("X"));
    Beneficiario(4, QStringLiteral("D"));    // duplicated code: only the first gets it
    Beneficiario(5, QStringLiteral("D"));
    Beneficiario(6, QStringLiteral("X"), QStringLiteral("999999"));   // another operator

    TRpxFazerApontamento ap{kPar};
    EXPECT_TRUE(ap.VincularCCO());
    EXPECT_EQ(ap.Resultado(), TKVResultadoProcesso::rpSucesso);
    EXPECT_EQ(ap.QtdAlterados(), 2);
    EXPECT_EQ(Rows(QStringLiteral("select BeneficiarioID, CCO from Beneficiario order by BeneficiarioID")),
              (QStringList{QStringLiteral("1|<null>"), QStringLiteral("2|<null>"), QStringLiteral("3|000000000001"),
                           QStringLiteral("4|000000000002"), QStringLiteral("5|<null>"), QStringLiteral("6|<null>")}));
}

TEST_F(RpxFazerApontamentoTest, MarcarProcessadosMarksTheFirstMovementOfIncludedBeneficiaries)
{
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202402"));
    Protocolo(QStringLiteral("P1"));
    Protocolo(QStringLiteral("P2"));
    Incluido(QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("1"));
    Incluido(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("2"));
    Movimento(10, QStringLiteral("A"), QStringLiteral("2"));   // rectification stays N
    Movimento(11, QStringLiteral("A"), QStringLiteral("1"));   // inclusion becomes S
    Movimento(12, QStringLiteral("B"), QStringLiteral("1"));   // from the second return
    Movimento(13, QStringLiteral("R"), QStringLiteral("1"));   // only rejected / nowhere
    Movimento(14, QStringLiteral("a"), QStringLiteral("1"));   // other case
    Movimento(15, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("202402"));   // other competence untouched

    TRpxFazerApontamento ap{kPar};
    EXPECT_TRUE(ap.MarcarProcessados());
    EXPECT_EQ(ap.QtdAlterados(), 2);
    EXPECT_EQ(Rows(QStringLiteral("select MovimentoID, PROCESSADO from Movimento order by MovimentoID")),
              (QStringList{QStringLiteral("10|N"), QStringLiteral("11|S"), QStringLiteral("12|S"), QStringLiteral("13|N"),
                           QStringLiteral("14|N"), QStringLiteral("15|S")}));
}

TEST_F(RpxFazerApontamentoTest, ProgressEveryFiveHundred)
{
    Protocolo(QStringLiteral("P1"));
    for (int i = 0; i < 1234; ++i)
        Incluido(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), QStringLiteral("1"));
    for (const bool vincular : {true, false}) {
        SCOPED_TRACE(vincular ? "VincularCCO" : "MarcarProcessados");
        TRpxFazerApontamento ap{kPar};
        TTextos obs;
        ap.AddObserver(&obs);
        if (vincular)
            ap.VincularCCO();
        else
            ap.MarcarProcessados();
        // the walk, then the writing of nothing
        EXPECT_EQ(obs.maximos, (QList<int>{1234, 0}));
        EXPECT_EQ(obs.textos, (QStringList{QStringLiteral("500 de 1.234"), QStringLiteral("1.000 de 1.234")}));
    }
}

// A large task notifies while it writes, not only while it walks, and a cancel there undoes it.
TEST_F(RpxFazerApontamentoTest, TheWritingIsNotifiedAndCanBeCancelled)
{
    Protocolo(QStringLiteral("P1"));
    for (int i = 0; i < 1234; ++i) {
        Incluido(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')));
        Beneficiario(i + 1, QStringLiteral("C%1").arg(i));
        Movimento(i + 1, QStringLiteral("C%1").arg(i + 1000), QStringLiteral("1"));   // 234 of them included
    }
    const QString ccos = QStringLiteral("select count(*) from Beneficiario where CCO is not null");
    const QString marcas = QStringLiteral("select count(*) from Movimento where PROCESSADO = 'N'");
    for (const bool vincular : {true, false}) {
        SCOPED_TRACE(vincular ? "VincularCCO" : "MarcarProcessados");
        const QStringList escrita = vincular ? QStringList{QStringLiteral("500 de 1.234"), QStringLiteral("1.000 de 1.234")}
                                             : QStringList{QStringLiteral("500 de 1.000"), QStringLiteral("1.000 de 1.000")};
        {
            // the start, two of the walk, the start of the writing, then its first 500
            TRpxFazerApontamento ap{kPar};
            TTextos obs(5);
            ap.AddObserver(&obs);
            EXPECT_FALSE(vincular ? ap.VincularCCO() : ap.MarcarProcessados());
            EXPECT_TRUE(ap.Cancelado());
            EXPECT_EQ(obs.textos.size(), 3);
            EXPECT_EQ(Scalar(vincular ? ccos : marcas).toInt(), 0);
        }
        TRpxFazerApontamento ap{kPar};
        TTextos obs;
        ap.AddObserver(&obs);
        EXPECT_TRUE(vincular ? ap.VincularCCO() : ap.MarcarProcessados());
        EXPECT_EQ(obs.textos, (QStringList{QStringLiteral("500 de 1.234"), QStringLiteral("1.000 de 1.234")} + escrita));
        EXPECT_EQ(Scalar(vincular ? ccos : marcas).toInt(), vincular ? 1234 : 1000);
    }
}

// Run as a job, each task names its steps in order, each step's count never goes back and ends
// at its whole, and the last word has the bar full; a cancel that comes only once the commit
// began is too late: the work stands.
TEST_F(RpxFazerApontamentoTest, EachTaskTellsItsStepsInOrderWithCountsThatReachTheirEnd)
{
    Competencia(1234, 1000);   // 234 movements of included beneficiaries
    const QString commit = QStringLiteral("Gravando as alterações no banco de dados");
    struct TCaso
    {
        bool vincular;
        QStringList passos;
        QStringList fins;   // the last text of the reading, the walk and the writing
        QString depois;
        int esperado;
    };
    for (const TCaso& c :
         {TCaso{true,
                {QStringLiteral("Contando os beneficiários incluídos"), QStringLiteral("Lendo o cadastro de beneficiários"),
                 QStringLiteral("Procurando os incluídos no cadastro"), QStringLiteral("Gravando os códigos CCO no cadastro"),
                 commit, QString()},
                {QStringLiteral("Lendo o cadastro de beneficiários: 1.234"),
                 QStringLiteral("Procurando os incluídos no cadastro: 1.234 de 1.234"),
                 QStringLiteral("Gravando os códigos CCO no cadastro: 1.234 de 1.234")},
                QStringLiteral("select count(*) from Beneficiario where CCO is not null"), 1234},
          TCaso{false,
                {QStringLiteral("Contando os beneficiários incluídos"), QStringLiteral("Lendo os movimentos da competência"),
                 QStringLiteral("Procurando os incluídos no movimento"), QStringLiteral("Gravando as baixas no movimento"),
                 commit, QString()},
                {QStringLiteral("Lendo os movimentos da competência: 1.234"),
                 QStringLiteral("Procurando os incluídos no movimento: 1.234 de 1.234"),
                 QStringLiteral("Gravando as baixas no movimento: 1.000 de 1.000")},
                QStringLiteral("select count(*) from Movimento where PROCESSADO = 'N'"), 1000}}) {
        SCOPED_TRACE(c.vincular ? "VincularCCO" : "MarcarProcessados");
        TRpxFazerApontamento ap{kPar};
        TPassos passos(commit);
        ap.AddObserver(&passos);
        TKVTarefa::TFim fim;
        EXPECT_TRUE(ComoTarefa(ap, c.vincular, &fim));
        EXPECT_TRUE(fim.Ok()) << fim.Erro.toStdString();
        EXPECT_EQ(ap.Resultado(), TKVResultadoProcesso::rpSucesso);
        EXPECT_EQ(Scalar(c.depois).toInt(), c.esperado);
        EXPECT_EQ(passos.Passos(), c.passos) << passos.Textos.join(u'\n').toStdString();
        for (int i = 0; i < 3; ++i) {
            const QString passo = c.passos[i + 1];
            SCOPED_TRACE(passo.toStdString());
            const std::vector<TPassos::TVisto> dele = passos.Do(passo);
            ASSERT_FALSE(dele.empty());
            EXPECT_EQ(dele.back().texto, c.fins[i]);
            EXPECT_TRUE(std::is_sorted(dele.begin(), dele.end(),
                                       [](const auto& a, const auto& b) { return a.posicao < b.posicao; }));
            const std::vector<int> contagens = Contagens(dele);
            EXPECT_TRUE(std::is_sorted(contagens.begin(), contagens.end()));
            ASSERT_FALSE(contagens.empty());
            EXPECT_EQ(contagens.back(), i == 0 ? 1234 : dele.back().maximo);
            if (i > 0) {
                EXPECT_EQ(dele.back().posicao, dele.back().maximo);
            }
        }
        ASSERT_FALSE(passos.vistos.empty());
        EXPECT_TRUE(passos.vistos.back().texto.isEmpty());
        EXPECT_GT(passos.vistos.back().maximo, 0);
        EXPECT_EQ(passos.vistos.back().posicao, passos.vistos.back().maximo);
        EXPECT_TRUE(passos.ForaDaJanela);
        EXPECT_TRUE(passos.NaTarefa);
    }
}

// A write that waits for a row another attachment holds goes on telling, under the writing's
// name, how long it has waited, counting up. Let go, the task ends with everything stored;
// cancelled, the engine's cancel stops the write and the task leaves the database as it was.
class RpxApontamentoRetidoTest : public RpxFazerApontamentoTest, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

TEST_P(RpxApontamentoRetidoTest, AWriteHeldByAnotherAttachmentTellsItsWaitAndEndsAsAsked)
{
    const auto [vincular, cancelar] = GetParam();
    // 120 codes linked; 60 movements (61..120) whose mark goes to "N"
    Competencia(120, 60);
    const QString ccos = QStringLiteral("select count(*) from Beneficiario where CCO is not null");
    const QString marcas = QStringLiteral("select count(*) from Movimento where PROCESSADO = 'N'");
    const QString passo = vincular ? QStringLiteral("Gravando os códigos CCO no cadastro")
                                   : QStringLiteral("Gravando as baixas no movimento");
    // A row the writing reaches, held by this thread's attachment until the test lets it go.
    auto trava = std::make_unique<TKVTransaction>();
    {
        auto q = KVData::CreateQuery(vincular ? QStringLiteral("update Beneficiario set NOME = 'PRESO' where BeneficiarioID = 60")
                                              : QStringLiteral("update Movimento set NOME = 'PRESO' where MovimentoID = 100"),
                                     false);
        q->ExecSQL();
    }
    const QRegularExpression espera(QStringLiteral("^") + QRegularExpression::escape(passo)
                                    + QStringLiteral("(: [\\d.]+ de [\\d.]+)?(: \\d+,\\d MB gravados)? \\(aguardando o banco de dados há (\\d+) s\\)$"));
    TRpxFazerApontamento ap{kPar};
    TPassos passos;
    ap.AddObserver(&passos);
    std::vector<int> segundos;
    bool esperou = false;
    TKVTarefa::TFim fim;
    const bool feito = ComoTarefa(ap, vincular, &fim, [&](TKVTarefa& tarefa) {
        // Let go (or cancelled) only once the wait was told twice, its seconds growing.
        for (qsizetype n = 2; (esperou = passos.EsperarTextos(n, espera)); ++n) {
            const std::lock_guard<std::mutex> t(passos.Mutex);
            segundos.clear();
            for (const QString& texto : passos.Textos.filter(espera))
                segundos.push_back(espera.match(texto).captured(3).toInt());
            if (segundos.back() > segundos.front())
                break;
        }
        if (cancelar)
            tarefa.Cancelar();
        else
            trava->Rollback();
    });
    trava.reset();
    EXPECT_TRUE(esperou) << passos.Textos.join(u'\n').toStdString();
    ASSERT_GE(segundos.size(), size_t(2));
    EXPECT_GE(segundos.front(), 1);
    EXPECT_TRUE(std::is_sorted(segundos.begin(), segundos.end()));
    if (cancelar) {
        EXPECT_FALSE(feito);
        EXPECT_TRUE(ap.Cancelado());
        EXPECT_EQ(ap.MensagemErro(), TSubject::MensagemCancelado());
        EXPECT_EQ(ap.QtdAlterados(), 0);
        EXPECT_EQ(Scalar(ccos).toInt(), 0);
        EXPECT_EQ(Scalar(marcas).toInt(), 0);
    } else {
        EXPECT_TRUE(fim.Ok()) << fim.Erro.toStdString();
        EXPECT_TRUE(feito) << ap.MensagemErro().toStdString();
        EXPECT_EQ(Scalar(vincular ? ccos : marcas).toInt(), vincular ? 120 : 60);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where NOME = 'PRESO'")).toInt(), 0);
    }
    const std::vector<TPassos::TVisto> escrita = passos.Do(passo);
    EXPECT_TRUE(std::is_sorted(escrita.begin(), escrita.end(), [](const auto& a, const auto& b) { return a.posicao < b.posicao; }));
    EXPECT_TRUE(passos.ForaDaJanela);
    EXPECT_TRUE(passos.NaTarefa);
}

INSTANTIATE_TEST_SUITE_P(Tarefas, RpxApontamentoRetidoTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "VincularCCO" : "MarcarProcessados")
                                    + (std::get<1>(info.param) ? "Cancelled" : "Released");
                         });

} // namespace
