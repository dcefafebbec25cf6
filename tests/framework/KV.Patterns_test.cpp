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
    explicit TGravacaoLonga(std::function<void()> chamada) : FChamada(std::move(chamada)) {}
    void Executar() { EsperarNoMotor(kFaseGravacao, TMedidaMotor::mmGravados, FChamada); }

private:
    std::function<void()> FChamada;
};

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
    gravacao.AddObserver(&vistas);
    TKVTarefa tarefa([&](TKVTarefa::TExecucao&) { gravacao.Executar(); });
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    ASSERT_TRUE(terminou.wait(120000));
    EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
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

namespace {

const QString kFaseFaixas = QStringLiteral("Removendo as críticas anteriores");

// A step that works range by range, standing in for KVData::ExecutarPorFaixas: each range is one
// call under the watch of the step's callback, the count told after it but after the last one (the
// query that finds no more rows).
class TFaixasLongas : public TSubject
{
public:
    // A range's call, given the range's number.
    std::function<void(int faixa)> Chamada;
    // The text the step shows once its ranges are done.
    QString FaseAoFim;
    void Executar(int faixas)
    {
        const std::function<bool(qint64)> aCadaLote = FaseEmLotes(kFaseFaixas);
        {
            TKVVigiaFaixas vigia(aCadaLote);
            for (int i = 1; i <= faixas; ++i) {
                vigia.Dentro([&] { Chamada(i); });
                if (i < faixas)
                    aCadaLote(qint64(i) * 1000);
            }
        }
        FaseAoFim = FSubjectInfo.Fase;
    }
};

} // namespace

// A range's call made under the watch of a step's callback tells the bytes written since the
// watch began beside the step's name and the count of the ranges done before it (never one text
// inside another); once the ranges are done, the step shows its name and count again.
TEST(KVSubject, TheRangesOfAStepAreWatchedWithTheirCount)
{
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
    TKVTarefa tarefa([&](TKVTarefa::TExecucao&) { passo.Executar(3); });
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    ASSERT_TRUE(terminou.wait(120000));
    EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
    EXPECT_TRUE(esperou) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_EQ(passo.FaseAoFim, kFaseFaixas + QStringLiteral(": 2.000"));
    // The bytes grow across the ranges, each range's beside the count before it.
    std::vector<double> mb;
    for (const QString& base : {kFaseFaixas, kFaseFaixas + QStringLiteral(": 1.000"), kFaseFaixas + QStringLiteral(": 2.000")}) {
        const std::vector<double> daFaixa = kvtest::Megabytes(vistas.Textos, base);
        ASSERT_FALSE(daFaixa.empty()) << base.toStdString() << "\n" << vistas.Textos.join(u'\n').toStdString();
        mb.insert(mb.end(), daFaixa.begin(), daFaixa.end());
    }
    EXPECT_TRUE(std::adjacent_find(mb.begin(), mb.end(), std::greater_equal<>()) == mb.end());
    EXPECT_GE(mb.back(), 3.0);
    const QRegularExpression doPasso(QStringLiteral("^") + QRegularExpression::escape(kFaseFaixas)
                                     + QStringLiteral("(: \\d\\.000)?(: \\d+,\\d MB gravados)?"
                                                      "( \\(aguardando o banco de dados há \\d+ s\\))?$"));
    EXPECT_EQ(vistas.Quantos(doPasso), vistas.Textos.size()) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_TRUE(vistas.ForaDaJanela);
    EXPECT_TRUE(vistas.NaTarefa);
}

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
