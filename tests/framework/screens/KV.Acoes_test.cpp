/*
 * Checks a set of actions indexed by a command enumeration. At compile time, definition tables
 * must hold each command once and in the enumeration's order; at run time, actions are stored by
 * command, read back singly or all together, and looked up to build a bar with separators.
 */
#include "KV.Acoes.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Quantidade must stay last: its value is the number of commands before it, 3 here, which is the
// size the action set reports.
enum class TComandoTeste { Abrir, Salvar, Fechar, Quantidade };

struct TDefinicaoTeste
{
    TComandoTeste Id;
    const char* Nome;
};

using C = TComandoTeste;
// One correct table and three that each break a single rule: a missing command, two swapped ones,
// and one repeated in place of another. The last two keep the full length of 3, so a check of the
// size alone would accept them.
constexpr std::array<TDefinicaoTeste, 3> kCompleta{{{C::Abrir, "abrir"}, {C::Salvar, "salvar"}, {C::Fechar, "fechar"}}};
constexpr std::array<TDefinicaoTeste, 2> kFaltando{{{C::Abrir, "abrir"}, {C::Salvar, "salvar"}}};
constexpr std::array<TDefinicaoTeste, 3> kForaDeOrdem{{{C::Abrir, "abrir"}, {C::Fechar, "fechar"}, {C::Salvar, "salvar"}}};
constexpr std::array<TDefinicaoTeste, 3> kRepetida{{{C::Abrir, "abrir"}, {C::Abrir, "abrir"}, {C::Fechar, "fechar"}}};

// The check runs where the tables are written: a table that misses, repeats or reorders a
// command does not compile there.
static_assert(KVAcoesCompletas(kCompleta));
static_assert(!KVAcoesCompletas(kFaltando));
static_assert(!KVAcoesCompletas(kForaDeOrdem));
static_assert(!KVAcoesCompletas(kRepetida));

} // namespace

TEST(KVAcoes, OneActionPerCommandAndTheItemsOfABar)
{
    QObject dono;
    TKVAcoes<C> acoes;
    EXPECT_EQ(TKVAcoes<C>::N, 3u);
    for (const TDefinicaoTeste& d : kCompleta) {
        // The QObject owns the actions and deletes them when the test ends.
        auto* a = new QAction(QString::fromLatin1(d.Nome), &dono);
        acoes.Definir(d.Id, a);
    }
    EXPECT_EQ(acoes[C::Salvar]->text(), QStringLiteral("salvar"));
    QStringList todas;
    for (QAction* a : acoes.Todas())
        todas << a->text();
    EXPECT_EQ(todas, (QStringList{"abrir", "salvar", "fechar"}));

    const TKVItensAcao<C> itens = {C::Abrir, KVSeparador, C::Fechar};
    QStringList barra;
    // Separador is tested first, because a separator stands for no command and must not be used to
    // look up an action.
    for (const TKVItemAcao<C>& i : itens)
        barra << (i.Separador ? QStringLiteral("-") : acoes[i.Acao]->text());
    EXPECT_EQ(barra, (QStringList{"abrir", "-", "fechar"}));
}
