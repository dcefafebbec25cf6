/*
 * Feeds four import classes small files in which one name holds a control character, then compares
 * the critiques and the stored rows with what is expected. Casos crosses readers, characters and
 * positions, and the parameterised test turns each case into a file through Nome or NomeXml, runs
 * the matching importer and queries the database. Files go to the fixture's dir, and rows are read
 * back through its Column and Scalar. A last test follows the data further: it imports a movement
 * file full of such values, generates the outgoing XML from the database and parses that output
 * again.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "GerarXML.h"
#include "ImportaArquivoRPX.h"
#include "ImportaBeneficiario.h"
#include "ImportaMovimentoXML.h"
#include "ImportaSIBConferencia.h"
#include "ImportaTestDatabase.h"

// One rule on control characters for every reader: a value holding one is refused with the same
// critique, naming the record, the field and the character's code, and the record is treated as
// any record the rules refuse: the CSV and SBX imports under "importar com erros" reject it and
// import the rest; the conference and RPX imports, which take a file whole or not at all, refuse
// the file and keep what was stored.

namespace {

enum class TLeitor { Csv, Sbx, Cnx, Rpx };
// A tab, line feed or carriage return at either end is whitespace that a trim would drop. A reader
// that trims before it checks could pass Meio and still fail Inicio or Fim, so the ends need cases
// of their own.
enum class TPosicao { Inicio, Meio, Fim };

struct TCaso
{
    TLeitor leitor;
    // Kept as a code unit because it serves twice: Nome puts it in the value, and Critica prints
    // it as a number. It must fit Latin-1, since NomeXml converts with toLatin1.
    char16_t caractere;
    TPosicao posicao;
};

const char* NomeLeitor(TLeitor l)
{
    switch (l) {
    case TLeitor::Csv: return "Csv";
    case TLeitor::Sbx: return "Sbx";
    case TLeitor::Cnx: return "Cnx";
    case TLeitor::Rpx: return "Rpx";
    }
    return "";
}

// The name with the character where the case puts it.
QString Nome(const TCaso& c)
{
    // Built from a QChar so that u'\0' gives a string of length one; taken as a C string it would
    // end at once and the case would test a normal name.
    const QString ch(QChar(c.caractere));
    switch (c.posicao) {
    case TPosicao::Inicio: return ch + QStringLiteral("ANA MARIA");
    case TPosicao::Meio: return QStringLiteral("ANA") + ch + QStringLiteral("MARIA");
    case TPosicao::Fim: return QStringLiteral("ANA MARIA") + ch;
    }
    return {};
}

// How the name is said in the record's critique: the character as a blank, the blanks at the ends
// and doubled gone.
QString NomeVisivel()
{
    return QStringLiteral("ANA MARIA");
}

// In an XML file: a carriage return the parser would turn into a line feed comes as a
// reference, the others as they are (ISO-8859-1).
QByteArray NomeXml(const TCaso& c)
{
    // One byte per character, as the ISO-8859-1 declaration of the files built here requires.
    // Without the reference for '\r', the reader would see code 10 and the critique expecting 13
    // would not match.
    QByteArray b = Nome(c).toLatin1();
    return c.caractere == u'\r' ? b.replace("\r", "&#13;") : b;
}

// CSV gets 5 characters in 3 positions, 15 cases; each of the three XML readers gets 4 characters,
// 12 cases; 51 in all.
std::vector<TCaso> Casos()
{
    std::vector<TCaso> r;
    for (const TLeitor l : {TLeitor::Csv, TLeitor::Sbx, TLeitor::Cnx, TLeitor::Rpx})
        for (const char16_t ch : {u'\t', u'\n', u'\r', u'\0', u'\x7f'}) {
            // No XML file can carry a NUL, not even as a reference.
            if (ch == u'\0' && l != TLeitor::Csv)
                continue;
            for (const TPosicao p : {TPosicao::Inicio, TPosicao::Meio, TPosicao::Fim})
                r.push_back({l, ch, p});
        }
    return r;
}

class CaracteresControle : public ImportaTestDatabase, public ::testing::WithParamInterface<TCaso>
{
protected:
    // First column of the query as text, in the order the query gives, so a caller comparing whole
    // lists needs an order by.
    QStringList Linhas(const QString& sql)
    {
        QStringList r;
        for (const QVariant& v : Column(sql))
            r << v.toString();
        return r;
    }
    // Critiques of all the imports in the database, not just the last. Comparing the whole list
    // therefore also proves that the good record beside the bad one raised none.
    QStringList Criticas()
    {
        return Linhas(QStringLiteral("select e.CONTEUDOCAMPO from ImportaCritica e join Importa i on i.IMPORTAID = e.IMPORTAID "
                                     "order by i.IMPORTAID, e.ORDEM"));
    }
    QString Sbx(const QByteArray& corpo)
    {
        return EscreverArquivo(dir.path(), QStringLiteral("mov.sbx"),
                               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mensagemSIB>\n<mensagem>\n"
                               "<operadoraParaANS>\n<beneficiarios>\n"
                                   + corpo + "\n</beneficiarios>\n</operadoraParaANS>\n</mensagem>\n</mensagemSIB>\n");
    }
};

// The code is printed in decimal: A1 - ANA MARIA, NOME and a tab give "Registro A1 - ANA MARIA: o
// campo NOME contém um caractere de controle (código 9)."
QString Critica(const QString& registro, const QString& campo, char16_t c)
{
    const QString resto = QStringLiteral(" contém um caractere de controle (código ") + QString::number(int(c))
                          + QStringLiteral(").");
    return registro.isEmpty() ? QStringLiteral("O campo ") + campo + resto
                              : QStringLiteral("Registro ") + registro + QStringLiteral(": o campo ") + campo + resto;
}

} // namespace

TEST_P(CaracteresControle, TheValueIsRefusedWithItsCritique)
{
    const TCaso& c = GetParam();
    // The field is named as each format names it: NOME in the CSV, the element name in the XML
    // files. The RPX record is identified by B010 alone, the others by code and visible name.
    const QString critica = c.leitor == TLeitor::Csv ? Critica(QStringLiteral("A1 - ") + NomeVisivel(), QStringLiteral("NOME"), c.caractere)
                            : c.leitor == TLeitor::Rpx
                                ? Critica(QStringLiteral("B010"), QStringLiteral("nomeBeneficiario"), c.caractere)
                                : Critica(QStringLiteral("A1 - ") + NomeVisivel(), QStringLiteral("nome"), c.caractere);
    switch (c.leitor) {
    case TLeitor::Csv: {
        // The bad record comes first, so BIA is stored only if the import goes on after refusing
        // it.
        QStringList linhas{LinhaBeneficiarioCSV(QStringLiteral("A1"), Nome(c)), LinhaBeneficiarioCSV(QStringLiteral("B2"), "BIA")};
        const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("ben.csv"), linhas.join("\r\n").toUtf8() + "\r\n");
        TImportaBeneficiario p(kPar, Regras());
        p.FImportarComErro = true;
        EXPECT_TRUE(p.Execute(arquivo)) << p.MensagemErro().toStdString();
        EXPECT_EQ(Criticas(), QStringList{critica});
        EXPECT_EQ(Linhas(QStringLiteral("select NOME from Beneficiario order by BENEFICIARIOID")), QStringList{"BIA"});
        break;
    }
    case TLeitor::Sbx: {
        const QString arquivo =
            Sbx("<inclusao><identificacao><nome>" + NomeXml(c) + "</nome></identificacao><vinculo><codigoBeneficiario>A1"
                "</codigoBeneficiario></vinculo></inclusao>\n"
                "<inclusao><identificacao><nome>BIA</nome></identificacao></inclusao>");
        TImportaMovimentoXML p(kPar, Regras());
        p.FDesconsiderarComErro = true;
        EXPECT_TRUE(p.Executar(arquivo)) << p.MensagemErro().toStdString();
        EXPECT_EQ(Criticas(), QStringList{critica});
        EXPECT_EQ(Linhas(QStringLiteral("select NOME from Movimento order by MOVIMENTOID")), QStringList{"BIA"});
        break;
    }
    case TLeitor::Cnx: {
        // A row stored beforehand, to show that a refused file leaves the table as it was even
        // with SetExcluirBeneficiario(true).
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora},
                                                    {"CCO", "000000000001"}, {"NOME", "ANTIGO"}, {"TEMERRO", "S"}});
        // Here the good record comes before the bad one: if rows were stored as they are read, BIA
        // would be left in the table when the refusal comes.
        const QString arquivo = EscreverArquivo(
            dir.path(), QStringLiteral("conf.cnx"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mensagemSIB>\n<mensagem>\n<ansParaOperadora>\n<conferencia>\n"
            "<beneficiario><identificacao><cco>222222222222</cco><nome>BIA</nome></identificacao></beneficiario>\n"
            "<beneficiario><identificacao><cco>333333333333</cco><nome>" + NomeXml(c) + "</nome></identificacao>"
            "<vinculo><codigoBeneficiario>A1</codigoBeneficiario></vinculo></beneficiario>\n"
            "</conferencia>\n</ansParaOperadora>\n</mensagem>\n</mensagemSIB>\n");
        TImportaSIBConferencia p(kPar);
        p.SetExcluirBeneficiario(true);
        EXPECT_FALSE(p.Execute(arquivo));
        EXPECT_TRUE(p.MensagemErro().contains(critica)) << p.MensagemErro().toStdString();
        EXPECT_EQ(Linhas(QStringLiteral("select NOME from Beneficiario_ANS order by BENEFICIARIOID")), QStringList{"ANTIGO"});
        break;
    }
    case TLeitor::Rpx: {
        QFile amostra(QStringLiteral(KV_TEST_DATA_DIR "/Retorno3Rejeitados2Incluidos.rpx"));
        ASSERT_TRUE(amostra.open(QIODevice::ReadOnly));
        QByteArray rpx = amostra.readAll();
        // The name of the first beneficiary included.
        const qsizetype i = rpx.indexOf("<ans:nomeBeneficiario>");
        ASSERT_GE(i, 0);
        const qsizetype inicio = i + qsizetype(strlen("<ans:nomeBeneficiario>"));
        // The old name runs from the end of the opening tag to the next '<', which starts the
        // closing tag. Only those bytes change; the rest of the sample stays as it was.
        rpx.replace(inicio, rpx.indexOf('<', inicio) - inicio, NomeXml(c));
        const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("ret.rpx"), rpx);
        TImportaArquivoRPX p(kPar);
        EXPECT_FALSE(p.Executar(arquivo));
        EXPECT_EQ(p.MensagemErro(), QStringLiteral("Arquivo RPX inválido: ") + critica);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from RPX_PROTOCOLO")).toInt(), 0);
        break;
    }
    }
}

// The test framework accepts only letters, digits and underscores in these names and wants them
// unique, so the character appears as its code: Csv_9_Inicio.
INSTANTIATE_TEST_SUITE_P(Leitores, CaracteresControle, ::testing::ValuesIn(Casos()), [](const auto& info) {
    const TCaso& c = info.param;
    const char* pos = c.posicao == TPosicao::Inicio ? "Inicio" : c.posicao == TPosicao::Meio ? "Meio" : "Fim";
    return std::string(NomeLeitor(c.leitor)) + "_" + std::to_string(int(c.caractere)) + "_" + pos;
});

// The SIB file written after an import with control characters in its values holds none in
// any value: what reaches the regulator is what was read, or nothing.
class SIBAposImportacao : public ImportaTestDatabase
{
};

TEST_F(SIBAposImportacao, TheFileAfterAnImportHoldsNoControlCharacter)
{
    QByteArray corpo;
    int n = 0;
    // The characters come both raw and as references. "&#9;" and "&#127;" become control
    // characters only once parsed, so checking the file's bytes would miss them.
    for (const char* ch : {"\t", "\n", "&#13;", "\x7f", "&#9;", "&#127;"})
        for (const QByteArray& nome : {"X" + QByteArray(ch) + "ANA", QByteArray(ch) + "BIA", "CAIO" + QByteArray(ch)})
            corpo += "<inclusao><identificacao><nome>" + nome + "</nome><sexo>1</sexo><dataNascimento>1980-02-01"
                     "</dataNascimento></identificacao><vinculo><codigoBeneficiario>C" + QByteArray::number(++n)
                     + "</codigoBeneficiario></vinculo></inclusao>\n";
    // DORA has a control character in two fields but counts as one refused record. EVA is the one
    // record without any.
    corpo += "<inclusao><identificacao><nome>DORA\tLIMA</nome></identificacao><endereco><logradouro>RUA\x7f"
             "</logradouro></endereco></inclusao>\n"
             "<inclusao><identificacao><nome>EVA LIMA</nome><sexo>3</sexo><dataNascimento>1990-03-04</dataNascimento>"
             "</identificacao><vinculo><codigoBeneficiario>E1</codigoBeneficiario></vinculo></inclusao>";
    const QString arquivo = EscreverArquivo(
        dir.path(), QStringLiteral("mov.sbx"),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mensagemSIB>\n<mensagem>\n<operadoraParaANS>\n<beneficiarios>\n"
            + corpo + "\n</beneficiarios>\n</operadoraParaANS>\n</mensagem>\n</mensagemSIB>\n");
    TImportaMovimentoXML p(kPar, Regras());
    // The Sbx case above sets FDesconsiderarComErro; with this flag the refused records must stay
    // out of Movimento too.
    p.FImportarComErro = true;
    ASSERT_TRUE(p.Executar(arquivo)) << p.MensagemErro().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 1);
    // 6 spellings in 3 positions make n 18; with DORA, 19 refused records are expected in Importa,
    // one row each.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), n + 1);

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    TGerarXML g;
    g.MovimentoGerar = {tmgInclusao};
    g.ValidarXML = false;
    ASSERT_TRUE(g.Executar(pasta.path(), kPar)) << g.MensagemErro().toStdString();
    ASSERT_EQ(g.ListaArquivoGerado.size(), 1);
    QFile f(g.ListaArquivoGerado.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Searched in the raw bytes, because the parser below would resolve a reference and hide how
    // it was written.
    EXPECT_FALSE(bytes.contains("&#")) << bytes.constData();
    EXPECT_FALSE(bytes.contains('\x7f'));
    QXmlStreamReader xml(bytes);
    QStringList nomes;
    while (!xml.atEnd()) {
        // Line breaks between elements also arrive as text and would fail the check below 0x20, so
        // text made only of whitespace is passed over.
        if (xml.readNext() != QXmlStreamReader::Characters || xml.isWhitespace())
            continue;
        for (const QChar ch : xml.text())
            EXPECT_FALSE(ch.unicode() < 0x20 || ch.unicode() == 0x7F) << xml.text().toString().toStdString();
        nomes << xml.text().toString();
    }
    // atEnd is also true after a parse error, so without this check a malformed file would end the
    // loop early and leave the rest unexamined.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Shows that the loop did read values; an empty list would pass the checks that follow.
    EXPECT_TRUE(nomes.contains(QStringLiteral("EVA LIMA")));
    // Looks for fragments, so a name stored with its control character removed or replaced is
    // caught too. LIMA is not among them because EVA LIMA rightly holds it.
    for (const QString& t : std::as_const(nomes))
        EXPECT_FALSE(t.contains(QLatin1String("ANA")) || t.contains(QLatin1String("BIA")) || t.contains(QLatin1String("CAIO"))
                     || t.contains(QLatin1String("DORA")) || t.contains(QLatin1String("RUA")))
            << t.toStdString();
}
