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
    QString Dominio(const QString& tabela, const QString& coluna)
    {
        return Scalar(QStringLiteral("select trim(rdb$field_source) from rdb$relation_fields where rdb$relation_name = ? "
                                     "and rdb$field_name = ?"),
                      {tabela, coluna})
            .toString();
    }
    QStringList Nomes(const QString& ordem)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select nome from Beneficiario order by %1").arg(ordem)))
            r << v.toString();
        return r;
    }
    QStringList SegmentosDe(const QString& indice)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select trim(rdb$field_name) from rdb$index_segments where "
                                                       "rdb$index_name = ? order by rdb$field_position"),
                                        {indice}))
            r << v.toString();
        return r;
    }
    // Runs the step again on the database in use, as an upgrade from the version before it would.
    QStringList Ordenar()
    {
        TKVDBUpdate update;
        TDBUpgradeContext c(update, *TKVDBConnection::GetInstance()->GetConnection());
        KVOrdenarNomes(c);
        return c.LogLines();
    }
};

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
    EXPECT_EQ(Dominio(QStringLiteral("BENEFICIARIO"), QStringLiteral("NOME_MAE_BENEFICIARIO")).left(4), QStringLiteral("RDB$"));
    // The list's indexes were made again, on the same columns.
    EXPECT_EQ(SegmentosDe(QStringLiteral("IDX_BENEFICIARIO_NOME")), (QStringList{"ID_OPERADORA", "NOME", "BENEFICIARIOID"}));
    EXPECT_EQ(SegmentosDe(QStringLiteral("IDX_BENEFICIARIO_ANS_NOME_DESC")),
              (QStringList{"ID_OPERADORA", "NOME", "BENEFICIARIOID"}));
    const char* nomes[] = {"Zé", "Conceição", "Célia", "CELIA", "celia", "ANA", "Ana", "Álvaro", "Íris", "Ivo"};
    int id = 0;
    for (const char* n : nomes)
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", ++id}, {"ID_OPERADORA", kOperadora}, {"NOME", QString::fromUtf8(n)}});
    const QStringList esperado = {QString::fromUtf8("Álvaro"), "Ana", "ANA", "celia", "CELIA", QString::fromUtf8("Célia"),
                                  QString::fromUtf8("Conceição"), QString::fromUtf8("Íris"), "Ivo", QString::fromUtf8("Zé")};
    EXPECT_EQ(Nomes(QStringLiteral("nome, BeneficiarioID")), esperado);
    // The index gives the same order, and the order's own collation compares as it sorts.
    EXPECT_EQ(Nomes(QStringLiteral("id_operadora, nome, BeneficiarioID")), esperado);
    EXPECT_EQ(Nomes(QStringLiteral("nome collate PT_BR_ORDEM, BeneficiarioID")), esperado);
    // Equal ignoring case and accents, found along the index.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where nome = 'celia'")).toInt(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where nome starting with 'conceicao'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where nome collate UTF8 = 'celia'")).toInt(), 1);
    EXPECT_TRUE(KVColuna::SemCaixa(QStringLiteral("Beneficiario"), QStringLiteral("NOME")));
}

TEST_F(NomesTest, TheColumnsOfAnOlderDatabaseAreChangedWithTheirRows)
{
    // A database of the previous version: the template brought through the steps before this one.
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    const QString antigo = QDir(dir.path()).filePath(QStringLiteral("antigo.fdb"));
    QString cls, msg;
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(antigo, &cls, &msg)) << msg.toStdString();
    KVConnectDefaultTo(antigo);
    {
        TKVDBUpdate update;
        TDBUpgradeContext c(update, *TKVDBConnection::GetInstance()->GetConnection());
        for (const TDBUpgradeStep& step : DBUpgradeSteps())
            if (CompareDBVersions(step.Version, QStringLiteral("1.7.0.4")) <= 0
                && CompareDBVersions(step.Version, QStringLiteral("1.5.9.6")) > 0)
                step.Run(c);
    }
    // A column the step cannot take keeps its order and says so.
    Exec(QStringLiteral("alter table RPX_REJEITADOS alter column NOME type varchar(80) character set UTF8"));
    Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, NOME) values (1, ?, 'ana')"), {kOperadora});
    Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, NOME) values (2, ?, 'Bia')"), {kOperadora});
    Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, NOME) values (3, ?, 'ANA')"), {kOperadora});
    EXPECT_EQ(Nomes(QStringLiteral("nome, BeneficiarioID")), (QStringList{"ANA", "Bia", "ana"}));   // bytes
    EXPECT_FALSE(KVColuna::SemCaixa(QStringLiteral("Beneficiario"), QStringLiteral("NOME")));

    const QStringList log = Ordenar();
    EXPECT_EQ(log, QStringList{QStringLiteral("RPX_REJEITADOS.NOME não é VARCHAR(70) UTF8: os nomes seguem na ordem dos bytes.")});
    EXPECT_EQ(Dominio(QStringLiteral("BENEFICIARIO"), QStringLiteral("NOME")), QStringLiteral("DM_NOME_PESSOA"));
    EXPECT_NE(Dominio(QStringLiteral("RPX_REJEITADOS"), QStringLiteral("NOME")), QStringLiteral("DM_NOME_PESSOA"));
    EXPECT_TRUE(KVColuna::SemCaixa(QStringLiteral("Beneficiario"), QStringLiteral("NOME")));
    EXPECT_EQ(Nomes(QStringLiteral("nome, BeneficiarioID")), (QStringList{"ana", "ANA", "Bia"}));
    EXPECT_EQ(Nomes(QStringLiteral("id_operadora, nome, BeneficiarioID")), (QStringList{"ana", "ANA", "Bia"}));
    EXPECT_EQ(SegmentosDe(QStringLiteral("IDX_BENEFICIARIO_NOME_DESC")), (QStringList{"ID_OPERADORA", "NOME", "BENEFICIARIOID"}));
    EXPECT_EQ(Scalar(QStringLiteral("select coalesce(rdb$index_type, 0) from rdb$indices where rdb$index_name = "
                                    "'IDX_BENEFICIARIO_NOME_DESC'")).toInt(),
              1);
    // Run again: nothing left to do.
    EXPECT_EQ(Ordenar(), log);
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
}
