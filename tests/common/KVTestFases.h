#pragma once

#include "KV.Patterns.h"
#include "KV.Tarefa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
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

// A file of the test's own, written a megabyte at a time: bytes the program writes, as the
// engine's pages would be.
class TArquivoGravado
{
public:
    TArquivoGravado()
        : FFd(FPasta.isValid() ? ::open(QFile::encodeName(QDir(FPasta.path()).filePath(QStringLiteral("paginas"))).constData(),
                                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                               : -1),
          FMega(1024 * 1024, 'x')
    {
    }
    ~TArquivoGravado()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TArquivoGravado(const TArquivoGravado&) = delete;
    TArquivoGravado& operator=(const TArquivoGravado&) = delete;
    bool Aberto() const { return FFd >= 0; }
    bool GravarUmMegabyte() { return ::write(FFd, FMega.constData(), size_t(FMega.size())) == FMega.size(); }

private:
    QTemporaryDir FPasta;
    int FFd;
    QByteArray FMega;
};

// The bytes a step watched inside the engine tells: "fase: 12,3 MB gravados".
inline QRegularExpression MedidaGravada(const QString& fase)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(fase)
                              + QStringLiteral(": (\\d+),(\\d) MB gravados$"));
}

// Anything the watch of the step tells: its bytes, or the name alone before any, and while they
// do not move the seconds its call has waited.
inline QRegularExpression TextoDaVigia(const QString& fase)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(fase)
                              + QStringLiteral("(: (\\d+),(\\d) MB gravados)?( \\(aguardando o banco de dados há \\d+ s\\))?$"));
}

// The megabytes the step's texts told, in order, each once however often it came in a row.
inline std::vector<double> Megabytes(const QStringList& textos, const QString& fase)
{
    const QRegularExpression texto = TextoDaVigia(fase);
    std::vector<double> mb;
    for (const QString& t : textos) {
        const QRegularExpressionMatch m = texto.match(t);
        if (!m.hasMatch() || m.captured(1).isEmpty())
            continue;
        const double valor = m.captured(2).toDouble() + m.captured(3).toDouble() / 10;
        if (mb.empty() || mb.back() != valor)
            mb.push_back(valor);
    }
    return mb;
}

} // namespace kvtest
