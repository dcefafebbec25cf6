/*
 * Feeds TImportaArquivoRPX with a sample result file of the ANS, whole or altered in memory, and
 * looks at the six RPX tables, the alerts and the message. Amostra loads the sample, Escrever puts
 * the variant on disk, Executar imports it and Rows or Total reads what was stored. A run stores
 * the whole file or nothing: refusals, unreadable files, database errors and cancellation must
 * leave the tables as they were. Wrong header data and repeated protocols come back as alerts,
 * unreadable content as an error message, and a database error as an exception.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ImportaArquivoRPX.h"
#include "KV.System.Exceptions.h"
#include "RetornoTestDatabase.h"

namespace {

// The tables an import fills; Total adds up their rows, so one number tells whether a failed run
// left something behind.
const char* const kTabelas[] = {"RPX_PROTOCOLO",        "RPX_REJEITADOS",       "RPX_REJEITADOS_ERRO",
                                "RPX_INCLUIDOS",        "RPX_CONSOLIDADO_ERRO", "RPX_CONSOLIDADO_PROCESSAMENTO"};

QByteArray Amostra()
{
    // KV_TEST_DATA_DIR is joined to the file name by the compiler, so it has to be defined as a
    // string literal.
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/Retorno3Rejeitados2Incluidos.rpx"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Answers the progress notifications; cancels at the n-th one when asked to.
class TObservador : public IObserver
{
public:
    // With the default of -1 the observer never cancels and just counts.
    explicit TObservador(int cancelarNa = -1) : m_cancelarNa(cancelarNa) {}
    void Update(TSubject*) override { ++chamadas; }
    // Stays true once the count is reached, so it makes no difference how often or how late the
    // run asks.
    bool UserCanceled() const override { return m_cancelarNa >= 0 && chamadas >= m_cancelarNa; }
    int chamadas = 0;

private:
    int m_cancelarNa;
};

class ImportaArquivoRPXTest : public RetornoDatabaseTest
{
protected:
    void SetUp() override
    {
        RetornoDatabaseTest::SetUp();
        // The three entries are what the rejected records are looked up in: B001 matches in code
        // and CCO, B002 has another CCO than the file gives, and B003 belongs to another operator.
        Exec(QStringLiteral("insert into Beneficiario_ANS (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, CCO, NOME) values "
                            "(1, '005711', 'B001', '000000000011', 'MARIA DAS DORES')"));
        Exec(QStringLiteral("insert into Beneficiario_ANS (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, CCO, NOME) values "
                            "(2, '005711', 'B002', '000000000022', 'JOÃO PEREIRA')"));
        Exec(QStringLiteral("insert into Beneficiario_ANS (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, CCO, NOME) values "
                            "(3, '999999', 'B003', '', 'DE OUTRA OPERADORA')"));
    }

    // With the default name a later call overwrites the earlier file, so a test holds one variant
    // at a time.
    QString Escrever(const QByteArray& conteudo, const QString& nome = QStringLiteral("retorno.rpx"))
    {
        const QString file = QDir(dir.path()).filePath(nome);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        // The local QFile is closed when the function returns, which writes out its buffer; the
        // importer therefore finds the complete file.
        return file;
    }

    int Total()
    {
        int n = 0;
        for (const char* t : kTabelas)
            n += Scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt();
        return n;
    }

    // The texts in the order in which they were raised, an order the header test depends on.
    QStringList Alertas(const TImportaArquivoRPX& imp)
    {
        QStringList out;
        for (int i = 0; i < imp.AlertList().Count(); ++i)
            out << imp.AlertList().GetAlert(i).Text;
        return out;
    }
};

TEST_F(ImportaArquivoRPXTest, FillsTheSixTables)
{
    TImportaArquivoRPX imp{kPar};
    TObservador obs;
    imp.AddObserver(&obs);
    ASSERT_TRUE(imp.Executar(Escrever(Amostra())));
    EXPECT_EQ(imp.AlertList().Count(), 0);
    EXPECT_GE(obs.chamadas, 2);

    // The quarter is the working one of kPar, not something read from the file: the duplicate test
    // imports the same file under 202402. Date, time and protocol come from the file.
    EXPECT_EQ(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, NOME_ARQUIVO, DATA, HORA from RPX_PROTOCOLO")),
              QStringList{QStringLiteral("005711|202401|4455667788|00571120240215094107.SBX|2024-02-15|094107")});
    EXPECT_EQ(Rows(QStringLiteral("select ID_PROTOCOLO, ID, ID_BENEFICIARIO, CCO, NOME, ID_TIPO_MOVIMENTO, DESCRICAO_MOVIMENTO "
                                  "from RPX_REJEITADOS order by ID")),
              (QStringList{QStringLiteral("4455667788|1|B001|000000000011|MARIA DAS DORES|1|Inclusão"),
                           // the name found by the code stays although the CCO is not in the copy
                           QStringLiteral("4455667788|2|B002|999999999999|JOÃO PEREIRA|2|Retificação"),
                           // another operator's register is not looked at; the text is cut to its width
                           QStringLiteral("4455667788|3|B003|||3|Mudança Cont")}));
    // ID links an error to its rejected record, two for each of the three here. Values are kept as
    // text, so even "2024-13-01", which is no date, is stored as sent. A missing value is null and
    // not an empty string.
    EXPECT_EQ(Rows(QStringLiteral("select ID, CODIGO_CAMPO, DESCRICAO_CAMPO, VALOR_CAMPO, CODIGO_ERRO, MENSAGEM_ERRO "
                                  "from RPX_REJEITADOS_ERRO order by ID, CODIGO_CAMPO")),
              (QStringList{QStringLiteral("1|7|CPF|11111111111|1201|CPF inválido"),
                           QStringLiteral("1|12|Data de nascimento|2030-01-01|1018|Data de nascimento maior que a data atual"),
                           QStringLiteral("2|3|Nome|X|1005|Nome inválido"),
                           QStringLiteral("2|4|Nome da mãe|<null>|1006|Nome da mãe obrigatório"),
                           QStringLiteral("3|20|Plano|999|1301|Plano não encontrado"),
                           QStringLiteral("3|21|Data de adesão|2024-13-01|1302|Data de adesão inválida")}));
    EXPECT_EQ(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO, NOME_BENEFICIARIO "
                                  "from RPX_INCLUIDOS order by CCO")),
              (QStringList{QStringLiteral("005711|202401|4455667788|B010|000000000101|ANA LÚCIA"),
                           QStringLiteral("005711|202401|4455667788|B011|000000000102|JOSÉ D'ÁVILA")}));
    // Error 1201 counts 5 although a single one was stored above: the totals are the file's own
    // and are not worked out from the rows.
    EXPECT_EQ(Rows(QStringLiteral("select CODIGO_ERRO, MENSAGEM_ERRO, QUANTIDADE_OCORRENCIA_ERRO from RPX_CONSOLIDADO_ERRO "
                                  "order by CODIGO_ERRO")),
              (QStringList{QStringLiteral("1018|Data de nascimento maior que a data atual|1"),
                           QStringLiteral("1201|CPF inválido|5")}));
    // The percentage is the file's figure as well, since 2 of 3 would not give 97.46. The cast to
    // varchar fixes the two decimals for the comparison.
    EXPECT_EQ(Rows(QStringLiteral("select ID_TIPO_MOVIMENTO, DESCRICAO_MOVIMENTO, QUANTIDADE_REGISTROS, QUANTIDADE_PROCESSADOS, "
                                  "QUANTIDADE_REJEITADOS, cast(PERCENTUAL_ACERTO as varchar(20)) "
                                  "from RPX_CONSOLIDADO_PROCESSAMENTO order by ID_TIPO_MOVIMENTO")),
              (QStringList{QStringLiteral("1|Inclusão|3|2|1|97.46"), QStringLiteral("6|Sem Movimento|0|0|0|100.00"),
                           // ties go to the even digit
                           QStringLiteral("7|Total|5|2|3|40.00")}));
}

TEST_F(ImportaArquivoRPXTest, HeaderChecks)
{
    struct TCaso
    {
        const char* nome;
        QByteArray de, para;
        QStringList alertas;
    };
    // Operator codes are shown with a hyphen before the last digit: 005711 becomes 00571-1 and
    // 123456 becomes 12345-6.
    const QString outra = QStringLiteral("O código da operadora deste arquivo de retorno é diferente do atual:\r\n"
                                         "Atual: 00571-1     Arquivo: 12345-6");
    const QString tipo = QStringLiteral("Arquivo inválido, não é arquivo de Retorno da ANS");
    // The type is compared without regard to case. "Ambos" shows that a wrong type does not end
    // the checks: both alerts are raised, the type first.
    const TCaso casos[] = {
        {"OutraOperadora", "<ans:registroANS>005711<", "<ans:registroANS>123456<", {outra}},
        {"OutroTipo", "Resultado do Processamento", "MOVIMENTO", {tipo}},
        {"TipoEmOutraCaixa", "Resultado do Processamento", "rEsUlTaDo Do PrOcEsSaMeNtO", {}},
        {"Ambos", "Resultado do Processamento", "MOVIMENTO", {tipo, outra}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray xml = Amostra();
        xml.replace(c.de, c.para);
        // A case holds one replacement, so the second one this case needs is made here.
        if (QByteArray(c.nome) == "Ambos")
            xml.replace("<ans:registroANS>005711<", "<ans:registroANS>123456<");
        TImportaArquivoRPX imp{kPar};
        EXPECT_EQ(imp.Executar(Escrever(xml)), c.alertas.isEmpty());
        EXPECT_EQ(Alertas(imp), c.alertas);
        // The message is the alerts joined by line breaks, and empty after a successful import.
        EXPECT_EQ(imp.MensagemErro(), c.alertas.join(QStringLiteral("\r\n")));
        // 17 rows make up the sample: 1 protocol, 3 rejected records, 6 errors, 2 included
        // records, 2 error totals and 3 processing totals.
        EXPECT_EQ(Total(), c.alertas.isEmpty() ? 17 : 0);
        // Takes the dependent rows along, which the next case needs: "Ambos" expects a total of 0
        // right after a case that stored 17 rows.
        Exec(QStringLiteral("delete from RPX_PROTOCOLO"));
    }
}

TEST_F(ImportaArquivoRPXTest, DuplicateProtocolIsRefusedOnlyInTheSameCompetence)
{
    const QString file = Escrever(Amostra());
    {
        TImportaArquivoRPX imp{kPar};
        ASSERT_TRUE(imp.Executar(file));
    }
    // The count after the first import; the refused one must neither add rows nor remove those
    // already there.
    const int antes = Total();
    {
        TImportaArquivoRPX imp{kPar};
        EXPECT_FALSE(imp.Executar(file));
        // The alert names the three parts that identify an import: operator, quarter and protocol.
        // The quarter 202401 is shown as 2024/01.
        EXPECT_EQ(Alertas(imp),
                  QStringList{QStringLiteral("Não foi possível importar o arquivo de resultado, pois ele já se encontra "
                                             "cadastrado no sistema.\r\nOperadora: 00571-1     Competência: 2024/01     "
                                             "Protocolo: 4455667788")});
        EXPECT_EQ(Total(), antes);
    }
    // The same operator in the next quarter. The quarter is part of the identity, so the same
    // protocol is accepted there.
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202402"));
    TImportaArquivoRPX imp(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202402")});
    EXPECT_TRUE(imp.Executar(file));
    EXPECT_EQ(Rows(QStringLiteral("select ID_TRIMESTRE from RPX_PROTOCOLO order by 1")), (QStringList{"202401", "202402"}));
}

TEST_F(ImportaArquivoRPXTest, FailuresStoreNothingAndDoNotBlockAReimport)
{
    const QByteArray amostra = Amostra();
    struct TCaso
    {
        const char* nome;
        QByteArray conteudo;
        QString mensagem;   // how MensagemErro() starts
    };
    QByteArray semCabecalho = amostra;
    // 16 is the length of the closing tag, so the cut runs from the opening tag through the end of
    // the closing one. Without a header the first thing missed is the date, hence the message
    // expected for this case.
    semCabecalho.remove(semCabecalho.indexOf("<ans:cabecalho>"),
                        semCabecalho.indexOf("</ans:cabecalho>") + 16 - semCabecalho.indexOf("<ans:cabecalho>"));
    QByteArray numeroRuim = amostra;
    // A word where an integer column expects digits: the import has to fail and not store 0.
    numeroRuim.replace("<ans:quantidadeOcorrenciaErro>5<", "<ans:quantidadeOcorrenciaErro>cinco<");
    QByteArray protocoloLongo = amostra;
    // One digit more than the 10 the column holds; it is refused with a message of its own and not
    // cut.
    protocoloLongo.replace("<ans:numeroProtocolo>4455667788<", "<ans:numeroProtocolo>44556677889<");
    QByteArray outroEspaco = amostra;
    // The prefix stays and only the namespace behind it changes, so this fails if elements are
    // recognised by their prefix alone.
    outroEspaco.replace("xmlns:ans=\"http://www.ans.gov.br/padroes/sib/schemas\"", "xmlns:ans=\"urn:outro\"");
    // The bounds of every XML import: the value, the attributes, the depth, a CDATA that never ends.
    const auto trocado = [&amostra](const QByteArray& de, const QByteArray& para) {
        QByteArray b = amostra;
        // replace() does nothing when the text is not found; without this check a changed sample
        // would make the case test an intact file.
        EXPECT_TRUE(b.contains(de)) << de.constData();
        return b.replace(de, para);
    };
    // The names a0 to a99 all differ, because XML forbids a repeated attribute and the file would
    // then be refused for that reason and not for the limit of 16.
    QByteArray atributos;
    for (int i = 0; i < 100; ++i)
        atributos += " a" + QByteArray::number(i) + "=\"1\"";
    // The opening tag belongs to the text searched for, so a replacement has to bring its own tag,
    // and the rest of the original message follows whatever is put in.
    const QByteArray erroData = "<ans:mensagemErro>Data de nascimento";
    // %1 marks where the path of the file goes. 65537 is one character over the limit; the 8 MB
    // values show that length gives the same answer. The CDATA is never closed, so the limit has
    // to act before its end is found. The 50 nested elements are closed properly, which leaves
    // depth as the one thing wrong. The literal with \x7f is split because the digits after it
    // would join the escape; 127 is that character's code.
    const TCaso casos[] = {
        {"UmValorAlemDoLimite", trocado(erroData, "<ans:mensagemErro>" + QByteArray(65537, 'D')),
         QStringLiteral("O arquivo %1 não pôde ser lido.\r\nLinha 27: o valor do elemento \"ans:mensagemErro\" tem mais de "
                        "65.536 caracteres.")},
        {"UmValorEnorme", trocado(erroData, "<ans:mensagemErro>" + QByteArray(8 * 1024 * 1024, 'D')),
         QStringLiteral("O arquivo %1 não pôde ser lido.\r\nLinha 27: o valor do elemento \"ans:mensagemErro\" tem mais de "
                        "65.536 caracteres.")},
        {"UmCDataQueNaoTermina", trocado(erroData, "<ans:mensagemErro><![CDATA[" + QByteArray(8 * 1024 * 1024, 'D')),
         QStringLiteral("O arquivo %1 não pôde ser lido.\r\nLinha 27: o valor do elemento \"ans:mensagemErro\" tem mais de "
                        "65.536 caracteres.")},
        {"CemAtributos", trocado("codigoTipoMovimento=\"1\"", "codigoTipoMovimento=\"1\"" + atributos),
         QStringLiteral("O arquivo %1 não pôde ser lido.\r\nLinha 21: o elemento \"ans:registroRejeitado\" tem mais de 16 "
                        "atributos.")},
        {"CinquentaNiveis", trocado(erroData, QByteArray("<x>").repeated(50) + QByteArray("</x>").repeated(50) + erroData),
         QStringLiteral("O arquivo %1 não pôde ser lido.\r\nLinha 27: o elemento \"x\" está dentro de mais de 12 níveis de "
                        "elementos.")},
        // Control characters, in an element's text or an attribute.
        {"UmaTabulacaoNaMensagem", trocado(erroData, "<ans:mensagemErro>Data\tde nascimento"),
         QStringLiteral("Arquivo RPX inválido: Registro B001: o campo mensagemErro contém um caractere de controle (código 9).")},
        {"UmDelNoAtributo", trocado("CCo=\"000000000011\"", "CCo=\"0000000000\x7f" "11\""),
         QStringLiteral("Arquivo RPX inválido: Registro B001: o campo CCo contém um caractere de controle (código 127).")},
        {"Truncado", amostra.left(amostra.indexOf("<ans:consolidadoErroProcessamento>")),
         QStringLiteral("O arquivo RPX está incompleto ou não é um XML válido")},
        {"SemCabecalho", semCabecalho, QStringLiteral("Data enviada não está no formato XML(yyyy-mm-dd) ")},
        {"NumeroInvalido", numeroRuim,
         QStringLiteral("O valor \"cinco\" do elemento QUANTIDADE_OCORRENCIA_ERRO não é um número inteiro válido.")},
        {"ProtocoloMaiorQueAColuna", protocoloLongo,
         QStringLiteral("Arquivo RPX inválido: o número de protocolo \"44556677889\" tem mais de 10 caracteres.")},
        {"OutroEspacoDeNomes", outroEspaco,
         QStringLiteral("O arquivo %1 não é um arquivo de resultado do processamento (RPX) da ANS: o elemento raiz "
                        "\"mensagemSIB\" pertence ao espaço de nomes \"urn:outro\"")},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TImportaArquivoRPX imp{kPar};
        const QString arquivo = Escrever(c.conteudo);
        EXPECT_FALSE(imp.Executar(arquivo));
        EXPECT_EQ(imp.Resultado(), TKVResultadoProcesso::rpErro);
        // arg() is called just for messages with a place marker, since Qt prints a warning when
        // there is none.
        const QString esperado = c.mensagem.contains(QLatin1String("%1")) ? c.mensagem.arg(arquivo) : c.mensagem;
        // Compared by its beginning, as some messages go on with details from the XML reader.
        EXPECT_TRUE(imp.MensagemErro().startsWith(esperado)) << imp.MensagemErro().toStdString();
        EXPECT_EQ(Total(), 0);
    }
    // The protocol number is that of most cases above. Had one of them left its protocol row
    // behind, this import would be refused as a duplicate.
    TImportaArquivoRPX imp{kPar};
    EXPECT_TRUE(imp.Executar(Escrever(amostra)));
}

TEST_F(ImportaArquivoRPXTest, AFileWithAnotherRootIsRefused)
{
    // A well-formed file of the movement kind, so the refusal rests on the name of the root
    // element and not on a reading error.
    const QString arquivo = QStringLiteral(KV_TEST_DATA_DIR "/RaizArquivoMovimento.sbx");
    TImportaArquivoRPX imp{kPar};
    EXPECT_FALSE(imp.Executar(arquivo));
    EXPECT_EQ(imp.MensagemErro(), QStringLiteral("O arquivo ") + arquivo
                                      + QStringLiteral(" não é um arquivo de resultado do processamento (RPX) da ANS: o "
                                                       "elemento raiz é \"arquivoMovimento\", e não \"mensagemSIB\"."));
    EXPECT_EQ(Total(), 0);
}

TEST_F(ImportaArquivoRPXTest, EmptyFileNameFailsToOpen)
{
    TImportaArquivoRPX imp{kPar};
    EXPECT_FALSE(imp.Executar(QString()));
    // An empty name is answered with a reason of its own; the quotes stay, with nothing between
    // them.
    EXPECT_EQ(imp.MensagemErro(), QStringLiteral("Não foi possível abrir o arquivo \"\": nome não informado"));
    EXPECT_EQ(Total(), 0);
}

TEST_F(ImportaArquivoRPXTest, ADatabaseFailureRaisesAfterTheRollback)
{
    // The exception has to exist before the trigger that raises it can be created.
    Exec(QStringLiteral("create exception E_TESTE_FALHA 'Falha simulada do banco de dados'"));
    // Fires for the second of the two included records. The one ending in 101 goes through, so the
    // failure comes in the middle of the file's rows and the rollback has something to undo.
    Exec(QStringLiteral("create trigger T_TESTE_FALHA for RPX_INCLUIDOS before insert as begin "
                        "if (new.CCO = '000000000102') then exception E_TESTE_FALHA; end"));
    TImportaArquivoRPX imp{kPar};
    // A database failure leaves Executar as an exception, unlike a bad file, which makes it return
    // false. A caller has to handle both.
    try {
        imp.Executar(Escrever(Amostra()));
        // Reached if Executar returns at all, whatever it returns.
        ADD_FAILURE() << "no exception";
    } catch (const EKVException& e) {
        // The text says at which line of the file the import was; the number is left open and the
        // database's own words must follow somewhere.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro durante a importação do arquivo RPX.\r\n\r\nLinha ")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Falha simulada do banco de dados")));
    }
    // The result is already set when the exception gets out, so it can still be asked for
    // afterwards.
    EXPECT_EQ(imp.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(Total(), 0);
}

TEST_F(ImportaArquivoRPXTest, CancelStoresNothing)
{
    // enough included records for a notification in the middle of the file
    QByteArray xml = Amostra();
    // The 700 records differ in their code and share the CCO 1, so they also show that a CCO may
    // repeat within a protocol.
    QByteArray muitos;
    for (int i = 0; i < 700; ++i)
        muitos += "<ans:registroIncluido codigoBeneficiario=\"C" + QByteArray::number(i)
                  + "\"><ans:CCO>1</ans:CCO><ans:nomeBeneficiario>N</ans:nomeBeneficiario></ans:registroIncluido>\n";
    // They go right after the opening tag, ahead of the two records of the sample.
    xml.replace("<ans:registrosIncluidos>", "<ans:registrosIncluidos>" + muitos);
    const QString file = Escrever(xml);
    {
        TImportaArquivoRPX imp{kPar};
        TObservador obs(2);   // the start, then the first batch of rows
        imp.AddObserver(&obs);
        EXPECT_FALSE(imp.Executar(file));
        EXPECT_TRUE(imp.Cancelado());
        // Cancelling is the user's choice and raises no alert; Cancelado() is what tells it from a
        // failure.
        EXPECT_EQ(imp.AlertList().Count(), 0);
        EXPECT_EQ(Total(), 0);
    }
    TImportaArquivoRPX imp{kPar};
    EXPECT_TRUE(imp.Executar(file));
    // 700 added and 2 from the sample. That the file is accepted also shows that the cancelled run
    // left no protocol row to collide with.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from RPX_INCLUIDOS")).toInt(), 702);
}

TEST_F(ImportaArquivoRPXTest, LineFeedIndentationAndOtherEncodings)
{
    // indented with line feeds and blanks only, declared in ISO-8859-1
    QString texto = QString::fromUtf8(Amostra());
    texto.replace(QLatin1Char('\t'), QStringLiteral("  "));
    // The declaration has to agree with the bytes written by toLatin1() below: under UTF-8 a lone
    // byte such as Latin-1's Ú would be malformed.
    texto.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
    TImportaArquivoRPX imp{kPar};
    ASSERT_TRUE(imp.Executar(Escrever(texto.toLatin1())));
    // Accented letters prove that the declared encoding was used, and the apostrophe that the name
    // reaches the database unharmed.
    EXPECT_EQ(Rows(QStringLiteral("select NOME_BENEFICIARIO from RPX_INCLUIDOS order by CCO")),
              (QStringList{QStringLiteral("ANA LÚCIA"), QStringLiteral("JOSÉ D'ÁVILA")}));
    // The number comes out exact, without any of the blanks or line feeds that now stand between
    // the elements.
    EXPECT_EQ(Scalar(QStringLiteral("select NUMERO from (select ID_PROTOCOLO as NUMERO from RPX_PROTOCOLO)")).toString(),
              QStringLiteral("4455667788"));
}

} // namespace
