// Schema check of a large SIB file: our streaming libxml2 check against `xmllint --noout --schema`
// on the same file. The file (500,000 movements in one file) is written by the SIB writer.
#include "BenchSupport.h"

#include "KV.XML.Valid.h"
#include "SIB.XmlWriter.h"
#include "kv_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {

// Movements in the file; the first argument may give another count.
qint64 kMovimentos = kvbench::sized(500000, 2000);

// A mix of the five kinds, filled as a validated competence would be.
class TFonteBench : public TSIBMovimentoFonte
{
public:
    // Movements come out one per call, built on the fly, so the source never holds the whole set.
    // The end of the data is the empty optional, returned once m_n has reached kMovimentos.
    std::optional<TSIBMovimentoXml> Proximo() override
    {
        if (m_n >= kMovimentos)
            return std::nullopt;
        ++m_n;
        // Twelve digits padded with zeros, so movement 1 gives 000000000001. Every identifier
        // built from it differs between movements.
        const QString seq = QStringLiteral("%1").arg(m_n, 12, 10, QLatin1Char('0'));
        TSIBMovimentoXml m;
        // m_n was already raised, so the first movement takes kind 1, the fifth kind 0, and the
        // kinds then repeat in turns of five.
        m.Tipo = TMovimentoGerar(m_n % 5);
        if (m.Tipo != tmgInclusao)
            m.cco = seq;
        if (m.Tipo == tmgInclusao || m.Tipo == tmgRetificacao) {
            m.cpf = QStringLiteral("52998224725");
            m.cns = QStringLiteral("898001160680017");
            m.nome = QStringLiteral("BENEFICIÁRIO NÚMERO ") + seq;
            m.sexo = QStringLiteral("1");
            m.dataNascimento = QStringLiteral("1980-07-21");
            // The ampersand is not allowed raw in XML text, so this value and the accented name
            // above also put the writer's escaping and encoding through both checks.
            m.nomeMae = QStringLiteral("MÃE DO BENEFICIÁRIO & CIA");
            m.logradouro = QStringLiteral("AVENIDA PAULISTA");
            m.numero = QStringLiteral("1000");
            m.bairro = QStringLiteral("BELA VISTA");
            m.codigoMunicipio = QStringLiteral("355030");
            m.cep = QStringLiteral("01310100");
            m.tipoEndereco = QStringLiteral("1");
            m.resideExterior = QStringLiteral("0");
            m.codigoBeneficiario = seq;
            m.relacaoDependencia = QStringLiteral("1");
            m.dataContratacao = QStringLiteral("2024-01-01");
            m.numeroPlanoANS = QStringLiteral("123456789");
            m.coberturaParcialTemporaria = QStringLiteral("0");
            m.itensExcluidosCobertura = QStringLiteral("0");
        } else if (m.Tipo == tmgMudancaContratual) {
            m.codigoBeneficiario = seq;
            m.dataContratacao = QStringLiteral("2026-03-01");
            m.numeroPlanoANS = QStringLiteral("987654321");
        } else if (m.Tipo == tmgCancelamento) {
            m.dataCancelamento = QStringLiteral("2026-03-10");
            m.motivoCancelamento = QStringLiteral("41");
        } else {
            m.dataReativacao = QStringLiteral("2026-03-11");
        }
        return m;
    }

private:
    qint64 m_n = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    // toLongLong gives 0 for text that is not a number, so such an argument, like zero or a
    // negative one, leaves the default count in place.
    if (argc > 1 && QByteArray(argv[1]).toLongLong() > 0)
        kMovimentos = QByteArray(argv[1]).toLongLong();
    const QString dir = kvbench::scratchDir(QStringLiteral("xsd"));
    // Files left by an interrupted run are cleared so that the directory holds only this run's
    // output.
    for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.sbx")}, QDir::Files))
        QFile::remove(f.filePath());

    // The carried schema, copied out for xmllint.
    const QString xsd = QDir(dir).filePath(QStringLiteral("sib.xsd"));
    // QFile::copy refuses to overwrite an existing file, so a schema left by an earlier run has to
    // go first.
    QFile::remove(xsd);
    QFile::copy(QStringLiteral(":/xsd/sib.xsd"), xsd);

    TSIBSequencialMemoria seq;
    TSIBXmlWriter::Cabecalho cab;
    cab.OperadoraID = QStringLiteral("123456");
    cab.VersaoAplicativo = QStringLiteral("1.7.0.1");
    TSIBXmlWriter writer(cab, seq);
    // The limit equals the number of movements, which keeps them together in one file. The code
    // below measures and checks only the first name returned.
    writer.SetQtdMaximaPorArquivo(int(kMovimentos));
    TFonteBench fonte;
    QStringList arquivos;
    const double escrita = kvbench::timeIt([&] { arquivos = writer.Gerar(dir, fonte); });
    const QString arquivo = arquivos.value(0);
    std::printf("written %s: %lld movements, %.1f MB in %.3fs (peak_rss=%.0fMB)\n", qPrintable(arquivo),
                kMovimentos, QFileInfo(arquivo).size() / 1048576.0, escrita, kvbench::peakRssMb());

    bool valido = false;
    QString erros;
    // The validator is created inside the timed block, so its setup counts, just as process start
    // counts for xmllint.
    const double ours = kvbench::timeIt([&] {
        TKVXMLValid valid;
        valido = valid.ValidFromFileXML(arquivo, QStringLiteral(":/xsd/sib.xsd"), true);
        erros = valid.ObterErro();
    });
    std::printf("ours: %s %s\n", valido ? "valid" : "INVALID", qPrintable(erros.left(300)));

    int rc = -1;
    const double baseline = kvbench::timeIt([&] {
        QProcess p;
        // The tool's error output goes straight to the console, so a rejected file shows its
        // reasons beside the results printed here.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, arquivo});
        // Minus one removes the default 30 second limit, which a large file could exceed.
        p.waitForFinished(-1);
        rc = p.exitCode();
    });
    std::printf("xmllint exit code %d\n", rc);

    QFile::remove(arquivo);
    kvbench::report(QStringLiteral("xsd"), ours, baseline);
    // Success needs both checkers to accept the file, so a disagreement also ends with exit code
    // 1.
    return valido && rc == 0 ? 0 : 1;
}
