#pragma once

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Makes the items of an import (a file's records read and converted) on a thread of its own, a
// few batches ahead of the run that stores them: parsing and converting take about as long as
// the engine's storing (and its waits for the disk), and the two go on side by side.
// `ler` runs on that thread, again and again: it appends the items it made to the batch and
// answers false when nothing follows them. `posicao` (the bytes read) is asked after each call.
// The items come in the order made, then the end; a fault thrown by `ler` is thrown to the taker
// after the items made before it. Its destruction stops and awaits the thread.
template <class T>
class TKVLeituraAntecipada
{
public:
    using TLer = std::function<bool(std::vector<T>& lote)>;

    TKVLeituraAntecipada(TLer ler, std::function<qint64()> posicao)
        : FLer(std::move(ler)), FPosicaoLida(std::move(posicao)), FThread([this] { Ler(); })
    {
    }
    ~TKVLeituraAntecipada()
    {
        {
            const std::lock_guard<std::mutex> trava(FMutex);
            FParar = true;
        }
        FMudou.notify_all();
        FThread.join();
    }
    TKVLeituraAntecipada(const TKVLeituraAntecipada&) = delete;
    TKVLeituraAntecipada& operator=(const TKVLeituraAntecipada&) = delete;

    // The next item, valid until the next call; null at the end. A fault of the thread is
    // thrown here.
    T* Proximo()
    {
        if (FAtual >= FLote.size()) {
            std::unique_lock<std::mutex> trava(FMutex);
            FMudou.wait(trava, [this] { return !FLotes.empty() || FFim; });
            if (FLotes.empty()) {
                if (FFalha)
                    std::rethrow_exception(FFalha);
                return nullptr;
            }
            FLote = std::move(FLotes.front());
            FLotes.pop_front();
            FAtual = 0;
            trava.unlock();
            FMudou.notify_all();
        }
        return &FLote[FAtual++];
    }
    // The bytes of the file read so far.
    qint64 Posicao() const { return FPosicao.load(std::memory_order_relaxed); }

private:
    static constexpr size_t kLote = 64;    // items handed over at a time
    static constexpr size_t kLotes = 16;   // batches read ahead at most

    void Ler()
    {
        std::vector<T> lote;
        lote.reserve(kLote);
        std::exception_ptr falha;
        bool fim = false;
        while (!fim) {
            try {
                fim = !FLer(lote);
            } catch (...) {
                falha = std::current_exception();
                fim = true;
            }
            FPosicao.store(FPosicaoLida(), std::memory_order_relaxed);
            if (!fim && lote.size() < kLote)
                continue;
            std::unique_lock<std::mutex> trava(FMutex);
            FMudou.wait(trava, [this] { return FParar || FLotes.size() < kLotes; });
            if (FParar)
                return;
            if (!lote.empty())
                FLotes.push_back(std::move(lote));
            lote = {};
            lote.reserve(kLote);
            FFim = fim;
            FFalha = falha;
            trava.unlock();
            FMudou.notify_all();
        }
    }

    TLer FLer;
    std::function<qint64()> FPosicaoLida;
    std::mutex FMutex;
    std::condition_variable FMudou;
    std::deque<std::vector<T>> FLotes;
    bool FFim = false;
    bool FParar = false;
    std::exception_ptr FFalha;
    std::atomic<qint64> FPosicao{0};
    std::vector<T> FLote;   // the batch being taken, the thread's no more
    size_t FAtual = 0;
    std::thread FThread;   // last: it starts when all the rest is made
};
