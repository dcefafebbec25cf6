// Hostile XML files through the readers of the XML imports (the movement and conference records,
// the return's elements) and through the schema check: a huge value, a CDATA that never ends,
// 100,000 attributes on one element and 10^6 nested elements. Each must be refused with its
// message, at once and in flat memory; the goal (the "baseline") is 2 s a file.
#include "BenchSupport.h"

#include "KV.Importacao.Xml.h"
#include "KV.XML.Valid.h"
#include "kv_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Either size is a whole number of the 1 MiB blocks written below, so kValor / mega.size() loses
// nothing: 256 MiB gives 256 writes, 4 MiB gives 4.
const qint64 kValor = kvbench::sized(256LL * 1024 * 1024, 4LL * 1024 * 1024);
const int kAtributos = int(kvbench::sized(100000, 2000));
const int kNiveis = int(kvbench::sized(1000000, 2000));

// One complete inclusao comes first, so a reader meets a good record before the hostile one. The
// second inclusao and its identificacao stay open for each file to fill.
const QByteArray kInicio = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mensagemSIB>\n<mensagem>\n"
                           "<operadoraParaANS>\n<beneficiarios>\n<inclusao><identificacao><nome>ANA</nome>"
                           "</identificacao></inclusao>\n<inclusao><identificacao>";

// The block is repeated on disk and never joined in memory, so a huge file costs this process only
// one block. With vezes at 0, just inicio and fim are written.
void Escrever(const QString& arquivo, const QByteArray& inicio, const QByteArray& bloco, qint64 vezes,
              const QByteArray& fim)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
        std::exit(1);
    }
    f.write(inicio);
    for (qint64 i = 0; i < vezes; ++i)
        f.write(bloco);
    f.write(fim);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QString dir = kvbench::scratchDir(QStringLiteral("hostilxml"));
    // Closes what kInicio leaves open, innermost first; the two must change together, or the files
    // would be refused for mismatched tags instead.
    const QByteArray fim = "</identificacao></inclusao>\n</beneficiarios>\n</operadoraParaANS>\n</mensagem>\n</mensagemSIB>\n";
    struct TArquivo
    {
        const char* nome;
        QString caminho;
    };
    const QByteArray mega(1024 * 1024, 'A');
    QByteArray atributos;
    // Numbered names (a0, a1, a2) keep the attributes distinct: a repeated name is itself an XML
    // error and would hide the effect of their number.
    for (int i = 0; i < kAtributos; ++i)
        atributos += " a" + QByteArray::number(i) + "=\"1\"";
    std::vector<TArquivo> arquivos;
    // The path is returned by value, since a later push_back may move the vector's elements.
    const auto arquivo = [&](const char* nome) {
        arquivos.push_back({nome, QDir(dir).filePath(QLatin1String(nome) + QStringLiteral(".sbx"))});
        return arquivos.back().caminho;
    };
    Escrever(arquivo("valor"), kInicio + "<nome>", mega, kValor / mega.size(), "</nome>" + fim);
    // Neither "]]>" nor a closing tag follows, so the section runs to the end of the file.
    Escrever(arquivo("cdata"), kInicio + "<nome><![CDATA[", mega, kValor / mega.size(), QByteArray());
    Escrever(arquivo("atributos"), kInicio + "<nome" + atributos + ">A</nome>", QByteArray(), 0, fim);
    // As many closing tags as opening ones: the depth alone is what is hostile here.
    Escrever(arquivo("niveis"), kInicio, "<n>", kNiveis, QByteArray("</n>").repeated(kNiveis) + fim);

    double pior = 0;
    bool todosRecusados = true;
    for (const TArquivo& a : arquivos) {
        QString erro;
        const double registros = kvbench::timeIt([&] {
            TKVLeitorRegistrosXML leitor([](const QString& e) { return e == QLatin1String("inclusao"); }, {});
            leitor.ValorLongoNoRegistro = true;
            leitor.Abrir(a.caminho);
            while (leitor.Proximo()) {
            }
            // Copied out before the reader is destroyed with the lambda; an empty text after the
            // loop counts as the file having been accepted.
            erro = leitor.Erro();
        });
        todosRecusados = todosRecusados && !erro.isEmpty();
        // Section 1 onward drops the message's first line; a message of a single line prints as
        // nothing.
        std::printf("%-10s records: %.3fs  %s\n", a.nome, registros, qPrintable(erro.section(QStringLiteral("\r\n"), 1)));
        QString erroXsd;
        bool valido = true;
        const double esquema = kvbench::timeIt([&] {
            TKVXMLValid valid;
            valido = valid.ValidFromFileXML(a.caminho, QStringLiteral(":/xsd/sib.xsd"), true);
            erroXsd = valid.Erros().isEmpty() ? QString() : valid.Erros().constLast();
        });
        todosRecusados = todosRecusados && !valido;
        std::printf("%-10s schema:  %.3fs  %s\n", a.nome, esquema, qPrintable(erroXsd));
        // The slowest single reading, not a sum: 0.4 s and 1.1 s report 1.1 s.
        pior = std::max({pior, registros, esquema});
        QFile::remove(a.caminho);
    }
    std::printf("peak_rss=%.0fMB\n", kvbench::peakRssMb());
    kvbench::report(QStringLiteral("hostilxml"), pior, 2.0);
    // The exit code tells only whether both readers refused each file; slowness does not change
    // it.
    return todosRecusados ? 0 : 1;
}
