#pragma once

#include "KV.Patterns.h"
#include "KV.Tarefa.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace kvtest {

// The steps' texts a process told its observers (each once however often it came in a row) and
// its positions, on whichever thread told them.
class TFasesVistas : public IObserver
{
public:
    void Update(TSubject* subject) override { UpdateFase(subject); }
    void UpdateFase(TSubject* subject) override
    {
        const std::lock_guard<std::mutex> trava(Mutex);
        const TSubjectInfo& info = subject->SubjectInfo();
        if (Textos.isEmpty() || Textos.back() != info.Fase)
            Textos << info.Fase;
        Posicoes.push_back(info.Position);
        ForaDaJanela = ForaDaJanela && QThread::currentThread() != qApp->thread();
        NaTarefa = NaTarefa && TKVTarefa::TExecucao::Atual() != nullptr;
        Mudou.notify_all();
    }
    bool UserCanceled() const override { return false; }
    // The texts told so far that match.
    qsizetype Quantos(const QRegularExpression& filtro)
    {
        const std::lock_guard<std::mutex> trava(Mutex);
        return Textos.filter(filtro).size();
    }
    // Blocks until n texts that match were told (bounded, so that a fault fails instead of hanging).
    bool EsperarTextos(qsizetype n, const QRegularExpression& filtro = QRegularExpression(QStringLiteral(".*")))
    {
        std::unique_lock<std::mutex> trava(Mutex);
        return Mudou.wait_for(trava, std::chrono::seconds(60), [&] { return Textos.filter(filtro).size() >= n; });
    }

    std::mutex Mutex;
    std::condition_variable Mudou;
    QStringList Textos;
    std::vector<int> Posicoes;
    bool ForaDaJanela = true;
    bool NaTarefa = true;
};

// What a step watched inside the engine tells: "fase: 12,3 MB gravados".
inline QRegularExpression MedidaGravada(const QString& fase)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(fase)
                              + QStringLiteral(": (\\d+),(\\d) MB gravados$"));
}

// The megabytes of the texts that are measures of the step, in order.
inline std::vector<double> Megabytes(const QStringList& textos, const QString& fase)
{
    const QRegularExpression medida = MedidaGravada(fase);
    std::vector<double> mb;
    for (const QString& texto : textos) {
        const QRegularExpressionMatch m = medida.match(texto);
        if (m.hasMatch())
            mb.push_back(m.captured(1).toDouble() + m.captured(2).toDouble() / 10);
    }
    return mb;
}

} // namespace kvtest
