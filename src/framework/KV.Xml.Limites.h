#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <string>

// The bounds every XML file the system reads meets, whatever reads it (the imports, the schema
// check): far above what the regulator's layouts use, far below what would hold a reader for
// long or take its memory.
namespace KVXmlLimites {

// Characters of one value (element text, attribute value).
constexpr int TamanhoMaximoValor = 65536;
// Attributes of one element, namespace declarations included.
constexpr int MaximoAtributos = 16;
// Elements open at once, the root included.
constexpr int ProfundidadeMaxima = 12;
// Bytes of one piece of markup the parsers hold whole (an attribute value, a comment, a CDATA
// section, a processing instruction, a declaration): a value within the bound, every character
// written as a numeric reference ("&#65535;"), stays below it.
constexpr qint64 MaximoBytesMarcacao = 16LL * TamanhoMaximoValor;

// "o valor do elemento "nome" tem mais de 65.536 caracteres."
QString ValorLongo(const QString& elemento);

} // namespace KVXmlLimites

// Watches the bytes of an XML file before a parser is given them, for the bounds a parser would
// meet only too late: the attributes of one element (a parser checks them against each other,
// in time that grows with their square), the elements open at once and the markup held whole.
// Reads any encoding that writes markup in ASCII bytes (UTF-8, ISO-8859-1, windows-1252; the
// zero bytes of UTF-16 are stepped over). Knows nothing of well-formedness: the parser does.
class TKVXmlVigia
{
public:
    // How many of the n bytes may go to the parser: all of them, or those before the byte that
    // broke a bound (Erro() then says which, and every later call gives 0).
    qsizetype Examinar(const char* dados, qsizetype n);
    // "Linha 3: o elemento "reg" tem mais de 16 atributos."; empty while every bound holds.
    const QString& Erro() const { return FErro; }
    bool Recusou() const { return !FErro.isEmpty(); }
    // The same reason without its line, and the line.
    const QString& Motivo() const { return FMotivo; }
    qint64 LinhaErro() const { return FLinha; }

private:
    enum class TEstado {
        Conteudo,
        Menor,          // after "<"
        NomeInicio,     // the name of a start tag
        Tag,            // inside a start tag, after its name
        ValorAtributo,  // between the quotes of an attribute value
        Barra,          // after "/" in a start tag
        NomeFim,        // an end tag
        Exclamacao,     // after "<!": a comment, a CDATA section or a declaration
        Comentario,
        CData,
        Instrucao,      // a processing instruction or the XML declaration
        Declaracao      // DOCTYPE and what it holds
    };

    void Recusar(const QString& motivo);
    QString Elemento() const;
    QString NomeLido() const { return QString::fromUtf8(FNome, FTamanhoNome); }
    // False when the element opened is one level too deep.
    bool Abrir();

    static constexpr int kNomeMaximo = 200;   // a longer name is cut in messages

    TEstado FEstado = TEstado::Conteudo;
    qint64 FLinha = 1;
    qint64 FBytes = 0;        // of the piece of markup being read
    int FAtributos = 0;
    char FAspas = 0;
    char FNome[kNomeMaximo];   // of the tag being read
    int FTamanhoNome = 0;
    QByteArray FInicio;        // what followed "<!", while it is told apart
    // The names of the elements open; never more than one past the bound.
    std::array<std::string, KVXmlLimites::ProfundidadeMaxima + 1> FAbertos;
    int FProfundidade = 0;
    int FColchetes = 0;        // of a declaration's internal subset
    char FAnterior = 0, FAnterior2 = 0;
    QString FErro;
    QString FMotivo;
};
