// A new store empties the one before it, however large, and the tables stay as they were: the
// same columns, keys and cascading critiques, whether the rows were deleted or the tables made
// again.
#include "DOVRIN.Lib.h"
#include "ImportaErroTestSupport.h"
#include "KV.Data.h"

namespace {

class ImportaErroEsvaziarTest : public ImportaErroLeituraDatabase
{
protected:
    // Rows 1..n in Importa, each with one critique.
    void Encher(int n)
    {
        Exec(QStringLiteral("execute block as declare i int = 1; begin while (i <= %1) do begin "
                            "insert into Importa (IMPORTAID, LINHA, CONTEUDOLINHA) values (:i, :i, 'L' || :i); "
                            "insert into ImportaErro (IMPORTAERROID, IMPORTAID, ERROID, CONTEUDOCAMPO, TIPOALERTA) "
                            "values (:i, :i, '0000', 'Linha rejeitada', 'Erro'); i = i + 1; end end")
                 .arg(n));
        // Written beside the program's data layer: its kept reads are told.
        KVData::DadosAlterados();
    }
    // What describes the tables: columns with their types, indexes and the foreign key's rules.
    QStringList Definicao()
    {
        QStringList r = Rows(QStringLiteral(
            "select trim(r.rdb$relation_name), trim(r.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$character_length, "
            "f.rdb$field_length), coalesce(f.rdb$field_sub_type, 0), coalesce(r.rdb$null_flag, 0) from "
            "rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name "
            "in ('IMPORTA', 'IMPORTAERRO') order by 1, r.rdb$field_position"));
        r << Rows(QStringLiteral(
            "select trim(i.rdb$index_name), trim(i.rdb$relation_name), coalesce(i.rdb$unique_flag, 0), "
            "coalesce(trim(c.rdb$update_rule), ''), coalesce(trim(c.rdb$delete_rule), '') from rdb$indices i left join "
            "rdb$ref_constraints c on c.rdb$constraint_name = i.rdb$index_name where i.rdb$relation_name in "
            "('IMPORTA', 'IMPORTAERRO') order by 1"));
        return r;
    }
    int Relacao()
    {
        return Scalar(QStringLiteral("select rdb$relation_id from rdb$relations where rdb$relation_name = 'IMPORTA'")).toInt();
    }
    void EsperarVazias()
    {
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 0);
    }
};

TEST_F(ImportaErroEsvaziarTest, ANewStoreEmptiesTheOldOneAndKeepsTheTablesAsTheyWere)
{
    const QStringList definicao = Definicao();
    ASSERT_FALSE(definicao.isEmpty());
    const int relacao = Relacao();
    // Below, at and well above the size from which the tables are made again instead.
    for (const int n : {10, 9999, 10000, 25000}) {
        SCOPED_TRACE(n);
        Encher(n);
        ASSERT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), n);
        GravarRejeitados();
        EXPECT_EQ(Rows(QStringLiteral("select LINHA, CONTEUDOLINHA from Importa order by LINHA")),
                  (QStringList{"3|ANA;B1;31/02/1990;x", "7|;B2;01/01/2000"}));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 4);
        EXPECT_EQ(Definicao(), definicao);
        // The critiques still need their line, and go with it.
        EXPECT_ANY_THROW(
            KVData::CreateQuery(QStringLiteral("insert into ImportaErro (IMPORTAERROID, IMPORTAID) values (99, 999)"), false)
                ->ExecSQL());
        Exec(QStringLiteral("delete from Importa where LINHA = 3"));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 1);
        TDOVRINLib::LimparTabelaErros();
        EsperarVazias();
    }
    // The large stores were emptied by making the tables again.
    EXPECT_NE(Relacao(), relacao);
}

// Tables that carry something the program did not make keep it: their rows are deleted instead.
// A read of the program left open on them does not stop the emptying.
TEST_F(ImportaErroEsvaziarTest, TablesThatCannotBeMadeAgainHaveTheirRowsDeleted)
{
    Exec(QStringLiteral("create index IDX_IMPORTA_CPF on Importa (CPF)"));
    const QStringList definicao = Definicao();
    const int relacao = Relacao();
    Encher(12000);
    TDOVRINLib::LimparTabelaErros();
    EsperarVazias();
    EXPECT_EQ(Definicao(), definicao);
    EXPECT_EQ(Relacao(), relacao);

    Exec(QStringLiteral("drop index IDX_IMPORTA_CPF"));
    Encher(12000);
    auto aberta = KVData::CreateQuery(QStringLiteral("select IMPORTAID from Importa order by IMPORTAID"), false);
    aberta->Open();
    ASSERT_FALSE(aberta->Eof());
    TDOVRINLib::LimparTabelaErros();
    EsperarVazias();
}

} // namespace
