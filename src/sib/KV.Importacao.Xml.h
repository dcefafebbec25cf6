#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <functional>
#include <optional>

#include "KV.Xml.Limites.h"

// Streams the elements of an XML file in its declared encoding within the bounds of
// KVXmlLimites: the file is fed to the parser in pieces, each watched first (TKVXmlVigia), so an
// element with too many attributes or nested too deep ends the reading before the parser spends
// time or memory on it, and one piece of markup or text that takes more than a bound of bytes
// without ending is taken for a value over the bound. The text of an element without child
// elements is its value; text beside child elements (indentation) is none. Needs no database.
class TKVLeitorXML
{
public:
    enum class TEvento { Inicio, Fim, Acabou };

    // False with Erro() when the file does not exist or cannot be opened.
    bool Abrir(const QString& nomeArquivo);
    // Inicio: Xml() stands on the start tag (its name, its attributes). Fim: Xml() stands on the
    // end tag; Valor() holds the element's text. Acabou: the end of the document, or Erro() says
    // why the reading stopped (a bound broken, the file not well formed or truncated).
    TEvento Proximo();
    const QXmlStreamReader& Xml() const { return FXml; }

    // After Fim: the element had no child element, its text (as read, possibly blank) is Valor().
    bool Folha() const { return FFolha; }
    const QString& Valor() const { return FTexto; }
    // After Fim of a leaf: its text passed TamanhoMaximoValor and was dropped (Valor() is empty).
    bool ValorLongo() const { return FLongo; }
    // After Inicio: the first attribute whose value passes the bound; empty when none.
    QString AtributoLongo() const;

    // After Fim: the line where the element ended began.
    qint64 LinhaFim() const { return FLinhaFim; }

    // Ends the reading with this error, as it stands.
    void Falhar(const QString& erro) { FErro = erro; }
    // Ends the reading with a reason of the caller's: "O arquivo X não pôde ser lido.", a line
    // break and motivo.
    void Recusar(const QString& motivo);
    // The same reason for the value of an element over the bound, at a line.
    QString MotivoValorLongo(const QString& elemento, qint64 linha) const;

    const QString& Erro() const { return FErro; }
    // The reading stopped because the file is not well formed (or truncated): Xml() says where.
    bool MalFormado() const { return FMalFormado; }
    const QString& NomeArquivo() const { return FNomeArquivo; }
    qint64 Posicao() const { return FArquivo.isOpen() ? FArquivo.pos() : 0; }
    qint64 Tamanho() const { return FArquivo.size(); }
    qint64 Linha() const { return FXml.lineNumber(); }
    // The line where the innermost element open began.
    qint64 LinhaElemento() const { return FAbertos.isEmpty() ? FXml.lineNumber() : FAbertos.constLast().second; }

private:
    bool Alimentar();

    QFile FArquivo;
    QString FNomeArquivo;
    QXmlStreamReader FXml;
    TKVXmlVigia FVigia;
    bool FFimArquivo = false;
    bool FAcabou = false;
    qint64 FBytesSemToken = 0;                  // fed since the parser last ended a token
    QList<QPair<QString, qint64>> FAbertos;     // the elements open and the line of each
    QString FTexto;
    bool FLongo = false;
    bool FFolha = false;
    bool FUltimoFoiInicio = false;
    bool FValorDado = false;
    bool FMalFormado = false;
    qint64 FLinhaFim = 0;
    QString FErro;
};

// One record element of an XML import file: its name and the values found inside it, in file
// order, from the attributes of every element (the record's own included) and from the text of
// every element without child elements (blanks alone are no value; a text that holds a control
// character is one, whatever else it holds).
struct TKVRegistroXML
{
    QString Elemento;
    QList<QPair<QString, QString>> Valores;   // (element or attribute name, value as read)
    QStringList Longos;                       // the elements or attributes whose value passed the bound
    qint64 Linha = 0;                         // the line where the record ends
};

// Streams the record elements of an XML file (TKVLeitorXML), one at a time: what lies outside
// the records (header, epilogue) gives no value. The root element is shown to `checarRaiz`
// first, whose non-empty answer refuses the file. A value longer than TamanhoMaximoValor refuses
// the file as a malformed one does, unless ValorLongoNoRegistro: then the record comes with the
// value's name in Longos, and the reading goes on.
class TKVLeitorRegistrosXML
{
public:
    static constexpr int TamanhoMaximoValor = KVXmlLimites::TamanhoMaximoValor;

    using TEhRegistro = std::function<bool(const QString& elemento)>;
    using TChecarRaiz = std::function<QString(const QXmlStreamReader& xml)>;
    TKVLeitorRegistrosXML(TEhRegistro ehRegistro, TChecarRaiz checarRaiz);

    bool ValorLongoNoRegistro = false;

    // False with Erro() when the file does not exist or cannot be opened.
    bool Abrir(const QString& nomeArquivo);
    // The next record; nullopt at the end of the document, or with Erro() when the root was
    // refused, the file is not well formed (a truncated download) or broke a bound.
    std::optional<TKVRegistroXML> Proximo();
    // Why the reading stopped short; empty while all is well.
    const QString& Erro() const { return FLeitor.Erro(); }
    // The bytes read so far, the file's size and the line reached.
    qint64 Posicao() const { return FLeitor.Posicao(); }
    qint64 Tamanho() const { return FLeitor.Tamanho(); }
    qint64 Linha() const { return FLeitor.Linha(); }

private:
    TEhRegistro FEhRegistro;
    TChecarRaiz FChecarRaiz;
    TKVLeitorXML FLeitor;
    bool FRaizLida = false;
};
