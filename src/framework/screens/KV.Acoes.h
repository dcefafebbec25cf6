#pragma once

#include "KV.Comandos.h"

#include <QAction>

#include <array>
#include <cstddef>

// The actions of a window's commands (an enum with a last value Quantidade, KV.Comandos.h): one
// per command, so that none is ever looked up by a name or found null.
template <class E>
class TKVAcoes
{
public:
    static constexpr std::size_t N = std::size_t(E::Quantidade);

    QAction* operator[](E acao) const { return FAcoes[std::size_t(acao)]; }
    void Definir(E acao, QAction* a) { FAcoes[std::size_t(acao)] = a; }
    const std::array<QAction*, N>& Todas() const { return FAcoes; }

private:
    std::array<QAction*, N> FAcoes{};
};
