#include "KV.PaginaKeyset.h"

#include "KV.Data.Coluna.h"
#include "KV.Data.Paralela.h"
#include "KV.Data.h"

#include "KVListaTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

class PaginaKeysetTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        kvlista::GarantirIndices();
        // The shown columns: the only fields a locate may name.
        TKVFieldList campos;
        for (const char* c : {"ID_BENEFICIARIO", "NOME", "CPF"})
            campos.AddField(TKVField(QString::fromLatin1(c), TKVFieldType::ftString, 70, 0));
        model.DefinirColunas(campos);
    }

    // The operator's register in name order, as the pages show it.
    static TKVConsulta Consulta(const QStringList& condicoes = {})
    {
        TKVConsulta c;
        c.Campos = QStringLiteral("id_beneficiario, nome, cpf, BeneficiarioID");
        c.Tabela = QStringLiteral("Beneficiario");
        c.Condicoes << QStringLiteral("id_operadora = :pOp") << condicoes;
        c.Parametros.insert(QStringLiteral("pOp"), kOperadora);
        c.ColunasFixas << QStringLiteral("id_operadora");
        c.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true,
                                 KVColuna::SemCaixa(QStringLiteral("Beneficiario"), QStringLiteral("NOME"))}
                << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
        return c;
    }

    // The list under a "contains" filter on the name.
    static TKVConsulta Contendo(const char* texto)
    {
        TKVConsulta c = Consulta();
        c.Adicionar(KVFiltro::CondicoesContem({{QStringLiteral("nome"), 70, QString::fromLatin1(texto)}}, true));
        return c;
    }

    // The reads of each step run in a job's thread, as a window runs them (here the test waits
    // for each one).
    static void LerEmTarefas(TKVPaginaKeyset& pagina)
    {
        pagina.SetExecutor([](const TKVPaginaKeyset::TLeituras& leituras) {
            TKVTarefa tarefa(KVTarefaBanco::NoAnexo([&](TKVConnection& c, TKVTarefa::TExecucao&) { leituras(&c); }));
            tarefa.Iniciar();
            tarefa.Esperar();
            if (!tarefa.Fim().Erro.isEmpty())
                throw EKVDatabaseError(tarefa.Fim().Erro);
            return true;
        });
    }

    // The ids of the list in its order, read in one statement.
    QList<int> Referencia(const QString& condicao = QString())
    {
        QList<int> ids;
        for (const QVariant& v :
             Column(QStringLiteral("select BeneficiarioID from Beneficiario where id_operadora = ? %1 order by nome, "
                                   "BeneficiarioID")
                        .arg(condicao.isEmpty() ? QString() : QStringLiteral("and ") + condicao),
                    {kOperadora}))
            ids << v.toInt();
        return ids;
    }

    QList<int> Ids() const
    {
        QList<int> ids;
        for (int r = 0; r < model.rowCount(); ++r)
            ids << model.Valor(r, QStringLiteral("BENEFICIARIOID")).toInt();
        return ids;
    }

    TKVTabelaModel model;
};

} // namespace

TEST_F(PaginaKeysetTest, PagesOfTwoThousandFiveHundredRows)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    kvlista::Preencher(QStringLiteral("Beneficiario"), 30, QStringLiteral("300001"), 5001);
    const QList<int> todos = Referencia();
    ASSERT_EQ(todos.size(), 2500);
    TKVPaginaKeyset pagina(model);
    pagina.Abrir(Consulta());
    const TKVPaginate& p = pagina.Paginacao();
    EXPECT_EQ(pagina.Total(), 2500);
    EXPECT_EQ(p.GetRecordSetDescription(), QStringLiteral("Página 1 de 3"));
    EXPECT_EQ(Ids(), todos.mid(0, 1000));
    pagina.Proxima();
    EXPECT_EQ(Ids(), todos.mid(1000, 1000));
    pagina.Proxima();
    EXPECT_EQ(p.CurrentPage(), 3);
    EXPECT_EQ(Ids(), todos.mid(2000));
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_FALSE(p.HasNextPage());
    EXPECT_TRUE(p.IsLastPage());
    pagina.Proxima();   // nothing beyond the last page
    EXPECT_EQ(p.CurrentPage(), 3);
    pagina.Anterior();
    EXPECT_EQ(Ids(), todos.mid(1000, 1000));
    pagina.Ultima();
    EXPECT_EQ(Ids(), todos.mid(2000));
    pagina.Primeira();
    EXPECT_EQ(Ids(), todos.mid(0, 1000));
    pagina.IrParaPagina(2);
    EXPECT_EQ(Ids(), todos.mid(1000, 1000));
    pagina.Anterior();
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_EQ(Ids(), todos.mid(0, 1000));
}

TEST_F(PaginaKeysetTest, NullNamesAndHomonymsAcrossPageBoundariesAppearExactlyOnce)
{
    const struct
    {
        const char* name;
        const char* nome;
    } cases[] = {
        // NULLs sort first: 1,013 of them, so page 1 ends among them.
        {"NulosNaFronteira", "IIF(MOD(:i, 2) = 0 AND :i < 2028, NULL, 'NOME ' || LPAD(:i, 5, '0'))"},
        // 40 homonyms at positions 971 to 1010.
        {"HomonimosNaFronteira", "IIF(:i BETWEEN 971 AND 1010, 'NOME 00990', 'NOME ' || LPAD(:i, 5, '0'))"},
        // Homonyms and NULLs together, every name on two pages.
        {"TudoJunto", "IIF(MOD(:i, 3) = 0, NULL, IIF(:i > 1500, 'ZE', 'ANA'))"},
        // Spellings of one name that compare equal and sort apart, in turns across the pages.
        {"GrafiasDeUmNome", "DECODE(MOD(:i, 5), 0, 'JOSÉ DA SILVA', 1, 'José da Silva', 2, 'jose da silva', 3, "
                            "'JOSE DA SILVA', 'José Da Silva')"},
        {"GrafiasEPrefixos", "DECODE(MOD(:i, 4), 0, 'Ana', 1, 'ANA', 2, 'ana ' || MOD(:i, 7), 'Ána')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("delete from Beneficiario"));
        kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora, 1, QString::fromLatin1(c.nome));
        const QList<int> todos = Referencia();
        TKVPaginaKeyset pagina(model);
        pagina.Abrir(Consulta());
        QList<int> frente = Ids();
        while (pagina.Paginacao().HasNextPage()) {
            pagina.Proxima();
            frente << Ids();
        }
        EXPECT_EQ(frente, todos);
        QList<int> tras = Ids();
        while (pagina.Paginacao().HasPrevPage()) {
            pagina.Anterior();
            tras = Ids() + tras;
        }
        EXPECT_EQ(tras, todos);
        // A jump to a row lands on the page the numbers give it.
        for (const int posicao : {0, 999, 1000, 1001, 2499}) {
            const int row = pagina.IrParaRegistro(QStringLiteral("BeneficiarioID"), todos.at(posicao));
            EXPECT_EQ(pagina.Paginacao().CurrentPage(), posicao / 1000 + 1) << posicao;
            EXPECT_EQ(row, posicao % 1000) << posicao;
            EXPECT_EQ(Ids(), todos.mid(posicao / 1000 * 1000, 1000)) << posicao;
        }
    }
}

TEST_F(PaginaKeysetTest, LocateFindsAMatchOnAnotherPageAndShowsIt)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    const QList<int> todos = Referencia();
    TKVPaginaKeyset pagina(model);
    pagina.Abrir(Consulta());
    // Found by the page's model first, then in the whole list.
    EXPECT_EQ(model.Localizar(QStringLiteral("nome"), QStringLiteral("nome 00012"), {}), 11);
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 1);
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("nome 02345"), {}), 344);
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 3);
    EXPECT_EQ(model.Valor(344, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 02345"));
    EXPECT_EQ(model.Localizar(QStringLiteral("cpf"), QStringLiteral("0000000123"), {}), 229);
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 2);
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("nome 0"), TKVOpcoesLocalizar{true, false}), -1);
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("NOME 0250"), TKVOpcoesLocalizar{false, true}), -1);
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("NOME 00250"), TKVOpcoesLocalizar{false, true}), 249);
    // A hostile text is only a value.
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("' OR 1=1 --"), {}), -1);
    EXPECT_EQ(model.Localizar(QStringLiteral("nome) or (1=1"), QStringLiteral("N"), {}), -1);
}

TEST_F(PaginaKeysetTest, LocateIgnoringCaseFindsTheFirstSpellingInListOrder)
{
    const char* nomes[] = {"bia", "Ana Paula", "ana", "ANA", "Beto", "anaí"};
    int id = 0;
    for (const char* n : nomes)
        Insert(QStringLiteral("Beneficiario"),
               {{"BENEFICIARIOID", ++id}, {"ID_OPERADORA", kOperadora}, {"NOME", QString::fromUtf8(n)}});
    TKVPaginaKeyset pagina(model, 2);   // two rows a page: most matches lie elsewhere
    pagina.Abrir(Consulta());
    // Neither case nor accents separate names: spellings of one name follow their ids.
    EXPECT_EQ(Ids(), (QList<int>{3, 4}));   // "ana", "ANA"
    pagina.Ultima();
    const struct
    {
        const char* texto;
        const char* nome;
    } cases[] = {{"an", "ana"}, {"ANA P", "Ana Paula"}, {"anaí", "anaí"}, {"ANAI", "anaí"}, {"b", "Beto"}, {"BI", "bia"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        // The whole list (the page's own rows are not looked at first here).
        const int row = pagina.Localizar(QStringLiteral("NOME"), QString::fromUtf8(c.texto), {});
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.Valor(row, QStringLiteral("NOME")).toString(), QString::fromUtf8(c.nome));
        pagina.Ultima();
    }
}

TEST_F(PaginaKeysetTest, ReloadShowsCommittedChangesOnTheSamePage)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    TKVPaginaKeyset pagina(model);
    pagina.Abrir(Consulta());
    pagina.Proxima();
    const QList<int> antes = Ids();
    // A row of page 1 goes: page 2 now starts one row later in the old numbering.
    Exec(QStringLiteral("delete from Beneficiario where BeneficiarioID = 10"));
    pagina.Recarregar();
    EXPECT_EQ(pagina.Total(), 2499);
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 2);
    EXPECT_EQ(Ids(), Referencia().mid(1000, 1000));
    EXPECT_EQ(Ids().first(), antes.at(1));
    // A new row, committed by another statement, is seen by the next read.
    Insert(QStringLiteral("Beneficiario"),
           {{"BENEFICIARIOID", 9000}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("NOME 01500A")}});
    pagina.Recarregar();
    const int row = pagina.IrParaRegistro(QStringLiteral("BeneficiarioID"), 9000);
    ASSERT_GE(row, 0);
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 2);
    EXPECT_EQ(model.Valor(row, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 01500A"));
    // The list shrinks under the last page: the new last page is shown.
    pagina.Ultima();
    Exec(QStringLiteral("delete from Beneficiario where BeneficiarioID > 1500"));
    pagina.Recarregar();
    EXPECT_EQ(pagina.Paginacao().GetRecordSetDescription(), QStringLiteral("Página 2 de 2"));
    EXPECT_EQ(Ids(), Referencia().mid(1000));
    EXPECT_EQ(pagina.IrParaRegistro(QStringLiteral("BeneficiarioID"), 2000), -1);
}

TEST_F(PaginaKeysetTest, EmptyListAndContainsFilter)
{
    TKVPaginaKeyset pagina(model);
    pagina.Abrir(Consulta());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(pagina.Paginacao().GetRecordSetDescription(), QStringLiteral("Página 1 de 1"));
    pagina.Ultima();
    pagina.Proxima();
    pagina.Anterior();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("A"), {}), -1);

    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    TKVConsulta filtrada = Consulta();
    filtrada.Adicionar(KVFiltro::CondicoesContem({{QStringLiteral("nome"), 70, QStringLiteral("1")}}, true));
    ASSERT_TRUE(filtrada.OrdemSemIndice);
    pagina.Abrir(filtrada);
    const QList<int> todos = Referencia(QStringLiteral("nome like '%1%'"));
    EXPECT_EQ(pagina.Total(), todos.size());
    QList<int> ids = Ids();
    while (pagina.Paginacao().HasNextPage()) {
        pagina.Proxima();
        ids << Ids();
    }
    EXPECT_EQ(ids, todos);
    pagina.Ultima();
    pagina.Anterior();
    EXPECT_EQ(Ids(), todos.mid(0, 1000));
}

TEST_F(PaginaKeysetTest, ContinuousListReadsOnOrRestartsAtTheMatch)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    const QList<int> todos = Referencia();
    {
        TKVListaContinua lista(model);
        lista.Abrir(Consulta());
        EXPECT_EQ(lista.Total(), 2500);
        EXPECT_EQ(model.rowCount(), 1000);
        ASSERT_TRUE(model.canFetchMore(QModelIndex()));
        model.fetchMore(QModelIndex());
        EXPECT_EQ(model.rowCount(), 2000);
        // A short list reads on to the match.
        EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("nome 02345"), {}), 2344);
        EXPECT_FALSE(lista.Reancorada());
        EXPECT_EQ(Ids(), todos);
    }
    {
        TKVListaContinua lista(model, 100);
        lista.Abrir(Consulta());
        // A long one restarts at it.
        EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("nome 01234"), {}), 0);
        EXPECT_TRUE(lista.Reancorada());
        EXPECT_EQ(Ids(), todos.mid(1233, 100));
        model.fetchMore(QModelIndex());
        EXPECT_EQ(Ids(), todos.mid(1233, 200));
        lista.Topo();
        EXPECT_FALSE(lista.Reancorada());
        EXPECT_EQ(Ids(), todos.mid(0, 100));
    }
}

TEST_F(PaginaKeysetTest, ShownBeforeItIsCountedThePagesStayExact)
{
    const struct
    {
        const char* name;
        int linhas;
    } cases[] = {{"TresPaginasEMeia", 2500}, {"DuasPaginasCheias", 2000}, {"MenosDeUmaPagina", 7}, {"Vazia", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("delete from Beneficiario"));
        if (c.linhas > 0)
            kvlista::Preencher(QStringLiteral("Beneficiario"), c.linhas, kOperadora);
        const QList<int> todos = Referencia();
        TKVPaginaKeyset pagina(model);
        ASSERT_TRUE(pagina.AbrirSemTotal(Consulta()));
        EXPECT_EQ(Ids(), todos.mid(0, 1000));
        // A page that is not full is the last one: then the total is known at once.
        EXPECT_EQ(pagina.TotalConhecido(), c.linhas < 1000);
        EXPECT_EQ(pagina.DescricaoPagina(), c.linhas < 1000 ? QStringLiteral("Página 1 de 1") : QStringLiteral("Página 1 de …"));
        QList<int> frente = Ids();
        while (pagina.Paginacao().HasNextPage()) {
            const int p = pagina.Paginacao().CurrentPage();
            pagina.Proxima();
            if (pagina.Paginacao().CurrentPage() == p)
                break;   // nothing past a full last page: the page stays
            frente << Ids();
        }
        EXPECT_EQ(frente, todos);
        // The end reached by reading tells the total.
        EXPECT_TRUE(pagina.TotalConhecido());
        EXPECT_EQ(pagina.Total(), c.linhas);
        EXPECT_EQ(pagina.DescricaoPagina(), pagina.Paginacao().GetRecordSetDescription());
    }
}

TEST_F(PaginaKeysetTest, TheCountArrivingLaterFixesThePagesAndTheLastPageCountsFirst)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    const QList<int> todos = Referencia();
    TKVPaginaKeyset pagina(model);
    pagina.AbrirSemTotal(Consulta());
    pagina.Proxima();
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 2 de …"));
    EXPECT_TRUE(pagina.DefinirTotal(2500));
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 2 de 3"));
    EXPECT_EQ(Ids(), todos.mid(1000, 1000));
    // A count smaller than the page shown: its last page.
    pagina.Ultima();
    EXPECT_TRUE(pagina.DefinirTotal(1500));
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 2 de 2"));
    // Without a count the last page counts first; a located row gets its exact page too.
    pagina.AbrirSemTotal(Consulta());
    pagina.Ultima();
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 3 de 3"));
    EXPECT_EQ(Ids(), todos.mid(2000));
    pagina.AbrirSemTotal(Consulta());
    const int row = pagina.IrParaRegistro(QStringLiteral("BeneficiarioID"), todos.at(2100));
    EXPECT_EQ(row, 100);
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 3);
    EXPECT_EQ(Ids(), todos.mid(2000));
    EXPECT_TRUE(pagina.TotalConhecido());
}

TEST_F(PaginaKeysetTest, ReadingAgainAfterADeleteAndACancelledRead)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    TKVPaginaKeyset pagina(model);
    pagina.Abrir(Consulta());
    pagina.Proxima();
    const QList<int> antes = Ids();
    // The page's first row goes: the page starts at its second, the total is the caller's.
    Exec(QStringLiteral("delete from Beneficiario where BeneficiarioID = ?"), {antes.first()});
    pagina.DefinirTotal(2499);
    EXPECT_TRUE(pagina.Reler());
    EXPECT_EQ(Ids(), Referencia().mid(1000, 1000));
    EXPECT_EQ(Ids().first(), antes.at(1));
    // An emptied last page gives the one before.
    pagina.Ultima();
    Exec(QStringLiteral("delete from Beneficiario where BeneficiarioID > 2000"));
    EXPECT_TRUE(pagina.Reler());
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 2);
    EXPECT_EQ(Ids(), Referencia().mid(1000, 1000));
    // A step whose reads were cancelled changes nothing.
    const QList<int> mostrados = Ids();
    int pedidas = 0;
    pagina.SetExecutor([&](const TKVPaginaKeyset::TLeituras&) {
        ++pedidas;
        return false;
    });
    EXPECT_FALSE(pagina.Primeira());
    EXPECT_FALSE(pagina.AbrirSemTotal(Consulta(QStringList{QStringLiteral("1 = 0")})));
    EXPECT_EQ(pagina.Localizar(QStringLiteral("NOME"), QStringLiteral("NOME 00001"), {}), -1);
    EXPECT_EQ(pedidas, 3);
    EXPECT_EQ(Ids(), mostrados);
    EXPECT_EQ(pagina.Paginacao().CurrentPage(), 2);
    EXPECT_EQ(pagina.Consulta().Condicoes, Consulta().Condicoes);
    // An executor that runs the reads elsewhere gets a connection for them.
    TKVConnection* usada = nullptr;
    pagina.SetExecutor([&](const TKVPaginaKeyset::TLeituras& leituras) {
        usada = KVData::DefaultConnection();
        leituras(usada);
        return true;
    });
    EXPECT_TRUE(pagina.Primeira());
    EXPECT_EQ(usada, KVData::DefaultConnection());
    EXPECT_EQ(Ids(), Referencia().mid(0, 1000));
}

TEST_F(PaginaKeysetTest, ASampleSendsAPlainlyRareFilterToTheSortWhichCountsItAndACommonOneToTheIndex)
{
    // 6,000 rows first in the order that no filter below keeps, then 6,000 marked ones.
    kvlista::Preencher(QStringLiteral("Beneficiario"), 12000, kOperadora, 1,
                       QStringLiteral("IIF(:i > 6000, 'ZZ MARCA ', 'AA ') || LPAD(:i, 5, '0')"));
    TKVPaginaKeyset pagina(model);
    LerEmTarefas(pagina);
    const struct
    {
        const char* name;
        const char* texto;
        const char* condicao;
        bool contada;   // the sort answered, and counted the list
    } cases[] = {{"RaraNoComeco", "marca", "nome like 'ZZ MARCA%'", true}, {"Comum", "1", "nome like '%1%'", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pagina.AbrirSemTotal(Contendo(c.texto)));
        const QList<int> todos = Referencia(QString::fromLatin1(c.condicao));
        ASSERT_GT(todos.size(), 1000);
        EXPECT_EQ(Ids(), todos.mid(0, 1000));
        EXPECT_EQ(pagina.TotalConhecido(), c.contada);
        if (c.contada) {
            EXPECT_EQ(pagina.Total(), todos.size());
        }
    }
}

TEST_F(PaginaKeysetTest, OffTheWindowsThreadASortedListPagesThroughTheSameRowsWhereverTheSampleSendsIt)
{
    // 6,000 rows first in the order that the rare filter does not keep, then 6,000 marked ones:
    // the sample sends the rare and the empty filter to the sort, the common one to the index.
    kvlista::Preencher(QStringLiteral("Beneficiario"), 12000, kOperadora, 1,
                       QStringLiteral("IIF(:i > 6000, 'ZZ MARCA ', 'AA ') || LPAD(:i, 5, '0')"));
    TKVPaginaKeyset pagina(model);
    LerEmTarefas(pagina);
    const struct
    {
        const char* name;
        const char* texto;
        const char* condicao;
    } cases[] = {{"RaraNoComeco", "marca", "nome like 'ZZ MARCA%'"},
                 {"Comum", "1", "nome like '%1%'"},
                 {"Nenhuma", "X", "1 = 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pagina.AbrirSemTotal(Contendo(c.texto)));
        const QList<int> todos = Referencia(QString::fromLatin1(c.condicao));
        if (pagina.TotalConhecido()) {
            EXPECT_EQ(pagina.Total(), todos.size());
        }
        QList<int> ids = Ids();
        while (pagina.Paginacao().HasNextPage()) {
            const int p = pagina.Paginacao().CurrentPage();
            pagina.Proxima();
            if (pagina.Paginacao().CurrentPage() == p)
                break;
            ids << Ids();
        }
        EXPECT_EQ(ids, todos);
        // Back from the last page: the one before it.
        const int paginas = (todos.size() + 999) / 1000;
        pagina.Anterior();
        EXPECT_EQ(Ids(), todos.mid(std::max(0, paginas - 2) * 1000, 1000));
        pagina.Primeira();
        EXPECT_EQ(Ids(), todos.mid(0, 1000));
    }
}

// A window reads off its thread: a located row shows at once, its page number unknown, and the
// count that places it comes after; the row found stays the one the window selects.
TEST_F(PaginaKeysetTest, OffTheThreadALocatedRowShowsAtOnceAndItsPageWhenCounted)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    const QList<int> todos = Referencia();
    QObject janela;
    TKVPaginaKeyset pagina(model);
    QList<TKVPaginaKeyset::TFim> passos;
    QList<int> deslocamentos;
    pagina.LerEmTarefas(
        &janela, {}, [&](const TKVPaginaKeyset::TFim& fim) { passos << fim; },
        [&](int d) { deslocamentos << d; });
    ASSERT_TRUE(pagina.Abrir(Consulta()));
    EXPECT_TRUE(pagina.Ocupada()) << "the read runs off the thread";
    ASSERT_TRUE(kvlista::EsperarLeitura(pagina));
    ASSERT_EQ(passos.size(), 1);
    EXPECT_TRUE(passos.last().Ok());
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 1 de 3"));

    // What the window has when the match is told.
    std::optional<IKVLocalizador::TAchado> achado;
    QList<int> vistos;
    QString descricao;
    bool conhecida = true;
    pagina.Localizar(QStringLiteral("NOME"), QStringLiteral("nome 02345"), {}, [&](const IKVLocalizador::TAchado& a) {
        achado = a;
        vistos = Ids();
        descricao = pagina.DescricaoPagina();
        conhecida = pagina.PaginaConhecida() || !pagina.PosicaoPendente();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return achado.has_value(); }, 30000));
    // The rows from the match on, at once.
    EXPECT_EQ(achado->Linha, 0);
    EXPECT_EQ(vistos, todos.mid(2344, 156));
    EXPECT_FALSE(conhecida);
    EXPECT_EQ(descricao, QStringLiteral("Página … de 3"));
    // Then its own page: page 3, the match 344 rows down.
    ASSERT_TRUE(kvlista::EsperarLeitura(pagina));
    EXPECT_TRUE(pagina.PaginaConhecida());
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 3 de 3"));
    EXPECT_EQ(Ids(), todos.mid(2000));
    EXPECT_EQ(deslocamentos, QList<int>{344});
    // A page of unknown number moves on by its keys, and is placed in turn.
    achado.reset();
    pagina.Localizar(QStringLiteral("NOME"), QStringLiteral("nome 00500"), {}, [&](const IKVLocalizador::TAchado& a) {
        achado = a;
        conhecida = pagina.PaginaConhecida();
        pagina.Proxima();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return achado.has_value(); }, 30000));
    EXPECT_FALSE(conhecida);
    ASSERT_TRUE(kvlista::EsperarLeitura(pagina));
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 2 de 3"));
    EXPECT_EQ(Ids(), todos.mid(1000, 1000));
    EXPECT_EQ(deslocamentos.last(), 499);
    // Nothing there: no rows move.
    achado.reset();
    pagina.Localizar(QStringLiteral("NOME"), QStringLiteral("zeca"), {}, [&](const IKVLocalizador::TAchado& a) { achado = a; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return achado.has_value(); }, 30000));
    EXPECT_EQ(achado->Linha, -1);
    EXPECT_FALSE(achado->Cancelado);
    EXPECT_EQ(Ids(), todos.mid(1000, 1000));
}

// A new move takes over from a read still under way: the stale one is told it was cancelled,
// its rows never show, and a count that came meanwhile is taken once the new one ends.
TEST_F(PaginaKeysetTest, OffTheThreadANewMoveCancelsAStaleOne)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    const QList<int> todos = Referencia();
    QObject janela;
    TKVPaginaKeyset pagina(model);
    pagina.LerEmTarefas(&janela, {}, {});
    ASSERT_TRUE(pagina.AbrirSemTotal(Consulta()));
    ASSERT_TRUE(kvlista::EsperarLeitura(pagina));
    std::optional<IKVLocalizador::TAchado> achado;
    pagina.Localizar(QStringLiteral("NOME"), QStringLiteral("nome 02345"), {},
                     [&](const IKVLocalizador::TAchado& a) { achado = a; });
    pagina.DefinirTotal(2500);
    EXPECT_FALSE(pagina.TotalConhecido()) << "taken when the read ends";
    pagina.Proxima();
    ASSERT_TRUE(QTest::qWaitFor([&] { return achado.has_value() && !pagina.Ocupada(); }, 30000));
    EXPECT_TRUE(achado->Cancelado);
    EXPECT_EQ(Ids(), todos.mid(1000, 1000));
    EXPECT_TRUE(pagina.TotalConhecido());
    EXPECT_EQ(pagina.DescricaoPagina(), QStringLiteral("Página 2 de 3"));
}
