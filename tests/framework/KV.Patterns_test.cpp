#include <gtest/gtest.h>

#include "KV.Patterns.h"
#include "KV.Tarefa.h"
#include "KVTestFases.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {
class TRecordingObserver : public IObserver
{
public:
    void Update(TSubject* subject) override { positions.push_back(subject->SubjectInfo().Position); }
    bool UserCanceled() const override { return cancel; }
    std::vector<int> positions;
    bool cancel = false;
};

class TCountingSubject : public TSubject
{
public:
    void Step(int position)
    {
        FSubjectInfo.Position = position;
        NotifyObservers();
    }
};
} // namespace

TEST(KVSubject, NotifyWithoutObserversDoesNothing)
{
    TCountingSubject subject;
    subject.Step(5);
    EXPECT_FALSE(subject.SubjectInfo().UserCanceled);
    EXPECT_EQ(subject.GetObserver(), nullptr);
}

TEST(KVSubject, AnObserverIsKeptOnce)
{
    TCountingSubject subject;
    TRecordingObserver observer;
    subject.AddObserver(&observer);
    subject.AddObserver(&observer);
    EXPECT_EQ(subject.ObserverCount(), 1);
    subject.Step(3);
    EXPECT_EQ(observer.positions, std::vector<int>{3});
    subject.DeleteObserver(&observer);
    EXPECT_EQ(subject.ObserverCount(), 0);
    EXPECT_EQ(subject.GetObserver(), nullptr);
    subject.DeleteObserver(&observer);
    subject.AddObserver(&observer);
    EXPECT_EQ(subject.GetObserver(), &observer);
}

TEST(KVSubject, TheLastObserversAnswerStands)
{
    TCountingSubject subject;
    TRecordingObserver first;
    TRecordingObserver second;
    first.cancel = true;
    subject.AddObserver(&first);
    subject.AddObserver(&second);
    subject.Step(1);
    EXPECT_FALSE(subject.SubjectInfo().UserCanceled);
    second.cancel = true;
    subject.Step(2);
    EXPECT_TRUE(subject.SubjectInfo().UserCanceled);
    EXPECT_EQ(first.positions, (std::vector<int>{1, 2}));
    EXPECT_EQ(second.positions, (std::vector<int>{1, 2}));
}

namespace {

const QString kFaseGravacao = QStringLiteral("Gravando as alterações no banco de dados");

// A run whose one step waits inside a call (standing for the engine's commit).
class TGravacaoLonga : public TSubject
{
public:
    explicit TGravacaoLonga(std::function<void()> chamada, TMedidaMotor medida = TMedidaMotor::mmGravados)
        : FChamada(std::move(chamada)), FMedida(medida)
    {
    }
    void Executar() { EsperarNoMotor(kFaseGravacao, FMedida, FChamada); }

private:
    std::function<void()> FChamada;
    TMedidaMotor FMedida;
};

// The step run as a job, told to the observer; the job's end as it came.
TKVTarefa::TFim ExecutarComoTarefa(TGravacaoLonga& gravacao, IObserver* observador)
{
    gravacao.AddObserver(observador);
    TKVTarefa tarefa([&](TKVTarefa::TExecucao&) { gravacao.Executar(); });
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    if (!terminou.wait(120000))
        ADD_FAILURE() << "the job did not end";
    return tarefa.Fim();
}

} // namespace

// A job's step that waits inside a call is followed while it waits: the observers are told the
// bytes the program writes meanwhile, growing, beside the step's name; on the window's thread
// the step is told by its name alone.
TEST(KVSubject, AStepThatWaitsInsideACallTellsTheBytesWrittenMeanwhile)
{
    kvtest::TArquivoGravado arquivo;
    ASSERT_TRUE(arquivo.Aberto());
    constexpr int kVoltas = 3;
    kvtest::TFasesVistas vistas;
    bool esperou = true;
    // Each megabyte written waits until the observers were told of it.
    TGravacaoLonga gravacao([&] {
        for (int i = 1; i <= kVoltas; ++i) {
            ASSERT_TRUE(arquivo.GravarUmMegabyte());
            esperou = esperou && vistas.EsperarTextos(i, kvtest::MedidaGravada(kFaseGravacao));
        }
    });
    const TKVTarefa::TFim fim = ExecutarComoTarefa(gravacao, &vistas);
    EXPECT_TRUE(fim.Ok()) << fim.Erro.toStdString();
    EXPECT_TRUE(esperou);
    ASSERT_GE(vistas.Textos.size(), 1 + kVoltas);
    EXPECT_EQ(vistas.Textos.front(), kFaseGravacao);
    // After the step's name, only what its watch tells, the bytes each larger than the ones before.
    EXPECT_EQ(vistas.Quantos(kvtest::TextoDaVigia(kFaseGravacao)), vistas.Textos.size())
        << vistas.Textos.join(u'\n').toStdString();
    const std::vector<double> mb = kvtest::Megabytes(vistas.Textos, kFaseGravacao);
    ASSERT_GE(mb.size(), size_t(kVoltas)) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_TRUE(std::adjacent_find(mb.begin(), mb.end(), std::greater_equal<>()) == mb.end());
    EXPECT_GT(mb.front(), 0);
    EXPECT_GE(mb.back(), double(kVoltas));
    EXPECT_TRUE(vistas.ForaDaJanela);
    EXPECT_TRUE(vistas.NaTarefa);

    kvtest::TFasesVistas naJanela;
    bool chamou = false;
    TGravacaoLonga direta([&chamou] { chamou = true; });
    direta.AddObserver(&naJanela);
    direta.Executar();
    EXPECT_TRUE(chamou);
    EXPECT_EQ(naJanela.Textos, QStringList{kFaseGravacao});
    EXPECT_EQ(direta.SubjectInfo().Max, 0);
}

// A step that waits for the disk (a file made durable) tells its waits as the disk's, not the
// engine's, their seconds counting up.
TEST(KVSubject, AStepThatWaitsForTheDiskSaysSo)
{
    kvtest::TFasesVistas vistas;
    const QRegularExpression espera(QStringLiteral("^") + QRegularExpression::escape(kFaseGravacao)
                                    + QStringLiteral("(: \\d+,\\d MB gravados)? \\(aguardando o disco há (\\d+) s\\)$"));
    bool esperou = false;
    TGravacaoLonga gravacao([&] { esperou = vistas.EsperarTextos(2, espera); }, TSubject::TMedidaMotor::mmDisco);
    const TKVTarefa::TFim fim = ExecutarComoTarefa(gravacao, &vistas);
    EXPECT_TRUE(fim.Ok()) << fim.Erro.toStdString();
    EXPECT_TRUE(esperou) << vistas.Textos.join(u'\n').toStdString();
    std::vector<int> segundos;
    for (const QString& texto : vistas.Textos.filter(espera))
        segundos.push_back(espera.match(texto).captured(2).toInt());
    ASSERT_GE(segundos.size(), size_t(2));
    EXPECT_GE(segundos.front(), 1);
    EXPECT_GT(segundos.back(), segundos.front());
    EXPECT_TRUE(vistas.Textos.filter(QStringLiteral("aguardando o banco de dados")).isEmpty()) << vistas.Textos.join(u'\n').toStdString();
}

namespace {

const QString kFaseFaixas = QStringLiteral("Removendo as críticas anteriores");

// A step that works range by range, standing in for KVData::ExecutarPorFaixas: each range is one
// call under the watch of the step's callback, the count told after it but after the last one (the
// query that finds no more rows). Its ranges may come in several walks of one step, each walk's
// callback going on from the earlier walks' count (KVExcluirComCriticas), and its rows may be known
// (a counted step, whose bar carries the count).
class TFaixasLongas : public TSubject
{
public:
    // A range's call, given the range's number.
    std::function<void(int faixa)> Chamada;
    // The text the step shows once its ranges are done.
    QString FaseAoFim;
    void Executar(int faixas, int caminhadas, int max)
    {
        const std::function<bool(qint64)> aCadaLote = max > 0 ? FaseEmLotes(kFaseFaixas, max) : FaseEmLotes(kFaseFaixas);
        {
            TKVVigiaFaixas passo(aCadaLote);
            int faixa = 0;
            for (int c = 0; c < caminhadas; ++c) {
                const std::function<bool(qint64)> daCaminhada = TKVVigiaFaixas::Adiante(aCadaLote, qint64(faixa) * 1000);
                TKVVigiaFaixas vigia(daCaminhada);
                for (int i = 1; i <= faixas; ++i) {
                    ++faixa;
                    vigia.Dentro([&] { Chamada(faixa); });
                    if (c < caminhadas - 1 || i < faixas)
                        daCaminhada(qint64(i) * 1000);
                }
            }
        }
        FaseAoFim = FSubjectInfo.Fase;
    }
};

struct TCasoFaixas
{
    const char* name;
    int faixas;       // of each walk
    int caminhadas;
    int max;          // the rows of a counted step; 0 for one whose rows are not known
    QString faseAoFim;
    int posicaoAoFim;
};

class KVSubjectFaixasTest : public ::testing::TestWithParam<TCasoFaixas>
{
};

} // namespace

// A range's call made under the watch of a step's callback tells the bytes written since the
// watch began beside the step's name and the count of the ranges done before it (never one text
// inside another); once the ranges are done, the step shows its name and count again (a counted
// step: its name, the count on its bar). The walks of one step are watched as one: their bytes
// go on growing from one walk to the next, and so does their count.
TEST_P(KVSubjectFaixasTest, TheRangesOfAStepAreWatchedWithTheirCount)
{
    const TCasoFaixas& caso = GetParam();
    const int faixas = caso.faixas * caso.caminhadas;
    kvtest::TArquivoGravado arquivo;
    ASSERT_TRUE(arquivo.Aberto());
    kvtest::TFasesVistas vistas;
    TFaixasLongas passo;
    passo.AddObserver(&vistas);
    bool esperou = true;
    passo.Chamada = [&](int faixa) {
        const QString base = faixa == 1 ? kFaseFaixas : kFaseFaixas + QStringLiteral(": %1.000").arg(faixa - 1);
        const QRegularExpression medida = kvtest::MedidaGravada(base);
        const qsizetype antes = vistas.Quantos(medida);
        ASSERT_TRUE(arquivo.GravarUmMegabyte());
        esperou = esperou && vistas.EsperarTextos(antes + 1, medida);
    };
    TKVTarefa tarefa([&](TKVTarefa::TExecucao&) { passo.Executar(caso.faixas, caso.caminhadas, caso.max); });
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    ASSERT_TRUE(terminou.wait(120000));
    EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
    EXPECT_TRUE(esperou) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_EQ(passo.FaseAoFim, caso.faseAoFim);
    EXPECT_EQ(passo.SubjectInfo().Position, caso.posicaoAoFim);
    EXPECT_TRUE(std::is_sorted(vistas.Posicoes.begin(), vistas.Posicoes.end()));
    // The bytes grow across the ranges, each range's beside the count before it.
    std::vector<double> mb;
    for (int faixa = 1; faixa <= faixas; ++faixa) {
        const QString base = faixa == 1 ? kFaseFaixas : kFaseFaixas + QStringLiteral(": %1.000").arg(faixa - 1);
        const std::vector<double> daFaixa = kvtest::Megabytes(vistas.Textos, base);
        ASSERT_FALSE(daFaixa.empty()) << base.toStdString() << "\n" << vistas.Textos.join(u'\n').toStdString();
        mb.insert(mb.end(), daFaixa.begin(), daFaixa.end());
    }
    EXPECT_TRUE(std::adjacent_find(mb.begin(), mb.end(), std::greater_equal<>()) == mb.end());
    EXPECT_GE(mb.back(), double(faixas));
    const QRegularExpression doPasso(QStringLiteral("^") + QRegularExpression::escape(kFaseFaixas)
                                     + QStringLiteral("(: \\d\\.000)?(: \\d+,\\d MB gravados)?"
                                                      "( \\(aguardando o banco de dados há \\d+ s\\))?$"));
    EXPECT_EQ(vistas.Quantos(doPasso), vistas.Textos.size()) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_TRUE(vistas.ForaDaJanela);
    EXPECT_TRUE(vistas.NaTarefa);
}

INSTANTIATE_TEST_SUITE_P(
    KVSubject, KVSubjectFaixasTest,
    ::testing::Values(TCasoFaixas{"OneWalk", 3, 1, 0, kFaseFaixas + QStringLiteral(": 2.000"), 0},
                      // The bar carries the count, and the name alone stays.
                      TCasoFaixas{"TwoWalksOfACountedStep", 2, 2, 5000, kFaseFaixas, 3000}),
    [](const ::testing::TestParamInfo<TCasoFaixas>& info) { return std::string(info.param.name); });

TEST(KVProcessRun, MarksTheRunWhileItLives)
{
    EXPECT_FALSE(TKVProcessRun::IsActive());
    {
        TKVProcessRun run;
        EXPECT_TRUE(TKVProcessRun::IsActive());
        {
            TKVProcessRun nested;
            EXPECT_EQ(TKVProcessRun::Depth(), 2);
        }
        EXPECT_EQ(TKVProcessRun::Depth(), 1);
    }
    EXPECT_FALSE(TKVProcessRun::IsActive());
}
