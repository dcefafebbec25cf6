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
// `checarRaiz` first, whose non-empty answer refuses the file. Needs no database.
class TKVLeitorRegistrosXML
{
public:
    using TEhRegistro = std::function<bool(const QString& elemento)>;
    using TChecarRaiz = std::function<QString(const QXmlStreamReader& xml)>;
    TKVLeitorRegistrosXML(TEhRegistro ehRegistro, TChecarRaiz checarRaiz);

    // False with Erro() when the file does not exist or cannot be opened.
    bool Abrir(const QString& nomeArquivo);
    // The next record; nullopt at the end of the document, or with Erro() when the root was
    // refused or the file is not well formed (a truncated download).
    std::optional<TKVRegistroXML> Proximo();
    // Why the reading stopped short; empty while all is well.
    const QString& Erro() const { return FErro; }
    // The bytes read so far, the file's size and the line reached.
    qint64 Posicao() const { return FArquivo.isOpen() ? FArquivo.pos() : 0; }
    qint64 Tamanho() const { return FArquivo.size(); }
    qint64 Linha() const { return FXml.lineNumber(); }

private:
    TEhRegistro FEhRegistro;
    TChecarRaiz FChecarRaiz;
    QFile FArquivo;
    QXmlStreamReader FXml;
    bool FRaizLida = false;
    QString FErro;
};
