/*
 * Runs TImportaMovimentoXML over small .sbx files and compares what the run leaves in the
 * database: stored movements in Movimento, rejected ones in Importa, and their critiques in
 * ImportaCritica. Most inputs come from Sbx(), which wraps movement elements in the usual
 * envelope, and results are read back through Movimentos(), one text per stored row. What happens
 * to a faulty movement depends on two flags set before Executar: with neither, one rejection
 * stores nothing; FDesconsiderarComErro drops the faulty ones; FImportarComErro stores them
 * marked. Faults of the file itself, such as a wrong root or a truncated end, refuse it under any
 * flag tried here.
 */
#include <QDate>
#include <QFile>

#include "ImportaMovimentoXML.h"
#include "ImportaTestDatabase.h"
#include "SIB.XmlWriter.h"

namespace {

// Feeds TSIBXmlWriter from a list in memory, so the round trip needs no movement in the database
// beforehand. The list is owned by the source, and one source serves one pass because nothing
// rewinds FPos.
class TFonte : public TSIBMovimentoFonte
{
public:
    explicit TFonte(std::vector<TSIBMovimentoXml> v) : FLista(std::move(v)) {}
    std::optional<TSIBMovimentoXml> Proximo() override
    {
        // FPos stays at the size once the end is reached, so further calls keep answering nullopt.
        // An empty list ends on the first call.
        if (FPos >= FLista.size())
            return std::nullopt;
        return FLista[FPos++];
    }

private:
    std::vector<TSIBMovimentoXml> FLista;
    size_t FPos = 0;
};

class ImportaMovimentoXMLTest : public ImportaTestDatabase
{
protected:
    // Joins ten columns with '|' so that one string comparison covers a row. A null in a SQL
    // concatenation would make the whole text null, hence the coalesce on the optional columns. A
    // bare inclusion of ANA reads "1||ANA||0|||0||": the municipality and the cancellation reason
    // show as 0 when the file gives none. The last field is TEMERRO, and the order is that of
    // MOVIMENTOID.
    QStringList Movimentos()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral(
                 "select ID_TIPO_MOVIMENTO || '|' || coalesce(CCO,'') || '|' || coalesce(NOME,'') || '|' || "
                 "coalesce(cast(DATA_NASCIMENTO as varchar(10)),'') || '|' || coalesce(ID_MUNICIPIO,'') || '|' || "
                 "coalesce(ID_BENEFICIARIO,'') || '|' || coalesce(cast(DATA_CANCELAMENTO as varchar(10)),'') || '|' || "
                 "coalesce(ID_MOTIVO_CANCELAMENTO,'') || '|' || coalesce(RPS,'') || '|' || coalesce(TEMERRO,'') from "
                 "Movimento order by MOVIMENTOID")))
            r << v.toString();
        return r;
    }
    QString Sbx(const QString& corpo)
    {
        return EscreverArquivo(dir.path(), QStringLiteral("mov.sbx"),
                               ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mensagemSIB>\n<mensagem>\n"
                                "<operadoraParaANS>\n<beneficiarios>\n"
                                + corpo + "\n</beneficiarios>\n</operadoraParaANS>\n</mensagem>\n</mensagemSIB>\n")
                                   .toLatin1());
    }
};

TEST_F(ImportaMovimentoXMLTest, AFileOfTheWriterImportsBackToTheSameMovements)
{
    std::vector<TSIBMovimentoXml> v;
    TSIBMovimentoXml inc;
    inc.Tipo = tmgInclusao;
    inc.nome = QStringLiteral("JOÃO DA SILVA");
    inc.sexo = QStringLiteral("1");
    inc.dataNascimento = TSIBValorXml::Data(QDate(1970, 5, 4));
    inc.codigoMunicipio = QStringLiteral("355030");
    inc.codigoBeneficiario = QStringLiteral("0001");
    // Comes back in the RPS column, the ninth field of Movimentos().
    inc.numeroPlanoANS = QStringLiteral("123456789");
    v.push_back(inc);
    TSIBMovimentoXml can;
    can.Tipo = tmgCancelamento;
    can.cco = QStringLiteral("123456789012");
    can.dataCancelamento = TSIBValorXml::Data(QDate(2024, 1, 15));
    can.motivoCancelamento = QStringLiteral("41");
    v.push_back(can);
    TSIBMovimentoXml rea;
    rea.Tipo = tmgReativacao;
    rea.cco = QStringLiteral("210987654321");
    // Movimentos() does not select the reactivation date, so the expected row for this movement
    // carries just its type, 5, and its CCO.
    rea.dataReativacao = TSIBValorXml::Data(QDate(2024, 1, 20));
    v.push_back(rea);

    TSIBXmlWriter::Cabecalho c;
    c.OperadoraID = kOperadora;
    c.VersaoAplicativo = QStringLiteral("1.7.0.1");
    c.ValidarXML = false;
    TSIBSequencialMemoria seq;
    TSIBXmlWriter writer(c, seq);
    TFonte fonte(v);
    const QStringList arquivos = writer.Gerar(dir.path(), fonte);
    // Has to be an ASSERT: the test goes on to take first(), which is not allowed on an empty
    // list.
    ASSERT_EQ(arquivos.size(), 1);

    TImportaMovimentoXML p(kPar, Regras());
    EXPECT_TRUE(p.Executar(arquivos.first())) << p.MensagemErro().toStdString();
    EXPECT_EQ(Movimentos(), (QStringList{"1||JOÃO DA SILVA|1970-05-04|355030|0001||0|123456789|",
                                         "4|123456789012|||0||2024-01-15|41||",
                                         "5|210987654321|||0|||0||"}));
    // No row in Importa means that none of the three movements was rejected.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 0);
}

// Four movements, of which only BEA is stored. ANA has two faults, a date without zero padding and
// a name wrapped in line feeds, and gets a critique for both. The cancellation fails on the reason
// "4X". SO AVISO has nothing but a warning from the test rules, and that is enough to keep it out.
// BEA passes although its sex is 3 and its residence flag "01".
TEST_F(ImportaMovimentoXMLTest, BadValuesAndRulesRejectTheirMovementOnly)
{
    const QString arquivo = Sbx(
        "<inclusao>\n  <identificacao>\n    <nome>\n      ANA\n    </nome>\n    <dataNascimento>1980-2-1</dataNascimento>\n"
        "  </identificacao>\n</inclusao>\n"
        "<cancelamento cco=\"111111111111\"><dataCancelamento>2024-01-10</dataCancelamento>"
        "<motivoCancelamento>4X</motivoCancelamento></cancelamento>\n"
        "<inclusao><identificacao><nome>SO AVISO</nome></identificacao></inclusao>\n"
        "<inclusao><identificacao><nome>BEA</nome><sexo>3</sexo></identificacao><endereco>"
        "<resideExterior>01</resideExterior></endereco></inclusao>");
    TImportaMovimentoXML p(kPar, Regras());
    p.FDesconsiderarComErro = true;
    EXPECT_TRUE(p.Executar(arquivo));
    EXPECT_EQ(Movimentos(), QStringList{"1||BEA||0|||0||"});
    // A single value can be read here because the comparison above has shown that one movement
    // exists.
    const int id = Scalar(QStringLiteral("select MOVIMENTOID from Movimento")).toInt();
    // "01" does not reject the movement; it is stored as 0.
    EXPECT_EQ(Scalar(QStringLiteral("select RESIDE_EXTERIOR from Movimento")).toString(), QStringLiteral("0"));
    QStringList criticas;
    for (const QVariant& r : Column(QStringLiteral("select i.LINHA || '|' || coalesce(i.NOME,'') || '|' || e.ERROID || '|' || "
                                                   "e.CONTEUDOCAMPO || '|' || e.TIPOALERTA from ImportaCritica e join Importa i "
                                                   "on i.IMPORTAID = e.IMPORTAID order by i.IMPORTAID, e.ORDEM")))
        criticas << r.toString();
    // LINHA holds a movement number here and not a line of the file. The three rejected movements
    // come before BEA and carry the very id BEA got, so a rejection does not use up a number.
    const QString l = QString::number(id);
    EXPECT_EQ(criticas, (QStringList{l + "|ANA|0000|Data enviada não está no formato XML(yyyy-mm-dd) 1980-2-1 (elemento "
                                         "dataNascimento)|Erro",
                                     // the line feeds around the name are in its value
                                     l + "|ANA|0000|Registro ANA: o campo nome contém um caractere de controle (código 10).|Erro",
                                     l + "||0000|O elemento motivoCancelamento deve conter um número: \"4X\"|Erro",
                                     l + "|SO AVISO|4321|SO AVISO|Aviso"}));
}

// The same file goes through two policies. By default the rejection of ERRO also keeps ANA out,
// though the critique stays in ImportaCritica to be reported. With FImportarComErro both are
// stored, with 'I' in TEMERRO.
TEST_F(ImportaMovimentoXMLTest, DefaultPolicyWithARejectionStoresNothing)
{
    const QString arquivo = Sbx("<inclusao><identificacao><nome>ANA</nome></identificacao></inclusao>\r\n"
                                "<inclusao><identificacao><nome>ERRO</nome></identificacao></inclusao>");
    TImportaMovimentoXML p(kPar, Regras());
    EXPECT_FALSE(p.Executar(arquivo));
    EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("1 movimento(s) rejeitado(s). Pela opção \"Reportar os erros e não importar "
                                               "nenhum procedimento\", nenhum movimento foi importado."));
    EXPECT_TRUE(Movimentos().isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 1);

    // The counter is static and shared by the engines of the test rules, so what the first run
    // added must be cleared before the second is measured.
    TRegrasTeste::Chamadas = 0;
    TImportaMovimentoXML comErro(kPar, Regras());
    comErro.FImportarComErro = true;
    EXPECT_TRUE(comErro.Executar(arquivo));
    EXPECT_EQ(Movimentos(), (QStringList{"1||ANA||0|||0||I", "1||ERRO||0|||0||I"}));
    // Importing with errors skips the rules altogether; that is why ANA, which broke none, is
    // marked 'I' as well.
    EXPECT_EQ(TRegrasTeste::Chamadas, 0);
}

// A value over the bound in a file otherwise well formed is the fault of its movement alone: it is
// rejected with the critique and the others are imported as the option says. One the parser
// would have to hold whole still refuses the file.
TEST_F(ImportaMovimentoXMLTest, AValueOverTheBoundRejectsItsMovementOnly)
{
    // One character more than the 65,536 allowed, the shortest value that goes over.
    const QByteArray longo(65537, 'X');
    const QString arquivo = Sbx("<inclusao><identificacao><nome>ANA</nome></identificacao></inclusao>\n"
                                "<inclusao><identificacao><nome>" + QString::fromLatin1(longo)
                                + "</nome></identificacao><endereco><logradouro>RUA A</logradouro></endereco></inclusao>\n"
                                  "<inclusao><identificacao><nome>BEA</nome></identificacao></inclusao>");
    const QString critica = QStringLiteral("O valor do elemento \"nome\" tem mais de 65.536 caracteres.");
    // The critiques are read again after the second run, hence a lambda; it captures this to reach
    // Column() of the fixture.
    const auto criticas = [this] {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select e.CONTEUDOCAMPO || '|' || e.TIPOALERTA from ImportaCritica e "
                                                       "join Importa i on i.IMPORTAID = e.IMPORTAID order by i.IMPORTAID, e.ORDEM")))
            r << v.toString();
        return r;
    };
    {
        // FImportarComErro does not rescue this movement: it is left out and gets its critique,
        // while its neighbours are stored with 'I'. The address after the long name checks that
        // reading goes on within the same movement.
        TImportaMovimentoXML p(kPar, Regras());
        p.FImportarComErro = true;
        EXPECT_TRUE(p.Executar(arquivo)) << p.MensagemErro().toStdString();
        EXPECT_EQ(Movimentos(), (QStringList{"1||ANA||0|||0||I", "1||BEA||0|||0||I"}));
        EXPECT_EQ(criticas(), QStringList{critica + "|Erro"});
    }
    // A run adds to the movements already stored unless FExcluirExistentes is set, so the tables
    // are emptied by hand. Otherwise ANA and BEA of the first block would be counted again in the
    // second.
    Exec(QStringLiteral("delete from Movimento"));
    Exec(QStringLiteral("delete from ImportaErro"));
    Exec(QStringLiteral("delete from Importa"));
    {
        TImportaMovimentoXML p(kPar, Regras());
        p.FDesconsiderarComErro = true;
        EXPECT_TRUE(p.Executar(arquivo)) << p.MensagemErro().toStdString();
        EXPECT_EQ(Movimentos(), (QStringList{"1||ANA||0|||0||", "1||BEA||0|||0||"}));
        EXPECT_EQ(criticas(), QStringList{critica + "|Erro"});
    }
    // Only Movimento is cleared, since the last block does not look at the critiques.
    Exec(QStringLiteral("delete from Movimento"));
    {
        // "Reportar os erros e não importar nenhum procedimento"
        TImportaMovimentoXML p(kPar, Regras());
        EXPECT_FALSE(p.Executar(arquivo));
        EXPECT_TRUE(Movimentos().isEmpty());
    }
    // Four MiB of text, 4,194,304 characters, is the case that refuses the file as a whole. ANA
    // comes before it and is sound, yet must not be stored.
    const QString enorme = Sbx("<inclusao><identificacao><nome>ANA</nome></identificacao></inclusao>\n"
                               "<inclusao><identificacao><nome>" + QString(4 * 1024 * 1024, QLatin1Char('X'))
                               + "</nome></identificacao></inclusao>");
    TImportaMovimentoXML p(kPar, Regras());
    p.FImportarComErro = true;
    EXPECT_FALSE(p.Executar(enorme));
    EXPECT_TRUE(Movimentos().isEmpty());
    EXPECT_TRUE(p.MensagemErro().contains(QStringLiteral("Linha 7: o valor do elemento \"nome\" tem mais de 65.536 caracteres.")))
        << p.MensagemErro().toStdString();
}

// Both movements are complete in the file, and even so neither may stay: the fault shows up after
// they have been read, so what was done for them has to be undone.
TEST_F(ImportaMovimentoXMLTest, ATruncatedFileStoresNothing)
{
    QString arquivo = Sbx("<inclusao><identificacao><nome>ANA</nome></identificacao></inclusao>\n"
                          "<inclusao><identificacao><nome>BEA</nome></identificacao></inclusao>");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The last 40 bytes reach back into the closing operadoraParaANS tag. The cut therefore spares
    // the two inclusions and damages just the envelope.
    f.resize(f.size() - 40);
    f.close();
    TImportaMovimentoXML p(kPar, Regras());
    p.FImportarComErro = true;
    EXPECT_FALSE(p.Executar(arquivo));
    EXPECT_TRUE(Movimentos().isEmpty());
    // The start and the end of the message are checked apart, which leaves the detail between them
    // free to vary.
    EXPECT_TRUE(p.MensagemErro().startsWith(QStringLiteral("O arquivo ") + arquivo
                                            + QStringLiteral(" não é um XML válido (o arquivo pode estar incompleto).")))
        << p.MensagemErro().toStdString();
    EXPECT_TRUE(p.MensagemErro().endsWith(QStringLiteral("Nenhum movimento foi importado.")));
}

// The CCO finds the beneficiary in Beneficiario_ANS and its data fill the movement; elements read
// afterwards replace them. The name therefore becomes NOVO NOME, while RPS, absent from the file,
// keeps 999999999 from the register. The 'S' in TEMERRO is not carried over: the last field is
// empty.
TEST_F(ImportaMovimentoXMLTest, PrefillFromTheWorkingOperatorsCopyIsOverwrittenByLaterElements)
{
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"CCO", "123456789012"},
                                                {"NOME", "DO REGISTRO"}, {"RPS", "999999999"}, {"TEMERRO", "S"}});
    // The cco element stands before the name, so the register's values are in place by the time
    // the name is read.
    const QString arquivo =
        Sbx("<retificacao><cco>123456789012</cco><identificacao><nome>NOVO NOME</nome></identificacao></retificacao>");
    TImportaMovimentoXML p(kPar, Regras());
    // The lookup is an option of the importer and has to be switched on before Executar.
    p.SetUtilizarBaseANS(true);
    EXPECT_TRUE(p.Executar(arquivo));
    EXPECT_EQ(Movimentos(), QStringList{"2|123456789012|NOVO NOME||0|||0|999999999|"});
}

struct RaizCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    QByteArray inicio;   // the root's start tag
    QByteArray fim;
    QString mensagem;    // after "O arquivo <name> não é um arquivo SIB (.sbx): "
};

// Inherits the fixture to keep its helpers and adds the parameter, so the plain TEST_F cases are
// not repeated for every root.
class ImportaMovimentoXMLRaizTest : public ImportaMovimentoXMLTest, public ::testing::WithParamInterface<RaizCase>
{
};

TEST_P(ImportaMovimentoXMLRaizTest, AnotherRootStoresNothing)
{
    const RaizCase& c = GetParam();
    const QString arquivo = EscreverArquivo(
        dir.path(), QStringLiteral("outro.sbx"),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + c.inicio
            + "<mensagem><operadoraParaANS><beneficiarios><inclusao><identificacao><nome>ANA</nome></identificacao>"
              "</inclusao></beneficiarios></operadoraParaANS></mensagem>"
            + c.fim + "\n");
    TImportaMovimentoXML p(kPar, Regras());
    // The most tolerant policy is chosen on purpose: the refusal comes from the root and not from
    // a rejected movement.
    p.FImportarComErro = true;
    EXPECT_FALSE(p.Executar(arquivo));
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("O arquivo ") + arquivo + QStringLiteral(" não é um arquivo SIB (.sbx): ")
                                    + c.mensagem + QStringLiteral("\r\nNenhum movimento foi importado."));
    EXPECT_TRUE(Movimentos().isEmpty());
}

// The first case changes the element's name, the second keeps the name and changes its namespace.
// A root without a namespace is accepted, as the files made by Sbx() show.
const RaizCase kRaizes[] = {
    {"OtherElement", "<arquivoMovimento>", "</arquivoMovimento>",
     "o elemento raiz é \"arquivoMovimento\", e não \"mensagemSIB\"."},
    {"OtherNamespace", "<mensagemSIB xmlns=\"urn:outro\">", "</mensagemSIB>",
     "o elemento raiz \"mensagemSIB\" pertence ao espaço de nomes \"urn:outro\", e não ao da ANS "
     "(\"http://www.ans.gov.br/padroes/sib/schemas\")."},
};
INSTANTIATE_TEST_SUITE_P(Raizes, ImportaMovimentoXMLRaizTest, ::testing::ValuesIn(kRaizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportaMovimentoXMLTest, TheSampleWithTheWrongRootIsRefused)
{
    // KV_TEST_DATA_DIR must expand to a string literal, because it is joined to the file name by
    // the preprocessor's literal concatenation.
    const QString arquivo = QStringLiteral(KV_TEST_DATA_DIR "/RaizArquivoMovimento.sbx");
    TImportaMovimentoXML p(kPar, Regras());
    EXPECT_FALSE(p.Executar(arquivo));
    EXPECT_TRUE(p.MensagemErro().contains(QStringLiteral("o elemento raiz é \"arquivoMovimento\"")))
        << p.MensagemErro().toStdString();
    // Zero read shows that the refusal comes at the root, before any movement is counted.
    EXPECT_EQ(p.QtdLidos(), 0);
    EXPECT_TRUE(Movimentos().isEmpty());
}

TEST_F(ImportaMovimentoXMLTest, TheRegulatorsNamespaceOnTheRootIsAccepted)
{
    // The elements carry a prefix, and the levels between the root and the inclusion are missing,
    // as is identificacao around the name. The import still finds ANA, so it goes by local names
    // and does not demand the full nesting.
    const QString arquivo = EscreverArquivo(
        dir.path(), QStringLiteral("ns.sbx"),
        "<?xml version=\"1.0\"?>\n<ansSIB:mensagemSIB xmlns:ansSIB=\"http://www.ans.gov.br/padroes/sib/schemas\">"
        "<ansSIB:inclusao><ansSIB:nome>ANA</ansSIB:nome></ansSIB:inclusao></ansSIB:mensagemSIB>\n");
    TImportaMovimentoXML p(kPar, Regras());
    EXPECT_TRUE(p.Executar(arquivo)) << p.MensagemErro().toStdString();
    EXPECT_EQ(Movimentos(), QStringList{"1||ANA||0|||0||"});
}

TEST_F(ImportaMovimentoXMLTest, ACCOLongerThanItsColumnRejectsTheMovement)
{
    // The first twelve digits are another beneficiary's CCO: cut, the movement would name him.
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"CCO", "123456789012"},
                                                {"NOME", "OUTRO"}, {"TEMERRO", "S"}});
    TImportaMovimentoXML p(kPar, Regras());
    p.SetUtilizarBaseANS(true);
    p.FDesconsiderarComErro = true;
    EXPECT_TRUE(p.Executar(Sbx("<cancelamento><cco>1234567890123</cco><dataCancelamento>2024-01-10</dataCancelamento>"
                               "</cancelamento>")))
        << p.MensagemErro().toStdString();
    EXPECT_TRUE(Movimentos().isEmpty());
    // The '-' stands for a null NOME. Had the lookup run with the first twelve digits, the name
    // OUTRO would appear here.
    EXPECT_EQ(Scalar(QStringLiteral("select coalesce(i.NOME, '-') || '|' || e.CONTEUDOCAMPO from ImportaCritica e join Importa i "
                                    "on i.IMPORTAID = e.IMPORTAID"))
                  .toString(),
              QStringLiteral("-|O elemento cco contém 13 caracteres; o máximo é 12: \"1234567890123\""));
}

} // namespace
