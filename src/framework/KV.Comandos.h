#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

// Commands of a window are named by an enum of its own whose last value, Quantidade, is their
// number (not a command): a command that does not exist is a compile error.

// True when a table of command definitions (each with a field Id) lists every command of the
// enum once, in the enum's order; meant for static_assert next to the table.
template <class D, std::size_t M>
constexpr bool KVAcoesCompletas(const std::array<D, M>& definicoes)
{
    using E = std::remove_cv_t<decltype(D::Id)>;
    if (M != std::size_t(E::Quantidade))
        return false;
    for (std::size_t i = 0; i < M; ++i)
        if (std::size_t(definicoes[i].Id) != i)
            return false;
    return true;
}

// The place of a separator in a list of a bar's or menu's commands.
struct TKVSeparador
{
};
inline constexpr TKVSeparador KVSeparador{};

// One item of a bar or a menu: a command or a separator.
template <class E>
struct TKVItemAcao
{
    constexpr TKVItemAcao(E acao) : Separador(false), Acao(acao) {}
    constexpr TKVItemAcao(TKVSeparador) : Separador(true), Acao{} {}
    bool Separador;
    E Acao;
};

template <class E>
using TKVItensAcao = std::initializer_list<TKVItemAcao<E>>;
