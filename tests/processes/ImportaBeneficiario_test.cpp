#include "ImportaBeneficiario.h"
#include "ImportaTestDatabase.h"
#include "ObservadorTeste.h"
#include "KV.System.Exceptions.h"

namespace {

// A line of the 34 fields of the beneficiary layout.
QString Linha(const QString& codigo, const QString& nome, const QString& sexo = QStringLiteral("1"),
              const QString& nascimento = QStringLiteral("01/02/1980"), const QString& cancelamento = QString())
{
    QStringList f(34);
    f[0] = QStringLiteral("1") + codigo.rightJustified(11, QLatin1Char('0'));
    f[1] = QStringLiteral("12345678909");
    f[5] = QLatin1Char('"') + nome + QLatin1Char('"');
    f[6] = sexo;
    f[7] = nascimento;
    f[13] = QStringLiteral("3550308");
    f[16] = QStringLiteral("1");
    f[18] = codigo;
    f[19] = QStringLiteral("1");
    f[23] = cancelamento;
    f[25] = QStringLiteral("123456789");
    f[33] = QStringLiteral("1");
    return f.join(QLatin1Char(';'));
}

class ImportaBeneficiarioTest : public ImportaTestDatabase
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "999999"}, {"ID_TRIMESTRE", kTrimestre}, {"NOME", "OUTRA"}});
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", "ANTIGO"}});
        Insert(QStringLiteral("BeneficiarioErro"), {{"BENEFICIARIOERROID", 1}, {"BENEFICIARIOID", 1}, {"ERROID", "9803"}});
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 2}, {"ID_OPERADORA", "999999"}, {"NOME", "DE OUTRA"}});
    }
    QString Arquivo(const QStringList& linhas)
    {
        return EscreverArquivo(dir.path(), QStringLiteral("ben.csv"), linhas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    QStringList Registro(const QString& operadora = kOperadora)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select NOME || '|' || coalesce(ID_SEXO,'') || '|' || "
                                                       "coalesce(cast(DATA_NASCIMENTO as varchar(10)),'') || '|' || SITUACAO "
                                                       "|| '|' || ID_MUNICIPIO || '|' || TEMERRO || '|' || CCO from "
                                                       "Beneficiario where ID_OPERADORA = ? order by BENEFICIARIOID"),
                                        {operadora}))
            r << v.toString();
        return r;
    }
    QStringList Criticas()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select i.LINHA || '|' || e.ERROID || '|' || e.CONTEUDOCAMPO || '|' || "
                                                       "e.TIPOALERTA from ImportaErro e join Importa i on i.IMPORTAID = "
                                                       "e.IMPORTAID order by e.IMPORTAERROID")))
            r << v.toString();
        return r;
    }
};

TEST_F(ImportaBeneficiarioTest, ReplacesTheOperatorsRegister)
{
    TImportaBeneficiario p(Regras());
    p.FPrimeiraLinhaCabecalho = true;
    EXPECT_TRUE(p.Execute(Arquivo({QStringLiteral("cco;cpf"), Linha(QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("2")),
                                   Linha(QStringLiteral("B2"), QStringLiteral("BIA"), QStringLiteral("1"), QStringLiteral("31/02/2020"),
                                         QStringLiteral("05/01/2024"))})));
    EXPECT_EQ(Registro(), (QStringList{"ANA|3|1980-02-01|1|355030|S|1000000000A1", "BIA|1||3|355030|S|1000000000B2"}));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where ID_OPERADORA = '999999'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 0);
    EXPECT_TRUE(Criticas().isEmpty());
    // The register's indexes know the rows the run stored: three distinct names in all.
    EXPECT_NEAR(Scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = "
                                      "'IDX_BENEFICIARIO_NOME'")).toDouble(),
                1.0 / 3, 1e-6);   // stored as a float
}

TEST_F(ImportaBeneficiarioTest, AShortLineRejectsTheRunAndKeepsTheOldRegister)
{
    QString curta = Linha(QStringLiteral("C3"), QStringLiteral("CAIO"));
    curta.chop(2);   // the last field and its delimiter
    TImportaBeneficiario p(Regras());
    EXPECT_FALSE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA")), Linha(QStringLiteral("B2"), QStringLiteral("BIA")),
                                    Linha(QStringLiteral("D4"), QStringLiteral("DORA")), Linha(QStringLiteral("E5"), QStringLiteral("EVA")),
                                    curta})));
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("1 linha(s) rejeitada(s): nenhum beneficiário foi importado e o cadastro "
                                               "anterior foi mantido."));
    EXPECT_EQ(p.QtdImportados(), 0);
    EXPECT_EQ(Criticas(), QStringList{"5|0000|A linha 5 deveria ter 34 campos, porém contém 33|Erro"});
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));
    // Nothing was stored: the statistics are left as they were.
    EXPECT_EQ(Scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = "
                                    "'IDX_BENEFICIARIO_NOME'")).toDouble(),
              0.0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 1);
}

TEST_F(ImportaBeneficiarioTest, RulesRejectUnlessImportingWithErrors)
{
    const QString arquivo = Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA")),
                                     Linha(QStringLiteral("B2"), QStringLiteral("SO AVISO"))});
    TImportaBeneficiario p(Regras());
    EXPECT_FALSE(p.Execute(arquivo));
    EXPECT_EQ(Criticas(), QStringList{"2|4321|SO AVISO|Aviso"});
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));

    TRegrasTeste::Chamadas = 0;
    TImportaBeneficiario comErro(Regras());
    comErro.FImportarComErro = true;
    EXPECT_TRUE(comErro.Execute(arquivo));
    EXPECT_EQ(TRegrasTeste::Chamadas, 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toInt(), 2);
}

TEST_F(ImportaBeneficiarioTest, ImportingWithErrorsStoresWhatCanBeStored)
{
    TImportaBeneficiario p(Regras());
    p.FImportarComErro = true;
    EXPECT_TRUE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("7")),
                                   Linha(QStringLiteral("B2"), QStringLiteral("BIA"))})))
        << p.MensagemErro().toStdString();
    EXPECT_EQ(p.QtdRejeitados(), 1);
    EXPECT_EQ(p.QtdImportados(), 1);
    EXPECT_EQ(Criticas(), QStringList{"1|0000|A linha 1 contém um sexo que não existe na tabela de sexos: 7|Erro"});
    EXPECT_EQ(Registro(), QStringList{"BIA|1|1980-02-01|1|355030|S|1000000000B2"});
}

TEST_F(ImportaBeneficiarioTest, AMissingFileOrACancelKeepsTheOldRegister)
{
    TImportaBeneficiario p(Regras());
    const QString nome = dir.filePath(QStringLiteral("nao.csv"));
    EXPECT_FALSE(p.Execute(nome));
    EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("O arquivo não existe ") + nome);

    TCancelaSempre cancela;
    p.AddObserver(&cancela);
    EXPECT_FALSE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA"))})));
    EXPECT_TRUE(p.Cancelado());
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 1);
}

TEST_F(ImportaBeneficiarioTest, AnExceptionRestoresTheOldRegister)
{
    Exec(QStringLiteral("create exception E_TESTE_FALHA 'Falha simulada do banco de dados'"));
    Exec(QStringLiteral("create trigger T_TESTE_FALHA for Beneficiario before insert as begin "
                        "if (new.NOME = 'EXPLODE') then exception E_TESTE_FALHA; end"));
    for (const bool comErro : {false, true}) {
        SCOPED_TRACE(comErro ? "ImportarComErro" : "Regras");
        TImportaBeneficiario p(Regras());
        p.FImportarComErro = comErro;
        try {
            p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA")), Linha(QStringLiteral("B2"), QStringLiteral("EXPLODE"))}));
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro durante o processo de Importação.\r\n\r\nLinha: 2\r\n"
                                                              "Nome: EXPLODE\r\n")))
                << e.message().toStdString();
        }
        EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
                  QStringLiteral("ANTIGO"));
    }
}

TEST_F(ImportaBeneficiarioTest, AFactoryGivingNoEngineFailsTheRun)
{
    TImportaBeneficiario p([] { return std::unique_ptr<IGenericoValida>(); });
    EXPECT_FALSE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA"))})));
    EXPECT_EQ(p.MensagemErro(), TGenericoValidaFactory::MensagemSemMotor());
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));
}

} // namespace
