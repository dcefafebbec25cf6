#pragma once

#include <QString>
#include <QStringList>

// Whether a file holds anything of the user's. The start's clean-up removes a file under a name the
// program no longer makes only on this proof: a database in which no table the user fills has a row,
// a backup of such a database, or, for a working name of before, a file that is neither a database
// nor a backup. What cannot be read as what it looks like (a database cut short, a backup that does
// not restore, one too large to restore at the start) holds the user's data: it stays.
class TKVDadosDoUsuario
{
public:
    TKVDadosDoUsuario() = delete;

    // The tables whose rows the program writes itself: its version row and the catalogues that come
    // with the template or the upgrade steps (the critiques, the code tables, the rejected-line
    // store's marker of the run it shows). Every other table, one
    // of a later or an earlier version included, holds the user's rows.
    static const QStringList& TabelasDoPrograma();
    // A database or a backup above these sizes is kept without being read (a database without the
    // user's rows takes about 2.5 MB, its gbak backup a few hundred kilobytes).
    static constexpr qint64 kLimiteBanco = 32 * 1024 * 1024;
    static constexpr qint64 kLimiteBackup = 4 * 1024 * 1024;

    // The file is a database of the engine of at most kLimiteBanco bytes, held by nobody, whose copy
    // (made in the program's private folder, and removed) opens and has no row in any table but the
    // program's.
    static bool BancoSemDados(const QString& arquivo);
    // The file is a gbak backup of at most kLimiteBackup bytes whose restore (made in the program's
    // private folder, and removed) has no such row.
    static bool BackupSemDados(const QString& arquivo);
    // The file is a backup of the program (the database in one zlib stream) of at most kLimiteBackup
    // bytes whose database, expanded in the private folder, has no such row.
    static bool CompactadoSemDados(const QString& arquivo);
    // The file holds none of these: nothing at all, the beginning of the program's template, or
    // content that is no database and no backup; or it is one of them proven without the user's rows.
    static bool NadaDoUsuario(const QString& arquivo);

    // The working folders of the proofs in the private folder (a killed start leaves them).
    static constexpr const char* kMarca = "prova";
};
