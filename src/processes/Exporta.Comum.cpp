/*
 * Turns text lines into encoded bytes, gathers them in memory and passes them to the save file in
 * blocks, and offers the field and file name helpers that exports share. The calls must run Open,
 * then WriteLine for each line, then Commit, which writes the remaining bytes before the file
 * takes its name.
 */
#include "Exporta.Comum.h"

#include <algorithm>

#include <QDir>
#include <QStandardPaths>

#include "KV.System.Exceptions.h"

namespace {
// 65,536 bytes, tested after a line is added, so a block can exceed it by part of a line.
constexpr qsizetype kFlushAt = 1 << 16;
}

TKVExportaLinhas::TKVExportaLinhas(const QString& fileName)
    : m_file(fileName), m_encoder("windows-1252", QStringConverter::Flag::Default)
{
}

bool TKVExportaLinhas::Open()
{
    // The export carries the register's personal data: the database's mode.
    return m_file.Abrir();
}

void TKVExportaLinhas::WriteLine(const QString& line)
{
    m_buffer += m_encoder.encode(line);
    m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushAt) {
        // The buffer is emptied only after a successful write.
        if (!m_file.Gravar(m_buffer))
            throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_file.NomeFinal(), m_file.Motivo()));
        m_buffer.clear();
    }
}

void TKVExportaLinhas::Commit()
{
    // The last block is usually below the threshold and exists only in memory, so it must be
    // written before Concluir.
    if (!m_buffer.isEmpty() && !m_file.Gravar(m_buffer))
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_file.NomeFinal(), m_file.Motivo()));
    m_buffer.clear();
    if (!m_file.Concluir())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_file.NomeFinal(), m_file.Motivo()));
}

QString TKVExportaLinhas::CampoDelimitado(const QString& value)
{
    QString v = value;
    // Characters are dropped, not replaced: "a;b" becomes "ab".
    v.remove(QLatin1Char(';'));
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
}

QString TKVExportaLinhas::CampoCsv(const QString& value)
{
    QString v = value;
    const auto especial = [](QChar c) {
        return c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
               || c == QLatin1Char('\n');
    };
    if (std::none_of(v.cbegin(), v.cend(), especial))
        return v;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b;c becomes "a""b;c".
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

namespace KVExportacao {

QString FaseConcluir()
{
    return QStringLiteral("Concluindo a gravação do arquivo");
}

QString PastaPadrao()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system can name a documents folder that does not exist on disk, hence the second test.
    return !documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath();
}

QString ComExtensaoCsv(const QString& nome)
{
    if (nome.trimmed().isEmpty() || nome.contains(QLatin1String(".csv"), Qt::CaseInsensitive))
        return nome;
    return nome + QStringLiteral(".csv");
}

QString Absoluto(const QString& nome)
{
    // A blank name stays blank; joined to the folder, it would turn into the path of the folder
    // itself.
    if (nome.trimmed().isEmpty() || QDir::isAbsolutePath(nome))
        return nome;
    return QDir::cleanPath(QDir(PastaPadrao()).filePath(nome));
}

} // namespace KVExportacao
