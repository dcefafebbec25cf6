// The monthly submission's main road on real database files, without a window: movements
// imported from a CSV file, validated by the regulator's rules, written as a SIB file, checked
// against the carried schema and imported back into a fresh database, where every movement must
// come back as it left.
#include <QDir>
#include <QMap>
#include <QSet>

#include "GenericoValida.h"
#include "GeracaoXML.h"
#include "ImportaMovimentoCSV.h"
#include "ImportaMovimentoXML.h"
#include "ImportaTestDatabase.h"
#include "KV.XML.Valid.h"
#include "ValidaMovimento.h"

namespace {

const QString kCCORetificado = QStringLiteral("100000000001");
const QString kCCOCancelado = QStringLiteral("100000000002");

// Columns of Movimento the SIB file does not carry, so the second database cannot get them back.
const QSet<QString> kForaDoArquivo = {
    QStringLiteral("MOVIMENTOID"),           // the key each database draws for itself
    QStringLiteral("TEMERRO"),               // the mark of this database's own validation
    QStringLiteral("PROCESSADO"),            // the local processing state
    QStringLiteral("REPAD"),                 // a local mark of the register, never sent
    QStringLiteral("TIPO_CONTRATACAO"),      // told by the plan, not by the movement
    QStringLiteral("DATA_MIGRACAO"),         // no element of the file holds it
    QStringLiteral("MOTIVO_NAO_ENVIO"),      // a header value of the whole file, not a movement's
    QStringLiteral("STATUS_VALIDACAO"),      // the local validation state
};

// A generated line with some of its values replaced (position to value).
QString Com(const QString& linha, const QMap<int, QString>& valores)
{
    QStringList f = linha.split(QLatin1Char(';'));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        f[it.key()] = it.value();
    return f.join(QLatin1Char(';'));
}

// Identifiers whose check digits hold.
const QString kPIS = QStringLiteral("12012345672");
const QString kCNS = QStringLiteral("123456789010000");

class RemessaMensalTest : public ImportaTestDatabase
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sbx")));
        PrepararRegras();
    }

    // What the rules need to pass the data: the plan of the lines, the working operator's copy
    // of the register holding the two beneficiaries named by CCO, and the copy checked.
    void PrepararRegras()
    {
        Exec(QStringLiteral("update Operadora set CNPJ = '11222333000181'"));
        Insert(QStringLiteral("OperadoraOpcao"), {{"OperadoraID", kOperadora}, {"VerificarBaseANS", "S"}});
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "RPS"}, {"ID_PLANO", "123456789"},
                                         {"ID_TIPO_CONTRATACAO", 1}});
        int id = 0;
        for (const QString& cco : {kCCORetificado, kCCOCancelado})
            Insert(QStringLiteral("Beneficiario_ANS"),
                   {{"BENEFICIARIOID", ++id}, {"ID_OPERADORA", kOperadora}, {"CCO", cco},
                    {"ID_BENEFICIARIO", QStringLiteral("T%1").arg(id)}, {"NOME", QStringLiteral("TITULAR %1").arg(id)},
                    {"SITUACAO", "1"}, {"ID_RELACAO_DEPENDENCIA", 1}, {"DATA_ADESAO", QDate(2020, 1, 1)},
                    {"RPS", "123456789"}, {"COBERTURA_PARCIAL", "0"}, {"ITENS_EXCLUIDO_COBERTURA", "0"}});
    }

    // Every column of Movimento, in the table's order.
    QStringList ColunasMovimento()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where "
                                                       "RDB$RELATION_NAME = 'MOVIMENTO' order by RDB$FIELD_POSITION")))
            r << v.toString().toUpper();
        return r;
    }

    // The movements of the working pair, one list of values per movement in the columns' order,
    // in an order both databases share.
    QList<QStringList> Movimentos(const QStringList& colunas)
    {
        QList<QStringList> r;
        for (const QString& linha : Rows(QStringLiteral("select %1 from Movimento where ID_OPERADORA = ? and ID_TRIMESTRE = ? "
                                                        "order by ID_TIPO_MOVIMENTO, CCO, ID_BENEFICIARIO")
                                             .arg(colunas.join(QStringLiteral(", "))),
                                         {kOperadora, kTrimestre}))
            r << linha.split(QLatin1Char('|'));
        return r;
    }

    static std::function<std::unique_ptr<IGenericoValida>()> RegrasDoRegulador()
    {
        return [] { return std::make_unique<TGenericoValida>(kPar); };
    }

    template <class P>
    void ImportouTudo(P& p, const QString& arquivo, int quantidade)
    {
        EXPECT_TRUE(p.Executar(arquivo)) << p.MensagemErro().toStdString();
        EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpSucesso);
        EXPECT_EQ(p.QtdLidos(), quantidade);
        EXPECT_EQ(p.QtdImportados(), quantidade);
        EXPECT_EQ(p.QtdRejeitados(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 0);
    }
};

TEST_F(RemessaMensalTest, TheMovementsOfACSVFileComeBackFromTheirSIBFileAsTheyLeft)
{
    // (1) The operator's file: an inclusion, a rectification and a cancellation.
    const QString csv = EscreverArquivo(dir.path(), QStringLiteral("movimentos.csv"),
                                        (QStringList{Com(LinhaInclusaoCSV(QStringLiteral("B1"), QStringLiteral("ANA MARIA SOUZA")),
                                                         {{6, kPIS}, {9, kCNS}, {14, QStringLiteral("APTO 12")}}),
                                                     Com(LinhaRetificacaoCSV(kCCORetificado, QStringLiteral("T1"),
                                                                             QStringLiteral("JOSE CARLOS LIMA")),
                                                         {{10, kCNS}, {15, QStringLiteral("FUNDOS")}}),
                                                     QStringLiteral("4;%1;10/01/2024;41").arg(kCCOCancelado)}
                                             .join(QStringLiteral("\r\n"))
                                         + QStringLiteral("\r\n"))
                                            .toUtf8());
    TImportaMovimentoCSV importacao(kPar, RegrasDoRegulador());
    ImportouTudo(importacao, csv, 3);
    ASSERT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 3);

    // (2) and (3) The generation's road: the validation of the kinds ticked, then the writer.
    TPedidoGeracaoXML pedido{.Par = {kOperadora, kTrimestre}};
    pedido.Pasta = QDir(dir.path()).filePath(QStringLiteral("sbx"));
    pedido.Tipos = {tmgInclusao, tmgRetificacao, tmgCancelamento};
    pedido.QuantidadeMarcada = 3;
    pedido.Sequencial = TGeracaoXML::ProximoSequencialArmazenado(pedido.Par);
    QList<TEtapaGeracaoXML> etapas;
    const auto executor = [&](TSubject& processo, TEtapaGeracaoXML etapa, const std::function<bool()>& executar) {
        etapas << etapa;
        EXPECT_TRUE(executar()) << processo.MensagemErro().toStdString();
        EXPECT_EQ(processo.Resultado(), TKVResultadoProcesso::rpSucesso);
        if (etapa == TEtapaGeracaoXML::egValidacao) {
            [&] {
                auto* validacao = dynamic_cast<TValidaMovimento*>(&processo);
                ASSERT_NE(validacao, nullptr);
                EXPECT_FALSE(validacao->OcorreuErro());
                EXPECT_EQ(validacao->SubjectInfo().Position, 3);
            }();
        }
        return true;
    };
    TGeracaoXML geracao;
    ASSERT_EQ(geracao.Executar(pedido, executor), TDesfechoGeracaoXML::dgGerado) << geracao.MensagemFalha().toStdString();
    EXPECT_EQ(etapas, (QList<TEtapaGeracaoXML>{TEtapaGeracaoXML::egValidacao, TEtapaGeracaoXML::egGeracao}));
    EXPECT_EQ(Rows(QStringLiteral("select ErroID, ConteudoCampo from MovimentoErro")), QStringList{});
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento where TEMERRO = 'S'")).toInt(), 0);
    ASSERT_EQ(geracao.Arquivos().size(), 1);
    const QString sbx = geracao.Arquivos().first();
    EXPECT_EQ(geracao.ProximoSequencial(), pedido.Sequencial + 1);

    // (4) The file passes the schema the program carries.
    TKVXMLValid esquema;
    EXPECT_TRUE(esquema.ValidFromFileXML(sbx, TGeracaoXML::EsquemaCarregado(), true)) << esquema.ObterErro().toStdString();
    EXPECT_EQ(esquema.ObterErro(), QString());

    const QStringList todas = ColunasMovimento();
    ASSERT_TRUE(todas.contains(QStringLiteral("NOME")));
    for (const QString& c : kForaDoArquivo)
        EXPECT_TRUE(todas.contains(c)) << c.toStdString();
    QStringList colunas;
    for (const QString& c : todas)
        if (!kForaDoArquivo.contains(c))
            colunas << c;
    const QList<QStringList> enviados = Movimentos(colunas);
    ASSERT_EQ(enviados.size(), 3);

    // (5) The file read into a fresh database of the same operator and competence.
    ASSERT_FALSE(AbrirCopia(QStringLiteral("segunda.fdb")).isEmpty());
    GuardarParDeTrabalho();
    PrepararRegras();
    ASSERT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 0);
    TImportaMovimentoXML leitura(kPar, RegrasDoRegulador());
    ImportouTudo(leitura, sbx, 3);

    // (6) Field by field. The cancellation carries only its CCO, date and reason: its other
    // values come from the register's copy on both sides, as the importers fill them.
    EXPECT_EQ(enviados[0].value(colunas.indexOf(QStringLiteral("PIS_PASEP"))), kPIS);
    EXPECT_EQ(enviados[1].value(colunas.indexOf(QStringLiteral("COMPLEMENTO_ENDERECO"))), QStringLiteral("FUNDOS"));
    const QList<QStringList> recebidos = Movimentos(colunas);
    ASSERT_EQ(recebidos.size(), enviados.size());
    const qsizetype tipo = colunas.indexOf(QStringLiteral("ID_TIPO_MOVIMENTO"));
    for (int i = 0; i < enviados.size(); ++i)
        for (int c = 0; c < colunas.size(); ++c) {
            SCOPED_TRACE(QStringLiteral("tipo %1, coluna %2").arg(enviados[i].value(tipo), colunas[c]).toStdString());
            EXPECT_EQ(recebidos[i].value(c), enviados[i].value(c));
        }
}

} // namespace
