#pragma once

#include <functional>
#include <utility>

// A value the program keeps where it keeps its settings, so that the next start finds it too:
// the settings side installs the store at start-up. Without a store the value lasts for the run.
template <class T>
class TKVValorGuardado
{
public:
    struct TArmazem
    {
        std::function<T()> Ler;
        std::function<void(const T& valor)> Gravar;
    };
    // An empty store removes it.
    void SetArmazem(TArmazem armazem) { FArmazem = std::move(armazem); }
    T Ler() const { return FArmazem.Ler ? FArmazem.Ler() : FDaExecucao; }
    void Guardar(const T& valor)
    {
        if (FArmazem.Gravar)
            FArmazem.Gravar(valor);
        else
            FDaExecucao = valor;
    }

private:
    TArmazem FArmazem;
    T FDaExecucao{};
};
