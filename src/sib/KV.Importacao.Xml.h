#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamReader>
#include <functional>
#include <optional>

// One record element of an XML import file: its name and the values found inside it, in file
// order, from the attributes of every element (the record's own included) and from the text of
// every element (blank text between elements ignored).
struct TKVRegistroXML
{
    QString Elemento;
    QList<QPair<QString, QString>> Valores;   // (element or attribute name, value as read)
    qint64 Linha = 0;                         // the line where the record ends
};

// Streams the record elements of an XML file in its declared encoding, one at a time: what
// lies outside the records (header, epilogue) gives no value. The root element is shown to
// `checarRaiz` first, whose non-empty answer refuses the file. A value longer than
// TamanhoMaximoValor refuses the file as a malformed one does, and is never held whole: the
// file is fed to the parser in pieces, and one piece of markup or text that takes more than
// a bound of bytes without ending is taken for such a value. Needs no database.
class TKVLeitorRegistrosXML
{
public:
    // Far above the longest value of any layout the imports read.
    static constexpr int TamanhoMaximoValor = 65536;

    using TEhRegistro = std::function<bool(const QString& elemento)>;
    using TChecarRaiz = std::function<QString(const QXmlStreamReader& xml)>;
    TKVLeitorRegistrosXML(TEhRegistro ehRegistro, TChecarRaiz checarRaiz);

    // False with Erro() when the file does not exist or cannot be opened.
    bool Abrir(const QString& nomeArquivo);
    // The next record; nullopt at the end of the document, or with Erro() when the root was
    // refused, the file is not well formed (a truncated download) or a value is too long.
    std::optional<TKVRegistroXML> Proximo();
    // Why the reading stopped short; empty while all is well.
    const QString& Erro() const { return FErro; }
    // The bytes read so far, the file's size and the line reached.
    qint64 Posicao() const { return FArquivo.isOpen() ? FArquivo.pos() : 0; }
    qint64 Tamanho() const { return FArquivo.size(); }
    qint64 Linha() const { return FXml.lineNumber(); }

private:
    // Gives the parser the next piece of the file; false at its end.
    bool Alimentar();
    // Refuses the file for the value of the innermost element open.
    void RecusarValorLongo();

    TEhRegistro FEhRegistro;
    TChecarRaiz FChecarRaiz;
    QFile FArquivo;
    QXmlStreamReader FXml;
    bool FRaizLida = false;
    bool FFimArquivo = false;
    bool FFimDocumento = false;
    qint64 FBytesSemToken = 0;                  // fed since the parser last ended a token
    QList<QPair<QString, qint64>> FAbertos;     // the elements open and the line of each
    QString FErro;
};
