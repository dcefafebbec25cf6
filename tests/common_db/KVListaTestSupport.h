#pragma once

#include "KV.PaginaKeyset.h"

#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>

// Set-up shared by the tests of the paged lists.
namespace kvlista {

// The name-order indexes of both beneficiary registers (ascending and descending on
// ID_OPERADORA, NOME, BENEFICIARIOID), each made only when no index on those columns in that
// direction exists yet (the schema upgrade may bring them).
void GarantirIndices();
// n rows of the table for the operator, BENEFICIARIOID from primeiroId on, named by the SQL
// expression nome over the counter i (default "NOME " and i with five digits); CPF is i with
// eleven digits, CCO i with twelve, situation "1" for even i and "3" for odd ones.
void Preencher(const QString& tabela, int n, const QString& operadora, int primeiroId = 1,
               const QString& nome = QStringLiteral("'NOME ' || LPAD(:i, 5, '0')"));

// A paged list's window reads off its thread: the events are handled until its reads (rows, and
// the place of a page shown before it) are over. False when they did not end within 30 s.
template <class P>
bool EsperarLeitura(const P& pagina)
{
    return QTest::qWaitFor([&] { return !pagina.Lendo(); }, 30000);
}

// The same, and until its counts arrived too; true when the counts shown are the list's.
template <class P>
bool EsperarContagem(const P& pagina)
{
    return QTest::qWaitFor([&] { return !pagina.Lendo() && !pagina.ContagemPendente(); }, 30000) && pagina.Contado();
}

// A locate dialog's answer: what OK found, once its search is over (OK closes only after a
// match).
template <class D>
bool ConfirmarLocalizacao(D& dialogo)
{
    QSignalSpy resposta(&dialogo, &D::Localizado);
    dialogo.btnOK()->click();
    if (resposta.isEmpty() && !resposta.wait(30000))
        return false;
    return resposta.first().first().toBool();
}

// The same for the search itself, without OK.
template <class D>
bool Localizar(D& dialogo)
{
    QSignalSpy resposta(&dialogo, &D::Localizado);
    dialogo.Localizar([](bool) {});
    if (resposta.isEmpty() && !resposta.wait(30000))
        return false;
    return resposta.first().first().toBool();
}

// While it lives, the count that places a page shown before its number is known waits, in every
// list, until Soltar (or a cancel of its job): the rows shown before the count can be looked at.
class TPosicaoPresa
{
public:
    TPosicaoPresa()
    {
        // The job may still leave the wait after this object is gone: it holds the state.
        TKVPaginaKeyset::SetAntesDePosicionar([estado = FEstado](TKVTarefa::TExecucao& execucao) {
            execucao.DefinirInterrupcao([estado] { estado->Soltar(); });
            std::unique_lock<std::mutex> trava(estado->Mutex);
            ++estado->Chegadas;
            estado->Cond.wait(trava, [&] { return estado->Solta; });
            trava.unlock();
            execucao.DefinirInterrupcao({});
        });
    }
    ~TPosicaoPresa()
    {
        Soltar();
        TKVPaginaKeyset::SetAntesDePosicionar({});
    }
    TPosicaoPresa(const TPosicaoPresa&) = delete;
    TPosicaoPresa& operator=(const TPosicaoPresa&) = delete;

    // A count is held (the window's events handled meanwhile); false after 30 s.
    bool EsperarPresa()
    {
        return QTest::qWaitFor(
            [this] {
                const std::lock_guard<std::mutex> trava(FEstado->Mutex);
                return FEstado->Chegadas > 0;
            },
            30000);
    }
    void Soltar() { FEstado->Soltar(); }

private:
    struct TEstado
    {
        std::mutex Mutex;
        std::condition_variable Cond;
        int Chegadas = 0;
        bool Solta = false;
        void Soltar()
        {
            {
                const std::lock_guard<std::mutex> trava(Mutex);
                Solta = true;
            }
            Cond.notify_all();
        }
    };
    std::shared_ptr<TEstado> FEstado = std::make_shared<TEstado>();
};

} // namespace kvlista
