#pragma once

#include "SIB.XmlWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& value, std::ostream* os) { *os << '"' << value.toStdString() << '"'; }

// Pieces shared by the SIB file tests.
namespace sibtest {

inline const QDateTime kInstante(QDate(2026, 3, 15), QTime(14, 5, 9));

inline TSIBXmlWriter::Relogio relogioFixo(QDateTime instante = kInstante)
{
    return [instante] { return instante; };
}

// Movements from a list.
class TFonteLista : public TSIBMovimentoFonte
{
public:
    explicit TFonteLista(std::vector<TSIBMovimentoXml> movimentos) : m_movimentos(std::move(movimentos)) {}
    std::optional<TSIBMovimentoXml> Proximo() override
    {
        if (m_pos >= m_movimentos.size())
            return std::nullopt;
        return m_movimentos[m_pos++];
    }

private:
    std::vector<TSIBMovimentoXml> m_movimentos;
    size_t m_pos = 0;
};

// n reactivations made on demand, numbered from 1 in their CCO.
class TFonteGerada : public TSIBMovimentoFonte
{
public:
    explicit TFonteGerada(qint64 n) : m_n(n) {}
    std::optional<TSIBMovimentoXml> Proximo() override
    {
        if (m_feitos >= m_n)
            return std::nullopt;
        ++m_feitos;
        TSIBMovimentoXml m;
        m.Tipo = tmgReativacao;
        m.cco = QStringLiteral("%1").arg(m_feitos, 12, 10, QLatin1Char('0'));
        m.dataReativacao = QStringLiteral("2026-03-01");
        return m;
    }

private:
    qint64 m_n;
    qint64 m_feitos = 0;
};

// What a reader finds in a SIB file: the hash recomputed from the schema location and the
// character data under the root up to the epilogue, and the hash the file declares.
struct THashLido
{
    QString calculado;
    QString declarado;
    QString dados;      // the character data that was hashed, without the schema location
    bool erro = false;
};

inline THashLido lerHash(const QString& caminho)
{
    THashLido r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = true;
        return r;
    }
    QXmlStreamReader xml(&f);
    QString location;
    bool noEpilogo = false;
    bool noHash = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("mensagemSIB"))
                location = xml.attributes().value(QLatin1String("xsi:schemaLocation")).toString();
            if (xml.name() == QLatin1String("epilogo"))
                noEpilogo = true;
            noHash = xml.name() == QLatin1String("hash");
        } else if (xml.isCharacters()) {
            if (noHash)
                r.declarado += xml.text();
            else if (!noEpilogo)
                r.dados += xml.text();
        } else if (xml.isEndElement()) {
            noHash = false;
        }
    }
    r.erro = xml.hasError();
    QStringEncoder cp1252("windows-1252");
    const QByteArray bytes = cp1252.encode(location + r.dados);
    r.calculado = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
    return r;
}

inline QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number a SIB file carries in its header.
inline QString sequencialDo(const QString& caminho)
{
    const QRegularExpression re(QStringLiteral("<sequencialTransacao>(\\d+)</sequencialTransacao>"));
    return re.match(QString::fromLatin1(lerArquivo(caminho))).captured(1);
}

#ifdef KV_TEST_DATA_DIR
// A file of tests/sib/data.
inline QByteArray golden(const char* name) { return lerArquivo(QStringLiteral(KV_TEST_DATA_DIR "/") + QLatin1String(name)); }
#endif

// Writes the bytes as that file of the folder; its path.
inline QString gravar(const QTemporaryDir& dir, const QString& nome, const QByteArray& bytes)
{
    const QString caminho = QDir(dir.path()).filePath(nome);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return caminho;
}

} // namespace sibtest
