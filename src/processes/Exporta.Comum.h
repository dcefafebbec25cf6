#pragma once

#include "KV.IO.Seguro.h"

#include <QString>
#include <QStringEncoder>

// Writes the lines of an exported text file in the Windows ANSI code page (Windows-1252), each
// ended by CR LF, into a TKVSaveFile (with the database's mode): the file named appears only at
// Commit(), after the last line, so a failed or cancelled export leaves an existing file as it
// was, and a failure says why in Portuguese.
class TKVExportaLinhas
{
public:
    explicit TKVExportaLinhas(const QString& fileName);
    TKVExportaLinhas(const TKVExportaLinhas&) = delete;
    TKVExportaLinhas& operator=(const TKVExportaLinhas&) = delete;

    // Opens the temporary file; false with ErrorString() when it cannot be created.
    bool Open();
    // Throws EKVFileError when the line cannot be written.
    void WriteLine(const QString& line);
    // Replaces the named file by what was written; throws EKVFileError on failure.
    void Commit();
    QString ErrorString() const { return m_file.Motivo(); }

    // A value ready for a ';'-separated field: separators and line breaks removed, no quoting.
    static QString CampoDelimitado(const QString& value);
    // A value of a ';'-separated field that the program's own CSV reader reads back as it was: a
    // value holding the delimiter, a double quote, a tab or a line break goes between double
    // quotes with its quotes doubled (the reader joins the lines of a quoted value).
    static QString CampoCsv(const QString& value);

private:
    TKVSaveFile m_file;
    QStringEncoder m_encoder;
    QByteArray m_buffer;
};

// Where exported files go and how their names are completed.
namespace KVExportacao {

// The step in which an export's file is written out to the disk and takes its name (Commit).
QString FaseConcluir();
// The user's documents folder, or the home folder when there is none: the program's own
// folder is not writable here.
QString PastaPadrao();
// ".csv" appended to a non-blank name that does not hold ".csv" in any case ("x.CSV" stays).
QString ComExtensaoCsv(const QString& nome);
// A relative name taken from the default folder; an absolute one as it is.
QString Absoluto(const QString& nome);

} // namespace KVExportacao
