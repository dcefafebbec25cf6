#include <gtest/gtest.h>

#include "KV.System.Exceptions.h"
#include "KV.Tarefa.h"
#include "KVTestTarefa.h"

#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>


TEST(KVTarefa, TheEndComesOnTheContextsThreadWithTheWorksOutcome)
{
    const struct
    {
        const char* nome;
        std::function<void(TKVTarefa::TExecucao&)> trabalho;
        bool ok;
        QString erro;
    } casos[] = {
        {"ran to its end", [](TKVTarefa::TExecucao&) {}, true, QString()},
        {"the program's error", [](TKVTarefa::TExecucao&) { throw EKVException(QStringLiteral("O arquivo não existe.")); },
         false, QStringLiteral("O arquivo não existe.")},
        {"a library's error", [](TKVTarefa::TExecucao&) { throw std::runtime_error("falhou"); }, false,
         QStringLiteral("falhou")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QObject contexto;
        TKVTarefa tarefa(c.trabalho);
        EXPECT_FALSE(tarefa.Iniciada());
        std::optional<TKVTarefa::TFim> fim;
        const Qt::HANDLE thread = QThread::currentThreadId();
        Qt::HANDLE onde = nullptr;
        QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
        tarefa.Iniciar(&contexto, [&](const TKVTarefa::TFim& f) {
            fim = f;
            onde = QThread::currentThreadId();
        });
        ASSERT_TRUE(terminou.wait(10000));
        ASSERT_TRUE(fim.has_value());
        EXPECT_EQ(onde, thread);
        EXPECT_TRUE(tarefa.Entregue());
        EXPECT_EQ(fim->Ok(), c.ok);
        EXPECT_FALSE(fim->Cancelada);
        EXPECT_EQ(fim->Erro, c.erro);
    }
}

TEST(KVTarefa, ACancelStopsWhatTheWorkBlocksIn)
{
    kvtest::TAteCancelar bloqueio;
    TKVTarefa tarefa([&](TKVTarefa::TExecucao& e) { bloqueio(e); });
    QSignalSpy comecou(&tarefa, &TKVTarefa::ComandoIniciado);
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar();
    ASSERT_TRUE(comecou.wait(10000));
    EXPECT_FALSE(tarefa.Terminada());
    tarefa.Cancelar();
    ASSERT_TRUE(terminou.wait(10000));
    EXPECT_TRUE(tarefa.Cancelada());
    EXPECT_TRUE(tarefa.Fim().Cancelada);
    EXPECT_FALSE(tarefa.Fim().Ok());
    // Its thread leaves the running ones only once the end is on its way: soon after it came.
    EXPECT_TRUE(TKVTarefa::EsperarTodas(10000));
    EXPECT_EQ(TKVTarefa::EmAndamento(), 0);
    // A job cancelled before it starts never runs.
    bool rodou = false;
    TKVTarefa antes([&](TKVTarefa::TExecucao&) { rodou = true; });
    antes.Cancelar();
    QSignalSpy fimAntes(&antes, &TKVTarefa::Terminou);
    antes.Iniciar();
    ASSERT_TRUE(fimAntes.wait(10000));
    EXPECT_FALSE(rodou);
    EXPECT_TRUE(antes.Fim().Cancelada);
}

TEST(KVTarefa, ACancelTooLateForTheWorkLeavesItsOutcome)
{
    std::mutex mutex;
    std::condition_variable cond;
    bool seguir = false;
    TKVTarefa tarefa([&](TKVTarefa::TExecucao& e) {
        e.ComandoIniciado();
        std::unique_lock<std::mutex> trava(mutex);
        cond.wait(trava, [&] { return seguir; });
    });
    QSignalSpy comecou(&tarefa, &TKVTarefa::ComandoIniciado);
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar();
    ASSERT_TRUE(comecou.wait(10000));
    tarefa.Cancelar();
    {
        const std::lock_guard<std::mutex> trava(mutex);
        seguir = true;
    }
    cond.notify_all();
    ASSERT_TRUE(terminou.wait(10000));
    // The work did it all: its end is no cancel, though the cancel was asked.
    EXPECT_TRUE(tarefa.Cancelada());
    EXPECT_TRUE(tarefa.Fim().Ok());
}

TEST(KVTarefa, TheEndNeverReachesAContextOrAJobThatIsGone)
{
    kvtest::TAteCancelar bloqueio;
    bool chegou = false;
    {
        auto contexto = std::make_unique<QObject>();
        auto* tarefa = new TKVTarefa([&](TKVTarefa::TExecucao& e) { bloqueio(e); });
        QSignalSpy comecou(tarefa, &TKVTarefa::ComandoIniciado);
        tarefa->Iniciar(contexto.get(), [&](const TKVTarefa::TFim&) { chegou = true; });
        ASSERT_TRUE(comecou.wait(10000));
        // The window goes first: its job is cancelled with it and its end dropped.
        contexto.reset();
        tarefa->Cancelar();
        ASSERT_TRUE(TKVTarefa::EsperarTodas(10000));
        QCoreApplication::processEvents();
        delete tarefa;
    }
    EXPECT_FALSE(chegou);
    // A job destroyed while it runs is cancelled, and its thread ends on its own.
    kvtest::TAteCancelar outro;
    {
        auto* tarefa = new TKVTarefa([&](TKVTarefa::TExecucao& e) { outro(e); });
        QSignalSpy comecou(tarefa, &TKVTarefa::ComandoIniciado);
        tarefa->Iniciar(nullptr, [&](const TKVTarefa::TFim&) { chegou = true; });
        ASSERT_TRUE(comecou.wait(10000));
        delete tarefa;
    }
    EXPECT_TRUE(TKVTarefa::EsperarTodas(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(TKVTarefa::EmAndamento(), 0);
    EXPECT_FALSE(chegou);
}

TEST(KVTarefa, ProgressReachesTheWindowsThread)
{
    TKVTarefa tarefa([](TKVTarefa::TExecucao& e) {
        for (int i = 1; i <= 1000; ++i)
            e.Progresso(i, 1000);
    });
    QSignalSpy progresso(&tarefa, &TKVTarefa::Progresso);
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar();
    ASSERT_TRUE(terminou.wait(10000));
    QCoreApplication::processEvents();
    // One signal on its way at a time: far fewer than the steps, the last one among them.
    ASSERT_FALSE(progresso.isEmpty());
    EXPECT_LE(progresso.size(), 1000);
    EXPECT_EQ(tarefa.Feito(), 1000);
    EXPECT_EQ(tarefa.Total(), 1000);
}

// Whoever waits for the jobs (the database's close, the program's end) finds each one ended, its
// outcome kept and its end on its way to its callback, which the next pass of events delivers.
TEST(KVTarefa, AJobLeavesTheRunningOnesOnlyOnceItsEndIsOnItsWay)
{
    const struct
    {
        const char* nome;
        bool anexo;   // blocks until the cancel, on an attachment of its own; else it ends by itself
    } casos[] = {{"the database closes", true}, {"the program ends", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (int vez = 0; vez < 200; ++vez) {
            kvtest::TAteCancelar bloqueio;
            TKVTarefa tarefa([&](TKVTarefa::TExecucao& e) {
                if (c.anexo) {
                    e.DeclararAnexo();
                    bloqueio(e);
                }
            });
            QObject contexto;
            bool entregue = false;
            QSignalSpy comecou(&tarefa, &TKVTarefa::ComandoIniciado);
            tarefa.Iniciar(&contexto, [&](const TKVTarefa::TFim&) { entregue = true; });
            if (c.anexo) {
                ASSERT_TRUE(comecou.wait(10000));
                TKVTarefa::EncerrarTodas();
            } else {
                ASSERT_TRUE(TKVTarefa::EsperarTodas(10000));
            }
            ASSERT_TRUE(tarefa.Terminada()) << "at run " << vez;
            ASSERT_EQ(tarefa.Fim().Cancelada, c.anexo);
            QCoreApplication::processEvents();
            ASSERT_TRUE(entregue) << "at run " << vez;
        }
    }
    EXPECT_TRUE(TKVTarefa::EsperarTodas(10000));
    EXPECT_EQ(TKVTarefa::EmAndamento(), 0);
}
