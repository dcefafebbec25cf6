/*
 * Checks that KVData's recalculation of index statistics reaches the engine's catalogue, and that
 * executed statements can be timed. The statistics tests load rows, call AtualizarEstatisticas and
 * then read rdb$indices through the fixture's queries, so both the returned index count and the
 * stored selectivity are judged. The timing test installs a global callback, runs a select and an
 * update, and removes the callback before creating a third statement.
 */
#include "KV.Data.h"

#include "KVListaTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QMutex>

namespace {

class EstatisticasTest : public KVWorkingDatabaseTest
{
protected:
    // The catalogue stores one divided by the number of distinct keys, so a lower figure means a
    // more selective index. The name is compared as stored: upper case unless the index was
    // created with a quoted name.
    double Seletividade(const QString& indice)
    {
        return Scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = ?"), {indice}).toDouble();
    }

    // A null flag counts as 0 through coalesce, so user indexes that are active are counted
    // whichever way the catalogue marks them.
    int IndicesDe(const QString& tabela)
    {
        return Scalar(QStringLiteral("select count(*) from rdb$indices where rdb$relation_name = ? and "
                                     "coalesce(rdb$system_flag, 0) = 0 and coalesce(rdb$index_inactive, 0) = 0"),
                      {tabela})
            .toInt();
    }
};

} // namespace

TEST_F(EstatisticasTest, ABulkLoadGetsTheSelectivityOfEveryIndexOfItsTable)
{
    const int indices = IndicesDe(QStringLiteral("BENEFICIARIO"));
    ASSERT_GT(indices, 3);
    // Made on the empty template: the engine never looked at a row.
    EXPECT_EQ(Seletividade(QStringLiteral("IDX_BENEFICIARIO_NOME")), 0.0);
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2000, kOperadora);
    EXPECT_EQ(KVData::AtualizarEstatisticas(QStringLiteral("Beneficiario"), 2000), indices);
    // Distinct keys: 2,000 ids, 2,000 names.
    EXPECT_NEAR(Seletividade(QStringLiteral("IDX_BENEFICIARIO_NOME")), 1.0 / 2000, 1e-7);
    EXPECT_NEAR(Seletividade(QStringLiteral("IDX_BENEFICIARIO_ID_DESC")), 1.0 / 2000, 1e-7);
    // Less than a tenth of what the statistics saw changes nothing; a tenth does.
    kvlista::Preencher(QStringLiteral("Beneficiario"), 199, kOperadora, 5001);
    // The threshold is a tenth of the 2,000 rows last seen, that is 200. With 199 the call
    // recomputes nothing and the old selectivity stays, although the table now holds 2,199 rows.
    EXPECT_EQ(KVData::AtualizarEstatisticas(QStringLiteral("Beneficiario"), 199), 0);
    EXPECT_NEAR(Seletividade(QStringLiteral("IDX_BENEFICIARIO_NOME")), 1.0 / 2000, 1e-7);
    // The argument decides, not a count of the table: 200 reaches the threshold though 199 rows
    // were added. The lower-case name finds the same table.
    EXPECT_EQ(KVData::AtualizarEstatisticas(QStringLiteral("beneficiario"), 200), indices);
    EXPECT_NEAR(Seletividade(QStringLiteral("IDX_BENEFICIARIO_NOME")), 1.0 / 2199, 1e-7);
    // Unasked, always; a table the catalogue does not know has no index to recompute.
    EXPECT_EQ(KVData::AtualizarEstatisticas(QStringLiteral("Beneficiario")), indices);
    EXPECT_EQ(KVData::AtualizarEstatisticas(QStringLiteral("Nao\" ; drop table Beneficiario; --")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario")).toInt(), 2199);
}

TEST_F(EstatisticasTest, AnIndexNameIsQuotedAsAnIdentifier)
{
    Exec(QStringLiteral("create table TabNova (id integer, nome varchar(10))"));
    // A doubled quote inside a quoted identifier stands for one, so the stored name is Idx "Nova"
    // ; x, with its case kept.
    Exec(QStringLiteral("create index \"Idx \"\"Nova\"\" ; x\" on TabNova (nome)"));
    Exec(QStringLiteral("insert into TabNova values (1, 'a')"));
    Exec(QStringLiteral("insert into TabNova values (2, 'b')"));
    EXPECT_EQ(KVData::AtualizarEstatisticas(QStringLiteral("TabNova")), 1);
    EXPECT_NEAR(Seletividade(QStringLiteral("Idx \"Nova\" ; x")), 0.5, 1e-7);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from TabNova")).toInt(), 2);
}

TEST_F(EstatisticasTest, EachStatementCanBeTimedWithItsPlan)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 50, kOperadora);
    QMutex mutex;
    QList<KVData::TMedidaConsulta> medidas;
    KVData::SetMedidor([&](const KVData::TMedidaConsulta& m) {
        const QMutexLocker trava(&mutex);
        medidas << m;
    });
    {
        auto q = KVData::CreateQuery(QStringLiteral("select first 10 nome from Beneficiario where id_operadora = :p "
                                                    "order by id_operadora, nome, BeneficiarioID"),
                                     false);
        q->SetParam(QStringLiteral("p"), kOperadora);
        q->Open();
        int n = 0;
        for (; !q->Eof(); q->Next())
            ++n;
        EXPECT_EQ(n, 10);
    }
    auto upd = KVData::CreateQuery(QStringLiteral("update Beneficiario set TEMERRO = 'N' where BeneficiarioID = 1"), false);
    upd->ExecSQL();
    // The callback refers to local variables, so it is removed before they go out of scope. The
    // statement created next must add no third entry.
    KVData::SetMedidor({});
    auto depois = KVData::CreateQuery(QStringLiteral("select count(*) from Beneficiario"), true);
    // Fatal on failure, because the lines below index both entries.
    ASSERT_EQ(medidas.size(), 2);
    EXPECT_TRUE(medidas.at(0).Texto.startsWith(QStringLiteral("select first 10 nome"))) << medidas.at(0).Texto.toStdString();
    EXPECT_EQ(medidas.at(0).Plano, QStringLiteral("PLAN (BENEFICIARIO ORDER IDX_BENEFICIARIO_NOME)"))
        << medidas.at(0).Plano.toStdString();
    // An update's plan is that of its search.
    EXPECT_TRUE(medidas.at(1).Plano.startsWith(QStringLiteral("PLAN (BENEFICIARIO INDEX ("))) << medidas.at(1).Plano.toStdString();
    EXPECT_GE(medidas.at(0).Segundos, 0.0);
    EXPECT_TRUE(medidas.at(1).Texto.startsWith(QStringLiteral("update Beneficiario")));
}
