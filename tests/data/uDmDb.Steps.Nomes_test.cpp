/*
 * Checks that person names sort and compare in the Brazilian order, without regard to case or
 * accents in comparisons, both in a new database and in one upgraded from 1.7.0.4. The fixture's
 * helpers read from the system tables which domain a column has and which columns an index covers,
 * and read names back in a requested order. The first test inserts names whose id order differs
 * from the expected order. The second records the byte order before the upgrade, runs it, and
 * compares the order, the stored texts, the indexes and the log; it then turns the stamp back and
 * upgrades once more to show that repeating the step changes nothing.
 */
#include "KV.Data.Coluna.h"
#include "KV.DBUpdate.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KVWorkingDatabaseTest.h"
#include "uDmDb.Steps.h"

#include <QDir>

namespace {

class NomesTest : public KVWorkingDatabaseTest
{
protected:
    // Names the domain a column is based on. Both arguments must be in capitals, as the catalogue
    // stores them, and trim removes the padding of the system column.
    QString Dominio(const QString& tabela, const QString& coluna)
    {
        return Scalar(QStringLiteral("select trim(rdb$field_source) from rdb$relation_fields where rdb$relation_name = ? "
                                     "and rdb$field_name = ?"),
                      {tabela, coluna})
            .toString();
    }
    // The order is pasted into the SQL because a column list or a COLLATE clause cannot be a bound
    // parameter; the callers pass fixed texts.
    QStringList Nomes(const QString& ordem)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select nome from Beneficiario order by %1").arg(ordem)))
            r << v.toString();
        return r;
    }
    // Gives the index's columns in key order, since rdb$field_position is the place within the
    // index. An index that does not exist gives an empty list.
    QStringList SegmentosDe(const QString& indice)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select trim(rdb$field_name) from rdb$index_segments where "
                                                       "rdb$index_name = ? order by rdb$field_position"),
                                        {indice}))
            r << v.toString();
        return r;
    }
};

// Table and column pairs expected to have the domain DM_NOME_PESSOA. The column's name is not the
// same in every table, so both are listed.
const char* const kColunas[][2] = {{"BENEFICIARIO", "NOME"},   {"BENEFICIARIO_ANS", "NOME"},
                                   {"MOVIMENTO", "NOME"},      {"MOVIMENTOERRO", "NOME"},
                                   {"RPX_INCLUIDOS", "NOME_BENEFICIARIO"}, {"RPX_REJEITADOS", "NOME"}};

} // namespace

TEST_F(NomesTest, ANewDatabaseOrdersNamesAsABrazilianReaderDoes)
{
    for (const auto& k : kColunas) {
        SCOPED_TRACE(k[0]);
        EXPECT_EQ(Dominio(QLatin1String(k[0]), QLatin1String(k[1])), QStringLiteral("DM_NOME_PESSOA"));
    }
    // Firebird gives a column declared without a named domain a generated one starting with RDB$.
    // The mother's name must still have one of those, which shows that the change is limited to
    // the chosen columns.
    EXPECT_EQ(Dominio(QStringLiteral("BENEFICIARIO"), QStringLiteral("NOME_MAE_BENEFICIARIO")).left(4), QStringLiteral("RDB$"));
    // The list's indexes were made again, on the same columns.
    EXPECT_EQ(SegmentosDe(QStringLiteral("IDX_BENEFICIARIO_NOME")), (QStringList{"ID_OPERADORA", "NOME", "BENEFICIARIOID"}));
    EXPECT_EQ(SegmentosDe(QStringLiteral("IDX_BENEFICIARIO_ANS_NOME_DESC")),
              (QStringList{"ID_OPERADORA", "NOME", "BENEFICIARIOID"}));
    // The ids follow this order, from Zé as 1 to Ivo as 10, so a result in order of insertion
    // cannot pass for a sorted one.
    const char* nomes[] = {"Zé", "Conceição", "Célia", "CELIA", "celia", "ANA", "Ana", "Álvaro", "Íris", "Ivo"};
    int id = 0;
    for (const char* n : nomes)
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", ++id}, {"ID_OPERADORA", kOperadora}, {"NOME", QString::fromUtf8(n)}});
    // Ana has id 7 and ANA has id 6, yet Ana comes first: the collation itself settles names that
    // differ in case, before BeneficiarioID is looked at. Accents come after case, giving celia,
    // CELIA, Célia.
    const QStringList esperado = {QString::fromUtf8("Álvaro"), "Ana", "ANA", "celia", "CELIA", QString::fromUtf8("Célia"),
                                  QString::fromUtf8("Conceição"), QString::fromUtf8("Íris"), "Ivo", QString::fromUtf8("Zé")};
    EXPECT_EQ(Nomes(QStringLiteral("nome, BeneficiarioID")), esperado);
    // The index gives the same order, and the order's own collation compares as it sorts.
    EXPECT_EQ(Nomes(QStringLiteral("id_operadora, nome, BeneficiarioID")), esperado);
    // Naming the collation explicitly must give the same list as the column's own order.
    EXPECT_EQ(Nomes(QStringLiteral("nome collate PT_BR_ORDEM, BeneficiarioID")), esperado);
    // Equal ignoring case and accents, found along the index.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where nome = 'celia'")).toInt(), 3);
    // The prefix is written without the cedilla and the tilde and still finds Conceição.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where nome starting with 'conceicao'")).toInt(), 1);
    // The UTF8 collation compares exactly, so of celia, CELIA and Célia just the first matches,
    // against three under the column's own collation.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where nome collate UTF8 = 'celia'")).toInt(), 1);
    EXPECT_TRUE(KVColuna::SemCaixa(QStringLiteral("Beneficiario"), QStringLiteral("NOME")));
}

TEST_F(NomesTest, AnOlderDatabaseIsUpgradedToTheBrazilianOrderWithItsNamesKept)
{
    // A database as release 1.7.0.4 left it: the template brought through the steps up to that
    // version and stamped with it.
    const QString antigo = AbrirVersao(QStringLiteral("1.7.0.4"));
    // An empty result means that the older database could not be prepared, and the rest would have
    // nothing to test.
    ASSERT_FALSE(antigo.isEmpty());
    EXPECT_EQ(TKVDBUpdate().GetDBVersion(), QStringLiteral("1.7.0.4"));
    // Makes sure the starting point really lacks the new domain; otherwise the later checks would
    // pass without the step doing anything.
    EXPECT_NE(Dominio(QStringLiteral("BENEFICIARIO"), QStringLiteral("NOME")), QStringLiteral("DM_NOME_PESSOA"));
    // A column the step cannot take (widened by hand) keeps its order and says so.
    Exec(QStringLiteral("alter table RPX_REJEITADOS alter column NOME type varchar(80) character set UTF8"));
    const char* nomes[] = {"Conceição", "CÉLIA", "celia", "Bia", "ANA", "Álvaro", "ana"};
    // Holds the names in order of insertion, which is also id order, to compare with the tables
    // after the upgrade.
    QStringList gravados;
    int id = 0;
    for (const char* n : nomes) {
        const QString nome = QString::fromUtf8(n);
        gravados << nome;
        ++id;
        // The same id and name go into both tables, so the loop after the upgrade can use one
        // expected list for the two.
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", kOperadora}, {"NOME", nome}});
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", kOperadora}, {"NOME", nome}});
    }
    // Before: the order of the bytes.
    const QStringList bytes = {"ANA", "Bia", QString::fromUtf8("Conceição"), QString::fromUtf8("CÉLIA"), "ana", "celia",
                               QString::fromUtf8("Álvaro")};
    // In UTF-8 capitals come before small letters and an accented letter starts with a byte above
    // all of ASCII. So Conceição precedes CÉLIA, because o is below the first byte of É, and
    // Álvaro comes last.
    EXPECT_EQ(Nomes(QStringLiteral("nome, BeneficiarioID")), bytes);
    EXPECT_FALSE(KVColuna::SemCaixa(QStringLiteral("Beneficiario"), QStringLiteral("NOME")));

    // The upgrade the program runs when it opens the database.
    Tdmdb upgrade;
    ASSERT_NO_THROW(upgrade.DatabaseUpdate());
    EXPECT_EQ(upgrade.StepsRun(), DBUpgradeStepsAfter(QStringLiteral("1.7.0.4")));
    EXPECT_EQ(upgrade.StepsRun().value(0), QStringLiteral("1.7.0.5"));
    EXPECT_EQ(TKVDBUpdate().GetDBVersion(), DBUpgradeSteps().back().Version);
    // The whole log must be this one notice, so an unexpected message from another table or step
    // also fails the test.
    const QStringList aviso = {QStringLiteral("RPX_REJEITADOS.NOME não é VARCHAR(70) UTF8: os nomes seguem na ordem dos bytes.")};
    EXPECT_EQ(upgrade.UpdateLog(), aviso);

    // The names are kept as they were written, and now sort as a Brazilian reader expects,
    // along the index of the list.
    const QStringList ordem = {QString::fromUtf8("Álvaro"), "ana", "ANA", "Bia", "celia", QString::fromUtf8("CÉLIA"),
                               QString::fromUtf8("Conceição")};
    for (const char* tabela : {"Beneficiario", "Beneficiario_ANS"}) {
        SCOPED_TRACE(tabela);
        const QString t = QLatin1String(tabela);
        // Unquoted names are stored in capitals, hence toUpper for the catalogue; the SQL below
        // can use the mixed-case name.
        EXPECT_EQ(Dominio(t.toUpper(), QStringLiteral("NOME")), QStringLiteral("DM_NOME_PESSOA"));
        EXPECT_TRUE(KVColuna::SemCaixa(t, QStringLiteral("NOME")));
        QStringList guardados;
        for (const QVariant& v : Column(QStringLiteral("select nome from %1 order by BeneficiarioID").arg(t)))
            guardados << v.toString();
        // Read by id, the texts must equal what was inserted, including case and accents: the
        // change touches the order and not the data.
        EXPECT_EQ(guardados, gravados);
        // Read along the list's index by name (the engine refuses the plan when the index does
        // not give the order asked).
        QStringList lidos;
        // Each %1 is replaced by the table name, so Beneficiario_ANS gives
        // IDX_Beneficiario_ANS_NOME, which the engine folds to capitals. The order by has to match
        // the index's columns for the plan to be accepted.
        for (const QVariant& v : Column(QStringLiteral("select nome from %1 where id_operadora = ? plan (%1 order IDX_%1_NOME) "
                                                       "order by id_operadora, nome, BeneficiarioID")
                                            .arg(t),
                                        {kOperadora}))
            lidos << v.toString();
        EXPECT_EQ(lidos, ordem);
    }
    for (const char* indice : {"IDX_BENEFICIARIO_NOME", "IDX_BENEFICIARIO_NOME_DESC", "IDX_BENEFICIARIO_ANS_NOME",
                               "IDX_BENEFICIARIO_ANS_NOME_DESC"}) {
        SCOPED_TRACE(indice);
        const QString i = QLatin1String(indice);
        EXPECT_EQ(SegmentosDe(i), (QStringList{"ID_OPERADORA", "NOME", "BENEFICIARIOID"}));
        // An ascending index may have NULL or 0 as its type, which coalesce brings to 0; a
        // descending one has 1.
        EXPECT_EQ(Scalar(QStringLiteral("select coalesce(rdb$index_type, 0) from rdb$indices where rdb$index_name = ?"), {i})
                      .toInt(),
                  i.endsWith(QLatin1String("_DESC")) ? 1 : 0);
    }
    // Finds celia and CÉLIA, the two spellings inserted above.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where nome = 'celia'")).toInt(), 2);
    // The column the step left keeps its own type.
    EXPECT_NE(Dominio(QStringLiteral("RPX_REJEITADOS"), QStringLiteral("NOME")), QStringLiteral("DM_NOME_PESSOA"));
    // Follows the column to its domain for the length in characters, which must still be the 80
    // set by hand and not 70.
    EXPECT_EQ(Scalar(QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f on "
                                    "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'RPX_REJEITADOS' "
                                    "and r.rdb$field_name = 'NOME'")).toInt(),
              80);

    // Stamped back and opened again: nothing left to do, nothing changed.
    Exec(QStringLiteral("update DBINFO set VERSION = '1.7.0.4'"));
    // A new object reads the turned-back stamp and runs the steps again over columns that already
    // have the domain.
    Tdmdb denovo;
    ASSERT_NO_THROW(denovo.DatabaseUpdate());
    // The notice returns because RPX_REJEITADOS.NOME is still 80 wide, and nothing else is
    // reported.
    EXPECT_EQ(denovo.UpdateLog(), aviso);
    EXPECT_EQ(Nomes(QStringLiteral("id_operadora, nome, BeneficiarioID")), ordem);
    EXPECT_EQ(TKVDBUpdate().GetDBVersion(), DBUpgradeSteps().back().Version);
    // Closes the connection shared through the singleton, so this database does not stay open
    // after the test.
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
}
